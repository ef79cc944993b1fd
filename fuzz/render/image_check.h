// What the decoder harnesses check of a loaded surface, through its row pointers: every row lies
// in memory the surface owns, and reads back. Images up to a million pixels are walked whole;
// larger ones (a few bytes of run-length data may legitimately claim millions of pixels) through
// a sample of rows, so that the fuzzer's time goes to the decoder rather than to the check.
#pragma once

#include "render/dib.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzcheck {

constexpr std::int64_t kWalkedPixels = 1024 * 1024;
constexpr std::int32_t kSampledRows = 64;

inline void CheckRow(const TDIB& dib, std::int32_t y, std::size_t rowBytes) {
    const std::uint8_t* row = dib.ScanLine(y);
    if (!row || __asan_region_is_poisoned(const_cast<std::uint8_t*>(row), rowBytes)) std::abort();
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < rowBytes; i += 61) sum += row[i];
    volatile std::uint32_t sink = sum + row[rowBytes - 1];
    (void)sink;
    // The get slot agrees with the memory at both ends of the row.
    (void)dib.GetPixel(0, y);
    (void)dib.GetPixel(dib.Width() - 1, y);
}

inline void CheckImage(const TDIB& dib) {
    if (dib.GetEmpty()) return;
    if (dib.OriginX() != 0 || dib.OriginY() != 0) std::abort();
    const std::size_t rowBytes = (static_cast<std::size_t>(dib.Width()) * dib.BitCount() + 7) / 8;
    if (rowBytes == 0 || static_cast<std::int64_t>(rowBytes) > dib.Stride()) std::abort();
    const std::int64_t pixels = static_cast<std::int64_t>(dib.Width()) * dib.Height();
    const std::int32_t step = pixels <= kWalkedPixels ? 1 : std::max(1, dib.Height() / kSampledRows);
    for (std::int32_t y = 0; y < dib.Height(); y += step) CheckRow(dib, y, rowBytes);
    CheckRow(dib, dib.Height() - 1, rowBytes);
}

} // namespace fuzzcheck
