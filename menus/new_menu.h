// A drawn menu bar: the top-level items of a popup menu side by side, each opening its sub-items
// as a quick popup menu below the bar. While one is open, moving the pointer onto another item of
// the bar switches to that item's menu. Clicks are delivered by the mirrored menu, as for any of
// its items.
#pragma once

#include "controls/base/quick_custom_control.h"
#include "forms/popup_menu.h"
#include "text/quick_font.h"

#include <memory>
#include <vector>

class TQuickPopupMenu;

enum class TNewMenuStyle { CS_Normal, CS_OwnerDraw, CS_Sober, CS_Transparent };
using enum TNewMenuStyle;

class TNewMenu : public TQuickCustomControl {
public:
    explicit TNewMenu(TComponent* AOwner);
    ~TNewMenu() override;

    TPopupMenu* MirrorMenu() const { return FMirror; }
    void SetMirrorMenu(TPopupMenu* menu);
    TNewMenuStyle Style() const { return FStyle; }
    void SetStyle(TNewMenuStyle value);
    TColor ExtraColor = 7695454; // the open or hot item
    TQuickFont QuickFont;
    // Before an item's menu opens; Sender is the item.
    TNotifyEvent OnPopup;
    TNotifyEvent OnPaint;  // draws the bar with CS_OwnerDraw
    TNotifyEvent OnResize; // the bar changed its size

    // The visible top-level items and their rectangles, in client coordinates.
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Item(int index) const;
    TRect ItemRect(int index) const;
    int ItemAt(TPoint client) const;
    int OpenIndex() const { return FOpen; }
    // Opens an item's menu below the bar; returns when it has closed (or switched on and closed).
    void OpenItem(int index);
    // While a menu of the bar is open: the pointer at a screen point is over another item, which
    // opens once the current menu has closed.
    bool SwitchAt(TPoint screen);

    void Paint() override;
    void SetBounds(int left, int top, int width, int height) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void Rebuild();

    TPopupMenu* FMirror = nullptr;
    TNewMenuStyle FStyle = CS_Normal;
    std::unique_ptr<TQuickPopupMenu> FPopup;
    std::vector<TMenuItem*> FItems;
    std::vector<TRect> FRects;
    int FOpen = -1;
    int FSwitchTo = -1;
};
