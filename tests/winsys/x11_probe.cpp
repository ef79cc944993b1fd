/*
 * Looks at and disturbs an X server from a client of its own, so tests can compare what the server
 * holds with what the window system reports. open sets up one shared connection that the other
 * calls use without checking it, so it must succeed first, and close ends it. Many calls finish
 * with XSync, which waits until the server has handled the requests sent so far. Serving the
 * clipboard is separate: it runs on a background thread with a second connection to the same
 * display, and finish_serving joins that thread.
 */
#include "tests/winsys/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <thread>

namespace x11_probe {

namespace {
Display* g_dpy = nullptr;
std::thread g_server;
// Kept so that the clipboard thread can open the same display again.
std::string g_name;
} // namespace

bool open(const char* display) {
    g_name = display;
    g_dpy = XOpenDisplay(display);
    return g_dpy != nullptr;
}

void close() {
    if (g_dpy) XCloseDisplay(g_dpy);
    g_dpy = nullptr;
}

std::uint32_t pixel(std::uint64_t window, int x, int y) {
    XSync(g_dpy, False);
    const ::Window w = window ? static_cast<::Window>(window) : DefaultRootWindow(g_dpy);
    XImage* img = XGetImage(g_dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
    // A failed read gives 0, which a caller can't tell from a pixel whose value is 0.
    if (img == nullptr) return 0;
    const auto p = static_cast<std::uint32_t>(XGetPixel(img, 0, 0));
    XDestroyImage(img);
    return p;
}

int screen_width() {
    return DisplayWidth(g_dpy, DefaultScreen(g_dpy));
}

WindowInfo info(std::uint64_t window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(g_dpy, static_cast<::Window>(window), &a)) return {};
    return WindowInfo{a.depth, a.override_redirect != 0};
}

std::uint64_t create_foreign_window(int x, int y, int width, int height) {
    const ::Window w =
        XCreateSimpleWindow(g_dpy, DefaultRootWindow(g_dpy), x, y, width, height, 0, 0, 0xFFFFFF);
    XMapWindow(g_dpy, w);
    // The id goes to code on another connection, so the server must have created the window before
    // it is handed out.
    XSync(g_dpy, False);
    return w;
}

void destroy_window(std::uint64_t window) {
    XDestroyWindow(g_dpy, static_cast<::Window>(window));
    XSync(g_dpy, False);
}

std::uint64_t parent(std::uint64_t window) {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    XSync(g_dpy, False);
    if (!XQueryTree(g_dpy, static_cast<::Window>(window), &root, &up, &children, &count)) return 0;
    // Xlib allocates the child list even though just the parent is wanted; the pointer is null
    // when there are no children.
    if (children) XFree(children);
    return up;
}

std::pair<int, int> size(std::uint64_t window) {
    XWindowAttributes a;
    XSync(g_dpy, False);
    if (!XGetWindowAttributes(g_dpy, static_cast<::Window>(window), &a)) return {0, 0};
    return {a.width, a.height};
}

bool viewable(std::uint64_t window) {
    XWindowAttributes a;
    XSync(g_dpy, False);
    return XGetWindowAttributes(g_dpy, static_cast<::Window>(window), &a) && a.map_state == IsViewable;
}

CursorImage cursor() {
    XFixesCursorImage* img = XFixesGetCursorImage(g_dpy);
    if (img == nullptr) return {};
    // Xfixes stores each ARGB pixel in an unsigned long, hence the cast to 32 bits. The values
    // must be copied before the image is freed.
    CursorImage out{img->width, img->height, img->xhot, img->yhot,
                    static_cast<std::uint32_t>(img->pixels[0])};
    XFree(img);
    return out;
}

void focus(std::uint64_t window) {
    XSetInputFocus(g_dpy, static_cast<::Window>(window), RevertToParent, CurrentTime);
    XSync(g_dpy, False);
}

bool grab_keyboard(std::uint64_t window) {
    const int r =
        XGrabKeyboard(g_dpy, static_cast<::Window>(window), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XSync(g_dpy, False);
    // The server can refuse a grab, for instance when another client already holds one, so the
    // reply decides the result.
    return r == GrabSuccess;
}

void ungrab_keyboard() {
    XUngrabKeyboard(g_dpy, CurrentTime);
    XSync(g_dpy, False);
}

std::vector<std::uint8_t> request_clipboard_bmp() {
    const Atom clipboard = XInternAtom(g_dpy, "CLIPBOARD", False);
    const Atom bmp = XInternAtom(g_dpy, "image/bmp", False);
    const Atom prop = XInternAtom(g_dpy, "PROBE_DATA", False);
    const ::Window w = XCreateSimpleWindow(g_dpy, DefaultRootWindow(g_dpy), 0, 0, 1, 1, 0, 0, 0);
    // The owner answers asynchronously by storing the data in prop on w and then sending
    // SelectionNotify.
    XConvertSelection(g_dpy, clipboard, bmp, prop, w, CurrentTime);
    XFlush(g_dpy);
    std::vector<std::uint8_t> out;
    // Polls up to 200 times with 10 ms pauses, about 2 seconds, and returns an empty vector if no
    // answer comes.
    for (int i = 0; i < 200; ++i) {
        XEvent e;
        if (XCheckTypedWindowEvent(g_dpy, w, SelectionNotify, &e)) {
            // None in the property field means that the owner refused the conversion.
            if (e.xselection.property != None) {
                Atom type;
                int format;
                unsigned long n = 0, after = 0;
                unsigned char* data = nullptr;
                // The length counts 32-bit units, so 1 << 24 allows 64 MiB. True deletes the
                // property once it has been read to the end.
                XGetWindowProperty(g_dpy, w, prop, 0, 1 << 24, True, AnyPropertyType, &type, &format, &n,
                                   &after, &data);
                if (data) out.assign(data, data + n), XFree(data);
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(g_dpy, w);
    return out;
}

void serve_clipboard_bmp(std::vector<std::uint8_t> file) {
    std::atomic<bool> owned{false};
    // Assigning to a thread that is still joinable ends the program, so finish_serving must come
    // between two calls. The lambda borrows the local owned, which stays alive because the
    // function does not return until the thread has set it, its last use there.
    g_server = std::thread([file = std::move(file), &owned] {
        Display* d = XOpenDisplay(g_name.c_str());
        const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
        XSetSelectionOwner(d, clipboard, w, CurrentTime);
        // Makes sure the server knows the new owner before the caller is let go.
        XSync(d, False);
        owned = true;
        // Gives up after 300 rounds of 10 ms, about 3 seconds, so that joining ends even when
        // nobody asks.
        for (int i = 0; i < 300; ++i) {
            XEvent e;
            if (XCheckTypedWindowEvent(d, w, SelectionRequest, &e)) {
                const XSelectionRequestEvent& r = e.xselectionrequest;
                // The data must be in place before the notification goes out, since the requestor
                // reads it on that signal.
                XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace, file.data(),
                                static_cast<int>(file.size()));
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = r.requestor;
                reply.xselection.selection = r.selection;
                reply.xselection.target = r.target;
                reply.xselection.property = r.property;
                reply.xselection.time = r.time;
                // With an event mask of 0 the event goes to the client that created the requestor
                // window.
                XSendEvent(d, r.requestor, False, 0, &reply);
                XSync(d, False);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XDestroyWindow(d, w);
        XCloseDisplay(d);
    });
    while (!owned) std::this_thread::yield();
}

void finish_serving() {
    // Does nothing when no thread was started or it has already been joined.
    if (g_server.joinable()) g_server.join();
}

} // namespace x11_probe
