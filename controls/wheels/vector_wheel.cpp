/*
 * Keeps the look and geometry of a vector-drawn wheel and maps between values, angles and points.
 * The base class turns step counts into a ruler and, when the options ask for it, the ruler into
 * pauses at which values can rest. The derived class passes style changes through StyleChanged,
 * which updates derived colours, measures the covered area and repaints. Measuring and painting
 * run the same painter, once without and once with a bitmap.
 */
#include "controls/wheels/vector_wheel.h"

#include "controls/base/paint_root.h"
#include "controls/wheels/vector_wheel_painter.h"
#include "forms/canvas.h"
#include "forms/win_control.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Each of R, G, B lowered by luma * amount / 256 (raised for a negative amount).
TColor LowerByLuma(TColor c, int amount) {
    // One drop is taken from all three channels, so their differences survive until a channel is
    // clamped. Luma 200 with amount 80 lowers each by 62; with amount -112 it raises each by 87.
    c = ColorToRGB(c);
    const int drop = Luminance(c) * amount / 256;
    return RGB(ClampByte(static_cast<int>(ColourByte(c, 0)) - drop),
               ClampByte(static_cast<int>(ColourByte(c, 1)) - drop),
               ClampByte(static_cast<int>(ColourByte(c, 2)) - drop));
}

template <class T>
bool Store(T& field, T value) {
    // The result tells the setters whether anything changed, so that setting an equal value costs
    // no repaint or measuring.
    if (field == value) return false;
    field = value;
    return true;
}

} // namespace

// ---- TBaseVectorWheel -----------------------------------------------------------------------

TBaseVectorWheel::TBaseVectorWheel(TComponent* AOwner) : TCustomWheel(AOwner) {
    RebuildRuler();
}

void TBaseVectorWheel::SetVectorOptions(TVectorWheelOptions options) {
    if (!Store(FVectorOptions, options)) return;
    Invalidate();
}

void TBaseVectorWheel::SetRulerSteps(int index, std::int32_t value) {
    // Index 0 selects the big steps, any other index the small ones.
    if (!Store(index == 0 ? FRulerBigSteps : FRulerSmallSteps, value)) return;
    RebuildRuler();
}

void TBaseVectorWheel::SetRuler(std::vector<TRulerStep> ruler) {
    // A ruler set here lasts until the next RebuildRuler, which clears it and builds from the step
    // counts again. RebuildPauses may also move its positions onto whole values.
    FRuler = std::move(ruler);
    RebuildPauses();
}

void TBaseVectorWheel::RebuildRuler() {
    FRuler.clear();
    const int B = FRulerBigSteps, S = FRulerSmallSteps;
    if (B >= 1 || S >= 1) {
        // The small count is per big step: 4 big and 4 small give n = 16, so 17 marks with every
        // fourth one big. Without big steps, 5 small ones give 6 small marks. Without small steps
        // each mark is big. If both counts are below 1 the ruler stays empty.
        const int small = std::max(1, S);
        const int n = small * (B >= 1 ? B : 1);
        FRuler.reserve(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i <= n; ++i) {
            const bool big = B >= 1 && i % small == 0;
            // The sign of the length marks the kind of step: negative is big, positive is small.
            // RebuildPauses relies on it.
            FRuler.push_back(TRulerStep{static_cast<float>(i) / static_cast<float>(n), big ? -1.0f : 1.0f});
        }
    }
    RebuildPauses();
}

void TBaseVectorWheel::RebuildPauses() {
    // With neither option set, the pauses are left as they are and only a repaint follows.
    const bool big = HasOption(wwRulerPauses), all = HasOption(wwRulerPauses_Small);
    if (big || all) {
        const bool endless = HasOption(wwEndless);
        // An endless wheel has one more interval, because the step after FMax is FMin again: 0 to
        // 99 spans 100. The sum is done in double so that a wide 32-bit range cannot overflow.
        const double span = static_cast<double>(FMax) + (endless ? 1 : 0) - FMin;
        std::vector<std::int32_t> pauses;
        for (TRulerStep& step : FRuler) {
            if (!all && step.Length >= 0) continue;
            // The mark is moved onto the value it pauses at, so the two agree on screen. In a
            // range of 0 to 10, a step at 0.25 gives 2.5, which rounds to 3.
            const double whole = std::round(step.Position * span);
            step.Position = static_cast<float>(whole * PositionNormalisation());
            const std::int64_t v = FMin + static_cast<std::int64_t>(whole);
            // The ends of a normal range stop the wheel anyway and are left out. An endless wheel
            // keeps FMin, but its last step falls on FMax + 1 and is dropped.
            const bool inside = endless ? v >= FMin && v <= FMax : v > FMin && v < FMax;
            if (inside) pauses.push_back(static_cast<std::int32_t>(v));
        }
        SetPauses(std::move(pauses));
    }
    Invalidate();
}

void TBaseVectorWheel::SetRailColor(TColor color) {
    if (!Store(FRailColor, color)) return;
    Invalidate();
}

void TBaseVectorWheel::SetRailRingColor(TColor color) {
    if (!Store(FRailRingColor, color)) return;
    Invalidate();
}

void TBaseVectorWheel::SetOptions(TWheelOptions options) {
    // The old options have to be compared before the base class replaces them; the HasOption calls
    // below then see the new ones.
    const TWheelOptions changed = options ^ Options();
    TCustomWheel::SetOptions(options);
    constexpr TWheelOptions rulerPauses = wwRulerPauses | wwRulerPauses_Small;
    // Ruler pauses switched off go; the default stays the only pause with wwPause.
    if ((changed & rulerPauses) && !(options & rulerPauses))
        SetPauses(HasOption(wwPause) && HasDefault() ? std::vector<std::int32_t>{DefaultValue()}
                                                     : std::vector<std::int32_t>{});
    // This comes after the pauses are cleared: with both ruler options off, RebuildPauses does not
    // touch them, so the cleared list stands.
    if (changed & (rulerPauses | wwEndless)) RebuildRuler();
}

void TBaseVectorWheel::RangeChanged() {
    TCustomWheel::RangeChanged();
    // The pauses depend on the range. Starting again from the step counts also avoids rounding
    // positions that were already rounded for the old range.
    if (HasOption(wwRulerPauses) || HasOption(wwRulerPauses_Small)) RebuildRuler();
}

void TBaseVectorWheel::Loaded() {
    TCustomWheel::Loaded();
    RebuildRuler();
    UpdateOutsideRect();
}

// ---- TVectorWheel: properties ---------------------------------------------------------------

TVectorWheel::TVectorWheel(TComponent* AOwner)
    : TBaseVectorWheel(AOwner), FStartAngle((1.5f - 1.0f / 7) * kPi), FEndAngle((1.5f + 1.0f / 7) * kPi) {
    SetQuickFlags(QuickFlags() | qfNoFlicker | qfKeepCanvasHandle | qfTransparent);
    DeriveGearColors();
    // UpdateOutsideRect compares its measurement with FOutside, so the field gets a defined value
    // first. The default angles of about 244 and 296 degrees leave a gap of about 51 degrees
    // centred at the bottom.
    FOutside = Rect(0, 0, Width(), Height());
    UpdateOutsideRect();
}

TVectorWheel::~TVectorWheel() = default;

void TVectorWheel::StyleChanged() {
    // UpdateOutsideRect invalidates only when the rectangle changes, so the last call covers
    // changes that keep the extent. Setters that affect neither the extent nor derived colours
    // call Invalidate directly.
    UpdateAutoColors();
    UpdateOutsideRect();
    Invalidate();
}

void TVectorWheel::SetPauseStepStyle(TVectorWheelPauseStepStyle v) {
    if (Store(FPauseStepStyle, v)) StyleChanged();
}
void TVectorWheel::SetRailStyle(TVectorWheelRailStyle v) {
    if (Store(FRailStyle, v)) StyleChanged();
}
void TVectorWheel::SetGearStyle(TVectorWheelGearStyle v) {
    if (Store(FGearStyle, v)) StyleChanged();
}
void TVectorWheel::SetGearTexture(TVectorWheelGearTexture v) {
    if (Store(FGearTexture, v)) Invalidate();
}
void TVectorWheel::SetCapStyle(TVectorWheelCapStyle v) {
    if (Store(FCapStyle, v)) StyleChanged();
}
void TVectorWheel::SetPointerStyle(TVectorWheelPointerStyle v) {
    if (Store(FPointerStyle, v)) StyleChanged();
}
void TVectorWheel::SetFillColor(TColor c) {
    if (Store(FFillColor, c)) Invalidate();
}
void TVectorWheel::SetFillPressedColor(TColor c) {
    if (Store(FFillPressedColor, c)) Invalidate();
}
void TVectorWheel::SetGearColor(TColor c) {
    if (Store(FGearColor, c)) StyleChanged();
}
void TVectorWheel::SetCapColor(TColor c) {
    if (Store(FCapColor, c)) StyleChanged();
}
void TVectorWheel::SetCapPressedColor(TColor c) {
    if (Store(FCapPressedColor, c)) Invalidate();
}
void TVectorWheel::SetKnobColor(TColor c) {
    SetRailColor(c);
    SetGearColor(c);
    SetCapColor(c);
}
void TVectorWheel::SetGearSize(float v) {
    if (Store(FGearSize, v)) StyleChanged();
}
void TVectorWheel::SetCapSize(float v) {
    if (Store(FCapSize, v)) StyleChanged();
}
void TVectorWheel::SetDentSize(float v) {
    if (Store(FDentSize, v)) StyleChanged();
}
void TVectorWheel::SetPointerDentSize(float v) {
    if (Store(FPointerDentSize, v)) Invalidate();
}
void TVectorWheel::SetDentGap(float v) {
    if (Store(FDentGap, v)) Invalidate();
}
void TVectorWheel::SetGearShadowSize(float v) {
    if (Store(FGearShadowSize, v)) StyleChanged();
}
void TVectorWheel::SetCapShadowSize(float v) {
    if (Store(FCapShadowSize, v)) StyleChanged();
}
void TVectorWheel::SetDentCount(TVectorWheelDentCount v) {
    // At least one dent is kept, so 0 is stored as 1.
    if (Store(FDentCount, std::max<TVectorWheelDentCount>(1, v))) Invalidate();
}
void TVectorWheel::SetStartAngle(float v) {
    if (Store(FStartAngle, v)) StyleChanged();
}
void TVectorWheel::SetEndAngle(float v) {
    if (Store(FEndAngle, v)) StyleChanged();
}

void TVectorWheel::SetPauses(std::vector<std::int32_t> pauses) {
    const std::size_t before = Pauses().size();
    TBaseVectorWheel::SetPauses(std::move(pauses));
    // Marks appearing or going change what the knob covers.
    if ((before == 0) != Pauses().empty()) UpdateOutsideRect();
}

void TVectorWheel::SetBounds(int left, int top, int width, int height) {
    // The old size is only available before the base call. A pure move needs no new measurement.
    const bool resized = width != Width() || height != Height();
    TBaseVectorWheel::SetBounds(left, top, width, height);
    if (resized) UpdateOutsideRect();
}

void TVectorWheel::ChangeScale(int M, int D) {
    if (M == D || D == 0) return;
    // A 41 wide control has its centre on pixel 20. If scaling makes it 62, the centre would fall
    // between two pixels at 30.5; one more pixel of width puts it on 31.
    const int parity = Width() & 1;
    TBaseVectorWheel::ChangeScale(M, D);
    // The centre stays on the same pixel grid: both sides keep the width's old parity.
    int w = Width(), h = Height();
    if ((w & 1) != parity) ++w;
    if ((h & 1) != parity) ++h;
    SetBounds(Left(), Top(), w, h);
}

void TVectorWheel::Loaded() {
    TBaseVectorWheel::Loaded();
    UpdateAutoColors();
}

// ---- colours --------------------------------------------------------------------------------

void TVectorWheel::SetRailColor(TColor color) {
    if (color == RailColor()) return;
    TBaseVectorWheel::SetRailColor(color);
    DeriveGearColors();
}

void TVectorWheel::DeriveGearColors() {
    // Without the automatic option the outline follows the rail. The highlight is computed from
    // the outline, so this has to run after either of them changes.
    if (!HasVectorOption(vwAutoGearOutColor)) FGearOutColor = LowerByLuma(RailColor(), 80);
    // The highlight: the outline raised by luma * 112 / 256, its saturation times 1.5.
    THSL hsl = RGBToHSL(LowerByLuma(FGearOutColor, -112));
    // The cap keeps the saturation valid: 0.8 times 1.5 would be 1.2 and becomes 1.
    hsl.S = std::min(1.0, hsl.S * 1.5);
    FGearHighlight = HSLToRGB(hsl);
}

void TVectorWheel::UpdateAutoColors() {
    // The automatic colours start from the parent's background, so without a parent the current
    // ones stay.
    if (!Parent()) return;
    const TColor background = ColorToRGB(Parent()->Color());
    if (HasVectorOption(vwAutoRailColor)) {
        const TColor rail = LowerByLuma(background, 8);
        // The base setter is called directly because the override would derive the gear colours
        // here, and they are derived once at the end anyway.
        if (rail != RailColor()) TBaseVectorWheel::SetRailColor(rail);
    }
    if (HasVectorOption(vwAutoGearOutColor)) {
        const bool gauge = FRailStyle == VWR_Gauge || FRailStyle == VWR_FlatGauge;
        // The outline belongs to the outermost part: the gear if there is one, else the rail of a
        // gauge, else the cap.
        const TColor with = FGearStyle != VWG_None ? FGearColor : (gauge ? RailColor() : FCapColor);
        // Between the background and the part it outlines, a little darker than both.
        FGearOutColor = LowerByLuma(MixColours(ColorToRGB(with), background, 112), 40);
    }
    DeriveGearColors();
}

void TVectorWheel::CMParentColorChanged(TMessage& m) {
    TBaseVectorWheel::CMParentColorChanged(m);
    UpdateAutoColors();
    Invalidate();
}

TPixelColor TVectorWheel::PaintFillColor() const {
    TColor fill = ColorToRGB(FFillColor);
    const float f = FXLevel();
    // The pressed colour fades in with the effect level, so 0.5 mixes with 128 of 256. While the
    // value rests on a pause that is being respected, the normal fill stays, which shows that the
    // pause has been reached.
    if (f > 0 && (!ValueOnPause() || IgnoringPauses()))
        fill = MixColours(ColorToRGB(FFillPressedColor), fill, static_cast<int>(std::lround(256 * f)));
    TParams_VectorWheel params{ColorToPixel(fill) | 0xFF000000u};
    if (OnAdjustParams) OnAdjustParams(const_cast<TVectorWheel*>(this), params);
    // The handler may have replaced the colour, so it is made opaque again.
    return params.Color | 0xFF000000u;
}

TColor TVectorWheel::DarkRailColor() const {
    return LowerByLuma(RailColor(), 80);
}

TColor TVectorWheel::PaintCapColor() const {
    const TColor cap = ColorToRGB(FCapColor);
    // clNone means that the cap does not react to pressing.
    if (FCapPressedColor == clNone) return cap;
    return MixColours(ColorToRGB(FCapPressedColor), cap, static_cast<int>(std::lround(256 * FXLevel())));
}

// ---- geometry and input ---------------------------------------------------------------------

float TVectorWheel::Sweep() const {
    // The sweep is the full circle less the gap from start to end angle. The defaults give 12/7
    // pi, about 309 degrees.
    return 2 * kPi - FEndAngle + FStartAngle;
}

float TVectorWheel::AngleAt(double p) const {
    // Angles grow counter-clockwise, so subtracting turns clockwise as the position rises.
    // Position 1 gives FEndAngle less a full turn, which is the same direction.
    return static_cast<float>(FStartAngle - p * Sweep());
}

int TVectorWheel::PauseMarkLevel() const {
    if (Pauses().empty() || FPauseStepStyle == VWPS_InRuler || FPauseStepStyle == VWPS_None) return 0;
    // 0 stands for no marks, 1 for pauses that are being ignored and 2 for pauses in effect.
    return IgnoringPauses() ? 1 : 2;
}

void TVectorWheel::SetPressed(bool pressed) {
    if (pressed == Pressed()) return;
    TBaseVectorWheel::SetPressed(pressed);
    Invalidate();
}

bool TVectorWheel::HitsKnob(int x, int y) const {
    // The width's centre serves both axes, so in a control taller than wide the knob is the square
    // at the top. ValueAtPoint uses the same centre.
    const float c = (Width() - 1) * 0.5f;
    const float radius = std::min((Width() - 1) * 0.5f, (Height() - 1) * 0.5f);
    // Taking off the hot sides first stretches the circle into a rounded shape. At width 41 with
    // HotSideX() of 4, x = 45 is 25 from the centre, leaves 21 and still hits the radius of 20 +
    // 1.
    const float dx = std::max(0.0f, std::fabs(x - c) - HotSideX());
    const float dy = std::max(0.0f, std::fabs(y - c) - HotSideY());
    return std::sqrt(dx * dx + dy * dy) <= radius + 1;
}

void TVectorWheel::WndProc(TMessage& m) {
    if (m.Msg == CM_HITTEST && PreciseHitTest()) {
        // A wheel without qfSolid answers that nothing was hit, wherever the point is. Without
        // PreciseHitTest() the message goes to the base class.
        if (!(QuickFlags() & qfSolid)) {
            m.Result = winsys::hit::Nowhere;
            return;
        }
        m.Result = HitsKnob(winsys::param_x(m.LParam), winsys::param_y(m.LParam)) ? winsys::hit::Client
                                                                                  : winsys::hit::Nowhere;
        return;
    }
    TBaseVectorWheel::WndProc(m);
}

int TVectorWheel::ValueAtPoint(int x, int y, std::int32_t& value) const {
    // A result of 0 means that no value was chosen, and the value argument stays unwritten.
    if (HasOption(wwNoRightClick)) return 0;
    const float c = (Width() - 1) * 0.5f;
    // y is negated because it grows downwards while angles grow counter-clockwise. A point
    // straight above the centre gives pi / 2; with the default angles that is 6/7 pi after the
    // start, half the sweep, so a range of 0 to 100 yields 50.
    const float angle = std::atan2(-(y - c), x - c);
    float a = FStartAngle - angle;
    while (a < 0) a += 2 * kPi;
    while (a >= 2 * kPi) a -= 2 * kPi;
    const float sweep = Sweep();
    // In the gap: the nearer end.
    if (a > sweep) a = a - sweep < 2 * kPi - a ? sweep : 0;
    // An empty sweep would divide by zero and gives the minimum instead.
    const double p = sweep > 0 ? std::clamp(a / sweep, 0.0f, 1.0f) : 0.0;
    // The difference is taken in double because Max() - Min() may not fit into 32 bits.
    value = static_cast<std::int32_t>(Min() + std::llround(p * (static_cast<double>(Max()) - Min())));
    return vpSet;
}

int TVectorWheel::IncModeStep(int y) const {
    if (!HasOption(wwIncMode)) return 0;
    // The square part of the hot rectangle.
    const int h = std::min(Width(), Height()) + 2 * HotSideY();
    // A 40 by 60 wheel with HotSideY() of 4 has h = 48 and passes 16 and 6. The lower limit of 4
    // keeps both sizes usable on tiny wheels.
    return IncZoneStep(y, HotRect().Top, h, std::max(h / 3, 4), std::max(h / 8, 4));
}

// ---- measuring and painting -----------------------------------------------------------------

void TVectorWheel::UpdateOutsideRect() {
    // Without a bitmap the painter only measures. Since Paint runs the same code, a style that
    // draws further out is measured further out as well.
    TVectorWheelPainter measure(*this, nullptr);
    measure.Run();
    // An unchanged rectangle ends here, so repeated calls cause no repaint.
    if (measure.Outside == FOutside) return;
    Invalidate(); // the old area
    FOutside = measure.Outside;
    InvalidatePaintList(this);
    Invalidate(); // the new one
}

void TVectorWheel::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    TVectorWheelPainter painter(*this, dib);
    painter.Run();
}

void TVectorWheel::RandomizeLook(std::uint32_t seed) {
    // The same seed repeats the look only while the order of the draws stays the same; a draw
    // added in the middle changes everything after it. Most fields are written directly, and
    // StyleChanged at the end does the measuring once for them.
    std::mt19937 rng(seed);
    auto r = [&] { return std::uniform_real_distribution<float>(0, 1)(rng); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    FPauseStepStyle = static_cast<TVectorWheelPauseStepStyle>(pick(0, 5));
    FRailStyle = static_cast<TVectorWheelRailStyle>(pick(1, 10));
    FGearStyle = static_cast<TVectorWheelGearStyle>(pick(0, 3));
    FGearTexture = static_cast<TVectorWheelGearTexture>(pick(0, 11));
    FCapStyle = static_cast<TVectorWheelCapStyle>(pick(2, 22));
    // A VWR_RulerInLumet rail is kept only together with the VWC_BevelledLumet cap, else it
    // becomes a gauge. The cap without that rail is left alone.
    if ((FRailStyle == VWR_RulerInLumet) != (FCapStyle == VWC_BevelledLumet) &&
        FRailStyle == VWR_RulerInLumet)
        FRailStyle = VWR_Gauge;
    FPointerStyle = static_cast<TVectorWheelPointerStyle>(pick(0, 8));
    TVectorWheelOptions options = VectorOptions() & ~(vwPointerOnCap | vwFillRuler);
    if (r() < 0.5f) options |= vwPointerOnCap;
    if (r() < 0.5f) options |= vwFillRuler;
    SetVectorOptions(options);
    FGearSize = FRailStyle == VWR_Line ? 1.0f : 0.9f - 0.2f * r();
    FCapSize = 1 - 0.2f * r();
    FDentSize = 0.3f * r();
    FPointerDentSize = r();
    FDentGap = 2 * r() - 1;
    const int b = pick(1, 8);
    FRulerBigSteps = b;
    // The total stays at 16 steps or just below: 8 big steps get 2 small ones each, 3 get 5 and
    // make 15.
    FRulerSmallSteps = 16 / b;
    RebuildRuler();
    // Growing or V-shaped tick lengths, one time in six each.
    const int shape = pick(0, 5);
    // This has to follow RebuildRuler, which would discard the lengths. Shape 0 grows from 0.4 to
    // 1, shape 1 falls from 1 at the ends to 0.4 in the middle, and the other four leave the ruler
    // even.
    if (shape < 2) {
        std::vector<TRulerStep> ruler = Ruler();
        for (TRulerStep& s : ruler) {
            const float grow =
                shape == 0 ? 0.4f + 0.6f * s.Position : 0.4f + 1.2f * std::fabs(s.Position - 0.5f);
            // The sign is kept because it marks the big steps.
            s.Length = s.Length < 0 ? -grow : grow;
        }
        SetRuler(std::move(ruler));
    }
    THSL hsl{r(), 0, 0};
    const float sat = 0.5f + 0.3f * r();
    // Value 0.9 at that saturation, in lightness terms.
    const double value = 0.9, l = value * (1 - sat / 2);
    // At a saturation of 0.5 the lightness is 0.675 and S becomes 0.225 / 0.325, about 0.69. The
    // test avoids dividing by zero for black and white.
    hsl.S = (l == 0 || l == 1) ? 0 : (value - l) / std::min(l, 1 - l);
    hsl.L = l;
    FFillColor = HSLToRGB(hsl);
    FFillPressedColor = AddBrightness(FFillColor, 64) & 0xFFFFFF;
    FDentCount = static_cast<TVectorWheelDentCount>(pick(3, 12));
    if (FRailStyle == VWR_RulerInLumet) {
        TBaseVectorWheel::SetRailColor(FCapColor);
        SetRailRingColor(FCapColor);
    }
    // StyleChanged derives these colours only when there is a parent, so a wheel without one needs
    // this call.
    DeriveGearColors();
    StyleChanged();
}
