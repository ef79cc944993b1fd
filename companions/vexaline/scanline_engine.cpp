#include "companions/vexaline/scanline_engine.h"

#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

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

// Device coordinates as the rasteriser may take them: not-a-number becomes 0 and the rest stays
// within a range whose clipping arithmetic is exact enough and finite.
template <class Source>
class SafeVertices {
public:
    explicit SafeVertices(Source& source) : source_(source) {}
    void rewind(unsigned id) { source_.rewind(id); }
    unsigned vertex(double* x, double* y) {
        const unsigned cmd = source_.vertex(x, y);
        if (agg::is_vertex(cmd)) {
            *x = Clean(*x);
            *y = Clean(*y);
        }
        return cmd;
    }

private:
    static double Clean(double v) {
        constexpr double Limit = 1e12;
        return v == v ? std::clamp(v, -Limit, Limit) : 0.0;
    }
    Source& source_;
};

template <class Source>
void AddSafe(Rasterizer& ras, Source& source) {
    SafeVertices<Source> safe(source);
    ras.add_path(safe);
}

// A premultiplied colour as the 32-bit pixel it is in memory (B, G, R, A).
std::uint32_t Pack(const agg::rgba8& c) {
    return std::uint32_t(c.b) | std::uint32_t(c.g) << 8 | std::uint32_t(c.r) << 16 | std::uint32_t(c.a) << 24;
}

// Each byte of x times a / 255, rounded; two bytes per 32-bit lane.
inline std::uint32_t MulBytes(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// A premultiplied colour scaled by its cover, source over the pixel.
inline std::uint32_t Over(std::uint32_t pixel, std::uint32_t colour, std::uint32_t cover) {
    const std::uint32_t c = MulBytes(colour, cover);
    return c + MulBytes(pixel, 255 - (c >> 24));
}

// Source over of premultiplied colours scaled by their covers. Branch-free so that it vectorises
// (a full cover keeps the colour, an opaque colour keeps nothing of the pixel); built for the wider
// vector units too, picked at load time.
__attribute__((target_clones("avx2", "sse4.1", "default"))) void
BlendRow(std::uint32_t* d, const std::uint32_t* colours, const agg::int8u* covers, int len) {
    for (int i = 0; i < len; ++i) d[i] = Over(d[i], colours[i], covers[i]);
}

// Calls fn(d, x, y, len, covers, run) for each span of the rasteriser's coverage, cut to the clip
// box [x1, x2) x [y1, y2); d points at the span's first pixel. run: the span is len pixels of the
// one cover value *covers.
template <class SpanFn>
void ForEachClippedSpan(Rasterizer& ras, agg::scanline_p8& sl, agg::rendering_buffer& buffer, int x1, int y1,
                        int x2, int y2, const SpanFn& fn) {
    if (!ras.rewind_scanlines()) return;
    sl.reset(ras.min_x(), ras.max_x());
    while (ras.sweep_scanline(sl)) {
        const int y = sl.y();
        if (y < y1 || y >= y2) continue;
        auto* row = reinterpret_cast<std::uint32_t*>(buffer.row_ptr(y));
        unsigned spans = sl.num_spans();
        for (auto span = sl.begin(); spans-- > 0; ++span) {
            // A negative length is a run of one cover value.
            const bool run = span->len < 0;
            int x = span->x;
            int len = run ? -span->len : span->len;
            const agg::int8u* covers = span->covers;
            if (x < x1) {
                if (!run) covers += x1 - x;
                len -= x1 - x;
                x = x1;
            }
            len = std::min(len, x2 - x);
            if (len <= 0) continue;
            fn(row + x, x, y, len, covers, run);
        }
    }
}

// Renders the rasteriser's coverage with colours from gen(out, x, y, len), source over the
// premultiplied pixels, inside the clip box [x1, x2) x [y1, y2). opaque: every colour gen makes
// is opaque, so fully covered runs are copied.
template <class Gen>
void BlendSpans(Rasterizer& ras, agg::scanline_p8& sl, agg::rendering_buffer& buffer,
                std::vector<std::uint32_t>& colours, int x1, int y1, int x2, int y2, bool opaque,
                const Gen& gen) {
    std::vector<agg::int8u> solid;
    const auto blend = [&](std::uint32_t* d, int x, int y, int len, const agg::int8u* covers, bool run) {
        if (run && *covers == 255 && opaque) {
            // Opaque colours over full cover are the result itself.
            gen(d, x, y, static_cast<unsigned>(len));
            return;
        }
        if (colours.size() < static_cast<std::size_t>(len)) colours.resize(static_cast<std::size_t>(len));
        gen(colours.data(), x, y, static_cast<unsigned>(len));
        if (run) {
            solid.assign(static_cast<std::size_t>(len), *covers);
            covers = solid.data();
        } else if (len < 8) {
            // Edge spans are mostly a pixel or two: not worth the vector call.
            for (int i = 0; i < len; ++i) d[i] = Over(d[i], colours[static_cast<std::size_t>(i)], covers[i]);
            return;
        }
        BlendRow(d, colours.data(), covers, len);
    };
    ForEachClippedSpan(ras, sl, buffer, x1, y1, x2, y2, blend);
}

__attribute__((target_clones("avx2", "sse4.1", "default"))) void
BlendRowSolid(std::uint32_t* d, std::uint32_t colour, const agg::int8u* covers, int len) {
    for (int i = 0; i < len; ++i) d[i] = Over(d[i], colour, covers[i]);
}

// One colour over the rasteriser's coverage, inside the clip box; runs of one cover are filled or
// blended as a whole.
void BlendSolid(Rasterizer& ras, agg::scanline_p8& sl, agg::rendering_buffer& buffer, int x1, int y1, int x2,
                int y2, std::uint32_t colour) {
    const bool opaque = colour >= 0xFF000000u;
    const auto blend = [&](std::uint32_t* d, int, int, int len, const agg::int8u* covers, bool run) {
        if (!run) {
            // Edge spans are mostly a pixel or two: not worth the vector call.
            if (len < 8) {
                for (int i = 0; i < len; ++i) d[i] = Over(d[i], colour, covers[i]);
            } else {
                BlendRowSolid(d, colour, covers, len);
            }
            return;
        }
        const std::uint32_t c = MulBytes(colour, *covers);
        if (opaque && *covers == 255) {
            std::fill(d, d + len, c);
        } else {
            const std::uint32_t keep = 255 - (c >> 24);
            for (int i = 0; i < len; ++i) d[i] = c + MulBytes(d[i], keep);
        }
    };
    ForEachClippedSpan(ras, sl, buffer, x1, y1, x2, y2, blend);
}

// The ramp (straight colours times RampScale, B G R A as in a pixel) as premultiplied pixels: each
// channel rounded to a byte, then premultiplied with the usual rounding (alpha 0 and 255 exact), or,
// for ramps marked premultiplied, kept within alpha. Plain loops over whole arrays, so they vectorise.
__attribute__((target_clones("avx2", "sse4.1", "default"))) void
RampPixels(const RampEntry* ramp, bool premultiplied, std::uint32_t* __restrict out) {
    static_assert(sizeof(RampEntry) == 8);
    std::uint16_t channels[4 * RampSize];
    std::uint8_t bytes[4 * RampSize];
    std::memcpy(channels, ramp, sizeof channels);
    for (int i = 0; i < 4 * RampSize; ++i)
        bytes[i] = static_cast<std::uint8_t>(std::min(255, (channels[i] + RampScale / 2) / RampScale));
    std::memcpy(out, bytes, sizeof bytes);
    if (premultiplied) {
        for (int i = 0; i < RampSize; ++i) {
            const std::uint32_t a = out[i] >> 24;
            const std::uint32_t b = std::min(out[i] & 0xFFu, a), g = std::min(out[i] >> 8 & 0xFFu, a),
                                r = std::min(out[i] >> 16 & 0xFFu, a);
            out[i] = b | g << 8 | r << 16 | a << 24;
        }
        return;
    }
    for (int i = 0; i < RampSize; ++i) {
        const std::uint32_t a = out[i] >> 24;
        out[i] = (MulBytes(out[i] & 0x00FFFFFFu, a) & 0x00FFFFFFu) | a << 24;
    }
}

// The ramp as premultiplied pixels.
struct RampColors {
    explicit RampColors(const ScanlineEngine::Style& style) {
        RampPixels(style.ramp.data(), style.premultipliedRamp, packed.data());
        opaque = std::all_of(packed.begin(), packed.end(), [](std::uint32_t c) { return c >= 0xFF000000u; });
    }
    std::array<std::uint32_t, RampSize> packed;
    bool opaque = true;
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

// The ramp index of a radial distance d (gradient subpixels): floor((d - d1) * RampSize / dd) clamped
// to the ramp, with the division taken as a multiplication by 1 / dd. For integer n, (n + 0.5) / dd
// stays at least 0.5 / dd from the next integer, far beyond the product's rounding error. d is
// clamped to [d1, d2] first, which keeps the product small and gives the same clamped index.
inline int RadialIndex(int d, int d1, int d2, double inverse) {
    d = std::min(std::max(d, d1), d2) - d1;
    return std::min(static_cast<int>((static_cast<double>(d) * RampSize + 0.5) * inverse), RampSize - 1);
}

// Gradient coordinates come with 8 subpixel bits, the distance is taken with 4.
constexpr int GradientDown = 4;
static_assert(GradientDown ==
              int{agg::span_interpolator_linear<>::subpixel_shift} - int{agg::gradient_subpixel_shift});

// A padded radial span whose gradient coordinates step by whole subpixels (gx0 + i * sx, gy0 + i * sy,
// 8 subpixel bits): no dependence between pixels, so it vectorises.
__attribute__((target_clones("avx2", "sse4.1", "default"))) void
RadialRow(std::uint32_t* __restrict span, const std::uint32_t* __restrict ramp, int gx0, int sx, int gy0,
          int sy, unsigned len, int d1, int d2, double inverse) {
    for (unsigned i = 0; i < len; ++i) {
        const int gx = (gx0 + static_cast<int>(i) * sx) >> GradientDown;
        const int gy = (gy0 + static_cast<int>(i) * sy) >> GradientDown;
        const int d = static_cast<int>(std::sqrt(double(gx) * gx + double(gy) * gy));
        span[i] = ramp[RadialIndex(d, d1, d2, inverse)];
    }
}

// Radial gradients, pixel for pixel as the generic gradient span generator with the linear
// interpolator (8 subpixel bits, 4 for the gradient) computes them, but straight into pixels.
class RadialSpans {
public:
    RadialSpans(const ScanlineEngine::Style& style, const RampColors& colors)
        : colors_(colors), m_(style.toGradient), shape_{true, style.spread} {
        constexpr double Subpixel = int{agg::gradient_subpixel_scale};
        d1_ = agg::iround(style.d1 * Subpixel);
        d2_ = agg::iround(style.d2 * Subpixel);
        inverse_ = 1.0 / std::max(1, d2_ - d1_);
    }
    void operator()(std::uint32_t* span, int x, int y, unsigned len) const {
        // The span's ends in gradient space, as the interpolator takes them.
        constexpr double Subpixel = int{agg::span_interpolator_linear<>::subpixel_scale};
        double x1 = x + 0.5, y1 = y + 0.5, x2 = x1 + len, y2 = y1;
        m_.transform(&x1, &y1);
        m_.transform(&x2, &y2);
        const int gx1 = agg::iround(x1 * Subpixel), gy1 = agg::iround(y1 * Subpixel);
        const int dx = agg::iround(x2 * Subpixel) - gx1, dy = agg::iround(y2 * Subpixel) - gy1;
        const int n = static_cast<int>(len);
        if (shape_.spread == SpreadPad && dx % n == 0 && dy % n == 0) {
            // The interpolator's steps are then exactly dx / n and dy / n.
            RadialRow(span, colors_.packed.data(), gx1, dx / n, gy1, dy / n, len, d1_, d2_, inverse_);
            return;
        }
        agg::dda2_line_interpolator ix(gx1, gx1 + dx, n), iy(gy1, gy1 + dy, n);
        for (unsigned i = 0; i < len; ++i, ++ix, ++iy) {
            const int d = shape_.calculate(ix.y() >> GradientDown, iy.y() >> GradientDown, d2_);
            span[i] = colors_.packed[static_cast<std::size_t>(RadialIndex(d, d1_, d2_, inverse_))];
        }
    }

private:
    const RampColors& colors_;
    agg::trans_affine m_;
    GradientShape shape_;
    int d1_ = 0, d2_ = 1;
    double inverse_ = 1;
};

// Linear gradients: the ramp position runs linearly along a scanline, so it is stepped instead of
// transforming every pixel.
class LinearSpans {
public:
    LinearSpans(const ScanlineEngine::Style& style, const RampColors& colors)
        : colors_(colors), m_(style.toGradient), spread_(style.spread) {
        scale_ = RampSize / std::max(style.d2 - style.d1, MinGradientLength);
        d1_ = style.d1;
    }
    void operator()(std::uint32_t* span, int x, int y, unsigned len) const {
        double gx = x + 0.5, gy = y + 0.5;
        m_.transform(&gx, &gy);
        // Ramp positions in 16.16 fixed point, kept inside the integer range.
        constexpr double Limit = 1 << 14;
        const double start = std::clamp((gx - d1_) * scale_, -Limit, Limit);
        const double end = std::clamp((gx - d1_) * scale_ + m_.sx * scale_ * len, -Limit, Limit);
        auto pos = static_cast<std::int64_t>(start * 65536);
        const auto step = static_cast<std::int64_t>((end - start) * 65536 / std::max(1u, len));
        if (step == 0) {
            // Perpendicular to the scanline (the usual vertical gradient): one colour per row.
            std::fill(span, span + len, colors_.packed[Wrap(pos >> 16)]);
            return;
        }
        if (spread_ == SpreadPad) {
            for (unsigned i = 0; i < len; ++i, pos += step)
                span[i] = colors_.packed[static_cast<std::size_t>(
                    std::clamp<std::int64_t>(pos >> 16, 0, RampSize - 1))];
            return;
        }
        for (unsigned i = 0; i < len; ++i, pos += step) {
            const std::int64_t p = pos >> 16; // floor
            if (spread_ == SpreadRepeat) {
                span[i] = colors_.packed[static_cast<std::size_t>(p & (RampSize - 1))];
            } else {
                const std::int64_t q = p & (2 * RampSize - 1);
                span[i] = colors_.packed[static_cast<std::size_t>(q < RampSize ? q : 2 * RampSize - 1 - q)];
            }
        }
    }

private:
    std::size_t Wrap(std::int64_t p) const {
        if (spread_ == SpreadRepeat) return static_cast<std::size_t>(p & (RampSize - 1));
        if (spread_ == SpreadReflect) {
            const std::int64_t q = p & (2 * RampSize - 1);
            return static_cast<std::size_t>(q < RampSize ? q : 2 * RampSize - 1 - q);
        }
        return static_cast<std::size_t>(std::clamp<std::int64_t>(p, 0, RampSize - 1));
    }

    const RampColors& colors_;
    agg::trans_affine m_;
    int spread_;
    double scale_ = 1;
    double d1_ = 0;
};

} // namespace

ScanlineEngine::ScanlineEngine() {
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
    if (!Finite({angle})) return;
    // Counter-clockwise on a y-down screen is a negative angle in the y-down matrix.
    transform_ *= agg::trans_affine_rotation(-angle);
}

void ScanlineEngine::Scale(double sx, double sy) {
    if (!Finite({sx, sy})) return;
    transform_ *= agg::trans_affine_scaling(sx, sy);
}

void ScanlineEngine::Translate(double dx, double dy) {
    if (!Finite({dx, dy})) return;
    transform_ *= agg::trans_affine_translation(dx, dy);
}

void ScanlineEngine::ResetPath() {
    path_.remove_all();
}

bool ScanlineEngine::CurrentPointExists() const {
    double x = 0, y = 0;
    return path_.total_vertices() > 0 && agg::is_vertex(path_.last_vertex(&x, &y));
}

bool ScanlineEngine::Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

void ScanlineEngine::MoveTo(double x, double y) {
    if (!Finite({x, y})) return;
    path_.move_to(x, y);
}

void ScanlineEngine::LineTo(double x, double y) {
    if (!Finite({x, y})) return;
    if (CurrentPointExists()) {
        path_.line_to(x, y);
    } else {
        path_.move_to(x, y);
    }
}

void ScanlineEngine::QuadricCurveTo(double cx, double cy, double x, double y) {
    if (!Finite({cx, cy, x, y})) return;
    if (!CurrentPointExists()) path_.move_to(cx, cy);
    path_.curve3(cx, cy, x, y);
}

void ScanlineEngine::CubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (!Finite({c1x, c1y, c2x, c2y, x, y})) return;
    if (!CurrentPointExists()) path_.move_to(c1x, c1y);
    path_.curve4(c1x, c1y, c2x, c2y, x, y);
}

void ScanlineEngine::AddEllipse(double cx, double cy, double rx, double ry, int direction) {
    if (!Finite({cx, cy, rx, ry})) return;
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
    AddSafe(rasterizer_, device);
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
        AddSafe(rasterizer_, device);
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
        AddSafe(rasterizer_, device);
        return;
    }
    // The band [outer - reach, outer]: the figure grown by outer less the figure grown by
    // outer - reach. The inner contour lies inside the outer one, so even-odd filling of the two
    // leaves the band; that takes two offset passes over the path where stroking a contour takes
    // three, and keeps sharp turns inside the outer offset.
    contour.width(2 * offsetOuter_);
    agg::conv_transform<decltype(contour)> outerDevice(contour, transform_);
    AddSafe(rasterizer_, outerDevice);
    agg::conv_contour<decltype(curves)> inner(curves);
    inner.auto_detect_orientation(true);
    inner.line_join(AggJoin(join_));
    inner.approximation_scale(ApproximationScale());
    inner.width(2 * (offsetOuter_ - offsetReach_));
    agg::conv_transform<decltype(inner)> innerDevice(inner, transform_);
    AddSafe(rasterizer_, innerDevice);
    rasterizer_.filling_rule(agg::fill_even_odd);
}

void ScanlineEngine::ApplyClipToRasterizer() {
    rasterizer_.clip_box(clipX1_, clipY1_, clipX2_, clipY2_);
}

void ScanlineEngine::RenderWith(Style& style) {
    switch (style.kind) {
    case Style::Kind::None:
        return;
    case Style::Kind::Solid:
        BlendSolid(rasterizer_, packedScanline_, buffer_, clipX1_, clipY1_, clipX2_, clipY2_,
                   Pack(style.color));
        return;
    case Style::Kind::Linear:
    case Style::Kind::Radial:
        break;
    }
    RampColors colors(style);
    if (style.kind == Style::Kind::Linear) {
        BlendSpans(rasterizer_, packedScanline_, buffer_, spanColours_, clipX1_, clipY1_, clipX2_, clipY2_,
                   colors.opaque, LinearSpans(style, colors));
        return;
    }
    BlendSpans(rasterizer_, packedScanline_, buffer_, spanColours_, clipX1_, clipY1_, clipX2_, clipY2_,
               colors.opaque, RadialSpans(style, colors));
}

void ScanlineEngine::DrawPath(int mode) {
    if (!attached_ || clipX1_ >= clipX2_ || clipY1_ >= clipY2_) return;
    const bool fill = mode == DrawFill || mode == DrawFillAndStroke;
    const bool stroke = mode == DrawStroke || mode == DrawFillAndStroke;
    if (fill && fill_.kind != Style::Kind::None) {
        rasterizer_.reset();
        rasterizer_.filling_rule(agg::fill_non_zero);
        ApplyClipToRasterizer();
        AddFillArea();
        RenderWith(fill_);
    }
    if (mode == DrawFillWithLine && line_.kind != Style::Kind::None) {
        rasterizer_.reset();
        rasterizer_.filling_rule(agg::fill_non_zero);
        ApplyClipToRasterizer();
        AddFillArea();
        RenderWith(line_);
    }
    if (stroke && line_.kind != Style::Kind::None && (offsetStroke_ || lineWidth_ > 0)) {
        rasterizer_.reset();
        rasterizer_.filling_rule(agg::fill_non_zero);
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
}

bool ScanlineEngine::HitTest(double x, double y, int mode) {
    transform_.transform(&x, &y);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    constexpr double Limit = 1 << 22;
    const double px = std::floor(std::clamp(x, -Limit, Limit));
    const double py = std::floor(std::clamp(y, -Limit, Limit));
    // Only the cell of the point matters; clipping to it keeps far geometry out of the integers.
    rasterizer_.reset();
    rasterizer_.filling_rule(agg::fill_non_zero);
    rasterizer_.clip_box(px - 1, py - 1, px + 2, py + 2);
    if (mode == 1) {
        AddStrokeArea();
    } else {
        AddFillArea();
    }
    return rasterizer_.hit_test(static_cast<int>(px), static_cast<int>(py));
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
