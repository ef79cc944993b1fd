/*
 * Finds the editor's shared library through lilv, loads it and drives it through the C function
 * tables of the LV2 UI interface. The constructor fetches the descriptor; open() then makes the
 * handle that idle(), show(), hide() and port_event() pass on, until close() gives it back. Calls
 * from the editor arrive at the static write() and resize(), which find their EditorHost in the
 * pointer it handed out.
 */
#include "editor_host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/instance-access/instance-access.h>

#include <cstring>
#include <stdexcept>

#include "winsys/window.h"

namespace lv2test {

namespace {

// The editor's binary as the bundle's description names it.
std::string EditorBinary(LilvHost& host) {
    LilvUIs* uis = lilv_plugin_get_uis(host.plugin());
    LilvNode* uri = lilv_new_uri(host.world(), EditorUri);
    // The UI belongs to the collection, so uis is freed only after the path is copied out. An
    // editor that is not described leaves the path empty, which the constructor turns into an
    // exception.
    const LilvUI* ui = lilv_uis_get_by_uri(uis, uri);
    lilv_node_free(uri);
    std::string path;
    if (ui) {
        char* file = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        path = file ? file : "";
        lilv_free(file);
    }
    lilv_uis_free(uis);
    return path;
}

} // namespace

std::vector<winsys::Wnd> EditorWindows() {
    std::vector<winsys::Wnd> found;
    for (winsys::Wnd w : winsys::top_level_windows())
        if (winsys::window_text(w) == u"Vornex X-Y controller") found.push_back(w);
    return found;
}

std::vector<winsys::Wnd> VisibleWindows() {
    std::vector<winsys::Wnd> found;
    for (winsys::Wnd w : winsys::top_level_windows())
        if (winsys::is_window_visible(w)) found.push_back(w);
    return found;
}

// Only a reference to the instance is kept: open(), port_event() and write() need it alive, while
// idle(), show(), hide() and close() use just the descriptor's tables and the handle.
EditorHost::EditorHost(Instance& plugin) : plugin_(plugin) {
    const std::string binary = EditorBinary(plugin.host());
    if (binary.empty()) throw std::runtime_error("the bundle describes no editor");
    // RTLD_NOW makes an unresolved function fail here rather than at its first call in a test.
    library_ = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) throw std::runtime_error(dlerror());
    using DescriptorFn = const LV2UI_Descriptor* (*)(uint32_t);
    auto entry = reinterpret_cast<DescriptorFn>(dlsym(library_, "lv2ui_descriptor"));
    descriptor_ = entry ? entry(0) : nullptr;
    if (!descriptor_) throw std::runtime_error("no UI descriptor");
    idle_ = static_cast<const LV2UI_Idle_Interface*>(descriptor_->extension_data(LV2_UI__idleInterface));
    show_ = static_cast<const LV2UI_Show_Interface*>(descriptor_->extension_data(LV2_UI__showInterface));
    // The editor gets this address as its resize handle, one reason the class cannot be copied.
    resize_feature_ = {this, resize};
}

EditorHost::~EditorHost() {
    // The editor's cleanup code lives in the library, so it has to run before dlclose.
    close();
    if (library_) dlclose(library_);
}

LV2UI_Handle EditorHost::open(const Features& features) {
    close();
    std::vector<LV2_Feature> list;
    list.push_back({LV2_URID__map, plugin_.host().urids().map_feature()});
    if (features.instance_access)
        list.push_back({LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(plugin_.lilv())});
    if (features.parent) list.push_back({LV2_UI__parent, reinterpret_cast<void*>(features.parent)});
    if (features.resize) list.push_back({LV2_UI__resize, &resize_feature_});
    // Pointers are taken only once the list is complete, since a further push_back could move its
    // elements. The null ends the array, as LV2 requires.
    std::vector<const LV2_Feature*> pointers;
    for (const LV2_Feature& f : list) pointers.push_back(&f);
    pointers.push_back(nullptr);
    widget_ = nullptr;
    handle_ = descriptor_->instantiate(descriptor_, PluginUri, "", write, this, &widget_, pointers.data());
    return handle_;
}

// Clearing the handle makes a second call harmless, which open() and the destructor rely on.
void EditorHost::close() {
    if (handle_) descriptor_->cleanup(handle_);
    handle_ = nullptr;
}

int EditorHost::idle() const {
    return idle_->idle(handle_);
}

int EditorHost::show() const {
    return show_->show(handle_);
}

int EditorHost::hide() const {
    return show_->hide(handle_);
}

// Tells only the editor; the instance's control port keeps its value. Format 0 means a single
// float.
void EditorHost::port_event(const std::string& symbol, float value) const {
    descriptor_->port_event(handle_, plugin_.index(symbol), sizeof value, 0, &value);
}

void EditorHost::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                       const void* buffer) {
    auto& host = *static_cast<EditorHost*>(const_cast<void*>(controller));
    if (format != 0 || size != sizeof(float)) {
        ADD_FAILURE() << "the editor wrote " << size << " bytes in format " << format;
        return;
    }
    float value;
    // Copied bytewise, so the buffer needs no particular alignment. A write of 65536 to port 0 is
    // recorded as {0, 65536} and is on the control port before the next run.
    std::memcpy(&value, buffer, sizeof value);
    host.writes_.push_back({port, value});
    host.plugin_.control(port) = value;
}

// Records the request and resizes nothing; 0 reports success to the editor.
int EditorHost::resize(LV2UI_Feature_Handle handle, int width, int height) {
    static_cast<EditorHost*>(handle)->resizes_.emplace_back(width, height);
    return 0;
}

} // namespace lv2test
