// The bundle's editor on a real X server (VORNEX_TEST_DISPLAY): embedded into a window of another
// connection, as a host's ui:parent, told to the host at its size, and gone without a trace
// whichever goes first: the editor, the host's window or the plug-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "editor_host.h"
#include "tests/winsys/x11_probe.h"
#include "winsys/host_api.h"
#include "winsys/window.h"

namespace lv2test {
namespace {

// The back end is chosen by DISPLAY at first use, so it is set before any test runs.
const bool g_display_set = [] {
    if (const char* d = std::getenv("VORNEX_TEST_DISPLAY")) setenv("DISPLAY", d, 1);
    return true;
}();

class EditorX11 : public ::testing::Test {
protected:
    void SetUp() override {
        (void)g_display_set;
        if (!std::getenv("VORNEX_TEST_DISPLAY")) GTEST_SKIP() << "VORNEX_TEST_DISPLAY not set";
        ASSERT_TRUE(x11_probe::open(std::getenv("VORNEX_TEST_DISPLAY")));
        plugin = std::make_unique<Instance>(host);
        ASSERT_TRUE(*plugin);
        ASSERT_EQ(winsys_backend(), 1);
        editor = std::make_unique<EditorHost>(*plugin);
        parent = x11_probe::create_foreign_window(200, 150, 400, 500);
    }
    void TearDown() override {
        editor.reset();
        plugin.reset();
        if (parent) x11_probe::destroy_window(parent);
        winsys_pump(0);
        x11_probe::close();
    }

    LilvHost host;
    std::unique_ptr<Instance> plugin;
    std::unique_ptr<EditorHost> editor;
    uint64_t parent = 0;
};

TEST_F(EditorX11, SitsInsideTheHostsWindowAtTheSizeItAskedFor) {
    ASSERT_NE(editor->open({.parent = parent}), nullptr);
    const uint64_t widget = editor->widget();
    ASSERT_NE(widget, 0u);
    EXPECT_EQ(x11_probe::parent(widget), parent);
    EXPECT_TRUE(x11_probe::viewable(widget));
    // The host is told the size the window has: the panel's 239 x 352 at the display's scale.
    ASSERT_EQ(editor->resizes().size(), 1u);
    const auto [width, height] = editor->resizes().front();
    EXPECT_EQ(x11_probe::size(widget), std::make_pair(width, height));
    EXPECT_GE(width, 239);
    EXPECT_NEAR(height, width * 352.0 / 239.0, 1.5);
    // It is the panel's own size.
    const std::vector<winsys::Wnd> panels = winsys::child_windows(EditorWindows().front());
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(winsys::client_rect(panels[0]).Width(), width);
    EXPECT_EQ(winsys::client_rect(panels[0]).Height(), height);
    EXPECT_EQ(editor->idle(), 0);
    editor->close();
    EXPECT_EQ(x11_probe::parent(widget), 0u);
}

TEST_F(EditorX11, WithoutAParentItsOwnWindowIsATopLevelThatShowsAndHides) {
    ASSERT_NE(editor->open(), nullptr);
    const uint64_t widget = editor->widget();
    ASSERT_NE(widget, 0u);
    EXPECT_FALSE(x11_probe::viewable(widget));
    editor->show();
    editor->idle();
    EXPECT_TRUE(x11_probe::viewable(widget));
    editor->hide();
    EXPECT_FALSE(x11_probe::viewable(widget));
    editor->close();
    EXPECT_EQ(x11_probe::parent(widget), 0u);
}

TEST_F(EditorX11, TheHostsWindowGoingFirstLeavesNothingToCrashOn) {
    ASSERT_NE(editor->open({.parent = parent}), nullptr);
    editor->idle();
    x11_probe::destroy_window(parent);
    parent = 0;
    EXPECT_EQ(editor->idle(), 0);
    editor->close();
    winsys_pump(0);
    EXPECT_TRUE(EditorWindows().empty());
    EXPECT_TRUE(VisibleWindows().empty());
    // The instance lives on and opens a new editor.
    parent = x11_probe::create_foreign_window(200, 150, 400, 500);
    ASSERT_NE(editor->open({.parent = parent}), nullptr);
    EXPECT_EQ(x11_probe::parent(editor->widget()), parent);
}

TEST_F(EditorX11, ThePlugInGoingFirstTakesTheEditorsWindowWithTheEditor) {
    ASSERT_NE(editor->open({.parent = parent}), nullptr);
    const uint64_t widget = editor->widget();
    editor->idle();
    plugin.reset();
    EXPECT_EQ(editor->idle(), 1);
    editor->close();
    EXPECT_EQ(x11_probe::parent(widget), 0u);
}

} // namespace
} // namespace lv2test
