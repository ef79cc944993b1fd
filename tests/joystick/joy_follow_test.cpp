// How an instance follows a stick: absolute and relative levels, the speed factor, the held-button
// freeze, and selecting a device through the engine.
#include "joystick/joy_follow.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "tests/joystick/joy_fixture.h"

namespace {

using joyinput::ExtendedState;

ExtendedState Stick(int32_t x, int32_t y) {
    ExtendedState s{};
    s.axes[0] = x;
    s.axes[1] = y;
    return s;
}

constexpr int32_t Relative[jsCount] = {0, 0, 1, 0, 70};
constexpr int32_t Absolute[jsCount] = {0, 1, 1, 1, 70};

TEST(JoyFollow, AbsoluteLevels) {
    const struct {
        int32_t raw, level;
    } table[] = {{-10000, 0}, {0, 32768}, {10000, 65536}, {5000, 49152}, {-1, 32765}, {1, 32771}, {-9999, 4}};
    for (const auto& row : table) EXPECT_EQ(JoyAbsoluteLevel(row.raw), row.level) << row.raw;
}

TEST(JoyFollow, AbsoluteModeSendsOnlyAChangedLevel) {
    EXPECT_EQ(JoyAxisLevel(Stick(-10000, 0), 0, Absolute, 1.0f, 32768), 0);
    EXPECT_EQ(JoyAxisLevel(Stick(10000, 0), 0, Absolute, 1.0f, 32768), 65536);
    EXPECT_EQ(JoyAxisLevel(Stick(0, 0), 0, Absolute, 1.0f, 32768), std::nullopt);
    // Inside the dead zone the device reports 0: the level rests at the centre.
    EXPECT_EQ(JoyAxisLevel(Stick(0, 0), 0, Absolute, 1.0f, 1000), 32768);
    EXPECT_EQ(JoyAxisLevel(Stick(10000, 0), 0, Absolute, 1.0f, 65536), std::nullopt);
}

TEST(JoyFollow, YIsTheNegatedAxisSoUpIsUp) {
    EXPECT_EQ(JoyAxisLevel(Stick(0, 10000), 1, Absolute, 1.0f, 32768), 0);
    EXPECT_EQ(JoyAxisLevel(Stick(0, -10000), 1, Absolute, 1.0f, 32768), 65536);
    EXPECT_EQ(JoyAxisLevel(Stick(0, -10000), 1, Relative, 1.0f, 100), 10100);
}

TEST(JoyFollow, RelativeModeMovesByTheRoundedStepAndKeepsSendingAtTheEdges) {
    const struct {
        int32_t level, raw;
        float factor;
        std::optional<int32_t> sent;
    } table[] = {
        {32768, 0, 1.0f, std::nullopt}, // centred: nothing sent
        {32768, 10000, 1.0f, 42768},
        {32768, -10000, 1.0f, 22768},
        {65000, 10000, 1.0f, 65536}, // held inside the range
        {65536, 10000, 1.0f, 65536}, // at the edge: sent again, unchanged
        {0, -10000, 1.0f, 0},
        {100, 5, 0.5f, 102}, // 2.5 rounds to even
        {100, 7, 0.5f, 104}, // 3.5 rounds to even
        {100, -5, 0.5f, 98},
        {INT_MAX, 10000, 1.0f, 65536}, // a garbage level does not overflow
        {INT_MIN, -10000, 1.0f, 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(JoyAxisLevel(Stick(row.raw, 0), 0, Relative, row.factor, row.level), row.sent)
            << row.level << " " << row.raw;
}

TEST(JoyFollow, SpeedFactors) {
    EXPECT_FLOAT_EQ(JoySpeedFactor(100), 1.0f);
    EXPECT_NEAR(JoySpeedFactor(70), 0.1182, 0.0001);
    EXPECT_NEAR(JoySpeedFactor(0), 0.0099, 0.0001);
    EXPECT_GT(JoySpeedFactor(71), JoySpeedFactor(70));
}

TEST(JoyFollow, AFullSweepAtSpeedSeventyTakesAboutOnePointFourSeconds) {
    const float factor = JoySpeedFactor(70);
    EXPECT_EQ(JoyRelativeLevel(0, 10000, factor), 1182);
    int32_t level = 0;
    int polls = 0;
    while (level < 65536) {
        level = *JoyAxisLevel(Stick(10000, 0), 0, Relative, factor, level);
        ++polls;
    }
    EXPECT_EQ(polls, 56);
    EXPECT_NEAR(polls * 0.025, 1.4, 0.001);
}

TEST(JoyFollow, AHeldButtonFreezesItsAxis) {
    ExtendedState s = Stick(10000, 10000);
    s.buttons[0] = 0x80; // button 1 holds X
    for (const auto* settings : {&Absolute, &Relative}) {
        EXPECT_EQ(JoyAxisLevel(s, 0, *settings, 1.0f, 20000), std::nullopt);
        EXPECT_TRUE(JoyAxisLevel(s, 1, *settings, 1.0f, 20000).has_value());
    }
    s.buttons[0] = 0;
    s.buttons[1] = 0x80; // button 2 holds Y
    for (const auto* settings : {&Absolute, &Relative}) {
        EXPECT_TRUE(JoyAxisLevel(s, 0, *settings, 1.0f, 20000).has_value());
        EXPECT_EQ(JoyAxisLevel(s, 1, *settings, 1.0f, 20000), std::nullopt);
    }
    // Only the high bit means pressed.
    s.buttons[1] = 0x7F;
    EXPECT_TRUE(JoyAxisLevel(s, 1, Absolute, 1.0f, 20000).has_value());
}

TEST(JoyFollow, TheChosenAxisIsRead) {
    ExtendedState s{};
    s.axes[7] = 10000;
    const int32_t settings[jsCount] = {7, 1, 7, 1, 70};
    EXPECT_EQ(JoyAxisLevel(s, 0, settings, 1.0f, 0), 65536);
    EXPECT_EQ(JoyAxisLevel(s, 1, settings, 1.0f, 32768), 0);
    // Numbers outside the eight axes name none: the axis is not followed.
    for (int32_t n : {-1, 8, INT_MIN, INT_MAX}) {
        const int32_t bad[jsCount] = {n, 1, n, 0, 70};
        EXPECT_EQ(JoyAxisLevel(s, 0, bad, 1.0f, 0), std::nullopt) << n;
        EXPECT_EQ(JoyAxisLevel(s, 1, bad, 1.0f, 0), std::nullopt) << n;
    }
}

struct Instance {
    void Handle(const ExtendedState&) { ++polls; }
    TJoyEvent Event() { return TJoyEvent(this, &Instance::Handle); }
    int polls = 0;
};

using SelectJoystickTest = JoyEngineFixture;

TEST_F(SelectJoystickTest, SelectsRemovesAndFallsBackToNone) {
    Instance i;
    // No device attached: the instance is left without a joystick.
    EXPECT_EQ(SelectJoystick(*engine, i.Event(), -1, 0), -1);
    EXPECT_EQ(engine->CallbackCount(), 0);

    joytest::VirtualPad pad;
    EXPECT_EQ(SelectJoystick(*engine, i.Event(), -1, 3), 3); // beyond the list: the last device
    EXPECT_EQ(engine->FindJoyCallback(i.Event()), 0);
    // The same number again changes nothing: the registration and its device stay.
    const joyinput::Device* device = engine->Callback(0).Device.get();
    EXPECT_EQ(SelectJoystick(*engine, i.Event(), 3, 3), 3);
    EXPECT_EQ(engine->Callback(0).Device.get(), device);
    // Another number replaces the registration.
    EXPECT_EQ(SelectJoystick(*engine, i.Event(), 3, 0), 0);
    EXPECT_EQ(engine->CallbackCount(), 1);
    EXPECT_EQ(SelectJoystick(*engine, i.Event(), 0, -1), -1);
    EXPECT_EQ(engine->CallbackCount(), 0);
    EXPECT_FALSE(engine->HasInput());
    EXPECT_FALSE(timer->Enabled());
}

} // namespace
