// Touch on a wheel, through the touch engine: one finger drags (with the sideways movement
// damping the drag), two fingers zoom or rotate it, and a two-finger tap resets it.
#include "controls/touch/touch_engine.h"
#include "controls/wheels/custom_wheel.h"
#include "winsys/input.h"
#include "winsys/keys.h"

#include <cmath>

namespace {

// Movement (display-independent pixels, or a tenth of a radian) below which two fingers are a tap.
constexpr double kTapSlop = 6;

struct TwoFingers {
    double Distance = 0;
    double Angle = 0;
};

TwoFingers Measure(TTouchEngine& e, double trueScale) {
    const TTouchPoint& a = e.Point(0);
    const TTouchPoint& b = e.Point(1);
    const double dx = (b.X - a.X) / trueScale, dy = (b.Y - a.Y) / trueScale;
    return TwoFingers{std::hypot(dx, dy), std::atan2(-dy, dx)};
}

} // namespace

void TCustomWheel::DoTouch(const winsys::TouchInput& input) {
    TCustomSelector::DoTouch(input);
    TTouchEngine& e = TouchEngine();
    const int count = e.Count();
    if (count == 0) return;
    if (count >= 2 || FGesture) {
        TouchGestures(count);
        return;
    }
    const double s = TrueScale();
    TTouchPoint& p = e.Point(0);
    if (e.IsDown(0) && e.BeganHere(0) && FTracking == wtIdle) {
        if (winsys::key_state(winsys::vk::Control) < 0 && HasDefault()) {
            ResetToDefault();
            return;
        }
        e.Take(0);
        SetPressed(true);
        FTracking = wtTouch;
        BeginValueDrag();
        if (FLinkedWheel) FLinkedWheel->BeginValueDrag();
        FTouchX = p.X;
        FTouchY = p.Y;
        return;
    }
    if (FTracking != wtTouch) return;
    if (!e.IsUp(0)) {
        const double vertical = (FTouchY - p.Y) * 2 / s;
        const double horizontal = (p.X - FTouchX) * 2 / s;
        double damping = 1;
        if (!FLinkedWheel) {
            float dx = 0, dy = 0;
            e.Travel(0, dx, dy);
            const double excess = std::fabs(dx) - 12;
            if (excess > 0) damping = std::exp2(-0.005 * excess);
        }
        FTouchX = p.X;
        FTouchY = p.Y;
        DragMoved(horizontal, vertical, TShiftState{ssTouch}, damping);
        return;
    }
    EndGesture(false);
}

void TCustomWheel::TouchGestures(int count) {
    TTouchEngine& e = TouchEngine();
    const double s = TrueScale();
    bool anyUp = false;
    for (int i = 0; i < count; ++i) anyUp = anyUp || e.IsUp(i);
    if (!FGesture) {
        if (count < 2) return;
        // A second finger: what the first one dragged so far ends here, the gesture begins.
        if (FTracking == wtTouch) EndGesture(false);
        FGesture = true;
        FGestureMoved = false;
        const TwoFingers f = Measure(e, s);
        FGestureDistance = f.Distance;
        FGestureAngle = f.Angle;
        FTouchFingers = count;
        return;
    }
    if (count >= 2 && !anyUp) {
        const TwoFingers f = Measure(e, s);
        double turn = FGestureAngle - f.Angle;
        turn -= std::round(turn / (2 * M_PI)) * 2 * M_PI;
        const double zoom = f.Distance - FGestureDistance;
        if (!FGestureMoved) {
            if (std::fabs(zoom) < kTapSlop && std::fabs(turn) < kTapSlop / 60) return;
            // Zoom and rotate begin a drag.
            FGestureMoved = true;
            SetPressed(true);
            BeginValueDrag();
            FGestureDistance = f.Distance;
            FGestureAngle = f.Angle;
            return;
        }
        FGestureDistance = f.Distance;
        FGestureAngle = f.Angle;
        DragBy(zoom + turn * 64, TShiftState{ssTouch});
        return;
    }
    // A finger lifted: the gesture ends; two fingers that did not move were a tap.
    FGesture = false;
    if (FGestureMoved) {
        const bool changed = FStartValue != kNoDefault && FValue != FStartValue;
        FStartValue = kNoDefault;
        if (changed || HasOption(wwNeedRelease)) Released();
        SetPressed(false);
    } else if (FTouchFingers >= 2) {
        ResetToDefault();
    }
    FGestureMoved = false;
    FTouchFingers = 0;
}
