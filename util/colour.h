// Colour types. A framework colour (TColor) is 0x00BBGGRR; a high byte of 0xFF marks a system
// colour whose low byte is the system colour index. A pixel colour is 0xAARRGGBB, stored in
// memory as B, G, R, A.
#pragma once

#include <cstdint>

using TColor = std::uint32_t;
using TPixelColor = std::uint32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = 0xFF000000;

constexpr bool IsSystemColor(TColor c) {
    return (c & 0xFF000000) == clSystemColor;
}
