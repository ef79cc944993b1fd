/*
 * Loads a plug-in's shared object, creates instances through its exported factory and forwards
 * each operation to a numbered slot of the instance. The instance's code lives in the loaded
 * library, so instances must be destroyed before the library is closed or another is opened. The
 * remaining helpers read the plug-in's info record and work out names and paths.
 */
#include "host/plugin_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>

#include "host/host_object.h"

namespace host {

namespace {
// Larger than any name the interface has; the plug-in writes a zero-terminated text into it.
constexpr size_t NameBufferSize = 256;
} // namespace

// Destroys the object held so far, then empties the source so that only one owner remains. Without
// the self test, an assignment to itself would destroy the object it keeps.
PluginInstance& PluginInstance::operator=(PluginInstance&& other) noexcept {
    if (this != &other) {
        destroy();
        object_ = other.object_;
        other.object_ = nullptr;
    }
    return *this;
}

void PluginInstance::destroy() {
    if (!object_) return;
    call<void>(psDestroyPlugin);
    // Cleared so that a second call does nothing.
    object_ = nullptr;
}

intptr_t PluginInstance::host_command(int32_t code, intptr_t index, intptr_t value) const {
    return call<intptr_t>(psHostCommand, code, index, value);
}

void PluginInstance::empty_hook() const {
    call<void>(psEmptyHook);
}

void PluginInstance::save_load_state(TPlugStream& stream, bool save) const {
    call<void>(psSaveLoadState, &stream, static_cast<int32_t>(save ? 1 : 0));
}

std::string PluginInstance::query_name(int32_t section, int32_t index) const {
    char buffer[NameBufferSize] = {};
    call<void>(psQueryName, section, index, intptr_t{0}, static_cast<char*>(buffer));
    buffer[NameBufferSize - 1] = 0;
    return buffer;
}

intptr_t PluginInstance::host_event(int32_t event, int32_t value) const {
    return call<intptr_t>(psHostEvent, event, value);
}

int32_t PluginInstance::param_value(int32_t index, int32_t value, int32_t flags) const {
    return call<int32_t>(psParamValue, index, value, flags);
}

void PluginInstance::tick_step() const {
    call<void>(psTickStep);
}

intptr_t PluginInstance::call_slot(int slot) const {
    return call<intptr_t>(slot);
}

PluginLibrary::~PluginLibrary() {
    if (handle_) dlclose(handle_);
}

bool PluginLibrary::open(const std::string& path) {
    if (handle_) dlclose(handle_);
    // Cleared before loading, so a failed open leaves no pointer into the library just closed.
    create_ = nullptr;
    pump_ = nullptr;
    // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL keeps
    // the plug-in's symbols from resolving those of libraries loaded afterwards.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : "cannot load " + path;
        return false;
    }
    create_ = reinterpret_cast<CreateFn>(dlsym(handle_, "CreatePlugInstance"));
    if (!create_) {
        error_ = path + " does not export CreatePlugInstance";
        dlclose(handle_);
        // Keeps the destructor from closing the same handle twice.
        handle_ = nullptr;
        return false;
    }
    // Found among the plug-in's own dependencies.
    pump_ = reinterpret_cast<int (*)(int)>(dlsym(handle_, "winsys_pump"));
    // A missing pump function is no error: the open still succeeds, with pump_ null.
    error_.clear();
    return true;
}

int32_t PluginInstance::info_int(size_t offset) const {
    const auto* record = static_cast<const uint8_t*>(info());
    if (!record) return 0;
    int32_t value;
    // The offset is in bytes, and memcpy reads the field whatever its alignment.
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

std::string PluginInstance::long_name() const {
    const auto* record = static_cast<const uint8_t*>(info());
    const char* name = nullptr;
    // The record stores a pointer to the text, so the pointer itself is copied out first.
    if (record) std::memcpy(&name, record + irLongName, sizeof name);
    return name ? name : std::string();
}

PluginInstance PluginLibrary::create(HostObject& host, intptr_t tag) const {
    if (!create_) return PluginInstance();
    return PluginInstance(create_(&host, tag));
}

// The addresses of both arrays travel as integers. They start zeroed, so a plug-in that fills in
// nothing yields an empty size.
EditorSize editor_size(const PluginInstance& instance) {
    int32_t geometry[4] = {};
    int32_t record[3] = {};
    instance.host_command(hcEditorGeometry, reinterpret_cast<intptr_t>(geometry),
                          reinterpret_cast<intptr_t>(record));
    if (geometry[0] <= 0 || geometry[3] <= 0) return {};
    return {geometry[0], geometry[3]};
}

// Drops leading pairs of a caret and a lowercase letter: "^b^cGain" becomes "Gain", while "^Gain"
// stays whole because G is a capital.
std::string readable_name(const std::string& name) {
    size_t start = 0;
    while (start + 1 < name.size() && name[start] == '^' &&
           std::islower(static_cast<unsigned char>(name[start + 1])))
        start += 2;
    return name.substr(start);
}

std::string executable_folder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink adds no terminating zero, so the length it returns bounds the string.
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

// Resolved from the executable's folder, not the working directory; the folder already ends in a
// slash.
std::string default_plugin_path() {
    return executable_folder() + "../lib/vornex_xy.so";
}

} // namespace host
