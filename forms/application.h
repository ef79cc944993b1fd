// The application object: what the program as a whole offers its forms. It answers the
// main-window query (a host may take it over), carries the window handle that owns the
// program's top-level windows, holds the current hint with its change event, runs the idle
// handler when the message queue is empty, and keeps the record of the control under the
// mouse.
#pragma once

#include "forms/component.h"
#include "winsys/types.h"

#include <string>

class TControl;
class TCustomForm;
class TWinControl;

using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TGetHandleEvent = TEvent<void(winsys::Wnd& Handle)>;
using TMessageEvent = TEvent<void(winsys::Message& Msg, bool& Handled)>;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    winsys::Wnd Handle() const { return handle_; }
    void SetHandle(winsys::Wnd value) { handle_ = value; }

    TCustomForm* MainForm() const { return main_form_; }
    void SetMainForm(TCustomForm* form);
    // The main window: the answer of OnGetMainFormHandle when it gives one, else the main
    // form's window.
    winsys::Wnd MainFormHandle() const;
    TGetHandleEvent OnGetMainFormHandle;
    bool MainFormOnTaskBar = false;
    bool ShowMainForm = true;

    // The hint of the control under the mouse; a change raises OnHint.
    const std::u16string& Hint() const { return hint_; }
    void SetHint(std::u16string_view value);
    void CancelHint() { SetHint(u""); }
    TNotifyEvent OnHint;
    bool ShowHint = true;

    // The control the mouse is over, as last recorded.
    TControl* MouseControl() const { return mouse_control_; }
    void SetMouseControl(TControl* control) { mouse_control_ = control; }
    // A control is going away: forget every reference to it.
    void ControlDestroyed(TControl* control);

    // Message loop: one message (or the idle step when none is waiting), all waiting messages,
    // or until Terminate.
    bool ProcessMessage(winsys::Message& msg);
    void ProcessMessages();
    void HandleMessage();
    void Run();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // The idle step: the mouse-control record and hint, then OnIdle. Returns whether the
    // handler is done (false: call again before waiting for messages).
    bool Idle();
    TIdleEvent OnIdle;
    TMessageEvent OnMessage;

    std::u16string Title;

private:
    void DoMouseIdle();

    winsys::Wnd handle_ = 0;
    TCustomForm* main_form_ = nullptr;
    std::u16string hint_;
    TControl* mouse_control_ = nullptr;
    bool terminated_ = false;
};

// The application and screen objects of the program (created with the framework, freed when it
// unloads).
extern TApplication* Application;
class TScreen;
extern TScreen* Screen;

// The control under a screen point: the framework's window there and its window-less child at
// that point, if any.
TWinControl* FindControlWindow(TPoint screen);
TControl* FindDragTarget(TPoint screen, bool allow_disabled);
