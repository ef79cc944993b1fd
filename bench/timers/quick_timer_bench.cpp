// A merging 25 ms quick timer delivered to a window thread that pumps messages: mean period
// and jitter of the deliveries over two seconds, on the real clock.
#include "forms/application.h"
#include "timers/quick_timer.h"
#include "winsys/clock.h"
#include "winsys/queue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Deliveries {
    // Raw clock readings in nanoseconds, one per delivery in order of arrival.
    std::vector<std::int64_t> at_ns;
    void Tick(TObject*) { at_ns.push_back(winsys::now_ns()); }
};

void BM_MergingTimer25ms(benchmark::State& state) {
    for (auto _ : state) {
        Deliveries d;
        auto timer = MakeOwned<TQuickTimer>(nullptr);
        timer->SetInterval(25);
        timer->NoOverflow = true;
        // The handler points at the local d, so d has to outlive the timer.
        timer->OnTimer = TNotifyEvent(&d, &Deliveries::Tick);
        timer->SetEnabled(true);
        const std::int64_t end = winsys::now_ns() + 2'000'000'000;
        while (winsys::now_ns() < end) {
            // A bounded wait, so the loop gets back to the end check even when no message arrives.
            winsys::wait_message(5);
            Application->ProcessMessages();
        }
        // The timer goes before its readings are evaluated.
        timer.reset();
        std::vector<double> periods;
        // Starts at 1 because a period needs two readings; none or one leaves the list empty.
        for (std::size_t i = 1; i < d.at_ns.size(); ++i)
            periods.push_back(static_cast<double>(d.at_ns[i] - d.at_ns[i - 1]) / 1e6);
        // Guards the divisions by the number of periods below.
        if (periods.empty()) {
            state.SkipWithError("no deliveries");
            return;
        }
        double mean = 0;
        for (double p : periods) mean += p;
        mean /= static_cast<double>(periods.size());
        double var = 0, worst = 0;
        for (double p : periods) {
            // The spread is taken around the measured mean, the worst case around the nominal 25
            // ms. Periods of 24 and 27 give a mean of 25.5, a deviation of 1.5 and a worst case of
            // 2.
            var += (p - mean) * (p - mean);
            worst = std::max(worst, std::abs(p - 25.0));
        }
        state.counters["deliveries"] = static_cast<double>(d.at_ns.size());
        state.counters["mean_period_ms"] = mean;
        state.counters["jitter_sd_ms"] = std::sqrt(var / static_cast<double>(periods.size()));
        state.counters["worst_deviation_ms"] = worst;
    }
}
// One iteration is enough, as the body itself runs for two seconds.
BENCHMARK(BM_MergingTimer25ms)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
