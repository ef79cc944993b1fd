/*
 * Checks the animation callbacks, which run on the GUI thread while messages are being pumped. The
 * tests add methods of a local Animated object, pump until its counters move, and remove them
 * again before the object goes away. The release test comes last because it gives up the clock
 * that the calls share. The decay and smoothing formulas are checked with fixed numbers and need
 * no pumping.
 */
#include "timers/anim_timer.h"

#include "forms/object.h"
#include "winsys/clock.h"
#include "winsys/host_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

struct Animated {
    int Ticks = 0;
    int Other = 0;
    bool StopAfterOne = false;
    void Tick(TObject*) {
        ++Ticks;
        // Removes the callback from inside its own call, so the list must cope with changing while
        // it is being run.
        if (StopAfterOne) AnimRemoveCallback(TNotifyEvent(this, &Animated::Tick));
    }
    void Second(TObject*) { ++Other; }
};

// Pumps the GUI thread's messages until the condition holds or a second passes.
template <class Cond>
bool PumpUntil(Cond cond) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!cond() && std::chrono::steady_clock::now() < end) winsys_pump(5);
    // Tested once more after the loop, so a condition met by the last pump still counts as
    // success.
    return cond();
}

TEST(AnimTimer, AddRemoveAndCallNow) {
    ASSERT_TRUE(AnimClockAvailable());
    Animated a;
    const TNotifyEvent tick(&a, &Animated::Tick);
    // The result tells what happened: 1 for added, 2 for already present, 0 for an empty event.
    EXPECT_EQ(AnimAddCallback(tick, true), 1);
    EXPECT_EQ(a.Ticks, 1); // called at once
    EXPECT_EQ(AnimAddCallback(tick, true), 2);
    EXPECT_EQ(a.Ticks, 1); // not again when already present
    EXPECT_EQ(AnimAddCallback(TNotifyEvent(), true), 0);
    ASSERT_TRUE(PumpUntil([&] { return a.Ticks >= 3; }));
    AnimRemoveCallback(tick);
    // Handles messages that were queued before the removal, so that the count read next is final.
    winsys_pump(0);
    const int ticks = a.Ticks;
    winsys_pump(60);
    EXPECT_EQ(a.Ticks, ticks);
}

TEST(AnimTimer, RemovingAllOfAnObjectStopsEachOfItsCallbacks) {
    Animated a, b;
    AnimAddCallback(TNotifyEvent(&a, &Animated::Tick));
    AnimAddCallback(TNotifyEvent(&a, &Animated::Second));
    AnimAddCallback(TNotifyEvent(&b, &Animated::Tick));
    AnimRemoveAllOf(&a);
    ASSERT_TRUE(PumpUntil([&] { return b.Ticks >= 2; }));
    EXPECT_EQ(a.Ticks, 0);
    EXPECT_EQ(a.Other, 0);
    // The callback holds a pointer to b, so it must be gone before b leaves scope.
    AnimRemoveAllOf(&b);
}

TEST(AnimTimer, ACallbackEndsItsAnimationByRemovingItself) {
    Animated a;
    a.StopAfterOne = true;
    AnimAddCallback(TNotifyEvent(&a, &Animated::Tick));
    ASSERT_TRUE(PumpUntil([&] { return a.Ticks >= 1; }));
    winsys_pump(60);
    EXPECT_EQ(a.Ticks, 1);
}

TEST(AnimTimer, ElapsedTimeComesFromTheSystemClock) {
    winsys::ManualClock manual;
    winsys::set_clock(&manual);
    Animated a;
    AnimAddCallback(TNotifyEvent(&a, &Animated::Tick));
    // Waits for a first tick under the manual clock, so that the steps below are counted from its
    // time.
    ASSERT_TRUE(PumpUntil([&] { return a.Ticks >= 1; }));
    for (double step : {50.0, 17.0, 5.0}) {
        const int before = a.Ticks;
        manual.advance_ms(step);
        ASSERT_TRUE(PumpUntil([&] { return a.Ticks > before; }));
        EXPECT_EQ(AnimElapsed(), static_cast<int>(step));
        // Rounds to the nearest whole interval. With an interval of 17, 50 ms gives 58 / 17 = 3
        // ticks, 17 ms gives 1 and 5 ms gives 0.
        EXPECT_EQ(AnimElapsedTicks(), (static_cast<int>(step) + AnimInterval() / 2) / AnimInterval());
        manual.advance_ms(0);
    }
    AnimRemoveAllOf(&a);
    // The manual clock is a local object, so it has to be taken out of use before the function
    // returns.
    winsys::set_clock(nullptr);
}

TEST(AnimTimer, DecayAndSmoothing) {
    struct Case {
        double Elapsed, T, Expect;
    };
    // The value falls to one hundredth over each period T: half a period gives 0.1 and two periods
    // give 0.0001. A T of 0 gives 0 instead of a division by zero.
    for (const Case& c : {Case{0, 250, 1}, Case{250, 250, 0.01}, Case{125, 250, 0.1}, Case{17, 0.5, 0},
                          Case{17, 0, 0}, Case{500, 250, 0.0001}})
        EXPECT_NEAR(AnimDecay(c.Elapsed, c.T), c.Expect, 1e-12) << c.Elapsed << " " << c.T;
    EXPECT_FLOAT_EQ(WheelSmoothingCoefficientFor(17, 0), 1);
    EXPECT_FLOAT_EQ(WheelSmoothingCoefficientFor(17, -5), 1);
    // 128 * 1.07421875 is 137.5, so a frame of 17 ms gives about 0.43.
    EXPECT_NEAR(WheelSmoothingCoefficientFor(17, 128), 1 - std::exp(std::log(0.01) * 17 / (128 * 1.07421875)),
                1e-6);
    AnimApplyFramePeriod(); // the headless display refreshes at 60 Hz
    // 1000 / 60 is 16.67, rounded to 17.
    EXPECT_EQ(AnimInterval(), 17);
    EXPECT_NEAR(WheelSmoothingCoefficient(), WheelSmoothingCoefficientFor(17, 128), 1e-6);
}

// Last in the file: afterwards the glue holds no clock until its next use.
TEST(AnimTimer, ReleaseGivesUpTheClockAndItsCallbacks) {
    Animated a;
    ASSERT_EQ(AnimAddCallback(TNotifyEvent(&a, &Animated::Tick)), 1);
    ASSERT_TRUE(PumpUntil([&] { return a.Ticks >= 1; }));
    ReleaseAnimClock();
    ReleaseAnimClock(); // a second release is guarded
    winsys_pump(0);
    const int ticks = a.Ticks;
    winsys_pump(60);
    EXPECT_EQ(a.Ticks, ticks);
    EXPECT_EQ(AnimElapsed(), 0); // no clock held
    // The next use acquires the clock again, and the old callback is not in it.
    Animated b;
    // A result of 1 means the callback was newly added to the clock acquired again.
    EXPECT_EQ(AnimAddCallback(TNotifyEvent(&b, &Animated::Tick)), 1);
    ASSERT_TRUE(PumpUntil([&] { return b.Ticks >= 2; }));
    EXPECT_EQ(a.Ticks, ticks);
    AnimRemoveAllOf(&b);
}

} // namespace
