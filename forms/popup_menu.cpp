#include "forms/popup_menu.h"

#include "forms/messages.h"
#include "winsys/queue.h"
#include "winsys/window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The live popup menus of the process, in creation order, and the window their posted
// commands arrive at.
struct PopupList;
PopupList& List();

struct PopupList {
    std::vector<TPopupMenu*> menus;
    winsys::Wnd window = 0;
    bool thread_ended = false;

    static winsys::LResult Proc(winsys::Wnd w, winsys::Msg msg, winsys::WParam wparam, winsys::LParam lparam);
    static const std::u16string& ClassName() {
        static const std::u16string name = [] {
            char buffer[48];
            std::snprintf(buffer, sizeof buffer, "VornexMenuDispatch.%p", reinterpret_cast<void*>(&Proc));
            return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
        }();
        return name;
    }
    winsys::Wnd Window() {
        if (window && winsys::is_window(window)) return window;
        if (!winsys::find_class(ClassName()) &&
            !winsys::register_class(winsys::WindowClass{ClassName(), &Proc, 0, 0}))
            return 0;
        winsys::CreateParams cp;
        cp.class_name = ClassName();
        cp.message_only = true;
        window = winsys::create_window(cp);
        thread_ended = false;
        // The thread's queue goes before the static objects at exit: the window may not be
        // touched after that.
        thread_local struct ThreadWatch {
            ~ThreadWatch() { List().thread_ended = true; }
        } watch;
        (void)watch;
        // Made after the window system, so it goes first at exit: the window goes while the
        // window system is still there, and menus freed later find none to destroy.
        static struct DestroyAtExit {
            ~DestroyAtExit() {
                PopupList& list = List();
                if (list.window && !list.thread_ended) winsys::destroy_window(list.window);
                list.window = 0;
            }
        } destroy_at_exit;
        (void)destroy_at_exit;
        return window;
    }
    void Release() {
        if (menus.empty() && window && !thread_ended) {
            winsys::destroy_window(window);
            window = 0;
        }
    }
};

// Never destroyed: menus owned by the application go after the static objects, at exit.
PopupList& List() {
    static PopupList* list = new PopupList;
    return *list;
}

winsys::LResult PopupList::Proc(winsys::Wnd w, winsys::Msg msg, winsys::WParam wparam,
                                winsys::LParam lparam) {
    if (msg == winsys::msg::Command && lparam == 0) {
        auto command = static_cast<std::uint16_t>(wparam & 0xFFFF);
        // A copy: a click may create or free menus.
        std::vector<TPopupMenu*> menus = List().menus;
        for (TPopupMenu* menu : menus) {
            auto& live = List().menus;
            if (std::find(live.begin(), live.end(), menu) == live.end()) continue;
            if (menu->DispatchCommand(command)) return 0;
        }
        return 0;
    }
    return winsys::default_window_proc(w, msg, wparam, lparam);
}

} // namespace

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
    List().menus.push_back(this);
}

TPopupMenu::~TPopupMenu() {
    BeforeDestruction();
}

void TPopupMenu::BeforeDestruction() {
    auto& menus = List().menus;
    auto it = std::find(menus.begin(), menus.end(), this);
    if (it != menus.end()) {
        menus.erase(it);
        List().Release();
    }
    TMenu::BeforeDestruction();
}

winsys::Wnd TPopupMenu::DispatchWindow() {
    return List().Window();
}

bool TPopupMenu::PostClick(const TMenuItem* item) {
    if (!item || !item->Command()) return false;
    winsys::Wnd w = List().Window();
    return w && winsys::post_message(w, winsys::msg::Command, item->Command(), 0);
}

void TPopupMenu::SetPopupComponent(TComponent* component) {
    if (popup_component_ == component) return;
    // Links are shared by both directions, so an old one stays: a notice that no longer
    // matches is ignored.
    popup_component_ = component;
    if (component) component->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == popup_component_) popup_component_ = nullptr;
    TMenu::Notification(component, operation);
}

void TPopupMenu::DoPopup(TObject* sender) {
    if (OnPopup) OnPopup(sender);
}

void TPopupMenu::Popup(int X, int Y) {
    popup_point_ = TPoint{X, Y};
    DoPopup(this);
    Items()->RethinkHotkeys();
    Items()->RethinkLines();
    TMenuItem* chosen = TrackMenu(X, Y);
    if (OnClose) OnClose(this);
    if (chosen) PostClick(chosen);
}

TMenuItem* TPopupMenu::TrackMenu(int, int) {
    return nullptr;
}
