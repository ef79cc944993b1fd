/*
 * Exercises forms, a data module, the screen and the application on the headless window system. A
 * typical test makes a form without an owner, adds controls the form owns, shows it, injects mouse
 * or key input and then reads a journal, a window style or the current cursor. Pump handles the
 * queued messages, so it has to run before results that depend on them are checked. Application
 * and Screen outlive the single test, which is why handlers that point to local objects are taken
 * off again.
 */
#include "forms/application.h"
#include "forms/data_module.h"
#include "forms/form.h"
#include "forms/screen.h"
#include "gui_fixture.h"
#include "winsys/cursor.h"
#include "winsys/host_api.h"
#include "winsys/keys.h"
#include "winsys/queue.h"
#include "winsys/window.h"

#include <gtest/gtest.h>

namespace {

// A form written the way a program writes one: children built in the loading phase, handlers
// that look at the finished form.
class JournalForm : public TForm {
public:
    // Between BeginLoading and EndLoading the create event is held back, so "built" is logged
    // first, and "loaded" and OnCreate follow from EndLoading.
    JournalForm(TComponent* owner, std::vector<std::string>& journal) : TForm(owner), journal_(journal) {
        BeginLoading();
        OnCreate = TNotifyEvent(this, &JournalForm::FormCreate);
        OnDestroy = TNotifyEvent(this, &JournalForm::FormDestroy);
        child = new ProbeControl(this, journal, "child");
        child->SetParent(this);
        SetBounds(10, 10, 100, 100);
        journal_.push_back("built");
        EndLoading();
    }
    ~JournalForm() override {
        // Raises OnDestroy while this class's part of the object is still whole. Left to the base
        // destructor, the handler would run after the members of JournalForm had ended.
        BeforeDestruction();
        journal_.push_back("form freed");
    }
    void Loaded() override {
        journal_.push_back("loaded");
        TForm::Loaded();
    }
    ProbeControl* child = nullptr;

private:
    void FormCreate(TObject*) {
        journal_.push_back(std::string("OnCreate, child ") + (child ? "there" : "missing"));
    }
    void FormDestroy(TObject*) {
        // Reads through child, so it needs the control to be alive still; a child without a parent
        // would be logged as "gone".
        journal_.push_back(std::string("OnDestroy, child ") + (child->Parent() ? "there" : "gone"));
    }
    std::vector<std::string>& journal_;
};

class Forms : public GuiTest {};

TEST_F(Forms, CreateAfterLoadingAndDestroyBeforeChildrenGo) {
    std::vector<std::string> journal;
    {
        auto form = MakeOwned<JournalForm>(nullptr, journal);
        // A form registers itself with the screen when it is constructed, and the newest one is
        // last in the list.
        EXPECT_EQ(Screen->Forms(Screen->FormCount() - 1), form.get());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"built", "loaded", "OnCreate, child there",
                                                 "OnDestroy, child there", "form freed"}));
    for (int i = 0; i < Screen->FormCount(); ++i)
        EXPECT_NE(dynamic_cast<JournalForm*>(Screen->Forms(i)), nullptr);
}

TEST_F(Forms, ChildrenParentedButNotOwnedGoWithTheirParent) {
    auto owner = MakeOwned<TComponent>(nullptr);
    auto form = MakeOwned<TForm>(nullptr);
    // Ownership and parenthood differ here: owner owns both controls, while the parent chain runs
    // from the form to the panel to inner. Freeing the form has to follow the parent chain down
    // both levels.
    auto* panel = new TCustomControl(owner.get());
    panel->SetParent(form.get());
    auto* inner = new TGraphicControl(owner.get());
    inner->SetParent(panel);
    form.reset();
    EXPECT_EQ(owner->ComponentCount(), 0); // both freed with the form, and left their owner
}

TEST_F(Forms, ShowHideAndCloseActions) {
    // Stands in for a program's handlers. The test sets action and allow to choose how the next
    // Close is answered, and the counters show how often the form was really shown or hidden.
    struct Handlers {
        TCloseAction action = caHide;
        bool allow = true;
        int shows = 0, hides = 0;
        void Show(TObject*) { ++shows; }
        void Hide(TObject*) { ++hides; }
        // The action is passed by reference, so what the handler stores decides what Close does
        // with the form.
        void Close(TObject*, TCloseAction& a) { a = action; }
        void Query(TObject*, bool& can) { can = allow; }
    } h;
    auto* form = new TForm(nullptr);
    TOwned<TForm> holder(form);
    form->OnShow = TNotifyEvent(&h, &Handlers::Show);
    form->OnHide = TNotifyEvent(&h, &Handlers::Hide);
    form->OnClose = TCloseEvent(&h, &Handlers::Close);
    form->OnCloseQuery = TCloseQueryEvent(&h, &Handlers::Query);
    form->SetBounds(0, 0, 50, 50);
    EXPECT_FALSE(form->Showing()); // forms start hidden
    form->Show();
    EXPECT_TRUE(form->Showing());
    EXPECT_TRUE(form->Active());
    // A query answered with false ends Close early: the form stays on screen.
    h.allow = false;
    form->Close();
    EXPECT_TRUE(form->Showing());
    h.allow = true;
    form->Close();
    EXPECT_FALSE(form->Showing());
    // One of each: the refused Close raised no OnHide, and the accepted one raised it once.
    EXPECT_EQ(h.shows, 1);
    EXPECT_EQ(h.hides, 1);

    // caFree frees the form from the message loop, not inside Close.
    form->Show();
    // With this answer the form is still alive and listed after Close returns. The holder must
    // give it up before Pump, or the form would be deleted a second time at the end of the test.
    h.action = caFree;
    form->Close();
    EXPECT_EQ(Screen->Forms(Screen->FormCount() - 1), form);
    (void)holder.release();
    Pump();
    // Only the pointer value is compared; the form is gone by now and must not be dereferenced.
    for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_NE(Screen->Forms(i), form);
}

TEST_F(Forms, PanelMovesIntoAHostWindowAndBack) {
    // The editor case: the content panel lives in a hidden form and is shown inside a window of
    // the host while the host asks for it.
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 300);
    // Owned by the form for its whole life, whichever window it is shown in. That ownership is
    // what frees it at the end.
    auto* panel = new TCustomControl(form.get());
    panel->SetBounds(0, 0, 200, 150);
    panel->SetParent(form.get());
    std::vector<std::string> journal;
    auto* probe = new ProbeControl(form.get(), journal, "pad");
    probe->SetBounds(10, 10, 50, 50);
    probe->SetParent(panel);

    winsys::Wnd host = static_cast<winsys::Wnd>(winsys_create_host_window(400, 300, 320, 240, "host"));
    ASSERT_NE(host, 0u);
    // Takes the panel out of the form's control tree first; from here on its place is given by a
    // bare window handle and not by a parent control.
    panel->SetParent(nullptr);
    panel->SetParentWindow(host);
    ASSERT_TRUE(panel->HandleAllocated());
    EXPECT_EQ(winsys::parent_window(panel->WindowHandle()), host);
    EXPECT_TRUE(panel->Showing());
    Pump();
    // The host's corner is at 400,300 and the probe sits at 10,10 in the panel, so 420,320 is
    // 10,10 inside the probe. The same sum gives 410,310 for the probe's own corner.
    ClickAt({420, 320});
    EXPECT_EQ(journal.back(), "pad up 10,10");
    EXPECT_EQ(probe->ClientToScreen({0, 0}), (TPoint{410, 310}));

    // Back into the (hidden) form's window when the host takes its window away.
    panel->SetParentWindow(form->Handle());
    EXPECT_EQ(winsys::parent_window(panel->WindowHandle()), form->WindowHandle());
    EXPECT_FALSE(panel->Showing());
    // Destroying a window takes its child windows along, so the panel has to be moved out before
    // this. Its handle surviving shows that the move was complete.
    winsys_destroy_window(host);
    EXPECT_TRUE(panel->HandleAllocated());
    form.reset(); // frees the panel, though it is no child control of the form any more
    EXPECT_TRUE(journal.size() > 0);
}

TEST_F(Forms, ActiveControlFollowsFocusAndForgetsFreedControls) {
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 200);
    auto* a = new TCustomControl(form.get());
    a->SetBounds(0, 0, 50, 50);
    a->SetParent(form.get());
    auto* b = new TCustomControl(form.get());
    b->SetBounds(60, 0, 50, 50);
    b->SetParent(form.get());
    form->Show();
    // Focus is asked for on a form already shown, and Pump lets the focus messages arrive before
    // ActiveControl is read.
    a->SetFocus();
    Pump();
    EXPECT_EQ(form->ActiveControl(), a);
    EXPECT_TRUE(a->Focused());
    b->SetFocus();
    Pump();
    EXPECT_EQ(form->ActiveControl(), b);
    // Freeing the focused control must clear the form's reference to it, which would otherwise
    // point to freed memory.
    TComponent::Free(b);
    EXPECT_EQ(form->ActiveControl(), nullptr);
}

TEST_F(Forms, ApplicationMainWindowQueryAndTaskbar) {
    // Answers the main window query with whatever number is in window; the test needs no real
    // window behind it.
    struct Host {
        winsys::Wnd window = 0;
        void Query(winsys::Wnd& handle) { handle = window; }
    } host;
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(0, 0, 50, 50);
    Application->SetMainForm(form.get());
    form->HandleNeeded();
    // With no handler connected, the main form's own window is the answer; once connected, the
    // handler's value replaces it.
    EXPECT_EQ(Application->MainFormHandle(), form->WindowHandle());
    host.window = 4242;
    Application->OnGetMainFormHandle = TGetHandleEvent(&host, &Host::Query);
    EXPECT_EQ(Application->MainFormHandle(), 4242u);
    // The handler points to the local host, so it has to be disconnected before the test ends.
    Application->OnGetMainFormHandle = nullptr;

    Application->MainFormOnTaskBar = true;
    // The taskbar setting shows in the style a window is created with, so a window made earlier
    // has to be made anew to get it.
    form->RecreateWnd();
    form->Show();
    EXPECT_TRUE(winsys::window_ex_style(form->WindowHandle()) & winsys::ex_style::AppWindow);
    form.reset();
    // Freeing the main form also makes the application forget it.
    EXPECT_EQ(Application->MainForm(), nullptr);
    Application->MainFormOnTaskBar = false;
}

TEST_F(Forms, DataModuleRaisesCreateAndDestroy) {
    struct Events {
        std::vector<std::string> log;
        void Created(TObject*) { log.push_back("create"); }
        void Destroyed(TObject*) { log.push_back("destroy"); }
    } e;
    // The loading phase can be driven from outside the object too. OnCreate is connected after
    // construction and still fires, because EndLoading raises it.
    auto module = MakeOwned<TDataModule>(nullptr);
    module->BeginLoading();
    module->OnCreate = TNotifyEvent(&e, &Events::Created);
    module->OnDestroy = TNotifyEvent(&e, &Events::Destroyed);
    new TComponent(module.get());
    module->EndLoading();
    EXPECT_EQ(Screen->DataModules(Screen->DataModuleCount() - 1), module.get());
    // Freeing the module raises OnDestroy; e was declared earlier and so outlives the module that
    // points to it.
    module.reset();
    EXPECT_EQ(e.log, (std::vector<std::string>{"create", "destroy"}));
}

TEST_F(Forms, ScreenCursorsMonitorsAndWorkArea) {
    // Two monitors side by side: the primary one keeps 40 pixels at the bottom out of its work
    // area, and the right one has a higher resolution of 144 dots per inch.
    winsys::headless::ScreenConfig config;
    winsys::Monitor left, right;
    left.bounds = Bounds(0, 0, 1920, 1080);
    left.work_area = Bounds(0, 0, 1920, 1040);
    left.primary = true;
    right.bounds = Bounds(1920, 0, 1280, 1024);
    right.work_area = right.bounds;
    right.dpi_x = right.dpi_y = 144;
    config.monitors = {left, right};
    ASSERT_TRUE(winsys::headless::configure_screen(config));
    EXPECT_EQ(Screen->MonitorCount(), 2);
    // The union of both monitors: 1920 + 1280 = 3200 wide, and as high as the taller one, 1080.
    EXPECT_EQ(Screen->DesktopRect(), Rect(0, 0, 3200, 1080));
    EXPECT_EQ(Screen->WorkAreaRect(), Bounds(0, 0, 1920, 1040));
    // The point 2000,10 lies past x = 1920 and so on the right monitor. The screen's own value
    // stays at 96 whatever that monitor has.
    EXPECT_EQ(Screen->MonitorFromPoint({2000, 10}).PixelsPerInch, 144);
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
    EXPECT_TRUE(Screen->Monitors(0).Primary);

    EXPECT_EQ(Screen->Cursors(crHandPoint), winsys::standard_cursor(winsys::StandardCursor::Hand));
    EXPECT_EQ(Screen->Cursors(77), winsys::standard_cursor(winsys::StandardCursor::Arrow)); // unknown
    std::uint32_t pixels[4] = {0xFFFFFFFF, 0, 0, 0xFFFFFFFF};
    winsys::Cursor own = winsys::create_argb_cursor(pixels, 2, 2, 8, {0, 0});
    // Number 1 has no standard cursor; a program can add its own under such a number, and controls
    // then refer to it by that number.
    Screen->SetCursors(1, own);
    EXPECT_EQ(Screen->Cursors(1), own);

    // The control's cursor shows over it; the screen's overrides it.
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(100, 100, 100, 100);
    auto* c = new TGraphicControl(form.get());
    c->SetBounds(0, 0, 50, 50);
    c->SetCursor(1);
    c->SetParent(form.get());
    form->Show();
    // Lands at 10,10 inside the control, which covers 100 to 150 on both axes of the screen.
    MoveTo({110, 110});
    EXPECT_EQ(winsys::current_cursor(), own);
    // The override shows at once, without a pointer move.
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(winsys::current_cursor(), winsys::standard_cursor(winsys::StandardCursor::Wait));
    Screen->SetCursor(crDefault);
    MoveTo({111, 111});
    EXPECT_EQ(winsys::current_cursor(), own);
    // Puts the default screen layout back for the tests that follow.
    winsys::headless::configure_screen({});
}

// Each call makes a new cursor with a handle of its own, so a test can follow one handle from
// creation to its release.
winsys::Cursor TinyCursor() {
    static const std::uint32_t pixels[4] = {0xFFFFFFFF, 0, 0, 0xFFFFFFFF};
    return winsys::create_argb_cursor(pixels, 2, 2, 8, {0, 0});
}

// A handle that has been freed yields no cursor info, which is how the tests see who freed what.
bool Alive(winsys::Cursor c) {
    return winsys::cursor_info(c).has_value();
}

TEST_F(Forms, StandardCursorsAreReplacedAndRestoredAndTheScreenFreesWhatItHolds) {
    using S = winsys::StandardCursor;
    // Pairs a cursor number with the platform cursor expected both before any replacement and
    // after it is taken back.
    struct Case {
        TCursor Number;
        winsys::Cursor Platform;
    };
    const Case cases[] = {
        {crDefault, winsys::standard_cursor(S::Arrow)},  {crNone, 0},
        {crArrow, winsys::standard_cursor(S::Arrow)},    {crIBeam, winsys::standard_cursor(S::IBeam)},
        {-5, winsys::standard_cursor(S::Arrow)},         {crHandPoint, winsys::standard_cursor(S::Hand)},
        {crSizeAll, winsys::standard_cursor(S::SizeAll)}};
    // Each round goes through the whole life of an entry: platform cursor, first replacement, the
    // same one again, a second one, then back to the platform cursor.
    for (const Case& c : cases) {
        EXPECT_EQ(Screen->Cursors(c.Number), c.Platform) << c.Number;
        // New handles for each round, because the screen takes over what it is given and frees it
        // when it is displaced.
        const winsys::Cursor first = TinyCursor(), second = TinyCursor();
        Screen->SetCursors(c.Number, first);
        EXPECT_EQ(Screen->Cursors(c.Number), first) << c.Number;
        Screen->SetCursors(c.Number, first); // again: still held, not freed
        EXPECT_TRUE(Alive(first)) << c.Number;
        Screen->SetCursors(c.Number, second);
        EXPECT_EQ(Screen->Cursors(c.Number), second) << c.Number;
        EXPECT_FALSE(Alive(first)) << c.Number;
        // Zero removes the replacement instead of storing an empty cursor: the platform cursor
        // returns and the second handle is freed.
        Screen->SetCursors(c.Number, 0);
        EXPECT_EQ(Screen->Cursors(c.Number), c.Platform) << c.Number;
        EXPECT_FALSE(Alive(second)) << c.Number;
    }

    // A screen frees what it holds when it goes.
    const winsys::Cursor held = TinyCursor(), own = TinyCursor();
    {
        // A second screen object, so that its destruction can be watched while the shared Screen
        // lives on. It holds one replaced standard number and one number of its own, and both must
        // be freed.
        auto screen = MakeOwned<TScreen>(nullptr);
        screen->SetCursors(crArrow, held);
        screen->SetCursors(300, own);
    }
    EXPECT_FALSE(Alive(held));
    EXPECT_FALSE(Alive(own));
}

TEST_F(Forms, WindowUnderThePointerShowsTheScreensReplacements) {
    using S = winsys::StandardCursor;
    auto form = MakeOwned<TForm>(nullptr);
    // On screen the form starts at 100,100. The text control covers 100 to 150 on both axes, and
    // the panel covers 200 to 250 across and 100 to 150 down.
    form->SetBounds(100, 100, 200, 100);
    auto* text = new TGraphicControl(form.get());
    text->SetBounds(0, 0, 50, 50);
    text->SetCursor(crIBeam);
    text->SetParent(form.get());
    auto* panel = new TCustomControl(form.get()); // a window of its own, default cursor
    panel->SetBounds(100, 0, 50, 50);
    panel->SetParent(form.get());
    form->Show();

    const winsys::Cursor beam = TinyCursor(), deflt = TinyCursor();
    Screen->SetCursors(crIBeam, beam);
    Screen->SetCursors(crDefault, deflt);
    // The control asks for crIBeam by number, so it gets the screen's replacement and not the
    // platform's beam.
    MoveTo({110, 110});
    EXPECT_EQ(winsys::current_cursor(), beam);
    // At 60,70 in the form, below the text control and left of the panel, so the form's own
    // default cursor applies.
    MoveTo({160, 170}); // the form, below the control
    EXPECT_EQ(winsys::current_cursor(), deflt);
    MoveTo({210, 110}); // the child window asks its parent
    EXPECT_EQ(winsys::current_cursor(), deflt);

    // Replacing or restoring the entry in use shows the result at once.
    MoveTo({111, 111});
    const winsys::Cursor beam2 = TinyCursor();
    Screen->SetCursors(crIBeam, beam2);
    // No pointer move lies between the replacement and this check: the entry in use is refreshed
    // by SetCursors itself.
    EXPECT_EQ(winsys::current_cursor(), beam2);
    Screen->SetCursors(crIBeam, 0);
    EXPECT_EQ(winsys::current_cursor(), winsys::standard_cursor(S::IBeam));
    Screen->SetCursors(crDefault, 0);
    // The pointer was over the text control while the default entry was restored, so it has to
    // move onto the form to show the arrow.
    MoveTo({160, 170});
    EXPECT_EQ(winsys::current_cursor(), winsys::standard_cursor(S::Arrow));
    // Both handles were displaced, one by another cursor and one by zero, and the screen freed
    // them in either case.
    EXPECT_FALSE(Alive(beam));
    EXPECT_FALSE(Alive(deflt));
}

} // namespace

namespace {

// Gives a fixed answer to the activation question and counts how often it is asked.
struct Activation {
    TMouseActivate answer = maDefault;
    int asked = 0;
    void Ask(TObject*, TMouseButton, TShiftState, int, int, int, TMouseActivate& result) {
        ++asked;
        result = answer;
    }
};

TEST_F(Forms, MouseActivateAnswerDecidesWhetherAClickActivates) {
    auto first = MakeOwned<TForm>(nullptr);
    first->SetBounds(0, 0, 100, 100);
    auto second = MakeOwned<TForm>(nullptr);
    second->SetBounds(300, 0, 100, 100);
    std::vector<std::string> journal;
    auto* probe = new ProbeControl(second.get(), journal, "P");
    // Covers 310 to 340 across and 10 to 40 down on the screen, so a click at 315,15 arrives as
    // 5,5.
    probe->SetBounds(10, 10, 30, 30);
    probe->SetParent(second.get());
    Activation a;
    probe->OnMouseActivate = TMouseActivateEvent(&a, &Activation::Ask);
    second->Show();
    // Shown last, so this form is the active one and a click on the other has something to change.
    first->Show();
    ASSERT_TRUE(first->Active());

    a.answer = maNoActivate;
    ClickAt({315, 15});
    // One click asks once, and the refusal leaves the first form active.
    EXPECT_EQ(a.asked, 1);
    EXPECT_TRUE(first->Active());
    EXPECT_EQ(journal.back(), "P up 5,5"); // the click itself still arrives

    // The same click with the default answer now activates the second form, so the earlier result
    // came from the answer alone.
    a.answer = maDefault;
    ClickAt({315, 15});
    EXPECT_TRUE(second->Active());
}

// Logs key events as the focused control's handlers see them. Both receive the key by reference
// and could change it.
struct Keys {
    std::vector<std::string> log;
    void Down(TObject*, std::uint16_t& key, TShiftState shift) {
        log.push_back("down " + std::to_string(key) + (shift.Contains(ssShift) ? " shift" : ""));
    }
    void Press(TObject*, char16_t& key) {
        log.push_back(std::string("press ") + static_cast<char>(key));
        // Setting the character to 0 uses it up, so it is not offered to other controls as an
        // accelerator.
        if (key == u'x') key = 0;
    }
};

class Accelerated : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int hits = 0;

protected:
    void CMDialogChar(TMessage& m) override {
        // Only the lower case letter matches. Setting Result to 1 reports the character as taken;
        // for others it is left alone.
        if (m.WParam == u'a') {
            ++hits;
            m.Result = 1;
        }
    }
};

TEST_F(Forms, KeysGoToTheFocusedControlAndUnusedCharactersToAccelerators) {
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 200);
    auto* edit = new TCustomControl(form.get());
    edit->SetBounds(0, 0, 50, 20);
    edit->SetParent(form.get());
    auto* button = new Accelerated(form.get());
    button->SetParent(form.get());
    Keys k;
    edit->OnKeyDown = TKeyEvent(&k, &Keys::Down);
    edit->OnKeyPress = TKeyPressEvent(&k, &Keys::Press);
    form->Show();
    edit->SetFocus();
    Pump();
    // Pumps after each key, so one press is handled completely before the next is injected.
    auto key = [&](int vk, bool down, char16_t ch = 0) {
        winsys::headless::inject_key(vk, down, ch);
        Pump();
    };
    // Left Shift reaches the handler under the general code 16, with ssShift already set.
    key(winsys::vk::LShift, true);
    key('A', true, u'A');
    key('A', false);
    key(winsys::vk::LShift, false);
    // The key code is 65 in both rounds; only the character differs. The earlier capital A was
    // also unused by the edit but does not match the button's letter, so hits ends at 1 and not 2.
    key('A', true, u'a');
    key('A', false);
    key('X', true, u'x');
    key('X', false);
    EXPECT_EQ(k.log, (std::vector<std::string>{"down 16 shift", "down 65 shift", "press A", "down 65",
                                               "press a", "down 88", "press x"}));
    // "a" went unused by the focused control and was taken as an accelerator; "x" was taken by
    // the control's key-press handler and went no further.
    EXPECT_EQ(button->hits, 1);
}

// Claims the key-down and key-up notices of one key.
class KeyClaimer : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::uint16_t claimed = 0;
    std::vector<std::uint32_t> notices;

protected:
    // Notices are recorded and answered here and go no further. Other messages, the real key
    // messages among them, take the inherited path to the handlers.
    void WndProc(TMessage& m) override {
        if (m.Msg >= CN_KEYDOWN && m.Msg <= CN_SYSKEYUP) {
            notices.push_back(m.Msg);
            // A result of 1 claims the key, and OnKeyDown is then not raised for it; 0 lets the
            // normal handling go on.
            m.Result = m.WParam == claimed ? 1 : 0;
            return;
        }
        TCustomControl::WndProc(m);
    }
};

TEST_F(Forms, AKeyIsOfferedAsANoticeBeforeTheControlHandlesIt) {
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 200);
    auto* edit = new KeyClaimer(form.get());
    edit->SetBounds(0, 0, 50, 20);
    edit->SetParent(form.get());
    // Claims C with and without Alt, since the comparison looks at the key alone and not at which
    // notice carries it.
    edit->claimed = 'C';
    Keys k;
    edit->OnKeyDown = TKeyEvent(&k, &Keys::Down);
    form->Show();
    edit->SetFocus();
    Pump();
    // Passes no character, so the list holds key-down and key-up notices only. C is claimed and D,
    // code 68, reaches the handler.
    for (int key : {'C', 'D'}) {
        winsys::headless::inject_key(key, true);
        winsys::headless::inject_key(key, false);
    }
    // While Alt is held, keys arrive as the SYS variants, and so does the press of Alt itself; its
    // release comes as a plain CN_KEYUP. Alt is not claimed and is logged as 18.
    winsys::headless::inject_key(winsys::vk::LMenu, true);
    winsys::headless::inject_key('C', true);
    winsys::headless::inject_key('C', false);
    winsys::headless::inject_key(winsys::vk::LMenu, false);
    Pump();
    // Every key message arrives as its notice; only the unclaimed ones reach the key handlers.
    EXPECT_EQ(edit->notices,
              (std::vector<std::uint32_t>{CN_KEYDOWN, CN_KEYUP, CN_KEYDOWN, CN_KEYUP, CN_SYSKEYDOWN,
                                          CN_SYSKEYDOWN, CN_SYSKEYUP, CN_KEYUP}));
    EXPECT_EQ(k.log, (std::vector<std::string>{"down 68", "down 18"}));
}

} // namespace

namespace {

TEST_F(Forms, CoordinatesAcrossTheParentChain) {
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(100, 50, 300, 200);
    auto* panel = new TCustomControl(form.get());
    panel->SetBounds(20, 30, 200, 100);
    panel->SetParent(form.get());
    auto* inner = new TGraphicControl(form.get());
    inner->SetBounds(5, 7, 10, 10);
    inner->SetParent(panel);
    // Runs once before the form has been shown and once after; the results must be the same, so
    // the conversions may not depend on a visible window.
    for (bool shown : {false, true}) {
        if (shown) {
            form->Show();
            Pump();
        }
        // Each level adds its offset: 1,1 plus 5,7 gives 6,8 in the panel, and plus 20,30 gives
        // 26,38 in the form.
        EXPECT_EQ(inner->ClientToParent({1, 1}), (TPoint{6, 8}));
        EXPECT_EQ(inner->ClientToParent({1, 1}, form.get()), (TPoint{26, 38}));
        EXPECT_EQ(inner->ParentToClient({26, 38}, form.get()), (TPoint{1, 1}));
        // From the control's corner up: 5 + 20 + 100 = 125 across and 7 + 30 + 50 = 87 down.
        EXPECT_EQ(inner->ClientToScreen({0, 0}), (TPoint{125, 87})) << shown;
        EXPECT_EQ(inner->ScreenToClient({125, 87}), (TPoint{0, 0}));
    }
    // A new window for the form (other border) keeps it on screen with its children.
    form->SetBorderStyle(bsToolWindow);
    EXPECT_TRUE(form->Showing());
    EXPECT_TRUE(panel->Showing());
    // Asks for the handle after the change, as the window from before it may be gone.
    EXPECT_TRUE(winsys::window_ex_style(form->WindowHandle()) & winsys::ex_style::ToolWindow);
}

} // namespace

namespace {

struct IdleLog {
    int calls = 0;
    winsys::Wnd wake = 0;
    void Idle(TObject*, bool& done) {
        ++calls;
        // The first call asks to be called again at once; the second lets the loop wait, and a
        // message posted here ends that wait.
        done = calls > 1;
        if (done) winsys::post_message(wake, winsys::msg::Null, 0, 0);
    }
};

TEST_F(Forms, IdleHandlerRunsWhenTheQueueIsEmpty) {
    auto form = MakeOwned<TForm>(nullptr);
    IdleLog log;
    // Handle makes the window if there is none yet; the message posted from the idle handler needs
    // it as its target.
    log.wake = form->Handle();
    Application->OnIdle = TIdleEvent(&log, &IdleLog::Idle);
    Application->HandleMessage(); // empty queue: idle, not done, no wait
    EXPECT_EQ(log.calls, 1);
    Application->HandleMessage(); // idle again, done: waits, woken by the posted message
    EXPECT_EQ(log.calls, 2);
    Application->HandleMessage(); // the posted message
    // Handling a message is not idling, so the count stays at 2.
    EXPECT_EQ(log.calls, 2);
    // Disconnected because log is local and the application goes on after this test.
    Application->OnIdle = nullptr;
}

TEST_F(Forms, WindowsAreMadeOnlyWhenNeededAndStylesFollowTheForm) {
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(0, 0, 100, 100);
    // Set while there is no window yet; the form keeps the style and applies it when Show makes
    // the window.
    form->SetFormStyle(fsStayOnTop);
    auto* panel = new TCustomControl(form.get());
    panel->SetParent(form.get());
    // Setting bounds, style and parent creates no windows, neither for the form nor for its child.
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_FALSE(panel->HandleAllocated());
    form->Show();
    // Showing the form makes the windows of its children too.
    EXPECT_TRUE(panel->HandleAllocated());
    EXPECT_TRUE(winsys::window_ex_style(form->WindowHandle()) & winsys::ex_style::TopMost);
    form->SetFormStyle(fsNormal);
    // Leaving fsStayOnTop takes the style off a form that is already on screen.
    EXPECT_FALSE(winsys::window_ex_style(form->WindowHandle()) & winsys::ex_style::TopMost);
    // A hidden child keeps no visible window; showing it again brings it back.
    panel->Hide();
    EXPECT_FALSE(panel->Showing());
    panel->Show();
    EXPECT_TRUE(panel->Showing());
}

} // namespace
