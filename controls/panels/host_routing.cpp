#include "controls/panels/host_routing.h"

#include "forms/form.h"
#include "forms/win_control.h"
#include "winsys/input.h"
#include "winsys/queue.h"
#include "winsys/window.h"

namespace {

namespace wm = winsys::msg;

// Reaches the form's own key handlers (they raise OnKeyDown and OnKeyUp).
struct TKeyAccess : TWinControl {
    static void Down(TWinControl* c, std::uint16_t& key, TShiftState s) {
        (c->*(&TKeyAccess::KeyDown))(key, s);
    }
    static void Up(TWinControl* c, std::uint16_t& key, TShiftState s) { (c->*(&TKeyAccess::KeyUp))(key, s); }
};

// The form whose wheel message is being handed to a control: when it comes back up the parent
// chain the form's own wheel handling runs.
thread_local TWinControl* t_wheel_form = nullptr;

// Set while a form passes a key on to its parent window.
thread_local bool t_passing_key = false;

// The framework's focused control: the active control of the form the routing form is part of.
TWinControl* FocusedControl(TWinControl* form) {
    TCustomForm* parent_form = GetParentForm(form);
    return parent_form ? parent_form->ActiveControl() : nullptr;
}

// A key notice goes first to the focused control; the form itself never gets it back from
// there, which would loop.
bool OfferKeyNotice(TWinControl* form, TMessage& m) {
    TWinControl* focused = FocusedControl(form);
    if (!focused || focused == form) return false;
    m.Result = focused->Perform(m.Msg, m.WParam, m.LParam);
    return m.Result != 0;
}

bool RouteKey(TWinControl* form, TMessage& m) {
    // A key passed on by a form nested in this one was offered as a notice there already.
    if (!t_passing_key && form->Perform(CN_BASE + m.Msg, m.WParam, m.LParam) != 0) {
        m.Result = 0; // claimed
        return true;
    }
    std::uint16_t key = static_cast<std::uint16_t>(m.WParam);
    const TShiftState shift = KeyboardStateToShiftState();
    if (m.Msg == wm::KeyDown || m.Msg == wm::SysKeyDown)
        TKeyAccess::Down(form, key, shift);
    else
        TKeyAccess::Up(form, key, shift);
    m.Result = 0;
    if (key == 0) return true; // used by the form
    const winsys::Wnd host = form->HandleAllocated() ? winsys::parent_window(form->WindowHandle()) : 0;
    if (host) {
        const bool passing = t_passing_key;
        t_passing_key = true;
        m.Result = winsys::send_message(host, m.Msg, key, m.LParam);
        t_passing_key = passing;
    } else if (form->HandleAllocated())
        m.Result = winsys::default_window_proc(form->WindowHandle(), m.Msg, key, m.LParam);
    return true;
}

bool RouteWheel(TWinControl* form, TMessage& m) {
    if (t_wheel_form == form) return false; // came back from a child: the form's own handling
    m.Result = 1;                           // always handled
    const winsys::Wnd capture = winsys::capture_window();
    if (capture && capture != form->WindowHandle()) return true; // swallowed while another window drags
    TControl* target = form->DeepestControlAtPos(form->ScreenToClient(winsys::param_point(m.LParam)));
    TWinControl* previous = t_wheel_form;
    t_wheel_form = form;
    if (target)
        target->Perform(m.Msg, m.WParam, m.LParam);
    else
        form->Perform(m.Msg, m.WParam, m.LParam);
    t_wheel_form = previous;
    return true;
}

} // namespace

bool RouteToHost(TWinControl* form, TMessage& m) {
    switch (m.Msg) {
    case wm::KeyDown:
    case wm::KeyUp:
    case wm::SysKeyDown:
    case wm::SysKeyUp:
        return RouteKey(form, m);
    case wm::MouseWheel:
    case wm::MouseHWheel:
        return RouteWheel(form, m);
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_SYSKEYDOWN:
    case CN_SYSKEYUP:
        return OfferKeyNotice(form, m);
    case CM_DIALOGKEY:
        form->Broadcast(m);
        return true;
    default:
        return false;
    }
}
