#include "companions/glyphorra/src/anim_clock.h"

#include <algorithm>
#include <chrono>

namespace glyphorra {

namespace {
bool Same(const GlyAnimMethod& a, const GlyAnimMethod& b) {
    return a.Code == b.Code && a.Object == b.Object;
}
} // namespace

AnimClock& AnimClock::Shared() {
    static AnimClock clock;
    return clock;
}

AnimClock::~AnimClock() {
    StopThread();
}

void AnimClock::Acquire() {
    std::lock_guard lock(mutex_);
    ++refs_;
}

void AnimClock::Release() {
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        if (refs_ > 0 && --refs_ == 0) last = true;
    }
    if (last) StopThread();
}

std::int64_t AnimClock::Now() {
    if (host_.NowMs) return host_.NowMs(host_.Context);
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int32_t AnimClock::AddCallback(GlyAnimMethod m, std::int32_t callNow) {
    if (!m.Code) return 0;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [&](const Entry& e) { return e.Alive && Same(e.Method, m); });
        if (it != entries_.end()) return 2;
        // After an idle spell the first tick reports one period, not the whole pause: an animation
        // that starts now must not jump to its end. The worker starts a new period grid then.
        const bool idle =
            std::none_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.Alive; });
        if (idle) {
            lastTick_ = -1;
            restartGrid_ = true;
        }
        entries_.push_back({m, true});
        EnsureThread();
        if (idle) wake_.notify_all();
    }
    if (callNow) m.Code(m.Object);
    return 1;
}

void AnimClock::RemoveCallback(GlyAnimMethod m) {
    std::lock_guard lock(mutex_);
    for (Entry& e : entries_)
        if (e.Alive && Same(e.Method, m)) e.Alive = false;
    Compact();
}

void AnimClock::RemoveAllOf(void* object) {
    std::lock_guard lock(mutex_);
    for (Entry& e : entries_)
        if (e.Method.Object == object) e.Alive = false;
    Compact();
}

void AnimClock::Compact() {
    if (ticking_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.Alive; });
}

std::int32_t AnimClock::ElapsedTicks() {
    std::lock_guard lock(mutex_);
    return elapsedTicks_;
}

std::int32_t AnimClock::Elapsed() {
    std::lock_guard lock(mutex_);
    return elapsedMs_;
}

void AnimClock::SetInterval(std::int32_t ms) {
    {
        std::lock_guard lock(mutex_);
        const std::int32_t interval = std::clamp(ms, 1, 1000);
        if (interval == interval_) return;
        interval_ = interval;
        // The counted periods start again from the last tick; the worker's next tick comes one
        // new period after the current one was due, never at once.
        if (lastTick_ >= 0) {
            gridOrigin_ = lastTick_ - interval_ / 2;
            lastPeriod_ = 0;
        }
        restartGrid_ = true;
    }
    wake_.notify_all();
}

std::int32_t AnimClock::Interval() {
    std::lock_guard lock(mutex_);
    return interval_;
}

std::int32_t AnimClock::CallbackCount() {
    std::lock_guard lock(mutex_);
    return static_cast<std::int32_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.Alive; }));
}

void AnimClock::SetHost(const GlyClockHost* host) {
    StopThread();
    std::lock_guard lock(mutex_);
    host_ = host ? *host : GlyClockHost{};
    lastTick_ = -1;
    pending_ = false;
    EnsureThread();
}

void AnimClock::Tick() {
    std::size_t count = 0;
    {
        std::lock_guard lock(mutex_);
        const std::int64_t now = Now();
        if (lastTick_ < 0) {
            // The first tick after an idle spell counts one period. Periods are counted on a
            // grid half a period before the ticks, so that the small lateness of each delivery
            // neither loses nor doubles one, and the counts add up to the periods elapsed.
            elapsedMs_ = interval_;
            elapsedTicks_ = 1;
            gridOrigin_ = now - interval_ / 2;
            lastPeriod_ = 0;
        } else {
            elapsedMs_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(now - lastTick_, 0, 1 << 30));
            const std::int64_t period = std::max<std::int64_t>(0, now - gridOrigin_) / interval_;
            elapsedTicks_ =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(period - lastPeriod_, 0, 1 << 30));
            lastPeriod_ = std::max(lastPeriod_, period);
        }
        lastTick_ = now;
        pending_ = false;
        count = entries_.size();
        ++ticking_;
    }
    for (std::size_t i = 0; i < count; ++i) {
        GlyAnimMethod m{};
        {
            std::lock_guard lock(mutex_);
            if (!entries_[i].Alive) continue;
            m = entries_[i].Method;
        }
        m.Code(m.Object);
    }
    std::lock_guard lock(mutex_);
    --ticking_;
    Compact();
}

void AnimClock::Deliver(void* self) {
    static_cast<AnimClock*>(self)->Tick();
}

void AnimClock::EnsureThread() {
    if (thread_.joinable() || !host_.PostToGui || refs_ == 0 || entries_.empty()) return;
    stop_ = false;
    thread_ = std::thread([this] { ThreadMain(); });
}

void AnimClock::StopThread() {
    std::thread t;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        t = std::move(thread_);
    }
    wake_.notify_all();
    if (t.joinable() && t.get_id() != std::this_thread::get_id())
        t.join();
    else if (t.joinable())
        t.detach();
}

void AnimClock::ThreadMain() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    auto due = Clock::now() + std::chrono::milliseconds(interval_);
    restartGrid_ = false;
    while (!stop_) {
        // Ticks fall on the period grid: a wake-up before the due time (a callback added or
        // removed, the interval changed) posts nothing.
        if (wake_.wait_until(lock, due, [this] { return stop_ || restartGrid_; })) {
            if (stop_) break;
            restartGrid_ = false;
            due = Clock::now() + std::chrono::milliseconds(interval_);
            continue;
        }
        const auto period = std::chrono::milliseconds(interval_);
        due += period;
        // A worker that was held up skips the periods it missed rather than catching up.
        if (const auto now = Clock::now(); due <= now) due += period * ((now - due) / period + 1);
        if (pending_ || entries_.empty() || !host_.PostToGui) continue;
        pending_ = true;
        const GlyClockHost host = host_;
        lock.unlock();
        const bool queued = host.PostToGui(host.Context, &AnimClock::Deliver, this) != 0;
        lock.lock();
        if (!queued) pending_ = false;
    }
}

} // namespace glyphorra
