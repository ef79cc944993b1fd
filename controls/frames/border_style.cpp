#include "controls/frames/border_style.h"

namespace {

constexpr TQuickBorderStyleEx BorderSets[QuickBorderStyleCount] = {
    0,                                // bsNone
    0,                                // bsUnknown
    bsxOldRaised,                     // bsRaised
    bsxSingle | bsxOldRounded,        // bsRounded
    bsxSingle | bsxBlackFill,         // bsBlack
    bsxSingle,                        // bsSingle
    bsxSingle | bsxOldFlat,           // bsFlatSingle
    bsxSingle | bsxOpaque,            // bsOpaqueSingle
    bsxSingle | bsxMiter,             // bsMiterSingle
    bsxSingle | bsxOpaque | bsxMiter, // bsOpaqueMiterSingle
    bsxSingle | bsxColor,             // bsColorSingle
    bsxSingle | bsxColor | bsxMiter,  // bsColorMiterSingle
    bsxSingle | bsxRoom,              // bsRoomSingle
    bsxDouble,                        // bsDouble
    bsxDouble | bsxOldFlat,           // bsFlatDouble
    bsxDouble | bsxOpaque,            // bsOpaqueDouble
    bsxDouble | bsxMiter,             // bsMiterDouble
    bsxDouble | bsxColor,             // bsColorDouble
    bsxDoubleOutline | bsxOpaque,     // bsOutlineDouble
    bsxDoubleAlt | bsxOpaque,         // bsOpaqueDoubleAlt
};

} // namespace

TQuickBorderStyleEx BorderSetOf(TQuickBorderStyle style) {
    return style < QuickBorderStyleCount ? BorderSets[style] : 0;
}

TQuickBorderStyle BorderStyleOf(TQuickBorderStyleEx set) {
    // bsNone is the first row of the empty set, so an empty set reads as bsNone.
    for (int i = 0; i < QuickBorderStyleCount; ++i)
        if (BorderSets[i] == set) return static_cast<TQuickBorderStyle>(i);
    return bsUnknown;
}

void WriteBorderStyle(TQuickBorderStyleEx& set, TQuickBorderStyle style) {
    if (style == bsUnknown || style >= QuickBorderStyleCount) return;
    set = BorderSets[style];
}

int BorderWidthOf(TQuickBorderStyleEx set) {
    if (set & bsxSingle) return 1;
    return (set & bsxAnyDouble) ? 2 : 0;
}

int BorderStyleWidth(TQuickBorderStyle style) {
    if (style == bsNone || style == bsUnknown || style == bsRaised || style >= QuickBorderStyleCount)
        return 0;
    return style >= bsDouble ? 2 : 1;
}
