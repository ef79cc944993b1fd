/*
 * Ties a quick control's canvas to the shared bitmap while a paint runs. Attach stores the bitmap
 * and, where the flags allow, points plain canvas drawing at its pixels; Detach clears both.
 */
#include "controls/base/quick_canvas.h"

#include "display/disp_metrics.h"
#include "render/dib.h"

TQuickControlCanvasEx::TQuickControlCanvasEx(TControl* owner) : FMetrics(&DispMetrics::Main) {
    Control = owner;
}

TQuickControlCanvasEx::~TQuickControlCanvasEx() = default;

TQuickPaintList& TQuickControlCanvasEx::PaintList() {
    if (!FPaintList) FPaintList = std::make_unique<TQuickPaintList>();
    return *FPaintList;
}

void TQuickControlCanvasEx::Attach(TDIB* dib) {
    DIB = dib;
    if (!dib || (QuickFlags & qfKeepCanvasHandle)) return;
    FTarget = TargetOverDIB(*dib);
    SetTarget(&FTarget);
}

void TQuickControlCanvasEx::Detach() {
    DIB = nullptr;
    SetTarget(nullptr);
}

winsys::PixelTarget TargetOverDIB(const TDIB& dib) {
    winsys::PixelTarget t;
    const std::int64_t stride = dib.Stride();
    // With origin (10, 5) and stride 400 the pointer goes back 2040 bytes, so that pixel (10, 5)
    // lands on Bits().
    t.pixels = reinterpret_cast<std::uint32_t*>(dib.Bits() - dib.OriginY() * stride - dib.OriginX() * 4);
    t.stride = static_cast<std::int32_t>(stride);
    t.width = dib.Width();
    t.height = dib.Height();
    t.origin = TPoint{dib.OriginX(), dib.OriginY()};
    const TRect clip = dib.GetClip();
    // The clip moves by the same origin, to match the shifted pixel addresses.
    t.clip = TRect{clip.Left + dib.OriginX(), clip.Top + dib.OriginY(), clip.Right + dib.OriginX(),
                   clip.Bottom + dib.OriginY()};
    return t;
}
