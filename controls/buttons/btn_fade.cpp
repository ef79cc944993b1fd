// The button fade on the shared animation clock, and the changes of Down that start it.
#include "controls/buttons/btn_fade.h"

#include "controls/base/disabled_fade.h"
#include "controls/buttons/custom_quick_btn.h"
#include "display/gui_settings.h"
#include "forms/win_control.h"
#include "timers/anim_timer.h"
#include "winsys/clock.h"

#include <cmath>

namespace {

constexpr double kArrowBounceMs = 650;
constexpr double kFrameFlashMs = 450;

// Rounds to whole units, so a tick worth less than half a unit does not move the fade.
std::int32_t Units(double elapsedMs, TFXSpeed speed) {
    return static_cast<std::int32_t>(std::lround(elapsedMs * speed));
}

} // namespace

bool StepBtnFade(TBtnFade& fade, double elapsedMs, TFXSpeed attack, TFXSpeed release, TBtnFadeBlink blink) {
    // Read before Pulse is cleared at the top, so the pulse still turns round there. On the way
    // down the flag is gone and the fade finishes at 0, unless a blink condition holds; while one
    // does, the result stays false and the fade keeps swinging.
    const bool turnsRound = blink.WhileDown || blink.WhileHot || fade.Pulse;
    if (fade.Rising) {
        fade.Position += Units(elapsedMs, attack);
        if (fade.Position < FadeFull) return false;
        fade.Position = FadeFull;
        if (!turnsRound) return true;
        fade.Rising = false;
        fade.Pulse = false;
        return false;
    }
    fade.Position -= Units(elapsedMs, release);
    if (fade.Position > 0) return false;
    fade.Position = 0;
    if (!turnsRound) return true;
    fade.Rising = true;
    return false;
}

// An exponential decay alone would only creep towards 0. Cutting it off at 1/4096 gives FadeTick
// an exact 0 to stop on.
float DecayFlash(float level, double elapsedMs, double timeConstantMs) {
    if (level <= 0) return 0;
    const float next = static_cast<float>(level * AnimDecay(elapsedMs, timeConstantMs));
    return next <= 1.0f / 4096 ? 0.0f : next;
}

void TCustomQuickBtn::SetDown(bool value) {
    if (value == FDown) return;
    FDown = value;
    const bool highVisibility = GlobalHighVisibility() && HighVisibility() != HV_Off;
    if ((FFXType != FX_None && FFXWhen == FX_OnPress) || highVisibility) {
        // A release fades out from fully on, also when it comes during the fade-in.
        if (!value) FFade.Position = FadeFull;
        StartFade(FDown, false);
    }
    Invalidate();
}

// A fade under way is left to the normal animated change; only one resting at either end jumps.
void TCustomQuickBtn::SetDownNoAnim(bool value) {
    if (FFade.Position > 0 && FFade.Position < FadeFull) {
        SetDown(value);
        return;
    }
    JumpDown(value);
}

void TCustomQuickBtn::JumpDown(bool value) {
    // With the type at FX_None, the StartFade inside SetDown returns at once. The fade is then put
    // at its end by hand, even when SetDown found the value unchanged.
    const TFXType saved = FFXType;
    FFXType = FX_None;
    SetDown(value);
    FFade = TBtnFade{value ? FadeFull : 0, value, false};
    FFXType = saved;
    Invalidate();
}

bool TCustomQuickBtn::CanAnimate() const {
    if (IsLoading() || ComponentState().Contains(csReading)) return false;
    TPoint offset;
    const TWinControl* window = WindowedAncestor(offset);
    if (!window || !window->HandleAllocated()) return false;
    if (!HasOption(tbHiddenAnim) && !(Visible() && window->Showing())) return false;
    return GuiSettings().FancyAnimations > 0;
}

bool TCustomQuickBtn::AddFadeTick(bool callNow) {
    // Restarts the time base only when the clock was idle, so the pause since the last tick is not
    // counted as elapsed time. A fade, flash or bounce joining a running clock leaves it alone.
    if (!FFadeTicking) FFadeStepped = winsys::now_ns();
    const bool wasTicking = FFadeTicking;
    FFadeTicking = true; // the immediate call may end it again
    if (AnimAddCallback(TNotifyEvent(this, &TCustomQuickBtn::FadeTick), callNow) != 0) return true;
    FFadeTicking = wasTicking;
    return false;
}

void TCustomQuickBtn::StartFade(bool target, bool pulse) {
    if (FFXType == FX_None) return;
    // A running pulse ignores a request against its present direction; one in the same direction
    // replaces it.
    if (FFade.Pulse && target != FFade.Rising) return;
    FFade.Pulse = pulse;
    // High visibility can overrule a release: with HV_Always, a target of false still rises to
    // FadeFull.
    bool direction = target;
    if (GlobalHighVisibility() && !pulse)
        direction = target || HighVisibility() == HV_Always || (FDown && HighVisibility() == HV_OnDown);
    FFade.Rising = direction;
    if (CanAnimate() && AddFadeTick(true)) return;
    // Immediate: a pulse ends where it started.
    if (FFade.Pulse) {
        FFade.Rising = !FFade.Rising;
        FFade.Pulse = false;
    }
    FFade.Position = FFade.Rising ? FadeFull : 0;
    Invalidate();
}

void TCustomQuickBtn::FadeTick(TObject*) {
    const double elapsed = FadeElapsedMs(FFadeStepped);
    const TBtnFadeBlink blink{FFXBlink == FX_BlinkOnPress && FDown, FFXBlink == FX_BlinkOnOver && FHot};
    // Also runs when only a flash or bounce needs the clock: a fade resting at 0 steps below it,
    // is set back to 0 and reports that it is done.
    bool done = StepBtnFade(FFade, elapsed, FFXAttack, FFXRelease, blink);
    FArrowBounce = DecayFlash(FArrowBounce, elapsed, kArrowBounceMs);
    FFrameFlash = DecayFlash(FFrameFlash, elapsed, kFrameFlashMs);
    if (FArrowBounce > 0 || FFrameFlash > 0) done = false;
    Invalidate();
    if (!done) return;
    // Reached only when the fade, the arrow bounce and the frame flash have all ended, as they
    // share this one callback.
    FFadeTicking = false;
    AnimRemoveCallback(TNotifyEvent(this, &TCustomQuickBtn::FadeTick));
}

void TCustomQuickBtn::Flash(float level) {
    FFrameFlash = level;
    Invalidate();
    if (level > 0 && CanAnimate()) {
        AddFadeTick(false);
        return;
    }
    // Without a running clock nothing would let the level decay, so it is dropped at once.
    FFrameFlash = 0;
}

void TCustomQuickBtn::BounceArrow() {
    if (GuiSettings().FancyAnimations < 2) return;
    FArrowBounce = 1;
    // No repaint is asked for here; the next FadeTick does that.
    AddFadeTick(false);
}
