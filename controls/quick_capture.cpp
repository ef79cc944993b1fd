/*
 * Tracks which control has the mouse capture and which one the right button belongs to, and tells
 * touch input from a real mouse. The two pointers are shared and not owned, so a dying control has
 * to be passed to ForgetQuickControl. MouseMessageFromTouch depends on WatchMessageSource having
 * run earlier on the same thread.
 */
#include "controls/quick_capture.h"

#include "forms/control.h"
#include "winsys/queue.h"

namespace {

TControl* g_capture = nullptr;
TControl* g_right_button = nullptr;
thread_local bool t_watching = false;
thread_local std::uintptr_t t_extra = 0;

} // namespace

void SetQuickCapture(TControl* control) {
    g_capture = control;
    if (control) control->SetMouseCapture(true);
}

void ReleaseQuickCapture(TControl* control) {
    if (!control || control != g_capture) return;
    // Cleared before the capture is let go, so code that reacts to the release already sees no
    // capturing control.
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

void WatchMessageSource() {
    if (t_watching) return;
    t_watching = true;
    winsys::add_call_window_proc_hook([](const winsys::Message& m) {
        if (m.message >= winsys::msg::MouseFirst && m.message <= winsys::msg::MouseLast) t_extra = m.extra;
    });
}

bool MouseMessageFromTouch() {
    return (t_extra & winsys::kTouchSignatureMask) == winsys::kTouchSignature;
}
