// A windowed quick control with a frame of BorderStyle around its client area, in bevel colours
// made from the parent's background and BevelDepth. The window system has no window frames, so
// the frame is a non-client inset kept by the framework: the client rectangle (what the framework
// aligns and anchors children in, in the window's coordinates) shrinks by the border width on
// every side, the frame is painted in the band around it, and a point in the band hits the
// control's client area. A merged child of a paint root has no border of its own.
#pragma once

#include "controls/base/quick_custom_control.h"
#include "controls/frames/border_style.h"
#include "util/colour.h"

class TQuickBorderedControl : public TExtraQuickCustomControl {
public:
    explicit TQuickBorderedControl(TComponent* AOwner);

    TQuickBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TQuickBorderStyle style);
    int BevelDepth() const { return FBevelDepth; }
    void SetBevelDepth(int depth);
    TColor BevelLight() const { return FShade.Lighter; }
    TColor BevelDark() const { return FShade.Darker; }

    // Width of the non-client band on each side (0 under a paint root that paints this control).
    int NonClientWidth() const;
    // The client area inside the band, in the control's coordinates.
    TRect InnerRect() const;

    TRect ClientRect() const override { return InnerRect(); }
    // The band is painted too: the whole window is covered when the control is opaque.
    TRect GetRect_Opacity() const override;
    void SetParent(TWinControl* parent) override;
    void Paint() override;

protected:
    // The frame in the band; subclasses that paint call it after their own drawing.
    void PaintBorder(TDIB& dib);
    void CMParentColorChanged(TMessage& m) override;

private:
    void UpdateBevel();
    void FrameChanged();

    TQuickBorderStyle FBorderStyle = TQuickBorderStyle::bsNone;
    int FBevelDepth = 86;
    TShadeRecord FShade;
};
