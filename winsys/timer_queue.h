// Timer queues: callbacks at a due time and then periodically, run on the queue's own thread.
//
// Use: TimerQueue::default_queue().create(callback, due, period); change(); remove(id, true)
// waits until a running callback has returned, so nothing of the timer runs afterwards (unless
// called from its own callback, which cannot wait for itself). Time comes from clock.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "winsys/api.h"

namespace winsys {

class WINSYS_API TimerQueue {
public:
    using TimerId = std::uint64_t;

    TimerQueue();
    ~TimerQueue();
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;

    // The process's queue (its thread starts on first use).
    static TimerQueue& default_queue();

    // First call after `due_ms`, then every `period_ms` (0: once). Returns 0 without a callback.
    TimerId create(std::function<void()> callback, std::uint32_t due_ms, std::uint32_t period_ms);
    // Reschedules from now. False for an unknown timer.
    bool change(TimerId id, std::uint32_t due_ms, std::uint32_t period_ms);
    // False for an unknown timer.
    bool remove(TimerId id, bool wait_for_callback);
    // True when called from inside one of this queue's callbacks.
    bool on_queue_thread() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace winsys
