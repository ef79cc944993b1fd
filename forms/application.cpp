/*
 * Runs the message loop and tracks the control under the mouse. Run repeats HandleMessage, which
 * takes one message or, with the queue empty, does the idle step and may then sleep. The idle step
 * looks up the control under the cursor and publishes its hint before calling OnIdle.
 */
#include "forms/application.h"

#include "forms/control.h"
#include "forms/form.h"
#include "forms/screen.h"
#include "forms/win_control.h"
#include "winsys/cursor.h"
#include "winsys/queue.h"
#include "winsys/window.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// The program's application and screen objects live as long as the framework is loaded.
struct Globals {
    Globals() {
        Application = new TApplication(nullptr);
        Screen = new TScreen(nullptr);
    }
    ~Globals() {
        // Freed in reverse order of creation, each pointer being cleared once its object is gone.
        TComponent::Free(Screen);
        Screen = nullptr;
        TComponent::Free(Application);
        Application = nullptr;
    }
} globals;

} // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
    BeforeDestruction();
}

void TApplication::SetMainForm(TCustomForm* form) {
    main_form_ = form;
}

winsys::Wnd TApplication::MainFormHandle() const {
    winsys::Wnd handle = main_form_ ? main_form_->WindowHandle() : 0;
    // The handler gets the handle by reference, so it may replace the main form's window or leave
    // it as it is.
    if (OnGetMainFormHandle) OnGetMainFormHandle(handle);
    return handle;
}

void TApplication::SetHint(std::u16string_view value) {
    // The idle step calls this repeatedly; the test limits OnHint to real changes.
    if (hint_ == value) return;
    hint_ = value;
    if (OnHint) OnHint(this);
}

void TApplication::ControlDestroyed(TControl* control) {
    if (mouse_control_ == control) mouse_control_ = nullptr;
    if (main_form_ && static_cast<TControl*>(main_form_) == control) main_form_ = nullptr;
}

bool TApplication::ProcessMessage(winsys::Message& msg) {
    if (!winsys::peek_message(msg, 0, 0, 0, winsys::pm::Remove)) return false;
    if (msg.message == winsys::msg::Quit) {
        // Quit is not dispatched, but it still counts as a processed message.
        terminated_ = true;
        return true;
    }
    bool handled = false;
    if (OnMessage) OnMessage(msg, handled);
    if (!handled) {
        winsys::translate_message(msg);
        winsys::dispatch_message(msg);
    }
    return true;
}

void TApplication::ProcessMessages() {
    winsys::Message msg;
    while (ProcessMessage(msg)) {}
}

void TApplication::HandleMessage() {
    winsys::Message msg;
    if (ProcessMessage(msg)) return;
    // OnIdle may clear done to be called again without waiting, or terminate the application,
    // hence the second test before blocking.
    if (Idle() && !terminated_) winsys::wait_message(-1);
}

void TApplication::Run() {
    while (!terminated_) HandleMessage();
}

bool TApplication::Idle() {
    DoMouseIdle();
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    return done;
}

void TApplication::DoMouseIdle() {
    // Disabled controls are included, so they can show hints too.
    TControl* control = FindDragTarget(winsys::cursor_pos(), true);
    mouse_control_ = control;
    // The hint of the control, or of the nearest parent that has one.
    const TControl* c = control;
    while (c && c->Hint().empty()) c = c->Parent();
    SetHint(c ? c->Hint() : std::u16string_view());
}

TWinControl* FindControlWindow(TPoint screen) {
    // Climbs from the innermost window, so a window the framework does not know resolves to the
    // nearest parent that it does.
    for (winsys::Wnd w = winsys::window_from_point(screen); w; w = winsys::parent_window(w))
        if (TWinControl* control = TWinControl::FindControl(w)) return control;
    return nullptr;
}

TControl* FindDragTarget(TPoint screen, bool allow_disabled) {
    TWinControl* window = FindControlWindow(screen);
    if (!window) return nullptr;
    TControl* child = window->ControlAtPos(window->ScreenToClient(screen), allow_disabled);
    return child ? child : window;
}
