// A quick menu on a real X server (VORNEX_TEST_DISPLAY) with real pointer input from xdotool: it
// opens on a right press, follows the pointer, opens a sub-menu on hover, activates an item on
// release, a click outside closes it and reaches the control below, and the menu holds the
// pointer, so a click on the bare desktop closes it too.
#include "forms/application.h"
#include "forms/form.h"
#include "forms/graphic_control.h"
#include "menus/quick_popup_menu.h"
#include "menus/quick_popup_menu_window.h"
#include "text/font_aliases.h"
#include "winsys/host_api.h"
#include "winsys/queue.h"
#include "winsys/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs during static initialisation, before main, so DISPLAY already names the test server when
// the test begins. Without the variable DISPLAY stays as it is and the test skips itself.
const bool display_set = [] {
    if (const char* d = std::getenv("VORNEX_TEST_DISPLAY")) setenv("DISPLAY", d, 1);
    return true;
}();

// Blocks until xdotool has exited. The callers ignore the result and wait for the effect on the
// menu instead, so a missing tool shows up as a menu that did not open.
bool Xdotool(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// What the menu's loop shows the input thread: the open windows' item centres and the hot item.
struct Seen {
    // Guards the three fields below. The thread with the menu writes them and the input thread
    // reads them.
    std::mutex m;
    std::vector<std::vector<TPoint>> centres;
    std::string hot;
    std::vector<std::string> journal;

    // Builds the picture anew each time. With no open menu the loop does not run and centres stays
    // empty, which is how the input thread recognises a closed menu.
    void Update() {
        std::lock_guard lock(m);
        centres.clear();
        hot.clear();
        TQuickPopupMenu* menu = TQuickPopupMenu::OpenMenu();
        for (int i = 0; menu && i < menu->WindowCount(); ++i) {
            TQuickPopupMenuWindow* w = menu->Windows(i);
            std::vector<TPoint> c;
            for (int k = 0; k < w->ItemCount(); ++k) {
                const TRect r = w->ScreenItemRect(k);
                c.push_back(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
            }
            centres.push_back(c);
            // Later windows overwrite the caption, so the hot item of the deepest window that has
            // one wins: with "More" hot in the root and "Deep 2" in its sub-menu, hot is "Deep 2".
            if (w->HotItem())
                hot = std::string(w->HotItem()->Caption().begin(), w->HotItem()->Caption().end());
        }
    }
    void Idle(TObject*, bool&) { Update(); }
    // Clears the picture at the close itself, without waiting for the next idle call.
    void Closed(TObject*) {
        std::lock_guard lock(m);
        centres.clear();
        hot.clear();
    }
    void Click(TObject* sender) {
        std::lock_guard lock(m);
        const auto& c = static_cast<TMenuItem*>(sender)->Caption();
        journal.push_back("click " + std::string(c.begin(), c.end()));
    }
    void Log(const std::string& s) {
        std::lock_guard lock(m);
        journal.push_back(s);
    }
    // Waits on the input thread until the condition holds.
    bool WaitFor(const std::function<bool()>& cond, int ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(m);
                if (cond()) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// Serves in two roles: with a menu it opens that menu on a right press, and without one it records
// that a press got through to it.
class Target : public TGraphicControl {
public:
    Target(TComponent* owner, Seen& seen, TQuickPopupMenu* menu)
        : TGraphicControl(owner), seen_(seen), menu_(menu) {}

protected:
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        seen_.Log(menu_ ? "opener down" : "target down");
        if (menu_ && b == mbRight) {
            const TPoint p = ClientToScreen(TPoint{x, y});
            // Popup returns after the menu has closed, so the entry below marks the end of the
            // whole menu session.
            menu_->Popup(p.X, p.Y);
            seen_.Log("popup returned");
        }
    }
    void Paint() override {
        Canvas()->Brush.Color = menu_ ? 0x00806040 : 0x00408060;
        Canvas()->FillRect(ClientRect());
    }

private:
    Seen& seen_;
    TQuickPopupMenu* menu_;
};

// Keeps the messages moving until the condition holds. A menu opened by a message runs inside
// ProcessMessages, so the time limit is looked at again after that menu has closed.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        if (done()) return true;
        winsys::wait_message(20);
    }
    return done();
}

TEST(QuickMenuX11, RealPointerOpensFollowsActivatesAndClosesOutside) {
    (void)display_set;
    if (!std::getenv("VORNEX_TEST_DISPLAY")) GTEST_SKIP() << "VORNEX_TEST_DISPLAY not set";
    ASSERT_EQ(winsys_backend(), 1);
    InitFontAliases();
    Seen seen;
    auto menu = MakeOwned<TQuickPopupMenu>(nullptr);
    // Keeps the menu from putting ampersands of its own into the captions, which are compared as
    // plain text such as "Deep 2".
    menu->SetAutoHotkeys(maManual);
    menu->OnCloseMenu = TNotifyEvent(&seen, &Seen::Closed);
    const auto add = [&](const char16_t* caption, TMenuItem* parent) {
        auto* item = new TQuickMenuItem(menu.get());
        item->SetCaption(caption);
        item->OnClick = TNotifyEvent(&seen, &Seen::Click);
        parent->Add(item);
        return item;
    };
    add(u"First", menu->Items());
    TQuickMenuItem* more = add(u"More", menu->Items());
    // The parent item gets no handler, so opening its sub-menu adds nothing to the journal.
    more->OnClick = nullptr;
    add(u"Deep 1", more);
    add(u"Deep 2", more);
    add(u"Last", menu->Items());

    auto form = MakeOwned<TForm>(nullptr);
    // The form's place fixes the pointer positions used below: the opener covers 60 to 260 both
    // ways and holds 120, 120, the target holds 500, 300, and 1100, 900 is outside the form.
    form->SetBounds(40, 40, 600, 400);
    auto* opener = new Target(form.get(), seen, menu.get());
    opener->SetBounds(20, 20, 200, 200);
    opener->SetParent(form.get());
    auto* target = new Target(form.get(), seen, nullptr);
    target->SetBounds(400, 200, 150, 150);
    target->SetParent(form.get());
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
    PumpUntil([] { return false; }, 300); // let the window map and paint
    Application->OnIdle = TIdleEvent(&seen, &Seen::Idle);

    std::atomic<bool> inputDone{false};
    // Written by the input thread without a lock, and read by the main thread after the join.
    std::vector<std::string> failures;
    std::thread input([&] {
        // Escape closes a menu that may still be open, so that the main thread gets out of Popup.
        // inputDone stays false on this path, and the final wait then runs to its limit.
        const auto fail = [&](const std::string& what) {
            failures.push_back(what);
            Xdotool("key Escape");
        };
        // Opens on a right press; the release without a move is ignored.
        Xdotool("mousemove 120 120 mousedown 3");
        if (!seen.WaitFor([&] { return seen.centres.size() == 1; })) return fail("the menu did not open");
        Xdotool("mouseup 3");
        // A pause is needed here because the expected result is that nothing changes, and there is
        // no event to wait for.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        TPoint p;
        {
            std::lock_guard lock(seen.m);
            if (seen.centres.empty()) return fail("the release closed the menu");
            // Window 0, item 1 is "More", the item with the sub-menu.
            p = seen.centres[0][1];
        }
        // Follows the pointer and opens the sub-menu on hover.
        Xdotool("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y));
        if (!seen.WaitFor([&] { return seen.centres.size() == 2; })) return fail("no sub-menu on hover");
        {
            std::lock_guard lock(seen.m);
            p = seen.centres[1][1];
        }
        // Two moves inside the item, ending at its centre, give the sub-menu real pointer motion
        // to follow.
        Xdotool("mousemove " + std::to_string(p.X - 5) + " " + std::to_string(p.Y));
        Xdotool("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y));
        if (!seen.WaitFor([&] { return seen.hot == "Deep 2"; }))
            return fail("the pointer did not make Deep 2 hot");
        // Activates on a release.
        Xdotool("click 1");
        if (!seen.WaitFor([&] { return seen.centres.empty(); })) return fail("the release did not activate");
        // centres is emptied when the menu closes, before Popup has returned and the click has
        // been handled, so the thread waits a little before the next press.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

        // Opens again; a click outside closes it and reaches the control below.
        Xdotool("mousemove 100 100 mousedown 3");
        if (!seen.WaitFor([&] { return seen.centres.size() == 1; }))
            return fail("the menu did not open again");
        Xdotool("mouseup 3");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Xdotool("mousemove 500 300 click 1");
        if (!seen.WaitFor([&] { return seen.centres.empty(); }))
            return fail("a click outside did not close it");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

        // The menu holds the pointer: a click on the bare desktop, where no window of this
        // program is, closes it too.
        Xdotool("mousemove 100 100 mousedown 3");
        if (!seen.WaitFor([&] { return seen.centres.size() == 1; }))
            return fail("the menu did not open a third time");
        Xdotool("mouseup 3");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Xdotool("mousemove 1100 900 click 1");
        if (!seen.WaitFor([&] { return seen.centres.empty(); }))
            return fail("a click on the desktop did not close it");
        inputDone = true;
    });
    const bool finished = PumpUntil(
        [&] {
            std::lock_guard lock(seen.m);
            // Both conditions are needed: the input thread may finish before the last "popup
            // returned" is in the journal.
            return inputDone.load() && seen.journal.size() >= 8;
        },
        15000);
    // The join comes first, as the input thread uses seen and failures. After it both can be read
    // without a race.
    input.join();
    // The application object outlives this test, so its event must not go on pointing at the local
    // seen.
    Application->OnIdle = nullptr;
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
    EXPECT_TRUE(finished);
    // The click on "Deep 2" arrives after Popup has returned. The second session ends with the
    // press that reached the target, while the third has no entry after its return because the
    // desktop click hit no control.
    EXPECT_EQ(seen.journal,
              (std::vector<std::string>{"opener down", "popup returned", "click Deep 2", "opener down",
                                        "popup returned", "target down", "opener down", "popup returned"}));
}

} // namespace
