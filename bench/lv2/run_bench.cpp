// The bundle's run as a host calls it: one 256-frame block at 48 kHz through the descriptor of
// the dlopen'ed binary, with the point gliding between two corners so that ticks are due and
// their controller messages go out. A counting operator new shows that run allocates nothing.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/plugin/allocation_counter.h"

namespace {

constexpr uint32_t Block = 256;
constexpr uint32_t PortCount = 18;
constexpr uint32_t MidiCapacity = 8192;

struct Map {
    std::map<std::string, LV2_URID> ids;
    static LV2_URID Id(LV2_URID_Map_Handle self, const char* uri) {
        auto& ids = static_cast<Map*>(self)->ids;
        const auto found = ids.find(uri);
        return found != ids.end() ? found->second : ids[uri] = static_cast<LV2_URID>(ids.size() + 1);
    }
};

const LV2_Descriptor* Descriptor() {
    static void* library = dlopen(VORNEX_LV2_BUNDLE "vornex-xy.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    const auto entry =
        reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2_descriptor"));
    return entry ? entry(0) : nullptr;
}

// tempo 0: no tempo event, so the instance ticks at 120 beats a minute.
void RunBlock(benchmark::State& state, bool fourteen_bit) {
    const LV2_Descriptor* descriptor = Descriptor();
    if (!descriptor) {
        state.SkipWithError("the bundle's binary did not load");
        return;
    }
    Map map;
    LV2_URID_Map map_feature{&map, Map::Id};
    const LV2_Feature urid{LV2_URID__map, &map_feature};
    const LV2_Feature* features[] = {&urid, nullptr};
    LV2_Handle handle = descriptor->instantiate(descriptor, 48000.0, VORNEX_LV2_BUNDLE, features);
    if (!handle) {
        state.SkipWithError("no instance");
        return;
    }
    // Parameters at their defaults but speed and acceleration, which keep inertia in the glide.
    float controls[PortCount] = {32768, 0, 65536, 64, 32768, 0, 65536, -64, 1800,
                                 600,   0, 0,     0,  0,     1, 16,    17,  fourteen_bit ? 1.0f : 0.0f};
    std::vector<uint64_t> input(2), output(MidiCapacity / 8 + 1);
    auto* in = reinterpret_cast<LV2_Atom_Sequence*>(input.data());
    in->atom.type = Map::Id(&map, LV2_ATOM__Sequence);
    in->atom.size = sizeof(LV2_Atom_Sequence_Body);
    auto* out = reinterpret_cast<LV2_Atom_Sequence*>(output.data());
    for (uint32_t p = 0; p < PortCount; ++p) descriptor->connect_port(handle, p, &controls[p]);
    descriptor->connect_port(handle, 12, in);
    descriptor->connect_port(handle, 13, out);
    descriptor->activate(handle);

    uint64_t blocks = 0, events = 0;
    bool corner = false;
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        out->atom.size = MidiCapacity;
        descriptor->run(handle, Block);
        events += (out->atom.size - sizeof(LV2_Atom_Sequence_Body)) / 24;
        // A new target every 400 blocks (about two seconds): the point keeps gliding.
        if (++blocks % 400 == 0) {
            corner = !corner;
            controls[0] = controls[4] = corner ? 65536.0f : 0.0f;
        }
    }
    const uint64_t allocated = AllocationCount() - allocations;
    state.counters["allocs_per_block"] = static_cast<double>(allocated) / static_cast<double>(blocks);
    state.counters["midi_per_block"] = static_cast<double>(events) / static_cast<double>(blocks);
    descriptor->deactivate(handle);
    descriptor->cleanup(handle);
    if (allocated != 0) state.SkipWithError("run allocated");
}

void BM_Run256FramesSevenBit(benchmark::State& state) {
    RunBlock(state, false);
}
BENCHMARK(BM_Run256FramesSevenBit);

void BM_Run256FramesFourteenBit(benchmark::State& state) {
    RunBlock(state, true);
}
BENCHMARK(BM_Run256FramesFourteenBit);

} // namespace

BENCHMARK_MAIN();
