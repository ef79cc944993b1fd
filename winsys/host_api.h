/* The C interface of the window system for host programs: a window to embed an editor in, and
   the thread's message loop. Headless-only calls answer -1 on other back ends. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WINSYS_C_API __attribute__((visibility("default")))

/* 0 headless, 1 X11. */
WINSYS_C_API int winsys_backend(void);
/* A visible top-level window with a client area of that size at that screen point; 0 on failure. */
WINSYS_C_API uintptr_t winsys_create_host_window(int x, int y, int width, int height, const char* title);
/* Destroys a window made above, with its children. */
WINSYS_C_API void winsys_destroy_window(uintptr_t window);
/* Dispatches the calling thread's messages until none is pending, then waits for more until
   timeout_ms has passed (0: no waiting). Returns how many were dispatched. */
WINSYS_C_API int winsys_pump(int timeout_ms);
/* Moves the pointer, then makes the buttons (bit 0 left, 1 right, 2 middle) the given state,
   then one wheel event when wheel != 0 (120 a notch). */
WINSYS_C_API int winsys_inject_mouse(int x, int y, int buttons, int wheel);
/* Copies the composed screen into 32-bit rows (width * 4 bytes, blue first); 0 on success. */
WINSYS_C_API int winsys_read_screen(void* bgra, int x, int y, int width, int height);

#ifdef __cplusplus
}
#endif
