// xyhost's joystick options and set lines on an SDL virtual pad: the instance follows the pad
// with the chosen axes and modes (as its saved state shows), and play moves the level with it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/host/run_host.h"
#include "tests/support/virtual_joystick.h"

namespace {

// The device number and the five joystick settings of a saved state without a skin name.
std::vector<int32_t> JoystickFields(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int32_t> fields(6, 0);
    if (bytes.size() < 70) return {};
    std::memcpy(fields.data(), bytes.data() + 46, 24);
    return fields;
}

class XyHostJoystick : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sdl.Ok()); }
    std::string file = ::testing::TempDir() + "xyhost-joystick.state";
    joytest::JoystickSubsystem sdl;
    joytest::VirtualPad pad;
};

TEST_F(XyHostJoystick, OptionsChooseDeviceAxesModesAndSpeed) {
    const Result r = RunHost({"--joystick", "3", "--joy-axes", "2", "5", "--joy-mode", "absolute,relative",
                              "--joy-speed", "40", "save", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("following joystick 3 (X axis 2 absolute, Y axis 5 relative, speed 40)"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(JoystickFields(file), (std::vector<int32_t>{3, 2, 1, 5, 0, 40}));
}

TEST_F(XyHostJoystick, SetLinesChangeTheCurrentInstance) {
    const Result r = RunHost({"set", "joystick", "0", "set", "joy-y-mode", "absolute", "set", "joy-x-axis",
                              "4", "save", file, "new", "save", file + "2"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(JoystickFields(file), (std::vector<int32_t>{0, 4, 0, 1, 1, 70}));
    // A new instance follows nothing unless the options say so.
    EXPECT_EQ(JoystickFields(file + "2"), (std::vector<int32_t>{-1, 0, 0, 1, 0, 70}));
}

TEST_F(XyHostJoystick, WithoutAPadItSaysSo) {
    pad.Unplug();
    const Result r = RunHost({"--joystick", "0", "save", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("no joystick to follow"), std::string::npos) << r.out;
    EXPECT_EQ(JoystickFields(file)[0], -1);
}

TEST_F(XyHostJoystick, BadValuesAreUsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--joy-mode", "sideways"},
                                                                  {"--joy-axes", "0", "8"},
                                                                  {"--joystick", "-2"},
                                                                  {"set", "joy-speed", "101"},
                                                                  {"set", "joy-y-mode", "fast"}}) {
        const Result r = RunHost(args);
        EXPECT_EQ(r.code, 2) << args[0] << " " << args[1];
        EXPECT_FALSE(r.err.empty());
    }
}

TEST_F(XyHostJoystick, PlayingMovesTheLevelWithTheStick) {
    // Real time: play runs the instance's message loop, in which the 25 ms poll comes at least
    // once in the 300 ms played.
    pad.Axis(0, 32767);
    const Result r = RunHost({"--joystick", "0", "--joy-mode", "absolute", "play", "0.3", "get", "0"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("X Level = 65536"), std::string::npos) << r.out;
}

} // namespace
