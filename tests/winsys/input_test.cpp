/*
 * Injects pointer, wheel, key and touch input into the headless backend and checks which window
 * gets which message, with what coordinates and state. Most tests share a fixture with one
 * top-level window and two children, each with a Recorder that keeps the messages it received. A
 * test injects input, then retrieves and dispatches it with pump() or a peek_message loop, and
 * only then looks at the recorders. Time comes from a manual clock, so double-click timing does
 * not depend on the speed of the machine. The last test runs message loops nested inside window
 * procedures, in child processes that an alarm can end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "tests/winsys/test_support.h"

namespace {

using namespace winsys_test;
using headless::Button;

// Only injects, so the caller has to pump before reading a recorder. The move comes first because
// the button events carry no position of their own.
void click(TPoint p, Button b = Button::Left) {
    headless::inject_mouse_move(p);
    headless::inject_button(b, true);
    headless::inject_button(b, false);
}

// On the screen top covers 100 to 300 both ways, a covers 110 to 160 both ways, and b covers 200
// to 250 across and 110 to 160 down. Tests write points as 100 plus an offset in top. Only a and
// top use the class that the double-click tests rely on; b has the default one.
class Input : public ::testing::Test {
protected:
    void SetUp() override {
        set_clock(&clock);
        // Parks the pointer away from where the windows will appear, so a position left by an
        // earlier test cannot produce enter messages or hover state here.
        headless::inject_mouse_move(TPoint{1900, 1000});
        pump();
        top = make(rt, Bounds(100, 100, 200, 200), 0, style::Visible | style::ClipChildren, 0, u"RecDbl");
        a = make(ra, Bounds(10, 10, 50, 50), top, style::Visible, 0, u"RecDbl");
        b = make(rb, Bounds(100, 10, 50, 50), top);
        pump();
        // Drops what creation and first display produced, so the tests can compare exact counts
        // starting from zero.
        rt.clear(), ra.clear(), rb.clear();
    }
    void TearDown() override {
        release_capture();
        destroy_window(top);
        pump();
        // The clock is a member of the fixture and dies with it, so the system must stop pointing
        // at it first.
        set_clock(nullptr);
    }
    ManualClock clock;
    Recorder rt, ra, rb;
    Wnd top = 0, a = 0, b = 0;
};

TEST_F(Input, MouseGoesToTheWindowUnderThePointerInClientCoordinates) {
    click(TPoint{100 + 20, 100 + 25});
    pump();
    const Message* down = ra.last(msg::LButtonDown);
    ASSERT_NE(down, nullptr);
    // Screen (120, 125) less a's origin (110, 110) gives (10, 15).
    EXPECT_EQ(param_point(down->lparam), (TPoint{10, 15}));
    // The press already counts its own button as down, while the release below no longer does.
    EXPECT_EQ(down->wparam & mk::LButton, mk::LButton);
    const Message* up = ra.last(msg::LButtonUp);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->wparam & mk::LButton, 0u);
    EXPECT_EQ(rt.count(msg::LButtonDown), 0);
    // Clicking activated the top-level and the click went on.
    EXPECT_EQ(active_window(), top);
}

TEST_F(Input, EnterAndLeaveFollowThePointer) {
    // The three stops lie over a, over b, and over a part of top that no child covers. Top is
    // entered once and never left, because moving between its children stays inside it.
    headless::inject_mouse_move(TPoint{100 + 20, 100 + 20});
    headless::inject_mouse_move(TPoint{100 + 120, 100 + 20});
    headless::inject_mouse_move(TPoint{100 + 180, 100 + 150});
    pump();
    EXPECT_EQ(ra.count(msg::MouseEnter), 1);
    EXPECT_EQ(ra.count(msg::MouseLeave), 1);
    EXPECT_EQ(rb.count(msg::MouseEnter), 1);
    EXPECT_EQ(rb.count(msg::MouseLeave), 1);
    EXPECT_EQ(rt.count(msg::MouseEnter), 1);
    EXPECT_EQ(rt.count(msg::MouseLeave), 0);
}

TEST_F(Input, CaptureTakesEverythingAndItsLossIsNotified) {
    set_capture(a);
    headless::inject_mouse_move(TPoint{100 + 120, 100 + 20}); // over B
    headless::inject_button(Button::Left, true);
    pump();
    EXPECT_EQ(rb.count(msg::MouseMove), 0);
    ASSERT_NE(ra.last(msg::LButtonDown), nullptr);
    // Coordinates are relative to the capturing window, not to b under the pointer: 220-110=110
    // and 120-110=10.
    EXPECT_EQ(param_point(ra.last(msg::MouseMove)->lparam), (TPoint{110, 10}));
    // Outside every window, still the capture's, with negative coordinates.
    headless::inject_mouse_move(TPoint{50, 60});
    pump();
    // 50-110=-60 and 60-110=-50, so both halves of lparam have to be unpacked as signed values.
    EXPECT_EQ(param_point(ra.last(msg::MouseMove)->lparam), (TPoint{-60, -50}));
    // Returns the previous holder. The loser's CaptureChanged names the new holder in lparam, and
    // it is checked without a pump in between, so it has to be delivered during the call.
    EXPECT_EQ(set_capture(b), a);
    ASSERT_NE(ra.last(msg::CaptureChanged), nullptr);
    EXPECT_EQ(static_cast<Wnd>(ra.last(msg::CaptureChanged)->lparam), b);
    release_capture();
    EXPECT_EQ(rb.count(msg::CaptureChanged), 1);
    EXPECT_EQ(capture_window(), 0u);
    // Lets go of the button pressed above, so that no held button carries over into the next test.
    headless::inject_button(Button::Left, false);
    pump();
}

TEST_F(Input, CaptureEndsWhenTheWindowGoes) {
    set_capture(b);
    // Destroying the holder must clear the capture by itself; otherwise the click over a would
    // still be routed to a window that is gone.
    destroy_window(b);
    EXPECT_EQ(capture_window(), 0u);
    click(TPoint{100 + 20, 100 + 20});
    pump();
    EXPECT_NE(ra.last(msg::LButtonDown), nullptr);
}

// The table fixes only points on either side of the limits: 100 ms and 1 pixel still pair up, 600
// ms or 5 pixels do not. The exact thresholds can move between those values without failing the
// test.
TEST_F(Input, DoubleClicksByTimeDistanceAndClass) {
    struct Case {
        const char* name;
        std::int64_t gap_ms;
        int dx;
        Button second;
        bool on_b;
        int want_dbl;
    } cases[] = {
        {"quick and close", 100, 1, Button::Left, false, 1},
        {"too slow", 600, 0, Button::Left, false, 0},
        {"too far", 100, 5, Button::Left, false, 0},
        {"other button", 100, 0, Button::Right, false, 0},
        {"class without double clicks", 100, 0, Button::Left, true, 0},
    };
    for (const Case& c : cases) {
        Recorder& r = c.on_b ? rb : ra;
        const TPoint p = c.on_b ? TPoint{100 + 120, 100 + 20} : TPoint{100 + 20, 100 + 20};
        r.clear();
        click(p);
        pump();
        // Moves the manual clock between the two clicks; nothing really waits.
        clock.advance_ms(static_cast<double>(c.gap_ms));
        click(TPoint{p.X + c.dx, p.Y}, c.second);
        pump();
        EXPECT_EQ(r.count(msg::LButtonDblClk), c.want_dbl) << c.name;
        clock.advance_ms(1000); // the next case starts fresh
    }
    // A third quick click is a plain press again.
    ra.clear();
    // The clock stands still for all three, so time cannot separate them. The sequence is down,
    // double, down, which gives two plain presses and one double click.
    click(TPoint{120, 120});
    click(TPoint{120, 120});
    click(TPoint{120, 120});
    pump();
    EXPECT_EQ(ra.count(msg::LButtonDown), 2);
    EXPECT_EQ(ra.count(msg::LButtonDblClk), 1);
}

TEST_F(Input, NoActivateWindowsAreNeverActivatedByClicks) {
    set_active_window(top);
    Recorder rp;
    const Wnd pop = make(rp, Bounds(400, 100, 50, 50), 0, style::Visible | style::Popup,
                         ex_style::TopMost | ex_style::NoActivate);
    pump();
    EXPECT_EQ(active_window(), top);
    // The pop-up still receives the press; only the activation is withheld.
    click(TPoint{420, 120});
    pump();
    EXPECT_EQ(active_window(), top);
    EXPECT_NE(rp.last(msg::LButtonDown), nullptr);
    // A window that eats the activating click gets nothing else.
    set_active_window(pop == 0 ? 0 : top);
    Recorder rq;
    rq.mouse_activate = mouse_activate::ActivateAndEat;
    const Wnd q = make(rq, Bounds(500, 100, 50, 50), 0, style::Visible | style::Popup);
    // Makes top active again before the click, so the check below shows that the click, and not
    // the creation of q, activated it.
    set_active_window(top);
    click(TPoint{520, 120});
    pump();
    EXPECT_EQ(active_window(), q);
    EXPECT_EQ(rq.count(msg::LButtonDown), 0);
    // Only the press is eaten. The release is routed as usual, so a window can see an up without a
    // down.
    EXPECT_EQ(rq.count(msg::LButtonUp), 1);
    destroy_window(q);
    destroy_window(pop);
}

TEST_F(Input, TransparentHitTestPassesThePointOnAndNonClientGetsNcMessages) {
    // The recorder's hit value is its answer to the hit test. Transparent makes a decline the
    // point, which then falls to its parent.
    ra.hit = hit::Transparent;
    click(TPoint{100 + 20, 100 + 20});
    pump();
    EXPECT_EQ(ra.count(msg::LButtonDown), 0);
    EXPECT_EQ(rt.count(msg::LButtonDown), 1);
    rt.hit = hit::Caption;
    // (290, 290) is inside top but outside both children, so top's own Caption answer decides, and
    // the press becomes a non-client message with the hit code in wparam.
    click(TPoint{100 + 190, 100 + 190});
    pump();
    const Message* nc = rt.last(msg::NcLButtonDown);
    ASSERT_NE(nc, nullptr);
    EXPECT_EQ(nc->wparam, static_cast<WParam>(hit::Caption));
    EXPECT_EQ(param_point(nc->lparam), (TPoint{290, 290})); // screen
}

TEST_F(Input, WindowFromPointPassesOverTransparentAnswersAsInputDoes) {
    // A see-through top-level over the test window, and a see-through child inside it.
    Recorder rc;
    rc.hit = hit::Transparent;
    // Covers 90 to 190 both ways and is topmost, so it is the first candidate for (120, 120) and
    // has to be skipped for a to be found.
    const Wnd cover = make(rc, Bounds(90, 90, 100, 100), 0, style::Visible | style::Popup, ex_style::TopMost);
    EXPECT_EQ(window_from_point(TPoint{120, 120}), a);
    ra.hit = hit::Transparent;
    EXPECT_EQ(window_from_point(TPoint{120, 120}), top);
    click(TPoint{120, 120});
    pump();
    EXPECT_EQ(rt.count(msg::LButtonDown), 1);
    // Changing only the answer makes the same window take the point, which shows that the result
    // follows the hit test and not the window styles.
    rc.hit = hit::Client;
    EXPECT_EQ(window_from_point(TPoint{120, 120}), cover);
    destroy_window(cover);
}

TEST_F(Input, ClickingTheDesktopDeactivatesUnlessAWindowHasTheCapture) {
    set_focus(a);
    ASSERT_EQ(active_window(), top);
    // With the capture the press is the capture's, wherever it is.
    set_capture(a);
    // This point lies outside the fixture's windows, so without the capture it counts as a click
    // on the desktop.
    click(TPoint{1500, 900});
    pump();
    EXPECT_EQ(ra.count(msg::LButtonDown), 1);
    EXPECT_EQ(active_window(), top);
    release_capture();
    // The captured click left its messages in the recorders; the checks below are about the second
    // click alone.
    rt.clear(), ra.clear();
    click(TPoint{1500, 900});
    pump();
    EXPECT_EQ(active_window(), 0u);
    EXPECT_EQ(focus_window(), 0u);
    ASSERT_NE(rt.last(msg::Activate), nullptr);
    EXPECT_EQ(rt.last(msg::Activate)->wparam, activate::Inactive);
    ASSERT_NE(rt.last(msg::ActivateApp), nullptr);
    EXPECT_EQ(rt.last(msg::ActivateApp)->wparam, 0u);
    // The focus was on a while top was active, so a loses the focus and top gets the deactivation
    // messages.
    EXPECT_EQ(ra.count(msg::KillFocus), 1);
}

TEST_F(Input, APressOfAButtonStillDownCountsAfterItsReleaseWentElsewhere) {
    // The first press's release happened over another program: the second press still counts.
    headless::inject_mouse_move(TPoint{100 + 20, 100 + 20});
    headless::inject_button(Button::Middle, true);
    headless::inject_mouse_move(TPoint{100 + 120, 100 + 20});
    // A second press with no release between them. It goes to b, where the pointer now is, and no
    // release is made up for a.
    headless::inject_button(Button::Middle, true);
    pump();
    EXPECT_EQ(ra.count(msg::MButtonDown), 1);
    EXPECT_EQ(ra.count(msg::MButtonUp), 0);
    ASSERT_NE(rb.last(msg::MButtonDown), nullptr);
    EXPECT_EQ(rb.last(msg::MButtonDown)->wparam & mk::MButton, mk::MButton);
    headless::inject_button(Button::Middle, false);
    pump();
    ASSERT_NE(rb.last(msg::MButtonUp), nullptr);
    EXPECT_EQ(rb.last(msg::MButtonUp)->wparam & mk::MButton, 0u);
    // The button state is a flag and not a count: one release clears it after two presses.
    EXPECT_FALSE(key_state(vk::MButton) & 0x8000);
}

TEST_F(Input, PlacingThePointerMakesEveryEarlierMoveStale) {
    // Moves made before the pointer is placed, retrieved before or after the placement (a knob
    // wrapping the pointer while handling the first of them).
    for (const bool while_handling : {false, true}) {
        SCOPED_TRACE(while_handling);
        set_capture(a);
        pump();
        ra.clear();
        // These points are outside a, which receives them only through the capture. That is why
        // the loop converts them back to screen coordinates before comparing.
        for (int x : {1880, 1890, 1895, 1900}) headless::inject_mouse_move(TPoint{x, 500});
        const TPoint placed{34, 500};
        if (!while_handling) set_cursor_pos(placed);
        std::vector<TPoint> moves;
        Message m;
        while (peek_message(m, 0, 0, 0, pm::Remove)) {
            if (m.message == msg::MouseMove && m.window == a) {
                moves.push_back(client_to_screen(a, param_point(m.lparam)));
                // Places the pointer only while handling the first move. The moves to 1890, 1895
                // and 1900 are still waiting then and must be dropped, leaving 1880 followed by
                // the placed position.
                if (while_handling && moves.size() == 1) set_cursor_pos(placed);
            }
            dispatch_message(m);
        }
        const std::vector<TPoint> want =
            while_handling ? std::vector<TPoint>{{1880, 500}, placed} : std::vector<TPoint>{placed};
        EXPECT_EQ(moves, want);
        EXPECT_EQ(cursor_pos(), placed);
        // The next move is the user's from there.
        headless::inject_mouse_move(TPoint{40, 500});
        pump();
        EXPECT_EQ(cursor_pos(), (TPoint{40, 500}));
        release_capture();
    }
}

TEST_F(Input, MouseHookSeesAndMayDiscardCallProcHookSeesSent) {
    std::vector<std::pair<Msg, int>> seen;
    // Returning true discards the message. Only the press is refused, so the release still
    // arrives, and moves are left out of the list so that exactly two entries remain.
    const HookId mouse = add_mouse_hook([&](Msg m, const MouseHookInfo& info) {
        if (m != msg::MouseMove && m != msg::NcMouseMove) seen.emplace_back(m, info.hit_test);
        return m == msg::NcRButtonDown;
    });
    std::vector<Msg> sent;
    // This hook gets messages that are sent to a procedure, so the send_message below must show up
    // in its list.
    const HookId proc = add_call_window_proc_hook([&](const Message& m) {
        if (m.window == top) sent.push_back(m.message);
    });
    rt.hit = hit::Left;
    click(TPoint{100 + 190, 100 + 190}, Button::Right);
    pump();
    send_message(top, msg::User + 5, 0, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(msg::NcRButtonDown, hit::Left));
    EXPECT_EQ(rt.count(msg::NcRButtonDown), 0); // discarded
    EXPECT_EQ(rt.count(msg::NcRButtonUp), 1);
    EXPECT_NE(std::find(sent.begin(), sent.end(), msg::User + 5), sent.end());
    // Both hooks refer to local variables and have to go before those do. Removing the same hook
    // twice reports false the second time.
    EXPECT_TRUE(remove_hook(mouse));
    EXPECT_TRUE(remove_hook(proc));
    EXPECT_FALSE(remove_hook(proc));
}

TEST_F(Input, LeavingTheProgramIsSeenByTheCallProcHook) {
    set_active_window(top);
    std::vector<WParam> app;
    const HookId id = add_call_window_proc_hook([&](const Message& m) {
        if (m.message == msg::ActivateApp && m.window == top) app.push_back(m.wparam);
    });
    // Making no window active counts as leaving the program and gives ActivateApp with 0; coming
    // back gives it with 1.
    set_active_window(0);
    set_active_window(top);
    remove_hook(id);
    EXPECT_EQ(app, (std::vector<WParam>{0, 1}));
    ASSERT_NE(rt.last(msg::Activate), nullptr);
    EXPECT_EQ(rt.last(msg::Activate)->wparam, activate::Active);
    EXPECT_EQ(focus_window(), top);
}

TEST_F(Input, KeysGoToTheFocusWithModifiersApart) {
    set_focus(a);
    EXPECT_EQ(focus_window(), a);
    EXPECT_NE(ra.last(msg::SetFocus), nullptr);
    // The right-hand key sets its own state and the generic one, but must leave the left-hand
    // state alone.
    headless::inject_key(vk::RControl, true);
    headless::inject_key('A', true, u'a');
    pump();
    EXPECT_TRUE(key_state(vk::RControl) & 0x8000);
    EXPECT_FALSE(key_state(vk::LControl) & 0x8000);
    EXPECT_TRUE(key_state(vk::Control) & 0x8000);
    const Message* down = ra.last(msg::KeyDown);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->wparam, static_cast<WParam>('A'));
    EXPECT_EQ(ra.count(msg::KeyDown), 2); // Control, then A
    ASSERT_NE(ra.last(msg::Char), nullptr);
    EXPECT_EQ(ra.last(msg::Char)->wparam, static_cast<WParam>(u'a'));
    headless::inject_key('A', false);
    headless::inject_key(vk::RControl, false);
    headless::inject_key(vk::LMenu, true);
    headless::inject_key(vk::F1 + 3, true);
    headless::inject_key(vk::F1 + 3, false);
    headless::inject_key(vk::LMenu, false);
    pump();
    EXPECT_FALSE(key_state(vk::Control) & 0x8000);
    // Counts the press of LMenu itself and the F1 + 3 press made while it was held; neither
    // arrives as a plain KeyDown.
    EXPECT_EQ(ra.count(msg::SysKeyDown), 2);
    set_focus(b);
    EXPECT_NE(ra.last(msg::KillFocus), nullptr);
    // The window losing the focus is told in wparam which window gets it.
    EXPECT_EQ(static_cast<Wnd>(ra.last(msg::KillFocus)->wparam), b);
}

TEST_F(Input, GenericModifierKeysActAsTheirLeftHandKey) {
    struct Case {
        int generic, left, right;
        WParam mouse_flag; // 0: none for this key
        Msg down;
    };
    // Menu differs from the other two: mouse messages have no flag for it, and its press arrives
    // as SysKeyDown.
    const Case cases[] = {{vk::Shift, vk::LShift, vk::RShift, mk::Shift, msg::KeyDown},
                          {vk::Control, vk::LControl, vk::RControl, mk::Control, msg::KeyDown},
                          {vk::Menu, vk::LMenu, vk::RMenu, 0, msg::SysKeyDown}};
    auto down = [](int key) { return (key_state(key) & 0x8000) != 0; };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.generic);
        set_focus(a);
        ra.clear();
        headless::inject_key(k.generic, true);
        headless::inject_key('B', true, u'b');
        headless::inject_key('B', false);
        // Each case clicks the same spot in a window that takes double clicks. Without this gap
        // the click could pair with the previous case's and arrive as LButtonDblClk, leaving no
        // LButtonDown to inspect.
        clock.advance_ms(1000);
        click(TPoint{100 + 20, 100 + 25});
        pump();
        // Still held after the next key and the click.
        EXPECT_TRUE(down(k.generic));
        EXPECT_TRUE(down(k.left));
        EXPECT_FALSE(down(k.right));
        const Message* first = nullptr;
        // Takes the first match because the press of B may use the same message, in which case the
        // last one would describe B and not the modifier.
        for (const Message& m : ra.messages)
            if (m.message == k.down) {
                first = &m;
                break;
            }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->wparam, static_cast<WParam>(k.generic));
        EXPECT_FALSE(first->lparam & kKeyExtended);
        const Message* press = ra.last(msg::LButtonDown);
        ASSERT_NE(press, nullptr);
        // The mask removes the button flag, so only the modifiers are compared.
        EXPECT_EQ(press->wparam & (mk::Shift | mk::Control), k.mouse_flag);
        // Releasing it leaves the other side's state alone.
        headless::inject_key(k.right, true);
        // With both sides held, the generic release clears only the left key. The generic state
        // stays down until the right key is released as well.
        headless::inject_key(k.generic, false);
        pump();
        EXPECT_FALSE(down(k.left));
        EXPECT_TRUE(down(k.generic));
        headless::inject_key(k.right, false);
        pump();
        EXPECT_FALSE(down(k.generic));
    }
}

TEST_F(Input, RightReleaseAsksForAContextMenuThatBubblesUp) {
    click(TPoint{100 + 20, 100 + 25}, Button::Right);
    pump();
    ASSERT_NE(ra.last(msg::ContextMenu), nullptr);
    const Message* m = rt.last(msg::ContextMenu); // A did not answer: its parent is asked
    ASSERT_NE(m, nullptr);
    // As the request moves up, wparam still names the window that was clicked, and lparam is in
    // screen coordinates, unlike the button messages.
    EXPECT_EQ(static_cast<Wnd>(m->wparam), a);
    EXPECT_EQ(param_point(m->lparam), (TPoint{120, 125}));
}

TEST_F(Input, WheelAndSideButtons) {
    headless::inject_mouse_move(TPoint{100 + 20, 100 + 20});
    headless::inject_wheel(-240, false);
    headless::inject_wheel(120, true);
    headless::inject_button(Button::X2, true);
    headless::inject_button(Button::X2, false);
    pump();
    ASSERT_NE(ra.last(msg::MouseWheel), nullptr);
    EXPECT_EQ(wheel_delta(ra.last(msg::MouseWheel)->wparam), -240);
    // Wheel messages carry the screen position; the same point in a's client coordinates would be
    // (10, 10).
    EXPECT_EQ(param_point(ra.last(msg::MouseWheel)->lparam), (TPoint{120, 120}));
    EXPECT_EQ(wheel_delta(ra.last(msg::MouseHWheel)->wparam), 120);
    ASSERT_NE(ra.last(msg::XButtonDown), nullptr);
    // The high word of wparam tells which side button it was, 2 for X2.
    EXPECT_EQ(ra.last(msg::XButtonDown)->wparam >> 16, 2u);
}

TEST_F(Input, TouchRecordsForRegisteredWindowsMouseForOthers) {
    register_touch_window(a, true);
    // Touch positions are in hundredths of a pixel: 120*100+50 is 120.5 pixels. The contact id, 7
    // here, ties later moves and the release to this finger.
    TouchInput t1{(100 + 20) * 100 + 50, (100 + 20) * 100, 7, touch::Down | touch::Primary, 0, 0, 0, 0};
    TouchInput t2{(100 + 30) * 100, (100 + 30) * 100, 8, touch::Down, 0, 0, 0, 0};
    headless::inject_touch({t1, t2});
    pump();
    const Message* m = ra.last(msg::Touch);
    ASSERT_NE(m, nullptr);
    // Both contacts arrive in a single message, with their number in wparam.
    EXPECT_EQ(m->wparam, 2u);
    // The default procedure closed the handle; read it while it is open instead.
    std::vector<TouchInput> got(2);
    EXPECT_FALSE(touch_input_info(m->lparam, 2, got.data()));
    std::vector<Message> raw;
    headless::inject_touch({t1});
    Message msg_out;
    // Messages are taken out but not dispatched, so the default procedure cannot close the handle
    // first. The test has to close it, and the recorder does not count this message.
    while (peek_message(msg_out, 0, 0, 0, pm::Remove)) {
        if (msg_out.message == msg::Touch) {
            ASSERT_TRUE(touch_input_info(msg_out.lparam, 1, got.data()));
            EXPECT_EQ(got[0].x, t1.x);
            EXPECT_EQ(got[0].id, 7u);
            EXPECT_TRUE(close_touch_input_handle(msg_out.lparam));
        }
    }
    // The finger keeps going to A after it moves over B.
    register_touch_window(b, true);
    t1.flags = touch::Move | touch::Primary;
    t1.x = (100 + 120) * 100;
    headless::inject_touch({t1});
    pump();
    // One for the first contacts and one for the move; the message read by hand above never
    // reached the recorder. Lifting both fingers adds the third.
    EXPECT_EQ(ra.count(msg::Touch), 2);
    EXPECT_EQ(rb.count(msg::Touch), 0);
    t1.flags = touch::Up | touch::Primary;
    t2.flags = touch::Up;
    headless::inject_touch({t1, t2});
    pump();
    EXPECT_EQ(ra.count(msg::Touch), 3);
    register_touch_window(b, false);
    // B did not register: its touch arrives as marked mouse input.
    TouchInput t3{(100 + 120) * 100, (100 + 20) * 100, 9, touch::Down | touch::Primary, 0, 0, 0, 0};
    headless::inject_touch({t3});
    Message got_down;
    bool found = false;
    while (peek_message(got_down, 0, 0, 0, pm::Remove)) {
        if (got_down.window == b && got_down.message == msg::LButtonDown) {
            found = true;
            EXPECT_EQ(got_down.extra & kTouchSignatureMask, kTouchSignature);
        }
        dispatch_message(got_down);
    }
    EXPECT_TRUE(found);
    // Lifts the finger so that no contact or emulated button stays down after the test.
    t3.flags = touch::Up | touch::Primary;
    headless::inject_touch({t3});
    pump();
}

// Records the extra of the mouse messages it handles, and what a nested send sees meanwhile.
struct ExtraProbe {
    // Static because the class takes a plain function pointer, which leaves no place for
    // per-window data. Both the probe and the nested window add to this one list.
    static inline std::vector<std::pair<Msg, std::uintptr_t>> seen;
    static inline Wnd nested = 0;
    static LResult proc(Wnd w, Msg m, WParam wp, LParam lp) {
        if (m == msg::MouseMove || m == msg::LButtonDown || m == msg::LButtonUp || m == msg::User)
            seen.emplace_back(m, message_extra_info());
        // The Null entry marks the moment after the send returns. One press therefore records
        // LButtonDown, then User from the nested window, then Null.
        if (m == msg::LButtonDown && nested != 0) {
            send_message(nested, msg::User, 0, 0);
            seen.emplace_back(msg::Null, message_extra_info());
        }
        return default_window_proc(w, m, wp, lp);
    }
};

TEST_F(Input, TheHandledMessageTellsWhetherTouchMadeIt) {
    register_class(WindowClass{u"ExtraProbe", &ExtraProbe::proc, 0, 0});
    CreateParams cp;
    cp.class_name = u"ExtraProbe";
    cp.bounds = Bounds(400, 400, 40, 40);
    cp.style = style::Visible;
    const Wnd probe = create_window(cp);
    CreateParams mo;
    mo.class_name = u"ExtraProbe";
    mo.message_only = true;
    ExtraProbe::nested = create_window(mo);
    pump();
    // Forgets anything recorded while the windows were set up, so the order below starts with the
    // touch.
    ExtraProbe::seen.clear();
    TouchInput t{420 * 100, 420 * 100, 3, touch::Down | touch::Primary, 0, 0, 0, 0};
    headless::inject_touch({t});
    t.flags = touch::Up | touch::Primary;
    headless::inject_touch({t});
    pump();
    std::vector<Msg> order;
    for (const auto& [m, extra] : ExtraProbe::seen) {
        if (m != msg::MouseMove) order.push_back(m);
        // The sent message has none; the touch-made one is back once the send returns.
        EXPECT_EQ(is_touch_extra(extra), m != msg::User) << m;
    }
    EXPECT_EQ(order, (std::vector<Msg>{msg::LButtonDown, msg::User, msg::Null, msg::LButtonUp}));
    // Outside a handler there is no current message, so nothing of the touch may remain.
    EXPECT_EQ(message_extra_info(), 0u);
    ExtraProbe::seen.clear();
    clock.advance_ms(1000);
    click(TPoint{425, 425});
    pump();
    ASSERT_FALSE(ExtraProbe::seen.empty());
    // With a real mouse every entry must be 0, including those recorded around the nested send.
    for (const auto& [m, extra] : ExtraProbe::seen) EXPECT_EQ(extra, 0u) << m;
    destroy_window(ExtraProbe::nested);
    destroy_window(probe);
    // The static outlives the test and would otherwise still name a destroyed window.
    ExtraProbe::nested = 0;
}

} // namespace

namespace {

using namespace winsys_test;

// A procedure that runs a message loop of its own the first time it gets `nested_on`, as a menu
// or a message box opened from that message would; the loop has input of its own to route.
struct NestedLoop {
    // Atomic because the procedure can run on two threads, and the waiting code reads the flags
    // from one of them.
    static inline std::atomic<Msg> nested_on = 0;
    static inline std::atomic<bool> ran = false;
    static inline std::atomic<bool> nested_move = false; // the nested loop got its move
    static inline std::atomic<bool> pressed = false;     // the outer click arrived after it
    static LResult proc(Wnd w, Msg m, WParam wp, LParam lp) {
        // The exchange lets only one call start the loop, even if both threads get the message or
        // the loop dispatches it again.
        if (m == nested_on && !ran.exchange(true)) {
            // (650, 650) is in the first window, away from the click at (850, 650). The nested
            // loop can see this move only if input is still routed while the outer call is
            // waiting.
            headless::inject_mouse_move(TPoint{650, 650});
            Message got;
            while (peek_message(got, 0, 0, 0, pm::Remove)) {
                if (got.message == msg::MouseMove && got.pt == TPoint{650, 650}) nested_move = true;
                dispatch_message(got);
            }
        }
        if (m == msg::LButtonDown) pressed = true;
        return default_window_proc(w, m, wp, lp);
    }
};

// Runs in a child process, where a deadlock ends by the alarm. The window that was active before
// the click may belong to another thread, which runs the nested loop while routing waits for it.
void click_with_a_loop_nested_in(Msg nested_on, bool start_active, bool first_elsewhere) {
    // If routing deadlocks, the signal ends the process. It then does not exit with code 0, and
    // the test fails instead of hanging.
    alarm(5);
    register_class(WindowClass{u"NestedLoop", &NestedLoop::proc, 0, 0});
    const CreateParams p{u"NestedLoop", u"", style::Visible, 0, Bounds(600, 600, 100, 100)};
    std::atomic<Wnd> first = 0;
    if (first_elsewhere) {
        // Never joined: the process ends with it running.
        std::thread([&first, p] {
            // Created on this thread so that the window belongs to it and its messages are handled
            // by the loop below. The reference to first stays valid because the function ends the
            // process and never returns.
            first = create_window(p);
            Message m;
            while (get_message(m, 0, 0, 0)) dispatch_message(m);
        }).detach();
        while (first == 0) std::this_thread::yield();
    } else {
        first = create_window(p);
    }
    CreateParams q = p;
    q.bounds = Bounds(800, 600, 100, 100);
    const Wnd second = create_window(q);
    if (start_active) {
        // Gives the first window the activation and focus to lose, so the click makes it receive
        // Activate and KillFocus. The other branch starts with no active window, so the click also
        // brings the program to the front.
        set_focus(first);
    } else {
        set_active_window(0);
    }
    pump();
    // Set only after the setup has been pumped; otherwise a message from creating or activating
    // the windows would use up the one nested loop.
    NestedLoop::nested_on = nested_on;
    headless::inject_mouse_move(TPoint{850, 650});
    headless::inject_button(headless::Button::Left, true);
    // Either thread may route the click; this one answers what is sent to it meanwhile.
    auto done = [&] {
        // All four are needed: the loop ran, it got its own move, the press was still delivered,
        // and the activation was completed.
        return NestedLoop::ran && NestedLoop::nested_move && NestedLoop::pressed && active_window() == second;
    };
    // The number of rounds is limited, so a lost message ends in a failing exit code without
    // waiting for the alarm.
    for (int i = 0; i < 200 && !done(); ++i) {
        pump();
        wait_message(10);
    }
    const bool ok = done();
    // Ends at once without running exit handlers or static destructors, which the detached thread
    // could still be depending on.
    std::_Exit(ok ? 0 : 1);
}

TEST(InputReentry, AMessageLoopRunFromAProcedureThatRoutingCallsRoutesOn) {
    // This style starts the test program afresh for each child instead of going on from a bare
    // fork, which matters because some rows start a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Activate and KillFocus start with an active window, since they concern the one losing its
    // place, and are repeated with that window on another thread.
    const struct {
        Msg message;
        bool start_active;
        bool first_elsewhere;
    } rows[] = {
        {msg::NcHitTest, false, false}, {msg::SetCursor, false, false},   {msg::MouseActivate, false, false},
        {msg::Activate, true, false},   {msg::ActivateApp, false, false}, {msg::SetFocus, false, false},
        {msg::KillFocus, true, false},  {msg::Activate, true, true},      {msg::KillFocus, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.message << (row.first_elsewhere ? " on another thread" : ""));
        EXPECT_EXIT(click_with_a_loop_nested_in(row.message, row.start_active, row.first_elsewhere),
                    ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
