// The static controls as a form shows them: placed on a paint root, painted by the window system,
// read back from the window's pixels.
#include "companions/glyphorra/glyphorra.h"
#include "controls/static/quick_label.h"
#include "controls/static/quick_paint_box.h"
#include "controls/static/vector_bevel.h"
#include "controls/static/vector_gradient.h"
#include "loader/glyphorra_binding.h"
#include "text/quick_font.h"
#include "util/colour.h"

#include "tests/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using namespace controls_test;

class StaticScreen : public RootFormTest {
protected:
    TVectorGradient* AddGradient() {
        auto* gradient = new TVectorGradient(form.get());
        gradient->SetBounds(0, 0, 246, 113);
        gradient->SetColor(TColor(0xA0A0A0A0));
        gradient->SetParent(root);
        return gradient;
    }
};

// A repaint of part of the gradient (here the area a closing cover leaves) gives the pixels a whole
// paint gives: the dither must not follow the dirty area.
TEST_F(StaticScreen, GradientRepaintedInPartMatchesTheWholePaint) {
    MakeRootForm(Rect(0, 0, 300, 200), 0xFF303440);
    AddGradient();
    form->Show();
    Pump();
    const std::vector<std::uint32_t> whole = WindowPixels(root);
    for (const TRect cover : {Rect(37, 23, 50, 40), Rect(101, 2, 139, 11), Rect(3, 61, 9, 90)}) {
        auto* box = new TestBox(form.get(), root, cover, 0xFF00FF00);
        Pump();
        box->Hide();
        Pump();
        const std::vector<std::uint32_t> again = WindowPixels(root);
        int differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differing += whole[i] != again[i];
        EXPECT_EQ(differing, 0) << cover.Left << "," << cover.Top;
    }
}

// The engraved look: the lighter copy and the text are two tones of the font colour, whatever the
// label's own colour.
TEST_F(StaticScreen, EngravedLabelUsesTwoTonesOfTheFontColour) {
    ASSERT_NE(Glyphorra(), nullptr);
    MakeRootForm(Rect(0, 0, 300, 200), 0xFF000000);
    const TColor font = RGB(128, 128, 128);
    const TShadeRecord light = ShadePair(font, 86), dark = ShadePair(font, 60);
    for (const TColor back : {clBlack, RGB(20, 24, 30)}) {
        auto* label = new TQuickLabel(form.get());
        label->SetParent(root);
        label->SetOptions(loShowDisabled);
        label->SetBounds(10, 10, 200, 60);
        label->SetColor(back);
        label->QuickFont()->SetName("P_NormalBold");
        label->QuickFont()->SetHeight(40);
        label->QuickFont()->SetColor(font);
        label->SetCaption(u"LIMB");
        form->Show();
        Pump();
        const std::vector<std::uint32_t> px = WindowPixels(root);
        int brightest = 0;
        bool text = false;
        for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
            for (int x = label->Left(); x < label->Left() + label->Width(); ++x) {
                const std::uint32_t p = px[y * 300 + x];
                brightest = std::max<int>(brightest, (p >> 8) & 0xFF);
                text |= (p & 0xFFFFFF) == (ColorToPixel(dark.Darker) & 0xFFFFFF);
            }
        EXPECT_EQ(brightest, ColourByte(light.Lighter, 1)) << back;
        EXPECT_TRUE(text) << back;
        delete label;
    }
}

// The label's background on the screen: which corners are rounded off, and none with loTransparent.
TEST_F(StaticScreen, LabelStylesRoundTheirCorners) {
    constexpr TPixelColor base = 0xFF303440;
    MakeRootForm(Rect(0, 0, 300, 200), base);
    const TColor colour = RGB(200, 100, 50);
    struct Case {
        TQuickLabelStyle style;
        TQuickLabelOptions options;
        bool topRounded, bottomRounded;
    };
    const Case cases[] = {
        {QL_Square, 0, false, false},      {QL_Rounded, 0, true, true},
        {QL_RoundedTop, 0, true, false},   {QL_RoundedBottom, 0, false, true},
        {QL_RoundedSubtle, 0, true, true}, {QL_Square, loTransparent, true, true},
    };
    int row = 0;
    for (const Case& c : cases) {
        auto* label = new TQuickLabel(form.get());
        label->SetOptions(c.options);
        label->SetStyle(c.style);
        label->SetColor(colour);
        label->SetBounds(10, 10 + 30 * row++, 60, 20);
        label->SetParent(root);
    }
    form->Show();
    Pump();
    const std::vector<std::uint32_t> px = WindowPixels(root);
    row = 0;
    for (const Case& c : cases) {
        const int top = 10 + 30 * row++, bottom = top + 19;
        for (const auto& [x, y, rounded] :
             {std::tuple{10, top, c.topRounded}, std::tuple{69, top, c.topRounded},
              std::tuple{10, bottom, c.bottomRounded}, std::tuple{69, bottom, c.bottomRounded}}) {
            const std::uint32_t p = px[y * 300 + x];
            EXPECT_EQ(p == ColorToPixel(colour), !rounded) << int(c.style) << " at " << x << "," << y;
        }
        EXPECT_EQ(px[(top + 10) * 300 + 40] == ColorToPixel(colour), !(c.options & loTransparent));
    }
    EXPECT_EQ(px[10 * 300 + 10 + 150 * 300], Pattern(base, 10, 160)); // the transparent one
}

// Who gets a press made on a static control lying over a paint box (as the editor's labels,
// bevels and gradient lie over its panel): the ones that are not solid let it through.
TEST_F(StaticScreen, PressesGoThroughTheControlsThatAreNotSolid) {
    MakeRootForm(Rect(0, 0, 300, 200), 0xFF303440);
    struct Presses : TObject {
        TObject* last = nullptr;
        void Down(TObject* sender, TMouseButton, TShiftState, int, int) { last = sender; }
    } presses;
    auto* pad = new TQuickPaintBox(form.get());
    pad->SetBounds(0, 0, 300, 200);
    pad->SetParent(root);
    pad->OnMouseDown = TMouseEvent(&presses, &Presses::Down);
    auto* clickable = new TQuickLabel(form.get());
    auto* passive = new TQuickLabel(form.get());
    for (TQuickLabel* label : {clickable, passive}) label->SetOptions(0);
    passive->SetOptions(loNoClicks);
    auto* bevel = new TVectorBevel(form.get());
    TVectorGradient* gradient = AddGradient();
    struct Case {
        TControl* control;
        TRect bounds;
        bool takes;
    };
    const Case cases[] = {{clickable, Rect(10, 10, 60, 20), true},
                          {passive, Rect(10, 40, 60, 20), false},
                          {bevel, Rect(10, 70, 60, 30), false},
                          {gradient, Rect(100, 10, 150, 150), false}};
    for (const Case& c : cases) {
        c.control->SetBoundsRect(c.bounds);
        c.control->SetParent(root);
        c.control->OnMouseDown = TMouseEvent(&presses, &Presses::Down);
    }
    form->Show();
    Pump();
    for (const Case& c : cases) {
        presses.last = nullptr;
        clock.advance_ms(1000);
        winsys::headless::inject_mouse_move(c.control->ClientToScreen(TPoint{5, 5}));
        winsys::headless::inject_button(winsys::headless::Button::Left, true);
        winsys::headless::inject_button(winsys::headless::Button::Left, false);
        Pump();
        EXPECT_EQ(presses.last, c.takes ? static_cast<TObject*>(c.control) : pad) << c.bounds.Top;
    }
}

} // namespace
