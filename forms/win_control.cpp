/*
 * Backs controls with native windows and routes the messages of those windows into the control
 * tree. One window procedure finds the control in the window's user data and hands the message to
 * WndProc, which serves painting, focus, keys and the pointer, passes mouse messages on to
 * windowless children and leaves the rest to the default procedure. controls_ runs from the bottom
 * child to the top one: painting walks it forwards, hit testing backwards. Windows are made on
 * demand, a parent's before its children's. hover_control is shared by the controls of a thread
 * and must be cleared before the control it points to goes away.
 */
#include "forms/win_control.h"

#include "forms/application.h"
#include "forms/canvas.h"
#include "forms/form.h"
#include "forms/screen.h"
#include "winsys/cursor.h"
#include "winsys/input.h"
#include "winsys/keys.h"
#include "winsys/queue.h"

#include <algorithm>
#include <cstdio>

namespace {

namespace wm = winsys::msg;

// The control the pointer is over, for enter and leave (window thread).
thread_local TControl* hover_control = nullptr;

// Wheel messages lie in the mouse range but carry a screen position on Windows, where the other
// mouse messages carry a client one. WndProc therefore keeps them out of hover tracking and away
// from windowless children.
bool IsWheel(std::uint32_t msg) {
    return msg == wm::MouseWheel || msg == wm::MouseHWheel;
}

} // namespace

// A held key is reported as a negative state, its top bit being set. The Menu key is Alt.
TShiftState KeyboardStateToShiftState() {
    TShiftState s;
    if (winsys::key_state(winsys::vk::Shift) < 0) s.Include(ssShift);
    if (winsys::key_state(winsys::vk::Control) < 0) s.Include(ssCtrl);
    if (winsys::key_state(winsys::vk::Menu) < 0) s.Include(ssAlt);
    if (winsys::key_state(winsys::vk::LButton) < 0) s.Include(ssLeft);
    if (winsys::key_state(winsys::vk::RButton) < 0) s.Include(ssRight);
    if (winsys::key_state(winsys::vk::MButton) < 0) s.Include(ssMiddle);
    return s;
}

// One window class per copy of the framework in the process: two plug-ins that each carry the
// framework must not share a window procedure.
struct ControlWindowClass {
    static winsys::LResult Proc(winsys::Wnd window, winsys::Msg msg, winsys::WParam wparam,
                                winsys::LParam lparam) {
        auto* control = static_cast<TWinControl*>(winsys::user_data(window));
        // Windows without a control attached, such as one already past NcDestroy, get the default
        // treatment.
        if (!control) return winsys::default_window_proc(window, msg, wparam, lparam);
        if (!control->handle_) control->handle_ = window; // messages sent during creation
        TMessage m{msg, wparam, lparam, 0};
        control->WndProc(m);
        // NcDestroy is the last message a window receives, so the link is cut after the control
        // has handled it. This also clears handle_ in child controls whose windows the system
        // destroys along with the parent's.
        if (msg == wm::NcDestroy) {
            winsys::set_user_data(window, nullptr);
            if (control->handle_ == window) control->handle_ = 0;
        }
        return m.Result;
    }
    // The address of Proc differs between copies of the framework in one process, which makes the
    // class name differ as well. It is built once, on first use.
    static const std::u16string& Name() {
        static const std::u16string name = [] {
            char buffer[48];
            std::snprintf(buffer, sizeof buffer, "VornexControl.%p", reinterpret_cast<void*>(&Proc));
            return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
        }();
        return name;
    }
    static bool Ensure() {
        if (winsys::find_class(Name())) return true;
        return winsys::register_class(
            winsys::WindowClass{Name(), &Proc, winsys::class_style::DoubleClicks, 0});
    }
};

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), padding_(std::make_unique<TMargins>(0, 0, 0, 0)) {
    padding_->OnChange = TNotifyEvent(this, &TWinControl::PaddingChanged);
}

// BeforeDestruction may already have run by now; a second run finds no children and no window left
// to remove at this level.
TWinControl::~TWinControl() {
    BeforeDestruction();
}

// Children are freed from the top one down, and the loop ends because a freed child leaves
// controls_. The window goes after them, so each child can still take down its own window while
// the parent's exists.
void TWinControl::BeforeDestruction() {
    Destroying();
    // Children go with their parent, owned by it or not.
    while (!controls_.empty()) TComponent::Free(controls_.back());
    DestroyHandle();
    TControl::BeforeDestruction();
}

void TWinControl::ForgetControl(const TControl* control) {
    if (hover_control == control) hover_control = nullptr;
}

// The procedure is compared first because the user data of a foreign window means something else,
// and the cast would be wrong. A window made by another copy of the framework gives nullptr too.
TWinControl* TWinControl::FindControl(winsys::Wnd window) {
    if (!window || winsys::window_proc(window) != &ControlWindowClass::Proc) return nullptr;
    return static_cast<TWinControl*>(winsys::user_data(window));
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount()) return nullptr;
    return controls_[static_cast<std::size_t>(index)];
}

// A control contains itself; nullptr is contained nowhere.
bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

// The control must already have left its former parent, as only parent_ is overwritten here.
// CM_CONTROLLISTCHANGE goes out before the list changes and CM_CONTROLCHANGE after it, both with
// the control in WParam and 1 in LParam for an insertion. The new child goes to the end of the
// list, on top of its siblings.
void TWinControl::InsertControl(TControl* control) {
    if (!control || control->parent_ == this) return;
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<std::uintptr_t>(control), 1);
    controls_.push_back(control);
    control->parent_ = this;
    if (!control->IsLoading()) {
        control->Perform(CM_PARENTCOLORCHANGED);
        control->Perform(CM_PARENTFONTCHANGED);
        control->Perform(CM_PARENTSHOWHINTCHANGED);
    }
    control->UpdateAnchorRules();
    if (auto* win = dynamic_cast<TWinControl*>(control))
        win->UpdateControlState();
    else
        control->Invalidate();
    AlignControl(control);
    Perform(CM_CONTROLCHANGE, reinterpret_cast<std::uintptr_t>(control), 1);
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return;
    // The pointer may be over something deep inside the removed control, so the search climbs from
    // the hovered control to its ancestors.
    for (const TControl* c = hover_control; c; c = c->Parent())
        if (c == control) {
            hover_control = nullptr;
            break;
        }
    // A windowless control is drawn by its parent, so its area is invalidated while parent_ is
    // still set.
    if (!control->HasWindow()) control->Invalidate();
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        // The capture is given up before the window is destroyed, also when a control further
        // inside holds it.
        if (GetCaptureControl() && win->ContainsControl(GetCaptureControl())) SetCaptureControl(nullptr);
        win->DestroyHandle();
    } else if (GetCaptureControl() == control) {
        SetCaptureControl(nullptr);
    }
    if (!IsDestroying()) Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<std::uintptr_t>(control), 0);
    controls_.erase(std::find(controls_.begin(), controls_.end(), control));
    control->parent_ = nullptr;
    if (!IsDestroying()) {
        Perform(CM_CONTROLCHANGE, reinterpret_cast<std::uintptr_t>(control), 0);
        // An aligned control leaves room behind that its siblings may have to fill.
        if (control->Align() != alNone) Realign();
    }
}

// The position is in this control's client coordinates, and the topmost match wins. Each candidate
// is asked through CM_HITTEST with its own coordinates, so it can let the pointer through:
// position (50, 40) over a child at (30, 10) is tested as (20, 30). Skipped children do not block
// those below them.
TControl* TWinControl::ControlAtPos(TPoint pos, bool allow_disabled, bool allow_windowed) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (c->HasWindow() && !allow_windowed) continue;
        if (!c->Visible() || (!c->Enabled() && !allow_disabled)) continue;
        if (!c->BoundsRect().Contains(pos)) continue;
        TPoint local{pos.X - c->Left(), pos.Y - c->Top()};
        if (c->Perform(CM_HITTEST, 0, winsys::make_point_param(local.X, local.Y)) != 0) return c;
    }
    return nullptr;
}

TControl* TWinControl::DeepestControlAtPos(TPoint pos) const {
    TControl* found = nullptr;
    for (const TWinControl* level = this; level;) {
        TControl* c = level->ControlAtPos(pos, false, true);
        if (!c) break;
        found = c;
        pos = TPoint{pos.X - c->Left(), pos.Y - c->Top()};
        // The cast relies on HasWindow being true for TWinControl descendants only; a windowless
        // control has no children, so the search ends there.
        level = c->HasWindow() ? static_cast<const TWinControl*>(c) : nullptr;
    }
    return found;
}

void TWinControl::SetChildZOrder(TControl* child, bool top) {
    if (std::find(controls_.begin(), controls_.end(), child) == controls_.end()) return;
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<std::uintptr_t>(child), 2);
    // Looked up again because the handlers of the notification may have changed the list; the
    // control may even be gone from it.
    auto it = std::find(controls_.begin(), controls_.end(), child);
    if (it == controls_.end()) return;
    controls_.erase(it);
    if (top)
        controls_.push_back(child);
    else
        controls_.insert(controls_.begin(), child);
    // The window system stacks real windows itself and has to be told; a windowless child only
    // needs repainting in its new order.
    if (auto* win = dynamic_cast<TWinControl*>(child); win && win->HandleAllocated())
        winsys::set_window_pos(win->handle_, top ? winsys::place::Top : winsys::place::Bottom, 0, 0, 0, 0,
                               winsys::swp::NoMove | winsys::swp::NoSize | winsys::swp::NoActivate);
    else
        child->Invalidate();
    if (child->Align() != alNone) Realign();
}

void TWinControl::Broadcast(TMessage& message) {
    // Goes by index and reads the size each time, so a handler that changes the list leaves no
    // dangling iterator. The first child to set a result ends the round.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        controls_[i]->WndProc(message);
        if (message.Result != 0) return;
    }
}

// Window.

winsys::Wnd TWinControl::Handle() {
    // The result can be 0, when creation failed or the control is being destroyed, so callers must
    // check it.
    if (!handle_ && !IsDestroying()) CreateWnd();
    return handle_;
}

void TWinControl::CreateParams(TCreateParams& params) {
    params.Caption = Text();
    params.Style = winsys::style::ClipSiblings;
    params.ExStyle = 0;
    params.Bounds = BoundsRect();
    // Asking the parent for its handle creates the parent's window when needed, and so on up the
    // tree. With neither a parent nor a parent window the result is a top-level window.
    params.WndParent = Parent() ? Parent()->Handle() : parent_window_;
    if (params.WndParent) params.Style |= winsys::style::Child;
}

void TWinControl::CreateWnd() {
    if (!ControlWindowClass::Ensure()) return;
    TCreateParams params;
    CreateParams(params);
    if (Parent() && !params.WndParent) return; // the parent has no window
    winsys::CreateParams cp;
    cp.class_name = ControlWindowClass::Name();
    cp.title = params.Caption;
    // The window starts hidden whatever the style says; it is shown later, by UpdateControlState
    // for a child, once its place among its siblings and its own children are ready.
    cp.style = params.Style & ~winsys::style::Visible;
    cp.ex_style = params.ExStyle;
    cp.bounds = params.Bounds;
    cp.parent = params.WndParent;
    cp.owner = params.WndOwner;
    cp.user_data = this;
    winsys::Wnd created = winsys::create_window(cp);
    if (!created) return;
    handle_ = created;
    if (Parent()) {
        // Keep the window stacking in step with the control order: below the nearest windowed
        // sibling above this one that already has a window.
        auto& siblings = Parent()->controls_;
        // With siblings A, B, C from bottom to top, creating B looks at C first and puts B right
        // below it if C has a window.
        auto self = std::find(siblings.begin(), siblings.end(), this);
        winsys::Wnd above = winsys::place::Top;
        for (auto it = self == siblings.end() ? self : self + 1; it != siblings.end(); ++it)
            if (auto* w = dynamic_cast<TWinControl*>(*it); w && w->handle_) {
                above = w->handle_;
                break;
            }
        if (above != winsys::place::Top)
            winsys::set_window_pos(handle_, above, 0, 0, 0, 0,
                                   winsys::swp::NoMove | winsys::swp::NoSize | winsys::swp::NoActivate);
    }
    if (!Enabled()) winsys::enable_window(handle_, false);
    // Children could not get windows while this control had none, so they catch up now; each one
    // does the same for its own children.
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateControlState();
}

// handle_ stays set while the window is being destroyed, because the messages sent meanwhile still
// need it in DefaultHandler.
void TWinControl::DestroyWnd() {
    winsys::Wnd h = handle_;
    winsys::destroy_window(h);
    handle_ = 0;
}

void TWinControl::DestroyHandle() {
    if (!handle_) return;
    ControlState.Include(csDestroyingHandle);
    DestroyWnd();
    ControlState.Exclude(csDestroyingHandle);
}

void TWinControl::RecreateWnd() {
    if (!handle_) return;
    // Read before the window goes, as it cannot be asked afterwards.
    bool shown = Showing();
    DestroyHandle();
    if (!Parent() && !parent_window_) {
        // A top-level comes back as it was.
        if (shown && Handle()) winsys::show_window(handle_, winsys::Show::ShowNoActivate);
        return;
    }
    UpdateControlState();
}

void TWinControl::SetParentWindow(winsys::Wnd window) {
    // A parent window is for controls without a Parent; SetParent in turn drops it when a real
    // parent arrives.
    if (Parent() || parent_window_ == window) return;
    parent_window_ = window;
    if (handle_) {
        // Leaving every window: hidden rather than a stray window on the desktop.
        if (!window) winsys::show_window(handle_, winsys::Show::Hide);
        winsys::set_parent(handle_, window);
        winsys::set_window_pos(handle_, winsys::place::Top, Left(), Top(), Width(), Height(),
                               winsys::swp::NoActivate);
    }
    UpdateControlState();
}

void TWinControl::SetParent(TWinControl* parent) {
    if (parent && parent_window_) parent_window_ = 0;
    TControl::SetParent(parent);
}

// Brings the window in line with Visible. Nothing happens until the container has a window, and a
// hidden control gets none until it is first shown. A top-level control has no container and is
// left alone here.
void TWinControl::UpdateControlState() {
    if (IsDestroying()) return;
    bool container = Parent() ? Parent()->HandleAllocated() : parent_window_ != 0;
    if (!container) return;
    if (Visible()) {
        if (!Handle()) return;
        winsys::show_window(handle_, winsys::Show::ShowNoActivate);
    } else if (handle_) {
        winsys::show_window(handle_, winsys::Show::Hide);
    }
}

bool TWinControl::Showing() const {
    return handle_ && winsys::is_window_visible(handle_);
}

TPoint TWinControl::ClientOrigin() const {
    if (handle_) return winsys::client_to_screen(handle_, TPoint{0, 0});
    return TControl::ClientOrigin();
}

// Focus.

bool TWinControl::CanFocus() const {
    // One hidden or disabled ancestor is enough to rule the focus out.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const {
    return handle_ && winsys::focus_window() == handle_;
}

void TWinControl::SetFocus() {
    // The form learns of its active control before the focus moves. A form is not made its own
    // active control.
    if (TCustomForm* form = GetParentForm(this); form && form != this) form->SetActiveControl(this);
    if (winsys::Wnd h = Handle()) winsys::set_focus(h);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::UpdateBounds(int left, int top, int width, int height) {
    bool resized = width != Width() || height != Height();
    // The new bounds are stored before the window moves, so a Size or Move message sent by that
    // call finds them equal in WndProc and does not start a second update.
    TControl::UpdateBounds(left, top, width, height);
    if (handle_)
        winsys::set_window_pos(handle_, 0, left, top, width, height,
                               winsys::swp::NoZOrder | winsys::swp::NoActivate |
                                   (resized ? 0u : static_cast<std::uint32_t>(winsys::swp::NoSize)));
    if (resized) Realign();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    Realign();
}

// Scales by M / D: a padding of 8 with M 144 and D 96 becomes 12. Alignment is held back so
// children are not laid out against half-scaled sizes, and the anchor rules are taken again once
// this control has its final size.
void TWinControl::ChangeScale(int M, int D) {
    if (M == D || D == 0) return;
    DisableAlign();
    padding_->SetBounds(MulDiv(padding_->Left(), M, D), MulDiv(padding_->Top(), M, D),
                        MulDiv(padding_->Right(), M, D), MulDiv(padding_->Bottom(), M, D));
    for (TControl* c : std::vector<TControl*>(controls_)) c->ChangeScale(M, D);
    TControl::ChangeScale(M, D);
    for (TControl* c : controls_) c->UpdateAnchorRules();
    EnableAlign();
}

// Painting requests.

void TWinControl::Invalidate() {
    if (handle_) winsys::invalidate_rect(handle_, nullptr, !ControlStyle.Contains(csOpaque));
}

void TWinControl::InvalidateRect(const TRect& r) {
    if (handle_) winsys::invalidate_rect(handle_, &r, !ControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
    if (handle_) winsys::update_window(handle_);
}

// Notifications.

void TWinControl::CMVisibleChanged(TMessage& m) {
    UpdateControlState();
    TControl::CMVisibleChanged(m);
}

void TWinControl::CMEnabledChanged(TMessage& m) {
    if (handle_) winsys::enable_window(handle_, Enabled());
    TControl::CMEnabledChanged(m);
}

void TWinControl::CMColorChanged(TMessage& m) {
    TControl::CMColorChanged(m);
    TMessage notice{CM_PARENTCOLORCHANGED, 0, 0, 0};
    // Runs over a copy, since a child's handler may change controls_ and spoil the iteration.
    for (TControl* c : std::vector<TControl*>(controls_)) c->WndProc(notice);
}

void TWinControl::CMFontChanged(TMessage& m) {
    TControl::CMFontChanged(m);
    TMessage notice{CM_PARENTFONTCHANGED, 0, 0, 0};
    for (TControl* c : std::vector<TControl*>(controls_)) c->WndProc(notice);
}

void TWinControl::CMShowHintChanged(TMessage& m) {
    TControl::CMShowHintChanged(m);
    TMessage notice{CM_PARENTSHOWHINTCHANGED, 0, 0, 0};
    for (TControl* c : std::vector<TControl*>(controls_)) c->WndProc(notice);
}

void TWinControl::CMTextChanged(TMessage& m) {
    if (handle_) winsys::set_window_text(handle_, Text());
    TControl::CMTextChanged(m);
}

void TWinControl::CMDialogChar(TMessage& m) {
    // Windowed children broadcast in their turn, so the character travels down the tree until one
    // control claims it.
    Broadcast(m);
}

// The window procedure.

void TWinControl::DefaultHandler(TMessage& message) {
    if (handle_)
        message.Result = winsys::default_window_proc(handle_, message.Msg, message.WParam, message.LParam);
}

void TWinControl::WndProc(TMessage& m) {
    if (m.Msg >= wm::MouseFirst && m.Msg <= wm::MouseLast) {
        if (!IsWheel(m.Msg)) {
            // Hover is updated before the message is delivered, so a control gets its
            // CM_MOUSEENTER ahead of the first move or click.
            TrackMouseControl(TPoint{winsys::param_x(m.LParam), winsys::param_y(m.LParam)});
            if (IsControlMouseMsg(m)) return;
        }
        TControl::WndProc(m);
        return;
    }
    switch (m.Msg) {
    case wm::Paint:
        WMPaint(m);
        return;
    case wm::EraseBackground:
        // A nonzero result tells the system that erasing is done, which avoids a flash of
        // background before painting.
        m.Result = 1;
        return; // the paint covers the background
    case wm::SetCursor:
        HandleSetCursor(m);
        return;
    case wm::MouseActivate:
        HandleMouseActivate(m);
        return;
    case wm::KeyDown:
    case wm::KeyUp:
    case wm::SysKeyDown:
    case wm::SysKeyUp:
    case wm::Char:
    case wm::SysChar:
        HandleKey(m);
        return;
    case wm::SetFocus:
        // The form hears of the new focus before OnEnter runs, so handlers find it up to date.
        if (TCustomForm* form = GetParentForm(this); form && form != this) form->FocusChanged(this);
        DoEnter();
        DefaultHandler(m);
        return;
    case wm::KillFocus:
        DoExit();
        DefaultHandler(m);
        return;
    case wm::CaptureChanged:
        // Another window took the capture: the captured control of this window loses it.
        if (TControl* cap = GetCaptureControl(); cap && static_cast<winsys::Wnd>(m.LParam) != handle_) {
            TPoint offset;
            if (cap->WindowedAncestor(offset) == this) CaptureControlLost();
        }
        DefaultHandler(m);
        return;
    case wm::MouseLeave:
        // A windowed child gets a MouseLeave of its own, so only this control and its windowless
        // children are dealt with here.
        if (hover_control &&
            (hover_control == this || (!hover_control->HasWindow() && hover_control->Parent() == this))) {
            TControl* left = hover_control;
            hover_control = nullptr;
            left->Perform(CM_MOUSELEAVE);
        }
        DefaultHandler(m);
        return;
    case wm::Size:
    case wm::Move: {
        // A top-level moved or sized by the window system: take its bounds over.
        if (!Parent() && handle_) {
            TRect b = winsys::window_bounds(handle_);
            if (b != BoundsRect()) {
                bool resized = b.Width() != Width() || b.Height() != Height();
                // The inherited version only takes the bounds over; the one of this class would
                // position the window again.
                TControl::UpdateBounds(b.Left, b.Top, b.Width(), b.Height());
                if (resized) {
                    Realign();
                    Resize();
                }
            }
        }
        DefaultHandler(m);
        return;
    }
    default:
        break;
    }
    // The framework's own messages mean nothing to the default window procedure, so they end at
    // TControl.
    if (m.Msg >= CM_BASE || m.Msg == WM_CONTEXTMENU) {
        TControl::WndProc(m);
        return;
    }
    DefaultHandler(m);
}

// Returns true when a windowless child took the message. While this window has the capture only
// the capturing child can be the target, even with the pointer outside it. Positions are shifted
// to the child: (120, 45) over a child at (100, 40) arrives as (20, 5), and under capture they can
// turn negative.
bool TWinControl::IsControlMouseMsg(TMessage& m) {
    TControl* target = nullptr;
    TControl* cap = GetCaptureControl();
    TPoint p{winsys::param_x(m.LParam), winsys::param_y(m.LParam)};
    if (cap && winsys::capture_window() == handle_) {
        if (cap->Parent() == this && !cap->HasWindow()) target = cap;
    } else {
        target = ControlAtPos(p, false);
    }
    if (!target) return false;
    m.Result =
        target->Perform(m.Msg, m.WParam, winsys::make_point_param(p.X - target->Left(), p.Y - target->Top()));
    return true;
}

void TWinControl::TrackMouseControl(TPoint client) {
    TControl* now = ControlAtPos(client, false);
    if (!now) now = this;
    if (now == hover_control) return;
    TControl* old = hover_control;
    hover_control = now;
    if (old) old->Perform(CM_MOUSELEAVE);
    // The leave handler may have removed the new control or moved the hover on; only a control
    // that is still current gets the enter notice.
    if (hover_control == now) now->Perform(CM_MOUSEENTER);
}

void TWinControl::HandleSetCursor(TMessage& m) {
    // The low word holds the hit code, read as signed because some codes are negative.
    int hit = static_cast<std::int16_t>(m.LParam & 0xFFFF);
    if (hit == winsys::hit::Client && Screen) {
        TCursor cursor = Screen->Cursor();
        if (cursor == crDefault) {
            TControl* target = GetCaptureControl();
            TPoint offset;
            // The capturing control counts only if it belongs to this window. Otherwise the
            // control under the pointer decides, a disabled one included, and after it this
            // control's own cursor.
            if (!target || target->WindowedAncestor(offset) != this)
                target = ControlAtPos(ScreenToClient(winsys::cursor_pos()), true);
            cursor = target ? target->Cursor() : crDefault;
            if (cursor == crDefault) cursor = Cursor();
        }
        if (cursor != crDefault) {
            winsys::set_cursor(Screen->Cursors(cursor));
            m.Result = 1;
            return;
        }
        // The parent windows may decide first; when none does, the screen's default shape shows,
        // which may be a replacement of the platform's.
        DefaultHandler(m);
        if (!m.Result) {
            winsys::set_cursor(Screen->Cursors(crDefault));
            m.Result = 1;
        }
        return;
    }
    DefaultHandler(m);
}

void TWinControl::HandleMouseActivate(TMessage& m) {
    // The control under the pointer decides first, then its parents.
    int hit = static_cast<std::int16_t>(m.LParam & 0xFFFF);
    // The high word holds the mouse message that caused the activation, from which the button is
    // told; anything but right or middle counts as left.
    auto message = static_cast<std::uint32_t>((m.LParam >> 16) & 0xFFFF);
    TMouseButton button = message == wm::RButtonDown   ? mbRight
                          : message == wm::MButtonDown ? mbMiddle
                                                       : mbLeft;
    TPoint p = ScreenToClient(winsys::cursor_pos());
    TControl* target = ControlAtPos(p, false);
    if (!target) target = this;
    TPoint local = target == this ? p : TPoint{p.X - target->Left(), p.Y - target->Top()};
    TMouseActivate answer = target->MouseActivate(button, KeyboardStateToShiftState(), local.X, local.Y, hit);
    switch (answer) {
    case maActivate:
        m.Result = winsys::mouse_activate::Activate;
        return;
    case maActivateAndEat:
        m.Result = winsys::mouse_activate::ActivateAndEat;
        return;
    case maNoActivate:
        m.Result = winsys::mouse_activate::NoActivate;
        return;
    case maNoActivateAndEat:
        m.Result = winsys::mouse_activate::NoActivateAndEat;
        return;
    default:
        DefaultHandler(m);
        return;
    }
}

void TWinControl::HandleKey(TMessage& m) {
    if (m.Msg == wm::Char || m.Msg == wm::SysChar) {
        char16_t ch = static_cast<char16_t>(m.WParam);
        if (m.Msg == wm::Char) KeyPress(ch);
        // A handler swallows the character by setting it to 0. SysChar, typed with Alt, skips
        // KeyPress and goes straight to the accelerators.
        if (ch == 0) return;
        // Unused characters may be accelerators of the form's controls.
        if (TCustomForm* form = GetParentForm(this)) {
            if (form->Perform(CM_DIALOGCHAR, ch, m.LParam) != 0) return;
        }
        DefaultHandler(m);
        return;
    }
    // The control is offered the key under a shifted message number first; a nonzero answer keeps
    // it from the key events and the default handling.
    if (Perform(CN_BASE + m.Msg, m.WParam, m.LParam) != 0) {
        m.Result = 0; // claimed by the control
        return;
    }
    std::uint16_t key = static_cast<std::uint16_t>(m.WParam);
    TShiftState shift = KeyboardStateToShiftState();
    if (m.Msg == wm::KeyDown || m.Msg == wm::SysKeyDown)
        KeyDown(key, shift);
    else
        KeyUp(key, shift);
    if (key == 0) return;
    // Handlers get the key by reference: 0 has ended it above, and another value replaces the
    // original for the default handling.
    m.WParam = key;
    DefaultHandler(m);
}

void TWinControl::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(std::uint16_t& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

// Painting.

void TWinControl::WMPaint(TMessage&) {
    if (!handle_) return;
    winsys::PaintInfo info;
    if (!winsys::begin_paint(handle_, info)) return;
    PaintHandler(info);
    // Needed after each begin_paint that succeeded, or the area would stay marked for painting.
    winsys::end_paint(handle_, info);
}

void TWinControl::PaintHandler(const winsys::PaintInfo& info) {
    TCanvas canvas;
    canvas.SetTarget(&info.target);
    // The control's own surface goes first, since the windowless children are drawn over it into
    // the same target.
    PaintWindow(canvas);
    PaintControls(info, nullptr);
}

void TWinControl::PaintWindow(TCanvas& canvas) {
    canvas.Brush.Color = Color();
    canvas.FillRect(canvas.ClipRect());
}

void TWinControl::PaintControls(const winsys::PaintInfo& info, TControl* first) {
    auto start = controls_.begin();
    // Painting starts at first and goes upwards; if first is not a child, nothing is painted.
    if (first) start = std::find(controls_.begin(), controls_.end(), first);
    for (auto it = start; it != controls_.end(); ++it) {
        TControl* c = *it;
        if (c->HasWindow() || !c->Visible()) continue;
        TRect bounds = c->BoundsRect();
        const winsys::PixelTarget& t = info.target;
        // Child bounds are in client coordinates and the target's clip is in buffer ones, so the
        // origin is added: with origin (10, 20), bounds 5, 5, 25, 15 become 15, 25, 35, 35. It is
        // taken off again below for info.clip.
        TRect in_buffer{bounds.Left + t.origin.X, bounds.Top + t.origin.Y, bounds.Right + t.origin.X,
                        bounds.Bottom + t.origin.Y};
        TRect clip = winsys::intersect_rects(in_buffer, t.clip);
        if (winsys::rect_empty(clip) ||
            !info.clip.intersects(TRect{clip.Left - t.origin.X, clip.Top - t.origin.Y,
                                        clip.Right - t.origin.X, clip.Bottom - t.origin.Y}))
            continue;
        // Each child gets its own copy of the target, with its corner as origin and its visible
        // part as clip, so it draws from (0, 0) and cannot affect the next sibling's target.
        winsys::PixelTarget sub = t;
        sub.origin = TPoint{in_buffer.Left, in_buffer.Top};
        sub.clip = clip;
        c->PaintControl(sub);
    }
}
