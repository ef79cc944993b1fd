/*
 * Runs an instance's editor inside a host window and draws a strip with the live outputs below it.
 * run_host_window opens the window, loops until closing_ is set, then closes in a fixed order.
 * Keys and the close button only raise that flag, so the teardown happens in one place. The ticker
 * feeds values into the host object's atomics, which the loop prints and the strip draws without
 * further locking. Cairo's leftovers are released once the window object is gone.
 */
#include "host/host_window.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <stdexcept>

#include "host/host_object.h"
#include "host/plugin_library.h"
#include "host/state_file.h"
#include "winsys/keys.h"
#include "winsys/messages.h"
#include "winsys/paint.h"
#include "winsys/window.h"

namespace host {

namespace {

constexpr char16_t kClassName[] = u"XYHostWindow";
constexpr int kStripHeight = 40;

// Keeps references to everything it is given, so those objects must outlive it. The window stores
// a pointer to this object as its user data, so it must stay at one address while the window
// exists.
class HostWindow {
public:
    HostWindow(const PluginLibrary& library, const PluginInstance& instance, HostObject& host,
               const WindowRun& run, std::ostream& out)
        : library_(library), instance_(instance), host_(host), run_(run), out_(out), ticker_(instance, host) {
    }

    bool open();
    void loop();
    void close();

    static winsys::LResult proc(winsys::Wnd w, winsys::Msg m, winsys::WParam wp, winsys::LParam lp);

private:
    void key(int code);
    void paint();
    void draw_strip(uint32_t* pixels, int stride, int width);
    void set_playing(bool playing);
    void save(const char* why);

    const PluginLibrary& library_;
    const PluginInstance& instance_;
    HostObject& host_;
    const WindowRun& run_;
    std::ostream& out_;
    Ticker ticker_;
    winsys::Wnd window_ = 0;
    // The size used when the instance reports none.
    int editor_width_ = 239;
    int editor_height_ = 352;
    bool playing_ = false;
    bool closing_ = false;
    std::string status_;
    // Matches the host object's value before the first output, so nothing is printed until an
    // output differs from -1.
    intptr_t printed_[2] = {-1, -1};
};

// The static makes the registration happen once per process and keeps its result, a failure
// included. Finding the class already registered under this name counts as success.
bool register_class() {
    static const bool ok = [] {
        winsys::WindowClass cls;
        cls.name = kClassName;
        cls.proc = &HostWindow::proc;
        return winsys::register_class(cls) || winsys::find_class(kClassName).has_value();
    }();
    return ok;
}

bool HostWindow::open() {
    if (!register_class()) return false;
    // The editor's size at the display's scale.
    if (const EditorSize size = editor_size(instance_); size.width > 0) {
        editor_width_ = size.width;
        editor_height_ = size.height;
    }
    winsys::CreateParams p;
    p.class_name = kClassName;
    p.title = u"Vornex X-Y controller \u2013 Space plays or pauses, S saves, Esc closes";
    p.style = winsys::style::Visible | winsys::style::ClipChildren;
    // The strip adds its height below the editor: at the default size the window asks for 239 by
    // 392.
    p.bounds = Bounds(120, 120, editor_width_, editor_height_ + kStripHeight);
    p.user_data = this;
    window_ = winsys::create_window(p);
    if (!window_) return false;
    // Hands the window to the instance, so it has to exist first; close() sends 0 with the same
    // command to undo this.
    instance_.host_command(0, 0, static_cast<intptr_t>(window_));
    set_playing(true);
    return true;
}

// Wakes often enough to notice closing_, while two separate timers limit the repainting and the
// printing.
void HostWindow::loop() {
    using clock = std::chrono::steady_clock;
    const auto begin = clock::now();
    auto last_strip = begin;
    auto last_print = begin;
    while (!closing_) {
        library_.pump(15);
        const auto now = clock::now();
        if (now - last_strip >= std::chrono::milliseconds(50)) {
            // Only the strip is invalidated, which leaves the editor's area alone. The right edge
            // of 10000 simply lies beyond the window's width.
            const TRect strip{0, editor_height_, 10000, editor_height_ + kStripHeight};
            winsys::invalidate_rect(window_, &strip, false);
            last_strip = now;
        }
        if (now - last_print >= std::chrono::duration<double, std::milli>(run_.print_every_ms)) {
            const intptr_t x = host_.output(0), y = host_.output(1);
            // Compared with the last printed pair, so a value that moves and returns between two
            // checks leaves no line.
            if (x != printed_[0] || y != printed_[1]) {
                out_ << "X " << x << "   Y " << y << std::endl;
                printed_[0] = x;
                printed_[1] = y;
            }
            // Reset even when nothing was printed, so the next check waits a full interval.
            last_print = now;
        }
        if (run_.seconds > 0 && now - begin >= std::chrono::duration<double>(run_.seconds)) closing_ = true;
        // Ends the loop too when the window was destroyed by some path other than closing_.
        if (!winsys::is_window(window_)) closing_ = true;
    }
}

// The order matters: the ticks stop first, then the editor lets go of the window, then the state
// is saved while the instance still exists, and the window goes last. The final pump handles
// messages left over from the destruction while this object can still receive them.
void HostWindow::close() {
    set_playing(false);
    instance_.host_command(0, 0, 0);
    save("on exit");
    if (winsys::is_window(window_)) winsys::destroy_window(window_);
    library_.pump(0);
    window_ = 0;
}

void HostWindow::set_playing(bool playing) {
    // Makes repeated calls harmless: close() may ask for a stop when Space has already paused the
    // ticker.
    if (playing == playing_) return;
    playing_ = playing;
    if (playing)
        ticker_.start(run_.tempo, UINT64_MAX, true);
    else
        ticker_.stop();
}

// A failed save is reported and swallowed, so close() still goes on to destroy the window. With no
// state file it returns early and leaves the status text as it was.
void HostWindow::save(const char* why) {
    if (run_.state_file.empty()) return;
    try {
        const size_t bytes = save_state_file(instance_, run_.state_file);
        status_ = "saved";
        out_ << "saved " << bytes << " bytes to " << run_.state_file << " " << why << std::endl;
    } catch (const std::exception& e) {
        status_ = "not saved";
        out_ << "xyhost: " << e.what() << std::endl;
    }
}

// Letters arrive as key codes equal to their capitals, so 'S' matches with or without Shift. The
// strip is invalidated after each key, which shows a new play state or save result without waiting
// for the loop's 50 ms timer.
void HostWindow::key(int code) {
    if (code == winsys::vk::Space) {
        set_playing(!playing_);
    } else if (code == 'S') {
        save("on a key");
    } else if (code == winsys::vk::Escape || code == 'Q') {
        closing_ = true;
    }
    const TRect strip{0, editor_height_, 10000, editor_height_ + kStripHeight};
    winsys::invalidate_rect(window_, &strip, false);
}

winsys::LResult HostWindow::proc(winsys::Wnd w, winsys::Msg m, winsys::WParam wp, winsys::LParam lp) {
    auto* self = static_cast<HostWindow*>(winsys::user_data(w));
    // Messages can arrive before the user data is attached; without an object they get the default
    // handling.
    if (!self) return winsys::default_window_proc(w, m, wp, lp);
    switch (m) {
    case winsys::msg::Close:
        // The window manager's close button: the loop ends and closes everything in order.
        self->closing_ = true;
        return 0;
    case winsys::msg::KeyDown:
        self->key(static_cast<int>(wp));
        return 0;
    case winsys::msg::EraseBackground:
        // Nonzero claims the background is already erased, which avoids flicker; paint() covers
        // the whole strip anyway.
        return 1;
    case winsys::msg::Paint:
        self->paint();
        return 0;
    default:
        return winsys::default_window_proc(w, m, wp, lp);
    }
}

void HostWindow::paint() {
    winsys::PaintInfo info;
    if (!winsys::begin_paint(window_, info)) return;
    const winsys::PixelTarget& t = info.target;
    const TRect client = winsys::client_rect(window_);
    const int width = client.Right - client.Left;
    // The strip, drawn whole into a buffer of its own and copied where the paint may go.
    std::vector<uint32_t> strip(static_cast<size_t>(width) * kStripHeight);
    // The stride is in bytes, four for each 32-bit pixel.
    draw_strip(strip.data(), width * 4, width);
    for (int y = 0; y < kStripHeight; ++y) {
        // Moves a strip row into the target's coordinates: with an origin of 0 and an editor 352
        // high, strip row 5 lands on row 357.
        const int ty = t.origin.Y + editor_height_ + y;
        if (ty < t.clip.Top || ty >= t.clip.Bottom) continue;
        uint32_t* row = t.row(ty);
        for (int x = 0; x < width; ++x) {
            const int tx = t.origin.X + x;
            // The pixels are written directly, so nothing but these tests keeps the copy inside
            // the clip rectangle.
            if (tx >= t.clip.Left && tx < t.clip.Right) row[tx] = strip[static_cast<size_t>(y) * width + x];
        }
    }
    winsys::end_paint(window_, info);
}

void HostWindow::draw_strip(uint32_t* pixels, int stride, int width) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, kStripHeight, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0x26 / 255.0, 0x28 / 255.0, 0x2E / 255.0);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11.0);
    // The two outputs as meters with their figures, then the play state and the tempo.
    const double half = width / 2.0;
    for (int axis = 0; axis < 2; ++axis) {
        // Full scale is 65536, so an output of 32768 fills half the meter. The initial -1 is
        // clamped to an empty bar, while the figure beside it still shows the raw value.
        const double v = std::clamp(static_cast<double>(host_.output(axis)), 0.0, 65536.0) / 65536.0;
        const double x = 8 + axis * half;
        // The 70 pixels left over hold the axis letter and the figure. At a width of 239, half is
        // 119.5 and each meter 49.5 wide; the Y meter runs from 139.5 to 189 and its figure starts
        // at 193.
        const double meter = half - 70;
        cairo_set_source_rgb(cr, 0.85, 0.87, 0.9);
        cairo_move_to(cr, x, 15);
        cairo_show_text(cr, axis == 0 ? "X" : "Y");
        cairo_set_source_rgb(cr, 0.18, 0.19, 0.22);
        cairo_rectangle(cr, x + 12, 7, meter, 8);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.45, 0.72, 0.95);
        cairo_rectangle(cr, x + 12, 7, meter * v, 8);
        cairo_fill(cr);
        char text[24];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(host_.output(axis)));
        cairo_set_source_rgb(cr, 0.85, 0.87, 0.9);
        cairo_move_to(cr, x + 16 + meter, 15);
        cairo_show_text(cr, text);
    }
    char line[96];
    std::snprintf(line, sizeof line, "%s   %.0f BPM, %d ticks a quarter%s%s",
                  playing_ ? "\u25B6 playing" : "\u275A\u275A paused", run_.tempo.beats_per_minute,
                  run_.tempo.ticks_per_quarter, status_.empty() ? "" : "   ", status_.c_str());
    cairo_set_source_rgb(cr, 0.62, 0.65, 0.7);
    cairo_move_to(cr, 8, 33);
    cairo_show_text(cr, line);
    cairo_destroy(cr);
    // Makes sure the drawing has reached the caller's buffer, which paint() reads next.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

} // namespace

bool run_host_window(const PluginLibrary& library, const PluginInstance& instance, HostObject& host,
                     const WindowRun& run, std::ostream& out) {
    {
        // The inner scope destroys the window object, and its ticker with it, before Cairo's
        // static data is reset.
        HostWindow window(library, instance, host, run, out);
        if (!window.open()) return false;
        window.loop();
        window.close();
    }
    // The strip's text left fonts in Cairo's caches and the default font configuration behind
    // them; nothing of Cairo lives on, so both go (the plug-in's fonts keep a configuration of
    // their own).
    cairo_debug_reset_static_data();
    FcFini();
    return true;
}

} // namespace host
