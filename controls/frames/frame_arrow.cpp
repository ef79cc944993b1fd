// The drop-down arrow of the buttons: a triangle with slightly curved sides, filled or stroked.
#include "controls/frames/btn_frame.h"
#include "render/dib.h"
#include "render/vector_engine.h"

#include <cmath>
#include <numbers>

void PaintArrow(TDIB& dib, float x, float y, float v, float k, float f, float angle, TPixelColor colour,
                std::uint32_t flags) {
    if (!(v > 0) || !std::isfinite(x) || !std::isfinite(y)) return;
    vexaline::Engine* e = Engine(dib);
    if (e == nullptr) return;
    double length, back;
    if (flags & paHalfSize) {
        length = v / 2;
        back = -v / 4;
    } else {
        const int whole = static_cast<int>(std::lrint(v + 1)) / 2;
        length = whole;
        back = -0.5 - (whole - 1) / 2;
    }
    const double h = length * k, tip = back + length;
    // The arrow's own frame has x along its axis; rotate it to the angle and move it to the centre.
    const double turn = angle - 3 * std::numbers::pi / 2, c = std::cos(turn), s = std::sin(turn);
    const double cx = x + 0.5, cy = y + 0.5;
    auto X = [&](double ax, double ay) { return cx + ax * c + ay * s; };
    auto Y = [&](double ax, double ay) { return cy - ax * s + ay * c; };
    // Own frame: axis pointing down the screen at angle 3*pi/2, so (ax, ay) maps to (-ay, ax) first.
    auto PX = [&](double ax, double ay) { return X(-ay, ax); };
    auto PY = [&](double ax, double ay) { return Y(-ay, ax); };
    e->ResetPath();
    e->MoveTo(PX(back, h), PY(back, h));
    e->CubicCurveTo(PX(tip, 0.12 * h), PY(tip, 0.12 * h), PX(tip, 0.12 * h), PY(tip, 0.12 * h), PX(tip, 0),
                    PY(tip, 0));
    e->CubicCurveTo(PX(tip, -0.12 * h), PY(tip, -0.12 * h), PX(tip, -0.12 * h), PY(tip, -0.12 * h),
                    PX(back, -h), PY(back, -h));
    if (!(flags & paKeepColor)) {
        e->FillColor(colour);
        e->LineColor(colour);
    }
    if (flags & paStroke) {
        e->LineWidth(f);
        e->DrawPath(vexaline::DrawStroke);
        e->LineWidth(1);
        return;
    }
    const double stem = back + length * f;
    if (f != 0)
        e->QuadricCurveTo(PX(stem, 0), PY(stem, 0), PX(back, h), PY(back, h));
    else
        e->LineTo(PX(back, h), PY(back, h));
    e->ClosePolygon();
    e->SetLineJoin(vexaline::JoinBevel);
    e->DrawPath(vexaline::DrawFill);
    e->SetLineJoin(vexaline::JoinRound);
}
