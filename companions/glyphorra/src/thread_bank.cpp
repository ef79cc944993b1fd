/*
 * Splits a job into numbered bands that the caller and the workers draw from one shared atomic
 * counter, so a quick thread simply takes more of them. RunBands publishes the job under mutex_,
 * raises generation_ to wake the workers, joins in through RunSome and then waits until Finished
 * reaches Count. Acquire and Release count users, and the last Release joins the threads.
 */
#include "companions/glyphorra/src/thread_bank.h"

#include <algorithm>

namespace glyphorra {

namespace {
thread_local bool tInBand = false;
}

ThreadBank& ThreadBank::Shared() {
    static ThreadBank bank;
    return bank;
}

ThreadBank::~ThreadBank() {
    Stop();
}

void ThreadBank::Acquire() {
    std::lock_guard lock(mutex_);
    if (refs_++ > 0 || !workers_.empty()) return;
    stop_ = false;
    const unsigned hw = std::thread::hardware_concurrency();
    // One hardware thread is left for the caller: 4 give 3 workers, 16 are capped at 7, and an
    // unknown count of 0 still gives 1.
    const unsigned n = std::clamp(hw > 1 ? hw - 1 : 1u, 1u, 7u);
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { Worker(); });
}

void ThreadBank::Release() {
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        last = refs_ > 0 && --refs_ == 0;
    }
    if (last) Stop();
}

void ThreadBank::Stop() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Taken out under the lock but joined outside it, because a worker needs mutex_ to see
        // stop_ and leave.
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (auto& t : workers) t.join();
}

std::int32_t ThreadBank::ThreadCount() {
    std::lock_guard lock(mutex_);
    return static_cast<std::int32_t>(workers_.size()) + 1;
}

void ThreadBank::RunSome(Job& job) {
    for (;;) {
        const std::int32_t i = job.Next.fetch_add(1);
        if (i >= job.Count) return;
        tInBand = true;
        job.Fn(job.Ctx, i, job.Count);
        tInBand = false;
        std::lock_guard lock(mutex_);
        if (++job.Finished == job.Count) done_.notify_all();
    }
}

void ThreadBank::Worker() {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        // This copy keeps the job alive for a worker that wakes after RunBands has already
        // returned.
        std::shared_ptr<Job> job = job_;
        lock.unlock();
        if (job) RunSome(*job);
        lock.lock();
    }
}

void ThreadBank::RunBands(void (*fn)(void*, std::int32_t, std::int32_t), void* ctx, std::int32_t count) {
    if (!fn || count <= 0) return;
    bool inline_ = tInBand || count == 1;
    {
        std::lock_guard lock(mutex_);
        inline_ = inline_ || workers_.empty();
    }
    if (inline_) {
        for (std::int32_t i = 0; i < count; ++i) fn(ctx, i, count);
        return;
    }
    std::lock_guard one(jobMutex_);
    auto job = std::make_shared<Job>();
    job->Fn = fn, job->Ctx = ctx, job->Count = count;
    {
        std::lock_guard lock(mutex_);
        job_ = job;
        ++generation_;
    }
    wake_.notify_all();
    RunSome(*job);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return job->Finished == job->Count; });
    job_.reset();
}

} // namespace glyphorra
