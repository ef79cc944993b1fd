// The shared animation clock. A worker thread wakes on a grid of one interval and, while
// callbacks exist, asks the host to run one tick on the GUI thread (never more than one tick
// waits at a time); callbacks coming and going do not move the grid, except that the first one
// added to an idle clock starts a new grid. The tick measures the time since the previous one
// through the host's time source, counts the whole periods passed, and calls every callback;
// callbacks may add and remove callbacks, their own included, while it runs.
#pragma once

#include "companions/glyphorra/glyphorra.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace glyphorra {

class AnimClock final : public GlyAnimTimer {
public:
    AnimClock() = default;
    ~AnimClock();
    AnimClock(const AnimClock&) = delete;
    AnimClock& operator=(const AnimClock&) = delete;

    static AnimClock& Shared();
    void Acquire();

    std::int32_t AddCallback(GlyAnimMethod m, std::int32_t callNow) override;
    void RemoveCallback(GlyAnimMethod m) override;
    void RemoveAllOf(void* object) override;
    std::int32_t ElapsedTicks() override;
    std::int32_t Elapsed() override;
    void SetInterval(std::int32_t ms) override;
    void Release() override;
    void SetHost(const GlyClockHost* host) override;
    void Tick() override;
    std::int32_t Interval() override;
    std::int32_t CallbackCount() override;

private:
    struct Entry {
        GlyAnimMethod Method;
        bool Alive;
    };
    static void Deliver(void* self);
    std::int64_t Now();
    void EnsureThread();
    void StopThread();
    void ThreadMain();
    void Compact();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Entry> entries_;
    GlyClockHost host_{};
    std::int32_t interval_ = 17;
    std::int32_t elapsedMs_ = 0;
    std::int32_t elapsedTicks_ = 0;
    std::int64_t lastTick_ = -1;
    std::int64_t gridOrigin_ = 0; // host time the counted periods start from
    std::int64_t lastPeriod_ = 0; // periods counted up to the last tick
    bool restartGrid_ = false;    // the worker starts its period grid anew
    int ticking_ = 0;
    int refs_ = 0;
    bool pending_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace glyphorra
