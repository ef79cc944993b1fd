// Headless fixtures for the quick menus: a manual clock, a form under the menu, menus built from
// caption lists, and a script of input steps that the menu's own modal loop runs while idle
// (Popup blocks the test thread, so the steps come from inside the loop).
#pragma once

#include "display/gui_settings.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/graphic_control.h"
#include "menus/quick_menu_prop.h"
#include "menus/quick_popup_menu.h"
#include "menus/quick_popup_menu_window.h"
#include "text/font_aliases.h"
#include "winsys/clock.h"
#include "winsys/headless/headless.h"
#include "winsys/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace menus_test {

namespace hl = winsys::headless;

inline std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

// Runs one step each time the open menu's loop goes idle; closes the menu when the steps ran
// out, which a test sees in RanOut.
class Script {
public:
    explicit Script(winsys::ManualClock& clock) : clock_(clock) {
        Application->OnIdle = TIdleEvent(this, &Script::Idle);
    }
    ~Script() { Application->OnIdle = nullptr; }
    Script& Then(std::function<void()> step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    Script& Move(TPoint p) {
        return Then([p] { hl::inject_mouse_move(p); });
    }
    Script& Press(bool down, hl::Button b = hl::Button::Left) {
        return Then([=] { hl::inject_button(b, down); });
    }
    Script& Key(int vk, char16_t ch = 0) {
        return Then([=] {
            hl::inject_key(vk, true, ch);
            hl::inject_key(vk, false);
        });
    }
    Script& Wait(double ms) {
        return Then([this, ms] { clock_.advance_ms(ms); });
    }
    bool RanOut = false;

private:
    void Idle(TObject*, bool& done) {
        if (!TQuickPopupMenu::AnyOpen()) return;
        done = false;
        if (next_ < steps_.size()) {
            steps_[next_++]();
            return;
        }
        RanOut = true;
        TQuickPopupMenu::CloseOpenMenu();
    }
    winsys::ManualClock& clock_;
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
};

struct Journal {
    std::vector<std::string> lines;
    void Click(TObject* sender) {
        auto* item = static_cast<TMenuItem*>(sender);
        lines.push_back("click " + Narrow(item->Caption()) + (item->Checked() ? " checked" : ""));
    }
    void Closed(TObject*) { lines.push_back("menu closed"); }
    void Log(std::string line) { lines.push_back(std::move(line)); }
};

class MenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitFontAliases(); }
    void SetUp() override {
        winsys::set_clock(&clock);
        saved = GuiSettings();
        GuiSettings().FancyAnimations = 0;
        UpdateMenuTransparencyMode();
        hl::inject_mouse_move(TPoint{5, 5});
        // Keys go to the focused window of the thread, as they would to the host's window.
        keys = MakeOwned<TForm>(nullptr);
        keys->SetBounds(0, 900, 100, 100);
        keys->Show();
        Pump();
        winsys::set_focus(keys->WindowHandle());
        Pump();
        menu = MakeOwned<TQuickPopupMenu>(nullptr);
        menu->SetAutoHotkeys(maManual);
        menu->SetAutoLineReduction(maManual);
        menu->OnCloseMenu = TNotifyEvent(&journal, &Journal::Closed);
    }
    void TearDown() override {
        menu.reset();
        keys.reset();
        Pump();
        GuiSettings() = saved;
        UpdateMenuTransparencyMode();
        hl::configure_screen({});
        winsys::set_clock(nullptr);
    }
    void Pump() { Application->ProcessMessages(); }

    // An item under parent (the menu's root when none).
    TQuickMenuItem* Add(const std::u16string& caption, TMenuItem* parent = nullptr) {
        auto* item = new TQuickMenuItem(menu.get());
        item->SetCaption(caption);
        item->OnClick = TNotifyEvent(&journal, &Journal::Click);
        (parent ? parent : menu->Items())->Add(item);
        return item;
    }
    // Sub-items under parent, which then logs no clicks of its own: opening a sub-menu clicks
    // its parent item (so a handler may fill it).
    std::vector<TQuickMenuItem*> AddNumbered(int count, TMenuItem* parent = nullptr) {
        if (parent) parent->OnClick = nullptr;
        std::vector<TQuickMenuItem*> items;
        for (int i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            items.push_back(Add(u"Item " + std::u16string(n.begin(), n.end()), parent));
        }
        return items;
    }
    // The centre of an item of an open window, on the screen.
    static TPoint Centre(TQuickPopupMenuWindow* w, int index) {
        const TRect r = w->ScreenItemRect(index);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    static TQuickPopupMenuWindow* Window(int level) {
        TQuickPopupMenu* m = TQuickPopupMenu::OpenMenu();
        return m ? m->Windows(level) : nullptr;
    }
    static std::string Hot(int level = -1) {
        TQuickPopupMenu* m = TQuickPopupMenu::OpenMenu();
        if (!m || m->WindowCount() == 0) return "(closed)";
        TQuickPopupMenuWindow* w = m->Windows(level < 0 ? m->WindowCount() - 1 : level);
        return w && w->HotItem() ? Narrow(StripHotkey(w->HotItem()->Caption())) : "(none)";
    }

    winsys::ManualClock clock;
    TSharedGuiSettings saved;
    Journal journal;
    TOwned<TQuickPopupMenu> menu;
    TOwned<TForm> keys;
};

} // namespace menus_test
