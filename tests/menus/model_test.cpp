// The item model and the look: clicks of radio and auto-check items, lines, shortcut targets, the
// colour schemes and the sizes at two scales.
#include "menu_fixture.h"

#include "forms/popup_menu.h"

namespace {

using namespace menus_test;

// Checks the data side of the quick menus without calling Popup: how items react to clicks and
// shortcuts, how caption and flags decide what can be activated, and how a look gets its sizes and
// colours. Several tests walk a table of inputs and expected results. Click handlers write to a
// Journal, so the order of clicks and the check state at that moment can be compared as text. The
// transparency test changes shared settings and puts them back at its end.
TEST(QuickMenuItem, ClickRulesOfRadioAndAutoCheckItems) {
    Journal j;
    auto menu = MakeOwned<TQuickPopupMenu>(nullptr);
    std::vector<TQuickMenuItem*> radio;
    for (const char16_t* caption : {u"a", u"b", u"c"}) {
        auto* item = new TQuickMenuItem(menu.get());
        item->SetCaption(caption);
        item->SetRadioItem(true);
        // The three items share group 3, so a check given to one of them takes the check from the
        // others.
        item->SetGroupIndex(3);
        item->AutoCheck = true;
        item->OnClick = TNotifyEvent(&j, &Journal::Click);
        menu->Items()->Add(item);
        radio.push_back(item);
    }
    auto* toggle = new TQuickMenuItem(menu.get());
    toggle->SetCaption(u"t");
    toggle->AutoCheck = true;
    toggle->OnClick = TNotifyEvent(&j, &Journal::Click);
    menu->Items()->Add(toggle);

    // SetChecked sets the mark without raising OnClick: the first journal line expected below
    // comes from item c, not from this call.
    radio[0]->SetChecked(true);
    radio[0]->Click(); // already checked: ignored
    radio[2]->Click();
    toggle->Click();
    toggle->Click();
    // The check flips before OnClick runs, so the handler sees the new state: the first click on
    // the toggle logs "checked", and the second, which clears it, does not.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"click c checked", "click t checked", "click t"}));
    EXPECT_FALSE(radio[0]->Checked());
    EXPECT_TRUE(radio[2]->Checked());
}

TEST(QuickMenuItem, LinesTitlesAndActivatable) {
    auto menu = MakeOwned<TQuickPopupMenu>(nullptr);
    // A lone "-" is a line and "-" with text after it is a titled separator; neither can be
    // activated. With qmfNormalCaption the same captions count as ordinary items. An ordinary item
    // has to be both enabled and visible to be activatable.
    const struct {
        const char16_t* caption;
        TQuickMenuItemFlags flags;
        bool enabled, visible;
        bool line, titled, activatable;
    } cases[] = {
        {u"-", {}, true, true, true, false, false},
        {u"-", {qmfNormalCaption}, true, true, false, false, true},
        {u"-Title", {}, true, true, false, true, false},
        {u"-Title", {qmfNormalCaption}, true, true, false, false, true},
        {u"Open", {}, true, true, false, false, true},
        {u"Open", {}, false, true, false, false, false},
        {u"Open", {}, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        auto* item = new TQuickMenuItem(menu.get());
        item->SetCaption(c.caption);
        item->Flags = c.flags;
        item->SetEnabled(c.enabled);
        item->SetVisible(c.visible);
        EXPECT_EQ(item->IsLine(), c.line) << Narrow(c.caption);
        EXPECT_EQ(IsTitledSeparator(item), c.titled) << Narrow(c.caption);
        EXPECT_EQ(IsActivatable(item), c.activatable) << Narrow(c.caption) << c.enabled << c.visible;
    }
}

TEST(QuickMenuItem, InvisibleItemAnswersShortcutsOnlyWhenAllowed) {
    auto menu = MakeOwned<TQuickPopupMenu>(nullptr);
    Journal j;
    // The two invisible items differ in the flag: Ctrl+L belongs to the plain one, Ctrl+K to the
    // one with qmfClickIfInvisible.
    for (bool allow : {false, true}) {
        auto* item = new TQuickMenuItem(menu.get());
        item->SetCaption(allow ? u"allowed" : u"plain");
        item->ShortCut = static_cast<TShortCut>(scCtrl | (allow ? 'K' : 'L'));
        item->SetVisible(false);
        if (allow) item->Flags.Include(qmfClickIfInvisible);
        item->OnClick = TNotifyEvent(&j, &Journal::Click);
        menu->Items()->Add(item);
    }
    // IsShortCut does more than answer: when it finds its target it also runs the click, so these
    // two calls together leave one journal line.
    EXPECT_FALSE(menu->IsShortCut(static_cast<TShortCut>(scCtrl | 'L')));
    EXPECT_TRUE(menu->IsShortCut(static_cast<TShortCut>(scCtrl | 'K')));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"click allowed"}));
}

TEST(QuickMenuProp, SizesFollowTheScale) {
    InitFontAliases();
    // The border keeps 2 at each tested scale. The margin follows the scale both ways (2, 4, 1),
    // while the gaps and the gutter double at scale 2 but do not shrink at 0.5.
    const struct {
        float scale;
        int border, margin, gap, shortcutGap, gutter;
    } cases[] = {{1, 2, 2, 3, 22, 16}, {2, 2, 4, 6, 44, 32}, {0.5f, 2, 1, 3, 22, 16}};
    for (const auto& c : cases) {
        TQuickMenuProp look;
        look.SetDefaults(c.scale);
        EXPECT_EQ(look.Border, c.border) << c.scale;
        EXPECT_EQ(look.Margins, (TRect{c.margin, c.margin, c.margin, c.margin})) << c.scale;
        EXPECT_EQ(look.SeparatorGap, c.gap) << c.scale;
        EXPECT_EQ(look.ShortcutGap, c.shortcutGap) << c.scale;
        EXPECT_EQ(look.GutterWidth, c.gutter) << c.scale;
        EXPECT_EQ(look.Fonts[qmfItem].Name(), c.scale >= 2 ? "P_NormalLight" : "P_Normal");
        EXPECT_GT(look.LineHeight, look.Fonts[qmfItem].Height());
    }
}

TEST(QuickMenuProp, SchemesFromColoursFromAButtonAndFaded) {
    TQuickMenuProp look;
    // The first colour becomes the background, the second is the highlight. Hot text is the
    // highlight raised by 136 in each channel: 20, 40, 60 give 156, 176, 196. The separator, in
    // whole numbers, is 100 - 80/8 = 90, 100 - 60/8 = 92.5 cut to 92, and 100 - 40/8 = 95.
    look.SetScheme(RGB(100, 100, 100), RGB(20, 40, 60));
    EXPECT_EQ(look.Colours[qmcBorder], RGB(0, 0, 0));
    EXPECT_EQ(look.Colours[qmcBackground], RGB(100, 100, 100));
    EXPECT_EQ(look.Colours[qmcHotText], RGB(156, 176, 196));
    // separator: 32/256 of the way from the background to the highlight
    EXPECT_EQ(look.Colours[qmcSeparator], RGB(90, 92, 95));
    EXPECT_EQ(look.Colours[qmcDisabledText], look.Colours[qmcTitleFill]);
    EXPECT_EQ(look.Colours[qmcTitleText], AddBrightness(look.Colours[qmcTitleFill], 68));

    // A dark button (luminance 40): the scheme lightens the base by 32 - 40.
    look.SetSchemeFromButton(RGB(40, 40, 40), RGB(200, 0, 0));
    // 40 + (32 - 40) = 32. Around this background the border lies 16 lower, the text 24 higher and
    // the separator 6 higher; the red second colour leaves no trace in these shades.
    EXPECT_EQ(look.Colours[qmcBackground], RGB(32, 32, 32));
    EXPECT_EQ(look.Colours[qmcBorder], RGB(16, 16, 16));
    EXPECT_EQ(look.Colours[qmcText], RGB(56, 56, 56));
    EXPECT_EQ(look.Colours[qmcSeparator], RGB(38, 38, 38));
    EXPECT_EQ(look.Opacity, 236);
    EXPECT_EQ(look.Margins, (TRect{0, 0, 0, 0}));
    // A bright one darkens by 164.
    look.SetSchemeFromButton(RGB(230, 230, 230), RGB(0, 0, 0));
    EXPECT_EQ(look.Colours[qmcBackground], RGB(66, 66, 66));

    TQuickMenuProp faded;
    faded.Assign(look);
    // Fade counts in 256ths: at 256 each text colour has fully reached the fill behind it, at 0
    // nothing changes.
    faded.Fade(256);
    EXPECT_EQ(faded.Colours[qmcText], faded.Colours[qmcBackground]);
    EXPECT_EQ(faded.Colours[qmcHotText], faded.Colours[qmcHotFill]);
    EXPECT_EQ(faded.Colours[qmcTitleText], faded.Colours[qmcTitleFill]);
    // Fade works in place, so the colours are copied afresh before the second run.
    faded.Assign(look);
    faded.Fade(0);
    EXPECT_EQ(faded.Colours, look.Colours);
}

TEST(QuickMenuProp, TransparencyModeFollowsSettingsAndComposition) {
    // A copy, not a reference: the loop below overwrites the shared settings themselves.
    const TSharedGuiSettings saved = GuiSettings();
    // The mode is the animation level, provided that transparency is on, the level is positive and
    // composition is not 0. A composition of -1 does not count as off: level 1 still gives mode 1.
    const struct {
        bool transparency;
        int fancy, composition, mode;
    } cases[] = {{false, 2, 1, 0}, {true, 0, 1, 0}, {true, -1, 1, 0},
                 {true, 2, 1, 2},  {true, 2, 0, 0}, {true, 1, -1, 1}};
    for (const auto& c : cases) {
        GuiSettings().MenuTransparency = c.transparency;
        GuiSettings().FancyAnimations = c.fancy;
        winsys::headless::ScreenConfig config;
        config.composition = c.composition;
        winsys::headless::configure_screen(config);
        UpdateMenuTransparencyMode();
        EXPECT_EQ(MenuTransparencyMode(), c.mode) << c.transparency << c.fancy << c.composition;
    }
    GuiSettings() = saved;
    winsys::headless::configure_screen({});
    // The mode is worked out again from the restored settings, so the last case does not leak into
    // later tests.
    UpdateMenuTransparencyMode();
}

TEST(PopupNavigation, CodesAndAmountsMapToKeys) {
    using K = TNavKey;
    // For the codes 0, 1, 3 and 7 the sign of the amount picks Down or Up, and its size does not
    // matter: 5 gives a single Down. The listed codes from 10 upwards have a fixed key and need a
    // positive amount.
    const struct {
        std::intptr_t code;
        std::intptr_t amount;
        bool listed;
        K key;
    } cases[] = {
        {0, 1, true, K::Down},
        {1, 5, true, K::Down},
        {3, -1, true, K::Up},
        {7, -9, true, K::Up},
        {0, 0, true, K::None},
        {10, 1, true, K::Enter},
        {10, 0, true, K::None},
        {10, -1, true, K::None},
        {11, 2, true, K::Escape},
        {11, -2, true, K::None},
        {13, 1, true, K::Up},
        {40, 1, true, K::Up},
        {13, -1, true, K::None},
        {14, 1, true, K::Down},
        {41, 1, true, K::Down},
        {41, 0, true, K::None},
        {42, 1, true, K::Left},
        {42, -1, true, K::None},
        {43, 3, true, K::Right},
        {43, -3, true, K::None},
        {2, 1, false, K::None},
        {12, 1, false, K::None},
        {39, 1, false, K::None},
        {44, 1, false, K::None},
        {-1, 1, false, K::None},
        {4, -1, false, K::None},
        // Only the whole 64-bit code counts: these match a listed code in their low 32 bits.
        {(std::intptr_t{1} << 32) | 14, 1, false, K::None},
        {(std::intptr_t{-1} << 32) | 10, 1, false, K::None},
    };
    // Listed and Key are separate answers: a listed code with an unsuitable amount is still
    // recognised, but yields no key.
    for (const auto& c : cases) {
        const TNavResult r = PopupNavigationKey(c.code, c.amount);
        EXPECT_EQ(r.Listed, c.listed) << c.code << " " << c.amount;
        EXPECT_EQ(r.Key, c.key) << c.code << " " << c.amount;
    }
}

} // namespace
