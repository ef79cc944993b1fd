// Panels of the vector GUI. TWPControl paints a colour at FillAlpha or a wallpaper laid out as a
// nine-part frame; TWPControlForm is the same panel acting as a paint root, the content panel a
// plug-in's editor hands to its host.
#pragma once

#include "controls/base/quick_custom_control.h"
#include "controls/panels/wallpaper.h"
#include "forms/set.h"

#include <memory>

class TDIBmp;

enum class TWPControlOption {
    wpPlainBackground,
    wpNoFlickerSizing,
    wpWheelOnCapture,
    wpSnapChildren,
    wpNoBorderAnimOnShow,
    wpNoFocusAnim,
    wpNoGlass,
    wpNoBlur,
    wpNoMaximizedBorder,
    wpSnapHResize,
    wpSnapVResize,
    wpMovable,
    wpNoMoveFromClient,
};
using TWPControlOptions = TSet<TWPControlOption>;
using enum TWPControlOption;

class TWPControl : public TExtraQuickCustomControl {
public:
    explicit TWPControl(TComponent* AOwner);
    ~TWPControl() override;

    // Assigning copies the bitmap; null clears it.
    const TDIBmp* WallPaper() const { return FWallPaper.get(); }
    void SetWallPaper(const TDIBmp* bitmap);
    TRect Border() const { return FPainter.Border; }
    void SetBorder(const TRect& widths);
    TRect WindowBorder() const { return FWindowBorder; }
    void SetWindowBorder(const TRect& widths);
    TWPControlOptions Options;

    TNotifyEvent OnMove;
    TNotifyEvent OnPaint;

    void Paint() override;
    TRect GetRect_Opacity() const override;
    void AdjustClientRect(TRect& rect) const override;
    void SetBounds(int left, int top, int width, int height) override;
    void ChangeScale(int M, int D) override;

private:
    void WallPaperChanged();

    std::unique_ptr<TDIBmp> FWallPaper;
    TRect FWindowBorder;
    TWallpaperPainter FPainter;
};

class TWPControlForm : public TWPControl {
public:
    explicit TWPControlForm(TComponent* AOwner);

protected:
    void WndProc(TMessage& message) override;
};
