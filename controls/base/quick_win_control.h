// The base of windowed quick controls: keeps the quick flags (the quick-control protocol of
// quick_control.h) and the window style in step, invalidates through its paint root, answers hit
// tests, routes raw touch to the touch engine and ends a drag when the capture is taken from it.
// A plain TQuickWinControl is painted by the framework; TQuickCustomControl paints the quick way.
#pragma once

#include "controls/base/quick_control.h"
#include "forms/win_control.h"

// Flags of ScrollArea.
inline constexpr unsigned saScrollUpdate = 1; // the pending update moves along
inline constexpr unsigned saRepaint = 2;      // repaint instead of moving pixels
inline constexpr unsigned saNoClip = 4;       // do not clip to the visible region

class TQuickWinControl : public TWinControl, public TQuickControl {
public:
    explicit TQuickWinControl(TComponent* AOwner);
    ~TQuickWinControl() override;

    // Window style from the flags: clip children unless a paint root, touch registration.
    virtual void ApplyQuickWindowStyle();

    void SetBounds(int left, int top, int width, int height) override;
    void Invalidate() override;
    void InvalidateRect(const TRect& r) override;
    void WndProc(TMessage& message) override;
    void SetParent(TWinControl* parent) override;
    void SetZOrder(bool top) override;
    void Loaded() override;
    void ChangeScale(int M, int D) override;

    // Moves the children that are not aligned and have no qfNoScroll.
    void ScrollContent(int dx, int dy, unsigned flags = 0);
    // Scrolls part of the window (saScrollUpdate, saRepaint, saNoClip).
    void ScrollArea(const TRect& rect, int dx, int dy, unsigned flags = 0);
    // The answer to a touch hit test at a client point: the closest of the control's own rectangle
    // (when solid and touch hit-tested) and its visible, enabled children that are both.
    struct TTouchHit {
        TControl* Control = nullptr;
        int Distance = 0; // pixels from the point to the rectangle, 0 inside
    };
    TTouchHit TouchHitTest(TPoint p) const;
    // Union of the bounds of the visible children without qfNoScroll.
    TRect ChildrenExtent() const;

protected:
    void CreateWnd() override;
    void UpdateBounds(int left, int top, int width, int height) override;
    void CMVisibleChanged(TMessage& m) override;
    void CMParentFontChanged(TMessage& m) override;
    void AlignControls(TControl* control, TRect& rect) override;
    // Applies the window style of the new flags.
    void QuickFlagsChanged(TQuickFlags old) override;

private:
    // The capture-changed notice: `taker` is the window that holds the capture now (0: none).
    void CaptureTaken(winsys::Wnd taker);
};

// Makes the windowed control a child of a foreign window (without one: hidden and detached).
void EmbedInWindow(TWinControl* control, winsys::Wnd window);
// Detaches the control and takes the window of `owner` (or, without one, `window`) as its parent.
void EmbedInControlWindow(TWinControl* control, winsys::Wnd window, TWinControl* owner);
