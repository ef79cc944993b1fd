/*
 * Turns periodic callbacks of the timer queue into messages for the window thread. Start makes
 * sure the shared window exists and creates a queue timer; its tick routine posts the timer's
 * address, and the window procedure looks that address up in the live set before it calls Timer.
 * The two threads meet in a few atomics (timer id, pending flag, missed count), while the live set
 * and each link list have their own mutex. Where both locks are needed, the live mutex is taken
 * first.
 */
#include "timers/quick_timer.h"

#include "winsys/clock.h"
#include "winsys/queue.h"
#include "winsys/screen.h"
#include "winsys/timer_queue.h"
#include "winsys/window.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>

namespace {

// Counts the timers whose active_resolution_ is 0 or more; SetResolution gives the old request
// back before it takes a new one.
std::atomic<int> resolution_requests{0};

} // namespace

// The delivery window and the bookkeeping shared by all timers of this copy of the library.
struct QuickTimerWindow {
    std::atomic<winsys::Wnd> window{0};
    std::u16string class_name = u"TTimerWindow";
    bool class_registered = false;
    std::mutex live_mutex;
    // Plain pointers, not owned. An address taken from a message may be dereferenced only after it
    // is found here.
    std::set<TQuickCustomTimer*> live;
    TOwned<TQuickTimer> control_timer;
    bool unloaded = false;

    // The bookkeeping is never destroyed: timers owned by objects that go after the static
    // objects (the application's components, at exit) still find it.
    static QuickTimerWindow& Get() {
        static QuickTimerWindow* instance = new QuickTimerWindow;
        return *instance;
    }

    // Library unload: every timer stops and the window goes, while the timer queue and the
    // window system are still there (Ensure made them before the object that calls this).
    void Unload() {
        // Goes before the lock, because destroying the timer takes live_mutex in BeforeDestruction
        // and a std::mutex cannot be locked twice by one thread.
        control_timer.reset();
        {
            std::lock_guard lock(live_mutex);
            unloaded = true;
            // Zeroing each id here leaves nothing for the timer's own later Stop to remove from
            // the queue.
            for (TQuickCustomTimer* timer : live)
                if (std::uint64_t id = timer->timer_id_.exchange(0))
                    winsys::TimerQueue::default_queue().remove(id, true);
        }
        winsys::Wnd w = window.exchange(0);
        if (w) winsys::destroy_window(w);
        if (class_registered) winsys::unregister_class(class_name);
        class_registered = false;
    }

    static winsys::LResult Proc(winsys::Wnd w, winsys::Msg msg, winsys::WParam wparam,
                                winsys::LParam lparam) {
        if (msg != WM_QUICKTIMER) return winsys::default_window_proc(w, msg, wparam, lparam);
        auto* timer = reinterpret_cast<TQuickCustomTimer*>(wparam);
        QuickTimerWindow& self = Get();
        // Enabled or not: a linked timer is driven by the timer it is linked to.
        if (!self.IsLive(timer)) return 0;
        timer->delivered_missed_ = static_cast<int>(lparam);
        timer->Timer();
        // The handler may have freed its timer.
        if (self.IsLive(timer)) {
            // Cleared only after the handler returns, so ticks that fall while it runs are counted
            // as missed instead of queueing another message.
            timer->pending_.store(false, std::memory_order_relaxed);
            timer->delivered_missed_ = 0;
        }
        return 0;
    }

    bool IsLive(TQuickCustomTimer* timer) {
        std::lock_guard lock(live_mutex);
        return live.count(timer) != 0;
    }

    bool EnsureClass() {
        if (class_registered) return true;
        auto existing = winsys::find_class(class_name);
        // A class of that name with another procedure belongs to an older copy: replace it.
        if (existing && existing->proc != &Proc) winsys::unregister_class(class_name);
        // Looked up again because the unregistering above can fail; the class is then still there
        // and the private name below is used.
        if (!winsys::find_class(class_name) &&
            winsys::register_class(winsys::WindowClass{class_name, &Proc, 0, 0})) {
            class_registered = true;
            return true;
        }
        // The other copy still has windows: take a name of our own rather than its procedure.
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "TTimerWindow.%p", reinterpret_cast<void*>(&Proc));
        class_name.assign(buffer, buffer + std::char_traits<char>::length(buffer));
        class_registered = winsys::register_class(winsys::WindowClass{class_name, &Proc, 0, 0});
        return class_registered;
    }

    winsys::Wnd Ensure() {
        winsys::Wnd w = window.load();
        if (w && winsys::is_window(w)) return w;
        if (unloaded) return 0;
        // Static objects are destroyed in reverse order of construction, so the queue must exist
        // before unload_at_exit does.
        winsys::TimerQueue::default_queue();
        static struct UnloadAtExit {
            ~UnloadAtExit() { QuickTimerWindow::Get().Unload(); }
        } unload_at_exit;
        (void)unload_at_exit;
        // Must come before class_name is read below, since EnsureClass may replace the name.
        if (!EnsureClass()) return 0;
        winsys::CreateParams cp;
        cp.class_name = class_name;
        cp.message_only = true;
        w = winsys::create_window(cp);
        window.store(w);
        return w;
    }
};

TQuickCustomTimer::TQuickCustomTimer(TComponent* AOwner) : TQuickBaseTimer(AOwner) {
    QuickTimerWindow& w = QuickTimerWindow::Get();
    std::lock_guard lock(w.live_mutex);
    w.live.insert(this);
}

TQuickCustomTimer::~TQuickCustomTimer() {
    BeforeDestruction();
}

// Runs twice for a TQuickTimer, whose destructor calls it before this class's destructor does. On
// the second pass the timer id is 0, the resolution is -1 and live no longer holds the timer, so
// those steps change nothing.
void TQuickCustomTimer::BeforeDestruction() {
    Stop();
    SetResolution(-1);
    QuickTimerWindow& w = QuickTimerWindow::Get();
    {
        std::lock_guard lock(w.live_mutex);
        // A linked timer may still have posted for this one after Stop. Proc drops such a message
        // once the address has left live.
        if (w.live.erase(this)) {
            // No other timer may keep ticking a link to this one.
            for (TQuickCustomTimer* other : w.live) {
                std::lock_guard links(other->links_mutex_);
                auto& l = other->links_;
                l.erase(std::remove(l.begin(), l.end(), this), l.end());
            }
        }
    }
    {
        std::lock_guard links(links_mutex_);
        links_.clear();
    }
    TQuickBaseTimer::BeforeDestruction();
}

// An unchanged value does not restart the period. An enabled timer given 0 or less stays enabled
// without ticking until a positive interval starts it again.
void TQuickCustomTimer::SetInterval(int value) {
    if (value == interval_) return;
    Stop();
    interval_ = value;
    if (IsEnabled()) Start();
}

void TQuickCustomTimer::SetResolution(int value) {
    if (value == resolution_) return;
    resolution_ = value;
    if (active_resolution_ >= 0) {
        active_resolution_ = -1;
        resolution_requests.fetch_sub(1);
    }
    // There are no system capabilities to clamp against: the request is kept as it is.
    if (value >= 0) {
        active_resolution_ = value;
        resolution_requests.fetch_add(1);
    }
}

int QuickTimerResolutionRequests() {
    return resolution_requests.load();
}

bool TQuickCustomTimer::Start() {
    if (IsDesigning()) return true;
    Stop();
    // A period of zero or less would be a busy loop (or a single shot): not a periodic timer.
    if (interval_ <= 0) return false;
    if (!QuickTimerWindow::Get().Ensure()) return false;
    // Chosen once per start: changing NoOverflow or Mode on a running timer takes effect at the
    // next Start.
    void (TQuickCustomTimer::*routine)() =
        NoOverflow ? &TQuickCustomTimer::MergingTick : &TQuickCustomTimer::PlainTick;
    winsys::VBlankTiming timing;
    std::int64_t frequency = winsys::performance_frequency();
    // Without a usable display timing, video mode falls back to the routine chosen above.
    if (Mode == QT_Video && frequency > 0 && winsys::vblank_timing(timing) && timing.period > 0) {
        routine = &TQuickCustomTimer::VideoTick;
        // The interval in performance-counter units: 16 ms at 10,000,000 counts a second is
        // 160,000.
        interval_counts_ = static_cast<std::int64_t>(interval_) * frequency / 1000;
    }
    auto period = static_cast<std::uint32_t>(interval_);
    timer_id_ =
        winsys::TimerQueue::default_queue().create([this, routine] { (this->*routine)(); }, period, period);
    return timer_id_ != 0;
}

// The order matters. Removing the queue timer first means no tick of its own can post after the
// purge or set pending_ after the reset; a pending_ left true with no message queued would make
// PostMerged count misses and post nothing.
void TQuickCustomTimer::Stop() {
    if (std::uint64_t id = timer_id_.exchange(0)) winsys::TimerQueue::default_queue().remove(id, true);
    QuickTimerWindow& delivery = QuickTimerWindow::Get();
    if (winsys::Wnd w = delivery.window.load(); w) {
        auto timer = reinterpret_cast<winsys::WParam>(this);
        winsys::remove_queued_messages(w, WM_QUICKTIMER, WM_QUICKTIMER,
                                       [timer](const winsys::Message& m) { return m.wparam != timer; });
    }
    pending_.store(false, std::memory_order_relaxed);
    missed_.store(0, std::memory_order_relaxed);
    delivered_missed_ = 0;
}

void TQuickCustomTimer::Post() {
    winsys::post_message(QuickTimerWindow::Get().window.load(), WM_QUICKTIMER,
                         reinterpret_cast<winsys::WParam>(this), 0);
}

// For a 10 ms timer whose handler runs for 35 ms, the ticks at 10, 20 and 30 ms only raise missed_
// to 3, and the tick at 40 ms posts one message carrying 3.
void TQuickCustomTimer::PostMerged() {
    if (pending_.load(std::memory_order_relaxed)) {
        missed_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    int n = missed_.exchange(0, std::memory_order_relaxed);
    pending_.store(true, std::memory_order_relaxed);
    winsys::post_message(QuickTimerWindow::Get().window.load(), WM_QUICKTIMER,
                         reinterpret_cast<winsys::WParam>(this), n);
}

void TQuickCustomTimer::PlainTick() {
    Post();
}

// Linked timers get PostMerged rather than their own MergingTick, so links are followed one level
// deep and two timers linked to each other do not recurse.
void TQuickCustomTimer::MergingTick() {
    PostMerged();
    std::lock_guard lock(links_mutex_);
    for (auto it = links_.rbegin(); it != links_.rend(); ++it) (*it)->PostMerged();
}

void TQuickCustomTimer::VideoTick() {
    MergingTick();
    // Re-arm so the next tick falls just after a refresh.
    winsys::VBlankTiming timing;
    std::int64_t frequency = winsys::performance_frequency();
    if (frequency <= 0 || !winsys::vblank_timing(timing) || timing.period <= 0) return;
    std::int64_t r = timing.period;
    std::int64_t b = timing.last_vblank - winsys::performance_counter();
    // Moves b from the last refresh to the one nearest to an interval from now. With 10,000,000
    // counts a second, a period of 166,667, an interval of 160,000 and a refresh 50,000 counts
    // ago, b goes from -50,000 to 116,667, which makes due 11 + 2 = 13 ms.
    b += r * ((interval_counts_ + r / 2 - b) / r);
    std::int64_t due = b * 1000 / frequency + 2;
    if (due < 0 || due > std::numeric_limits<std::int32_t>::max()) due = 1;
    // Holds the wait to one and a half intervals, 24 ms for an interval of 16, when refreshes are
    // far apart.
    due = std::min<std::int64_t>(due, 3 * static_cast<std::int64_t>(interval_) / 2);
    if (due < 1) due = 1;
    auto d = static_cast<std::uint32_t>(due);
    // The period is set as well as the due time, so ticks go on at this rate if a later one
    // returns early for lack of display timing.
    winsys::TimerQueue::default_queue().change(timer_id_, d, d);
}

void TQuickCustomTimer::LinkTimer(TQuickCustomTimer* timer) {
    if (!timer || timer == this) return;
    std::lock_guard lock(links_mutex_);
    // A second entry would have the same tick call PostMerged twice and count a miss that never
    // happened.
    if (std::find(links_.begin(), links_.end(), timer) == links_.end()) links_.push_back(timer);
}

void TQuickCustomTimer::UnlinkTimer(TQuickCustomTimer* timer) {
    std::lock_guard lock(links_mutex_);
    links_.erase(std::remove(links_.begin(), links_.end(), timer), links_.end());
}

TQuickTimer::~TQuickTimer() {
    BeforeDestruction();
}

void TQuickTimer::SetEnabled(bool value) {
    if (value == enabled_) return;
    if (value) {
        ClearPending();
        // Takes the result of Start, so a timer that cannot run, such as one with interval 0,
        // stays disabled.
        enabled_ = Start();
    } else {
        Stop();
        enabled_ = false;
    }
}

void TQuickTimer::Timer() {
    if (OnTimer) OnTimer(this);
}

TQuickTimer* ControlTimer() {
    return QuickTimerWindow::Get().control_timer.get();
}

// Each call replaces the interval and handler of the one before. With the same interval a running
// timer keeps its phase, as neither setter restarts it.
void StartControlTimer(int interval, TNotifyEvent handler) {
    auto& holder = QuickTimerWindow::Get().control_timer;
    if (!holder) {
        holder = MakeOwned<TQuickTimer>(nullptr);
        holder->NoOverflow = true;
    }
    holder->SetInterval(interval);
    holder->OnTimer = handler;
    holder->SetEnabled(true);
}

// The handler has to match so that a caller already replaced by another cannot stop the newer
// one's ticks.
bool StopControlTimer(TNotifyEvent handler) {
    TQuickTimer* t = ControlTimer();
    if (!t || !(t->OnTimer == handler)) return false;
    t->SetEnabled(false);
    return true;
}

bool StopControlTimerFor(const TObject* control) {
    TQuickTimer* t = ControlTimer();
    if (!t || !t->OnTimer.IsBoundTo(control)) return false;
    t->SetEnabled(false);
    return true;
}
