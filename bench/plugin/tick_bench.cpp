// TickStep as a host calls it (dlopen'ed library, slot 14 of the object's table, relaxed atomics,
// the host's OutputValue) against the same motion arithmetic inlined here on plain floats, in one
// run, with the ratio printed at the end. A counting operator new shows that a tick allocates
// nothing; the create benchmark shows the counter does see the library's allocations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <iostream>
#include <map>
#include <string>

#include "bench/plugin/allocation_counter.h"
#include "host/host_object.h"
#include "host/plugin_library.h"
#include "plugin/xy_motion.h"

namespace {

host::PluginLibrary& Library() {
    static host::PluginLibrary library;
    if (!library.is_open() && !library.open(std::string(VORNEX_LIB_DIR) + "/vornex_xy.so"))
        std::cerr << library.error() << "\n";
    return library;
}

// The target flips between two corners every this many ticks, so the point keeps gliding.
constexpr uint64_t FlipEvery = 4096;
// Speed, acceleration and tension that exercise every branch of the law.
constexpr int32_t Speed = 1800, Acceleration = 600, Tension = 64;

void BM_TickStepThroughSlotTable(benchmark::State& state) {
    host::HostObject host;
    host::PluginInstance plug = Library().create(host, 1);
    if (!plug) {
        state.SkipWithError("no plug-in");
        return;
    }
    plug.param_value(8, Speed, 1);
    plug.param_value(9, Acceleration, 1);
    plug.param_value(3, Tension, 1);
    plug.param_value(7, -Tension, 1);
    uint64_t ticks = 0;
    bool corner = false;
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        plug.tick_step();
        if (++ticks % FlipEvery == 0) {
            corner = !corner;
            plug.param_value(0, corner ? 65536 : 0, 1);
            plug.param_value(4, corner ? 65536 : 0, 1);
        }
    }
    const uint64_t allocated = AllocationCount() - allocations;
    state.counters["allocs_per_tick"] = static_cast<double>(allocated) / static_cast<double>(ticks);
    state.counters["outputs_sent"] = static_cast<double>(host.output_count(0) + host.output_count(1));
    if (allocated != 0) state.SkipWithError("TickStep allocated");
}
BENCHMARK(BM_TickStepThroughSlotTable);

void BM_TickStepInlined(benchmark::State& state) {
    const int32_t ticks_per_quarter = 96;
    TMotionState m{{0, 0}, {0.5f, 0.5f}, {0, 0}};
    const float damping = DampingFor(Acceleration, ticks_per_quarter);
    const float max_step = MaxStepFor(Speed, ticks_per_quarter);
    const int32_t sign[2] = {TensionSign(Tension), TensionSign(-Tension)};
    const float strength[2] = {TensionStrength(Tension), TensionStrength(-Tension)};
    const int32_t min[2] = {0, 0}, max[2] = {65536, 65536};
    int32_t last[2] = {-1, -1};
    std::atomic<intptr_t> sent[2] = {0, 0};
    uint64_t ticks = 0;
    bool corner = false;
    for (auto _ : state) {
        StepMotion(m, damping, max_step);
        for (int axis = 0; axis < 2; ++axis) {
            const int32_t v = AxisOutput(m.Position[axis], sign[axis], strength[axis], min[axis], max[axis]);
            if (v != last[axis]) {
                last[axis] = v;
                sent[axis].store(v, std::memory_order_relaxed);
            }
        }
        benchmark::DoNotOptimize(m);
        if (++ticks % FlipEvery == 0) {
            corner = !corner;
            m.Target[0] = m.Target[1] = corner ? 1.0f : 0.0f;
        }
    }
}
BENCHMARK(BM_TickStepInlined);

void BM_CreateAndDestroyInstance(benchmark::State& state) {
    host::HostObject host;
    const uint64_t allocations = AllocationCount();
    uint64_t instances = 0;
    for (auto _ : state) {
        host::PluginInstance plug = Library().create(host, 1);
        benchmark::DoNotOptimize(plug.object());
        plug.destroy();
        host.clear_log();
        ++instances;
    }
    // Host side allocations (its call log) are included; they show the counter sees new calls.
    state.counters["allocs_per_instance"] =
        static_cast<double>(AllocationCount() - allocations) / static_cast<double>(instances);
}
BENCHMARK(BM_CreateAndDestroyInstance);

// The same while another instance lives: the library's window-side services (display metrics,
// fonts, cursors) stay up, so this is the cost of one more instance; the one above also pays
// their start and stop.
void BM_CreateAndDestroyBesideALiveInstance(benchmark::State& state) {
    host::HostObject host;
    host::PluginInstance keep = Library().create(host, 2);
    for (auto _ : state) {
        host::PluginInstance plug = Library().create(host, 1);
        benchmark::DoNotOptimize(plug.object());
        plug.destroy();
        host.clear_log();
    }
}
BENCHMARK(BM_CreateAndDestroyBesideALiveInstance);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto slot = reporter.times.find("BM_TickStepThroughSlotTable");
    const auto inlined = reporter.times.find("BM_TickStepInlined");
    if (slot != reporter.times.end() && inlined != reporter.times.end() && inlined->second > 0)
        std::cout << "TickStep through the slot table / inlined: " << slot->second / inlined->second
                  << " (at most 1.5 wanted)\n";
    benchmark::Shutdown();
    return 0;
}
