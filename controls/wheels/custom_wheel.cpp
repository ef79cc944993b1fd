/*
 * Turns drags, held-button repeats, wheel notches and click-to-set presses into one clamped
 * integer, with a display position that follows it separately. Gesture paths compute a 64-bit
 * target and hand it to SetValueSmoothed, which clamps, stores, starts or skips the smoothing and
 * then raises OnChange. A mouse press picks a tracking state, moves or timer ticks act according
 * to it, and EndGesture clears it and decides about OnRelease. Dragging needs BeginValueDrag
 * before the first DragBy, because the accumulator it fills carries the whole drag. Smoothing and
 * FX run as callbacks on the animation clock, repeats and the delayed release on the control
 * timer.
 */
#include "controls/wheels/custom_wheel.h"

#include "controls/base/quick_capture.h"
#include "controls/wheels/drag_cursor.h"
#include "display/disp_metrics.h"
#include "display/gui_settings.h"
#include "forms/win_control.h"
#include "timers/anim_timer.h"
#include "timers/quick_timer.h"
#include "winsys/clock.h"
#include "winsys/input.h"
#include "winsys/keys.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDelayedChangeMs = 60;
constexpr double kFXOnMs = 300;
constexpr double kFXOffMs = 900;

// Zero counts as positive; both callers return on a zero step before they get here.
int Sign(std::int64_t v) {
    return v < 0 ? -1 : 1;
}

} // namespace

bool StepSmoothing(double& displayed, double target, double k, bool endless, int periods) {
    for (int i = 0; i < std::max(1, periods); ++i) {
        double diff = target - displayed;
        // From 0.95 to 0.05 the difference is -0.9; taking off its rounded value -1 leaves 0.1, so
        // the position moves up through 1 instead of back across the whole range.
        if (endless) diff -= std::round(diff); // the shorter way round
        // Each step covers only a fraction of the way, so the approach needs a distance at which
        // it snaps to the target.
        if (std::fabs(diff) < 0.0005) {
            displayed = target;
            return true;
        }
        displayed += diff * k;
        // An endless position that passes an end comes in at the other: 1.02 becomes 0.02, and
        // -0.02 becomes 0.98.
        displayed = endless ? displayed - std::floor(displayed) : std::clamp(displayed, 0.0, 1.0);
    }
    return false;
}

TFXStep StepFX(float& level, bool target, bool blinksBack, bool blinksOn, double elapsedMs) {
    TFXStep step;
    if (target) {
        // The distance to 1 shrinks by the decay factor, so the rise is fast at first and slows
        // near the top.
        level = static_cast<float>((level - 1) * AnimDecay(elapsedMs, kFXOnMs) + 1);
        // A blink turns 1/64 short of the end, while a plain rise goes on to within 1/2048 and
        // snaps. With blinksBack the first test catches the level before the second can, so a
        // blinking rise doesn't report Done.
        if (blinksBack && level >= 0.984375f)
            step.TurnOff = true;
        else if (level >= 0.99951171875f) {
            level = 1;
            step.Done = true;
        }
    } else {
        level = static_cast<float>(level * AnimDecay(elapsedMs, kFXOffMs));
        // The mirror of the rise: a blink that goes on turns at 1/64, otherwise the level settles
        // at 0 from 1/2048.
        if (blinksOn && level <= 0.015625f)
            step.TurnOn = true;
        else if (level <= 0.00048828125f) {
            level = 0;
            step.Done = true;
        }
    }
    return step;
}

TCustomWheel::TCustomWheel(TComponent* AOwner) : TCustomSelector(AOwner) {
    FMax = 65536;
    // FMax was written directly, and the base constructor ran only its own RangeChanged. This call
    // fills FPosNorm, 1 / 65536 with the initial options.
    RangeChanged();
    SetBounds(0, 0, 29, 29);
    SetQuickFlag(qfNoFlicker, true);
    ControlStyle.Include(csTouch); // fingers drag it through the touch engine
    ResetSlowMotionMask();
}

TCustomWheel::~TCustomWheel() {
    if (FTracking == wtDragging) EndDragCursor();
    // The timer and the clock call back into this object, so both have to let go of it before it
    // is gone.
    StopControlTimerFor(this);
    AnimRemoveAllOf(this);
}

// ---- value and display ----------------------------------------------------------------------

double TCustomWheel::TargetPos() const {
    // A range narrowed under the value leaves the value alone; the display stays on the knob.
    return std::clamp(static_cast<double>(static_cast<std::int64_t>(FValue) - FMin) * FPosNorm, 0.0, 1.0);
}

void TCustomWheel::RangeChanged() {
    TCustomSelector::RangeChanged();
    // An endless range has one more step, from Max back to Min. With 0 to 359 the span is 360, so
    // 359 shows at 359/360 and doesn't coincide with 0 on the circle.
    const double span = static_cast<double>(FMax) - FMin + (HasOption(wwEndless) ? 1 : 0);
    // An empty or inverted range gets 0, which puts every value at position 0 and avoids the
    // division.
    FPosNorm = span > 0 ? 1.0 / span : 0.0;
    if (FPosNorm == 0) FDisplayPos = 0;
}

void TCustomWheel::SetRange(int which, std::int32_t value) {
    TCustomSelector::SetRange(which, value);
    UpdateDisplay(false);
}

void TCustomWheel::SetValueEx(std::int32_t value, bool notify) {
    SetValueSmoothed(value, notify, true);
}

void TCustomWheel::SetValueSmoothed(std::int64_t value, bool notify, bool smooth) {
    const std::int32_t v = Clamped(value);
    // An unchanged value raises no OnChange, but the display may still be on its way to it, or may
    // now have to jump there.
    if (v == FValue) {
        UpdateDisplay(smooth);
        return;
    }
    FValue = v;
    UpdateDisplay(smooth);
    if (notify) Changed();
}

void TCustomWheel::UpdateDisplay(bool smooth) {
    const double target = TargetPos();
    if (FDisplayPos == target) {
        StopSmoothing();
        return;
    }
    if (smooth && HasOption(wwSmoothing) && GuiSettings().SmoothingFactor > 0 && Showing()) {
        // The running tick reads TargetPos anew each time, so a value changed on the way redirects
        // the motion without another callback.
        if (FSmoothing) return;
        // If the clock takes no callback, control falls through and the display jumps to the
        // target.
        if (AnimAddCallback(TNotifyEvent(this, &TCustomWheel::SmoothTick)) != 0) {
            FSmoothing = true;
            return;
        }
    }
    StopSmoothing();
    SetDisplayPos(target);
}

void TCustomWheel::StopSmoothing() {
    if (!FSmoothing) return;
    FSmoothing = false;
    AnimRemoveCallback(TNotifyEvent(this, &TCustomWheel::SmoothTick));
}

void TCustomWheel::SmoothTick(TObject*) {
    double pos = FDisplayPos;
    const bool done = StepSmoothing(pos, TargetPos(), WheelSmoothingCoefficient(), HasOption(wwEndless),
                                    std::max(1, AnimElapsedTicks()));
    if (done) StopSmoothing();
    SetDisplayPos(pos);
}

void TCustomWheel::SetDisplayPos(double pos) {
    if (pos == FDisplayPos) return;
    FDisplayPos = pos;
    RedrawValue();
}

void TCustomWheel::SetDefaultValue(std::int32_t value) {
    TCustomSelector::SetDefaultValue(value);
    // With wwPause the default value is the only pause, replacing whatever list was there. Without
    // a default the list is emptied, so kNoDefault doesn't end up as a pause.
    if (HasOption(wwPause))
        SetPauses(HasDefault() ? std::vector<std::int32_t>{value} : std::vector<std::int32_t>{});
}

void TCustomWheel::SetOptions(TWheelOptions options) {
    if (options == FOptions) return;
    const TWheelOptions changed = options ^ FOptions;
    FOptions = options;
    // The list is rebuilt only when wwPause itself flips; changing other options keeps pauses set
    // through SetPauses.
    if (changed & wwPause)
        SetPauses(HasOption(wwPause) && HasDefault() ? std::vector<std::int32_t>{FDefaultValue}
                                                     : std::vector<std::int32_t>{});
    // wwEndless changes the span, so the normalisation must be renewed before the display is
    // placed.
    RangeChanged();
    UpdateDisplay(false);
    Invalidate();
}

void TCustomWheel::SetPauses(std::vector<std::int32_t> pauses) {
    // The order is relied on elsewhere: ValueOnPause and the Alt wheel search by bisection, and
    // DragBy stops at the first pause not yet passed. A duplicate would take up two pause widths
    // in a drag.
    std::sort(pauses.begin(), pauses.end());
    pauses.erase(std::unique(pauses.begin(), pauses.end()), pauses.end());
    if (pauses == FPauses) return;
    FPauses = std::move(pauses);
    Invalidate();
}

bool TCustomWheel::ValueOnPause() const {
    return std::binary_search(FPauses.begin(), FPauses.end(), FValue);
}

void TCustomWheel::Loaded() {
    TCustomSelector::Loaded();
    // Ranges of more than 32 steps get smoothing after loading; for smaller ones the option stays
    // as it was loaded.
    if (static_cast<std::int64_t>(FMax) - FMin > 32) FOptions |= wwSmoothing;
    RangeChanged();
    UpdateDisplay(false);
}

// ---- geometry ---------------------------------------------------------------------------------

void TCustomWheel::SetLinkedWheel(TCustomWheel* wheel) {
    // A wheel linked to itself would be moved by both axes of the same drag.
    if (wheel == this) wheel = nullptr;
    if (wheel == FLinkedWheel) return;
    // Not owned: a linked wheel that goes away is forgotten.
    if (FLinkedWheel) FLinkedWheel->RemoveFreeNotification(this);
    FLinkedWheel = wheel;
    if (FLinkedWheel) FLinkedWheel->FreeNotification(this);
}

void TCustomWheel::Notification(TComponent* component, TOperation operation) {
    TCustomSelector::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FLinkedWheel) FLinkedWheel = nullptr;
}

void TCustomWheel::SetHotSideX(std::int32_t v) {
    if (v == FHotSideX) return;
    FHotSideX = v;
    UpdateHotRect();
}

void TCustomWheel::SetHotSideY(std::int32_t v) {
    if (v == FHotSideY) return;
    FHotSideY = v;
    UpdateHotRect();
}

void TCustomWheel::UpdateHotRect() {
    TCustomSelector::UpdateHotRect();
    TRect r = HotRect();
    // Positive sides widen the rect that reacts to the mouse beyond the base's one, negative sides
    // narrow it.
    SetHotRect(TRect{r.Left - FHotSideX, r.Top - FHotSideY, r.Right + FHotSideX, r.Bottom + FHotSideY});
}

void TCustomWheel::ChangeScale(int M, int D) {
    if (M == D || D == 0) return;
    FHotSideX = MulDiv(FHotSideX, M, D);
    FHotSideY = MulDiv(FHotSideY, M, D);
    TCustomSelector::ChangeScale(M, D);
    UpdateHotRect();
}

double TCustomWheel::TrueScale() const {
    const TDispMetrics* m = QuickCanvas()->Metrics();
    // The result is above zero in either case, which MouseMove needs because it divides by it.
    return m && m->TrueScale > 0 ? m->TrueScale : 1.0;
}

double TCustomWheel::DisplayScale() const {
    const TDispMetrics* m = QuickCanvas()->Metrics();
    return m ? m->Scale : 1.0;
}

// ---- drag -------------------------------------------------------------------------------------

std::int64_t TCustomWheel::PosOf(std::int32_t v) const {
    return (static_cast<std::int64_t>(v) - FMin) * FSlowMotionDiv * 16;
}

std::int64_t TCustomWheel::PauseWidth() const {
    // With speed 32 and divider 4 this is 2560 sub-steps. A pixel at normal speed moves 32 * 4 =
    // 128, so the pause holds for 20 pixels; the speed cancels out.
    return static_cast<std::int64_t>(FMoveSpeed) * 20 * FSlowMotionDiv;
}

void TCustomWheel::BeginValueDrag() {
    FStartValue = FValue;
    const std::int64_t here = PosOf(FValue);
    // The accumulator is the value's position plus one width for each pause at or below it. With
    // Min 0, divider 4, speed 32 and both value and pause at 100 it starts at 6400 + 2560 = 8960,
    // the far edge of the pause. FAtPause lets DragBy take the width off again if the first
    // movement goes down, so the value leaves the pause at once either way.
    FAccumulator = static_cast<double>(here);
    FAtPause = false;
    if (FIgnorePauses) return;
    for (std::int32_t p : FPauses) {
        if (here < PosOf(p)) continue;
        FAccumulator += static_cast<double>(PauseWidth());
        if (here == PosOf(p)) FAtPause = true;
    }
}

bool TCustomWheel::ShiftIsSlow(TShiftState shift) const {
    return !(shift * FSlowMask).Empty();
}

void TCustomWheel::DragBy(double d, TShiftState shift) {
    // Returning here also keeps FAtPause for the first real movement.
    if (d == 0) return;
    d *= FMoveSpeed;
    // Slow motion leaves out the divider, which makes the same movement SlowMotionDiv times finer.
    if (!ShiftIsSlow(shift)) d *= FSlowMotionDiv;
    FAccumulator += d;
    const double W = static_cast<double>(PauseWidth());
    // Leaving the pause the drag started on, before the accumulator is brought into range: a pause
    // at Min would otherwise leave it below the range, stuck at Min or skipping Max when endless.
    if (FAtPause) {
        if (d < 0) FAccumulator -= W;
        FAtPause = false;
    }
    const double pauseSpace = FIgnorePauses ? 0.0 : W * static_cast<double>(FPauses.size());
    const bool endless = HasOption(wwEndless);
    if (endless) {
        // One full turn: all values, the step from Max back to Min, and the pauses. With 0 to 359,
        // divider 4 and no pauses it is 360 * 64 = 23040, so an accumulator of -128 wraps to
        // 22912, value 358.
        const double total = static_cast<double>(PosOf(FMax) + FSlowMotionDiv * 16) + pauseSpace;
        if (total > 0) FAccumulator -= std::floor(FAccumulator / total) * total;
    } else {
        // Beyond the ends the value stays put, and the way back starts at once, also from a pause
        // at an end: the range runs from Min past its pause to Max before its pause.
        std::size_t upToMin = 0, belowMax = 0;
        if (!FIgnorePauses)
            for (std::int32_t p : FPauses) {
                upToMin += p <= FMin ? 1 : 0;
                belowMax += p < FMax ? 1 : 0;
            }
        // With Min 0, Max 127, a pause at 0, divider 4 and speed 32, bottom is 2560 and top is 127
        // * 64 + 2560 = 10688.
        const double bottom = W * static_cast<double>(upToMin);
        const double top = static_cast<double>(PosOf(FMax)) + W * static_cast<double>(belowMax);
        FAccumulator = std::clamp(FAccumulator, bottom, std::max(bottom, top));
    }
    double b = FAccumulator;
    if (!FIgnorePauses) {
        // Converts the accumulator back to plain sub-steps. Within a pause's width it is pinned to
        // the pause, and each pause passed takes its width off before the next is compared. With a
        // pause at 100 as above, 7000 lies between 6400 and 8960 and gives 100.
        for (std::int32_t p : FPauses) {
            const double at = static_cast<double>(PosOf(p));
            if (b < at + W) {
                if (b >= at) b = at;
                break;
            }
            b -= W;
        }
    }
    std::int64_t v = FMin + std::llround(b / (FSlowMotionDiv * 16.0));
    // Rounding can go one past Max in the last half step of the turn; that is Min again.
    if (endless && v > FMax) v = FMin + (v - FMin) % (static_cast<std::int64_t>(FMax) - FMin + 1);
    SetValueSmoothed(v, true, shift.Contains(ssTouch) || HasOption(wwTweakSmoothing));
    // With this option OnRelease also comes during the drag, once the movement has rested for
    // kDelayedChangeMs.
    if (HasOption(wwDelayedChange)) {
        // Restarted: the wait counts from the last movement.
        const TNotifyEvent release(this, &TCustomWheel::DelayedRelease);
        StopControlTimer(release);
        StartControlTimer(kDelayedChangeMs, release);
    }
}

void TCustomWheel::DelayedRelease(TObject*) {
    // The control timer repeats until stopped, and one release per rest is wanted.
    StopControlTimer(TNotifyEvent(this, &TCustomWheel::DelayedRelease));
    Released();
}

void TCustomWheel::DragMoved(double horizontal, double vertical, TShiftState shift, double damping) {
    const bool vertical_wheel = Vertical();
    const double own = vertical_wheel ? vertical : horizontal;
    const double other = vertical_wheel ? horizontal : vertical;
    // The axis along the wheel drives this one, the other axis its linked wheel. Damping applies
    // to this wheel alone.
    DragBy(own * damping, shift);
    if (FLinkedWheel) FLinkedWheel->DragBy(other, shift);
}

void TCustomWheel::ResetSlowMotionMask() {
    FSlowMask = FMouseButton == mbLeft ? TShiftState{ssCtrl, ssRight} : TShiftState{ssCtrl, ssLeft};
}

void TCustomWheel::SetMouseButton(TMouseButton b) {
    FMouseButton = b;
    ResetSlowMotionMask();
}

// ---- mouse ------------------------------------------------------------------------------------

void TCustomWheel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomSelector::MouseDown(button, shift, x, y);
    if (FTracking != wtIdle) return;              // a second button during a gesture
    if (button == mbRight && PopupMenu()) return; // the menu opens
    const bool doubleTap = shift.Contains(ssTouch) && shift.Contains(ssDouble) && button == mbLeft;
    if (button == mbMiddle || shift.Contains(ssAlt) || doubleTap) {
        // A reset is complete in itself: no tracking starts and the capture is given back, so the
        // button's release finds an idle, unpressed wheel and does nothing. Without a default, Alt
        // and the double tap go on as an ordinary press, while the middle button does nothing.
        if (HasDefault()) {
            ResetToDefault();
            ReleaseQuickCapture(this);
            SetMouseCapture(false);
            return;
        }
        if (button == mbMiddle) return;
    }
    FIgnorePauses = shift.Contains(ssShift) || shift.Contains(ssCtrl);
    const bool rightCtrl = winsys::key_state(winsys::vk::RControl) < 0;
    // FRepeatStep can be set while idle, because MouseMove stores the step of the increment zone
    // under the pointer. Ctrl therefore asks for click-to-set over such a zone, or anywhere when
    // it is the right Ctrl key.
    if (button == mbRight || (shift.Contains(ssCtrl) && (FRepeatStep != 0 || rightCtrl))) {
        std::int32_t v = 0;
        const int answer = ValueAtPoint(x, y, v);
        if (answer & vpSet) {
            SetValueSmoothed(v, true, true);
            Click();
            Released();
            if (!(answer & vpContinue)) {
                // No gesture follows, so EndGesture won't clear this flag.
                FIgnorePauses = false;
                return;
            }
        }
    }
    FGestureButton = button;
    if (button != mbLeft) SetQuickCapture(this);
    // The other button slows the drag down, not the one that drives it.
    FSlowMask = TShiftState{ssCtrl, button == mbRight ? ssLeft : ssRight};
    // Subclasses that mark the pauses can show them differently while they are ignored.
    if (FIgnorePauses && PauseMarkLevel() > 0) Invalidate();
    SetPressed(true);
    FStartValue = FValue;
    int step = 0;
    if (button == mbX1 || button == mbX2) {
        step = button == mbX1 ? -1 : 1;
        // At scale 1 Shift turns a step of 1 into 33 and -1 into -33.
        if (shift.Contains(ssShift)) step += static_cast<int>(std::lround(step * 32 * TrueScale()));
    } else if (!shift.Contains(ssShift) && HasOption(wwIncMode)) {
        step = IncModeStep(y);
    }
    if (step != 0) {
        FRepeatStep = step;
        FTracking = wtRepeating;
        ControlStyle.Exclude(csDoubleClicks);
        int delay = RepeatDelay(1);
        // The first step is made right at the press. It may shorten the delay, so the timer starts
        // only afterwards with the result.
        RepeatStep(delay);
        StartRepeat(delay);
    } else {
        const bool touchOrPen = shift.Contains(ssTouch) || shift.Contains(ssPen);
        // If the drag can't begin, the wheel stays pressed but idle; MouseUp checks FPressed as
        // well and so still ends the press.
        if (!BeginDragCursor(this, ClientToScreen(TPoint{x, y}), touchOrPen)) return;
        if (HasOption(wwFixedMoveSpeed)) SetDragCursorMultiplier(1);
        FTracking = wtDragging;
        ControlStyle.Include(csDoubleClicks);
        BeginValueDrag();
        if (FLinkedWheel) {
            FLinkedWheel->FSlowMask = FSlowMask; // the same button drives both
            FLinkedWheel->BeginValueDrag();
        }
    }
    // Covers a press that finds the FX off, such as one without the mouse over the wheel. The flag
    // makes EndGesture switch it off again unless the mouse is over the wheel by then.
    if (FFXWhen == FX_OnOver && !FFXTarget) {
        FFXFromPress = true;
        SetFX(true);
    }
}

void TCustomWheel::MouseMove(TShiftState shift, int x, int y) {
    TCustomSelector::MouseMove(shift, x, y);
    if (FTracking == wtDragging) {
        const TPoint delta = DragCursorMove(ClientToScreen(TPoint{x, y}));
        const double s = TrueScale();
        const double horizontal = -delta.X / s;
        const double vertical = delta.Y / s;
        double damping = 1;
        // Sideways travel of a finger or pen slows the drag. The first 12 units are free and each
        // further 100 halve the speed: at multiplier 1, 112 sideways gives 0.5. A linked wheel
        // uses that axis itself, so there is no damping then.
        if ((shift.Contains(ssTouch) || shift.Contains(ssPen)) && !FLinkedWheel) {
            double& sideways = DragCursorSideways();
            sideways += Vertical() ? horizontal : vertical;
            const double e = std::fabs(sideways) / std::max(1, DragCursorMultiplier()) - 12;
            if (e > 0) damping = std::exp2(-0.01 * e);
        }
        DragMoved(horizontal, vertical, shift, damping);
        return;
    }
    if (FTracking == wtIdle || FTracking >= wtRepeating) {
        if (!HasOption(wwIncMode)) return;
        const int step = IncModeStep(y);
        // While repeating, a pointer in the middle of the wheel keeps the last direction instead
        // of stopping the repeat.
        if (FTracking >= wtRepeating && FRepeatStep != 0 && step == 0) return; // keeps going
        FRepeatStep = step;
        // The cursor shows the direction; the wheel's own comes back in the middle.
        if (step != 0 && !FDirectionCursor) {
            FSavedCursor = static_cast<std::int16_t>(Cursor());
            FDirectionCursor = true;
        }
        if (step != 0)
            SetCursor(step > 0 ? crUpArrow : crSizeNS);
        else if (FDirectionCursor) {
            FDirectionCursor = false;
            SetCursor(FSavedCursor);
        }
    }
}

void TCustomWheel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomSelector::MouseUp(button, shift, x, y);
    // Both are tested because a drag that couldn't begin leaves the wheel pressed without
    // tracking.
    if (FTracking == wtIdle && !FPressed) return;
    if (FTracking == wtTouch) return; // the finger ends it
    // Another button let go during the gesture changes nothing; an up at (-1, -1) is the
    // capture taken away, which ends it whatever the button.
    const bool captureLost = x == -1 && y == -1;
    if (button != FGestureButton && !captureLost) return;
    EndGesture(FTracking >= wtRepeating);
    ReleaseQuickCapture(this);
}

void TCustomWheel::EndGesture(bool repeating) {
    if (FTracking == wtDragging) EndDragCursor();
    // Stops the repeat and a pending delayed release, so neither fires after the gesture.
    StopControlTimerFor(this);
    const bool changed = FStartValue != kNoDefault && FValue != FStartValue;
    // A drag that ends on its starting value raises no OnRelease unless wwNeedRelease asks for it;
    // a repeat gesture raises it in any case.
    const bool release = repeating || HasOption(wwNeedRelease) || changed;
    // A mouse or finger drag moved the linked wheel too; its gesture ends with this one.
    TCustomWheel* linked = FTracking == wtDragging || FTracking == wtTouch ? FLinkedWheel : nullptr;
    const bool ignored = FIgnorePauses;
    // The state is cleared before Released, so an OnRelease handler finds the wheel idle. What is
    // still needed from it was copied above.
    FTracking = wtIdle;
    FStartValue = kNoDefault;
    FIgnorePauses = false;
    FRepeatStep = 0;
    SetPressed(false);
    if (ignored && PauseMarkLevel() > 0) Invalidate();
    ResetSlowMotionMask();
    if (FFXFromPress) {
        FFXFromPress = false;
        if (!FMouseOver) SetFX(false);
    }
    if (release) Released();
    if (linked) linked->ResetSlowMotionMask();
    // FStartValue marks that BeginValueDrag ran for the linked wheel. Clearing it closes that
    // gesture, and the linked wheel then decides about its own OnRelease by the same rule.
    if (linked && linked->FStartValue != kNoDefault) {
        const bool linkedChanged = linked->FValue != linked->FStartValue;
        linked->FStartValue = kNoDefault;
        if (linkedChanged || linked->HasOption(wwNeedRelease)) linked->Released();
    }
}

bool TCustomWheel::DoMouseWheel(TShiftState shift, int delta, TPoint mouse_pos) {
    if (TCustomSelector::DoMouseWheel(shift, delta, mouse_pos)) return true;
    // During a gesture or while something holds the capture, the notch is swallowed: true reports
    // it as handled though the value stays.
    if (FTracking != wtIdle || GetCaptureControl() || winsys::capture_window()) return true;
    // Only the sign of delta counts, so one message is one move whatever its size. Horizontal
    // wheels turn the other way.
    int direction = delta < 0 ? -1 : 1;
    if (!Vertical()) direction = -direction;
    // Alt jumps to the next pause, or to the end of the range if none is left. With pauses 0 and
    // 64 and value 10, up goes to 64 and down to 0. An endless wheel goes round to the pause at
    // the far side instead.
    if (shift.Contains(ssAlt)) {
        std::int64_t target = direction > 0 ? FMax : FMin;
        const bool endless = HasOption(wwEndless);
        if (direction > 0) {
            auto it = std::upper_bound(FPauses.begin(), FPauses.end(), FValue);
            if (it != FPauses.end())
                target = *it;
            else if (endless && !FPauses.empty())
                target = FPauses.front();
        } else {
            auto it = std::lower_bound(FPauses.begin(), FPauses.end(), FValue);
            if (it != FPauses.begin())
                target = *(it - 1);
            else if (endless && !FPauses.empty())
                target = FPauses.back();
        }
        SetValueSmoothed(target, true, true);
    } else {
        // At speed 32 a notch moves 32 * 8 / 16 = 16 values, 8 with Ctrl, 32 with Shift and 16
        // with both.
        int steps = 8 * direction;
        if (shift.Contains(ssCtrl)) steps /= 2;
        if (shift.Contains(ssShift)) steps *= 2;
        StepBy(steps);
    }
    Released();
    return true;
}

void TCustomWheel::StepBy(int steps) {
    if (steps == 0) return;
    const std::int64_t amount =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(FMoveSpeed) * std::abs(steps) / 16);
    std::int64_t target = FValue + Sign(steps) * amount;
    // An endless step may pass Max or Min: the pauses beyond the wrap lie on its way too.
    const std::int64_t span = HasOption(wwEndless) ? static_cast<std::int64_t>(FMax) - FMin + 1 : 0;
    const std::int64_t from = FValue, to = target;
    // The first pause on the way stops it.
    auto stopAt = [&](std::int64_t p) {
        // Both ends are excluded: a pause the value already sits on doesn't hold it, and one
        // exactly at the target needs no stop.
        const bool between = steps > 0 ? (p > from && p < to) : (p < from && p > to);
        if (between && std::llabs(p - from) < std::llabs(target - from)) target = p;
    };
    for (std::int32_t p : FPauses) {
        stopAt(p);
        // Copies one turn away catch pauses behind the wrap. With 0 to 359, value 350, a pause at
        // 10 and a step of 32, the target is 382; the copy at 370 stops it, and the wrap below
        // turns that into 10.
        if (span > 0) {
            stopAt(p - span);
            stopAt(p + span);
        }
    }
    // The remainder of a negative number is negative, so the span is added and the remainder taken
    // again: 5 below Min becomes 355 in a span of 360.
    if (span > 0) target = FMin + (((target - FMin) % span) + span) % span;
    SetValueSmoothed(target, true, true);
}

// ---- repeats ----------------------------------------------------------------------------------

int TCustomWheel::RepeatDelay(int index) const {
    // Long ranges run at an even 30 ms. Short ones wait 240 ms after the first step, so a brief
    // press moves a single step.
    if (static_cast<std::int64_t>(FMax) - FMin > 32) return 30;
    return index <= 1 ? 240 : 60;
}

void TCustomWheel::RepeatStep(int& delay) {
    std::int64_t step = FRepeatStep;
    if (step == 0) return;
    double d = delay;
    if (std::llabs(step) > 1) {
        const double t = std::max(1.0, 32 * DisplayScale());
        // Larger steps also come faster: at scale 1 a step of 33 halves the delay, 30 ms becoming
        // 15.
        d = std::max(1.0, d / std::exp2((static_cast<double>(std::llabs(step)) - 1) / t));
        // Below 6 ms the delay and the step double together, which keeps the speed with fewer
        // ticks. A step of 97 gives 3.75 ms at first, then 7.5 ms with 194.
        while (d < 6) {
            d *= 2;
            step *= 2;
        }
    }
    delay = static_cast<int>(std::lround(d));
    const std::int64_t amount = std::max<std::int64_t>(1, FMoveSpeed * std::llabs(step) / 16);
    std::int64_t target = FValue + Sign(step) * amount;
    if (FStartValue != kNoDefault) {
        const bool crosses =
            (FValue < FStartValue && target > FStartValue) || (FValue > FStartValue && target < FStartValue);
        // A repeat that comes back past the value it started from stops there for one step; the
        // next step starts on that value and moves on.
        if (crosses) target = FStartValue;
    }
    SetValueSmoothed(target, true, HasOption(wwTweakSmoothing));
}

void TCustomWheel::StartRepeat(int delay) {
    StartControlTimer(std::max(1, delay), TNotifyEvent(this, &TCustomWheel::RepeatTimer));
}

void TCustomWheel::RepeatTimer(TObject*) {
    // The gesture has ended or changed its kind, so the timer takes itself off.
    if (FTracking < wtRepeating) {
        StopControlTimer(TNotifyEvent(this, &TCustomWheel::RepeatTimer));
        return;
    }
    int delay = RepeatDelay(2);
    RepeatStep(delay);
    // The timer goes on at its interval by itself and is restarted only when the pointer's
    // distance has changed the delay.
    if (ControlTimer() && ControlTimer()->Interval() != std::max(1, delay)) StartRepeat(delay);
}

int TCustomWheel::IncZoneStep(int y, int top, int h, int zone, int offset) const {
    const int minimum = FTracking >= wtRepeating ? 1 : 0;
    // With top 0, h 90, zone 30 and offset 11, y 5 gives 6 and y 85 gives -6. At y 20, inside the
    // zone but past the offset, the result is 0 when idle, so a press there starts a drag, and 1
    // while repeating, so the repeat keeps its slowest speed.
    if (y < top + zone) return std::max(minimum, top + offset - y);
    if (y >= top + h - zone) return -std::max(minimum, y - (top + h - offset));
    return 0;
}

int TCustomWheel::IncModeStep(int y) const {
    if (!HasOption(wwIncMode) || !Vertical()) return 0;
    const TRect hot = HotRect();
    const int H = hot.Height();
    const TDispMetrics* m = QuickCanvas()->Metrics();
    const int four = m ? m->ScaleInt(4) : 4;
    return IncZoneStep(y, hot.Top, H, std::max(H / 3, four), std::max(H / 8, four));
}

int TCustomWheel::ValueAtPoint(int, int, std::int32_t&) const {
    // Zero makes MouseDown go on with the usual press; a subclass overrides this to offer
    // click-to-set.
    return 0;
}

// ---- pressed state and FX ---------------------------------------------------------------------

void TCustomWheel::SetPressed(bool pressed) {
    if (FPressed == pressed) return;
    FPressed = pressed;
    // A press drives the FX of FX_OnPress wheels, and of FX_OnOver wheels only if they blink.
    // Letting go with the mouse still over leaves the FX_OnOver effect on.
    if (FFXWhen != FX_OnDemand && (FFXWhen == FX_OnPress || FFXBlink != FX_NoBlink)) {
        if (pressed || !(FFXWhen == FX_OnOver && FMouseOver)) SetFX(pressed);
    }
}

void TCustomWheel::SetFX(bool on, bool oneShot) {
    if (on && HasOption(wwShowDisabled)) return;
    FFXTarget = on;
    FFXOneShot = on && oneShot;
    const TNotifyEvent tick(this, &TCustomWheel::FXTick);
    const float end = on ? 1.0f : 0.0f;
    // At the end already, nothing has to move. A one-shot still has to run, as it must come back
    // down.
    if (FFXLevel == end && !FFXOneShot) {
        AnimRemoveCallback(tick);
        return;
    }
    if (GuiSettings().FancyAnimations < 1 || !Showing() || AnimAddCallback(tick) == 0) {
        AnimRemoveCallback(tick);
        // Without animation a one-shot lands where it would have finished, at 0.
        FFXLevel = FFXOneShot ? 0.0f : end;
        RedrawValue();
        return;
    }
    FFXStepped = winsys::now_ns();
}

void TCustomWheel::FXTick(TObject*) {
    // Steps by the clock's elapsed time, never further than the time since the FX started.
    const double own = static_cast<double>(winsys::now_ns() - FFXStepped) / 1e6;
    const double elapsed = std::max(0.0, std::min<double>(AnimElapsed(), own));
    // Advanced by the time used rather than set to now, so time the clock hasn't counted yet
    // carries over to the next tick.
    FFXStepped += static_cast<std::int64_t>(elapsed * 1e6);
    const bool blinks = FFXBlink != FX_NoBlink;
    const bool blinksOn =
        blinks && ((FFXBlink == FX_BlinkOnOver && FMouseOver) || (FPressed && FFXWhen != FX_OnDemand));
    const TFXStep step = StepFX(FFXLevel, FFXTarget, blinks || FFXOneShot, blinksOn && !FFXOneShot, elapsed);
    // The callback stays on the clock here, since the level now has to fall.
    if (step.TurnOff) {
        FFXTarget = false;
        FFXOneShot = false;
    }
    if (step.TurnOn) FFXTarget = true;
    if (step.Done) AnimRemoveCallback(TNotifyEvent(this, &TCustomWheel::FXTick));
    RedrawValue();
}

void TCustomWheel::MouseEnter() {
    TCustomSelector::MouseEnter();
    FMouseOver = true;
    const winsys::Wnd capture = winsys::capture_window();
    TPoint offset;
    TWinControl* own = WindowedAncestor(offset);
    // A capture held by another window means a drag from elsewhere is passing over; the FX stays
    // off for it, while FMouseOver is still kept up to date.
    const bool othersCapture =
        capture != 0 && (!own || !own->HandleAllocated() || capture != own->WindowHandle());
    if (FFXWhen == FX_OnOver && !othersCapture) SetFX(true);
}

void TCustomWheel::MouseLeave() {
    TCustomSelector::MouseLeave();
    FMouseOver = false;
    if (FFXWhen == FX_OnOver && !FPressed) SetFX(false);
}
