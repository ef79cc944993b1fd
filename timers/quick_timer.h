// Quick timers: periodic ticks made on the timer-queue thread and delivered to the window
// thread as message 36860 (wparam: the timer, lparam: the merged-tick count) through one hidden
// message-only window of class "TTimerWindow", so OnTimer always runs on the thread that owns
// the windows.
//
// Modes: plain posts every tick; NoOverflow merges ticks while one is still undelivered (at most
// one message per timer is queued, and the handler sees how many ticks were merged); QT_Video
// also re-arms each tick to fall just after a display refresh when the display reports its
// timing. Stop waits for a running tick and removes the timer's undelivered messages, so no
// tick of a stopped timer is ever delivered.
#pragma once

#include "forms/component.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

enum class TQuickTimerMode { QT_Normal, QT_Video };
using enum TQuickTimerMode;

// The private message of the delivery window.
constexpr std::uint32_t WM_QUICKTIMER = 36860;
// The Resolution a stored timer gets when none is written.
constexpr int kQuickTimerStreamedResolution = 4;

class TQuickBaseTimer : public TComponent {
public:
    using TComponent::TComponent;
};

class TQuickCustomTimer : public TQuickBaseTimer {
public:
    explicit TQuickCustomTimer(TComponent* AOwner);
    ~TQuickCustomTimer() override;
    void BeforeDestruction() override;

    // Starts (again) with the current settings; true when the timer runs (or in design mode).
    virtual bool Start();
    virtual void Stop();
    bool Running() const { return timer_id_.load() != 0; }

    int Interval() const { return interval_; }
    void SetInterval(int value);
    // Timer resolution wanted while set (-1: none). The window system offers no resolution to
    // raise, so the request is only recorded.
    int Resolution() const { return resolution_; }
    void SetResolution(int value);
    int ActiveResolution() const { return active_resolution_; }

    bool NoOverflow = false;
    TQuickTimerMode Mode = QT_Normal;

    // While OnTimer runs: the ticks merged into this delivery.
    int MissedTicks() const { return delivered_missed_; }

    // Linked timers tick with this one (merging mode), last linked first, whether they are
    // enabled or not (an enabled one also keeps its own ticks).
    void LinkTimer(TQuickCustomTimer* timer);
    void UnlinkTimer(TQuickCustomTimer* timer);

protected:
    virtual bool IsEnabled() const { return true; }
    // The delivery on the window thread.
    virtual void Timer() {}
    void ClearPending() { pending_.store(false, std::memory_order_relaxed); }

private:
    friend struct QuickTimerWindow;
    void PlainTick();
    void MergingTick();
    void VideoTick();
    void Post();
    void PostMerged();
    void Deliver(int missed);

    int interval_ = 100;
    int resolution_ = -1;
    int active_resolution_ = -1;
    std::atomic<std::uint64_t> timer_id_{0};
    std::atomic<bool> pending_{false};
    std::atomic<int> missed_{0};
    int delivered_missed_ = 0;
    std::int64_t interval_counts_ = 0;
    std::mutex links_mutex_;
    std::vector<TQuickCustomTimer*> links_;
};

class TQuickTimer : public TQuickCustomTimer {
public:
    explicit TQuickTimer(TComponent* AOwner) : TQuickCustomTimer(AOwner) {}
    ~TQuickTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    TNotifyEvent OnTimer;

protected:
    bool IsEnabled() const override { return enabled_; }
    void Timer() override;

private:
    bool enabled_ = false;
};

// Number of timer-resolution requests held by live timers.
int QuickTimerResolutionRequests();

// The shared control timer (merging), created on first use.
void StartControlTimer(int interval, TNotifyEvent handler);
// Disables it when its handler is that method (code and object); false otherwise.
bool StopControlTimer(TNotifyEvent handler);
// Disables it when its handler is bound to that object; false otherwise.
bool StopControlTimerFor(const TObject* control);
// The shared control timer, or none before first use.
TQuickTimer* ControlTimer();
