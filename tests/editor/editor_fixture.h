// The editor on the headless screen with an instance of the tests' own (fake_instance.h). The panel
// is embedded in a host window at (100, 100).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "editor/synth_editor_form.h"
#include "editor/synth_res_module.h"
#include "forms/application.h"
#include "forms/component.h"
#include "tests/editor/fake_instance.h"
#include "winsys/clock.h"
#include "winsys/headless/headless.h"
#include "winsys/host_api.h"

namespace editor_test {

class EditorTest : public ::testing::Test {
protected:
    static constexpr int HostX = 100, HostY = 100;

    void SetUp() override {
        // Set before the editor exists, so that it never runs on the real clock; time stands still
        // until a test moves it.
        winsys::set_clock(&clock);
        EnsureSynthResModule();
        MakeEditor();
    }
    void TearDown() override {
        // The editor is embedded in the window and goes first. The clock is taken out last, as it
        // is a member of this fixture and dies with it.
        editor.reset();
        if (window) winsys_destroy_window(window);
        Pump();
        winsys::set_clock(nullptr);
    }
    // Can be called again for a fresh editor: the host window is kept, and the instance is pointed
    // at the new form.
    void MakeEditor() {
        editor.reset(new TSynthEditorForm(nullptr, instance));
        instance.Editor = editor.get();
        for (int i = 0; i < 10; ++i) editor->ParamShown(i, instance.Params[i], 0);
        if (!window) window = winsys_create_host_window(HostX, HostY, 320, 400, "editor");
        editor->EmbedIn(window);
        Pump();
    }
    void Pump() {
        // Several rounds, because handling a message can post further ones.
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    }
    // Screen point of a pad point.
    TPoint PadPoint(int x, int y) const {
        return TPoint{HostX + editor->Pad()->Left() + x, HostY + editor->Pad()->Top() + y};
    }
    void Mouse(TPoint screen, int buttons, int wheel = 0) {
        winsys_inject_mouse(screen.X, screen.Y, buttons, wheel);
        Pump();
    }
    // The composed screen over the panel.
    std::vector<uint32_t> PanelPixels() const {
        const int w = editor->Panel()->Width(), h = editor->Panel()->Height();
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        // Rows follow each other without padding, so panel pixel (x, y) is at y * w + x.
        winsys_read_screen(px.data(), HostX, HostY, w, h);
        return px;
    }

    winsys::ManualClock clock;
    FakeInstance instance;
    // Declared after the instance it refers to, so it is also destroyed before it.
    std::unique_ptr<TSynthEditorForm, FreeForm> editor;
    uintptr_t window = 0;
};

} // namespace editor_test
