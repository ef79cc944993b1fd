// The base of windowed quick controls: keeps the quick flags and the window style in step,
// invalidates through its paint root, answers hit tests, routes raw touch to the touch engine
// and ends a drag when the capture is lost.
#pragma once

#include "controls/base/quick_flags.h"
#include "controls/base/quick_font_link.h"
#include "controls/base/quick_windowed.h"
#include "forms/win_control.h"

class TQuickControlCanvasEx;

// Flags of ScrollArea.
inline constexpr unsigned saScrollUpdate = 1; // the pending update moves along
inline constexpr unsigned saRepaint = 2;      // repaint instead of moving pixels
inline constexpr unsigned saNoClip = 4;       // do not clip to the visible region

class TQuickWinControl : public TWinControl, public TQuickWindowed {
public:
    explicit TQuickWinControl(TComponent* AOwner);
    ~TQuickWinControl() override;

    TQuickFlags QuickFlags() const override { return FQuickFlags; }
    virtual void SetQuickFlags(TQuickFlags flags);
    void SetQuickFlag(TQuickFlags flag, bool on) {
        SetQuickFlags(on ? FQuickFlags | flag : FQuickFlags & ~flag);
    }
    // Window style from the flags: clip children unless a paint root, touch registration.
    virtual void ApplyQuickWindowStyle();

    bool NoScroll() const { return FQuickFlags & qfNoScroll; }
    void SetNoScroll(bool v) { SetQuickFlag(qfNoScroll, v); }
    bool Solid() const { return FQuickFlags & qfSolid; }
    void SetSolid(bool v) { SetQuickFlag(qfSolid, v); }
    bool Transparent() const { return FQuickFlags & qfTransparent; }
    void SetTransparent(bool v) { SetQuickFlag(qfTransparent, v); }
    bool NoFlicker() const { return FQuickFlags & qfNoFlicker; }
    void SetNoFlicker(bool v) { SetQuickFlag(qfNoFlicker, v); }

    TQuickFont* QuickFont() { return FQuickFont.Font(); }
    TQuickFont* QuickFontIfAny() const { return FQuickFont.FontIfAny(); }
    virtual void SetQuickFont(const TQuickFont* font) { FQuickFont.Assign(font); }

    // Root on: qfPaintRoot and qfNoFlicker; off: qfPaintRoot cleared.
    void SetPaintRoot(bool on);
    bool IsPaintRoot() const { return FQuickFlags & qfPaintRoot; }

    // The quick canvas (windowed quick controls with quick painting have one).
    TQuickControlCanvasEx* QuickCanvas() const override { return nullptr; }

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
    // Keeps the canvas copy of the flags in step.
    virtual void QuickFlagsChanged(TQuickFlags old);

private:
    TQuickFlags FQuickFlags = 0;
    TQuickFontLink FQuickFont;
};

// Makes the windowed control a child of a foreign window (without one: hidden and detached).
void EmbedInWindow(TWinControl* control, winsys::Wnd window);
// Detaches the control and takes the window of `owner` (or, without one, `window`) as its parent.
void EmbedInControlWindow(TWinControl* control, winsys::Wnd window, TWinControl* owner);
