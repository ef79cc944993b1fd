// The base of every window-less quick control (wheels, labels, bevels, paint boxes, buttons).
//
// A quick graphic control never draws straight to the screen: its paint root lists it in a paint
// list and lets it draw into the shared bitmap of each paint (QuickCanvas()->DIB), clipped to
// the part of it that is visible. Invalidation goes through the same list, so only what can be
// seen is repainted. Outside a paint root (a plain framework parent) it paints through an
// off-screen bitmap of its own when qfNoFlicker is set.
#pragma once

#include "controls/base/quick_canvas.h"
#include "controls/base/quick_flags.h"
#include "controls/base/quick_font_link.h"
#include "forms/graphic_control.h"

#include <memory>

class TDIB;

class TQuickGraphicControl : public TGraphicControl {
public:
    explicit TQuickGraphicControl(TComponent* AOwner);
    ~TQuickGraphicControl() override;

    TQuickFlags QuickFlags() const { return FQuickFlags; }
    void SetQuickFlags(TQuickFlags flags);
    void SetQuickFlag(TQuickFlags flag, bool on) {
        SetQuickFlags(on ? FQuickFlags | flag : FQuickFlags & ~flag);
    }
    bool NoScroll() const { return FQuickFlags & qfNoScroll; }
    void SetNoScroll(bool v) { SetQuickFlag(qfNoScroll, v); }
    bool Solid() const { return FQuickFlags & qfSolid; }
    void SetSolid(bool v) { SetQuickFlag(qfSolid, v); }
    bool Transparent() const { return FQuickFlags & qfTransparent; }
    void SetTransparent(bool v) { SetQuickFlag(qfTransparent, v); }
    bool NoFlicker() const { return FQuickFlags & qfNoFlicker; }
    void SetNoFlicker(bool v) { SetQuickFlag(qfNoFlicker, v); }
    bool HotMargins() const { return FQuickFlags & qfHotMargins; }
    void SetHotMargins(bool v) { SetQuickFlag(qfHotMargins, v); }

    TQuickControlCanvasEx* QuickCanvas() const { return FCanvas.get(); }
    // The hot rectangle, in the control's own coordinates.
    TRect HotRect() const { return FHotRect; }
    TRect ClientRect() const override { return FHotRect; }

    // The control's own font, created on first use; it follows the parent's while ParentFont is set.
    TQuickFont* QuickFont() { return FQuickFont.Font(); }
    virtual void SetQuickFont(const TQuickFont* font) { FQuickFont.Assign(font); }

    // Recomputes the hot rectangle: the bounds, grown by the margins with qfHotMargins.
    virtual void UpdateHotRect();
    // One step of the disabled fade on the animation clock.
    virtual void DisabledFadeTick();
    // Starts fading to the disabled look (on) or back (off); see disabled_fade.h.
    void StartDisabledFade(bool on);
    float DisabledFade() const { return FDisabledFade; }
    // The animation clock's callback for the fade.
    void DisabledFadeClock(TObject*) { DisabledFadeTick(); }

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
    // Draws into the bitmap what the control's paint root shows behind the control, with the
    // control's (0, 0) at (x, y).
    void PaintBackgroundTo(TDIB& dib, int x, int y);

protected:
    void PaintControl(const winsys::PixelTarget& target) override;
    void Resize() override;
    void CMVisibleChanged(TMessage& m) override;
    void CMParentFontChanged(TMessage& m) override;

private:
    void PaintDirect(TDIB& dib);

    TQuickFlags FQuickFlags = 0;
    float FDisabledFade = 0;
    std::int64_t FFadeStep = 0; // time up to which the fade has been stepped
    TRect FHotRect;
    std::unique_ptr<TQuickControlCanvasEx> FCanvas;
    TQuickFontLink FQuickFont;
};
