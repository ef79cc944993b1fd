/*
 * Holds the pad's looks and finds one by exact, case-sensitive name; the search starts at 1
 * because a miss gives 0 anyway.
 */
#include "editor/synth_skins.h"

const TSkinParams Skins[SkinCount] = {
    {u"Default", 0x3C4154, 0x565C6B, 0x484C57, 6, 6}, {u"Air Bombing", 0x486175, 0x59768E, 0x59768E, 0, 24},
    {u"Empty", 0x69636F, 0x736D7A, 0x736D7A, 1, 0},   {u"Flat", 0x496951, 0x66866E, 0x55735D, 6, 6},
    {u"No Grid", 0x575B66, 0x656976, 0x616672, 2, 0}, {u"Simpler Grid", 0x3D6647, 0x477352, 0x477352, 6, 0},
};

int SkinIndexOf(std::u16string_view Name) {
    for (int i = 1; i < SkinCount; ++i)
        if (Skins[i].Name == Name) return i;
    return 0;
}
