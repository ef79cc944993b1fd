// An engine of its own for each test, with a poll timer set up as the resource module's JoyTimer,
// on a manual clock: Poll() moves the clock by one timer period and delivers the tick. The test
// holds SDL's joystick subsystem; pads a test declares go before it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "forms/application.h"
#include "joystick/joy_engine.h"
#include "tests/support/virtual_joystick.h"
#include "timers/quick_timer.h"
#include "winsys/clock.h"

class JoyEngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.Ok()) << SDL_GetError();
        winsys::set_clock(&clock);
        timer = MakeOwned<TQuickTimer>(nullptr);
        timer->SetInterval(25);
        timer->NoOverflow = true;
        engine = std::make_unique<TJoyEngine>(*timer);
    }
    void TearDown() override {
        engine.reset();
        timer.reset();
        Pump();
        winsys::set_clock(nullptr);
    }
    void Pump() { Application->ProcessMessages(); }
    void Poll(int times = 1) {
        for (int i = 0; i < times; ++i) {
            clock.advance_ms(25);
            Pump();
        }
    }

    joytest::JoystickSubsystem sdl;
    winsys::ManualClock clock;
    TOwned<TQuickTimer> timer;
    std::unique_ptr<TJoyEngine> engine;
};
