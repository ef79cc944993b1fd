// The button fade: its step in units per millisecond, blinking and pulses, and the fade of a
// button on the animation clock with injected time.
#include "tests/controls/buttons/btn_fixture.h"

#include "timers/anim_timer.h"

namespace {

using namespace buttons_test;

// ---- the step ---------------------------------------------------------------------------------

struct StepCase {
    const char* Name;
    // Position, direction and pulse flag before the step; End holds the same three as one call
    // must leave them.
    TBtnFade Start;
    double Ms;
    // Position units per millisecond. The direction of the fade picks which of the two a step
    // uses, so every row gives both.
    TFXSpeed Attack, Release;
    TBtnFadeBlink Blink;
    TBtnFade End;
    // What the step must return: true once the fade has nothing left to do. Turning round at an
    // end counts as not finished.
    bool Finished;
};

class FadeSteps : public ::testing::TestWithParam<StepCase> {};

// The step changes the fade in place, so it works on a copy of the start state. The return value
// is checked apart from the three fields, because a fade can stand at an end and still have to go
// on.
TEST_P(FadeSteps, Step) {
    const StepCase c = GetParam();
    TBtnFade f = c.Start;
    EXPECT_EQ(StepBtnFade(f, c.Ms, c.Attack, c.Release, c.Blink), c.Finished);
    EXPECT_EQ(f.Position, c.End.Position);
    EXPECT_EQ(f.Rising, c.End.Rising);
    EXPECT_EQ(f.Pulse, c.End.Pulse);
}

// Position moves by Ms times the speed and is clamped to 0..12288: 76 * 160 gives 12160, and one
// more millisecond would give 12320 but stops at 12288. Falling, 12288 - 191 * 64 leaves 64. A
// blink flag turns the fade at its end instead of finishing it: 12000 + 17 * 85 is 13445, so it
// stops at 12288 and goes down, and the surplus is not carried into the fall. A pulse turns at the
// top without a blink flag and loses its pulse flag there, so the bottom then finishes it.
INSTANTIATE_TEST_SUITE_P(
    Buttons, FadeSteps,
    ::testing::Values(
        // 12288 / 160 = 76.8 ms in and, with FXRelease 64, 192 ms out.
        StepCase{"AttackNotYet", {0, true, false}, 76, 160, 64, {}, {12160, true, false}, false},
        StepCase{"AttackReached", {12160, true, false}, 1, 160, 64, {}, {12288, true, false}, true},
        StepCase{"ReleaseNotYet", {12288, false, false}, 191, 160, 64, {}, {64, false, false}, false},
        StepCase{"ReleaseReached", {64, false, false}, 1, 160, 64, {}, {0, false, false}, true},
        StepCase{"NothingElapsed", {0, true, false}, 0, 160, 64, {}, {0, true, false}, false},
        StepCase{"AtRestOff", {0, false, false}, 17, 160, 64, {}, {0, false, false}, true},
        StepCase{"BlinkTurnsAtTheTop",
                 {12000, true, false},
                 17,
                 85,
                 64,
                 {true, false},
                 {12288, false, false},
                 false},
        StepCase{
            "BlinkTurnsAtTheBottom", {100, false, false}, 17, 85, 64, {false, true}, {0, true, false}, false},
        StepCase{"PulseTurnsOnce", {12000, true, true}, 17, 85, 64, {}, {12288, false, false}, false},
        StepCase{"PulseEndsAtTheBottom", {100, false, false}, 17, 85, 64, {}, {0, false, false}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// The arguments are the level, the elapsed milliseconds and the time in which a full flash falls
// to a hundredth. A purely proportional fall would take 0.0002 to about 0.000198 after 1 ms of
// 450, so the exact zero shows that tiny levels are cut off; otherwise a flash would never end.
TEST(FlashDecay, FallsToOnePercentInItsTimeAndThenToZero) {
    EXPECT_NEAR(DecayFlash(1, 650, 650), 0.01f, 1e-4);
    EXPECT_NEAR(DecayFlash(1, 450, 450), 0.01f, 1e-4);
    EXPECT_EQ(DecayFlash(1.0f / 5000, 1, 450), 0.0f);
    EXPECT_EQ(DecayFlash(0, 10, 450), 0.0f);
}

// ---- on the clock -----------------------------------------------------------------------------

class FadeTest : public ButtonTest {
protected:
    // With the default speeds the fade takes 76.8 ms in and 192 ms out, and the frame counts in
    // the tests below are chosen around these times.
    TQuickBtn* FadingButton(TFXSpeed attack = 160, TFXSpeed release = 64) {
        TQuickBtn* b = AddButton();
        b->SetFXType(FX_Blend);
        b->SetFXAttack(attack);
        b->SetFXRelease(release);
        return b;
    }
};

// The form is shown before the press, since a button that cannot be seen jumps to its target
// instead. After 68 ms the position is 68 * 160 = 10880, still short of 12288; 17 ms more pass the
// top and the clamp holds it there.
TEST_F(FadeTest, GoingDownFadesInWithinTheAttackTimeAndTheTickGoes) {
    if (!AnimClockAvailable()) GTEST_SKIP() << "no animation clock";
    TQuickBtn* b = FadingButton();
    ShowForm();
    b->SetDown(true);
    EXPECT_TRUE(b->FadeTicking());
    EXPECT_EQ(b->Fade().Position, 0) << "the immediate tick steps by nothing";
    Frames(68);
    EXPECT_GT(b->Fade().Position, 0);
    EXPECT_LT(b->Fade().Position, FadeFull);
    Frames(17);
    EXPECT_EQ(b->Fade().Position, FadeFull);
    EXPECT_FALSE(b->FadeTicking()) << "removed at its target";
}

// After 34 ms the fade is at 5440, yet the release sets it to the full position before it falls.
// That is why 170 ms later 12288 - 170 * 64 = 1408 is still left, and why 204 ms are enough to
// reach 0.
TEST_F(FadeTest, AReleaseDuringTheFadeInStartsFromFullyOn) {
    if (!AnimClockAvailable()) GTEST_SKIP() << "no animation clock";
    TQuickBtn* b = FadingButton(160, 64);
    ShowForm();
    b->SetDown(true);
    Frames(34);
    ASSERT_LT(b->Fade().Position, FadeFull);
    b->SetDown(false);
    EXPECT_EQ(b->Fade().Position, FadeFull);
    EXPECT_FALSE(b->Fade().Rising);
    Frames(170);
    EXPECT_GT(b->Fade().Position, 0) << "192 ms to go out";
    Frames(34);
    EXPECT_EQ(b->Fade().Position, 0);
    EXPECT_FALSE(b->FadeTicking());
}

// At 85 units per millisecond the way up takes about 145 ms and the way down 192 ms, so the 1020
// ms of the loop hold about three rounds. Asking for three turns leaves room for frames that
// overshoot an end.
TEST_F(FadeTest, BlinkOnPressPulsesWhileDownAndSettlesAfterTheRelease) {
    if (!AnimClockAvailable()) GTEST_SKIP() << "no animation clock";
    TQuickBtn* b = FadingButton(85, 64);
    b->SetFXBlink(FX_BlinkOnPress);
    ShowForm();
    b->SetDown(true);
    int turns = 0;
    bool rising = true;
    for (int i = 0; i < 60; ++i) {
        Frames(17);
        // The comma keeps both actions under the if: the turn is counted and the new direction
        // remembered, so one turn is not counted again in the next frame.
        if (b->Fade().Rising != rising) ++turns, rising = b->Fade().Rising;
    }
    EXPECT_GE(turns, 3) << "up and down for a second";
    EXPECT_TRUE(b->FadeTicking());
    b->SetDown(false);
    // Longer than a whole rise and fall, about 337 ms, so the fade has settled wherever the blink
    // stood at the release.
    Frames(400);
    EXPECT_EQ(b->Fade().Position, 0);
    EXPECT_FALSE(b->FadeTicking());
}

// Both speeds are 160, so 85 ms cover either way. The pulse moves the fade without touching Down,
// which is still false at the end.
TEST_F(FadeTest, APulseRisesAndFallsOnce) {
    if (!AnimClockAvailable()) GTEST_SKIP() << "no animation clock";
    TQuickBtn* b = FadingButton(160, 160);
    b->SetFXWhen(FX_OnDemand);
    ShowForm();
    b->Pulse(true);
    Frames(85);
    EXPECT_FALSE(b->Fade().Rising) << "turned at the top";
    Frames(85);
    EXPECT_EQ(b->Fade().Position, 0);
    EXPECT_FALSE(b->FadeTicking());
    EXPECT_FALSE(b->Down());
}

// No clock is needed here, as the positions are read straight after each call. The setting is
// global; the fixture's TearDown puts it back to 2.
TEST_F(FadeTest, WithoutFancyAnimationsEveryChangeIsImmediate) {
    GuiSettings().FancyAnimations = 0;
    TQuickBtn* b = FadingButton();
    ShowForm();
    b->SetDown(true);
    EXPECT_EQ(b->Fade().Position, FadeFull);
    EXPECT_FALSE(b->FadeTicking());
    b->SetDown(false);
    EXPECT_EQ(b->Fade().Position, 0);
    b->Pulse(true);
    EXPECT_EQ(b->Fade().Position, 0) << "a pulse ends where it started";
}

TEST_F(FadeTest, AButtonThatCannotBeSeenChangesAtOnceUnlessHiddenAnimationIsAsked) {
    TQuickBtn* b = FadingButton();
    b->SetDown(true); // the form is not shown
    EXPECT_EQ(b->Fade().Position, FadeFull);
    b->SetDown(false);
    EXPECT_EQ(b->Fade().Position, 0);
    // A return and not a skip, because the checks above have already run and hold without a clock.
    if (!AnimClockAvailable()) return;
    // The form gets its window handle but is still not shown, so the tick that follows is owed to
    // tbHiddenAnim.
    form->HandleNeeded();
    b->SetOptions(b->Options() | tbHiddenAnim);
    b->SetDown(true);
    EXPECT_TRUE(b->FadeTicking());
}

// Down alone does not move the position: without a fade type it stays at 0 while the button is
// down.
TEST_F(FadeTest, NoFadeTypeNoFade) {
    TQuickBtn* b = AddButton();
    ShowForm();
    b->SetDown(true);
    EXPECT_FALSE(b->FadeTicking());
    EXPECT_EQ(b->Fade().Position, 0);
}

TEST_F(FadeTest, TheHotStateFadesOnOverButtons) {
    if (!AnimClockAvailable()) GTEST_SKIP() << "no animation clock";
    TQuickBtn* b = FadingButton(160, 160);
    b->SetFXWhen(FX_OnOver);
    ShowForm();
    MoveTo(Centre(b));
    EXPECT_TRUE(b->Hot());
    Frames(100);
    EXPECT_EQ(b->Fade().Position, FadeFull);
    // A point outside the button, which AddButton places at 50, 50. The 100 ms frames exceed the
    // 76.8 ms either way takes at speed 160.
    MoveTo(TPoint{5, 5});
    EXPECT_FALSE(b->Hot());
    Frames(100);
    EXPECT_EQ(b->Fade().Position, 0);
}

// With FancyAnimations at 0 each change lands at once, so the positions can be read without
// frames.
TEST_F(FadeTest, HighVisibilityKeepsTheFadeOnWhereTheButtonAsksForIt) {
    GuiSettings().HighVisibility = true;
    GuiSettings().FancyAnimations = 0;
    TQuickBtn* b = AddButton();
    b->SetFXType(FX_Blend);
    b->SetFXWhen(FX_OnDemand);
    ShowForm();
    b->SetDown(true); // HV_OnDown: a press fades even on demand
    EXPECT_EQ(b->Fade().Position, FadeFull);
    b->SetDown(false);
    EXPECT_EQ(b->Fade().Position, 0);
    b->SetHighVisibility(HV_Always);
    EXPECT_EQ(b->Fade().Position, FadeFull);
    b->SetDown(true);
    b->SetDown(false);
    EXPECT_EQ(b->Fade().Position, FadeFull) << "always on";
    // The position is still full from HV_Always. Had the press below faded, the release would have
    // brought it back to 0.
    b->SetHighVisibility(HV_Off);
    b->SetDown(true);
    b->SetDown(false);
    EXPECT_EQ(b->Fade().Position, FadeFull) << "on demand, no press fade";
}

TEST_F(FadeTest, SetDownWithoutAnimationJumpsUnlessAFadeIsHalfWay) {
    if (!AnimClockAvailable()) GTEST_SKIP() << "no animation clock";
    TQuickBtn* b = FadingButton();
    ShowForm();
    b->SetDownNoAnim(true);
    EXPECT_EQ(b->Fade().Position, FadeFull);
    EXPECT_TRUE(b->Fade().Rising);
    EXPECT_FALSE(b->FadeTicking());
    b->SetDown(false);
    Frames(34);
    // The position is 12288 - 34 * 64 = 10112 here. A jump would put it at the top and leave no
    // tick, which the two checks rule out.
    b->SetDownNoAnim(true); // half-way: a plain SetDown
    EXPECT_TRUE(b->FadeTicking());
    EXPECT_LT(b->Fade().Position, FadeFull);
}

TEST_F(FadeTest, AButtonThatDiesMidFadeLeavesNoTick) {
    if (!AnimClockAvailable()) GTEST_SKIP() << "no animation clock";
    TQuickBtn* b = FadingButton();
    // Blinking keeps the fade running for as long as the button is down, so a tick is sure to be
    // pending when the button is deleted.
    b->SetFXBlink(FX_BlinkOnPress);
    ShowForm();
    b->SetDown(true);
    ASSERT_TRUE(b->FadeTicking());
    delete b;
    Frames(100); // a tick left behind would touch the freed button (the sanitizer tree sees it)
}

// No fade type is set, so the bounce runs without one. It dies away while the mouse button is
// still held, which shows that it belongs to the press and not to the release.
TEST_F(FadeTest, ADownArrowBouncesOnThePress) {
    if (!AnimClockAvailable()) GTEST_SKIP() << "no animation clock";
    TQuickBtn* b = AddButton();
    b->SetOptions(b->Options() | tbDownArrow);
    ShowForm();
    MoveTo(Centre(b));
    Press(Button::Left, true);
    EXPECT_EQ(b->ArrowBounce(), 1.0f);
    Frames(100);
    EXPECT_GT(b->ArrowBounce(), 0.0f);
    EXPECT_LT(b->ArrowBounce(), 1.0f);
    Frames(1500);
    EXPECT_EQ(b->ArrowBounce(), 0.0f);
    EXPECT_FALSE(b->FadeTicking());
    Press(Button::Left, false);
}

} // namespace

namespace {

using namespace buttons_test;

// Disabling clears Down without a fade, also when it comes while a fade is half-way: a blue up
// cell and a red down cell, read back from the composed window.
struct DisableCase {
    const char* Name;
    TFXBlink Blink;
    bool ReleaseFirst; // disabled during the fade-out instead of the fade-in
};

class DisableDuringFade : public ButtonTest, public ::testing::WithParamInterface<DisableCase> {
protected:
    // Reads one pixel of the window at 5, 5 inside the control, without alpha. The pump comes
    // first so that pending paints reach the window. The pixels are rows of the client width, so
    // the screen position is made relative to the client origin: a button at 50, 50 is read at row
    // 55, column 55.
    TPixelColor Shown(TControl* b) {
        Pump();
        const std::vector<std::uint32_t> px = WindowPixels(form.get());
        const TPoint at = b->ClientToScreen(TPoint{5, 5}), origin = form->ClientToScreen(TPoint{0, 0});
        return px[(at.Y - origin.Y) * form->ClientWidth() + (at.X - origin.X)] & 0xFFFFFF;
    }
};

TEST_P(DisableDuringFade, ShowsTheUpCellAtOnceAndStaysThere) {
    if (!AnimClockAvailable()) GTEST_SKIP() << "no animation clock";
    const DisableCase& c = GetParam();
    // The button is as large as one glyph cell, so the sampled point lies in the middle of the
    // glyph.
    TQuickBtn* b = AddButton(50, 50, 10, 10);
    b->SetFXType(FX_Blend);
    b->SetFXBlink(c.Blink);
    b->SetOptions2(0);
    TDIBmp& strip = *b->Glyph();
    strip.SetSize(20, 10, 32);
    strip.FillRectAlpha(Rect(0, 0, 10, 10), 0xFF0000FF, 256);
    strip.FillRectAlpha(Rect(10, 0, 20, 10), 0xFFFF0000, 256);
    strip.SetOWCount(2);
    ShowForm();
    ASSERT_EQ(Shown(b), 0x0000FFu);
    MoveTo(Centre(b));
    Press(Button::Left, true);
    if (c.ReleaseFirst) {
        // The default attack of 85 needs about 145 ms, so the fade is fully on before the release
        // starts it downwards.
        Frames(300);
        Press(Button::Left, false);
    }
    // Fading in, 34 ms reach 2890 of 12288; fading out, 10112 are left. Either way the pixel is a
    // mix of the two cells, which the asserts below insist on, as otherwise the test would prove
    // nothing.
    Frames(34);
    const TPixelColor mid = Shown(b);
    ASSERT_NE(mid, 0x0000FFu) << "half-way";
    ASSERT_NE(mid, 0xFF0000u) << "half-way";
    b->SetEnabled(false);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(Shown(b), 0x0000FFu) << "no fade";
    // A fade still running would show here as a mixed colour, even if the first picture after
    // disabling was right.
    Frames(100);
    EXPECT_EQ(Shown(b), 0x0000FFu) << "and none afterwards";
    Press(Button::Left, false);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DisableDuringFade,
                         ::testing::Values(DisableCase{"FadingIn", FX_NoBlink, false},
                                           DisableCase{"FadingOut", FX_NoBlink, true},
                                           DisableCase{"Blinking", FX_BlinkOnPress, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
