/*
 * Checks static controls in two ways: by asking them for derived values such as border widths,
 * opaque areas and text formats, and by painting into bitmaps or windows and reading pixels back.
 * Tests of merged controls work under the root panel that MakeRootForm sets up, while bevel and
 * gradient painters are called directly on a bitmap. The gradient is run both with and without a
 * thread bank, and a counting bank shows when work is split. Tests that acquire the text library's
 * shared bank or measure text first assert that the library is loaded.
 */
#include "companions/glyphorra/glyphorra.h"
#include "controls/static/quick_bordered_control.h"
#include "controls/static/quick_label.h"
#include "controls/static/quick_paint_box.h"
#include "controls/static/vector_bevel.h"
#include "controls/static/vector_gradient.h"
#include "forms/canvas.h"
#include "loader/glyphorra_binding.h"
#include "text/quick_font.h"

#include "tests/controls/controls_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace controls_test;

class StaticControls : public RootFormTest {};

// The border is added around the box and leaves its own size alone: with width 2 the 50 × 40 box
// reaches from (-2, -2) to (52, 42). Styles without a line of their own, bsRaised and bsUnknown
// among them, add nothing.
TEST_F(StaticControls, PaintBoxBorderWidensOutsideAndOpacity) {
    MakeRootForm(Rect(0, 0, 300, 200), 0xFF204060);
    auto* box = new TQuickPaintBox(form.get());
    box->SetBounds(20, 20, 50, 40);
    box->SetParent(root);
    EXPECT_EQ(box->Width(), 50);
    struct Case {
        TQuickBorderStyle style;
        int width;
    };
    for (const Case c : {Case{TQuickBorderStyle::bsNone, 0}, Case{TQuickBorderStyle::bsRaised, 0},
                         Case{TQuickBorderStyle::bsSingle, 1}, Case{TQuickBorderStyle::bsRoomSingle, 1},
                         Case{TQuickBorderStyle::bsDouble, 2}, Case{TQuickBorderStyle::bsOpaqueDoubleAlt, 2},
                         Case{TQuickBorderStyle::bsUnknown, 0}}) {
        box->SetBorderStyle(c.style);
        EXPECT_EQ(box->BorderWidth(), c.width) << int(c.style);
        EXPECT_EQ(box->GetRect_Outside(), Rect(-c.width, -c.width, 50 + c.width, 40 + c.width));
        EXPECT_EQ(box->GetRect_Opacity(), box->GetRect_Outside());
    }
    // A translucent box cannot hide what lies behind it, so its opaque area must be empty.
    box->FPaintAlpha = 128;
    EXPECT_EQ(box->GetRect_Opacity(), TRect{});
}

// The box spans 10 to 100 on both axes and covers the one behind, at 20 to 80, completely. The
// covered box must never be painted, whether or not a paint handler is attached.
TEST_F(StaticControls, PaintBoxWithoutOnPaintStillHidesWhatIsBehind) {
    MakeRootForm(Rect(0, 0, 300, 200), 0xFF204060);
    auto* behind = new TestBox(form.get(), root, Rect(20, 20, 80, 80), 0xFF00FF00);
    auto* box = new TQuickPaintBox(form.get());
    box->SetBounds(10, 10, 90, 90);
    box->SetParent(root);
    form->Show();
    Pump();
    EXPECT_EQ(behind->Paints, 0);
    struct Counter : TObject {
        int Paints = 0;
        void Painted(TObject*) { ++Paints; }
    } counter;
    box->OnPaint = TNotifyEvent(&counter, &Counter::Painted);
    box->Invalidate();
    Pump();
    EXPECT_EQ(counter.Paints, 1);
    EXPECT_EQ(behind->Paints, 0);
}

// The expected values show which option wins. Centring replaces right alignment and also drops
// GLY_KEEP_INSIDE, and loVCenterUpper takes the place of loVCenter when both are set.
TEST_F(StaticControls, LabelFormatFollowsOptionsAndHCenterWins) {
    TQuickLabel label(nullptr);
    EXPECT_EQ(label.Width(), 64);
    EXPECT_EQ(label.Height(), 16);
    EXPECT_EQ(label.Options(), loAutoSize);
    struct Case {
        TQuickLabelOptions options;
        TLabelAlignment alignment;
        std::uint32_t format;
    };
    const Case cases[] = {
        {0, taLeftJustify, GLY_LEFT},
        {0, taRightJustify, GLY_RIGHT},
        {loHCenter, taRightJustify, GLY_HCENTER},
        {loKeepInside, taRightJustify, GLY_RIGHT | GLY_KEEP_INSIDE},
        {loKeepInside | loHCenter, taLeftJustify, GLY_HCENTER},
        {loVCenter, taLeftJustify, GLY_VCENTER},
        {loVCenter | loVCenterUpper, taLeftJustify, GLY_VCENTER_UPPER},
        {loWordWrap | loEndEllipsis, taLeftJustify, GLY_WORDWRAP | GLY_END_ELLIPSIS},
        {loPathEllipsis, taCenter, GLY_HCENTER | GLY_MID_ELLIPSIS},
    };
    // One label serves all the cases, so SetOptions has to replace the earlier options and not add
    // to them. The alignment is set after the options, which checks that loHCenter still holds
    // against a later taRightJustify.
    for (const Case& c : cases) {
        label.SetOptions(c.options);
        label.SetAlignment(c.alignment);
        EXPECT_EQ(label.TextFormat(), c.format) << c.options;
        if (c.options & loHCenter) {
            EXPECT_EQ(label.Alignment(), taCenter);
        }
    }
    label.SetOptions(loTransparent | loNoClicks);
    EXPECT_TRUE(label.Transparent());
    EXPECT_FALSE(label.Solid());
}

// A longer caption must widen the label away from its anchor: left keeps Left, right keeps Left +
// Width, and centre keeps the midpoint.
TEST_F(StaticControls, AutoSizedLabelKeepsTheEdgeItsAlignmentNames) {
    ASSERT_NE(Glyphorra(), nullptr);
    MakeRootForm(Rect(0, 0, 300, 200), 0xFF204060);
    struct Case {
        TLabelAlignment alignment;
        TQuickLabelOptions options;
    };
    for (const Case c :
         {Case{taLeftJustify, loAutoSize}, Case{taRightJustify, loAutoSize}, Case{taCenter, loAutoSize},
          Case{taRightJustify, loAutoWidth}, Case{taRightJustify, loAutoSize | loShowDisabled}}) {
        auto* label = new TQuickLabel(form.get());
        label->SetParent(root);
        label->QuickFont()->SetName("P_Normal");
        label->SetOptions(c.options);
        label->SetAlignment(c.alignment);
        label->SetBounds(100, 10, 64, 30);
        // The midpoint is kept doubled to stay in whole numbers: left 100 and width 64 give 264.
        // An odd new width cannot hit that exactly, which is why the later check allows a
        // difference of 1.
        const int left = label->Left(), right = left + label->Width(), centre2 = 2 * left + label->Width();
        label->SetCaption(u"A much longer caption");
        EXPECT_GT(label->Width(), 64);
        if (c.alignment == taLeftJustify) {
            EXPECT_EQ(label->Left(), left);
        }
        if (c.alignment == taRightJustify) {
            EXPECT_EQ(label->Left() + label->Width(), right);
        }
        if (c.alignment == taCenter) {
            EXPECT_NEAR(2 * label->Left() + label->Width(), centre2, 1);
        }
        // Automatic width leaves the height at 30, while full automatic sizing also shrinks it to
        // the text.
        if (c.options & loAutoWidth) {
            EXPECT_EQ(label->Height(), 30);
        } else {
            EXPECT_LT(label->Height(), 30);
        }
        // The text may reach beyond the label, so the outside area has to cover at least its full
        // width.
        const TRect outside = label->GetRect_Outside();
        EXPECT_LE(outside.Left, 0);
        EXPECT_GE(outside.Right, label->Width());
    }
}

// Each case tests one pixel of a 40 × 20 bevel for any change from the black background. The pairs
// at x 0, 1 and 2 fix the frame thickness, and the corner points (0, 0) and (0, 19) tell which
// ends are rounded.
TEST(VectorBevel, StylesDrawTheirShapes) {
    struct Case {
        TVectorBevelStyle style;
        int x, y;
        bool drawn;
    };
    const Case cases[] = {
        {VB_Plain, 20, 10, true},
        {VB_OpaqueSingle, 0, 10, true},
        {VB_OpaqueSingle, 1, 10, false},
        {VB_OpaqueDouble, 1, 10, true},
        {VB_OpaqueDouble, 2, 10, false},
        {VB_PlainRounded, 0, 0, false},
        {VB_PlainRounded, 20, 0, true},
        {VB_PlainRoundedTop, 0, 19, true},
        {VB_PlainRoundedBottom, 0, 0, true},
        {VB_PlainRoundedBottom, 0, 19, false},
        {VB_OpaqueSingleRounded, 20, 10, false},
        {VB_ShadowSplit_Up, 20, 19, true},
        {VB_ShadowSplit_Up, 0, 0, false},
    };
    for (const Case& c : cases) {
        TDIB dib(40, 20, 32, true);
        dib.FillRectAlpha(dib.Bounds(), 0xFF000000, 256);
        PaintVectorBevel(dib, Rect(0, 0, 40, 20), c.style, RGB(200, 180, 160), 1);
        EXPECT_EQ(dib.Pixels(c.x, c.y) != 0xFF000000, c.drawn) << int(c.style) << " at " << c.x << "," << c.y;
    }
    // The single bevel is the opaque one's frame at half strength.
    TDIB single(40, 20, 32, true);
    single.FillRectAlpha(single.Bounds(), 0xFF000000, 256);
    PaintVectorBevel(single, Rect(0, 0, 40, 20), VB_Single, RGB(200, 200, 200), 1);
    // Half of 200 over black is 100; the next pixel inwards must be untouched.
    EXPECT_EQ(single.Pixels(0, 10) & 0xFF, 100u);
    EXPECT_EQ(single.Pixels(1, 10), 0xFF000000);

    TVectorBevel bevel(nullptr);
    EXPECT_TRUE(bevel.Transparent());
    EXPECT_FALSE(bevel.Solid());
    // A plain bevel fills its whole rectangle and so is not transparent. The rounded one leaves
    // its corners open and is.
    bevel.SetStyle(VB_Plain);
    EXPECT_FALSE(bevel.Transparent());
    bevel.SetStyle(VB_PlainRounded);
    EXPECT_TRUE(bevel.Transparent());
}

// Passing no bank forces a single pass. The 400 × 300 and 236 × 245 areas are large enough to be
// split, while 246 × 113 stays one pass even with a bank.
TEST(VectorGradient, BandedAndSinglePassGiveTheSamePixels) {
    ASSERT_NE(Glyphorra(), nullptr);
    GlyThreadBank* bank = Glyphorra()->AcquireSharedThreadBank();
    ASSERT_NE(bank, nullptr);
    TSpotLight light;
    light.XOffset = 30;
    light.Aspect = 1.4f;
    for (const TRect client : {Rect(0, 0, 400, 300), Rect(10, 5, 246, 250), Rect(0, 0, 246, 113)}) {
        TDIB single(420, 320, 32, true), banded(420, 320, 32, true);
        single.FillRectAlpha(single.Bounds(), 0xFF203040, 256);
        banded.FillRectAlpha(banded.Bounds(), 0xFF203040, 256);
        PaintSpotLight(single, client, light, nullptr);
        PaintSpotLight(banded, client, light, bank);
        // Compares the entire bitmap, so a band that writes outside the client area fails too.
        // ASSERT stops at the first difference instead of reporting thousands.
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 420; ++x)
                ASSERT_EQ(single.Pixels(x, y), banded.Pixels(x, y)) << x << "," << y;
        // The light is brightest at the middle of the top edge and gone in the far corner.
        EXPECT_GT(single.Pixels(client.Left + (client.Right - client.Left) / 2 + 30, client.Top + 1) & 0xFF,
                  single.Pixels(client.Right - 1, client.Bottom - 1) & 0xFF);
    }
    bank->Release();
}

// A bank that runs the bands on the calling thread and counts the jobs.
class CountingBank : public GlyThreadBank {
public:
    // Does nothing because the instance lives on the test's stack.
    void Release() override {}
    std::int32_t ThreadCount() override { return 8; }
    // Calls every band before returning, as the caller's context must stay valid while bands run.
    // The last band goes first, so bands get no help from running in ascending order.
    void RunBands(void (*fn)(void*, std::int32_t, std::int32_t), void* ctx, std::int32_t count) override {
        ++Jobs;
        Bands = count;
        for (std::int32_t i = count - 1; i >= 0; --i) fn(ctx, i, count);
    }
    int Jobs = 0, Bands = 0;
};

// Both sides of the area actually painted must exceed 199. 199 × 300 fails on its width and 246 ×
// 113 on its height, and a 400 × 300 control clipped to 100 × 100 fails on both.
TEST(VectorGradient, OnlyAreasAbove199By199GoToTheBank) {
    struct Case {
        TRect client;
        TRect clip;
        bool banked;
    };
    const Case cases[] = {
        {Rect(0, 0, 150, 150), Rect(0, 0, 420, 320), false},
        {Rect(0, 0, 246, 113), Rect(0, 0, 420, 320), false},
        {Rect(0, 0, 199, 300), Rect(0, 0, 420, 320), false},
        {Rect(0, 0, 400, 300), Rect(0, 0, 420, 320), true},
        // What is painted counts, not the control: a small dirty area is one pass.
        {Rect(0, 0, 400, 300), Rect(10, 10, 110, 110), false},
    };
    for (const Case& c : cases) {
        // A new bank for each case starts the job count at 0.
        CountingBank bank;
        TDIB dib(420, 320, 32, true);
        dib.SetClip(c.clip);
        PaintSpotLight(dib, c.client, TSpotLight{}, &bank);
        EXPECT_EQ(bank.Jobs, c.banked ? 1 : 0) << c.client.Right << "x" << c.client.Bottom;
        if (c.banked) {
            EXPECT_GT(bank.Bands, 1);
        }
    }
    // With a single thread there is nothing to divide, however large the area.
    EXPECT_EQ(SpotLightBands(500, 500, 1), 1);
}

TEST_F(StaticControls, BorderedControlInsetsItsClientAreaAndPaintsTheBand) {
    form = MakeOwned<TForm>(nullptr);
    form->SetBounds(100, 100, 300, 200);
    form->SetColor(RGB(100, 100, 100));
    auto* bordered = new TQuickBorderedControl(form.get());
    bordered->SetBounds(10, 10, 120, 80);
    bordered->SetParent(form.get());
    bordered->SetPaintRoot(true);
    bordered->SetBorderStyle(TQuickBorderStyle::bsDouble);
    // Here the border is taken from the inside: 120 × 80 less 2 per side leaves (2, 2) to (118,
    // 78) for children, while the opaque area stays the full control.
    EXPECT_EQ(bordered->NonClientWidth(), 2);
    EXPECT_EQ(bordered->ClientRect(), Rect(2, 2, 118, 78));
    EXPECT_EQ(bordered->GetRect_Opacity(), Rect(0, 0, 120, 80));
    // The band belongs to the control: the hit test answers client there.
    EXPECT_EQ(bordered->Perform(winsys::msg::NcHitTest), winsys::hit::Client);
    auto* child = new TestBox(form.get(), bordered, Rect(0, 0, 10, 10), 0xFF00FF00);
    child->SetAlign(TAlign::alClient);
    EXPECT_EQ(child->BoundsRect(), Rect(2, 2, 118, 78));
    form->Show();
    Pump();
    const std::vector<std::uint32_t> pixels = WindowPixels(bordered);
    const TShadeRecord shade = ShadePair(RGB(100, 100, 100), 86);
    // Row 40 is read from the left edge inwards: the darker shade, then black, then the child. The
    // child starts at (2, 2), so window pixel (2, 40) is its own (0, 38).
    EXPECT_EQ(pixels[40 * 120 + 0], ColorToPixel(shade.Darker));
    EXPECT_EQ(pixels[40 * 120 + 1], 0xFF000000u);
    EXPECT_EQ(pixels[40 * 120 + 2], Pattern(0xFF00FF00, 0, 38));

    // A merged child of a paint root has no border of its own.
    bordered->SetPaintRoot(false);
    auto* panel = new TestPanel(form.get(), form.get(), Rect(150, 10, 100, 100), 0xFF0000FF);
    panel->SetPaintRoot(true);
    // Left without a paint root of its own, it is painted as part of the panel, so the same double
    // style takes no room and the client area is the full 50 × 50.
    auto* merged = new TQuickBorderedControl(form.get());
    merged->SetBounds(5, 5, 50, 50);
    merged->SetParent(panel);
    merged->SetBorderStyle(TQuickBorderStyle::bsDouble);
    EXPECT_EQ(merged->NonClientWidth(), 0);
    EXPECT_EQ(merged->ClientRect(), Rect(0, 0, 50, 50));
}

} // namespace
