// run on the audio thread while the main thread saves and restores state. LV2 lets save run
// beside run; restore beside run is outside the rules, but it is what an editor recomputing
// tension off the audio thread looks like to run: the state lock is held elsewhere, and run must
// pass the block without waiting, then tick on. The thread sanitizer tree runs this.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "lilv_host.h"

namespace lv2test {
namespace {

TEST(ThreadsTest, SaveAndRestoreBesideRun) {
    LilvHost host;
    Instance plug(host);
    ASSERT_TRUE(plug);
    plug.control("fourteen_bit") = 1;
    const std::vector<uint8_t> block = plug.saved_block();
    const LV2_URID chunk = host.urids().map(LV2_ATOM__Chunk);

    std::atomic<bool> done{false};
    std::atomic<int> saves{0}, blocks{0};
    std::thread main_thread([&] {
        // Tension changes take the state lock inside the plug-in on this thread. One round per 50
        // blocks: a thread that restored without pause would hold the lock through whole time
        // slices of a loaded machine, and every block in them would pass without a tick.
        std::vector<uint8_t> changed = block;
        int next = 0;
        while (!done.load()) {
            if (blocks.load() < next) {
                std::this_thread::yield();
                continue;
            }
            next = blocks.load() + 50;
            changed[16] = static_cast<uint8_t>(saves.load() % 128); // X Tension
            plug.restore_block(changed, chunk, LV2_STATE_IS_POD);
            plug.saved_block();
            saves.fetch_add(1);
        }
    });
    // Blocks of the audio thread, with the target flipping and the tension port moving too.
    for (int i = 0; i < 4000; ++i) {
        plug.control("x_level") = (i / 200) % 2 ? 65536.0f : 0.0f;
        plug.control("y_tension") = static_cast<float>(i % 256 - 128);
        plug.run(256);
        blocks.fetch_add(1);
    }
    // The other thread may start late on a busy machine: its first round is waited for, bounded.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (saves.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done.store(true);
    main_thread.join();
    EXPECT_GT(saves.load(), 0);
    EXPECT_GT(plug.midi().size(), 100u); // ticks went on
}

} // namespace
} // namespace lv2test
