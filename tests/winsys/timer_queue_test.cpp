/*
 * Checks timer timing, removal and thread identity by letting callbacks bump counters and
 * comparing the counts. Three of the four tests drive the queue through an injected ManualClock,
 * so due times are reached by advance_ms and not by waiting. The removal test goes back to real
 * time because it needs a callback that is still running when remove is called.
 */
#include "winsys/timer_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/winsys/test_support.h"

namespace {

using namespace winsys_test;

struct TimerQueueTest : ::testing::Test {
    void SetUp() override { set_clock(&clock); }
    void TearDown() override { set_clock(nullptr); }
    ManualClock clock;
    TimerQueue queue;
};

TEST_F(TimerQueueTest, DueTimeThenPeriodOnInjectedTime) {
    std::atomic<int> calls{0};
    const auto id = queue.create([&] { ++calls; }, 10, 25);
    ASSERT_NE(id, 0u);
    clock.advance_ms(9);
    EXPECT_EQ(calls.load(), 0);
    clock.advance_ms(1);
    EXPECT_EQ(calls.load(), 1);
    clock.advance_ms(100); // four periods passed
    // The calls fall 10, 35, 60, 85 and 110 ms after creation, and the clock now stands at 110.
    EXPECT_EQ(calls.load(), 5);
    ASSERT_TRUE(queue.change(id, 50, 0)); // once, 50 ms from now
    clock.advance_ms(49);
    EXPECT_EQ(calls.load(), 5);
    clock.advance_ms(200);
    EXPECT_EQ(calls.load(), 6);
    EXPECT_FALSE(queue.change(id, 1, 1)); // one-shot timers are gone after their call
    EXPECT_FALSE(queue.remove(id, true));
    EXPECT_EQ(queue.create(nullptr, 1, 1), 0u);
}

TEST_F(TimerQueueTest, RemoveWaitsForARunningCallbackAndNothingRunsAfterwards) {
    set_clock(nullptr); // real time: the callback really runs while we remove
    std::atomic<bool> inside{false}, finished{false};
    std::atomic<int> calls{0};
    const auto id = queue.create(
        [&] {
            ++calls;
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            finished = true;
        },
        0, 1);
    while (!inside) std::this_thread::yield();
    // A callback has started by now, so remove has to wait out its 40 ms sleep; otherwise finished
    // could still be false.
    ASSERT_TRUE(queue.remove(id, true));
    EXPECT_TRUE(finished.load());
    const int after = calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls.load(), after);
}

TEST_F(TimerQueueTest, ACallbackMayRemoveItsOwnTimer) {
    std::atomic<int> calls{0};
    TimerQueue::TimerId id = 0;
    // Holds the callback back until the result of create is stored in id, which the callback
    // reads.
    std::atomic<bool> ready{false};
    id = queue.create(
        [&] {
            while (!ready) std::this_thread::yield();
            ++calls;
            EXPECT_TRUE(queue.on_queue_thread());
            // Waiting for the running callback here would mean waiting for itself, so this call
            // must return without doing so.
            queue.remove(id, true);
        },
        5, 5);
    ready = true;
    clock.advance_ms(50);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_FALSE(queue.on_queue_thread());
}

TEST_F(TimerQueueTest, TicksPostedFromTheQueueThreadArriveOnTheWindowThread) {
    Recorder r;
    const Wnd w = make(r, Bounds(0, 0, 10, 10), 0, 0);
    pump();
    const auto id = TimerQueue::default_queue().create([&] { post_message(w, 36860, 1, 0); }, 25, 25);
    clock.advance_ms(75);
    pump();
    EXPECT_EQ(r.count(36860), 3);
    // The callback refers to the local w, so the timer on the shared queue must go before this
    // test returns.
    TimerQueue::default_queue().remove(id, true);
    clock.advance_ms(75);
    pump();
    EXPECT_EQ(r.count(36860), 3);
    destroy_window(w);
}

} // namespace
