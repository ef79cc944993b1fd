// Timers still running when the process ends: the static objects that hold them go in an order
// of their own, and none may reach into one that has gone (the sanitizer tree checks the memory).
#include "timers/quick_timer.h"

#include <gtest/gtest.h>

namespace {

struct Ticks {
    int count = 0;
    void Tick(TObject*) { ++count; }
};

Ticks g_ticks;

TEST(TimersAtExit, TheSharedControlTimerMayBeLeftRunning) {
    StartControlTimer(25, TNotifyEvent(&g_ticks, &Ticks::Tick));
    ASSERT_NE(ControlTimer(), nullptr);
    EXPECT_TRUE(ControlTimer()->Enabled());
}

} // namespace
