/*
 * Shows message boxes and moves clipboard data between this process and the back end. Data set
 * here stays in a local table that clipboard_local serves; reads use that table while the back end
 * says the clipboard is owned, and otherwise fetch from outside.
 */
#include "winsys/dialogs.h"

#include <map>

#include "winsys/core.h"

namespace winsys {

using namespace detail;

int message_box(Wnd owner, std::u16string_view text, std::u16string_view title, std::uint32_t flags) {
    Backend* backend;
    {
        Core& c = core();
        Lock lock(c.m);
        backend = c.backend.get();
    }
    // Runs without the core lock, so other threads can keep using the window system while the box
    // is open.
    return backend->message_box(owner, std::u16string(text), std::u16string(title), flags);
}

namespace {

// What this process put on the clipboard; other programs get it through the back end.
struct Clipboard {
    // Not recursive, so clipboard_local must not be called by a thread already holding it.
    std::mutex m;
    std::map<std::uint32_t, std::vector<std::uint8_t>> formats;
};

Clipboard& clipboard() {
    static Clipboard c;
    return c;
}

} // namespace

namespace detail {

std::optional<std::vector<std::uint8_t>> clipboard_local(std::uint32_t format) {
    Clipboard& c = clipboard();
    std::lock_guard lock(c.m);
    auto it = c.formats.find(format);
    if (it == c.formats.end()) return std::nullopt;
    return it->second;
}

} // namespace detail

namespace {

Backend* backend() {
    Core& c = core();
    Lock lock(c.m);
    return c.backend.get();
}

} // namespace

bool clipboard_set(std::uint32_t format, const std::vector<std::uint8_t>& data) {
    Backend* b = backend();
    {
        Clipboard& c = clipboard();
        std::lock_guard lock(c.m);
        // Taking the clipboard replaces whatever it held, as with any other program's data.
        if (!b->clipboard_owned()) c.formats.clear();
        c.formats[format] = data;
    }
    Core& c = core();
    Lock lock(c.m);
    // The data is stored and the table's lock released first, so the back end can call
    // clipboard_local while publishing.
    return b->clipboard_publish(format);
}

std::optional<std::vector<std::uint8_t>> clipboard_get(std::uint32_t format) {
    Backend* b = backend();
    bool owned;
    {
        Core& c = core();
        Lock lock(c.m);
        owned = b->clipboard_owned();
    }
    return owned ? clipboard_local(format) : b->clipboard_fetch(format);
}

bool clipboard_has(std::uint32_t format) {
    // Gets the whole data just to test for it; present but empty data counts as true.
    return clipboard_get(format).has_value();
}

void clipboard_clear() {
    Clipboard& c = clipboard();
    std::lock_guard lock(c.m);
    c.formats.clear();
}

} // namespace winsys
