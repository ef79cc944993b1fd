// Test windows that record what they receive and paint a solid colour, and a pump.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "winsys/headless/headless.h"
#include "winsys/winsys.h"

namespace winsys_test {

using namespace winsys;

// Both the log and the script of a test window: recorder_proc appends to the vectors and reads the
// other fields to choose its replies. Windows hold its address as user data, so it must stay in
// place until they are destroyed.
struct Recorder {
    std::vector<Message> messages;
    std::vector<Region> paints; // clip of every paint
    std::uint32_t colour = 0xFF808080u;
    LResult hit = hit::Client;
    LResult mouse_activate = 0; // 0: default
    // Paint messages are still recorded and validated, but no pixels are written.
    bool validate_only = false;

    int count(Msg m) const {
        int n = 0;
        for (const Message& x : messages) n += x.message == m;
        return n;
    }
    // Newest match or null. The pointer goes into the vector, so another recorded message or
    // clear() may invalidate it.
    const Message* last(Msg m) const {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->message == m) return &*it;
        return nullptr;
    }
    void clear() {
        messages.clear();
        paints.clear();
    }
};

inline LResult recorder_proc(Wnd w, Msg m, WParam wp, LParam lp) {
    auto* r = static_cast<Recorder*>(user_data(w));
    // Without a Recorder attached there is nowhere to log, so the message just gets default
    // handling.
    if (r == nullptr) return default_window_proc(w, m, wp, lp);
    Message rec;
    rec.window = w;
    rec.message = m;
    rec.wparam = wp;
    rec.lparam = lp;
    r->messages.push_back(rec);
    switch (m) {
    case msg::Paint: {
        PaintInfo info;
        begin_paint(w, info);
        r->paints.push_back(info.clip);
        if (!r->validate_only) {
            // The clip is in client coordinates; adding the target's origin turns them into rows
            // and columns of its pixels.
            for (const TRect& rc : info.clip.rects())
                for (int y = rc.Top; y < rc.Bottom; ++y)
                    for (int x = rc.Left; x < rc.Right; ++x)
                        info.target.row(y + info.target.origin.Y)[x + info.target.origin.X] = r->colour;
        }
        end_paint(w, info);
        return 0;
    }
    case msg::NcHitTest:
        return r->hit;
    case msg::MouseActivate:
        if (r->mouse_activate) return r->mouse_activate;
        break;
    default:
        break;
    }
    return default_window_proc(w, m, wp, lp);
}

inline void ensure_classes() {
    // The static's initialiser runs once, so repeated make() calls do not register the classes
    // again.
    static const bool done = [] {
        register_class(WindowClass{u"Rec", recorder_proc, 0, 0});
        register_class(WindowClass{u"RecDbl", recorder_proc, class_style::DoubleClicks, 0});
        return true;
    }();
    (void)done;
}

inline Wnd make(Recorder& r, TRect bounds, Wnd parent = 0, std::uint32_t style = style::Visible,
                std::uint32_t ex = 0, std::u16string_view cls = u"Rec") {
    ensure_classes();
    CreateParams p;
    p.class_name = cls;
    p.bounds = bounds;
    p.parent = parent;
    p.style = style;
    p.ex_style = ex;
    p.user_data = &r;
    return create_window(p);
}

// Dispatches everything pending; returns the count.
inline int pump() {
    int n = 0;
    Message m;
    // Messages posted by a handler are dispatched in the same run, as the loop ends only when a
    // peek finds nothing.
    while (peek_message(m, 0, 0, 0, pm::Remove)) {
        translate_message(m);
        dispatch_message(m);
        ++n;
    }
    return n;
}

inline std::uint32_t screen_pixel(int x, int y) {
    auto px = headless::read_screen(Bounds(x, y, 1, 1));
    // An empty read gives 0, which differs from opaque black, 0xFF000000.
    return px.empty() ? 0 : px[0];
}

} // namespace winsys_test
