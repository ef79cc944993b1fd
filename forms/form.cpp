/*
 * Carries a form from hidden construction to release, with created_ pairing OnCreate and
 * OnDestroy. CreateParams turns the stored styles into window attributes, and later style changes
 * either rebuild the window or patch it. Visibility changes reach CMVisibleChanged, which places,
 * shows or hides a top-level window and raises the matching event. WndProc routes a close message
 * to Close, which may post a release message that frees the form on a later pass.
 */
#include "forms/form.h"

#include "forms/application.h"
#include "forms/screen.h"
#include "winsys/input.h"
#include "winsys/queue.h"
#include "winsys/window.h"

namespace wm = winsys::msg;

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents,
                    csSetCaption,      csDoubleClicks, csGestures};
    InitVisible(false);
    InitColor(0xFF00000F); // button face
    InitParentFont(false);
    if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    BeforeDestruction();
}

void TCustomForm::BeforeDestruction() {
    if (created_) {
        // Cleared first, so a second call, such as the one from the destructor, does not raise
        // OnDestroy again.
        created_ = false;
        DoDestroy();
    }
    if (Screen) Screen->RemoveForm(this);
    TWinControl::BeforeDestruction();
}

void TCustomForm::AfterLoading() {
    if (created_) return;
    created_ = true;
    DoCreate();
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
}

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
    if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (border_style_ == value) return;
    border_style_ = value;
    // The border style takes effect in CreateParams, so an existing window has to be rebuilt.
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
    if (form_style_ == value) return;
    form_style_ = value;
    // Without a window the value is only stored; CreateParams adds TopMost when the window is
    // made.
    if (WindowHandle()) {
        std::uint32_t ex = winsys::window_ex_style(WindowHandle());
        winsys::set_window_ex_style(WindowHandle(), value == fsStayOnTop ? ex | winsys::ex_style::TopMost
                                                                         : ex & ~winsys::ex_style::TopMost);
    }
}

bool TCustomForm::ShowInTaskBar() const {
    return Application && Application->MainFormOnTaskBar && Application->MainForm() == this;
}

void TCustomForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // A top-level form becomes a popup instead of a child. Forms other than the main one are owned
    // by the main form's window; the main form, or any form when that handle is null, falls back
    // to the application's window.
    if (!Parent() && !ParentWindow()) {
        params.Style = (params.Style & ~winsys::style::Child) | winsys::style::Popup;
        if (Application && Application->MainForm() != this) params.WndOwner = Application->MainFormHandle();
        if (Application && !params.WndOwner) params.WndOwner = Application->Handle();
    }
    if (border_style_ == bsToolWindow || border_style_ == bsSizeToolWin)
        params.ExStyle |= winsys::ex_style::ToolWindow;
    if (form_style_ == fsStayOnTop) params.ExStyle |= winsys::ex_style::TopMost;
    if (ShowInTaskBar()) params.ExStyle |= winsys::ex_style::AppWindow;
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    if (WindowHandle() && !Parent() && !ParentWindow()) winsys::set_window_text(WindowHandle(), Caption());
}

bool TCustomForm::Showing() const {
    return TWinControl::Showing();
}

void TCustomForm::PlaceOnScreen() {
    if (Position != poScreenCenter && Position != poDesktopCenter) return;
    if (Parent() || ParentWindow() || !Screen) return;
    TRect area = Position == poScreenCenter ? Screen->WorkAreaRect() : Screen->DesktopRect();
    // Centres without resizing: a form 800 wide in an area starting at 0 and 1920 wide gets Left
    // 560. A form larger than the area starts before its edge.
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(),
              Height());
}

void TCustomForm::Show() {
    SetVisible(true);
    // Runs even if the form was already visible, so calling Show again brings activation back to
    // it.
    if (WindowHandle() && !Parent()) winsys::set_active_window(WindowHandle());
}

void TCustomForm::CMVisibleChanged(TMessage& m) {
    // An embedded form takes the ordinary control path, without the centring or the OnShow and
    // OnHide raised below.
    if (Parent() || ParentWindow()) {
        TWinControl::CMVisibleChanged(m);
        return;
    }
    if (Visible()) {
        // Placed before the window is shown, so it does not appear at the old position and then
        // jump.
        PlaceOnScreen();
        if (!Handle()) return;
        winsys::show_window(WindowHandle(), winsys::Show::Show);
        DoShow();
    } else if (WindowHandle()) {
        winsys::show_window(WindowHandle(), winsys::Show::Hide);
        DoHide();
    }
}

bool TCustomForm::Active() const {
    return WindowHandle() && winsys::active_window() == WindowHandle();
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == active_control_) return;
    // Null passes and clears the active control; the form itself and controls outside it are
    // ignored.
    if (control && (control == this || !ContainsControl(control))) return;
    active_control_ = control;
    // Asks to be told when the control is freed, so Notification can clear the pointer before it
    // dangles.
    if (control) control->FreeNotification(this);
    // In an inactive form the choice is only remembered, so focus is not pulled away from the
    // active window.
    if (control && Active() && control->CanFocus() && !control->Focused())
        if (winsys::Wnd h = control->Handle()) winsys::set_focus(h);
}

void TCustomForm::FocusChanged(TWinControl* control) {
    // Records a focus change that has already happened, so unlike SetActiveControl it does not set
    // the focus.
    if (control == active_control_ || control == this || !ContainsControl(control)) return;
    active_control_ = control;
    control->FreeNotification(this);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component && component == active_control_) active_control_ = nullptr;
    TWinControl::Notification(component, operation);
}

void TCustomForm::SetPixelsPerInch(int value) {
    if (value <= 0 || value == pixels_per_inch_) return;
    // Must run before the new density is stored, since the old one is the divisor: going from 96
    // to 144 scales by 144/96, turning a width of 200 into 300.
    if (Scaled) ChangeScale(value, pixels_per_inch_);
    pixels_per_inch_ = value;
    Font()->SetPixelsPerInch(value);
}

void TCustomForm::Close() {
    bool can_close = true;
    if (OnCloseQuery) OnCloseQuery(this, can_close);
    if (!can_close) return;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    // OnCloseQuery can veto first; caNone from OnClose is a second veto, taken before the main
    // form would end the application.
    if (action == caNone) return;
    if (Application && Application->MainForm() == this) Application->Terminate();
    Hide();
    // Freed from the message loop, never from inside one of its own handlers.
    if (action == caFree && WindowHandle()) winsys::post_message(WindowHandle(), CM_RELEASE, 0, 0);
}

void TCustomForm::WndProc(TMessage& m) {
    switch (m.Msg) {
    case wm::Close:
        Close();
        return;
    case CM_RELEASE:
        // The form may no longer exist after this call, so return without touching members or the
        // base handler.
        TComponent::Free(this);
        return;
    case wm::Activate:
        // The low 16 bits hold the activation state. After the event the message still goes on to
        // the base class.
        if ((m.WParam & 0xFFFF) != winsys::activate::Inactive) {
            if (OnActivate) OnActivate(this);
        } else if (OnDeactivate) {
            OnDeactivate(this);
        }
        break;
    default:
        break;
    }
    TWinControl::WndProc(m);
}
