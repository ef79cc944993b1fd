/*
 * Injects touch messages into the headless window system and checks what the controls under the
 * fingers are told. With raw touch on, a message passes through the shared touch engine, which
 * groups the points by control and calls DoTouch where something changed. The recording controls
 * then read their points back from that engine, so the tests can compare the recorded calls with
 * the number of entries the engine still holds. A second fixture leaves raw touch off and looks at
 * the mouse presses that touch turns into instead.
 */
#include "controls/touch/touch_engine.h"
#include "display/gui_settings.h"
#include "tests/controls/controls_fixture.h"

namespace {

using namespace controls_test;

// A control that records, per DoTouch, the identifiers and flags of the points it was shown.
template <class Base>
class FingerOn : public Base {
public:
    using Base::Base;
    // One inner list per DoTouch call, so calls.size() counts deliveries and calls[n] holds the
    // points of a single delivery in the engine's order.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> calls;
    // Flat over all calls, with one entry per point shown. The index matches that of calls only
    // while each call shows a single point.
    std::vector<std::pair<float, float>> positions;
    void DoTouch(const winsys::TouchInput&) override {
        // The points are read from the engine, which during the call lists just those of this
        // control. The input passed in is not looked at.
        TTouchEngine& e = TouchEngine();
        auto& call = calls.emplace_back();
        for (int i = 0; i < e.Count(); ++i) {
            // The mask keeps the input flags and the began-here mark, so that other engine bits
            // cannot upset the exact comparisons in the tests.
            call.emplace_back(e.Point(i).ID, e.Point(i).Flags & (tpInputMask | tpBeganHere));
            positions.emplace_back(e.Point(i).X, e.Point(i).Y);
        }
    }
};
using Finger = FingerOn<TestBox>;
using WindowedFinger = FingerOn<TestPanel>;

class Touch : public RootFormTest {
protected:
    void SetUp() override {
        RootFormTest::SetUp();
        // Set before the form is made, so that its window is created with raw touch already
        // chosen.
        GuiSettings().InputDeviceType = 2; // a touch screen: windows take raw touch
        MakeRootForm(Rect(0, 0, 300, 200), 0x101010);
        root->ControlStyle.Include(csAcceptsControls);
        left = new Finger(form.get(), root, Rect(10, 10, 50, 50), 0x808080);
        right = new Finger(form.get(), root, Bounds(100, 10, 50, 50), 0x808080);
        // Stays without csTouch, as the counterpart to the other two.
        plain = new Finger(form.get(), root, Bounds(200, 10, 50, 50), 0x808080);
        left->ControlStyle.Include(csTouch);
        right->ControlStyle.Include(csTouch);
        form->Show();
        Pump();
    }
    void TearDown() override {
        // The form goes first, while the setting it was made under still holds. The setting
        // outlives the test, so it is put back for the tests that follow.
        form.reset();
        GuiSettings().InputDeviceType = 0;
        RootFormTest::TearDown();
    }
    // Screen point in hundredths of a pixel.
    static winsys::TouchInput In(std::uint32_t id, int x, int y, std::uint32_t flags) {
        winsys::TouchInput t;
        t.id = id;
        t.x = x;
        t.y = y;
        t.flags = flags;
        return t;
    }
    void Send(const std::vector<winsys::TouchInput>& inputs) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test runs on
        // and fails at its own checks.
        ASSERT_TRUE(winsys::headless::inject_touch(inputs));
        Pump();
    }
    Finger *left = nullptr, *right = nullptr, *plain = nullptr;
};

using winsys::touch::Down;
using winsys::touch::Move;
using winsys::touch::Up;

TEST_F(Touch, PointsAreGroupedPerControlAndDeliveredOncePerMessage) {
    // The root starts at screen (100, 100). Finger 1 at 12050, 12025 is screen (120.5, 120.25),
    // which in the left control at (10, 10) is client (10.5, 10.25). Finger 3 is on the left
    // control too, finger 2 on the right one.
    Send({In(1, 12050, 12025, Down), In(2, 21000, 12000, Down), In(3, 12500, 12500, Down)});
    ASSERT_EQ(left->calls.size(), 1u);
    ASSERT_EQ(right->calls.size(), 1u);
    // The second finger on the left control did not begin there first.
    EXPECT_EQ(left->calls[0],
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, Down | tpBeganHere}, {3, Down}}));
    EXPECT_EQ(right->calls[0],
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{2, Down | tpBeganHere}}));
    // Client coordinates keep the sub-pixel part.
    EXPECT_FLOAT_EQ(left->positions[0].first, 10.5f);
    EXPECT_FLOAT_EQ(left->positions[0].second, 10.25f);
    EXPECT_EQ(TouchEngine().EntryCount(), 3);

    // Only the right finger moves: the left control hears nothing.
    Send({In(1, 12050, 12025, Move), In(2, 21500, 12000, Move), In(3, 12500, 12500, Move)});
    EXPECT_EQ(left->calls.size(), 1u);
    ASSERT_EQ(right->calls.size(), 2u);
    EXPECT_EQ(right->calls[1],
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{2, Move | tpBeganHere}}));

    // Lifting counts as a change even where the finger has not moved, so the left control hears a
    // second time, once for both of its fingers. The engine then has nothing left to hold.
    Send({In(1, 12050, 12025, Up), In(2, 21500, 12000, Up), In(3, 12500, 12500, Up)});
    EXPECT_EQ(left->calls.size(), 2u);
    EXPECT_EQ(TouchEngine().EntryCount(), 0);
}

TEST_F(Touch, ControlsWithoutTouchStyleGetNoPoints) {
    // Screen (310, 120) is client (210, 20) of the root, which is inside the plain control. Not
    // even an entry may be made for it.
    Send({In(7, 21000 + 10000, 12000, Down)});
    EXPECT_TRUE(plain->calls.empty());
    EXPECT_EQ(TouchEngine().EntryCount(), 0);
}

TEST_F(Touch, AMessageWithoutChangeCallsNothing) {
    Send({In(1, 12000, 12000, Down)});
    // Going from Down to Move at the same place is not a change worth a call, and neither is the
    // repeated Move after it.
    Send({In(1, 12000, 12000, Move)});
    Send({In(1, 12000, 12000, Move)});
    EXPECT_EQ(left->calls.size(), 1u);
}

TEST_F(Touch, EachChangeIsDeliveredOnceAndNothingElse) {
    // Messages sent one after the other (all on the left control); the DoTouch calls after each.
    using winsys::touch::InRange;
    struct Case {
        const char* name;
        std::vector<std::vector<winsys::TouchInput>> messages;
        // Running totals since the start of the case, one for each message, and not the calls made
        // by that message alone.
        std::vector<std::size_t> callsAfter;
    };
    const Case cases[] = {
        {"hovering still",
         {{In(5, 12000, 12000, InRange)}, {In(5, 12000, 12000, InRange)}, {In(5, 12000, 12000, InRange)}},
         {1, 1, 1}},
        {"hovering on",
         {{In(5, 12000, 12000, InRange)}, {In(5, 12100, 12000, InRange)}, {In(5, 12100, 12000, InRange)}},
         {1, 2, 2}},
        {"hover, then down and up",
         {{In(5, 12000, 12000, InRange)}, {In(5, 12000, 12000, Down | InRange)}, {In(5, 12000, 12000, Up)}},
         {1, 2, 3}},
        // Two readings of one finger in one message: the control sees the first before the second.
        {"two readings in one message",
         {{In(6, 12000, 12000, Down)}, {In(6, 12200, 12000, Move), In(6, 12400, 12000, Move)}},
         {1, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both recordings start afresh for each case, which also means that after the loop
        // positions holds the last case alone.
        left->calls.clear();
        left->positions.clear();
        for (std::size_t i = 0; i < k.messages.size(); ++i) {
            Send(k.messages[i]);
            EXPECT_EQ(left->calls.size(), k.callsAfter[i]) << "after message " << i;
        }
        // Lift whatever is left so the next case starts with no points.
        const std::uint32_t id = k.messages.back().back().id;
        // In the case that already ended with Up this lifts a finger the engine no longer knows,
        // which must not leave an entry behind.
        Send({In(id, 12400, 12000, Up)});
        EXPECT_EQ(TouchEngine().EntryCount(), 0);
    }
    // The two readings arrived in order, each seen on its own.
    ASSERT_GE(left->positions.size(), 3u);
    // Index 0 is the Down at client x 10. The readings at 12200 and 12400 are screen 122 and 124,
    // less 100 for the root and 10 for the control: 12 and 14.
    EXPECT_FLOAT_EQ(left->positions[1].first, 12.0f);
    EXPECT_FLOAT_EQ(left->positions[2].first, 14.0f);

    // A finger read twice splits the delivery, but a control whose point changed once hears once.
    Send({In(7, 12000, 12000, Down), In(8, 21000, 12000, Down)});
    const std::size_t leftBefore = left->calls.size(), rightBefore = right->calls.size();
    // Finger 8 is read twice, so the right control is called twice. Finger 7 has one reading and
    // the left control must not hear it again in the second round.
    Send({In(7, 12200, 12000, Move), In(8, 21200, 12000, Move), In(8, 21400, 12000, Move)});
    EXPECT_EQ(left->calls.size(), leftBefore + 1);
    EXPECT_EQ(right->calls.size(), rightBefore + 2);
    Send({In(7, 12200, 12000, Up), In(8, 21400, 12000, Up)});
    EXPECT_EQ(TouchEngine().EntryCount(), 0);
}

TEST_F(Touch, DestroyingTheControlUnderAFingerDropsItsPoints) {
    Send({In(1, 12000, 12000, Down), In(2, 21000, 12000, Down)});
    // Deleted with finger 1 still down on it. The pointer is cleared because the object is gone
    // while the fixture lives on.
    delete left;
    left = nullptr;
    // Finger 1 is now over the bare root, which does not take touch, so its move makes no new
    // entry and only finger 2 remains.
    Send({In(1, 12500, 12000, Move), In(2, 21500, 12000, Move)});
    EXPECT_EQ(right->calls.size(), 2u);
    EXPECT_EQ(TouchEngine().EntryCount(), 1);
    Send({In(2, 21500, 12000, Up)});
    EXPECT_EQ(TouchEngine().EntryCount(), 0);
}

// A windowed control keeps its points while touch messages come from another window; when it
// goes, its points go with it, and a new finger with a reused identifier is a finger of its own.
TEST_F(Touch, AWindowedControlThatGoesTakesItsPointsAlong) {
    auto* first = new WindowedFinger(form.get(), root, Bounds(10, 100, 50, 50), 0x404040);
    auto* second = new WindowedFinger(form.get(), root, Bounds(100, 100, 50, 50), 0x404040);
    for (WindowedFinger* f : {first, second}) {
        f->ControlStyle.Include(csTouch);
        f->SetQuickFlag(qfTouchHitTest, true);
    }
    Pump();
    // Guards the rest of the test: without a touch window of its own, the control would not
    // exercise the case meant here.
    ASSERT_TRUE(winsys::is_touch_window(first->WindowHandle()));
    Send({In(1, 13000, 22000, Down)});
    Send({In(2, 22000, 22000, Down)});
    ASSERT_EQ(first->calls.size(), 1u);
    ASSERT_EQ(second->calls.size(), 1u);
    // Kept for comparing addresses only; nothing is read through it after the delete.
    const void* gone = first;
    delete first;
    for (int i = 0; i < TouchEngine().EntryCount(); ++i) EXPECT_NE(TouchEngine().Entry(i).Control, gone);
    // Identifier 1 comes back, this time over the second control. It must arrive as a fresh Down
    // and not as a continuation of the finger that was on the deleted one.
    Send({In(1, 22500, 22000, Down)});
    ASSERT_EQ(second->calls.size(), 2u);
    // Finger 2 is not in the message, yet it is shown because it still rests on the control, its
    // earlier Down now a Move. Finger 1 lacks the began-here mark since finger 2 was there before
    // it.
    EXPECT_EQ(second->calls[1],
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{2, Move | tpBeganHere}, {1, Down}}));
    EXPECT_EQ(TouchEngine().EntryCount(), 2);
    Send({In(1, 22500, 22000, Up), In(2, 22000, 22000, Up)});
    EXPECT_EQ(TouchEngine().EntryCount(), 0);
}

TEST_F(Touch, TravelIsMeasuredFromTheTakenStart) {
    struct Taker : Finger {
        using Finger::Finger;
        float dx = 0, dy = 0;
        TTouchPhase phase = tpNone;
        void DoTouch(const winsys::TouchInput& in) override {
            TTouchEngine& e = TouchEngine();
            // Take marks the point where the finger went down as the start, and has to come before
            // Travel, which measures from it.
            if (e.IsDown(0)) e.Take(0);
            phase = e.Travel(0, dx, dy);
            Finger::DoTouch(in);
        }
    };
    auto* taker = new Taker(form.get(), root, Bounds(10, 100, 50, 50), 0x808080);
    taker->ControlStyle.Include(csTouch);
    Pump();
    Send({In(4, 12000, 22000, Down)});
    EXPECT_EQ(taker->phase, tpDown);
    // From screen (120, 220) to (125, 210): 5 pixels right and 10 up, and up is negative.
    Send({In(4, 12500, 21000, Move)});
    EXPECT_EQ(taker->phase, tpMoving);
    EXPECT_FLOAT_EQ(taker->dx, 5.0f);
    EXPECT_FLOAT_EQ(taker->dy, -10.0f);
    Send({In(4, 12500, 21000, Up)});
    EXPECT_EQ(taker->phase, tpUp);
}

// Without raw touch the system turns touch into mouse input, which controls that take touch
// themselves must not see twice.
class TouchAsMouse : public RootFormTest {
protected:
    // Keeps the shift state of each press, where the ssTouch mark shows whether it came from
    // touch.
    struct Presses : TestBox {
        using TestBox::TestBox;
        std::vector<TShiftState> downs;
        void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
            downs.push_back(s);
            TestBox::MouseDown(b, s, x, y);
        }
    };
    void SetUp() override {
        RootFormTest::SetUp();
        MakeRootForm(Rect(0, 0, 300, 200), 0x101010);
        taker = new Presses(form.get(), root, Bounds(10, 10, 50, 50), 0x808080);
        taker->ControlStyle.Include(csTouch);
        mouse_only = new Presses(form.get(), root, Bounds(100, 10, 50, 50), 0x808080);
        form->Show();
        Pump();
    }
    void Tap(TPoint screen, bool touch) {
        // Puts each tap a second after the one before on the test clock, so that they count as
        // separate presses.
        clock.advance_ms(1000);
        if (touch) {
            // Touch input is in hundredths of a pixel, hence the factor 100. Down and Up go out as
            // two messages, as one finger's press and release.
            winsys::TouchInput t;
            t.id = 1;
            t.x = screen.X * 100;
            t.y = screen.Y * 100;
            t.flags = winsys::touch::Down | winsys::touch::Primary;
            winsys::headless::inject_touch({t});
            t.flags = winsys::touch::Up | winsys::touch::Primary;
            winsys::headless::inject_touch({t});
        } else {
            winsys::headless::inject_mouse_move(screen);
            winsys::headless::inject_button(winsys::headless::Button::Left, true);
            winsys::headless::inject_button(winsys::headless::Button::Left, false);
        }
        Pump();
    }
    Presses *taker = nullptr, *mouse_only = nullptr;
};

TEST_F(TouchAsMouse, TouchControlsIgnoreItOthersSeeItMarked) {
    // The premise of the test: were this a touch window, the taps would arrive as raw touch and
    // not as mouse input.
    ASSERT_FALSE(winsys::is_touch_window(root->WindowHandle()));
    // Screen (130, 130) is client (30, 30) of the root, on the control that takes touch; (220,
    // 130) is client (120, 30), on the other one.
    Tap({130, 130}, true);
    Tap({220, 130}, true);
    EXPECT_TRUE(taker->downs.empty());
    ASSERT_EQ(mouse_only->downs.size(), 1u);
    EXPECT_TRUE(mouse_only->downs[0].Contains(ssTouch));
    // The same two places with a real mouse: now both controls get the press, and neither press
    // carries the touch mark.
    Tap({130, 130}, false);
    Tap({220, 130}, false);
    ASSERT_EQ(taker->downs.size(), 1u);
    EXPECT_FALSE(taker->downs[0].Contains(ssTouch));
    ASSERT_EQ(mouse_only->downs.size(), 2u);
    EXPECT_FALSE(mouse_only->downs[1].Contains(ssTouch));
}

} // namespace
