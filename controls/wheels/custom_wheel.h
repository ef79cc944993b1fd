// A knob: a selector whose value is changed by dragging (with the cursor hidden and the drag
// unlimited), by the mouse wheel, by the side buttons, by touch, and reset to its default by a
// middle click, Alt-click or a two-finger tap. The value may stop at pauses (detents), and the
// displayed position follows the value with exponential smoothing on the shared animation clock.
// How the knob looks is left to the subclasses, which read DisplayPos(), FXLevel(), Pressed() and
// the pause state.
//
// Drags work in sub-steps: value v sits at pos(v) = (v - Min) * SlowMotionDiv * 16, and each
// pause takes a width W = MoveSpeed * 20 * SlowMotionDiv of its own, so the value holds there for
// W sub-steps. A pixel of dragging moves MoveSpeed * SlowMotionDiv sub-steps (MoveSpeed / 16
// values), with Ctrl or the other button held MoveSpeed sub-steps.
#pragma once

#include "controls/wheels/custom_selector.h"

#include <cstdint>
#include <vector>

using TWheelOptions = std::uint32_t;
inline constexpr TWheelOptions wwAutoSize = 1u << 0;
inline constexpr TWheelOptions wwCentered = 1u << 1;
inline constexpr TWheelOptions wwRight = 1u << 2;
inline constexpr TWheelOptions wwEndless = 1u << 3;
inline constexpr TWheelOptions wwPause = 1u << 4;
inline constexpr TWheelOptions wwRulerPauses = 1u << 5;
inline constexpr TWheelOptions wwRulerPauses_Small = 1u << 6;
inline constexpr TWheelOptions wwShowDisabled = 1u << 7;
inline constexpr TWheelOptions wwNoMouseRelocation = 1u << 8;
inline constexpr TWheelOptions wwSmoothing = 1u << 9;
inline constexpr TWheelOptions wwTweakSmoothing = 1u << 10;
inline constexpr TWheelOptions wwBorder = 1u << 11;
inline constexpr TWheelOptions wwNoPress = 1u << 12;
inline constexpr TWheelOptions wwIncMode = 1u << 13;
inline constexpr TWheelOptions wwSliderIncMode = 1u << 14;
inline constexpr TWheelOptions wwNeedRelease = 1u << 15;
inline constexpr TWheelOptions wwDelayedChange = 1u << 16;
inline constexpr TWheelOptions wwNoVisSmoothing = 1u << 17;
inline constexpr TWheelOptions wwInvalidateHandle = 1u << 18;
inline constexpr TWheelOptions wwKnobBeforeMask = 1u << 19;
inline constexpr TWheelOptions wwFixedMoveSpeed = 1u << 20;
inline constexpr TWheelOptions wwFlipOrientation = 1u << 21;
inline constexpr TWheelOptions wwNoRightClick = 1u << 22;
inline constexpr TWheelOptions wwBigLine = 1u << 23;
inline constexpr TWheelOptions wwShadow = 1u << 24;

using TSlowMotionDiv = std::uint16_t;

// Tracking states.
inline constexpr std::int32_t wtIdle = 0;
inline constexpr std::int32_t wtDragging = 1;
inline constexpr std::int32_t wtRepeating = 2; // and above
inline constexpr std::int32_t wtTouch = -1;

// Answer bits of ValueAtPoint.
inline constexpr int vpSet = 1;      // set the value answered
inline constexpr int vpContinue = 2; // and go on with the press as usual

// One smoothing step of a displayed position towards its target, repeated `periods` times with
// coefficient k; endless positions take the shorter way round and stay in [0, 1). True when the
// target is reached (the position is then the target).
bool StepSmoothing(double& displayed, double target, double k, bool endless, int periods);
// One FX step after elapsedMs towards on (1) or off (0); see TCustomWheel::FXTick.
struct TFXStep {
    bool Done = false;    // settled: the tick ends
    bool TurnOff = false; // a blink or one-shot reached the top and turns back
    bool TurnOn = false;  // a blink reached the bottom and turns on again
};
TFXStep StepFX(float& level, bool target, bool blinksBack, bool blinksOn, double elapsedMs);

class TCustomWheel : public TCustomSelector {
public:
    explicit TCustomWheel(TComponent* AOwner);
    ~TCustomWheel() override;

    void SetValueEx(std::int32_t value, bool notify) override;
    void SetDefaultValue(std::int32_t value) override;
    void SetRange(int which, std::int32_t value) override;

    TWheelOptions Options() const { return FOptions; }
    virtual void SetOptions(TWheelOptions options);
    bool HasOption(TWheelOptions o) const { return (FOptions & o) != 0; }
    std::int32_t MoveSpeed() const { return FMoveSpeed; }
    void SetMoveSpeed(std::int32_t v) { FMoveSpeed = v; }
    TSlowMotionDiv SlowMotionDiv() const { return FSlowMotionDiv; }
    void SetSlowMotionDiv(TSlowMotionDiv v) { FSlowMotionDiv = v < 1 ? 1 : v; }
    // 1 vertical (the default), 0 horizontal.
    std::uint8_t Orientation() const { return FOrientation; }
    void SetOrientation(std::uint8_t v) { FOrientation = v; }
    bool Vertical() const { return (FOrientation == 1) != HasOption(wwFlipOrientation); }
    TCustomWheel* LinkedWheel() const { return FLinkedWheel; }
    void SetLinkedWheel(TCustomWheel* wheel);
    std::int32_t HotSideX() const { return FHotSideX; }
    std::int32_t HotSideY() const { return FHotSideY; }
    void SetHotSideX(std::int32_t v);
    void SetHotSideY(std::int32_t v);
    TMouseButton MouseButton() const { return FMouseButton; }
    void SetMouseButton(TMouseButton b);
    TFXWhen FXWhen() const { return FFXWhen; }
    void SetFXWhen(TFXWhen v) { FFXWhen = v; }
    TFXBlink FXBlink() const { return FFXBlink; }
    void SetFXBlink(TFXBlink v) { FFXBlink = v; }

    const std::vector<std::int32_t>& Pauses() const { return FPauses; }
    double DisplayPos() const { return FDisplayPos; }
    // (Value - Min) * position normalisation: where the display is going.
    double TargetPos() const;
    double PositionNormalisation() const { return FPosNorm; }
    std::int32_t Tracking() const { return FTracking; }
    bool Pressed() const { return FPressed; }
    bool AtPause() const { return FAtPause; }
    bool IgnoringPauses() const { return FIgnorePauses; }
    bool MouseOver() const { return FMouseOver; }
    float FXLevel() const { return FFXLevel; }
    bool ValueOnPause() const;
    std::int32_t RepeatStepValue() const { return FRepeatStep; }

    // Turns the FX on or off (FX_OnDemand wheels are driven this way).
    void SetFX(bool on, bool oneShot = false);

    virtual void BeginValueDrag();
    // d in display-independent pixels, positive increases.
    virtual void DragBy(double d, TShiftState shift);
    virtual void SetDisplayPos(double pos);
    virtual int PauseMarkLevel() const { return 0; }
    virtual void RedrawValue() { Invalidate(); }
    virtual void SetPressed(bool pressed);
    // Milliseconds before the first (1) or a following (2) repeat step.
    virtual int RepeatDelay(int index) const;
    // One repeat step; delay in and out.
    virtual void RepeatStep(int& delay);
    // The repeat step of a press at y with wwIncMode; 0 elsewhere.
    virtual int IncModeStep(int y) const;
    virtual void StepBy(int steps);
    // Click-to-set: answers vpSet with the value, possibly with vpContinue; 0 for nothing.
    virtual int ValueAtPoint(int x, int y, std::int32_t& value) const;
    virtual void SetPauses(std::vector<std::int32_t> pauses);

    void UpdateHotRect() override;
    void ChangeScale(int M, int D) override;
    void Loaded() override;

    // Clock and timer callbacks.
    void SmoothTick(TObject*);
    void FXTick(TObject*);
    void RepeatTimer(TObject*);
    void DelayedRelease(TObject*);

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int delta, TPoint mouse_pos) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DoTouch(const winsys::TouchInput& input) override;
    void RangeChanged() override;
    void Notification(TComponent* component, TOperation operation) override;

    // The value set from a gesture: notify, and smooth or jump.
    void SetValueSmoothed(std::int64_t value, bool notify, bool smooth);
    // The step of a point in the increment zones of a band from top, h high: positive in the top
    // zone, negative in the bottom one, at least 1 either way while repeating, 0 between.
    int IncZoneStep(int y, int top, int h, int zone, int offset) const;
    double TrueScale() const;
    double DisplayScale() const;

private:
    std::int64_t PosOf(std::int32_t v) const;
    std::int64_t PauseWidth() const;
    void UpdateDisplay(bool smooth);
    void StopSmoothing();
    void StartRepeat(int delay);
    void EndGesture(bool released);
    void DragMoved(double horizontal, double vertical, TShiftState shift, double damping);
    void ResetSlowMotionMask();
    void TouchGestures(int count);
    bool ShiftIsSlow(TShiftState shift) const;

    TCustomWheel* FLinkedWheel = nullptr;
    std::int32_t FHotSideX = 0;
    std::int32_t FHotSideY = 0;
    std::vector<std::int32_t> FPauses;
    double FDisplayPos = 0;
    std::int32_t FTracking = wtIdle;
    std::int32_t FRepeatStep = 0;
    std::int32_t FStartValue = kNoDefault;
    double FPosNorm = 0;
    double FAccumulator = 0;
    std::int32_t FMoveSpeed = 32;
    std::uint8_t FOrientation = 1;
    TSlowMotionDiv FSlowMotionDiv = 4;
    TWheelOptions FOptions = wwAutoSize;
    bool FAtPause = false;
    bool FPressed = false;
    bool FIgnorePauses = false;
    bool FMouseOver = false;
    bool FFXTarget = false;
    bool FFXOneShot = false;
    bool FFXFromPress = false; // switched on by the press (FX_OnOver), off at the release
    float FFXLevel = 0;
    TFXWhen FFXWhen = FX_OnPress;
    TFXBlink FFXBlink = FX_NoBlink;
    TShiftState FSlowMask;
    TMouseButton FMouseButton = mbLeft;
    TMouseButton FGestureButton = mbLeft; // the button that started the gesture
    std::int16_t FSavedCursor = 0;        // while the cursor shows an increment direction
    bool FDirectionCursor = false;
    std::int64_t FFXStepped = 0;
    bool FSmoothing = false; // the smoothing tick is on the clock
    // Touch: the point of the last movement, the two-finger state.
    float FTouchX = 0, FTouchY = 0;
    int FTouchFingers = 0;
    double FGestureDistance = 0, FGestureAngle = 0;
    bool FGestureMoved = false;
    bool FGesture = false;
};
