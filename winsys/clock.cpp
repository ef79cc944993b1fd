/*
 * Routes all time queries through one replaceable clock, by default the steady system clock.
 * Installing a clock or advancing a manual one first reports the change to the core, then settles
 * the timer queues, after the new time is already visible.
 */
#include "winsys/clock.h"

#include <atomic>
#include <chrono>

#include "winsys/core.h"

namespace winsys {

namespace detail {
void settle_timer_queues(); // timer_queue.cpp
}

namespace {

class RealClock : public Clock {
public:
    std::int64_t now_ns() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

RealClock g_real;
std::atomic<Clock*> g_clock{&g_real};

} // namespace

ManualClock::ManualClock(std::int64_t start_ns) : now_(start_ns) {}

std::int64_t ManualClock::now_ns() const {
    return now_.load();
}

void ManualClock::advance_ms(double ms) {
    advance_ns(static_cast<std::int64_t>(ms * 1e6));
}

void ManualClock::advance_ns(std::int64_t ns) {
    now_.fetch_add(ns);
    detail::clock_changed();
    detail::settle_timer_queues();
}

void set_clock(Clock* clock) {
    // Null restores the real clock. Only the pointer is stored, so a clock must outlive its use
    // here.
    g_clock.store(clock ? clock : &g_real);
    detail::clock_changed();
    detail::settle_timer_queues();
}

std::int64_t now_ns() {
    return g_clock.load()->now_ns();
}

std::uint32_t tick_count() {
    // The cast wraps the count to 0 after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(now_ns() / 1'000'000);
}

std::int64_t performance_counter() {
    return now_ns();
}

std::int64_t performance_frequency() {
    return 1'000'000'000;
}

namespace detail {
bool clock_is_manual() {
    return g_clock.load() != &g_real;
}
} // namespace detail

} // namespace winsys
