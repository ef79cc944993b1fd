#include "render/round_rect_path.h"

#include "render/vector_engine.h"

#include <algorithm>
#include <cmath>

namespace {

struct Coefficients {
    double v, f, w, a, b, c;
};

// Kinds 2..13; kinds 8 and 9 repeat 2 and 3 for the skewed corners.
constexpr Coefficients KindCoefficients[12] = {
    {1, 0.5, 0, 0, 1, 0.5}, {0.5, 1, 0, 0, 0.5, 1}, {0, 1, 0, -1, 0, 1},    {1, 0, -1, 0, 1, 0},
    {0, 0, 1, -1, 0, 0},    {0, 0, -1, 1, 0, 0},    {1, 0.5, 0, 0, 1, 0.5}, {0.5, 1, 0, 0, 0.5, 1},
    {1, 0, 0, 0, 1, 0},     {0, 1, 0, 0, 0, 1},     {1, 1, 0, 0, 1, 1},     {1, 1, 0, 0, 0, 0},
};

// 1 - (sqrt(2) - 1) * 4/3: control points of a quarter circle measured from the vertex.
constexpr double CornerPull = 0.44771525;
constexpr double SamePoint = 1.0 / 65536;

// Builds the path, skipping segments that end where the pen already is.
class PathPen {
public:
    explicit PathPen(vexaline::Engine* e) : e_(e) {}

    void MoveTo(double x, double y) {
        e_->MoveTo(x, y);
        x_ = x;
        y_ = y;
    }
    void LineTo(double x, double y) {
        if (Same(x, y)) return;
        e_->LineTo(x, y);
        x_ = x;
        y_ = y;
    }
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
        if (Same(x, y)) return;
        e_->CubicCurveTo(c1x, c1y, c2x, c2y, x, y);
        x_ = x;
        y_ = y;
    }

private:
    bool Same(double x, double y) const {
        return std::abs(x - x_) <= SamePoint && std::abs(y - y_) <= SamePoint;
    }
    vexaline::Engine* e_;
    double x_ = 0, y_ = 0;
};

// One corner in its own frame: a point (X, Y) of the top-left figure is vertex + X*u + Y*v. The
// corner runs from (0, rFirst) to (rSecond, 0).
struct CornerFrame {
    double vx, vy; // vertex
    double ux, uy; // along the second edge
    double wx, wy; // along the first edge, backwards
    double rFirst, rSecond, factor;
    int kind;

    double X(double a, double b) const { return vx + a * ux + b * wx; }
    double Y(double a, double b) const { return vy + a * uy + b * wy; }
};

void Corner(PathPen& pen, const CornerFrame& c) {
    const double rx = c.rSecond, ry = c.rFirst;
    if (c.kind == 1) {
        const double k = c.factor * CornerPull;
        pen.CurveTo(c.X(0, ry * k), c.Y(0, ry * k), c.X(rx * k, 0), c.Y(rx * k, 0), c.X(rx, 0), c.Y(rx, 0));
        return;
    }
    if (c.kind < 2 || c.kind >= RoundRectKindCount) {
        pen.LineTo(c.X(rx, 0), c.Y(rx, 0));
        return;
    }
    const Coefficients& k = KindCoefficients[c.kind - 2];
    const double h = std::min(std::abs(rx), std::abs(ry)) * c.factor;
    const double p = ry - h * k.f, g = -h * k.w, a = rx - h * k.v, b = -h * k.a;
    const double mx = (g + a) / 2, my = (b + p) / 2;
    pen.CurveTo(c.X(g, ry - h * k.c), c.Y(g, ry - h * k.c), c.X(g, p), c.Y(g, p), c.X(mx, my), c.Y(mx, my));
    pen.CurveTo(c.X(a, b), c.Y(a, b), c.X(rx - h * k.b, b), c.Y(rx - h * k.b, b), c.X(rx, 0), c.Y(rx, 0));
}

} // namespace

bool RoundRectPath(TDIB& dib, const RoundRectShape& s) {
    vexaline::Engine* e = Engine(dib);
    if (e == nullptr) return false;
    e->ResetPath();
    PathPen pen(e);
    // Quarter turns clockwise on the y-down screen: TL, TR, BR, BL. The first edge of TL and BR is
    // vertical, of TR and BL horizontal.
    const CornerFrame frames[4] = {
        {s.Left, s.Top, 1, 0, 0, 1, s.RadiusY[0], s.RadiusX[0], s.Factor[0], s.Kind[0]},
        {s.Right, s.Top, 0, 1, -1, 0, s.RadiusX[1], s.RadiusY[1], s.Factor[1], s.Kind[1]},
        {s.Right, s.Bottom, -1, 0, 0, -1, s.RadiusY[2], s.RadiusX[2], s.Factor[2], s.Kind[2]},
        {s.Left, s.Bottom, 0, -1, 1, 0, s.RadiusX[3], s.RadiusY[3], s.Factor[3], s.Kind[3]},
    };
    pen.MoveTo(frames[0].X(0, frames[0].rFirst), frames[0].Y(0, frames[0].rFirst));
    for (int i = 0; i < 4; ++i) {
        Corner(pen, frames[i]);
        const CornerFrame& next = frames[(i + 1) % 4];
        pen.LineTo(next.X(0, next.rFirst), next.Y(0, next.rFirst));
    }
    e->ClosePolygon();
    return true;
}

void RingAA(TDIB& dib, double cx, double cy, double r, double w) {
    vexaline::Engine* e = Engine(dib);
    if (e == nullptr) return;
    e->ResetPath();
    e->AddEllipse(cx, cy, r + w, r + w, 1);
    // The hole reaches 0.7 pixel under the disc; a disc too small for that has no hole.
    const double hole = r - 0.70710678118;
    if (hole > 0) e->AddEllipse(cx, cy, hole, hole, 0);
    e->DrawPath(vexaline::DrawFillWithLine);
    e->ResetPath();
    e->AddEllipse(cx, cy, r, r, 1);
    e->DrawPath(vexaline::DrawFill);
}
