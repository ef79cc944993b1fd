// Writes gallery/buttons.png: push buttons in the editor's and menus' frame styles and a sample of
// the others at rest, hot, down, disabled and mid-fade; glyphs, captions and arrows; check boxes;
// every LED style of the vector check box; at scale 1 and 2.
#include "tests/controls/buttons/btn_fixture.h"

#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "render/dib_list.h"
#include "text/quick_font.h"

#include <string>

namespace {

using namespace buttons_test;

// A TColor holds blue in the high byte and red in the low one, the reverse of the pixel values
// used for the strips, so it goes through ColorToPixel before it fills the sheet.
constexpr TColor kPanel = 0x00433C38; // the editor's lower panel
constexpr TColor kText = 0x00E6E6E6;

// StateCount must stay last: it is the number of columns per style and of rows in the glyph block,
// and the loops cast their counters to State.
enum State { Rest, Hot, Down, Disabled, MidFade, StateCount };

// A play triangle in cell 0 and a lit one in cell 1, drawn at the scale.
void PlayStrip(TDIBmp& strip, int scale) {
    // The whole strip is computed from n, so the scale 2 picture is drawn anew with finer edges
    // and not enlarged.
    const int n = 12 * scale;
    strip.SetSize(2 * n, n, 32);
    // Clears to alpha 0, so that with the alpha blend mode set below the button shows through
    // around the triangle.
    strip.FillRectAlpha(strip.Bounds(), 0, 256);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int dx = x - n / 4, dy = y - n / 2;
                // The column height shrinks by one row above and below per step to the right. At
                // scale 1, n is 12: column 3 spans rows 2 to 10, and the tip is the single pixel
                // at 7, 6.
                if (dx >= 0 && std::abs(dy) * 2 <= n - 2 * dx - n / 3)
                    strip.SetPixel(cell * n + x, y, cell ? 0xFF60E070u : 0xFFB0B0B0u);
            }
    strip.SetDrawMode(dmAlphaBlend);
    strip.SetOWCount(2);
}

// An empty box and a ticked one.
void CheckStrip(TDIBmp& strip, int scale) {
    const int n = 13 * scale;
    strip.SetSize(2 * n, n, 32);
    for (int cell = 0; cell < 2; ++cell) {
        const TRect r = Rect(cell * n, 0, cell * n + n, n);
        strip.FillRectAlpha(r, 0xFF202020u, 256);
        // Insetting by one scaled pixel leaves the darker fill above as the border of the box.
        strip.FillRectAlpha(Rect(r.Left + scale, scale, r.Right - scale, n - scale), 0xFFE8E8E8u, 256);
        if (cell)
            for (int i = 0; i < n / 2; ++i) {
                // The tick is a run of small squares that goes down and then up. At scale 1 their
                // tops are 5, 6, 7, 8, 7, 6 for i from 0 to 5. Bounds takes a width and a height
                // where Rect takes the right and bottom edges.
                strip.FillRectAlpha(Bounds(r.Left + 2 * scale + i,
                                           n / 2 + (i < n / 4 ? i : n / 2 - i) - scale, 2 * scale, 2 * scale),
                                    0xFF2850E8u, 256);
            }
    }
    strip.SetOWCount(2);
}

class Gallery : public ::testing::Test {
protected:
    // With animations on, an arrow points right at rest and down when fully faded in, so the
    // states of the arrow buttons differ in the picture.
    void SetUp() override { GuiSettings().FancyAnimations = 2; }
    template <class Btn>
    std::unique_ptr<Posed<Btn>> Make(int w, int h, int scale) {
        auto b = std::make_unique<Posed<Btn>>(nullptr);
        // Cleared before the size is set, as an auto-sizing button takes the size of its glyph
        // instead of the one asked for.
        b->SetOptions(b->Options() & ~tbAutoSize);
        b->SetBounds(0, 0, w, h);
        b->QuickFont()->SetName("P_Normal");
        b->QuickFont()->SetColor(kText);
        b->SetColor(0x00625A54);
        if (scale == 2) {
            // The metrics are a member of the fixture and passed by address, so they outlive the
            // buttons, which are locals of the test body. The sizes given to Make are for scale 1;
            // ChangeScale doubles them, so 64 x 20 becomes 128 x 20 * 2.
            metrics2.SetPPI(192, 192);
            SetDisplayMetrics(b.get(), &metrics2);
            b->ChangeScale(2, 1);
        }
        return b;
    }
    // Brings a fresh button into the state and paints it on the sheet. The changes stay on the
    // button, so each picture needs a button of its own.
    template <class Btn>
    void Put(Posed<Btn>& b, State s, int x, int y) {
        switch (s) {
        case Hot:
            b.SetOptions(b.Options() | tbOnOver);
            b.SetHot(true);
            // Posed after the state is set, because setting the state may move the fade itself; an
            // unseen button jumps straight to its target. No clock is needed for the picture.
            b.Pose(FadeFull);
            break;
        case Down:
            b.SetDown(true);
            b.Pose(FadeFull);
            break;
        case Disabled:
            b.SetEnabled(false);
            break;
        case MidFade:
            b.SetDown(true);
            // Down is already true here, and the position alone is put back to half, which gives
            // the look of a press under way.
            b.Pose(FadeFull / 2);
            break;
        default:
            break;
        }
        b.PaintTo(*sheet, x, y);
    }
    TDispMetrics metrics2;
    std::unique_ptr<TDIB> sheet;
};

TEST_F(Gallery, Buttons) {
    sheet = std::make_unique<TDIB>(1800, 1700, 32, true);
    sheet->FillRectAlpha(sheet->Bounds(), ColorToPixel(kPanel), 256);
    // Declared before the buttons that point to them, so the strips are still there whenever a
    // button paints. They are drawn again in place for the second scale.
    TDIBmpList plays(nullptr), checks(nullptr);
    int y = 8;
    for (int scale = 1; scale <= 2; ++scale) {
        PlayStrip(plays.Glyph(), scale);
        CheckStrip(checks.Glyph(), scale);
        plays.Glyph().SetStoredPPI(96 * scale); // drawn for the density
        checks.Glyph().SetStoredPPI(96 * scale);
        // Push buttons with a caption, one row per style, one column per state.
        const TBtnFrameStyle styles[] = {FS_VectorTransparent,
                                         FS_Transparent,
                                         FS_Sober,
                                         FS_SoberFlat,
                                         FS_SoberLight,
                                         FS_SoberGlass,
                                         FS_Pad,
                                         FS_TitleBar,
                                         FS_SoberOutline,
                                         FS_SoberOutlineColor,
                                         FS_Channel,
                                         FS_PanelTab,
                                         FS_ColorBtn,
                                         FS_Gol3D,
                                         FS_Plain,
                                         FS_Glass,
                                         FS_FlatBorder,
                                         FS_Raised};
        const int cw = 70 * scale, ch = 26 * scale, gap = 6 * scale;
        int x = 8;
        for (std::size_t i = 0; i < std::size(styles); ++i) {
            // Nine styles stand under each other, then a second block starts to the right. Index
            // 10, FS_Channel, is in block 1, row 1, and at scale 1 its first state is at x = 8 + 5
            // * 70 = 358. A nineteenth style would open a third block, which at scale 2 runs past
            // the sheet's width of 1800.
            const int col = static_cast<int>(i) / 9, row = static_cast<int>(i) % 9;
            for (int s = 0; s < StateCount; ++s) {
                auto b = Make<TQuickBtn>(64, 20, scale);
                b->SetStyle(styles[i]);
                b->SetAllCorners(BC_Rounded_Light);
                b->SetFXType(FX_Blend);
                b->SetExtraColor(0x00E0A040);
                b->SetCaption(u"Play");
                Put(*b, static_cast<State>(s), x + (col * StateCount + s) * cw, y + row * ch);
            }
        }
        // The 9 is the number of rows in a block and must match the divisor used above.
        y += 9 * ch + gap;
        // Glyphs with captions in the alignments, glyph-only buttons, drop-down arrows.
        x = 8;
        const TTextAlign aligns[] = {ttaBitmapRight, ttaBitmapLeft, ttaBottom, ttaCenter};
        for (int s = 0; s < StateCount; ++s) {
            int cx = x;
            // Here the states run downwards and the kinds of button to the right, with cx moving
            // past each one. At scale 2 the last control ends at x = 1734, so little width is left
            // for another kind.
            const int row = y + s * 38 * scale;
            for (TTextAlign a : aligns) {
                auto b = Make<TQuickBtn>(70, 34, scale);
                b->SetStyle(FS_Sober);
                b->SetAllCorners(BC_Rounded_Medium);
                b->SetFXType(FX_Blend);
                b->SetBmpList(&plays);
                b->SetTextAlign(a);
                // Centring would put the caption on top of the glyph, so this one shows the glyph
                // alone.
                b->SetCaption(a == ttaCenter ? u"" : u"Go");
                Put(*b, static_cast<State>(s), cx, row);
                cx += 76 * scale;
            }
            for (TFXType fx : {FX_Blend, FX_HRasterBlend}) {
                auto b = Make<TQuickBtn>(24, 24, scale);
                b->SetStyle(FS_Transparent);
                b->SetFXType(fx);
                b->SetBmpList(&plays);
                Put(*b, static_cast<State>(s), cx, row);
                cx += 30 * scale;
            }
            for (TBtnFrameStyle st : {FS_Sober, FS_VectorTransparent, FS_SoberCombo, FS_Plain}) {
                auto b = Make<TQuickBtn>(84, 24, scale);
                b->SetStyle(st);
                b->SetAllCorners(BC_Rounded_Light);
                b->SetOptions(b->Options() | tbDownArrow);
                b->SetFXType(FX_Blend);
                b->SetTextAlign(ttaLeft);
                b->SetCaption(u"Menu");
                Put(*b, static_cast<State>(s), cx, row);
                cx += 90 * scale;
            }
            auto arrowOnly = Make<TQuickBtn>(24, 24, scale);
            arrowOnly->SetStyle(FS_Sober);
            arrowOnly->SetOptions(arrowOnly->Options() | tbDownArrow);
            arrowOnly->SetFXType(FX_Blend);
            Put(*arrowOnly, static_cast<State>(s), cx, row);
            cx += 30 * scale;
            // A bitmap check box and the editor's joystick switch.
            auto check = Make<TQuickCheckBox>(80, 20, scale);
            check->SetBmpList(&checks);
            check->SetStyle(FS_Transparent);
            check->SetCaption(u"Check");
            Put(*check, static_cast<State>(s), cx, row);
            cx += 86 * scale;
            auto joy = Make<TVectorCheckBox>(23, 14, scale);
            joy->SetOptions(joy->Options() | tbDirectClick);
            joy->SetFXType(FX_Blend);
            Put(*joy, static_cast<State>(s), cx, row);
        }
        y += StateCount * 38 * scale + gap;
        // Every LED style, off, half-way, on and disabled, with a caption.
        for (int style = 0; style < CheckStyleCount; ++style) {
            for (int s = 0; s < 4; ++s) {
                // The order differs from the enum, so that the LEDs read from off over half-way to
                // on. Hot is left out.
                const State st = s == 0 ? Rest : s == 1 ? MidFade : s == 2 ? Down : Disabled;
                auto c = Make<TVectorCheckBox>(92, 18, scale);
                c->SetFXType(FX_Blend);
                c->SetCheckStyle(static_cast<TVectorCheckBoxCheckStyle>(style));
                c->SetCaption(u"Joystick");
                // One style takes four cells of 96 scaled pixels. Four styles per row at scale 1
                // and two at scale 2 both make 1536 pixels. Style 5 is thus in column 1, row 1 at
                // scale 1 and in column 1, row 2 at scale 2.
                const int perRow = 4 / scale;
                Put(*c, st, 8 + (style % perRow) * 4 * 96 * scale + s * 96 * scale,
                    y + (style / perRow) * 22 * scale);
            }
        }
        y += CheckStyleCount / (4 / scale) * 22 * scale + 2 * gap;
    }
    // The one check of this test: the content must end above the sheet's lower edge, because the
    // copy below takes y rows from it. Whether the pictures look right is left to the eye.
    ASSERT_LT(y, sheet->Height());
    auto cut = std::make_unique<TDIB>(sheet->Width(), y, 32, true);
    sheet->CopyTo(*cut, 0, 0, Rect(0, 0, sheet->Width(), y));
    cut->SaveToFile(std::string(VORNEX_GALLERY_DIR) + "/buttons.png");
}

} // namespace
