// Headless fixture for controls driven by the pointer: a paint-root form, and injected mouse
// moves and button presses aimed at a control's centre.
#pragma once

#include "tests/controls/controls_fixture.h"

namespace controls_test {

class PointerFormTest : public RootFormTest {
protected:
    void SetUp() override {
        RootFormTest::SetUp();
        MakeRootForm(Rect(0, 0, 300, 200), 0x202020);
    }
    void ShowForm() {
        form->Show();
        Pump();
    }
    TPoint Centre(TControl* c) const { return c->ClientToScreen(TPoint{c->Width() / 2, c->Height() / 2}); }
    void MoveTo(TPoint p) {
        winsys::headless::inject_mouse_move(p);
        Pump();
    }
    void Press(winsys::headless::Button b, bool down) {
        winsys::headless::inject_button(b, down);
        Pump();
    }
};

} // namespace controls_test
