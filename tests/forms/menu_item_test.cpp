/*
 * Exercises the menu item tree without showing a menu: radio groups and automatic checks, command
 * lookup, ownership, accelerator letters and the hiding of needless separator lines. Items are
 * made through AddItem, which gives them the menu as owner and another item as parent, and clicks
 * are raised directly or through DispatchCommand. The Clicks recorder notes the checked state at
 * the moment of the call, which is how the tests see that the check changes before the handler
 * runs. RethinkHotkeys and RethinkLines are called by hand, so their result can be inspected after
 * each pass.
 */
#include "forms/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Clicks {
    std::vector<std::string> log;
    void Click(TObject* sender) {
        auto* item = static_cast<TMenuItem*>(sender);
        // Each UTF-16 unit is narrowed to one char, which is enough for the ASCII captions used
        // here. Checked is read inside the handler, so the log shows the state the handler sees.
        log.push_back(std::string(item->Caption().begin(), item->Caption().end()) +
                      (item->Checked() ? " checked" : " unchecked"));
    }
};

// The menu owns the item, while parent only decides its place in the tree. The two differ for
// nested items.
TMenuItem* AddItem(TMenu& menu, TMenuItem* parent, std::u16string caption) {
    auto* item = new TMenuItem(&menu);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
}

TEST(MenuItem, RadioGroupsAndAutoCheckRunBeforeOnClick) {
    Clicks clicks;
    auto menu = MakeOwned<TMenu>(nullptr);
    TMenuItem* root = menu->Items();
    std::vector<TMenuItem*> axis;
    for (auto c : {u"1", u"2", u"3"}) {
        TMenuItem* item = AddItem(*menu, root, c);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->AutoCheck = true;
        item->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
        axis.push_back(item);
    }
    TMenuItem* other_group = AddItem(*menu, root, u"abs");
    other_group->SetRadioItem(true);
    other_group->SetGroupIndex(2);
    other_group->SetChecked(true);
    TMenuItem* toggle = AddItem(*menu, root, u"toggle");
    toggle->AutoCheck = true;
    toggle->OnClick = TNotifyEvent(&clicks, &Clicks::Click);

    axis[0]->SetChecked(true);
    // Looks the item up by its command number and clicks it. Checking "3" unchecks "1", since both
    // are radio items of group 1.
    EXPECT_TRUE(menu->DispatchCommand(axis[2]->Command()));
    EXPECT_FALSE(axis[0]->Checked());
    EXPECT_TRUE(axis[2]->Checked());
    EXPECT_TRUE(other_group->Checked()); // other group untouched
    axis[2]->Click();                    // a checked radio item stays checked
    EXPECT_TRUE(axis[2]->Checked());
    // A plain item with AutoCheck flips each time, so the log gets "checked" and then "unchecked".
    toggle->Click();
    toggle->Click();
    EXPECT_EQ(clicks.log,
              (std::vector<std::string>{"3 checked", "3 checked", "toggle checked", "toggle unchecked"}));

    // A disabled item ignores Click altogether, so the log stays at its four entries.
    toggle->SetEnabled(false);
    toggle->Click();
    EXPECT_EQ(clicks.log.size(), 4u);
    // No item carries command 0, so there is nothing to dispatch and the call reports false.
    EXPECT_FALSE(menu->DispatchCommand(0));
}

TEST(MenuItem, TreeFreesSubItemsAndReleasesCommands) {
    auto menu = MakeOwned<TMenu>(nullptr);
    TMenuItem* sub = AddItem(*menu, menu->Items(), u"Sub");
    TMenuItem* leaf = AddItem(*menu, sub, u"Leaf");
    // Kept as a number because leaf is gone by the time the command is looked up again.
    std::uint16_t command = leaf->Command();
    EXPECT_NE(command, 0);
    EXPECT_NE(command, sub->Command());
    EXPECT_EQ(menu->FindItem(command, TMenu::TFindItemKind::fkCommand), leaf);
    EXPECT_EQ(leaf->GetParentMenu(), menu.get());
    // Find ignores letter case and the accelerator mark, so "s&ub" matches "Sub".
    EXPECT_EQ(menu->Items()->Find(u"s&ub"), sub);

    // Freeing the parent frees the leaf (LSan) and takes both off the menu's owner list.
    int owned_before = menu->ComponentCount();
    TComponent::Free(sub);
    EXPECT_EQ(menu->ComponentCount(), owned_before - 2);
    EXPECT_EQ(menu->FindItem(command, TMenu::TFindItemKind::fkCommand), nullptr);
    EXPECT_EQ(menu->Items()->Count(), 0);

    // No cycles: an item cannot become a child of its own descendant.
    TMenuItem* a = AddItem(*menu, menu->Items(), u"a");
    TMenuItem* b = AddItem(*menu, a, u"b");
    // The call would put a below its own child, so it has no effect and a stays at the top level.
    b->Add(a);
    EXPECT_EQ(a->Parent(), menu->Items());
}

TEST(MenuItem, CaptionsHotkeysAndLines) {
    EXPECT_EQ(StripHotkey(u"&Reset"), u"Reset");
    // A doubled ampersand stands for a literal one and is reduced to "&"; a single one marks the
    // accelerator and is dropped.
    EXPECT_EQ(StripHotkey(u"Salt && &Pepper"), u"Salt & Pepper");
    // The letter comes back in upper case whatever the caption uses, and 0 means the caption has
    // no accelerator.
    EXPECT_EQ(GetHotkey(u"Salt && &pepper"), u'P');
    EXPECT_EQ(GetHotkey(u"A && B"), 0);

    auto menu = MakeOwned<TMenu>(nullptr);
    TMenuItem* root = menu->Items();
    std::vector<TMenuItem*> items;
    for (auto c : {u"-", u"&Open", u"Options", u"-", u"-", u"Other", u"-", u"-Title"})
        items.push_back(AddItem(*menu, root, c));
    EXPECT_TRUE(items[0]->IsLine());
    // Open already holds O, so Options falls back to P, and Other, with O taken as well, gets T.
    EXPECT_TRUE(root->RethinkHotkeys());
    EXPECT_EQ(items[2]->Caption(), u"O&ptions"); // "O" is taken by Open
    EXPECT_EQ(items[5]->Caption(), u"O&ther");
    EXPECT_EQ(items[7]->Caption(), u"-Title"); // a titled separator takes no accelerator
    items[7]->SetVisible(false);
    EXPECT_TRUE(root->RethinkLines());
    std::vector<bool> visible;
    for (TMenuItem* i : items) visible.push_back(i->Visible());
    EXPECT_EQ(visible, (std::vector<bool>{false, true, true, true, false, true, false, false}));

    // In manual mode both calls leave the items alone and return false, so "Plain" gets no
    // accelerator.
    menu->SetAutoHotkeys(maManual);
    menu->SetAutoLineReduction(maManual);
    TMenuItem* plain = AddItem(*menu, root, u"Plain");
    EXPECT_FALSE(root->RethinkHotkeys());
    EXPECT_EQ(plain->Caption(), u"Plain");
    EXPECT_FALSE(root->RethinkLines());
}

TEST(MenuItem, LineReductionShowsOnlyLinesBetweenContentAndKeepsHiddenOnesHidden) {
    // Captions: "-" a line, "-x" a line the program hid, "a" content, "(a)" hidden content.
    struct Case {
        std::vector<std::u16string> items;
        std::vector<bool> shown; // after reduction
    };
    // The cases cover, in order: a useful line; leading, doubled and trailing lines; a line
    // followed only by hidden content; a line the program hid; and such a line next to a visible
    // one, which then does the separating by itself.
    const std::vector<Case> cases = {
        {{u"a", u"-", u"b"}, {true, true, true}},
        {{u"-", u"a", u"-", u"-", u"b", u"-"}, {false, true, true, false, true, false}},
        {{u"a", u"-", u"(b)"}, {true, false, false}},
        {{u"a", u"-x", u"b"}, {true, false, true}},
        {{u"a", u"-x", u"-", u"b"}, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        auto menu = MakeOwned<TMenu>(nullptr);
        std::vector<TMenuItem*> items;
        for (const std::u16string& caption : c.items) {
            // "-x" exists only in the table; the item gets the caption "-" so that it is a real
            // line. Hidden content keeps its brackets as an ordinary caption.
            TMenuItem* item = AddItem(*menu, menu->Items(), caption[0] == u'-' ? u"-" : caption);
            if (caption == u"-x" || caption[0] == u'(') item->SetVisible(false);
            items.push_back(item);
        }
        std::vector<bool> shown;
        // Twice: a line hidden by the first pass must not count as one the program hid.
        for (int pass = 0; pass < 2; ++pass) {
            menu->Items()->RethinkLines();
            shown.clear();
            for (TMenuItem* i : items) shown.push_back(i->Visible());
            // c refers into the vector's storage, so subtracting the address of the first element
            // gives the case index.
            EXPECT_EQ(shown, c.shown) << "case " << (&c - cases.data()) << " pass " << pass;
        }
        // Content that becomes visible brings back a line that reduction had hidden.
        if (c.items.back() == u"(b)") {
            // Only the third case ends in "(b)". There the line at index 1 was hidden by
            // reduction, not by the program, so it may return.
            items.back()->SetVisible(true);
            menu->Items()->RethinkLines();
            EXPECT_TRUE(items[1]->Visible());
        }
    }
}

} // namespace
