// The base of every window-less quick control (wheels, labels, bevels, paint boxes, buttons).
//
// A quick graphic control never draws straight to the screen: its paint root lists it in a paint
// list and lets it draw into the shared bitmap of each paint (QuickCanvas()->DIB), clipped to
// the part of it that is visible. Invalidation goes through the same list, so only what can be
// seen is repainted. Outside a paint root (a plain framework parent) it paints through an
// off-screen bitmap of its own when qfNoFlicker is set. The flags, canvas, font and disabled fade
// are the quick-control protocol's (quick_control.h).
#pragma once

#include "controls/base/quick_canvas.h"
#include "controls/base/quick_control.h"
#include "forms/graphic_control.h"

class TDIB;

class TQuickGraphicControl : public TGraphicControl, public TQuickControl {
public:
    explicit TQuickGraphicControl(TComponent* AOwner);
    ~TQuickGraphicControl() override;

    bool HotMargins() const { return QuickFlags() & qfHotMargins; }
    void SetHotMargins(bool v) { SetQuickFlag(qfHotMargins, v); }

    // The hot rectangle, in the control's own coordinates.
    TRect HotRect() const { return FHotRect; }
    TRect ClientRect() const override { return FHotRect; }

    // Recomputes the hot rectangle: the bounds, grown by the margins with qfHotMargins.
    virtual void UpdateHotRect();

    void SetBounds(int left, int top, int width, int height) override;
    void SetParent(TWinControl* parent) override;
    void Invalidate() override;
    void InvalidateRect(const TRect& r) override;
    void ChangeScale(int M, int D) override;
    void WndProc(TMessage& message) override;
    void SetZOrder(bool top) override;
    void Loaded() override;
    void Paint() override {}

    // Draws the control into any bitmap with its (0, 0) at (x, y).
    void PaintTo(TDIB& dib, int x, int y);
    // Draws into the bitmap everything of the control's paint root that lies behind the control,
    // whole (as if the control and what lies in front were not there), within the control's
    // outside rectangle and the bitmap's clip, with the control's (0, 0) at (x, y).
    void PaintBackgroundTo(TDIB& dib, int x, int y);

protected:
    void QuickFlagsChanged(TQuickFlags old) override;
    // For subclasses whose hot rectangle grows beyond the bounds (UpdateHotRect).
    void SetHotRect(const TRect& r) { FHotRect = r; }
    void PaintControl(const winsys::PixelTarget& target) override;
    void Resize() override;
    void CMVisibleChanged(TMessage& m) override;
    void CMParentFontChanged(TMessage& m) override;

private:
    void PaintDirect(TDIB& dib);

    TRect FHotRect;
};
