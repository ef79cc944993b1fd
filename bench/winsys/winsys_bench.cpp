// Window-system costs: cross-thread posting against a bare eventfd ping-pong, update regions of
// a window with 100 children, region operations on 200 rectangles, and the period and jitter of
// a 25 ms timer-queue timer delivered to a window thread.
//
// Run from the optimised build: build/bench/winsys_bench (DISPLAY unset: headless).
#include <benchmark/benchmark.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "winsys/winsys.h"

namespace {

using namespace winsys;

constexpr Msg kPing = msg::App + 1;
constexpr Msg kPong = msg::App + 2;

std::atomic<Wnd> g_ponger{0};
std::atomic<Wnd> g_pinger{0};

LResult pong_proc(Wnd w, Msg m, WParam wp, LParam lp) {
    if (m == kPing) {
        post_message(g_pinger.load(), kPong, wp, 0);
        return 0;
    }
    return default_window_proc(w, m, wp, lp);
}

Wnd message_window(std::u16string_view cls, WindowProc proc) {
    register_class(WindowClass{std::u16string(cls), proc, 0, 0});
    CreateParams p;
    p.class_name = cls;
    p.message_only = true;
    return create_window(p);
}

// One iteration: post to a window of another thread, which posts back; both sides block in
// get_message between messages.
void BM_CrossThreadPostDispatch(benchmark::State& state) {
    unsetenv("DISPLAY");
    g_pinger = message_window(u"BenchPing", default_window_proc);
    std::atomic<bool> ready{false};
    std::thread other([&] {
        g_ponger = message_window(u"BenchPong", pong_proc);
        ready = true;
        Message m;
        while (get_message(m, 0, 0, 0)) dispatch_message(m);
        destroy_window(g_ponger.load());
    });
    while (!ready) std::this_thread::yield();
    Message m;
    for (auto _ : state) {
        post_message(g_ponger.load(), kPing, 1, 0);
        while (get_message(m, 0, 0, 0) && m.message != kPong) dispatch_message(m);
    }
    post_thread_message(window_thread(g_ponger.load()), msg::Quit, 0, 0);
    other.join();
    destroy_window(g_pinger.load());
}
BENCHMARK(BM_CrossThreadPostDispatch)->UseRealTime();

// The same round trip over two bare eventfds: the floor for waking another thread and back.
void BM_EventfdPingPong(benchmark::State& state) {
    const int ping = eventfd(0, 0), pong = eventfd(0, 0);
    std::atomic<bool> stop{false};
    std::thread other([&] {
        std::uint64_t v;
        while (read(ping, &v, sizeof v) == sizeof v && !stop) {
            v = 1;
            if (write(pong, &v, sizeof v) != sizeof v) break;
        }
    });
    std::uint64_t v = 1;
    for (auto _ : state) {
        v = 1;
        if (write(ping, &v, sizeof v) != sizeof v) break;
        if (read(pong, &v, sizeof v) != sizeof v) break;
    }
    stop = true;
    v = 1;
    (void)!write(ping, &v, sizeof v);
    other.join();
    close(ping);
    close(pong);
}
BENCHMARK(BM_EventfdPingPong)->UseRealTime();

LResult quiet_proc(Wnd w, Msg m, WParam wp, LParam lp) {
    return default_window_proc(w, m, wp, lp);
}

// Invalidating a parent (without clip-children) makes every child compute its visible part
// under its siblings: update regions for 101 windows.
void BM_UpdateRegions100Children(benchmark::State& state) {
    unsetenv("DISPLAY");
    register_class(WindowClass{u"BenchPaint", quiet_proc, 0, 0});
    CreateParams p;
    p.class_name = u"BenchPaint";
    p.style = style::Visible;
    p.bounds = Bounds(0, 0, 1000, 1000);
    const Wnd top = create_window(p);
    p.parent = top;
    for (int i = 0; i < 100; ++i) {
        // A 10 × 10 grid of overlapping children.
        p.bounds = Bounds((i % 10) * 95, (i / 10) * 95, 120, 120);
        create_window(p);
    }
    Region probe;
    for (auto _ : state) {
        redraw_window(top, nullptr, nullptr, rdw::Invalidate | rdw::AllChildren);
        benchmark::DoNotOptimize(get_update_region(child_windows(top).back(), probe));
        redraw_window(top, nullptr, nullptr, rdw::Validate | rdw::AllChildren);
    }
    state.counters["windows"] = 101;
    destroy_window(top);
}
BENCHMARK(BM_UpdateRegions100Children);

Region grid(int offset) {
    // 200 separate rectangles: 20 columns × 10 rows.
    std::vector<TRect> rects;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) rects.push_back(Bounds(x * 30 + offset, y * 30 + offset, 20, 20));
    return Region::from_rects(rects);
}

void BM_Region200(benchmark::State& state) {
    const Region a = grid(0), b = grid(10);
    const int op = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Region r = op == 0 ? (a | b) : op == 1 ? (a & b) : (a - b);
        benchmark::DoNotOptimize(r);
    }
    state.counters["rects_in"] = static_cast<double>(a.rect_count());
    state.SetLabel(op == 0 ? "union" : op == 1 ? "intersect" : "subtract");
}
BENCHMARK(BM_Region200)->Arg(0)->Arg(1)->Arg(2);

// A periodic 25 ms timer on the timer queue, merged (at most one tick in flight) and posted to a
// window thread, over two seconds of real time: mean period and jitter at delivery.
std::vector<std::int64_t>* g_ticks;
std::atomic<bool> g_pending{false};

LResult tick_proc(Wnd w, Msg m, WParam wp, LParam lp) {
    if (m == 36860) {
        g_ticks->push_back(now_ns());
        g_pending = false;
        return 0;
    }
    return default_window_proc(w, m, wp, lp);
}

struct PeriodStats {
    double mean = 0, sd = 0, worst = 0;
};

PeriodStats period_stats(const std::vector<std::int64_t>& t) {
    PeriodStats st;
    const std::size_t n = t.size() > 1 ? t.size() - 1 : 0;
    if (n == 0) return st;
    double sum = 0, sq = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = (t[i + 1] - t[i]) / 1e6;
        sum += d;
        sq += d * d;
    }
    st.mean = sum / n;
    st.sd = std::sqrt(std::max(sq / n - st.mean * st.mean, 0.0));
    for (std::size_t i = 0; i < n; ++i)
        st.worst = std::max(st.worst, std::abs((t[i + 1] - t[i]) / 1e6 - st.mean));
    return st;
}

void BM_Timer25msTwoSeconds(benchmark::State& state) {
    unsetenv("DISPLAY");
    const Wnd w = message_window(u"BenchTick", tick_proc);
    std::vector<std::int64_t> ticks;
    g_ticks = &ticks;
    // Callback times on the timer-queue thread, apart from the delivery on the window thread.
    std::vector<std::int64_t> fired(200);
    std::atomic<std::size_t> fired_n{0};
    for (auto _ : state) {
        ticks.clear();
        fired_n = 0;
        const auto id = TimerQueue::default_queue().create(
            [w, &fired, &fired_n] {
                if (const std::size_t i = fired_n.fetch_add(1); i < fired.size()) fired[i] = now_ns();
                if (!g_pending.exchange(true)) post_message(w, 36860, 0, 0);
            },
            25, 25);
        const std::int64_t end = now_ns() + 2'000'000'000;
        Message m;
        while (now_ns() < end) {
            wait_message(50);
            while (peek_message(m, 0, 0, 0, pm::Remove)) dispatch_message(m);
        }
        TimerQueue::default_queue().remove(id, true);
    }
    const PeriodStats delivered = period_stats(ticks);
    fired.resize(std::min(fired_n.load(), fired.size()));
    const PeriodStats queued = period_stats(fired);
    state.counters["ticks"] = static_cast<double>(ticks.size());
    state.counters["mean_ms"] = delivered.mean;
    state.counters["jitter_sd_ms"] = delivered.sd;
    state.counters["jitter_max_ms"] = delivered.worst;
    state.counters["queue_mean_ms"] = queued.mean;
    state.counters["queue_sd_ms"] = queued.sd;
    destroy_window(w);
}
BENCHMARK(BM_Timer25msTwoSeconds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
