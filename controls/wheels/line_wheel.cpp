/*
 * Paints a wheel's position as a single stroke, either a straight pointer line or a bent curve.
 * Both Paint methods take the colour from PaintColor and the value from DisplayPos, and draw
 * nothing without a bitmap. The setters repaint only on a real change.
 */
#include "controls/wheels/line_wheel.h"

#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "render/line_aa.h"
#include "render/vector_engine.h"

#include <cmath>
#include <numbers>

TLineWheel::TLineWheel(TComponent* AOwner) : TCustomWheel(AOwner) {
    SetTransparent(true);
}

void TLineWheel::SetStartOffset(float v) {
    if (v == FStartOffset) return;
    FStartOffset = v;
    Invalidate();
}

void TLineWheel::SetLineColor(TColor c) {
    if (c == FLineColor) return;
    FLineColor = c;
    Invalidate();
}

void TLineWheel::SetLinePressedColor(TColor c) {
    if (c == FLinePressedColor) return;
    FLinePressedColor = c;
    Invalidate();
}

void TLineWheel::SetPressed(bool pressed) {
    if (pressed == Pressed()) return;
    TCustomWheel::SetPressed(pressed);
    Invalidate(); // the colour follows
}

TPixelColor TLineWheel::PaintColor() {
    TColor colour = Pressed() ? FLinePressedColor : FLineColor;
    if (OnAdjustColor) OnAdjustColor(this, colour);
    // The handler may have changed the colour, so the alpha byte is set after it has run.
    return ColorToPixel(colour) | 0xFF000000u;
}

float TLineWheel::DisplayScaleF() const {
    const TDispMetrics* m = QuickCanvas()->Metrics();
    return m ? m->Scale : 1.0f;
}

void TLineWheel::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    const TPixelColor colour = PaintColor();
    const float gx = (Width() - 1) * 0.5f, gy = (Height() - 1) * 0.5f;
    // Position 0 points to 225 degrees (lower left), 0.5 to 90 (up) and 1 to -45 (lower right).
    // The sine is negated below because y grows downwards.
    const double a = 5 * std::numbers::pi / 4 - DisplayPos() * 3 * std::numbers::pi / 2;
    const float ex = static_cast<float>(std::cos(a)) * (gx + 1),
                ey = -static_cast<float>(std::sin(a)) * (gy + 1);
    // At scale 1 the line is 1.6 wide.
    const float width = 0.6f * DisplayScaleF() + 1;
    // The surface's round line; its coverage reaches half half a pixel inside the half width.
    ThickLine(*dib, gx + ex * FStartOffset, gy + ey * FStartOffset, gx + ex, gy + ey, width * 0.5f + 0.5f,
              colour, 0, 1);
}

void TTensionWheel::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    const TPixelColor colour = PaintColor();
    vexaline::Engine* e = Engine(*dib);
    if (!e) return;
    const double left = 0, top = 0, right = Width(), bottom = Height();
    const double h = (bottom - top) * 0.5, y0 = top + h;
    const double p = DisplayPos();
    ResetEngineTransform(*dib);
    e->ResetPath();
    e->MoveTo(left + 0.75, y0);
    // A quadratic curve reaches only half way to its control point, hence the doubled offset. At
    // height 40 and p = 1 the control point lies at -18.5 and the curve peaks at 0.75, which
    // leaves room for half of the 1.5 wide stroke; p = 0.5 gives a straight line.
    e->QuadricCurveTo((left + right) * 0.5, y0 - (h - 0.75) * (4 * p - 2), right - 0.75, y0);
    e->LineColor(colour);
    e->LineWidth(1.5);
    e->SetLineCap(vexaline::CapButt);
    e->DrawPath(vexaline::DrawStroke);
}
