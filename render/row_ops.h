// Whole-row pixel kernels used by the surface's fills, copies and blends. SSE2 does four
// 32-bit pixels per step; a scalar tail handles the rest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rowops {

// Every pixel = colour.
void Fill32(std::uint32_t* row, std::size_t count, std::uint32_t colour);
// Every pixel of rows rows count wide = colour, the first row at first, each stride bytes below.
void FillRect32(std::uint8_t* first, std::int64_t stride, std::size_t count, std::size_t rows,
                std::uint32_t colour);
// row[x] = pattern[x & 3].
void FillPattern32(std::uint32_t* row, std::size_t count, const std::uint32_t pattern[4]);
// Per byte d' = (d * (256 - alpha) + c * alpha) >> 8, alpha 1..255.
void FillAlpha32(std::uint32_t* row, std::size_t count, std::uint32_t colour, std::int32_t alpha);
// The same over rows pixels wide count, the first at first, each stride bytes below the last.
void FillAlphaRect32(std::uint8_t* first, std::int64_t stride, std::size_t count, std::size_t rows,
                     std::uint32_t colour, std::int32_t alpha);
// Per byte saturating d + c or d - c.
void AddSat32(std::uint32_t* row, std::size_t count, std::uint32_t colour);
void SubSat32(std::uint32_t* row, std::size_t count, std::uint32_t colour);
// Premultiplied source-over, per byte min(255, s + ((d + 1) * (255 - sA)) >> 8).
void SourceOver32(std::uint32_t* dst, const std::uint32_t* src, std::size_t count);
// As SourceOver32 with the source scaled by alpha / 256 first (alpha 1..255).
void SourceOverScaled32(std::uint32_t* dst, const std::uint32_t* src, std::size_t count, std::int32_t alpha);
// Per byte d + (s - d) * alpha / 256 rounding down, alpha 0..256.
void Lerp8(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, std::int32_t alpha);
// Per byte (s * alpha + d * (255 - alpha)) / 255, alpha 0..255.
void Blend255(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, std::int32_t alpha);

} // namespace rowops
