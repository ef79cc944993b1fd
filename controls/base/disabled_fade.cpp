#include "controls/base/disabled_fade.h"

#include "controls/base/anim_link.h"
#include "controls/base/paint_root.h"
#include "forms/control.h"

#include "winsys/clock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFadeInMs = 600;  // to the disabled look
constexpr double kFadeOutMs = 300; // back
constexpr float kEnd = 1.0f / 156.0f;

double Decay(double elapsedMs, double timeConstant) {
    return std::exp(std::log(0.01) * elapsedMs / timeConstant);
}

} // namespace

TDisabledFadeStep StepDisabledFade(float& fade, double elapsedMs) {
    TDisabledFadeStep step;
    if (fade >= 0) {
        fade = static_cast<float>((fade - 1) * Decay(elapsedMs, kFadeInMs) + 1);
        if (fade >= 1 - kEnd) {
            fade = 1;
            step.Done = true;
        }
    } else {
        fade = static_cast<float>(fade * Decay(elapsedMs, kFadeOutMs));
        if (fade >= -kEnd) {
            fade = 0;
            step.Done = true;
        }
    }
    return step;
}

int DisabledFadeAlpha(float fade) {
    return 256 - static_cast<int>(std::lround(std::fabs(static_cast<double>(fade)) * 156.0));
}

void SetFadePaintAlpha(TControl* control, int alpha) {
    const auto kind = [](int a) { return a > 255 ? 2 : (a >= 1 ? 1 : 0); };
    const bool changedKind = kind(control->FPaintAlpha) != kind(alpha);
    if (control->FPaintAlpha == alpha) return;
    control->FPaintAlpha = alpha;
    // Opaque, translucent and invisible controls hide different things behind them.
    if (changedKind) InvalidatePaintList(control);
    control->Invalidate();
}

double FadeElapsedMs(std::int64_t& stepped) {
    // `stepped` is the time the fade has covered so far: a tick that reports more than has passed
    // since then (the call at the start, the first tick after it) takes only what has passed, and
    // what a tick leaves out is taken by the next one.
    const double own = static_cast<double>(winsys::now_ns() - stepped) / 1e6;
    const double elapsed = std::max(0.0, std::min(AnimClockElapsedMs(), own));
    stepped += static_cast<std::int64_t>(elapsed * 1e6);
    return elapsed;
}

void RemoveAnimationTicks(const TControl* control) {
    AnimClockRemoveAll(control);
}
