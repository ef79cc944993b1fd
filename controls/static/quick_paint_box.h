// A surface whose drawing the owner supplies: OnPaint draws into the shared bitmap (the canvas's
// DIB). The box draws nothing of its own; its border style only widens what it may draw into and,
// being opaque, what it hides.
#pragma once

#include "controls/base/quick_graphic_control.h"
#include "controls/frames/border_style.h"
#include "forms/events.h"

class TQuickPaintBox : public TQuickGraphicControl {
public:
    explicit TQuickPaintBox(TComponent* AOwner);

    TNotifyEvent OnPaint;

    TQuickBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TQuickBorderStyle style);
    // Table width times the thin line of the display, in pixels.
    int BorderWidth() const { return FBorderWidth; }

    void Paint() override;
    TRect GetRect_Outside() const override;
    TRect GetRect_Opacity() const override;
    void ChangeScale(int M, int D) override;

private:
    void UpdateBorderWidth();

    TQuickBorderStyle FBorderStyle = TQuickBorderStyle::bsNone;
    int FBorderWidth = 0;
};
