// Windows destroyed from objects that outlive their thread's queue or the window system: the
// calls fail and nothing of the gone state is touched (the sanitizer tree checks the memory).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "winsys/winsys.h"

namespace {

using namespace winsys;

// Set just before a late holder calls in; the procedure must see nothing after that.
std::atomic<bool> g_late{false};
std::atomic<int> g_late_messages{0};

LResult late_proc(Wnd w, Msg m, WParam wp, LParam lp) {
    if (g_late.load()) g_late_messages.fetch_add(1);
    return default_window_proc(w, m, wp, lp);
}

const std::u16string& class_name() {
    static const std::u16string name = [] {
        register_class(WindowClass{u"LateTeardown", &late_proc, 0, 0});
        return std::u16string(u"LateTeardown");
    }();
    return name;
}

Wnd make_window() {
    CreateParams cp;
    cp.class_name = class_name();
    cp.bounds = TRect{0, 0, 20, 20};
    return create_window(cp);
}

struct LateResult {
    bool destroyed = false;
    bool posted = false;
    LResult sent = 0;
    std::size_t removed = 0;
    bool peeked = false;
    std::uintptr_t timer = 0;
    Wnd created = 0;
    int proc_calls = 0;
    bool ok() const {
        return !destroyed && !posted && sent == 0 && removed == 0 && !peeked && timer == 0 && created == 0 &&
               proc_calls == 0;
    }
};

// Everything a holder going away late may do with the window it kept.
LateResult call_late(Wnd w) {
    g_late.store(true);
    const int before = g_late_messages.load();
    LateResult r;
    r.removed = remove_queued_messages(w, msg::User, msg::User, nullptr);
    r.posted = post_message(w, msg::User, 0, 0);
    r.sent = send_message(w, msg::User, 0, 0);
    Message m;
    r.peeked = peek_message(m, 0, 0, 0, pm::Remove);
    r.timer = set_timer(w, 1, 10);
    r.destroyed = destroy_window(w);
    r.created = make_window();
    r.proc_calls = g_late_messages.load() - before;
    g_late.store(false);
    return r;
}

// At process exit the main thread's queue ends first, then static objects go in the reverse
// order of their construction; a failure there ends the process with an error.
struct ExitHolder {
    const char* name;
    Wnd window = 0;
    explicit ExitHolder(const char* n, Wnd w = 0) : name(n), window(w) {}
    ~ExitHolder() {
        if (window == 0) return;
        const LateResult r = call_late(window);
        if (!r.ok()) {
            std::fprintf(stderr, "%s: a late call reached the window system\n", name);
            std::_Exit(EXIT_FAILURE);
        }
    }
};

// Built before the window system, so it goes after it.
ExitHolder g_before_core("held from before the window system");

TEST(LateTeardown, WindowsHeldByStaticObjectsAreLeftAloneAtExit) {
    g_before_core.window = make_window();
    // Built after the window system and the queue, so it goes between the two.
    static ExitHolder after_core("held from after the window system", make_window());
    ASSERT_NE(g_before_core.window, 0u);
    ASSERT_NE(after_core.window, 0u);
    // Queued messages the late calls must not touch.
    EXPECT_TRUE(post_message(g_before_core.window, msg::User, 0, 0));
    EXPECT_TRUE(post_message(after_core.window, msg::User, 0, 0));
}

TEST(LateTeardown, ThreadObjectOutlivingItsQueue) {
    LateResult result;
    bool made = false;
    std::thread([&] {
        // Thread objects go in reverse order: this one, built before the queue, goes after it.
        thread_local struct Holder {
            Wnd window = 0;
            LateResult* out = nullptr;
            ~Holder() {
                if (window != 0 && out != nullptr) *out = call_late(window);
            }
        } holder;
        holder.out = &result;
        holder.window = make_window();
        made = holder.window != 0 && post_message(holder.window, msg::User, 0, 0);
    }).join();
    ASSERT_TRUE(made);
    EXPECT_FALSE(result.destroyed);
    EXPECT_FALSE(result.posted);
    EXPECT_EQ(result.sent, 0);
    EXPECT_EQ(result.removed, 0u);
    EXPECT_FALSE(result.peeked);
    EXPECT_EQ(result.timer, 0u);
    EXPECT_EQ(result.created, 0u);
    EXPECT_EQ(result.proc_calls, 0);
}

} // namespace
