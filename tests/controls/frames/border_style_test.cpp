/*
 * Checks the mapping between named border styles and sets of border flags, and the widths reported
 * for both. One test walks the whole enumeration through writing and reading back; the other
 * compares widths with tables. Nothing is painted, so a failure here lies in the mapping or the
 * width rules.
 */
#include "controls/frames/border_style.h"

#include <gtest/gtest.h>

namespace {

TEST(BorderStyle, EveryNamedRowReadsBackAsItselfAndUnknownIsIgnored) {
    for (int i = 0; i < QuickBorderStyleCount; ++i) {
        const auto style = static_cast<TQuickBorderStyle>(i);
        // Starting from a set that no style owns makes both outcomes visible: a known style has to
        // replace it, and bsUnknown has to leave it as it was.
        TQuickBorderStyleEx set = bsxGradient; // in no row
        WriteBorderStyle(set, style);
        if (style == TQuickBorderStyle::bsUnknown) {
            EXPECT_EQ(set, bsxGradient) << "writing TQuickBorderStyle::bsUnknown must leave the set";
            continue;
        }
        EXPECT_EQ(set, BorderSetOf(style)) << i;
        // The way back also requires each known style to have a set of its own; if two shared one,
        // one of them would read back as the other.
        EXPECT_EQ(BorderStyleOf(set), style) << i;
    }
    EXPECT_EQ(BorderStyleOf(0), TQuickBorderStyle::bsNone);
    EXPECT_EQ(BorderStyleOf(bsxGradient), TQuickBorderStyle::bsUnknown);
    EXPECT_EQ(BorderStyleOf(bsxSingle | bsxDouble), TQuickBorderStyle::bsUnknown);
}

TEST(BorderStyle, WidthsOfSetsAndNames) {
    struct Case {
        TQuickBorderStyleEx set;
        int width;
    };
    // Widths do not add up: single together with double is 1, although double alone is 2. Room on
    // its own takes no width.
    const Case sets[] = {{0, 0},
                         {bsxRoom, 0},
                         {bsxSingle, 1},
                         {bsxSingle | bsxDouble, 1},
                         {bsxDouble, 2},
                         {bsxDoubleAlt | bsxOpaque, 2},
                         {bsxDoubleOutline, 2}};
    for (const Case& c : sets) EXPECT_EQ(BorderWidthOf(c.set), c.width) << c.set;
    struct Named {
        TQuickBorderStyle style;
        int width;
    };
    // bsRaised has width 0 here although PaintOldBorder shrinks the rectangle by 1 for it, so this
    // width cannot stand in for the old painter's inset.
    const Named names[] = {{TQuickBorderStyle::bsNone, 0},
                           {TQuickBorderStyle::bsUnknown, 0},
                           {TQuickBorderStyle::bsRaised, 0},
                           {TQuickBorderStyle::bsRounded, 1},
                           {TQuickBorderStyle::bsBlack, 1},
                           {TQuickBorderStyle::bsRoomSingle, 1},
                           {TQuickBorderStyle::bsColorMiterSingle, 1},
                           {TQuickBorderStyle::bsDouble, 2},
                           {TQuickBorderStyle::bsOutlineDouble, 2},
                           {TQuickBorderStyle::bsOpaqueDoubleAlt, 2}};
    for (const Named& n : names) EXPECT_EQ(BorderStyleWidth(n.style), n.width) << int(n.style);
}

} // namespace
