#include "tests/winsys/x11_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace x11_probe {

namespace {
Display* g_dpy = nullptr;
}

bool open(const char* display) {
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
    XSync(g_dpy, False);
    return w;
}

void destroy_window(std::uint64_t window) {
    XDestroyWindow(g_dpy, static_cast<::Window>(window));
    XSync(g_dpy, False);
}

CursorImage cursor() {
    XFixesCursorImage* img = XFixesGetCursorImage(g_dpy);
    if (img == nullptr) return {};
    CursorImage out{img->width, img->height, img->xhot, img->yhot,
                    static_cast<std::uint32_t>(img->pixels[0])};
    XFree(img);
    return out;
}

} // namespace x11_probe
