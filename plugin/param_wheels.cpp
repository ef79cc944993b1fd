/*
 * Maps a parameter index to a wheel tag, the tag to a table row, and the row's hint to the
 * parameter's name.
 */
#include "plugin/param_wheels.h"

namespace {

// Rows 0..3 serve both axes under tags 0..3; the last two rows belong to tags 8 and 9.
const TParamWheel Wheels[] = {
    {0, 65536, 32768, u"|^b^aX Level"}, {0, 65536, 0, u"|^b^aX Min"},
    {0, 65536, 65536, u"|^b^aX Max"},   {-128, 128, 0, u"|^b^aX Tension"},
    {1024, 2048, 1536, u"|^b^aSpeed"},  {256, 1024, 1024, u"|^b^aAcceleration"},
};

const TParamWheel JoySpeed = {0, 100, 70, u"|Joystick speed"};

// Position of the axis letter in the axis wheels' hints ("|^b^aX ...").
constexpr std::size_t AxisLetterPos = 5;

std::u16string LongPart(std::u16string_view Hint) {
    const auto bar = Hint.find(u'|');
    return std::u16string(bar == std::u16string_view::npos ? Hint : Hint.substr(bar + 1));
}

} // namespace

int WheelTagForParam(int Index) {
    return Index < 8 ? Index % 4 : Index;
}

const TParamWheel& ParamWheel(int WheelTag) {
    // Tags 4..7 do not occur, so tag 8 reads row 4 and tag 9 row 5.
    return WheelTag < 4 ? Wheels[WheelTag] : Wheels[WheelTag - 4];
}

const TParamWheel& JoySpeedWheel() {
    return JoySpeed;
}

std::u16string ParamNameFor(int Index) {
    std::u16string hint(ParamWheel(WheelTagForParam(Index)).Hint);
    // Index 6 takes row 2 and becomes "|^b^aY Max".
    if (Index < 8 && hint.size() > AxisLetterPos) hint[AxisLetterPos] = Index < 4 ? u'X' : u'Y';
    return hint;
}

std::u16string ParamName(int Index) {
    return LongPart(ParamNameFor(Index));
}
