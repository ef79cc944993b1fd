/*
 * Drives TQuickTimer with a hand-advanced clock, so the ticks due at each point can be counted
 * exactly. Advancing the clock queues WM_QUICKTIMER messages; Pump then dispatches them through
 * Application->ProcessMessages, which ends in the OnTimer handler of a Recorder. Tests therefore
 * check the queue between the two steps and the recorded deliveries after them. The clock has to
 * be installed before a timer is enabled and removed after the fixture's timer is gone.
 */
#include "timers/quick_timer.h"

#include "forms/application.h"
#include "winsys/clock.h"
#include "winsys/headless/headless.h"
#include "winsys/queue.h"
#include "winsys/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Records every delivery with the merged-tick count the handler saw.
struct Recorder {
    // One entry per delivery, so its size is the number of handler runs and each value is the
    // count of ticks merged into that run.
    std::vector<int> missed;
    std::vector<double> at_ms;
    TQuickTimer* timer = nullptr;
    winsys::ManualClock* clock = nullptr;
    // Time the handler pretends to take. It is spent by advancing the clock from inside Tick, so
    // clock must be set when this is above zero.
    double work_ms = 0;
    bool disable_inside = false;
    bool free_inside = false;

    // The cast is unchecked, so this handler may be attached only to a TQuickTimer. The merged
    // count is read first, before advancing the clock or freeing the timer can affect it.
    void Tick(TObject* sender) {
        auto* t = static_cast<TQuickTimer*>(sender);
        missed.push_back(t->MissedTicks());
        at_ms.push_back(static_cast<double>(winsys::now_ns()) / 1e6);
        if (work_ms > 0) clock->advance_ms(work_ms); // a slow handler: ticks pile up meanwhile
        if (disable_inside) t->SetEnabled(false);
        // This comes last because t dangles afterwards. The fixture's owning pointer is not
        // cleared here, so the flag suits only a timer that no TOwned holds.
        if (free_inside) {
            TComponent::Free(t);
            timer = nullptr;
        }
    }
    void Other(TObject*) {}
};

class QuickTimers : public ::testing::Test {
protected:
    void SetUp() override {
        winsys::set_clock(&clock);
        rec.clock = &clock;
    }
    // The timer goes first, while its clock is still installed. Pumping then drains leftover
    // messages, so the next test's pending count starts from zero.
    void TearDown() override {
        timer.reset();
        Pump();
        winsys::set_clock(nullptr);
    }
    void Pump() { Application->ProcessMessages(); }
    // Leaves the timer disabled, so each test decides at which clock time the first interval
    // begins.
    void Make(int interval, bool no_overflow) {
        timer = MakeOwned<TQuickTimer>(nullptr);
        timer->SetInterval(interval);
        timer->NoOverflow = no_overflow;
        timer->OnTimer = TNotifyEvent(&rec, &Recorder::Tick);
        rec.timer = timer.get();
    }
    winsys::ManualClock clock;
    Recorder rec;
    // Declared last and so destroyed first: the recorder its handler points to and the clock both
    // outlive it.
    TOwned<TQuickTimer> timer;
};

TEST_F(QuickTimers, PlainTimerDeliversEveryTickOnTheWindowThread) {
    Make(25, false);
    timer->SetEnabled(true);
    ASSERT_TRUE(timer->Enabled());
    clock.advance_ms(100);
    // Ticks fall due at 25, 50, 75 and 100 ms, and without merging each one gets its own message.
    EXPECT_EQ(winsys::pending_message_count(), 4u);
    Pump();
    EXPECT_EQ(rec.missed, (std::vector<int>{0, 0, 0, 0}));
    // This reaches 124 ms, one short of the fifth tick at 125, so nothing may arrive until the
    // next millisecond.
    clock.advance_ms(24);
    Pump();
    EXPECT_EQ(rec.missed.size(), 4u);
    clock.advance_ms(1);
    Pump();
    EXPECT_EQ(rec.missed.size(), 5u);
}

TEST_F(QuickTimers, MergingKeepsOneMessageQueuedAndCountsWhatWasMerged) {
    Make(25, true);
    timer->SetEnabled(true);
    clock.advance_ms(100);
    // Four ticks are due, but the first one's message is still waiting, so the other three are
    // only counted.
    EXPECT_EQ(winsys::pending_message_count(), 1u);
    Pump();
    EXPECT_EQ(rec.missed, (std::vector<int>{0}));
    clock.advance_ms(25); // the three merged ticks travel with the next one
    Pump();
    EXPECT_EQ(rec.missed, (std::vector<int>{0, 3}));

    // A handler slower than the interval gets one delivery per run, with the merged count.
    rec.missed.clear();
    // The tick at 150 ms starts a handler that runs the clock on to 250, so the ticks at 175, 200,
    // 225 and 250 fall due inside it. They queue nothing and show up as 4 in the delivery at 275.
    rec.work_ms = 100;
    clock.advance_ms(25);
    Pump(); // runs the handler, which lets four ticks fall due
    EXPECT_EQ(winsys::pending_message_count(), 0u);
    rec.work_ms = 0;
    clock.advance_ms(25);
    Pump();
    EXPECT_EQ(rec.missed, (std::vector<int>{0, 4}));
}

// A merging master delivers to itself, then to each linked timer from the last linked to the
// first; the linked timers need not be enabled.
TEST_F(QuickTimers, LinkedTimersAreDrivenByTheirMaster) {
    struct Named {
        const char* Name;
        std::vector<std::string>* Log;
        void Tick(TObject*) { Log->push_back(Name); }
    };
    std::vector<std::string> log;
    // Each handler logs its own letter, so the log shows the order of delivery across timers, not
    // just the number.
    Named a{"A", &log}, b{"B", &log}, c{"C", &log};
    Make(25, true);
    timer->OnTimer = TNotifyEvent(&a, &Named::Tick);
    TOwned<TQuickTimer> second = MakeOwned<TQuickTimer>(nullptr), third = MakeOwned<TQuickTimer>(nullptr);
    second->OnTimer = TNotifyEvent(&b, &Named::Tick);
    third->OnTimer = TNotifyEvent(&c, &Named::Tick);
    // B is linked before C, so one master tick logs A, C, B. Neither linked timer is ever enabled
    // here.
    timer->LinkTimer(second.get());
    timer->LinkTimer(third.get());
    timer->SetEnabled(true);
    clock.advance_ms(25);
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "B"}));
    timer->UnlinkTimer(second.get());
    clock.advance_ms(25);
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "B", "A", "C"}));
    timer->SetEnabled(false);
    third.reset(); // a freed linked timer is dropped from its master's links
    timer->SetEnabled(true);
    clock.advance_ms(25);
    Pump();
    EXPECT_EQ(log.back(), "A");
    // Three entries, then two after the unlink, then one. A link to the freed timer left behind
    // would be followed through a dangling pointer.
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(QuickTimers, IntervalChangeWhileDisabledDoesNotStart) {
    Make(25, false);
    // Setting an interval must not arm a disabled timer, even though 200 ms, four of the new
    // periods, then pass.
    timer->SetInterval(50);
    EXPECT_FALSE(timer->Running());
    clock.advance_ms(200);
    Pump();
    EXPECT_TRUE(rec.missed.empty());

    // While enabled the new interval takes effect at once.
    timer->SetEnabled(true);
    // 30 ms at the new 10 ms period gives three ticks; the old 50 ms period would have given none.
    timer->SetInterval(10);
    clock.advance_ms(30);
    Pump();
    EXPECT_EQ(rec.missed.size(), 3u);

    // Zero is no period: the timer does not start.
    timer->SetEnabled(false);
    timer->SetInterval(0);
    timer->SetEnabled(true);
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(QuickTimers, DisablingInsideOnTimerLeavesNoFurtherTick) {
    Make(25, false);
    timer->SetEnabled(true);
    clock.advance_ms(100); // four plain ticks queued
    // The first delivery disables the timer while three more of its messages are queued, so
    // disabling has to remove those as well as stop new ticks.
    rec.disable_inside = true;
    Pump();
    EXPECT_EQ(rec.missed.size(), 1u);
    clock.advance_ms(100);
    Pump();
    EXPECT_EQ(rec.missed.size(), 1u);
    EXPECT_EQ(winsys::pending_message_count(), 0u);
}

TEST_F(QuickTimers, StopPurgesOnlyItsOwnMessages) {
    Make(25, false);
    Recorder other_rec;
    auto other = MakeOwned<TQuickTimer>(nullptr);
    other->SetInterval(25);
    other->OnTimer = TNotifyEvent(&other_rec, &Recorder::Tick);
    timer->SetEnabled(true);
    other->SetEnabled(true);
    // Each timer has ticks at 25 and 50 ms, making four messages. Disabling one must take out its
    // two and leave the other's two in place.
    clock.advance_ms(50);
    EXPECT_EQ(winsys::pending_message_count(), 4u);
    timer->SetEnabled(false);
    EXPECT_EQ(winsys::pending_message_count(), 2u);
    Pump();
    EXPECT_TRUE(rec.missed.empty());
    EXPECT_EQ(other_rec.missed.size(), 2u);
}

TEST_F(QuickTimers, TimerFreedInsideItsHandlerIsNotTouchedAgain) {
    // Held by a raw pointer because the handler frees it. The fixture's own timer stays empty, so
    // TearDown has nothing to free a second time.
    auto* raw = new TQuickTimer(nullptr);
    raw->SetInterval(10);
    raw->OnTimer = TNotifyEvent(&rec, &Recorder::Tick);
    rec.free_inside = true;
    raw->SetEnabled(true);
    clock.advance_ms(30);
    Pump(); // ASan: the delivery must not touch the freed timer, nor deliver its other ticks
    EXPECT_EQ(rec.missed.size(), 1u);
}

TEST_F(QuickTimers, ResolutionIsRecordedOnlyWhenRequested) {
    // The count is shared by all timers, so the test compares against a starting value rather than
    // zero.
    int before = QuickTimerResolutionRequests();
    // The joystick poll: 25 ms, no resolution, merging, initially disabled.
    auto joy = MakeOwned<TQuickTimer>(nullptr);
    joy->SetInterval(25);
    // With -1 no request is made, so the shared count must not move.
    joy->SetResolution(-1);
    joy->NoOverflow = true;
    EXPECT_EQ(joy->ActiveResolution(), -1);
    EXPECT_EQ(QuickTimerResolutionRequests(), before);
    EXPECT_FALSE(joy->Enabled());

    auto fine = MakeOwned<TQuickTimer>(nullptr);
    fine->SetResolution(1);
    EXPECT_EQ(fine->ActiveResolution(), 1);
    EXPECT_EQ(QuickTimerResolutionRequests(), before + 1);
    fine->SetResolution(2); // replaces, does not stack
    EXPECT_EQ(QuickTimerResolutionRequests(), before + 1);
    // Destroying a timer gives back its request, which returns the count to the starting value.
    fine.reset();
    EXPECT_EQ(QuickTimerResolutionRequests(), before);
}

TEST_F(QuickTimers, DeliveryWindowIsAHiddenMessageOnlyWindowOfItsClass) {
    Make(25, false);
    timer->SetEnabled(true);
    auto cls = winsys::find_class(u"TTimerWindow");
    ASSERT_TRUE(cls.has_value());
    clock.advance_ms(25);
    winsys::Message m;
    // NoRemove leaves the message queued, so its fields can be inspected without a delivery. The
    // timer's address travels in wparam, which tells apart timers that have messages queued.
    ASSERT_TRUE(winsys::peek_message(m, 0, WM_QUICKTIMER, WM_QUICKTIMER, winsys::pm::NoRemove));
    EXPECT_EQ(m.message, 36860u);
    EXPECT_EQ(m.wparam, reinterpret_cast<winsys::WParam>(timer.get()));
    EXPECT_TRUE(winsys::is_message_only(m.window));
    EXPECT_EQ(winsys::window_class_name(m.window), u"TTimerWindow");
    EXPECT_FALSE(winsys::is_window_visible(m.window));
}

TEST_F(QuickTimers, DesignModeReportsSuccessWithoutRunning) {
    Make(25, false);
    timer->SetDesigning(true);
    timer->SetEnabled(true);
    // At design time the two states part: Enabled reports what was asked for, while Running shows
    // that no ticking was started.
    EXPECT_TRUE(timer->Enabled());
    EXPECT_FALSE(timer->Running());
}

TEST_F(QuickTimers, VideoModeLandsTicksJustAfterARefresh) {
    winsys::headless::ScreenConfig screen;
    screen.refresh_hz = 50; // 20 ms frames
    winsys::headless::configure_screen(screen);
    Make(25, false);
    timer->Mode = QT_Video;
    timer->SetEnabled(true);
    // Pumping after every millisecond keeps the recorded time within about 1 ms of the true one,
    // which is why the checks below allow 1.01.
    for (int i = 0; i < 300; ++i) {
        clock.advance_ms(1);
        Pump();
    }
    ASSERT_GE(rec.at_ms.size(), 6u);
    EXPECT_LE(winsys::pending_message_count(), 1u);
    // After the first tick every one falls 2 ms after a frame boundary, the interval rounded to
    // whole frames (25 ms is nearest to one 20 ms frame).
    for (std::size_t i = 1; i < rec.at_ms.size(); ++i) {
        // The remainder is the time since the last frame boundary: a tick at 42 ms gives 2.
        double phase = std::fmod(rec.at_ms[i], 20.0);
        EXPECT_NEAR(phase, 2.0, 1.01) << i;
        // The gap before entry 1 is skipped because it starts at the first tick, which is not tied
        // to a refresh.
        if (i > 1) {
            EXPECT_NEAR(rec.at_ms[i] - rec.at_ms[i - 1], 20.0, 1.01) << i;
        }
    }
    // The screen settings are global and TearDown does not touch them, so the defaults are put
    // back here.
    winsys::headless::configure_screen({});
}

// A stop request must match both the object and the method of the running handler. The shared
// timer is not owned by the fixture, so it has to be stopped before the local handler objects go
// out of scope.
TEST_F(QuickTimers, SharedControlTimerStopsOnlyForItsOwnHandler) {
    Recorder a, b;
    StartControlTimer(10, TNotifyEvent(&a, &Recorder::Tick));
    ASSERT_NE(ControlTimer(), nullptr);
    EXPECT_TRUE(ControlTimer()->NoOverflow);
    EXPECT_FALSE(StopControlTimer(TNotifyEvent(&a, &Recorder::Other))); // same object, other code
    EXPECT_FALSE(StopControlTimer(TNotifyEvent(&b, &Recorder::Tick)));  // same code, other object
    TObject unrelated;
    EXPECT_FALSE(StopControlTimerFor(&unrelated));
    // One delivery here shows that the three refused stops left the timer running.
    clock.advance_ms(10);
    Pump();
    EXPECT_EQ(a.missed.size(), 1u);
    EXPECT_TRUE(StopControlTimer(TNotifyEvent(&a, &Recorder::Tick)));
    EXPECT_FALSE(ControlTimer()->Enabled());

    struct Control : TObject {
        int ticks = 0;
        void Tick(TObject*) { ++ticks; }
    } control;
    // Starting again with another handler reuses the shared timer after a stop, and this time the
    // stop names only the object.
    StartControlTimer(10, TNotifyEvent(&control, &Control::Tick));
    clock.advance_ms(10);
    Pump();
    EXPECT_EQ(control.ticks, 1);
    EXPECT_TRUE(StopControlTimerFor(&control));
    clock.advance_ms(50);
    Pump();
    EXPECT_EQ(control.ticks, 1);
}

} // namespace
