// The pad's skins: a constant table of six looks (background, two alternating grid line colours
// and the two counts whose sum is the number of grid divisions). Colours are 0x00RRGGBB. A skin
// is found by name; an unknown name gives the first, "Default".
#pragma once

#include <cstdint>
#include <string_view>

struct TSkinParams {
    std::u16string_view Name;
    std::uint32_t Background;
    std::uint32_t LineA;
    std::uint32_t LineB;
    int Count1;
    int Count2;
};

inline constexpr int SkinCount = 6;
extern const TSkinParams Skins[SkinCount];

// The first of skins 1..5 whose name equals Name, else 0.
int SkinIndexOf(std::u16string_view Name);
