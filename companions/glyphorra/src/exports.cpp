// The library's C entries.
#include "companions/glyphorra/glyphorra.h"
#include "companions/glyphorra/src/anim_clock.h"
#include "companions/glyphorra/src/cached_font.h"
#include "companions/glyphorra/src/font_lookup.h"
#include "companions/glyphorra/src/thread_bank.h"

#include <cstring>

// C linkage keeps the names unmangled, and default visibility exports them even when the library
// is built with hidden symbols.
#define GLY_EXPORT extern "C" __attribute__((visibility("default")))

GLY_EXPORT GlyCachedFont* FontCache_AcquireFont(const char* path, const GlyFontParams* params) {
    if (!path || !*path || !params) return nullptr;
    // Exceptions must not cross the C boundary, so a failure of this kind reaches the caller as
    // null.
    try {
        return glyphorra::CachedFont::Acquire(path, *params);
    } catch (...) {
        return nullptr;
    }
}

GLY_EXPORT void FontCache_CleanUp(void) {
    glyphorra::CachedFont::CleanUpAll();
}

GLY_EXPORT void FontCache_GetStats(GlyCacheStats* out) {
    if (out) glyphorra::CachedFont::Stats(*out);
}

// Path of an installed font by face or file name; its length, or 0 when none or it does not fit.
GLY_EXPORT std::int32_t FontCache_LookupFont(const char* name, char* path, std::int32_t size) {
    if (!name || !path || size <= 0) return 0;
    try {
        const std::string found = glyphorra::LookupInstalledFont(name);
        // The extra 1 is the terminator: a path of 20 characters needs a size of at least 21. A
        // path that does not fit is refused whole, never cut.
        if (found.empty() || found.size() + 1 > static_cast<std::size_t>(size)) return 0;
        std::memcpy(path, found.c_str(), found.size() + 1);
        return static_cast<std::int32_t>(found.size());
    } catch (...) {
        return 0;
    }
}

// Every call runs Acquire on the one shared clock before handing out its pointer, so repeated
// calls return the same object.
GLY_EXPORT GlyAnimTimer* AcquireSharedAnimTimer(void) {
    auto& clock = glyphorra::AnimClock::Shared();
    clock.Acquire();
    return &clock;
}

GLY_EXPORT GlyThreadBank* AcquireSharedThreadBank(void) {
    auto& bank = glyphorra::ThreadBank::Shared();
    bank.Acquire();
    return &bank;
}
