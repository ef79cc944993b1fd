// The modal loop with injected input and time: the release flag, activation and the order of the
// posted click, the keyboard rules, the sub-menu timer, clicks outside, opacities and the hooks.
#include "menu_fixture.h"

#include "controls/buttons/quick_btn.h"
#include "menus/new_menu.h"

#include "winsys/cursor.h"
#include "winsys/input.h"
#include "winsys/window.h"

namespace {

using namespace menus_test;
namespace vk = winsys::vk;
using hl::Button;

// Runs real menus in the headless window system. Popup blocks in its own modal loop, so each
// scenario is queued in a Script first, and its steps then run inside that loop with injected
// input and a test clock. Steps copy what they see into locals, because the menu's windows are
// gone once Popup returns; the expectations follow after that. A click that closes the menu is
// posted and arrives after Popup has returned, which is why many tests call Pump before they
// compare the journal.
class PopupLoop : public MenuTest {};

// A control that opens the menu on a right press, the way the editor's controls do, and logs
// what reaches it.
class Opener : public TGraphicControl {
public:
    // The journal is held by reference and has to outlive the control.
    Opener(TComponent* owner, Journal& j, std::string name)
        : TGraphicControl(owner), j_(j), name_(std::move(name)) {}
    // Not owned. While it is null, a right press is just logged.
    TQuickPopupMenu* Menu = nullptr;

protected:
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        j_.Log(name_ + " down");
        if (Menu && b == mbRight) {
            // Popup takes screen coordinates, while the mouse handler gets them relative to the
            // control.
            const TPoint p = ClientToScreen(TPoint{x, y});
            // Set before Popup, so that the menu knows its opener while it runs: a click outside
            // that lands on the opener is treated differently from one on another control.
            Menu->SetPopupComponent(this);
            // The whole life of the menu passes inside this call, nested in the mouse handler. The
            // next journal line therefore marks the moment the loop has ended.
            Menu->Popup(p.X, p.Y);
            j_.Log("popup returned");
        }
        TGraphicControl::MouseDown(b, s, x, y);
    }
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
        j_.Log(name_ + " up");
        TGraphicControl::MouseUp(b, s, x, y);
    }

private:
    Journal& j_;
    std::string name_;
};

// A form with two controls side by side: the opener covers x 100 to 300 and has the menu, the
// other covers x 500 to 600 and has none, so it just logs.
class WithForm : public PopupLoop {
protected:
    void SetUp() override {
        // The base set-up runs first because the opener takes its menu from there.
        PopupLoop::SetUp();
        form = MakeOwned<TForm>(nullptr);
        form->SetBounds(0, 0, 800, 600);
        opener = new Opener(form.get(), journal, "opener");
        opener->SetBounds(100, 100, 200, 100);
        opener->SetParent(form.get());
        opener->Menu = menu.get();
        other = new Opener(form.get(), journal, "other");
        other->SetBounds(500, 100, 100, 100);
        other->SetParent(form.get());
        form->Show();
        Pump();
    }
    void TearDown() override {
        // The form and its controls go before the base tear-down, so no control is left pointing
        // at a menu that is already gone.
        form.reset();
        PopupLoop::TearDown();
    }
    // A right press at a point of the opener opens the menu; the script runs inside.
    void RightPressAt(TPoint p) {
        // A second of test time separates this press from the input of the case before.
        clock.advance_ms(1000);
        hl::inject_mouse_move(p);
        hl::inject_button(Button::Right, true);
        // Delivering the press runs the opener's handler and with it the menu's loop, so this call
        // comes back after the menu has closed. A script must therefore be in place before the
        // press, and it has to bring its own button release if the menu is to see one.
        Pump();
        hl::inject_button(Button::Right, false);
        Pump();
    }
    TOwned<TForm> form;
    Opener* opener = nullptr;
    Opener* other = nullptr;
};

TEST_F(WithForm, TheFirstReleaseIsIgnoredUnlessThePointerMovedFarEnough) {
    std::vector<TQuickMenuItem*> items = AddNumbered(4);
    // The check makes the activation visible in the journal as "checked".
    items[1]->AutoCheck = true;
    // The distance is taken per axis and has to exceed 16: (16, 16) is over 22 pixels away in a
    // straight line and still does not count, whereas a straight move of 17 does.
    const struct {
        int dx, dy; // the move before the release, from the press point
        bool activates;
    } cases[] = {{0, 0, false}, {10, 12, false}, {16, 16, false}, {17, 0, false}, {10, 30, true}};
    for (const auto& c : cases) {
        journal.lines.clear();
        Script script(clock);
        const TPoint press{150, 120};
        // The steps stop when the menu closes, so a release that activates an item leaves this
        // start value in place.
        std::string hotAfterRelease = "closed";
        // The window opens at the press point: the second item lies 30 pixels below it.
        script.Move(TPoint{press.X + c.dx, press.Y + c.dy})
            .Press(false, Button::Right)
            .Then([&] { hotAfterRelease = TQuickPopupMenu::AnyOpen() ? "open" : "closed"; })
            .Key(vk::Escape);
        RightPressAt(press);
        Pump();
        if (c.dx == 17 && c.dy == 0) {
            // Far enough to clear the flag, but over no item: nothing is activated either.
            EXPECT_EQ(hotAfterRelease, "open");
            continue;
        }
        EXPECT_EQ(hotAfterRelease, c.activates ? "closed" : "open") << c.dx << "," << c.dy;
        if (c.activates) {
            // The menu closes first, Popup returns, then the posted click runs with the check.
            EXPECT_EQ(journal.lines, (std::vector<std::string>{"opener down", "menu closed", "popup returned",
                                                               "click Item 2 checked"}));
        }
        // The activated item is unchecked again, as a further click would otherwise clear the
        // check and log a line without "checked".
        items[1]->SetChecked(false);
    }
}

// The right release in each script comes at the press point and is ignored; the left press that
// follows closes the menu. What differs between the cases is whether that press is also passed on
// to the control under it.
TEST_F(WithForm, AClickOutsideReachesItsControlButNotThePopupComponent) {
    AddNumbered(3);
    // The other control gets both press and release. The opener at (290, 190) loses the press and
    // sees just the release, unless poClickAnyOutside is set. With poEatClicks the press is lost
    // for the other control too. The release arrives in each case, since it comes when the menu is
    // already closed.
    const struct {
        TPoint click;
        bool anyOutside, eat;
        std::vector<std::string> expected;
    } cases[] = {
        {{550, 150},
         false,
         false,
         {"opener down", "menu closed", "popup returned", "other down", "other up"}},
        {{290, 190}, false, false, {"opener down", "menu closed", "popup returned", "opener up"}},
        {{290, 190},
         true,
         false,
         {"opener down", "menu closed", "popup returned", "opener down", "opener up"}},
        {{550, 150}, false, true, {"opener down", "menu closed", "popup returned", "other up"}}, // eaten
    };
    for (const auto& c : cases) {
        journal.lines.clear();
        TQuickPopupOptions o = menu->Options();
        // Both options are written for each case, so nothing carries over from the case before.
        o.Set(poClickAnyOutside, c.anyOutside);
        o.Set(poEatClicks, c.eat);
        menu->SetOptions(o);
        Script script(clock);
        // The opener reopens its menu for a right press only, so the left press passed on in the
        // third case is logged without starting a second menu.
        script.Press(false, Button::Right).Move(c.click).Press(true);
        RightPressAt(TPoint{150, 120});
        Pump();
        // This release completes the left press from the script, now outside the menu's loop.
        hl::inject_button(Button::Left, false);
        Pump();
        EXPECT_FALSE(script.RanOut);
        EXPECT_EQ(journal.lines, c.expected) << c.click.X << " " << c.anyOutside;
    }
}

TEST_F(PopupLoop, PageKeysHomeEndAndArrowsSkipWhatCannotBeActivated) {
    std::vector<TQuickMenuItem*> items = AddNumbered(20);
    // Items count from 0 here but from 1 in their captions: this disables Item 5, and the next
    // line turns Item 10 into a line.
    items[4]->SetEnabled(false);
    items[9]->SetCaption(u"-");
    // A page is 8 activatable items. The third page down starts at Item 18 and goes 19, 20, 1, 2,
    // 3, 4, 6, 7; page up from Item 1 goes 20, 19 and so on to 13. Items 5 and 10 use up no step.
    const struct {
        std::vector<int> keys;
        std::string hot;
    } cases[] = {
        {{vk::Next}, "Item 9"},                     // 8 activatable steps from before the first
        {{vk::Next, vk::Next}, "Item 18"},          // the line (10) is skipped
        {{vk::Next, vk::Next, vk::Next}, "Item 7"}, // wraps past the end
        {{vk::Up}, "Item 20"},
        {{vk::Down, vk::Up}, "Item 20"},
        {{vk::End}, "Item 20"},
        {{vk::Home}, "Item 1"},
        {{vk::Home, vk::Prior}, "Item 13"},
        {{vk::Down, vk::Down, vk::Down, vk::Down}, "Item 4"},
        {{vk::Down, vk::Down, vk::Down, vk::Down, vk::Down}, "Item 6"},
    };
    for (const auto& c : cases) {
        Script script(clock);
        for (int k : c.keys) script.Key(k);
        std::string hot;
        // The hot item is read before Escape, while there is still an open window to ask.
        script.Then([&] { hot = Hot(); }).Key(vk::Escape);
        menu->Popup(100, 100);
        EXPECT_EQ(hot, c.hot) << c.keys.size();
    }
}

// An item answers to the letter after its ampersand or, without one, to its first letter. Apple
// therefore belongs to P, which leaves A shared by Alpha and Avocado; Cherry and cress share C.
TEST_F(PopupLoop, AcceleratorsMoveBetweenSharedOnesAndActivateUniqueOnes) {
    Add(u"&Alpha");
    Add(u"A&pple");
    Add(u"&Avocado");
    Add(u"&Banana");
    Add(u"Cherry");
    Add(u"cress");
    Add(u"Date");
    Add(u"-Title");
    // A shared letter moves on to the next item that has it and wraps, so a third A is back at
    // Alpha. A letter with a single owner activates it at once. The journal shows the raw caption
    // with its ampersand, the hot text does not.
    const struct {
        std::vector<int> keys;
        std::string hot; // after the keys, or what was clicked
    } cases[] = {
        {{'A'}, "Alpha"},
        {{'A', 'A'}, "Avocado"},
        {{'A', 'A', 'A'}, "Alpha"},
        {{'P'}, "click A&pple"},
        {{'B'}, "click &Banana"},
        {{'C'}, "Cherry"}, // two first letters, either case
        {{'C', 'C'}, "cress"},
        {{'D'}, "click Date"},
        {{'T'}, "(none)"}, // titles are no targets
        {{vk::Numpad0 + 3}, "(none)"},
    };
    for (const auto& c : cases) {
        journal.lines.clear();
        Script script(clock);
        for (int k : c.keys) script.Key(k);
        std::string hot;
        // These two steps matter when the keys activated nothing; after an activation the menu is
        // closed and they no longer run.
        script.Then([&] { hot = Hot(); }).Key(vk::Escape);
        menu->Popup(100, 100);
        Pump();
        // Tests for the prefix "click", which marks the rows that expect an activation.
        if (c.hot.rfind("click", 0) == 0) {
            EXPECT_EQ(journal.lines, (std::vector<std::string>{"menu closed", c.hot})) << c.hot;
        } else {
            EXPECT_EQ(hot, c.hot) << c.keys.size();
            // The closing comes from Escape, and no click may follow it.
            EXPECT_EQ(journal.lines, (std::vector<std::string>{"menu closed"}));
        }
    }
}

TEST_F(PopupLoop, EnterEscapeAltAndTheNoClickFlag) {
    std::vector<TQuickMenuItem*> items = AddNumbered(3);
    // Item 2 can be made hot, but Enter on it neither clicks nor closes the menu.
    items[1]->Flags.Include(qmfNoClick);
    // F1 + 2 is the F3 key, which closes the menu like Escape, without a click. The last row
    // presses nothing and has the Alt message posted instead.
    const struct {
        std::vector<int> keys;
        bool sysAlt;
        std::vector<std::string> journal;
        bool stillOpen;
    } cases[] = {
        {{vk::Down, vk::Return}, false, {"menu closed", "click Item 1"}, false},
        {{vk::Down, vk::Down, vk::Return}, false, {}, true},
        {{vk::Escape}, false, {"menu closed"}, false},
        {{vk::F1 + 2}, false, {"menu closed"}, false},
        {{}, true, {"menu closed"}, false},
    };
    for (const auto& c : cases) {
        journal.lines.clear();
        Script script(clock);
        for (int k : c.keys) script.Key(k);
        if (c.sysAlt)
            script.Then([] {
                winsys::post_message(Window(0)->WindowHandle(), winsys::msg::SysKeyDown, vk::Menu, 0);
            });
        // Stays false if the menu closes before the last step, since that step is then never
        // reached.
        bool open = false;
        script.Then([&] { open = TQuickPopupMenu::AnyOpen(); });
        menu->Popup(100, 100);
        Pump();
        // Here the steps end with the menu still open, which RanOut reports. The journal is
        // compared in the other branch alone.
        if (c.stillOpen) {
            EXPECT_TRUE(script.RanOut);
            EXPECT_TRUE(open);
        } else {
            EXPECT_FALSE(script.RanOut) << c.keys.size();
            EXPECT_EQ(journal.lines, c.journal);
        }
    }
}

TEST_F(PopupLoop, HoverOpensASubMenuAfter300msAndAPlainItemClosesItAfter450ms) {
    std::vector<TQuickMenuItem*> items = AddNumbered(4);
    // The sub-menu is numbered from 1 again, so the Item 3 expected at the end is the last one of
    // the sub-menu.
    AddNumbered(3, items[1]);
    std::vector<std::string> seen;
    Script script(clock);
    // Each limit is tested from both sides. After 299 ms on the parent there is one window, and 1
    // ms later there are two; after 449 ms on a plain item the sub-menu is still there, and 1 ms
    // later it is gone.
    script.Then([] { hl::inject_mouse_move(Centre(Window(0), 1)); })
        .Wait(299)
        .Then([&] { seen.push_back("299: " + std::to_string(menu->WindowCount())); })
        .Wait(1)
        .Then([&] { seen.push_back("300: " + std::to_string(menu->WindowCount())); })
        .Then([] { hl::inject_mouse_move(Centre(Window(0), 2)); })
        .Wait(449)
        .Then([&] { seen.push_back("449: " + std::to_string(menu->WindowCount())); })
        .Wait(1)
        .Then([&] { seen.push_back("450: " + std::to_string(menu->WindowCount())); })
        // Back on the parent, then into the sub-menu: a release there activates its item.
        .Then([] { hl::inject_mouse_move(Centre(Window(0), 1)); })
        .Wait(300)
        .Then([] { hl::inject_mouse_move(Centre(Window(1), 2)); })
        .Then([&] { seen.push_back("hot: " + Hot()); })
        .Press(true)
        .Press(false);
    menu->Popup(100, 100);
    Pump();
    EXPECT_FALSE(script.RanOut);
    EXPECT_EQ(seen, (std::vector<std::string>{"299: 1", "300: 2", "449: 2", "450: 1", "hot: Item 3"}));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"menu closed", "click Item 3"}));
}

TEST_F(PopupLoop, KeysOpenAndCloseSubMenus) {
    std::vector<TQuickMenuItem*> items = AddNumbered(3);
    AddNumbered(2, items[0]);
    std::vector<std::string> seen;
    Script script(clock);
    // Records the number of windows and the hot item, so that equal captions in root and sub-menu
    // can be told apart.
    const auto note = [&] { seen.push_back(std::to_string(menu->WindowCount()) + " " + Hot()); };
    // Right opens the sub-menu with nothing hot in it, and Down then picks its first item. Left
    // closes it and makes the parent hot again. Escape does the same from the reopened sub-menu,
    // so a second Escape is needed to close the root.
    script.Key(vk::Down)
        .Key(vk::Right)
        .Then(note)
        .Key(vk::Down)
        .Then(note)
        .Key(vk::Left)
        .Then(note)
        .Key(vk::Right)
        .Key(vk::Escape)
        .Then(note)
        .Key(vk::Escape);
    menu->Popup(100, 100);
    EXPECT_EQ(seen, (std::vector<std::string>{"2 (none)", "2 Item 1", "1 Item 1", "1 Item 1"}));
}

TEST_F(PopupLoop, DoubleClickOnAParentDeliversItsDefaultSubItem) {
    std::vector<TQuickMenuItem*> items = AddNumbered(3);
    std::vector<TQuickMenuItem*> subs = AddNumbered(3, items[0]);
    // Without a default item in the sub-menu, a double click on the parent would have nothing to
    // deliver here.
    subs[2]->SetDefault(true);
    Script script(clock);
    // Two clicks at the same spot with no Wait between them form the double click. The parent
    // itself logs nothing.
    script.Then([] { hl::inject_mouse_move(Centre(Window(0), 0)); })
        .Press(true)
        .Press(false)
        .Press(true)
        .Press(false);
    menu->Popup(100, 100);
    Pump();
    EXPECT_FALSE(script.RanOut);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"menu closed", "click Item 3"}));
}

TEST_F(PopupLoop, NoCloseItemsStayOpenForTheRightButtonOnly) {
    std::vector<TQuickMenuItem*> items = AddNumbered(2);
    // With this flag a right click runs the item and leaves the menu open, while a left click runs
    // it and closes the menu.
    items[0]->Flags.Include(qmfNoClose);
    // The check shows which click is which: the first sets it and logs "checked", the second
    // clears it.
    items[0]->AutoCheck = true;
    Script script(clock);
    std::vector<std::string> seen;
    script.Then([] { hl::inject_mouse_move(Centre(Window(0), 0)); })
        .Press(true, Button::Right)
        .Press(false, Button::Right)
        .Then([&] { seen.push_back(TQuickPopupMenu::AnyOpen() ? "open" : "closed"); })
        .Press(true)
        .Press(false);
    menu->Popup(100, 100);
    Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"open"}));
    // Both clicks are posted: the first runs in the menu's loop while the menu stays open.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"click Item 1 checked", "menu closed", "click Item 1"}));
}

TEST_F(PopupLoop, StackedWindowsGetMoreTransparentTowardsTheRoot) {
    GuiSettings().FancyAnimations = 2;
    GuiSettings().MenuTransparency = true;
    // The mode has to be worked out after the settings change, and the shared look is rebuilt
    // after that, so that the menu opens with both up to date.
    UpdateMenuTransparencyMode();
    ASSERT_EQ(MenuTransparencyMode(), 2);
    ResetGlobalMenuProp();
    // A chain of three windows: the first item of the root opens a sub-menu, whose first item
    // opens another.
    std::vector<TQuickMenuItem*> items = AddNumbered(3);
    std::vector<TQuickMenuItem*> subs = AddNumbered(3, items[0]);
    AddNumbered(3, subs[0]);
    std::vector<int> deepest, middle;
    Script script(clock);
    script.Key(vk::Down)
        .Key(vk::Right)
        .Key(vk::Down)
        .Key(vk::Right)
        .Then([] { hl::inject_mouse_move(Centre(Window(2), 1)); })
        .Then([&] {
            // Read from the deepest window to the root, the order of the expected values below.
            for (int i = 2; i >= 0; --i) deepest.push_back(Window(i)->TargetOpacity());
        })
        .Then([] { hl::inject_mouse_move(Centre(Window(1), 1)); })
        .Then([&] {
            for (int i = 2; i >= 0; --i) middle.push_back(Window(i)->TargetOpacity());
        })
        .Key(vk::Escape)
        .Key(vk::Escape)
        .Key(vk::Escape);
    menu->Popup(100, 100);
    // With the pointer in the deepest window each step towards the root loses 40: 251, 211, 171.
    // With the pointer in the middle one, that window is at full 251 as well and the fading starts
    // below it, so the root gets 211.
    EXPECT_EQ(deepest, (std::vector<int>{251, 211, 171}));
    EXPECT_EQ(middle, (std::vector<int>{251, 251, 211}));

    // This replaces the whole option set, leaving just the wheel option. The stacked windows then
    // share one opacity, whatever their level.
    menu->SetOptions(TQuickPopupOptions{poScrollOnMouseWheel});
    std::vector<int> flat;
    Script again(clock);
    again.Key(vk::Down).Key(vk::Right).Then([&] {
        for (int i = 1; i >= 0; --i) flat.push_back(Window(i)->TargetOpacity());
    });
    menu->Popup(100, 100);
    EXPECT_EQ(flat, (std::vector<int>{251, 251}));
    GuiSettings().MenuTransparency = false;
    ResetGlobalMenuProp();
}

TEST_F(PopupLoop, ApplicationDeactivationAndNonClientPressesCloseTheMenu) {
    AddNumbered(2);
    for (winsys::Msg m : {winsys::msg::ActivateApp, winsys::msg::NcLButtonDown}) {
        journal.lines.clear();
        Script script(clock);
        script.Then([m] {
            const winsys::Wnd w = Window(0)->WindowHandle();
            // The activation message is sent, so it reaches the window procedure directly, with 0
            // meaning that the application loses activation. The press on a caption is posted and
            // is picked up by the menu's own loop.
            if (m == winsys::msg::ActivateApp)
                winsys::send_message(w, m, 0, 0);
            else
                winsys::post_message(w, m, winsys::hit::Caption, 0);
        });
        menu->Popup(100, 100);
        // The message itself has to end the menu; no key or click in the script would do it.
        EXPECT_FALSE(script.RanOut);
        EXPECT_EQ(journal.lines, (std::vector<std::string>{"menu closed"}));
    }
}

TEST_F(PopupLoop, EventsOfWindowsSelectionAndClosing) {
    std::vector<TQuickMenuItem*> items = AddNumbered(2);
    AddNumbered(1, items[1]);
    // The handlers are methods of this local object, which lives until the end of the test and so
    // outlasts Popup.
    struct Events {
        Journal& j;
        void Open(TObject*, TQuickPopupMenuWindow* w) { j.Log("open " + std::to_string(w->Level())); }
        void Close(TObject*, TQuickPopupMenuWindow* w) { j.Log("close " + std::to_string(w->Level())); }
        void Select(TObject*, TMenuItem* item) {
            // The item is null when the selection is cleared, which happens once the root window
            // has closed.
            j.Log("select " + (item ? Narrow(item->Caption()) : "none"));
        }
        void Popup(TObject*) { j.Log("popup"); }
    } events{journal};
    menu->OnOpenWindow = TQuickMenuWindowEvent(&events, &Events::Open);
    menu->OnCloseWindow = TQuickMenuWindowEvent(&events, &Events::Close);
    menu->OnSelectItem = TQuickMenuItemEvent(&events, &Events::Select);
    menu->OnPopup = TNotifyEvent(&events, &Events::Popup);
    Script script(clock);
    script.Key(vk::Down).Key(vk::Down).Key(vk::Right).Key(vk::Escape).Key(vk::Escape);
    menu->Popup(100, 100);
    // OnPopup comes before the first window opens. Opening the sub-menu selects nothing in it, and
    // closing it does not report its parent again. The fixture's own closing line is the last.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"popup", "open 0", "select Item 1", "select Item 2", "open 1",
                                        "close 1", "close 0", "select none", "menu closed"}));
}

TEST_F(PopupLoop, AMenuWithoutVisibleItemsReturnsAtOnceAndOnlyOneMenuIsOpen) {
    TQuickMenuItem* hidden = Add(u"hidden");
    hidden->SetVisible(false);
    // No script is waiting here, so nothing could end a modal loop: the call has to come back by
    // itself.
    menu->Popup(10, 10);
    EXPECT_FALSE(TQuickPopupMenu::AnyOpen());
    hidden->SetVisible(true);

    auto second = MakeOwned<TQuickPopupMenu>(nullptr);
    auto* item = new TQuickMenuItem(second.get());
    item->SetCaption(u"second");
    second->Items()->Add(item);
    std::vector<std::string> seen;
    Script script(clock);
    script.Then([&] {
        seen.push_back(TQuickPopupMenu::OpenMenu() == menu.get() ? "first" : "?");
        // Called from inside the menu's own loop. It returns without opening anything, so the
        // window count stays at 1.
        menu->Popup(50, 50); // the same menu again: ignored
        seen.push_back(std::to_string(menu->WindowCount()));
    });
    menu->Popup(10, 10);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "1"}));
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(PopupLoop, HighVisibilityGivesCaptionsAsHints) {
    // Switched on before the menu opens, which is when the hints are expected to be filled in from
    // the captions.
    GuiSettings().HighVisibility = true;
    TQuickMenuItem* open = Add(u"&Open");
    TQuickMenuItem* single = Add(u"X");
    TQuickMenuItem* title = Add(u"-Title");
    TQuickMenuItem* off = Add(u"Off");
    off->SetEnabled(false);
    TQuickMenuItem* kept = Add(u"Kept");
    // An item with a hint of its own keeps it, including the part after the bar.
    kept->Hint = u"own|long own";
    TQuickMenuItem* deep = Add(u"Deep &one", open);
    std::u16string shown;
    Script script(clock);
    // The move and the reading are separate steps, so that the loop handles the move before the
    // hint is read.
    script.Then([] { hl::inject_mouse_move(Centre(Window(0), 0)); })
        .Then([&] { shown = Application->Hint(); })
        .Key(winsys::vk::Escape);
    menu->Popup(100, 100);
    EXPECT_EQ(open->Hint, u"Open");
    // The ampersand is removed, and items of a sub-menu get their hint although no step opens that
    // sub-menu. A caption of one character, a title and a disabled item get none.
    EXPECT_EQ(deep->Hint, u"Deep one");
    EXPECT_EQ(single->Hint, u"");
    EXPECT_EQ(title->Hint, u"");
    EXPECT_EQ(off->Hint, u"");
    EXPECT_EQ(kept->Hint, u"own|long own");
    EXPECT_EQ(shown, u"Open"); // the hot item's hint is the application's while the pointer is on it
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(PopupLoop, OtherWindowsKeepGettingTheirMessagesWhileTheMenuIsOpen) {
    AddNumbered(2);
    struct Counter : TForm {
        using TForm::TForm;
        int posted = 0;
        void WndProc(TMessage& m) override {
            // Counts the test's private message and still passes it to the form, like any other.
            if (m.Msg == winsys::msg::User + 7) ++posted;
            TForm::WndProc(m);
        }
    };
    auto other = MakeOwned<Counter>(nullptr);
    other->SetBounds(600, 600, 50, 50);
    // Creates the window handle without showing the form; posting a message needs one.
    other->HandleNeeded();
    // -1 tells a step that never ran from a message that never arrived, which would give 0.
    int seen = -1;
    Script script(clock);
    // Posting and reading are two steps, so the menu's loop has a chance to dispatch the message
    // to the other window in between.
    script.Then([&] { winsys::post_message(other->WindowHandle(), winsys::msg::User + 7, 0, 0); })
        .Then([&] { seen = other->posted; })
        .Key(winsys::vk::Escape);
    menu->Popup(100, 100);
    EXPECT_EQ(seen, 1);
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(PopupLoop, AMenuBarOpensItsItemsBelowAndSwitchesBetweenThem) {
    auto mirror = MakeOwned<TPopupMenu>(nullptr);
    // Keeps the captions as written, without automatic accelerators, so the journal can be
    // compared with the plain text.
    mirror->SetAutoHotkeys(maManual);
    const auto add = [&](const char16_t* caption, TMenuItem* parent) {
        auto* item = new TMenuItem(mirror.get());
        item->SetCaption(caption);
        item->OnClick = TNotifyEvent(&journal, &Journal::Click);
        parent->Add(item);
        return item;
    };
    TMenuItem* file = add(u"&File", mirror->Items());
    TMenuItem* edit = add(u"&Edit", mirror->Items());
    // The two top items just open their lists, so no handler of theirs can add a line to the
    // journal.
    file->OnClick = edit->OnClick = nullptr;
    add(u"Open", file);
    add(u"Save", file);
    add(u"Undo", edit);
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(200, 200, 400, 300);
    auto* bar = new TNewMenu(form.get());
    bar->SetBounds(0, 0, 400, 22);
    bar->SetParent(form.get());
    bar->SetMirrorMenu(mirror.get());
    form->Show();
    Pump();
    ASSERT_EQ(bar->ItemCount(), 2);
    const auto barCentre = [&](int i) {
        // The middle of the item in screen coordinates; 11 is half of the bar's height of 22.
        const TRect r = bar->ItemRect(i);
        return bar->ClientToScreen(TPoint{(r.Left + r.Right) / 2, 11});
    };
    std::vector<std::string> seen;
    Script script(clock);
    // File's list opens at 222, which is the form's top of 200 plus the bar's 22, with nothing
    // hot. Moving the pointer to Edit switches lists without a press: index 1 with one item, Undo,
    // which is then clicked.
    script.Then([&] { seen.push_back(Hot(0) + " top " + std::to_string(Window(0)->Top())); })
        .Then([&] { hl::inject_mouse_move(barCentre(1)); })
        .Then([&] {
            seen.push_back(std::to_string(bar->OpenIndex()) + " " + std::to_string(Window(0)->ItemCount()));
        })
        .Then([&] { hl::inject_mouse_move(Centre(Window(0), 0)); })
        .Press(true)
        .Press(false);
    clock.advance_ms(1000);
    hl::inject_mouse_move(barCentre(0));
    // The press opens the list and the whole script runs within the Pump that follows.
    hl::inject_button(hl::Button::Left, true);
    Pump();
    hl::inject_button(hl::Button::Left, false);
    Pump();
    EXPECT_FALSE(script.RanOut);
    EXPECT_EQ(seen, (std::vector<std::string>{"(none) top 222", "1 1"}));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"click Undo"}));
    // -1 means that no item of the bar is open any more.
    EXPECT_EQ(bar->OpenIndex(), -1);
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(PopupLoop, AMenuFreedWhileOpenClosesAndPopupReturns) {
    AddNumbered(3);
    Script script(clock);
    // The step frees the menu from inside its own loop, while Popup is still on the call stack.
    script.Key(winsys::vk::Down).Then([&] { menu.reset(); });
    // The call goes through a plain pointer, as the owning one becomes null on the way. It must
    // not be used after Popup returns.
    TQuickPopupMenu* raw = menu.get();
    raw->Popup(100, 100);
    EXPECT_EQ(menu, nullptr);
    EXPECT_FALSE(TQuickPopupMenu::AnyOpen());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"menu closed"}));
    // The next menu opens as usual.
    menu = MakeOwned<TQuickPopupMenu>(nullptr);
    // The replacement is a bare menu, so the setting for its captions is made here before the item
    // is added.
    menu->SetAutoHotkeys(maManual);
    Add(u"again");
    Script again(clock);
    again.Key(winsys::vk::Down).Key(winsys::vk::Return);
    menu->Popup(100, 100);
    Pump();
    // Just the last line counts, as the journal still holds the closing of the first menu.
    EXPECT_EQ(journal.lines.back(), "click again");
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(PopupLoop, AQuickButtonHandsOverItsSideAndColours) {
    AddNumbered(3);
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(0, 0, 600, 600);
    auto* button = new TQuickBtn(form.get());
    button->SetBounds(100, 400, 80, 24);
    button->SetParent(form.get());
    button->SetPopupMenu(menu.get());
    // The menu opens on a left press of the button, on the side the button names rather than the
    // menu.
    button->SetPopupButton(mbLeft);
    button->SetPopupAlign(Popup_Top);
    form->Show();
    Pump();
    // The button's face in screen coordinates, to be compared with the bounds of the menu window.
    const TRect face =
        TRect{button->ClientToScreen(TPoint{0, 0}).X, button->ClientToScreen(TPoint{0, 0}).Y,
              button->ClientToScreen(TPoint{80, 24}).X, button->ClientToScreen(TPoint{80, 24}).Y};
    for (bool own : {false, true}) {
        // Sets or clears a single bit and keeps the button's other options.
        button->SetOptions(own ? button->Options() | tbOwnPopupProp : button->Options() & ~tbOwnPopupProp);
        TRect root;
        TColor background = 0;
        Script script(clock);
        script
            .Then([&] {
                // Bounds and colour are copied while the window exists; after Escape there is none
                // to ask.
                root = Window(0)->BoundsRect();
                background = Window(0)->Look().Colours[qmcBackground];
            })
            .Key(winsys::vk::Escape);
        clock.advance_ms(1000);
        hl::inject_mouse_move(TPoint{face.Left + 40, face.Top + 12});
        hl::inject_button(hl::Button::Left, true);
        Pump();
        hl::inject_button(hl::Button::Left, false);
        Pump();
        EXPECT_FALSE(script.RanOut);
        // Above the button: the window ends where the button's face begins.
        EXPECT_NEAR(root.Bottom, face.Top, 3) << own;
        // With its own look the button gives the menu a background different from the shared one;
        // without it the two are equal.
        EXPECT_EQ(background != GlobalMenuProp().Colours[qmcBackground], own);
        // The button's side holds for this one opening, and the menu's own alignment is as before.
        EXPECT_EQ(menu->PopupAlign, Popup_Normal);
    }
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(PopupLoop, ATouchOnANoCloseItemKeepsTheMenuOpen) {
    std::vector<TQuickMenuItem*> items = AddNumbered(2);
    items[0]->Flags.Include(qmfNoClose);
    std::vector<std::string> seen;
    Script script(clock);
    const auto touch = [](TPoint p, std::uint32_t flags) {
        winsys::TouchInput t;
        // Touch positions are given in hundredths of a pixel.
        t.x = p.X * 100;
        t.y = p.Y * 100;
        // Down and Up carry the same id, so they belong to one contact.
        t.id = 1;
        t.flags = flags | winsys::touch::Primary | winsys::touch::InRange;
        hl::inject_touch({t});
    };
    // The tap on the first item runs it and leaves the menu open; the tap on the second, which
    // lacks the flag, closes the menu first and clicks afterwards. The journal shows both orders.
    script.Then([&] { touch(Centre(Window(0), 0), winsys::touch::Down); })
        .Then([&] { touch(Centre(Window(0), 0), winsys::touch::Up); })
        .Then([&] { seen.push_back(TQuickPopupMenu::AnyOpen() ? "open" : "closed"); })
        .Then([&] { touch(Centre(Window(0), 1), winsys::touch::Down); })
        .Then([&] { touch(Centre(Window(0), 1), winsys::touch::Up); });
    menu->Popup(100, 100);
    Pump();
    EXPECT_FALSE(script.RanOut);
    EXPECT_EQ(seen, (std::vector<std::string>{"open"}));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"click Item 1", "menu closed", "click Item 2"}));
}

} // namespace

TEST_F(PopupLoop, TheReleaseFlagHoldsWhereTheWindowWasMovedUnderThePointer) {
    AddNumbered(6);
    // A control in the corner of the screen: the window is pushed back under the press point.
    auto corner = MakeOwned<TForm>(nullptr);
    corner->SetBounds(1600, 800, 320, 280);
    auto* opener = new Opener(corner.get(), journal, "opener");
    opener->SetBounds(0, 0, 320, 280);
    opener->SetParent(corner.get());
    opener->Menu = menu.get();
    corner->Show();
    Pump();
    // The press lies 20 pixels from the right edge of the form and 80 from its bottom, too close
    // for a menu of six items to open down and to the right.
    const TPoint press{1900, 1000};
    // The pointer is over an item from the start, so the small moves of 1 and 6 pixels would
    // activate it if position alone decided. The move by -17 passes the limit of 16.
    const struct {
        int dy;
        bool activates;
    } cases[] = {{1, false}, {6, false}, {-17, true}};
    for (const auto& c : cases) {
        journal.lines.clear();
        Script script(clock);
        std::string hot, state = "closed"; // the steps stop with the menu
        script.Move(TPoint{press.X, press.Y + c.dy})
            .Then([&] { hot = Hot(); })
            .Press(false, Button::Right)
            .Then([&] { state = TQuickPopupMenu::AnyOpen() ? "open" : "closed"; })
            .Key(vk::Escape);
        clock.advance_ms(1000);
        hl::inject_mouse_move(press);
        hl::inject_button(Button::Right, true);
        Pump();
        // The first Pump runs the menu to its end; this one makes sure that the posted click is
        // delivered too.
        Pump();
        EXPECT_NE(hot, "(none)") << c.dy; // the pointer is over an item
        EXPECT_EQ(state, c.activates ? "closed" : "open") << c.dy;
        if (c.activates) {
            EXPECT_EQ(journal.lines, (std::vector<std::string>{"opener down", "menu closed", "popup returned",
                                                               "click " + hot}));
        }
    }
}

TEST_F(PopupLoop, ARadioGroupStartsOnItsCheckedItemAndLeavesOtherGroupsAlone) {
    std::vector<TQuickMenuItem*> items = AddNumbered(4);
    for (TQuickMenuItem* item : items) {
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->AutoCheck = true;
    }
    // Item 4 leaves the group before the checks are set; in the same group, the check of Item 2
    // would clear that of Item 4.
    items[3]->SetGroupIndex(2);
    items[3]->SetChecked(true);
    items[1]->SetChecked(true);
    // The rows build on each other, so their order matters. The menu starts on the first checked
    // item: Enter alone hits Item 2 and changes nothing. One Down then reaches Item 3, which takes
    // the check. The last row starts there, passes Item 4 and wraps to Item 1.
    const struct {
        std::vector<int> keys;
        std::vector<std::string> journal;
        std::vector<bool> checked;
    } cases[] = {
        {{vk::Return}, {"menu closed"}, {false, true, false, true}}, // already checked: no click
        {{vk::Down, vk::Return}, {"menu closed", "click Item 3 checked"}, {false, false, true, true}},
        {{vk::Down, vk::Down, vk::Return},
         {"menu closed", "click Item 1 checked"},
         {true, false, false, true}},
    };
    for (const auto& c : cases) {
        journal.lines.clear();
        Script script(clock);
        for (int k : c.keys) script.Key(k);
        menu->Popup(100, 100);
        Pump();
        EXPECT_FALSE(script.RanOut);
        EXPECT_EQ(journal.lines, c.journal) << c.keys.size();
        // The whole state is compared, so that Item 4, alone in group 2, is seen to keep its check
        // throughout.
        for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->Checked(), c.checked[i]) << i;
    }
}
