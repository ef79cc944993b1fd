/*
 * Sends injected mouse, wheel and touch input through a shown form and checks which control
 * receives it, in which order and with which coordinates. The fixture puts probe A directly on the
 * form and probe B inside a panel that has its own window, so routing is tested within one window
 * and across two. Both probes write into one journal, which tests compare whole or filter. Input
 * is given in screen coordinates, and the journal holds local ones. Later tests hook event
 * handlers instead, to see wheel bubbling and the effect of control style flags.
 */
#include "forms/form.h"
#include "gui_fixture.h"

#include <gtest/gtest.h>

namespace {

using winsys::headless::Button;

class MouseRouting : public GuiTest {
protected:
    // The base set-up comes first so that the form is created and shown under the manual clock. On
    // screen, A covers 110,110 to 160,140, the panel starts at 200,150, and B covers 220,170 to
    // 260,210.
    void SetUp() override {
        GuiTest::SetUp();
        form = MakeOwned<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 200);
        a = new ProbeControl(form.get(), journal, "A");
        a->SetBounds(10, 10, 50, 30);
        a->SetParent(form.get());
        panel = new TCustomControl(form.get());
        panel->SetBounds(100, 50, 150, 100);
        panel->SetParent(form.get());
        // Owned by the form although its parent is the panel, so the form's component count
        // includes it.
        b = new ProbeControl(form.get(), journal, "B");
        b->SetBounds(20, 20, 40, 40);
        b->SetParent(panel);
        form->Show();
        Pump();
        // Drops anything that showing the form may have logged, so tests start from an empty
        // journal.
        journal.clear();
    }
    void TearDown() override {
        // The form must go before the base tear-down, which pumps what is left in the queue and
        // then removes the clock.
        form.reset();
        GuiTest::TearDown();
    }
    // Declared before form, so it is destroyed after it and the probes never outlive their
    // journal.
    std::vector<std::string> journal;
    TOwned<TForm> form;
    ProbeControl* a = nullptr;
    ProbeControl* b = nullptr;
    TCustomControl* panel = nullptr;
};

TEST_F(MouseRouting, PressAndReleaseOverWindowlessControlClicks) {
    MoveTo({120, 120});
    Button(true);
    Button(false);
    // The click comes before the "up" entry, because the release raises Click first and MouseUp
    // second.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A enter", "A move 10,10", "A down 10,10", "A click", "A up 10,10"}));
}

TEST_F(MouseRouting, CaptureKeepsInputAtPressedControlAndReleaseOutsideDoesNotClick) {
    MoveTo({120, 120});
    Button(true);
    EXPECT_TRUE(a->MouseCapture());
    journal.clear();
    // Over the panel's child, but the press captured the mouse for A.
    MoveTo({230, 180});
    // The point lies over B, yet A gets the move and the release in its own coordinates: 230 - 110
    // = 120 and 180 - 110 = 70, well outside its bounds. That is why no click follows.
    Button(false);
    EXPECT_FALSE(a->MouseCapture());
    std::vector<std::string> seen_by_a, seen_by_b;
    for (auto& e : journal) (e[0] == 'A' ? seen_by_a : seen_by_b).push_back(e);
    EXPECT_EQ(seen_by_a, (std::vector<std::string>{"A leave", "A move 120,70", "A up 120,70"}));
    EXPECT_TRUE(seen_by_b.empty()) << seen_by_b.front();
}

TEST_F(MouseRouting, EnterAndLeaveFollowThePointerAcrossWindows) {
    MoveTo({120, 120}); // A
    MoveTo({180, 120}); // the form itself
    MoveTo({225, 175}); // B, inside the panel's window
    MoveTo({205, 155}); // the panel itself
    std::vector<std::string> transitions;
    for (auto& e : journal)
        if (e.find("enter") != std::string::npos || e.find("leave") != std::string::npos)
            transitions.push_back(e);
    // Moving between the form and the panel logs nothing, as neither is a probe.
    EXPECT_EQ(transitions, (std::vector<std::string>{"A enter", "A leave", "B enter", "B leave"}));
    // Coordinates are local to the control in the child window.
    EXPECT_EQ(journal, (std::vector<std::string>{"A enter", "A move 10,10", "A leave", "B enter",
                                                 "B move 5,5", "B leave"}));
}

TEST_F(MouseRouting, DisabledOrHiddenControlsLetThePointerThrough) {
    a->SetEnabled(false);
    ClickAt({120, 120});
    a->SetEnabled(true);
    a->Hide();
    ClickAt({120, 120});
    // Both clicks passed to the form underneath, so A logged neither a press nor an enter.
    EXPECT_TRUE(journal.empty()) << journal.front();
    a->Show();
    ClickAt({120, 120});
    EXPECT_EQ(journal.back(), "A up 10,10");
}

TEST_F(MouseRouting, SecondQuickPressIsADoubleClick) {
    MoveTo({120, 120});
    Button(true);
    Button(false);
    clock_.advance_ms(50);
    Button(true);
    Button(false);
    // Guards the indexes below. The first click fills entries 0 to 4, then the second press adds
    // "dblclick" and "down", and its release adds "up".
    ASSERT_GE(journal.size(), 8u);
    EXPECT_EQ(journal[5], "A dblclick");
    EXPECT_EQ(journal[6], "A down 10,10 double");

    // Without double clicks the second press is a plain press that clicks again.
    a->ControlStyle.Exclude(csDoubleClicks);
    journal.clear();
    // Separates this press from the previous pair. The 50 ms gap further down is short enough to
    // have made a double click before the style was changed.
    clock_.advance_ms(1000);
    Button(true);
    Button(false);
    clock_.advance_ms(50);
    Button(true);
    Button(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"A down 10,10", "A click", "A up 10,10", "A down 10,10",
                                                 "A click", "A up 10,10"}));
}

TEST_F(MouseRouting, FreeingTheCapturedAndHoveredControlIsSafe) {
    MoveTo({120, 120});
    Button(true);
    ASSERT_EQ(GetCaptureControl(), a);
    // Removes A while it holds the capture and is the hovered control, so both references have to
    // be dropped.
    TComponent::Free(a);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    MoveTo({125, 125}); // ASan: nothing may reach the freed control
    Button(false);
    // The form owned A, B and the panel; A took itself off the list, so the form will not free it
    // again.
    EXPECT_EQ(form->ComponentCount(), 2);
}

} // namespace

namespace {

struct Wheel {
    std::vector<std::string> log;
    bool take = false;
    // Logs who was asked and then answers with take, which decides whether the event climbs
    // further.
    void Roll(TObject* sender, TShiftState, int delta, TPoint pos, bool& handled) {
        const std::u16string& n = static_cast<TComponent*>(sender)->Name();
        log.push_back(std::string(n.begin(), n.end()) + " " + std::to_string(delta) + " at " +
                      std::to_string(pos.X) + "," + std::to_string(pos.Y));
        handled = take;
    }
};

TEST_F(MouseRouting, WheelGoesToTheWindowUnderThePointerThenUpTheChain) {
    Wheel w;
    form->SetName(u"form");
    panel->SetName(u"panel");
    form->OnMouseWheel = TMouseWheelEvent(&w, &Wheel::Roll);
    panel->OnMouseWheel = TMouseWheelEvent(&w, &Wheel::Roll);
    // Inside the panel but short of B, so the panel is the first to be asked. The unhandled first
    // turn goes on to the form, while the second stops at the panel.
    MoveTo({210, 160});
    winsys::headless::inject_wheel(-120, false);
    Pump();
    w.take = true;
    winsys::headless::inject_wheel(240, false);
    Pump();
    EXPECT_EQ(w.log, (std::vector<std::string>{"panel -120 at 210,160", "form -120 at 210,160",
                                               "panel 240 at 210,160"}));
}

} // namespace

namespace {

struct Downs {
    int downs = 0, clicks = 0;
    void Down(TObject*, TMouseButton, TShiftState, int, int) { ++downs; }
    void Click(TObject*) { ++clicks; }
};

// Counters are not reset between the two clicks. The first raises only OnClick; with the flags
// changed, the second raises only OnMouseDown, so both end at 1.
TEST_F(MouseRouting, NoStandardEventsKeepsClicksButNotMouseEvents) {
    Downs d;
    a->OnMouseDown = TMouseEvent(&d, &Downs::Down);
    a->OnClick = TNotifyEvent(&d, &Downs::Click);
    a->ControlStyle.Include(csNoStdEvents);
    ClickAt({120, 120});
    EXPECT_EQ(d.downs, 0);
    EXPECT_EQ(d.clicks, 1);
    a->ControlStyle.Exclude(csNoStdEvents);
    a->ControlStyle.Exclude(csClickEvents);
    ClickAt({120, 120});
    EXPECT_EQ(d.downs, 1);
    EXPECT_EQ(d.clicks, 1);
}

TEST_F(MouseRouting, OnlyMouseInputMadeFromTouchCarriesTheTouchState) {
    // Touch runs first, so the mouse round also proves that the touch state does not linger.
    for (bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        a->Shifts.clear();
        if (touch) {
            // Touch input does not go through ClickAt, so the time gap that prevents a double
            // click is made here.
            clock_.advance_ms(1000);
            // Touch positions are in hundredths of a pixel, so this is the same point, 120,120,
            // that the mouse round clicks.
            winsys::TouchInput t{120 * 100, 120 * 100, 5, winsys::touch::Down | winsys::touch::Primary,
                                 0,         0,         0, 0};
            winsys::headless::inject_touch({t});
            t.flags = winsys::touch::Up | winsys::touch::Primary;
            winsys::headless::inject_touch({t});
            Pump();
        } else {
            ClickAt({120, 120});
        }
        // Without this an empty list would let the loop below pass without checking anything.
        ASSERT_GE(a->Shifts.size(), 2u); // at least the press and the release
        for (const TShiftState& s : a->Shifts) {
            EXPECT_EQ(s.Contains(ssTouch), touch);
            EXPECT_FALSE(s.Contains(ssPen));
        }
    }
}

} // namespace
