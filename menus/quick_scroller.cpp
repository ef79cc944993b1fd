/*
 * Implements a scroll bar and numeric slider that keeps a position within an outer range and shows
 * it as a knob between two arrow buttons. Mouse, keys, wheel and arrow repeats all end in MoveTo,
 * which either jumps or starts a glide; letting go of a drag may start a throw. Glides and throws
 * advance in AnimTick on the shared animation clock. A changed position goes through Changed,
 * which recomputes the geometry before calling OnChange. The three child buttons pass their mouse
 * events back to the scroller, so hit testing happens in one place.
 */
#include "menus/quick_scroller.h"

#include "display/disp_metrics.h"
#include "display/gui_settings.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "render/vector_engine.h"
#include "text/quick_text.h"
#include "timers/anim_timer.h"
#include "timers/quick_timer.h"
#include "winsys/clock.h"
#include "winsys/keys.h"

#include <algorithm>

namespace {

namespace vk = winsys::vk;

constexpr int kWheelScrollLines = 3;

// Milliseconds with the fraction kept, so drag speeds can be worked out from short intervals.
double NowMs() {
    return static_cast<double>(winsys::now_ns()) / 1e6;
}

// Glides and throws need both the setting and a working clock; without them MoveTo and StartGlide
// set the position at once.
bool Fancy() {
    return GuiSettings().FancyAnimations > 0 && AnimClockAvailable();
}

} // namespace

// StyleParts comes last because it restyles the three parts created just before it. The shade is
// taken after SetColor so that it matches the starting colour.
TQuickScroller::TQuickScroller(TComponent* AOwner) : TQuickBorderedControl(AOwner) {
    SetColor(12632256);
    FShade = ShadePair(Color(), 86);
    FArrowTimer = std::make_unique<TQuickTimer>(nullptr);
    FArrowTimer->OnTimer = TNotifyEvent(this, &TQuickScroller::ArrowTimer);
    QuickFont.SetName("P_Normal");
    FKnob = new TQuickScrollerHandle(this);
    FArrowBack = new TQuickScrollerBtn(this, -1);
    FArrowForward = new TQuickScrollerBtn(this, 1);
    StyleParts();
}

// The clock may still hold AnimTick if the scroller is destroyed during a glide or throw; removing
// its callbacks keeps the clock from calling a dead object.
TQuickScroller::~TQuickScroller() {
    AnimRemoveAllOf(this);
}

// Serves both as the speed per clock period below which a throw ends and as the distance at which
// a glide snaps to its target.
double TQuickScroller::RestThreshold() const {
    return FOptions.Contains(nbInteger) ? 0.05 : 0.001;
}

// Rounds first when nbInteger is set, then limits the value so that the selection still fits below
// FMax. With nbEndless, a value past one end comes out at the opposite end: in a range of 0 to 9
// with no selection, 10 gives 0 and -1 gives 9.
double TQuickScroller::Clamp(double value) const {
    if (FOptions.Contains(nbInteger)) value = std::round(value);
    if (value < FMin) return FOptions.Contains(nbEndless) ? FMax - FSelLength : FMin;
    if (value > FMax - FSelLength) return FOptions.Contains(nbEndless) ? FMin : FMax - FSelLength;
    return value;
}

void TQuickScroller::SetRange(double min, double max) {
    if (max < min) std::swap(min, max);
    // The move range keeps the limits as requested, while FMin and FMax may be widened below. The
    // margin between the two is the overscroll zone: at scale 1, a range of 0 to 100 gets outer
    // limits of -300 and 400.
    FMoveMin = min;
    FMoveMax = max;
    if (FOptions.Contains(nbAutoElastic) && max > min && GuiSettings().FancyAnimations > 0) {
        const TDispMetrics* m = QuickCanvas() ? QuickCanvas()->Metrics() : nullptr;
        const double widen = std::floor(300 * (m ? m->Scale : DispMetrics::Main.Scale));
        min -= widen;
        max += widen;
    }
    // The outer limits can be unchanged while the move range is not, so the layout is still redone
    // before returning.
    if (min == FMin && max == FMax && FPosition == Clamp(FPosition)) {
        Layout();
        return;
    }
    FMin = min;
    FMax = max;
    // The target is limited along with the position; otherwise a running glide would still head
    // for a value outside the new range.
    FTarget = Clamp(FTarget);
    FPosition = Clamp(FPosition);
    Layout();
    Invalidate();
}

void TQuickScroller::SetMoveRange(double moveMin, double moveMax) {
    if (moveMin == FMoveMin && moveMax == FMoveMax) return;
    // The move range is kept inside the outer limits, so SetRange has to come first when both
    // change.
    FMoveMin = std::max(moveMin, FMin);
    FMoveMax = std::min(moveMax, FMax);
    Layout();
    Invalidate();
}

void TQuickScroller::SetOrientation(TTrackBarOrientation value) {
    if (value == FOrientation) return;
    FOrientation = value;
    StyleParts();
    Layout();
    Invalidate();
}

void TQuickScroller::SetOptions(TNumBarOptions value) {
    if (value == FOptions) return;
    FOptions = value;
    // Clamp and SetSpan subtract FSelLength, so a leftover length would keep the position from
    // reaching FMax once selection is off.
    if (!FOptions.Contains(nbCanSelect)) FSelLength = 0;
    Layout();
    Invalidate();
}

void TQuickScroller::SetArrowsWidth(std::int32_t value) {
    if (value == FArrowsWidth) return;
    FArrowsWidth = value;
    Layout();
    Invalidate();
}

void TQuickScroller::SetBtnStyle(TBtnFrameStyle value) {
    // The replacement happens before the comparison, so asking for FS_Transparent twice does not
    // restyle the parts again.
    if (value == FS_Transparent) value = FS_VectorTransparent;
    if (value == FBtnStyle) return;
    FBtnStyle = value;
    StyleParts();
    Invalidate();
}

bool TQuickScroller::Opaque() const {
    return FStyle == ssDefault || FStyle == ssSimpleOpaque || FStyle == ssSoberOpaque;
}

void TQuickScroller::SetStyle(TQuickScrollerStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    SetTransparent(!Opaque());
    StyleParts();
    Invalidate();
}

void TQuickScroller::Loaded() {
    TQuickBorderedControl::Loaded();
    FOptions.Include(nbPaint_Arrows).Include(nbPaint_Handle);
    Layout();
}

void TQuickScroller::SetBounds(int left, int top, int width, int height) {
    TQuickBorderedControl::SetBounds(left, top, width, height);
    Layout();
}

// The layout is brought up to date first, so an OnChange handler sees knob geometry that fits the
// new position. With nbUpdateOnChange the repaint is also requested before the handler runs.
void TQuickScroller::Changed() {
    Layout();
    Invalidate();
    if (FOptions.Contains(nbUpdateOnChange)) Update();
    if (OnChange) OnChange(this);
}

// The common route for position changes. The flags choose limiting to the move range (smSpan),
// recording for a throw (smSample), gliding (smSmooth) and finishing the interaction (smEnd). The
// notify argument matters just for immediate moves, since a glide reports its steps from AnimTick.
void TQuickScroller::MoveTo(double value, bool notify, int flags) {
    // The inner max keeps the upper bound from dropping below the lower one when the selection is
    // longer than the move range, which std::clamp does not allow.
    if (flags & smSpan) value = std::clamp(value, FMoveMin, std::max(FMoveMin, FMoveMax - FSelLength));
    value = Clamp(value);
    if (flags & smSample) {
        const double now = NowMs();
        // Two samples at least 24 ms apart are kept, so the release speed is measured over a
        // usable stretch instead of between two nearly simultaneous mouse messages.
        if (now - FSampleTime[1] >= 24) {
            FSamplePos[0] = FSamplePos[1];
            FSampleTime[0] = FSampleTime[1];
            FSamplePos[1] = value;
            FSampleTime[1] = now;
        }
    }
    if ((flags & smSmooth) && SmoothingTime != 0 && Fancy()) {
        // A repeated request for the target already being approached leaves the glide alone;
        // restarting it would slow the motion down each time.
        if (value != FTarget || !FGliding) StartGlide(value);
    } else {
        FGliding = false;
        FTarget = value;
        if (value != FPosition) {
            FPosition = value;
            if (notify)
                Changed();
            else {
                Layout();
                Invalidate();
            }
        }
    }
    if (flags & smEnd) ReleaseInteraction(flags);
}

// Moves to a span given by its two ends in either order. A span shorter than SelMin grows around
// its centre: 10 to 12 with SelMin 6 becomes 8 to 14.
void TQuickScroller::SetSpan(double a, double b, bool notify, int flags) {
    if (b < a) std::swap(a, b);
    double length = b - a;
    if (length < SelMin) {
        const double centre = (a + b) / 2;
        length = SelMin;
        a = centre - length / 2;
    }
    // The length must be stored before MoveTo, which subtracts it from the upper limits.
    if (FOptions.Contains(nbCanSelect)) FSelLength = std::min(length, FMax - FMin);
    MoveTo(a, notify, flags | smSpan);
}

// Resets the target to the current position so that the next relative step starts from what is
// shown. The clock callback stays registered until AnimTick finds nothing left to do.
void TQuickScroller::StopSmoothing() {
    FGliding = false;
    FThrowing = false;
    FTarget = FPosition;
}

void TQuickScroller::EnsureOnClock() {
    if (FAnimating) return;
    // FAnimating records whether registration succeeded, so the callback is not added twice and a
    // failed attempt is tried again by the next glide or throw.
    FAnimating = AnimAddCallback(TNotifyEvent(this, &TQuickScroller::AnimTick)) != 0;
}

void TQuickScroller::StartGlide(double target) {
    FTarget = target;
    if (!Fancy()) {
        FGliding = false;
        if (target != FPosition) {
            FPosition = target;
            Changed();
        }
        return;
    }
    // AnimTick computes the position as this base plus FStage1, so a glide restarted midway goes
    // on from the current position with both filter stages at zero.
    FGlideBase = FPosition;
    FStage0 = FStage1 = 0;
    FGliding = true;
    EnsureOnClock();
}

// Ends an interaction by throwing the content on or by settling it. When a throw starts, settling
// is postponed: AnimTick calls back here with smNoInertia once the throw dies, so OnRelease runs a
// second time then.
void TQuickScroller::ReleaseInteraction(int flags) {
    if (OnRelease) OnRelease(this);
    FPressMode = 0;
    if (!(flags & smNoInertia) && InertiaTime > 0 && Fancy()) {
        const double dt = NowMs() - FSampleTime[0];
        double velocity = 0;
        if (dt > 23) {
            // Up to 50 ms the divisor equals the elapsed time; beyond that it grows quadratically,
            // so a pause before letting go weakens the throw. For 40 ms it is 40, but for 100 ms d
            // becomes 350 and the divisor 400. The result is a distance per clock period.
            double d = dt - 50;
            if (d > 0) d = ((d * 0.1 + 1) * (d * 0.1 + 1) - 1) * 10;
            velocity = (FPosition - FSamplePos[0]) / (d + 50) * std::max(AnimInterval(), 1);
        }
        if (std::abs(velocity) > RestThreshold()) {
            FVelocity = velocity;
            FThrowing = true;
            FGliding = false;
            EnsureOnClock();
            return;
        }
    }
    // Back into the move range, or onto a page.
    double target = FPosition;
    if (target < FMoveMin) target = FMoveMin;
    if (target > FMoveMax) target = FMoveMax;
    // Pages are multiples of PageSize counted from zero: with size 100, position 260 settles at
    // 300, subject to the move range.
    if ((FOptions.Contains(nbSnapToPage) || FOptions.Contains(nbPages)) && PageSize > 0)
        target = std::clamp(std::round(target / PageSize) * PageSize, FMoveMin, FMoveMax);
    // With the position already in range and on a page, nothing is started here and a glide in
    // progress carries on.
    if (target != FPosition) StartGlide(Clamp(target));
}

// Advances the motion by the clock periods elapsed since the last tick, so a late tick catches up.
// The starting position is remembered so that several periods produce one Changed call.
void TQuickScroller::AnimTick(TObject*) {
    const int periods = std::max(AnimElapsedTicks(), 0);
    const double interval = std::max(AnimInterval(), 1);
    const double before = FPosition;
    if (FThrowing) {
        for (int i = 0; i < periods && FThrowing; ++i) {
            // In the overscroll zone the inertia time is capped at 250, so a throw dies out sooner
            // there than inside the move range.
            const bool outside = FPosition < FMoveMin || FPosition > FMoveMax;
            const double t = outside ? std::min(InertiaTime, 250) : InertiaTime;
            FVelocity *= AnimDecay(interval, t);
            FPosition = Clamp(FPosition + FVelocity);
            if (std::abs(FVelocity) <= RestThreshold() || FPosition <= FMin || FPosition >= FMax - FSelLength)
                FThrowing = false;
        }
        FTarget = FPosition;
        // Settling may start a glide back into the move range; the block below then picks it up
        // within this same tick.
        if (!FThrowing) ReleaseInteraction(smNoInertia);
    }
    if (FGliding) {
        // Two chained low-pass stages give a soft start and a soft stop; k leaves each stage 1% of
        // its lag after n periods. With time 250, factor 256 and interval 10, steps is 25, n about
        // 14.4 and k about 0.73. For a distance of 100 the first period brings FStage0 to about 27
        // and FStage1 to about 7.5.
        const double steps = std::abs(SmoothingTime ? SmoothingTime : 250) * GuiSettings().SmoothingFactor /
                             (256.0 * interval);
        const double n = std::max(steps / std::sqrt(3.0), 1.0);
        const double k = std::exp(std::log(0.01) / n);
        const double d = FTarget - FGlideBase;
        for (int i = 0; i < periods; ++i) {
            FStage0 = d + (FStage0 - d) * k;
            FStage1 = FStage0 + (FStage1 - FStage0) * k;
        }
        FPosition = FGlideBase + FStage1;
        if (std::abs(FPosition - FTarget) < RestThreshold()) {
            FPosition = FTarget;
            FGliding = false;
        }
    }
    if (FPosition != before) Changed();
    // Checked after Changed, so a glide started by an OnChange handler keeps its place on the
    // clock.
    if (!FGliding && !FThrowing) {
        AnimRemoveCallback(TNotifyEvent(this, &TQuickScroller::AnimTick));
        FAnimating = false;
    }
}

// Maps the position to the one drawn. Inside the move range they are equal; beyond it the excess
// is damped by an arctangent. With a zone of 300, being 75 past the end shows as about 29, and the
// full 300 as about 50.
double TQuickScroller::DisplayPosition(double p) const {
    if (!FOptions.Contains(nbElastic)) return std::clamp(p, FMoveMin, FMoveMax);
    if (p < FMoveMin && FMoveMin > FMin) {
        const double zone = FMoveMin - FMin;
        return FMoveMin - std::atan((FMoveMin - p) / zone * 4) * 0.125 * zone;
    }
    if (p > FMoveMax && FMax > FMoveMax) {
        const double zone = FMax - FMoveMax;
        return FMoveMax + std::atan((p - FMoveMax) / zone * 4) * 0.125 * zone;
    }
    return p;
}

// Derives arrows, track and knob from size, range and options, then places the child buttons. Hit
// testing, PositionAt and Paint read the fields set here, so changes to any input must be followed
// by a call.
void TQuickScroller::Layout() {
    const TDispMetrics* m = QuickCanvas() ? QuickCanvas()->Metrics() : nullptr;
    const double s = m ? m->Scale : DispMetrics::Main.Scale;
    const int lw = m ? std::max(m->ThinLine, 1) : 1;
    const int len = Length();
    int arrows = FArrowsWidth;
    if (FOptions.Contains(nbArrowsOnly)) arrows = len / 2;
    // The two arrows may overlap by one line width: with arrows of 17 and a line of 1, a length of
    // 33 still shows them, with an empty track.
    FArrowsShown = Enabled() && !FOptions.Contains(nbHideArrows) && len >= 2 * arrows - lw;
    FTrackStart = FArrowsShown ? arrows : 0;
    FTrackLength = std::max(len - 2 * FTrackStart, 0);
    const double range = FMoveMax - FMoveMin;
    const int full = 2 * lw + FTrackLength;
    int knob;
    int minimum = 0;
    if (FOptions.Contains(nbPages) && range + PageSize > 0) {
        // The knob takes the page's share of the content: a track of 200 with page 100 and range
        // 300 gives 50.
        knob = static_cast<int>(FTrackLength * PageSize / (range + PageSize));
    } else if (FOptions.Contains(nb1To1KnobWidth)) {
        knob = static_cast<int>(FTrackLength + 2 * lw - range);
    } else {
        // One slot per integer value, held to a minimum that can still be grabbed. With a track of
        // 200, line width 1 and range 9, the share is 20 and the minimum at scale 1 raises it to
        // 22.
        knob = static_cast<int>(full / (range + 1));
        if (!FOptions.Contains(nbReversed)) {
            minimum = std::max(
                std::min(static_cast<int>(std::lround(2.0 / 3 * full)), static_cast<int>(std::floor(22 * s))),
                static_cast<int>(std::floor(11 * s)));
            knob = std::max(knob, minimum);
        }
    }
    if (FOptions.Contains(nbShowNumber)) {
        // Measured from the larger limit instead of the current number, so the knob keeps its
        // width while the value changes.
        const double widest = std::max(std::abs(FMin), std::abs(FMax));
        const std::string digits = std::to_string(static_cast<long long>(std::lround(widest)));
        std::int32_t w = 0, h = 0;
        QuickFont.MeasureTextInt(std::u16string(digits.begin(), digits.end()), w, h, GLY_LEFT | GLY_TOP);
        knob = std::max(knob, w + static_cast<int>(std::floor(16 * s)));
    }
    // The handler can replace the computed length, but the cap and the snapping below still apply
    // to its result.
    if (OnSetKnobWidth) OnSetKnobWidth(this, knob);
    knob = std::min(knob, full);
    if (FOptions.Contains(nbSnapKnobWidth) && FStyle == ssDefault) {
        const int snap = std::max(static_cast<int>(std::floor(3 * s)), 1);
        knob -= knob % snap;
    }
    FKnobLength = std::max(knob, 0);
    // A track shorter than the minimum knob hides the knob; minimum stays 0 for pages, 1:1 and
    // reversed bars.
    FKnobVisible = Enabled() && minimum <= FTrackLength && FKnobLength > 0;
    const int room = FTrackLength - FKnobLength;
    const double shown = DisplayPosition(FPosition);
    const double at = range > 0 ? (shown - FMoveMin) / range : 0;
    FKnobStart = FTrackStart + static_cast<int>(std::lround(std::clamp(at, 0.0, 1.0) * room));
    // Overscroll shows as a knob squeezed against the end.
    if (range > 0 && (at < 0 || at > 1)) {
        // With 160 pixels of room and a shown position 10% past the end, the knob loses 16 pixels,
        // at most half its length. At the far end its start moves too, so its outer edge stays on
        // the track end.
        const int squeeze =
            std::min(static_cast<int>(std::lround(std::abs(at < 0 ? at : at - 1) * room)), FKnobLength / 2);
        FKnobLength -= squeeze;
        if (at > 1) FKnobStart = FTrackStart + FTrackLength - FKnobLength;
    }
    PlaceParts();
}

// Inverse of the knob placement, for the pixel of the knob's leading edge. With track start 17,
// room 150 and a range of 0 to 300, pixel 67 gives 100. Pixels beyond the track give values beyond
// the range, which callers limit.
double TQuickScroller::PositionAt(int pixel) const {
    const int room = FTrackLength - FKnobLength;
    if (room <= 0) return FMoveMin;
    return FMoveMin + static_cast<double>(pixel - FTrackStart) / room * (FMoveMax - FMoveMin);
}

void TQuickScroller::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TQuickBorderedControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // A press catches a running glide or throw where it is. Both samples are then set to that
    // position, so earlier motion does not count towards the next throw.
    StopSmoothing();
    const double now = NowMs();
    FSamplePos[0] = FSamplePos[1] = FPosition;
    FSampleTime[0] = FSampleTime[1] = now;
    const int p = Along(x, y);
    if (FArrowsShown && (p < FTrackStart || p >= FTrackStart + FTrackLength)) {
        // FPressMode is 0 when idle, 1 while dragging the knob and 2 while an arrow is held. The
        // first step is immediate; repeats wait 240 ms.
        FPressMode = 2;
        FArrowDirection = p < FTrackStart ? -1 : 1;
        ArrowStep(FArrowDirection);
        FArrowTimer->SetInterval(240);
        FArrowTimer->SetEnabled(true);
        return;
    }
    if (FKnobVisible && p >= FKnobStart && p < FKnobStart + FKnobLength) {
        FPressMode = 1;
        // The grab offset keeps the same point of the knob under the pointer, so it does not jump
        // when dragging starts.
        FGrab = p - FKnobStart;
        return;
    }
    if (FOptions.Contains(nbSlideKnob) || FOptions.Contains(nbSlideKnobOnly)) {
        FPressMode = 1;
        FGrab = FKnobLength / 2;
        MoveTo(PositionAt(p - FGrab), true, smSample);
        return;
    }
    // A click on the bare track moves one page towards the pointer. smEnd completes it on the
    // press; FPressMode stays 0, so MouseUp does not release it again.
    MoveTo(FTarget + (p < FKnobStart ? -PageSize : PageSize), true, smSmooth | smNoInertia | smEnd);
}

void TQuickScroller::MouseMove(TShiftState shift, int x, int y) {
    TQuickBorderedControl::MouseMove(shift, x, y);
    if (FPressMode != 1) return;
    double v = PositionAt(Along(x, y) - FGrab);
    // An elastic bar may be dragged past the move range; MoveTo then limits it to the outer range.
    if (!FOptions.Contains(nbElastic)) v = std::clamp(v, FMoveMin, FMoveMax);
    MoveTo(v, true, smSample);
}

void TQuickScroller::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TQuickBorderedControl::MouseUp(button, shift, x, y);
    if (button != mbLeft) return;
    if (FPressMode == 1) ReleaseInteraction(0);
    if (FPressMode == 2) {
        FArrowTimer->SetEnabled(false);
        ReleaseInteraction(smNoInertia);
    }
    FPressMode = 0;
}

void TQuickScroller::ArrowStep(int direction) {
    if (FOptions.Contains(nbReversed)) direction = -direction;
    // Steps count from the target, not the moving position, so repeats during a glide add up.
    MoveTo(FTarget + direction * LineSize, true, smSmooth | smNoInertia);
}

void TQuickScroller::ArrowTimer(TObject*) {
    if (FPressMode != 2) {
        FArrowTimer->SetEnabled(false);
        return;
    }
    // After the initial delay, the first repeat switches the timer to its fast 30 ms rate.
    if (FArrowTimer->Interval() != 30) {
        FArrowTimer->SetEnabled(false);
        FArrowTimer->SetInterval(30);
        FArrowTimer->SetEnabled(true);
    }
    ArrowStep(FArrowDirection);
}

void TQuickScroller::KeyDown(std::uint16_t& key, TShiftState shift) {
    TQuickBorderedControl::KeyDown(key, shift);
    double target = FTarget;
    switch (key) {
    case vk::Prior:
        target -= PageSize;
        break;
    case vk::Next:
        target += PageSize;
        break;
    case vk::End:
        target = FMax;
        break;
    case vk::Home:
        target = FMin;
        break;
    case vk::Left:
        target -= std::abs(LineSize);
        break;
    case vk::Right:
        target += std::abs(LineSize);
        break;
    case vk::Insert:
        target = (FMin + FMax) / 2;
        break;
    default:
        return;
    }
    MoveTo(target, true, smSmooth | smNoInertia);
    // Zeroing the key marks it as handled; keys not listed above return earlier and keep their
    // value.
    key = 0;
}

void TQuickScroller::KeyUp(std::uint16_t& key, TShiftState shift) {
    TQuickBorderedControl::KeyUp(key, shift);
    if (key == vk::Prior || key == vk::Next || key == vk::End || key == vk::Home || key == vk::Left ||
        key == vk::Right || key == vk::Insert)
        ReleaseInteraction(smNoInertia);
}

// Scrolls by lines, or by one LineSize whatever the delta when paging or when LineSize is negative
// or large against the range. Otherwise a delta of 120 is three lines: with LineSize 20 the target
// drops by 60.
bool TQuickScroller::DoMouseWheel(TShiftState shift, int delta, TPoint mouse_pos) {
    if (TQuickBorderedControl::DoMouseWheel(shift, delta, mouse_pos)) return true;
    double step;
    if (FOptions.Contains(nbPages) || LineSize < 0 || LineSize >= FMax / 16)
        step = delta > 0 ? 1 : delta < 0 ? -1 : 0;
    else
        step = static_cast<double>(delta) * kWheelScrollLines / 120;
    MoveTo(FTarget - step * std::abs(LineSize), true, smSmooth | smNoInertia);
    if (FArrowsShown && step != 0) (step > 0 ? FArrowBack : FArrowForward)->Pulse(true);
    // The linked scroller takes the same step in its own line size. It is moved through MoveTo and
    // not its wheel handler, so two scrollers linked to each other do not call back and forth.
    if (LinkedScroller && LinkedScroller != this)
        LinkedScroller->MoveTo(LinkedScroller->Target() - step * std::abs(LinkedScroller->LineSize), true,
                               smSmooth | smNoInertia);
    ReleaseInteraction(smNoInertia);
    return true;
}

// The parts take the buttons' look: the frame style, the colour (its 1.35 shade outside the
// default style), a colour fade on hover, and the border the style asks for.
void TQuickScroller::StyleParts() {
    const TColor face = FStyle == ssDefault ? Color() : ShadePair(Color(), 86).Shade(1.35);
    for (TCustomQuickBtn* part :
         {static_cast<TCustomQuickBtn*>(FKnob), static_cast<TCustomQuickBtn*>(FArrowBack),
          static_cast<TCustomQuickBtn*>(FArrowForward)}) {
        if (!part) continue;
        part->SetStyle(FBtnStyle);
        part->SetColor(face);
        // Both options are cleared first and added back per style, so none survives from a
        // previous style.
        TTransBtnOptions options = part->Options() & ~(tbShowPressed | tbBorder);
        if (part != FKnob) options |= tbNoLostFocus | tbBorder;
        if (FBtnStyle == FS_GolFlat2) {
            part->SetBorderStyle(TQuickBorderStyle::bsBlack);
            part->SetFXType(TFXType::FX_None);
            options |= tbShowPressed;
        } else {
            part->SetFXType(TFXType::FX_Color);
            part->SetFXWhen(FX_OnOver);
            part->SetFXAttack(96);
            part->SetFXRelease(48);
            if (FBtnStyle == FS_VectorTransparent)
                part->SetBorderStyle(TQuickBorderStyle::bsNone);
            else if (FBtnStyle == FS_SoberGlass)
                part->SetBorderStyle(TQuickBorderStyle::bsRoomSingle);
            else
                part->SetBorderStyle(Opaque() ? TQuickBorderStyle::bsRoomSingle
                                              : TQuickBorderStyle::bsMiterSingle);
            if (FBtnStyle != FS_SoberLight && FBtnStyle != FS_SoberLightFill) options |= tbShowPressed;
        }
        part->SetOptions(options);
        if (part != FKnob) part->SetHighVisibility(HV_Always);
    }
    // The outer corners of the arrows: arrow points or round ends.
    const bool horizontal = FOrientation == trHorizontal;
    const TBtnCornerStyle end = FStyle == ssArrowEnds     ? (horizontal ? BC_Arrow_Out_H : BC_Arrow_Out_V)
                                : FStyle == ssRoundedEnds ? BC_Rounded_Full
                                                          : BC_Square;
    if (FArrowBack && FArrowForward) {
        // Resetting all corners first removes shapes left by another orientation. Corners 0 and 3
        // form the outer end of a horizontal back arrow, 0 and 1 of a vertical one; the forward
        // arrow takes the opposite pair.
        FArrowBack->SetAllCorners(BC_Square);
        FArrowForward->SetAllCorners(BC_Square);
        FArrowBack->SetCorner(0, end);
        FArrowBack->SetCorner(horizontal ? 3 : 1, end);
        FArrowForward->SetCorner(2, end);
        FArrowForward->SetCorner(horizontal ? 1 : 3, end);
    }
}

void TQuickScroller::CMColorChanged(TMessage& m) {
    TQuickBorderedControl::CMColorChanged(m);
    // The parts' face colour is derived from the scroller's, so it has to be renewed here.
    StyleParts();
}

void TQuickScroller::PlaceParts() {
    if (!FKnob) return;
    const bool horizontal = FOrientation == trHorizontal;
    const auto box = [&](int start, int length) {
        return horizontal ? TRect{start, 0, start + length, Height()}
                          : TRect{0, start, Width(), start + length};
    };
    FKnob->SetBoundsRect(box(FKnobStart, FKnobLength));
    FKnob->SetVisible(FKnobVisible);
    // The caption is renewed on each layout, so with nbShowNumber the rounded value follows the
    // position, even during a glide.
    std::u16string caption = Text;
    if (FOptions.Contains(nbShowNumber)) {
        const std::string n = std::to_string(static_cast<long long>(std::lround(FPosition)));
        caption.assign(n.begin(), n.end());
    }
    FKnob->SetCaption(caption);
    FArrowBack->SetBoundsRect(box(0, FTrackStart));
    FArrowForward->SetBoundsRect(box(FTrackStart + FTrackLength, FTrackStart));
    FArrowBack->SetVisible(FArrowsShown);
    FArrowForward->SetVisible(FArrowsShown);
}

void TQuickScroller::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    FShade = ShadePair(Color(), 86);
    const bool horizontal = FOrientation == trHorizontal;
    TRect all = Rect(0, 0, Width(), Height());
    if (Opaque() && dib->ClipRect(all)) dib->FillRectAlpha(all, ColorToPixel(FShade.Darker), 256);
    // A transparent track is a groove line on what lies behind.
    TRect groove = horizontal
                       ? TRect{FTrackStart, Height() / 2 - 1, FTrackStart + FTrackLength, Height() / 2 + 1}
                       : TRect{Width() / 2 - 1, FTrackStart, Width() / 2 + 1, FTrackStart + FTrackLength};
    if (!Opaque() && dib->ClipRect(groove)) dib->FillRectAlpha(groove, ColorToPixel(FShade.Darker), 160);
    // A transparent vector knob shows only while the pointer is over it: the track marks its place.
    if (FKnobVisible && FBtnStyle == FS_VectorTransparent) {
        TRect knob = horizontal ? TRect{FKnobStart, 2, FKnobStart + FKnobLength, Height() - 2}
                                : TRect{2, FKnobStart, Width() - 2, FKnobStart + FKnobLength};
        if (dib->ClipRect(knob)) dib->FillRectAlpha(knob, ColorToPixel(FShade.Lighter), 200);
    }
    PaintBorder(*dib);
}

TQuickScrollerPart::TQuickScrollerPart(TQuickScroller* scroller) : TQuickBtn(scroller), FScroller(scroller) {
    SetParent(scroller);
}

// The button handles the event first for its own pressed look; adding Left and Top turns its
// coordinates into the scroller's, where the press is interpreted.
void TQuickScrollerPart::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TQuickBtn::MouseDown(button, shift, x, y);
    FScroller->MouseDown(button, shift, x + Left(), y + Top());
}

void TQuickScrollerPart::MouseMove(TShiftState shift, int x, int y) {
    TQuickBtn::MouseMove(shift, x, y);
    FScroller->MouseMove(shift, x + Left(), y + Top());
}

void TQuickScrollerPart::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TQuickBtn::MouseUp(button, shift, x, y);
    FScroller->MouseUp(button, shift, x + Left(), y + Top());
}

TQuickScrollerBtn::TQuickScrollerBtn(TQuickScroller* scroller, int direction)
    : TQuickScrollerPart(scroller), FDirection(direction) {}

void TQuickScrollerBtn::Paint() {
    TQuickBtn::Paint();
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    const bool horizontal = FScroller->Orientation() == trHorizontal;
    const float across = static_cast<float>(horizontal ? Height() : Width());
    const double pi = 3.14159265358979;
    // The angle points the arrow away from the track: 0 for forward and pi for back when
    // horizontal, pi/2 for back and 3*pi/2 for forward when vertical.
    const float angle =
        static_cast<float>(horizontal ? (FDirection < 0 ? pi : 0) : (FDirection < 0 ? pi / 2 : 3 * pi / 2));
    ResetEngineTransform(*dib);
    PaintArrow(*dib, Width() / 2.0f - 0.5f, Height() / 2.0f - 0.5f, across * 0.8f, 1.0f, 0, angle,
               ColorToPixel(ShadePair(Color(), 86).Darker), paHalfSize);
}

TNumBar::TNumBar(TComponent* AOwner) : TQuickScroller(AOwner) {
    TQuickScroller::SetOptions(Options() + TNumBarOptions{nbInteger});
}

// Forces whole numbers and drops selection whatever the caller passes, so a number bar's
// FSelLength stays 0 and its position can reach FMax.
void TNumBar::SetOptions(TNumBarOptions value) {
    value.Include(nbInteger).Exclude(nbCanSelect);
    TQuickScroller::SetOptions(value);
}
