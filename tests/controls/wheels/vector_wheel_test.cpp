// The vector, line and tension knobs: geometry, ruler, click-to-set, hit test, scaling, the
// measured outside rectangle, and their pixels. Also writes the gallery build/gallery/wheels.png.
#include "controls/wheels/line_wheel.h"
#include "controls/wheels/vector_wheel.h"
#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "tests/controls/wheels/editor_knobs.h"
#include "tests/controls/wheels/wheel_fixture.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>

namespace {

using namespace wheels_test;
constexpr float kPi = std::numbers::pi_v<float>;

// Wheels drawn off-screen onto the editor panel's colour.
class KnobPicture : public QuickTest {
protected:
    void SetUp() override {
        QuickTest::SetUp();
        // Set before any wheel exists, so that each shot shows a finished state and not a frame on
        // the way to it.
        GuiSettings().FancyAnimations = 0; // the FX jumps to its end
        panel = MakeOwned<TestPanel>(nullptr, nullptr, Rect(0, 0, 400, 400), 0x000000);
        panel->SetColor(kPanelColour);
    }
    void TearDown() override {
        panel.reset();
        GuiSettings().FancyAnimations = 2;
        QuickTest::TearDown();
    }
    template <class Wheel>
    Wheel* Add(int w = 36, int h = 36) {
        // The panel owns the wheel and frees it at TearDown, unless a test deletes it earlier.
        auto* wheel = new Wheel(panel.get());
        wheel->SetBounds(0, 0, w, h);
        wheel->SetParent(panel.get());
        return wheel;
    }
    // Paints the control into the bitmap at (x, y) as its paint root would: unclipped by its
    // bounds, so what it draws outside them shows.
    static void PaintAt(TQuickGraphicControl* c, TDIB& dib, int x, int y) {
        // The origin moves add up, so the opposite move at the end is needed before the bitmap can
        // be used for the next control.
        dib.MoveOrigin(x, y);
        c->QuickCanvas()->Attach(&dib);
        c->Paint();
        c->QuickCanvas()->Detach();
        dib.MoveOrigin(-x, -y);
    }
    // The control drawn alone on the panel colour.
    static std::unique_ptr<TDIB> Shot(TQuickGraphicControl* c, int margin = 0) {
        // The margin adds room on all four sides, so that marks drawn beyond the control's bounds
        // end up in the picture too.
        auto dib = std::make_unique<TDIB>(c->Width() + 2 * margin, c->Height() + 2 * margin, 32, true);
        dib->FillRectAlpha(dib->Bounds(), ColorToPixel(kPanelColour), 256);
        PaintAt(c, *dib, margin, margin);
        return dib;
    }
    static std::uint64_t Hash(const TDIB& dib) {
        // In the manner of FNV-1a, but taking a whole pixel per step instead of a byte. The size
        // is not mixed in, so it only suits pictures of equal size.
        std::uint64_t h = 1469598103934665603ull;
        for (int y = 0; y < dib.Height(); ++y)
            for (int x = 0; x < dib.Width(); ++x) h = (h ^ dib.GetPixel(x, y)) * 1099511628211ull;
        return h;
    }
    // Pixels have red in the high colour byte, while a TColor has it in the low one (0x0000FF is
    // red). Colours therefore go through ColorToPixel before they are compared with pixels.
    static int Red(TPixelColor c) { return (c >> 16) & 0xFF; }
    static int Blue(TPixelColor c) { return c & 0xFF; }
    TOwned<TestPanel> panel;
};

TEST_F(KnobPicture, FrameOfReferenceRulerAndPositions) {
    auto* w = Add<TVectorWheel>();
    ApplyEditorKnob(*w, kEditorKnobs[1]);
    EXPECT_EQ(w->Radius(), 18.0f);
    EXPECT_EQ(w->CentreX(), 18.0f);
    EXPECT_EQ(w->CentreY(), 18.0f);
    EXPECT_NEAR(w->AngleAt(0), 5 * kPi / 4, 1e-4);
    // The end angle 7/4 pi comes back as -1/4 pi, a full turn less, so that angles fall steadily
    // as the value rises.
    EXPECT_NEAR(w->AngleAt(1), -kPi / 4, 1e-4);
    // Six big intervals with one small step each give 6 * 1 + 1 = 7 marks. A negative length marks
    // a big step.
    ASSERT_EQ(w->Ruler().size(), 7u);
    for (const TRulerStep& s : w->Ruler()) EXPECT_LT(s.Length, 0) << "all big";
    w->SetRulerBigSteps(2);
    w->SetRulerSmallSteps(4);
    // Two big intervals of four small steps: 2 * 4 + 1 = 9 marks, with big ones at 0, 4 and 8.
    ASSERT_EQ(w->Ruler().size(), 9u);
    EXPECT_LT(w->Ruler()[4].Length, 0);
    EXPECT_GT(w->Ruler()[5].Length, 0);
    // Ruler pauses: the big steps strictly inside the range, snapped to whole values.
    w->SetMax(100);
    w->SetOptions(w->Options() | wwRulerPauses);
    EXPECT_EQ(w->Pauses(), std::vector<std::int32_t>{50});
    w->SetOptions((w->Options() & ~wwRulerPauses) | wwRulerPauses_Small);
    // Eight steps over 100 are 12.5 each, and halves round up: 12.5 gives 13 and 37.5 gives 38.
    // The ends 0 and 100 are left out.
    EXPECT_EQ(w->Pauses(), (std::vector<std::int32_t>{13, 25, 38, 50, 63, 75, 88}));
}

TEST_F(KnobPicture, ClickToSetFollowsTheAngleAndTheGapGoesToTheNearerEnd) {
    auto* w = Add<TVectorWheel>();
    ApplyEditorKnob(*w, kEditorKnobs[1]);
    struct Case {
        int X, Y;
        std::int32_t Expected;
    };
    // The top is half the sweep. The left edge is 45 of 270 degrees from the start, a sixth of the
    // range, and the right edge is a sixth short of its end. The two points at the bottom lie in
    // the gap, just left and just right of the middle.
    for (const Case c : {Case{17, 0, 32768}, Case{14, 35, 0}, Case{21, 35, 65536}, Case{0, 17, 65536 / 6},
                         Case{35, 17, 65536 - 65536 / 6}}) {
        std::int32_t v = -1;
        EXPECT_EQ(w->ValueAtPoint(c.X, c.Y, v), vpSet);
        // One pixel beside the centre line at radius 18 is about 3.2 degrees, or some 770 of 65536
        // over the 270 degree sweep, which the tolerance of 800 covers.
        EXPECT_NEAR(v, c.Expected, 800) << c.X << "," << c.Y;
    }
    w->SetOptions(w->Options() | wwNoRightClick);
    std::int32_t v = 0;
    // The point that gave the middle value above now reports 0 instead of vpSet.
    EXPECT_EQ(w->ValueAtPoint(17, 0, v), 0);
}

TEST_F(KnobPicture, PreciseHitTestFollowsTheCircleGrownByTheHotSides) {
    auto* w = Add<TVectorWheel>();
    w->SetPreciseHitTest(true);
    // Asks through the message the window system's hit test arrives by, so the whole path is
    // covered and not just the geometry.
    auto hit = [&](int x, int y) {
        return w->Perform(CM_HITTEST, 0, winsys::make_point_param(x, y)) == winsys::hit::Client;
    };
    EXPECT_TRUE(hit(14, 14));
    EXPECT_TRUE(hit(28, 14));
    // Inside the square bounds, but about 24 from the centre (18, 18), beyond the radius of 18.
    EXPECT_FALSE(hit(1, 1));
    w->SetHotSideX(4);
    w->SetHotSideY(4);
    // The centre of pixel (2, 2) is 21.9 from the middle, just inside the radius grown to 18 + 4 =
    // 22.
    EXPECT_TRUE(hit(2, 2));
    EXPECT_EQ(w->HotRect(), (TRect{-4, -4, 40, 40}));
}

TEST_F(KnobPicture, ScalingKeepsTheWidthsParity) {
    auto* w = Add<TVectorWheel>(36, 35);
    // 36 * 5 / 4 is 45, which is odd, so the even width goes to 46. The height does not keep its
    // own parity: 35 gives 43.75 and ends at 44.
    w->ChangeScale(5, 4);
    EXPECT_EQ(w->Width(), 46);
    EXPECT_EQ(w->Height(), 44);
    auto* odd = Add<TVectorWheel>(29, 29);
    // 29 * 2 is 58, and the odd width makes it 59. The height goes along, so the knob stays round.
    odd->ChangeScale(2, 1);
    EXPECT_EQ(odd->Width(), 59);
    EXPECT_EQ(odd->Height(), 59);
}

TEST_F(KnobPicture, PauseMarksGrowTheOutsideRectangle) {
    auto* w = Add<TVectorWheel>();
    // The Speed knob stands at 1536 between 1024 and 2048, exactly half way, which is why the mark
    // is looked for at AngleAt(0.5).
    ApplyEditorKnob(*w, kEditorKnobs[3]);
    EXPECT_EQ(w->GetRect_Outside(), Rect(0, 0, 36, 36));
    w->SetOptions(w->Options() | wwPause);
    w->SetPauseStepStyle(VWPS_Ruler);
    const TRect grown = w->GetRect_Outside();
    EXPECT_LT(grown.Left, 0);
    EXPECT_LT(grown.Top, 0);
    EXPECT_GT(grown.Right, 36);
    // The mark at the value is drawn in the fill colour outside the knob.
    auto shot = Shot(w, 8);
    // Half way points straight up, 3.5 beyond the radius of 18. With the margin of 8 that is about
    // pixel (26, 4), above the knob's top row at 8. The sine is subtracted because rows count
    // downwards.
    const float a = w->AngleAt(0.5), r = 18 + 3.5f;
    const TPixelColor mark = shot->GetPixel(static_cast<int>(8 + 18 + r * std::cos(a)),
                                            static_cast<int>(8 + 18 - r * std::sin(a)));
    EXPECT_GT(Red(mark), Red(ColorToPixel(kPanelColour)) + 20);
}

TEST_F(KnobPicture, PointerPointsLowerLeftAtZeroAndLowerRightAtOne) {
    auto* w = Add<TVectorWheel>();
    ApplyEditorKnob(*w, kEditorKnobs[1]);
    w->SetFillColor(0x0000FF); // pure red, to find the pointer
    auto redAt = [&](float angle) {
        auto shot = Shot(w);
        const int x = static_cast<int>(18 + 8 * std::cos(angle)),
                  y = static_cast<int>(18 - 8 * std::sin(angle));
        const TPixelColor c = shot->GetPixel(x, y);
        // Red less blue is near zero for any grey, so the shading of the cap drops out and the red
        // pointer stands out.
        return Red(c) - Blue(c);
    };
    w->SetValue(0);
    // Eight pixels out at 5/4 pi is pixel (12, 23), lower left of the centre; at -1/4 pi it is
    // (23, 23), lower right.
    EXPECT_GT(redAt(5 * kPi / 4), 80);
    EXPECT_LT(redAt(-kPi / 4), 30);
    w->SetValue(65536);
    EXPECT_GT(redAt(-kPi / 4), 80);
    EXPECT_LT(redAt(5 * kPi / 4), 30);
}

TEST_F(KnobPicture, EveryStyleValueDrawsADistinctPicture) {
    auto* w = Add<TVectorWheel>();
    w->SetValue(40000);
    // The value equals the default, so with wwPause on it stands on the pause while the styles are
    // tried.
    w->SetOptions(w->Options() | wwPause);
    w->SetDefaultValue(40000);
    w->SetGearStyle(VWG_Cog);
    w->SetGearSize(0.7f);
    w->SetRulerBigSteps(6);
    w->SetRulerSmallSteps(2);
    w->SetRailStyle(VWR_RulerIn);
    auto distinct = [&](const char* what, int count, const std::function<void(int)>& set) {
        // A new set for each call: styles must differ within their own enumeration, not from the
        // pictures of another one.
        std::set<std::uint64_t> seen;
        for (int i = 0; i < count; ++i) {
            set(i);
            // insert reports false when the hash is already there. The margin of 10 lets styles
            // differ by what they draw outside the bounds.
            EXPECT_TRUE(seen.insert(Hash(*Shot(w, 10))).second) << what << " " << i << " looks like another";
        }
    };
    distinct("rail", 11, [&](int i) { w->SetRailStyle(static_cast<TVectorWheelRailStyle>(i)); });
    // Each sweep leaves the wheel at its last style, so a fixed one is chosen again before the
    // next property is varied.
    w->SetRailStyle(VWR_Gauge);
    distinct("cap", 23, [&](int i) { w->SetCapStyle(static_cast<TVectorWheelCapStyle>(i)); });
    w->SetCapStyle(VWC_Chrome);
    distinct("pointer", 9, [&](int i) { w->SetPointerStyle(static_cast<TVectorWheelPointerStyle>(i)); });
    distinct("gear", 4, [&](int i) { w->SetGearStyle(static_cast<TVectorWheelGearStyle>(i)); });
    w->SetGearStyle(VWG_Smooth);
    w->SetCapSize(0.6f);
    distinct("texture", 12, [&](int i) { w->SetGearTexture(static_cast<TVectorWheelGearTexture>(i)); });
    // Pauses on the ruler, the value on one of them: the in-ruler style marks its tick.
    w->SetRailStyle(VWR_RulerIn);
    // Six big steps over 60 fall on every tenth, so 30 is one of the pauses and the value can
    // stand on it.
    w->SetMax(60);
    w->SetOptions((w->Options() & ~wwPause) | wwRulerPauses);
    w->SetValue(30);
    distinct("pause mark", 6,
             [&](int i) { w->SetPauseStepStyle(static_cast<TVectorWheelPauseStepStyle>(i)); });
}

TEST_F(KnobPicture, RandomizeLookKeepsTheLumetRailWithItsCap) {
    auto* w = Add<TVectorWheel>();
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        w->RandomizeLook(seed);
        // The rail and the cap are tied in one direction only: this cap may also turn up with
        // another rail.
        if (w->RailStyle() == VWR_RulerInLumet) {
            EXPECT_EQ(w->CapStyle(), VWC_BevelledLumet);
        }
        EXPECT_GE(static_cast<int>(w->CapStyle()), 2);
        EXPECT_GE(w->DentCount(), 3);
        EXPECT_LE(w->DentCount(), 12);
    }
}

// ---- line and tension wheels ----------------------------------------------------------------

TEST_F(KnobPicture, LineWheelPointsFromLowerLeftToLowerRight) {
    auto* w = Add<TLineWheel>(21, 21);
    w->SetLineColor(0x0000FF);
    w->SetValue(0);
    auto shot = Shot(w);
    // Pixels (3, 17) and (17, 17) mirror each other about the middle column 10 of the 21 wide
    // control, so one probe finds the line and the other finds it absent.
    EXPECT_GT(Red(shot->GetPixel(3, 17)), 150);
    EXPECT_LT(Red(shot->GetPixel(17, 17)), 100);
    w->SetValue(65536);
    shot = Shot(w);
    EXPECT_GT(Red(shot->GetPixel(17, 17)), 150);
    EXPECT_LT(Red(shot->GetPixel(3, 17)), 100);
}

TEST_F(KnobPicture, TensionWheelAtItsDefaultIsAStraightLineAndAdjustColorActsAtOnce) {
    auto* w = Add<TTensionWheel>();
    ApplyEditorTension(*w);
    auto shot = Shot(w);
    const TPixelColor line = ColorToPixel(11791792), back = ColorToPixel(kPanelColour);
    // Row 9 is the middle of the 19 rows. Rows 7 and 11 must be untouched background, so the line
    // and its soft edges stay within rows 8 to 10.
    for (int x = 2; x < 19; ++x) {
        EXPECT_GT(Red(shot->GetPixel(x, 9)), Red(back) + 60) << x;
        EXPECT_EQ(shot->GetPixel(x, 7), back) << x;
        EXPECT_EQ(shot->GetPixel(x, 11), back) << x;
    }
    (void)line;
    // Bent up at the top of the range: the middle rises by h - 0.75 / 2 of the control point.
    w->SetOptions(w->Options() & ~wwSmoothing);
    w->SetValue(128);
    shot = Shot(w);
    EXPECT_GT(Red(shot->GetPixel(10, 1)), Red(back) + 40);
    struct Adjust {
        int Calls = 0;
        void Colour(TObject*, TColor& c) {
            ++Calls;
            c = 0x0000FF;
        }
    } adjust;
    // The handler changes the colour through its reference argument. One shot must call it exactly
    // once, and its red must already be in that same picture.
    w->OnAdjustColor = TOnAdjustColor(&adjust, &Adjust::Colour);
    w->SetValue(0);
    shot = Shot(w);
    EXPECT_EQ(adjust.Calls, 1);
    EXPECT_GT(Red(shot->GetPixel(10, 9)), 200);
}

// ---- gallery --------------------------------------------------------------------------------

TEST_F(KnobPicture, Gallery) {
    const int cell1 = 48;
    const int cols = 20;
    auto sheet = std::make_unique<TDIB>(cols * cell1 * 2 + 220, 1400, 32, true);
    sheet->FillRectAlpha(sheet->Bounds(), ColorToPixel(kPanelColour), 256);
    // Declared outside the loops because the wheels are handed its address; it outlives each of
    // them.
    TDispMetrics doubled;
    doubled.SetPPI(192, 192);
    int y = 8;
    // The margin centres a 36 pixel knob in its 48 pixel cell: 6 on either side, doubled at scale
    // 2.
    auto place = [&](TQuickGraphicControl* c, int x, int yy, int margin) {
        PaintAt(c, *sheet, x + margin, yy + margin);
    };
    for (int scale = 1; scale <= 2; ++scale) {
        const int cell = cell1 * scale;
        // The editor's knobs and the tension wheel at 0, 1/2 and 1, at rest, hovered and pressed.
        for (int state = 0; state < 3; ++state) {
            int x = 8;
            for (const EditorKnob& k : kEditorKnobs) {
                for (double p : {0.0, 0.5, 1.0}) {
                    auto* w = Add<TVectorWheel>();
                    ApplyEditorKnob(*w, k);
                    if (scale == 2) {
                        // Both are needed for a knob at double size: the metrics give it the
                        // doubled resolution, ChangeScale enlarges its bounds.
                        SetDisplayMetrics(w, &doubled);
                        w->ChangeScale(2, 1);
                    }
                    // ApplyEditorKnob turned smoothing on. It goes off before the value is set,
                    // since the knob is painted straight away.
                    w->SetOptions(w->Options() & ~wwSmoothing);
                    // The fractions are taken over the knob's own range: for Speed they give 1024,
                    // 1536 and 2048.
                    w->SetValue(static_cast<std::int32_t>(k.Min + p * (k.Max - k.Min)));
                    if (state == 1) w->Perform(CM_MOUSEENTER);
                    if (state == 2) w->SetPressed(true);
                    place(w, x, y, 6 * scale);
                    x += cell;
                    delete w;
                }
            }
            for (double p : {0.0, 0.5, 1.0}) {
                auto* t = Add<TTensionWheel>();
                ApplyEditorTension(*t);
                if (scale == 2) {
                    SetDisplayMetrics(t, &doubled);
                    t->ChangeScale(2, 1);
                }
                t->SetOptions(t->Options() & ~wwSmoothing);
                t->SetValue(static_cast<std::int32_t>(-128 + p * 256));
                if (state == 2) t->SetPressed(true);
                place(t, x, y, 12 * scale);
                x += cell;
                delete t;
            }
            y += cell;
        }
        // Every style: one row per enumeration.
        auto row = [&](int count, const std::function<void(TVectorWheel&, int)>& set) {
            // Makes a fresh wheel for each style, so nothing carries over from the cell before.
            // The value 65 is also one of the two pauses, which shows a pause that is hit beside
            // one that is not.
            for (int i = 0; i < count; ++i) {
                auto* w = Add<TVectorWheel>();
                w->SetMax(100);
                w->SetValue(65);
                w->SetRulerBigSteps(5);
                w->SetRulerSmallSteps(2);
                w->SetRailColor(13158342);
                w->SetFillColor(0x2BA8FF);
                w->SetPauses({30, 65});
                set(*w, i);
                if (scale == 2) {
                    SetDisplayMetrics(w, &doubled);
                    w->ChangeScale(2, 1);
                }
                // Reads y by reference, so each row lands where the last one ended.
                place(w, 8 + i * cell, y, 6 * scale);
                delete w;
            }
            y += cell;
        };
        row(11, [](TVectorWheel& w, int i) {
            w.SetRailStyle(static_cast<TVectorWheelRailStyle>(i));
            w.SetGearSize(0.72f);
        });
        row(23, [](TVectorWheel& w, int i) {
            w.SetCapStyle(static_cast<TVectorWheelCapStyle>(i));
            w.SetRailStyle(VWR_InterFill);
        });
        row(9, [](TVectorWheel& w, int i) { w.SetPointerStyle(static_cast<TVectorWheelPointerStyle>(i)); });
        row(4, [](TVectorWheel& w, int i) {
            w.SetGearStyle(static_cast<TVectorWheelGearStyle>(i));
            w.SetGearColor(0x6A5A48);
            w.SetDentSize(0.18f);
            w.SetCapSize(0.62f);
            w.SetRailStyle(VWR_RulerOut);
        });
        row(12, [](TVectorWheel& w, int i) {
            w.SetGearStyle(VWG_Smooth);
            w.SetGearColor(0x7A6A58);
            w.SetGearTexture(static_cast<TVectorWheelGearTexture>(i));
            w.SetCapSize(0.55f);
            w.SetRailStyle(VWR_None);
        });
        row(6,
            [](TVectorWheel& w, int i) { w.SetPauseStepStyle(static_cast<TVectorWheelPauseStepStyle>(i)); });
        y += 8;
    }
    // Nine rows per scale: 8 + 9 * 48 + 8 + 9 * 96 + 8 = 1320 of the 1400 rows. An added row of
    // styles can exceed this, and the sheet then has to be made higher.
    ASSERT_LT(y, sheet->Height());
    // The sheet is made higher than needed because y is known only at the end; only the part in
    // use is saved.
    auto cut = std::make_unique<TDIB>(sheet->Width(), y, 32, true);
    sheet->CopyTo(*cut, 0, 0, Rect(0, 0, sheet->Width(), y));
    cut->SaveToFile(std::string(VORNEX_GALLERY_DIR) + "/wheels.png");
}

} // namespace
