// A game pad moving the point on screen, through dlopen and the binary interface with an SDL
// virtual pad: in absolute mode the stick's position is the target, in relative mode the stick
// moves it, and either way the editor shows the point where the target took it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "plugin/xy_state.h"
#include "tests/plugin/plug_fixture.h"
#include "tests/support/virtual_joystick.h"
#include "winsys/host_api.h"

namespace {

constexpr int HostX = 200, HostY = 150, PadLeft = 5, PadTop = 5;

class EditorJoystickTest : public PlugTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.Ok());
        PlugTest::SetUp();
        window = winsys_create_host_window(HostX, HostY, 300, 400, "host");
        plug.host_command(0, 0, static_cast<intptr_t>(window));
        Pump(30);
    }
    void TearDown() override {
        plug.host_command(0, 0, 0);
        plug.destroy();
        winsys_destroy_window(window);
        Pump(10);
    }
    void Pump(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do PlugLibrary().pump(5);
        while (std::chrono::steady_clock::now() < end);
    }
    // Follows device 0 with X on axis 0 and Y on axis 1, both in the mode given.
    void Follow(bool absolute) {
        TXYStateBlock block;
        for (int i = 0; i < 10; ++i) block.Params[i] = Get(i);
        block.JoyDevice = 0;
        const int32_t settings[5] = {0, absolute ? 1 : 0, 1, absolute ? 1 : 0, 100};
        std::copy(settings, settings + 5, block.JoySettings);
        host::MemoryStream stream;
        WriteXYState(stream, block);
        Load(stream.bytes());
    }
    // The point is drawn where the levels say: its grey centre on the pad.
    void ExpectPointAtTheTarget() {
        plug.host_command(2, 0, 0);
        Ticks(1);
        Pump(60);
        const int x = static_cast<int>(std::nearbyint(Get(0) / 65536.0 * 228));
        const int y = static_cast<int>(std::nearbyint((65536 - Get(4)) / 65536.0 * 228));
        uint32_t p = 0;
        // A pixel beside the exact centre, towards the pad's middle: off both target lines.
        const int dx = x < 114 ? 2 : -2, dy = y < 114 ? 2 : -2;
        winsys_read_screen(&p, HostX + PadLeft + x + dx, HostY + PadTop + y + dy, 1, 1);
        EXPECT_GT(p & 0xFF, 0x90u) << x << " " << y;
        EXPECT_GT((p >> 16) & 0xFF, 0x90u) << x << " " << y;
    }

    joytest::JoystickSubsystem sdl;
    joytest::VirtualPad pad;
    uintptr_t window = 0;
};

TEST_F(EditorJoystickTest, AbsolutePlayPutsTheTargetWhereTheStickIs) {
    Follow(true);
    pad.Axis(0, 32767);  // right
    pad.Axis(1, -16384); // half way up
    Pump(150);           // a few 25 ms polls
    EXPECT_EQ(Get(0), 65536);
    // Half way is 5000 of 10000, 4444 once the 10 % dead zone is taken off.
    EXPECT_NEAR(Get(4), 32768 + 4444 * 32768 / 10000, 50);
    ExpectPointAtTheTarget();
}

TEST_F(EditorJoystickTest, RelativePlayMovesTheTargetWhileTheStickIsDeflected) {
    Follow(false);
    const int32_t x0 = Get(0), y0 = Get(4);
    pad.Axis(0, -32768); // left, at full speed
    Pump(120);
    const int32_t x1 = Get(0);
    EXPECT_LT(x1, x0);
    EXPECT_EQ(Get(4), y0);
    pad.Axis(0, 0);
    Pump(100);
    // At rest it stays.
    const int32_t rest = Get(0);
    Pump(100);
    EXPECT_EQ(Get(0), rest);
    ExpectPointAtTheTarget();
}

} // namespace
