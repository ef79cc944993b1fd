/*
 * Offers the window system to C callers, and each exported function catches all exceptions so that
 * none crosses into C. Host windows share one class, registered at the first creation, which also
 * tells the destroy call which windows it may touch. Injected input only waits in a queue until
 * messages are retrieved, so a host injects, pumps and then reads the screen.
 */
#include "winsys/host_api.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "util/utf.h"
#include "winsys/core.h"
#include "winsys/headless/headless.h"
#include "winsys/messages.h"
#include "winsys/queue.h"
#include "winsys/window.h"

namespace {

using namespace winsys;

constexpr char16_t kHostClass[] = u"WinsysHostWindow";

LResult host_proc(Wnd w, Msg m, WParam wp, LParam lp) {
    return default_window_proc(w, m, wp, lp);
}

// The static runs the registration once, even with several threads, and keeps its result, a
// failure included. A class that already exists under the name counts as success.
bool ensure_host_class() {
    static const bool ok = [] {
        WindowClass cls;
        cls.name = kHostClass;
        cls.proc = host_proc;
        cls.style = class_style::DoubleClicks;
        return register_class(cls) || find_class(kHostClass).has_value();
    }();
    return ok;
}

int dispatch_pending() {
    int n = 0;
    Message m;
    while (peek_message(m, 0, 0, 0, pm::Remove)) {
        // The C loop has no quit state of its own.
        if (m.message == msg::Quit) continue;
        translate_message(m);
        dispatch_message(m);
        ++n;
    }
    return n;
}

} // namespace

extern "C" {

int winsys_backend(void) {
    try {
        detail::Core& c = detail::core();
        detail::Lock lock(c.m);
        return c.backend->kind();
    } catch (...) {
        return 0;
    }
}

uintptr_t winsys_create_host_window(int x, int y, int width, int height, const char* title) {
    try {
        if (width <= 0 || height <= 0 || !ensure_host_class()) return 0;
        const std::u16string t = title ? utf8_to_utf16(title) : std::u16string{};
        CreateParams p;
        p.class_name = kHostClass;
        p.title = t;
        p.style = style::Visible | style::ClipChildren;
        p.bounds = Bounds(x, y, width, height);
        return create_window(p);
    } catch (...) {
        return 0;
    }
}

void winsys_destroy_window(uintptr_t window) {
    try {
        // A handle of any other window class is ignored.
        if (window_class_name(window) == kHostClass) destroy_window(window);
    } catch (...) {}
}

int winsys_pump(int timeout_ms) {
    try {
        using clock = std::chrono::steady_clock;
        const auto deadline = clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
        int n = dispatch_pending();
        while (timeout_ms > 0) {
            // The rest is worked out anew each round, so a steady stream of messages cannot push
            // the deadline back. Less than a whole millisecond left counts as none.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            if (left <= 0) break;
            wait_message(static_cast<std::int32_t>(left));
            n += dispatch_pending();
        }
        return n;
    } catch (...) {
        return 0;
    }
}

int winsys_inject_mouse(int x, int y, int buttons, int wheel) {
    try {
        if (!headless::active()) return -1;
        // Queued first, because buttons and the wheel act where the last routed move left the
        // pointer.
        headless::inject_mouse_move(TPoint{x, y});
        // The index is the bit in buttons: 5 asks for left and middle down, right up.
        static constexpr headless::Button order[3] = {headless::Button::Left, headless::Button::Right,
                                                      headless::Button::Middle};
        // Buttons already in the asked state make no event.
        for (int i = 0; i < 3; ++i) headless::inject_button(order[i], (buttons >> i) & 1);
        if (wheel != 0) headless::inject_wheel(wheel, false);
        return 0;
    } catch (...) {
        return -1;
    }
}

int winsys_read_screen(void* bgra, int x, int y, int width, int height) {
    try {
        if (!headless::active()) return -1;
        if (bgra == nullptr || width <= 0 || height <= 0) return -1;
        const auto px = headless::read_screen(Bounds(x, y, width, height));
        // The caller's buffer must hold width * height * 4 bytes; a 2 × 2 area copies 16.
        std::memcpy(bgra, px.data(), px.size() * 4);
        return 0;
    } catch (...) {
        return -1;
    }
}

} // extern "C"
