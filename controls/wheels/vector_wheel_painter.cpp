// The layers of a vector knob. Shapes that the surface draws well by itself (discs, rings, round
// lines) go through its own primitives; paths and gradients through the vector engine. The
// surface primitives sample a pixel at its index and reach half their coverage half a pixel
// inside their nominal size, the engine at the pixel's centre: the helpers below take engine
// geometry and hand the surface the equivalent.
#include "controls/wheels/vector_wheel_painter.h"

#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "render/disc_aa.h"
#include "render/gradient_ramp.h"
#include "render/line_aa.h"
#include "render/vector_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Forces alpha to full after the brightness change, so a translucent input comes back opaque.
// Callers that want a lifted translucent colour apply WithAlpha outside Lift, as the chrome caps
// do.
TPixelColor Lift(TPixelColor c, int delta) {
    return AddBrightness(c, delta) | 0xFF000000u;
}

TPixelColor WithAlpha(TPixelColor c, int alpha) {
    return (c & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

bool Between(float a, float from, float to) {
    // On the clockwise way from `from` to `to` (to <= from).
    const float lo = std::min(from, to), hi = std::max(from, to);
    // Taking min and max first makes the order of the ends irrelevant, which a centred value arc
    // needs because it can run either way. The small tolerance keeps a tick exactly on an end
    // inside despite float rounding. Angles are compared as they stand, without wrapping by a full
    // turn.
    return a >= lo - 1e-4f && a <= hi + 1e-4f;
}

} // namespace

// ---- drawing helpers ------------------------------------------------------------------------

namespace {

// Pairs the target bitmap with its vector engine, which may be null. Disc, Ring and Line work
// without the engine; StrokeArc and Pie then draw nothing, and the gradient discs fall back to a
// flat Disc. ArcPath does not test E, so its caller must.
struct Draw {
    TDIB& Dib;
    vexaline::Engine* E;

    void Disc(float x, float y, float r, TPixelColor c, float opacity = 1) const {
        // The test has to use the nominal radius: the half pixel added below would otherwise turn
        // a zero-sized disc into a visible spot.
        if (r <= 0) return;
        DiscAA(Dib, x - 0.5f, y - 0.5f, 0, r + 0.5f, c, opacity);
    }
    void Ring(float x, float y, float r0, float r1, TPixelColor c, float opacity = 1) const {
        if (r1 <= r0) return;
        // An inner radius below -0.5 is clamped to 0, so such a ring becomes a full disc.
        DiscAA(Dib, x - 0.5f, y - 0.5f, std::max(0.0f, r0 + 0.5f), r1 + 0.5f, c, opacity);
    }
    void Line(float x1, float y1, float x2, float y2, float width, TPixelColor c) const {
        ThickLine(Dib, x1 - 0.5f, y1 - 0.5f, x2 - 0.5f, y2 - 0.5f, width * 0.5f + 0.5f, c, 0, 1);
    }
    // The arc's points from a0 to a1 (radians, either direction) at radius r.
    void ArcPath(float x, float y, float r, float a0, float a1, bool move) const {
        // One segment per 2.5 pixels of arc length, plus one, and at least two. A half turn at r =
        // 50 is 157.1 pixels long, giving 63 + 1 = 64 segments and 65 points.
        const int n =
            std::max(2, static_cast<int>(std::ceil(std::fabs(a1 - a0) * std::max(r, 1.0f) / 2.5f)) + 1);
        for (int i = 0; i <= n; ++i) {
            const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
            const double px = x + r * std::cos(a), py = y - r * std::sin(a);
            // With move false the first point is joined to the current one by a line; Pie uses
            // this to draw its first spoke from the centre.
            if (i == 0 && move)
                E->MoveTo(px, py);
            else
                E->LineTo(px, py);
        }
    }
    void StrokeArc(float x, float y, float r, float a0, float a1, float width, TPixelColor c,
                   bool round) const {
        if (!E) return;
        E->ResetPath();
        ArcPath(x, y, r, a0, a1, true);
        E->LineColor(c);
        E->LineWidth(width);
        E->SetLineCap(round ? vexaline::CapRound : vexaline::CapButt);
        E->DrawPath(vexaline::DrawStroke);
        // The cap style stays set in the engine between strokes, so it is put back to butt for
        // whoever strokes next.
        E->SetLineCap(vexaline::CapButt);
    }
    void Pie(float x, float y, float r, float a0, float a1, TPixelColor c) const {
        if (!E) return;
        E->ResetPath();
        // A whole turn is drawn as an ellipse, since a wedge would leave two coinciding spokes as
        // a seam. The tolerance is there because callers limit the span to 2 pi in floats and may
        // arrive slightly short of it.
        if (std::fabs(a1 - a0) >= 2 * kPi - 1e-4f) {
            E->AddEllipse(x, y, r, r, 1);
        } else {
            E->MoveTo(x, y);
            ArcPath(x, y, r, a0, a1, false);
            E->ClosePolygon();
        }
        E->FillColor(c);
        E->DrawPath(vexaline::DrawFill);
    }
    // A disc filled with the linear gradient from (x1, y1) to (x2, y2).
    void LinearDisc(float x, float y, float r, TPixelColor c1, TPixelColor c2, float x1, float y1, float x2,
                    float y2) const {
        if (!E) return Disc(x, y, r, c1);
        E->ResetPath();
        E->AddEllipse(x, y, r, r, 1);
        // The order is path, ramp, gradient line, draw; the other gradient fills in this painter
        // keep it too. ResetPath starts each one so that the previous shape is not filled again.
        GradientRamp2(Dib, c1, c2, 0, 0);
        E->LinearGradient(x1, y1, x2, y2, vexaline::GradientFill);
        E->DrawPath(vexaline::DrawFill);
    }
    void LinearDisc3(float x, float y, float r, TPixelColor c1, TPixelColor c2, TPixelColor c3, int split,
                     float x1, float y1, float x2, float y2) const {
        if (!E) return Disc(x, y, r, c2);
        E->ResetPath();
        E->AddEllipse(x, y, r, r, 1);
        GradientRamp3(Dib, c1, c2, c3, split, 0, 0, 0);
        E->LinearGradient(x1, y1, x2, y2, vexaline::GradientFill);
        E->DrawPath(vexaline::DrawFill);
    }
    // A disc filled with the radial gradient around (gx, gy) of radius gr.
    void RadialDisc(float x, float y, float r, TPixelColor c1, TPixelColor c2, float gx, float gy, float gr,
                    float curve = 0) const {
        if (!E) return Disc(x, y, r, c2);
        E->ResetPath();
        E->AddEllipse(x, y, r, r, 1);
        GradientRamp2(Dib, c1, c2, curve, 0);
        E->RadialGradient(gx, gy, gr, 0, 1, vexaline::GradientFill);
        E->DrawPath(vexaline::DrawFill);
    }
    // A soft white light of the given strength over the upper part of a disc.
    void Specular(float x, float y, float r, float strength) const {
        // Both ends are white and only the alpha falls to 0, so the light fades out without a grey
        // edge. A strength of 0.55 starts at alpha 140.
        RadialDisc(x, y, r, WithAlpha(0xFFFFFFFF, static_cast<int>(255 * strength)), 0x00FFFFFF, x,
                   y - r * 0.75f, r * 1.15f, 0.3f);
    }
};

} // namespace

// ---- set-up ---------------------------------------------------------------------------------

TVectorWheelPainter::TVectorWheelPainter(const TVectorWheel& wheel, TDIB* dib)
    : W(wheel), Dib(dib), Outside(Rect(0, 0, wheel.Width(), wheel.Height())) {
    // Without metrics the scale and both line widths fall back to 1. The widths are also held at 1
    // or more, which later clamps between multiples of U1 depend on.
    const TDispMetrics* m = W.QuickCanvas()->Metrics();
    Scale = m ? m->Scale : 1.0f;
    U1 = static_cast<float>(std::max(1, m ? m->ThickLine : 1));
    U2 = static_cast<float>(std::max(1, m ? m->ThinLine : 1));
    // Half the scale but at least one pixel: scales up to 2 give 1, a scale of 3 gives 1.5.
    U3 = std::max(1.0f, Scale / 2);
    R = W.Radius();
    Cx = W.CentreX();
    Cy = W.CentreY();
    // Position, FX level and colours are read once here, so the layers agree with each other
    // during a run, and the painter copy that fills the cap cache uses the same values.
    P = W.DisplayPos();
    F = W.FXLevel();
    Fill = W.PaintFillColor();
    Rail = ColorToPixel(W.RailColor());
    DarkRail = ColorToPixel(W.DarkRailColor());
    Cap = ColorToPixel(W.PaintCapColor());
    Gear = ColorToPixel(W.GearColor());
    GearOut = ColorToPixel(W.GearOutColor());
    GearHi = ColorToPixel(W.GearHighlightColor());
    // The radii stay 0 until Run sets them. Face is given a value only for the two gauge rails and
    // must not be used by other rail styles.
    G = C = Face = 0;
}

// Grows Outside to contain a circle. Outside starts as the wheel's own bounds and is only ever
// widened here. Rounding outwards covers partly touched pixels: centre 20 with r = 22.3 gives -3
// to 43.
void TVectorWheelPainter::Reach(float cx, float cy, float r) {
    const TRect box{static_cast<int>(std::floor(cx - r)), static_cast<int>(std::floor(cy - r)),
                    static_cast<int>(std::ceil(cx + r)), static_cast<int>(std::ceil(cy + r))};
    Outside = TRect{std::min(Outside.Left, box.Left), std::min(Outside.Top, box.Top),
                    std::max(Outside.Right, box.Right), std::max(Outside.Bottom, box.Bottom)};
}

// Gives the arc that stands for the value, from sa to ea. The tests are ordered: an endless wheel
// without a gap wins over centred, and centred over right.
void TVectorWheelPainter::ValueArc(float& sa, float& ea) const {
    const TVectorWheel& w = W;
    const float a = Angle(P);
    if (w.HasOption(wwEndless) && w.StartAngle() == w.EndAngle()) {
        // With equal start and end angles there is no natural zero to fill from, so a marker of
        // 13.5 degrees to each side of the position is shown, 27 in all.
        sa = a + 3 * kPi / 40;
        ea = a - 3 * kPi / 40;
    } else if (w.HasOption(wwCentered)) {
        // Below the middle ea is larger than sa, so the arc runs anticlockwise. Code that uses the
        // result must cope with both directions.
        sa = Angle(0.5);
        ea = a;
    } else if (w.HasOption(wwRight)) {
        sa = a;
        // Position 1 lies one turn below EndAngle. With StartAngle 4 and EndAngle 5.4 the sweep is
        // 4.883, and 4 - 4.883 = -0.883 = 5.4 - 2 pi.
        ea = w.EndAngle() - 2 * kPi;
    } else {
        sa = w.StartAngle();
        ea = a;
    }
}

// Sets the radii, then runs the layers from back to front, each painting over the one before. With
// a null Dib the same pass only measures: each layer leaves through its Measuring() branch before
// it dereferences the bitmap.
void TVectorWheelPainter::Run() {
    if (R <= 0) return;
    if (Dib) ResetEngineTransform(*Dib);
    // Radii first: the rail decides the gear's.
    const TVectorWheelRailStyle rail = W.RailStyle();
    if (rail == VWR_Gauge || rail == VWR_FlatGauge) {
        // For a gauge the gear is sized from the dish, not from R. With R = 50, U2 = 1 and
        // GearSize 0.9, Face is 49 and G is round(44.1) = 44.
        Face = R - U2;
        G = std::round(Face * W.GearSize());
    } else if (rail == VWR_Line || rail == VWR_None) {
        G = std::round((R - 2 * U1) * W.GearSize());
    } else {
        // Thick lines may not push the gear far inwards. For R = 60, U1 = 1 gives 58, but U1 = 3
        // gives 56 (14/15 of R) instead of 54. The R - 1 limit matters for tiny knobs: at R = 5
        // the 14/15 rounds to 5 and is cut to 4.
        const float m =
            R - 2 * U1 > std::round(R * 14 / 15) ? R - 2 * U1 : std::min(std::round(R * 14 / 15), R - 1);
        G = std::round(m * W.GearSize());
    }
    C = G * W.CapSize();
    PauseMarks();
    RailLayer();
    GearLayer();
    CapLayer();
    PointerLayer();
}

// ---- 1. pause marks -------------------------------------------------------------------------

void TVectorWheelPainter::PauseMarks() {
    const TVectorWheelPauseStepStyle style = W.PauseStepStyle();
    if (W.Pauses().empty() || style == VWPS_InRuler || style == VWPS_None) return;
    const float base = R + 2 * U1;
    if (Measuring()) {
        // A common bound for the mark styles: the arrow tip lies 0.1 R beyond base and the ruler
        // mark ends 2 U1 + 0.5 beyond it, with the rest as margin for widths. It precedes the test
        // for ignored pauses so that the measured rectangle does not change with that state.
        Reach(Cx, Cy, base + std::max(0.1f * R, 2 * U1 + 0.5f) + 2.5f * U3 + 1);
        return;
    }
    if (W.IgnoringPauses()) return; // the space stays, the marks go while pauses are ignored
    Draw d{*Dib, Engine(*Dib)};
    for (std::int32_t v : W.Pauses()) {
        // The value is widened to double before Min is subtracted, so a very wide range cannot
        // overflow an integer.
        const double p = (static_cast<double>(v) - W.Min()) * W.PositionNormalisation();
        const float a = Angle(p);
        // The mark is highlighted by exact comparison with the wheel's value, not by the displayed
        // position P.
        const TPixelColor c = v == W.Value() ? Fill : DarkRail;
        const float ca = std::cos(a), sa = std::sin(a);
        switch (style) {
        case VWPS_Arc:
            // The radius is half the stroke width beyond base, so the inner edge of the arc lies
            // on base. It spans 0.1 radian, about 10 pixels at a radius of 100.
            d.StrokeArc(Cx, Cy, base + 0.75f * U3, a + 0.05f, a - 0.05f, 1.5f * U3, c, false);
            break;
        case VWPS_Arrow: {
            if (!d.E) break;
            // The triangle points outwards, with its two base corners 0.1 radian to either side of
            // the pause angle.
            const float tip = base + 0.1f * R;
            d.E->ResetPath();
            d.E->MoveTo(Cx + tip * ca, Cy - tip * sa);
            d.E->LineTo(Cx + base * std::cos(a + 0.1f), Cy - base * std::sin(a + 0.1f));
            d.E->LineTo(Cx + base * std::cos(a - 0.1f), Cy - base * std::sin(a - 0.1f));
            d.E->ClosePolygon();
            d.E->FillColor(c);
            d.E->DrawPath(vexaline::DrawFill);
            break;
        }
        case VWPS_Dot: {
            // The diameter is a tenth of R, at least 1.5 U3 and otherwise at most 5 U1. With both
            // units at 1, R = 10 gives 1.5, R = 30 gives 3 and R = 80 gives 5.
            const float w = 1.5f * U3 > 0.1f * R ? 1.5f * U3 : std::min(5 * U1, 0.1f * R);
            const float at = base + w / 2;
            d.Disc(Cx + at * ca, Cy - at * sa, w / 2 + 0.5f, c);
            break;
        }
        case VWPS_Ruler: {
            const float r0 = base + 0.75f * U3, r1 = R + 4 * U1 + 0.5f;
            d.Line(Cx + r0 * ca, Cy - r0 * sa, Cx + r1 * ca, Cy - r1 * sa, 0.75f * U3 + 0.5f, c);
            break;
        }
        default:
            break;
        }
    }
}

// ---- 2. rail --------------------------------------------------------------------------------

void TVectorWheelPainter::RailLayer() {
    // The rail adds nothing to Outside. Returning here also keeps the rail methods, which
    // dereference Dib at once, away from a null bitmap.
    if (Measuring()) return;
    switch (W.RailStyle()) {
    case VWR_None:
        return;
    case VWR_Gauge:
    case VWR_FlatGauge:
        GaugeRail();
        return;
    case VWR_Line:
        LineRail();
        return;
    default:
        RulerRail();
        return;
    }
}

// Draws the dish, then the ghost, then the value as a pie reaching to the centre. Gear and cap are
// painted over its middle later, so what stays visible is the band they leave free.
void TVectorWheelPainter::GaugeRail() {
    Draw d{*Dib, Engine(*Dib)};
    const bool showDisabled = W.HasOption(wwShowDisabled);
    if (W.RailStyle() == VWR_Gauge) {
        // A shallow dish: lit from above, its rim catching the light.
        d.LinearDisc(Cx, Cy, Face, Lift(DarkRail, -28), Lift(DarkRail, 18), Cx, Cy - Face, Cx, Cy + Face);
        d.Ring(Cx, Cy, Face - U1, Face, Lift(Rail, -10), 0.55f);
    } else {
        d.Disc(Cx, Cy, Face, DarkRail);
    }
    float sa, ea, a = Angle(P);
    ValueArc(sa, ea);
    if (W.OnGhostVectorCircle) {
        TColor ghost = W.FillColor();
        // The handler works on copies of the arc ends, so moving the ghost leaves the value pie
        // where it is.
        float gsa = sa, gea = ea;
        W.OnGhostVectorCircle(const_cast<TVectorWheel*>(&W), ghost, gsa, gea, a);
        // Any alpha the handler puts in the colour is replaced by 0x20, about an eighth, and the
        // value pie drawn afterwards covers the ghost where they overlap.
        const TPixelColor gc = (ColorToPixel(ghost) & 0x00FFFFFFu) | 0x20000000u;
        d.Pie(Cx, Cy, Face, gsa, gea + 2 * kPi <= gsa ? gsa - 2 * kPi : gea, gc);
    }
    const TPixelColor valueColour = showDisabled ? WithAlpha(Fill, 0x60) : Fill;
    // In the dish style the pie stops half of U1 short, leaving the outer half of the rim light
    // uncovered. A clockwise arc of a turn or more is limited to exactly one, which Pie then fills
    // as a disc.
    d.Pie(Cx, Cy, Face - (W.RailStyle() == VWR_Gauge ? U1 * 0.5f : 0), sa,
          ea + 2 * kPi <= sa ? sa - 2 * kPi : ea, valueColour);
}

// Strokes a track of width U3 over the whole range and the value at twice that width on the same
// radius, so the value hides the track beneath it.
void TVectorWheelPainter::LineRail() {
    Draw d{*Dib, Engine(*Dib)};
    const float r = R - U1 - 0.5f;
    d.StrokeArc(Cx, Cy, r, W.StartAngle(), W.EndAngle() - 2 * kPi, U3, DarkRail, true);
    float sa, ea;
    ValueArc(sa, ea);
    d.StrokeArc(Cx, Cy, r, sa, ea, 2 * U3, W.HasOption(wwShowDisabled) ? DarkRail : Fill, true);
}

void TVectorWheelPainter::RulerRail() {
    Draw d{*Dib, Engine(*Dib)};
    const TVectorWheelRailStyle style = W.RailStyle();
    const float o = 0.75f * U3 + 0.5f;
    const float r1 = R - o + 0.5f;
    float r0 = std::min(r1, o + G + 1.5f * U1 - 0.5f);
    // Gears of these styles let the ruler start further in, by half the dent depth less one pixel.
    // With G = 52 and DentSize 0.1 that is 1.6 pixels. For a small gear the term is negative and
    // moves r0 outwards, which is why r0 is limited to r1 once more below.
    if (W.GearStyle() == VWG_Smooth || W.GearStyle() == VWG_Cog) r0 -= G * W.DentSize() / 2 - 1;
    r0 = std::min(r0, r1);
    const bool outward = style == VWR_RulerOut || style == VWR_InterFill;
    // Relies on the order of the enumerators: every style from VWR_InterFillIn on counts as banded
    // except the lumet one. Gauges and the line rail also compare higher, but RailLayer sends them
    // elsewhere. A new style must be placed with this in mind.
    const bool bands = style != VWR_RulerInLumet && style >= VWR_InterFillIn;
    const bool solid = style == VWR_SolidRulerIn || style == VWR_SolidRulerOut;
    float sa, ea;
    ValueArc(sa, ea);
    const bool fillRuler = W.HasVectorOption(vwFillRuler);
    // Lets a single tick light up when the value rests on a pause. It is off when the ruler is
    // filled, since the filled ticks already show the value.
    const bool inRulerPause =
        !fillRuler && W.PauseStepStyle() == VWPS_InRuler && !W.IgnoringPauses() && W.ValueOnPause();
    const float valueAngle = Angle(P);
    const TPixelColor valueColour = W.HasOption(wwShowDisabled) ? DarkRail : Fill;
    const auto& ruler = W.Ruler();
    // The bands between neighbouring ticks, faint; solid rulers show the value in them.
    if (bands && ruler.size() > 1 && r1 > r0) {
        const float mid = (r0 + r1) / 2, width = std::max(r1 - r0, U3);
        // The pixel distance kept free beside a tick, turned into radians at the middle radius.
        // With o = 1.25, U1 = 1 and mid = 56.75 it is 1.917 / 56.75 = 0.034.
        const float gap = (o + 2 * U1 / 3) / std::max(mid, 1.0f);
        bool faint = false;
        for (std::size_t i = 0; i + 1 < ruler.size(); ++i) {
            const float a0 = Angle(ruler[i].Position) - gap, a1 = Angle(ruler[i + 1].Position) + gap;
            // Angles fall as positions rise, so a usable band has a0 above a1. Ticks so close that
            // their gaps meet get no band.
            if (a0 <= a1) continue;
            if (solid) {
                // A solid half band on the side the small ticks leave free, the value in it.
                const float half = std::max((r1 - r0) * 0.5f, U3);
                const float at = style == VWR_SolidRulerOut ? r1 - half / 2 : r0 + half / 2;
                d.StrokeArc(Cx, Cy, at, a0, a1, half, WithAlpha(DarkRail, 150), false);
                // Intersects the band with the value arc, whichever way that arc runs. A band from
                // 2.0 to 1.5 and a value arc from 1.8 to 0.9 leave 1.8 to 1.5; without overlap v0
                // is not above v1 and nothing is drawn.
                const float v0 = std::min(a0, std::max(sa, ea)), v1 = std::max(a1, std::min(sa, ea));
                if (v0 > v1) d.StrokeArc(Cx, Cy, at, v0, v1, half, valueColour, false);
            } else if (d.E) {
                // All faint bands are one path, drawn once below.
                if (!faint) d.E->ResetPath();
                // Each band starts with a move, so the bands stay separate instead of being joined
                // across the ticks.
                d.ArcPath(Cx, Cy, mid, a0, a1, true);
                faint = true;
            }
        }
        // The flag is set only in the branch that has tested the engine, so E is not null here.
        if (faint) {
            d.E->LineColor(WithAlpha(DarkRail, 56));
            d.E->LineWidth(width);
            d.E->SetLineCap(vexaline::CapButt);
            d.E->DrawPath(vexaline::DrawStroke);
        }
    }
    for (const TRulerStep& step : ruler) {
        const float a = Angle(step.Position);
        const bool big = step.Length < 0;
        // The sign of Length only marks a big step; its size scales the tick and is capped at 1.
        // From r0 = 54.25 to r1 = 59.25, a small step of length 0.5 runs 1 pixel outwards to
        // 55.25, or 1.25 inwards from r1 to 58.
        const float len = std::fabs(step.Length);
        float from, to;
        if (outward) {
            from = r0;
            to = r0 + (r1 - r0) * (big ? 1.0f : 0.4f) * std::min(len, 1.0f);
        } else {
            from = r1;
            to = r1 - (r1 - r0) * (big ? 1.0f : 0.5f) * std::min(len, 1.0f);
        }
        // The lumet ruler: broad ticks in the rail colour itself, to go with its flat cap.
        const bool lumet = style == VWR_RulerInLumet;
        TPixelColor c = lumet ? Rail : DarkRail;
        if (fillRuler && Between(a, sa, ea)) c = valueColour;
        if (inRulerPause && std::fabs(a - valueAngle) < 1e-3f) c = valueColour;
        const float width = (big ? o * 1.2f : o * 0.8f) * (lumet ? 1.5f : 1.0f);
        d.Line(Cx + from * std::cos(a), Cy - from * std::sin(a), Cx + to * std::cos(a), Cy - to * std::sin(a),
               width, c);
    }
}

// ---- 3. gear --------------------------------------------------------------------------------

void TVectorWheelPainter::GearPath(float r, float depth) {
    // Builds the toothed outline and leaves it as the current path for the caller to fill. The
    // engine is used untested, so GearLayer checks it first.
    vexaline::Engine* e = Engine(*Dib);
    // A dent count of 0 is taken as 1, which keeps the period finite.
    const int count = std::max<int>(1, W.DentCount());
    const float period = 2 * kPi / static_cast<float>(count);
    // DentGap -1..1: wide dents with narrow teeth between, to narrow dents with wide teeth.
    const float dent = std::clamp(0.5f - 0.35f * W.DentGap(), 0.12f, 0.88f);
    const float pointer = Angle(P);
    // About one point per 1.2 pixels of circumference and at least 48, so r = 50 gives 261 steps.
    // The outline starts at the pointer angle and so turns with the value.
    const int steps = std::max(48, static_cast<int>(r * 2 * kPi / 1.2f));
    const bool cog = W.GearStyle() == VWG_Cog;
    e->ResetPath();
    for (int i = 0; i <= steps; ++i) {
        const float a = pointer + 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
        // Position within its period, 0 at the dent that carries the pointer.
        float t = std::fmod((a - pointer) / period + 0.5f, 1.0f);
        if (t < 0) t += 1;
        const float x = std::fabs(t - 0.5f) / (dent / 2); // < 1 inside the dent
        // The pointer's dent is split over the loop: one half comes at the start, the other just
        // before the full turn. Both have to be matched or only half of it would get the extra
        // depth.
        const bool pointerDent =
            std::fabs(a - pointer) < period / 2 || std::fabs(a - pointer - 2 * kPi) < period / 2;
        const float dentDepth =
            pointerDent && W.PointerDentSize() > 0 ? depth * (1 + W.PointerDentSize()) : depth;
        float cut = 0;
        // A cog dent has a flat floor with flanks over the outer quarter of its half width; the
        // other kind is a half ellipse. At x = 0.8 the cog is cut to 0.8 of the depth and the
        // ellipse to 0.6.
        if (x < 1)
            cut = cog ? dentDepth * std::clamp((1 - x) * 4, 0.0f, 1.0f) : dentDepth * std::sqrt(1 - x * x);
        const float rr = r - cut;
        const double px = Cx + rr * std::cos(a), py = Cy - rr * std::sin(a);
        if (i == 0)
            e->MoveTo(px, py);
        else
            e->LineTo(px, py);
    }
    e->ClosePolygon();
}

// Fills a disc of radius r in one of the textures, all derived from c by brightening and
// darkening. The Glow texture also takes in the wheel's fill colour.
void TVectorWheelPainter::Texture(float r, TPixelColor c, TVectorWheelGearTexture texture) {
    Draw d{*Dib, Engine(*Dib)};
    const float top = Cy - r, bottom = Cy + r;
    switch (texture) {
    case VWGT_Glossy:
        d.RadialDisc(Cx, Cy, r, Lift(c, 70), Lift(c, -25), Cx - 0.3f * r, Cy - 0.45f * r, 1.5f * r, 0.2f);
        break;
    case VWGT_AltGlossy:
        d.LinearDisc(Cx, Cy, r, Lift(c, 45), Lift(c, -40), Cx, top, Cx, bottom);
        break;
    case VWGT_BrightGlossy:
        d.RadialDisc(Cx, Cy, r, Lift(c, 110), Lift(c, 10), Cx, Cy - 0.5f * r, 1.4f * r, 0.4f);
        break;
    case VWGT_HardGlossy:
        d.LinearDisc3(Cx, Cy, r, Lift(c, 70), Lift(c, 30), Lift(c, -35), 120, Cx, top, Cx, bottom);
        break;
    case VWGT_SmoothGlossy:
        d.RadialDisc(Cx, Cy, r, Lift(c, 35), Lift(c, -20), Cx, Cy - 0.2f * r, 1.2f * r, -0.3f);
        break;
    case VWGT_MidGlossy:
        d.LinearDisc3(Cx, Cy, r, Lift(c, -25), Lift(c, 45), Lift(c, -25), 128, Cx, top, Cx, bottom);
        break;
    case VWGT_LinearGlossy:
        d.LinearDisc(Cx, Cy, r, Lift(c, 60), Lift(c, -45), Cx - 0.7f * r, top, Cx + 0.7f * r, bottom);
        break;
    case VWGT_UnderColor:
        // The darker disc is painted first and shows only as a rim 1.5 U1 wide around the smaller
        // one.
        d.Disc(Cx, Cy, r, Lift(c, -45));
        d.LinearDisc(Cx, Cy, r - 1.5f * U1, Lift(c, 20), c, Cx, top, Cx, bottom);
        break;
    case VWGT_Glass:
        // At 45 percent opacity the outline-coloured disc or toothed body painted before it shows
        // through.
        d.Disc(Cx, Cy, r, c, 0.45f);
        d.Specular(Cx, Cy, r - 0.5f * U1, 0.55f);
        break;
    case VWGT_Glow:
        d.RadialDisc(Cx, Cy, r, Lift(Fill, 40), c, Cx, Cy, r, 0.5f);
        break;
    case VWGT_Plain:
        d.Disc(Cx, Cy, r, c);
        break;
    case VWGT_BevelledGlossy:
        d.LinearDisc(Cx, Cy, r, Lift(c, 55), Lift(c, -55), Cx, top, Cx, bottom);
        // The inner disc reverses the gradient of the outer one, so the edge looks raised and the
        // face hollowed.
        d.LinearDisc(Cx, Cy, r - 1.5f * U1, Lift(c, -20), Lift(c, 30), Cx, top, Cx, bottom);
        break;
    }
}

void TVectorWheelPainter::GearLayer() {
    const TVectorWheelGearStyle style = W.GearStyle();
    if (style == VWG_None || G <= 0) return;
    const float shadow = W.GearShadowSize() * G;
    if (Measuring()) {
        if (shadow > 0) Reach(Cx, Cy + shadow * 0.5f, G + 1);
        return;
    }
    Draw d{*Dib, Engine(*Dib)};
    // The shadow is the gear's disc moved down by half the shadow size, painted first so that only
    // its lower part stays visible.
    if (shadow > 0) d.Disc(Cx, Cy + shadow * 0.5f, G + 0.5f, 0xFF000000, 0.28f);
    const float depth = W.DentSize() * G;
    // Without the engine, or with dents of 0.3 pixel or less, the gear is drawn as a plain disc. A
    // gear of G = 2 with DentSize 0.1 has dents of 0.2 and takes that way.
    if ((style == VWG_Cog || style == VWG_Dented) && d.E && depth > 0.3f) {
        // The toothed outline in the outline colour, the textured body inside it.
        GearPath(G, depth);
        d.E->FillColor(GearOut);
        d.E->DrawPath(vexaline::DrawFill);
        // The body is U1 smaller and its dents half of U1 shallower, so the outline colour remains
        // as a border, U1 wide on the teeth and half that at the dent floors.
        GearPath(G - U1, std::max(0.0f, depth - U1 * 0.5f));
        const float top = Cy - G, bottom = Cy + G;
        GradientRamp2(*Dib, Lift(Gear, 45), Lift(Gear, -35), 0, 0);
        d.E->LinearGradient(Cx, top, Cx, bottom, vexaline::GradientFill);
        d.E->DrawPath(vexaline::DrawFill);
        // The inner face carries the texture.
        Texture(G - depth - U1, Gear, W.GearTexture());
        return;
    }
    d.Disc(Cx, Cy, G, GearOut);
    Texture(G - U1, Gear, W.GearTexture());
}

// ---- 4. cap ---------------------------------------------------------------------------------

void TVectorWheelPainter::CapLayer() {
    const TVectorWheelCapStyle style = W.CapStyle();
    if (style == VWC_Nothing || G <= 0) return;
    // The cap shrinks as F rises: C = 44 with DentSize 0.1 sinks by 4, giving 42 at F = 0.5 and 40
    // at F = 1. PointerLayer repeats this formula and has to change with it.
    const float sink = std::round(C * W.DentSize()) * F;
    const float c = C - sink;
    if (c <= 0) return;
    if (Measuring()) {
        DrawCap(c);
        return;
    }
    // The rings that show the value are drawn every time; the others come from the cache.
    const bool cacheable = (F == 0 || F == 1) && style != VWC_ColorRing && style != VWC_LEDRing;
    if (!cacheable) {
        W.FCapCache.reset();
        DrawCap(c);
        return;
    }
    // Room for the shadow, which extends by CapShadowSize beyond the cap, plus three pixels for
    // soft edges. The square starts on whole pixels, so the copy needs no resampling.
    const float reach = c * (1 + std::max(0.0f, W.CapShadowSize())) + 3;
    const int left = static_cast<int>(std::floor(Cx - reach)), top = static_cast<int>(std::floor(Cy - reach));
    const int size = static_cast<int>(std::ceil(Cx + reach)) - left;
    // CapKey fills the low 40 bits and the square's corner is mixed in above them. The added 4096
    // keeps corners left of or above the knob from turning negative before the cast.
    const std::uint64_t key = CapKey(c) ^ (static_cast<std::uint64_t>(left + 4096) << 40) ^
                              (static_cast<std::uint64_t>(top + 4096) << 52);
    if (!W.FCapCache || W.FCapCacheKey != key) {
        // The bitmap (and its engine) is kept while the size stays.
        if (!W.FCapCache || W.FCapCache->Width() != size || W.FCapCache->Height() != size)
            W.FCapCache = std::make_unique<TDIB>(size, size, 32, true);
        TDIB& cache = *W.FCapCache;
        // A reused bitmap still holds the old cap, which would show through the translucent parts
        // of the new one.
        cache.FillRectAlpha(cache.Bounds(), 0, 256);
        // The origin is moved so that DrawCap can use the knob's own coordinates, and moved back
        // before the copy. The drawing is done by a copy of this painter, so Dib here keeps
        // pointing at the real target.
        cache.MoveOrigin(-left, -top);
        TVectorWheelPainter into = *this;
        into.Dib = &cache;
        ResetEngineTransform(cache);
        into.DrawCap(c);
        cache.MoveOrigin(left, top);
        W.FCapCacheKey = key;
    }
    W.FCapCache->AlphaBlendTo(*Dib, left, top, W.FCapCache->Bounds());
}

// Condenses what a cached cap depends on. Whatever newly affects its look must be mixed in here,
// or an outdated bitmap stays on screen. The position is left out because the two styles that show
// it are not cached.
std::uint64_t TVectorWheelPainter::CapKey(float c) const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    std::uint32_t bits;
    for (float v : {c, C, G, W.CapShadowSize(), Scale, U1, F}) {
        // The float's exact bits are mixed in, so even a tiny change gives different input where a
        // conversion to integer would lose it.
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    }
    for (std::uint32_t v : {Cap, GearOut, GearHi, Fill, static_cast<std::uint32_t>(W.CapStyle()),
                            static_cast<std::uint32_t>(W.GearStyle())})
        mix(v);
    return h & 0xFFFFFFFFFFull;
}

void TVectorWheelPainter::DrawCap(float c) {
    const TVectorWheelCapStyle style = W.CapStyle();
    const bool gearCap = style == VWC_GearBumpIn || style == VWC_GearBumpOut || style == VWC_GearHole ||
                         style == VWC_GearGlow || style == VWC_GearGlass;
    const float rx = c - U1, ry = rx * (1 + W.CapShadowSize());
    // A cap without a body casts no shadow.
    const bool hollow = style == VWC_None || style == VWC_GearOutline;
    const bool shadow = W.CapShadowSize() > 0 && !gearCap && !hollow && rx > 0;
    if (Measuring()) {
        // A circle spanning from the cap's top to the shadow's bottom. With rx = 40 and a shadow
        // size of 0.2, ry is 48, so the centre is 4 lower and the radius 45, reaching 49 below Cy.
        if (shadow) Reach(Cx, Cy + (ry - rx) * 0.5f, (ry + rx) * 0.5f + 1);
        return;
    }
    Draw d{*Dib, Engine(*Dib)};
    if (shadow && d.E) {
        // The lower half of an ellipse: the cap's shadow falling forward.
        d.E->ResetPath();
        d.E->MoveTo(Cx - rx, Cy);
        const int n = std::max(12, static_cast<int>(ry));
        for (int i = 1; i <= n; ++i) {
            const float a = kPi + kPi * static_cast<float>(i) / static_cast<float>(n);
            d.E->LineTo(Cx + rx * std::cos(a), Cy - ry * std::sin(a));
        }
        d.E->ClosePolygon();
        d.E->FillColor(0x48000000);
        d.E->DrawPath(vexaline::DrawFill);
    }
    // The ring straddles the cap's edge. For c = 40 and U1 = 1 it runs from 38.13 to 40.46, so o
    // is 2.33.
    const float inner = c - U1 - 1.0f / 6 - std::max(0.9f * U1, 1.4f) / 2;
    const float outer = c + 0.125f + 1.0f / 3;
    const float o = outer - inner;
    d.Ring(Cx, Cy, inner, outer, GearOut);
    // Also a comparison by enumerator order: the chrome styles must stay together in the
    // enumeration. On a gear their ring is darkened a second time.
    if (W.GearStyle() != VWG_None && (style >= VWC_Chrome && style <= VWC_Chrome6))
        d.Ring(Cx, Cy, inner, outer, 0xFF000000, 0.6f);
    // CapBody adds o / 2 back to w, so its body radius equals inner and the body meets the ring
    // without a gap.
    CapBody(inner - o / 2, o);
}

void TVectorWheelPainter::CapBody(float w, float o) {
    Draw d{*Dib, Engine(*Dib)};
    const TVectorWheelCapStyle style = W.CapStyle();
    // The light is placed by the unsunk C, so highlights keep their place while the body shrinks
    // with F.
    const float c = C;
    const float top = Cy - c, bottom = Cy + c;
    const TPixelColor cap = Cap;
    auto rim = [&](int lightTop, int lightBottom) {
        // The rim between the body and the ring: a bevel that is dark at the top, light below.
        if (!d.E) return;
        d.E->ResetPath();
        d.E->AddEllipse(Cx, Cy, w + o / 2, w + o / 2, 1);
        // The inner ellipse is added with the opposite last argument to the outer one, so that the
        // fill leaves it open and only the rim is painted.
        d.E->AddEllipse(Cx, Cy, w, w, 0);
        GradientRamp2(*Dib, Lift(cap, lightTop), Lift(cap, lightBottom), 0, 0);
        d.E->LinearGradient(Cx, top, Cx, bottom, vexaline::GradientFill);
        d.E->DrawPath(vexaline::DrawFill);
    };
    // Most styles fill up to this radius. The numbered chrome styles and VWC_Chrome fill only w
    // and leave the remaining o / 2 to rim.
    const float body = w + o / 2;
    switch (style) {
    case VWC_None:
    case VWC_Nothing:
        return;
    case VWC_SoftBump:
        d.RadialDisc(Cx, Cy, body, Lift(cap, 48), Lift(cap, -22), Cx - 0.25f * c, Cy - 0.35f * c, 1.3f * c);
        break;
    case VWC_SoftBump2:
        d.RadialDisc(Cx, Cy, body, Lift(cap, 70), Lift(cap, -30), Cx, Cy - 0.5f * c, 1.25f * c, 0.3f);
        break;
    case VWC_GearBumpIn:
        // Dark above and light below makes the face look sunken; VWC_GearBumpOut swaps the two and
        // looks raised.
        d.LinearDisc(Cx, Cy, body, Lift(cap, -35), Lift(cap, 30), Cx, top, Cx, bottom);
        d.Ring(Cx, Cy, body - U1, body, Lift(cap, -50), 0.5f);
        break;
    case VWC_GearBumpOut:
        d.LinearDisc(Cx, Cy, body, Lift(cap, 45), Lift(cap, -35), Cx, top, Cx, bottom);
        break;
    case VWC_GearHole:
        d.Disc(Cx, Cy, body, Lift(cap, -60));
        // This primitive is called directly, so the half-pixel shift that Draw normally applies is
        // written out; the GlowRing calls do the same. The extra U1 moves the shading down.
        RadialRampRing(*Dib, Cx - 0.5f, Cy - 0.5f + U1, body * 0.55f, body, 0xFF000000, 0.5f, true);
        d.Ring(Cx, Cy, body - U1, body, Lift(cap, 30), 0.35f);
        break;
    case VWC_GearChrome:
        d.LinearDisc3(Cx, Cy, body, Lift(cap, 80), Lift(cap, -15), Lift(cap, 35), 140, Cx, top, Cx, bottom);
        d.Specular(Cx, Cy, body, 0.2f);
        break;
    case VWC_SofterBump:
        d.RadialDisc(Cx, Cy, body, Lift(cap, 22), Lift(cap, -10), Cx, Cy - 0.3f * c, 1.4f * c, -0.4f);
        break;
    case VWC_Bevelled:
        d.LinearDisc(Cx, Cy, body, Lift(cap, 55), Lift(cap, -50), Cx, top, Cx, bottom);
        d.LinearDisc(Cx, Cy, body - 1.75f * U1, Lift(cap, -22), Lift(cap, 28), Cx, top, Cx, bottom);
        d.Disc(Cx, Cy, body - 3.5f * U1, cap);
        break;
    case VWC_GearGlow:
        d.Disc(Cx, Cy, body, Lift(cap, -10));
        GlowRing(*Dib, Cx - 0.5f, Cy - 0.5f, body * 0.35f, body + 0.5f, Fill, 0.35f + 0.5f * F, 3);
        d.Ring(Cx, Cy, body - 0.8f * U1, body, Fill, 0.5f + 0.5f * F);
        break;
    case VWC_GearGlass:
        d.Disc(Cx, Cy, body, cap, 0.35f);
        d.Ring(Cx, Cy, body - U1, body, Lift(cap, 60), 0.6f);
        d.Specular(Cx, Cy, body - U1, 0.6f);
        break;
    case VWC_GearOutline:
        d.Ring(Cx, Cy, body - 1.25f * U1, body, Lift(cap, 55));
        break;
    case VWC_Chrome:
    case VWC_Chrome6: {
        const TPixelColor end = style == VWC_Chrome6 ? cap : (GearHi | 0xFF000000u);
        d.LinearDisc(Cx, Cy, w, Lift(cap, 56), Lift(end, -12), Cx, Cy - c, Cx, Cy + c);
        // The radial light, blended over the linear one so that both show.
        d.RadialDisc(Cx, Cy, w, WithAlpha(Lift(cap, 20), 150), WithAlpha(Lift(end, -32), 150), Cx, Cy - c,
                     2 * c);
        rim(-30, 45);
        d.Specular(Cx, Cy, w + o + 0.5f, 0.25f + 0.05f * F);
        break;
    }
    case VWC_Chrome2:
        d.LinearDisc3(Cx, Cy, w, Lift(cap, 90), Lift(cap, -30), Lift(cap, 50), 110, Cx - 0.6f * c, top,
                      Cx + 0.6f * c, bottom);
        rim(-25, 40);
        break;
    case VWC_Chrome3:
        d.LinearDisc3(Cx, Cy, w, Lift(cap, 65), Lift(cap, -35), Lift(cap, 25), 128, Cx, top, Cx, bottom);
        rim(-35, 35);
        d.Specular(Cx, Cy, w, 0.18f);
        break;
    case VWC_Chrome4:
        d.LinearDisc3(Cx, Cy, w, Lift(cap, -20), Lift(cap, 70), Lift(cap, -20), 128, Cx - c, Cy, Cx + c, Cy);
        rim(-30, 30);
        break;
    case VWC_Chrome5:
        d.RadialDisc(Cx, Cy, w, Lift(cap, 60), Lift(cap, -30), Cx, Cy + 0.6f * c, 1.5f * c);
        // The light comes from below in this style, so the rim is turned round as well, light at
        // the top and dark at the bottom.
        rim(40, -35);
        d.Specular(Cx, Cy, w, 0.2f);
        break;
    case VWC_ColorRing: {
        d.LinearDisc(Cx, Cy, body, Lift(cap, 25), Lift(cap, -25), Cx, top, Cx, bottom);
        float sa, ea;
        ValueArc(sa, ea);
        d.StrokeArc(Cx, Cy, body - 1.25f * U1, sa, ea, 1.5f * U1,
                    W.HasOption(wwShowDisabled) ? DarkRail : Fill, true);
        break;
    }
    case VWC_LEDRing: {
        d.Disc(Cx, Cy, body, Lift(cap, -20));
        float sa, ea;
        ValueArc(sa, ea);
        // About one light per 1.1 pixels of radius, from 7 to 31; a body of 30 gets 27. The
        // minimum also keeps leds - 1 above zero in the division below.
        const int leds = std::clamp(static_cast<int>(body * 0.9f), 7, 31);
        const float at = body - 1.75f * U1, dot = std::max(0.9f * U1, body * 0.09f);
        for (int i = 0; i < leds; ++i) {
            const float a = Angle(static_cast<double>(i) / (leds - 1));
            const bool lit = Between(a, sa, ea) && !W.HasOption(wwShowDisabled);
            const float x = Cx + at * std::cos(a), y = Cy - at * std::sin(a);
            if (lit) GlowRing(*Dib, x - 0.5f, y - 0.5f, dot, dot * 2.5f, Fill, 0.5f, 2);
            d.Disc(x, y, dot, lit ? Fill : Lift(cap, -45));
        }
        // Painted after the lights so that it covers the part of their glow that falls inwards.
        d.RadialDisc(Cx, Cy, body - 3.5f * U1, Lift(cap, 30), Lift(cap, -15), Cx, Cy - 0.4f * c, 1.2f * c);
        break;
    }
    case VWC_BevelledLumet:
        d.Disc(Cx, Cy, body, cap);
        d.Ring(Cx, Cy, body - U1, body, Lift(cap, 40), 0.8f);
        d.LinearDisc(Cx, Cy, body - U1, Lift(cap, 12), Lift(cap, -12), Cx, top, Cx, bottom);
        break;
    case VWC_Flat:
        d.Disc(Cx, Cy, body, cap);
        break;
    }
}

// ---- 5. pointer -----------------------------------------------------------------------------

void TVectorWheelPainter::PointerLayer() {
    const TVectorWheelPointerStyle style = W.PointerStyle();
    if (style == VWP_None || C <= 0) return;
    // The same sinking as in CapLayer, so the pointer moves inwards together with the cap.
    const float c = C - std::round(C * W.DentSize()) * F;
    const float a = Angle(P), ca = std::cos(a), sa = std::sin(a);
    const float t = 0, u = c - t;
    auto at = [&](float r) { return std::pair<float, float>{Cx + r * ca, Cy - r * sa}; };
    // The gear colour option takes precedence, so with it set the pointer keeps that colour even
    // when shown disabled.
    const TPixelColor colour = W.HasVectorOption(vwPointerWithGearColor) ? Gear
                               : W.HasOption(wwShowDisabled)             ? DarkRail
                                                                         : Fill;
    const float v = std::clamp(0.0625f * u, U1, 3 * U1);
    if (Measuring()) {
        if (style == VWP_GlowDot) {
            // The same centre as when drawing, with the glow's outer radius of 4 v plus one pixel.
            // For u = 40 and U1 = 1, v is 2.5, the centre lies at 35 and the reach is 11.
            const auto [x, y] = at(0.975f * u - 1.5f * U1 - v);
            Reach(x, y, 4 * v + 1);
        }
        return;
    }
    Draw d{*Dib, Engine(*Dib)};
    const float w = std::clamp(0.1f * u, 0.8333f * U1, 1.1667f * U1);
    switch (style) {
    case VWP_ShortLine: {
        const auto [x1, y1] = at(u / 3);
        const auto [x2, y2] = at(c - u / 24);
        d.Line(x1, y1, x2, y2, w + 0.5f, colour);
        break;
    }
    case VWP_LongLine: {
        const auto [x2, y2] = at(c);
        d.Line(Cx, Cy, x2, y2, w + 0.5f, colour);
        break;
    }
    case VWP_LongestLine: {
        // Ends near the knob's edge rather than the cap's, so unlike the other lines it keeps its
        // length while the cap sinks.
        const auto [x2, y2] = at(R - U1);
        d.Line(Cx, Cy, x2, y2, w + 0.5f, colour);
        break;
    }
    case VWP_Dot:
    case VWP_GlowDot: {
        const auto [x, y] = at(0.975f * u - 1.5f * U1 - v);
        if (style == VWP_GlowDot && !W.HasOption(wwShowDisabled))
            GlowRing(*Dib, x - 0.5f, y - 0.5f, v, 4 * v, Fill, 0.45f + 0.4f * F, 2.5f);
        d.Disc(x, y, v, colour);
        break;
    }
    case VWP_BevelledLine: {
        const auto [x1, y1] = at(t);
        const auto [x2, y2] = at(c - 2.5f * U1);
        // A groove: dark body, its lower edge catching light.
        d.Line(x1, y1, x2, y2, 2 * w, Lift(Cap, -55));
        d.Line(x1 + 0.35f * U1, y1 + 0.5f * U1, x2 + 0.35f * U1, y2 + 0.5f * U1, w * 0.6f, Lift(Cap, 45));
        d.Line(x1, y1, x2, y2, w * 0.9f, colour);
        break;
    }
    case VWP_Hole: {
        // The factor rises from 1 to about 1.41 as F goes to 1, while u shrinks. At u = 40 and F =
        // 0 the radius is 5.6.
        const float r = 0.14f * u * std::exp2(F / 2);
        const auto [x, y] = at(0.925f * (c - r) - U1 * 0.5f);
        d.Disc(x, y, r, Lift(Cap, -70));
        // The coloured disc sits lower than the dark one, leaving a dark crescent at the top as
        // the hole's shaded edge.
        d.Disc(x, y + 0.35f * r, r * 0.7f, colour, 0.85f);
        break;
    }
    case VWP_LongLineLumet: {
        // The width follows the control's width, not the cap, so a knob 95 wide has 5-pixel dashes
        // whether or not the cap is sunk.
        const float width = static_cast<float>(W.Width()) / 19;
        const auto [x1, y1] = at(0.5f * c);
        const auto [x2, y2] = at(0.6f * c);
        const auto [x3, y3] = at(0.85f * c);
        const auto [x4, y4] = at(0.95f * c);
        d.Line(x1, y1, x2, y2, width, colour);
        d.Line(x3, y3, x4, y4, width, colour);
        break;
    }
    default:
        break;
    }
}
