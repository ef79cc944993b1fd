// Popup menus. Popup runs OnPopup, lets the menu's window (TrackMenu) choose an item, and
// posts the chosen item's command identifier to the process's menu dispatch window. The click
// therefore runs after Popup has returned and every menu window has closed: the dispatch
// window finds the item by its command identifier and calls its Click (auto-check, then
// OnClick).
#pragma once

#include "forms/menu.h"
#include "util/geometry.h"
#include "winsys/types.h"

enum class TPopupAlignment { paLeft, paRight, paCenter };
using enum TPopupAlignment;

enum class TTrackButton { tbRightButton, tbLeftButton };
using enum TTrackButton;

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    void BeforeDestruction() override;

    // Shows the menu at a screen point and returns when it has closed.
    virtual void Popup(int X, int Y);

    TComponent* PopupComponent() const { return popup_component_; }
    void SetPopupComponent(TComponent* component);
    TPoint PopupPoint() const { return popup_point_; }

    TPopupAlignment Alignment = paLeft;
    TTrackButton TrackButton = tbRightButton;
    bool AutoPopup = true;
    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

    // Posts the item's command to the dispatch window; false when there is no item or window.
    static bool PostClick(const TMenuItem* item);
    // The message-only window that receives posted menu commands.
    static winsys::Wnd DispatchWindow();

protected:
    // Runs OnPopup (the handlers fill and check items here).
    virtual void DoPopup(TObject* sender);
    // Shows the menu's window and returns the chosen item, or none. The framework has no menu
    // window of its own: a descendant that draws one overrides this.
    virtual TMenuItem* TrackMenu(int X, int Y);
    void Notification(TComponent* component, TOperation operation) override;
    void SetPopupPoint(TPoint p) { popup_point_ = p; }

private:
    TComponent* popup_component_ = nullptr;
    TPoint popup_point_;
};
