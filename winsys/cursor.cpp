/*
 * Keeps the table of cursor handles, the current shape, the show counter and the pointer's
 * confinement, all in Core under its lock. Standard shapes are created on first request and ARGB
 * cursors from copied pixels; both end up as a CursorRec with a native object from the back end.
 * The back end is told of a new shape or visibility only when it really changes.
 */
#include "winsys/cursor.h"

#include "winsys/core.h"
#include "winsys/screen.h"

namespace winsys {

using namespace detail;

namespace {

constexpr Cursor kStandardBase = 0x10;
// Counts on Help being the last enumerator. The 14 shapes take handles 0x10 to 0x1D, well below
// 0x100, where Core::next_cursor starts, so the two kinds cannot collide.
constexpr int kStandardCount = static_cast<int>(StandardCursor::Help) + 1;

bool is_standard(Cursor c) {
    return c >= kStandardBase && c < kStandardBase + kStandardCount;
}

// Sends shape and visibility together, so a shape set while the cursor is hidden is the one that
// appears later.
void apply_locked() {
    Core& c = core();
    c.backend->cursor_show(c.cursor, c.cursor_count >= 0);
}

} // namespace

Cursor standard_cursor(StandardCursor shape) {
    Core& c = core();
    Lock lock(c.m);
    const Cursor h = kStandardBase + static_cast<Cursor>(shape);
    if (!c.cursors.contains(h)) {
        CursorRec r;
        r.width = 32;
        r.height = 32;
        r.standard = true;
        r.native = c.backend->cursor_standard(static_cast<int>(shape));
        c.cursors.emplace(h, std::move(r));
    }
    return h;
}

Cursor create_argb_cursor(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                          std::int32_t stride, TPoint hot_spot) {
    // The size limit is tested before the stride, so width * 4 is at most 4096 and cannot
    // overflow. A negative stride fails too.
    if (pixels == nullptr || width <= 0 || height <= 0 || width > 1024 || height > 1024 || stride < width * 4)
        return 0;
    if (hot_spot.X < 0 || hot_spot.Y < 0 || hot_spot.X >= width || hot_spot.Y >= height) return 0;
    CursorRec r;
    r.width = width;
    r.height = height;
    r.hot = hot_spot;
    r.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y) {
        // Source rows are `stride` bytes apart while the copy is packed. With width 3 and stride
        // 16, row 2 starts at byte 32 of the source and at pixel 6 of the copy.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * stride);
        std::copy_n(row, width, &r.pixels[static_cast<std::size_t>(y) * width]);
    }
    Core& c = core();
    Lock lock(c.m);
    // Moving the record into the map hands over the vector's buffer, so the address passed here
    // stays valid while the record exists.
    r.native = c.backend->cursor_create(r.pixels.data(), width, height, hot_spot);
    const Cursor h = c.next_cursor++;
    c.cursors.emplace(h, std::move(r));
    return h;
}

bool destroy_cursor(Cursor cursor) {
    // Standard handles are shared by all callers of standard_cursor, so none of them may destroy
    // one.
    if (is_standard(cursor)) return false;
    Core& c = core();
    Lock lock(c.m);
    auto it = c.cursors.find(cursor);
    if (it == c.cursors.end()) return false;
    if (c.cursor == cursor) {
        lock.unlock();
        set_cursor(standard_cursor(StandardCursor::Arrow));
        lock.lock();
        it = c.cursors.find(cursor);
    }
    c.backend->cursor_destroy(it->second.native);
    c.cursors.erase(it);
    return true;
}

std::optional<CursorInfo> cursor_info(Cursor cursor) {
    Core& c = core();
    Lock lock(c.m);
    auto it = c.cursors.find(cursor);
    if (it == c.cursors.end()) return std::nullopt;
    return CursorInfo{it->second.width, it->second.height, it->second.hot, it->second.standard};
}

Cursor set_cursor(Cursor cursor) {
    Core& c = core();
    Lock lock(c.m);
    // 0 is accepted as "no cursor"; an unknown handle changes nothing and returns the current one.
    if (cursor != 0 && !c.cursors.contains(cursor)) return c.cursor;
    const Cursor old = c.cursor;
    c.cursor = cursor;
    if (old != cursor) apply_locked();
    return old;
}

Cursor current_cursor() {
    Core& c = core();
    Lock lock(c.m);
    return c.cursor;
}

int show_cursor(bool show) {
    Core& c = core();
    Lock lock(c.m);
    const bool was = c.cursor_count >= 0;
    c.cursor_count += show ? 1 : -1;
    // Only a step between 0 and -1 changes what is shown. After two hides the count is -2, and it
    // takes two shows to bring the cursor back.
    if (was != (c.cursor_count >= 0)) apply_locked();
    return c.cursor_count;
}

bool cursor_visible() {
    Core& c = core();
    Lock lock(c.m);
    return c.cursor_count >= 0;
}

TPoint cursor_pos() {
    Core& c = core();
    Lock lock(c.m);
    return c.pointer;
}

bool set_cursor_pos(TPoint screen) {
    Core& c = core();
    Lock lock(c.m);
    // Right and Bottom are exclusive: with Left 0 and Right 100, X 250 becomes 99. An empty
    // rectangle would give std::clamp a lower bound above the upper one, which is undefined.
    if (c.confine && !rect_empty(*c.confine)) {
        const TRect& r = *c.confine;
        screen = TPoint{std::clamp(screen.X, r.Left, r.Right - 1), std::clamp(screen.Y, r.Top, r.Bottom - 1)};
    }
    return place_pointer_locked(screen);
}

bool clip_cursor(const TRect* rect) {
    Core& c = core();
    Lock lock(c.m);
    // An empty rectangle frees the pointer just as nullptr does. Otherwise a pointer now outside
    // is pulled in before the back end starts confining it.
    if (rect != nullptr && !rect_empty(*rect)) {
        c.confine = *rect;
        const TRect& r = *rect;
        const TPoint p{std::clamp(c.pointer.X, r.Left, r.Right - 1),
                       std::clamp(c.pointer.Y, r.Top, r.Bottom - 1)};
        if (p != c.pointer) place_pointer_locked(p);
    } else {
        c.confine.reset();
    }
    c.backend->pointer_confine(c.confine ? &*c.confine : nullptr);
    return true;
}

// The inner scope drops the lock before desktop_rect is called.
TRect cursor_clip() {
    {
        Core& c = core();
        Lock lock(c.m);
        if (c.confine) return *c.confine;
    }
    return desktop_rect();
}

bool cursor_shadow() {
    Core& c = core();
    Lock lock(c.m);
    return c.backend->cursor_shadow();
}

TSize standard_cursor_size() {
    // Matches the size standard_cursor records for its shapes.
    return TSize{32, 32};
}

} // namespace winsys
