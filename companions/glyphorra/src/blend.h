// Composites coverage images into 32-bit premultiplied pixels (B G R A in memory).
#pragma once

#include "companions/glyphorra/src/coverage.h"

#include <array>
#include <cstdint>

namespace glyphorra {

struct PixelTarget {
    std::uint32_t* Pixels = nullptr;
    std::int32_t Stride = 0; // bytes
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Coverage 0..255 to the blend weight 0..256 for one opacity (0..256; above 256 the coverage is
// scaled up and clamped to full) and the colour's own alpha.
using WeightTable = std::array<std::uint16_t, 256>;
WeightTable BlendWeights(int opacity, std::uint32_t colour);

// Draws the image with its top-left at (x + c.Left, y + c.Top) in colour 0xAARRGGBB (its alpha
// is in the weights): d + (s - d) * w / 256, rounded down, per channel.
void BlendCoverage(const PixelTarget& t, const Coverage& c, int x, int y, std::uint32_t colour,
                   const WeightTable& weights);

} // namespace glyphorra
