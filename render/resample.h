// Separable image resampling on interleaved 8-bit channels: nearest neighbour, area averaging
// (each output pixel the mean of the source area it covers) and Lanczos.
#pragma once

#include <cstdint>

namespace resample {

enum class TKernel { Nearest, Area, Lanczos };

struct TImageView {
    std::uint8_t* Bits = nullptr;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int64_t Stride = 0;
};

// Resamples src into dst (same channel count, 1..4 bytes per pixel). Output pixel x samples the
// source at (x + 0.5) / fx - 0.5 (and likewise in y). extra carries bits 0x30000 of the caller's
// flags: 0x10000 narrows Lanczos to two lobes, 0x20000 widens it to four.
void Resample(const TImageView& src, const TImageView& dst, int channels, double fx, double fy,
              TKernel kernel, std::uint32_t extra = 0);

} // namespace resample
