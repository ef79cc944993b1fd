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
    return backend->message_box(owner, std::u16string(text), std::u16string(title), flags);
}

namespace {

// The clipboard of this process. Other programs do not see it (no selection protocol yet).
struct Clipboard {
    std::mutex m;
    std::map<std::uint32_t, std::vector<std::uint8_t>> formats;
};

Clipboard& clipboard() {
    static Clipboard c;
    return c;
}

} // namespace

bool clipboard_set(std::uint32_t format, const std::vector<std::uint8_t>& data) {
    Clipboard& c = clipboard();
    std::lock_guard lock(c.m);
    c.formats[format] = data;
    return true;
}

std::optional<std::vector<std::uint8_t>> clipboard_get(std::uint32_t format) {
    Clipboard& c = clipboard();
    std::lock_guard lock(c.m);
    auto it = c.formats.find(format);
    if (it == c.formats.end()) return std::nullopt;
    return it->second;
}

bool clipboard_has(std::uint32_t format) {
    Clipboard& c = clipboard();
    std::lock_guard lock(c.m);
    return c.formats.contains(format);
}

void clipboard_clear() {
    Clipboard& c = clipboard();
    std::lock_guard lock(c.m);
    c.formats.clear();
}

} // namespace winsys
