/*
 * Gives both control classes a canvas that receives a target just for the length of a paint call:
 * the control's font is copied in, the target is set, Paint runs, and the target is cleared.
 */
#include "forms/graphic_control.h"

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), canvas_(std::make_unique<TControlCanvas>()) {
    canvas_->Control = this;
}

TGraphicControl::~TGraphicControl() {
    BeforeDestruction();
}

void TGraphicControl::PaintControl(const winsys::PixelTarget& target) {
    canvas_->Font()->Assign(Font());
    canvas_->SetTarget(&target);
    Paint();
    canvas_->SetTarget(nullptr);
}

void TGraphicControl::CMFontChanged(TMessage& m) {
    canvas_->Font()->Assign(Font());
    TControl::CMFontChanged(m);
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>()) {
    canvas_->Control = this;
}

TCustomControl::~TCustomControl() {
    BeforeDestruction();
}

void TCustomControl::SetCanvas(std::unique_ptr<TControlCanvas> canvas) {
    // Null is refused so that the paint and font methods can use canvas_ without a check. An
    // accepted canvas replaces and destroys the old one, and needs its Control link set anew.
    if (!canvas) return;
    canvas_ = std::move(canvas);
    canvas_->Control = this;
}

void TCustomControl::PaintWindow(TCanvas& canvas) {
    canvas_->Font()->Assign(Font());
    canvas_->SetTarget(canvas.Target());
    Paint();
    canvas_->SetTarget(nullptr);
}

void TCustomControl::CMFontChanged(TMessage& m) {
    canvas_->Font()->Assign(Font());
    TWinControl::CMFontChanged(m);
}
