// The editor as a host sees it, through dlopen and the binary interface on the headless screen:
// command 0 embedding the panel into the host's window, the preview of command 35, a drag on the
// pad reaching the host, the point redrawn after ticks (and not with flag 0x10), and a loaded
// state's skin.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "host/memory_stream.h"
#include "plugin/xy_state.h"
#include "tests/plugin/plug_fixture.h"
#include "winsys/host_api.h"

namespace {

constexpr int HostX = 300, HostY = 200;
constexpr int PanelW = 239, PanelH = 352;
constexpr int PadLeft = 5, PadTop = 5;

struct Preview {
    uint8_t* buffer;
    int32_t width, height, unused, rendered_width, rendered_height;
};

class EditorHostTest : public PlugTest {
protected:
    void SetUp() override {
        PlugTest::SetUp();
        window = winsys_create_host_window(HostX, HostY, 400, 400, "host");
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        if (plug) plug.host_command(0, 0, 0);
        plug.destroy();
        winsys_destroy_window(window);
        Pump(20);
    }
    void Show() {
        ASSERT_EQ(plug.host_command(0, 0, static_cast<intptr_t>(window)), 0);
        Pump(30);
    }
    // Dispatches messages for a while, so the animation clock's callbacks run too.
    void Pump(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do PlugLibrary().pump(5);
        while (std::chrono::steady_clock::now() < end);
    }
    uint32_t ScreenPixel(int x, int y) const {
        uint32_t p = 0;
        winsys_read_screen(&p, x, y, 1, 1);
        return p & 0xFFFFFF;
    }
    uint32_t PadPixel(int x, int y) const { return ScreenPixel(HostX + PadLeft + x, HostY + PadTop + y); }
    void Mouse(int padX, int padY, int buttons) {
        winsys_inject_mouse(HostX + PadLeft + padX, HostY + PadTop + padY, buttons, 0);
        Pump(10);
    }

    uintptr_t window = 0;
};

TEST_F(EditorHostTest, CommandZeroEmbedsThePanelAndHidesItBack) {
    EXPECT_EQ(plug.editor_handle(), 0u);
    Show();
    EXPECT_NE(plug.editor_handle(), 0u);
    EXPECT_NE(plug.editor_handle(), window);
    EXPECT_EQ(PadPixel(40, 40), 0x3C4154u); // the default skin's background
    // Hidden, the panel is back in its own form: the host may close its window, and the editor
    // shows again in another one.
    plug.host_command(0, 0, 0);
    Pump(20);
    EXPECT_NE(plug.editor_handle(), 0u);
    winsys_destroy_window(window);
    Pump(20);
    window = winsys_create_host_window(HostX, HostY, 400, 400, "another host window");
    Show();
    EXPECT_NE(plug.editor_handle(), 0u);
    EXPECT_EQ(PadPixel(40, 40), 0x3C4154u);
    std::vector<uint8_t> pixels(3 * PanelW * PanelH);
    Preview record{pixels.data(), PanelW, PanelH, 0, 0, 0};
    plug.host_command(35, 0, reinterpret_cast<intptr_t>(&record));
    EXPECT_EQ(record.rendered_width, PanelW);
}

TEST_F(EditorHostTest, APreviewIsTheEditorIn24BitRowsBottomRowFirst) {
    Show();
    std::vector<uint8_t> pixels(400 * 400 * 3, 0xAB);
    Preview record{pixels.data(), 400, 400, 0, 0, 0};
    EXPECT_EQ(plug.host_command(35, 0, reinterpret_cast<intptr_t>(&record)), 0);
    ASSERT_EQ(record.rendered_width, PanelW);
    ASSERT_EQ(record.rendered_height, PanelH);
    const auto at = [&](int x, int y) {
        const size_t o = 3 * (static_cast<size_t>(PanelH - 1 - y) * PanelW + x);
        return static_cast<uint32_t>(pixels[o] | pixels[o + 1] << 8 | pixels[o + 2] << 16);
    };
    // Blue, green, red, like the screen; the pad near the top lies at the end of the buffer.
    EXPECT_EQ(at(PadLeft + 40, PadTop + 40), 0x3C4154u);
    for (int y : {3, 100, 300, 350}) EXPECT_EQ(at(120, y), ScreenPixel(HostX + 120, HostY + y)) << y;
    // Nothing past the rows of the picture.
    const size_t end = 3u * PanelW * PanelH;
    for (size_t o = end; o < pixels.size(); ++o) ASSERT_EQ(pixels[o], 0xAB) << o;
    // Asked again with the width already set: nothing.
    std::fill(pixels.begin(), pixels.end(), 0xAB);
    EXPECT_EQ(plug.host_command(35, 0, reinterpret_cast<intptr_t>(&record)), 0);
    EXPECT_EQ(pixels[0], 0xAB);
}

TEST_F(EditorHostTest, APreviewIsCutToTheBuffer) {
    Show();
    const struct { int32_t width, height; } sizes[] = {{100, 50}, {PanelW, 10}, {1, 1}, {0, 20}, {-5, 7}};
    for (const auto& s : sizes) {
        const size_t bytes = 3u * std::max(s.width, 0) * std::max(s.height, 0);
        std::vector<uint8_t> pixels(bytes + 64, 0xAB);
        Preview record{pixels.data(), s.width, s.height, 0, 0, 0};
        plug.host_command(35, 0, reinterpret_cast<intptr_t>(&record));
        EXPECT_EQ(record.rendered_width, std::max(std::min(s.width, PanelW), 0)) << s.width;
        EXPECT_EQ(record.rendered_height, std::max(std::min(s.height, PanelH), 0)) << s.width;
        for (size_t o = bytes; o < pixels.size(); ++o) ASSERT_EQ(pixels[o], 0xAB) << s.width << " " << o;
        if (bytes > 0) {
            // The last row written is the editor's top row: the panel's rim.
            const size_t top = 3u * s.width * (s.height - 1);
            EXPECT_NE(pixels[top], 0xAB) << s.width;
        }
    }
}

TEST_F(EditorHostTest, ADragOnThePadTellsTheHostBothLevelsAndShowsAHint) {
    Show();
    host.clear_log();
    Mouse(20, 20, 0);
    Mouse(20, 20, 1);
    Mouse(600, 20, 1); // beyond the right edge of the pad and of the window
    Mouse(600, 20, 0);
    const auto changes = host.param_changes();
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes.back().index, 4);
    EXPECT_EQ(changes[changes.size() - 2].index, 0);
    EXPECT_EQ(changes[changes.size() - 2].value, 65536);
    EXPECT_EQ(Get(0), 65536);
    EXPECT_EQ(Get(4), changes.back().value);
    bool hint = false;
    for (const std::string& h : host.hints()) hint = hint || h.rfind("^^X:100% Y:", 0) == 0;
    EXPECT_TRUE(hint);
}

TEST_F(EditorHostTest, TicksMoveThePointOnScreenUnlessTheHostSuppressesIt) {
    const auto grey = [](uint32_t p) { return (p & 0xFF) > 0x90 && ((p >> 16) & 0xFF) > 0x90; };
    Show();
    plug.host_command(2, 0, 0); // the point jumps to its target, the centre
    Ticks(1);
    Pump(60);
    EXPECT_TRUE(grey(PadPixel(116, 116)));

    // With the redraw suppressed the point stays where it was drawn.
    plug.host_command(1, 0, 0x10);
    Set(0, 65536);
    Set(4, 65536);
    plug.host_command(2, 0, 0);
    Ticks(1);
    Pump(60);
    EXPECT_TRUE(grey(PadPixel(116, 116)));
    // Allowed again: the next tick has it drawn in the top-right corner.
    plug.host_command(1, 0, 0);
    Ticks(1);
    Pump(60);
    EXPECT_EQ(PadPixel(116, 116), 0x3C4154u);
    EXPECT_TRUE(grey(PadPixel(226, 2)));
}

TEST_F(EditorHostTest, ALoadedStateAppliesItsSkinAndASavedOneCarriesIt) {
    TXYStateBlock block;
    for (int i = 0; i < 10; ++i) block.Params[i] = Get(i);
    block.SkinName = "Flat";
    block.Page = 1;
    host::MemoryStream stream;
    WriteXYState(stream, block);
    Load(stream.bytes());
    Show();
    EXPECT_EQ(PadPixel(40, 40), 0x496951u);
    const auto saved = Save();
    EXPECT_EQ(saved.size(), 74u);
    EXPECT_EQ(saved[44], 1);
    EXPECT_EQ(std::string(saved.begin() + 46, saved.begin() + 50), "Flat");

    block.SkinName = "Default";
    host::MemoryStream def;
    WriteXYState(def, block);
    Load(def.bytes());
    EXPECT_EQ(Save().size(), 77u);
    block.SkinName = "No such skin";
    host::MemoryStream unknown;
    WriteXYState(unknown, block);
    Load(unknown.bytes());
    Pump(20);
    EXPECT_EQ(PadPixel(40, 40), 0x3C4154u);
}

} // namespace
