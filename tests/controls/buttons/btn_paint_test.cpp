// What a button draws and where: the glyph and the caption for each alignment, the glyph cells of
// the fade types, the pressed offset, the glyph-only shrink, the LED square, OnPaint; and the
// gallery build/gallery/buttons.png.
#include "tests/controls/buttons/btn_fixture.h"

#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "render/dib_list.h"
#include "text/quick_font.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace buttons_test;

// Opaque black has no red, green or blue, so the background fails the colour tests given to Ink
// and does not count as ink.
constexpr TPixelColor kBack = 0xFF000000;

// Paints the control straight into a bitmap, without a form or a window. A margin leaves
// background around it, so that drawing outside its bounds can be seen.
std::unique_ptr<TDIB> Shot(TQuickGraphicControl& c, int margin = 0, TPixelColor back = kBack) {
    auto dib = std::make_unique<TDIB>(c.Width() + 2 * margin, c.Height() + 2 * margin, 32, true);
    dib->FillRectAlpha(dib->Bounds(), back, 256);
    c.PaintTo(*dib, margin, margin);
    return dib;
}

// The bounding box of the pixels that pass the test.
TRect Ink(const TDIB& dib, const std::function<bool(TPixelColor)>& is) {
    // Starts inside out, so the first hit sets all four edges. Right and Bottom lie one past the
    // last pixel: a single hit at 3, 4 gives 3, 4, 4, 5. With no hit Right stays -1, less than
    // Left, which callers use to tell that nothing was drawn.
    TRect r{dib.Width(), dib.Height(), -1, -1};
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            if (is(dib.GetPixel(x, y))) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

// Pixels hold alpha, red, green and blue from the high byte down.
int Red(TPixelColor c) {
    return (c >> 16) & 0xFF;
}
int Green(TPixelColor c) {
    return (c >> 8) & 0xFF;
}
int Blue(TPixelColor c) {
    return c & 0xFF;
}

// A strip of solid cells, 24 bits per pixel.
void SolidStrip(TDIBmp& strip, int cellW, int cellH, std::initializer_list<TPixelColor> cells) {
    strip.SetSize(cellW * static_cast<int>(cells.size()), cellH, 32);
    int i = 0;
    // The comma makes the increment part of the loop body. With cells 10 wide the second one
    // covers x from 10 to 20.
    for (TPixelColor c : cells) strip.FillRectAlpha(Rect(i * cellW, 0, (i + 1) * cellW, cellH), c, 256), ++i;
    // The fills are made at 32 bits and the alpha channel is dropped afterwards, so the cells are
    // opaque for the button.
    strip.ConvertTo(24);
    // The button learns the cell width through this count; without it the whole strip would pass
    // for one picture.
    strip.SetOWCount(static_cast<int>(cells.size()));
}

class PaintTest : public ::testing::Test {
protected:
    // With animations off a change of Down takes full effect at once, so a shot right after it
    // shows the final state. The setting is global, hence the reset in TearDown.
    void SetUp() override { GuiSettings().FancyAnimations = 0; }
    void TearDown() override { GuiSettings().FancyAnimations = 2; }
    template <class Btn = TQuickBtn>
    std::unique_ptr<Posed<Btn>> Make(int w, int h, TBtnFrameStyle style) {
        auto b = std::make_unique<Posed<Btn>>(nullptr);
        // Without this the button would take the size of its glyph and the rectangles expected by
        // the tests would not hold.
        b->SetOptions(b->Options() & ~tbAutoSize);
        b->SetStyle(style);
        b->SetBounds(0, 0, w, h);
        b->QuickFont()->SetName("P_Normal");
        return b;
    }
};

// ---- glyph and caption placement ----------------------------------------------------------------

struct PlaceCase {
    // The alignment names the side of the caption, so the glyph is expected on the opposite side.
    TTextAlign Align;
    TPoint GlyphAt; // in a 60 x 40 content rectangle, glyph 10 x 8, spacing 2
};

class GlyphPlacement : public PaintTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(GlyphPlacement, GlyphRectangle) {
    auto b = Make(60, 40, FS_Sober);
    SolidStrip(*b->Glyph(), 10, 8, {0xFF0000FF});
    b->SetTextAlign(GetParam().Align);
    EXPECT_EQ(b->GlyphRectIn(Rect(0, 0, 60, 40)), Bounds(GetParam().GlyphAt.X, GetParam().GlyphAt.Y, 10, 8));
}

// The glyph keeps the spacing from its edge and is centred the other way. For ttaLeft that is x =
// 60 - 10 - 2 = 48 and y = (40 - 8) / 2 = 16; for ttaTop it is x = 25 and y = 40 - 8 - 2 = 30. The
// corner alignments place the glyph like plain top or bottom and differ in the caption alone.
// ttaBitmapTop and ttaBitmapBottom leave it in the centre.
INSTANTIATE_TEST_SUITE_P(Buttons, GlyphPlacement,
                         ::testing::Values(PlaceCase{ttaTopLeft, {25, 30}}, PlaceCase{ttaTop, {25, 30}},
                                           PlaceCase{ttaTopRight, {25, 30}}, PlaceCase{ttaRight, {2, 16}},
                                           PlaceCase{ttaBottomRight, {25, 2}}, PlaceCase{ttaBottom, {25, 2}},
                                           PlaceCase{ttaBottomLeft, {25, 2}}, PlaceCase{ttaLeft, {48, 16}},
                                           PlaceCase{ttaCenter, {25, 16}}, PlaceCase{ttaBitmapLeft, {48, 16}},
                                           PlaceCase{ttaBitmapRight, {2, 16}},
                                           PlaceCase{ttaBitmapTop, {25, 16}},
                                           PlaceCase{ttaBitmapBottom, {25, 16}}));

struct CaptionCase {
    TTextAlign Align;
    // Where the caption's ink lies against the glyph's (g) and the button's (w, h), spacing s.
    std::function<bool(const TRect& text, const TRect& g, int w, int h, int s)> Holds;
    // The rule in words, printed with both rectangles when it fails, since a lambda cannot show
    // what it asked for.
    const char* Rule;
};

class CaptionPlacement : public PaintTest, public ::testing::WithParamInterface<CaptionCase> {};

// Glyph and caption are told apart by colour, solid blue against red, and their ink is measured
// separately. The rules are given ranges and not exact pixels, because letter shapes and smoothed
// edges decide where the ink of the text begins.
TEST_P(CaptionPlacement, CaptionAgainstTheGlyph) {
    const CaptionCase& c = GetParam();
    auto b = Make(120, 64, FS_VectorTransparent);
    SolidStrip(*b->Glyph(), 12, 12, {0xFF0000FF});
    b->SetSpacing(3);
    b->SetTextAlign(c.Align);
    b->SetCaption(u"WM");
    b->QuickFont()->SetColor(RGB(255, 0, 0));
    auto dib = Shot(*b);
    const TRect glyph = Ink(*dib, [](TPixelColor p) { return Blue(p) > 200 && Red(p) < 40; });
    // A lower limit than for the glyph, so that the half-covered edge pixels of the letters count
    // as well.
    const TRect text = Ink(*dib, [](TPixelColor p) { return Red(p) > 90 && Blue(p) < 40; });
    // Must hold before the rules are tried: the inside-out rectangle of an empty result could
    // satisfy some of them by accident.
    ASSERT_GT(text.Right, text.Left) << "the caption is drawn";
    EXPECT_TRUE(c.Holds(text, glyph, 120, 64, 3))
        << c.Rule << ": text " << text.Left << "," << text.Top << "-" << text.Right << "," << text.Bottom
        << " glyph " << glyph.Left << "," << glyph.Top << "-" << glyph.Right << "," << glyph.Bottom;
}

// The caption must end a full spacing above the glyph, give or take one pixel. With the glyph's
// top at 49 and a spacing of 3 its bottom may be 47 at most.
bool Above(const TRect& t, const TRect& g, int s) {
    return t.Bottom <= g.Top - s + 1;
}
// Asks for no overlap, not for the spacing. Bottom is one past the last row, so equal values mean
// touching rows.
bool Below(const TRect& t, const TRect& g) {
    return t.Top >= g.Bottom;
}
// Compares the middle of the ink with x. In a button 120 wide the middle may lie from 57 to 63.
bool CentredOn(const TRect& t, int x, int tolerance = 3) {
    return std::abs((t.Left + t.Right) / 2 - x) <= tolerance;
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, CaptionPlacement,
    ::testing::Values(
        CaptionCase{ttaTopLeft,
                    [](auto t, auto g, int, int, int s) { return Above(t, g, s) && t.Left < s + 3; },
                    "above the glyph, at the left"},
        CaptionCase{ttaTop,
                    [](auto t, auto g, int w, int, int s) { return Above(t, g, s) && CentredOn(t, w / 2); },
                    "above the glyph, centred"},
        CaptionCase{ttaTopRight,
                    [](auto t, auto g, int w, int, int s) { return Above(t, g, s) && t.Right > w - s - 3; },
                    "above the glyph, at the right"},
        CaptionCase{ttaRight,
                    [](auto t, auto g, int w, int, int s) { return t.Left > g.Right && t.Right > w - s - 3; },
                    "right of the glyph, at the right edge"},
        CaptionCase{ttaBottomRight,
                    [](auto t, auto g, int w, int h, int s) {
                        // The slack of 6 at the bottom allows for the part of the line under the
                        // capitals, which have no descenders.
                        return Below(t, g) && t.Right > w - s - 3 && t.Bottom > h - s - 6;
                    },
                    "below the glyph, at the right"},
        CaptionCase{ttaBottom,
                    [](auto t, auto g, int w, int, int) { return Below(t, g) && CentredOn(t, w / 2); },
                    "below the glyph, centred"},
        CaptionCase{ttaBottomLeft,
                    [](auto t, auto g, int, int, int s) { return Below(t, g) && t.Left < s + 3; },
                    "below the glyph, at the left"},
        CaptionCase{ttaLeft,
                    [](auto t, auto g, int, int, int s) { return t.Right < g.Left && t.Left < s + 3; },
                    "left of the glyph, at the left edge"},
        CaptionCase{ttaCenter, [](auto t, auto, int w, int, int) { return CentredOn(t, w / 2); }, "centred"},
        CaptionCase{ttaBitmapLeft,
                    [](auto t, auto g, int, int, int s) {
                        // Pins the caption's end to a narrow window: with the glyph at x = 80 and
                        // a spacing of 3, Right must be from 74 to 78.
                        return t.Right <= g.Left - s + 1 && t.Right > g.Left - s - 4;
                    },
                    "ending a spacing before the glyph"},
        CaptionCase{ttaBitmapRight,
                    [](auto t, auto g, int, int, int s) {
                        // The mirror image: with the glyph ending at 40 and a spacing of 3, Left
                        // must be from 42 to 46.
                        return t.Left >= g.Right + s - 1 && t.Left < g.Right + s + 4;
                    },
                    "starting a spacing after the glyph"}));

// ---- glyph cells ------------------------------------------------------------------------------

TEST_F(PaintTest, PlainGlyphsShowTheCellOfTheState) {
    auto b = Make(10, 10, FS_Bitmap);
    b->SetOptions(b->Options() | tbHasDisabledGlyph | tbHasOnOverGlyph);
    SolidStrip(*b->Glyph(), 10, 10, {0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00});
    EXPECT_EQ(b->DownOffset(), 1);
    EXPECT_EQ(b->DisabledOffset(), 2);
    EXPECT_EQ(b->HotOffset(), 3);
    EXPECT_EQ(Shot(*b)->GetPixel(5, 5) & 0xFFFFFF, 0x0000FFu);
    b->SetDown(true);
    EXPECT_EQ(Shot(*b)->GetPixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    b->SetDown(false);
    b->SetEnabled(false);
    EXPECT_EQ(Shot(*b)->GetPixel(5, 5) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(PaintTest, OnOverGlyphServesAsDownGlyphWithoutOne) {
    auto b = Make(10, 10, FS_Bitmap);
    // With the down cell gone the hot cell moves up to place 1, and the down state borrows it
    // instead of falling back to the up cell.
    b->SetOptions((b->Options() & ~tbHasDownGlyph) | tbHasOnOverGlyph);
    EXPECT_EQ(b->HotOffset(), 1);
    EXPECT_EQ(b->DownOffset(), 1);
}

TEST_F(PaintTest, BlendGlyphsCrossFadeWithThePosition) {
    auto b = Make(10, 10, FS_Bitmap);
    b->SetFXType(FX_Blend);
    SolidStrip(*b->Glyph(), 10, 10, {0xFF0000FF, 0xFFFF0000});
    b->Pose(FadeFull / 2);
    const TPixelColor mid = Shot(*b)->GetPixel(5, 5);
    // Half of the red cell and half of the blue one; the tolerance of 3 takes up rounding.
    EXPECT_NEAR(Red(mid), 128, 3);
    EXPECT_NEAR(Blue(mid), 127, 3);
    b->Pose(FadeFull);
    EXPECT_EQ(Shot(*b)->GetPixel(5, 5) & 0xFFFFFF, 0xFF0000u);
}

// Unlike the plain blend, the full position does not show the whole second cell: the lit band has
// passed the bottom rows by then, and these are back to the first cell. Pose places the fade, so
// no clock is involved.
TEST_F(PaintTest, RasterBlendMovesABandOfRowsUpTheGlyph) {
    auto b = Make(10, 20, FS_Bitmap);
    b->SetFXType(FX_HRasterBlend);
    SolidStrip(*b->Glyph(), 10, 20, {0xFF0000FF, 0xFFFF0000});
    b->Pose(FadeFull / 4);
    auto early = Shot(*b);
    EXPECT_EQ(Red(early->GetPixel(5, 1)), 0);
    EXPECT_GT(Red(early->GetPixel(5, 18)), 20) << "a quarter in, the band lights the bottom rows";
    b->Pose(FadeFull);
    auto full = Shot(*b);
    EXPECT_GT(Red(full->GetPixel(5, 5)), 200) << "at the end it has moved up";
    EXPECT_EQ(Red(full->GetPixel(5, 18)), 0) << "and left the bottom rows";
    b->Pose(0);
    EXPECT_EQ(Shot(*b)->GetPixel(5, 10) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(PaintTest, PressedContentMovesDownAndRightForOlderStyles) {
    auto b = Make(30, 30, FS_Plain);
    // Both cells are the same, so a difference between the two shots can come from the offset
    // alone and not from a change of cell.
    SolidStrip(*b->Glyph(), 10, 10, {0xFF0000FF, 0xFF0000FF});
    b->SetOptions(b->Options() | tbShowPressed);
    const TRect up =
        Ink(*Shot(*b), [](TPixelColor p) { return Blue(p) > 200 && Red(p) < 40 && Green(p) < 40; });
    b->SetDown(true);
    const TRect down =
        Ink(*Shot(*b), [](TPixelColor p) { return Blue(p) > 200 && Red(p) < 40 && Green(p) < 40; });
    EXPECT_EQ(down.Left - up.Left, 1);
    EXPECT_EQ(down.Top - up.Top, 1);
}

// The handler paints through the button's own canvas, whose origin is the button's corner. The
// pixel tested lies at the edge, where the frame would win if the handler ran first.
TEST_F(PaintTest, OnPaintDrawsOverTheButtonsOwnPaint) {
    struct Over {
        void Paint(TObject* s) {
            static_cast<TCustomQuickBtn*>(s)->QuickCanvas()->DIB->FillRectAlpha(Rect(0, 0, 3, 3), 0xFF00FF00,
                                                                                256);
        }
    } over;
    auto b = Make(20, 20, FS_Sober);
    b->OnPaint = TNotifyEvent(&over, &Over::Paint);
    EXPECT_EQ(Shot(*b)->GetPixel(1, 1), 0xFF00FF00u);
}

// ---- sizes ------------------------------------------------------------------------------------

TEST_F(PaintTest, ABitmapButtonSizesItselfToItsGlyph) {
    // Built without Make, which would turn the auto-size off. The strip is 28 wide but has two
    // cells, so the button becomes one cell wide, not 28.
    auto b = std::make_unique<TQuickBtn>(nullptr);
    SolidStrip(*b->Glyph(), 14, 9, {0xFF0000FF, 0xFFFF0000});
    EXPECT_EQ(b->Width(), 14);
    EXPECT_EQ(b->Height(), 9);
}

TEST_F(PaintTest, ACaptionlessTransparentButtonShrinksToItsGlyphAndKeepsIt) {
    auto b = Make(40, 24, FS_Transparent);
    b->SetBounds(50, 50, 40, 24);
    b->SetOptions(b->Options() | tbTransparent);
    // Giving the button its glyph is what makes it shrink, around its centre: 50 + (40 - 10) / 2 =
    // 65 and 50 + (24 - 8) / 2 = 58. The style and the transparency change along with the size, so
    // both are read afterwards.
    SolidStrip(*b->Glyph(), 10, 8, {0xFF0000FF});
    EXPECT_TRUE(b->ShrunkToGlyph());
    EXPECT_EQ(b->BoundsRect(), Bounds(65, 58, 10, 8));
    EXPECT_EQ(b->Style(), FS_Bitmap);
    EXPECT_FALSE(b->Transparent());
    b->SetBounds(0, 0, 100, 100);
    EXPECT_EQ(b->BoundsRect(), Bounds(65, 58, 10, 8)) << "bounds updates are ignored";
    EXPECT_EQ(Shot(*b)->GetPixel(0, 0) & 0xFFFFFF, 0x0000FFu) << "the glyph fills it";
}

TEST_F(PaintTest, TheLedSquareFollowsTheHeightUnlessCheckSizeIsSet) {
    auto c = Make<TVectorCheckBox>(23, 14, FS_VectorTransparent);
    const int line = static_cast<int>(std::lround(c->QuickFont()->LineHeight()));
    // The side is the height of a text line, but at least a quarter of the control's height and at
    // most all of it. For a height of 14 the quarter is 3, for 100 it is 25. A check size other
    // than 0 replaces this and is scaled with the control.
    EXPECT_EQ(c->CheckSide(), std::min(14, std::max(3, line)));
    c->SetBounds(0, 0, 23, 100);
    EXPECT_EQ(c->CheckSide(), std::min(100, std::max(25, line)));
    c->SetCheckSize(9);
    EXPECT_EQ(c->CheckSide(), 9);
    c->ChangeScale(2, 1);
    EXPECT_EQ(c->CheckSize(), 18);
}

// Other tests lean on these values, among them tbAutoSize, the spacing of 2 and the speeds of 85
// and 64, so a changed default shows here first.
TEST_F(PaintTest, VectorCheckBoxDefaults) {
    TVectorCheckBox c(nullptr);
    EXPECT_EQ(c.Style(), FS_VectorTransparent);
    EXPECT_EQ(c.TextAlign(), ttaBitmapRight);
    EXPECT_EQ(c.Spacing(), 4);
    EXPECT_EQ(c.PopupAlign(), Popup_Normal);
    EXPECT_EQ(c.CheckOffColor(), 4933697u);
    EXPECT_EQ(c.CheckOnColor(), 2642152u);
    EXPECT_EQ(c.CheckGlossColor(), 14745599u);
    EXPECT_EQ(c.ExtraColor(), clNone);
    EXPECT_TRUE(c.HasOption(tbTransparent));
    EXPECT_TRUE(c.Transparent());
    EXPECT_EQ(c.CheckStyle(), VCS_RoundLed);
    EXPECT_EQ(c.CheckSize(), 0);
    TQuickBtn b(nullptr);
    EXPECT_EQ(b.Options(), tbHasDownGlyph | tbAutoSize);
    EXPECT_EQ(b.Options2(), tbStayDown);
    EXPECT_EQ(b.Style(), FS_Bitmap);
    EXPECT_EQ(b.Spacing(), 2);
    EXPECT_EQ(b.AccelKey(), 255);
    EXPECT_EQ(b.BorderStyleEx(), bsxDouble);
    EXPECT_EQ(b.FXAttack(), 85);
    EXPECT_EQ(b.FXRelease(), 64);
    EXPECT_EQ(b.NumGlyphs(), 1);
    EXPECT_EQ(b.Width(), 32);
    EXPECT_EQ(b.Height(), 32);
    // Asking through GlyphIfAny creates nothing, so this has to come before any call of Glyph on
    // the button.
    EXPECT_EQ(b.GlyphIfAny(), nullptr) << "created on first use";
    b.SetBorderStyle(TQuickBorderStyle::bsUnknown);
    EXPECT_EQ(b.BorderStyleEx(), bsxDouble) << "bsUnknown is ignored";
}

// The sources form a chain: a names b, which has no glyph of its own, and b names c, which has
// one, so a must look through b. The size of 12 x 10 can come from nowhere else.
TEST_F(PaintTest, LoadingGivesDownArrowsAHoverFadeAndTakesTheSourceButtonsGlyph) {
    auto a = Make(20, 20, FS_Sober);
    auto b = Make(20, 20, FS_Sober);
    auto c = Make(20, 20, FS_Plain);
    SolidStrip(*c->Glyph(), 12, 10, {0xFF0000FF, 0xFFFF0000});
    a->SetSourceButton(b.get());
    b->SetSourceButton(c.get());
    a->SetOptions(a->Options() | tbDownArrow | tbOnOver);
    // The options and the chain are complete before this call, which turns tbOnOver on an arrow
    // button into a colour fade on hover and clears the option.
    a->Loaded();
    EXPECT_EQ(a->FXType(), FX_Color);
    EXPECT_EQ(a->FXWhen(), FX_OnOver);
    EXPECT_FALSE(a->HasOption(tbOnOver));
    ASSERT_NE(a->GlyphIfAny(), nullptr);
    EXPECT_EQ(a->GlyphWidth(), 12);
    EXPECT_EQ(a->GlyphHeight(), 10);
    EXPECT_EQ(a->DownOffset(), 1);
    c.reset();
    EXPECT_EQ(b->SourceButton(), nullptr) << "a freed source is forgotten";
}

TEST_F(PaintTest, ABmpListsStripIsSharedAndOutlivesNoButton) {
    auto list = std::make_unique<TDIBmpList>(nullptr);
    SolidStrip(list->Glyph(), 8, 8, {0xFF0000FF, 0xFFFF0000});
    auto b = Make(8, 8, FS_Bitmap);
    b->SetBmpList(list.get());
    // The same address, not an equal picture: the button draws from the list's strip and holds no
    // copy.
    EXPECT_EQ(b->GlyphIfAny(), &list->Glyph());
    // The index picks the second cell as the resting picture, although the button is not down.
    b->SetOWIndex(1);
    EXPECT_EQ(Shot(*b)->GetPixel(4, 4) & 0xFFFFFF, 0xFF0000u);
    // Freed while the button still names it; the button has to drop the pointer, as the shots
    // below would otherwise read a freed strip. They check no pixels, just that painting without a
    // strip and with an index out of range goes through.
    list.reset();
    EXPECT_EQ(b->BmpList(), nullptr);
    Shot(*b);         // no strip any more: nothing to draw, nothing touched
    b->SetOWIndex(7); // beyond any strip
    Shot(*b);
}

} // namespace

namespace {

TEST_F(PaintTest, TheArrowPointsDownWhenOpenAndRightAtRestWithAnimations) {
    // SetUp has turned animations off, so they are turned on again for the resting arrow to point
    // right.
    GuiSettings().FancyAnimations = 2;
    auto b = Make(24, 24, FS_VectorTransparent);
    b->SetOptions(b->Options() | tbDownArrow);
    b->QuickFont()->SetColor(RGB(255, 255, 255));
    // White text on the black background makes the red channel enough to find the arrow, and the
    // low limit takes in its smoothed edges.
    auto lit = [](TPixelColor p) { return Red(p) > 60; };
    const TRect rest = Ink(*Shot(*b), lit);
    ASSERT_GT(rest.Right, rest.Left) << "drawn at rest";
    EXPECT_GT(rest.Height(), rest.Width()) << "pointing right: taller than wide";
    // Stands in for an opened button: the fade position alone turns the arrow, without Down being
    // set.
    b->Pose(FadeFull);
    const TRect open = Ink(*Shot(*b), lit);
    EXPECT_GT(open.Width(), open.Height()) << "pointing down: wider than tall";
}

} // namespace
