/*
 * Checks the window system's behaviour around its message queue: posting, sending, filtering,
 * timers, quitting and destruction, then z-order, the host interface, and screen, cursor and
 * clipboard state. A test makes windows whose procedure writes into a Recorder on the test's
 * stack, causes some work, runs pump() to dispatch it on the test thread, and compares what was
 * recorded. Queue, clock, screen configuration and registered classes outlive a single test, so a
 * test that replaces the clock or the screen puts the default back. Assertions on queued work hold
 * only after a pump, while destruction delivers its messages inside the call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/winsys/test_support.h"
#include "winsys/host_api.h"

namespace {

using namespace winsys_test;

struct Window : ::testing::Test {
    // Drains what a test left in the thread's queue, so the next one starts empty. The Recorders
    // are locals of the test body and already gone here, so each test has to destroy its windows
    // before it returns.
    void TearDown() override { pump(); }
};

TEST_F(Window, QueuedMessagesForADestroyedWindowAreNeverDelivered) {
    Recorder r;
    const Wnd w = make(r, Bounds(0, 0, 10, 10), 0, 0);
    pump();
    post_message(w, msg::User + 1, 0, 0);
    set_timer(w, 3, 1);
    invalidate_rect(w, nullptr, false);
    destroy_window(w);
    // Counted after destroy_window, because Destroy and NcDestroy arrive during that call.
    // Whatever is added later would be a delivery to a dead window.
    const std::size_t before = r.messages.size();
    // Long enough for the 1 ms timer to come due on the real clock; without the wait the pump
    // could pass merely because the timer was not ready.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pump();
    EXPECT_EQ(r.messages.size(), before);
    // Destroy then NcDestroy were the last two.
    ASSERT_GE(before, 2u);
    EXPECT_EQ(r.messages[before - 2].message, msg::Destroy);
    EXPECT_EQ(r.messages[before - 1].message, msg::NcDestroy);
}

// A handle keeps its number after its window is gone, so each call here gets a value that was once
// valid. Failure shows as false, 0 or an empty rectangle, depending on the return type.
TEST_F(Window, StaleHandlesFailAndChangeNothing) {
    Recorder r;
    const Wnd w = make(r, Bounds(0, 0, 10, 10));
    destroy_window(w);
    EXPECT_FALSE(is_window(w));
    EXPECT_FALSE(post_message(w, msg::User, 0, 0));
    EXPECT_EQ(send_message(w, msg::User, 0, 0), 0);
    EXPECT_FALSE(show_window(w, Show::Show));
    EXPECT_FALSE(set_window_pos(w, 0, 1, 1, 1, 1, 0));
    EXPECT_FALSE(invalidate_rect(w, nullptr, false));
    EXPECT_FALSE(destroy_window(w));
    EXPECT_EQ(set_capture(w), 0u);
    EXPECT_EQ(capture_window(), 0u);
    EXPECT_EQ(set_focus(w), 0u);
    EXPECT_EQ(set_parent(w, 0), 0u);
    PaintInfo info;
    EXPECT_FALSE(begin_paint(w, info));
    EXPECT_EQ(window_rect(w), TRect{});
    EXPECT_EQ(create_window(CreateParams{u"NoSuchClass", u"", 0, 0, Bounds(0, 0, 1, 1)}), 0u);
    // The class is registered, since make() above did that, so only the dead parent can make this
    // creation fail.
    CreateParams orphan{u"Rec", u"", 0, 0, Bounds(0, 0, 1, 1)};
    orphan.parent = w;
    EXPECT_EQ(create_window(orphan), 0u);
}

TEST_F(Window, DestroyTakesChildrenAndOwnedWindowsChildrenFirstForNcDestroy) {
    std::vector<std::pair<Wnd, Msg>> order;
    // The procedure must be a plain function pointer, so the lambda cannot capture; it reaches the
    // local vector through this static pointer, which has to be set before the first window of the
    // class exists.
    static std::vector<std::pair<Wnd, Msg>>* log;
    log = &order;
    register_class(WindowClass{u"Order", [](Wnd w, Msg m, WParam wp, LParam lp) -> LResult {
                                   if (m == msg::Destroy || m == msg::NcDestroy) log->emplace_back(w, m);
                                   return default_window_proc(w, m, wp, lp);
                               }});
    CreateParams p{u"Order", u"", style::Visible, 0, Bounds(0, 0, 50, 50)};
    const Wnd top = create_window(p);
    p.parent = top;
    const Wnd child = create_window(p);
    p.parent = 0;
    p.owner = top;
    const Wnd owned = create_window(p);
    destroy_window(top);
    EXPECT_FALSE(is_window(child));
    EXPECT_FALSE(is_window(owned));
    // Three windows with two messages each. The top window's Destroy comes first and its NcDestroy
    // last, so the four messages of the child and the owned window lie between them; their order
    // among themselves is not checked.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order.front(), std::make_pair(top, msg::Destroy));
    EXPECT_EQ(order.back(), std::make_pair(top, msg::NcDestroy));
}

TEST_F(Window, PeekFiltersByRangeAndWindowAndCanLeaveMessages) {
    Recorder r1, r2;
    const Wnd w1 = make(r1, Bounds(0, 0, 10, 10), 0, 0);
    const Wnd w2 = make(r2, Bounds(0, 0, 10, 10), 0, 0);
    pump();
    // The wparams 1, 2 and 3 tell the messages apart in the peeks below.
    post_message(w1, msg::User + 1, 1, 0);
    post_message(w2, msg::User + 2, 2, 0);
    post_message(w1, msg::App + 1, 3, 0);
    Message m;
    // A range of 0 to 0 means no filter by message, so only the window filter skips w1's earlier
    // message. NoRemove leaves this one queued for the last peek.
    ASSERT_TRUE(peek_message(m, w2, 0, 0, pm::NoRemove));
    EXPECT_EQ(m.wparam, 2u);
    ASSERT_TRUE(peek_message(m, 0, msg::App, msg::App + 10, pm::Remove));
    EXPECT_EQ(m.wparam, 3u);
    EXPECT_FALSE(peek_message(m, 0, msg::App, msg::App + 10, pm::Remove));
    // Takes only w1's User + 1: its App + 1 is already gone, and w2's message is in the range but
    // belongs to another window.
    EXPECT_EQ(remove_queued_messages(w1, msg::User, msg::User + 5, nullptr), 1u);
    ASSERT_TRUE(peek_message(m, 0, msg::User, msg::User + 5, pm::Remove));
    EXPECT_EQ(m.wparam, 2u);
    destroy_window(w1);
    destroy_window(w2);
}

TEST_F(Window, QuitEndsGetMessageAfterPostedOnes) {
    Recorder r;
    const Wnd w = make(r, Bounds(0, 0, 10, 10), 0, 0);
    pump();
    post_message(w, msg::User, 0, 0);
    // The quit request does not overtake the message posted before it: the first get_message
    // returns that one, the second returns false with the exit code 4 in wparam.
    post_quit_message(4);
    Message m;
    ASSERT_TRUE(get_message(m, 0, 0, 0));
    EXPECT_EQ(m.message, msg::User);
    EXPECT_FALSE(get_message(m, 0, 0, 0));
    EXPECT_EQ(m.wparam, 4u);
    destroy_window(w);
}

TEST_F(Window, CrossThreadPostWakesAndSendWaitsForTheAnswer) {
    Recorder r;
    const Wnd w = make(r, Bounds(0, 0, 10, 10), 0, 0);
    pump();
    // The default procedure answers 0, so -1 can only mean that no answer has come yet.
    std::atomic<LResult> answer{-1};
    std::thread other([&] {
        post_message(w, msg::User + 7, 42, 0);
        // Answered by the default procedure on the window's thread: 0.
        answer = send_message(w, msg::User + 8, 0, 0);
    });
    // The sender blocks until this thread handles its message, so joining before pumping would
    // hang. The loop is bounded at 200 waits of up to 50 ms, about 10 s. The Recorder needs no
    // lock, as the procedure runs on this thread.
    for (int i = 0; i < 200 && (r.count(msg::User + 7) == 0 || answer.load() == -1); ++i) {
        wait_message(50);
        pump();
    }
    other.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_EQ(r.count(msg::User + 7), 1);
    EXPECT_EQ(r.count(msg::User + 8), 1);
    destroy_window(w);
}

TEST_F(Window, MessageTimersRunOnTheInjectedClock) {
    ManualClock clock;
    // The clock is a local object, so it must be uninstalled with set_clock(nullptr) before the
    // test returns.
    set_clock(&clock);
    Recorder r;
    const Wnd w = make(r, Bounds(0, 0, 10, 10), 0, 0);
    pump();
    EXPECT_EQ(set_timer(w, 5, 100), 5u);
    clock.advance_ms(99);
    pump();
    EXPECT_EQ(r.count(msg::Timer), 0);
    clock.advance_ms(1);
    pump();
    EXPECT_EQ(r.count(msg::Timer), 1);
    // The time is now 450 ms after the start: the ticks at 200, 300 and 400 ms have all passed,
    // yet they collapse into one message and the count goes from 1 to 2.
    clock.advance_ms(350); // late: one message, not three
    pump();
    EXPECT_EQ(r.count(msg::Timer), 2);
    EXPECT_TRUE(kill_timer(w, 5));
    clock.advance_ms(500);
    pump();
    EXPECT_EQ(r.count(msg::Timer), 2);
    destroy_window(w);
    set_clock(nullptr);
}

TEST_F(Window, ZOrderKeepsTopMostAndOwnedWindowsAbove) {
    Recorder r1, r2, r3;
    const Wnd normal = make(r1, Bounds(0, 0, 10, 10));
    const Wnd topmost = make(r2, Bounds(0, 0, 10, 10), 0, style::Visible, ex_style::TopMost);
    CreateParams p{u"Rec", u"", style::Visible, 0, Bounds(0, 0, 10, 10)};
    p.owner = normal;
    p.user_data = &r3;
    const Wnd owned = create_window(p);
    // Raising the normal window to the top must still leave it below the topmost window and below
    // the window it owns.
    set_window_pos(normal, place::Top, 0, 0, 0, 0, swp::NoMove | swp::NoSize);
    const auto tops = top_level_windows();
    // The list runs from front to back, so a smaller index means higher up.
    auto pos = [&](Wnd w) { return std::find(tops.begin(), tops.end(), w) - tops.begin(); };
    EXPECT_LT(pos(topmost), pos(normal));
    EXPECT_LT(pos(owned), pos(normal));
    EXPECT_EQ(window_from_point(TPoint{5, 5}), topmost);
    destroy_window(normal);
    destroy_window(topmost);
}

TEST_F(Window, HostInterfaceMakesAWindowPumpsInjectsAndReadsTheScreen) {
    EXPECT_EQ(winsys_backend(), 0);
    // The title is UTF-8: the bytes C3 A9 must arrive as the single UTF-16 unit 00E9.
    const uintptr_t host = winsys_create_host_window(300, 200, 64, 48, "Host \xc3\xa9");
    ASSERT_NE(host, 0u);
    EXPECT_EQ(window_text(host), u"Host \u00e9");
    Recorder r;
    r.colour = 0xFF123456u;
    const Wnd editor = make(r, Bounds(8, 8, 20, 20), host);
    EXPECT_GT(winsys_pump(0), 0);
    std::vector<std::uint32_t> px(64 * 48);
    ASSERT_EQ(winsys_read_screen(px.data(), 300, 200, 64, 48), 0);
    EXPECT_EQ(px[10 * 64 + 10], 0xFF123456u);
    // Screen point (310, 212) less the host's (300, 200) and the editor's (8, 8) gives the client
    // point (2, 4) expected below. The second call reports no button held, which produces the
    // button up, and turns the wheel by -120.
    EXPECT_EQ(winsys_inject_mouse(300 + 10, 200 + 12, 1, 0), 0);
    EXPECT_EQ(winsys_inject_mouse(300 + 10, 200 + 12, 0, -120), 0);
    winsys_pump(0);
    ASSERT_NE(r.last(msg::LButtonDown), nullptr);
    EXPECT_EQ(param_point(r.last(msg::LButtonDown)->lparam), (TPoint{2, 4}));
    EXPECT_EQ(r.count(msg::LButtonUp), 1);
    EXPECT_EQ(wheel_delta(r.last(msg::MouseWheel)->wparam), -120);
    // The pump waits for posted work until the timeout: pumps of 300 ms, until the work came (on a
    // busy machine the posting thread may start late) or a bound that only a fault reaches.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        post_message(editor, msg::User, 0, 0);
    });
    int pumped = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (r.count(msg::User) == 0 && std::chrono::steady_clock::now() < end) pumped += winsys_pump(300);
    EXPECT_GE(pumped, 1);
    late.join();
    EXPECT_EQ(r.count(msg::User), 1);
    winsys_destroy_window(host);
    EXPECT_FALSE(is_window(editor));
    EXPECT_EQ(winsys_create_host_window(0, 0, 0, 10, "x"), 0u);
}

TEST_F(Window, ScreenConfigurationCursorAndDialogs) {
    headless::ScreenConfig cfg;
    Monitor m1{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), 96, 96, true};
    Monitor m2{Rect(1920, 0, 3840, 2160), Rect(1920, 0, 3840, 2160), 144, 144, false};
    cfg.monitors = {m1, m2};
    cfg.refresh_hz = 50;
    cfg.composition = 0;
    ASSERT_TRUE(headless::configure_screen(cfg));
    EXPECT_EQ(monitors().size(), 2u);
    EXPECT_EQ(monitor_from_point(TPoint{2000, 10}, false), 1);
    // The point lies left of both monitors: the flag decides between -1 and the nearest monitor,
    // index 0.
    EXPECT_EQ(monitor_from_point(TPoint{-50, 10}, false), -1);
    EXPECT_EQ(monitor_from_point(TPoint{-50, 10}, true), 0);
    EXPECT_EQ(desktop_rect(), Rect(0, 0, 3840, 2160));
    EXPECT_EQ(desktop_work_area(), Rect(0, 0, 1920, 1040));
    // 1000 ms / 50 Hz is 20 ms; the vblank period below is the same time in nanoseconds.
    EXPECT_DOUBLE_EQ(refresh_period_ms(), 20.0);
    EXPECT_EQ(composition_state(), 0);
    VBlankTiming vb;
    ASSERT_TRUE(vblank_timing(vb));
    EXPECT_EQ(vb.period, 20'000'000);
    EXPECT_LE(vb.last_vblank, performance_counter());
    // The configuration is global, so the default is restored before the cursor checks and for
    // later tests.
    headless::configure_screen(headless::ScreenConfig{});
    EXPECT_EQ(monitors().front().bounds, Rect(0, 0, 1920, 1080));

    // Cursors: ARGB shapes, the class cursor over the client area, the counter and confinement.
    std::vector<std::uint32_t> px(16 * 16, 0xFF000000u);
    EXPECT_EQ(create_argb_cursor(px.data(), 16, 16, 16 * 4, TPoint{16, 0}), 0u); // hot spot outside
    EXPECT_EQ(create_argb_cursor(px.data(), 16, 16, 8, TPoint{0, 0}), 0u);       // stride too short
    const Cursor arrowish = create_argb_cursor(px.data(), 16, 16, 16 * 4, TPoint{3, 4});
    ASSERT_NE(arrowish, 0u);
    EXPECT_EQ(cursor_info(arrowish)->hot_spot, (TPoint{3, 4}));
    register_class(WindowClass{u"WithCursor", recorder_proc, 0, arrowish});
    Recorder r;
    CreateParams p{u"WithCursor", u"", style::Visible, 0, Bounds(700, 700, 40, 40)};
    p.user_data = &r;
    const Wnd w = create_window(p);
    headless::inject_mouse_move(TPoint{710, 710});
    pump();
    EXPECT_EQ(current_cursor(), arrowish);
    // Destroying the cursor in use falls back to the standard arrow, which itself cannot be
    // destroyed.
    EXPECT_TRUE(destroy_cursor(arrowish));
    EXPECT_EQ(current_cursor(), standard_cursor(StandardCursor::Arrow));
    EXPECT_FALSE(destroy_cursor(standard_cursor(StandardCursor::Arrow)));
    // A counter, not a switch: hiding takes it from 0 to -1, and the cursor is hidden below 0. The
    // show that follows restores the balance.
    EXPECT_EQ(show_cursor(false), -1);
    EXPECT_FALSE(cursor_visible());
    EXPECT_EQ(show_cursor(true), 0);
    const TRect box = Rect(700, 700, 720, 720);
    clip_cursor(&box);
    // Right and bottom edges are exclusive, so x 900 is clamped to 719 and y 650 to 700. Injected
    // mouse moves are confined in the same way.
    set_cursor_pos(TPoint{900, 650});
    EXPECT_EQ(cursor_pos(), (TPoint{719, 700}));
    headless::inject_mouse_move(TPoint{0, 0});
    pump();
    EXPECT_EQ(cursor_pos(), (TPoint{700, 700}));
    clip_cursor(nullptr);
    EXPECT_EQ(cursor_clip(), desktop_rect());
    destroy_window(w);

    // Emptied first, so that the count of 1 below covers only this box.
    headless::clear_message_boxes();
    EXPECT_EQ(message_box(0, u"Something not found!", u"Failed to load", mb::IconError), id::Ok);
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].title, u"Failed to load");

    clipboard_clear();
    EXPECT_FALSE(clipboard_has(kClipboardDib));
    clipboard_set(kClipboardDib, {1, 2, 3});
    EXPECT_EQ(clipboard_get(kClipboardDib), (std::vector<std::uint8_t>{1, 2, 3}));
}

} // namespace
