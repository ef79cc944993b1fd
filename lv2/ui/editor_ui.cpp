#include "lv2/ui/editor_ui.h"

#include <lv2/ui/ui.h>

#include <algorithm>
#include <cstring>

#include "plugin/plug_info.h"
#include "util/utf.h"
#include "winsys/messages.h"
#include "winsys/window.h"

namespace lv2xy {

namespace {

constexpr char16_t WindowClassName[] = u"VornexLV2Editor";

// Registered while an editor's window exists and unregistered with the last one: the host may
// unload this binary after the editor goes, and a class left behind would point into it.
bool RegisterWindowClass(winsys::WindowProc proc) {
    winsys::WindowClass cls;
    cls.name = WindowClassName;
    cls.proc = proc;
    return winsys::register_class(cls) || winsys::find_class(WindowClassName).has_value();
}

} // namespace

std::unique_ptr<EditorUI> EditorUI::create(XYInstance& instance, const EditorHost& host) {
    // The plug-in's windows answer only their own thread's message loop, and it has one editor.
    if (std::this_thread::get_id() != instance.window_thread() || instance.watcher()) return nullptr;
    std::unique_ptr<EditorUI> ui(new EditorUI(instance, host));
    if (!ui->open_window()) return nullptr;
    instance.set_watcher(ui.get());
    instance.host().set_param_observer(
        [ui = ui.get()](int32_t index, int32_t value) { ui->param_changed(index, value); });
    if (host.parent) {
        ui->open_editor();
        if (host.resize) host.resize->ui_resize(host.resize->handle, ui->width_, ui->height_);
    }
    return ui;
}

EditorUI::EditorUI(XYInstance& instance, const EditorHost& host) : instance_(&instance), host_(host) {
    const host::EditorSize size = host::editor_size(instance.plugin());
    width_ = std::max(1, size.width);
    height_ = std::max(1, size.height);
}

EditorUI::~EditorUI() {
    if (instance_) {
        close_editor();
        instance_->host().set_param_observer(nullptr);
        instance_->set_watcher(nullptr);
    }
    if (window_) winsys::destroy_window(window_);
    // Fails while another editor's window is left.
    winsys::unregister_class(WindowClassName);
}

bool EditorUI::open_window() {
    if (!RegisterWindowClass(window_proc)) return false;
    const std::u16string title = utf8_to_utf16(VornexXYInfo.LongName);
    winsys::CreateParams params;
    params.class_name = WindowClassName;
    params.title = title;
    params.style = winsys::style::ClipChildren;
    params.bounds = Bounds(host_.parent ? 0 : 100, host_.parent ? 0 : 100, width_, height_);
    params.user_data = this;
    window_ = winsys::create_window(params);
    if (!window_) return false;
    if (host_.parent) {
        if (!winsys::embed_in_native(window_, host_.parent)) return false;
        winsys::show_window(window_, winsys::Show::ShowNoActivate);
    }
    return true;
}

uintptr_t EditorUI::widget() const {
    return static_cast<uintptr_t>(winsys::native_handle(window_));
}

void EditorUI::open_editor() {
    if (editor_open_ || !instance_) return;
    instance_->plugin().host_command(hcEditor, 0, static_cast<intptr_t>(window_));
    editor_open_ = true;
    fit_to_editor();
}

void EditorUI::close_editor() {
    if (!editor_open_ || !instance_) return;
    // The panel goes back to the plug-in's hidden form before this window can go.
    instance_->plugin().host_command(hcEditor, 0, 0);
    editor_open_ = false;
}

void EditorUI::fit_to_editor() {
    // The panel's own window, once the editor has one, decides the size.
    const winsys::Wnd panel = instance_->plugin().editor_handle();
    if (!panel || !winsys::is_window(panel)) return;
    const TRect bounds = winsys::client_rect(panel);
    if (bounds.Width() <= 0 || bounds.Height() <= 0) return;
    width_ = bounds.Width();
    height_ = bounds.Height();
    const TRect now = winsys::window_bounds(window_);
    if (now.Width() != width_ || now.Height() != height_)
        winsys::set_window_pos(window_, 0, 0, 0, width_, height_,
                               winsys::swp::NoMove | winsys::swp::NoZOrder | winsys::swp::NoActivate);
}

void EditorUI::param_changed(int32_t index, int32_t value) {
    if (index < 0 || index >= NumParams || !host_.write) return;
    echoes_[index].written(value);
    const float port_value = static_cast<float>(value);
    host_.write(host_.controller, FirstParamPort + static_cast<uint32_t>(index), sizeof port_value, 0,
                &port_value);
}

void EditorUI::port_event(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (!instance_ || format != 0 || size != sizeof(float) || !buffer) return;
    if (port < FirstParamPort || port >= FirstParamPort + NumParams) return;
    float port_value;
    std::memcpy(&port_value, buffer, sizeof port_value);
    int32_t value;
    if (!PortInteger(port, port_value, value)) return;
    const auto index = static_cast<int32_t>(port - FirstParamPort);
    if (echoes_[index].take(value)) return;
    // The plug-in's own path: stored, and shown on the knob (and the pad's target line) without
    // being reported back as the editor's change. When the audio thread has handed the port over
    // already, the value is only shown.
    const host::PluginInstance& plugin = instance_->plugin();
    const bool held = plugin.param_value(index, 0, pfGet) == value;
    plugin.param_value(index, value, held ? pfEditor : pfSet | pfEditor);
}

int EditorUI::idle() {
    if (!instance_) return 1;
    instance_->pump(0);
    return closed_ ? 1 : 0;
}

int EditorUI::show() {
    if (!instance_) return 1;
    closed_ = false;
    open_editor();
    winsys::show_window(window_, winsys::Show::Show);
    return 0;
}

int EditorUI::hide() {
    if (!instance_) return 0;
    if (!host_.parent) winsys::show_window(window_, winsys::Show::Hide);
    close_editor();
    return 0;
}

void EditorUI::user_closed() {
    hide();
    closed_ = true;
}

void EditorUI::instance_gone() noexcept {
    close_editor();
    instance_->host().set_param_observer(nullptr);
    instance_ = nullptr;
}

winsys::LResult EditorUI::window_proc(winsys::Wnd window, winsys::Msg message, winsys::WParam wparam,
                                      winsys::LParam lparam) {
    // Closing the editor's own window hides it: the host decides when the editor goes.
    if (message == winsys::msg::Close) {
        if (auto* ui = static_cast<EditorUI*>(winsys::user_data(window))) ui->user_closed();
        return 0;
    }
    return winsys::default_window_proc(window, message, wparam, lparam);
}

} // namespace lv2xy
