// Wheels on the editor's kind of panel (a plug-in content form holding a bottom panel), driven
// through the window system as a user drives them: the pointer, the buttons and the mouse wheel,
// whose notches the form routes to the control under the pointer.
#include "controls/panels/wp_control.h"
#include "controls/panels/wp_form.h"
#include "tests/controls/wheels/editor_knobs.h"
#include "tests/controls/wheels/wheel_fixture.h"

#include <cctype>
#include <string>

namespace {

using namespace wheels_test;

// The form is the only object the fixture frees; content and bottom are plain pointers made with
// the form as their owner and stay usable only while it lives. A test adds its knob and sets it up
// before Show, and points at it before it sends a notch, since the wheel goes to the control under
// the pointer.
class PanelWheelTest : public QuickTest {
protected:
    void SetUp() override {
        QuickTest::SetUp();
        form = MakeOwned<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 300);
        content = new TWPControlForm(form.get());
        content->SetBounds(0, 0, 240, 260);
        content->SetParent(form.get());
        bottom = new TWPControl(form.get());
        bottom->SetBounds(0, 140, 244, 113);
        bottom->SetColor(kPanelColour);
        bottom->SetParent(content);
    }
    void TearDown() override {
        // The form goes before the base class tears down, the reverse of the order in SetUp.
        form.reset();
        QuickTest::TearDown();
    }
    // The editor's joystick-speed knob (0..100, MoveSpeed 16: 8 values a notch).
    TVectorWheel* AddKnob() {
        auto* w = new TVectorWheel(form.get());
        w->SetBounds(192, 59, 36, 36);
        w->SetParent(bottom);
        ApplyEditorKnob(*w, kEditorKnobs[5]);
        // Without this the journal would not count the knob's releases.
        journal.Watch(w);
        return w;
    }
    void Show() {
        form->Show();
        Pump();
    }
    void PointAt(TControl* c) {
        // The middle is taken in client coordinates, (18, 18) for the 36 pixel knob, and converted
        // because the injected pointer works in screen coordinates.
        winsys::headless::inject_mouse_move(c->ClientToScreen(TPoint{c->Width() / 2, c->Height() / 2}));
        Pump();
    }
    void Notch(int delta) {
        winsys::headless::inject_wheel(delta, false);
        Pump();
    }
    TOwned<TForm> form;
    TWPControlForm* content = nullptr;
    TWPControl* bottom = nullptr;
    Journal journal;
};

// One notch is 8 values. On the endless range 0..99, 97 + 8 = 105 wraps to 5, and 3 - 8 ends at 95
// unless the pause at 98 stops it first. Bounded, 105 is clamped to 99, and from 35 the pause at
// 40 is met before 43.
struct PauseNotchCase {
    const char* Name;
    int Max;
    bool Endless;
    std::vector<std::int32_t> Pauses;
    int Start, Delta, Expected;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const PauseNotchCase& c, std::ostream* os) {
    *os << c.Name;
}

class PauseNotches : public PanelWheelTest, public ::testing::WithParamInterface<PauseNotchCase> {};

TEST_P(PauseNotches, ANotchStopsAtThePauseOnItsWayAlsoAcrossTheWrap) {
    const PauseNotchCase c = GetParam();
    TVectorWheel* w = AddKnob();
    w->SetMax(c.Max);
    // The flag is added to the options the knob already has, so a bounded case keeps them
    // unchanged.
    w->SetOptions(w->Options() | (c.Endless ? wwEndless : 0));
    w->SetPauses(c.Pauses);
    w->SetValue(c.Start);
    Show();
    PointAt(w);
    Notch(c.Delta);
    EXPECT_EQ(w->Value(), c.Expected) << c.Name;
    EXPECT_EQ(journal.Releases, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Wheels, PauseNotches,
    ::testing::Values(PauseNotchCase{"up past Max to the pause at Min", 99, true, {0}, 97, 120, 0},
                      PauseNotchCase{"down past Min to the pause near Max", 99, true, {98}, 3, -120, 98},
                      PauseNotchCase{"endless without a pause on the way", 99, true, {50}, 97, 120, 5},
                      PauseNotchCase{"leaving the pause", 99, true, {0}, 0, 120, 8},
                      PauseNotchCase{"bounded: clamped at Max", 99, false, {0}, 97, 120, 99},
                      PauseNotchCase{"bounded: the pause ahead", 99, false, {40}, 35, 120, 40}),
    [](const auto& info) {
        // Test names may not hold blanks or colons, so these become underscores. Two cases must
        // still differ after that.
        std::string name = info.param.Name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The steps go back and forth between the same option sets, so pauses left over from an earlier
// set would show as a wrong value. With wwPause alone the jump ends at the default value 30; with
// both options the ruler's 10 comes first.
TEST_F(PanelWheelTest, RulerPausesGoWithTheirOption) {
    TVectorWheel* w = AddKnob(); // a ruler of six big steps: 10, 20 ... 50 on 0..60
    w->SetMax(60);
    w->SetDefaultValue(30);
    Show();
    PointAt(w);
    // Alt and a notch jump to the next pause up, or to Max when there is none.
    const std::vector<std::pair<TWheelOptions, int>> steps{{wwRulerPauses, 10},
                                                           {0, 60},
                                                           {wwPause, 30},
                                                           {wwPause | wwRulerPauses, 10},
                                                           {wwPause, 30},
                                                           {wwRulerPauses, 10},
                                                           {wwPause | wwRulerPauses, 10},
                                                           {wwRulerPauses, 10}};
    const TWheelOptions base = w->Options();
    winsys::headless::inject_key(winsys::vk::Menu, true);
    for (auto [options, expected] : steps) {
        w->SetOptions(base | options);
        // Back below the lowest pause, as the notch before has moved the value.
        w->SetValue(5);
        Notch(120);
        EXPECT_EQ(w->Value(), expected) << "options " << options;
    }
    // The key state outlives the test, so Alt is let go here.
    winsys::headless::inject_key(winsys::vk::Menu, false);
    Pump();
}

} // namespace
