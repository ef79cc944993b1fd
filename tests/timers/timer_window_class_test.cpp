// Runs in its own process: the delivery window's class is registered on first use.
#include "timers/quick_timer.h"

#include "forms/application.h"
#include "winsys/clock.h"
#include "winsys/queue.h"
#include "winsys/window.h"

#include <gtest/gtest.h>

namespace {

winsys::LResult ForeignProc(winsys::Wnd w, winsys::Msg m, winsys::WParam wp, winsys::LParam lp) {
    return winsys::default_window_proc(w, m, wp, lp);
}

struct Count {
    int ticks = 0;
    void Tick(TObject*) { ++ticks; }
};

TEST(TimerWindowClass, ForeignClassOfTheSameNameIsReplacedOrAvoided) {
    winsys::ManualClock clock;
    winsys::set_clock(&clock);
    // Another copy of the library registered the class and still has a window of it.
    ASSERT_TRUE(winsys::register_class(winsys::WindowClass{u"TTimerWindow", &ForeignProc, 0, 0}));
    winsys::CreateParams cp;
    cp.class_name = u"TTimerWindow";
    cp.message_only = true;
    winsys::Wnd foreign = winsys::create_window(cp);
    ASSERT_NE(foreign, 0u);

    Count count;
    auto timer = MakeOwned<TQuickTimer>(nullptr);
    timer->SetInterval(10);
    timer->OnTimer = TNotifyEvent(&count, &Count::Tick);
    timer->SetEnabled(true);
    ASSERT_TRUE(timer->Enabled());
    clock.advance_ms(10);
    winsys::Message m;
    ASSERT_TRUE(winsys::peek_message(m, 0, WM_QUICKTIMER, WM_QUICKTIMER, winsys::pm::NoRemove));
    // Its ticks go to a window of its own procedure, never to the foreign one.
    EXPECT_NE(m.window, foreign);
    EXPECT_NE(winsys::window_proc(m.window), &ForeignProc);
    Application->ProcessMessages();
    EXPECT_EQ(count.ticks, 1);
    timer.reset();
    winsys::destroy_window(foreign);
    winsys::set_clock(nullptr);
}

} // namespace
