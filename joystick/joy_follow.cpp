/*
 * Computes an instance's levels from polled joystick states and moves its registration from one
 * device to another. JoyAxisLevel decides whether an axis counts at all, then hands its value to
 * JoyAbsoluteLevel or JoyRelativeLevel. Nothing is kept between calls: settings, factor and
 * current level all come in as arguments.
 */
#include "joystick/joy_follow.h"

#include <algorithm>
#include <cmath>

float JoySpeedFactor(int32_t Speed) {
    return static_cast<float>(1.0 / ((std::pow(21.0, (100 - Speed) / 100.0) - 1.0) * 5.0 + 1.0));
}

int32_t JoyAbsoluteLevel(int32_t Raw) {
    // The product is formed in 64 bits, as it leaves the int32 range from Raw 65536 on. Raw 5000
    // gives 16384 + 32768 = 49152, and -10000 gives 0.
    return static_cast<int32_t>(static_cast<int64_t>(Raw) * 32768 / 10000 + 32768);
}

int32_t JoyRelativeLevel(int32_t Level, int32_t Raw, float Factor) {
    // In 64 bits: a level from a garbage state may sit anywhere in the int32 range.
    const auto step = static_cast<int64_t>(std::nearbyint(static_cast<double>(Raw) * Factor));
    // From level 65000, Raw 10000 at factor 0.1182 steps by 1182 to 66182, which is held at 65536.
    return static_cast<int32_t>(std::clamp<int64_t>(Level + step, 0, 65536));
}

std::optional<int32_t> JoyAxisLevel(const joyinput::ExtendedState& State, int Axis,
                                    const int32_t (&Settings)[jsCount], float Factor, int32_t Level) {
    const bool held = (State.buttons[Axis] & 0x80) != 0;
    const int32_t number = Settings[Axis == 0 ? jsXAxis : jsYAxis];
    // The number has to be checked before it indexes the state's axes below.
    if (held || number < 0 || number > 7) return std::nullopt;
    const int32_t axis = State.axes[number];
    const int32_t raw = Axis == 0 ? axis : -axis;
    if (Settings[Axis == 0 ? jsXAbsolute : jsYAbsolute] > 0) {
        const int32_t level = JoyAbsoluteLevel(raw);
        if (level == Level) return std::nullopt;
        return level;
    }
    if (raw == 0) return std::nullopt;
    return JoyRelativeLevel(Level, raw, Factor);
}

int32_t SelectJoystick(TJoyEngine& Engine, const TJoyEvent& Handler, int32_t Selected, int32_t Wanted) {
    if (Wanted == Selected) return Selected;
    // The old registration goes first because registrations are found by handler alone. If the new
    // device then fails to open, none is left, hence -1.
    Engine.RemoveJoyCallback(Handler);
    if (Wanted >= 0 && !Engine.AddJoyCallback(Wanted, Handler)) return -1;
    return Wanted;
}
