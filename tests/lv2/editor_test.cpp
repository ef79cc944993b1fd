// The bundle's editor under a host of our own, on the headless window system: what it needs of a
// host, its own window shown, hidden and closed, the levels a pad move sets written to their ports
// with the host's echoes dropped, host changes reaching the plug-in without being written back, and
// windows that go with the editor whichever goes first. A virtual joystick moves the levels
// through the plug-in's own level path, the one the pad uses, on the manual clock.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "editor_host.h"
#include "lv2/ui/pending_echoes.h"
#include "tests/support/virtual_joystick.h"
#include "winsys/clock.h"
#include "winsys/host_api.h"
#include "winsys/messages.h"
#include "winsys/queue.h"
#include "winsys/window.h"

namespace lv2test {
namespace {

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(winsys_backend(), 0);
        ASSERT_TRUE(*plugin);
    }
    void TearDown() override {
        editor.reset();
        plugin.reset();
        winsys_pump(0);
        winsys::set_clock(nullptr);
    }

    // Moves the levels the way the pad does, through the joystick in absolute mode: the plug-in
    // tells the host, then sets them.
    void follow_pad() {
        std::vector<uint8_t> block = plugin->saved_block();
        ASSERT_EQ(block.size(), 70u);
        const int32_t device = 0, absolute = 1;
        std::memcpy(&block[46], &device, 4);
        std::memcpy(&block[54], &absolute, 4);
        std::memcpy(&block[62], &absolute, 4);
        ASSERT_EQ(plugin->restore_block(block, host.urids().map(LV2_ATOM__Chunk), 0), 0);
    }
    // One joystick poll, run by the editor's idle call.
    void move_stick(int16_t x, int16_t y) {
        pad.Axis(0, x);
        pad.Axis(1, y);
        clock.advance_ms(25);
        ASSERT_EQ(editor->idle(), 0);
    }
    int32_t param(int index) { return plugin->saved_params().at(index); }
    // The pad (the square at the top of the editor's window) as the screen shows it, after an
    // idle call has painted it; the knobs below may still be gliding to a new value.
    std::vector<uint32_t> pad_picture() {
        editor->idle();
        const TRect r = winsys::window_rect(EditorWindows().front());
        std::vector<uint32_t> pixels(static_cast<size_t>(r.Width()) * r.Width());
        EXPECT_EQ(winsys_read_screen(pixels.data(), r.Left, r.Top, r.Width(), r.Width()), 0);
        return pixels;
    }

    // The clock and the pad come before the instance, whose joystick timer runs on the clock.
    winsys::ManualClock clock;
    bool clock_set = (winsys::set_clock(&clock), true);
    joytest::JoystickSubsystem sdl;
    joytest::VirtualPad pad{"Vornex test pad"};
    LilvHost host;
    std::unique_ptr<Instance> plugin = std::make_unique<Instance>(host);
    std::unique_ptr<EditorHost> editor = std::make_unique<EditorHost>(*plugin);
};

TEST_F(EditorTest, TheDescriptionNamesAnX11EditorThatNeedsTheInstanceAndIdleCalls) {
    LilvWorld* world = host.world();
    LilvNode* ui_uri = lilv_new_uri(world, EditorUri);
    lilv_world_load_resource(world, ui_uri);
    LilvUIs* uis = lilv_plugin_get_uis(host.plugin());
    const LilvUI* ui = lilv_uis_get_by_uri(uis, ui_uri);
    ASSERT_NE(ui, nullptr);
    LilvNode* x11 = lilv_new_uri(world, LV2_UI__X11UI);
    EXPECT_TRUE(lilv_ui_is_a(ui, x11));
    const auto objects = [&](const char* predicate) {
        LilvNode* p = lilv_new_uri(world, predicate);
        LilvNodes* nodes = lilv_world_find_nodes(world, ui_uri, p, nullptr);
        std::vector<std::string> uris;
        LILV_FOREACH(nodes, i, nodes)
        uris.emplace_back(lilv_node_as_uri(lilv_nodes_get(nodes, i)));
        lilv_nodes_free(nodes);
        lilv_node_free(p);
        std::sort(uris.begin(), uris.end());
        return uris;
    };
    EXPECT_EQ(objects(LV2_CORE__requiredFeature),
              (std::vector<std::string>{"http://lv2plug.in/ns/ext/instance-access", LV2_UI__idleInterface}));
    EXPECT_EQ(objects(LV2_CORE__extensionData),
              (std::vector<std::string>{LV2_UI__idleInterface, LV2_UI__showInterface}));
    EXPECT_NE(editor->descriptor()->extension_data(LV2_UI__idleInterface), nullptr);
    EXPECT_NE(editor->descriptor()->extension_data(LV2_UI__showInterface), nullptr);
    lilv_node_free(x11);
    lilv_uis_free(uis);
    lilv_node_free(ui_uri);
}

TEST_F(EditorTest, WithoutTheInstanceOrOnAnotherThreadTheHostKeepsItsOwnControls) {
    EXPECT_EQ(editor->open({.instance_access = false}), nullptr);
    // The plug-in's windows answer only the message loop of the thread that created it.
    LV2UI_Handle elsewhere = reinterpret_cast<LV2UI_Handle>(1);
    std::thread([&] { elsewhere = editor->open(); }).join();
    EXPECT_EQ(elsewhere, nullptr);
    EXPECT_TRUE(EditorWindows().empty());
    EXPECT_NE(editor->open(), nullptr);
}

TEST_F(EditorTest, AnInstanceHasOneEditorAtATime) {
    ASSERT_NE(editor->open(), nullptr);
    EditorHost second(*plugin);
    EXPECT_EQ(second.open(), nullptr);
    editor->close();
    EXPECT_NE(second.open(), nullptr);
}

TEST_F(EditorTest, ItsOwnWindowShowsHidesAndGoesWithTheEditor) {
    ASSERT_NE(editor->open(), nullptr);
    ASSERT_EQ(EditorWindows().size(), 1u);
    const winsys::Wnd window = EditorWindows().front();
    EXPECT_FALSE(winsys::is_window_visible(window));
    EXPECT_EQ(editor->show(), 0);
    EXPECT_TRUE(winsys::is_window_visible(window));
    EXPECT_EQ(editor->idle(), 0);
    EXPECT_EQ(editor->hide(), 0);
    EXPECT_FALSE(winsys::is_window_visible(window));
    EXPECT_EQ(editor->show(), 0);
    editor->close();
    EXPECT_FALSE(winsys::is_window(window));
    EXPECT_TRUE(EditorWindows().empty());
}

TEST_F(EditorTest, ThePanelFillsItsOwnWindowWhileShownAndGoesBackWhenHidden) {
    ASSERT_NE(editor->open(), nullptr);
    const winsys::Wnd window = EditorWindows().front();
    editor->show();
    const std::vector<winsys::Wnd> panels = winsys::child_windows(window);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(winsys::client_rect(panels[0]), winsys::client_rect(window));
    EXPECT_TRUE(winsys::is_window_visible(panels[0]));
    // Hidden, the panel goes back to the plug-in's hidden form; shown, it comes again.
    editor->hide();
    EXPECT_TRUE(winsys::child_windows(window).empty());
    editor->show();
    ASSERT_EQ(winsys::child_windows(window).size(), 1u);
    EXPECT_TRUE(winsys::is_window_visible(winsys::child_windows(window).front()));
}

TEST_F(EditorTest, AHostChangeMovesTheTargetLineOnThePad) {
    ASSERT_NE(editor->open(), nullptr);
    editor->show();
    const auto before = pad_picture();
    editor->port_event("x_level", 0.0f);
    const auto after = pad_picture();
    EXPECT_NE(after, before);
    editor->port_event("x_level", 0.0f);
    EXPECT_EQ(pad_picture(), after);
    EXPECT_TRUE(editor->writes().empty());
}

// Ardour's automation reaches run() before the editor hears of it.
TEST_F(EditorTest, APortTheAudioThreadHandedOverFirstIsShownToo) {
    ASSERT_NE(editor->open(), nullptr);
    editor->show();
    plugin->control("y_level") = 65536.0f;
    plugin->run(256);
    ASSERT_EQ(param(4), 65536);
    const auto before = pad_picture();
    editor->port_event("y_level", 65536.0f);
    EXPECT_NE(pad_picture(), before);
    EXPECT_EQ(param(4), 65536);
    EXPECT_TRUE(editor->writes().empty());
}

TEST_F(EditorTest, ClosingItsOwnWindowHidesItAndIdleSaysSoUntilShownAgain) {
    ASSERT_NE(editor->open(), nullptr);
    editor->show();
    const winsys::Wnd window = EditorWindows().front();
    winsys::post_message(window, winsys::msg::Close, 0, 0);
    EXPECT_EQ(editor->idle(), 1);
    EXPECT_TRUE(winsys::is_window(window));
    EXPECT_FALSE(winsys::is_window_visible(window));
    EXPECT_EQ(editor->idle(), 1);
    editor->show();
    EXPECT_TRUE(winsys::is_window_visible(window));
    EXPECT_EQ(editor->idle(), 0);
}

TEST_F(EditorTest, OpeningAndClosingAgainLeavesNoWindowBehind) {
    // From the first opening on the plug-in keeps its hidden form's window; nothing else stays.
    std::vector<size_t> windows;
    for (int round = 0; round < 3; ++round) {
        ASSERT_NE(editor->open(), nullptr);
        editor->show();
        editor->idle();
        if (round == 1) editor->hide(); // closed while shown in the other rounds
        editor->close();
        winsys_pump(0);
        EXPECT_TRUE(EditorWindows().empty()) << "round " << round;
        EXPECT_TRUE(VisibleWindows().empty()) << "round " << round;
        // The host may unload the editor's binary now: nothing may point into it.
        EXPECT_FALSE(winsys::find_class(u"VornexLV2Editor").has_value()) << "round " << round;
        windows.push_back(winsys::top_level_windows().size());
    }
    EXPECT_EQ(windows[1], windows[0]);
    EXPECT_EQ(windows[2], windows[0]);
}

TEST_F(EditorTest, LevelsThePlugInSetsAreWrittenToTheirPortsAndTheEchoesChangeNothing) {
    follow_pad();
    ASSERT_NE(editor->open(), nullptr);
    editor->show();
    move_stick(32767, -32768); // right, up
    EXPECT_EQ(editor->writes(), (std::vector<PortWrite>{{0, 65536.0f}, {4, 65536.0f}}));
    EXPECT_EQ(param(0), 65536);
    EXPECT_EQ(param(4), 65536);
    // The host runs a block with the written ports and sends them back.
    plugin->run(256);
    editor->clear_writes();
    editor->port_event("x_level", 65536.0f);
    editor->port_event("y_level", 65536.0f);
    EXPECT_TRUE(editor->writes().empty());
    EXPECT_EQ(param(0), 65536);
}

TEST_F(EditorTest, LateEchoesOfAMoveDoNotPullTheLevelBack) {
    follow_pad();
    ASSERT_NE(editor->open(), nullptr);
    editor->show();
    move_stick(-32768, 0);
    move_stick(0, 0);
    move_stick(32767, 0);
    ASSERT_EQ(param(0), 65536);
    // The host sends the values back only now, oldest first, some of them merged.
    editor->port_event("x_level", 0.0f);
    EXPECT_EQ(param(0), 65536);
    editor->port_event("x_level", 65536.0f);
    EXPECT_EQ(param(0), 65536);
    // Then automation moves it.
    editor->port_event("x_level", 1000.0f);
    EXPECT_EQ(param(0), 1000);
    editor->port_event("x_level", 65536.0f);
    EXPECT_EQ(param(0), 65536);
}

TEST_F(EditorTest, HostChangesReachThePlugInAndAreNotWrittenBack) {
    ASSERT_NE(editor->open(), nullptr);
    editor->show();
    editor->port_event("x_min", 1000.0f);
    editor->port_event("y_tension", -64.0f);
    editor->port_event("speed", 2000.0f);
    EXPECT_EQ(param(1), 1000);
    EXPECT_EQ(param(7), -64);
    EXPECT_EQ(param(8), 2000);
    // Out of range, not a number, not a parameter, not a float: the range's end, or nothing.
    editor->port_event("x_max", 1e9f);
    EXPECT_EQ(param(2), 65536);
    editor->port_event("x_min", std::nanf(""));
    EXPECT_EQ(param(1), 1000);
    editor->port_event("channel", 5.0f);
    const double wide = 5.0;
    editor->descriptor()->port_event(editor->handle(), 1, sizeof wide, 0, &wide);
    EXPECT_EQ(param(1), 1000);
    editor->idle();
    EXPECT_TRUE(editor->writes().empty());
}

TEST_F(EditorTest, TheInstanceGoingFirstClosesTheEditorAndItsWindowGoesWithIt) {
    ASSERT_NE(editor->open(), nullptr);
    editor->show();
    const winsys::Wnd window = EditorWindows().front();
    plugin.reset();
    EXPECT_EQ(editor->idle(), 1);
    EXPECT_EQ(editor->show(), 1);
    editor->hide();
    editor->close();
    EXPECT_FALSE(winsys::is_window(window));
}

// A host that echoes sends the writes back in order, maybe merged; one that does not lets them age.
TEST(PendingEchoes, RecognisesEchoesInOrderAndTakesHostChangesAsNew) {
    struct Case {
        const char* what;
        std::vector<int32_t> written;
        std::vector<int32_t> events;
        std::vector<bool> echoes;
        size_t left;
    };
    const std::vector<Case> cases = {
        {"each value back", {1, 2, 3}, {1, 2, 3}, {true, true, true}, 0},
        {"only the last back", {1, 2, 3}, {3}, {true}, 0},
        {"a host value clears the writes", {1, 2, 3}, {7, 3}, {false, false}, 0},
        {"an echo after a host value is new", {1, 2}, {1, 5, 2}, {true, false, false}, 0},
        {"the same value twice", {4, 4}, {4, 4, 4}, {true, true, false}, 0},
        {"nothing written", {}, {9}, {false}, 0},
        {"older writes wait", {1, 2, 3}, {1}, {true}, 2},
    };
    for (const Case& c : cases) {
        lv2xy::PendingEchoes echoes;
        for (int32_t v : c.written) echoes.written(v);
        for (size_t i = 0; i < c.events.size(); ++i)
            EXPECT_EQ(echoes.take(c.events[i]), c.echoes[i]) << c.what << ", event " << i;
        EXPECT_EQ(echoes.size(), c.left) << c.what;
    }
    lv2xy::PendingEchoes full;
    for (int32_t v = 0; v < 40; ++v) full.written(v);
    EXPECT_EQ(full.size(), lv2xy::PendingEchoes::Capacity);
    EXPECT_FALSE(full.take(3)); // fell out
    full = {};
    for (int32_t v = 0; v < 40; ++v) full.written(v);
    EXPECT_TRUE(full.take(39));
}

} // namespace
} // namespace lv2test
