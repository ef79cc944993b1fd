#include "plugin/plug_helper.h"

#include <dlfcn.h>

#include <memory>

#include "util/utf.h"

namespace {

std::u16string OwnLibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnLibraryFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::u16string() : utf8_to_utf16(path.substr(0, slash + 1));
}

// Lives from library load to unload.
struct TPlugLibrary {
    std::unique_ptr<TPlugHelper> Helper = std::make_unique<TPlugHelper>();
    TPlugLibrary() { Helper->FLibraryFolder = OwnLibraryFolder(); }
};

TPlugLibrary Library;

} // namespace

TPlugHelper& PlugHelper() {
    return *Library.Helper;
}
