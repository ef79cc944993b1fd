// The virtual screen: nothing is shown anywhere; the core's backing stores are the pixels, and
// the composed screen is made on request.
#include <algorithm>

#include "winsys/core.h"
#include "winsys/dialogs.h"
#include "winsys/headless/headless.h"

namespace winsys::detail {

namespace {

// Most surface and cursor calls have nothing to do here, because the core's backing stores already
// hold the pixels. What this class really keeps is the screen configuration, which
// configure_screen replaces under the core's lock, and the recorded message boxes, which have a
// mutex of their own.
class HeadlessBackend final : public Backend {
public:
    // headless_locked() takes 0 as proof that the object is of this class and casts on the
    // strength of it, so no other back end may return 0.
    int kind() const override { return 0; }

    void surface_create(WindowRec&) override {}
    void surface_destroy(WindowRec&) override {}
    void surface_show(WindowRec&, bool, bool) override {}
    void surface_bounds(WindowRec&) override {}
    void surface_present(WindowRec&, const Region&) override {}
    void surface_attributes(WindowRec&) override {}
    void surface_restack(const std::vector<Wnd>&) override {}
    void surface_title(WindowRec&) override {}
    void surface_focus(WindowRec*) override {}
    bool surface_embed(WindowRec&, std::uint64_t) override { return false; }
    std::uint64_t surface_native(const WindowRec&) const override { return 0; }

    // The virtual screen has a desktop behind the windows: clicking it deactivates the program,
    // as clicking another program would.
    bool desktop_takes_activation() const override { return true; }

    void pointer_capture(WindowRec*) override {}
    // Feeds the warp back as a raw Move, so hover and mouse-move messages follow as they do for an
    // injected move. place_pointer_locked gets here with the core's lock held and queue_raw_input
    // takes it again, so that lock has to be recursive.
    bool pointer_warp(TPoint screen) override {
        RawInput in;
        in.kind = RawInput::Kind::Move;
        in.pt = screen;
        queue_raw_input(std::move(in));
        return true;
    }
    void pointer_confine(const TRect*) override {}
    void cursor_show(Cursor, bool) override {}
    void* cursor_create(const std::uint32_t*, std::int32_t, std::int32_t, TPoint) override { return nullptr; }
    void* cursor_standard(int) override { return nullptr; }
    void cursor_destroy(void*) override {}

    // The list is never empty: without configured monitors the one default monitor is primary and
    // its work area is its whole bounds.
    std::vector<Monitor> monitors() override {
        if (!config.monitors.empty()) return config.monitors;
        Monitor m;
        m.bounds = TRect{0, 0, 1920, 1080};
        m.work_area = m.bounds;
        m.primary = true;
        return {m};
    }
    double refresh_hz() override { return config.refresh_hz; }
    int composition() override { return config.composition; }
    bool cursor_shadow() override { return config.cursor_shadow; }

    // The clipboard stays inside the program: publishing succeeds, ownership is claimed at all
    // times, and a fetch from outside finds nothing.
    bool clipboard_publish(std::uint32_t) override { return true; }
    bool clipboard_owned() override { return true; }
    std::optional<std::vector<std::uint8_t>> clipboard_fetch(std::uint32_t) override { return std::nullopt; }

    // Returns without running a modal loop, so a test goes straight on. The answer is id::Ok even
    // when the flags ask for a Cancel button.
    int message_box(Wnd owner, const std::u16string& text, const std::u16string& title,
                    std::uint32_t flags) override {
        std::lock_guard lock(boxes_m);
        boxes.push_back(headless::MessageBoxRecord{owner, title, text, flags});
        return id::Ok;
    }

    headless::ScreenConfig config;
    // Guards boxes alone. The readers below let go of the core's lock before they take this one.
    std::mutex boxes_m;
    std::vector<headless::MessageBoxRecord> boxes;
};

// The caller holds the core's lock. Null means that no back end is set or that another kind runs;
// the static_cast itself checks nothing.
HeadlessBackend* headless_locked() {
    Core& c = core();
    return c.backend && c.backend->kind() == 0 ? static_cast<HeadlessBackend*>(c.backend.get()) : nullptr;
}

// Puts one window pixel over the screen pixel below it. The result is opaque on every path, and
// the source's own alpha byte counts only for a layered window with per-pixel alpha. Adding 127
// before dividing by 255 rounds to the nearest value.
std::uint32_t blend(std::uint32_t dst, std::uint32_t src, const Surface& s, bool layered) {
    if (!layered) return src | 0xFF000000u;
    const std::uint32_t op = s.opacity;
    std::uint32_t out = 0xFF000000u;
    if (s.per_pixel_alpha) {
        // Premultiplied source over the screen, all scaled by the constant opacity.
        const std::uint32_t a = ((src >> 24) * op + 127) / 255;
        // With opacity 255, source 0x80400000 over white has a = 128; red becomes 64 + 127 = 191,
        // green and blue 0 + 127 = 127. The cap at 255 catches sources whose colour is larger than
        // their alpha allows, which would otherwise spill into the next channel.
        for (int sh = 0; sh < 24; sh += 8) {
            const std::uint32_t sc = (((src >> sh) & 0xFF) * op + 127) / 255;
            const std::uint32_t dc = (dst >> sh) & 0xFF;
            out |= std::min<std::uint32_t>(sc + (dc * (255 - a) + 127) / 255, 255) << sh;
        }
    } else {
        // A plain weighted mean: 200 over 100 at opacity 128 gives (25600 + 12700 + 127) / 255 =
        // 150. It cannot exceed 255, so no cap is needed.
        for (int sh = 0; sh < 24; sh += 8) {
            const std::uint32_t sc = (src >> sh) & 0xFF, dc = (dst >> sh) & 0xFF;
            out |= ((sc * op + dc * (255 - op) + 127) / 255) << sh;
        }
    }
    return out;
}

} // namespace

std::unique_ptr<Backend> make_headless_backend() {
    return std::make_unique<HeadlessBackend>();
}

} // namespace winsys::detail

namespace winsys::headless {

using namespace detail;

bool active() {
    Core& c = core();
    Lock lock(c.m);
    return headless_locked() != nullptr;
}

// Replaces the whole configuration at once. No message is sent from here; the new values show when
// the back end is next asked for them.
bool configure_screen(const ScreenConfig& config) {
    Core& c = core();
    Lock lock(c.m);
    HeadlessBackend* h = headless_locked();
    if (h == nullptr) return false;
    h->config = config;
    return true;
}

namespace {

// Shared end of the inject functions. True means the event was queued, not that a window has seen
// it: routing happens when a thread retrieves its input.
bool inject(RawInput in) {
    if (!active()) return false;
    queue_raw_input(std::move(in));
    return true;
}

} // namespace

bool inject_mouse_move(TPoint screen) {
    RawInput in;
    in.kind = RawInput::Kind::Move;
    in.pt = screen;
    return inject(std::move(in));
}

bool inject_button(Button button, bool down) {
    RawInput in;
    in.kind = RawInput::Kind::Button;
    // The enum's order gives 0 to 4, the same numbers that button_messages and the bits of the
    // core's button mask use, so it must not be rearranged.
    in.button = static_cast<int>(button);
    in.down = down;
    return inject(std::move(in));
}

bool inject_wheel(std::int32_t delta, bool horizontal) {
    RawInput in;
    in.kind = RawInput::Kind::Wheel;
    in.delta = delta;
    in.horizontal = horizontal;
    return inject(std::move(in));
}

bool inject_key(int vk, bool down, char16_t ch) {
    RawInput in;
    in.kind = RawInput::Kind::Key;
    in.vk = vk;
    in.down = down;
    in.ch = ch;
    return inject(std::move(in));
}

bool inject_touch(const std::vector<TouchInput>& inputs) {
    RawInput in;
    in.kind = RawInput::Kind::Touch;
    in.touches = inputs;
    return inject(std::move(in));
}

std::vector<std::uint32_t> read_screen(const TRect& area) {
    Core& c = core();
    Lock lock(c.m);
    if (headless_locked() == nullptr || rect_empty(area)) return {};
    const std::int32_t w = area.Width(), h = area.Height();
    // Starts as opaque black, which stays wherever no window covers the area. Widening one factor
    // first keeps the product out of 32-bit arithmetic.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0xFF000000u);
    // The core lists top-levels front to back, so walking it in reverse paints the lower windows
    // first and lets the upper ones cover or blend with them.
    for (auto it = c.tops.rbegin(); it != c.tops.rend(); ++it) {
        const WindowRec* win = c.find(*it);
        if (win == nullptr || !win->surface || !(win->style & style::Visible)) continue;
        const Surface& s = *win->surface;
        // Clipped to the surface's size rather than the window's bounds, so no pixel is read
        // outside the store even when the two differ.
        const TRect part =
            intersect_rects(area, TRect{win->bounds.Left, win->bounds.Top, win->bounds.Left + s.width,
                                        win->bounds.Top + s.height});
        const bool layered = (win->ex_style & ex_style::Layered) != 0;
        for (std::int32_t y = part.Top; y < part.Bottom; ++y) {
            for (std::int32_t x = part.Left; x < part.Right; ++x) {
                const TPoint local{x - win->bounds.Left, y - win->bounds.Top};
                if (win->shape && !win->shape->contains(local)) continue;
                // For an area at (100, 50) that is 200 wide, screen point (103, 52) lands at index
                // 2 * 200 + 3 = 403.
                std::uint32_t& d = out[static_cast<std::size_t>(y - area.Top) * w + (x - area.Left)];
                d = blend(d, s.pixels[static_cast<std::size_t>(local.Y) * s.width + local.X], s, layered);
            }
        }
    }
    return out;
}

// Returns raw stored values: opacity, shape and windows lying above play no part. The result has
// the window's full size, and pixels outside the top-level's store stay 0.
std::vector<std::uint32_t> window_pixels(Wnd window) {
    Core& c = core();
    Lock lock(c.m);
    WindowRec* w = c.find(window);
    if (headless_locked() == nullptr || w == nullptr) return {};
    WindowRec* top = root_locked(*w);
    if (!top->surface) return {};
    const Surface& s = *top->surface;
    const TPoint o = origin_in_root_locked(*w);
    std::vector<std::uint32_t> out(
        static_cast<std::size_t>(std::max(w->width(), 0)) * std::max(w->height(), 0), 0);
    for (std::int32_t y = 0; y < w->height(); ++y)
        for (std::int32_t x = 0; x < w->width(); ++x) {
            // A child may stick out of its top-level: with an origin of -5, its first five columns
            // map to -5 to -1 and are skipped.
            const std::int32_t sx = x + o.X, sy = y + o.Y;
            if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height)
                out[static_cast<std::size_t>(y) * w->width() + x] =
                    s.pixels[static_cast<std::size_t>(sy) * s.width + sx];
        }
    return out;
}

// The core's lock is held just to find the back end. The list is copied while boxes_m is held, so
// a box recorded meanwhile by another thread cannot disturb the copy.
std::vector<MessageBoxRecord> message_boxes() {
    Core& c = core();
    HeadlessBackend* h;
    {
        Lock lock(c.m);
        h = headless_locked();
    }
    if (h == nullptr) return {};
    std::lock_guard lock(h->boxes_m);
    return h->boxes;
}

void clear_message_boxes() {
    Core& c = core();
    HeadlessBackend* h;
    {
        Lock lock(c.m);
        h = headless_locked();
    }
    if (h == nullptr) return;
    std::lock_guard lock(h->boxes_m);
    h->boxes.clear();
}

} // namespace winsys::headless
