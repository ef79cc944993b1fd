/*
 * Runs timer callbacks on one thread per queue, which sleeps until the earliest due time. Other
 * threads edit the timer map under the state's mutex and notify the condition variable, so the
 * thread looks again at what comes next. The same variable wakes callers that wait for a callback
 * to return or for the queue to settle. Callbacks run with the mutex released and may therefore
 * create, change or remove timers themselves.
 */
#include "winsys/timer_queue.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "winsys/clock.h"
#include "winsys/core.h"

namespace winsys {

namespace {

// Held by shared_ptr, so a record taken out of the map during its callback lives until the queue
// thread and a waiting remove() are done with it.
struct Timer {
    std::function<void()> callback;
    std::int64_t due = 0;
    std::int64_t period = 0;
    int running = 0;
    bool removed = false;
};

constexpr std::int64_t kMs = 1'000'000;

} // namespace

struct TimerQueue::State {
    std::mutex m;
    std::condition_variable cv;
    std::map<TimerId, std::shared_ptr<Timer>> timers;
    TimerId next_id = 1;
    std::thread thread;
    std::thread::id thread_id;
    bool stop = false;
    // settle(): the thread reports when it has nothing due for the asked generation.
    std::uint64_t wanted = 0;
    std::uint64_t settled = 0;

    void run();
    void start_locked();
};

namespace {

std::mutex g_registry_m;
std::set<TimerQueue::State*> g_registry;

} // namespace

// Needs m held: run() blocks on m at its start, so it first sees the map once the caller's edit is
// complete.
void TimerQueue::State::start_locked() {
    if (thread.joinable()) return;
    thread = std::thread([this] { run(); });
}

void TimerQueue::State::run() {
    std::unique_lock lock(m);
    thread_id = std::this_thread::get_id();
    while (!stop) {
        const std::int64_t now = now_ns();
        std::shared_ptr<Timer> next;
        for (auto& [id, t] : timers)
            if (!next || t->due < next->due) next = t;
        if (next && next->due <= now) {
            ++next->running;
            // The due time advances before the callback runs, so a change() made inside the
            // callback has the last word. With a 10 ms period, a due time of 100 ms and the clock
            // at 125 ms, calls follow for 100, 110 and 120, then the thread waits for 130.
            if (next->period > 0) {
                // Fixed rate: one call per period passed; after a long stall of the real clock
                // the schedule restarts from now instead of bursting.
                next->due += next->period;
                if (!detail::clock_is_manual() && next->due < now - 1000 * kMs)
                    next->due = now + next->period;
            } else {
                for (auto it = timers.begin(); it != timers.end(); ++it)
                    if (it->second == next) {
                        timers.erase(it);
                        break;
                    }
            }
            auto cb = next->callback;
            lock.unlock();
            cb();
            lock.lock();
            --next->running;
            cv.notify_all();
            continue;
        }
        // Reached only when no timer is due at the time just read, so a settle request is answered
        // after the due callbacks have returned.
        if (settled != wanted) {
            settled = wanted;
            cv.notify_all();
        }
        if (next && !detail::clock_is_manual()) {
            cv.wait_for(lock, std::chrono::nanoseconds(next->due - now));
        } else {
            cv.wait(lock);
        }
    }
}

TimerQueue::TimerQueue() : state_(std::make_shared<State>()) {
    std::lock_guard lock(g_registry_m);
    g_registry.insert(state_.get());
}

TimerQueue::~TimerQueue() {
    {
        std::lock_guard lock(g_registry_m);
        g_registry.erase(state_.get());
    }
    {
        std::lock_guard lock(state_->m);
        state_->stop = true;
        state_->cv.notify_all();
    }
    // The join waits for a callback in progress; timers still pending are dropped, since run()
    // checks stop before it picks the next one.
    if (state_->thread.joinable()) state_->thread.join();
}

TimerQueue& TimerQueue::default_queue() {
    // The window system lives longer than the queue, whose callbacks post to it.
    detail::core();
    static TimerQueue queue;
    return queue;
}

TimerQueue::TimerId TimerQueue::create(std::function<void()> callback, std::uint32_t due_ms,
                                       std::uint32_t period_ms) {
    if (!callback) return 0;
    auto t = std::make_shared<Timer>();
    t->callback = std::move(callback);
    t->due = now_ns() + static_cast<std::int64_t>(due_ms) * kMs;
    t->period = static_cast<std::int64_t>(period_ms) * kMs;
    std::lock_guard lock(state_->m);
    const TimerId id = state_->next_id++;
    state_->timers.emplace(id, std::move(t));
    state_->start_locked();
    state_->cv.notify_all();
    return id;
}

bool TimerQueue::change(TimerId id, std::uint32_t due_ms, std::uint32_t period_ms) {
    std::lock_guard lock(state_->m);
    auto it = state_->timers.find(id);
    if (it == state_->timers.end()) return false;
    it->second->due = now_ns() + static_cast<std::int64_t>(due_ms) * kMs;
    it->second->period = static_cast<std::int64_t>(period_ms) * kMs;
    state_->cv.notify_all();
    return true;
}

bool TimerQueue::remove(TimerId id, bool wait_for_callback) {
    std::unique_lock lock(state_->m);
    auto it = state_->timers.find(id);
    if (it == state_->timers.end()) return false;
    std::shared_ptr<Timer> t = it->second;
    state_->timers.erase(it);
    t->removed = true;
    // A callback that removes its own timer cannot wait for itself.
    if (wait_for_callback && std::this_thread::get_id() != state_->thread_id)
        state_->cv.wait(lock, [&] { return t->running == 0; });
    return true;
}

bool TimerQueue::on_queue_thread() const {
    std::lock_guard lock(state_->m);
    return std::this_thread::get_id() == state_->thread_id;
}

namespace detail {

// The registry lock is held throughout, so a queue's destructor, which takes it first, cannot free
// a state that is being waited on. Queues without a thread are skipped, and so is the calling
// thread's own queue, which could not answer while blocked here.
void settle_timer_queues() {
    std::vector<TimerQueue::State*> states;
    std::lock_guard reg(g_registry_m);
    for (TimerQueue::State* s : g_registry) {
        std::unique_lock lock(s->m);
        if (!s->thread.joinable() || std::this_thread::get_id() == s->thread_id) continue;
        const std::uint64_t gen = ++s->wanted;
        s->cv.notify_all();
        s->cv.wait(lock, [&] { return s->settled >= gen || s->stop; });
    }
}

} // namespace detail

} // namespace winsys
