// The bundle's editor loaded the way an LV2 host loads a UI: its binary found through lilv, its
// descriptor instantiated on a plug-in instance of the lilv test host, with the features a host
// gives. The host side records what the editor writes and the sizes it asks for, and sets the
// written values on the instance's control ports, as a host does before the next block.
#pragma once

#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lilv_host.h"
#include "winsys/types.h"

namespace lv2test {

inline constexpr const char* EditorUri = "urn:ostrowin:vornex-xy#editor";

// The editor's own top-level windows (titled like the plug-in), visible or not.
std::vector<winsys::Wnd> EditorWindows();
// Every top-level window of the process that is visible.
std::vector<winsys::Wnd> VisibleWindows();

struct PortWrite {
    uint32_t port;
    float value;
    bool operator==(const PortWrite&) const = default;
};

class EditorHost {
public:
    // Features the editor is instantiated with.
    struct Features {
        bool instance_access = true;
        uint64_t parent = 0; // an X window; 0: none (the editor's own window, shown with show())
        bool resize = true;
    };

    explicit EditorHost(Instance& plugin);
    ~EditorHost();
    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    const LV2UI_Descriptor* descriptor() const { return descriptor_; }
    // The UI handle, or null when the editor refused.
    LV2UI_Handle open(const Features& features);
    LV2UI_Handle open() { return open(Features{}); }
    void close();
    LV2UI_Handle handle() const { return handle_; }
    uintptr_t widget() const { return reinterpret_cast<uintptr_t>(widget_); }

    int idle() const;
    int show() const;
    int hide() const;
    // The host tells the editor a control port's value.
    void port_event(const std::string& symbol, float value) const;

    const std::vector<PortWrite>& writes() const { return writes_; }
    void clear_writes() { writes_.clear(); }
    // The sizes the editor asked for through ui:resize.
    const std::vector<std::pair<int, int>>& resizes() const { return resizes_; }

private:
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                      const void* buffer);
    static int resize(LV2UI_Feature_Handle handle, int width, int height);

    Instance& plugin_;
    void* library_ = nullptr;
    const LV2UI_Descriptor* descriptor_ = nullptr;
    const LV2UI_Idle_Interface* idle_ = nullptr;
    const LV2UI_Show_Interface* show_ = nullptr;
    LV2UI_Handle handle_ = nullptr;
    LV2UI_Widget widget_ = nullptr;
    LV2UI_Resize resize_feature_{};
    std::vector<PortWrite> writes_;
    std::vector<std::pair<int, int>> resizes_;
};

} // namespace lv2test
