// Composites coverage images into 32-bit premultiplied pixels (B G R A in memory).
#pragma once

#include "companions/glyphorra/src/coverage.h"

#include <cstdint>

namespace glyphorra {

struct PixelTarget {
    std::uint32_t* Pixels = nullptr;
    std::int32_t Stride = 0; // bytes
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Draws the image with its top-left at (x + c.Left, y + c.Top) in colour 0xAARRGGBB. Opacity is
// 0..256; above 256 the coverage is scaled up and clamped to full.
void BlendCoverage(const PixelTarget& t, const Coverage& c, int x, int y, std::uint32_t colour, int opacity);

} // namespace glyphorra
