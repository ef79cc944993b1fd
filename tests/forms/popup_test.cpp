/*
 * Checks the life of a popup menu: opening it, choosing an item, delivering the click later
 * through the message queue, and clearing links when a menu or control is freed. ScriptedMenu
 * replaces the tracking of a real menu window with a fixed choice, so Popup returns at once. The
 * Journal collects the menu's events in order, and the click shows up only after a Pump. The
 * right-click tests go through a shown form and real input routing, while the link tests need no
 * window.
 */
#include "forms/form.h"
#include "forms/popup_menu.h"
#include "gui_fixture.h"

#include <gtest/gtest.h>

namespace {

// A menu whose window "chooses" a given item, the way a drawn menu window would.
class ScriptedMenu : public TPopupMenu {
public:
    ScriptedMenu(TComponent* owner, std::vector<std::string>& journal)
        : TPopupMenu(owner), journal_(journal) {}
    // Null stands for a menu that was closed without a choice.
    TMenuItem* choose = nullptr;

protected:
    // Logs the position and returns at once, so a test never waits for input.
    TMenuItem* TrackMenu(int X, int Y) override {
        journal_.push_back("menu shown at " + std::to_string(X) + "," + std::to_string(Y));
        return choose;
    }

private:
    std::vector<std::string>& journal_;
};

struct Journal {
    std::vector<std::string> lines;
    TMenuItem* watched = nullptr;
    void Popup(TObject*) { lines.push_back("OnPopup"); }
    void Closed(TObject*) { lines.push_back("menu closed"); }
    void Click(TObject* sender) {
        auto* item = static_cast<TMenuItem*>(sender);
        // The state is read inside the handler, which proves that the automatic check was applied
        // first.
        lines.push_back(std::string("OnClick ") + (item->Checked() ? "checked" : "unchecked"));
    }
    void ContextPopup(TObject*, TPoint, bool& handled) {
        lines.push_back("OnContextPopup");
        // True tells the caller that the request is dealt with, so no menu is opened.
        handled = swallow;
    }
    bool swallow = false;
};

class Popups : public GuiTest {};

TEST_F(Popups, ClickIsPostedAndRunsAfterPopupReturnedWithAutoCheckFirst) {
    Journal j;
    auto menu = MakeOwned<ScriptedMenu>(nullptr, j.lines);
    menu->SetAutoHotkeys(maManual);
    menu->OnPopup = TNotifyEvent(&j, &Journal::Popup);
    menu->OnClose = TNotifyEvent(&j, &Journal::Closed);
    std::vector<TMenuItem*> radio;
    for (int i = 0; i < 3; ++i) {
        auto* item = new TMenuItem(menu.get());
        // Gives the captions "1", "2" and "3".
        item->SetCaption(std::u16string(1, static_cast<char16_t>(u'1' + i)));
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->AutoCheck = true;
        item->OnClick = TNotifyEvent(&j, &Journal::Click);
        menu->Items()->Add(item);
        radio.push_back(item);
    }
    radio[0]->SetChecked(true);
    menu->choose = radio[2];
    menu->Popup(40, 50);
    // A marker between the synchronous part and the delivery. Opening, showing and closing must be
    // logged before it, and the click after it.
    j.lines.push_back("Popup returned");
    EXPECT_FALSE(radio[2]->Checked()); // nothing ran yet
    Pump();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"OnPopup", "menu shown at 40,50", "menu closed",
                                                 "Popup returned", "OnClick checked"}));
    EXPECT_TRUE(radio[2]->Checked());
    EXPECT_FALSE(radio[0]->Checked());
    EXPECT_EQ(menu->PopupPoint(), (TPoint{40, 50}));

    // A command whose item went away before delivery does nothing, also when new items were
    // made meanwhile.
    menu->choose = radio[1];
    // Posts a command for the second item, which is freed on the next line while the command is
    // still in the queue.
    menu->Popup(0, 0);
    TComponent::Free(radio[1]);
    // If the waiting command were matched to one of these new items, its handler would log a line.
    for (int i = 0; i < 3; ++i) {
        auto* late = new TMenuItem(menu.get());
        late->OnClick = TNotifyEvent(&j, &Journal::Click);
        menu->Items()->Add(late);
    }
    // Removes the entries made by opening the menu, so only a wrongly delivered click could
    // remain.
    j.lines.clear();
    Pump();
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(Popups, RightClickOpensTheControlsMenuWithItAsPopupComponent) {
    Journal j;
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(100, 100, 200, 100);
    auto* menu = new ScriptedMenu(form.get(), j.lines);
    std::vector<std::string> probe_journal;
    auto* probe = new ProbeControl(form.get(), probe_journal, "P");
    probe->SetBounds(10, 10, 40, 40);
    probe->SetParent(form.get());
    probe->SetPopupMenu(menu);
    probe->OnContextPopup = TContextPopupEvent(&j, &Journal::ContextPopup);
    form->Show();
    Pump();

    // The probe covers 110,110 to 150,150 on screen, so the click hits it. The menu opens at the
    // same screen point, after OnContextPopup has had its say.
    ClickAt({120, 125}, winsys::headless::Button::Right);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"OnContextPopup", "menu shown at 120,125"}));
    EXPECT_EQ(menu->PopupComponent(), probe);

    // A handler that takes the request keeps the menu closed.
    j.swallow = true;
    j.lines.clear();
    ClickAt({120, 125}, winsys::headless::Button::Right);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"OnContextPopup"}));

    // Without a menu of its own the request goes to the parent's.
    j.swallow = false;
    // The probe is still asked first through OnContextPopup; only then does the request reach the
    // form, which becomes the popup component because the menu is its own.
    probe->SetPopupMenu(nullptr);
    form->SetPopupMenu(menu);
    j.lines.clear();
    ClickAt({120, 125}, winsys::headless::Button::Right);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"OnContextPopup", "menu shown at 120,125"}));
    EXPECT_EQ(menu->PopupComponent(), form.get());
}

TEST_F(Popups, FreedMenuOrComponentClearsTheLinks) {
    auto owner_of_menu = MakeOwned<TComponent>(nullptr);
    auto* menu = new TPopupMenu(owner_of_menu.get());
    auto control = MakeOwned<TGraphicControl>(nullptr);
    control->SetPopupMenu(menu);
    menu->SetPopupComponent(control.get());
    // Frees the menu through its owner, and the control's pointer to it has to be cleared.
    owner_of_menu.reset();
    EXPECT_EQ(control->PopupMenu(), nullptr);

    auto menu2 = MakeOwned<TPopupMenu>(nullptr);
    // Now the other direction: the control goes first and the menu has to forget it.
    menu2->SetPopupComponent(control.get());
    control.reset();
    EXPECT_EQ(menu2->PopupComponent(), nullptr);

    // A shared menu moves from control to control; every control that uses it still hears
    // when it goes, and losing a former popup component leaves the current one.
    auto shared = MakeOwned<TPopupMenu>(nullptr);
    auto first = MakeOwned<TGraphicControl>(nullptr);
    auto second = MakeOwned<TGraphicControl>(nullptr);
    auto third = MakeOwned<TGraphicControl>(nullptr);
    for (TGraphicControl* c : {first.get(), second.get(), third.get()}) c->SetPopupMenu(shared.get());
    // Makes first and second former popup components, with third as the current one.
    shared->SetPopupComponent(first.get());
    shared->SetPopupComponent(second.get());
    shared->SetPopupComponent(third.get());
    first.reset();
    EXPECT_EQ(shared->PopupComponent(), third.get());
    // The two remaining controls were told to use the menu before it was passed around, and both
    // must still lose their pointer to it.
    shared.reset();
    EXPECT_EQ(second->PopupMenu(), nullptr);
    EXPECT_EQ(third->PopupMenu(), nullptr);
}

} // namespace
