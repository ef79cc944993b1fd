// The disabled fade of quick controls: a value from -1 to 1 stepped on the shared animation
// clock. Going to the disabled look it rises to 1 in 600 ms; returning it falls back to 0 in
// 300 ms (a negative value means "returning"). The control is drawn with
// FPaintAlpha = 256 - round(|fade| * 156), so fully disabled is 100 / 256. The state and the
// clock callback belong to every quick control (TQuickControl::StartDisabledFade).
#pragma once

#include <cstdint>

class TControl;

struct TDisabledFadeStep {
    bool Done = false; // the fade reached its end; the tick is to be removed
};

// One step of `fade` after `elapsedMs` milliseconds.
TDisabledFadeStep StepDisabledFade(float& fade, double elapsedMs);
// The paint alpha for a fade value.
int DisabledFadeAlpha(float fade);

// Sets the control's FPaintAlpha, marks the paint list invalid when the control changes between
// opaque, translucent and invisible, and invalidates it.
void SetFadePaintAlpha(TControl* control, int alpha);

// Milliseconds to step by now: the clock's elapsed time, but the fade never gets ahead of the time
// since it started (the immediate call at the start steps by nothing, whatever the clock's
// previous tick took). `stepped` keeps the time up to which the fade has been stepped.
double FadeElapsedMs(std::int64_t& stepped);
// Removes every animation tick bound to the object.
void RemoveAnimationTicks(const TControl* control);
