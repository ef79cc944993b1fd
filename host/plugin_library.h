// Loading a plug-in library and talking to its instances the way a host does: through the
// exported CreatePlugInstance and the slots of the returned object's table, by position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/binary_interface.h"
#include "plugin/vornex_plug.h"

namespace host {

class HostObject;

// One instance, destroyed (slot 0) with this object unless released.
class PluginInstance {
public:
    PluginInstance() = default;
    explicit PluginInstance(void* object) : object_(object) {}
    PluginInstance(PluginInstance&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    PluginInstance& operator=(PluginInstance&& other) noexcept;
    ~PluginInstance() { destroy(); }

    explicit operator bool() const { return object_ != nullptr; }
    void* object() const { return object_; }

    // The object's own bytes, as the host may read them.
    template <class T>
    T field(size_t offset) const {
        T value;
        __builtin_memcpy(&value, static_cast<const uint8_t*>(object_) + offset, sizeof value);
        return value;
    }
    intptr_t tag() const { return field<intptr_t>(poHostTag); }
    const void* info() const { return field<const void*>(poInfo); }
    uintptr_t editor_handle() const { return field<uintptr_t>(poEditorHandle); }
    const void* host() const { return field<const void*>(poHost); }

    // What the information record says (0 or empty without a record).
    int32_t info_int(size_t offset) const;
    int32_t param_count() const { return info_int(irNumParams); }
    int32_t output_count() const { return info_int(irNumOutputs); }
    std::string long_name() const;

    void destroy();
    intptr_t host_command(int32_t code, intptr_t index, intptr_t value) const;
    void empty_hook() const;
    void save_load_state(TPlugStream& stream, bool save) const;
    // Section qsParamName or qsOutputName. Empty when the plug-in wrote nothing.
    std::string query_name(int32_t section, int32_t index) const;
    intptr_t host_event(int32_t event, int32_t value) const;
    int32_t param_value(int32_t index, int32_t value, int32_t flags) const;
    void tick_step() const;

    // Any slot by position with no arguments, for the positions no operation is defined at.
    intptr_t call_slot(int slot) const;
    void* slot_address(int slot) const { return (*static_cast<void* const* const*>(object_))[slot]; }

private:
    template <class R, class... A>
    R call(int slot, A... args) const {
        return reinterpret_cast<R (*)(void*, A...)>(slot_address(slot))(object_, args...);
    }

    void* object_ = nullptr;
};

// A plug-in library opened with dlopen; closed when this object goes.
class PluginLibrary {
public:
    PluginLibrary() = default;
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    ~PluginLibrary();

    // False (with error() set) when the file cannot be loaded or lacks CreatePlugInstance.
    bool open(const std::string& path);
    const std::string& error() const { return error_; }
    bool is_open() const { return create_ != nullptr; }

    PluginInstance create(HostObject& host, intptr_t tag) const;
    // Dispatches the calling thread's messages through the window system the plug-in brought
    // (winsys_pump), so that its timers tick and its windows work; 0 when it has none.
    int pump(int timeout_ms) const { return pump_ ? pump_(timeout_ms) : 0; }
    // The record the instance's information field points to: the host reads it raw.
    static const uint8_t* info_bytes(const PluginInstance& instance) {
        return static_cast<const uint8_t*>(instance.info());
    }

private:
    using CreateFn = TVornexPlug* (*)(TVornexHost*, intptr_t);
    void* handle_ = nullptr;
    CreateFn create_ = nullptr;
    int (*pump_)(int) = nullptr;
    std::string error_;
};

// The editor panel's width and height at the display's scale, as the instance reports its
// geometry (command 5): the first and the last of the four values. 0, 0 when it reports none.
struct EditorSize {
    int32_t width = 0, height = 0;
};
EditorSize editor_size(const PluginInstance& instance);

// A parameter name as a person reads it: the host's caret codes in front ("^b^a") dropped.
std::string readable_name(const std::string& name);

// The folder of the running executable, with a trailing '/'.
std::string executable_folder();

// The plug-in a host beside build/lib finds by default: <exe folder>/../lib/vornex_xy.so.
std::string default_plugin_path();

} // namespace host
