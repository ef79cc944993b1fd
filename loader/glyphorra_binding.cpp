/*
 * Loads the library under a replaceable name, looks up its functions and keeps the resulting table
 * for the process. The first Glyphorra() call does all of this under a once-flag, and a failure is
 * kept as well, so later calls do not retry.
 */
#include "loader/glyphorra_binding.h"

#include "loader/shared_paths.h"
#include "winsys/dialogs.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace {

std::u16string& LibraryName() {
    static std::u16string name = u"Glyphorra.dll";
    return name;
}

std::unique_ptr<TGlyphorraApi> Load() {
    void* handle = LoadSharedLibrary(LibraryName(), true);
    if (!handle) return nullptr;
    auto api = std::make_unique<TGlyphorraApi>();
    auto bind = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::decay_t<decltype(slot)>>(dlsym(handle, name));
    };
    bind(api->AcquireFont, "FontCache_AcquireFont");
    bind(api->CleanUp, "FontCache_CleanUp");
    bind(api->GetStats, "FontCache_GetStats");
    bind(api->LookupFont, "FontCache_LookupFont");
    bind(api->AcquireSharedAnimTimer, "AcquireSharedAnimTimer");
    bind(api->AcquireSharedThreadBank, "AcquireSharedThreadBank");
    // These three are required; the other entries may be null in a returned table, so callers have
    // to check them before use.
    if (!api->AcquireFont || !api->CleanUp || !api->GetStats) return nullptr;
    Dl_info info{};
    // The path is asked of the loader because a bare name may have been found by dlopen's own
    // search. A library in /opt/app/lib gives "/opt/app/lib/../share/"; if the query fails,
    // ShareFolder stays empty.
    if (dladdr(reinterpret_cast<void*>(api->AcquireFont), &info) && info.dli_fname) {
        std::string lib = info.dli_fname;
        const auto slash = lib.find_last_of('/');
        api->ShareFolder =
            (slash == std::string::npos ? std::string(".") : lib.substr(0, slash)) + "/../share/";
    }
    return api; // the library stays loaded for the life of the process
}

} // namespace

void SetGlyphorraLibraryName(const std::u16string& name) {
    LibraryName() = name;
}

const TGlyphorraApi* Glyphorra() {
    static std::once_flag once;
    static std::unique_ptr<TGlyphorraApi> api;
    std::call_once(once, [] {
        api = Load();
        if (!api)
            winsys::message_box(0, u"Glyphorra DLL not found!", u"Failed to load Glyphorra",
                                winsys::mb::IconError);
    });
    return api.get();
}
