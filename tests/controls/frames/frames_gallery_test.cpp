// Writes gallery/frames.png: every vector frame style at rest, half-way through its fade, down and
// flashing, with each border set that changes it; the older styles up and down with their borders;
// every corner shape; the drop-down arrow. Scale 1 above, scale 2 below.
#include "controls/frames/btn_frame.h"
#include "render/vector_engine.h"

#include "tests/controls/frames/frame_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace {

using namespace frames_test;

constexpr TPixelColor Background = 0xFF2A2C30;
const TColor BackColour = RGB(0x30, 0x2C, 0x2A);
const TColor Button = RGB(86, 98, 118);

const TQuickBorderStyleEx Sets[] = {0,
                                    bsxSingle,
                                    bsxSingle | bsxOpaque,
                                    bsxSingle | bsxColor | bsxMiter,
                                    bsxDouble,
                                    bsxDouble | bsxOpaque | bsxGradient,
                                    bsxDoubleAlt | bsxOpaque,
                                    bsxDoubleOutline | bsxOpaque,
                                    bsxSingle | bsxBlackFill};
constexpr int SetCount = sizeof(Sets) / sizeof(Sets[0]);
// The fourth state is at rest again, because it shows the flash, which VectorStyles adds for state
// 3.
constexpr float Amounts[] = {0, 0.5f, 1, 0};

// One row per vector style; a group of four states per border set.
int VectorStyles(TDIB& dib, const TDispMetrics& m, int oy) {
    const float s = m.Scale;
    const float cw = 52 * s, ch = 24 * s, gap = 6 * s;
    // A group is four cells and a wider gap: 4 * 58 + 10 = 242 at scale 1. Nine groups take 2178,
    // which with the margin of 8 fits the 2200 per scale unit that the test reserves. Another
    // border set needs a wider image.
    const float groupWidth = 4 * (cw + gap) + 10 * s;
    for (int style = FS_Sober; style < BtnFrameStyleCount; ++style) {
        const float y = oy + (style - FS_Sober) * (ch + gap);
        for (int set = 0; set < SetCount; ++set)
            for (int state = 0; state < 4; ++state) {
                const float x = 8 * s + set * groupWidth + state * (cw + gap);
                TBtnFrameDesc d = Desc(static_cast<TBtnFrameStyle>(style), x, y, x + cw, y + ch, Sets[set],
                                       Amounts[state], &m);
                d.Color = Button;
                d.BackColor = BackColour;
                d.ExtraColor = style == FS_Pad ? RGB(60, 140, 210) : RGB(210, 140, 60);
                // The switch outline gets a light grey for the states with amount 0, so its change
                // of colour between off and on can be seen.
                if (style == FS_SoberOutlineSwitch && Amounts[state] == 0) d.Color = RGB(200, 200, 200);
                if (state == 3) d.Flash = 0.7f;
                d.Corners = {BC_Rounded_Medium, BC_Rounded_Medium, BC_Rounded_Medium, BC_Rounded_Medium};
                PaintBtnFrame(d, dib);
                // The content rectangle the frame leaves, as a faint line.
                dib.FillRectAlpha(Rect(int(d.Rect.Left), int(y + ch + 1), int(d.Rect.Right), int(y + ch + 2)),
                                  0xFF707070, 128);
            }
    }
    // Each of these painters returns the y below its last row, and the next block starts from
    // there.
    return oy + int((BtnFrameStyleCount - FS_Sober) * (ch + gap));
}

int OldStyles(TDIB& dib, const TDispMetrics& m, int oy) {
    const int s = m.IntScale;
    const int cw = 52 * s, ch = 22 * s, gap = 6 * s;
    const TQuickBorderStyle borders[] = {TQuickBorderStyle::bsNone,      TQuickBorderStyle::bsRaised,
                                         TQuickBorderStyle::bsSingle,    TQuickBorderStyle::bsFlatSingle,
                                         TQuickBorderStyle::bsBlack,     TQuickBorderStyle::bsDouble,
                                         TQuickBorderStyle::bsFlatDouble};
    const TShadeRecord button = ShadePair(Button, 86), back = ShadePair(BackColour, 86);
    for (int style = FS_Bitmap; style < FS_VectorTransparent; ++style)
        for (int b = 0; b < 7; ++b)
            for (int down = 0; down < 2; ++down) {
                // Up and down stand side by side for each border, with 8 extra between the pairs.
                // At scale 1 the second border starts at 8 + 2 * 58 + 8 = 132.
                const int x = 8 * s + (b * 2 + down) * (cw + gap) + b * 8 * s;
                // The row comes from the numeric value of the style, so the height returned below
                // is counted by FS_VectorTransparent, the value at which the loop stops.
                const int y = oy + style * (ch + gap);
                TRect r = Rect(x, y, x + cw, y + ch);
                // The border goes first because it shrinks r, and the frame then fills what is
                // left. In the other order the frame would cover the full cell and the border
                // would be drawn over it.
                PaintOldBorder(borders[b], dib, r, back);
                PaintOldFrame(static_cast<TBtnFrameStyle>(style), dib, r, button, down != 0);
            }
    return oy + FS_VectorTransparent * (ch + gap);
}

// A new vertical corner style has to be added to this list, otherwise Corners draws it on the wide
// box.
bool Vertical(TBtnCornerStyle c) {
    switch (c) {
    case BC_Rounded_Full_V:
    case BC_Bulge_V:
    case BC_Drop_V:
    case BC_Bean_V:
    case BC_Arrow_In_V:
    case BC_Arrow_Out_V:
    case BC_Skew_V:
    case BC_AltSkew_V:
    case BC_SharpSkew_V:
        return true;
    default:
        return false;
    }
}

// Relies on the order of the enumeration: everything from BC_Skew_H on is treated as a skew, so
// another kind of corner must be placed before it.
bool Skewed(TBtnCornerStyle c) {
    return c >= BC_Skew_H;
}

// Each corner on the box it is made for (tall for the _V shapes): on all four corners (skews on two
// opposite ones), then on one side only (skews on the other two), in a second style.
int Corners(TDIB& dib, const TDispMetrics& m, int oy) {
    const float s = m.Scale;
    const float cw = 56 * s, ch = 26 * s, gap = 8 * s;
    // Room for two boxes above each other at the tall height, each with its gap: 2 * (44.8 + 8) =
    // 105.6 at scale 1. Wide boxes are lower and leave some of it empty.
    const float rowHeight = 2 * (cw * 0.8f + gap);
    for (int corner = 0; corner < BtnCornerStyleCount; ++corner) {
        const auto c = static_cast<TBtnCornerStyle>(corner);
        // Nineteen corners fill a row, so corner 19 starts the second one. The returned height
        // covers two rows, which is enough for 38 styles.
        const int column = corner % 19, row = corner / 19;
        const float x = 8 * s + column * (cw + gap), y = oy + row * rowHeight;
        const bool tall = Vertical(c);
        const float w = tall ? ch : cw, h = tall ? cw * 0.8f : ch;
        // Centres the box in its cell: a tall one is 26 wide in a cell of 56, so it moves in by 15
        // at scale 1.
        const float bx = x + (cw - w) / 2;
        TBtnFrameDesc all = Desc(FS_Sober, bx, y, bx + w, y + h, bsxSingle | bsxOpaque, 0, &m);
        all.Color = Button;
        all.BackColor = BackColour;
        // A skew takes the whole side it stands on, so two on the same side would not fit. Placing
        // them on opposite corners gives each its own side.
        all.Corners = Skewed(c) ? TBtnCorners{c, BC_Square, c, BC_Square} : TBtnCorners{c, c, c, c};
        PaintBtnFrame(all, dib);
        // Painting has already shrunk the rectangle in all, so the copy needs a new one. The
        // colours, border and metrics carry over.
        TBtnFrameDesc side = all;
        side.Rect = {bx, y + h + gap, bx + w, y + 2 * h + gap};
        if (Skewed(c))
            side.Corners = {BC_Square, c, BC_Square, c};
        else if (tall)
            side.Corners = {c, c, BC_Rounded_Light, BC_Rounded_Light};
        else
            side.Corners = {c, BC_Rounded_Light, BC_Rounded_Light, c};
        side.Style = FS_Channel;
        PaintBtnFrame(side, dib);
    }
    return oy + int(2 * rowHeight);
}

int Arrows(TDIB& dib, const TDispMetrics& m, int oy) {
    const float s = m.Scale;
    const double pi = std::numbers::pi;
    for (int i = 0; i < 16; ++i) {
        const float x = (20 + 30 * i) * s, y = oy + 14 * s;
        // Sixteen steps of pi / 8 make a full turn, starting downwards and going clockwise: step 4
        // gives pi, which points left.
        const float angle = float(3 * pi / 2 - i * pi / 8);
        // Three variants stand below each other, 28 apart: half size with a slightly smaller arrow
        // in the odd columns, the plain form, and the stroked one. The last row is centred at 70,
        // so the 80 returned below clears it.
        PaintArrow(dib, x, y, 9 * s, 1 - 0.1f * (i % 2), 0, angle, 0xFFE0E0E0, paHalfSize);
        PaintArrow(dib, x, y + 28 * s, 9 * s, 1, 0.4f, angle, 0xFFE0E0E0, 0);
        PaintArrow(dib, x, y + 56 * s, 9 * s, 1, 1.2f * s, angle, 0xFFE0E0E0, paStroke);
    }
    return oy + int(80 * s);
}

// Each block takes the y the previous one returned, plus a gap, so a block that grows pushes the
// later ones down by itself.
int Section(TDIB& dib, const TDispMetrics& m, int oy) {
    oy = VectorStyles(dib, m, oy + int(8 * m.Scale));
    oy = OldStyles(dib, m, oy + int(16 * m.Scale));
    oy = Corners(dib, m, oy + int(16 * m.Scale));
    return Arrows(dib, m, oy + int(16 * m.Scale));
}

TEST(FramesGallery, WritesEveryStyleAndCorner) {
    ASSERT_TRUE(VectorEngineAvailable());
    const TDispMetrics one = MetricsAt(96), two = MetricsAt(192);
    // The height is a generous guess, and the assertion on end catches a gallery that outgrows it.
    // The copy below then cuts the image to the rows in use.
    const int w = 2 * 2200, h = 3 * 1540;
    TDIB dib(w, h, 32, true);
    dib.FillRectAlpha(dib.Bounds(), Background, 256);
    const int half = Section(dib, one, 0);
    const int end = Section(dib, two, half + 20);
    ASSERT_LE(end, h);
    TDIB out(w, end + 10, 32, true);
    dib.CopyTo(out, 0, 0, Rect(0, 0, w, end + 10));
    const char* dir = std::getenv("VORNEX_GALLERY_DIR");
    // The environment variable takes precedence over the directory compiled in under the same
    // name.
    const std::filesystem::path folder = dir != nullptr ? dir : VORNEX_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    out.SaveToFile((folder / "frames.png").string());
    // Only the presence of the file is checked; judging the picture is left to whoever opens it.
    EXPECT_TRUE(std::filesystem::exists(folder / "frames.png"));
}

} // namespace
