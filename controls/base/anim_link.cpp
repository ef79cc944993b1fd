#include "controls/base/anim_link.h"

#include "controls/base/quick_control.h"
#include "forms/control.h"
#include "timers/anim_timer.h"

namespace {

// Bound to the complete object, as every event is, so AnimClockRemoveAll finds it.
TNotifyEvent FadeTick(TQuickControl& control) {
    return TNotifyEvent(&control, &TQuickControl::DisabledFadeClock);
}

} // namespace

bool AddDisabledFadeTick(TQuickControl& control) {
    return AnimAddCallback(FadeTick(control), true) != 0;
}

void RemoveDisabledFadeTick(TQuickControl& control) {
    AnimRemoveCallback(FadeTick(control));
}

double AnimClockElapsedMs() {
    return AnimElapsed();
}

void AnimClockRemoveAll(const TControl* control) {
    AnimRemoveAllOf(control);
}
