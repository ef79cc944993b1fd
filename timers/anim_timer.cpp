/*
 * Connects method-pointer callbacks to the shared animation clock. Clock acquires it on first use
 * and gives it a host: a time source and a way to post calls to a message-only window, whose
 * procedure runs them. All state sits in the one Glue object, without locking, so calls belong on
 * the GUI thread. ReleaseAnimClock undoes everything, after which a new use may acquire the clock
 * again.
 */
#include "timers/anim_timer.h"

#include "display/gui_settings.h"
#include "loader/glyphorra_binding.h"
#include "winsys/clock.h"
#include "winsys/queue.h"
#include "winsys/screen.h"
#include "winsys/window.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr winsys::Msg kRunOnGui = 0x8FFD;

// One added callback; the clock holds a pointer to it as the method's object.
struct Callback {
    TNotifyEvent Event;
    static void Run(void* self) {
        const TNotifyEvent event = static_cast<Callback*>(self)->Event; // the call may remove it
        event(nullptr);
    }
};

struct Glue {
    GlyAnimTimer* Clock = nullptr;
    // The clock is handed this struct's address, and its Context points to Window, so both must
    // stay in place until SetHost(nullptr).
    GlyClockHost Host{};
    winsys::Wnd Window = 0;
    int Uses = 0;
    float Smoothing = 1;
    // Held by pointer because the clock keeps each Callback's address, which must not move when
    // the vector grows.
    std::vector<std::unique_ptr<Callback>> Callbacks;
};

Glue& G() {
    static Glue glue;
    return glue;
}

winsys::LResult GuiProc(winsys::Wnd window, winsys::Msg message, winsys::WParam wparam,
                        winsys::LParam lparam) {
    if (message == kRunOnGui) {
        // The message carries a function in wparam and its argument in lparam, as PostToGui packs
        // them.
        auto fn = reinterpret_cast<void (*)(void*)>(wparam);
        if (fn) fn(reinterpret_cast<void*>(lparam));
        return 0;
    }
    return winsys::default_window_proc(window, message, wparam, lparam);
}

winsys::Wnd GuiWindow() {
    // Registration is tried once per process, and a class that already exists will do; the window
    // is created anew on each call.
    static const bool registered = winsys::register_class({u"TAnimClockWindow", &GuiProc}) ||
                                   winsys::find_class(u"TAnimClockWindow").has_value();
    if (!registered) return 0;
    winsys::CreateParams p;
    p.class_name = u"TAnimClockWindow";
    p.message_only = true;
    return winsys::create_window(p);
}

GlyAnimTimer* Clock() {
    Glue& g = G();
    if (g.Uses > 0) return g.Clock;
    // Set before the attempt, so a failure is remembered and not retried until ReleaseAnimClock
    // resets it.
    g.Uses = 1;
    const TGlyphorraApi* api = Glyphorra();
    if (!api || !api->AcquireSharedAnimTimer) return nullptr;
    g.Clock = api->AcquireSharedAnimTimer();
    if (!g.Clock) return nullptr;
    g.Window = GuiWindow();
    g.Host.NowMs = [](void*) { return winsys::now_ns() / 1'000'000; };
    g.Host.PostToGui = [](void* ctx, void (*fn)(void*), void* arg) {
        const auto window = *static_cast<winsys::Wnd*>(ctx);
        return winsys::post_message(window, kRunOnGui, reinterpret_cast<winsys::WParam>(fn),
                                    reinterpret_cast<winsys::LParam>(arg))
                   ? 1
                   : 0;
    };
    g.Host.Context = &g.Window;
    // Without a window there is nothing to post to, so the host offers no such function.
    if (!g.Window) g.Host.PostToGui = nullptr;
    g.Clock->SetHost(&g.Host);
    AnimApplyFramePeriod();
    return g.Clock;
}

GlyAnimMethod MethodOf(Callback* c) {
    return GlyAnimMethod{&Callback::Run, c};
}

} // namespace

std::int32_t AnimAddCallback(const TNotifyEvent& callback, bool callNow) {
    GlyAnimTimer* clock = Clock();
    if (!clock || !callback) return 0;
    auto& list = G().Callbacks;
    if (std::any_of(list.begin(), list.end(), [&](const auto& c) { return c->Event == callback; })) return 2;
    // Stored before the clock hears of it, since callNow may run the callback inside AddCallback,
    // and the callback may look for itself to remove.
    list.push_back(std::make_unique<Callback>(Callback{callback}));
    Callback* added = list.back().get();
    const std::int32_t result = clock->AddCallback(MethodOf(added), callNow ? 1 : 0);
    // Searches by address rather than dropping the last entry, because a callback run just now may
    // have changed the list.
    if (result == 0) std::erase_if(list, [&](const auto& c) { return c.get() == added; });
    return result;
}

void AnimRemoveCallback(const TNotifyEvent& callback) {
    Glue& g = G();
    // Uses the stored clock instead of calling Clock, so that removing does not acquire one.
    if (!g.Clock) return;
    std::erase_if(g.Callbacks, [&](const std::unique_ptr<Callback>& c) {
        if (!(c->Event == callback)) return false;
        // The clock lets go of the callback before the erase frees it.
        g.Clock->RemoveCallback(MethodOf(c.get()));
        return true;
    });
}

void AnimRemoveAllBoundTo(const void* object) {
    Glue& g = G();
    if (!g.Clock || !object) return;
    std::erase_if(g.Callbacks, [&](const std::unique_ptr<Callback>& c) {
        if (c->Event.Object() != object) return false;
        g.Clock->RemoveCallback(MethodOf(c.get()));
        return true;
    });
}

std::int32_t AnimElapsedTicks() {
    return G().Clock ? G().Clock->ElapsedTicks() : 0;
}
std::int32_t AnimElapsed() {
    return G().Clock ? G().Clock->Elapsed() : 0;
}
std::int32_t AnimInterval() {
    return G().Clock ? G().Clock->Interval() : 17;
}
bool AnimClockAvailable() {
    return Clock() != nullptr;
}

float WheelSmoothingCoefficientFor(std::int32_t intervalMs, std::int32_t smoothingFactor) {
    if (smoothingFactor <= 0) return 1;
    // The share covered in one interval: 17 ms with a factor of 100 gives 1 - exp(-0.729), about
    // 0.52. Longer intervals raise it, larger factors lower it.
    return static_cast<float>(1 - std::exp(std::log(0.01) * intervalMs / (smoothingFactor * 1.07421875)));
}

void AnimApplyFramePeriod() {
    Glue& g = G();
    const double period = winsys::refresh_period_ms();
    // Rounded to whole milliseconds: 16.67 becomes 17, 6.94 becomes 7. The smoothing is stored
    // even without a clock.
    const std::int32_t interval = period > 0 ? static_cast<std::int32_t>(std::lround(period)) : 17;
    if (g.Clock) g.Clock->SetInterval(interval);
    g.Smoothing = WheelSmoothingCoefficientFor(interval, GuiSettings().SmoothingFactor);
}

float WheelSmoothingCoefficient() {
    return G().Smoothing;
}

// Decays multiply, so two ticks of 10 ms leave as much as one of 20 ms, whatever the frame rate.
// With T = 250, 17 ms leaves about 0.73.
double AnimDecay(double elapsedMs, double timeConstantMs) {
    if (timeConstantMs < 1) return 0;
    return std::exp(std::log(0.01) * elapsedMs / timeConstantMs);
}

void ReleaseAnimClock() {
    Glue& g = G();
    if (g.Uses == 0) return;
    g.Uses = 0;
    if (g.Clock) {
        // Callbacks and host are detached while their memory and the window still exist; only then
        // are the reference, the list and the window given up.
        for (const auto& c : g.Callbacks) g.Clock->RemoveCallback(MethodOf(c.get()));
        g.Clock->SetHost(nullptr);
        g.Clock->Release();
    }
    g.Callbacks.clear();
    if (g.Window) winsys::destroy_window(g.Window);
    g.Clock = nullptr;
    g.Window = 0;
}
