#include "controls/base/anim_link.h"

#include "controls/base/quick_custom_control.h"
#include "controls/base/quick_graphic_control.h"
#include "timers/anim_timer.h"

namespace {

TNotifyEvent FadeTick(TControl* control) {
    if (auto* g = dynamic_cast<TQuickGraphicControl*>(control))
        return TNotifyEvent(g, &TQuickGraphicControl::DisabledFadeClock);
    if (auto* w = dynamic_cast<TQuickCustomControl*>(control))
        return TNotifyEvent(w, &TQuickCustomControl::DisabledFadeClock);
    return TNotifyEvent();
}

} // namespace

bool AddDisabledFadeTick(TControl* control) {
    const TNotifyEvent tick = FadeTick(control);
    return tick && AnimAddCallback(tick, true) != 0;
}

void RemoveDisabledFadeTick(TControl* control) {
    if (const TNotifyEvent tick = FadeTick(control)) AnimRemoveCallback(tick);
}

double AnimClockElapsedMs() {
    return AnimElapsed();
}

void AnimClockRemoveAll(const TControl* control) {
    // Bound to the complete object, as the events are.
    AnimRemoveAllOf(dynamic_cast<const void*>(control));
}
