// The editor binary's only export: the UI descriptor, with the idle and show interfaces.
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cstring>
#include <utility>

#include "lv2/lv2_ports.h"
#include "lv2/ui/editor_ui.h"

namespace {

using lv2xy::EditorUI;

EditorUI* Of(LV2UI_Handle handle) {
    return static_cast<EditorUI*>(handle);
}

LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char* plugin_uri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    try {
        // The instance pointer below is cast without a check of its type, so the editor refuses to
        // open for any other plug-in's URI.
        if (!plugin_uri || std::strcmp(plugin_uri, lv2xy::PluginUri) != 0) return nullptr;
        lv2xy::XYInstance* instance = nullptr;
        lv2xy::EditorHost host{write, controller, nullptr, 0};
        // The list ends with a null pointer. Features may come in any order, so all are gathered
        // before the editor is created; without a parent, host.parent stays 0 and the editor gets
        // a window of its own.
        for (; features && *features; ++features) {
            const char* uri = (*features)->URI;
            void* data = (*features)->data;
            if (std::strcmp(uri, LV2_INSTANCE_ACCESS_URI) == 0)
                instance = static_cast<lv2xy::XYInstance*>(data);
            else if (std::strcmp(uri, LV2_UI__parent) == 0)
                host.parent = reinterpret_cast<uintptr_t>(data);
            else if (std::strcmp(uri, LV2_UI__resize) == 0)
                host.resize = static_cast<const LV2UI_Resize*>(data);
        }
        // Without the instance the editor would show a pad that does nothing.
        if (!instance) return nullptr;
        // Null when the editor cannot open, for instance when the instance already has one. Until
        // release() the unique_ptr owns the editor, so an early exit destroys it.
        auto ui = EditorUI::create(*instance, host);
        if (!ui) return nullptr;
        if (widget) *widget = reinterpret_cast<LV2UI_Widget>(ui->widget());
        return ui.release();
    } catch (...) {
        return nullptr;
    }
}

// Nothing thrown reaches the host: a call that fails answers `failed`.
template <class F>
auto Guarded(decltype(std::declval<F>()()) failed, F&& call) noexcept {
    // The fallback has the same type as the call's result, so both paths return what the host's C
    // signature expects.
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

void Cleanup(LV2UI_Handle handle) {
    try {
        delete Of(handle);
    } catch (...) {}
}

// There is no result to report a failure with, so a value whose handling throws is dropped.
void PortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    try {
        Of(handle)->port_event(port, size, format, buffer);
    } catch (...) {}
}

// 1 tells the host the editor is closed.
int Idle(LV2UI_Handle handle) {
    return Guarded(1, [&] { return Of(handle)->idle(); });
}

int Show(LV2UI_Handle handle) {
    // Non-zero tells the host that the editor could not be shown.
    return Guarded(1, [&] { return Of(handle)->show(); });
}

int Hide(LV2UI_Handle handle) {
    return Guarded(1, [&] { return Of(handle)->hide(); });
}

const LV2UI_Idle_Interface IdleInterface = {Idle};
const LV2UI_Show_Interface ShowInterface = {Show, Hide};

// Answers for the two interfaces named in the editor's description; null means any other is not
// supported.
const void* ExtensionData(const char* uri) {
    if (!uri) return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &IdleInterface;
    if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &ShowInterface;
    return nullptr;
}

// The fields are positional: URI, instantiate, cleanup, port event, extension data.
const LV2UI_Descriptor Descriptor = {lv2xy::EditorUri, Instantiate, Cleanup, PortEvent, ExtensionData};

} // namespace

// Index 0 is the only editor; null from index 1 on ends the host's search.
extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &Descriptor : nullptr;
}
