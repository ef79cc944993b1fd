// The editor as a host lives with it, through dlopen and the binary interface on the headless
// screen: CPU time over wall time while the editor is open and nothing moves, and while the point
// glides (the host ticking at 120 BPM, 96 ticks a quarter, in real time); the memory one more
// instance with its editor shown adds; and the time from command 0 to the first painted frame,
// for the first instance of the process and for a second one. Each runs once; the figures are
// the counters.
//
// Run from the optimised build, headless: DISPLAY= build/bench/editor_host_bench
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "host/host_object.h"
#include "host/plugin_library.h"
#include "host/ticker.h"
#include "winsys/host_api.h"

namespace {

using clock_type = std::chrono::steady_clock;

host::PluginLibrary& Library() {
    static host::PluginLibrary library;
    if (!library.is_open()) library.open(std::string(VORNEX_LIB_DIR) + "/vornex_xy.so");
    return library;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The default skin's background shows on the pad once the editor painted.
bool PadPainted(int x, int y) {
    uint32_t p = 0;
    winsys_read_screen(&p, x + 40, y + 40, 1, 1);
    return (p & 0xFFFFFF) == 0x3C4154;
}

// An instance with its editor shown in a host window of its own.
struct Shown {
    Shown(intptr_t tag, int x, int y) {
        instance = Library().create(host, tag);
        window = winsys_create_host_window(x, y, 400, 400, "host");
        host::send_tempo(instance, {});
        instance.host_command(0, 0, static_cast<intptr_t>(window));
    }
    ~Shown() {
        instance.host_command(0, 0, 0);
        instance.destroy();
        winsys_destroy_window(window);
        Library().pump(0);
    }
    host::HostObject host;
    host::PluginInstance instance;
    uintptr_t window = 0;
};

void FirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto frame = [](intptr_t tag, int x) {
            const auto begin = clock_type::now();
            auto shown = std::make_unique<Shown>(tag, x, 0);
            while (!PadPainted(x, 0)) Library().pump(0);
            const double ms = std::chrono::duration<double, std::milli>(clock_type::now() - begin).count();
            return std::make_pair(ms, std::move(shown));
        };
        auto first = frame(1, 0);
        auto second = frame(2, 420);
        state.counters["first_ms"] = first.first;
        state.counters["second_ms"] = second.first;
    }
}

void MemoryPerInstance(benchmark::State& state) {
    for (auto _ : state) {
        Shown first(1, 0, 0);
        Library().pump(20);
        const long before = ResidentKb();
        Shown second(2, 420, 0);
        Library().pump(20);
        state.counters["added_kB"] = static_cast<double>(ResidentKb() - before);
    }
}

// Runs the message loop for a while with the host ticking; answers CPU over wall time.
double Load(Shown& shown, double seconds, bool glide, bool tick = true) {
    host::Ticker ticker(shown.instance, shown.host);
    if (tick) ticker.start({}, UINT64_MAX, true);
    const double cpu = CpuSeconds();
    const auto begin = clock_type::now();
    int flips = 0;
    while (clock_type::now() - begin < std::chrono::duration<double>(seconds)) {
        Library().pump(glide ? 10 : 250);
        // Gliding: the target changes corners every half second.
        const double t = std::chrono::duration<double>(clock_type::now() - begin).count();
        if (glide && t > flips * 0.5) {
            const int32_t level = flips++ % 2 ? 0 : 65536;
            shown.instance.param_value(0, level, 0x11);
            shown.instance.param_value(4, level, 0x11);
        }
    }
    const double wall = std::chrono::duration<double>(clock_type::now() - begin).count();
    ticker.stop();
    return (CpuSeconds() - cpu) / wall;
}

void IdleCpu(benchmark::State& state) {
    for (auto _ : state) {
        Shown shown(1, 0, 0);
        shown.instance.host_command(2, 0, 0); // the point sits on its target
        Library().pump(50);
        state.counters["cpu_over_wall"] = Load(shown, 3.0, false);
    }
}

void IdleNoTicks(benchmark::State& state) {
    for (auto _ : state) {
        Shown shown(1, 0, 0);
        Library().pump(50);
        state.counters["cpu_over_wall"] = Load(shown, 3.0, false, false);
    }
}
void IdleHidden(benchmark::State& state) {
    for (auto _ : state) {
        Shown shown(1, 0, 0);
        Library().pump(50);
        shown.instance.host_command(0, 0, 0);
        Library().pump(50);
        state.counters["cpu_over_wall"] = Load(shown, 3.0, false, false);
    }
}

void GlideCpu(benchmark::State& state) {
    for (auto _ : state) {
        Shown shown(1, 0, 0);
        Library().pump(50);
        state.counters["cpu_over_wall"] = Load(shown, 3.0, true);
    }
}

} // namespace

// The first frame first: it is the process's first instance.
BENCHMARK(FirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryPerInstance)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GlideCpu)->Iterations(1)->Unit(benchmark::kMillisecond);
// What the process costs without the ticks, and with the editor hidden: the baselines.
BENCHMARK(IdleNoTicks)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleHidden)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
