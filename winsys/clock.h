// Time of the whole system. Everything that reads time (message timers, timer queues, double
// clicks, tick counts) goes through here, so tests can put a manual clock in place.
//
// Use in tests: ManualClock clock; set_clock(&clock); ... clock.advance_ms(25) (timer-queue
// callbacks that fall due have run when it returns) ... set_clock(nullptr).
#pragma once

#include <atomic>
#include <cstdint>

#include "winsys/api.h"

namespace winsys {

class WINSYS_API Clock {
public:
    virtual ~Clock() = default;
    // Monotonic nanoseconds.
    virtual std::int64_t now_ns() const = 0;
};

class WINSYS_API ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t start_ns = 1'000'000'000);
    std::int64_t now_ns() const override;
    // Moves time on and waits until every timer-queue callback due by then has run (callbacks of
    // periodic timers run once per period passed). Callbacks must not wait for the thread that
    // moves the clock.
    void advance_ms(double ms);
    void advance_ns(std::int64_t ns);

private:
    std::atomic<std::int64_t> now_;
};

// nullptr puts the real monotonic clock back.
WINSYS_API void set_clock(Clock* clock);
WINSYS_API std::int64_t now_ns();
// Milliseconds, wrapping like the platform's 32-bit tick count.
WINSYS_API std::uint32_t tick_count();
// Performance counter and its frequency (counts per second).
WINSYS_API std::int64_t performance_counter();
WINSYS_API std::int64_t performance_frequency();

} // namespace winsys
