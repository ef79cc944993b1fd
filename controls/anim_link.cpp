#include "controls/anim_link.h"

// The clock glue arrives with the timers; until it is linked there is no clock.
bool AddDisabledFadeTick(TControl*) {
    return false;
}
void RemoveDisabledFadeTick(TControl*) {}
double AnimClockElapsedMs() {
    return 0;
}
void AnimClockRemoveAll(const TControl*) {}
