// The joystick engine on SDL virtual pads: the device list, opening, the state a poll hands to
// each registration, the timer that runs exactly while registrations exist, the release of SDL's
// subsystem with the last one, and pads that are unplugged and plugged back. Time is a manual
// clock: each Poll() moves it by one timer period and delivers the tick.
#include <vector>

#include "tests/joystick/joy_fixture.h"

namespace {

using joyinput::ExtendedState;

// Keeps the states it is handed, so that a test can count deliveries as well as read values.
// engine must be set before remove_itself is, since Handle then calls through it.
struct Follower {
    std::vector<ExtendedState> states;
    TJoyEngine* engine = nullptr;
    bool remove_itself = false;

    void Handle(const ExtendedState& state) {
        states.push_back(state);
        // Runs inside the engine's own poll, after the state is stored, so the delivery that
        // triggers the removal is still counted.
        if (remove_itself) engine->RemoveJoyCallback(Event());
    }
    // Builds a new event at each call. The engine matches by object and method, so a later
    // f.Event() still finds the registration made with an earlier one.
    TJoyEvent Event() { return TJoyEvent(this, &Follower::Handle); }
    // -99999 lies outside the -10000 to 10000 range, so "nothing received" cannot pass for an axis
    // value.
    int32_t LastX() const { return states.empty() ? -99999 : states.back().axes[0]; }
};

using JoyEngineTest = JoyEngineFixture;

TEST_F(JoyEngineTest, ListsTheAttachedPadsWithTheirNames) {
    joytest::VirtualPad a("Pad A"), b("Pad B");
    ASSERT_TRUE(engine->EnsureDevices());
    ASSERT_EQ(engine->Devices().size(), 2u);
    EXPECT_EQ(engine->Devices()[0].product_name, u"Pad A");
    EXPECT_EQ(engine->Devices()[1].product_name, u"Pad B");
    EXPECT_EQ(engine->Devices()[0].device_type, joyinput::type_gamepad);
    EXPECT_NE(engine->Devices()[0].instance, engine->Devices()[1].instance);
    EXPECT_TRUE(engine->HasInput());
    // The list is kept: a pad plugged in later is not listed until the list is refilled.
    joytest::VirtualPad c("Pad C");
    ASSERT_TRUE(engine->EnsureDevices());
    EXPECT_EQ(engine->Devices().size(), 2u);
}

TEST_F(JoyEngineTest, WithoutDevicesTheInputIsReleased) {
    EXPECT_FALSE(engine->EnsureDevices());
    EXPECT_FALSE(engine->HasInput());
    EXPECT_EQ(joyinput::Input::live_count(), 0);
    Follower f;
    // A failed registration must leave nothing behind: no entry in the list and no running timer.
    EXPECT_FALSE(engine->AddJoyCallback(0, f.Event()));
    EXPECT_EQ(engine->CallbackCount(), 0);
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(JoyEngineTest, ANumberBeyondTheListOpensTheLastDevice) {
    joytest::VirtualPad a("Pad A"), b("Pad B");
    a.Axis(0, -32768);
    b.Axis(0, 32767);
    Follower f;
    // The pads sit at opposite ends of the axis, so the value tells which one was opened: 10000 is
    // Pad B, -10000 would be Pad A.
    ASSERT_TRUE(engine->AddJoyCallback(7, f.Event()));
    Poll();
    ASSERT_EQ(f.states.size(), 1u);
    EXPECT_EQ(f.LastX(), 10000);
}

TEST_F(JoyEngineTest, AxesAreScaledToTheRangeWithATenPercentDeadZone) {
    joytest::VirtualPad pad;
    Follower f;
    ASSERT_TRUE(engine->AddJoyCallback(0, f.Event()));
    // Travel beyond the dead zone is stretched over the whole range. Raw 6553 is about 0.2 of full
    // travel, and (0.2 - 0.1) / 0.9 gives 0.111, hence 1111. Raw 3277 is about a tenth and still
    // reads 0. Rounding lets the two sides differ by one, as in -4444 and 4445.
    const struct {
        int16_t raw;
        int32_t expected;
    } table[] = {
        {-32768, -10000}, {-16384, -4444}, {-3277, 0},    {0, 0},         {3276, 0},
        {3277, 0},        {6553, 1111},    {16384, 4445}, {32767, 10000},
    };
    for (const auto& row : table) {
        pad.Axis(0, row.raw);
        Poll();
        EXPECT_EQ(f.LastX(), row.expected) << row.raw;
    }
}

TEST_F(JoyEngineTest, TheStateCarriesEightAxesButtonsAndHats) {
    // Three axes, 20 buttons and one hat: fewer than the state has room for, so the test also sees
    // what absent controls read as.
    joytest::VirtualPad pad("Small pad", 3, 20, 1);
    pad.Axis(1, 32767);
    pad.Axis(2, -32768);
    pad.Button(0, true);
    pad.Button(19, true);
    pad.Hat(0, SDL_HAT_RIGHT);
    Follower f;
    ASSERT_TRUE(engine->AddJoyCallback(0, f.Event()));
    Poll();
    ASSERT_EQ(f.states.size(), 1u);
    const ExtendedState& s = f.states[0];
    const int32_t axes[8] = {0, 10000, -10000, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.axes[i], axes[i]) << i;
    // A pressed button is 0x80 and a released or absent one 0. Button 19 is the pad's last, so
    // index 20 must stay 0.
    EXPECT_EQ(s.buttons[0], 0x80);
    EXPECT_EQ(s.buttons[1], 0);
    EXPECT_EQ(s.buttons[19], 0x80);
    EXPECT_EQ(s.buttons[20], 0);
    // Hat directions are in hundredths of a degree clockwise from up, so right is 9000. Hats the
    // pad lacks read 0xFFFFFFFF, the same as centred.
    EXPECT_EQ(s.pov[0], 9000u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(s.pov[i], 0xFFFFFFFFu);
}

TEST_F(JoyEngineTest, AxisNamesComeByDataOffset) {
    joytest::VirtualPad pad("Three axes", 3);
    Follower f;
    ASSERT_TRUE(engine->AddJoyCallback(0, f.Event()));
    const TJoyCallback& r = engine->Callback(0);
    EXPECT_EQ(r.AxisNames[0], u"Axis 1");
    EXPECT_EQ(r.AxisNames[2], u"Axis 3");
    for (int i = 3; i < 8; ++i) EXPECT_EQ(r.AxisNames[i], u"") << i;
    // Neither offset belongs to an axis of this pad: 2 is not the start of one, and axis_offset(8)
    // is past the eighth. The lookup gives no value instead of a neighbour's name.
    EXPECT_FALSE(r.Device->object_name(2).has_value());
    EXPECT_FALSE(r.Device->object_name(joyinput::axis_offset(8)).has_value());
}

TEST_F(JoyEngineTest, TheTimerRunsExactlyWhileRegistrationsExist) {
    joytest::VirtualPad pad;
    Follower f, g;
    EXPECT_FALSE(timer->Enabled());
    ASSERT_TRUE(engine->AddJoyCallback(0, f.Event()));
    EXPECT_TRUE(timer->Enabled());
    Poll(4);
    EXPECT_EQ(f.states.size(), 4u);
    // A tick comes every 25 ms, not sooner.
    clock.advance_ms(24);
    // 24 ms after the last tick nothing is due; the 1 ms that follows completes the period and
    // brings the fifth state.
    Pump();
    EXPECT_EQ(f.states.size(), 4u);
    clock.advance_ms(1);
    Pump();
    EXPECT_EQ(f.states.size(), 5u);

    // g joins before f leaves, so the count never drops to zero and the timer has to keep running
    // through the first removal.
    ASSERT_TRUE(engine->AddJoyCallback(0, g.Event()));
    engine->RemoveJoyCallback(f.Event());
    EXPECT_TRUE(timer->Enabled());
    engine->RemoveJoyCallback(g.Event());
    EXPECT_FALSE(timer->Enabled());
    EXPECT_FALSE(engine->HasInput());
    EXPECT_TRUE(engine->Devices().empty());
    EXPECT_EQ(joyinput::Input::live_count(), 0);
    // Four more periods pass to show that no late tick reaches a removed handler.
    Poll(4);
    EXPECT_EQ(f.states.size(), 5u);
    EXPECT_TRUE(g.states.empty());
}

TEST_F(JoyEngineTest, TheLastRegistrationReleasesSdlsSubsystem) {
    joytest::VirtualPad pad;
    Follower f;
    ASSERT_TRUE(engine->AddJoyCallback(0, f.Event()));
    // SDL counts the users of a subsystem, so this gives up the test's share only, and SDL_WasInit
    // stays non-zero until the engine drops its own.
    sdl.Quit(); // the test lets go: the engine alone holds the subsystem now
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    Poll();
    EXPECT_EQ(f.states.size(), 1u);
    engine->RemoveJoyCallback(f.Event());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
}

TEST_F(JoyEngineTest, TwoRegistrationsOnOneDeviceHaveTheirOwnDevicesAndBothRun) {
    joytest::VirtualPad pad;
    pad.Axis(0, 32767);
    Follower f, g;
    ASSERT_TRUE(engine->AddJoyCallback(0, f.Event()));
    ASSERT_TRUE(engine->AddJoyCallback(0, g.Event()));
    ASSERT_EQ(engine->CallbackCount(), 2);
    // Both registrations name device 0, yet neither shares its device object with the other.
    EXPECT_NE(engine->Callback(0).Device.get(), engine->Callback(1).Device.get());
    EXPECT_EQ(engine->FindJoyCallback(f.Event()), 0);
    EXPECT_EQ(engine->FindJoyCallback(g.Event()), 1);
    Poll();
    EXPECT_EQ(f.LastX(), 10000);
    EXPECT_EQ(g.LastX(), 10000);

    // The last registration takes the place of the removed one.
    engine->RemoveJoyCallback(f.Event());
    // g has moved from index 1 to 0. An index from FindJoyCallback is therefore good only until
    // the next removal.
    EXPECT_EQ(engine->FindJoyCallback(f.Event()), -1);
    EXPECT_EQ(engine->FindJoyCallback(g.Event()), 0);
    Poll();
    EXPECT_EQ(f.states.size(), 1u);
    EXPECT_EQ(g.states.size(), 2u);
}

TEST_F(JoyEngineTest, RegistrationsAreFoundByObjectAndMethod) {
    joytest::VirtualPad pad;
    Follower f, g;
    ASSERT_TRUE(engine->AddJoyCallback(0, f.Event()));
    // g's event has the same method as f's but another object, which is enough to make it a
    // different registration.
    EXPECT_EQ(engine->FindJoyCallback(g.Event()), -1);
    EXPECT_EQ(engine->FindJoyCallback(TJoyEvent()), -1);
    // Removing what is not registered changes nothing.
    engine->RemoveJoyCallback(g.Event());
    EXPECT_EQ(engine->CallbackCount(), 1);
    EXPECT_TRUE(timer->Enabled());
}

TEST_F(JoyEngineTest, AnUnpluggedPadIsSkippedWithoutBlockingOthersAndWorksAgainWhenBack) {
    joytest::VirtualPad a("Pad A"), b("Pad B");
    Follower fa, fb;
    ASSERT_TRUE(engine->AddJoyCallback(0, fa.Event()));
    ASSERT_TRUE(engine->AddJoyCallback(1, fb.Event()));
    Poll();
    ASSERT_EQ(fa.states.size(), 1u);

    a.Unplug();
    Poll(3);
    EXPECT_EQ(fa.states.size(), 1u);
    // One state from the first poll and three more while Pad A was away: 1 + 3 = 4. Pad A's
    // follower stays at 1.
    EXPECT_EQ(fb.states.size(), 4u);

    a.Plug();
    a.Axis(0, -32768);
    Poll();
    ASSERT_EQ(fa.states.size(), 2u);
    EXPECT_EQ(fa.LastX(), -10000);
    // Still under its number in the list.
    EXPECT_EQ(engine->Devices()[0].product_name, u"Pad A");
    EXPECT_EQ(fb.states.size(), 5u);
}

TEST_F(JoyEngineTest, OfTwoIdenticalPadsTheUnpluggedOneDoesNotTakeTheOther) {
    auto first = std::make_unique<joytest::VirtualPad>("Twin pad");
    joytest::VirtualPad second("Twin pad");
    Follower f1, f2;
    ASSERT_TRUE(engine->AddJoyCallback(0, f1.Event()));
    ASSERT_TRUE(engine->AddJoyCallback(1, f2.Event()));
    first->Unplug();
    second.Axis(0, 32767);
    Poll(2);
    // The first pad went away before any poll, so a state here could only have come from its twin.
    EXPECT_TRUE(f1.states.empty());
    EXPECT_EQ(f2.LastX(), 10000);

    first->Plug();
    first->Axis(0, -32768);
    Poll();
    ASSERT_EQ(f1.states.size(), 1u);
    // The twins are held at opposite ends, so a mix-up between them would show as the wrong sign.
    EXPECT_EQ(f1.LastX(), -10000);
    EXPECT_EQ(f2.LastX(), 10000);
}

TEST_F(JoyEngineTest, AHandlerMayRemoveItsOwnRegistration) {
    joytest::VirtualPad pad;
    Follower f, g;
    f.engine = engine.get();
    f.remove_itself = true;
    ASSERT_TRUE(engine->AddJoyCallback(0, f.Event()));
    ASSERT_TRUE(engine->AddJoyCallback(0, g.Event()));
    Poll(3);
    EXPECT_EQ(f.states.size(), 1u);
    EXPECT_EQ(engine->CallbackCount(), 1);
    // Removing f in the middle of a poll can move g into the place just handled, so g may miss
    // that one poll. At least two of the three must still reach it.
    EXPECT_GE(g.states.size(), 2u);
}

} // namespace
