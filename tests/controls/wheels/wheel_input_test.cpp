// The value model and the input rules of the wheels, driven by injected mouse, keys, side buttons,
// wheel notches, touch and time on the headless back end.
#include "controls/touch/touch_engine.h"
#include "controls/wheels/drag_cursor.h"
#include "controls/wheels/vector_wheel.h"
#include "tests/controls/wheels/wheel_fixture.h"
#include "timers/anim_timer.h"
#include "winsys/host_api.h"
#include "winsys/paint.h"

#include <cctype>
#include <chrono>
#include <cmath>

namespace {

using namespace wheels_test;

// ---- dragging ---------------------------------------------------------------------------------

struct DragCase {
    // Sixteenths of a value per pixel of travel: 16 moves one value a pixel, 64 moves four and
    // 8192 moves 512.
    int MoveSpeed;
    int Min, Max, Start;
    bool Ctrl;
    int Pixels; // upwards
    // The absolute value after the drag, not the difference. The test also compares it with Start
    // to decide whether an OnRelease is due.
    int Expected;
};

// Joins the paint-root fixture to GoogleTest's parameter interface, so that one test body can read
// its DragCase through GetParam.
class DragRules : public WheelTest, public ::testing::WithParamInterface<DragCase> {};

// Runs one whole gesture through the injected mouse: press at the centre, a single move, release.
// The value is checked while the button is still down; the cursor and the journal are checked
// after the release.
TEST_P(DragRules, ARealDragMovesByMoveSpeedPerPixel) {
    const DragCase c = GetParam();
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMin(c.Min);
    wheel->SetMax(c.Max);
    wheel->SetMoveSpeed(c.MoveSpeed);
    wheel->SetValue(c.Start);
    ShowForm();
    const TPoint start = Centre(wheel);
    MoveTo(start);
    // Ctrl goes down before the button and comes up after it, so the whole drag runs at the fine
    // rate.
    if (c.Ctrl) Key(winsys::vk::Control, true);
    Press(Button::Left, true);
    EXPECT_FALSE(winsys::cursor_visible()) << "hidden while dragging";
    // Screen Y grows downwards, so a positive Pixels is subtracted to move the pointer up and
    // raise the value.
    MoveTo(TPoint{start.X, start.Y - c.Pixels});
    EXPECT_EQ(wheel->Value(), c.Expected);
    Press(Button::Left, false);
    if (c.Ctrl) Key(winsys::vk::Control, false);
    EXPECT_TRUE(winsys::cursor_visible());
    EXPECT_EQ(winsys::cursor_pos(), start) << "put back where the drag started";
    // Without wwNeedRelease an OnRelease is expected just when the drag ended on another value
    // than it began with.
    EXPECT_EQ(journal.Releases, c.Expected != c.Start ? 1 : 0);
}

// The clamped case would reach 65000 + 5 * 512 = 67560 and has to stop at 65536. The last case has
// a Min other than 0 and four values a pixel: 1536 + 3 * 4 = 1548.
INSTANTIATE_TEST_SUITE_P(
    Wheels, DragRules,
    ::testing::Values(DragCase{8192, 0, 65536, 0, false, 1, 512},       // MoveSpeed / 16 values a pixel
                      DragCase{8192, 0, 65536, 0, true, 1, 128},        // Ctrl: a quarter of that
                      DragCase{16, 0, 100, 50, false, 7, 57},           // one value a pixel
                      DragCase{16, 0, 100, 50, false, -7, 43},          // down decreases
                      DragCase{8192, 0, 65536, 65000, false, 5, 65536}, // clamped at Max
                      DragCase{64, 1024, 2048, 1536, false, 3, 1548}));

// Works on the value model directly: the form is not shown and no mouse is injected.
// BeginValueDrag takes the present value as the start and each DragBy adds pixels to the same
// drag, positive meaning up.
TEST_F(WheelTest, PauseHoldsForItsWidthThenMovesOn) {
    // -128..128 with a pause at 0: MoveSpeed 32 and SlowMotionDiv 4 make 2 values a pixel and a
    // pause 20 pixels wide.
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMin(-128);
    wheel->SetMax(128);
    wheel->SetDefaultValue(0);
    wheel->SetOptions(wheel->Options() | wwPause);
    // No list of pauses was set, so the default value serves as the single pause. The steps below
    // depend on it, hence the ASSERT.
    ASSERT_EQ(wheel->Pauses(), std::vector<std::int32_t>{0});
    wheel->SetValue(-10);
    wheel->BeginValueDrag();
    // Each first number is relative to the step before. From -10, 4 pixels give -2 and the fifth
    // arrives at the pause. The next 19 + 1 pixels use up its width of 20, and one more gives 2. A
    // pixel back returns to 0.
    const std::vector<std::pair<int, int>> steps{{4, -2}, {1, 0}, {19, 0}, {1, 0}, {1, 2}, {-1, 0}};
    for (auto [px, expected] : steps) {
        wheel->DragBy(px, {});
        EXPECT_EQ(wheel->Value(), expected) << "after " << px;
    }
    // A drag that starts on the pause leaves it at once in either direction.
    wheel->SetValue(0);
    // A new drag has to begin after SetValue, so that the pause is where the drag starts and not a
    // place it has run into.
    wheel->BeginValueDrag();
    wheel->DragBy(1, {});
    EXPECT_EQ(wheel->Value(), 2);
    wheel->SetValue(0);
    wheel->BeginValueDrag();
    wheel->DragBy(-1, {});
    EXPECT_EQ(wheel->Value(), -2);
}

// Checks what becomes of travel beyond an end of the range: a clamped wheel forgets it, an endless
// one carries it round to the other end.
TEST_F(WheelTest, ClampedDragTurnsBackAtOnceAndEndlessWraps) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMax(100);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(50);
    wheel->BeginValueDrag();
    wheel->DragBy(150, {});
    EXPECT_EQ(wheel->Value(), 100);
    // The drag asked for 50 + 150 = 200 and was held at 100. The surplus of 100 pixels is dropped,
    // so the first 10 pixels back already count and give 90; if it were kept, the wheel would seem
    // stuck.
    wheel->DragBy(-10, {});
    EXPECT_EQ(wheel->Value(), 90);
    // With Max 99 the range 0..99 holds 100 values, which makes the wrap a plain modulo 100: 95 +
    // 10 = 105 becomes 5, and 5 - 6 = -1 becomes 99.
    wheel->SetMax(99);
    wheel->SetOptions(wheel->Options() | wwEndless);
    wheel->SetValue(95);
    wheel->BeginValueDrag();
    wheel->DragBy(10, {});
    EXPECT_EQ(wheel->Value(), 5);
    wheel->DragBy(-6, {});
    EXPECT_EQ(wheel->Value(), 99);
}

// A pause at an end of the range (the default with wwPause): MoveSpeed 16 moves one value a pixel
// and a pause is 20 pixels wide.
struct EndPauseCase {
    // Shown in failure messages and also turned into the test's name, so it must stay unique
    // within the list even after its punctuation is replaced.
    const char* Name;
    int Max;
    bool Endless;
    // Pause is set as the wheel's default value, which wwPause then uses as the pause.
    int Pause, Start;
    std::vector<std::pair<int, int>> Moves; // pixels above the press point, value expected there
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of EndPauseCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const EndPauseCase& c, std::ostream* os) {
    *os << c.Name;
}

class EndPauseRules : public WheelTest, public ::testing::WithParamInterface<EndPauseCase> {};

// Plays the list of moves within one held drag. Each position is measured from the press point and
// not from the previous move, so an entry of -29 after -30 is one pixel up.
TEST_P(EndPauseRules, APauseAtAnEndNeitherSticksNorSkips) {
    const EndPauseCase c = GetParam();
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMax(c.Max);
    wheel->SetMoveSpeed(16);
    wheel->SetDefaultValue(c.Pause);
    wheel->SetOptions(wheel->Options() | wwPause | (c.Endless ? wwEndless : 0));
    wheel->SetValue(c.Start);
    ShowForm();
    const TPoint start = Centre(wheel);
    MoveTo(start);
    Press(Button::Left, true);
    for (auto [up, expected] : c.Moves) {
        MoveTo(TPoint{start.X, start.Y - up});
        EXPECT_EQ(wheel->Value(), expected) << c.Name << ", " << up << " pixels up";
    }
    Press(Button::Left, false);
}

// In the first case 30 pixels down from Min are dropped, so at -29 the wheel is one pixel up and
// shows 1, and at -25 it shows 5. In the last case pixel 1 goes from 99 to the pause at 0, the
// next 20 pixels hold it up to pixel 21, and pixel 22 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Wheels, EndPauseRules,
    ::testing::Values(EndPauseCase{"beyond Min and back", 100, false, 0, 0, {{-30, 0}, {-29, 1}, {-25, 5}}},
                      EndPauseCase{"beyond Max and back", 100, false, 100, 100, {{30, 100}, {29, 99}}},
                      EndPauseCase{"endless, down from Min", 99, true, 0, 0, {{-1, 99}, {-2, 98}}},
                      EndPauseCase{"endless, up through Min", 99, true, 0, 99, {{1, 0}, {20, 0}, {22, 1}}}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name, so "beyond Min
        // and back" becomes "beyond_Min_and_back".
        std::string name = info.param.Name;
        // The cast below matters because isalnum is undefined for a negative char.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(WheelTest, DragBeyondTheConfinementWrapsThePointerAndKeepsChangingTheValue) {
    // One monitor of 1920 x 1080: the confinement is (32, 32) - (1888, 1048).
    TCustomWheel* wheel = AddWheel(50, 50);
    // The range is far larger than the travel in pixels, so no clamping can hide an error in the
    // counting.
    wheel->SetMax(100000);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(0);
    ShowForm();
    const TPoint start = Centre(wheel);
    MoveTo(start);
    Press(Button::Left, true);
    EXPECT_EQ(DragCursorConfinement(), (TRect{32, 32, 1888, 1048}));
    // Y 20 lies 12 pixels above the confinement's top of 32. The pointer reappears 12 pixels
    // inside the bottom, at 1048 - 12 = 1036, and the value still counts the full way to 20.
    MoveTo(TPoint{start.X, 20});
    const int afterFirst = start.Y - 20;
    EXPECT_EQ(wheel->Value(), afterFirst);
    EXPECT_EQ(winsys::cursor_pos(), (TPoint{start.X, 1048 - 12})) << "wrapped to the bottom";
    // Measured from the wrapped point 1036, this is 100 pixels up. Counting from the old point at
    // 20 would drop the value instead.
    MoveTo(TPoint{start.X, 1036 - 100});
    EXPECT_EQ(wheel->Value(), afterFirst + 100) << "the drag goes on from the wrapped point";
    // X 10 is 22 pixels left of 32, so the pointer comes back at 1888 - 22. Y stays at 936 because
    // each axis wraps by itself.
    MoveTo(TPoint{10, 1036 - 100});
    EXPECT_EQ(winsys::cursor_pos(), (TPoint{1888 - 22, 936})) << "sideways too";
    Press(Button::Left, false);
    EXPECT_EQ(winsys::cursor_pos(), start);
    EXPECT_TRUE(winsys::cursor_visible());
}

// With a second monitor of 1280 x 1024 to the right, the confinement is that monitor less 32
// pixels on each side, not the primary one and not the whole desktop.
TEST_F(WheelTest, TheConfinementIsTheMonitorUnderThePress) {
    winsys::headless::ScreenConfig screen;
    screen.monitors.resize(2);
    screen.monitors[0].bounds = screen.monitors[0].work_area = TRect{0, 0, 1920, 1080};
    screen.monitors[0].primary = true;
    screen.monitors[1].bounds = screen.monitors[1].work_area = TRect{1920, 0, 3200, 1024};
    ASSERT_TRUE(winsys::headless::configure_screen(screen));
    // Puts the form, and so the press, on the second monitor, which begins at X 1920.
    form->SetBounds(2000, 100, 300, 200);
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(0);
    ShowForm();
    const TPoint start = Centre(wheel);
    MoveTo(start);
    Press(Button::Left, true);
    EXPECT_EQ(DragCursorConfinement(), (TRect{1952, 32, 3168, 992}));
    // 3180 is still on the monitor but 12 pixels past the confinement's right edge of 3168, so the
    // pointer wraps to 1952 + 12 = 1964.
    MoveTo(TPoint{3180, start.Y});
    EXPECT_EQ(winsys::cursor_pos(), (TPoint{1952 + 12, start.Y})) << "wrapped on its own monitor";
    Press(Button::Left, false);
    EXPECT_EQ(winsys::cursor_pos(), start);
    form->Hide();
    // The screen layout outlives the fixture's form, so it is set back to the default here;
    // otherwise later tests would run with two monitors.
    winsys::headless::configure_screen({});
}

// A move queued before the pointer is wrapped carries a position from before the warp; the window
// system drops it, so the second move below does not count the way back across the screen.
TEST_F(WheelTest, MovesQueuedBeforeTheWrapDoNotJumpTheValue) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMax(100000);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(0);
    ShowForm();
    const TPoint start = Centre(wheel);
    MoveTo(start);
    Press(Button::Left, true);
    // Both moves are injected before Pump, so the second is already waiting when the first causes
    // the wrap.
    winsys::headless::inject_mouse_move(TPoint{start.X, 20});
    winsys::headless::inject_mouse_move(TPoint{start.X, 10});
    Pump();
    // The bounds accept either queued position as the last one counted. Counting the second move
    // from the wrapped point, 1036 to 10, would add another 1026 and break the upper bound.
    EXPECT_GE(wheel->Value(), start.Y - 20);
    EXPECT_LE(wheel->Value(), start.Y - 10);
    Press(Button::Left, false);
}

// The linked wheel moves at the same rate as the wheel whatever button drives the drag: the
// driving button slows neither.
class LinkedDrag : public WheelTest, public ::testing::WithParamInterface<Button> {};

// One diagonal move drives both wheels: 3 pixels up take the pressed wheel from 50 to 53, and 4
// pixels right take the linked one from 50 to 54. Each wheel must report its own release.
TEST_P(LinkedDrag, HorizontalMovementDrivesTheLinkedWheel) {
    const Button button = GetParam();
    TCustomWheel* wheel = AddWheel(50, 50);
    TCustomWheel* other = AddWheel(100, 50);
    Journal otherJournal;
    // AddWheel has already connected the fixture's journal to this wheel. Watching it again
    // replaces those handlers, so each journal counts one wheel and the two releases can be told
    // apart.
    otherJournal.Watch(other);
    for (TCustomWheel* w : {wheel, other}) {
        w->SetMax(100);
        w->SetMoveSpeed(16);
        w->SetValue(50);
    }
    wheel->SetLinkedWheel(other);
    ShowForm();
    const TPoint start = Centre(wheel);
    MoveTo(start);
    Press(button, true);
    MoveTo(TPoint{start.X + 4, start.Y - 3});
    EXPECT_EQ(wheel->Value(), 53);
    EXPECT_EQ(other->Value(), 54);
    Press(button, false);
    EXPECT_EQ(journal.Releases, 1);
    EXPECT_EQ(otherJournal.Releases, 1);
}

INSTANTIATE_TEST_SUITE_P(Wheels, LinkedDrag, ::testing::Values(Button::Left, Button::Right),
                         [](const auto& info) { return info.param == Button::Left ? "Left" : "Right"; });

// Deleting the linked wheel must clear the pointer to it. The drag that follows goes sideways as
// well, which would reach the deleted object if the link had survived; the 3 pixels up still give
// 103.
TEST_F(WheelTest, ALinkedWheelThatGoesAwayIsForgotten) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(100);
    auto* other = AddWheel(100, 50);
    wheel->SetLinkedWheel(other);
    delete other;
    EXPECT_EQ(wheel->LinkedWheel(), nullptr);
    ShowForm();
    const TPoint start = Centre(wheel);
    MoveTo(start);
    Press(Button::Left, true);
    MoveTo(TPoint{start.X + 4, start.Y - 3});
    Press(Button::Left, false);
    EXPECT_EQ(wheel->Value(), 103);
}

// ---- clicks and releases ----------------------------------------------------------------------

TEST_F(WheelTest, MiddleClickAndAltClickResetOnlyWithADefault) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetValue(1000);
    ShowForm();
    MoveTo(Centre(wheel));
    Press(Button::Middle, true);
    Press(Button::Middle, false);
    EXPECT_EQ(wheel->Value(), 1000);
    // This also shows that setting the value from code, as done above, fires neither event.
    EXPECT_EQ(journal.Changes + journal.Releases, 0);
    wheel->SetDefaultValue(32768);
    Later();
    Press(Button::Middle, true);
    EXPECT_EQ(wheel->Value(), 32768);
    // The press has done its work, so the wheel must not hold the mouse capture, even though the
    // button is still down.
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Press(Button::Middle, false);
    EXPECT_EQ(journal.Changes, 1);
    EXPECT_EQ(journal.Releases, 1);
    wheel->SetValue(5);
    Later();
    // winsys::vk::Menu is the Alt key. It is held around the whole click, so the left press is
    // taken as a reset and not as the start of a drag.
    Key(winsys::vk::Menu, true);
    Press(Button::Left, true);
    Press(Button::Left, false);
    Key(winsys::vk::Menu, false);
    EXPECT_EQ(wheel->Value(), 32768);
    EXPECT_TRUE(winsys::cursor_visible()) << "a reset starts no drag";
}

// The drag belongs to the button that began it. Losing the capture ends it just as a release does:
// the cursor is shown and put back, and OnRelease fires once.
TEST_F(WheelTest, OnlyItsOwnButtonOrTheLostCaptureEndsADrag) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMax(1000);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(100);
    TOwned<TForm> other = MakeOwned<TForm>(nullptr);
    other->SetBounds(600, 100, 100, 100);
    other->Show();
    ShowForm();
    const TPoint start = Centre(wheel);
    MoveTo(start);
    Press(Button::Left, true);
    Press(Button::Right, true);
    Press(Button::Right, false);
    EXPECT_EQ(wheel->Tracking(), wtDragging) << "the other button changes nothing";
    MoveTo(TPoint{start.X, start.Y - 5});
    EXPECT_EQ(wheel->Value(), 105);
    // The second form exists for this: giving its window the capture takes it from the wheel in
    // mid-drag.
    winsys::set_capture(other->WindowHandle());
    Pump();
    EXPECT_EQ(wheel->Tracking(), wtIdle);
    EXPECT_TRUE(winsys::cursor_visible());
    EXPECT_EQ(winsys::cursor_pos(), start);
    EXPECT_EQ(journal.Releases, 1);
    winsys::release_capture();
    // The late button release meets an idle wheel and must not fire OnRelease a second time.
    Press(Button::Left, false);
    EXPECT_EQ(journal.Releases, 1);
}

TEST_F(WheelTest, ReleaseFollowsChangeUnlessNeedReleaseIsSet) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetValue(100);
    ShowForm();
    const TPoint start = Centre(wheel);
    // Goes up by dy and back to the press point, so the value at the end equals the value at the
    // start. Later keeps repeated presses on the same spot from becoming double clicks.
    auto dragBy = [&](int dy) {
        Later();
        MoveTo(start);
        Press(Button::Left, true);
        MoveTo(TPoint{start.X, start.Y - dy});
        MoveTo(start); // back where it was: unchanged
        Press(Button::Left, false);
    };
    dragBy(0);
    EXPECT_EQ(journal.Releases, 0);
    dragBy(3);
    EXPECT_EQ(journal.Releases, 0) << "went up and back: the value did not change";
    wheel->SetOptions(wheel->Options() | wwNeedRelease);
    dragBy(0);
    // The journal is never reset, so this 1 comes from the last drag alone, which did not move at
    // all.
    EXPECT_EQ(journal.Releases, 1);
}

TEST_F(WheelTest, DelayedChangeReleasesSixtyMillisecondsAfterTheLastMovement) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetOptions(wheel->Options() | wwDelayedChange);
    ShowForm();
    const TPoint start = Centre(wheel);
    MoveTo(start);
    Press(Button::Left, true);
    MoveTo(TPoint{start.X, start.Y - 2});
    clock.advance_ms(50);
    Pump();
    MoveTo(TPoint{start.X, start.Y - 4}); // restarts the wait
    clock.advance_ms(50);
    Pump();
    // 100 ms have passed since the first move but 50 since the second, so a wait that was not
    // restarted would have fired by now.
    EXPECT_EQ(journal.Releases, 0);
    // Brings the time since the last move to 65 ms, just past the 60 ms wait.
    clock.advance_ms(15);
    Pump();
    EXPECT_EQ(journal.Releases, 1);
    clock.advance_ms(200);
    Pump();
    EXPECT_EQ(journal.Releases, 1) << "once";
    Press(Button::Left, false);
    EXPECT_EQ(journal.Releases, 2) << "and the end of the drag";
}

// Without a linked wheel, a right press puts the value at the angle of the pointer and reports the
// release at once, so letting the button go adds nothing.
TEST_F(WheelTest, RightClickSetsTheValueUnderThePointer) {
    auto* wheel = AddWheel<TVectorWheel>(50, 50);
    wheel->SetValue(0);
    ShowForm();
    MoveTo(wheel->ClientToScreen(TPoint{17, 1})); // straight up: the middle of the sweep
    Press(Button::Right, true);
    // The range is 0..65536, so its middle is 32768. The tolerance is there because X 17 is not
    // the exact centre of a 36 pixel wheel.
    EXPECT_NEAR(wheel->Value(), 32768, 800);
    EXPECT_EQ(journal.Releases, 1);
    EXPECT_EQ(wheel->Tracking(), wtIdle) << "no drag follows";
    EXPECT_TRUE(winsys::cursor_visible());
    Press(Button::Right, false);
    EXPECT_EQ(journal.Releases, 1);
}

// The press makes one step and then repeats while held. At Y 1 the pointer is 3 pixels above the
// line at 4, so 10 becomes 13, and 16 after the first delay of 240 ms. At Y 34 it is 2 pixels
// below the line at 32, so 16 becomes 14.
TEST_F(WheelTest, IncModeRepeatsUpInTheTopZoneAndDownInTheBottomOne) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMax(20);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(10);
    wheel->SetOptions(wheel->Options() | wwIncMode);
    wheel->SetCursor(crSizeWE);
    ShowForm();
    // The step is the distance into the zone from its offset line, 4 pixels in from the edge.
    MoveTo(wheel->ClientToScreen(TPoint{18, 1}));
    EXPECT_EQ(wheel->Cursor(), crUpArrow);
    Press(Button::Left, true);
    EXPECT_EQ(wheel->Value(), 13);
    EXPECT_EQ(wheel->Tracking(), wtRepeating);
    clock.advance_ms(240);
    Pump();
    EXPECT_EQ(wheel->Value(), 16);
    Press(Button::Left, false);
    MoveTo(wheel->ClientToScreen(TPoint{18, 18}));
    EXPECT_EQ(wheel->Cursor(), crSizeWE) << "its own cursor in the middle";
    Later();
    MoveTo(wheel->ClientToScreen(TPoint{18, 34}));
    Press(Button::Left, true);
    EXPECT_EQ(wheel->Value(), 14);
    Press(Button::Left, false);
    EXPECT_EQ(journal.Releases, 2);
}

// ---- mouse wheel ------------------------------------------------------------------------------

struct NotchCase {
    int MoveSpeed;
    // 120 is the standard size of one wheel notch; a negative delta turns the value down.
    int Delta;
    winsys::WParam Keys;
    int Expected; // from 32768
};

class NotchRules : public WheelTest, public ::testing::WithParamInterface<NotchCase> {};

// The message goes straight to the wheel, with the modifier keys in it, so no pointer movement is
// needed. Each notch counts as a finished change and fires one OnRelease.
TEST_P(NotchRules, ANotchStepsByMoveSpeedHalves) {
    const NotchCase c = GetParam();
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMoveSpeed(c.MoveSpeed);
    wheel->SetValue(32768);
    ShowForm();
    Notch(wheel, c.Delta, c.Keys);
    EXPECT_EQ(wheel->Value() - 32768, c.Expected);
    EXPECT_EQ(journal.Releases, 1);
}

// The plain step is MoveSpeed / 2, so 8192 gives 4096; Ctrl halves it and Shift doubles it.
// MoveSpeed 1 would give less than one value, so the step is raised to 1 in the direction of the
// notch.
INSTANTIATE_TEST_SUITE_P(Wheels, NotchRules,
                         ::testing::Values(NotchCase{8192, 120, 0, 4096},
                                           NotchCase{8192, 120, winsys::mk::Control, 2048},
                                           NotchCase{8192, 120, winsys::mk::Shift, 8192},
                                           NotchCase{8192, -120, 0, -4096}, NotchCase{16, 120, 0, 8},
                                           NotchCase{1, 120, 0, 1},
                                           NotchCase{1, -120, winsys::mk::Control, -1}));

// A plain notch that would cross a pause stops on it: 50 + 80 = 130 passes 100 and ends there. The
// next one leaves freely for 180. With Alt the step size is ignored and the wheel goes to the next
// pause in that direction.
TEST_F(WheelTest, NotchesStopAtPausesAndAltJumpsBetweenThem) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMax(1000);
    wheel->SetMoveSpeed(160); // 80 a notch
    wheel->SetPauses({100, 500, 520});
    wheel->SetValue(50);
    ShowForm();
    Notch(wheel, 120);
    EXPECT_EQ(wheel->Value(), 100);
    Notch(wheel, 120);
    EXPECT_EQ(wheel->Value(), 180);
    // A wheel message has no flag for Alt, so it is held down as an injected key.
    Key(winsys::vk::Menu, true);
    Notch(wheel, 120);
    EXPECT_EQ(wheel->Value(), 500);
    Notch(wheel, 120);
    EXPECT_EQ(wheel->Value(), 520);
    Notch(wheel, 120);
    EXPECT_EQ(wheel->Value(), 1000) << "no pause above: Max";
    Notch(wheel, -120);
    EXPECT_EQ(wheel->Value(), 520);
    wheel->SetOptions(wheel->Options() | wwEndless);
    wheel->SetValue(5);
    Notch(wheel, -120);
    // No pause lies below 5, so the jump goes round to the last one in the list.
    EXPECT_EQ(wheel->Value(), 520) << "endless: around the list";
    Key(winsys::vk::Menu, false);
}

// ---- side buttons -----------------------------------------------------------------------------

TEST_F(WheelTest, SideButtonsRepeatWithTheirDelays) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMax(20); // a small range: 240 ms, then 60 ms
    wheel->SetMoveSpeed(16);
    wheel->SetValue(10);
    ShowForm();
    MoveTo(Centre(wheel));
    Press(Button::X2, true);
    EXPECT_EQ(wheel->Value(), 11) << "one step at the press";
    clock.advance_ms(239);
    Pump();
    // One millisecond short of the 240 ms delay nothing may have moved yet; the next millisecond
    // brings the step.
    EXPECT_EQ(wheel->Value(), 11);
    clock.advance_ms(1);
    Pump();
    EXPECT_EQ(wheel->Value(), 12);
    clock.advance_ms(60);
    Pump();
    EXPECT_EQ(wheel->Value(), 13);
    Press(Button::X2, false);
    EXPECT_EQ(journal.Releases, 1);
    clock.advance_ms(200);
    Pump();
    EXPECT_EQ(wheel->Value(), 13) << "stopped at the release";

    // A large range repeats every 30 ms; Shift grows the step by 32 at scale 1 and halves the delay.
    wheel->SetMax(10000);
    wheel->SetValue(1000);
    Later();
    Key(winsys::vk::Shift, true);
    Press(Button::X1, true);
    // The step is 1 + 32 = 33. With Shift the 30 ms repeat becomes 15 ms, and here the first
    // repeat is due after that time too, giving 1000 - 66.
    EXPECT_EQ(wheel->Value(), 1000 - 33);
    clock.advance_ms(15);
    Pump();
    EXPECT_EQ(wheel->Value(), 1000 - 66);
    Press(Button::X1, false);
    Key(winsys::vk::Shift, false);
}

// ---- smoothing --------------------------------------------------------------------------------

TEST(WheelSmoothing, DefaultFactorCoversNinetyNinePercentIn137Point5Ms) {
    const double k = WheelSmoothingCoefficientFor(17, 128);
    auto remaining = [&](int ticks) {
        double pos = 0;
        StepSmoothing(pos, 1, k, false, ticks);
        return 1 - pos;
    };
    EXPECT_GT(remaining(8), 0.01); // 136 ms
    EXPECT_LE(remaining(9), 0.01); // 153 ms
    EXPECT_EQ(WheelSmoothingCoefficientFor(17, 0), 1.0f);
    double pos = 0.2;
    // With coefficient 1 the step reports its arrival on the first or second call, and the
    // position must then equal the target exactly, with no remainder left over.
    EXPECT_TRUE(StepSmoothing(pos, 0.7, 1, false, 1) || StepSmoothing(pos, 0.7, 1, false, 1));
    EXPECT_EQ(pos, 0.7);
    // Endless: the shorter way round, through 1 to 0.05.
    pos = 0.95;
    // From 0.95 to 0.05 the way through 1 is 0.1 long, against 0.9 backwards. Half of it ends at
    // 1.0, which has to come out as 0.
    StepSmoothing(pos, 0.05, 0.5, true, 1);
    EXPECT_NEAR(pos, 0.0, 1e-9);
}

TEST_F(WheelTest, SmoothingGlidesOnTheClockAndJumpsWithFactorZero) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetOptions(wheel->Options() | wwSmoothing);
    ShowForm();
    ASSERT_TRUE(AnimClockAvailable());
    wheel->SetValue(65536);
    // No tick has been pumped since SetValue, so the displayed position has not left 0 although
    // the value is already at Max.
    EXPECT_EQ(wheel->DisplayPos(), 0) << "glides";
    wheel->SetOptions(wheel->Options() & ~wwSmoothing);
    wheel->SetValue(0);
    EXPECT_EQ(wheel->DisplayPos(), 0);
    wheel->SetOptions(wheel->Options() | wwSmoothing);
    GuiSettings().SmoothingFactor = 0;
    wheel->SetValue(32768);
    EXPECT_EQ(wheel->DisplayPos(), 0.5) << "factor 0: at once";
    // Restored before the drag, so that the jump checked below comes from dragging and not from
    // the factor 0.
    GuiSettings().SmoothingFactor = 128;
    // A drag jumps unless the smoothing is tweaked.
    wheel->BeginValueDrag();
    wheel->DragBy(10, {});
    EXPECT_EQ(wheel->DisplayPos(), wheel->TargetPos());
}

// Measures the glide in the test's clock while real ticks drive it. Each round advances the clock
// by one interval and then waits for a tick to be delivered, so the result does not depend on the
// machine's speed.
TEST_F(WheelTest, SmoothingCoversNinetyNinePercentWithinItsTimeOnTheClock) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetOptions(wheel->Options() | wwSmoothing);
    ShowForm();
    ASSERT_TRUE(AnimClockAvailable());
    // The clock's ticks come from its own thread; a probe tells when one has been delivered.
    struct Probe {
        int Ticks = 0;
        void Tick(TObject*) { ++Ticks; }
    } probe;
    const TNotifyEvent probeTick(&probe, &Probe::Tick);
    ASSERT_EQ(AnimAddCallback(probeTick), 1);
    auto awaitTick = [&] {
        const int before = probe.Ticks;
        // The limit uses real time, because the test's clock does not move while waiting; it turns
        // a missing tick into a failure and not a hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (probe.Ticks == before && std::chrono::steady_clock::now() < end) winsys_pump(5);
        return probe.Ticks > before;
    };
    ASSERT_TRUE(awaitTick());
    wheel->SetValue(65536);
    const int interval = AnimInterval();
    int ms = 0;
    while (wheel->DisplayPos() < 0.99 && ms < 1000) {
        clock.advance_ms(interval);
        ms += interval;
        ASSERT_TRUE(awaitTick());
    }
    // The glide is seen to end on a whole tick, so the limit is rounded up: an interval of 17 ms
    // would allow 9 ticks, 153 ms. The lower bound leaves two intervals of slack.
    EXPECT_LE(ms, static_cast<int>(std::ceil(137.5 / interval)) * interval);
    EXPECT_GT(ms, 137.5 - 2 * interval);
    // The callback points at the local probe, so it is removed before the probe goes out of scope.
    AnimRemoveCallback(probeTick);
}

TEST_F(WheelTest, PauseMarksRepaintBeyondTheBoundsAndFollowTheParentsColour) {
    auto* wheel = AddWheel<TVectorWheel>(50, 50);
    wheel->SetMax(100);
    wheel->SetValue(50);
    wheel->SetPauseStepStyle(VWPS_Ruler);
    wheel->SetVectorOptions(vwAutoGearOutColor);
    ShowForm();
    // Clears what showing the form left to be painted, so the region checked below comes from
    // switching the pause on.
    winsys::validate_rect(root->WindowHandle(), nullptr);
    // The value 50 of 0..100 sits straight up, so its mark is looked for above the middle of the
    // wheel, 4 pixels outside its bounds.
    const TPoint above{50 + 18, 50 - 4};
    wheel->SetDefaultValue(50);
    wheel->SetOptions(wheel->Options() | wwPause);
    EXPECT_TRUE(UpdateRegion(root).contains(above)) << "the new outside area is repainted";
    Pump();
    const std::uint32_t mark = WindowPixels(root)[above.Y * 300 + above.X];
    // The pixel belongs to the parent's window, 300 pixels to a row. If it differs from the
    // background pattern at that point, the mark was drawn there.
    EXPECT_NE(mark, Pattern(root->Base, above.X, above.Y));
    const TColor outline = wheel->GearOutColor();
    root->SetColor(0x00C0FF);
    EXPECT_NE(wheel->GearOutColor(), outline) << "the automatic outline follows the background";
}

// ---- FX ---------------------------------------------------------------------------------------

TEST(WheelFX, AttackReleaseAndBlink) {
    float level = 0;
    int ms = 0;
    while (!StepFX(level, true, false, false, 17).Done && ms < 2000) ms += 17;
    EXPECT_EQ(level, 1.0f);
    EXPECT_NEAR(ms, 300 * std::log(2048.0) / std::log(100.0), 17);
    ms = 0;
    while (!StepFX(level, false, false, false, 17).Done && ms < 5000) ms += 17;
    EXPECT_EQ(level, 0.0f);
    EXPECT_NEAR(ms, 900 * std::log(2048.0) / std::log(100.0), 17);
    // A blink turns back near the top instead of settling, and on again near the bottom.
    level = 0.98f;
    EXPECT_TRUE(StepFX(level, true, true, false, 17).TurnOff);
    level = 0.016f;
    EXPECT_TRUE(StepFX(level, false, false, true, 17).TurnOn);
}

TEST_F(WheelTest, PressSwitchesTheFXOnAndShowDisabledRefusesIt) {
    TCustomWheel* wheel = AddWheel(50, 50);
    ShowForm();
    GuiSettings().FancyAnimations = 0; // jumps
    wheel->SetPressed(true);
    EXPECT_EQ(wheel->FXLevel(), 1.0f);
    wheel->SetPressed(false);
    EXPECT_EQ(wheel->FXLevel(), 0.0f);
    wheel->SetOptions(wheel->Options() | wwShowDisabled);
    wheel->SetPressed(true);
    EXPECT_EQ(wheel->FXLevel(), 0.0f);
    wheel->SetPressed(false);
    // GuiSettings is shared by the tests, so the animations are switched on again for those that
    // follow.
    GuiSettings().FancyAnimations = 2;
}

// ---- touch ------------------------------------------------------------------------------------

class WheelTouch : public WheelTest {
protected:
    // The base SetUp comes first because root is used here. The device type is set before a test
    // shows its form.
    void SetUp() override {
        WheelTest::SetUp();
        GuiSettings().InputDeviceType = 2; // a touch screen: windows take raw touch
        root->ControlStyle.Include(csAcceptsControls);
    }
    void TearDown() override {
        GuiSettings().InputDeviceType = 0;
        WheelTest::TearDown();
    }
    // Builds one contact. Touch positions are given in hundredths of a pixel, hence the factor
    // 100.
    static winsys::TouchInput In(std::uint32_t id, TPoint p, std::uint32_t flags) {
        winsys::TouchInput t;
        t.id = id;
        t.x = p.X * 100;
        t.y = p.Y * 100;
        t.flags = flags;
        return t;
    }
    // Sends its contacts together as one frame and handles the messages. The ASSERT leaves this
    // helper, not the calling test, though the test is still marked as failed.
    void Send(const std::vector<winsys::TouchInput>& inputs) {
        ASSERT_TRUE(winsys::headless::inject_touch(inputs));
        Pump();
    }
};

using winsys::touch::Down;
using winsys::touch::Move;
using winsys::touch::Up;

TEST_F(WheelTouch, AFingerDragsAtTwiceThePixelRate) {
    TCustomWheel* wheel = AddWheel(50, 50);
    wheel->SetMax(1000);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(500);
    ShowForm();
    const TPoint c = Centre(wheel);
    Send({In(1, c, Down)});
    EXPECT_TRUE(wheel->Pressed());
    EXPECT_EQ(wheel->Tracking(), wtTouch);
    Send({In(1, TPoint{c.X, c.Y - 10}, Move)});
    // 10 pixels at one value each count double, so 500 becomes 520.
    EXPECT_EQ(wheel->Value(), 520);
    Send({In(1, TPoint{c.X, c.Y - 10}, Up)});
    EXPECT_FALSE(wheel->Pressed());
    EXPECT_EQ(journal.Releases, 1);
    EXPECT_TRUE(winsys::cursor_visible()) << "touch does not touch the cursor";
}

TEST_F(WheelTouch, AFingerDrivesTheLinkedWheelAndReleasesBoth) {
    TCustomWheel* wheel = AddWheel(50, 50);
    TCustomWheel* other = AddWheel(100, 50);
    Journal otherJournal;
    otherJournal.Watch(other);
    for (TCustomWheel* w : {wheel, other}) {
        w->SetMax(100);
        w->SetMoveSpeed(16);
        w->SetValue(50);
    }
    wheel->SetLinkedWheel(other);
    ShowForm();
    const TPoint c = Centre(wheel);
    Send({In(1, c, Down)});
    // 5 pixels sideways stay within the 12 that are free of damping, so both wheels move at the
    // full double rate: 2 * 3 = 6 and 2 * 5 = 10.
    Send({In(1, TPoint{c.X + 5, c.Y - 3}, Move)});
    EXPECT_EQ(wheel->Value(), 56);
    EXPECT_EQ(other->Value(), 60);
    Send({In(1, TPoint{c.X + 5, c.Y - 3}, Up)});
    EXPECT_EQ(journal.Releases, 1);
    EXPECT_EQ(otherJournal.Releases, 1) << "as at the end of a mouse drag";
}

// The wheel is 200 wide, so the finger stays on it at X 10 + 112 = 122. The sideways move alone
// changes nothing, but it scales the next one: 10 pixels up make 20, times 2^-0.5 is 14.14,
// rounded to 14, which gives 50014.
TEST_F(WheelTouch, SidewaysTravelDampsTheDrag) {
    TCustomWheel* wheel = AddWheel(50, 50, 200, 36);
    wheel->SetMax(100000);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(50000);
    ShowForm();
    const TPoint c = wheel->ClientToScreen(TPoint{10, 18});
    Send({In(1, c, Down)});
    Send({In(1, TPoint{c.X + 112, c.Y}, Move)}); // 100 pixels beyond the free 12
    Send({In(1, TPoint{c.X + 112, c.Y - 10}, Move)});
    EXPECT_EQ(wheel->Value(), 50000 + std::lround(20 * std::exp2(-0.5)));
    Send({In(1, TPoint{c.X + 112, c.Y - 10}, Up)});
}

// Two fingers that go down and up without moving reset the wheel to its default. If they move
// apart they drag it instead, and each gesture ends in one OnRelease.
TEST_F(WheelTouch, TwoFingerTapResetsAndZoomDrags) {
    TCustomWheel* wheel = AddWheel(50, 50, 100, 100);
    wheel->SetMax(1000);
    wheel->SetMoveSpeed(16);
    wheel->SetDefaultValue(300);
    wheel->SetValue(700);
    ShowForm();
    const TPoint a = wheel->ClientToScreen(TPoint{30, 50}), b = wheel->ClientToScreen(TPoint{70, 50});
    Send({In(1, a, Down), In(2, b, Down)});
    Send({In(1, a, Up), In(2, b, Up)});
    EXPECT_EQ(wheel->Value(), 300);
    EXPECT_EQ(journal.Releases, 1);
    // Spreading the fingers apart turns it up.
    Send({In(1, a, Down), In(2, b, Down)});
    Send({In(1, TPoint{a.X - 5, a.Y}, Move), In(2, TPoint{b.X + 5, b.Y}, Move)}); // begins
    // The first spread, from 40 to 50 pixels apart, starts the zoom; this one, to 60, is there to
    // turn the value up. The test checks the direction and not the amount.
    Send({In(1, TPoint{a.X - 10, a.Y}, Move), In(2, TPoint{b.X + 10, b.Y}, Move)});
    EXPECT_GT(wheel->Value(), 300);
    Send({In(1, TPoint{a.X - 10, a.Y}, Up), In(2, TPoint{b.X + 10, b.Y}, Up)});
    EXPECT_EQ(journal.Releases, 2);
    EXPECT_FALSE(wheel->Pressed());
}

} // namespace
