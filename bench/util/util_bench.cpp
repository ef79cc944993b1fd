// Colour helpers run per row or per control in the painters, and the buffer list is refilled on
// every touch message; these measure both on realistic sizes.
#include "util/colour.h"
#include "util/quick_list.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<TColor> Colours(std::size_t n) {
    std::vector<TColor> out(n);
    std::uint32_t x = 12345;
    // x keeps its full 32 bits, wrapping on overflow, and only the stored colour is cut to 24. The
    // fixed seed yields the same colours in every run.
    for (TColor& c : out) c = (x = x * 1664525 + 1013904223) & 0x00FFFFFF;
    return out;
}

void BM_MixColours(benchmark::State& state) {
    // Both lists start from the same seed, so b repeats a. Reading b at i + 1 pairs different
    // colours, and the extra element keeps the last read, 4096, in range.
    const auto a = Colours(4096), b = Colours(4097);
    for (auto _ : state) {
        TColor sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            sum += MixColours(a[i], b[i + 1], static_cast<int>(i & 255));
        // Using the sum keeps the compiler from removing the calls.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}
BENCHMARK(BM_MixColours);

void BM_AddBrightness(benchmark::State& state) {
    const auto a = Colours(4096);
    for (auto _ : state) {
        TColor sum = 0;
        // The amount runs from -32 to 31, so both signs are exercised.
        for (std::size_t i = 0; i < a.size(); ++i) sum += AddBrightness(a[i], static_cast<int>(i & 63) - 32);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}
BENCHMARK(BM_AddBrightness);

void BM_ShadePair(benchmark::State& state) {
    const auto a = Colours(4096);
    for (auto _ : state) {
        TColor sum = 0;
        // A new pair is built for each colour, so construction is timed along with one Shade call.
        for (TColor c : a) sum += ShadePair(c, 86).Shade(0.55);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}
BENCHMARK(BM_ShadePair);

// A warm buffer list: after the first round every Add reuses a block.
void BM_BufListRefill(benchmark::State& state) {
    // Lives outside the loop so that later rounds find the blocks of earlier ones.
    TBufList list(48, true);
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        list.SetCount(0);
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(list.Add());
        // Removes an entry from the middle, index 5 of 10, so deletion is timed too, though only
        // the adds count as items.
        list.Delete(n / 2);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BufListRefill)->Arg(10)->Arg(200);

void BM_QuickListAddIndexOf(benchmark::State& state) {
    std::vector<int> items(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new list each round, so its growth from empty is part of the time.
        TQuickList list;
        for (int& item : items) list.Add(&item);
        // Looks for the pointer added last, the farthest one for a search from the front.
        benchmark::DoNotOptimize(list.IndexOf(&items.back()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QuickListAddIndexOf)->Arg(16)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
