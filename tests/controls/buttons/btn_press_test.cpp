// The press and click rules of the buttons, the accelerator and the popup on the button, driven by
// injected mouse input on the headless back end.
#include "tests/controls/buttons/btn_fixture.h"

#include "forms/messages.h"
#include "text/quick_font.h"
#include "winsys/input.h"

namespace {

using namespace buttons_test;

// Base option set for the rows below. SetOptions takes the whole set, so a row that needs one more
// flag ORs it onto this instead of passing the flag alone.
constexpr TTransBtnOptions kDefault = tbHasDownGlyph | tbAutoSize;

// One row of the press table: the options and starting state, then the click count and Down
// expected at two moments, with the button held and after its release.
struct PressCase {
    const char* Name;
    TTransBtnOptions Options;
    TTransBtnOptions2 Options2;
    bool StartDown;
    int ClicksAfterPress;
    bool DownWhilePressed;
    // Counts are running totals, not per step. The DirectClick rows hold 1 and 1 because the click
    // comes with the press and the release adds none.
    int ClicksAfterRelease;
    bool DownAfterRelease;
};

class PressRules : public ButtonTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressRules, PressAndReleaseOverTheButton) {
    const PressCase c = GetParam();
    TQuickBtn* b = AddButton();
    b->SetOptions(c.Options);
    b->SetOptions2(c.Options2);
    // Setting the start state must raise no click of its own: ToggleGoesUp starts down and still
    // expects a count of 0 after the press.
    b->SetDown(c.StartDown);
    ShowForm();
    MoveTo(Centre(b));
    // Checks between the two Press calls see the button while it is held, so a wrong click moment
    // fails here even when the final count is right.
    Press(Button::Left, true);
    EXPECT_EQ(clicks.Count(), c.ClicksAfterPress);
    EXPECT_EQ(b->Down(), c.DownWhilePressed);
    Press(Button::Left, false);
    EXPECT_EQ(clicks.Count(), c.ClicksAfterRelease);
    EXPECT_EQ(b->Down(), c.DownAfterRelease);
    EXPECT_EQ(b->Value(), c.DownAfterRelease ? 1 : 0) << "the selector value follows Down";
    EXPECT_EQ(b->Tracking(), 2);
    EXPECT_FALSE(b->MouseCapture());
}

// The rows differ from kDefault by a flag or two. ToggleGoesUp, for example, starts down, stays
// down while held, and goes up with its one click on release. NoReleaseStaysDown runs the same
// sequence with tbNoRelease and ends down, still with one click.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PressRules,
    ::testing::Values(
        PressCase{"ToggleGoesDown", kDefault, tbStayDown, false, 0, true, 1, true},
        PressCase{"ToggleGoesUp", kDefault, tbStayDown, true, 0, false, 1, false},
        PressCase{"PushButton", kDefault, 0, false, 0, true, 1, false},
        PressCase{"DirectClickToggle", kDefault | tbDirectClick, tbStayDown, false, 1, true, 1, true},
        PressCase{"DirectClickPush", kDefault | tbDirectClick, 0, false, 1, true, 1, false},
        PressCase{"NoReleaseStaysDown", kDefault | tbNoRelease, tbStayDown, true, 0, true, 1, true},
        PressCase{"OnOverKeepsItDown", kDefault | tbOnOver, 0, false, 0, true, 1, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// The recorder stores Down as it is inside the click handler. Starting from up, three clicks give
// true, false, true, which holds only if the state flips before the event is raised.
TEST_F(ButtonTest, ADefaultButtonTogglesOnEveryClickAndTheClickSeesTheNewState) {
    TQuickBtn* b = AddButton();
    ShowForm();
    for (int i = 0; i < 3; ++i) ClickOn(b);
    EXPECT_EQ(clicks.DownAtClick, (std::vector<bool>{true, false, true}));
}

TEST_F(ButtonTest, MovingOutWhilePressedShowsTheButtonUpAndBackInDown) {
    TQuickBtn* b = AddButton();
    b->SetOptions2(0);
    ShowForm();
    // MoveTo takes screen coordinates, so the client point (-10, -10), just beyond the top left
    // corner, is converted first.
    const TPoint in = Centre(b), out = b->ClientToScreen(TPoint{-10, -10});
    MoveTo(in);
    Press(Button::Left, true);
    EXPECT_TRUE(b->Down());
    MoveTo(out);
    EXPECT_FALSE(b->Down());
    EXPECT_FALSE(b->Hot());
    MoveTo(in);
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(b->Hot());
    // The pointer leaves again before the release. Releasing at the last position, inside, would
    // count as a click.
    MoveTo(out);
    Press(Button::Left, false);
    EXPECT_EQ(clicks.Count(), 0) << "released outside: no click";
    EXPECT_FALSE(b->Down());
}

// Releases that end no press on the button: the capture taken by another window in the middle of
// a press (its up is the cancel at (-1, -1), the real one comes later), and a press made on the
// desktop and released over the button. None clicks; a cancelled press shows the former state.
enum class Stray { CaptureTaken, PressedOnTheDesktop };

// Both kinds of stray release run against a push button and a toggle. Every row starts up, so the
// former state to return to is up in each of them.
struct StrayCase {
    const char* Name;
    Stray How;
    TTransBtnOptions2 Options2;
};

class StrayReleases : public ButtonTest, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(StrayReleases, DoNotClick) {
    const StrayCase& c = GetParam();
    TQuickBtn* b = AddButton();
    b->SetOptions2(c.Options2);
    TOwned<TForm> other = MakeOwned<TForm>(nullptr);
    // This form covers x 600 to 699 and y 100 to 199, clear of the point (1000, 800) that the
    // other branch presses on.
    other->SetBounds(600, 100, 100, 100);
    other->Show();
    ShowForm();
    if (c.How == Stray::CaptureTaken) {
        MoveTo(Centre(b));
        Press(Button::Left, true);
        // Without a press that really took hold, the check below that Down went back to false
        // would prove nothing.
        ASSERT_TRUE(b->Down());
        // Capture moves to the other window while the left button is still physically held, so the
        // button loses its press without a real release.
        winsys::set_capture(other->WindowHandle());
        Pump();
        EXPECT_EQ(clicks.Count(), 0) << "the cancel";
        EXPECT_FALSE(b->Down()) << "the former state";
        // With the capture given up, the real release below goes by pointer position again, and
        // the pointer is still at the centre of the button.
        winsys::release_capture();
    } else {
        // The press lands outside the button, then the pointer is dragged over it with the left
        // button held. The button sees a release with no press of its own.
        MoveTo(TPoint{1000, 800});
        Press(Button::Left, true);
        MoveTo(Centre(b));
    }
    Press(Button::Left, false);
    EXPECT_EQ(clicks.Count(), 0);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->Tracking(), 2);
    Later();
    // A leftover pressed or cancelled state would swallow or double this click, so the total must
    // be exactly 1.
    ClickOn(b);
    EXPECT_EQ(clicks.Count(), 1) << "the next click clicks";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, StrayReleases,
    ::testing::Values(StrayCase{"CaptureTakenFromAPushButton", Stray::CaptureTaken, 0},
                      StrayCase{"CaptureTakenFromAToggle", Stray::CaptureTaken, tbStayDown},
                      StrayCase{"PushButtonPressedOnTheDesktop", Stray::PressedOnTheDesktop, 0},
                      StrayCase{"TogglePressedOnTheDesktop", Stray::PressedOnTheDesktop, tbStayDown}),
    [](const auto& info) { return std::string(info.param.Name); });

// The same moves as in the test that shows the button up outside, but with tbNoLostFocus added.
// Down stays true after leaving and ends only with the release.
TEST_F(ButtonTest, WithoutLostFocusTrackingMovingOutKeepsTheLook) {
    TQuickBtn* b = AddButton();
    b->SetOptions2(0);
    b->SetOptions(b->Options() | tbNoLostFocus);
    ShowForm();
    MoveTo(Centre(b));
    Press(Button::Left, true);
    MoveTo(b->ClientToScreen(TPoint{-10, -10}));
    EXPECT_TRUE(b->Down());
    Press(Button::Left, false);
    EXPECT_FALSE(b->Down());
}

TEST_F(ButtonTest, OtherButtonsNeitherPressNorClick) {
    TQuickBtn* b = AddButton();
    ShowForm();
    ClickOn(b, Button::Middle);
    ClickOn(b, Button::Right);
    EXPECT_EQ(clicks.Count(), 0);
    EXPECT_FALSE(b->Down());
}

TEST_F(ButtonTest, DisablingClearsDownAtOnceAndStopsTheHotState) {
    TQuickBtn* b = AddButton();
    b->SetFXType(FX_Blend);
    ShowForm();
    MoveTo(Centre(b));
    b->SetDown(true);
    // Runs the blend to its end. The assertion after it makes the later 0 a real drop from full,
    // not a fade that never began.
    Frames(300);
    ASSERT_EQ(b->Fade().Position, FadeFull);
    // No frames run between this call and the checks, so SetEnabled itself must clear Down and
    // reset the fade.
    b->SetEnabled(false);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->Fade().Position, 0) << "no fade out";
    EXPECT_FALSE(b->Hot());
    ClickOn(b);
    EXPECT_EQ(clicks.Count(), 0);
}

// Trace: up to down without notify is silent; down to down with notify changes nothing, so it is
// silent too; down to up with notify clicks, and the handler sees Down as false.
TEST_F(ButtonTest, SetDownWithNotifyClicksOnlyWhenTheStateChanges) {
    TQuickBtn* b = AddButton();
    b->SetDownNotify(true, false);
    EXPECT_EQ(clicks.Count(), 0);
    b->SetDownNotify(true, true);
    EXPECT_EQ(clicks.Count(), 0);
    b->SetDownNotify(false, true);
    EXPECT_EQ(clicks.DownAtClick, (std::vector<bool>{false}));
    // A value of 5 is kept as 1, since the value mirrors Down. The state changes from up to down,
    // which brings the total to 2 clicks.
    b->SetValueEx(5, true);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(b->Value(), 1);
    EXPECT_EQ(clicks.Count(), 2);
}

TEST_F(ButtonTest, OnGetTextSuppliesTheCaptionForEachState) {
    struct Texts {
        void Get(TObject*, std::int32_t value, std::u16string& text) { text = value ? u"On" : u"Off"; }
    } texts;
    TQuickBtn* b = AddButton();
    b->OnGetText = TOnVectorDigiGetText(&texts, &Texts::Get);
    // The button is built in code, so the test calls Loaded by hand. That makes it ask for the
    // caption of its current value, 0, which gives "Off".
    b->Loaded();
    EXPECT_EQ(b->Caption(), u"Off") << "fetched at load";
    b->SetDown(true);
    EXPECT_EQ(b->Caption(), u"On");
}

// ---- accelerator ------------------------------------------------------------------------------

struct AccelCase {
    const char* Name;
    std::uint8_t AccelKey;
    const char16_t* Caption;
    char16_t Char;
    bool Repeat;
    bool Enabled;
    bool Handled;
};

class AccelRules : public ButtonTest, public ::testing::WithParamInterface<AccelCase> {};

TEST_P(AccelRules, DialogCharacters) {
    const AccelCase c = GetParam();
    TQuickBtn* b = AddButton();
    b->SetAccelKey(c.AccelKey);
    b->SetCaption(c.Caption);
    b->SetEnabled(c.Enabled);
    // Bit 30 of the key data is the previous key state in Windows keyboard messages; it is set
    // when a held key repeats.
    const std::intptr_t keyData = c.Repeat ? (std::intptr_t{1} << 30) : 0;
    const std::intptr_t handled = b->Perform(CM_DIALOGCHAR, c.Char, keyData);
    EXPECT_EQ(handled != 0, c.Handled);
    EXPECT_EQ(clicks.Count(), c.Handled ? 1 : 0);
    EXPECT_EQ(b->Down(), c.Handled) << "a tbStayDown button toggles";
}

// With the key 'x', both 'x' and the letter after a single ampersand work, in either case, while
// "&&Go" marks no letter. The key 255 switches the accelerator off, so even the G of "&Go" is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Buttons, AccelRules,
    ::testing::Values(AccelCase{"NoneWhateverTheCaption", 255, u"&Go", u'g', false, true, false},
                      AccelCase{"TheKey", 'x', u"Go", u'x', false, true, true},
                      AccelCase{"TheCaptionsLetter", 'x', u"&Go", u'g', false, true, true},
                      AccelCase{"CaptionCaseIgnored", 'x', u"&go", u'G', false, true, true},
                      AccelCase{"DoubleAmpersandIsPlain", 'x', u"&&Go", u'g', false, true, false},
                      AccelCase{"OtherLetter", 'x', u"&Go", u'q', false, true, false},
                      AccelCase{"Repeat", 'x', u"Go", u'x', true, true, false},
                      AccelCase{"Disabled", 'x', u"Go", u'x', false, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ButtonTest, APushButtonsAcceleratorClicksWithoutChangingDown) {
    TQuickBtn* b = AddButton();
    b->SetOptions2(0);
    b->SetAccelKey('k');
    EXPECT_NE(b->Perform(CM_DIALOGCHAR, u'k', 0), 0);
    // Comparing the whole list checks two things: there was exactly one click, and the button was
    // up during it.
    EXPECT_EQ(clicks.DownAtClick, (std::vector<bool>{false}));
}

// Typed through the window system: the form hands unused characters to its controls; a held key
// repeats and the repeats do nothing.
TEST_F(ButtonTest, ATypedAcceleratorTogglesOncePerKeystroke) {
    TQuickBtn* b = AddButton();
    b->SetAccelKey('x');
    ShowForm();
    for (int i = 0; i < 2; ++i) {
        // The second key down comes with no key up between, so it is a repeat. Two rounds send
        // four key downs but expect two clicks, first down and then up.
        winsys::headless::inject_key('X', true, u'x');
        winsys::headless::inject_key('X', true, u'x');
        winsys::headless::inject_key('X', false);
        Pump();
    }
    EXPECT_EQ(clicks.DownAtClick, (std::vector<bool>{true, false}));
}

// ---- popup ------------------------------------------------------------------------------------

class PopupTest : public ButtonTest {
protected:
    // The button is 30 wide and 20 high; the anchor checks below depend on that size. The probe
    // menu records what it sees while open, because the button is restored by the time Press
    // returns.
    TQuickBtn* MenuButton(TPopupAlign align, TMouseButton button) {
        menu = new ProbeMenu(form.get());
        TQuickBtn* b = AddButton(60, 40, 30, 20);
        b->SetStyle(FS_Sober);
        b->SetPopupMenu(menu);
        b->SetPopupAlign(align);
        b->SetPopupButton(button);
        return b;
    }
    ProbeMenu* menu = nullptr;
};

TEST_F(PopupTest, ARightPressOpensTheMenuBelowShowingTheButtonDownAndRestoresItAfter) {
    TQuickBtn* b = MenuButton(Popup_Bottom, mbRight);
    ShowForm();
    MoveTo(Centre(b));
    // The menu opens and closes within this press, so the probe's records are the evidence for the
    // open state, while b->Down() already shows the restored one.
    Press(Button::Right, true);
    ASSERT_EQ(menu->Opened, 1);
    // Without a border the anchor is the bottom left corner at the full height, client point (0,
    // 20).
    EXPECT_EQ(menu->At, b->ClientToScreen(TPoint{0, b->Height()}));
    EXPECT_TRUE(menu->DownWhileOpen);
    EXPECT_EQ(menu->Track, tbRightButton);
    EXPECT_EQ(menu->PopupComponent(), b);
    EXPECT_FALSE(b->Down()) << "its former state";
    Press(Button::Right, false);
    EXPECT_EQ(clicks.Count(), 0);
    EXPECT_EQ(menu->Opened, 1) << "the release opens no context menu";
}

// The release of a popup press may never come back to the button (released beside it, or taken
// by the menu); the next press is a plain one and its release clicks.
class PopupReleasedElsewhere : public PopupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PopupReleasedElsewhere, TheNextClickStillClicks) {
    struct Counter {
        void Count(TObject*, TPoint&) { ++Calls; }
        int Calls = 0;
    } counter;
    TQuickBtn* b = MenuButton(Popup_Bottom, mbRight);
    // The false run drops the menu and leaves just the BeforePopup handler, so both ways through a
    // popup press are covered.
    if (!GetParam()) b->SetPopupMenu(nullptr);
    b->BeforePopup = TBeforePopupEvent(&counter, &Counter::Count);
    ShowForm();
    MoveTo(Centre(b));
    Press(Button::Right, true);
    // The pointer leaves before the release, so the right button comes up outside the button.
    MoveTo(b->ClientToScreen(TPoint{-20, -20}));
    Press(Button::Right, false);
    Later();
    // Proves that the press took the popup route; otherwise the click below would be an ordinary
    // first click and show nothing.
    ASSERT_EQ(counter.Calls, 1);
    ClickOn(b);
    EXPECT_EQ(clicks.DownAtClick, (std::vector<bool>{true}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, PopupReleasedElsewhere, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Menu" : "BeforePopupOnly");
});

// Anchors are client points that overlap the one pixel border: right is 30 - 1 = 29, top is 0 + 1
// = 1 and bottom is 20 - 1 = 19. The menu's own alignment then picks x along the bottom edge: 29
// for paRight, 30 / 2 = 15 for paCenter.
TEST_F(PopupTest, AnchorsPerAlignment) {
    TQuickBtn* b = MenuButton(Popup_Right, mbLeft);
    b->SetOptions(b->Options() | tbBorder);
    b->SetBorderStyleEx(bsxSingle);
    EXPECT_EQ(b->PopupAnchor(), (TPoint{29, 0}));
    b->SetPopupAlign(Popup_Top);
    EXPECT_EQ(b->PopupAnchor(), (TPoint{0, 1}));
    b->SetPopupAlign(Popup_Bottom);
    EXPECT_EQ(b->PopupAnchor(), (TPoint{0, 19}));
    menu->Alignment = paRight;
    EXPECT_EQ(b->PopupAnchor(), (TPoint{29, 19}));
    menu->Alignment = paCenter;
    EXPECT_EQ(b->PopupAnchor(), (TPoint{15, 19}));
}

TEST_F(PopupTest, BeforePopupMovesThePointAndTheLeftButtonTracksLeft) {
    struct Mover {
        // The point comes by reference and the handler runs before the menu opens, so taking 3
        // from X shifts the menu 3 pixels to the left.
        void Move(TObject*, TPoint& p) {
            ++Calls;
            p.X -= 3;
        }
        int Calls = 0;
    } mover;
    TQuickBtn* b = MenuButton(Popup_Bottom, mbLeft);
    b->BeforePopup = TBeforePopupEvent(&mover, &Mover::Move);
    ShowForm();
    ClickOn(b);
    EXPECT_EQ(mover.Calls, 1);
    EXPECT_EQ(menu->At, b->ClientToScreen(TPoint{-3, b->Height()}));
    EXPECT_EQ(menu->Track, tbLeftButton);
    EXPECT_EQ(clicks.Count(), 0) << "the press ends with the popup";
    // The side buttons open a left-button menu as well.
    MoveTo(Centre(b));
    // Opened goes from 1 to 2 on a side button, although the popup button is set to mbLeft.
    Press(Button::X1, true);
    Press(Button::X1, false);
    EXPECT_EQ(menu->Opened, 2);
}

TEST_F(PopupTest, FlatCornersKeepStateAndTheHoverFadeWhileOpen) {
    TQuickBtn* b = MenuButton(Popup_Bottom, mbRight);
    b->SetAllCorners(BC_Rounded_Medium);
    b->SetBottomLeftCorner(BC_Bulge_H);
    b->SetOptions(b->Options() | tbFlatCornersOnPopup);
    // tbKeepStateOnPopup keeps the button looking up while the menu is open, unlike the plain
    // right press test, where it shows down.
    b->SetOptions2(tbStayDown | tbKeepStateOnPopup);
    b->SetFXType(FX_Blend);
    b->SetFXWhen(FX_OnOver);
    ShowForm();
    MoveTo(Centre(b));
    Press(Button::Right, true);
    // The menu hangs below, so the rounded corner in third place turns square for as long as it is
    // open. The bulge set as the bottom left corner, in fourth place, is left as it is.
    EXPECT_EQ(menu->CornersWhileOpen,
              (TBtnCorners{BC_Rounded_Medium, BC_Rounded_Medium, BC_Square, BC_Bulge_H}));
    EXPECT_FALSE(menu->DownWhileOpen) << "tbKeepStateOnPopup";
    // While the menu is open the effect reads FX_OnPress; afterwards FX_OnOver must be back, as
    // must the corners.
    EXPECT_EQ(menu->WhenWhileOpen, FX_OnPress);
    EXPECT_EQ(b->Corners(),
              (TBtnCorners{BC_Rounded_Medium, BC_Rounded_Medium, BC_Rounded_Medium, BC_Bulge_H}));
    EXPECT_EQ(b->FXWhen(), FX_OnOver);
    Press(Button::Right, false);
}

TEST_F(PopupTest, WithoutAMenuOnlyBeforePopupRuns) {
    struct Counter {
        void Count(TObject* s, TPoint&) { DownAtCall = static_cast<TCustomQuickBtn*>(s)->Down(), ++Calls; }
        int Calls = 0;
        // Starts true so that the false expected later can come only from the handler having run.
        bool DownAtCall = true;
    } counter;
    TQuickBtn* b = AddButton();
    b->SetPopupButton(mbLeft);
    b->BeforePopup = TBeforePopupEvent(&counter, &Counter::Count);
    ShowForm();
    // The popup button is the left one, so this click is used up by the popup route: BeforePopup
    // runs once, the button is not shown down and no click follows.
    ClickOn(b);
    EXPECT_EQ(counter.Calls, 1);
    EXPECT_FALSE(counter.DownAtCall);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(clicks.Count(), 0);
}

TEST_F(PopupTest, NormalAlignmentGoesThroughTheContextMenu) {
    TQuickBtn* b = MenuButton(Popup_Normal, mbRight);
    EXPECT_EQ(b->GetPopupMenu(), menu);
    // The menu stays assigned; GetPopupMenu just stops reporting it for this alignment. Going back
    // to Popup_Normal makes it available again, and it then opens on the release.
    b->SetPopupAlign(Popup_Bottom);
    EXPECT_EQ(b->GetPopupMenu(), nullptr);
    b->SetPopupAlign(Popup_Normal);
    ShowForm();
    MoveTo(Centre(b));
    Press(Button::Right, true);
    EXPECT_EQ(menu->Opened, 0) << "not on the press";
    Press(Button::Right, false);
    EXPECT_EQ(menu->Opened, 1) << "the context menu opens it";
    EXPECT_FALSE(b->Hot()) << "cleared before the context popup";
}

} // namespace

namespace {

using namespace buttons_test;

TEST_F(PopupTest, TheMenuTakesItsColoursFromTheButton) {
    TQuickBtn* b = MenuButton(Popup_Bottom, mbLeft);
    b->SetColor(RGB(40, 50, 200));
    b->QuickFont()->SetColor(RGB(200, 150, 150));
    const TBtnPopupColours c = b->PopupColours();
    // 40 + 128 = 168 and 50 + 128 = 178, while 200 + 128 = 328 is capped at 255.
    EXPECT_EQ(c.Base, RGB(168, 178, 255)) << "lightened by 128 per channel";
    const THSL darkened = RGBToHSL(RGB(152, 102, 102)); // darkened by 48
    const THSL text = RGBToHSL(c.Text);
    // The darkened colour has a saturation of about 50 / 254 = 0.20, so the text should have about
    // 0.39 with the same hue and lightness.
    EXPECT_NEAR(text.S, 2 * darkened.S, 0.01) << "its saturation doubled";
    EXPECT_NEAR(text.L, darkened.L, 0.01);
    EXPECT_NEAR(text.H, darkened.H, 0.01);
    // Darkened by 48 this is (202, 12, 12), with a saturation of about 0.89. Doubling would give
    // 1.78, so the result has to stop at 1.
    b->QuickFont()->SetColor(RGB(250, 60, 60));
    EXPECT_NEAR(RGBToHSL(b->PopupColours().Text).S, 1.0, 0.01) << "at most 1";
    EXPECT_FALSE(c.Faded);
    b->SetShowDisabled(true);
    EXPECT_TRUE(b->PopupColours().Faded);
}

TEST_F(ButtonTest, APreciseHitTestFollowsTheFrameOutline) {
    TQuickBtn* b = AddButton(50, 50, 40, 40);
    b->SetStyle(FS_Sober);
    b->SetAllCorners(BC_Rounded_Full);
    // Asks the control directly through its hit test message, with client coordinates, so no form
    // has to be shown and no mouse moved.
    auto hit = [&](int x, int y) {
        return b->Perform(CM_HITTEST, 0, winsys::make_point_param(x, y)) != winsys::hit::Nowhere;
    };
    EXPECT_TRUE(hit(1, 1)) << "the bounds, without the precise test";
    b->SetPreciseHitTest(true);
    // (1, 1) is about 27 pixels from the centre (20, 20) of this 40 by 40 button, beyond a circle
    // of radius 20, though inside the bounds.
    EXPECT_FALSE(hit(1, 1)) << "outside the rounded corner";
    EXPECT_TRUE(hit(20, 20));
    // The precise test is still on, but this style has no outline, so the answer falls back to the
    // bounds.
    b->SetStyle(FS_VectorTransparent);
    EXPECT_TRUE(hit(1, 1)) << "no outline to follow";
}

} // namespace

namespace {

using winsys::touch::Down;
using winsys::touch::Move;
using winsys::touch::Up;

class TouchTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        // This setting is global to the process. TearDown puts it back to 0 so that later tests do
        // not run with raw touch.
        GuiSettings().InputDeviceType = 2; // a touch screen: windows take raw touch
        root->ControlStyle.Include(csAcceptsControls);
    }
    void TearDown() override {
        GuiSettings().InputDeviceType = 0;
        ButtonTest::TearDown();
    }
    // Touch input is in hundredths of a pixel, so x = 250 is sent as 25000. The fixed id makes
    // successive calls the same finger.
    void Send(std::uint32_t flags, TPoint p) {
        winsys::TouchInput t;
        t.id = 1;
        t.x = p.X * 100;
        t.y = p.Y * 100;
        t.flags = flags;
        // A failed ASSERT leaves just this helper: the pump is skipped and the test is marked
        // failed, but the calling test body goes on.
        ASSERT_TRUE(winsys::headless::inject_touch({t}));
        Pump();
    }
};

TEST_F(TouchTest, ATapPressesAndClicksLikeTheMouseAndLeavesTheButtonCold) {
    TQuickBtn* b = AddButton();
    b->SetOptions2(0);
    ShowForm();
    const TPoint c = Centre(b);
    Send(Down, c);
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(b->Hot());
    // Lifting the finger has to clear Hot as well, since no later move will report that the
    // pointer has left.
    Send(Up, c);
    EXPECT_EQ(clicks.Count(), 1);
    EXPECT_FALSE(b->Down());
    EXPECT_FALSE(b->Hot()) << "no pointer stays over it";
}

TEST_F(TouchTest, AFingerThatSlidesOffReleasesWithoutAClick) {
    TQuickBtn* b = AddButton();
    b->SetOptions2(0);
    ShowForm();
    Send(Down, Centre(b));
    // The finger is still down when it leaves, so the button must show up before the release; the
    // release outside then ends the press without a click, as with the mouse.
    Send(Move, b->ClientToScreen(TPoint{-20, -20}));
    EXPECT_FALSE(b->Down());
    Send(Up, b->ClientToScreen(TPoint{-20, -20}));
    EXPECT_EQ(clicks.Count(), 0);
}

} // namespace
