/*
 * Implements the behaviour common to controls with and without a window of their own: position,
 * properties, layout requests, repainting and input. Many property setters store the value and
 * then send the control a CM_ message through Perform, so that WndProc and its handlers react to
 * the change in one place. Mouse messages enter by the same WndProc, are sorted out in HandleMouse
 * and end in methods such as MouseDown and Click, which raise the events. Repaint and align
 * requests go up to the parent, as do wheel and context menu messages that the control does not
 * handle. The control that holds the mouse is remembered per thread in capture_control.
 */
#include "forms/control.h"

#include "forms/application.h"
#include "forms/form.h"
#include "forms/popup_menu.h"
#include "forms/win_control.h"
#include "winsys/cursor.h"
#include "winsys/input.h"
#include "winsys/keys.h"
#include "winsys/queue.h"
#include "winsys/window.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Input bookkeeping of the window thread.
thread_local TControl* capture_control = nullptr;

} // namespace

int MulDiv(int number, int numerator, int denominator) {
    // A zero denominator gives -1 instead of a division fault. The product is formed in 64 bits,
    // so two large int factors cannot overflow it.
    if (denominator == 0) return -1;
    long long product = static_cast<long long>(number) * numerator;
    // Rounds half away from zero, like the platform's MulDiv.
    long long half = std::llabs(denominator) / 2;
    // Works on absolute values and puts the sign back afterwards, because integer division cuts
    // towards zero. For -5 * 1 / 2 the product is -5 and half is 1, so (5 + 1) / 2 = 3 and the
    // result is -3.
    long long q = (product >= 0) == (denominator > 0)
                      ? (std::llabs(product) + half) / std::llabs(denominator)
                      : -((std::llabs(product) + half) / std::llabs(denominator));
    return static_cast<int>(q);
}

TShiftState KeysToShiftState(std::uintptr_t keys) {
    TShiftState s;
    if (keys & winsys::mk::Shift) s.Include(ssShift);
    if (keys & winsys::mk::Control) s.Include(ssCtrl);
    if (keys & winsys::mk::LButton) s.Include(ssLeft);
    if (keys & winsys::mk::RButton) s.Include(ssRight);
    if (keys & winsys::mk::MButton) s.Include(ssMiddle);
    if (keys & winsys::mk::XButton1) s.Include(ssX1);
    if (keys & winsys::mk::XButton2) s.Include(ssX2);
    // The key flags of a mouse message have no bit for Alt, so the keyboard state is asked; a
    // negative value means the key is down.
    if (winsys::key_state(winsys::vk::Menu) < 0) s.Include(ssAlt);
    return s;
}

// A hint may hold two texts split at the first bar: "Open|Opens a file" gives "Open" here and
// "Opens a file" from GetLongHint. Without a bar both return the whole text.
std::u16string GetShortHint(std::u16string_view hint) {
    std::size_t p = hint.find(u'|');
    return std::u16string(p == std::u16string_view::npos ? hint : hint.substr(0, p));
}

std::u16string GetLongHint(std::u16string_view hint) {
    std::size_t p = hint.find(u'|');
    return std::u16string(p == std::u16string_view::npos ? hint : hint.substr(p + 1));
}

TControl* GetCaptureControl() {
    return capture_control;
}

void SetCaptureControl(TControl* control) {
    if (!control) {
        // Cleared before the release, so a capture-changed notice that arrives during the call
        // already finds no capturing control.
        capture_control = nullptr;
        winsys::release_capture();
        return;
    }
    // The window system can only give the mouse to a window, so a control without one captures
    // through its parent. If there is no parent or no handle, the present capture stays as it is.
    TWinControl* window = control->HasWindow() ? static_cast<TWinControl*>(control) : control->Parent();
    if (!window) return;
    winsys::Wnd handle = window->Handle();
    if (!handle) return;
    // Named before the window system moves the capture: the old window's capture-changed notice
    // then sees that the capture went on inside the framework, not that it was taken away.
    capture_control = control;
    winsys::set_capture(handle);
}

void CaptureControlLost() {
    // Only forgets the control. It does not release anything, since the window system has already
    // moved the capture elsewhere.
    capture_control = nullptr;
}

TCustomForm* GetParentForm(const TControl* control) {
    const TControl* top = control;
    while (top && top->Parent()) top = top->Parent();
    // Yields null when the topmost control is not a form, as in a tree that has not been placed on
    // one yet, and also for a null control.
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), font_(std::make_unique<TFont>()), margins_(std::make_unique<TMargins>(3, 3, 3, 3)) {
    ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csGestures};
    // From here on a change to the font object itself reaches the control, and FontChanged then
    // stops it from following the parent's font.
    font_->OnChange = TNotifyEvent(this, &TControl::FontChanged);
    margins_->OnChange = TNotifyEvent(this, &TControl::MarginsChanged);
}

TControl::~TControl() {
    BeforeDestruction();
}

void TControl::BeforeDestruction() {
    // Everything that could still lead input or layout to this control is cut before the base
    // class takes the component apart. After Free the destructor runs these steps a second time,
    // so each must tolerate being repeated: by then the capture is gone and SetParent finds the
    // parent already null.
    Destroying();
    if (capture_control == this) SetCaptureControl(nullptr);
    TWinControl::ForgetControl(this);
    if (Application) Application->ControlDestroyed(this);
    SetParent(nullptr);
    TComponent::BeforeDestruction();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    // Climbs from the new parent to the top. A control placed under itself would close a loop, and
    // upward walks such as the one in GetParentForm would never end, so such a request is silently
    // ignored. A null parent skips the walk and just detaches.
    for (const TControl* p = parent; p; p = p->Parent())
        if (p == this) return; // a control cannot hold itself
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

void TControl::SetZOrder(bool top) {
    if (parent_) parent_->SetChildZOrder(this, top);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become zero, so the code below can rely on widths and heights of at least 0.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    bool resized = width != width_ || height != height_;
    // A control without a window is drawn on its parent's surface, so both the area it leaves and
    // the area it enters must be redrawn. Hence one Invalidate with the old bounds and one with
    // the new.
    bool repaint = !HasWindow() && parent_ && visible_;
    if (repaint) Invalidate();
    UpdateBounds(left, top, width, height);
    if (repaint) Invalidate();
    // While csAligning is set the move comes from a layout pass. Taking new anchor distances then
    // would overwrite the reference the layout works from, and asking for another align would
    // start the layout again from within.
    if (!ControlState.Contains(csAligning)) {
        UpdateAnchorRules();
        RequestAlign();
    }
    // OnResize is raised only when the size changed, not on a plain move, and stays quiet during
    // loading.
    if (resized && !IsLoading()) Resize();
}

void TControl::UpdateBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void TControl::SetClientSize(int width, int height) {
    TRect client = ClientRect();
    // Keeps the difference between outer and client size. With a width of 200 and a client width
    // of 190, asking for 300 gives 200 - 190 + 300 = 310.
    SetBounds(left_, top_, width_ - client.Width() + width, height_ - client.Height() + height);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

TPoint TControl::ClientOrigin() const {
    // Without a parent the position is itself taken as screen coordinates; otherwise the offsets
    // of the parents add up on the way back.
    if (!parent_) return TPoint{left_, top_};
    TPoint p = parent_->ClientOrigin();
    return TPoint{p.X + left_, p.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint p) const {
    TPoint o = ClientOrigin();
    return TPoint{p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    TPoint o = ClientOrigin();
    return TPoint{p.X - o.X, p.Y - o.Y};
}

TPoint TControl::ClientToParent(TPoint p, const TWinControl* ancestor) const {
    // A null ancestor means the direct parent. An ancestor that is not above this control is never
    // met, and the sum then runs to the top of the tree. For a control at (10, 5) in a panel at
    // (20, 30), the point (1, 1) becomes (31, 36) in the panel's parent.
    const TControl* target = ancestor ? ancestor : parent_;
    for (const TControl* c = this; c && c != target; c = c->parent_) {
        p.X += c->left_;
        p.Y += c->top_;
    }
    return p;
}

TPoint TControl::ParentToClient(TPoint p, const TWinControl* ancestor) const {
    // The mapping is a pure shift, so subtracting the mapped origin reverses it.
    TPoint zero = ClientToParent(TPoint{0, 0}, ancestor);
    return TPoint{p.X - zero.X, p.Y - zero.Y};
}

// Finds the nearest control with a window, starting with this one, and sets offset to the position
// of this control's origin in it. A control that has a window gets itself and (0, 0); the result
// is null if there is no window up to the top.
TWinControl* TControl::WindowedAncestor(TPoint& offset) const {
    offset = TPoint{0, 0};
    const TControl* c = this;
    while (c && !c->HasWindow()) {
        offset.X += c->left_;
        offset.Y += c->top_;
        c = c->parent_;
    }
    return static_cast<TWinControl*>(const_cast<TControl*>(c));
}

void TControl::SetVisible(bool value) {
    if (visible_ == value) return;
    // Must come before the flag changes, because InvalidateRect ignores an invisible control and
    // the area it leaves would not be redrawn. For the same reason the call for showing comes
    // after the change.
    if (!value) Invalidate();
    visible_ = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0);
    if (value) Invalidate();
    RequestAlign();
}

bool TControl::Showing() const {
    // True only if the whole chain of parents agrees; a visible control on a hidden panel is not
    // showing.
    return visible_ && parent_ && parent_->Showing();
}

void TControl::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor value) {
    // Setting the colour the control already has still matters while it follows its parent: it
    // then keeps that colour as its own.
    if (color_ == value && !parent_color_) return;
    color_ = value;
    parent_color_ = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
    if (parent_color_ == value) return;
    parent_color_ = value;
    // Turning the flag on fetches the parent's colour at once. Turning it off keeps the present
    // colour, and without a parent the fetch waits, for example until Loaded.
    if (value && parent_) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::FontChanged(TObject*) {
    // A font set on the control itself stops following the parent.
    parent_font_ = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) {
    if (parent_font_ == value) return;
    parent_font_ = value;
    if (value && parent_) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetText(std::u16string_view value) {
    if (text_ == value) return;
    text_ = value;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool value) {
    if (show_hint_ == value && !parent_show_hint_) return;
    show_hint_ = value;
    parent_show_hint_ = false;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
    if (parent_show_hint_ == value) return;
    parent_show_hint_ = value;
    if (value && parent_) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* value) {
    if (popup_menu_ == value) return;
    // The old link stays: the other side may rely on it, and a notice that no longer matches is
    // ignored.
    popup_menu_ = value;
    // Asks the menu to announce its end, so that Notification can clear popup_menu_ before the
    // pointer goes stale.
    if (value) value->FreeNotification(this);
}

TPopupMenu* TControl::GetPopupMenu() const {
    return popup_menu_;
}

void TControl::Notification(TComponent* component, TOperation operation) {
    // Only the current menu matters here. A former menu may still send its notice, since its link
    // was kept, and must not clear the new one.
    if (operation == opRemove && component && component == popup_menu_) popup_menu_ = nullptr;
    TComponent::Notification(component, operation);
}

void TControl::SetCursor(TCursor value) {
    if (cursor_ == value) return;
    cursor_ = value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetAlign(TAlign value) {
    if (align_ == value) return;
    TAlign old = align_;
    align_ = value;
    // Each alignment brings its own anchors and replaces those set before. Returning to alNone
    // gives left and top, not the earlier set.
    anchors_ = TAnchors{akLeft, akTop};
    switch (value) {
    case alTop:
        anchors_ = {akLeft, akTop, akRight};
        break;
    case alBottom:
        anchors_ = {akLeft, akRight, akBottom};
        break;
    case alLeft:
        anchors_ = {akLeft, akTop, akBottom};
        break;
    case alRight:
        anchors_ = {akRight, akTop, akBottom};
        break;
    case alClient:
        anchors_ = {akLeft, akTop, akRight, akBottom};
        break;
    default:
        break;
    }
    if (old != alNone || value != alNone) RequestAlign();
}

void TControl::SetAnchors(TAnchors value) {
    if (anchors_ == value) return;
    anchors_ = value;
    // The present position becomes the new reference, so changing the anchors does not move the
    // control by itself.
    UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool value) {
    if (align_with_margins_ == value) return;
    align_with_margins_ = value;
    RequestAlign();
}

void TControl::MarginsChanged(TObject*) {
    if (align_with_margins_) RequestAlign();
}

void TControl::UpdateAnchorRules() {
    // Without a parent there is nothing to measure against, and during loading the bounds are not
    // final. The rules are marked invalid until Loaded or a later change takes them again.
    if (!parent_ || IsLoading()) {
        anchor_rules_.valid = false;
        return;
    }
    TRect client = parent_->ClientRect();
    parent_->AdjustClientRect(client);
    anchor_rules_.left = left_;
    anchor_rules_.top = top_;
    // The right and bottom distances run from the control's far edge to that of the parent's
    // adjusted client area. With a right edge of 300, a control at left 20 and 100 wide stores 300
    // - 120 = 180. The client size is stored too, as the size these distances belong to.
    anchor_rules_.right = client.Right - (left_ + width_);
    anchor_rules_.bottom = client.Bottom - (top_ + height_);
    anchor_rules_.parent_width = client.Width();
    anchor_rules_.parent_height = client.Height();
    anchor_rules_.valid = true;
}

void TControl::RequestAlign() {
    if (parent_) parent_->AlignControl(this);
}

TRect TControl::GetRect_Opacity() const {
    // An alpha of 256, not 255, counts as fully opaque here. Anything less, or a missing csOpaque,
    // reports an empty rectangle, meaning that no part is sure to cover what lies behind.
    if (ControlStyle.Contains(csOpaque) && FPaintAlpha >= 256) return ClientRect();
    return TRect{};
}

void TControl::DoTouch(const winsys::TouchInput& input) {
    if (OnTouch) OnTouch(this, input);
}

void TControl::Invalidate() {
    InvalidateRect(Rect(0, 0, width_, height_));
}

void TControl::InvalidateRect(const TRect& r) {
    if (!parent_ || !visible_) return;
    // Shifted into the parent's coordinates and cut to the control's bounds, so it cannot mark its
    // neighbours. A control at (10, 10), 50 wide and 20 high, asked for (40, 0, 80, 20) gets (50,
    // 10, 90, 30) and passes on (50, 10, 60, 30).
    TRect moved{r.Left + left_, r.Top + top_, r.Right + left_, r.Bottom + top_};
    parent_->InvalidateRect(winsys::intersect_rects(moved, BoundsRect()));
}

void TControl::Update() {
    if (parent_) parent_->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

bool TControl::MouseCapture() const {
    return capture_control == this;
}

void TControl::SetMouseCapture(bool value) {
    // Also keeps a control that does not hold the capture from releasing the one held by another
    // control.
    if (MouseCapture() == value) return;
    SetCaptureControl(value ? this : nullptr);
}

std::intptr_t TControl::Perform(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) {
    TMessage m{msg, wparam, lparam, 0};
    // A direct call, not a posted message: the handlers have finished when Perform returns, and
    // Result is 0 unless one of them set it.
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& m) {
    namespace wm = winsys::msg;
    // The whole mouse range goes to HandleMouse and never reaches the switch below, so a mouse
    // message added there as a case would not be seen.
    if (m.Msg >= wm::MouseFirst && m.Msg <= wm::MouseLast) {
        HandleMouse(m);
        return;
    }
    switch (m.Msg) {
    case WM_CONTEXTMENU:
        HandleContextMenu(m);
        break;
    case CM_ENABLEDCHANGED:
        CMEnabledChanged(m);
        break;
    case CM_VISIBLECHANGED:
        CMVisibleChanged(m);
        break;
    case CM_COLORCHANGED:
        CMColorChanged(m);
        break;
    case CM_FONTCHANGED:
        CMFontChanged(m);
        break;
    case CM_PARENTCOLORCHANGED:
        CMParentColorChanged(m);
        break;
    case CM_PARENTFONTCHANGED:
        CMParentFontChanged(m);
        break;
    case CM_PARENTSHOWHINTCHANGED:
        CMParentShowHintChanged(m);
        break;
    case CM_TEXTCHANGED:
        CMTextChanged(m);
        break;
    case CM_SHOWHINTCHANGED:
        CMShowHintChanged(m);
        break;
    case CM_CURSORCHANGED:
        CMCursorChanged(m);
        break;
    case CM_HITTEST:
        CMHitTest(m);
        break;
    case CM_DIALOGCHAR:
        CMDialogChar(m);
        break;
    case CM_MOUSEENTER:
        CMMouseEnter(m);
        break;
    case CM_MOUSELEAVE:
        CMMouseLeave(m);
        break;
    default:
        break;
    }
}

void TControl::HandleMouse(TMessage& m) {
    namespace wm = winsys::msg;
    // A copy, because a double click may be turned into a press below while the wheel branch
    // passes the original message on. One subtraction serves all buttons, since each double-click
    // code lies equally far above its press code.
    std::uint32_t msg = m.Msg;
    // Without double clicks a second press is a plain press.
    if (!ControlStyle.Contains(csDoubleClicks) && (msg == wm::LButtonDblClk || msg == wm::RButtonDblClk ||
                                                   msg == wm::MButtonDblClk || msg == wm::XButtonDblClk))
        msg -= wm::LButtonDblClk - wm::LButtonDown;
    // The low word holds the key and button flags. The high word means something else: the wheel
    // movement, or the number of the extra button.
    TShiftState shift = KeysToShiftState(m.WParam & 0xFFFF);
    // Mouse input the system made from touch says so. Pen input reaches us as plain mouse input,
    // so ssPen is never set.
    if (winsys::is_touch_extra(winsys::message_extra_info())) shift.Include(ssTouch);
    int x = winsys::param_x(m.LParam), y = winsys::param_y(m.LParam);
    bool std_events = !ControlStyle.Contains(csNoStdEvents);
    auto press = [&](TMouseButton button, bool dbl) {
        // Captured before any handler runs, so moves and the release still come here when the
        // pointer leaves the control with the button down.
        if (ControlStyle.Contains(csCaptureMouse) && button == mbLeft) SetMouseCapture(true);
        // A single press only arms csClicked, and the release turns it into Click. A double press
        // raises DblClick without arming, so the sequence press, release, double press, release
        // gives one Click and one DblClick.
        if (button == mbLeft && ControlStyle.Contains(csClickEvents)) {
            if (dbl)
                DblClick();
            else
                ControlState.Include(csClicked);
        }
        if (std_events) MouseDown(button, dbl ? shift + TShiftState{ssDouble} : shift, x, y);
    };
    auto release = [&](TMouseButton button) {
        if (button == mbLeft) {
            // The capture is given up before Click and MouseUp, so a handler that opens a menu or
            // another window does not start with the mouse still held.
            if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
            if (ControlState.Contains(csClicked)) {
                // Disarmed before Click, so a handler that lets further messages through cannot
                // raise the same click twice. A release outside the control disarms it without a
                // click.
                ControlState.Exclude(csClicked);
                if (ClientRect().Contains(TPoint{x, y})) Click();
            }
        }
        if (std_events) MouseUp(button, shift, x, y);
    };
    TMouseButton xbutton = ((m.WParam >> 16) & 0xFFFF) == 2 ? mbX2 : mbX1;
    switch (msg) {
    case wm::MouseMove:
        if (std_events) MouseMove(shift, x, y);
        break;
    case wm::LButtonDown:
        press(mbLeft, false);
        break;
    case wm::LButtonDblClk:
        press(mbLeft, true);
        break;
    case wm::LButtonUp:
        release(mbLeft);
        break;
    case wm::RButtonDown:
        press(mbRight, false);
        break;
    case wm::RButtonDblClk:
        press(mbRight, true);
        break;
    case wm::RButtonUp:
        release(mbRight);
        if (!IsDestroying()) {
            // The context request follows the release, with the point on the screen.
            TPoint screen = ClientToScreen(TPoint{x, y});
            Perform(WM_CONTEXTMENU, 0, winsys::make_point_param(screen.X, screen.Y));
        }
        break;
    case wm::MButtonDown:
        press(mbMiddle, false);
        break;
    case wm::MButtonDblClk:
        press(mbMiddle, true);
        break;
    case wm::MButtonUp:
        release(mbMiddle);
        break;
    case wm::XButtonDown:
        press(xbutton, false);
        break;
    case wm::XButtonDblClk:
        press(xbutton, true);
        break;
    case wm::XButtonUp:
        release(xbutton);
        break;
    case wm::MouseWheel: {
        // Unlike the other mouse messages, the wheel carries screen coordinates. The message can
        // therefore go to the parent unchanged if no handler takes it.
        TPoint screen{x, y};
        if (DoMouseWheel(shift, winsys::wheel_delta(m.WParam), screen))
            m.Result = 1;
        else if (parent_)
            m.Result = parent_->Perform(m.Msg, m.WParam, m.LParam);
        break;
    }
    default:
        break;
    }
}

void TControl::HandleContextMenu(TMessage& m) {
    TPoint screen{winsys::param_x(m.LParam), winsys::param_y(m.LParam)};
    bool handled = false;
    // The request is offered in turn to the event, to the control's own menu and to the parent.
    // The first to take it sets Result to 1, which ends the climb. The point stays in screen
    // coordinates on the way up, so each control converts it for itself.
    DoContextPopup(ScreenToClient(screen), handled);
    if (handled) {
        m.Result = 1;
        return;
    }
    TPopupMenu* menu = GetPopupMenu();
    if (menu && menu->AutoPopup) {
        // Set before Popup, so the menu already knows which control it was opened for when it
        // appears.
        menu->SetPopupComponent(this);
        menu->Popup(screen.X, screen.Y);
        m.Result = 1;
        return;
    }
    if (parent_) m.Result = parent_->Perform(m.Msg, m.WParam, m.LParam);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int delta, TPoint mouse_pos) {
    // Without a handler the answer is false, which sends the wheel on to the parent.
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, delta, mouse_pos, handled);
    return handled;
}

TMouseActivate TControl::MouseActivate(TMouseButton button, TShiftState shift, int x, int y, int hit_test) {
    TMouseActivate result = maDefault;
    if (OnMouseActivate) OnMouseActivate(this, button, shift, x, y, hit_test, result);
    // maDefault stands for no decision, so the question goes up with the point converted to the
    // parent's coordinates. If nobody decides, maDefault comes back to the caller.
    if (result == maDefault && parent_) {
        TPoint p = ClientToParent(TPoint{x, y}, parent_);
        result = parent_->MouseActivate(button, shift, p.X, p.Y, hit_test);
    }
    return result;
}

void TControl::DoContextPopup(TPoint mouse_pos, bool& handled) {
    if (OnContextPopup) OnContextPopup(this, mouse_pos, handled);
}

void TControl::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::CMEnabledChanged(TMessage&) {
    Invalidate();
}

// Nothing to do here, because SetVisible itself repaints and asks for a new layout around this
// message.
void TControl::CMVisibleChanged(TMessage&) {}

void TControl::CMColorChanged(TMessage&) {
    Invalidate();
}

void TControl::CMFontChanged(TMessage&) {
    Invalidate();
}

void TControl::CMParentColorChanged(TMessage&) {
    if (!parent_color_ || !parent_) return;
    // Keep following: SetColor would clear the flag.
    if (color_ != parent_->color_) {
        color_ = parent_->color_;
        Perform(CM_COLORCHANGED);
    }
    parent_color_ = true;
}

void TControl::CMParentFontChanged(TMessage&) {
    // An equal font ends here, which spares the repaint that Assign would cause through
    // FontChanged.
    if (!parent_font_ || !parent_ || font_->SameAs(*parent_->font_)) return;
    font_->Assign(parent_->font_.get()); // clears parent_font_ through FontChanged
    // Has to follow Assign; without it the control would take over one change of the parent's font
    // and miss all later ones.
    parent_font_ = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
    if (parent_show_hint_ && parent_ && show_hint_ != parent_->show_hint_) {
        show_hint_ = parent_->show_hint_;
        Perform(CM_SHOWHINTCHANGED);
    }
}

void TControl::CMTextChanged(TMessage&) {
    Invalidate();
}

void TControl::CMShowHintChanged(TMessage&) {}

void TControl::CMCursorChanged(TMessage&) {
    // Takes effect at once when the pointer is over the control or the control has the capture.
    TPoint offset;
    TWinControl* window = WindowedAncestor(offset);
    // The window must already exist, since the cursor is changed by sending it a message. For a
    // control without a window that is the nearest window above it.
    if (!window || !window->HandleAllocated()) return;
    TPoint local = ScreenToClient(winsys::cursor_pos());
    // Being inside the rectangle is not enough: another window may cover the control, so the
    // window under the pointer must be the one this control is drawn in. A control with the
    // capture decides the cursor wherever the pointer is.
    if (capture_control == this ||
        (ClientRect().Contains(local) &&
         winsys::window_from_point(winsys::cursor_pos()) == window->WindowHandle()))
        winsys::send_message(window->WindowHandle(), winsys::msg::SetCursor, window->WindowHandle(),
                             winsys::hit::Client);
}

void TControl::CMHitTest(TMessage& m) {
    // By default every point that is asked about belongs to the control.
    m.Result = winsys::hit::Client;
}

void TControl::CMDialogChar(TMessage&) {}

void TControl::CMMouseEnter(TMessage&) {
    MouseEnter();
}

void TControl::CMMouseLeave(TMessage&) {
    MouseLeave();
}

void TControl::ChangeScale(int M, int D) {
    // M / D is the factor; equal values change nothing, and a zero D would make MulDiv return -1
    // for every coordinate.
    if (M == D || D == 0) return;
    int l = MulDiv(left_, M, D), t = MulDiv(top_, M, D);
    // Scales the far edge and subtracts the near one, so controls that touched still touch after
    // rounding. At 3/2, left 5 and width 5 give edges 8 and 15, so the width is 7 and a neighbour
    // at 10 moves to 15. Scaling the width alone would give 8 and overlap it by one.
    int w = MulDiv(left_ + width_, M, D) - l;
    int h = MulDiv(top_ + height_, M, D) - t;
    // Margins come before the bounds, so the align request made by SetBounds already finds the
    // scaled ones.
    margins_->SetBounds(MulDiv(margins_->Left(), M, D), MulDiv(margins_->Top(), M, D),
                        MulDiv(margins_->Right(), M, D), MulDiv(margins_->Bottom(), M, D));
    SetBounds(l, t, w, h);
    // A font taken from the parent is left alone, since it changes along with the parent's.
    if (!parent_font_) font_->SetHeight(MulDiv(font_->Height(), M, D));
}

void TControl::Loaded() {
    // Has to run first: it clears csLoading, and UpdateAnchorRules would otherwise mark its rules
    // invalid again.
    TComponent::Loaded();
    if (parent_) {
        // Catches up on values the control follows, as the setters skip the fetch while there is
        // no parent.
        if (parent_color_) Perform(CM_PARENTCOLORCHANGED);
        if (parent_font_) Perform(CM_PARENTFONTCHANGED);
        if (parent_show_hint_) Perform(CM_PARENTSHOWHINTCHANGED);
    }
    // Bounds and parent are final now, so this is the first valid reference for the anchors; the
    // align request then lets the parent place the control.
    UpdateAnchorRules();
    RequestAlign();
}
