// The shared resource module as far as the joystick needs it: made by the first instance, kept
// until the library unloads (the application owns it), and its JoyTimer as the engine's poll.
#include "editor/synth_res_module.h"

#include <gtest/gtest.h>

#include "forms/application.h"
#include "host/host_object.h"
#include "joystick/joy_engine.h"
#include "plugin/xy_controller.h"
#include "timers/quick_timer.h"

namespace {

TEST(SynthResModule, TheFirstInstanceMakesItAndItOutlivesTheLast) {
    ASSERT_EQ(SynthResModule(), nullptr);
    host::HostObject host_a, host_b;
    TVornexPlug* a = NewXYController(&host_a, 1);
    ASSERT_NE(a, nullptr);
    TSynthResModule* module = SynthResModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Owner(), Application);
    TVornexPlug* b = NewXYController(&host_b, 2);
    EXPECT_EQ(SynthResModule(), module);
    a->DestroyPlugin();
    b->DestroyPlugin();
    EXPECT_EQ(SynthResModule(), module);
    EXPECT_EQ(&EnsureSynthResModule(), module);
}

TEST(SynthResModule, JoyTimerPollsEvery25MsOnlyWhenEnabled) {
    TSynthResModule& module = EnsureSynthResModule();
    ASSERT_NE(module.JoyTimer, nullptr);
    EXPECT_EQ(module.JoyTimer->Owner(), &module);
    EXPECT_EQ(module.JoyTimer->Name(), u"JoyTimer");
    EXPECT_EQ(module.JoyTimer->Interval(), 25);
    EXPECT_EQ(module.JoyTimer->Resolution(), -1);
    EXPECT_EQ(module.JoyTimer->ActiveResolution(), -1);
    EXPECT_TRUE(module.JoyTimer->NoOverflow);
    EXPECT_FALSE(module.JoyTimer->Enabled());
    EXPECT_TRUE(module.JoyTimer->OnTimer == TNotifyEvent(&module.Joy(), &TJoyEngine::JoyTimerTimer));
    EXPECT_EQ(module.Joy().CallbackCount(), 0);
}

} // namespace
