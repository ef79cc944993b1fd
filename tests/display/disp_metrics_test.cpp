// Display metrics: quantised scales, line widths, the desktop cap, density measurement and the
// shared settings read from the registry.
#include "display/disp_metrics.h"
#include "display/display_setup.h"
#include "display/gui_settings.h"
#include "render/dib.h"
#include "util/registry.h"
#include "winsys/headless/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The provider is a plain function without a context argument, so the screen it describes has to
// be a global. TestScreen returns a copy, and a test's change counts from the next time the
// provider is asked.
TScreenInfo gScreen;
TScreenInfo TestScreen() {
    return gScreen;
}

class DisplayTest : public ::testing::Test {
protected:
    // Settings, metrics and screen are process-wide, so each test starts from default values and a
    // shut-down display.
    void SetUp() override {
        gScreen = TScreenInfo{};
        SetScreenInfoProvider(&TestScreen);
        GuiSettings() = TSharedGuiSettings{};
        DisplayShutdown();
    }
    // Null brings back the window system's own screen information.
    void TearDown() override { SetScreenInfoProvider(nullptr); }
};

// The ratio to 96 snaps to a step and PPI is then recomputed from it: 110 / 96 = 1.146 becomes
// 1.25, thus 120, and 264 / 96 = 2.75 becomes 3.0, thus 288. Zero counts as 1.0 and 500 stops at
// 4.0. The steps are exact in binary, so floats can be compared with equality.
TEST_F(DisplayTest, QuantisedScales) {
    struct Case {
        std::int32_t ppi;
        float scale;
        std::int32_t quantised;
    } cases[] = {
        {0, 1.0f, 96},     {96, 1.0f, 96},   {110, 1.25f, 120}, {120, 1.25f, 120},
        {130, 1.25f, 120}, {144, 1.5f, 144}, {168, 1.75f, 168}, {190, 2.0f, 192},
        {250, 2.5f, 240},  {264, 3.0f, 288}, {300, 3.0f, 288},  {500, 4.0f, 384},
    };
    for (const Case& c : cases) {
        TDispMetrics m;
        m.SetPPI(c.ppi, 96);
        EXPECT_EQ(m.Scale, c.scale) << c.ppi;
        EXPECT_EQ(m.PPI, c.quantised) << c.ppi;
        EXPECT_EQ(m.InvScale, 1.0f / c.scale) << c.ppi;
    }
}

// Flags 0 halve the line scale but not below 1: at 240, 2.5 becomes 1.25, at 144, 0.75 becomes 1.
// The thick line is the line scale cut to whole pixels, the thin one half of that and at least 1,
// so 3 gives 1. IntScale comes from the unhalved scale and stays 2 at 240.
TEST_F(DisplayTest, LineWidthsFollowTheFlags) {
    struct Case {
        std::int32_t ppi, flags;
        float lineScale;
        std::int32_t thick, thin;
        float half;
        std::int32_t intScale;
    } cases[] = {
        {96, 1, 1.0f, 1, 1, 1.0f, 1},  {144, 0, 1.0f, 1, 1, 1.0f, 1},  {144, 1, 1.5f, 1, 1, 1.0f, 1},
        {192, 1, 2.0f, 2, 1, 1.0f, 2}, {240, 1, 2.5f, 2, 1, 1.25f, 2}, {240, 0, 1.25f, 1, 1, 1.0f, 2},
        {384, 1, 4.0f, 4, 2, 2.0f, 4}, {288, 1, 3.0f, 3, 1, 1.5f, 3},
    };
    for (const Case& c : cases) {
        // SetPPI reads the flags, so they have to be in place before it.
        GuiSettings().PPIFlags = c.flags;
        TDispMetrics m;
        m.SetPPI(c.ppi, 96);
        EXPECT_EQ(m.LineScale, c.lineScale) << c.ppi << "/" << c.flags;
        EXPECT_EQ(m.ThickLine, c.thick) << c.ppi << "/" << c.flags;
        EXPECT_EQ(m.ThinLine, c.thin) << c.ppi << "/" << c.flags;
        EXPECT_EQ(m.ThickLine2, c.thick);
        EXPECT_EQ(m.ThinLine2, c.thin);
        EXPECT_EQ(m.HalfLineScale, c.half) << c.ppi << "/" << c.flags;
        EXPECT_EQ(m.IntScale, c.intScale) << c.ppi << "/" << c.flags;
    }
}

TEST_F(DisplayTest, ScaledRoundingRoundsHalvesDown) {
    TDispMetrics m;
    m.SetPPI(144, 120);
    EXPECT_EQ(m.ScaleInt(3), 4) << "4.5 rounds down";
    // This row tells the rule from rounding halves to even, which would give 8 here but agrees on
    // 4.5 and 10.5.
    EXPECT_EQ(m.ScaleInt(5), 7) << "7.5 rounds down";
    EXPECT_EQ(m.ScaleInt(7), 10) << "10.5 rounds down";
    // 1.1 * 1.5 is 1.65 and nearer to 2, yet the result is 1.
    EXPECT_EQ(m.ScaleInt(1.1f), 1);
    EXPECT_FLOAT_EQ(m.ScaleF(3), 4.5f);
    EXPECT_EQ(m.TruePPI, 120);
    EXPECT_EQ(m.TrueScaleInt(2), 2) << "2.5 rounds down";
    EXPECT_EQ(m.TrueScaleInt(4), 5);
    EXPECT_EQ(DispMetrics::TwoTruePixels, 2);
}

// An argument of 0 means not set: Main then takes the screen's density, and Popups, Toolbars and
// Rounded follow Main. Toolbars show the normal steps, 200 / 96 = 2.08 to 2.0, whereas Rounded
// knows whole multiples of 96 only.
TEST_F(DisplayTest, ApplyPPIFallbacksAndRounded) {
    gScreen.LogicalPPI = 120;
    // Tall enough that no density here is capped, so the message stays empty.
    gScreen.DesktopHeight = 2160;
    ApplyPPI(0, 0, 200, 150, 0);
    EXPECT_EQ(DispMetrics::Main.PPI, 120) << "the screen's logical density";
    EXPECT_EQ(DispMetrics::Popups.PPI, 120);
    EXPECT_EQ(DispMetrics::Toolbars.PPI, 192);
    EXPECT_EQ(DispMetrics::Rounded.PPI, 192) << "(150 + 48) div 96 * 96";
    EXPECT_EQ(DispMetrics::Rounded.Scale, 2.0f);
    EXPECT_EQ(DispMetrics::Main.TruePPI, 120) << "no measurement: True falls back to Main";
    EXPECT_TRUE(ScaleClipMessage().empty());
    ApplyPPI(100, 0, 0, 0, 0);
    EXPECT_EQ(DispMetrics::Rounded.PPI, 96) << "(100 + 48) div 96 * 96";
    gScreen.LogicalPPI = 72;
    ApplyPPI(0, 0, 0, 0, 0);
    EXPECT_EQ(DispMetrics::Main.PPI, 96);
}

// Main and Popups both exceed the cap and end at 192. Rounded shows that the cap comes first: (202
// + 48) div 96 is 2, whereas the requested 240 would have given 3 and 288.
TEST_F(DisplayTest, DesktopCapStoresTheMessage) {
    gScreen.DesktopHeight = 1080;
    ApplyPPI(240, 300, 150, 0, 0);
    EXPECT_EQ(DispMetrics::Main.Scale, 2.0f) << "240 capped at 202, s 2.104 to 2.0";
    EXPECT_EQ(DispMetrics::Main.PPI, 192);
    EXPECT_EQ(DispMetrics::Popups.PPI, 192);
    EXPECT_EQ(DispMetrics::Toolbars.PPI, 144) << "below the cap";
    EXPECT_EQ(DispMetrics::Rounded.PPI, 192) << "rounded from the capped Main";
    EXPECT_EQ(ScaleClipMessage(), u"The GUI scaling factor has been clipped for safety on this desktop.");
    DisplayShutdown();
    EXPECT_TRUE(ScaleClipMessage().empty());
}

// The two axis densities are averaged with the half dropped, 150 and 141 giving 145, and 550 is
// limited to 400. In that last row the second monitor's 96 does not pull the result down. Without
// the service or without monitors the answer is 0, which ApplyPPI takes as no measurement.
TEST_F(DisplayTest, MeasuringTheMonitor) {
    struct Case {
        bool service;
        std::vector<std::pair<std::int32_t, std::int32_t>> monitors;
        std::int32_t ppi;
    } cases[] = {
        {false, {{200, 200}}, 0},  {true, {}, 0},
        {true, {{96, 97}}, 96},    {true, {{97, 97}}, 97},
        {true, {{150, 141}}, 145}, {true, {{600, 500}, {96, 96}}, 400},
    };
    for (const Case& c : cases) {
        TScreenInfo s;
        s.HasDensityService = c.service;
        s.MonitorDensities = c.monitors;
        EXPECT_EQ(MeasureTruePPI(s), c.ppi);
    }
}

TEST_F(DisplayTest, ApplyPPIDropsScratchSurfacesAndReportsTheInputDevice) {
    // Static, so that the handler can write to them without capturing anything.
    static std::int32_t seenType = -1;
    static bool seenFromSettings = false;
    SetInputDeviceHandler([](std::int32_t type, bool fromSettings) {
        seenType = type;
        seenFromSettings = fromSettings;
    });
    TDIB::ScratchSurface(4, 4, true);
    // Holds only if the pool was empty before; the later 0 then proves that ApplyPPI dropped this
    // surface.
    ASSERT_EQ(TDIB::ScratchPoolSize(), 1u);
    GuiSettings().InputDeviceType = 3;
    GuiSettings().InputDeviceFromSettings = true;
    ApplyPPI(0, 0, 0, 0, 0);
    EXPECT_EQ(TDIB::ScratchPoolSize(), 0u);
    EXPECT_EQ(seenType, 3);
    EXPECT_TRUE(seenFromSettings);
    // The handler is shared by the process and would otherwise hear the applies of later tests.
    SetInputDeviceHandler(nullptr);
}

TEST_F(DisplayTest, DependantsHearEveryApply) {
    int calls = 0;
    std::int32_t seenPPI = 0;
    const std::int32_t id = AddPPIChangeHandler([&] {
        ++calls;
        seenPPI = DispMetrics::Main.PPI;
    });
    ApplyPPI(192, 0, 0, 0, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenPPI, 192) << "handlers run after the instances changed";
    // The handler refers to this test's locals, so it has to be removed before they go out of
    // scope.
    RemovePPIChangeHandler(id);
    ApplyPPI(96, 0, 0, 0, 0);
    EXPECT_EQ(calls, 1);
}

// Points the registry at a directory of its own, named after the process id so that test programs
// running side by side do not share a file.
class RegistryDisplayTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        FDir = std::filesystem::temp_directory_path() / ("vx_display_" + std::to_string(::getpid()));
        std::filesystem::create_directories(FDir);
        const char* old = std::getenv("OSTROWIN_REGISTRY_DIR");
        // A copy, since the text behind getenv's pointer may change with the next setenv.
        FOld = old ? old : "";
        ::setenv("OSTROWIN_REGISTRY_DIR", FDir.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("OSTROWIN_REGISTRY_DIR", FOld.c_str(), 1);
        // Reloads after the variable is back and before the directory goes, so that the test's
        // values do not stay in memory.
        reg::Reload();
        std::filesystem::remove_all(FDir);
        DisplayTest::TearDown();
    }
    void Write(const std::string& text) {
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before Reload reads it.
        std::ofstream(FDir / "user.reg") << text;
        reg::Reload();
    }
    std::filesystem::path FDir;
    std::string FOld;
};

TEST_F(RegistryDisplayTest, MissingKeyGivesDefaults) {
    Write("");
    // The argument is the device type to use when the registry names none; FromSettings stays
    // false to tell the two apart.
    const TSharedGuiSettings s = ReadGuiSettings(5);
    EXPECT_EQ(s.InputDeviceType, 5);
    EXPECT_FALSE(s.InputDeviceFromSettings);
    EXPECT_EQ(s.FancyAnimations, 2);
    EXPECT_EQ(s.SmoothingFactor, 128);
    EXPECT_TRUE(s.MenuTransparency);
    EXPECT_FALSE(s.HighVisibility);
    EXPECT_EQ(s.MainPPI, 0);
    EXPECT_EQ(s.PPIFlags, 1);
}

// The dwords are hexadecimal: 0x90 is 144, 0xc0 is 192, 0x6e is 110 and 0x40 is 64. Toolbars PPI
// is absent, so the toolbars follow Main.
TEST_F(RegistryDisplayTest, StartupAppliesTheSharedSettings) {
    Write("[HKEY_CURRENT_USER\\Software\\Ostrowin\\Shared\\General]\n"
          "\"Input device type\"=dword:00000002\n"
          "\"Fancy animations\"=dword:00000000\n"
          "\"Smoothing factor\"=dword:00000040\n"
          "\"Menu transparency\"=dword:00000000\n"
          "\"High Visibility\"=dword:00000001\n"
          "\"Main PPI\"=dword:00000090\n"
          "\"Popups PPI\"=dword:000000c0\n"
          "\"True PPI\"=dword:0000006e\n"
          "\"PPI flags\"=dword:00000000\n"
          "\"Cursors PPI\"=\"not a number\"\n");
    gScreen.DesktopHeight = 1440;
    gScreen.HasDensityService = true;
    gScreen.MonitorDensities = {{160, 160}};
    DisplayStartup();
    EXPECT_EQ(MeasuredTruePPI(), 160);
    const TSharedGuiSettings& s = GuiSettings();
    EXPECT_EQ(s.InputDeviceType, 2);
    EXPECT_TRUE(s.InputDeviceFromSettings);
    EXPECT_EQ(s.FancyAnimations, 0);
    EXPECT_EQ(s.SmoothingFactor, 64);
    EXPECT_FALSE(s.MenuTransparency);
    EXPECT_TRUE(s.HighVisibility);
    EXPECT_EQ(s.CursorsPPI, 0) << "a value of the wrong type keeps the default";
    EXPECT_EQ(DispMetrics::Main.PPI, 144);
    EXPECT_EQ(DispMetrics::Main.LineScale, 1.0f) << "flags 0 halve the line scale";
    EXPECT_EQ(DispMetrics::Popups.PPI, 192);
    EXPECT_EQ(DispMetrics::Toolbars.PPI, 144);
    // The stored 110 wins over the measured 160, which MeasuredTruePPI still reports.
    EXPECT_EQ(DispMetrics::Main.TruePPI, 110);
    EXPECT_EQ(DispMetrics::Base.PPI, 96);
}

TEST_F(DisplayTest, DictionaryOwnsFurtherInstances) {
    // Find only looks, while Get makes a missing instance and later returns the same one.
    EXPECT_EQ(DispMetrics::Dictionary.Find(7), nullptr);
    TDispMetrics& m = DispMetrics::Dictionary.Get(7);
    m.SetPPI(192, 96);
    EXPECT_EQ(DispMetrics::Dictionary.Find(7), &m);
    EXPECT_EQ(DispMetrics::Dictionary.Get(7).PPI, 192);
    EXPECT_EQ(DispMetrics::Dictionary.Count(), 1u);
}

// Without the fixture, so the test itself clears the provider and reads the headless screen. The
// logical density is the primary monitor's horizontal 144, the true one the mean of 144 and 150,
// and the height is taken from the bounds, not from the work area's 1400.
TEST(DisplayWindowSystem, MonitorsOfTheHeadlessScreen) {
    ASSERT_TRUE(winsys::headless::active());
    winsys::headless::ScreenConfig config;
    winsys::Monitor primary;
    primary.bounds = TRect{0, 0, 2560, 1440};
    primary.work_area = TRect{0, 0, 2560, 1400};
    primary.dpi_x = 144;
    primary.dpi_y = 150;
    primary.primary = true;
    winsys::Monitor second;
    second.bounds = TRect{2560, 0, 4480, 1080};
    second.work_area = second.bounds;
    config.monitors = {primary, second};
    ASSERT_TRUE(winsys::headless::configure_screen(config));
    SetScreenInfoProvider(nullptr);
    const TScreenInfo info = CurrentScreenInfo();
    EXPECT_EQ(info.LogicalPPI, 144);
    EXPECT_EQ(info.DesktopHeight, 1440);
    ASSERT_EQ(info.MonitorDensities.size(), 2u);
    EXPECT_EQ(MeasureTruePPI(info), 147);
    GuiSettings() = TSharedGuiSettings{};
    DisplayStartup();
    EXPECT_EQ(DispMetrics::Main.PPI, 144);
    EXPECT_EQ(DispMetrics::Main.TruePPI, 147);
    // Puts the default screen back for the tests that follow.
    winsys::headless::configure_screen(winsys::headless::ScreenConfig{});
    DisplayShutdown();
}

} // namespace
