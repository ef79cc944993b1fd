// The bundle's X11 editor: the plug-in's own editor panel, embedded with command 0 into the window
// the host gives (ui:parent), or into a window of its own that the host shows and hides
// (ui:showInterface). It reaches the plug-in through instance-access.
//
// Threads: the plug-in's windows belong to the thread that created the instance, so the editor
// works only on that thread; every call here comes on the host's UI thread, and idle() runs that
// thread's messages (the editor's paints and input, the plug-in's timers) without waiting.
//
// Automation both ways: a parameter change the plug-in reports (pad, knobs, joystick) is written
// to its control port, so that the host shows and records it; a port value the host sends that
// the plug-in does not hold yet is set through the plug-in's own path, which shows it in the
// editor without reporting it back. The host's echoes of the editor's own writes are dropped.
#pragma once

#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>

#include "lv2/ui/pending_echoes.h"
#include "lv2/xy_instance.h"
#include "plugin/vornex_plug.h"
#include "winsys/types.h"

namespace lv2xy {

struct EditorHost {
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    const LV2UI_Resize* resize = nullptr;
    uint64_t parent = 0; // the host's X window; 0: a window of the editor's own
};

class EditorUI final : public InstanceWatcher {
public:
    // Null when the parent cannot be embedded in (no X display) or the call comes on a thread
    // other than the instance's window thread.
    static std::unique_ptr<EditorUI> create(XYInstance& instance, const EditorHost& host);
    ~EditorUI();
    EditorUI(const EditorUI&) = delete;
    EditorUI& operator=(const EditorUI&) = delete;

    // The X window the host embeds (0 for a window of the editor's own without a display).
    uintptr_t widget() const;
    winsys::Wnd window() const { return window_; }
    // Width and height of the editor at the display's density.
    int width() const { return width_; }
    int height() const { return height_; }

    void port_event(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // 0 while the editor is open; 1 once its own window was closed or the instance went.
    int idle();
    int show();
    int hide();

    void instance_gone() noexcept override;

private:
    EditorUI(XYInstance& instance, const EditorHost& host);
    bool open_window();
    void open_editor();
    void close_editor();
    void fit_to_editor();
    void param_changed(int32_t index, int32_t value);
    void user_closed();
    static winsys::LResult window_proc(winsys::Wnd window, winsys::Msg message, winsys::WParam wparam,
                                       winsys::LParam lparam);

    XYInstance* instance_;
    EditorHost host_;
    winsys::Wnd window_ = 0;
    int width_ = 0, height_ = 0;
    bool editor_open_ = false;
    bool closed_ = false;
    PendingEchoes echoes_[NumParams];
};

} // namespace lv2xy
