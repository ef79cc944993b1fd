// Runs against a real X server when VORNEX_TEST_DISPLAY names one, with real input from xdotool.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>

#include "tests/winsys/test_support.h"
#include "tests/winsys/x11_probe.h"
#include "winsys/host_api.h"

namespace {

using namespace winsys_test;

// The back end is chosen by DISPLAY at first use, so it is set before any test runs.
const bool g_display_set = [] {
    if (const char* d = std::getenv("VORNEX_TEST_DISPLAY")) setenv("DISPLAY", d, 1);
    return true;
}();

// Alternates between pumping messages and testing done, with wait_message in between so that the
// loop need not spin. After the deadline it pumps and tests once more, so something that arrived
// during the last wait still counts.
bool pump_until(const std::function<bool()>& done, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pump();
        if (done()) return true;
        wait_message(20);
    }
    pump();
    return done();
}

// The condition never holds, so this pumps for the whole time. It serves where no recorded message
// tells that the server has caught up.
void settle(int ms = 200) {
    pump_until([] { return false; }, ms);
}

// Blocks until xdotool has exited. Its input then still has to be pumped before a recorder sees
// it, which is why callers follow up with pump_until or settle.
int xdotool(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

// Skips without a test display and otherwise insists on back end 1 before opening the probe. Tests
// pass the windows they create to keep and take recorders from rec.
class X11 : public ::testing::Test {
protected:
    void SetUp() override {
        (void)g_display_set;
        if (std::getenv("VORNEX_TEST_DISPLAY") == nullptr) GTEST_SKIP() << "VORNEX_TEST_DISPLAY not set";
        ASSERT_EQ(winsys_backend(), 1);
        ASSERT_TRUE(x11_probe::open(std::getenv("VORNEX_TEST_DISPLAY")));
        opened = true;
    }
    void TearDown() override {
        for (Wnd w : windows) destroy_window(w);
        pump();
        // gtest runs TearDown even after SetUp was skipped or failed, and opened is still false
        // then.
        if (opened) x11_probe::close();
    }
    Wnd keep(Wnd w) {
        windows.push_back(w);
        return w;
    }
    bool opened = false;
    std::deque<Recorder> recorders; // outlive the windows destroyed in TearDown
    // Growing a deque at the end leaves earlier references valid, so several recorders can be in
    // use together.
    Recorder& rec() { return recorders.emplace_back(); }
    std::vector<Wnd> windows;
};

TEST_F(X11, TopLevelGetsRealMovesAndClicksAndShowsItsPaint) {
    Recorder& r = rec();
    r.colour = 0xFF3366CCu;
    const Wnd w = keep(make(r, Bounds(100, 100, 200, 150)));
    ASSERT_NE(native_handle(w), 0u);
    ASSERT_TRUE(pump_until([&] { return !r.paints.empty(); }));
    settle();
    // The root image is compared by colour alone, so the top byte is masked off.
    EXPECT_EQ(x11_probe::pixel(0, 150, 160) & 0xFFFFFF, 0x3366CCu);
    xdotool("mousemove 150 160");
    ASSERT_TRUE(pump_until([&] { return r.last(msg::MouseMove) != nullptr; }));
    // The window starts at (100, 100), so the screen point (150, 160) is (50, 60) inside it.
    EXPECT_EQ(param_point(r.last(msg::MouseMove)->lparam), (TPoint{50, 60}));
    xdotool("click 1");
    ASSERT_TRUE(pump_until([&] { return r.last(msg::LButtonUp) != nullptr; }));
    EXPECT_EQ(param_point(r.last(msg::LButtonDown)->lparam), (TPoint{50, 60}));
    xdotool("click 3");
    ASSERT_TRUE(pump_until([&] { return r.last(msg::RButtonUp) != nullptr; }));
}

TEST_F(X11, EmbeddedWindowAndItsChildGetClicksInsideAForeignWindow) {
    const std::uint64_t foreign = x11_probe::create_foreign_window(400, 300, 200, 200);
    Recorder& rt = rec();
    Recorder& rc = rec();
    // Created with style 0 and shown after embedding, so that it does not first appear as a
    // top-level window.
    const Wnd top = keep(make(rt, Bounds(0, 0, 120, 100), 0, 0));
    ASSERT_TRUE(embed_in_native(top, foreign));
    const Wnd child = make(rc, Bounds(20, 20, 40, 40), top);
    show_window(top, Show::Show);
    settle(300);
    // Its own position is (0, 0), so on the screen it sits at the foreign window's corner.
    EXPECT_EQ(window_rect(top).Left, 400);
    EXPECT_EQ(window_rect(top).Top, 300);
    xdotool("mousemove 430 330 click 1");
    ASSERT_TRUE(pump_until([&] { return rc.last(msg::LButtonUp) != nullptr; }));
    // 430 - 400 - 20 and 330 - 300 - 20 both give 10, relative to the child.
    EXPECT_EQ(param_point(rc.last(msg::LButtonDown)->lparam), (TPoint{10, 10}));
    xdotool("mousemove 500 380 click 1");
    ASSERT_TRUE(pump_until([&] { return rt.last(msg::LButtonUp) != nullptr; }));
    // This click lands at (100, 80) in top, outside the child's span of 20 to 60, so the parent
    // gets it.
    EXPECT_EQ(param_point(rt.last(msg::LButtonDown)->lparam), (TPoint{100, 80}));
    (void)child;
    // Goes before the foreign window, because the server destroys subwindows along with their
    // parent. Clearing the list keeps TearDown from destroying top a second time.
    destroy_window(top);
    windows.clear();
    x11_probe::destroy_window(foreign);
}

TEST_F(X11, ArgbPopupKeepsItsAlphaAndNeverTakesFocus) {
    Recorder& r = rec();
    r.colour = 0x80402010u;
    const Wnd pop = keep(make(r, Bounds(700, 100, 60, 40), 0, style::Visible | style::Popup,
                              ex_style::Layered | ex_style::TopMost | ex_style::NoActivate));
    ASSERT_TRUE(set_layered_attributes(pop, 255, true));
    ASSERT_TRUE(pump_until([&] { return !r.paints.empty(); }));
    settle();
    const auto info = x11_probe::info(native_handle(pop));
    EXPECT_EQ(info.depth, 32);
    // Override-redirect keeps the window manager from placing the popup or giving it the focus.
    EXPECT_TRUE(info.override_redirect);
    // Reads the popup's own pixels and not the root's, so the alpha byte 0x80 can be compared too.
    EXPECT_EQ(x11_probe::pixel(native_handle(pop), 10, 10), 0x80402010u);
    xdotool("mousemove 720 120 click 1");
    ASSERT_TRUE(pump_until([&] { return r.last(msg::LButtonUp) != nullptr; }));
    // The click above did arrive, so this shows that receiving input does not activate the popup.
    EXPECT_NE(active_window(), pop);
}

TEST_F(X11, CursorChangeReachesTheServer) {
    Recorder& r = rec();
    const Wnd w = keep(make(r, Bounds(100, 500, 100, 100)));
    settle();
    // The pointer must be over our window first, because the server shows the cursor of the window
    // beneath it.
    xdotool("mousemove 150 550");
    ASSERT_TRUE(pump_until([&] { return r.last(msg::MouseMove) != nullptr; }));
    std::vector<std::uint32_t> px(8 * 8, 0xFFFF0000u);
    const Cursor cur = create_argb_cursor(px.data(), 8, 8, 32, TPoint{2, 3});
    ASSERT_NE(cur, 0u);
    set_cursor(cur);
    settle(100);
    const auto img = x11_probe::cursor();
    EXPECT_EQ(img.width, 8);
    EXPECT_EQ(img.height, 8);
    EXPECT_EQ(img.xhot, 2);
    EXPECT_EQ(img.yhot, 3);
    EXPECT_EQ(img.first_pixel, 0xFFFF0000u);
    // Puts another cursor in place before cur is destroyed, so that the current one is not
    // destroyed while in use.
    set_cursor(standard_cursor(StandardCursor::Arrow));
    destroy_cursor(cur);
    (void)w;
}

TEST_F(X11, FocusGoingToAnotherProgramDeactivates) {
    Recorder& r = rec();
    const Wnd w = keep(make(r, Bounds(300, 600, 80, 60)));
    settle();
    set_active_window(w);
    ASSERT_TRUE(pump_until([&] { return active_window() == w; }));
    const std::uint64_t foreign = x11_probe::create_foreign_window(600, 600, 50, 50);
    settle(100);
    // Removes the messages from activation, so that an ActivateApp found below must come from the
    // focus change.
    r.clear();
    x11_probe::focus(foreign);
    ASSERT_TRUE(pump_until([&] { return r.last(msg::ActivateApp) != nullptr; }));
    EXPECT_EQ(r.last(msg::ActivateApp)->wparam, 0u);
    EXPECT_EQ(active_window(), 0u);
    x11_probe::destroy_window(foreign);
}

TEST_F(X11, FocusMovingAwayWhileTheKeyboardIsGrabbedDeactivates) {
    Recorder& r = rec();
    const Wnd w = keep(make(r, Bounds(300, 600, 80, 60)));
    settle();
    set_active_window(w);
    ASSERT_TRUE(pump_until([&] { return active_window() == w; }));
    const std::uint64_t foreign = x11_probe::create_foreign_window(600, 600, 50, 50);
    settle(100);
    r.clear();
    // With the grab in place first, the server marks the focus events that follow as happening
    // during a grab, which is a different case from the plain focus change in the test before.
    ASSERT_TRUE(x11_probe::grab_keyboard(foreign));
    x11_probe::focus(foreign);
    // The outcome is kept and asserted after the grab has ended, because a failing ASSERT returns
    // at once and would leave the keyboard grabbed.
    const bool left = pump_until([&] { return r.last(msg::ActivateApp) != nullptr; });
    x11_probe::ungrab_keyboard();
    ASSERT_TRUE(left);
    EXPECT_EQ(r.last(msg::ActivateApp)->wparam, 0u);
    EXPECT_EQ(active_window(), 0u);
    x11_probe::destroy_window(foreign);
}

TEST_F(X11, KeysAndButtonsLetGoOfElsewhereAreReleased) {
    Recorder& r = rec();
    const Wnd w = keep(make(r, Bounds(300, 300, 200, 150)));
    settle();
    set_active_window(w);
    ASSERT_TRUE(pump_until([&] { return focus_window() == w; }));
    const std::uint64_t foreign = x11_probe::create_foreign_window(700, 300, 100, 100);
    settle(100);
    // The high bit of the key state says that the key is down.
    auto alt_down = [] { return (key_state(vk::Menu) & 0x8000) != 0; };

    // Alt goes down here, up while another program has the focus.
    xdotool("keydown alt");
    ASSERT_TRUE(pump_until(alt_down));
    x11_probe::focus(foreign);
    // The release has to happen after we lost the focus, otherwise it would reach us as an
    // ordinary key event.
    ASSERT_TRUE(pump_until([] { return active_window() == 0; }));
    xdotool("keyup alt");
    settle(100);
    r.clear();
    x11_probe::focus(native_handle(w));
    EXPECT_TRUE(pump_until([&] { return !alt_down(); }));
    int alt_ups = 0;
    // The release may come as KeyUp or SysKeyUp. Each match adds 1, so the total shows both a
    // missing and a doubled release.
    for (const Message& m : r.messages)
        alt_ups += (m.message == msg::KeyUp || m.message == msg::SysKeyUp) && m.wparam == vk::Menu;
    EXPECT_EQ(alt_ups, 1);

    // Alt goes down here, up while another program holds the keyboard grabbed.
    xdotool("keydown alt");
    ASSERT_TRUE(pump_until(alt_down));
    // This time the focus stays with us and the grab alone diverts the release, so the window must
    // still be active at the end.
    ASSERT_TRUE(x11_probe::grab_keyboard(foreign));
    xdotool("keyup alt");
    settle(100);
    x11_probe::ungrab_keyboard();
    EXPECT_TRUE(pump_until([&] { return !alt_down(); }));
    EXPECT_EQ(active_window(), w);

    // The middle button goes down here; the capture is let go and the button comes up over the
    // other program. The next press and release are ours again.
    xdotool("mousemove 350 350 mousedown 2");
    ASSERT_TRUE(pump_until([&] { return r.count(msg::MButtonDown) == 1; }));
    set_capture(w);
    release_capture();
    // x = 750 lies in the foreign window, which spans 700 to 800, while 350 and 360 lie in ours,
    // which spans 300 to 500.
    xdotool("mousemove 750 350 mouseup 2");
    settle(100);
    xdotool("mousemove 360 350 mousedown 2");
    // The count runs on from the first press, so 2 means that the second press was reported as a
    // new one.
    EXPECT_TRUE(pump_until([&] { return r.count(msg::MButtonDown) == 2; }));
    xdotool("mouseup 2");
    EXPECT_TRUE(pump_until([&] { return r.count(msg::MButtonUp) == 1; }));
    x11_probe::destroy_window(foreign);
}

TEST_F(X11, PlacingThePointerDropsTheMovesMadeBeforeIt) {
    Recorder& r = rec();
    const Wnd w = keep(make(r, Bounds(100, 100, 400, 300)));
    settle();
    xdotool("mousemove 150 150");
    ASSERT_TRUE(pump_until([&] { return r.last(msg::MouseMove) != nullptr; }));
    set_capture(w);
    // Lets the first move drain before the recorder is cleared and the real sequence starts.
    settle(50);
    r.clear();
    // The user moves on while the program is busy; then it places the pointer.
    xdotool("mousemove 200 150 mousemove 210 150 mousemove 220 150");
    // Sleeps without pumping, so that the three moves pile up unread before the pointer is placed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const TPoint placed{300, 250};
    ASSERT_TRUE(set_cursor_pos(placed));
    settle(200);
    std::vector<TPoint> moves;
    // Moves carry client coordinates, so they are turned into screen points to compare with
    // placed.
    for (const Message& m : r.messages)
        if (m.message == msg::MouseMove) moves.push_back(client_to_screen(w, param_point(m.lparam)));
    // No move at all also passes, since all_of is true for an empty list. The failure text is
    // evaluated only on failure, so front() then has an element.
    EXPECT_TRUE(std::all_of(moves.begin(), moves.end(), [&](TPoint p) { return p == placed; }))
        << moves.size() << " moves, the first at " << moves.front().X;
    EXPECT_EQ(cursor_pos(), placed);
    // Later moves must still count: 300 + 5 gives 305.
    xdotool("mousemove_relative 5 0");
    EXPECT_TRUE(pump_until([&] { return cursor_pos() == TPoint{305, 250}; }));
    release_capture();
}

TEST_F(X11, ClipboardBitmapsTravelAsBmpFilesBothWays) {
    // A 1 × 1 32-bit bitmap: info header, then one pixel.
    std::vector<std::uint8_t> dib(44, 0);
    dib[0] = 40, dib[4] = 1, dib[8] = 1, dib[12] = 1, dib[14] = 32;
    dib[40] = 0x11, dib[41] = 0x22, dib[42] = 0x33, dib[43] = 0xFF;
    ASSERT_TRUE(clipboard_set(kClipboardDib, dib));
    std::vector<std::uint8_t> file;
    // The test thread sits in join while the probe asks, so the answer can't depend on this test
    // pumping messages.
    std::thread ask([&] { file = x11_probe::request_clipboard_bmp(); });
    ask.join();
    ASSERT_EQ(file.size(), 14u + dib.size());
    EXPECT_EQ(file[0], 'B');
    // The 14-byte file header and the 40-byte info header put the pixels at offset 54.
    EXPECT_EQ(file[10], 54); // pixels right after the headers
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14));
    EXPECT_EQ(clipboard_get(kClipboardDib), dib); // still ours

    // Another program takes the clipboard: its bitmap comes back without the file header.
    std::vector<std::uint8_t> theirs = file;
    // Changes the last byte, at 57 of 58, so that the other program's bitmap can be told from our
    // own, which ends in 0xFF.
    theirs.at(14 + 43) = 0x7F;
    x11_probe::serve_clipboard_bmp(theirs);
    // Gives our side time to learn that it no longer owns the clipboard.
    settle(100);
    const auto got = clipboard_get(kClipboardDib);
    // Joined before the assertions, because a failing ASSERT would return with the thread still
    // joinable.
    x11_probe::finish_serving();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), dib.size());
    EXPECT_EQ(got->back(), 0x7F);
}

TEST_F(X11, MessageBoxWaitsForItsButton) {
    // Centred on the screen, 240 × 100; Cancel at (130, 60, 80 × 26) inside.
    const TRect desk = desktop_rect();
    // The button's centre is 130 + 80 / 2 = 170 and 60 + 26 / 2 = 73 from the box's corner. On a
    // 1920 × 1080 desktop the click goes to (1010, 563).
    const int x = (desk.Width() - 240) / 2 + 170, y = (desk.Height() - 100) / 2 + 73;
    // The user waits for the box to show, lets it wait 300 ms, then clicks Cancel until it closes.
    // Should no click land within the bound, Escape closes it so that the test fails instead of
    // hanging.
    std::atomic<bool> closed{false}, forced{false}, open_when_clicked{false};
    // message_box blocks the test thread until the box closes, so the clicks have to come from
    // another one.
    std::thread user([&, x, y] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        (void)std::system(
            "timeout 10 xdotool search --sync --onlyvisible --name '^Box test$' >/dev/null 2>&1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Records whether the box was still open after the pause, which catches one that returns
        // by itself.
        open_when_clicked = !closed;
        while (!closed && std::chrono::steady_clock::now() < end) {
            xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
            // Waits up to 50 × 10 ms for the box to close before clicking again, and leaves early
            // once it has.
            for (int i = 0; i < 50 && !closed; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!closed) {
            forced = true;
            xdotool("search --name '^Box test$' key --window %@ Escape");
        }
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(message_box(0, u"Hello", u"Box test", mb::OkCancel), id::Cancel);
    // Ends the clicking loop in the other thread; join then makes its results final before they
    // are checked.
    closed = true;
    user.join();
    EXPECT_FALSE(forced) << "no click reached the box";
    EXPECT_TRUE(open_when_clicked);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(X11, ScreenComesFromTheServer) {
    const auto list = monitors();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().bounds.Width(), x11_probe::screen_width());
    EXPECT_TRUE(list.front().primary);
    // Injecting input and reading the screen are refused with -1 while a real server is in use.
    EXPECT_EQ(winsys_inject_mouse(1, 1, 0, 0), -1);
    EXPECT_EQ(winsys_read_screen(nullptr, 0, 0, 1, 1), -1);
    EXPECT_FALSE(headless::active());
}

} // namespace
