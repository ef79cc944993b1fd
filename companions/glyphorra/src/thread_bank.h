// The shared worker pool for banded drawing. Workers start on first acquisition; one job runs at
// a time, the calling thread takes bands too, and a job started from inside a band runs inline.
#pragma once

#include "companions/glyphorra/glyphorra.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace glyphorra {

class ThreadBank final : public GlyThreadBank {
public:
    ThreadBank() = default;
    ~ThreadBank();
    ThreadBank(const ThreadBank&) = delete;
    ThreadBank& operator=(const ThreadBank&) = delete;

    static ThreadBank& Shared();
    void Acquire();

    void Release() override;
    std::int32_t ThreadCount() override;
    void RunBands(void (*fn)(void*, std::int32_t, std::int32_t), void* ctx, std::int32_t count) override;

private:
    struct Job {
        void (*Fn)(void*, std::int32_t, std::int32_t);
        void* Ctx;
        std::int32_t Count;
        std::atomic<std::int32_t> Next{0};
        std::int32_t Finished = 0; // under mutex_
    };
    void Worker();
    void RunSome(Job& job);
    void Stop();

    std::mutex jobMutex_; // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    int refs_ = 0;
    bool stop_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<Job> job_;
};

} // namespace glyphorra
