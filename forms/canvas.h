// The canvas: plain drawing into the pixel target of a paint (32-bit, memory order B, G, R, A),
// in the coordinates of the control being painted, clipped to the target's clip rectangle.
// Colours are framework colours; system colours resolve through ColorToRGB. The canvas draws
// opaque pixels only; blending and anti-aliasing belong to the rendering layer, which takes
// over the target through Target().
#pragma once

#include "forms/font.h"
#include "forms/object.h"
#include "util/colour.h"
#include "util/geometry.h"
#include "winsys/types.h"

#include <memory>

class TControl;

// The RGB value of a framework colour (system colours resolved to fixed values).
TColor ColorToRGB(TColor color);
// 0xAARRGGBB, opaque, from a framework colour.
TPixelColor ColorToPixel(TColor color);

struct TBrush {
    TColor Color = clWhite;
    bool Clear = false; // a hollow brush fills nothing
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    // The target and the position of the control's (0, 0) in it. No target: nothing is drawn.
    void SetTarget(const winsys::PixelTarget* target);
    const winsys::PixelTarget* Target() const { return has_target_ ? &target_ : nullptr; }
    bool HandleAllocated() const { return has_target_; }
    // The clip rectangle in the canvas's coordinates.
    TRect ClipRect() const;

    TBrush Brush;
    TPen Pen;
    TFont* Font() const { return font_.get(); }
    TPoint PenPos;

    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    // Frame in the pen colour (pen width inside the rectangle), filled with the brush.
    void Rectangle(const TRect& r);
    void MoveTo(int x, int y) { PenPos = TPoint{x, y}; }
    // A pen-wide line from PenPos to (x, y), excluding the end point.
    void LineTo(int x, int y);
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

private:
    void Fill(const TRect& r, TPixelColor colour);

    winsys::PixelTarget target_;
    bool has_target_ = false;
    std::unique_ptr<TFont> font_;
};

// The canvas of a control: the control paints through it during its Paint.
class TControlCanvas : public TCanvas {
public:
    TControl* Control = nullptr;
};
