/*
 * Translates between named border styles and border sets through one table indexed by the enum
 * value, so its rows must keep the enum's order. Lookups by name index the table directly and the
 * reverse lookup scans it from the top. The two width functions do without it: one tests the set's
 * bits, the other the style's place in the enum.
 */
#include "controls/frames/border_style.h"

namespace {

// Only the first two rows share a set, so every name except bsUnknown survives a trip through
// BorderSetOf and BorderStyleOf. A style added at the end of the enum without a row still compiles
// and gets the empty set.
constexpr TQuickBorderStyleEx BorderSets[QuickBorderStyleCount] = {
    0,                                // TQuickBorderStyle::bsNone
    0,                                // TQuickBorderStyle::bsUnknown
    bsxOldRaised,                     // TQuickBorderStyle::bsRaised
    bsxSingle | bsxOldRounded,        // TQuickBorderStyle::bsRounded
    bsxSingle | bsxBlackFill,         // TQuickBorderStyle::bsBlack
    bsxSingle,                        // TQuickBorderStyle::bsSingle
    bsxSingle | bsxOldFlat,           // TQuickBorderStyle::bsFlatSingle
    bsxSingle | bsxOpaque,            // TQuickBorderStyle::bsOpaqueSingle
    bsxSingle | bsxMiter,             // TQuickBorderStyle::bsMiterSingle
    bsxSingle | bsxOpaque | bsxMiter, // TQuickBorderStyle::bsOpaqueMiterSingle
    bsxSingle | bsxColor,             // TQuickBorderStyle::bsColorSingle
    bsxSingle | bsxColor | bsxMiter,  // TQuickBorderStyle::bsColorMiterSingle
    bsxSingle | bsxRoom,              // TQuickBorderStyle::bsRoomSingle
    bsxDouble,                        // TQuickBorderStyle::bsDouble
    bsxDouble | bsxOldFlat,           // TQuickBorderStyle::bsFlatDouble
    bsxDouble | bsxOpaque,            // TQuickBorderStyle::bsOpaqueDouble
    bsxDouble | bsxMiter,             // TQuickBorderStyle::bsMiterDouble
    bsxDouble | bsxColor,             // TQuickBorderStyle::bsColorDouble
    bsxDoubleOutline | bsxOpaque,     // TQuickBorderStyle::bsOutlineDouble
    bsxDoubleAlt | bsxOpaque,         // TQuickBorderStyle::bsOpaqueDoubleAlt
};

} // namespace

TQuickBorderStyleEx BorderSetOf(TQuickBorderStyle style) {
    return int(style) < QuickBorderStyleCount ? BorderSets[int(style)] : 0;
}

TQuickBorderStyle BorderStyleOf(TQuickBorderStyleEx set) {
    // TQuickBorderStyle::bsNone is the first row of the empty set, so an empty set reads as
    // TQuickBorderStyle::bsNone.
    for (int i = 0; i < QuickBorderStyleCount; ++i)
        if (BorderSets[i] == set) return static_cast<TQuickBorderStyle>(i);
    // The match is exact: bsxSingle | bsxGradient has no row and ends here.
    return TQuickBorderStyle::bsUnknown;
}

void WriteBorderStyle(TQuickBorderStyleEx& set, TQuickBorderStyle style) {
    // BorderStyleOf gives bsUnknown for a set without a name, so writing that result back must not
    // wipe the set.
    if (style == TQuickBorderStyle::bsUnknown || int(style) >= QuickBorderStyleCount) return;
    set = BorderSets[int(style)];
}

int BorderWidthOf(TQuickBorderStyleEx set) {
    if (set & bsxSingle) return 1;
    return (set & bsxAnyDouble) ? 2 : 0;
}

int BorderStyleWidth(TQuickBorderStyle style) {
    if (style == TQuickBorderStyle::bsNone || style == TQuickBorderStyle::bsUnknown ||
        style == TQuickBorderStyle::bsRaised || int(style) >= QuickBorderStyleCount)
        return 0;
    // Relies on the enum listing the double styles from bsDouble on: bsRoomSingle gives 1,
    // bsOutlineDouble 2.
    return int(style) >= int(TQuickBorderStyle::bsDouble) ? 2 : 1;
}
