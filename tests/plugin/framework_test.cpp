// The framework base and the controller from inside the library: live and open lists, the host
// data an instance keeps, hints, the level path and what the editor will read.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "controls/buttons/vector_check_box.h"
#include "display/display_setup.h"
#include "editor/synth_editor_form.h"
#include "editor/synth_res_module.h"
#include "forms/application.h"
#include "forms/control.h"
#include "forms/form.h"
#include "forms/graphic_control.h"
#include "forms/menu_item.h"
#include "forms/screen.h"
#include "host/host_object.h"
#include "host/memory_stream.h"
#include "plugin/plug_helper.h"
#include "plugin/xy_controller.h"
#include "plugin/xy_state.h"
#include "tests/support/virtual_joystick.h"
#include "text/font_aliases.h"
#include "timers/anim_timer.h"
#include "winsys/clock.h"
#include "winsys/headless/headless.h"
#include "winsys/host_api.h"

namespace {

// Instances made directly through the library's factory, destroyed through slot 0.
struct Instance {
    // The cast is static, so nothing checks the type at run time. When the factory answers null,
    // plug stays null and the destructor has nothing to do.
    explicit Instance(host::HostObject& host, intptr_t tag = 1)
        : plug(static_cast<TTestPlug*>(NewXYController(&host, tag))) {}
    // A test that destroys its instance early must also set plug to null, or this would destroy
    // the same object a second time.
    ~Instance() {
        if (plug) plug->DestroyPlugin();
    }
    TTestPlug* operator->() const { return plug; }
    TTestPlug* plug;
};

// Whether the clock holds the callback: adding it again answers 2. A probe that did add it takes
// it out again before anything can run it.
bool OnClock(const TNotifyEvent& callback) {
    // An answer other than 1 or 2 also gives false and takes nothing out. False alone therefore
    // does not prove that the clock works, which is why the hint watcher test asserts
    // AnimClockAvailable first.
    const int32_t added = AnimAddCallback(callback);
    if (added == 1) AnimRemoveCallback(callback);
    return added == 2;
}

// A new value made from the same object and method has to match the one the library registered;
// the clock checks below rest on that.
TNotifyEvent HintWatcher() {
    return TNotifyEvent(&PlugHelper(), &TPlugHelper::WatchHint);
}
TNotifyEvent IdleOf(TNativeVornexPlug* plug) {
    return TNotifyEvent(plug, &TNativeVornexPlug::IdleTick);
}

TEST(Framework, ServicesLiveFromTheFirstInstanceToTheLast) {
    // This test needs a process in which no instance lives. One left over from an earlier test
    // would keep the services running, and neither their start nor their stop could be seen.
    ASSERT_EQ(PlugHelper().LiveInstances().size(), 0u);
    EXPECT_FALSE(PlugHelper().ServicesRunning());
    // Taken before the first instance replaces the arrow, so that the end of the test can tell
    // whether the platform's own cursor came back.
    const winsys::Cursor platformArrow = Screen->Cursors(crArrow);
    host::HostObject host(0x4242);
    {
        Instance a(host, 1);
        EXPECT_TRUE(PlugHelper().ServicesRunning());
        ASSERT_NE(FindFontAlias("P_Normal"), nullptr);
        const winsys::Cursor drawnArrow = Screen->Cursors(crArrow);
        EXPECT_NE(drawnArrow, platformArrow);
        {
            Instance b(host, 2);
            EXPECT_EQ(Screen->Cursors(crArrow), drawnArrow); // started once
        }
        EXPECT_TRUE(PlugHelper().ServicesRunning());
        EXPECT_NE(FindFontAlias("P_Normal"), nullptr);
        EXPECT_TRUE(Application->OnIdle.IsBoundTo(&PlugHelper()));
    }
    // The inner block ended b while a still lived, and the services stayed. Now a is gone as well,
    // and everything the first instance set up must be undone.
    EXPECT_FALSE(PlugHelper().ServicesRunning());
    EXPECT_EQ(FindFontAlias("P_Normal"), nullptr);
    EXPECT_EQ(Screen->Cursors(crArrow), platformArrow);
    EXPECT_FALSE(Application->OnIdle);
    EXPECT_FALSE(Application->OnHint);
    EXPECT_FALSE(Application->OnGetMainFormHandle);
    // While an instance lived, the application carried the window of its host, here 0x4242. Zero
    // shows that it was let go.
    EXPECT_EQ(Application->Handle(), 0u);
}

TEST(Framework, ApplicationAdoptsTheHostWindows) {
    // The host's main window (request 46) answers the main-window query; the window field of the
    // host object becomes the application's window.
    host::HostObject host(0x777);
    Instance a(host);
    EXPECT_EQ(Application->MainFormHandle(), 0x777u);
    EXPECT_EQ(Application->Handle(), 0x777u);
    EXPECT_TRUE(Application->MainFormOnTaskBar);
}

TEST(Framework, IdleGoesToTheFirstLiveInstance) {
    host::HostObject host;
    {
        Instance a(host, 11), b(host, 12);
        // Creation has already sent requests of its own; without clearing them the count below
        // would include them.
        host.clear_log();
        Application->Idle();
        b->DestroyPlugin();
        b.plug = nullptr;
        Application->Idle();
        const auto calls = host.dispatch_calls();
        // One request for each Idle call, both from tag 11. If every live instance were asked, the
        // first call would give two and the second one, three in all. Destroying b adds no request
        // either.
        ASSERT_EQ(calls.size(), 2u);
        for (const auto& call : calls) {
            EXPECT_EQ(call.tag, 11);
            EXPECT_EQ(call.code, 59);
            EXPECT_EQ(call.index, 0);
            EXPECT_EQ(call.value, 0);
        }
        host.clear_log();
    }
    Application->Idle(); // nothing lives: the hook is gone and nothing is asked
    EXPECT_TRUE(host.dispatch_calls().empty());
}

TEST(Framework, HintWatcherRunsWhileAnyEditorIsShown) {
    host::HostObject host;
    Instance a(host, 1), b(host, 2);
    ASSERT_TRUE(AnimClockAvailable());
    EXPECT_FALSE(OnClock(HintWatcher()));
    // Command 0 with a window in its last argument shows the editor, and with zero there it hides
    // it. The window numbers are made up and only need to differ from zero.
    a->HostCommand(0, 0, 0x1234);
    b->HostCommand(0, 0, 0x5678);
    EXPECT_TRUE(OnClock(HintWatcher()));
    EXPECT_TRUE(OnClock(IdleOf(a.plug)));
    EXPECT_TRUE(OnClock(IdleOf(b.plug)));
    // The hint watcher is shared and the idle tick belongs to one instance. Hiding a takes only
    // a's tick off the clock; the watcher has to stay for b until that editor is hidden too.
    a->HostCommand(0, 0, 0);
    EXPECT_TRUE(OnClock(HintWatcher()));
    EXPECT_FALSE(OnClock(IdleOf(a.plug)));
    EXPECT_TRUE(OnClock(IdleOf(b.plug)));
    b->HostCommand(0, 0, 0);
    EXPECT_FALSE(OnClock(HintWatcher()));
    EXPECT_FALSE(OnClock(IdleOf(b.plug)));
}

TEST(Framework, DestroyingAShownEditorLeavesNothingOnTheClock) {
    host::HostObject host;
    // This instance outlives a, so the services do not stop when a goes. What a had on the clock
    // must be removed by its own destruction.
    Instance keep(host, 1);
    TNotifyEvent idle; // taken while the instance lives; only compared afterwards
    {
        Instance a(host, 2);
        idle = IdleOf(a.plug);
        a->HostCommand(0, 0, 0x1234);
        ASSERT_TRUE(OnClock(idle));
    }
    EXPECT_FALSE(OnClock(idle));
    EXPECT_FALSE(OnClock(HintWatcher()));
}

// Two editor forms side by side on the headless screen, each with a hinted control, and a
// stray form that belongs to no editor.
class HintRouting : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual clock goes in before the instances are made, so everything they start already
        // runs on simulated time.
        winsys::set_clock(&clock);
        a.emplace(host_a, 1);
        b.emplace(host_b, 2);
        for (int i = 0; i < 3; ++i) {
            // Forms 0 and 1 are handed over to the instances through TOwned below. Form 2 stays
            // with the fixture, which frees it in TearDown. Each control has its form as owner.
            forms[i] = new TForm(nullptr);
            forms[i]->SetBounds(100 + 200 * i, 100, 150, 150);
            controls[i] = new TGraphicControl(forms[i]);
            controls[i]->SetParent(forms[i]);
            controls[i]->SetBounds(10, 10, 50, 50);
            forms[i]->Show();
        }
        controls[0]->SetHint(u"A|Alpha long");
        controls[1]->SetHint(u"B|Beta long");
        controls[2]->SetHint(u"Stray without bar");
        (*a)->SetEditorForm(TOwned<TCustomForm>(forms[0]));
        (*b)->SetEditorForm(TOwned<TCustomForm>(forms[1]));
        Application->ProcessMessages();
    }
    void TearDown() override {
        // The capture is released first, because a test may leave it on a control whose form goes
        // away with its instance.
        SetCaptureControl(nullptr);
        b.reset();
        a.reset();
        TComponent::Free(forms[2]);
        // The clock is a member of this fixture, so it is unhooked before the fixture ends, and
        // after everything that might still ask it for the time.
        winsys::set_clock(nullptr);
    }
    void PointAt(int form) {
        // The point lies 20 pixels inside the form, and the control covers 10 to 60. For form 1
        // that is x = 100 + 200 + 20 = 320, with the control spanning 310 to 360.
        winsys::headless::inject_mouse_move({100 + 200 * form + 20, 100 + 20});
        Application->ProcessMessages();
    }
    // The screen point of a form's control, reached through the window tree.
    winsys::ManualClock clock;
    // Declared before the instances: members are destroyed in reverse order, so the hosts outlive
    // the plug-ins that hold pointers to them.
    host::HostObject host_a, host_b;
    std::optional<Instance> a, b;
    TForm* forms[3]{};
    TGraphicControl* controls[3]{};
};

TEST_F(HintRouting, LongPartGoesToTheEditorUnderTheMouse) {
    (*a)->HostCommand(0, 0, 0x1);
    (*b)->HostCommand(0, 0, 0x2);
    // A hint's long part is what follows the bar, or the whole text if there is none. The stray
    // form has no editor, so its hint goes to a, which was created and shown before b. The last
    // case returns to form 1 to show that the stray hint left no lasting route to a.
    const struct {
        int form;
        intptr_t to; // 1: a, 2: b
        const char* text;
    } cases[] = {{1, 2, "Beta long"}, {0, 1, "Alpha long"}, {2, 1, "Stray without bar"}, {1, 2, "Beta long"}};
    for (const auto& c : cases) {
        host_a.clear_log();
        host_b.clear_log();
        PointAt(c.form);
        // Called by hand instead of waiting for the clock, so each case gets its answer at once.
        PlugHelper().WatchHint(nullptr);
        EXPECT_EQ(Application->MouseControl(), controls[c.form]);
        const auto got = (c.to == 1 ? host_a : host_b).hints();
        ASSERT_EQ(got.size(), 1u) << c.form;
        EXPECT_EQ(got[0], c.text);
        EXPECT_TRUE((c.to == 1 ? host_b : host_a).hints().empty()) << c.form;
    }
}

TEST_F(HintRouting, TheClockDeliversHintsOnlyWhileAnEditorIsShown) {
    // The mouse is already over b's control before b's editor is shown, so the hint has to come
    // from the watcher and not from a later mouse move.
    PointAt(1);
    Application->SetHint(u"");
    (*b)->HostCommand(0, 0, 0x2);
    // The watcher runs on the clock: pump until the hint arrived.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Two times run here. The manual clock moves 17 ms per pass and drives the callbacks, while
    // the real clock ends the loop after two seconds, so a hint that does not come fails the test
    // instead of hanging it.
    while (host_b.hints().empty() && std::chrono::steady_clock::now() < end) {
        clock.advance_ms(17);
        winsys_pump(5);
    }
    ASSERT_FALSE(host_b.hints().empty());
    EXPECT_EQ(host_b.hints().back(), "Beta long");
    (*b)->HostCommand(0, 0, 0);
    host_b.clear_log();
    Application->SetHint(u"X|gone"); // no editor open: the router stays quiet
    EXPECT_TRUE(host_a.hints().empty());
    EXPECT_TRUE(host_b.hints().empty());
}

TEST_F(HintRouting, CaptureKeepsTheHint) {
    (*a)->HostCommand(0, 0, 0x1);
    PointAt(0);
    PlugHelper().WatchHint(nullptr);
    SetCaptureControl(controls[0]);
    // Form 0's hint has already been delivered. With the log emptied, anything found below would
    // be a new hint or a repeat of the old one.
    host_a.clear_log();
    PointAt(1);
    PlugHelper().WatchHint(nullptr);
    EXPECT_EQ(Application->MouseControl(), controls[0]);
    EXPECT_TRUE(host_a.hints().empty());
}

TEST_F(HintRouting, AControlInsideTheEditorWindowCounts) {
    // Not owned by b's form, but inside the window that b's editor handle names.
    (*a)->HostCommand(0, 0, 0x1);
    (*b)->HostCommand(0, 0, 0x2);
    (*b)->SetEditorForm(nullptr);
    // The instance owned this form and has just been given null in its place, so the pointer is
    // dropped. controls[1] belonged to that form and must not be used from here on either.
    forms[1] = nullptr;
    TForm* panelHost = new TForm(nullptr);
    TOwned<TForm> holder(panelHost);
    // The same place as form 1, so PointAt(1) at x = 320 meets the inner control, which spans 310
    // to 360.
    panelHost->SetBounds(300, 100, 150, 150);
    auto* inner = new TGraphicControl(nullptr);
    TOwned<TGraphicControl> innerHolder(inner);
    inner->SetParent(panelHost);
    inner->SetBounds(10, 10, 50, 50);
    // The short part before the bar is empty; the host is still to get the long part.
    inner->SetHint(u"|Inner");
    panelHost->Show();
    (*b)->FEditorHandle = panelHost->Handle();
    Application->ProcessMessages();
    host_b.clear_log();
    PointAt(1);
    PlugHelper().WatchHint(nullptr);
    ASSERT_EQ(Application->MouseControl(), inner);
    // Editor a is open too and was shown first, so a hint without a match would go there, as the
    // stray one does above. Its arrival at b shows that the window handle was matched.
    ASSERT_EQ(host_b.hints().size(), 1u);
    EXPECT_EQ(host_b.hints()[0], "Inner");
    // Parent and handle are undone by hand because the holders free the control and the form at
    // the end of this test, while b lives on until TearDown.
    inner->SetParent(nullptr);
    (*b)->FEditorHandle = 0;
}

TEST(Framework, LiveListInCreationOrder) {
    host::HostObject host;
    const auto before = PlugHelper().LiveInstances().size();
    {
        Instance a(host, 1), b(host, 2), c(host, 3);
        EXPECT_EQ(PlugHelper().LiveInstances().size(), before + 3);
        EXPECT_EQ(PlugHelper().LiveInstances(), (std::vector<TNativeVornexPlug*>{a.plug, b.plug, c.plug}));
        // Taking out the middle one shows that the others keep their order.
        b.plug->DestroyPlugin();
        b.plug = nullptr;
        EXPECT_EQ(PlugHelper().LiveInstances(), (std::vector<TNativeVornexPlug*>{a.plug, c.plug}));
    }
    EXPECT_EQ(PlugHelper().LiveInstances().size(), before);
}

int32_t LiveCount() {
    return static_cast<int32_t>(PlugHelper().LiveInstances().size());
}

// A host that answers only HostDispatch; everything else it hears goes nowhere.
class DispatchOnlyHost : public TVornexHost {
public:
    // HostDispatch is left out on purpose: each derived host supplies its own, and that is the
    // only call these tests look at.
    void ParamChanged(intptr_t, int32_t, int32_t) override {}
    void HintMessage(intptr_t, const char*) override {}
    void LockState(intptr_t) override {}
    void UnlockState(intptr_t) override {}
    void OutputValue(intptr_t, intptr_t, intptr_t) override {}
};

// A host that notes, for each request, whether the instance was already in the live list.
class SequenceHost final : public DispatchOnlyHost {
public:
    struct Step {
        intptr_t tag;
        int32_t code;
        intptr_t index, value;
        int32_t live;
    };
    std::vector<Step> steps;
    // Must be set before the instance is created. Step::live is counted from it, so 0 means not
    // yet listed and 1 means listed.
    int32_t live_before = 0;

    intptr_t HostDispatch(intptr_t Tag, int32_t Code, intptr_t Index, intptr_t Value) override {
        steps.push_back({Tag, Code, Index, Value, LiveCount() - live_before});
        return 0;
    }
};

TEST(Framework, CreationSequence) {
    SequenceHost host;
    host.live_before = LiveCount();
    // Held as a plain pointer, because the test destroys it in the middle and then looks at what
    // the host has heard.
    TVornexPlug* plug = NewXYController(&host, 77);
    ASSERT_NE(plug, nullptr);
    // 13 comes before the instance is listed, everything after it sees the instance listed.
    const std::vector<std::array<intptr_t, 5>> expected = {
        {77, 13, 0, 0, 0}, {77, 46, 0, 0, 1}, {77, 71, 0, 0, 1}, {77, 29, 0, 0, 1}, {77, 33, 0, 1, 1}};
    std::vector<std::array<intptr_t, 5>> seen;
    // Each row is tag, code, index, value and live count, so one comparison checks both the order
    // and the contents. The last request, {77, 33, 0, 1, 1}, is the only one with a value other
    // than zero.
    for (const auto& s : host.steps) seen.push_back({s.tag, s.code, s.index, s.value, s.live});
    EXPECT_EQ(seen, expected);
    plug->DestroyPlugin();
    EXPECT_EQ(LiveCount(), host.live_before);
    // Destruction asks nothing of the host.
    EXPECT_EQ(host.steps.size(), expected.size());
}

// A host that throws when asked for one code, as a faulty host might.
class ThrowingHost final : public DispatchOnlyHost {
public:
    explicit ThrowingHost(int32_t code) : code_(code) {}
    intptr_t HostDispatch(intptr_t, int32_t Code, intptr_t, intptr_t) override {
        // The exception travels up through the library's creation code, and NewXYController has to
        // turn it into a null result.
        if (Code == code_) throw std::runtime_error("host fault");
        return 0;
    }

private:
    int32_t code_;
};

TEST(Framework, ACreationCutShortLeavesNothingBehind) {
    // Before the listing, just after it, while the owned objects are made, and in the
    // controller's own step: no instance, nothing listed, and the services that the first
    // instance started are stopped again.
    for (int32_t code : {hdCreated, hdMainWindow, hdHostText, hdControllerReady}) {
        ThrowingHost host(code);
        EXPECT_EQ(NewXYController(&host, 5), nullptr) << code;
        EXPECT_TRUE(PlugHelper().LiveInstances().empty()) << code;
        EXPECT_FALSE(PlugHelper().ServicesRunning()) << code;
        EXPECT_EQ(FindFontAlias("P_Normal"), nullptr) << code;
        EXPECT_FALSE(Application->OnIdle) << code;
    }
    // With another instance alive, the services stay for it.
    host::HostObject good;
    Instance keep(good, 1);
    // This code is asked after the new instance has been listed, so the cleanup must remove that
    // entry and leave the one of keep.
    ThrowingHost host(hdHostText);
    EXPECT_EQ(NewXYController(&host, 5), nullptr);
    EXPECT_EQ(PlugHelper().LiveInstances(), (std::vector<TNativeVornexPlug*>{keep.plug}));
    EXPECT_TRUE(PlugHelper().ServicesRunning());
}

TEST(Framework, OpenListFollowsTheEditorCommand) {
    host::HostObject host;
    Instance a(host, 1), b(host, 2);
    a->HostCommand(0, 0, 0x1234);
    b->HostCommand(0, 0, 0x5678);
    a->HostCommand(0, 0, 0x1234); // shown twice, listed once
    // The list follows the order in which the editors were shown, here the same as the order of
    // creation.
    EXPECT_EQ(PlugHelper().OpenInstances(), (std::vector<TNativeVornexPlug*>{a.plug, b.plug}));
    a->HostCommand(0, 0, 0);
    EXPECT_EQ(PlugHelper().OpenInstances(), (std::vector<TNativeVornexPlug*>{b.plug}));
    b.plug->DestroyPlugin(); // an instance destroyed with its editor shown leaves the list
    b.plug = nullptr;
    EXPECT_EQ(PlugHelper().OpenInstances().size(), 0u);
}

TEST(Framework, KeepsWhatTheHostHandsOut) {
    // The host's text is UTF-8: the bytes C3 BC become the single character U+00FC in HostText.
    host::HostObject host(0x777, "Zweiundvierzig \xC3\xBC");
    Instance a(host);
    EXPECT_EQ(PlugHelper().HostMainWindow(), 0x777u);
    EXPECT_EQ(a->HostText(), u"Zweiundvierzig \u00FC");
    EXPECT_EQ(a->PathManager().HostPointer(), host.path_manager_token());
    EXPECT_EQ(a->SideList(0).Kind(), 0);
    EXPECT_EQ(a->SideList(0).HostCode(), 72);
    EXPECT_EQ(a->SideList(1).HostCode(), 73);
    EXPECT_EQ(a->SideList(0).Owner(), a.plug);
    EXPECT_TRUE(a->SideList(0).Entries().empty());
    EXPECT_TRUE(a->SideList(1).Entries().empty());
    // Only kinds 0 and 1 have a request code, 72 and 73. Kind 2 stands for the rest and gets -1.
    EXPECT_EQ(TRegisteredSideIOList(a.plug, 2).HostCode(), -1);
    a->HostEvent(1, 55);
    // Event 2 comes later with another value, so the 55 read below shows that it does not
    // overwrite what event 1 stored.
    a->HostEvent(2, 66);
    EXPECT_EQ(a->EventValue(), 55);
    EXPECT_EQ(a->NameFolder(), u"Vornex X-Y controller\\");
}

TEST(Framework, HintTextGoesToTheHostAsUtf8) {
    host::HostObject host;
    Instance a(host);
    a->ShowHintText(u"Gr\u00FC\u00DFe ^b^a|x");
    ASSERT_EQ(host.hints().size(), 1u);
    // The literal is split because a hex escape takes in every hex digit that follows, and the e
    // of the text would be read as part of \x9F. The ^b^a marks and the bar pass through
    // unchanged.
    EXPECT_EQ(host.hints()[0], "Gr\xC3\xBC\xC3\x9F"
                               "e ^b^a|x");
    // -64 of 128 is minus one half, shown as -50%.
    a->ShowParamValueHint(-64, 128);
    EXPECT_EQ(host.hints().back(), "-50%");
}

TEST(Controller, SetLevelTellsTheHostFirst) {
    host::HostObject host;
    Instance a(host, 9);
    // Axis 1 has its level in parameter 4 and axis 0 in parameter 0. The target is the level
    // divided by 65536, so 16384 gives 0.25 and 65536 gives 1.
    a->SetLevel(1, 16384);
    a->SetLevel(0, 65536);
    const auto changes = host.param_changes();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].tag, 9);
    EXPECT_EQ(changes[0].index, 4);
    EXPECT_EQ(changes[0].value, 16384);
    EXPECT_EQ(changes[1].index, 0);
    EXPECT_EQ(a->Param(4), 16384);
    EXPECT_FLOAT_EQ(a->Target(1), 0.25f);
    EXPECT_FLOAT_EQ(a->Target(0), 1.0f);
}

TEST(Controller, CreationSetsEveryDerivedValue) {
    host::HostObject host;
    Instance a(host);
    // The levels start at 32768, half of 65536. No parameter has been set here, so creation itself
    // must have worked out the values that depend on them.
    EXPECT_FLOAT_EQ(a->Target(0), 0.5f);
    EXPECT_FLOAT_EQ(a->Target(1), 0.5f);
    EXPECT_EQ(a->Position(0), 0.0f);
    EXPECT_EQ(a->Velocity(1), 0.0f);
    EXPECT_NEAR(a->MaxStep(), 0.002254, 1e-6);
    EXPECT_EQ(a->Damping(), 0.0f);
    EXPECT_EQ(a->TensionSignOf(0), 0);
    EXPECT_EQ(a->TicksPerQuarter(), 96);
    EXPECT_TRUE(a->EditorClosed());
    EXPECT_EQ(a->SelectedDevice(), -1);
    EXPECT_EQ(a->JoySetting(2), 1);
    EXPECT_NEAR(a->JoySpeedFactor(), 0.1182, 0.0001);
    EXPECT_EQ(a->FInfo, &VornexXYInfo);
}

TEST(Controller, TensionZeroKeepsTheOldStrength) {
    host::HostObject host;
    Instance a(host);
    a->ParamValue(3, 128, 1);
    EXPECT_NEAR(a->TensionStrengthOf(0), 100.0f, 1e-3);
    // Zero changes the sign and leaves the strength at 100. Code that wants to know whether there
    // is tension must look at the sign, not at the strength.
    a->ParamValue(3, 0, 1);
    EXPECT_EQ(a->TensionSignOf(0), 0);
    EXPECT_NEAR(a->TensionStrengthOf(0), 100.0f, 1e-3);
    a->ParamValue(3, -1, 1);
    EXPECT_EQ(a->TensionSignOf(0), -1);
    EXPECT_NEAR(a->TensionStrengthOf(0), 0.0055, 1e-4);
}

TEST(Controller, PointDirtyOnlyWhileTheEditorIsShownAndRedrawn) {
    host::HostObject host;
    Instance a(host);
    a->TickStep();
    EXPECT_FALSE(a->PointDirty());
    a->HostCommand(0, 0, 0x42);
    EXPECT_FALSE(a->EditorClosed());
    // The flags of the redraw command decide: 0x10 leaves the point clean at the next tick, 0x0F
    // makes it dirty. Before the editor was shown, a tick alone did not mark it.
    a->HostCommand(1, 0, 0x10);
    a->TickStep();
    EXPECT_FALSE(a->PointDirty());
    a->HostCommand(1, 0, 0x0F);
    a->TickStep();
    EXPECT_TRUE(a->PointDirty());
    a->HostCommand(0, 0, 0);
    EXPECT_TRUE(a->EditorClosed());
}

TEST(Controller, LoadedStateKeepsJoystickSettingsAndSkin) {
    // A device to select: number 7 is beyond the list and follows the last one.
    joytest::JoystickSubsystem sdl;
    joytest::VirtualPad pad;
    host::HostObject host;
    Instance a(host);
    TXYStateBlock block;
    block.SkinName = "Gr\xC3\xBCn";
    block.JoyDevice = 7;
    const int32_t joy[5] = {3, 1, 4, 1, 150};
    std::copy(joy, joy + 5, block.JoySettings);
    // The parameters are copied from the instance, so loading the block changes only the skin and
    // the joystick settings.
    for (int i = 0; i < 10; ++i) block.Params[i] = a->Param(i);
    host::MemoryStream stream;
    WriteXYState(stream, block);
    // Writing leaves the stream at its end; loading has to start at the first byte.
    stream.rewind();
    a->SaveLoadState(&stream, 0);
    EXPECT_EQ(a->Editor()->SkinName(), u"Gr\u00FCn");
    EXPECT_EQ(a->SelectedDevice(), 7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a->JoySetting(i), joy[i]);
    // The speed wheel only goes to 100: the factor is that of 100, the stored speed stays.
    EXPECT_FLOAT_EQ(a->JoySpeedFactor(), 1.0f);
}

TEST(Controller, NoneInTheDeviceMenuStopsTheJoystickAndTheLastReleasesTheDevices) {
    joytest::JoystickSubsystem sdl;
    joytest::VirtualPad pad;
    host::HostObject host_a, host_b;
    Instance a(host_a, 1), b(host_b, 2);
    TSynthResModule& module = *SynthResModule();
    a->SelectJoystick(0);
    b->SelectJoystick(0);
    // Both instances use the same pad, but each has a callback of its own in the shared module.
    ASSERT_EQ(module.Joy().CallbackCount(), 2);
    EXPECT_TRUE(a->Editor()->JoystickCheckBox()->Down());
    // The menu opens on a control of a's editor (the joystick check box's place) and acts on a.
    const auto none = [&](Instance& i) {
        module.DeviceMenu->SetPopupComponent(i->Editor()->JoystickCheckBox());
        // The handler is run by hand, as opening the menu would do. It finds the instance through
        // the popup component and refreshes the items, so it must come before the checks and the
        // click.
        module.DeviceMenu->OnPopup(module.DeviceMenu);
        EXPECT_EQ(module.CurrentInstance(), static_cast<TSynthInstance*>(i.plug));
        EXPECT_FALSE(module.DevNoneMenu->Checked());
        // The attached pad is listed before "(none)" and checked.
        EXPECT_EQ(module.DeviceMenu->Items()->Items(0)->Tag, 0);
        EXPECT_TRUE(module.DeviceMenu->Items()->Items(0)->Checked());
        EXPECT_TRUE(module.DevPropMenu->Enabled());
        module.DevNoneMenu->Click();
    };
    none(a);
    EXPECT_EQ(a->SelectedDevice(), -1);
    EXPECT_FALSE(a->Editor()->JoystickCheckBox()->Down());
    EXPECT_EQ(b->SelectedDevice(), 0);
    // Only a's callback is gone. The devices stay open because b still reads them; the count
    // reaches zero, and the devices are released, when b chooses none as well.
    EXPECT_EQ(module.Joy().CallbackCount(), 1);
    EXPECT_TRUE(module.Joy().HasInput());
    none(b);
    EXPECT_EQ(module.Joy().CallbackCount(), 0);
    EXPECT_FALSE(module.Joy().HasInput());
}

TEST(StateFormat, LongNamesWriteTheirLengthModulo256) {
    for (size_t length : {0u, 7u, 255u, 256u, 300u, 600u}) {
        TXYStateBlock block;
        block.SkinName = std::string(length, 'n');
        block.JoySettings[4] = 42;
        host::MemoryStream stream;
        WriteXYState(stream, block);
        // The block takes 70 bytes besides the name. A length of 300 leaves 300 - 256 = 44 bytes
        // of name and 114 in all; 256 leaves no name and 70 bytes.
        EXPECT_EQ(stream.bytes().size(), 70 + length % 256) << length;
        stream.rewind();
        const TXYStateBlock read = ReadXYState(stream);
        EXPECT_EQ(read.SkinName.size(), length % 256);
        EXPECT_EQ(read.JoyDevice, -1);
        // Reading the 42 back shows that a shortened name does not put the reader out of step with
        // the other fields.
        EXPECT_EQ(read.JoySettings[4], 42);
    }
}

} // namespace
