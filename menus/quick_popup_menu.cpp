/*
 * Shows a menu as a chain of drawn windows and steers them from a modal loop on the calling
 * thread. PopupItem resets the state of the last popup, opens the root through OpenWindowFor and
 * stays in RunModalLoop, which sends keys to KeyDown and pointer messages to HandleMouse; these
 * select items, open sub-menus, activate items or close windows. FWindows ties it together: a
 * window's index is its level, so the back is the deepest one, and a level must be closed before
 * another window takes its place. Closing the last window clears FOpen, which ends the loop.
 */
#include "menus/quick_popup_menu.h"

#include "controls/buttons/custom_quick_btn.h"
#include "controls/wheels/custom_selector.h"
#include "display/gui_settings.h"
#include "forms/application.h"
#include "forms/cursors.h"
#include "forms/screen.h"
#include "menus/new_menu.h"
#include "menus/quick_popup_menu_window.h"
#include "menus/quick_scroller.h"
#include "timers/quick_timer.h"
#include "winsys/cursor.h"
#include "winsys/input.h"
#include "winsys/keys.h"
#include "winsys/messages.h"
#include "winsys/window.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

namespace vk = winsys::vk;
namespace wm = winsys::msg;

// The open menu and its root window: the host may ask from its own threads.
std::atomic<TQuickPopupMenu*> open_menu{nullptr};
// Kept apart from the pointer so that NavigateOpenMenu can reach the menu's message queue from
// another thread without touching the menu object.
std::atomic<winsys::Wnd> open_root{0};

// The top bit of the 16-bit state says the key is down; the mask drops the other bits, such as the
// toggle state.
bool Held(int key) {
    return (winsys::key_state(key) & 0x8000) != 0;
}

// The wparam of a mouse message carries Shift, Ctrl and the buttons but not Alt, so Alt is read
// from the keyboard.
TShiftState ShiftOf(const winsys::Message& msg) {
    TShiftState s = KeysToShiftState(msg.wparam);
    if (Held(vk::Menu)) s.Include(ssAlt);
    if (winsys::is_touch_extra(msg.extra)) s.Include(ssTouch);
    return s;
}

bool IsPress(winsys::Msg m) {
    return m == wm::LButtonDown || m == wm::RButtonDown;
}
// A double-click message arrives in place of the second press, yet counts as a release here:
// HandleMouse then takes it to ActivateItem with dbl set, and it leaves FPressKind alone.
bool IsRelease(winsys::Msg m) {
    return m == wm::LButtonUp || m == wm::RButtonUp || m == wm::LButtonDblClk || m == wm::RButtonDblClk;
}
bool IsOtherPress(winsys::Msg m) {
    return m == wm::MButtonDown || m == wm::XButtonDown || m == wm::MButtonDblClk || m == wm::XButtonDblClk;
}

// Turns a virtual key into the character HandleCharacter looks for: digits and letters have their
// ASCII codes already, and Numpad0 + 3 becomes '3'. 0 means the key stands for no character.
int Normalised(int key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return key;
    if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9) return '0' + key - vk::Numpad0;
    return 0;
}

// Covers ASCII letters alone, which is enough to compare with what Normalised returns; other
// characters come back unchanged.
char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// TNavKey::None gives 0, which the callers read as "nothing to press".
int NavVirtualKey(TNavKey key) {
    switch (key) {
    case TNavKey::Up:
        return vk::Up;
    case TNavKey::Down:
        return vk::Down;
    case TNavKey::Left:
        return vk::Left;
    case TNavKey::Right:
        return vk::Right;
    case TNavKey::Enter:
        return vk::Return;
    case TNavKey::Escape:
        return vk::Escape;
    default:
        return 0;
    }
}

// With "High Visibility" every item that shows a caption says it again as its hint.
void CaptionsAsHints(TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        const std::u16string& caption = item->Caption();
        // A hint that is already set stays, so opening the menu again changes nothing here.
        // Captions of one character or with a leading dash, as separator lines have, are left out.
        if (item->Enabled() && item->Visible() && item->Hint.empty() && caption.size() > 1 &&
            caption[0] != u'-')
            item->Hint = StripHotkey(caption);
        // Outside the condition, so the sub-items of a disabled or hidden item get their hints
        // too.
        CaptionsAsHints(item);
    }
}

} // namespace

// Keeps "is this code ours" apart from "which key is it". Code 10 with amount 127 gives {true,
// Enter}, with amount 0 it gives {true, None}, so the request still counts as answered; code 99
// gives {false, None}.
TNavResult PopupNavigationKey(std::intptr_t ControlCode, std::intptr_t Amount) {
    const auto onPositive = [&](TNavKey key) { return TNavResult{true, Amount > 0 ? key : TNavKey::None}; };
    switch (ControlCode) {
    // These codes work in both directions by the sign of the amount: 5 moves down, -5 up, 0 not at
    // all. The size of the amount makes no difference.
    case 0:
    case 1:
    case 3:
    case 7:
        return {true, Amount > 0 ? TNavKey::Down : Amount < 0 ? TNavKey::Up : TNavKey::None};
    case 10:
        return onPositive(TNavKey::Enter);
    case 11:
        return onPositive(TNavKey::Escape);
    case 13:
    case 40:
        return onPositive(TNavKey::Up);
    case 14:
    case 41:
        return onPositive(TNavKey::Down);
    case 42:
        return onPositive(TNavKey::Left);
    case 43:
        return onPositive(TNavKey::Right);
    default:
        return {false, TNavKey::None};
    }
}

TQuickPopupMenu::TQuickPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}

TQuickPopupMenu::~TQuickPopupMenu() {
    BeforeDestruction();
}

// FAlive goes false before anything else. A RunModalLoop still on the stack holds its own share of
// that flag, sees the change once control returns to it and leaves without touching the freed
// members.
void TQuickPopupMenu::BeforeDestruction() {
    *FAlive = false;
    if (!FWindows.empty()) CloseWindow(nullptr);
    FreeClosedWindows();
    FOpen = false;
    RemoveHooks();
    // Another quick menu may be the open one while this one is destroyed; its entry must stay.
    if (OpenMenu() == this) {
        open_root.store(0, std::memory_order_relaxed);
        open_menu.store(nullptr, std::memory_order_relaxed);
    }
    FSubMenuTimer.reset();
    TPopupMenu::BeforeDestruction();
}

TQuickPopupMenu* TQuickPopupMenu::OpenMenu() {
    return open_menu.load(std::memory_order_relaxed);
}

void TQuickPopupMenu::CloseOpenMenu() {
    if (TQuickPopupMenu* m = OpenMenu()) m->CloseWindow(nullptr);
}

void TQuickPopupMenu::CloseOpenMenuIfClickAnyOutside() {
    if (TQuickPopupMenu* m = OpenMenu(); m && m->Options().Contains(poClickAnyOutside))
        m->CloseWindow(nullptr);
}

// An index out of range gives null, so callers can ask for the window at Level() + 1 to learn
// whether a deeper one is open.
TQuickPopupMenuWindow* TQuickPopupMenu::Windows(int index) const {
    return index >= 0 && index < WindowCount() ? FWindows[static_cast<std::size_t>(index)] : nullptr;
}

// The opacities depend on poMultiAlphaBlend, so a menu that is open while its options change is
// updated at once.
void TQuickPopupMenu::SetOptions(TQuickPopupOptions value) {
    if (value == FOptions) return;
    FOptions = value;
    ApplyOpacities();
}

// FDragging is cleared here and not when the menu closes, so the posted click of a dragged item,
// which runs after the close, still finds Dragging() true.
void TQuickPopupMenu::DoPopup(TObject* sender) {
    FDragging = false;
    TPopupMenu::DoPopup(sender);
}

void TQuickPopupMenu::Popup(int X, int Y) {
    PopupItem(Items(), X, Y, nullptr);
}

// Returns once the menu has closed. Opening it again from one of its own handlers while it is open
// does nothing, because of the FWindows and FOpen test.
void TQuickPopupMenu::PopupItem(TMenuItem* rootItem, int X, int Y, TNewMenu* bar) {
    if (TQuickPopupMenu* other = OpenMenu(); other && other != this) other->CloseWindow(nullptr);
    if (!FWindows.empty() || FOpen || !rootItem) return;
    FMenuBar = bar;

    // The timer lives for one popup; the code that uses it tests the pointer where a call can come
    // after the reset.
    FSubMenuTimer = std::make_unique<TQuickTimer>(nullptr);
    FSubMenuTimer->OnTimer = TNotifyEvent(this, &TQuickPopupMenu::SubMenuTimer);
    FPopupPoint = TPoint{X, Y};
    SetPopupPoint(FPopupPoint);
    FRootItem = rootItem;
    FPressKind = 0;
    FDragPending = false;
    FIgnoreRelease = false;
    FCloseRequested = false;
    FButtonScheme = false;
    // A quick button that is opening the menu hands over its side and, maybe, its colours.
    if (auto* button = dynamic_cast<TCustomQuickBtn*>(PopupComponent()); button && button->InPopup()) {
        PopupAlign = button->PopupAlign();
        if (button->HasOption(tbOwnPopupProp)) {
            const TBtnPopupColours c = button->PopupColours();
            FButtonScheme = true;
            FButtonBase = c.Base;
            FButtonText = c.Text;
            FButtonFaded = c.Faded;
        }
    }
    // DoPopup comes before the items are read, so items that change in it are covered by the
    // hotkeys, lines and hints worked out next.
    DoPopup(this);
    rootItem->RethinkHotkeys();
    rootItem->RethinkLines();
    if (GlobalHighVisibility()) CaptionsAsHints(rootItem);

    // ActivateItem gives the activation back to this window after it has opened a sub-menu.
    FActiveBefore = winsys::active_window();
    const TCursor cursorBefore = Screen ? Screen->Cursor() : crDefault;
    if (Screen) Screen->SetCursor(crArrow);
    // Both are set before the first window opens: OnOpenWindow handlers then see an open menu, and
    // CloseWindow runs its end-of-menu part only while FOpen is true.
    open_menu.store(this, std::memory_order_relaxed);
    FOpen = true;

    // Null when the item has no visible sub-items. The loop is skipped then, but the clean-up
    // below and OnClose still run.
    TQuickPopupMenuWindow* root = OpenWindowFor(FRootItem, 0, FPopupPoint, nullptr, -1);
    if (root) {
        open_root.store(root->WindowHandle(), std::memory_order_relaxed);
        // The root window takes the pointer (a real pointer grab on X11), so clicks anywhere
        // come to this loop.
        winsys::set_capture(root->WindowHandle());
        // wparam 0 means the application is losing the activation. The hook only leaves a request,
        // since it runs inside another window's message handling; RunModalLoop does the closing.
        FWindowHook = winsys::add_call_window_proc_hook([this](const winsys::Message& m) {
            if (m.message == wm::ActivateApp && m.wparam == 0) FCloseRequested = true;
        });
        FMouseHook = winsys::add_mouse_hook([this](winsys::Msg m, const winsys::MouseHookInfo&) {
            if (m == wm::NcLButtonDown || m == wm::NcRButtonDown || m == wm::NcMButtonDown)
                FCloseRequested = true;
            return false;
        });
        // On false this object no longer exists, so the path out may use locals and globals but no
        // member.
        if (!RunModalLoop()) {
            // Freed meanwhile: its destructor closed everything.
            if (Screen) Screen->SetCursor(cursorBefore);
            return;
        }
    }
    CloseWindow(nullptr);
    // The loop frees closed windows at the start of each pass, so those closed in its last pass
    // are still waiting here.
    FreeClosedWindows();
    FOpen = false;
    RemoveHooks();
    FSubMenuTimer.reset();
    FRootItem = nullptr;
    FMenuBar = nullptr;
    FMouseWindow = nullptr;
    open_root.store(0, std::memory_order_relaxed);
    open_menu.store(nullptr, std::memory_order_relaxed);
    if (Screen) Screen->SetCursor(cursorBefore);
    // The side holds for one popup; without this reset the next one would open to the side of the
    // last button.
    PopupAlign = Popup_Normal;
    // Comes last, with all state reset, so the handler can open this menu again.
    if (OnClose) OnClose(this);
}

// The ids are zeroed, so a second call finds nothing to remove: CloseWindow calls this at the end
// of the menu, and PopupItem and BeforeDestruction call it again.
void TQuickPopupMenu::RemoveHooks() {
    if (FWindowHook) winsys::remove_hook(FWindowHook);
    if (FMouseHook) winsys::remove_hook(FMouseHook);
    FWindowHook = FMouseHook = 0;
}

// Creates, places and shows one level. With a parent only the Y of `at` counts; X comes from the
// parent item's rectangle.
TQuickPopupMenuWindow* TQuickPopupMenu::OpenWindowFor(TMenuItem* item, int level, TPoint at,
                                                      TQuickPopupMenuWindow* parent, int parentIndex) {
    if (level > 0) {
        // Its OnClick may fill the sub-menu on demand.
        item->Click();
        item->RethinkHotkeys();
        item->RethinkLines();
    }
    // Has to follow the Click above, which may have just added the items.
    if (!HasVisibleSubItems(item)) return nullptr;
    auto* w = new TQuickPopupMenuWindow(this, item, level, parent ? parent->Look() : GlobalMenuProp());
    // OpenSubMenu has closed any window at this level, so the new one lands at the index equal to
    // its level.
    FWindows.push_back(w);
    TQuickMenuProp& look = w->Look();
    // Sub-menus need no such step: they are built from their parent's look, which has these
    // colours already.
    if (!parent && FButtonScheme) {
        look.SetSchemeFromButton(FButtonBase, FButtonText);
        if (FButtonFaded) look.Fade(160);
    }
    // Runs before the background colour is read, so a handler can still change the look of this
    // window.
    if (OnOpenWindow) OnOpenWindow(this, w);
    w->SetColor(look.Colours[qmcBackground]);

    if (!parent) {
        // These numbers are Layout's alignment argument; a sub-menu that opens to the left passes
        // 1 below, the same as paRight here.
        const int alignment = Alignment == paRight ? 1 : Alignment == paCenter ? 2 : 0;
        w->Layout(at.X, at.Y, alignment);
    } else {
        // Beside the parent item, on the side the chain opens to; the other side when the window
        // would cover the item.
        const TRect parentRect = parent->ScreenItemRect(parentIndex);
        const int y = at.Y;
        // With an item from x 100 to 300 and an offset of 2, the left side asks for x 97 and the
        // right side for 302. The result is judged by the bounds after Layout, since the window
        // may end up elsewhere than asked.
        const auto place = [&](bool left) {
            if (left)
                w->Layout(parentRect.Left - 1 - look.SubMenuOffset, y, 1);
            else
                w->Layout(parentRect.Right + look.SubMenuOffset, y, 0);
            return !RectsOverlap(w->BoundsRect(), parentRect);
        };
        // Each call of place moves the window, so when both sides overlap the item a third call is
        // needed to put it back on the first side.
        bool left = look.OpenLeft;
        if (!place(left)) {
            if (place(!left))
                left = !left;
            else
                place(left); // no side is free: the usual one
        }
        // Deeper windows start from this look, so the chain goes on to the side found here.
        look.OpenLeft = left;
    }
    // Fade in from nothing where fades run.
    w->HandleNeeded();
    w->StartFadeIn();
    // All open windows are gone through, not just the new one, because their opacity can depend on
    // how many levels follow them.
    ApplyOpacities();
    w->SetVisible(true);

    const TPoint pointer = winsys::cursor_pos();
    // A window that appears under a resting pointer can cause a mouse move without any motion.
    // HandleMouse compares with this point and so leaves the hot item alone in that case.
    FLastPointer = pointer;
    TRect bounds = w->BoundsRect();
    InflateRect(bounds, look.Border, look.Border);
    const bool right = (winsys::async_key_state(vk::RButton) & 0x8000) != 0;
    const bool left = (winsys::async_key_state(vk::LButton) & 0x8000) != 0;
    // A button still held down belongs to the press that opened the menu, and its release would
    // activate whatever item lies under the pointer. HandleMouse swallows that release, unless the
    // pointer has first travelled well away from the popup point.
    if (right || (left && bounds.Contains(pointer))) FIgnoreRelease = true;
    if (parent) parent->SetSubMenuIndex(parentIndex);

    const int hot = w->InitialHot();
    if (hot >= 0) {
        w->Select(hot, true, false);
        // Recursive through OpenSubMenu: when the first hot item of each level has a sub-menu, the
        // whole chain opens in this one call.
        if (w->Item(hot)->Count() > 0 && w->ItemRec(hot).Activatable) OpenSubMenu(w, hot);
    }
    return w;
}

void TQuickPopupMenu::OpenSubMenu(TQuickPopupMenuWindow* window, int index) {
    TMenuItem* item = window->Item(index);
    if (!item) return;
    // Keeps index and level equal in FWindows: the old window at this level has to go before the
    // new one is added.
    if (TQuickPopupMenuWindow* deeper = Windows(window->Level() + 1)) CloseWindow(deeper);
    const TRect r = window->ScreenItemRect(index);
    const TQuickMenuProp& look = window->Look();
    // Lifts the window by its border and top margin so that its first item lines up with the
    // parent item: top 200, border 1 and margin 3 give 196.
    OpenWindowFor(item, window->Level() + 1, TPoint{r.Right, r.Top - look.Border - look.Margins.Top}, window,
                  index);
}

// Closing level 1 of three windows announces it through OnCloseWindow, then closes level 2
// completely, then removes level 1 and clears the root's sub-menu index. Null means the root and
// so the whole menu; a window that is no longer in the list is ignored.
void TQuickPopupMenu::CloseWindow(TQuickPopupMenuWindow* window) {
    if (FWindows.empty()) return;
    if (!window) window = FWindows.front();
    const auto it = std::find(FWindows.begin(), FWindows.end(), window);
    if (it == FWindows.end()) return;
    const auto index = static_cast<std::size_t>(it - FWindows.begin());
    if (OnCloseWindow) OnCloseWindow(this, window);
    while (FWindows.size() > index + 1) CloseWindow(FWindows.back());
    FWindows.erase(FWindows.begin() + static_cast<std::ptrdiff_t>(index));
    // A pending timer must not keep pointing at a window that is about to be freed.
    if (FTimerWindow == window) {
        FTimerWindow = nullptr;
        if (FSubMenuTimer) FSubMenuTimer->SetEnabled(false);
    }
    if (index > 0) FWindows[index - 1]->SetSubMenuIndex(-1);
    // Has to follow the erase, as WindowClosing picks the new back of FWindows as the mouse
    // window.
    WindowClosing(window);
    if (window->HandleAllocated() && winsys::capture_window() == window->WindowHandle())
        winsys::release_capture();
    // A flashing window fades out on its own and frees itself. Others are freed once the handler
    // that closed them has returned: it may be one of their own.
    if (!window->Flashing()) {
        window->Hide();
        FClosed.push_back(window);
    }
    // Runs once per popup, since FOpen is cleared at its end. The handlers still see IsOpen()
    // true, so an attempt to open this menu again from them is ignored; OnClose is the place for
    // that.
    if (FWindows.empty() && FOpen) {
        if (OnSelectItem) OnSelectItem(this, nullptr);
        if (FMenuBar) winsys::release_capture();
        if (OnCloseMenu) OnCloseMenu(this);
        if (FSubMenuTimer) FSubMenuTimer->SetEnabled(false);
        RemoveHooks();
        FOpen = false;
    }
}

void TQuickPopupMenu::WindowClosing(TQuickPopupMenuWindow* window) {
    if (FMouseWindow == window) FMouseWindow = FWindows.empty() ? nullptr : FWindows.back();
}

void TQuickPopupMenu::SetMouseWindow(TQuickPopupMenuWindow* window) {
    if (window == FMouseWindow) return;
    if (window && std::find(FWindows.begin(), FWindows.end(), window) == FWindows.end()) return; // closed
    FMouseWindow = window;
    // When the pointer comes back to a window whose sub-menu is open, the item that owns the
    // sub-menu becomes hot again, until the move picks another.
    if (window && window->SubMenuIndex() >= 0 && window->HotIndex() != window->SubMenuIndex())
        window->Select(window->SubMenuIndex(), false, false);
    ApplyOpacities();
}

// Windows above the mouse window in the chain get fainter with each level of distance. With
// opacity 230, step 30 and the pointer in level 2, the root gets 170, level 1 gets 200, and level
// 2 and deeper keep 230. The result does not fall below 40 through the steps.
void TQuickPopupMenu::ApplyOpacities() {
    const int mode = MenuTransparencyMode();
    // The deepest window stands in when no listed window is the mouse window.
    int mouse = static_cast<int>(FWindows.size()) - 1;
    for (int i = 0; i < WindowCount(); ++i)
        if (FWindows[static_cast<std::size_t>(i)] == FMouseWindow) mouse = i;
    for (int i = WindowCount() - 1; i >= 0; --i) {
        TQuickPopupMenuWindow* w = FWindows[static_cast<std::size_t>(i)];
        int opacity = mode == 0 ? 255 : w->Look().Opacity;
        if (mode != 0 && FOptions.Contains(poMultiAlphaBlend) && i < mouse)
            opacity = std::max(opacity - (mouse - i) * w->Look().OpacityStep, 40);
        // Compares both the goal and the present value, so a window in the middle of a fade is
        // given its target again.
        if (w->TargetOpacity() != opacity || w->Opacity() != opacity)
            w->SetTargetOpacity(static_cast<std::uint8_t>(opacity));
    }
}

void TQuickPopupMenu::ItemSelected(TMenuItem* item) {
    if (OnSelectItem) OnSelectItem(this, item);
}

// Searches from the deepest window up, so a sub-menu that overlaps its parent gets the pointer.
TQuickPopupMenuWindow* TQuickPopupMenu::WindowAt(TPoint screen) const {
    for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it)
        if ((*it)->Visible() && (*it)->BoundsRect().Contains(screen)) return *it;
    return nullptr;
}

void TQuickPopupMenu::FreeClosedWindows() {
    std::vector<TQuickPopupMenuWindow*> closed;
    // The list is emptied before anything is freed: a window closed meanwhile goes into FClosed
    // and not into the vector being walked.
    closed.swap(FClosed);
    for (TQuickPopupMenuWindow* w : closed) TComponent::Free(w);
}

bool TQuickPopupMenu::RunModalLoop() {
    // Code run from the loop (a posted message, the idle handler) may free the menu.
    const std::shared_ptr<bool> alive = FAlive;
    while (FOpen) {
        // Between two messages no handler started by this loop is running any more, so the windows
        // it closed can be freed.
        FreeClosedWindows();
        if (FCloseRequested) {
            FCloseRequested = false;
            CloseWindow(nullptr);
            break;
        }
        winsys::Message msg;
        if (!winsys::peek_message(msg, 0, 0, 0, winsys::pm::Remove)) {
            const bool done = Application ? Application->Idle() : true;
            if (!*alive) return false;
            // Peeking may have run a hook that asked for the close. Without the FCloseRequested
            // test the loop would sleep with the menu open until another message came.
            if (FOpen && !FCloseRequested && done) winsys::wait_message(-1);
            continue;
        }
        if (msg.message == wm::Quit) {
            CloseWindow(nullptr);
            // The quit message was taken from the queue here, so it is posted again for the loop
            // that called Popup.
            winsys::post_quit_message(static_cast<int>(msg.wparam));
            break;
        }
        bool handled = false;
        // The application's handler sees each message before the menu does; one it marks as
        // handled goes no further.
        if (Application && Application->OnMessage) Application->OnMessage(msg, handled);
        if (!*alive) return false;
        if (handled) continue;
        if (!HandleMessage(msg)) {
            winsys::translate_message(msg);
            winsys::dispatch_message(msg);
        }
        // Checked before the loop condition, which reads the member FOpen.
        if (!*alive) return false;
    }
    return true;
}

bool TQuickPopupMenu::HandleMessage(winsys::Message& msg) {
    const winsys::Msg m = msg.message;
    // The menu closes but the message is still dispatched, so a click on a title bar also does its
    // usual work there.
    if (m == wm::Close || m == wm::NcLButtonDown || m == wm::NcRButtonDown || m == wm::NcMButtonDown) {
        CloseWindow(nullptr);
        return false;
    }
    if (m >= wm::KeyFirst && m <= wm::KeyLast) return HandleKey(msg);
    if (m >= wm::MouseFirst && m <= wm::MouseLast) return HandleMouse(msg);
    return false;
}

// Swallows every key message, releases and characters included, so the control that has the focus
// gets none while the menu is open. Alt pressed by itself closes the menu.
bool TQuickPopupMenu::HandleKey(const winsys::Message& msg) {
    if (msg.message == wm::SysKeyDown && msg.wparam == static_cast<winsys::WParam>(vk::Menu)) {
        CloseWindow(nullptr);
        return true;
    }
    if (msg.message == wm::KeyDown || msg.message == wm::SysKeyDown) KeyDown(static_cast<int>(msg.wparam));
    return true;
}

// The result tells whether the code is known, not whether something moved: a listed code with
// amount 0, or with the menu closed, still gives 1.
int TQuickPopupMenu::HostNavigation(std::intptr_t code, std::intptr_t value) {
    const TNavResult nav = PopupNavigationKey(code, value);
    if (!nav.Listed) return 0;
    if (const int key = NavVirtualKey(nav.Key); key && FOpen) KeyDown(key);
    return 1;
}

int TQuickPopupMenu::NavigateOpenMenu(std::intptr_t code, std::intptr_t value) {
    const winsys::Wnd root = open_root.load(std::memory_order_relaxed);
    if (!root) return 0;
    const TNavResult nav = PopupNavigationKey(code, value);
    if (!nav.Listed) return 0;
    const int key = NavVirtualKey(nav.Key);
    if (!key) return 1;
    // On the menu's own thread the key acts at once. From elsewhere it is posted to the root
    // window and reaches KeyDown through the loop and HandleKey, so 1 can be returned before the
    // key has had its effect.
    if (winsys::window_thread(root) == winsys::current_thread_id()) {
        if (TQuickPopupMenu* menu = OpenMenu()) menu->KeyDown(key);
    } else {
        winsys::post_message(root, wm::KeyDown, static_cast<winsys::WParam>(key), 0);
    }
    return 1;
}

// Keys act on the deepest window, wherever the pointer is. Keys without a case of their own are
// tried as characters.
void TQuickPopupMenu::KeyDown(int key) {
    TQuickPopupMenuWindow* w = Deepest();
    if (!w) return;
    const int hot = w->HotIndex();
    switch (key) {
    case vk::Return:
        if (hot >= 0 && !QuickItemFlags(w->Item(hot)).Contains(qmfNoClick))
            ActivateItem(w, hot, KeyboardStateToShiftState(), 0, false);
        return;
    case vk::Escape:
    case vk::F1 + 2:
        // One level at a time: in a sub-menu this goes back to the parent, in the root it ends the
        // menu.
        CloseWindow(w);
        return;
    case vk::Up:
    case vk::Down:
    case vk::Home:
    case vk::End:
    case vk::Prior:
    case vk::Next:
        MoveHot(w, key);
        return;
    case vk::Left:
        // With a single column Left can only mean "back". With several it moves between columns,
        // and goes back only when no item is hot.
        if (w->Level() > 0 && w->ColumnCount() == 1) {
            CloseWindow(w);
            return;
        }
        if (!MoveAcrossColumns(w, key) && w->Level() > 0 && hot < 0) CloseWindow(w);
        return;
    case vk::Right:
        // ActivateItem opens the sub-menu of such an item; for other items Right moves to the next
        // column.
        if (hot >= 0 && w->Item(hot)->Count() > 0 && w->ItemRec(hot).Activatable) {
            ActivateItem(w, hot, KeyboardStateToShiftState(), 0, false);
            return;
        }
        MoveAcrossColumns(w, key);
        return;
    default:
        break;
    }
    if (const int ch = Normalised(key)) HandleCharacter(w, static_cast<char16_t>(ch));
}

void TQuickPopupMenu::MoveHot(TQuickPopupMenuWindow* w, int key) {
    const int n = w->ItemCount();
    if (n == 0) return;
    const bool back = key == vk::Up || key == vk::Prior || key == vk::End;
    const int dir = back ? -1 : 1;
    // Page keys take eight steps of one activatable item each and wrap round like the arrows.
    const int steps = key == vk::Prior || key == vk::Next ? 8 : 1;
    int index = w->HotIndex();
    // Starts just outside the list so that the first step lands on an end: Home steps from -1 to
    // 0, End from n back to n - 1. Up with nothing hot starts at n as well.
    if (key == vk::Home) index = -1;
    if (key == vk::End) index = n;
    if (index < 0 && back) index = n;
    for (int s = 0; s < steps; ++s) {
        int next = index;
        bool found = false;
        for (int tries = 0; tries < n && !found; ++tries) {
            // Wraps both ways: of 5 items, down from 4 gives 0 and up from 0 gives 4. After n
            // tries every item has been seen, so if none can be activated the selection stays as
            // it was.
            next = ((next + dir) % n + n) % n;
            found = w->ItemRec(next).Activatable;
        }
        if (!found) return;
        index = next;
    }
    w->Select(index, true, true);
}

// Goes to the item of the neighbouring column at about the same height; false when there is
// nowhere to go, which KeyDown uses to decide on closing.
bool TQuickPopupMenu::MoveAcrossColumns(TQuickPopupMenuWindow* w, int key) {
    const int hot = w->HotIndex();
    const int columns = w->ColumnCount();
    if (hot < 0 || columns < 2) return false;
    const TRect r = w->ItemRec(hot).Rect;
    const int middle = (r.Top + r.Bottom) / 2;
    // Adding the column count keeps the value from going negative: of 3 columns, Left from column
    // 0 gives 2.
    const int target = (w->ItemRec(hot).Column + (key == vk::Left ? -1 : 1) + columns) % columns;
    int found = -1, fallback = -1;
    for (int i = 0; i < w->ItemCount(); ++i) {
        const auto& rec = w->ItemRec(i);
        if (rec.Column != target || !rec.Activatable) continue;
        // Takes the first item that reaches the middle of the hot one. For a hot item from 100 to
        // 120 the middle is 110, so an item from 90 to 108 is passed over and one from 108 to 126
        // is taken. In a shorter column the fallback is its last activatable item above that
        // height.
        if (rec.Rect.Bottom >= middle) {
            found = i;
            break;
        }
        if (rec.Rect.Top <= middle) fallback = i;
    }
    if (found < 0) found = fallback;
    if (found < 0) return false;
    w->Select(found, true, true);
    return true;
}

void TQuickPopupMenu::HandleCharacter(TQuickPopupMenuWindow* w, char16_t ch) {
    const int n = w->ItemCount();
    const int start = w->HotIndex();
    std::vector<int> matches;
    // Hotkeys win: the second pass, over the first letters of items without a hotkey, runs only
    // when the first found none.
    for (int pass = 0; pass < 2 && matches.empty(); ++pass)
        for (int k = 1; k <= n; ++k) {
            // Starts after the hot item and ends with it: of 4 items with 2 hot the order is 3, 0,
            // 1, 2. With nothing hot it is 0 to n - 1.
            const int i = ((start < 0 ? -1 : start) + k + n) % n;
            TMenuItem* item = w->Item(i);
            if (!item->Enabled() || !item->Visible() || item->IsLine()) continue;
            const bool normal = QuickItemFlags(item).Contains(qmfNormalCaption);
            const char16_t hotkey = normal ? 0 : GetHotkey(item->Caption());
            if (pass == 0) {
                if (hotkey && Upper(hotkey) == ch) matches.push_back(i);
            } else if (!hotkey && !item->Caption().empty() && Upper(item->Caption()[0]) == ch) {
                matches.push_back(i);
            }
        }
    if (matches.empty()) return;
    w->Select(matches.front(), true, true);
    // A single match is activated at once. With several only the next one is selected, so pressing
    // the key again walks through them.
    if (matches.size() == 1) ActivateItem(w, matches.front(), KeyboardStateToShiftState(), 0, false);
}

// One timer serves the whole menu, so a new request replaces the one still pending. Switching it
// off first makes the wait start afresh.
void TQuickPopupMenu::StartSubMenuTimer(TQuickPopupMenuWindow* window, int index, int ms) {
    if (!FSubMenuTimer) return;
    FSubMenuTimer->SetEnabled(false);
    FTimerWindow = window;
    FTimerIndex = index;
    FSubMenuTimer->SetInterval(ms);
    FSubMenuTimer->SetEnabled(true);
}

// Fires once per request. An item with sub-items gets its window opened unless it is open already;
// on other items the deeper window, left from a neighbour, is closed.
void TQuickPopupMenu::SubMenuTimer(TObject*) {
    FSubMenuTimer->SetEnabled(false);
    TQuickPopupMenuWindow* w = FTimerWindow;
    FTimerWindow = nullptr;
    if (!w || std::find(FWindows.begin(), FWindows.end(), w) == FWindows.end()) return;
    TMenuItem* item = w->Item(FTimerIndex);
    if (item && item->Enabled() && item->Count() > 0) {
        if (w->SubMenuIndex() != FTimerIndex) OpenSubMenu(w, FTimerIndex);
    } else if (TQuickPopupMenuWindow* deeper = Windows(w->Level() + 1)) {
        CloseWindow(deeper);
    }
}

bool TQuickPopupMenu::HandleMouse(winsys::Message& msg) {
    const winsys::Msg m = msg.message;
    const TPoint pt = msg.pt;
    TQuickPopupMenuWindow* w = WindowAt(pt);
    const TPoint client = w ? TPoint{pt.X - w->Left(), pt.Y - w->Top()} : TPoint{};

    // The scroll bar of a window gets its own messages: those it captured, and presses on it.
    if (m != wm::MouseWheel && ToScrollBar(msg, w)) return true;

    if (m == wm::LButtonUp || m == wm::RButtonUp) {
        // A control that took the capture loses it; the menu keeps the pointer.
        if (!FWindows.empty() && winsys::capture_window() != FWindows.front()->WindowHandle())
            winsys::set_capture(FWindows.front()->WindowHandle());
        if (FIgnoreRelease) {
            FIgnoreRelease = false;
            return true;
        }
    }

    if (m == wm::MouseMove) {
        // Past 16 pixels the user is dragging from the opening press to an item, so the release
        // should count. From a popup at 100,100 the point 116,116 is still too near, while 117,100
        // is enough.
        if (std::abs(pt.X - FPopupPoint.X) > 16 || std::abs(pt.Y - FPopupPoint.Y) > 16)
            FIgnoreRelease = false;
        const bool moved = pt != FLastPointer;
        FLastPointer = pt;
        // While a drag is pending, moves inside the menu do not change the hot item, so the one
        // that was pressed is what gets activated after 8 pixels. FDragging is set first, for the
        // click handler to read.
        if (FDragPending && !FDragging && w) {
            if (std::abs(pt.X - FDragPoint.X) > 8 || std::abs(pt.Y - FDragPoint.Y) > 8) {
                const int index = w->HotIndex();
                FDragPending = false;
                FDragging = true;
                ActivateItem(w, index, ShiftOf(msg), 0, false);
            }
            return true;
        }
        // Off all its windows, the pointer may be over the menu bar; when the bar agrees to
        // switch, this menu closes.
        if (!w && moved && FMenuBar && FMenuBar->SwitchAt(pt)) {
            CloseWindow(nullptr);
            return true;
        }
        if (w && moved) {
            SetMouseWindow(w);
            const int index = w->ItemAt(client);
            w->RefreshActivatable(index);
            if (index != w->HotIndex()) {
                w->Select(index, false, false);
                TMenuItem* item = w->Item(index);
                if (FSubMenuTimer) FSubMenuTimer->SetEnabled(false);
                // A sub-menu opens after 300 ms; one left open by another item closes after 450
                // ms, which gives the pointer time to cross neighbours on its way into it.
                // Returning to the item that owns the open sub-menu starts no timer, so it stays.
                if (item && item->Enabled() && item->Count() > 0 && index != w->SubMenuIndex())
                    StartSubMenuTimer(w, index, 300);
                else if (index != w->SubMenuIndex() && Windows(w->Level() + 1))
                    StartSubMenuTimer(w, index, 450);
            }
        }
        return true;
    }

    if (IsPress(m)) {
        if (w) {
            if (w->ScrollBarVisible()) w->ScrollBar()->StopSmoothing();
            // Nothing is activated on the press; it is only noted, so that a release outside can
            // be told from the end of a press made elsewhere.
            FPressKind = m == wm::LButtonDown ? 1 : 2;
            const int index = w->ItemAt(client);
            if (m == wm::LButtonDown && QuickItemFlags(w->Item(index)).Contains(qmfDraggable)) {
                FDragPending = true;
                FDragPoint = pt;
            }
            return true;
        }
        // Closing comes first, so that the search for the window under the pointer does not meet
        // the menu itself.
        CloseWindow(nullptr);
        RepostToPointer(msg);
        return true;
    }

    if (IsRelease(m)) {
        FDragPending = false;
        const bool dbl = m == wm::LButtonDblClk || m == wm::RButtonDblClk;
        if (w) {
            const int index = w->ItemAt(client);
            TMenuItem* item = w->Item(index);
            if (item && !QuickItemFlags(item).Contains(qmfNoClick)) {
                const bool right = m == wm::RButtonUp || m == wm::RButtonDblClk;
                const int button = winsys::is_touch_extra(msg.extra) ? 2 : right ? 1 : 0;
                ActivateItem(w, index, ShiftOf(msg), button, dbl);
            }
            return true;
        }
        // A release outside closes the menu only after a press inside it or as a double-click. The
        // release of the click that opened the menu therefore leaves it open.
        if (FPressKind != 0 || dbl) {
            CloseWindow(nullptr);
            RepostToPointer(msg);
        }
        return true;
    }

    if (IsOtherPress(m)) {
        if (!w) {
            CloseWindow(nullptr);
            RepostToPointer(msg);
        }
        return true;
    }

    // The wheel goes to the deepest window, wherever the pointer is.
    if (m == wm::MouseWheel) {
        TQuickPopupMenuWindow* deepest = Deepest();
        if (deepest && FOptions.Contains(poScrollOnMouseWheel)) {
            const int delta = winsys::wheel_delta(msg.wparam);
            if (deepest->ScrollBarVisible())
                deepest->ScrollBar()->DoMouseWheel(ShiftOf(msg), delta, pt);
            else
                deepest->ScrollByItems(-delta / 120);
        }
        return true;
    }
    return true;
}

// The root window holds the capture, so a press on a scroll bar arrives addressed to the root. It
// is passed on as a copy with the bar's window and client coordinates; messages the bar gets
// through its own capture take the same way.
bool TQuickPopupMenu::ToScrollBar(winsys::Message& msg, TQuickPopupMenuWindow* w) {
    TNumBar* bar = nullptr;
    for (TQuickPopupMenuWindow* open : FWindows)
        if (open->ScrollBarVisible() && open->ScrollBar()->HandleAllocated() &&
            msg.window == open->ScrollBar()->WindowHandle())
            bar = open->ScrollBar();
    if (!bar && w && w->ScrollBarVisible() && IsPress(msg.message) &&
        w->ScrollBar()->BoundsRect().Contains(TPoint{msg.pt.X - w->Left(), msg.pt.Y - w->Top()}))
        bar = w->ScrollBar();
    if (!bar) return false;
    if (IsPress(msg.message)) bar->StopSmoothing();
    winsys::Message copy = msg;
    copy.window = bar->WindowHandle();
    const TPoint c = winsys::screen_to_client(copy.window, msg.pt);
    copy.lparam = winsys::make_point_param(c.X, c.Y);
    winsys::dispatch_message(copy);
    // The menu keeps the pointer once the bar lets it go.
    if (IsRelease(msg.message) && !FWindows.empty() && !winsys::capture_window())
        winsys::set_capture(FWindows.front()->WindowHandle());
    return true;
}

// Lets the click that closed the menu also act on what lies under it, unless an item was dragged
// or poEatClicks is set.
void TQuickPopupMenu::RepostToPointer(const winsys::Message& msg) {
    if (FDragging || FOptions.Contains(poEatClicks)) return;
    const TPoint pt = msg.pt;
    // A click on the component that opened the menu is not repeated, as it could open the menu
    // again straight away. With poClickAnyOutside it is.
    if (!FOptions.Contains(poClickAnyOutside) && PopupComponent()) {
        const TControl* under = FindDragTarget(pt, true);
        if (!under) under = FindControlWindow(pt);
        if (under && under == PopupComponent()) return;
    }
    const winsys::Wnd target = winsys::window_from_point(pt);
    if (!target) return;
    winsys::WParam buttons = 0;
    if (Held(vk::Shift)) buttons |= winsys::mk::Shift;
    if (Held(vk::Control)) buttons |= winsys::mk::Control;
    if (winsys::async_key_state(vk::LButton) & 0x8000) buttons |= winsys::mk::LButton;
    if (winsys::async_key_state(vk::RButton) & 0x8000) buttons |= winsys::mk::RButton;
    if (winsys::async_key_state(vk::MButton) & 0x8000) buttons |= winsys::mk::MButton;
    const TPoint c = winsys::screen_to_client(target, pt);
    const winsys::LParam at = winsys::make_point_param(c.X, c.Y);
    // The move goes first, so the target knows where the pointer is before the button message
    // arrives.
    winsys::post_message(target, wm::MouseMove, buttons, at);
    // The low word is built from the present key and button state; the high word is kept because
    // it says which X button was pressed.
    winsys::WParam wparam = buttons | (msg.wparam & 0xFFFF0000u);
    winsys::post_message(target, msg.message, wparam, at);
}

void TQuickPopupMenu::ActivateItem(TQuickPopupMenuWindow* window, int index, TShiftState shift, int button,
                                   bool dbl) {
    TMenuItem* item = window ? window->Item(index) : nullptr;
    if (!item || !window->ItemRec(index).Activatable) return;
    if (item->Count() == 0) {
        // qmfNoClose holds for the right button and touch. The left button and the keyboard pass 0
        // and close the menu in any case.
        const bool keepOpen = QuickItemFlags(item).Contains(qmfNoClose) && button >= 1;
        // The release before the double-click has already posted the command, so posting it here
        // would run it twice.
        if (dbl) {
            if (!keepOpen) CloseWindow(nullptr);
            return;
        }
        // Has to come before CloseWindow, which leaves a flashing window to fade and free itself
        // and hides the others at once.
        if (!keepOpen && GuiSettings().FancyAnimations > 0) window->Flash(index);
        PostClick(item);
        if (keepOpen)
            window->Invalidate();
        else
            CloseWindow(nullptr);
        return;
    }
    // A double-click on an item with sub-items runs the first default one that can be activated
    // and closes the menu; without one nothing happens.
    if (dbl) {
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* sub = item->Items(i);
            if (sub->Default() && IsActivatable(sub)) {
                PostClick(sub);
                CloseWindow(nullptr);
                return;
            }
        }
        return;
    }
    if (window->SubMenuIndex() != index) OpenSubMenu(window, index);
    if (FActiveBefore) winsys::set_active_window(FActiveBefore);
}
