// The host's tick thread: calls an instance's TickStep at the rate a tempo gives (beats per
// minute times ticks per quarter note), holding the host's state lock around each tick so the
// plug-in's LockState keeps ticks out while it recomputes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "host/plugin_library.h"

namespace host {

class HostObject;

struct Tempo {
    double beats_per_minute = 120.0;
    int32_t ticks_per_quarter = 96;
    double ticks_per_second() const { return beats_per_minute / 60.0 * ticks_per_quarter; }
};

// Tells the instance the tempo (command hcTiming).
void send_tempo(const PluginInstance& instance, const Tempo& tempo);

class Ticker {
public:
    Ticker(const PluginInstance& instance, HostObject& host) : instance_(instance), host_(host) {}
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;
    ~Ticker() { stop(); }

    // Runs `ticks` ticks on the tick thread; with real_time false, without waiting between them.
    // on_tick (may be empty) runs on the tick thread after each tick with the tick's number (1..).
    void start(const Tempo& tempo, uint64_t ticks, bool real_time,
               std::function<void(uint64_t)> on_tick = {});
    // Waits until the ticks are done.
    void wait();
    // Ends the ticking early and waits for the thread.
    void stop();
    uint64_t ticks_done() const { return ticks_done_.load(std::memory_order_relaxed); }

private:
    const PluginInstance& instance_;
    HostObject& host_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> ticks_done_{0};
};

} // namespace host
