// The static controls as a form shows them: placed on a paint root, painted by the window system,
// read back from the window's pixels.
#include "companions/glyphorra/glyphorra.h"
#include "controls/static/quick_label.h"
#include "controls/static/vector_gradient.h"
#include "text/glyphorra_binding.h"
#include "text/quick_font.h"
#include "util/colour.h"

#include "tests/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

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

} // namespace
