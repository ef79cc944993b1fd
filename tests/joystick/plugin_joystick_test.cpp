// The plug-in following SDL virtual pads, loaded with dlopen as a host loads it: states select
// their device, the stick drives the Level parameters through the host, two instances follow one
// pad, a held button freezes its axis, and the last instance to let go releases SDL's joystick
// subsystem. The manual clock drives the 25 ms poll; nothing sleeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/plugin/plug_fixture.h"
#include "tests/support/virtual_joystick.h"
#include "winsys/clock.h"
#include "winsys/host_api.h"

namespace {

// A version-2 state (or version 1, whose device is one byte: device + 1) with the given joystick
// settings and default parameters.
std::vector<uint8_t> StateBlock(int32_t device, int32_t xabs, int32_t yabs, int32_t speed = 70,
                                int32_t version = 2) {
    std::vector<uint8_t> b;
    PutInt32(b, version);
    for (int32_t p : {32768, 0, 65536, 0, 32768, 0, 65536, 0, 1536, 1024}) PutInt32(b, p);
    b.push_back(0);
    b.push_back(0); // no skin name
    if (version < 2)
        b.push_back(static_cast<uint8_t>(device + 1));
    else
        PutInt32(b, device);
    for (int32_t j : {0, xabs, 1, yabs, speed}) PutInt32(b, j);
    return b;
}

class PluginJoystick : public PlugTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.Ok()) << SDL_GetError();
        winsys::set_clock(&clock);
        PlugTest::SetUp();
    }
    void TearDown() override {
        plug.destroy();
        winsys_pump(0);
        winsys::set_clock(nullptr);
    }
    void Poll(int times = 1) {
        for (int i = 0; i < times; ++i) {
            clock.advance_ms(25);
            winsys_pump(0);
        }
    }
    // The levels the host heard of since the last call.
    std::vector<int32_t> Heard(int32_t index) {
        std::vector<int32_t> values;
        for (const auto& c : host.param_changes())
            if (c.index == index) values.push_back(c.value);
        host.clear_log();
        return values;
    }
    int32_t SavedDevice() { return Int32At(Save(), 46); }

    joytest::JoystickSubsystem sdl;
    joytest::VirtualPad pad{"Vornex test pad"};
    winsys::ManualClock clock;
};

TEST_F(PluginJoystick, AVersionTwoStateSelectsItsDeviceAndTheStickSetsTheLevels) {
    Load(StateBlock(0, 1, 1));
    EXPECT_EQ(SavedDevice(), 0);
    pad.Axis(0, 32767);  // right
    pad.Axis(1, -32768); // up
    Poll();
    EXPECT_EQ(Get(0), 65536);
    EXPECT_EQ(Get(4), 65536);
    EXPECT_EQ(Heard(0), std::vector<int32_t>{65536});
    pad.Axis(0, -32768);
    pad.Axis(1, 0);
    Poll();
    EXPECT_EQ(Get(0), 0);
    EXPECT_EQ(Get(4), 32768);
    // The point follows its new targets on the host's ticks.
    plug.host_command(2, 0, 0);
    plug.tick_step();
    EXPECT_EQ(host.output(0), 0);
    EXPECT_EQ(host.output(1), 32768);
}

TEST_F(PluginJoystick, AVersionOneStateSelectsDeviceByteMinusOne) {
    Load(StateBlock(0, 1, 1, 70, 1)); // byte 1: device 0
    EXPECT_EQ(SavedDevice(), 0);
    pad.Axis(0, 32767);
    Poll();
    EXPECT_EQ(Get(0), 65536);

    Load(StateBlock(-1, 1, 1, 70, 1)); // byte 0: none; the state's level is 32768
    EXPECT_EQ(SavedDevice(), -1);
    pad.Axis(0, -32768);
    Poll(3);
    EXPECT_EQ(Get(0), 32768);
}

TEST_F(PluginJoystick, ANumberBeyondTheListFollowsTheLastDeviceAndIsKept) {
    joytest::VirtualPad second("Second pad");
    Load(StateBlock(9, 1, 0));
    EXPECT_EQ(SavedDevice(), 9);
    second.Axis(0, 32767);
    pad.Axis(0, -32768);
    Poll();
    EXPECT_EQ(Get(0), 65536);
}

TEST_F(PluginJoystick, WithoutADeviceTheStoredNumberBecomesNone) {
    pad.Unplug();
    Load(StateBlock(0, 1, 1));
    EXPECT_EQ(SavedDevice(), -1);
}

TEST_F(PluginJoystick, RelativeModeCentredSendsNothingAndAtTheEdgeKeepsSending) {
    Load(StateBlock(0, 0, 0, 100));
    Heard(0);
    Poll(3);
    EXPECT_TRUE(Heard(0).empty());
    EXPECT_TRUE(Heard(4).empty());
    pad.Axis(0, 32767);
    Poll(6); // 32768 + 4 * 10000 reaches the edge
    EXPECT_EQ(Heard(0), (std::vector<int32_t>{42768, 52768, 62768, 65536, 65536, 65536}));
    pad.Axis(0, 0);
    pad.Axis(1, 32767); // down: Y falls to 0 and stays there
    Poll(5);
    EXPECT_EQ(Heard(4), (std::vector<int32_t>{22768, 12768, 2768, 0, 0}));
}

TEST_F(PluginJoystick, HoldingButtonOneFreezesXForReCentring) {
    Load(StateBlock(0, 1, 0, 100));
    pad.Axis(0, 32767);
    Poll();
    ASSERT_EQ(Get(0), 65536);
    pad.Button(0, true);
    pad.Axis(0, 0); // re-centred while held
    Poll(2);
    EXPECT_EQ(Get(0), 65536);
    pad.Axis(1, 32767); // Y is not held
    Poll();
    EXPECT_LT(Get(4), 32768);
    pad.Button(0, false);
    Poll();
    EXPECT_EQ(Get(0), 32768);
}

TEST_F(PluginJoystick, TwoInstancesOnOnePadEachFollowIt) {
    host::HostObject other_host;
    host::PluginInstance other = PlugLibrary().create(other_host, 2);
    Load(StateBlock(0, 1, 0));
    host::MemoryStream stream(StateBlock(0, 1, 0));
    other.save_load_state(stream, false);
    pad.Axis(0, 32767);
    Poll();
    EXPECT_EQ(Get(0), 65536);
    EXPECT_EQ(other.param_value(0, 0, 2), 65536);
    // One lets go; the other goes on.
    other.destroy();
    pad.Axis(0, -32768);
    Poll();
    EXPECT_EQ(Get(0), 0);
}

TEST_F(PluginJoystick, TheLastInstanceToLetGoReleasesTheSubsystem) {
    Load(StateBlock(0, 1, 0));
    sdl.Quit(); // the plug-in alone holds SDL's joystick subsystem now
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    Poll();
    EXPECT_EQ(SavedDevice(), 0);
    plug.destroy(); // destruction selects no device first
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
}

TEST_F(PluginJoystick, InstancesSharingAPadComeBackWithItAndOneGoneMeanwhileLetsGo) {
    // Three registrations on one pad share SDL's joystick; one instance goes while the pad is away.
    host::HostObject hosts[2];
    host::PluginInstance others[2] = {PlugLibrary().create(hosts[0], 2), PlugLibrary().create(hosts[1], 3)};
    Load(StateBlock(0, 1, 0));
    for (const host::PluginInstance& other : others) {
        host::MemoryStream stream(StateBlock(0, 1, 0));
        other.save_load_state(stream, false);
    }
    sdl.Quit(); // the instances alone hold SDL's joystick subsystem now
    const auto levels = [&] {
        return std::vector<int32_t>{Get(0), others[0].param_value(0, 0, 2), others[1].param_value(0, 0, 2)};
    };
    pad.Axis(0, 32767);
    Poll();
    EXPECT_EQ(levels(), (std::vector<int32_t>{65536, 65536, 65536}));

    pad.Unplug();
    Poll(2);
    others[1].destroy();
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    pad.Plug();
    pad.Axis(0, -32768);
    Poll();
    EXPECT_EQ(Get(0), 0);
    EXPECT_EQ(others[0].param_value(0, 0, 2), 0);

    others[0].destroy();
    pad.Axis(0, 0);
    Poll();
    EXPECT_EQ(Get(0), 32768);
    plug.destroy();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
}

TEST_F(PluginJoystick, AnUnpluggedPadIsSkippedAndFollowedAgainWhenBack) {
    Load(StateBlock(0, 1, 0));
    pad.Axis(0, 32767);
    Poll();
    ASSERT_EQ(Get(0), 65536);
    pad.Unplug();
    Poll(3);
    EXPECT_EQ(Get(0), 65536);
    EXPECT_EQ(SavedDevice(), 0); // nothing changes for the user
    pad.Plug();
    pad.Axis(0, -32768);
    Poll();
    EXPECT_EQ(Get(0), 0);
}

} // namespace
