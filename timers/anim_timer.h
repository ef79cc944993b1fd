// The glue to the shared animation clock of the font-cache library. One process-wide reference is
// acquired on first use (on the GUI thread, whose message loop then runs the callbacks) and
// released at unload. Callbacks are method pointers; the same method pointer is the same
// callback. Without the library there is no clock: adding reports 0 and nothing is ever called.
//
//   AnimAddCallback(TNotifyEvent(this, &TQuickBtn::FadeTick), true);   // start, and tick once now
//   ... in FadeTick: value *= AnimDecay(AnimElapsed(), 250); when done AnimRemoveCallback(...)
//   ~TQuickBtn: AnimRemoveAllOf(this);
#pragma once

#include "forms/events.h"

#include <cstdint>
#include <type_traits>

// 0 not added (no clock), 1 added, 2 already present; callNow calls it at once unless 2.
std::int32_t AnimAddCallback(const TNotifyEvent& callback, bool callNow = false);
void AnimRemoveCallback(const TNotifyEvent& callback);
// Every callback bound to the object (its destructor calls this). The object is identified as
// the method pointers identify theirs: by its complete object.
void AnimRemoveAllBoundTo(const void* completeObject);
template <class T>
void AnimRemoveAllOf(const T* object) {
    if constexpr (std::is_polymorphic_v<T>)
        AnimRemoveAllBoundTo(dynamic_cast<const void*>(object));
    else
        AnimRemoveAllBoundTo(static_cast<const void*>(object));
}
// Whole clock periods and milliseconds since the previous tick.
std::int32_t AnimElapsedTicks();
std::int32_t AnimElapsed();
std::int32_t AnimInterval();
bool AnimClockAvailable();

// Sets the clock to the display's frame period (17 ms when the refresh is unknown) and recomputes
// the wheel smoothing coefficient from the shared "Smoothing factor".
void AnimApplyFramePeriod();
// 1 - exp(ln(0.01) * interval / (smoothing * 1.07421875)), or 1 for a smoothing of 0 or less.
float WheelSmoothingCoefficient();
float WheelSmoothingCoefficientFor(std::int32_t intervalMs, std::int32_t smoothingFactor);

// exp(ln(0.01) * elapsed / T): what remains of a distance after elapsed ms when 99 % are covered
// in T ms; 0 for T below 1.
double AnimDecay(double elapsedMs, double timeConstantMs);

// Gives up the reference (library unload; a use count guards it).
void ReleaseAnimClock();
