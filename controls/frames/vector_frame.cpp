// The vector frame styles (FS_Sober and later): one corner path, an optional outer ring, then the
// body drawn with at most two engine calls.
#include "controls/frames/btn_frame.h"
#include "controls/frames/frame_raster.h"
#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "render/gradient_ramp.h"
#include "render/rect_aa.h"
#include "render/vector_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double Reach = 0.70710678118; // how far a line reaches under the fill it borders
constexpr TColor Pad2ColorGrey = 4670010;

int R(double v) {
    return static_cast<int>(std::lrint(v));
}

// 0..1: (0.299 R + 0.587 G + 0.114 B) / 256 in the weights 19595, 38470 and 7471 over 2^24.
double Lum(TColor c) {
    return (ColourByte(c, 0) * 19595.0 + ColourByte(c, 1) * 38470.0 + ColourByte(c, 2) * 7471.0) / 16777216.0;
}

TPixelColor Px(TColor c, int alpha = 255) {
    return (ColorToPixel(c) & 0x00FFFFFF) | (static_cast<TPixelColor>(std::clamp(alpha, 0, 255)) << 24);
}

// The luminance of the ring comparison, weights 4899, 9617 and 1868 (0..255 * 16384).
std::int64_t RingLum(TColor c) {
    return ColourByte(c, 0) * 4899 + ColourByte(c, 1) * 9617 + ColourByte(c, 2) * 1868;
}

// The ring between the background X and the body's edge colour Y: X darkened so that it stands
// out against both, or black at the alpha that darkens X as much.
TPixelColor RingColour(TColor x, TColor y, float k, float l, bool opaque) {
    const std::int64_t lx = RingLum(x), ly = RingLum(y);
    const std::int64_t z =
        ly * 256 - std::min<std::int64_t>(std::int64_t(ly * (256 - l)), std::int64_t(lx * (256 - k)));
    if (opaque) return Px(AddBrightness(x, -static_cast<int>(z / 4194304)));
    const std::int64_t alpha =
        lx * 256 < z ? 255 : std::min<std::int64_t>(255, z / std::max<std::int64_t>(lx, 1));
    return static_cast<TPixelColor>(alpha) << 24;
}

TBtnFrameRect Inset(const TBtnFrameRect& r, float by) {
    return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
}

// The parameters of one style at one amount.
struct Look {
    TColor C = 0;
    double F = 0;
    double W = 0; // outline width
    double J = 0, M = 0, I = 0, K = 60, L = 60;
    double N = 0; // ring width (0: the border's own)
    int Alpha = 255;
    bool Draw = true;
    bool HasPadRing = false;
    TColor PadRing = 0;
};

Look StyleLook(const TBtnFrameDesc& d, double P, double w) {
    Look k;
    k.C = d.Color & 0xFFFFFF;
    if (d.Style == FS_Pad && d.ExtraColor != 0) {
        const TColor x = d.ExtraColor & 0xFFFFFF;
        if (d.Flash > 0)
            k.C = AddBrightness(x, R(d.Flash * 96));
        else {
            TColor mix = 0;
            for (int i = 0; i < 3; ++i)
                mix |= static_cast<TColor>(
                           std::clamp(R(ColourByte(k.C, i) * P + ColourByte(x, i) * (1 - P)), 0, 255))
                       << (8 * i);
            k.C = mix;
        }
    }
    if (d.Style == FS_Pad2Color) k.C = Pad2ColorGrey;
    double F = 3.85 * Lum(k.C);
    k.W = w;
    k.J = -18 * F;
    k.M = 14.4 * F;
    const bool gradient = d.Border & bsxGradient;
    switch (d.Style) {
    case FS_Pad: {
        k.N = R(0.8 * w);
        k.HasPadRing = true;
        if (d.Border & bsxAnyDouble) {
            k.W = w + R((std::max(d.Rect.Width(), d.Rect.Height()) - w) * 0.04);
            k.PadRing = AddBrightness(k.C, -R(F * (18 * P + 6)));
        } else {
            k.W = w + R(w - k.N) * P + 0.15;
            k.PadRing = AddBrightness(k.C, -R(F * (4 * P + 20)));
        }
        break;
    }
    case FS_TitleBar:
        k.W = 0;
        break;
    case FS_SoberCombo:
    case FS_DistinctArrow:
        k.I = 16 * P;
        k.K = k.L = 50;
        k.J = (k.I + 43.44) * F;
        k.M = (k.I + 19.7) * F;
        break;
    case FS_SoberDarkBottom:
        k.L = gradient ? 85 : 35;
        if (P == 0) {
            k.W = std::max(k.W, 1.1);
            k.J = 18.4 * F;
            k.I = -5;
            k.M = -22 * F;
        } else {
            k.W += 0.2 * w;
            k.K = 60;
            k.M = -26 * F;
        }
        break;
    case FS_SoberFlat:
        k.J = 0;
        if (P > 0) {
            k.C = AddBrightness(k.C, -R(5 * F));
            k.L = 35;
            k.M = -14 * F;
        }
        break;
    case FS_SoberLight:
        if (P > 0) {
            k.C = AddBrightness(k.C, R(10 * F * P));
            F *= 1 + P / 2;
        }
        k.J = 0;
        k.M = 14.4 * F;
        break;
    case FS_SoberLightFill: {
        const int f = 256 + R(128 * P);
        TColor c = 0;
        for (int i = 0; i < 3; ++i)
            c |= static_cast<TColor>(std::min(255, int(ColourByte(k.C, i)) * f / 256)) << (8 * i);
        k.C = c;
        k.W = 0;
        k.J = k.M = 0;
        break;
    }
    case FS_SoberGlass:
        k.W = w - 0.60710678118;
        k.C = AddBrightness(k.C, R(20 * P));
        k.J = 0;
        k.M = 14.4 * F;
        break;
    case FS_SoberPlain:
        k.C = AddBrightness(k.C, R(-5 * P * F));
        k.W = 0;
        k.J = k.M = 0;
        break;
    case FS_DigiWheel:
    case FS_SoberSunken:
        k.J = 0;
        k.M = -20 * F;
        break;
    case FS_SoberPlainFadeIn:
        k.Draw = P > 0;
        k.Alpha = R(255 * P);
        k.W = 0;
        k.J = k.M = 0;
        break;
    case FS_Channel:
        k.K = 70;
        if (P == 0) {
            k.J = 11.2 * F;
            k.I = -5;
            k.M = -19.4 * F;
        } else {
            k.W += 0.2 * w;
            k.J = -20.4 * F;
            k.M = -23.6 * F;
        }
        break;
    case FS_PanelTab:
        k.W = 0;
        k.J = k.M = 0;
        if (P == 0) k.L = 43;
        break;
    case FS_ColorBtn:
        k.J = 0;
        break;
    case FS_Pad2Color:
        k.W = std::max(k.W, 1.1);
        k.L = gradient ? 85 : 35;
        k.J = 18.4 * F;
        k.I = -5;
        k.M = -22 * F;
        break;
    default: // FS_Sober
        if (P == 0) {
            k.J = 18.4 * F;
            k.I = -5;
            k.M = -6 * F;
        } else {
            k.W += 0.1 * w;
            k.L = 35;
            k.M = -22 * F;
        }
        break;
    }
    k.F = F;
    return k;
}

// The frame's own engine drawing, with the rectangle the body gradients run over.
class FramePainter {
public:
    FramePainter(TDIB& dib, vexaline::Engine* e, const TBtnFrameRect& around)
        : dib_(dib), e_(e), around_(around) {}

    void Vertical(TPixelColor c, double from, double to, float curve, double lineFrom, double lineTo,
                  float lineCurve, double W) {
        BrightnessRamp(dib_, c, float(from), float(to), curve, 0);
        e_->LinearGradient(around_.Left, around_.Top + W / 2, around_.Left, around_.Bottom - W / 2,
                           vexaline::GradientFill);
        BrightnessRamp(dib_, c, float(lineFrom), float(lineTo), lineCurve, grLineRamp);
        e_->LinearGradient(around_.Left, around_.Top + W / 2, around_.Left, around_.Bottom - W / 2,
                           vexaline::GradientLine);
    }
    // A radial ramp centred on the rectangle; the line takes the same geometry when asked.
    void Radial(TPixelColor c, double from, double to, float curve, double W, int target) {
        BrightnessRamp(dib_, c, float(from), float(to), curve,
                       target == vexaline::GradientLine ? grLineRamp : 0);
        const double a = around_.Width() / 2, d = around_.Height() / 2;
        e_->RadialGradient(around_.Left + a, around_.Top + d, std::max(d - W / 2, 0.5), 0, d > 0 ? a / d : 1,
                           target);
    }

private:
    TDIB& dib_;
    vexaline::Engine* e_;
    TBtnFrameRect around_;
};

// The mitred join of the styles that ask for one. Curved corners keep the round join: a mitre on
// the short segments where a curve meets its side would spike out of the frame.
int MitreJoin(const RoundRectShape& shape) {
    for (std::uint8_t kind : shape.Kind)
        if (kind != 0) return vexaline::JoinRound;
    return vexaline::JoinMiter;
}

TBtnFrameRect ContentOf(const TBtnFrameRect& rect, const TBtnCorners& corners, double w, double reserve) {
    const TBtnFrameRect inner = Inset(rect, float(w + reserve));
    const TBtnFrameRect c = BtnContentRect(inner, corners);
    return Inset(c, float(-w));
}

void PaintOutline(TBtnFrameDesc& d, TDIB& dib, double P, double w, double s) {
    if (d.Border == 0) return;
    const TBtnFrameRect outer = d.Rect;
    d.Rect = ContentOf(outer, d.Corners, w, 0);
    int alpha = 255;
    switch (d.Style) {
    case FS_SoberOutline:
        alpha = 255 - R(160 * P);
        break;
    case FS_SoberOutlineColor:
        break;
    default:
        if (P == 0) return;
        alpha = R(255 * P);
        break;
    }
    vexaline::Engine* e = Engine(dib);
    if (e == nullptr) return;
    const double W = (d.Border & bsxDouble) ? 1.6 * s - Reach : w - 0.40710678118;
    const RoundRectShape shape = BtnCornerShape(Inset(outer, float(W)), d.Corners, float(s));
    if (!RoundRectPath(dib, shape)) return;
    e->SetLineJoin(MitreJoin(shape));
    if (d.Style == FS_SoberOutlineFill) {
        e->LineColor(Px(d.ExtraColor & 0xFFFFFF, alpha));
        e->StrokeOffsets(-P * w, -1);
        e->DrawPath(vexaline::DrawStroke);
    }
    e->LineColor(Px(d.Color & 0xFFFFFF, alpha));
    e->StrokeOffsets(W - P * w, W + Reach);
    e->DrawPath(vexaline::DrawStroke);
    e->LineWidth(1);
    e->SetLineJoin(vexaline::JoinRound);
}

struct TRasterRing {
    bool Has = false;
    TPixelColor Colour = 0;
    double Width = 0;
    bool Mitre = false;
};

// The styles whose body is a solid or vertically ramped fill with a solid or ramped line, drawn
// without the engine when their shape allows it. False leaves the drawing to the engine.
bool RasterStyle(const TBtnFrameDesc& d, TDIB& dib, const Look& k, TPixelColor C, const RoundRectShape& shape,
                 const TBtnFrameRect& around, const TRasterRing& ring, bool blackFill,
                 const TBtnFrameRect& outer, bool mitre) {
    const double P = std::clamp(double(d.Amount), 0.0, 1.0), W = k.W, F = k.F, I = k.I;
    TRowPaint fill{false, C}, line{false, 0};
    bool lined = W != 0, lineMitre = false;
    auto ramps = [&](double from, double to, float curve, double lineFrom, double lineTo, float lineCurve) {
        const double y0 = around.Top + W / 2, y1 = around.Bottom - W / 2;
        fill = TRowPaint{true, C, float(from), float(to), curve, y0, y1};
        line = TRowPaint{true, C, float(lineFrom), float(lineTo), lineCurve, y0, y1};
    };
    switch (d.Style) {
    case FS_Sober:
    case FS_SoberDarkBottom:
        if (W == 0) return false;
        if (P == 0)
            ramps(k.J, k.M, -0.2f, (I + 9) * F, (I - 9) * F, 0.1f);
        else
            ramps(k.J, k.M, -0.1f, -4 * F, -16 * F, 0.2f);
        break;
    case FS_Channel:
        if (W == 0) return false;
        if (P == 0)
            ramps(k.J, k.M, 0, (I + 5.4) * F, (I - 5.4) * F, 0);
        else
            ramps(k.J, k.M, -0.1f, -6.4 * F, -13.6 * F, 0.2f);
        break;
    case FS_SoberFlat:
    case FS_SoberLight:
    case FS_ColorBtn:
        line.Solid = Px(AddBrightness(k.C, R(k.M)));
        lineMitre = mitre;
        break;
    case FS_SoberPlain:
    case FS_SoberLightFill:
    case FS_SoberPlainFadeIn:
    case FS_PanelTab:
        if (W != 0) return false;
        break;
    default:
        return false;
    }
    if (blackFill)
        FillRectF(dib, TRectF{outer.Left, outer.Top, outer.Right, outer.Bottom}, 0xFF000000, 256, 0);
    if (ring.Has) {
        const TRowPaint ringPaint{false, ring.Colour};
        RasterFrame(dib, shape, nullptr, &ringPaint, ring.Width + W, ring.Width + W + Reach, ring.Mitre);
    }
    RasterFrame(dib, shape, &fill, lined ? &line : nullptr, W, W + Reach, lineMitre);
    return true;
}

} // namespace

void PaintBtnFrame(TBtnFrameDesc& d, TDIB& dib) {
    if (d.Style < FS_Sober || d.Style >= BtnFrameStyleCount) return;
    if (!(d.Rect.Width() > 0 && d.Rect.Height() > 0)) return;
    const TDispMetrics& mt = d.Metrics ? *d.Metrics : DispMetrics::Main;
    const double s = mt.Scale, w = mt.LineScale, wi = mt.ThickLine;
    const double P = std::clamp(double(d.Amount), 0.0, 1.0);
    if (IsOutlineFrameStyle(d.Style)) {
        PaintOutline(d, dib, P, w, s);
        return;
    }
    const TBtnFrameRect outer = d.Rect;
    Look k = StyleLook(d, P, w);
    const TPixelColor C = Px(k.C, k.Alpha);

    // The outer ring: its colour and the width it takes from the rectangle.
    const TQuickBorderStyleEx set = d.Border;
    const bool isDouble = set & bsxAnyDouble;
    double reserve = 0, ringWidth = 0;
    bool ring = false, ringGradient = false, blackFill = false;
    TPixelColor ringColour = 0, ringColour2 = 0;
    if (set != 0 && d.Style != FS_TitleBar) {
        if (set & (bsxRoom | bsxBlackFill)) {
            reserve = BorderWidthOf(set) * w;
            blackFill = set & bsxBlackFill;
        } else {
            ring = true;
            ringWidth = k.HasPadRing ? k.N : (isDouble ? 2 * wi : w);
            reserve = ringWidth;
            if (k.HasPadRing) {
                ringColour = Px(k.PadRing);
            } else {
                const bool opaque = set & (bsxOpaque | bsxColor);
                TColor x = d.BackColor & 0xFFFFFF, y = AddBrightness(k.C, R(k.M));
                TColor y2 = AddBrightness(k.C, R(k.J));
                if (set & bsxColor) {
                    std::swap(x, y);
                    ringColour = RingColour(x, y, float(k.K), float(k.L), opaque);
                    ringColour2 = RingColour(y2, d.BackColor & 0xFFFFFF, float(k.K), float(k.L), opaque);
                } else {
                    ringColour = RingColour(x, y, float(k.K), float(k.L), opaque);
                    ringColour2 = RingColour(x, y2, float(k.K), float(k.L), opaque);
                }
                ringGradient = opaque && (set & bsxGradient);
            }
        }
    }
    d.Rect = ContentOf(outer, d.Corners, w, reserve);
    if (!k.Draw) return;
    const TBtnFrameRect around = Inset(outer, float(reserve));
    const TBtnFrameRect body = Inset(around, float(k.W));
    if (!(body.Width() > 0 && body.Height() > 0)) return;
    const RoundRectShape shape = BtnCornerShape(body, d.Corners, float(s));
    const int mitre = MitreJoin(shape);
    const bool highlight =
        ring && isDouble &&
        (P == 0 || d.Style == FS_SoberCombo || d.Style == FS_DistinctArrow || d.Style == FS_Pad2Color);
    const bool simpleRing = !ring || (!ringGradient && !(set & bsxDoubleOutline) && !highlight);
    if (simpleRing && CanRasterFrame(shape)) {
        const TRasterRing r{ring, ringColour, ringWidth,
                            (set & bsxMiter) != 0 && mitre == vexaline::JoinMiter};
        if (RasterStyle(d, dib, k, C, shape, around, r, blackFill, outer, mitre == vexaline::JoinMiter))
            return;
    }
    vexaline::Engine* e = Engine(dib);
    if (e == nullptr) return;
    if (blackFill)
        FillRectF(dib, TRectF{outer.Left, outer.Top, outer.Right, outer.Bottom}, 0xFF000000, 256, 0);
    if (!RoundRectPath(dib, shape)) return;
    FramePainter paint(dib, e, around);

    auto drawRing = [&](double outerEdge, double reach) {
        const bool comboGradient = (d.Style == FS_SoberCombo || d.Style == FS_DistinctArrow) && P > 0;
        if (comboGradient || ringGradient) {
            const TPixelColor bottom = comboGradient ? Px(AddBrightness(k.C, -R(48 * k.F))) : ringColour;
            const TPixelColor top = comboGradient ? ringColour : ringColour2;
            GradientRamp2(dib, top, bottom, 0, grLineRamp);
            e->LinearGradient(outer.Left, outer.Top, outer.Left, outer.Bottom, vexaline::GradientLine);
        } else {
            e->LineColor(ringColour);
        }
        e->SetLineJoin((set & bsxMiter) ? mitre : vexaline::JoinRound);
        e->StrokeOffsets(outerEdge, reach);
        e->DrawPath(vexaline::DrawStroke);
        e->SetLineJoin(vexaline::JoinRound);
    };
    const bool doubleOutline = set & bsxDoubleOutline;
    if (ring && !doubleOutline) drawRing(ringWidth + k.W, ringWidth + k.W + Reach);
    if (highlight) {
        // The inner part of the double ring (0.8 w of 2, or 0.25 w) is lit, lifting the body off it.
        const double width = ((set & bsxDoubleAlt) ? 0.8 : 0.25) * w;
        e->LineColor(0x00FFFFFF | (((ringColour >> 24) * 3 / 8) << 24));
        e->StrokeOffsets(k.W + width, width);
        e->DrawPath(vexaline::DrawStroke);
    }

    const double W = k.W;
    if (W != 0) {
        e->StrokeOffsets(W, W + Reach);
        const double F = k.F, I = k.I;
        switch (d.Style) {
        case FS_SoberCombo:
        case FS_DistinctArrow:
            paint.Vertical(C, k.J, k.M, 0, (I + 9) * F, (I - 9) * F, 0, W);
            e->SetLineJoin(mitre);
            e->DrawPath(vexaline::DrawFillAndStroke);
            if (d.Style == FS_DistinctArrow) {
                const float fs = float(mt.IntScale), lw = std::floor(float(2 * s));
                const float x = float(body.Right - 13 * s);
                FillRectF(dib, TRectF{x, body.Top + fs, x + lw, body.Bottom - fs},
                          Px(AddBrightness(k.C, -16)), 256, 0);
            }
            break;
        case FS_SoberFlat:
        case FS_SoberLight:
        case FS_ColorBtn:
            e->FillColor(C);
            e->LineColor(Px(AddBrightness(k.C, R(k.M))));
            e->SetLineJoin(mitre);
            e->DrawPath(vexaline::DrawFillAndStroke);
            break;
        case FS_SoberGlass:
            e->FillColor(Px(k.C, 0xC0));
            e->LineColor(Px(AddBrightness(k.C, R(k.M * (P / 2 + 1.0 / 3)))));
            e->DrawPath(vexaline::DrawFillAndStroke);
            break;
        case FS_Pad: {
            paint.Radial(C, (24 * P + 24) * F, -6 * F, 0.33f, W, vexaline::GradientFill);
            if (set & bsxDouble)
                paint.Radial(C, (132 * P + 56) * F, 26 * (1 - P) * F, 0, W, vexaline::GradientLine);
            else
                paint.Radial(C, (P * ((set & bsxSingle) ? 172 : 32) + 32) * F, (11 * P - 14) * F, 0, W,
                             vexaline::GradientLine);
            e->DrawPath(vexaline::DrawFillAndStroke);
            break;
        }
        case FS_DigiWheel:
            paint.Radial(C, d.Reserved * 12 + 18, 0, 0, W, vexaline::GradientFill);
            e->LineColor(Px(AddBrightness(k.C, R(k.M))));
            e->DrawPath(vexaline::DrawStroke);
            e->DrawPath(vexaline::DrawFill);
            break;
        case FS_SoberSunken:
            paint.Radial(C, -4 * P * F + 6 * F, -4 * P * F, 0, W, vexaline::GradientFill);
            e->LineColor(Px(AddBrightness(k.C, R(k.M - 4 * P * F))));
            e->DrawPath(vexaline::DrawFillAndStroke);
            break;
        case FS_Channel:
            if (P == 0)
                paint.Vertical(C, k.J, k.M, 0, (I + 5.4) * F, (I - 5.4) * F, 0, W);
            else
                paint.Vertical(C, k.J, k.M, -0.1f, -6.4 * F, -13.6 * F, 0.2f, W);
            e->DrawPath(vexaline::DrawFillAndStroke);
            break;
        case FS_Pad2Color: {
            paint.Vertical(C, k.J, k.M, -0.2f, (I + 9) * F, (I - 9) * F, 0.1f, W);
            e->DrawPath(vexaline::DrawFillAndStroke);
            const int mid = R((body.Top + body.Bottom) / 2 - 0.5);
            const TRect line = Rect(R(body.Left), mid, R(body.Right), mid + 1);
            dib.FillRectAlpha(line, Px(AddBrightness(k.C, -8)), 256);
            dib.FillRectAlpha(Rect(line.Left, mid + 1, line.Right, mid + 2), C, 256);
            // Each half lights up as a pad in its own colour, the top one with the amount.
            const TRect clip = dib.GetClip();
            auto half = [&](TColor colour, double amount, int top, int bottom) {
                if (amount <= 0) return;
                const double f = 3.85 * Lum(colour);
                if (dib.IntersectClip(Rect(R(body.Left) - 1, top, R(body.Right) + 1, bottom))) {
                    paint.Radial(Px(colour, R(255 * amount)), 48 * f, -6 * f, 0.33f, W,
                                 vexaline::GradientFill);
                    e->DrawPath(vexaline::DrawFill);
                }
                dib.SetClip(clip);
            };
            half(d.Color & 0xFFFFFF, P, R(outer.Top) - 1, mid);
            half(d.ExtraColor & 0xFFFFFF, 1 - P, mid + 2, R(outer.Bottom) + 1);
            break;
        }
        default: // FS_Sober, FS_SoberDarkBottom
            if (P == 0)
                paint.Vertical(C, k.J, k.M, -0.2f, (I + 9) * F, (I - 9) * F, 0.1f, W);
            else
                paint.Vertical(C, k.J, k.M, -0.1f, -4 * F, -16 * F, 0.2f, W);
            e->DrawPath(vexaline::DrawFillAndStroke);
            break;
        }
    } else if (d.Style == FS_TitleBar) {
        paint.Radial(C, (64 * P - 24) * k.F, 24 * (P - 1) * k.F, 0.4f, 0, vexaline::GradientFill);
        e->DrawPath(vexaline::DrawFill);
    } else {
        e->FillColor(C);
        e->DrawPath(vexaline::DrawFill);
    }
    if (ring && doubleOutline) drawRing(ringWidth + W, 2 * ringWidth + W);
    e->LineWidth(1);
    e->SetLineJoin(vexaline::JoinRound);
    e->FillColor(0xFF000000);
    e->LineColor(0xFF000000);
}
