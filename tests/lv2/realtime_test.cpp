// run() on the audio thread allocates nothing, from the very first block on, whatever a block
// brings: tempo changes of every number type and nonsense tempi, every parameter port moving
// (tensions included, whose recomputation takes the state lock), new channels, controllers and
// modes, events no one knows, a full output sequence, blocks of 0, 1 and 4096 frames. Every
// malloc of the process is counted, the plug-in library's and libstdc++'s operator new included.
// And run() never waits for a lock: with another thread (the editor's, say) holding the plug-in's
// state lock, a block passes at once. The process's mutex calls are watched for that. The
// sanitizer trees keep their own allocator and mutex interceptors and skip both.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "lilv_host.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORNEX_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(VORNEX_SANITIZED)
#define VORNEX_COUNT_MALLOC 0
#else
#define VORNEX_COUNT_MALLOC 1
#endif

#if VORNEX_COUNT_MALLOC
namespace {
thread_local bool Counting = false;
thread_local uint64_t Allocations = 0;
} // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t size) {
    if (Counting) ++Allocations;
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    if (Counting) ++Allocations;
    return __libc_calloc(count, size);
}
void* realloc(void* at, size_t size) {
    if (Counting) ++Allocations;
    return __libc_realloc(at, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    if (Counting) ++Allocations;
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** at, size_t alignment, size_t size) {
    if (Counting) ++Allocations;
    *at = __libc_memalign(alignment, size);
    return *at ? 0 : 12; // ENOMEM
}
}

namespace {
using MutexCall = int (*)(pthread_mutex_t*);
MutexCall RealLock = nullptr, RealTryLock = nullptr;
// On the thread that watches: the first mutex it tried, and the locks it found taken.
thread_local bool Watching = false;
thread_local pthread_mutex_t* FirstTried = nullptr;
thread_local int WaitedLocks = 0, RefusedTries = 0;
} // namespace

extern "C" {
int pthread_mutex_lock(pthread_mutex_t* mutex) {
    if (!RealLock) RealLock = reinterpret_cast<MutexCall>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (Watching) {
        if (!RealTryLock)
            RealTryLock = reinterpret_cast<MutexCall>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
        if (RealTryLock(mutex) == 0) return 0;
        ++WaitedLocks;
    }
    return RealLock(mutex);
}
int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    if (!RealTryLock) RealTryLock = reinterpret_cast<MutexCall>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
    const int result = RealTryLock(mutex);
    if (Watching) {
        if (!FirstTried) FirstTried = mutex;
        if (result != 0) ++RefusedTries;
    }
    return result;
}
}
#endif

namespace lv2test {
namespace {

// What one block brings.
struct Block {
    uint32_t frames;
    double bpm; // 0: no position event
    const char* number_type;
    bool unknown_event;
    float param_shift; // added to every parameter port (ports clamp to their ranges)
    float channel, x_controller, fourteen_bit;
    uint32_t midi_capacity;
};

TEST(RealtimeTest, RunAllocatesNothingWhateverABlockBrings) {
#if !VORNEX_COUNT_MALLOC
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#else
    LilvHost host;
    Instance plug(host);
    ASSERT_TRUE(plug);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Block blocks[] = {
        {256, 0, nullptr, false, 0, 1, 16, 0, 8192},
        {256, 137, LV2_ATOM__Float, false, 30000, 1, 16, 1, 8192},
        {7, 61, LV2_ATOM__Double, true, -50000, 16, 0, 1, 8192},
        {4096, 200, LV2_ATOM__Int, false, 20000, 16, 31, 0, 8192},
        {4096, 97, LV2_ATOM__Long, true, -7, 3, 119, 1, 8192},
        {0, 1e9, LV2_ATOM__Double, false, 90000, 5, 64, 1, 8192},
        {1, 0.0, LV2_ATOM__Float, false, -90000, 5, 64, 0, 8192},
        {4096, nan, LV2_ATOM__Double, true, 12345, 9, 2, 1, 40}, // room for one message
        {4096, -120, LV2_ATOM__Double, false, -12345, 9, 2, 1, 0},
        {256, 1e9, LV2_ATOM__Float, false, 777, 2, 3, 1, 8192},
    };
    const char* params[] = {"x_level", "x_min", "x_max",     "x_tension", "y_level",
                            "y_min",   "y_max", "y_tension", "speed",     "acceleration"};
    std::vector<uint64_t> midi_out(8192 / 8 + 1);
    const uint32_t in = plug.index("control"), out = plug.index("midi_out");
    const uint8_t note[3] = {0x90, 60, 100};
    uint64_t total = 0;
    for (const Block& b : blocks) {
        // Everything a host prepares before calling run, outside the count.
        plug.input().clear();
        if (b.unknown_event) plug.input().raw(0, host.urids().map(LV2_MIDI__MidiEvent), note, 3);
        if (b.number_type) plug.input().position(b.frames / 2, b.bpm, b.number_type);
        if (b.unknown_event) plug.input().raw(b.frames, host.urids().map("urn:nobody#knows"), note, 3);
        for (const char* p : params) plug.control(p) += b.param_shift;
        plug.control("channel") = b.channel;
        plug.control("x_controller") = b.x_controller;
        plug.control("fourteen_bit") = b.fourteen_bit;
        lilv_instance_connect_port(plug.lilv(), in, plug.input().mutable_sequence());
        lilv_instance_connect_port(plug.lilv(), out, midi_out.data());
        const LV2_Atom header{b.midi_capacity, 0};
        std::memcpy(midi_out.data(), &header, sizeof header);

        Allocations = 0;
        Counting = true;
        lilv_instance_run(plug.lilv(), b.frames);
        Counting = false;
        EXPECT_EQ(Allocations, 0u) << "block of " << b.frames << " frames at " << b.bpm << " BPM";
        total += Allocations;
    }
    EXPECT_EQ(total, 0u);
    // The count sees what it must: one allocation outside run is counted.
    Counting = true;
    void* probe = std::malloc(16);
    Counting = false;
    std::free(probe);
    EXPECT_EQ(Allocations, 1u);
#endif
}

TEST(RealtimeTest, AnotherThreadHoldingTheStateLockNeverMakesRunWait) {
#if !VORNEX_COUNT_MALLOC
    GTEST_SKIP() << "the sanitizer intercepts the mutex calls itself";
#else
    LilvHost host;
    Instance plug(host);
    ASSERT_TRUE(plug);
    // The first mutex a block tries is the state lock.
    Watching = true;
    plug.run(256);
    Watching = false;
    pthread_mutex_t* state_lock = FirstTried;
    ASSERT_NE(state_lock, nullptr);
    ASSERT_EQ(WaitedLocks, 0);
    const float x_out = plug.control("x_out");
    const int32_t tension_before = plug.saved_params()[3];

    std::atomic<bool> holding{false}, done{false};
    std::thread editor([&] {
        RealLock(state_lock);
        holding = true;
        // Held until the block is over; a run that waited would end the hold after two seconds.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        pthread_mutex_unlock(state_lock);
    });
    while (!holding) std::this_thread::yield();
    // A block whose tension ports move: the plug-in's tension recomputation locks the state lock.
    plug.control("x_tension") = 64;
    plug.control("y_tension") = -64;
    plug.input().position(10, 137.0);
    Watching = true;
    plug.run(256);
    Watching = false;
    done = true;
    editor.join();
    EXPECT_EQ(WaitedLocks, 0) << "run waited for a lock another thread held";
    EXPECT_EQ(RefusedTries, 1) << "the block did not find the state lock taken";
    // The block passed without ticks or hand-over; the next one does both.
    EXPECT_EQ(plug.saved_params()[3], tension_before);
    EXPECT_EQ(plug.control("x_out"), x_out);
    plug.run(256);
    EXPECT_EQ(plug.saved_params()[3], 64);
    EXPECT_EQ(plug.saved_params()[7], -64);
    EXPECT_NE(plug.control("x_out"), x_out);
#endif
}

} // namespace
} // namespace lv2test
