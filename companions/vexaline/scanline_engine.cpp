#include "companions/vexaline/scanline_engine.h"

#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_renderer_scanline.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <cmath>

namespace vexaline {
namespace {

// Circle arcs as cubic curves: control points at this fraction of the radius.
constexpr double ArcKappa = 0.55228474983079339840;
// The gradient spans resolve 1/16 pixel; a shorter gradient would divide by zero.
constexpr double MinGradientLength = 1.0 / 16;

agg::rgba8 PremultipliedColor(std::uint32_t color) {
    agg::rgba8 c(static_cast<agg::int8u>(color >> 16), static_cast<agg::int8u>(color >> 8),
                 static_cast<agg::int8u>(color), static_cast<agg::int8u>(color >> 24));
    return c.premultiply();
}

agg::line_join_e AggJoin(int join) {
    switch (join) {
    case JoinMiter:
        return agg::miter_join;
    case JoinBevel:
        return agg::bevel_join;
    default:
        return agg::round_join;
    }
}

agg::line_cap_e AggCap(int cap) {
    switch (cap) {
    case CapSquare:
        return agg::square_cap;
    case CapRound:
        return agg::round_cap;
    default:
        return agg::butt_cap;
    }
}

agg::int8u RampByte(std::uint16_t v) {
    return static_cast<agg::int8u>(std::min<unsigned>(255, (v + RampScale / 2) / RampScale));
}

// The ramp as premultiplied colours, in the shape the gradient span generator asks for.
struct RampColors {
    std::array<agg::rgba8, RampSize> colors;

    explicit RampColors(const ScanlineEngine::Style& style) {
        for (int i = 0; i < RampSize; ++i) {
            const RampEntry& e = style.ramp[static_cast<std::size_t>(i)];
            agg::rgba8 c(RampByte(e.R), RampByte(e.G), RampByte(e.B), RampByte(e.A));
            if (style.premultipliedRamp) {
                c.r = std::min(c.r, c.a);
                c.g = std::min(c.g, c.a);
                c.b = std::min(c.b, c.a);
            } else {
                c.premultiply();
            }
            colors[static_cast<std::size_t>(i)] = c;
        }
    }
    static unsigned size() { return RampSize; }
    const agg::rgba8& operator[](unsigned i) const { return colors[i]; }
};

// Distance along a gradient in gradient space (subpixel units), with the spread applied.
struct GradientShape {
    bool radial = false;
    int spread = SpreadPad;

    int calculate(int x, int y, int d2) const {
        int d = radial ? static_cast<int>(std::sqrt(double(x) * x + double(y) * y)) : x;
        if (d2 < 1) return d;
        if (spread == SpreadRepeat) {
            d %= d2;
            if (d < 0) d += d2;
        } else if (spread == SpreadReflect) {
            int period = d2 * 2;
            d %= period;
            if (d < 0) d += period;
            if (d >= d2) d = period - d;
        }
        return d;
    }
};

} // namespace

ScanlineEngine::ScanlineEngine() : pixels_(buffer_), renderer_(pixels_) {
    line_.color = agg::rgba8(0, 0, 0, 255);
    fill_.color = agg::rgba8(255, 255, 255, 255);
}

void ScanlineEngine::Destroy() {
    delete this;
}

void ScanlineEngine::Attach(std::uint8_t* pixels, int width, int height, int stride) {
    attached_ = pixels != nullptr && width > 0 && height > 0 && stride >= width * 4;
    if (!attached_) {
        buffer_.attach(nullptr, 0, 0, 0);
        return;
    }
    buffer_.attach(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), stride);
    pixels_.attach(buffer_);
    renderer_.attach(pixels_);
    ClipBox(0, 0, width, height);
}

void ScanlineEngine::FillColor(std::uint32_t color) {
    fill_.kind = Style::Kind::Solid;
    fill_.color = PremultipliedColor(color);
}

void ScanlineEngine::NoFill() {
    fill_.kind = Style::Kind::None;
}

void ScanlineEngine::LineColor(std::uint32_t color) {
    line_.kind = Style::Kind::Solid;
    line_.color = PremultipliedColor(color);
}

void ScanlineEngine::NoLine() {
    line_.kind = Style::Kind::None;
}

void ScanlineEngine::LineWidth(double width) {
    lineWidth_ = std::max(0.0, width);
    offsetStroke_ = false;
}

void ScanlineEngine::SetLineCap(int cap) {
    cap_ = cap;
}

void ScanlineEngine::SetLineJoin(int join) {
    join_ = join;
}

void ScanlineEngine::ResetTransform() {
    transform_.reset();
}

void ScanlineEngine::Rotate(double angle) {
    // Counter-clockwise on a y-down screen is a negative angle in the y-down matrix.
    transform_ *= agg::trans_affine_rotation(-angle);
}

void ScanlineEngine::Scale(double sx, double sy) {
    transform_ *= agg::trans_affine_scaling(sx, sy);
}

void ScanlineEngine::Translate(double dx, double dy) {
    transform_ *= agg::trans_affine_translation(dx, dy);
}

void ScanlineEngine::ResetPath() {
    path_.remove_all();
}

bool ScanlineEngine::CurrentPointExists() const {
    double x = 0, y = 0;
    return path_.total_vertices() > 0 && agg::is_vertex(path_.last_vertex(&x, &y));
}

void ScanlineEngine::MoveTo(double x, double y) {
    path_.move_to(x, y);
}

void ScanlineEngine::LineTo(double x, double y) {
    if (CurrentPointExists()) {
        path_.line_to(x, y);
    } else {
        path_.move_to(x, y);
    }
}

void ScanlineEngine::QuadricCurveTo(double cx, double cy, double x, double y) {
    if (!CurrentPointExists()) path_.move_to(cx, cy);
    path_.curve3(cx, cy, x, y);
}

void ScanlineEngine::CubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (!CurrentPointExists()) path_.move_to(c1x, c1y);
    path_.curve4(c1x, c1y, c2x, c2y, x, y);
}

void ScanlineEngine::AddEllipse(double cx, double cy, double rx, double ry, int direction) {
    // Clockwise on the y-down screen runs from +x towards +y.
    const double s = direction == 1 ? 1.0 : -1.0;
    const double kx = rx * ArcKappa;
    const double ky = ry * ArcKappa * s;
    const double ey = ry * s;
    path_.move_to(cx + rx, cy);
    path_.curve4(cx + rx, cy + ky, cx + kx, cy + ey, cx, cy + ey);
    path_.curve4(cx - kx, cy + ey, cx - rx, cy + ky, cx - rx, cy);
    path_.curve4(cx - rx, cy - ky, cx - kx, cy - ey, cx, cy - ey);
    path_.curve4(cx + kx, cy - ey, cx + rx, cy - ky, cx + rx, cy);
    path_.close_polygon();
}

void ScanlineEngine::ClosePolygon() {
    path_.close_polygon();
}

double ScanlineEngine::ApproximationScale() const {
    return detail_ * std::max(transform_.scale(), 1e-6);
}

void ScanlineEngine::AddFillArea() {
    agg::conv_curve<agg::path_storage> curves(path_);
    curves.approximation_scale(ApproximationScale());
    agg::conv_transform<decltype(curves)> device(curves, transform_);
    rasterizer_.add_path(device);
}

void ScanlineEngine::AddStrokeArea() {
    agg::conv_curve<agg::path_storage> curves(path_);
    curves.approximation_scale(ApproximationScale());
    if (!offsetStroke_) {
        agg::conv_stroke<decltype(curves)> stroke(curves);
        stroke.width(lineWidth_);
        stroke.line_join(AggJoin(join_));
        stroke.line_cap(AggCap(cap_));
        stroke.approximation_scale(ApproximationScale());
        agg::conv_transform<decltype(stroke)> device(stroke, transform_);
        rasterizer_.add_path(device);
        return;
    }
    agg::conv_contour<decltype(curves)> contour(curves);
    contour.auto_detect_orientation(true);
    contour.line_join(AggJoin(join_));
    contour.approximation_scale(ApproximationScale());
    if (offsetReach_ < 0) {
        // The figure grown by the outer offset, filled.
        contour.width(2 * offsetOuter_); // the contour moves by half its width
        agg::conv_transform<decltype(contour)> device(contour, transform_);
        rasterizer_.add_path(device);
        return;
    }
    // The band [outer - reach, outer] is a line of width reach centred on the contour halfway.
    contour.width(2 * offsetOuter_ - offsetReach_);
    agg::conv_stroke<decltype(contour)> stroke(contour);
    stroke.width(offsetReach_);
    stroke.line_join(AggJoin(join_));
    stroke.approximation_scale(ApproximationScale());
    agg::conv_transform<decltype(stroke)> device(stroke, transform_);
    rasterizer_.add_path(device);
}

void ScanlineEngine::ApplyClipToRasterizer() {
    rasterizer_.clip_box(clipX1_, clipY1_, clipX2_, clipY2_);
}

void ScanlineEngine::RenderWith(Style& style) {
    switch (style.kind) {
    case Style::Kind::None:
        return;
    case Style::Kind::Solid:
        agg::render_scanlines_aa_solid(rasterizer_, scanline_, renderer_, style.color);
        return;
    case Style::Kind::Linear:
    case Style::Kind::Radial:
        break;
    }
    using Interpolator = agg::span_interpolator_linear<>;
    RampColors colors(style);
    GradientShape shape{style.kind == Style::Kind::Radial, style.spread};
    Interpolator interpolator(style.toGradient);
    agg::span_gradient<agg::rgba8, Interpolator, GradientShape, RampColors> spans(interpolator, shape, colors,
                                                                                  style.d1, style.d2);
    agg::span_allocator<agg::rgba8> allocator;
    agg::render_scanlines_aa(rasterizer_, scanline_, renderer_, allocator, spans);
}

void ScanlineEngine::DrawPath(int mode) {
    if (!attached_ || clipX1_ >= clipX2_ || clipY1_ >= clipY2_) return;
    const bool fill = mode == DrawFill || mode == DrawFillAndStroke;
    const bool stroke = mode == DrawStroke || mode == DrawFillAndStroke;
    if (fill && fill_.kind != Style::Kind::None) {
        rasterizer_.reset();
        ApplyClipToRasterizer();
        AddFillArea();
        RenderWith(fill_);
    }
    if (mode == DrawFillWithLine && line_.kind != Style::Kind::None) {
        rasterizer_.reset();
        ApplyClipToRasterizer();
        AddFillArea();
        RenderWith(line_);
    }
    if (stroke && line_.kind != Style::Kind::None && (offsetStroke_ || lineWidth_ > 0)) {
        rasterizer_.reset();
        ApplyClipToRasterizer();
        AddStrokeArea();
        RenderWith(line_);
    }
}

RampEntry* ScanlineEngine::GradientRamp(int target, int spread, int premultiplied) {
    Style* style = target == GradientFill ? &fill_ : target == GradientLine ? &line_ : nullptr;
    if (style == nullptr) return nullptr;
    style->spread = spread;
    style->premultipliedRamp = premultiplied != 0;
    return style->ramp.data();
}

void ScanlineEngine::LinearGradient(double x1, double y1, double x2, double y2, int target) {
    Style* style = target == GradientFill ? &fill_ : target == GradientLine ? &line_ : nullptr;
    if (style == nullptr) return;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    agg::trans_affine m = agg::trans_affine_rotation(std::atan2(dy, dx));
    m *= agg::trans_affine_translation(x1, y1);
    m *= transform_;
    m.invert();
    style->kind = Style::Kind::Linear;
    style->toGradient = m;
    style->d1 = 0;
    style->d2 = std::max(std::sqrt(dx * dx + dy * dy), MinGradientLength);
}

void ScanlineEngine::RadialGradient(double cx, double cy, double radius, double inner, double ratio,
                                    int target) {
    Style* style = target == GradientFill ? &fill_ : target == GradientLine ? &line_ : nullptr;
    if (style == nullptr) return;
    if (!(std::abs(ratio) > 1e-9)) ratio = 1;
    agg::trans_affine m = agg::trans_affine_scaling(ratio, 1);
    m *= agg::trans_affine_translation(cx, cy);
    m *= transform_;
    m.invert();
    style->kind = Style::Kind::Radial;
    style->toGradient = m;
    style->d1 = std::max(0.0, std::min(inner, radius));
    style->d2 = std::max(radius, style->d1 + MinGradientLength);
}

void ScanlineEngine::ClipBox(int x1, int y1, int x2, int y2) {
    const int w = attached_ ? static_cast<int>(buffer_.width()) : 0;
    const int h = attached_ ? static_cast<int>(buffer_.height()) : 0;
    clipX1_ = std::clamp(x1, 0, w);
    clipY1_ = std::clamp(y1, 0, h);
    clipX2_ = std::clamp(x2, clipX1_, w);
    clipY2_ = std::clamp(y2, clipY1_, h);
    if (!attached_) return;
    if (clipX1_ < clipX2_ && clipY1_ < clipY2_) {
        renderer_.clip_box(clipX1_, clipY1_, clipX2_ - 1, clipY2_ - 1);
    }
}

bool ScanlineEngine::HitTest(double x, double y, int mode) {
    rasterizer_.reset();
    rasterizer_.reset_clipping();
    if (mode == 1) {
        AddStrokeArea();
    } else {
        AddFillArea();
    }
    transform_.transform(&x, &y);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    constexpr double Limit = 1 << 24;
    const int px = static_cast<int>(std::floor(std::clamp(x, -Limit, Limit)));
    const int py = static_cast<int>(std::floor(std::clamp(y, -Limit, Limit)));
    return rasterizer_.hit_test(px, py);
}

void ScanlineEngine::DetailFactor(double factor) {
    if (factor > 0 && std::isfinite(factor)) detail_ = factor;
}

void ScanlineEngine::StrokeOffsets(double outer, double reach) {
    offsetStroke_ = true;
    offsetOuter_ = outer;
    offsetReach_ = reach;
}

} // namespace vexaline
