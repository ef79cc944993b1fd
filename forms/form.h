// Forms: top-level windowed controls. A form is built in code inside a loading phase
// (BeginLoading, set the properties and children, EndLoading); when that phase ends the form's
// OnCreate runs, and OnDestroy runs when the form is freed. A form starts hidden; a form with a
// ParentWindow lives inside that (foreign) window instead of on the desktop.
#pragma once

#include "forms/win_control.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TFormBorderStyle;

enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
using enum TFormStyle;

enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };
using enum TPosition;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;

using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    void BeforeDestruction() override;

    TFormBorderStyle BorderStyle() const { return border_style_; }
    void SetBorderStyle(TFormBorderStyle value);
    TFormStyle FormStyle() const { return form_style_; }
    void SetFormStyle(TFormStyle value);
    TPosition Position = poDesigned;

    void Show();
    void Hide() { SetVisible(false); }
    // Asks OnCloseQuery and OnClose; hides, or frees the form later, as the action says.
    void Close();
    bool Active() const;

    TWinControl* ActiveControl() const { return active_control_; }
    void SetActiveControl(TWinControl* control);
    // A control of this form received the focus.
    void FocusChanged(TWinControl* control);

    // Design density of the form's sizes; with Scaled, setting another density rescales.
    int PixelsPerInch() const { return pixels_per_inch_; }
    void SetPixelsPerInch(int value);
    bool Scaled = true;
    void ScaleBy(int M, int D) { ChangeScale(M, D); }

    // When false the form's OnCreate runs after the loading phase (the order this framework uses
    // in either case; kept for the published property).
    bool OldCreateOrder = false;
    bool ShowInTaskBar() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void Loaded() override;
    void AfterLoading() override;
    bool Showing() const override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void CMVisibleChanged(TMessage& m) override;
    void Notification(TComponent* component, TOperation operation) override;
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();

private:
    void PlaceOnScreen();

    TFormBorderStyle border_style_ = bsSizeable;
    TFormStyle form_style_ = fsNormal;
    TWinControl* active_control_ = nullptr;
    int pixels_per_inch_ = 96;
    bool created_ = false;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};
