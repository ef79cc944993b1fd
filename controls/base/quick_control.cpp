/*
 * Carries the state quick controls share and turns flag changes, fade steps and messages into
 * style changes and repaints. A flag change updates the styles and the canvas copy before the
 * QuickFlagsChanged hook runs, so the hook sees them in step. The free functions at the end look
 * the protocol up on a plain TControl by dynamic_cast.
 */
#include "controls/base/quick_control.h"

#include "controls/base/anim_link.h"
#include "controls/base/disabled_fade.h"
#include "controls/base/paint_root.h"
#include "controls/base/quick_canvas.h"
#include "controls/base/quick_capture.h"
#include "forms/win_control.h"
#include "winsys/clock.h"
#include "winsys/messages.h"

#include <cmath>

TQuickControl::TQuickControl(TControl& self, TQuickFlags flags)
    : FSelf(self), FQuickFlags(flags), FFont(&self, [this] { FSelf.SetParentFont(false); }) {
    ApplyQuickFlagStyles(FSelf.ControlStyle, flags);
}

TQuickControl::~TQuickControl() = default;

void TQuickControl::CreateQuickCanvas() {
    FCanvas = std::make_unique<TQuickControlCanvasEx>(&FSelf);
    // SetQuickFlags skips a canvas that does not exist yet, so the flags in force are copied here.
    FCanvas->QuickFlags = FQuickFlags;
}

void TQuickControl::SetQuickFlags(TQuickFlags flags) {
    const TQuickFlags old = FQuickFlags;
    if (flags == old) return;
    // XOR leaves the bits that differ: from 0x200 to 0x208 gives 0x008, which is qfTransparent, so
    // the control repaints; from 0 to 0x200 touches no listing flag.
    const bool relisted = ((old ^ flags) & qfListingFlags) != 0;
    if (relisted) {
        FSelf.Invalidate();
        InvalidatePaintList(&FSelf);
    }
    FQuickFlags = flags;
    ApplyQuickFlagStyles(FSelf.ControlStyle, flags);
    if (FCanvas) FCanvas->QuickFlags = flags;
    QuickFlagsChanged(old);
    if (relisted) {
        InvalidatePaintList(&FSelf);
        FSelf.Invalidate();
    }
}

void TQuickControl::SetPaintRoot(bool on) {
    // qfNoFlicker outlives the switch: starting from 0, on gives 0x11 and off then gives 0x01.
    SetQuickFlags(on ? FQuickFlags | qfPaintRoot | qfNoFlicker : FQuickFlags & ~qfPaintRoot);
}

void TQuickControl::DisabledFadeTick() {
    const TDisabledFadeStep step = StepDisabledFade(FDisabledFade, FadeElapsedMs(FFadeStep));
    if (step.Done) RemoveDisabledFadeTick(*this);
    SetFadePaintAlpha(&FSelf, DisabledFadeAlpha(FDisabledFade));
}

void TQuickControl::StartDisabledFade(bool on) {
    FFadeStep = winsys::now_ns();
    // The sign holds the direction and the magnitude the progress: switched off at 0.6 the value
    // becomes -0.6, so the fade turns back from where it stands.
    FDisabledFade = on ? std::fabs(FDisabledFade) : -std::fabs(FDisabledFade);
    const bool settled = on ? FDisabledFade >= 1 : FDisabledFade == 0;
    // With nothing left to fade, a control not showing or no tick to be had, the value jumps
    // straight to its end, 1 or 0.
    if (settled || !FSelf.Showing() || !AddDisabledFadeTick(*this)) {
        RemoveDisabledFadeTick(*this);
        FDisabledFade = on ? 1.0f : 0.0f;
        SetFadePaintAlpha(&FSelf, DisabledFadeAlpha(FDisabledFade));
    }
}

bool TQuickControl::FilterQuickMouse(TMessage& m) {
    namespace wm = winsys::msg;
    if (m.Msg == WM_CONTEXTMENU && RightButtonControl() != &FSelf) {
        m.Result = 1;
        return true;
    }
    if (m.Msg < wm::MouseFirst || m.Msg > wm::MouseLast || m.Msg == wm::MouseWheel ||
        m.Msg == wm::MouseHWheel)
        return false;
    // Tested before the right press is recorded, so a press made from touch leaves the record
    // alone on a csTouch control.
    if (MouseMessageFromTouch() && FSelf.ControlStyle.Contains(csTouch)) return true; // it gets touch instead
    if (m.Msg == wm::RButtonDown || m.Msg == wm::RButtonDblClk) SetRightButtonControl(&FSelf);
    return false;
}

bool TQuickControl::FilterQuickWindowMessage(TMessage& m) {
    switch (m.Msg) {
    case winsys::msg::EraseBackground:
        if (FQuickFlags & qfEraseBackground) return false;
        m.Result = 1;
        return true;
    case CM_CONTROLCHANGE:
    case CM_CONTROLLISTCHANGE:
        InvalidatePaintList(&FSelf);
        // The message is not used up: its normal handling still has to follow.
        return false;
    default:
        return false;
    }
}

void TQuickControl::QuickControlDestroying() {
    FSelf.BeforeDestruction();
    RemoveAnimationTicks(&FSelf);
    ForgetQuickControl(&FSelf);
}

TQuickControl* QuickOf(TControl* control) {
    return dynamic_cast<TQuickControl*>(control);
}

const TQuickControl* QuickOf(const TControl* control) {
    return dynamic_cast<const TQuickControl*>(control);
}

TQuickControlCanvasEx* QuickCanvasOf(const TControl* control) {
    const TQuickControl* quick = QuickOf(control);
    return quick ? quick->QuickCanvas() : nullptr;
}

TQuickFlags QuickFlagsOf(const TControl* control) {
    const TQuickControl* quick = QuickOf(control);
    return quick ? quick->QuickFlags() : 0;
}

TWinControl* QuickPainterOf(TControl* control) {
    // The cast below relies on HasWindow(); a quick canvas alone does not prove that the control
    // is windowed.
    if (!control || !control->HasWindow() || !QuickCanvasOf(control)) return nullptr;
    return static_cast<TWinControl*>(control);
}
