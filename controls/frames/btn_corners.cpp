// Corner geometry of the frames: the radii, tension and kind of each corner shape, and how far
// the content keeps away from it.
#include "controls/frames/btn_frame.h"
#include "display/disp_metrics.h"
#include "render/vector_engine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float ArrowIn = 0.37091717720031736f;
constexpr float ArrowOut = 0.824260393778483f;
constexpr float SkewFactor = 0.6590990320875273f;
constexpr float AltSkewFactor = 0.7121320427833697f;
constexpr float Epsilon = 1.0f / 65536;

struct Corner {
    float RadiusX = 0, RadiusY = 0, Tension = 1;
    std::uint8_t Kind = 0;
};

// The half sizes and the derived radii of one rectangle.
struct Halves {
    // Here a and d are half the width and height, and m is the smaller. The next three are parts
    // of d held to at most a, and o is a part of a held to at most d. They must stay declared
    // after a, d and m, because members are initialised in declaration order. For 60 by 30: a =
    // 30, d = 15, m = 15, g = 10, h = 6, l = 7.5, o = 15.
    float a, d, m, g, h, l, o, width, height;
    explicit Halves(const TBtnFrameRect& r)
        : a(std::max(r.Width(), 0.0f) / 2), d(std::max(r.Height(), 0.0f) / 2), m(std::min(a, d)),
          g(std::min(2 * d / 3, a)), h(std::min(0.4f * d, a)), l(std::min(0.5f * d, a)),
          o(std::min(2 * a / 3, d)), width(std::max(r.Width(), 0.0f)), height(std::max(r.Height(), 0.0f)) {}
};

float RoundF(float v) {
    return static_cast<float>(std::lrint(v));
}

// Radii either follow the rectangle or are fixed lengths times the display scale s:
// BC_Rounded_Medium is 3.5 at scale 1 and 7 at scale 2, whatever the rectangle's size.
Corner CornerOf(TBtnCornerStyle style, const Halves& q, float s) {
    switch (style) {
    case BC_Square:
        return {0, 0, 1, 0};
    case BC_Rounded_Light:
        return {s / 3, s / 3, 1, 1};
    case BC_Rounded_Medium:
        return {3.5f * s, 3.5f * s, 1, 1};
    case BC_Rounded_Full:
    case BC_Rounded_Full_MoreRoom:
        // Both styles have the same outline; they differ only in BtnCornerInset, which leaves the
        // second more room.
        return {q.m, q.m, 1, 1};
    case BC_Rounded_Full_H:
        return {q.d, q.d, 1, 1};
    case BC_Rounded_Full_V:
        return {q.a, q.a, 1, 1};
    case BC_Rounded_Rel_Light:
        return {q.m / 16, q.m / 16, 1, 1};
    case BC_Balloon_Light:
        return {q.m / 3, q.m / 3, 0, 1};
    case BC_Balloon_Medium:
        return {2 * q.m / 3, 2 * q.m / 3, 0, 1};
    case BC_Balloon_Full:
        return {q.a, q.d, 0.5f, 1};
    case BC_CRT:
        return {q.a, q.d, 0, 1};
    // The pad corners reach half the smaller side; their kinds bulge the sides between them.
    case BC_Pad_Soft:
        return {q.m, q.m, 0.92f, 12};
    case BC_Pad_Light:
        return {q.m, q.m, 0.92f, 13};
    case BC_Pad_Medium:
        return {q.m, q.m, 0.84f, 13};
    case BC_Pad_Full:
        return {q.m, q.m, 0.76f, 13};
    case BC_Pad_Cut:
        return {0.4f * q.m, 0.4f * q.m, 1.0f / 3, 12};
    case BC_Bulge_H:
        return {std::floor(4 * s), q.m, 2.0f / 3, 1};
    case BC_Bulge_V:
        return {q.m, std::floor(4 * s), 2.0f / 3, 1};
    case BC_Drop_H:
        return {q.g, q.d, 1, 1};
    case BC_Drop_V:
        return {q.a, q.o, 1, 1};
    case BC_Bean:
        return {q.a, q.d, 0.15f, 1};
    case BC_Bean_H:
        return {q.g, q.d, 0.15f, 1};
    case BC_Bean_V:
        return {q.a, q.o, 0.15f, 1};
    case BC_Bean_Alt_H:
        // Grows with the rectangle up to a cap: at scale 1 a 60 by 30 rectangle gets 11 instead of
        // 15.
        return {std::min(q.m, 11 * s), std::min(q.d, 11 * s), 0.15f, 1};
    case BC_Cushion_Light_H:
        return {q.h, q.d, 0, 1};
    case BC_Cushion_Medium_H:
        return {q.l, q.d, 0.1f, 1};
    case BC_Drop_In_H:
        return {-q.g, q.d, 1, 1};
    case BC_Arrow_In_H:
        // The flare is a whole number less 0.15. For a height of 30, 0.371 * 15 = 5.56 rounds to 6
        // and the radius becomes -5.85. BtnCornerInset rounds the same product, so change the two
        // together.
        return {RoundF(-ArrowIn * q.d) + 0.15f, q.d, 0.45f, 4};
    case BC_Arrow_In_V:
        return {q.a, RoundF(-ArrowIn * q.a) + 0.15f, 0.45f, 5};
    case BC_Arrow_Out_H:
        return {RoundF(ArrowOut * q.d), q.d, 0.225f, 2};
    case BC_Arrow_Out_V:
        return {q.a, RoundF(ArrowOut * q.a), 0.225f, 3};
    // Skewed sides: the slant runs over the whole height (width), the factor sets how far it leans.
    case BC_Skew_H:
        return {SkewFactor * q.height, q.height, 0.3f, 8};
    case BC_Skew_V:
        return {q.width, SkewFactor * q.width, 0.3f, 9};
    case BC_AltSkew_H:
        return {AltSkewFactor * q.height, q.height, 0.3f, 10};
    case BC_AltSkew_V:
        return {q.width, AltSkewFactor * q.width, 0.3f, 11};
    case BC_SharpSkew_H:
        // Kind 0 with radii that are not zero, unlike BC_Square, so CanRasterFrame turns this
        // shape down.
        return {q.height / 2, q.height, 1, 0};
    case BC_SharpSkew_V:
        return {q.width, q.width / 2, 1, 0};
    }
    // A value outside the enum gets the same corner as BC_Square.
    return {};
}

} // namespace

float BtnFrameAmount(int fadePosition, bool blendFade, bool down) {
    if (!blendFade) return down ? 1.0f : 0.0f;
    // Position 3072 gives 0.25; positions outside the range are held to 0 or 1.
    return std::clamp(static_cast<float>(fadePosition) / 12288.0f, 0.0f, 1.0f);
}

RoundRectShape BtnCornerShape(const TBtnFrameRect& rect, const TBtnCorners& corners, float scale) {
    // The corner sizes come from the full rectangle, before any side moves in for a flare below.
    const Halves q(rect);
    RoundRectShape shape;
    shape.Left = rect.Left;
    shape.Top = rect.Top;
    shape.Right = rect.Right;
    shape.Bottom = rect.Bottom;
    for (int i = 0; i < 4; ++i) {
        const Corner c = CornerOf(corners[i], q, scale);
        shape.RadiusX[i] = c.RadiusX;
        shape.RadiusY[i] = c.RadiusY;
        shape.Factor[i] = c.Tension;
        shape.Kind[i] = c.Kind;
        // Kind 4 flares a corner's second end, kind 5 its first. The path runs clockwise, so on the
        // top-right and bottom-left corners the horizontal radius is the first end: there the
        // mirrored kind keeps the flare's curve behind its tip.
        if ((i == 1 || i == 3) && (c.Kind == 4 || c.Kind == 5)) shape.Kind[i] = c.Kind == 4 ? 5 : 4;
    }
    // A negative radius flares the corner outwards: its side moves in by the flare so that the
    // whole shape stays inside the rectangle (and the content insets of these corners hold).
    const bool left[4] = {true, false, false, true}, top[4] = {true, true, false, false};
    // Each side moves once, by the larger flare of its two corners and not by their sum:
    // BC_Arrow_In_H at both left corners of a rectangle 30 high moves Left by 5.85. The radii keep
    // their negative sign in the shape.
    float moveLeft = 0, moveRight = 0, moveTop = 0, moveBottom = 0;
    for (int i = 0; i < 4; ++i) {
        if (shape.RadiusX[i] < 0)
            (left[i] ? moveLeft : moveRight) = std::max(left[i] ? moveLeft : moveRight, -shape.RadiusX[i]);
        if (shape.RadiusY[i] < 0)
            (top[i] ? moveTop : moveBottom) = std::max(top[i] ? moveTop : moveBottom, -shape.RadiusY[i]);
    }
    shape.Left += moveLeft;
    shape.Right -= moveRight;
    shape.Top += moveTop;
    shape.Bottom -= moveBottom;
    return shape;
}

TCornerInset BtnCornerInset(const TBtnFrameRect& rect, TBtnCornerStyle corner) {
    const Halves q(rect);
    switch (corner) {
    case BC_Rounded_Full:
        // For 60 by 30 this is 3.75 each way, against 1.5 for the roomier style below.
        return {q.m / 4, q.m / 4};
    case BC_Rounded_Full_MoreRoom:
        return {0.1f * q.m, 0.1f * q.m};
    case BC_Rounded_Full_H:
    case BC_Arrow_Out_H:
        return {q.d / 4, 0};
    case BC_Rounded_Full_V:
    case BC_Arrow_Out_V:
        return {0, q.a / 3};
    case BC_Drop_H:
        return {(2 * q.m / 3) / 4, 0};
    case BC_Drop_V:
        return {0, (2 * q.m / 3) / 4};
    case BC_Drop_In_H:
        return {2 * q.m / 3, 0};
    case BC_Arrow_In_H:
        // The radius without its 0.15: the side moves in by 5.85 and the content by 6, so the
        // content starts just inside the moved side.
        return {RoundF(ArrowIn * q.d), 0};
    case BC_Arrow_In_V:
        return {0, RoundF(ArrowIn * q.a)};
    case BC_Skew_H:
    case BC_AltSkew_H:
    case BC_SharpSkew_H:
        // The three slants share one inset although their radii differ: for a height of 30 it is
        // 9, against radii of about 19.8, 21.4 and 15.
        return {0.3f * q.height, 0};
    case BC_Skew_V:
    case BC_AltSkew_V:
    case BC_SharpSkew_V:
        return {0, 0.3f * q.width};
    default:
        // Shapes without a case, such as the light rounded, pad and bean corners, take no room
        // from the content.
        return {};
    }
}

TBtnFrameRect BtnContentRect(const TBtnFrameRect& rect, const TBtnCorners& c) {
    TCornerInset in[4];
    // All four insets are measured on the untouched rectangle, so moving one side can't change the
    // inset of another.
    for (int i = 0; i < 4; ++i) in[i] = BtnCornerInset(rect, c[i]);
    TBtnFrameRect r = rect;
    r.Left += std::max(in[0].X, in[3].X) + Epsilon;
    r.Right -= std::max(in[1].X, in[2].X) + Epsilon;
    r.Top += std::max(in[0].Y, in[1].Y) + Epsilon;
    r.Bottom -= std::max(in[2].Y, in[3].Y) + Epsilon;
    return r;
}

// Works from desc.Rect as the frame's outer rectangle. PaintBtnFrame overwrites that field with
// the content rectangle, so ask before painting or put the outer rectangle back first.
TContentEdges BtnFrameContentEdges(const TBtnFrameDesc& desc, int which) {
    const Halves q(desc.Rect);
    const float s = desc.Metrics ? desc.Metrics->Scale : DispMetrics::Main.Scale;
    // The beans flow round their whole side; the outward arrow keeps most of its point.
    auto inset = [&](TBtnCornerStyle corner) -> float {
        switch (corner) {
        case BC_Bean:
        case BC_Bean_H:
        case BC_Bean_V:
        case BC_Bean_Alt_H:
            return 0;
        case BC_Arrow_Out_H:
            // For a height of 30 the point is 12 long and the inset 10.2, where BtnCornerInset
            // would give 3.75.
            return 0.85f * CornerOf(corner, q, s).RadiusX;
        default:
            return BtnCornerInset(desc.Rect, corner).X;
        }
    };
    // Corners run clockwise, so the bottom edge has corner 3 on its left and 2 on its right. Each
    // end uses its own corner alone, while BtnContentRect takes the larger of the two corners on a
    // side.
    const TBtnCornerStyle l = which == 1 ? desc.Corners[0] : desc.Corners[3];
    const TBtnCornerStyle r = which == 1 ? desc.Corners[1] : desc.Corners[2];
    return {desc.Rect.Left + inset(l), desc.Rect.Right - inset(r)};
}

bool BtnFrameHitTest(const TBtnFrameDesc& desc, TDIB& surface, float x, float y) {
    if (desc.Rect.Width() <= 0 || desc.Rect.Height() <= 0) return false;
    const float s = desc.Metrics ? desc.Metrics->Scale : DispMetrics::Main.Scale;
    // HitTest answers for the path built here, so the path must come first; if it can't be built,
    // the point counts as outside. The corners need the same scale as in painting, or the tested
    // outline would differ from the drawn one.
    if (!RoundRectPath(surface, BtnCornerShape(desc.Rect, desc.Corners, s))) return false;
    return Engine(surface)->HitTest(x, y, 0);
}
