// Range, default and hint of the editor wheel behind each parameter. The editor's wheels own these
// values; until the editor exists this table stands in for them, and it is the only place that
// knows them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int NumParams = 10;

// Wheel tags: 0 Level, 1 Min, 2 Max, 3 Tension (per axis), 8 Speed, 9 Acceleration.
struct TParamWheel {
    int32_t Min;
    int32_t Max;
    int32_t Default;
    std::u16string_view Hint; // short and long part, separated by "|"
};

// The wheel that shows parameter Index (0..9): Index mod 4 for the axis parameters.
int WheelTagForParam(int Index);
const TParamWheel& ParamWheel(int WheelTag);

// The joystick speed wheel (0..100), used for the joystick speed factor.
const TParamWheel& JoySpeedWheel();

// The hint of the parameter's wheel with the axis letter set for Index ("|" kept).
std::u16string ParamNameFor(int Index);

// The name the host shows for parameter Index: the long part of its hint.
std::u16string ParamName(int Index);
