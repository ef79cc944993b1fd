// The editor form on the headless screen: the pad's mouse mapping (press, drag beyond the edge,
// the wheel), the skins' grids, the page switch, the wheels' changes and target lines, and the
// editor at higher densities.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/buttons/quick_btn.h"
#include "controls/panels/wp_control.h"
#include "controls/static/quick_paint_box.h"
#include "controls/wheels/custom_wheel.h"
#include "controls/wheels/vector_wheel.h"
#include "display/disp_metrics.h"
#include "editor/synth_skins.h"
#include "tests/editor/editor_fixture.h"

namespace {

using editor_test::EditorTest;

TEST_F(EditorTest, APressSetsBothLevelsOnThePadAndAtTheClampedEdgeBesideIt) {
    const struct {
        TPoint panel; // press point in the panel
        int32_t x, y;
    } cases[] = {
        {{5 + 114, 5 + 114}, 32768, 32768}, // the pad's centre
        {{2, 2}, 0, 65536},                 // the rim above and left of the pad: top-left corner
        {{237, 237}, 65536, 0},             // below and right of it: bottom-right corner
        {{5 + 57, 5 + 171}, 16384, 16384},
    };
    for (const auto& c : cases) {
        instance.Levels.clear();
        const TPoint screen{HostX + c.panel.X, HostY + c.panel.Y};
        Mouse(screen, 1);
        ASSERT_GE(instance.Levels.size(), 2u) << c.panel.X;
        EXPECT_EQ(instance.Levels[0], std::make_pair(0, c.x)) << c.panel.X;
        EXPECT_EQ(instance.Levels[1], std::make_pair(1, c.y)) << c.panel.X;
        EXPECT_TRUE(editor->PadPressed());
        Mouse(screen, 0);
        EXPECT_FALSE(editor->PadPressed());
    }
}

TEST_F(EditorTest, ADragBeyondTheRightEdgeKeepsXAtTheFullLevel) {
    Mouse(PadPoint(100, 100), 1);
    Mouse(PadPoint(400, 100), 1);
    ASSERT_FALSE(instance.Levels.empty());
    EXPECT_EQ(instance.Params[0], 65536);
    EXPECT_EQ(instance.Params[4], 36792); // round(128 * 65536 / 228)
    EXPECT_EQ(instance.Hints.back(), u"^^X:100% Y:56%^");
    Mouse(PadPoint(400, 100), 0);
    // Moving without a press shows the hint and sets nothing.
    instance.Levels.clear();
    Mouse(PadPoint(20, 20), 0);
    EXPECT_TRUE(instance.Levels.empty());
    EXPECT_EQ(instance.Hints.back(), u"^^X:8% Y:91%^");
}

TEST_F(EditorTest, AWheelNotchMovesOnlyTheYLevelBy2730) {
    Mouse(PadPoint(50, 50), 0);
    instance.Levels.clear();
    Mouse(PadPoint(50, 50), 0, 120);
    ASSERT_EQ(instance.Levels.size(), 1u);
    EXPECT_EQ(instance.Levels[0], std::make_pair(1, 32768 + 2730));
    EXPECT_TRUE(instance.WheelChanges.empty());
    // Limited to the level's range.
    instance.Params[4] = 65000;
    Mouse(PadPoint(50, 50), 0, 240);
    EXPECT_EQ(instance.Levels.back(), std::make_pair(1, 65536));
}

// Runs of grid-line pixels along a pad row, the X target line's column left out.
int LineRuns(const std::vector<uint32_t>& px, int panelWidth, TRect pad, int row, uint32_t background,
             int skipX) {
    int runs = 0;
    bool inRun = false;
    for (int x = pad.Left; x < pad.Right; ++x) {
        const uint32_t p = px[static_cast<size_t>(pad.Top + row) * panelWidth + x] & 0xFFFFFF;
        const bool line = p != background && (x - pad.Left < skipX || x - pad.Left > skipX + 1);
        if (line && !inRun) ++runs;
        inRun = line;
    }
    return runs;
}

TEST_F(EditorTest, EachSkinDrawsCountOnePlusCountTwoDivisions) {
    // Both target lines away from the grid lines the row crosses.
    instance.Params[0] = 10000;
    instance.Params[4] = 10000;
    editor->UpdateTargetLine(0);
    editor->UpdateTargetLine(1);
    const TRect pad = editor->Pad()->BoundsRect();
    const int skipX = editor->TargetLines().X;
    for (int skin = 0; skin < SkinCount; ++skin) {
        editor->SetSkin(std::u16string(Skins[skin].Name));
        Pump();
        const auto px = PanelPixels();
        const int lines = Skins[skin].Count1 + Skins[skin].Count2 + 1;
        EXPECT_EQ(LineRuns(px, editor->Panel()->Width(), pad, 50, Skins[skin].Background, skipX), lines)
            << std::string(Skins[skin].Name.begin(), Skins[skin].Name.end());
    }
    // "No Grid": the two edges and the middle.
    EXPECT_EQ(Skins[SkinIndexOf(u"No Grid")].Count1 + Skins[SkinIndexOf(u"No Grid")].Count2 + 1, 3);
}

TEST_F(EditorTest, AnUnknownSkinIsTheDefaultWithItsBackground) {
    editor->SetSkin(u"Flat");
    EXPECT_EQ(editor->SkinNumber(), 3);
    editor->SetSkin(u"Nothing like it");
    EXPECT_EQ(editor->SkinNumber(), 0);
    EXPECT_EQ(editor->SkinName(), u"Nothing like it");
    EXPECT_EQ(editor->Panel()->Color(), 0x54413Cu); // 0x3C4154 with red and blue exchanged
    Pump();
    const auto px = PanelPixels();
    const TRect pad = editor->Pad()->BoundsRect();
    EXPECT_EQ(px[static_cast<size_t>(pad.Top + 30) * editor->Panel()->Width() + pad.Left + 30] & 0xFFFFFF,
              0x3C4154u);
}

TEST_F(EditorTest, ThePageSwitchRetitlesAndReloadsTheAxisWheelsWithoutTheHost) {
    const int32_t y[4] = {1000, 2000, 3000, -50};
    for (int i = 0; i < 4; ++i) instance.Params[4 + i] = y[i];
    editor->ShowPage(1);
    const char16_t* names[4] = {u"|^b^aY Level", u"|^b^aY Min", u"|^b^aY Max", u"|^b^aY Tension"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(editor->AxisWheel(i)->Hint(), names[i]);
        EXPECT_EQ(editor->AxisWheel(i)->Value(), y[i]);
        EXPECT_EQ(editor->AxisWheel(i)->Tag, 4 + i);
    }
    EXPECT_EQ(instance.Page, 1);
    EXPECT_TRUE(instance.WheelChanges.empty());
    EXPECT_TRUE(instance.Dispatches.empty());
    editor->ShowPage(0);
    EXPECT_EQ(editor->AxisWheel(0)->Hint(), u"|^b^aX Level");
    EXPECT_EQ(editor->AxisWheel(0)->Value(), 32768);
}

TEST_F(EditorTest, TheXYSwitchShowsTheOtherPageOnAClick) {
    instance.Params[4] = 12345;
    const TPoint at{HostX + 16 + 14, HostY + 240 + 12 + 15};
    Mouse(at, 1);
    Mouse(at, 0);
    EXPECT_TRUE(editor->PageButton()->Down());
    EXPECT_EQ(instance.Page, 1);
    EXPECT_EQ(editor->AxisWheel(0)->Value(), 12345);
    EXPECT_EQ(editor->AxisWheel(0)->Hint(), u"|^b^aY Level");
    Mouse(at, 1);
    Mouse(at, 0);
    EXPECT_FALSE(editor->PageButton()->Down());
    EXPECT_EQ(instance.Page, 0);
    // A loaded page sets the switch, whose click shows it.
    editor->SetPageButton(1);
    EXPECT_EQ(instance.Page, 1);
    EXPECT_TRUE(instance.WheelChanges.empty());
}

TEST_F(EditorTest, ParameterNamesComeFromTheWheels) {
    const char16_t* names[10] = {u"|^b^aX Level", u"|^b^aX Min",       u"|^b^aX Max", u"|^b^aX Tension",
                                 u"|^b^aY Level", u"|^b^aY Min",       u"|^b^aY Max", u"|^b^aY Tension",
                                 u"|^b^aSpeed",   u"|^b^aAcceleration"};
    const int32_t ranges[10][3] = {{0, 65536, 32768},  {0, 65536, 0},    {0, 65536, 65536}, {-128, 128, 0},
                                   {0, 65536, 32768},  {0, 65536, 0},    {0, 65536, 65536}, {-128, 128, 0},
                                   {1024, 2048, 1536}, {256, 1024, 1024}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(editor->ParamNameFor(i), names[i]) << i;
        const TCustomWheel& w = editor->ParamWheel(i);
        EXPECT_EQ(w.Min(), ranges[i][0]) << i;
        EXPECT_EQ(w.Max(), ranges[i][1]) << i;
        EXPECT_EQ(w.DefaultValue(), ranges[i][2]) << i;
    }
    EXPECT_EQ(editor->JoySpeed().Max(), 100);
    EXPECT_EQ(editor->JoySpeed().Value(), 70);
}

TEST_F(EditorTest, DraggingAWheelChangesItsParameterAndTheLevelMovesItsTargetLine) {
    const struct {
        int wheel;     // axis wheel
        TPoint centre; // in the bottom panel
    } cases[] = {{1, {124, 21}}, {0, {79, 21}}};
    for (const auto& c : cases) {
        instance.WheelChanges.clear();
        const TPoint screen{HostX + c.centre.X, HostY + 240 + c.centre.Y};
        Mouse(screen, 0);
        Mouse(screen, 1);
        for (int step = 1; step <= 4; ++step) Mouse(TPoint{screen.X, screen.Y - 5 * step}, 1);
        Mouse(TPoint{screen.X, screen.Y - 20}, 0);
        ASSERT_FALSE(instance.WheelChanges.empty()) << c.wheel;
        const TCustomWheel* wheel = editor->AxisWheel(c.wheel);
        EXPECT_EQ(instance.WheelChanges.back(), std::make_pair(c.wheel, wheel->Value()));
        EXPECT_NE(wheel->Value(), wheel->DefaultValue());
    }
    EXPECT_EQ(editor->TargetLines().X,
              static_cast<int>(std::nearbyint(instance.Params[0] * (228 / 65536.0))));
}

TEST_F(EditorTest, ThePointIsRedrawnWhereTheInstanceMovedIt) {
    const TRect before = editor->LastPointRect();
    EXPECT_EQ(before, editor->PointRect());
    instance.Positions[0] = 1.0f;
    instance.Positions[1] = 0.0f;
    editor->RedrawPoint();
    const TRect after = editor->LastPointRect();
    EXPECT_EQ(after, Rect(228 - 12, 228 - 12, 228 + 13, 228 + 13));
    Pump();
    const auto px = PanelPixels();
    const int w = editor->Panel()->Width();
    const TPoint centre{5 + 228, 5 + 228};
    // The point's grey centre where it went; the old place is the pad's again.
    EXPECT_GT(px[static_cast<size_t>(centre.Y) * w + centre.X] & 0xFF, 0x90u);
    EXPECT_LT(px[static_cast<size_t>(5 + 114) * w + 5 + 114 + 3] & 0xFF, 0x90u);
}

// The editor made at another density: sizes follow it, lines stay whole pixels.
class EditorDensityTest : public EditorTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DispMetrics::Main.SetPPI(GetParam(), GetParam());
        EditorTest::SetUp();
    }
    void TearDown() override {
        EditorTest::TearDown();
        DispMetrics::Main.SetPPI(96, 96);
    }
};

TEST_P(EditorDensityTest, TheEditorGrowsWithTheDensityAndItsLinesStayCrisp) {
    const double s = GetParam() / 96.0;
    EXPECT_NEAR(editor->Panel()->Width(), 239 * s, 1.0);
    EXPECT_NEAR(editor->Panel()->Height(), 352 * s, 1.0);
    EXPECT_NEAR(editor->Pad()->Width(), 229 * s, 1.0);
    EXPECT_NEAR(editor->AxisWheel(0)->Width(), 36 * s, 1.0);
    EXPECT_EQ(editor->PointRect().Right - editor->PointRect().Left, RoundScaled(25 * s));
    Pump();
    const auto px = PanelPixels();
    const int w = editor->Panel()->Width();
    const TRect pad = editor->Pad()->BoundsRect();
    // The left grid line's own column is exactly line colour A, and the line ends within its width:
    // a one-pixel line at 1x, the three-pixel line (full in the middle) where the line width is 2.
    const int lw = DispMetrics::Main.ThickLine;
    // Half-way between the first two horizontal lines.
    const size_t row = static_cast<size_t>(pad.Top + pad.Height() / 8) * w;
    EXPECT_EQ(px[row + pad.Left] & 0xFFFFFF, Skins[0].LineA);
    EXPECT_EQ(px[row + pad.Left + lw] & 0xFFFFFF, Skins[0].Background);
}

INSTANTIATE_TEST_SUITE_P(Densities, EditorDensityTest, ::testing::Values(120, 144, 192));

} // namespace
