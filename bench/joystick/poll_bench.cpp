// One poll of the joystick engine (what JoyTimer runs 40 times a second) with two registrations
// on SDL virtual pads: with handlers that only take the state, and with two X-Y controller
// instances in relative mode at full deflection, so that each poll sets both levels of both.
#include <benchmark/benchmark.h>

#include <vector>

#include "editor/synth_res_module.h"
#include "host/host_object.h"
#include "host/memory_stream.h"
#include "joystick/joy_engine.h"
#include "plugin/xy_controller.h"
#include "tests/support/virtual_joystick.h"
#include "timers/quick_timer.h"

namespace {

struct Sink {
    int polls = 0;
    void Handle(const joyinput::ExtendedState&) { ++polls; }
};

void BM_PollTwoRegistrations(benchmark::State& state) {
    joytest::JoystickSubsystem sdl;
    joytest::VirtualPad a("Pad A"), b("Pad B");
    auto timer = MakeOwned<TQuickTimer>(nullptr);
    TJoyEngine engine(*timer);
    Sink first, second;
    engine.AddJoyCallback(0, TJoyEvent(&first, &Sink::Handle));
    engine.AddJoyCallback(1, TJoyEvent(&second, &Sink::Handle));
    for (auto _ : state) engine.JoyTimerTimer(nullptr);
    if (first.polls == 0 || second.polls == 0) state.SkipWithError("no poll reached a handler");
}
BENCHMARK(BM_PollTwoRegistrations);

std::vector<uint8_t> RelativeOnDevice(int32_t device) {
    host::MemoryStream stream;
    auto write = [&](int32_t v) { stream.Write(&v, 4, nullptr); };
    write(2);
    for (int32_t p : {32768, 0, 65536, 0, 32768, 0, 65536, 0, 1536, 1024}) write(p);
    const uint8_t page_and_name[2] = {0, 0};
    stream.Write(page_and_name, 2, nullptr);
    for (int32_t v : {device, 0, 0, 1, 0, 70}) write(v);
    return stream.bytes();
}

void BM_PollTwoControllers(benchmark::State& state) {
    joytest::JoystickSubsystem sdl;
    joytest::VirtualPad pad;
    pad.Axis(0, 32767);
    pad.Axis(1, 32767);
    host::HostObject host_a, host_b;
    TVornexPlug* a = NewXYController(&host_a, 1);
    TVornexPlug* b = NewXYController(&host_b, 2);
    for (TVornexPlug* plug : {a, b}) {
        host::MemoryStream in(RelativeOnDevice(0));
        plug->SaveLoadState(&in, 0);
    }
    TJoyEngine& engine = SynthResModule()->Joy();
    for (auto _ : state) {
        engine.JoyTimerTimer(nullptr);
        // The host's log of level changes would grow without end.
        state.PauseTiming();
        host_a.clear_log();
        host_b.clear_log();
        state.ResumeTiming();
    }
    if (engine.CallbackCount() != 2) state.SkipWithError("the controllers follow no pad");
    a->DestroyPlugin();
    b->DestroyPlugin();
}
BENCHMARK(BM_PollTwoControllers);

} // namespace

BENCHMARK_MAIN();
