// A second X connection that looks at what the server shows, kept apart from the window-system
// headers (Xlib's macros clash with them).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace x11_probe {

bool open(const char* display);
void close();
std::uint32_t pixel(std::uint64_t window, int x, int y); // window 0: the root
int screen_width();
struct WindowInfo {
    int depth = 0;
    bool override_redirect = false;
};
WindowInfo info(std::uint64_t window);
std::uint64_t create_foreign_window(int x, int y, int width, int height);
void destroy_window(std::uint64_t window);
// The window's parent on the server; 0 when the window is gone.
std::uint64_t parent(std::uint64_t window);
// Width and height on the server; 0, 0 when the window is gone.
std::pair<int, int> size(std::uint64_t window);
// Mapped, with every ancestor mapped.
bool viewable(std::uint64_t window);
struct CursorImage {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    std::uint32_t first_pixel = 0;
};
CursorImage cursor();
void focus(std::uint64_t window);
// Grabs the keyboard for `window`, as a window manager switching windows does; ungrab_keyboard()
// ends the grab.
bool grab_keyboard(std::uint64_t window);
void ungrab_keyboard();
// Asks the clipboard owner for "image/bmp"; empty when refused.
std::vector<std::uint8_t> request_clipboard_bmp();
// Takes the clipboard on a connection and thread of its own and answers one "image/bmp"
// request with `file`. Returns once the selection is owned; join with finish_serving().
void serve_clipboard_bmp(std::vector<std::uint8_t> file);
void finish_serving();

} // namespace x11_probe
