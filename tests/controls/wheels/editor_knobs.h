// The editor's six knobs and its tension wheel with their settings, for the tests, the gallery and
// the benchmarks.
#pragma once

#include "controls/wheels/line_wheel.h"
#include "controls/wheels/vector_wheel.h"

#include <array>

namespace wheels_test {

// One row of settings that differ between the knobs; what they have in common is in
// ApplyEditorKnob.
struct EditorKnob {
    const char* Name;
    int Min, Max, Value, MoveSpeed;
    bool Level;     // rail VWR_InterFillIn
    bool WhiteRail; // Speed, Acceleration, joystick speed
};

inline constexpr std::array<EditorKnob, 6> kEditorKnobs{{
    {"Level", 0, 65536, 32768, 8192, true, false},
    {"Min", 0, 65536, 0, 8192, false, false},
    {"Max", 0, 65536, 65536, 8191, false, false},
    {"Speed", 1024, 2048, 1536, 64, false, true},
    {"Acc", 256, 1024, 1024, 64, false, true},
    {"JoySpeed", 0, 100, 70, 16, false, true},
}};

inline void ApplyEditorKnob(TVectorWheel& w, const EditorKnob& k) {
    w.SetBounds(w.Left(), w.Top(), 36, 36);
    // The limits go in before the value, so that it is set within its own range. Max and Acc sit
    // right at their upper limit.
    w.SetMin(k.Min);
    w.SetMax(k.Max);
    w.SetValue(k.Value);
    w.SetDefaultValue(k.Value);
    w.SetMoveSpeed(k.MoveSpeed);
    w.SetSlowMotionDiv(4);
    w.SetOptions(w.Options() | wwSmoothing);
    // These are 5/4 and 7/4 of pi. The sweep runs from lower left over the top to lower right, 270
    // degrees, and leaves a gap of 90 degrees at the bottom.
    w.SetStartAngle(3.92699f);
    w.SetEndAngle(5.49779f);
    w.SetRailStyle(k.Level ? VWR_InterFillIn : VWR_InterFill);
    w.SetCapStyle(VWC_Chrome6);
    w.SetPointerStyle(VWP_LongLine);
    w.SetGearSize(0.8f);
    w.SetCapSize(1);
    w.SetGearShadowSize(0.1f);
    w.SetCapShadowSize(0.2f);
    w.SetDentSize(0.1f);
    w.SetRulerBigSteps(6);
    w.SetRulerSmallSteps(1);
    w.SetVectorOptions(vwFillRail | vwAutoGearOutColor);
    w.SetRailColor(k.WhiteRail ? 0xFFFFFF : 13158342);
    w.SetFillColor(2105471);
    w.SetFillPressedColor(206);
    // Comes last, as after a form has been read in, when all properties are set.
    w.Loaded();
}

// The range is even about 0, so the default is its middle. Options are replaced here, not added to
// as for the knobs.
inline void ApplyEditorTension(TTensionWheel& w) {
    w.SetBounds(w.Left(), w.Top(), 21, 19);
    w.SetMin(-128);
    w.SetMax(128);
    w.SetDefaultValue(0);
    w.SetValue(0);
    w.SetOptions(wwPause | wwSmoothing);
    w.SetSlowMotionDiv(4);
    w.SetLineColor(11791792);
    w.SetLinePressedColor(4210943);
    w.SetDefaultValue(0);
}

// The editor's bottom panel colour.
inline constexpr TColor kPanelColour = 4079416;

} // namespace wheels_test
