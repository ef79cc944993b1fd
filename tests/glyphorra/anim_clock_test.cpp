#include "tests/glyphorra/glyphorra_lib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// A host whose time the test sets and whose GUI queue the test empties.
struct FakeHost {
    std::int64_t Now = 1000;
    std::mutex Mutex;
    std::vector<std::pair<void (*)(void*), void*>> Queue;
    bool Posting = false;
    bool RealTime = false; // the steady clock instead of Now

    GlyClockHost Host() {
        GlyClockHost h{};
        h.NowMs = [](void* c) { return static_cast<FakeHost*>(c)->Now; };
        if (RealTime)
            h.NowMs = [](void*) -> std::int64_t {
                using namespace std::chrono;
                return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
            };
        if (Posting)
            h.PostToGui = [](void* c, void (*fn)(void*), void* arg) {
                auto* self = static_cast<FakeHost*>(c);
                std::lock_guard lock(self->Mutex);
                self->Queue.emplace_back(fn, arg);
                return 1;
            };
        h.Context = this;
        return h;
    }
    int Pump() {
        std::vector<std::pair<void (*)(void*), void*>> q;
        {
            std::lock_guard lock(Mutex);
            q.swap(Queue);
        }
        for (auto& [fn, arg] : q) fn(arg);
        return static_cast<int>(q.size());
    }
};

// Polls the condition until it holds or the bound passes; the bound is only reached on a fault.
template <class F>
bool WaitFor(F done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Counter {
    int Calls = 0;
    std::function<void()> Then;
    static void Hit(void* self) {
        auto* c = static_cast<Counter*>(self);
        ++c->Calls;
        if (c->Then) c->Then();
    }
    static void Other(void* self) { static_cast<Counter*>(self)->Calls += 100; }
    GlyAnimMethod Method() { return {&Counter::Hit, this}; }
    GlyAnimMethod OtherMethod() { return {&Counter::Other, this}; }
};

class AnimClock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(GlyphorraLib::Get().AcquireTimer, nullptr);
        clock = GlyphorraLib::Get().AcquireTimer();
        host_ = host.Host();
        clock->SetHost(&host_);
        clock->SetInterval(17);
    }
    void TearDown() override {
        clock->SetHost(nullptr);
        clock->Release();
    }
    FakeHost host;
    GlyClockHost host_{};
    GlyAnimTimer* clock = nullptr;
};

TEST_F(AnimClock, AddReportsAddedOrPresentAndCallNowCallsOnce) {
    Counter a, b;
    EXPECT_EQ(clock->AddCallback(a.Method(), 0), 1);
    EXPECT_EQ(a.Calls, 0);
    EXPECT_EQ(clock->AddCallback(a.Method(), 1), 2); // present: no call-now
    EXPECT_EQ(a.Calls, 0);
    EXPECT_EQ(clock->AddCallback(b.Method(), 1), 1);
    EXPECT_EQ(b.Calls, 1);
    EXPECT_EQ(clock->AddCallback(GlyAnimMethod{nullptr, &a}, 1), 0);
    EXPECT_EQ(clock->CallbackCount(), 2);
    clock->Tick();
    EXPECT_EQ(a.Calls, 1);
    EXPECT_EQ(b.Calls, 2);
    clock->RemoveCallback(a.Method());
    clock->Tick();
    EXPECT_EQ(a.Calls, 1);
    EXPECT_EQ(b.Calls, 3);
    clock->RemoveAllOf(&b);
    EXPECT_EQ(clock->CallbackCount(), 0);
}

TEST_F(AnimClock, RemoveAllOfAnObjectLeavesOthers) {
    Counter a, b;
    clock->AddCallback(a.Method(), 0);
    clock->AddCallback(a.OtherMethod(), 0);
    clock->AddCallback(b.Method(), 0);
    EXPECT_EQ(clock->CallbackCount(), 3);
    clock->RemoveAllOf(&a);
    EXPECT_EQ(clock->CallbackCount(), 1);
    clock->Tick();
    EXPECT_EQ(a.Calls, 0);
    EXPECT_EQ(b.Calls, 1);
    clock->RemoveAllOf(&b);
}

TEST_F(AnimClock, CallbacksMayRemoveThemselvesAndOthersDuringATick) {
    Counter a, b, c;
    a.Then = [&] { clock->RemoveCallback(a.Method()); };
    b.Then = [&] { clock->RemoveAllOf(&c); };
    clock->AddCallback(a.Method(), 0);
    clock->AddCallback(b.Method(), 0);
    clock->AddCallback(c.Method(), 0);
    clock->Tick();
    EXPECT_EQ(a.Calls, 1);
    EXPECT_EQ(b.Calls, 1);
    EXPECT_EQ(c.Calls, 0); // removed before its turn
    clock->Tick();
    EXPECT_EQ(a.Calls, 1);
    EXPECT_EQ(b.Calls, 2);
    EXPECT_EQ(clock->CallbackCount(), 1);
    clock->RemoveAllOf(&b);
}

TEST_F(AnimClock, ElapsedFollowsTheInjectedTime) {
    Counter a;
    clock->AddCallback(a.Method(), 0);
    clock->Tick();
    struct Step {
        std::int64_t Advance;
        std::int32_t Ms, Ticks;
    };
    for (const Step& s : {Step{17, 17, 1}, Step{34, 34, 2}, Step{50, 50, 3}, Step{5, 5, 0}, Step{0, 0, 0}}) {
        host.Now += s.Advance;
        clock->Tick();
        EXPECT_EQ(clock->Elapsed(), s.Ms);
        EXPECT_EQ(clock->ElapsedTicks(), s.Ticks);
    }
    host.Now -= 100; // a clock that goes back yields no negative time
    clock->Tick();
    EXPECT_EQ(clock->Elapsed(), 0);
    clock->RemoveAllOf(&a);
}

TEST_F(AnimClock, AnAnimationStartingAfterAnIdleSpellSeesOnePeriod) {
    Counter a, b;
    clock->AddCallback(a.Method(), 0);
    clock->Tick();
    clock->RemoveAllOf(&a);
    host.Now += 5000; // nothing animates for five seconds
    clock->AddCallback(b.Method(), 0);
    clock->Tick();
    EXPECT_EQ(clock->Elapsed(), 17);
    EXPECT_EQ(clock->ElapsedTicks(), 1);
    host.Now += 34; // while running, elapsed follows the time again
    clock->Tick();
    EXPECT_EQ(clock->Elapsed(), 34);
    clock->RemoveAllOf(&b);
}

TEST_F(AnimClock, TheWorkerPostsTicksToTheGuiThreadOneAtATime) {
    host.Posting = true;
    host_ = host.Host();
    clock->SetHost(&host_);
    clock->SetInterval(2);
    Counter a;
    clock->AddCallback(a.Method(), 0);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(host.Mutex);
        return !host.Queue.empty();
    }));
    // The worker goes on waking while its tick waits; however many periods that takes on a busy
    // machine, nothing more is posted.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(host.Pump(), 1); // ticks merge while one waits
    EXPECT_EQ(a.Calls, 1);
    EXPECT_TRUE(WaitFor([&] {
        host.Pump();
        return a.Calls >= 3;
    }));
    EXPECT_GE(a.Calls, 3);
    clock->RemoveAllOf(&a);
    clock->SetHost(nullptr);
    host.Pump();
    const int calls = a.Calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    host.Pump();
    EXPECT_EQ(a.Calls, calls);
}

// One callback runs for 34 periods while a second one is added and removed every 4 ms, as hover
// fades starting and ending do: the ticks stay one per period, and the elapsed ticks they report
// add up to the periods that passed.
TEST_F(AnimClock, CallbacksComingAndGoingDoNotMoveTheTicks) {
    host.Posting = true;
    host.RealTime = true;
    host_ = host.Host();
    clock->SetHost(&host_);
    clock->SetInterval(17);
    Counter a, b;
    int periods = 0;
    a.Then = [&] { periods += clock->ElapsedTicks(); };
    clock->AddCallback(a.Method(), 0);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(34 * 17);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        if (i % 2 == 0)
            clock->AddCallback(b.Method(), 0);
        else
            clock->RemoveCallback(b.Method());
        host.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    host.Pump();
    clock->RemoveAllOf(&a);
    clock->RemoveAllOf(&b);
    clock->SetHost(nullptr);
    EXPECT_LE(a.Calls, 40);
    EXPECT_GE(periods, 22);
    EXPECT_LE(periods, 40);
}

// A busy loop of interval changes back and forth posts nothing before a period has passed.
TEST_F(AnimClock, IntervalChangesWakeTheWorkerWithoutATick) {
    host.Posting = true;
    host_ = host.Host();
    clock->SetHost(&host_);
    clock->SetInterval(300);
    Counter a;
    clock->AddCallback(a.Method(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host.Pump(); // a clock that was idle may tick as it starts
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        clock->SetInterval(i % 2 ? 300 : 299);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const int posted = host.Pump();
    if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(250)) {
        EXPECT_EQ(posted, 0);
    }
    clock->RemoveAllOf(&a);
    clock->SetHost(nullptr);
    host.Pump();
}

TEST_F(AnimClock, IntervalIsKeptWithinSaneBounds) {
    clock->SetInterval(0);
    EXPECT_EQ(clock->Interval(), 1);
    clock->SetInterval(16);
    EXPECT_EQ(clock->Interval(), 16);
}

} // namespace
