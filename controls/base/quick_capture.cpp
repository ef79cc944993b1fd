#include "controls/base/quick_capture.h"

#include "forms/control.h"
#include "winsys/queue.h"

namespace {

TControl* g_capture = nullptr;
TControl* g_right_button = nullptr;

} // namespace

void SetQuickCapture(TControl* control) {
    g_capture = control;
    if (control) control->SetMouseCapture(true);
}

void ReleaseQuickCapture(TControl* control) {
    if (!control || control != g_capture) return;
    g_capture = nullptr;
    control->SetMouseCapture(false);
}

TControl* QuickCaptureControl() {
    return g_capture;
}

TControl* RightButtonControl() {
    return g_right_button;
}

void SetRightButtonControl(TControl* control) {
    g_right_button = control;
}

void ForgetQuickControl(const TControl* control) {
    if (g_capture == control) g_capture = nullptr;
    if (g_right_button == control) g_right_button = nullptr;
}

bool MouseMessageFromTouch() {
    return winsys::is_touch_extra(winsys::message_extra_info());
}
