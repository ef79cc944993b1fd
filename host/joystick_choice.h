// What xyhost tells an instance about following a joystick: the device number and, per axis,
// the stick axis (0..7) and absolute or relative mode, and the speed of relative mode. The host
// interface has no operation for it, so it travels the way a project carries it: the instance's
// state is saved, its joystick fields replaced and the state loaded back.
#pragma once

#include <cstdint>
#include <string>

#include "host/plugin_library.h"

namespace host {

struct JoystickChoice {
    int32_t device = -1; // -1: none; a number beyond the attached devices follows the last one
    int32_t axis[2] = {0, 1};
    bool absolute[2] = {false, false};
    int32_t speed = 70; // 0..100
};

// Whether a `set` line's name is one of the joystick settings: joystick, joy-x-axis, joy-y-axis,
// joy-x-mode, joy-y-mode (absolute or relative), joy-speed.
bool is_joystick_setting(const std::string& name);
// Sets one of them from its text; an error message when the value does not fit, else empty.
std::string set_joystick_setting(JoystickChoice& choice, const std::string& name, const std::string& value);
// Sets both modes from "absolute", "relative" or "X-MODE,Y-MODE"; false when the text is neither.
bool set_joystick_modes(JoystickChoice& choice, const std::string& text);

// Hands the choice to the instance; returns the device number the instance then follows (-1
// when it could not open the device).
int32_t apply_joystick(const PluginInstance& instance, const JoystickChoice& choice);

} // namespace host
