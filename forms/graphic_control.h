// Window-less controls: drawn by their parent's paint path through their own canvas.
// TGraphicControl paints in Paint; TCustomControl is the windowed counterpart with a canvas.
#pragma once

#include "forms/canvas.h"
#include "forms/control.h"
#include "forms/win_control.h"

#include <memory>

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;

    TCanvas* Canvas() const { return canvas_.get(); }

protected:
    void PaintControl(const winsys::PixelTarget& target) override;
    void CMFontChanged(TMessage& m) override;

private:
    std::unique_ptr<TControlCanvas> canvas_;
};

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    TCanvas* Canvas() const { return canvas_.get(); }

protected:
    // Sets the canvas on the paint target and calls Paint.
    void PaintWindow(TCanvas& canvas) override;
    void CMFontChanged(TMessage& m) override;
    // Lets a descendant put its own canvas in place (a canvas with more state).
    void SetCanvas(std::unique_ptr<TControlCanvas> canvas);

private:
    std::unique_ptr<TControlCanvas> canvas_;
};
