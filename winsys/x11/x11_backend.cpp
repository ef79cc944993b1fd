// The X11 back end: one X window per top-level surface, blits with XPutImage, ARGB visuals for
// layered and popup windows, Xcursor shapes, XFixes cursor hiding, XRandR monitors.
//
// Threads: one reader thread per connection waits on the X socket, drains events under the
// display lock and then hands them to the core (raw input, exposures from the backing store,
// close requests as posted messages). It never holds the display lock while taking the core
// lock, so window threads may call Xlib with the core lock held.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

#include "util/utf.h"
#include "winsys/core.h"
#include "winsys/dialogs.h"
#include "winsys/keys.h"
#include "winsys/messages.h"
#include "winsys/x11/x11_clipboard.h"
#include "winsys/x11/x11_keys.h"

namespace winsys::detail {

namespace {

// Stands in for Xlib's default error handler, which prints the error and ends the process. A
// request can fail simply because its window has gone in the meantime, for example a native parent
// that belongs to another program. Xlib ignores the returned value.
int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

// The X side of one top-level window, made in surface_create and dropped in surface_destroy. The
// visual and depth of an X window cannot change once it exists, so argb and depth stay as they
// were chosen at creation, even when the window's styles change later.
struct XSurface {
    ::Window xwin = 0;
    GC gc = nullptr;
    // Must match the depth of the X window, because surface_present builds its images with it and
    // XPutImage refuses an image of another depth.
    int depth = 24;
    bool argb = false;
    bool override_redirect = false;
    // Follows the last show or hide request, not the server's confirmation. surface_focus and
    // pointer_capture test it because X rejects both for a window that is not viewable.
    bool mapped = false;
};

// The core calls the surface, pointer, cursor and clipboard methods, which look up the X window by
// handle in surfaces_ and send requests. In the other direction read_loop collects events, and
// handle maps the X window back to a handle through by_xwin_ and queues raw input. The two maps
// have to change together. Clipboard transfers take a separate path: selection_event runs on the
// reader thread and wakes a waiting clipboard_fetch through fetch_m_ and fetch_cv_.
class X11Backend final : public Backend {
public:
    // Takes over the connection, which the destructor closes. Atoms, extension flags and the
    // selection window are set up before the reader thread starts, because that thread uses them
    // without a lock.
    explicit X11Backend(Display* dpy) : dpy_(dpy) {
        screen_ = DefaultScreen(dpy_);
        root_ = RootWindow(dpy_, screen_);
        XVisualInfo vi;
        if (XMatchVisualInfo(dpy_, screen_, 32, TrueColor, &vi)) {
            argb_visual_ = vi.visual;
            // A window whose visual differs from its parent's needs a colormap made for that
            // visual, otherwise XCreateWindow fails with BadMatch.
            argb_colormap_ = XCreateColormap(dpy_, root_, argb_visual_, AllocNone);
        }
        wm_protocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        wm_delete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
        net_wm_name_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
        utf8_string_ = XInternAtom(dpy_, "UTF8_STRING", False);
        opacity_atom_ = XInternAtom(dpy_, "_NET_WM_WINDOW_OPACITY", False);
        workarea_atom_ = XInternAtom(dpy_, "_NET_WORKAREA", False);
        int ev = 0, err = 0;
        has_shape_ = XShapeQueryExtension(dpy_, &ev, &err);
        has_fixes_ = XFixesQueryExtension(dpy_, &ev, &err);
        has_randr_ = XRRQueryExtension(dpy_, &ev, &err);
        clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
        targets_ = XInternAtom(dpy_, "TARGETS", False);
        image_bmp_ = XInternAtom(dpy_, "image/bmp", False);
        transfer_ = XInternAtom(dpy_, "WINSYS_CLIPBOARD", False);
        // Never mapped. It exists to own the clipboard selection and to receive converted data, so
        // both work without any visible window.
        selection_win_ = XCreateSimpleWindow(dpy_, root_, -10, -10, 1, 1, 0, 0, 0);
        int xi_event = 0, xi_error = 0;
        // Touch events came with version 2.2 of the input extension. XIQueryVersion writes the
        // supported version back into major and minor, so a server that answers 2.1 leaves
        // has_touch_ false.
        if (XQueryExtension(dpy_, "XInputExtension", &xi_opcode_, &xi_event, &xi_error)) {
            int major = 2, minor = 2;
            has_touch_ = XIQueryVersion(dpy_, &major, &minor) == Success && (major > 2 || minor >= 2);
        }
        // Without a pipe both ends stay -1, and read_loop then polls the X socket alone and
        // notices stop_ at its next timeout.
        if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
        reader_ = std::thread([this] { read_loop(); });
    }

    // The order matters: set stop_, wake the poll with one byte, join the reader, and close the
    // connection only then, because the reader uses dpy_ until it ends.
    ~X11Backend() override {
        stop_ = true;
        if (wake_[1] >= 0) {
            const char c = 0;
            (void)!write(wake_[1], &c, 1);
        }
        if (reader_.joinable()) reader_.join();
        if (wake_[0] >= 0) close(wake_[0]), close(wake_[1]);
        XCloseDisplay(dpy_);
    }

    int kind() const override { return 1; }

    // Creates the X window unmapped; surface_show maps it. A Popup that also has TopMost,
    // ToolWindow or NoActivate becomes override-redirect, which means the window manager neither
    // frames nor places it. Such popups and layered windows get the 32-bit visual if the screen
    // has one.
    void surface_create(WindowRec& top) override {
        XSurface s;
        const bool popup = (top.style & style::Popup) &&
                           (top.ex_style & (ex_style::TopMost | ex_style::ToolWindow | ex_style::NoActivate));
        s.override_redirect = popup;
        s.argb = argb_visual_ != nullptr && ((top.ex_style & ex_style::Layered) || popup);
        XSetWindowAttributes a{};
        // The border pixel has to be given explicitly: its default is copied from the parent,
        // which fails when the depths differ. A background pixmap of None stops the server from
        // painting exposed areas before surface_present fills them.
        unsigned long mask = CWEventMask | CWBorderPixel | CWBackPixmap | CWOverrideRedirect;
        a.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                       PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                       FocusChangeMask;
        a.border_pixel = 0;
        a.background_pixmap = None;
        a.override_redirect = popup ? True : False;
        Visual* visual = CopyFromParent;
        int depth = CopyFromParent;
        if (s.argb) {
            visual = argb_visual_;
            depth = 32;
            a.colormap = argb_colormap_;
            mask |= CWColormap;
        }
        // X rejects a width or height of 0, so an empty window still gets a 1 by 1 surface.
        s.xwin = XCreateWindow(dpy_, root_, top.bounds.Left, top.bounds.Top, std::max(top.width(), 1),
                               std::max(top.height(), 1), 0, depth, InputOutput, visual, mask, &a);
        s.depth = s.argb ? 32 : DefaultDepth(dpy_, screen_);
        s.gc = XCreateGC(dpy_, s.xwin, 0, nullptr);
        // With this protocol set, the window manager asks for a close by a client message, which
        // handle turns into msg::Close. Without it, closing the window could cut the whole
        // connection.
        XSetWMProtocols(dpy_, s.xwin, &wm_delete_, 1);
        XWMHints hints{};
        hints.flags = InputHint;
        // Tells the window manager not to give keyboard focus to NoActivate windows. surface_focus
        // makes the same exception for focus requested from this side.
        hints.input = (top.ex_style & ex_style::NoActivate) ? False : True;
        XSetWMHints(dpy_, s.xwin, &hints);
        // Host windows keep the size their program gave them.
        XSizeHints size{};
        size.flags = PPosition | PMinSize | PMaxSize;
        size.x = top.bounds.Left;
        size.y = top.bounds.Top;
        size.min_width = size.max_width = std::max(top.width(), 1);
        size.min_height = size.max_height = std::max(top.height(), 1);
        XSetWMNormalHints(dpy_, s.xwin, &size);
        // cursor_show reaches only the surfaces that exist when it runs, so a new one picks up the
        // current cursor here.
        if (native_cursor_) XDefineCursor(dpy_, s.xwin, native_cursor_);
        if (has_touch_) {
            // Raw touches come to the core, which makes mouse input of them for windows that do
            // not take touch themselves.
            unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
            XISetMask(bits, XI_TouchBegin);
            XISetMask(bits, XI_TouchUpdate);
            XISetMask(bits, XI_TouchEnd);
            XIEventMask m{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
            XISelectEvents(dpy_, s.xwin, &m, 1);
        }
        // Both maps must be filled before the two calls below, since surface_title and
        // surface_attributes find the X window through surfaces_ and would otherwise return
        // without doing anything.
        surfaces_[top.handle] = s;
        by_xwin_[s.xwin] = top.handle;
        surface_title(top);
        surface_attributes(top);
        XFlush(dpy_);
    }

    // Does nothing for a window without a surface. Events of this X window that are still waiting
    // are dropped in handle, because by_xwin_ no longer knows its id.
    void surface_destroy(WindowRec& top) override {
        auto it = surfaces_.find(top.handle);
        if (it == surfaces_.end()) return;
        by_xwin_.erase(it->second.xwin);
        XFreeGC(dpy_, it->second.gc);
        XDestroyWindow(dpy_, it->second.xwin);
        surfaces_.erase(it);
        XFlush(dpy_);
    }

    // Mapping is asynchronous: the server may not have the window on screen when this returns. If
    // the window is the active one, the MapNotify case in handle requests the focus again.
    void surface_show(WindowRec& top, bool shown, bool activate) override {
        XSurface* s = find(top.handle);
        if (s == nullptr) return;
        if (shown) {
            XMapRaised(dpy_, s->xwin);
        } else {
            XUnmapWindow(dpy_, s->xwin);
        }
        s->mapped = shown;
        XFlush(dpy_);
    }

    void surface_bounds(WindowRec& top) override {
        XSurface* s = find(top.handle);
        if (s == nullptr) return;
        XSizeHints size{};
        size.flags = PPosition | PMinSize | PMaxSize;
        size.min_width = size.max_width = std::max(top.width(), 1);
        size.min_height = size.max_height = std::max(top.height(), 1);
        // The hints fix the size by making minimum and maximum equal, so they are renewed before
        // the resize; a window manager holding the old ones could refuse the new size.
        XSetWMNormalHints(dpy_, s->xwin, &size);
        // top.bounds are screen coordinates, but X positions a window relative to its parent. An
        // embedded window is therefore placed at embed_origin_ inside its native parent.
        if (top.surface && top.surface->native_parent) {
            XMoveResizeWindow(dpy_, s->xwin, embed_origin_.X, embed_origin_.Y, std::max(top.width(), 1),
                              std::max(top.height(), 1));
        } else {
            XMoveResizeWindow(dpy_, s->xwin, top.bounds.Left, top.bounds.Top, std::max(top.width(), 1),
                              std::max(top.height(), 1));
        }
        XFlush(dpy_);
    }

    // Copies the dirty parts of the backing store to the X window, one image per rectangle. Areas
    // outside the store are clipped away, and a top-level without a store or an X window is
    // skipped.
    void surface_present(WindowRec& top, const Region& dirty) override {
        XSurface* s = find(top.handle);
        if (s == nullptr || !top.surface) return;
        const Surface& store = *top.surface;
        // The stored alpha is passed on only if the X window has an alpha channel, the store holds
        // per-pixel alpha and the window is still layered. In all other cases the pixels are made
        // opaque below.
        const bool keep_alpha = s->argb && store.per_pixel_alpha && (top.ex_style & ex_style::Layered);
        // Few large blits beat many small ones: fall back to the bounding box for ragged regions.
        std::vector<TRect> rects(dirty.rects().begin(), dirty.rects().end());
        // Up to 16 rectangles are sent one by one. With 17 or more, the bounding box goes out as
        // one image, including pixels that did not change; this is harmless because they come from
        // the same store.
        if (rects.size() > 16) rects = {dirty.bounds()};
        for (const TRect& r0 : rects) {
            // Keeps the row copies inside store.pixels when the dirty region reaches past the
            // store's edges.
            const TRect r = intersect_rects(r0, TRect{0, 0, store.width, store.height});
            if (rect_empty(r)) continue;
            std::vector<std::uint32_t> buf(static_cast<std::size_t>(r.Width()) * r.Height());
            for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
                const std::uint32_t* src = &store.pixels[static_cast<std::size_t>(y) * store.width + r.Left];
                std::uint32_t* dst = &buf[static_cast<std::size_t>(y - r.Top) * r.Width()];
                if (keep_alpha) {
                    std::memcpy(dst, src, static_cast<std::size_t>(r.Width()) * 4);
                } else {
                    // Fills the top byte, so 0x00336699 goes out as 0xFF336699. On a 32-bit visual
                    // an alpha of 0 would let a compositor show the window as transparent.
                    for (std::int32_t x = 0; x < r.Width(); ++x) dst[x] = src[x] | 0xFF000000u;
                }
            }
            // The rows in buf are packed without gaps, hence a stride of width times 4: a
            // rectangle 10 pixels wide has rows of 40 bytes.
            XImage* img = XCreateImage(dpy_, s->argb ? argb_visual_ : DefaultVisual(dpy_, screen_), s->depth,
                                       ZPixmap, 0, reinterpret_cast<char*>(buf.data()), r.Width(), r.Height(),
                                       32, r.Width() * 4);
            if (img == nullptr) continue;
            XPutImage(dpy_, s->xwin, s->gc, img, 0, 0, r.Left, r.Top, r.Width(), r.Height());
            // XDestroyImage also frees the data the image points to, and the storage of a vector
            // must not be released that way.
            img->data = nullptr; // the buffer is ours
            XDestroyImage(img);
        }
        XFlush(dpy_);
    }

    // Brings opacity, outline and input shape in line with the window's present state. Each has a
    // branch that resets it, so calling this again after a style or shape was removed takes the
    // old effect away.
    void surface_attributes(WindowRec& top) override {
        XSurface* s = find(top.handle);
        if (s == nullptr) return;
        const bool layered = (top.ex_style & ex_style::Layered) != 0;
        const std::uint8_t opacity = top.surface ? top.surface->opacity : 255;
        if (layered && opacity < 255) {
            // The property spans 32 bits, and multiplying repeats the opacity byte in all four:
            // 128 is 0x80 and becomes 0x80808080. Xlib expects format 32 data as unsigned long,
            // even where that type has 64 bits.
            const unsigned long v = static_cast<unsigned long>(opacity) * 0x01010101ul;
            XChangeProperty(dpy_, s->xwin, opacity_atom_, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&v), 1);
        } else {
            // A window without this property counts as fully opaque, so no value is written for
            // 255 or for windows that are not layered.
            XDeleteProperty(dpy_, s->xwin, opacity_atom_);
        }
        if (has_shape_) {
            if (top.shape) {
                std::vector<XRectangle> xr;
                for (const TRect& r : top.shape->rects())
                    xr.push_back(XRectangle{static_cast<short>(r.Left), static_cast<short>(r.Top),
                                            static_cast<unsigned short>(r.Width()),
                                            static_cast<unsigned short>(r.Height())});
                XShapeCombineRectangles(dpy_, s->xwin, ShapeBounding, 0, 0, xr.data(),
                                        static_cast<int>(xr.size()), ShapeSet, Unsorted);
            } else {
                // A mask of None removes the custom outline and gives the window its plain
                // rectangle back.
                XShapeCombineMask(dpy_, s->xwin, ShapeBounding, 0, 0, None, ShapeSet);
            }
            // Click-through: an empty input shape.
            if (layered && (top.ex_style & ex_style::Transparent)) {
                XShapeCombineRectangles(dpy_, s->xwin, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
            } else {
                // Restores the default input shape, so a window that loses Transparent or Layered
                // receives the mouse again.
                XShapeCombineMask(dpy_, s->xwin, ShapeInput, 0, 0, None, ShapeSet);
            }
        }
        XFlush(dpy_);
    }

    // Takes handles from the top down, the order XRestackWindows expects. That call leaves the
    // first window in place and stacks the others beneath it, so fewer than two surfaces need no
    // request. Handles without a surface are left out.
    void surface_restack(const std::vector<Wnd>& top_first) override {
        std::vector<::Window> wins;
        for (Wnd w : top_first)
            if (XSurface* s = find(w)) wins.push_back(s->xwin);
        if (wins.size() > 1) XRestackWindows(dpy_, wins.data(), static_cast<int>(wins.size()));
        XFlush(dpy_);
    }

    // Writes the title twice: as UTF-8 in _NET_WM_NAME for window managers that read it, and
    // through XStoreName for those that know only the older property.
    void surface_title(WindowRec& top) override {
        XSurface* s = find(top.handle);
        if (s == nullptr) return;
        const std::string t = utf16_to_utf8(top.title);
        XChangeProperty(dpy_, s->xwin, net_wm_name_, utf8_string_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
        XStoreName(dpy_, s->xwin, t.c_str());
    }

    // A null window leaves the focus where it is. X reports an error when focus is set on a window
    // that is not viewable, so unmapped surfaces are skipped and get their turn on MapNotify.
    void surface_focus(WindowRec* top) override {
        if (top == nullptr) return;
        XSurface* s = find(top->handle);
        if (s == nullptr || !s->mapped || (top->ex_style & ex_style::NoActivate)) return;
        XSetInputFocus(dpy_, s->xwin, RevertToParent, CurrentTime);
        XFlush(dpy_);
    }

    // Moves the X window under the native parent, or back under the root window when native_parent
    // is 0. The surface keeps its id, so surfaces_ and by_xwin_ stay valid.
    bool surface_embed(WindowRec& top, std::uint64_t native_parent) override {
        XSurface* s = find(top.handle);
        if (s == nullptr) return false;
        const ::Window parent = native_parent ? static_cast<::Window>(native_parent) : root_;
        XReparentWindow(dpy_, s->xwin, parent, 0, 0);
        embed_origin_ = TPoint{0, 0};
        // The core routes by screen position, so learn where the window now is.
        ::Window child;
        int x = 0, y = 0;
        XSync(dpy_, False);
        XTranslateCoordinates(dpy_, s->xwin, root_, 0, 0, &x, &y, &child);
        // Only the position is new; width and height are read from the old bounds before the
        // assignment replaces them. On the way back to the desktop the bounds are left alone.
        if (native_parent) top.bounds = TRect{x, y, x + top.width(), y + top.height()};
        // Mapping a window that is mapped already has no effect, so this needs no check of its
        // present state.
        if (top.style & style::Visible) XMapWindow(dpy_, s->xwin);
        XFlush(dpy_);
        return true;
    }

    std::uint64_t surface_native(const WindowRec& top) const override {
        auto it = surfaces_.find(top.handle);
        return it == surfaces_.end() ? 0 : it->second.xwin;
    }

    // Grabs the pointer for a mapped surface, so moves and buttons keep arriving while the pointer
    // is outside it. Null, an unknown window or an unmapped one releases the grab instead.
    void pointer_capture(WindowRec* top) override {
        XSurface* s = top ? find(top->handle) : nullptr;
        if (s != nullptr && s->mapped) {
            // True for owner_events means that events over another surface of this program are
            // still reported for that surface; only those from elsewhere go to the grabbing
            // window.
            XGrabPointer(dpy_, s->xwin, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        } else {
            XUngrabPointer(dpy_, CurrentTime);
        }
        XFlush(dpy_);
    }

    // Records which request moves the pointer, for queue_move to compare with. If the warp is
    // request 500, a motion event with serial 499 was made before it and is dropped, while one
    // with serial 500 counts.
    bool pointer_warp(TPoint screen) override {
        // Events carry the serial of the last request the server had processed: motion older
        // than the warp has a smaller one.
        XLockDisplay(dpy_);
        // The display lock spans both calls: a request sent by another thread in between would
        // take this number, and the recorded serial would not be the warp's.
        warp_serial_ = NextRequest(dpy_);
        XWarpPointer(dpy_, None, root_, 0, 0, 0, 0, screen.X, screen.Y);
        XUnlockDisplay(dpy_);
        XFlush(dpy_);
        return true;
    }

    // Null lifts the limit. The rectangle is copied, so the caller's need not outlive the call.
    void pointer_confine(const TRect* screen) override {
        // Enforced by warping back in the reader thread.
        confine_ = screen ? std::optional<TRect>(*screen) : std::nullopt;
    }

    // Sets the shape on all surfaces and shows or hides the pointer. A cursor the core does not
    // know gives None, with which an X window uses its parent's cursor.
    void cursor_show(Cursor cursor, bool visible) override {
        Core& c = core();
        ::Cursor native = None;
        if (auto it = c.cursors.find(cursor); it != c.cursors.end())
            native = static_cast<::Cursor>(reinterpret_cast<std::uintptr_t>(it->second.native));
        native_cursor_ = native;
        for (auto& [w, s] : surfaces_) XDefineCursor(dpy_, s.xwin, native);
        // The server counts hide requests, so each one needs its own show. Sending only changes
        // keeps them paired: three calls with visible false hide once, and a single call with true
        // brings the pointer back.
        if (has_fixes_ && visible != cursor_visible_) {
            if (visible) {
                XFixesShowCursor(dpy_, root_);
            } else {
                XFixesHideCursor(dpy_, root_);
            }
            cursor_visible_ = visible;
        }
        XFlush(dpy_);
    }

    // The returned pointer is not an address but the X cursor id stored in a pointer-sized value,
    // and cursor_destroy and cursor_show cast it back. Null means failure. The pixels are copied,
    // so the caller keeps its buffer.
    void* cursor_create(const std::uint32_t* premultiplied, std::int32_t width, std::int32_t height,
                        TPoint hot) override {
        XcursorImage* img = XcursorImageCreate(width, height);
        if (img == nullptr) return nullptr;
        img->xhot = static_cast<XcursorDim>(hot.X);
        img->yhot = static_cast<XcursorDim>(hot.Y);
        std::memcpy(img->pixels, premultiplied, static_cast<std::size_t>(width) * height * 4);
        const ::Cursor cur = XcursorImageLoadCursor(dpy_, img);
        XcursorImageDestroy(img);
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(cur));
    }

    void* cursor_standard(int shape) override {
        static constexpr unsigned int glyphs[] = {XC_left_ptr,
                                                  XC_xterm,
                                                  XC_watch,
                                                  XC_crosshair,
                                                  XC_sb_up_arrow,
                                                  XC_bottom_right_corner,
                                                  XC_bottom_left_corner,
                                                  XC_sb_h_double_arrow,
                                                  XC_sb_v_double_arrow,
                                                  XC_fleur,
                                                  XC_X_cursor,
                                                  XC_hand2,
                                                  XC_watch,
                                                  XC_question_arrow};
        // The table has 14 entries, indexed 0 to 13; any other number gets the arrow.
        const unsigned int g = shape >= 0 && shape < 14 ? glyphs[shape] : XC_left_ptr;
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(XCreateFontCursor(dpy_, g)));
    }

    void cursor_destroy(void* native) override {
        if (native) XFreeCursor(dpy_, static_cast<::Cursor>(reinterpret_cast<std::uintptr_t>(native)));
    }

    // Returns at least one monitor, with the primary one first. Sizes come from XRandR if
    // available, otherwise from the whole X screen.
    std::vector<Monitor> monitors() override {
        std::vector<Monitor> out;
        TRect work{};
        {
            Atom type;
            int format;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            // Reads four values: x, y, width and height of the first desktop's work area. If the
            // property is missing, n is 0 and work stays empty, which later means that the full
            // monitor is usable.
            if (XGetWindowProperty(dpy_, root_, workarea_atom_, 0, 4, False, XA_CARDINAL, &type, &format, &n,
                                   &after, &data) == Success &&
                data != nullptr && n >= 4) {
                // Xlib returns format 32 properties as an array of long, whatever the size of
                // long, so reading them as 32-bit integers would be wrong on 64-bit systems.
                const long* v = reinterpret_cast<const long*>(data);
                work = Bounds(static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                              static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3]));
            }
            if (data) XFree(data);
        }
        if (has_randr_) {
            int n = 0;
            XRRMonitorInfo* info = XRRGetMonitors(dpy_, root_, True, &n);
            for (int i = 0; i < n; ++i) {
                Monitor m;
                m.bounds = Bounds(info[i].x, info[i].y, info[i].width, info[i].height);
                m.primary = info[i].primary != 0;
                // Some outputs report no physical size. Those keep the default dpi of Monitor,
                // which also avoids a division by zero.
                if (info[i].mwidth > 0 && info[i].mheight > 0) {
                    // Pixels per inch from millimetres, rounded to nearest: 1920 pixels over 508
                    // mm give 1920 * 25.4 / 508 = 96.
                    m.dpi_x = static_cast<std::int32_t>(info[i].width * 25.4 / info[i].mwidth + 0.5);
                    m.dpi_y = static_cast<std::int32_t>(info[i].height * 25.4 / info[i].mheight + 0.5);
                }
                // The work area covers all monitors together, so each takes its own share. With a
                // 30 pixel bar along the top, a monitor from 0 to 1080 gets a work area that
                // starts at 30. Without any overlap the next line falls back to the full bounds.
                m.work_area = rect_empty(work) ? m.bounds : intersect_rects(m.bounds, work);
                if (rect_empty(m.work_area)) m.work_area = m.bounds;
                out.push_back(m);
            }
            if (info) XRRFreeMonitors(info);
        }
        if (out.empty()) {
            Monitor m;
            m.bounds = Bounds(0, 0, DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_));
            m.work_area = rect_empty(work) ? m.bounds : work;
            m.primary = true;
            out.push_back(m);
        }
        // The stable version keeps the server's order among the remaining monitors. If none is
        // marked primary, the first one in that order is made primary below.
        std::stable_partition(out.begin(), out.end(), [](const Monitor& m) { return m.primary; });
        out.front().primary = true;
        return out;
    }

    // Returns the rate of the first controller with a usable mode, or 0 when it cannot be found
    // out. Controllers that are switched off match no mode and are passed over.
    double refresh_hz() override {
        if (!has_randr_) return 0;
        XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy_, root_);
        if (res == nullptr) return 0;
        double hz = 0;
        for (int i = 0; i < res->ncrtc && hz == 0; ++i) {
            XRRCrtcInfo* crtc = XRRGetCrtcInfo(dpy_, res, res->crtcs[i]);
            if (crtc == nullptr) continue;
            for (int k = 0; k < res->nmode; ++k) {
                const XRRModeInfo& mode = res->modes[k];
                // The rate is the pixel clock divided by the total pixels per frame, blanking
                // included: 148500000 / (2200 * 1125) = 60 Hz. The checks for zero totals guard
                // the division.
                if (mode.id == crtc->mode && mode.hTotal && mode.vTotal)
                    hz =
                        static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * mode.vTotal);
            }
            XRRFreeCrtcInfo(crtc);
        }
        XRRFreeScreenResources(res);
        return hz;
    }

    // By convention a compositing manager owns a selection named after its screen, _NET_WM_CM_S0
    // for screen 0. An owner therefore means that compositing is on.
    int composition() override {
        const std::string name = "_NET_WM_CM_S" + std::to_string(screen_);
        const Atom sel = XInternAtom(dpy_, name.c_str(), False);
        return XGetSelectionOwner(dpy_, sel) != None ? 1 : 0;
    }

    bool cursor_shadow() override { return false; }

    int message_box(Wnd owner, const std::u16string& text, const std::u16string& title,
                    std::uint32_t flags) override;

    // Only claims the clipboard; no data moves here. selection_event produces the content when
    // another program asks for it.
    bool clipboard_publish(std::uint32_t) override {
        XSetSelectionOwner(dpy_, clipboard_, selection_win_, CurrentTime);
        // XSetSelectionOwner reports no result, so the owner is read back to learn whether the
        // claim succeeded.
        owned_ = XGetSelectionOwner(dpy_, clipboard_) == selection_win_;
        XFlush(dpy_);
        return owned_;
    }

    bool clipboard_owned() override { return owned_; }

    // Asks the clipboard's owner to convert its content to image/bmp and waits for selection_event
    // to deliver it. It must not run on the reader thread, which would then wait for an answer
    // that only it can take in.
    std::optional<std::vector<std::uint8_t>> clipboard_fetch(std::uint32_t format) override {
        if (format != kClipboardDib) return std::nullopt;
        // Held from the reset until the wait, which releases it while sleeping. The reader needs
        // the same mutex to store its answer, so a fast reply cannot come before the reset and be
        // lost.
        std::unique_lock lock(fetch_m_);
        fetch_done_ = false;
        fetch_result_.reset();
        XConvertSelection(dpy_, clipboard_, image_bmp_, transfer_, selection_win_, CurrentTime);
        XFlush(dpy_);
        // The reader thread answers; a program that never replies costs at most a second.
        if (!fetch_cv_.wait_for(lock, std::chrono::seconds(1), [&] { return fetch_done_; }))
            return std::nullopt;
        // Done without a result means that the owner refused or sent unusable data. Unlike the
        // timeout above, this ends the wait at once.
        if (!fetch_result_) return std::nullopt;
        return x11::bmp_file_to_dib(*fetch_result_);
    }

private:
    void selection_event(const XEvent& e);
    // Null when the window has no surface. The pointer stays valid until surface_destroy erases
    // the entry; adding other surfaces does not move it.
    XSurface* find(Wnd w) {
        auto it = surfaces_.find(w);
        return it == surfaces_.end() ? nullptr : &it->second;
    }

    void read_loop();
    // Reader thread, display locked: one touch event as a raw touch record.
    bool touch_record(XGenericEventCookie& cookie, RawInput& out);
    void handle(const XEvent& e);
    // Reader thread: what the keyboard and the pointer hold down now, for the core to release
    // what it missed; `pressing` is a button whose press comes next (-1: none).
    void queue_device_state(int pressing);
    // Reader thread: a pointer position the server reported with `serial`.
    void queue_move(unsigned long serial, TPoint pt);

    // Shared by the reader and the window threads, which works only because make_x11_backend calls
    // XInitThreads before opening it.
    Display* dpy_;
    int screen_ = 0;
    ::Window root_ = 0;
    // Null when the screen has no 32-bit TrueColor visual; all surfaces then use the default one.
    Visual* argb_visual_ = nullptr;
    Colormap argb_colormap_ = 0;
    Atom wm_protocols_ = 0, wm_delete_ = 0, net_wm_name_ = 0, utf8_string_ = 0, opacity_atom_ = 0,
         workarea_atom_ = 0;
    bool has_shape_ = false, has_fixes_ = false, has_randr_ = false, has_touch_ = false;
    // Tells the input extension's events apart from other generic events in read_loop.
    int xi_opcode_ = 0;
    // Ids of the fingers now on the screen, in ascending order.
    std::set<int> touches_down_;                 // reader thread
    std::unordered_map<Wnd, XSurface> surfaces_; // core lock
    std::unordered_map<::Window, Wnd> by_xwin_;  // core lock
    ::Cursor native_cursor_ = None;
    bool cursor_visible_ = true;
    std::optional<TRect> confine_;
    unsigned long warp_serial_ = 0; // core lock
    TPoint embed_origin_;
    Atom clipboard_ = 0, targets_ = 0, image_bmp_ = 0, transfer_ = 0;
    ::Window selection_win_ = 0;
    // Atomic because window threads set it in clipboard_publish while the reader clears it on
    // SelectionClear.
    std::atomic<bool> owned_{false};
    std::mutex fetch_m_;
    std::condition_variable fetch_cv_;
    // This flag and fetch_result_ are guarded by fetch_m_.
    bool fetch_done_ = false;
    std::optional<std::vector<std::uint8_t>> fetch_result_;
    // Read end first, then the write end.
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// Each round copies the waiting events under the display lock, releases it, and only then handles
// them, since handling takes the core lock. Touch records of a round are queued after its other
// events.
void X11Backend::read_loop() {
    const int fd = ConnectionNumber(dpy_);
    std::vector<XEvent> events;
    std::vector<RawInput> touches;
    while (!stop_) {
        XLockDisplay(dpy_);
        // XPending sends buffered requests and reads what has arrived without blocking, so
        // XNextEvent finds an event ready and the display lock is not held while waiting.
        while (XPending(dpy_) > 0) {
            XEvent e;
            XNextEvent(dpy_, &e);
            if (e.type == GenericEvent && e.xcookie.extension == xi_opcode_) {
                // Extension data lives only until the next event is read.
                RawInput in;
                if (XGetEventData(dpy_, &e.xcookie)) {
                    if (touch_record(e.xcookie, in)) touches.push_back(std::move(in));
                    XFreeEventData(dpy_, &e.xcookie);
                }
                continue;
            }
            events.push_back(e);
        }
        XUnlockDisplay(dpy_);
        for (const XEvent& e : events) handle(e);
        for (RawInput& in : touches) queue_raw_input(std::move(in));
        events.clear();
        touches.clear();
        // The byte in the pipe is never read. It is written after stop_ is set, so the loop
        // condition ends the thread right after poll returns.
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // Events a window thread read into the queue during a round trip do not wake poll: look
        // again soon.
        poll(fds, wake_[0] >= 0 ? 2 : 1, 20);
    }
}

// Returns false for input extension events other than touch begin, update and end, and leaves out
// untouched.
bool X11Backend::touch_record(XGenericEventCookie& cookie, RawInput& out) {
    if (cookie.evtype != XI_TouchBegin && cookie.evtype != XI_TouchUpdate && cookie.evtype != XI_TouchEnd)
        return false;
    const auto* ev = static_cast<const XIDeviceEvent*>(cookie.data);
    TouchInput t;
    // Coordinates are kept in hundredths of a pixel, so a root position of 12.5 becomes 1250.
    t.x = static_cast<std::int32_t>(ev->root_x * 100.0);
    t.y = static_cast<std::int32_t>(ev->root_y * 100.0);
    t.id = static_cast<std::uint32_t>(ev->detail);
    t.time = static_cast<std::uint32_t>(ev->time);
    // The first finger down is the primary one, as long as it stays.
    const bool primary = touches_down_.empty() || *touches_down_.begin() == ev->detail;
    // The primary test comes before the set changes. The first finger thus finds the set empty
    // when it lands and still finds its own id there when it lifts, so its down and up records
    // both carry the flag.
    if (cookie.evtype == XI_TouchBegin) {
        touches_down_.insert(ev->detail);
        t.flags = touch::Down | touch::InRange;
    } else if (cookie.evtype == XI_TouchUpdate) {
        t.flags = touch::Move | touch::InRange;
    } else {
        touches_down_.erase(ev->detail);
        t.flags = touch::Up;
    }
    if (primary) t.flags |= touch::Primary;
    out.kind = RawInput::Kind::Touch;
    out.touches = {t};
    out.time = t.time;
    return true;
}

// Runs on the reader thread and covers both roles: the answer to our own request
// (SelectionNotify), and, as owner, losing the clipboard (SelectionClear) or serving it
// (SelectionRequest).
void X11Backend::selection_event(const XEvent& e) {
    if (e.type == SelectionClear) {
        owned_ = false;
    } else if (e.type == SelectionNotify) {
        std::optional<std::vector<std::uint8_t>> data;
        // None means that the owner could not convert. The waiting thread is still woken below,
        // with an empty result.
        if (e.xselection.property != None) {
            Atom type;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* bytes = nullptr;
            // The length counts units of 4 bytes, so the limit is 256 MiB. True deletes the
            // property once it has been read completely, leaving it free for the next transfer.
            // Only format 8 data is taken as bytes.
            if (XGetWindowProperty(dpy_, selection_win_, transfer_, 0, 64 * 1024 * 1024, True,
                                   AnyPropertyType, &type, &format, &n, &after, &bytes) == Success &&
                bytes != nullptr && format == 8)
                data = std::vector<std::uint8_t>(bytes, bytes + n);
            if (bytes) XFree(bytes);
        }
        std::lock_guard lock(fetch_m_);
        fetch_result_ = std::move(data);
        fetch_done_ = true;
        fetch_cv_.notify_all();
    } else if (e.type == SelectionRequest) {
        const XSelectionRequestEvent& req = e.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = req.requestor;
        reply.xselection.selection = req.selection;
        reply.xselection.target = req.target;
        reply.xselection.time = req.time;
        // Stands for a refusal until one of the branches below has stored data.
        reply.xselection.property = None;
        // Older clients name no property; the convention is to use the target's name instead.
        const Atom property = req.property != None ? req.property : req.target;
        // A request for TARGETS asks which formats are on offer: the list itself and image/bmp.
        if (req.target == targets_) {
            const Atom list[2] = {targets_, image_bmp_};
            XChangeProperty(dpy_, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list), 2);
            reply.xselection.property = property;
        } else if (req.target == image_bmp_ && clipboard_source) {
            // The picture is produced at this moment through the clipboard_source callback. If the
            // callback or the conversion yields nothing, the reply stays a refusal.
            if (auto dib = clipboard_source(kClipboardDib)) {
                if (auto file = x11::dib_to_bmp_file(*dib)) {
                    XChangeProperty(dpy_, req.requestor, property, image_bmp_, 8, PropModeReplace,
                                    file->data(), static_cast<int>(file->size()));
                    reply.xselection.property = property;
                }
            }
        }
        // Sent in every case, since the requester waits for this event whether or not it gets
        // data.
        XSendEvent(dpy_, req.requestor, False, 0, &reply);
        XFlush(dpy_);
    }
}

// Queues a Sync record with all keys and buttons that are down at this moment, so the core can
// release those it still believes held.
void X11Backend::queue_device_state(int pressing) {
    char keymap[32] = {};
    XQueryKeymap(dpy_, keymap);
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(dpy_, root_, &root, &child, &rx, &ry, &wx, &wy, &mask);
    RawInput in;
    in.kind = RawInput::Kind::Sync;
    for (int code = 8; code < 256; ++code) {
        // The map has one bit per key code: code 38 is bit 6 of byte 4. X key codes start at 8.
        if (!(static_cast<unsigned char>(keymap[code / 8]) & (1u << (code % 8)))) continue;
        const int key = x11::virtual_key(XkbKeycodeToKeysym(dpy_, static_cast<KeyCode>(code), 0, 0));
        if (key != 0) in.held_keys.push_back(key);
    }
    // The bits follow the button numbers used in handle, where the right button is 1 and the
    // middle one 2. X counts them the other way round, so Button3 sets bit 2 and Button2 sets bit
    // 4.
    if (mask & Button1Mask) in.held_buttons |= 1;
    if (mask & Button3Mask) in.held_buttons |= 2;
    if (mask & Button2Mask) in.held_buttons |= 4;
    in.held_buttons |= 8 | 16; // the pointer state has no side buttons: they stay as they are
    // The server may already count the button whose press is about to be queued. Its bit is
    // cleared so that the core first sees it released; for button 2 this removes bit 4.
    if (pressing >= 0) in.held_buttons &= ~(1u << pressing);
    queue_raw_input(std::move(in));
}

// Filters positions before they reach the core: those older than the last warp are dropped, and
// those outside the confinement are moved to its edge.
void X11Backend::queue_move(unsigned long serial, TPoint pt) {
    Core& c = core();
    Lock lock(c.m);
    // The server made it before the pointer was placed: the placement took its place.
    if (serial < warp_serial_) return;
    if (confine_ && !confine_->Contains(pt)) {
        const TRect& r = *confine_;
        // Right and Bottom lie just outside the rectangle, hence the -1: with Left 100 and Right
        // 800, an x of 850 becomes 799.
        pt = TPoint{std::clamp(pt.X, r.Left, r.Right - 1), std::clamp(pt.Y, r.Top, r.Bottom - 1)};
        // Puts the real pointer at the corrected place as well. This raises warp_serial_, so
        // motion the server reported before it handled this warp is dropped.
        pointer_warp(pt);
    }
    RawInput in;
    in.kind = RawInput::Kind::Move;
    in.pt = pt;
    queue_raw_input(std::move(in));
}

// Translates one X event into raw input, a posted message or a change of the window record. Cases
// that break reach the queue_raw_input call at the end; those that return have finished or drop
// the event.
void X11Backend::handle(const XEvent& e) {
    // Selection events go first because their window is not in by_xwin_, and the lookup below
    // would discard them. This path also does not take the core lock here.
    if (e.xany.window == selection_win_ || e.type == SelectionRequest) {
        selection_event(e);
        return;
    }
    Core& c = core();
    Wnd w = 0;
    {
        // Held only for the lookup. The window may be destroyed once it is released, so the cases
        // that need its record look it up again and check for null.
        Lock lock(c.m);
        auto it = by_xwin_.find(e.xany.window);
        if (it == by_xwin_.end()) return;
        w = it->second;
    }
    RawInput in;
    switch (e.type) {
    case Expose: {
        Lock lock(c.m);
        WindowRec* r = c.find(w);
        if (r != nullptr)
            expose_locked(*r, Region(Bounds(e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height)));
        return;
    }
    case ConfigureNotify: {
        ::Window child;
        int x = 0, y = 0;
        // The event's own position may be relative to a frame that the window manager put around
        // the window, so the server is asked for screen coordinates. The round trip happens before
        // the core lock is taken.
        XTranslateCoordinates(dpy_, e.xconfigure.window, root_, 0, 0, &x, &y, &child);
        Lock lock(c.m);
        // Only the position is adopted; the size remains what the program set.
        if (WindowRec* r = c.find(w)) r->bounds = TRect{x, y, x + r->width(), y + r->height()};
        return;
    }
    case FocusIn:
    case FocusOut: {
        // These details describe focus passing to or from a child window, or following the
        // pointer, so the top-level itself has not gained or lost it.
        if (e.xfocus.detail == NotifyInferior || e.xfocus.detail == NotifyPointer) return;
        // Grab and ungrab notices tell that a keyboard grab starts or ends, not that the focus
        // moves; focus moving while a grab is active (a window manager switching windows) does.
        // Keys let go of during the grab went to the grabber: catch up when it ends.
        if (e.xfocus.mode == NotifyUngrab && e.type == FocusIn) queue_device_state(-1);
        if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab) return;
        if (e.type == FocusOut) {
            // Focus moving between our own surfaces is no deactivation of the program.
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(dpy_, &focus, &revert);
            Lock lock(c.m);
            if (by_xwin_.contains(focus)) return;
        }
        in.kind = RawInput::Kind::Focus;
        in.window = w;
        in.down = e.type == FocusIn;
        if (in.down) {
            // Keys and buttons let go of while another program had the input are caught up.
            queue_raw_input(std::move(in));
            queue_device_state(-1);
            return;
        }
        break;
    }
    case MapNotify: {
        // Focus asked for before the window could take it.
        Lock lock(c.m);
        WindowRec* r = c.find(w);
        if (r != nullptr && c.active == w) surface_focus(r);
        return;
    }
    case ClientMessage:
        // Other window manager protocols use the same message type, so the first data word has to
        // be compared too.
        if (e.xclient.message_type == wm_protocols_ && static_cast<Atom>(e.xclient.data.l[0]) == wm_delete_)
            post_message(w, msg::Close, 0, 0);
        return;
    case MotionNotify:
        queue_move(e.xany.serial, TPoint{e.xmotion.x_root, e.xmotion.y_root});
        return;
    case EnterNotify:
        // The pointer can enter without a motion event, for example when a window appears beneath
        // it, so entering counts as a move.
        queue_move(e.xany.serial, TPoint{e.xcrossing.x_root, e.xcrossing.y_root});
        return;
    case LeaveNotify:
        // Crossings caused by a grab, or into a child of the surface, do not mean that the pointer
        // has really left.
        if (e.xcrossing.mode != NotifyNormal || e.xcrossing.detail == NotifyInferior) return;
        in.kind = RawInput::Kind::Leave;
        in.pt = TPoint{e.xcrossing.x_root, e.xcrossing.y_root};
        break;
    case ButtonPress:
    case ButtonRelease: {
        in.pt = TPoint{e.xbutton.x_root, e.xbutton.y_root};
        // Queued ahead of the button, so the core has the pointer at the place of the click when
        // the button arrives.
        queue_move(e.xany.serial, in.pt);
        const unsigned b = e.xbutton.button;
        // X reports wheel steps as buttons: 4 up, 5 down, 6 left, 7 right. Each step is a press
        // and a release, and only the press counts. Button 5 gives a vertical delta of -120,
        // button 7 a horizontal one of 120.
        if (b >= 4 && b <= 7) {
            if (e.type == ButtonRelease) return;
            in.kind = RawInput::Kind::Wheel;
            in.horizontal = b >= 6;
            in.delta = (b == 4 || b == 7) ? 120 : -120;
            break;
        }
        in.kind = RawInput::Kind::Button;
        in.down = e.type == ButtonPress;
        switch (b) {
        case 1:
            in.button = 0;
            break;
        case 2:
            in.button = 2;
            break;
        case 3:
            in.button = 1;
            break;
        case 8:
            in.button = 3;
            break;
        case 9:
            in.button = 4;
            break;
        default:
            return;
        }
        if (in.down) {
            // A press while the core holds a button down: a release may have gone elsewhere.
            bool held;
            {
                Lock lock(c.m);
                held = c.buttons != 0;
            }
            if (held) queue_device_state(in.button);
        }
        break;
    }
    case KeyPress:
    case KeyRelease: {
        // XLookupString wants a pointer to a non-const event, hence the copy.
        XKeyEvent key = e.xkey;
        char buf[8] = {};
        KeySym sym = 0;
        const int n = XLookupString(&key, buf, sizeof buf, &sym, nullptr);
        in.kind = RawInput::Kind::Key;
        in.down = e.type == KeyPress;
        in.vk = x11::virtual_key(sym);
        // Keys without a virtual key code are dropped altogether, including any text they would
        // produce.
        if (in.vk == 0) return;
        // XLookupString yields Latin-1, whose codes equal the first 256 UTF-16 units, so 0xE9
        // becomes U+00E9 directly. Other control characters, such as those typed with Ctrl, leave
        // ch unset apart from return, backspace, tab and escape.
        if (n == 1 && static_cast<unsigned char>(buf[0]) >= 0x20 && buf[0] != 0x7F)
            in.ch = static_cast<char16_t>(static_cast<unsigned char>(buf[0]));
        else if (n == 1 && (buf[0] == '\r' || buf[0] == '\b' || buf[0] == '\t' || buf[0] == 0x1B))
            in.ch = static_cast<char16_t>(buf[0]);
        break;
    }
    default:
        return;
    }
    queue_raw_input(std::move(in));
}

// A small modal box on a connection of its own, so the reader thread and the core stay free.
int X11Backend::message_box(Wnd, const std::u16string& text, const std::u16string& title,
                            std::uint32_t flags) {
    // Opens the same display a second time. The loop below can then block in XNextEvent without
    // taking events from the reader thread. If that fails, the box counts as cancelled.
    Display* d = XOpenDisplay(DisplayString(dpy_));
    if (d == nullptr) return id::Cancel;
    const int scr = DefaultScreen(d);
    const std::string body = utf16_to_utf8(text);
    const std::string head = utf16_to_utf8(title);
    // Estimates 7 pixels per byte of text plus 40 for margins, with 240 as the minimum: 60 bytes
    // give 460, while 5 bytes give 75 and so 240.
    const int width = std::max(240, static_cast<int>(body.size()) * 7 + 40), height = 100;
    const TRect desk = Bounds(0, 0, DisplayWidth(d, scr), DisplayHeight(d, scr));
    ::Window win =
        XCreateSimpleWindow(d, RootWindow(d, scr), (desk.Width() - width) / 2, (desk.Height() - height) / 2,
                            width, height, 1, BlackPixel(d, scr), WhitePixel(d, scr));
    Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, win, &del, 1);
    XStoreName(d, win, head.c_str());
    XSelectInput(d, win, ExposureMask | ButtonPressMask | KeyPressMask);
    XMapRaised(d, win);
    GC gc = XCreateGC(d, win, 0, nullptr);
    const bool cancel = (flags & 0xF) == mb::OkCancel;
    // With two buttons in a box 240 wide, OK spans 30 to 110 and Cancel 130 to 210. OK alone is
    // centred, from 80 to 160.
    const TRect ok = Bounds(width / 2 - (cancel ? 90 : 40), 60, 80, 26),
                no = Bounds(width / 2 + 10, 60, 80, 26);
    int result = 0;
    while (result == 0) {
        XEvent e;
        XNextEvent(d, &e);
        // The server does not keep the window's content, so text and buttons are drawn again on
        // each Expose.
        if (e.type == Expose) {
            XDrawString(d, win, gc, 20, 30, body.c_str(), static_cast<int>(body.size()));
            XDrawRectangle(d, win, gc, ok.Left, ok.Top, ok.Width(), ok.Height());
            XDrawString(d, win, gc, ok.Left + 32, ok.Top + 17, "OK", 2);
            if (cancel) {
                XDrawRectangle(d, win, gc, no.Left, no.Top, no.Width(), no.Height());
                XDrawString(d, win, gc, no.Left + 20, no.Top + 17, "Cancel", 6);
            }
        } else if (e.type == ButtonPress) {
            const TPoint p{e.xbutton.x, e.xbutton.y};
            if (ok.Contains(p)) result = id::Ok;
            if (cancel && no.Contains(p)) result = id::Cancel;
        } else if (e.type == KeyPress) {
            const KeySym sym = XLookupKeysym(&e.xkey, 0);
            if (sym == XK_Return || sym == XK_KP_Enter) result = id::Ok;
            // Escape and the close button give Cancel only when the box offers it; with a single
            // button they count as OK.
            if (sym == XK_Escape) result = cancel ? id::Cancel : id::Ok;
        } else if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == del) {
            result = cancel ? id::Cancel : id::Ok;
        }
    }
    XFreeGC(d, gc);
    XDestroyWindow(d, win);
    XCloseDisplay(d);
    return result;
}

} // namespace

// Returns null when Xlib has no thread support or the display does not open. XInitThreads must
// come before other Xlib calls, and the static makes it run once, however often this is called.
std::unique_ptr<Backend> make_x11_backend(const char* display) {
    static const bool threads = XInitThreads() != 0;
    if (!threads) return nullptr;
    Display* dpy = XOpenDisplay(display);
    if (dpy == nullptr) return nullptr;
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(ignore_errors);
    return std::make_unique<X11Backend>(dpy);
}

} // namespace winsys::detail
