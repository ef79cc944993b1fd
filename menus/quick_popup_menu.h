// The quick popup menu: a framework popup menu whose levels show in drawn, stay-on-top windows
// (TQuickPopupMenuWindow) instead of native menus.
//
// Popup(X, Y) opens the root window and runs a modal loop on the calling thread until the menu
// closes: it takes every message of the thread, steers the keyboard, the mouse, the wheel and the
// host's navigation requests, opens and closes sub-menu windows and finally posts the chosen
// item's command, so its click (auto-check, then OnClick) runs after Popup has returned and every
// window has closed. Messages for other windows are dispatched as usual while the menu is open.
// At most one quick menu is open in the process.
#pragma once

#include "controls/buttons/btn_types.h"
#include "forms/control.h"
#include "forms/popup_menu.h"
#include "menus/quick_menu_item.h"
#include "winsys/queue.h"

#include <cstdint>
#include <memory>
#include <vector>

class TNewMenu;
class TQuickPopupMenuWindow;
class TQuickTimer;

enum class TQuickPopupOption : std::uint8_t {
    poHideGutter,
    poHideSubArrows,
    poMultiAlphaBlend,
    poSingleColumn,
    poScrollOnMouseWheel,
    poClickAnyOutside,
    poEatClicks
};
using enum TQuickPopupOption;
using TQuickPopupOptions = TSet<TQuickPopupOption>;

using TQuickMenuWindowEvent = TEvent<void(TObject* Sender, TQuickPopupMenuWindow* Window)>;
using TQuickMenuItemEvent = TEvent<void(TObject* Sender, TMenuItem* Item)>;

// Keys the host's navigation requests turn into.
enum class TNavKey { None, Up, Down, Left, Right, Enter, Escape };
struct TNavResult {
    bool Listed; // the code is one the menu answers
    TNavKey Key; // None when the amount asks for nothing
};
// The control code stays 64 bits wide: a code that only matches in its low half is not listed.
TNavResult PopupNavigationKey(std::intptr_t ControlCode, std::intptr_t Amount);

class TQuickPopupMenu : public TPopupMenu {
public:
    explicit TQuickPopupMenu(TComponent* AOwner);
    ~TQuickPopupMenu() override;
    void BeforeDestruction() override;

    void Popup(int X, int Y) override;
    // Shows the sub-items of `root` (an item of any popup menu, whose commands that menu
    // dispatches) for a menu bar that opened it; the bar may switch to a neighbour while open.
    void PopupItem(TMenuItem* root, int X, int Y, TNewMenu* bar);
    TNewMenu* MenuBar() const { return FMenuBar; }
    // Closes that window and every deeper one; none closes the whole menu.
    void CloseWindow(TQuickPopupMenuWindow* window);
    // The host's navigation request as a key press; 1 when the code is known, else 0.
    int HostNavigation(std::intptr_t code, std::intptr_t value);
    // The same for whichever quick menu is open: 0 when none is. From another thread than the
    // menu's the key is posted to its loop.
    static int NavigateOpenMenu(std::intptr_t code, std::intptr_t value);

    TQuickPopupOptions Options() const { return FOptions; }
    void SetOptions(TQuickPopupOptions value);
    // The side of the point the root window opens to, for one popup; a quick button that opens
    // the menu hands over its own (and, with tbOwnPopupProp, its colours).
    TPopupAlign PopupAlign = Popup_Normal;
    // Columns of a poSingleColumn menu get at least this width.
    int MinColumnWidth = 0;

    TQuickMenuWindowEvent OnOpenWindow;
    TQuickMenuWindowEvent OnCloseWindow;
    TQuickMenuItemEvent OnSelectItem;
    TNotifyEvent OnCloseMenu;

    bool IsOpen() const { return FOpen; }
    int WindowCount() const { return static_cast<int>(FWindows.size()); }
    TQuickPopupMenuWindow* Windows(int index) const;
    TQuickPopupMenuWindow* MouseWindow() const { return FMouseWindow; }
    // The deepest window becomes the mouse window when the given one was it.
    void WindowClosing(TQuickPopupMenuWindow* window);
    void SetMouseWindow(TQuickPopupMenuWindow* window);
    // Re-applies the opacities of every open window, from the deepest to the root.
    void ApplyOpacities();
    // The hot item of a window changed.
    void ItemSelected(TMenuItem* item);
    bool Dragging() const { return FDragging; }

    // The item activation of the mouse, the keyboard and the host; `button` is 0 left, 1 right,
    // 2 touch or pen.
    void ActivateItem(TQuickPopupMenuWindow* window, int index, TShiftState shift, int button, bool dbl);

    // The quick menu that is open in the process, or none.
    static TQuickPopupMenu* OpenMenu();
    static bool AnyOpen() { return OpenMenu() != nullptr; }
    static void CloseOpenMenu();
    // Closes it only when its options contain poClickAnyOutside.
    static void CloseOpenMenuIfClickAnyOutside();

protected:
    void DoPopup(TObject* sender) override;

private:
    TQuickPopupMenuWindow* OpenWindowFor(TMenuItem* item, int level, TPoint at, TQuickPopupMenuWindow* parent,
                                         int parentIndex);
    void OpenSubMenu(TQuickPopupMenuWindow* window, int index);
    // False when the menu was freed while it ran.
    bool RunModalLoop();
    // Handles a message of the loop; false when it is to be translated and dispatched.
    bool HandleMessage(winsys::Message& msg);
    bool HandleKey(const winsys::Message& msg);
    void KeyDown(int key);
    bool HandleMouse(winsys::Message& msg);
    void MoveHot(TQuickPopupMenuWindow* w, int key);
    bool MoveAcrossColumns(TQuickPopupMenuWindow* w, int key);
    void HandleCharacter(TQuickPopupMenuWindow* w, char16_t ch);
    void SubMenuTimer(TObject* sender);
    void StartSubMenuTimer(TQuickPopupMenuWindow* window, int index, int ms);
    void RepostToPointer(const winsys::Message& msg);
    bool ToScrollBar(winsys::Message& msg, TQuickPopupMenuWindow* w);
    TQuickPopupMenuWindow* WindowAt(TPoint screen) const;
    TQuickPopupMenuWindow* Deepest() const { return FWindows.empty() ? nullptr : FWindows.back(); }
    void RemoveHooks();
    void FreeClosedWindows();

    TQuickPopupOptions FOptions{poMultiAlphaBlend, poScrollOnMouseWheel};
    std::vector<TQuickPopupMenuWindow*> FWindows; // index 0 is the root; owned
    std::vector<TQuickPopupMenuWindow*> FClosed;  // closed, hidden, freed at the next safe point
    TQuickPopupMenuWindow* FMouseWindow = nullptr;
    TMenuItem* FRootItem = nullptr;
    TNewMenu* FMenuBar = nullptr;
    bool FButtonScheme = false; // the root window takes the opening button's colours
    TColor FButtonBase = 0, FButtonText = 0;
    bool FButtonFaded = false;
    bool FOpen = false;
    bool FCloseRequested = false; // set by the hooks, acted on by the loop
    TPoint FPopupPoint;
    bool FIgnoreRelease = false;
    int FPressKind = 0; // 0 none, 1 left, 2 right: a press that started inside a window
    std::unique_ptr<TQuickTimer> FSubMenuTimer;
    TQuickPopupMenuWindow* FTimerWindow = nullptr;
    int FTimerIndex = -1;
    bool FDragPending = false;
    bool FDragging = false;
    TPoint FDragPoint;
    TPoint FLastPointer{-100000, -100000};
    winsys::HookId FWindowHook = 0;
    winsys::HookId FMouseHook = 0;
    winsys::Wnd FActiveBefore = 0;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
