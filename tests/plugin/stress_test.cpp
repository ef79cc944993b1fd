// The host's tick thread runs TickStep while the window thread sets parameters, sends commands
// and loads and saves state. Run under ThreadSanitizer, this shows the shared fields are free of
// data races; in every build it checks the outputs stay sound throughout.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "host/ticker.h"
#include "plug_fixture.h"

namespace {

using StressTest = PlugTest;

TEST_F(StressTest, TicksAgainstParameterChangesAndStateLoads) {
    std::atomic<bool> out_of_range{false};
    host.set_output_observer([&](int, intptr_t value) {
        if (value < 0 || value > 65536) out_of_range.store(true, std::memory_order_relaxed);
    });

    std::vector<std::vector<uint8_t>> states;
    for (int32_t level : {0, 20000, 65536}) {
        Set(0, level);
        Set(3, level == 0 ? -100 : 100);
        states.push_back(Save());
    }

    host::Ticker ticker(plug, host);
    // The tick thread runs until the window thread's work is done. The work starts once the
    // thread has ticked and sent an output (on a busy machine it may start late); the bound is
    // only reached on a fault.
    ticker.start({120.0, 96}, UINT64_MAX, false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((ticker.ticks_done() == 0 || host.output_count(0) == 0) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::mt19937 random(99);
    for (int round = 0; round < 20000; ++round) {
        const int32_t index = static_cast<int32_t>(random() % 10);
        // Scaled sets keep every parameter in its own range, so outputs stay within 0..65536.
        plug.param_value(index, static_cast<int32_t>(random() % 65537), 0x21 | (random() % 2 ? 0x04 : 0));
        switch (random() % 8) {
        case 0:
            Load(states[random() % states.size()]);
            break;
        case 1:
            plug.host_command(2, 0, 0);
            break;
        case 2:
            host::send_tempo(plug, {120.0, random() % 2 ? 96 : 192});
            break;
        case 3:
            Save();
            break;
        case 4:
            plug.host_command(0, 0, random() % 2);
            break;
        case 5:
            plug.host_command(1, 0, random() % 2 ? 0x10 : 0);
            break;
        default:
            break;
        }
    }
    ticker.stop();
    EXPECT_GT(ticker.ticks_done(), 0u);
    EXPECT_FALSE(out_of_range.load());
    EXPECT_EQ(host.lock_depth(), 0);
    EXPECT_GT(host.output_count(0), 0u);
}

} // namespace
