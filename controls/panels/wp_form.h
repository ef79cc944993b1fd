// Forms of the vector GUI. A TCustomWPForm is a paint root from creation on: it paints itself and
// all its quick children through one paint list. It keeps its own resize border (NCBorder, inside
// the window), answers the non-client hit test from it, limits its size by MinMax and scales
// these with the form. The subclasses add a wallpaper (TWPForm), vector drawing (TVectorForm),
// and a glass alpha applied to the whole surface (TBaseGlassForm, the popup windows' base).
#pragma once

#include "controls/base/quick_canvas.h"
#include "controls/base/quick_control.h"
#include "controls/panels/wallpaper.h"
#include "controls/panels/wp_control.h"
#include "forms/form.h"

#include <memory>

class TCustomWPForm : public TCustomForm, public TQuickControl {
public:
    explicit TCustomWPForm(TComponent* AOwner);
    ~TCustomWPForm() override;

    // Re-evaluates the frame from the bordered state.
    virtual void ApplyFrame();
    // Bordered: NCBorder is WindowBorder; otherwise the second set.
    virtual void SetBordered(bool bordered);
    bool Bordered() const { return FBordered != 0; }
    TRect WindowBorder() const { return FWindowBorder; }
    // Keeps the client area: the window grows or shrinks by the difference around its centre.
    virtual void SetWindowBorder(const TRect& widths);
    TRect UnborderedBorder() const { return FUnborderedBorder; }
    void SetUnborderedBorder(const TRect& widths);
    TRect NCBorder() const { return FNCBorder; }
    // The part of the window inside the border.
    virtual TRect BorderRect() const;
    virtual void ApplyQuickWindowStyle();
    virtual bool IsSolid() const { return Solid(); }
    virtual bool IsShowing() const { return Showing(); }
    // Gives the focus to a shown, floating form.
    virtual void ActivateIfShown();

    // Minimum width, minimum height, maximum width, maximum height.
    TRect MinMax() const { return FMinMax; }
    void SetMinMax(const TRect& limits);
    void DirectMinMax(const TRect& limits) { FMinMax = limits; }
    TPoint SizingSnap{1, 1};
    TPoint CaptionSize;
    int SnapBuffer = 8;
    TWPControlOptions Options{wpPlainBackground, wpMovable};
    // Windows of this system have no caption or maximised state of their own.
    bool Captionized() const { return false; }
    bool Maximized() const { return false; }

    TNotifyEvent OnPaint;

    void Paint() override;
    void SetBounds(int left, int top, int width, int height) override;
    void AdjustClientRect(TRect& rect) const override;
    void Invalidate() override;
    void InvalidateRect(const TRect& r) override;
    void ChangeScale(int M, int D) override;
    void WndProc(TMessage& message) override;

    // The hit-test code of a point in window coordinates.
    int BorderHitTest(TPoint p) const;

protected:
    void CreateWnd() override;
    void WMPaint(TMessage& message) override;
    void PaintWindow(TCanvas&) override {}
    void CMVisibleChanged(TMessage& m) override;
    // Applies the window style of the new flags.
    void QuickFlagsChanged(TQuickFlags old) override;

private:
    TRect FWindowBorder;
    TRect FUnborderedBorder;
    TRect FNCBorder;
    std::uint8_t FBordered = 1;
    TRect FMinMax{0, 0, 8192, 8192};
};

// A form that paints no background of its own.
class TUnpaintedWPForm : public TCustomWPForm {
public:
    explicit TUnpaintedWPForm(TComponent* AOwner) : TCustomWPForm(AOwner) {}
    std::uint8_t Unpainted = 1;
    void Paint() override;
};

class TWPForm : public TCustomWPForm {
public:
    explicit TWPForm(TComponent* AOwner);
    ~TWPForm() override;
    TRect Border() const { return FPainter.Border; }
    void SetBorder(const TRect& widths);
    const TDIBmp* Bmp() const { return FBmp.get(); }
    void SetBmp(const TDIBmp* bitmap);
    void Paint() override;

private:
    std::unique_ptr<TDIBmp> FBmp;
    TWallpaperPainter FPainter;
};

enum class TVectorFormStyle { fsSober, fsFlat };
using enum TVectorFormStyle;

class TVectorForm : public TCustomWPForm {
public:
    explicit TVectorForm(TComponent* AOwner);
    TVectorFormStyle Style() const { return FStyle; }
    void SetStyle(TVectorFormStyle style);
    TNotifyEvent OnFocusFX;
    void Paint() override;

private:
    TVectorFormStyle FStyle = fsSober;
};

class TChildVectorForm : public TVectorForm {
public:
    explicit TChildVectorForm(TComponent* AOwner);
};

class TBaseGlassForm : public TChildVectorForm {
public:
    explicit TBaseGlassForm(TComponent* AOwner);
    std::uint8_t GlassAlpha() const { return FGlassAlpha; }
    void SetGlassAlpha(std::uint8_t alpha);
    float GlassFactor() const { return FGlassFactor; }
    void Paint() override;

protected:
    void CreateWnd() override;

private:
    std::uint8_t FGlassAlpha = 255;
    float FGlassFactor = 1.0f;
};

// The union of the work areas of all monitors, for placing forms.
TRect WorkAreaUnion();
