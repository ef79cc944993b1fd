#include "loader/shared_paths.h"

#include "util/paths.h"
#include "util/registry.h"
#include "util/utf.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace {

constexpr std::u16string_view kPathsKey = u"Software\\Ostrowin\\Shared\\Paths";

std::u16string WithSlashes(std::u16string_view path) {
    std::u16string out(path);
    std::replace(out.begin(), out.end(), u'\\', PathDelim);
    return out;
}

std::u16string AsFolder(std::u16string_view path) {
    return path.empty() ? std::u16string{} : IncludeTrailingBackslash(path);
}

bool EndsWithFolded(std::u16string_view text, std::u16string_view suffix) {
    if (text.size() < suffix.size()) return false;
    text = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// Current user first, then local machine; an empty value counts as missing.
std::u16string ReadPath(std::u16string_view name, reg::View view) {
    for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine}) {
        auto value = reg::ReadString(root, kPathsKey, name, view);
        if (value && !value->empty()) return WithSlashes(*value);
    }
    return {};
}

std::u16string HostFolder() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buf)) return {};
    return std::u16string(ExtractFilePath(utf8_to_utf16(std::string_view(buf, static_cast<std::size_t>(n)))));
}

// The folder of the shared object this code is linked into. dlopen's own search finds a bare name
// there through the run path $ORIGIN only when it sees that object as the caller, which an
// intercepting runtime (the sanitizers) hides.
std::u16string OwnModuleFolder() {
    static const char anchor = 0;
    Dl_info info{};
    // A relative name (the program's argv[0], a library opened by a relative path) would be read
    // against the working directory, which says nothing about where the object lies.
    if (dladdr(&anchor, &info) == 0 || !info.dli_fname || info.dli_fname[0] != '/') return {};
    return std::u16string(ExtractFilePath(utf8_to_utf16(info.dli_fname)));
}

bool FileExists(const std::u16string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(utf16_to_utf8(path), ec);
}

} // namespace

TSharedFolders ReadSharedFolders() {
    TSharedFolders f;
    f.Host = HostFolder();
    // The shared library folder is asked of the 32-bit view, as the family's other platform keeps
    // it there; on Linux both views read the same data.
    f.Engine = AsFolder(ExtractFilePath(ReadPath(u"Zentrack engine", reg::View::Native)));
    f.SharedLibs = AsFolder(ReadPath(u"Shared DLLs", reg::View::Bits32));
    if (f.SharedLibs.empty()) f.SharedLibs = f.Engine;
    return f;
}

const TSharedFolders& SharedFolders() {
    static const TSharedFolders folders = ReadSharedFolders();
    return folders;
}

std::u16string SharedLibraryFileName(std::u16string_view Name, bool Want64) {
    std::u16string name = WithSlashes(Name);
    const std::u16string_view ext = ExtractFileExt(name);
    if (ext.empty())
        name += u".so";
    else if (EndsWithFolded(ext, u".dll") && ext.size() == 4)
        name = ChangeFileExt(name, u".so");
    if (!Want64) return name;
    std::u16string file(ExtractFileName(name));
    if (!EndsWithFolded(file, u"_x64.so")) file = ChangeFileExt(file, u"_x64.so");
    return file;
}

std::u16string ResolveSharedLibrary(std::u16string_view Name, bool Want64, const TSharedFolders& Folders) {
    const std::u16string name = SharedLibraryFileName(Name, Want64);
    for (const std::u16string* folder : {&Folders.SharedLibs, &Folders.Engine, &Folders.Host}) {
        if (folder->empty()) continue;
        std::u16string candidate = *folder + name;
        if (FileExists(candidate)) return candidate;
    }
    return name;
}

std::u16string ResolveSharedLibrary(std::u16string_view Name, bool Want64) {
    return ResolveSharedLibrary(Name, Want64, SharedFolders());
}

void* LoadSharedLibrary(std::u16string_view Name, bool Want64) {
    const std::u16string resolved = ResolveSharedLibrary(Name, Want64);
    void* handle = dlopen(utf16_to_utf8(resolved).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle || !ExtractFilePath(resolved).empty()) return handle;
    static const std::u16string own = OwnModuleFolder();
    if (own.empty()) return nullptr;
    return dlopen(utf16_to_utf8(own + resolved).c_str(), RTLD_NOW | RTLD_LOCAL);
}
