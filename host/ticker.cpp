/*
 * Runs an instance's ticks on a thread of its own and passes it the tempo. start launches the
 * thread, wait joins it, and stop raises an atomic flag that the loop reads before each tick. The
 * instance and the host are held by reference and must outlive the ticking.
 */
#include "host/ticker.h"

#include <chrono>
#include <mutex>

#include "host/host_object.h"

namespace host {

void send_tempo(const PluginInstance& instance, const Tempo& tempo) {
    // The record lives in this stack frame, so its address is good only during the call.
    TTimingRecord record{tempo.beats_per_minute, tempo.ticks_per_quarter, 0};
    instance.host_command(hcTiming, 0, reinterpret_cast<intptr_t>(&record));
}

void Ticker::start(const Tempo& tempo, uint64_t ticks, bool real_time,
                   std::function<void(uint64_t)> on_tick) {
    // Must come first: assigning to a thread that is still joinable would terminate the program,
    // and stop() sets the flag cleared below.
    stop();
    stopping_.store(false);
    ticks_done_.store(0);
    // A zero or negative rate becomes one tick per second, which keeps the division below defined.
    const double per_second = tempo.ticks_per_second() > 0 ? tempo.ticks_per_second() : 1.0;
    thread_ = std::thread([this, ticks, real_time, per_second, on_tick = std::move(on_tick)] {
        using clock = std::chrono::steady_clock;
        const auto begin = clock::now();
        for (uint64_t i = 1; i <= ticks && !stopping_.load(std::memory_order_relaxed); ++i) {
            {
                std::lock_guard lock(host_.state_lock());
                instance_.tick_step();
            }
            ticks_done_.store(i, std::memory_order_relaxed);
            if (on_tick) on_tick(i);
            // Each deadline counts from begin, so lateness does not add up: at 120 beats and 96
            // ticks per quarter, tick 192 is due after exactly one second.
            if (real_time)
                std::this_thread::sleep_until(begin + std::chrono::duration_cast<clock::duration>(
                                                          std::chrono::duration<double>(i / per_second)));
        }
    });
}

void Ticker::wait() {
    if (thread_.joinable()) thread_.join();
}

void Ticker::stop() {
    // A sleep in progress is not cut short; the thread sees the flag once it wakes.
    stopping_.store(true);
    wait();
}

} // namespace host
