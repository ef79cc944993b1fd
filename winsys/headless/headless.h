// Controls of the headless back end for tests: the virtual screen, injected input, and reading
// back the composed screen, window pixels, the cursor and message boxes. Every call fails
// (false, empty) when another back end runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winsys/input.h"
#include "winsys/screen.h"
#include "winsys/types.h"

namespace winsys::headless {

WINSYS_API bool active();

struct ScreenConfig {
    std::vector<Monitor> monitors; // primary first; empty: one 1920 × 1080 monitor at 96 dpi
    double refresh_hz = 60;        // 0: unknown
    int composition = 1;           // composition_state()
    bool cursor_shadow = false;
};
WINSYS_API bool configure_screen(const ScreenConfig& config);

enum class Button { Left, Right, Middle, X1, X2 };
// Input is queued and turned into messages as the owning threads retrieve it. Behind the windows
// lies a desktop: a press on no window (and with no capture) takes the activation away from the
// program, as clicking another program would.
// Placing the pointer (set_cursor_pos) drops the moves injected before it.
WINSYS_API bool inject_mouse_move(TPoint screen);
WINSYS_API bool inject_button(Button button, bool down);
WINSYS_API bool inject_wheel(std::int32_t delta, bool horizontal);
// `ch` is the character the key makes (0: none).
WINSYS_API bool inject_key(int vk, bool down, char16_t ch = 0);
// Positions in hundredths of a pixel; the records go to the window under the first one.
WINSYS_API bool inject_touch(const std::vector<TouchInput>& inputs);

// The composed screen: every visible top-level with its children as last painted, back to front,
// layered ones blended. Rows of width pixels. Call it from the windows' thread (painting writes
// the backing stores without the lock).
WINSYS_API std::vector<std::uint32_t> read_screen(const TRect& area);
// A copy of the part of its top-level's backing store that belongs to the window.
WINSYS_API std::vector<std::uint32_t> window_pixels(Wnd window);

struct MessageBoxRecord {
    Wnd owner = 0;
    std::u16string title;
    std::u16string text;
    std::uint32_t flags = 0;
};
WINSYS_API std::vector<MessageBoxRecord> message_boxes();
WINSYS_API void clear_message_boxes();

} // namespace winsys::headless
