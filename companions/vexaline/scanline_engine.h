// The engine behind AggCreateInstance: paths, strokes and gradients rasterised with anti-aliased
// scanlines into attached premultiplied 32-bit memory. Internal to the library.
#pragma once

#include "companions/vexaline/vexaline.h"

#include <agg_color_rgba.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>
#include <agg_trans_affine.h>

#include <array>
#include <initializer_list>
#include <vector>

namespace vexaline {

// Clipping in floating point before the conversion to the rasteriser's integers, so that far
// coordinates are cut at the clip box instead of overflowing.
using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

class ScanlineEngine final : public Engine {
public:
    ScanlineEngine();

    void Destroy() override;
    void Attach(std::uint8_t* pixels, int width, int height, int stride) override;
    void FillColor(std::uint32_t color) override;
    void NoFill() override;
    void LineColor(std::uint32_t color) override;
    void NoLine() override;
    void LineWidth(double width) override;
    void SetLineCap(int cap) override;
    void SetLineJoin(int join) override;
    void ResetTransform() override;
    void Rotate(double angle) override;
    void Scale(double sx, double sy) override;
    void Translate(double dx, double dy) override;
    void ResetPath() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void QuadricCurveTo(double cx, double cy, double x, double y) override;
    void CubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
    void AddEllipse(double cx, double cy, double rx, double ry, int direction) override;
    void ClosePolygon() override;
    void DrawPath(int mode) override;
    RampEntry* GradientRamp(int target, int spread, int premultiplied) override;
    void LinearGradient(double x1, double y1, double x2, double y2, int target) override;
    void RadialGradient(double cx, double cy, double radius, double inner, double ratio, int target) override;
    void ClipBox(int x1, int y1, int x2, int y2) override;
    bool HitTest(double x, double y, int mode) override;
    void DetailFactor(double factor) override;
    void StrokeOffsets(double outer, double reach) override;

    // A fill or line style: nothing, one colour or a gradient over a 256-entry ramp.
    struct Style {
        enum class Kind { None, Solid, Linear, Radial };
        Kind kind = Kind::Solid;
        agg::rgba8 color{0, 0, 0, 255};
        std::array<RampEntry, RampSize> ramp{};
        int spread = SpreadPad;
        bool premultipliedRamp = false;
        agg::trans_affine toGradient; // device pixel -> gradient space
        double d1 = 0;
        double d2 = 1;
    };

private:
    static bool Finite(std::initializer_list<double> values);
    bool CurrentPointExists() const;
    double ApproximationScale() const;
    // Feeds the rasteriser with the fill area or the stroke area of the current path.
    void AddFillArea();
    void AddStrokeArea();
    void RenderWith(Style& style);
    void ApplyClipToRasterizer();

    agg::rendering_buffer buffer_;
    Rasterizer rasterizer_;
    agg::scanline_p8 packedScanline_;
    agg::path_storage path_;
    std::vector<std::uint32_t> spanColours_;
    agg::trans_affine transform_;
    bool attached_ = false;
    int clipX1_ = 0, clipY1_ = 0, clipX2_ = 0, clipY2_ = 0; // exclusive right and bottom

    Style fill_;
    Style line_;
    double lineWidth_ = 1;
    int cap_ = CapButt;
    int join_ = JoinRound;
    bool offsetStroke_ = false;
    double offsetOuter_ = 0;
    double offsetReach_ = 0;
    double detail_ = 2;
};

} // namespace vexaline
