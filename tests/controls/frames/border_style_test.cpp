#include "controls/frames/border_style.h"

#include <gtest/gtest.h>

namespace {

TEST(BorderStyle, EveryNamedRowReadsBackAsItselfAndUnknownIsIgnored) {
    for (int i = 0; i < QuickBorderStyleCount; ++i) {
        const auto style = static_cast<TQuickBorderStyle>(i);
        TQuickBorderStyleEx set = bsxGradient; // in no row
        WriteBorderStyle(set, style);
        if (style == bsUnknown) {
            EXPECT_EQ(set, bsxGradient) << "writing bsUnknown must leave the set";
            continue;
        }
        EXPECT_EQ(set, BorderSetOf(style)) << i;
        EXPECT_EQ(BorderStyleOf(set), style) << i;
    }
    EXPECT_EQ(BorderStyleOf(0), bsNone);
    EXPECT_EQ(BorderStyleOf(bsxGradient), bsUnknown);
    EXPECT_EQ(BorderStyleOf(bsxSingle | bsxDouble), bsUnknown);
}

TEST(BorderStyle, WidthsOfSetsAndNames) {
    struct Case {
        TQuickBorderStyleEx set;
        int width;
    };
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
    const Named names[] = {
        {bsNone, 0},          {bsUnknown, 0},        {bsRaised, 0},           {bsRounded, 1},
        {bsBlack, 1},         {bsRoomSingle, 1},     {bsColorMiterSingle, 1}, {bsDouble, 2},
        {bsOutlineDouble, 2}, {bsOpaqueDoubleAlt, 2}};
    for (const Named& n : names) EXPECT_EQ(BorderStyleWidth(n.style), n.width) << int(n.style);
}

} // namespace
