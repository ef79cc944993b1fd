/*
 * Keeps the mouse records of quick controls: the capture stays in the framework's record, the
 * right-button control in one pointer per thread. ForgetQuickControl must run before a control is
 * gone, or that pointer dangles.
 */
#include "controls/base/quick_capture.h"

#include "forms/control.h"
#include "winsys/queue.h"

namespace {

thread_local TControl* t_right_button = nullptr;

} // namespace

void SetQuickCapture(TControl* control) {
    if (control) control->SetMouseCapture(true);
}

void ReleaseQuickCapture(TControl* control) {
    // A control that lost the capture must not take it from the present holder.
    if (control && GetCaptureControl() == control) SetCaptureControl(nullptr);
}

TControl* QuickCaptureControl() {
    return GetCaptureControl();
}

TControl* RightButtonControl() {
    return t_right_button;
}

void SetRightButtonControl(TControl* control) {
    t_right_button = control;
}

void ForgetQuickControl(const TControl* control) {
    // The capture record forgets a control that goes away by itself (TControl::BeforeDestruction).
    if (t_right_button == control) t_right_button = nullptr;
}

bool MouseMessageFromTouch() {
    return winsys::is_touch_extra(winsys::message_extra_info());
}
