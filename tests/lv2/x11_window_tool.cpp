// What the host tests need of an X server beyond xdotool and xwininfo: a window's picture as the
// screen shows it (children included), written as a PNG, and the close request that a window
// manager sends (WM_DELETE_WINDOW), for a server that runs none.
//   x11_window_tool png WINDOW FILE
//   x11_window_tool close WINDOW
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/png_file.h"

namespace {

// Carries out one command on one X window and reports the result as the exit status. main checks
// the arguments, opens the display and calls Picture or Close, whose 0 or 1 it returns after
// closing the display; wrong usage gives 2. Picture reads the window's area from the root window
// and uses Shift to unpack each pixel into RGB bytes.
int Shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int Picture(Display* display, Window window, const char* path) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    const Window root = DefaultRootWindow(display);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    // The part on the screen: the server reads nothing beyond it.
    const int screen = DefaultScreen(display);
    // A window at x = -20 that is 100 wide gives left 0 and width 80. One wholly off the screen
    // gives zero or less and ends in status 1.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int width = std::min(x + attributes.width, DisplayWidth(display, screen)) - left;
    const int height = std::min(y + attributes.height, DisplayHeight(display, screen)) - top;
    if (width <= 0 || height <= 0) return 1;
    // Read from the root, so other windows lying over this one appear in the picture too.
    XImage* image = XGetImage(display, root, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return 1;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // A mask of 0xff0000 gives a shift of 16, which brings an 8-bit channel down to 0..255.
    const int rs = Shift(image->red_mask), gs = Shift(image->green_mask), bs = Shift(image->blue_mask);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            uint8_t* out = &rgb[(static_cast<size_t>(row) * width + col) * 3];
            out[0] = static_cast<uint8_t>((p & image->red_mask) >> rs);
            out[1] = static_cast<uint8_t>((p & image->green_mask) >> gs);
            out[2] = static_cast<uint8_t>((p & image->blue_mask) >> bs);
        }
    XDestroyImage(image);
    return host::write_png_rgb(path, width, height, rgb) ? 0 : 1;
}

int Close(Display* display, Window window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. The status
    // tells that it could be sent, not that the window closed.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    // Waits until the server has handled the request, before main closes the connection.
    XSync(display, False);
    return sent ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // With fewer than two arguments the command stays empty and falls through to the usage
    // message.
    const std::string command = argc > 2 ? argv[1] : "";
    if (!((command == "png" && argc == 4) || (command == "close" && argc == 3))) {
        std::fprintf(stderr, "usage: x11_window_tool png WINDOW FILE | close WINDOW\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_window_tool: no X display\n");
        return 1;
    }
    // Base 0 takes decimal and 0x-prefixed window ids alike.
    const Window window = std::strtoul(argv[2], nullptr, 0);
    const int status = command == "png" ? Picture(display, window, argv[3]) : Close(display, window);
    XCloseDisplay(display);
    return status;
}
