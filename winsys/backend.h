// The interface a back end gives the core. The core owns the window tree, the backing stores and
// all window logic; a back end only shows top-level surfaces, reads the screen and the pointer,
// and feeds input to the core (core_input.h). Calls come with the core lock held, on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "winsys/region.h"
#include "winsys/screen.h"
#include "winsys/types.h"

namespace winsys::detail {

struct WindowRec;

class Backend {
public:
    virtual ~Backend() = default;
    virtual int kind() const = 0; // 0 headless, 1 X11

    virtual void surface_create(WindowRec& top) = 0;
    virtual void surface_destroy(WindowRec& top) = 0;
    virtual void surface_show(WindowRec& top, bool shown, bool activate) = 0;
    // Bounds (screen) or size changed; the backing store already has the new size.
    virtual void surface_bounds(WindowRec& top) = 0;
    // Pixels of the backing store in `dirty` (store coordinates) changed.
    virtual void surface_present(WindowRec& top, const Region& dirty) = 0;
    // Opacity, layering, window region or stacking changed.
    virtual void surface_attributes(WindowRec& top) = 0;
    virtual void surface_restack(const std::vector<Wnd>& top_first) = 0;
    virtual void surface_title(WindowRec& top) = 0;
    virtual void surface_focus(WindowRec* top) = 0;
    virtual bool surface_embed(WindowRec& top, std::uint64_t native_parent) = 0;
    virtual std::uint64_t surface_native(const WindowRec& top) const = 0;

    // True when a press on no window of the process is a click on a desktop that takes the
    // activation (the virtual screen); where other programs exist they take it themselves.
    virtual bool desktop_takes_activation() const { return false; }

    virtual void pointer_capture(WindowRec* top) = 0;
    virtual bool pointer_warp(TPoint screen) = 0;
    virtual void pointer_confine(const TRect* screen) = 0;
    // Shape `cursor` (0: none) on every surface; `visible` false hides it.
    virtual void cursor_show(Cursor cursor, bool visible) = 0;
    virtual void* cursor_create(const std::uint32_t* premultiplied, std::int32_t width, std::int32_t height,
                                TPoint hot) = 0;
    virtual void* cursor_standard(int shape) = 0;
    virtual void cursor_destroy(void* native) = 0;

    virtual std::vector<Monitor> monitors() = 0;
    virtual double refresh_hz() = 0; // 0 unknown
    virtual int composition() = 0;
    virtual bool cursor_shadow() = 0;

    // The process now holds clipboard data of that format (kept by the core); false when other
    // programs cannot be told.
    virtual bool clipboard_publish(std::uint32_t format) = 0;
    // True while the data offered to other programs is the process's own.
    virtual bool clipboard_owned() = 0;
    // Data of another program; runs with the core lock released. Nothing when none is offered.
    virtual std::optional<std::vector<std::uint8_t>> clipboard_fetch(std::uint32_t format) = 0;
    // What the clipboard holds for a request from another program (called by the back end).
    std::function<std::optional<std::vector<std::uint8_t>>(std::uint32_t)> clipboard_source;

    // Modal; runs with the core lock released.
    virtual int message_box(Wnd owner, const std::u16string& text, const std::u16string& title,
                            std::uint32_t flags) = 0;
};

std::unique_ptr<Backend> make_headless_backend();
// nullptr when the display cannot be opened.
std::unique_ptr<Backend> make_x11_backend(const char* display);

} // namespace winsys::detail
