// The scroller and the number bar: clamping and rounding, knob lengths, the elastic zone and the
// spring-back, arrow repeats, keys and the wheel, and animations switched off.
#include "menu_fixture.h"

#include "menus/quick_scroller.h"
#include "timers/anim_timer.h"
#include "winsys/host_api.h"

#include <chrono>

namespace {

using namespace menus_test;
namespace vk = winsys::vk;
using hl::Button;

// Drives a horizontal bar the way a user would, then reads back its position, knob geometry and
// animation state. The fixture puts a 300 px bar on a 400 px form at the screen's origin. Tests
// inject mouse input or call the bar directly, advance the manual clock, and call Pump() so that
// input and due timers take effect before the next check. Options, range and step sizes are set
// first in each test, since the expected numbers follow from them.
class Scroller : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        form = MakeOwned<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 100);
        bar = new TNumBar(form.get());
        bar->SetBounds(50, 40, 300, 17);
        bar->SetParent(form.get());
        form->Show();
        Pump();
    }
    void TearDown() override {
        // The form goes before the base class tears down its share. After this bar is a stale
        // pointer, which nothing here deletes.
        form.reset();
        MenuTest::TearDown();
    }
    // Waits for clock ticks while the manual clock moves on in frame steps, until the bar rests.
    void RunClock(double ms) {
        // Each step adds 17 ms to the manual clock, then waits up to 200 ms of real time for a
        // message to be dispatched. RunClock(1200) takes at most 71 steps and ends sooner once the
        // bar stops animating.
        for (double t = 0; t < ms && bar->Animating(); t += 17) {
            clock.advance_ms(17);
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while (std::chrono::steady_clock::now() < end && winsys_pump(2) == 0) {}
        }
        Pump();
    }
    // Maps a distance along the bar to screen coordinates. It holds only while the form sits at 0,
    // 0 and the bar at 50, 40; y = 48 is about the middle of its 17 px height.
    TPoint Screen(int along) const { return TPoint{50 + along, 48}; }
    TOwned<TForm> form;
    TNumBar* bar = nullptr;
};

TEST_F(Scroller, IntegerBarsRoundEveryPositionAndNeverSelect) {
    bar->SetOptions(TNumBarOptions{nbCanSelect, nbEndless});
    EXPECT_TRUE(bar->Options().Contains(nbInteger));
    EXPECT_FALSE(bar->Options().Contains(nbCanSelect));
    const struct {
        double to, expected;
    } cases[] = {{10.4, 10}, {10.6, 11}, {-3, 100}, {101, 0}, {99.5, 100}};
    // With nbEndless, overstepping lands on the opposite end and the excess is dropped: -3 gives
    // 100, not 98.
    for (const auto& c : cases) {
        bar->SetPosition(c.to);
        EXPECT_EQ(bar->Position(), c.expected) << c.to;
    }
    bar->SetSpan(20, 40, true, 0);
    EXPECT_EQ(bar->SelLength(), 0);

    TQuickScroller plain(nullptr);
    plain.SetOptions(TNumBarOptions{nbCanSelect});
    plain.SetPosition(10.4);
    EXPECT_DOUBLE_EQ(plain.Position(), 10.4);
    // The asked span of 40 to 50 is shorter than SelMin, so it is widened to 30 about its middle:
    // 45 - 15 = 30.
    plain.SelMin = 30;
    plain.SetSpan(40, 50, true, 0);
    EXPECT_DOUBLE_EQ(plain.SelLength(), 30);
    EXPECT_DOUBLE_EQ(plain.Position(), 30); // centred on 45
    // A span of 30 starting at 95 would end at 125, so the start is held at 100 - 30 = 70.
    plain.SetPosition(95);
    EXPECT_DOUBLE_EQ(plain.Position(), 70); // the span stays inside
}

TEST_F(Scroller, KnobLengthRules) {
    const struct {
        TNumBarOptions options;
        double moveMax, page;
        int knob;
    } cases[] = {
        {{nbHideArrows}, 100, 10, 22},         // the minimum: floor(22 s)
        {{nbHideArrows}, 1, 10, 151},          // (2 + 300) / 2
        {{nbHideArrows, nbPages}, 30, 10, 75}, // one page of 40
        {{nbHideArrows, nb1To1KnobWidth}, 100, 10, 202},
        {{nbHideArrows, nbReversed}, 1000, 10, 0}, // no minimum
    };
    // Layout() comes after the options, page and range, so the length read reflects all three. The
    // nbPages row is 300 * 10 / (30 + 10) = 75.
    for (const auto& c : cases) {
        bar->SetOptions(c.options);
        bar->PageSize = c.page;
        bar->SetRange(0, c.moveMax);
        bar->Layout();
        EXPECT_EQ(bar->KnobLength(), c.knob) << c.moveMax;
    }
    struct Fixed {
        void Set(TObject*, int& w) { w = 40; }
    } fixed;
    // A shown number needs room for the widest value.
    bar->SetOptions(TNumBarOptions{nbHideArrows, nbShowNumber});
    // Without the number this range would leave the knob at its 22 px minimum, so the extra width
    // comes from the seven digits.
    bar->SetRange(0, 1000000);
    bar->Layout();
    EXPECT_GT(bar->KnobLength(), 22 + 16);
    // The range stays at 1000000 while nbShowNumber is dropped, so a length of 40 can only come
    // from the handler.
    bar->OnSetKnobWidth = TSetKnobWidthEvent(&fixed, &Fixed::Set);
    bar->SetOptions(TNumBarOptions{nbHideArrows});
    bar->Layout();
    EXPECT_EQ(bar->KnobLength(), 40);
}

TEST_F(Scroller, DraggingBeyondTheEndIsElasticAndSpringsBack) {
    // Set before the options and range, because the elastic zone exists only with animations on;
    // the next test gets Min() == 0 from the same calls.
    GuiSettings().FancyAnimations = 2;
    ASSERT_TRUE(AnimClockAvailable());
    bar->SetOptions(TNumBarOptions{nbElastic, nbAutoElastic, nbSlideKnob, nbHideArrows});
    bar->SmoothingTime = 350;
    bar->InertiaTime = 1500;
    bar->SetRange(0, 200);
    // The zone adds 300 units on both sides of 0 to 200, while MoveMax() still reports the real
    // end.
    EXPECT_EQ(bar->Min(), -300);
    EXPECT_EQ(bar->Max(), 500);
    EXPECT_EQ(bar->MoveMax(), 200);
    const int knob = bar->KnobLength();
    // The whole elastic zone shows as about a sixth of it.
    EXPECT_NEAR(bar->DisplayPosition(500) - 200, 300 / 6.0, 2);
    EXPECT_NEAR(bar->DisplayPosition(-300), -300 / 6.0, 2);

    clock.advance_ms(1000);
    hl::inject_mouse_move(Screen(bar->KnobStart() + 2));
    hl::inject_button(Button::Left, true);
    Pump();
    // The pointer ends at 400, 100 px past the bar's end, which pulls the position into the
    // elastic zone.
    for (int x = 20; x <= 400; x += 20) {
        clock.advance_ms(40);
        hl::inject_mouse_move(Screen(x));
        Pump();
    }
    clock.advance_ms(200); // held still: no throw
    hl::inject_mouse_move(Screen(400));
    Pump();
    EXPECT_GT(bar->Position(), 200);
    EXPECT_LT(bar->KnobLength(), knob); // squeezed against the end
    EXPECT_EQ(bar->KnobStart() + bar->KnobLength(), 300);
    hl::inject_button(Button::Left, false);
    Pump();
    EXPECT_GT(bar->Position(), 200); // glides back, it does not jump
    EXPECT_TRUE(bar->Animating());
    // 1200 ms leaves ample room for the 350 ms smoothing, and the position must settle on exactly
    // 200.
    RunClock(1200);
    EXPECT_EQ(bar->Position(), 200);
    EXPECT_EQ(bar->KnobLength(), knob);
}

TEST_F(Scroller, WithoutAnimationsMovesAreImmediateAndNothingIsThrown) {
    GuiSettings().FancyAnimations = 0;
    bar->SetOptions(TNumBarOptions{nbElastic, nbAutoElastic, nbSlideKnob, nbHideArrows});
    bar->SmoothingTime = 350;
    bar->InertiaTime = 1500;
    bar->SetRange(0, 200);
    EXPECT_EQ(bar->Min(), 0); // no elastic zone either
    // Checked without Pump() or a clock step: smSmooth must not delay the move.
    bar->MoveTo(120, true, smSmooth);
    EXPECT_EQ(bar->Position(), 120);
    clock.advance_ms(1000);
    hl::inject_mouse_move(Screen(bar->KnobStart() + 2));
    hl::inject_button(Button::Left, true);
    Pump();
    // The target is worked out afresh from the knob's current start. It was gripped 2 px inside,
    // so each move asks for another 22 px to the left, and the release follows without a pause,
    // which would be a throw if animations were on.
    for (int x = 0; x < 5; ++x) {
        clock.advance_ms(25);
        hl::inject_mouse_move(Screen(bar->KnobStart() - 20));
        Pump();
    }
    hl::inject_button(Button::Left, false);
    Pump();
    const double released = bar->Position();
    clock.advance_ms(500);
    Pump();
    EXPECT_EQ(bar->Position(), released);
    EXPECT_FALSE(bar->Animating());
}

TEST_F(Scroller, HeldArrowStepsAtOnceAfter240msAndEvery30ms) {
    bar->SetOptions(TNumBarOptions{});
    bar->SetArrowsWidth(23);
    bar->SetRange(0, 1000);
    bar->LineSize = 5;
    ASSERT_TRUE(bar->ArrowsShown());
    clock.advance_ms(1000);
    hl::inject_mouse_move(Screen(290)); // the second arrow
    hl::inject_button(Button::Left, true);
    Pump();
    std::vector<double> seen{bar->Position()};
    // Time since the press runs 239, 240, 269, 270, 300 ms, so both sides of the first two repeats
    // are tested: 5, 10, 10, 15, 20. The last 20 shows that release ends the repeating.
    for (double step : {239.0, 1.0, 29.0, 1.0, 30.0}) {
        clock.advance_ms(step);
        Pump();
        seen.push_back(bar->Position());
    }
    hl::inject_button(Button::Left, false);
    Pump();
    clock.advance_ms(100);
    Pump();
    seen.push_back(bar->Position());
    EXPECT_EQ(seen, (std::vector<double>{5, 5, 10, 10, 15, 20, 20}));

    // The same arrow now steps down, from 20 to 15. The button is released with no time passing,
    // so only the immediate step counts.
    bar->SetOptions(TNumBarOptions{nbReversed});
    clock.advance_ms(1000);
    hl::inject_mouse_move(Screen(290));
    hl::inject_button(Button::Left, true);
    Pump();
    hl::inject_button(Button::Left, false);
    Pump();
    EXPECT_EQ(bar->Position(), 15);
}

TEST_F(Scroller, KeysAndTheWheel) {
    bar->SetOptions(TNumBarOptions{nbHideArrows});
    bar->SetRange(0, 1000);
    bar->LineSize = 5;
    bar->PageSize = 100;
    struct Released {
        int count = 0;
        void Note(TObject*) { ++count; }
    } released;
    bar->OnRelease = TNotifyEvent(&released, &Released::Note);
    const struct {
        int key;
        double from, to;
    } keys[] = {{vk::Next, 0, 100},  {vk::Prior, 150, 50}, {vk::End, 0, 1000},  {vk::Home, 500, 0},
                {vk::Right, 10, 15}, {vk::Left, 10, 5},    {vk::Insert, 0, 500}};
    for (const auto& c : keys) {
        bar->SetPosition(c.from);
        std::uint16_t key = static_cast<std::uint16_t>(c.key);
        bar->KeyDown(key, {});
        EXPECT_EQ(bar->Position(), c.to) << c.key;
        // Set afresh so that KeyUp gets the real code, whatever KeyDown left in the variable.
        key = static_cast<std::uint16_t>(c.key);
        bar->KeyUp(key, {});
    }
    // One release for each of the seven keys.
    EXPECT_EQ(released.count, 7);
    const struct {
        double lineSize;
        int delta;
        double from, to;
    } wheel[] = {{5, -120, 100, 115}, {5, 240, 100, 70}, {-5, -360, 100, 105}, {100, -120, 100, 200}};
    TNumBar linked(nullptr);
    linked.SetRange(0, 1000);
    linked.LineSize = 2;
    bar->LinkedScroller = &linked;
    // At LineSize 5 a notch of 120 moves three lines, 15 units, and a negative delta moves
    // forward. At LineSize 100 a notch gives 100, not 300. The linked bar returns to 500 each
    // round, so any other value proves this turn of the wheel moved it.
    for (const auto& c : wheel) {
        bar->LineSize = c.lineSize;
        bar->SetPosition(c.from);
        linked.SetPosition(500);
        bar->DoMouseWheel({}, c.delta, TPoint{});
        EXPECT_EQ(bar->Position(), c.to) << c.lineSize << " " << c.delta;
        EXPECT_NE(linked.Position(), 500) << c.lineSize << " " << c.delta; // moved along
    }
    // linked is a local that dies before the fixture's bar, so the link is cut first.
    bar->LinkedScroller = nullptr;
}

} // namespace

namespace {

using namespace menus_test;

TEST(ScrollerParts, TheKnobAndArrowsFollowTheScrollersLook) {
    TNumBar bar(nullptr);
    EXPECT_EQ(bar.BtnStyle(), FS_GolFlat2);
    EXPECT_EQ(bar.Knob()->Style(), FS_GolFlat2);
    EXPECT_EQ(bar.Knob()->BorderStyle(), TQuickBorderStyle::bsBlack);
    EXPECT_TRUE(bar.Knob()->HasOption(tbShowPressed));
    bar.SetColor(0x00406080);
    EXPECT_EQ(bar.Knob()->Color(), 0x00406080u);
    EXPECT_EQ(bar.Arrow(1)->Color(), 0x00406080u);
    bar.SetStyle(ssSimple); // a shade of the colour outside the default style
    EXPECT_NE(bar.Knob()->Color(), 0x00406080u);
    // The style reads back as FS_VectorTransparent, so the getter need not return the value that
    // was set.
    bar.SetBtnStyle(FS_Transparent);
    EXPECT_EQ(bar.BtnStyle(), FS_VectorTransparent);
    EXPECT_EQ(bar.Arrow(0)->BorderStyle(), TQuickBorderStyle::bsNone);
    EXPECT_EQ(bar.Arrow(0)->FXType(), TFXType::FX_Color);
    EXPECT_TRUE(bar.Arrow(0)->HasOption(tbBorder));
    bar.SetBtnStyle(FS_SoberLight);
    EXPECT_FALSE(bar.Knob()->HasOption(tbShowPressed));
}

} // namespace
