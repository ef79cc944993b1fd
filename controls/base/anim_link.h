// The quick controls' link to the shared animation clock: adding and removing the disabled-fade
// tick of a control, the elapsed time of the current tick, and removal of every tick of an
// object. Without the clock nothing is added, so animations take their end state at once.
#pragma once

class TControl;
class TQuickControl;

// Adds the control's DisabledFadeTick with an immediate first call; false without a clock.
bool AddDisabledFadeTick(TQuickControl& control);
void RemoveDisabledFadeTick(TQuickControl& control);
double AnimClockElapsedMs();
void AnimClockRemoveAll(const TControl* control);
