#include "controls/base/disabled_fade.h"
#include "controls/base/paint_root.h"
#include "controls/base/quick_capture.h"
#include "controls/panels/wp_form.h"
#include "tests/controls/controls_fixture.h"
#include "timers/anim_timer.h"
#include "winsys/host_api.h"
#include "winsys/input.h"
#include "winsys/window.h"

#include <chrono>
#include <cmath>

namespace {

using namespace controls_test;

TEST(QuickFlags, SettersKeepStylesInStep) {
    struct Case {
        const char* name;
        TQuickFlags flags;
        bool opaque, quickTransparent, noStdEvents;
    };
    const Case cases[] = {
        {"initial solid", qfSolid | qfTouchHitTest, true, false, false},
        {"transparent", qfSolid | qfTransparent, false, true, false},
        {"back to opaque", qfSolid, true, false, false},
        {"not solid", 0, true, false, true},
        {"transparent and not solid", qfTransparent, false, true, true},
    };
    TQuickGraphicControl g(nullptr);
    TQuickCustomControl w(nullptr);
    EXPECT_EQ(g.QuickFlags(), qfSolid | qfTouchHitTest);
    EXPECT_EQ(w.QuickFlags(), qfSolid);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g.SetQuickFlags(k.flags);
        w.SetQuickFlags(k.flags);
        for (TControl* c : {static_cast<TControl*>(&g), static_cast<TControl*>(&w)}) {
            EXPECT_EQ(c->ControlStyle.Contains(csOpaque), k.opaque);
            EXPECT_EQ(c->ControlStyle.Contains(csQuickTransparent), k.quickTransparent);
            EXPECT_EQ(c->ControlStyle.Contains(csNoStdEvents), k.noStdEvents);
            EXPECT_EQ(QuickCanvasOf(c)->QuickFlags, k.flags);
        }
    }
    // The published booleans are the bits.
    g.SetQuickFlags(qfSolid);
    g.SetTransparent(true);
    g.SetNoScroll(true);
    EXPECT_EQ(g.QuickFlags(), qfSolid | qfTransparent | qfNoScroll);
    g.SetSolid(false);
    EXPECT_TRUE(g.ControlStyle.Contains(csNoStdEvents));
}

TEST(QuickFlags, PaintRootFlagFollowsSetPaintRoot) {
    TQuickCustomControl w(nullptr);
    w.SetPaintRoot(true);
    EXPECT_EQ(w.QuickFlags() & (qfPaintRoot | qfNoFlicker), qfPaintRoot | qfNoFlicker);
    ASSERT_NE(w.QuickCanvas()->PaintListIfAny(), nullptr);
    EXPECT_FALSE(w.QuickCanvas()->PaintListIfAny()->Valid());
    w.SetPaintRoot(false);
    EXPECT_EQ(w.QuickFlags() & (qfPaintRoot | qfNoFlicker), qfNoFlicker);
}

TEST(QuickFlags, FindPaintRootAddsTheOffsetsOfEveryControlPassed) {
    TQuickCustomControl root(nullptr), inner(nullptr);
    TQuickGraphicControl leaf(nullptr);
    root.SetBounds(50, 50, 300, 300);
    inner.SetBounds(10, 20, 100, 100);
    inner.SetParent(&root);
    leaf.SetBounds(3, 4, 10, 10);
    leaf.SetParent(&inner);
    TPoint offset;
    EXPECT_EQ(FindPaintRoot(&leaf, offset), &leaf); // no root anywhere
    EXPECT_EQ(offset, (TPoint{0, 0}));
    root.SetPaintRoot(true);
    EXPECT_EQ(FindPaintRoot(&leaf, offset), &root);
    EXPECT_EQ(offset, (TPoint{13, 24}));
    leaf.SetParent(nullptr);
    inner.SetParent(nullptr);
}

TEST(QuickFlags, HotRectangleIsTheClientRectangle) {
    TQuickGraphicControl g(nullptr);
    g.SetBounds(0, 0, 20, 10);
    EXPECT_EQ(g.ClientRect(), Rect(0, 0, 20, 10));
    g.Margins()->SetBounds(1, 2, 3, 4);
    g.SetHotMargins(true);
    EXPECT_EQ(g.ClientRect(), Rect(-1, -2, 23, 14));
    g.SetBounds(0, 0, 30, 10);
    EXPECT_EQ(g.ClientRect(), Rect(-1, -2, 33, 14));
}

TEST(QuickFlags, HitTestFollowsSolid) {
    TQuickGraphicControl g(nullptr);
    TQuickCustomControl w(nullptr);
    EXPECT_EQ(g.Perform(CM_HITTEST), winsys::hit::Client);
    EXPECT_EQ(w.Perform(winsys::msg::NcHitTest), winsys::hit::Client);
    g.SetSolid(false);
    w.SetSolid(false);
    EXPECT_EQ(g.Perform(CM_HITTEST), winsys::hit::Nowhere);
    EXPECT_EQ(w.Perform(winsys::msg::NcHitTest), winsys::hit::Transparent);
}

TEST(DisabledFade, StepsFollowTheTimeConstants) {
    // 17 ms ticks: fully disabled (alpha 100) a little after 600 ms, back to opaque after 300 ms.
    float fade = 0;
    int ticks = 0;
    while (!StepDisabledFade(fade, 17).Done && ticks < 1000) ++ticks;
    EXPECT_EQ(fade, 1.0f);
    EXPECT_EQ(DisabledFadeAlpha(fade), 100);
    EXPECT_GT(ticks * 17, 600);
    EXPECT_LT(ticks * 17, 700);
    float at300 = 0;
    StepDisabledFade(at300, 300);
    EXPECT_NEAR(at300, 0.9f, 1e-5f);
    EXPECT_EQ(DisabledFadeAlpha(at300), 256 - 140);

    fade = -1;
    ticks = 0;
    while (!StepDisabledFade(fade, 17).Done && ticks < 1000) ++ticks;
    EXPECT_EQ(fade, 0.0f);
    EXPECT_EQ(DisabledFadeAlpha(fade), 256);
    EXPECT_LT(ticks * 17, 350);
}

TEST(DisabledFade, AControlNotShowingJumpsToTheEnd) {
    TQuickGraphicControl g(nullptr);
    g.StartDisabledFade(true);
    EXPECT_EQ(g.DisabledFade(), 1.0f);
    EXPECT_EQ(g.FPaintAlpha, 100);
    g.StartDisabledFade(false);
    EXPECT_EQ(g.DisabledFade(), 0.0f);
    EXPECT_EQ(g.FPaintAlpha, 256);
}

class QuickMouse : public RootFormTest {
protected:
    void SetUp() override {
        RootFormTest::SetUp();
        MakeRootForm(Rect(0, 0, 300, 200), 0x101010);
        box = new TestBox(form.get(), root, Rect(10, 10, 50, 50), 0x808080);
        other = new TestPanel(form.get(), root, Bounds(100, 10, 50, 50), 0x404040);
        form->Show();
        Pump();
    }
    TestPanel* other = nullptr;
    TestBox* box = nullptr;
};

struct UpRecorder : TestPanel {
    using TestPanel::TestPanel;
    std::vector<TPoint> ups;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
        ups.push_back(TPoint{x, y});
        TestPanel::MouseUp(b, s, x, y);
    }
};

TEST_F(QuickMouse, QuickCaptureIsReleasedOnlyByItsOwner) {
    SetQuickCapture(box);
    EXPECT_EQ(QuickCaptureControl(), box);
    EXPECT_TRUE(box->MouseCapture());
    ReleaseQuickCapture(other); // not the remembered one
    EXPECT_TRUE(box->MouseCapture());
    ReleaseQuickCapture(box);
    EXPECT_EQ(QuickCaptureControl(), nullptr);
    EXPECT_FALSE(box->MouseCapture());
}

TEST_F(QuickMouse, LosingCaptureToAnotherWindowEndsTheDragWithAnUpOutside) {
    auto* dragger = new UpRecorder(form.get(), root, Bounds(160, 10, 50, 50), 0x222222);
    Pump();
    SetQuickCapture(dragger);
    // The remembered control takes the capture itself: no up.
    SetQuickCapture(other);
    EXPECT_TRUE(dragger->ups.empty());
    // A window that is not a quick capture takes it from the remembered one.
    ReleaseQuickCapture(other);
    SetQuickCapture(dragger);
    dragger->ups.clear();
    winsys::set_capture(form->Handle());
    EXPECT_EQ(dragger->ups, (std::vector<TPoint>{TPoint{-1, -1}}));
    ReleaseQuickCapture(dragger);
    winsys::release_capture();
}

TEST_F(QuickMouse, ContextMenuRequestsOnlyReachTheRightButtonControl) {
    // A request that did not start with a right press on the control is swallowed.
    SetRightButtonControl(nullptr);
    EXPECT_EQ(box->Perform(WM_CONTEXTMENU, 0, winsys::make_point_param(120, 120)), 1);
    bool raised = false;
    struct Handler {
        bool* raised;
        void Popup(TObject*, TPoint, bool& handled) {
            *raised = true;
            handled = true;
        }
    } handler{&raised};
    box->OnContextPopup = TContextPopupEvent(&handler, &Handler::Popup);
    box->Perform(WM_CONTEXTMENU, 0, winsys::make_point_param(120, 120));
    EXPECT_FALSE(raised);
    winsys::headless::inject_mouse_move(TPoint{120, 120});
    winsys::headless::inject_button(winsys::headless::Button::Right, true);
    Pump();
    EXPECT_EQ(RightButtonControl(), box);
    box->Perform(WM_CONTEXTMENU, 0, winsys::make_point_param(120, 120));
    EXPECT_TRUE(raised);
    winsys::headless::inject_button(winsys::headless::Button::Right, false);
    Pump();
}

} // namespace

namespace {

using namespace controls_test;

class FadeOnClock : public QuickTest {};

TEST_F(FadeOnClock, DisabledLookFadesInAndOutOnTheAnimationClock) {
    ASSERT_TRUE(AnimClockAvailable());
    TOwned<TForm> form = MakeOwned<TForm>(nullptr);
    form->SetBounds(100, 100, 100, 100);
    auto* root = new TestPanel(form.get(), form.get(), Rect(0, 0, 100, 100), 0x101010);
    root->SetPaintRoot(true);
    auto* box = new TestBox(form.get(), root, Bounds(10, 10, 30, 30), 0xF0F0F0);
    form->Show();
    Pump();
    // The clock's ticks come from its own thread; a probe on the clock tells when one has been
    // delivered, so every 17 ms step below reaches the fade as one tick of its own.
    struct Probe {
        int Ticks = 0;
        void Tick(TObject*) { ++Ticks; }
    } probe;
    const TNotifyEvent probeTick(&probe, &Probe::Tick);
    ASSERT_EQ(AnimAddCallback(probeTick), 1);
    auto awaitTick = [&] {
        const int before = probe.Ticks;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (probe.Ticks == before && std::chrono::steady_clock::now() < end) winsys_pump(5);
        return probe.Ticks > before;
    };
    ASSERT_TRUE(awaitTick()); // from here the clock's previous tick is the present
    // Runs the clock in 17 ms steps until the alpha settles; returns the milliseconds it took.
    auto runUntil = [&](int alpha) {
        int ms = 0;
        while (box->FPaintAlpha != alpha && ms < 2000) {
            clock.advance_ms(17);
            ms += 17;
            if (!awaitTick()) break;
        }
        return ms;
    };
    // The fade ends when 1/156 of the way is left: after T * ln 156 / ln 100, rounded up to a step.
    auto steps = [](double T) {
        return static_cast<int>(std::ceil(T * std::log(156.0) / std::log(100.0) / 17)) * 17;
    };
    box->StartDisabledFade(true);
    EXPECT_EQ(runUntil(100), steps(600));
    EXPECT_EQ(box->FPaintAlpha, 100);
    // Translucent now: blended over the root's background.
    Pump();
    EXPECT_NE(WindowPixels(root)[20 * 100 + 20], Pattern(box->Base, 10, 10));
    box->StartDisabledFade(false);
    EXPECT_EQ(box->FPaintAlpha, 100); // the start itself does not step
    EXPECT_EQ(runUntil(256), steps(300));
    EXPECT_EQ(box->FPaintAlpha, 256);
    AnimRemoveCallback(probeTick);
    Pump();
    EXPECT_EQ(WindowPixels(root)[20 * 100 + 20], Pattern(box->Base, 10, 10));
}

} // namespace

namespace {

using namespace controls_test;

// A form that paints the pattern, as the test controls do.
struct PatternForm : TCustomWPForm {
    using TCustomWPForm::TCustomWPForm;
    void Paint() override { FillPattern(*QuickCanvas()->DIB, Width(), Height(), 0x306090); }
};

// One rule for every kind: a flag that changes what a root lists repaints what the control showed
// and what it shows now; a flag that changes only how it is hit or painted repaints nothing. The
// styles follow the flags on every kind.
TEST_F(RootFormTest, EveryKindFollowsOneRuleWhenItsFlagsChange) {
    MakeRootForm(Rect(0, 0, 300, 200), 0x101010);
    auto* box = new TestBox(form.get(), root, Bounds(10, 10, 40, 40), 0x808080);
    auto* panel = new TestPanel(form.get(), root, Bounds(100, 10, 40, 40), 0x404040);
    TOwned<PatternForm> vector = MakeOwned<PatternForm>(nullptr);
    vector->SetBounds(500, 100, 60, 60);
    form->Show();
    vector->Show();
    Pump();
    struct Kind {
        const char* name;
        TQuickControl* quick;
        TWinControl* window; // whose pixels show the control
        TPoint at;           // a point of the control, in that window
        std::uint32_t shown, unlisted;
    };
    const Kind kinds[] = {
        {"window-less", box, root, TPoint{20, 20}, Pattern(box->Base, 10, 10), Pattern(root->Base, 20, 20)},
        {"windowed", panel, root, TPoint{110, 20}, Pattern(panel->Base, 10, 10),
         Pattern(root->Base, 110, 20)},
        // Nothing lies behind a form: unlisted, it leaves its bitmap as it was made.
        {"form", vector.get(), vector.get(), TPoint{10, 10}, Pattern(0x306090, 10, 10), 0},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        TControl& control = k.quick->QuickSelf();
        const auto pixel = [&] {
            return WindowPixels(k.window)[static_cast<std::size_t>(k.at.Y * k.window->Width() + k.at.X)];
        };
        ASSERT_EQ(pixel(), k.shown);
        k.quick->SetQuickFlag(qfNotListed, true);
        EXPECT_FALSE(UpdateRegion(k.window).empty());
        Pump();
        EXPECT_EQ(pixel(), k.unlisted);
        k.quick->SetQuickFlag(qfNotListed, false);
        Pump();
        EXPECT_EQ(pixel(), k.shown);
        k.quick->SetTransparent(true);
        EXPECT_TRUE(control.ControlStyle.Contains(csQuickTransparent));
        EXPECT_FALSE(control.ControlStyle.Contains(csOpaque));
        Pump();
        k.quick->SetTransparent(false);
        EXPECT_TRUE(control.ControlStyle.Contains(csOpaque));
        Pump();
        // How it is hit and scrolled is not seen.
        k.quick->SetSolid(false);
        k.quick->SetNoScroll(true);
        EXPECT_TRUE(control.ControlStyle.Contains(csNoStdEvents));
        EXPECT_TRUE(UpdateRegion(k.window).empty());
        k.quick->SetSolid(true);
        EXPECT_FALSE(control.ControlStyle.Contains(csNoStdEvents));
    }
    // One query answers for every kind, and for nothing else.
    EXPECT_EQ(QuickOf(static_cast<TControl*>(box)), static_cast<TQuickControl*>(box));
    EXPECT_EQ(QuickOf(static_cast<TControl*>(vector.get())), static_cast<TQuickControl*>(vector.get()));
    EXPECT_EQ(QuickOf(static_cast<TControl*>(form.get())), nullptr);
    vector.reset();
}

} // namespace
