// How an X-Y controller instance follows a joystick: selecting its device, the speed factor of
// relative mode, and its handler, which turns each polled state into levels.
//
// The instance keeps its joystick settings as the state block stores them (X axis, X absolute,
// Y axis, Y absolute, speed), its selected device number and its speed factor; its handler is a
// method bound to the instance that calls JoyAxisLevel for X and Y and sends each result through
// the instance's one level path.
#pragma once

#include <cstdint>
#include <optional>

#include "joystick/joy_engine.h"

// Indices of the five joystick settings.
enum TJoySetting : int { jsXAxis, jsXAbsolute, jsYAxis, jsYAbsolute, jsSpeed, jsCount };

// 1 / ((21^((100 - Speed) / 100) - 1) * 5 + 1): 1 at speed 100, about 0.1182 at 70, 0.0099 at 0.
float JoySpeedFactor(int32_t Speed);

// Absolute mode: Raw * 32768 / 10000 (truncating towards zero) + 32768.
int32_t JoyAbsoluteLevel(int32_t Raw);
// Relative mode: Level + round(Raw * Factor) (halves to even), held inside 0..65536.
int32_t JoyRelativeLevel(int32_t Level, int32_t Raw, float Factor);

// What the handler sends for one axis (0 = X, 1 = Y) with the axis's current Level: the new level,
// or none. X reads the state's axis at the X axis number, Y the negated axis at the Y axis number
// (up is positive). While button 1 (for X) or button 2 (for Y) is held the axis is frozen and
// nothing is sent, so a player can hold it, re-centre the stick and let go without a jump; an
// axis number outside 0..7 names no axis and is not followed. Absolute mode sends only a
// changed level; relative mode sends whenever the stick is off centre, even at the edge.
std::optional<int32_t> JoyAxisLevel(const joyinput::ExtendedState& State, int Axis,
                                    const int32_t (&Settings)[jsCount], float Factor, int32_t Level);

// Selecting device Wanted for an instance whose selected number is Selected: when they differ,
// the instance's registration goes, and for Wanted >= 0 a new one is added with its handler.
// Returns the new selected number: Wanted, or -1 when the device cannot be opened.
int32_t SelectJoystick(TJoyEngine& Engine, const TJoyEvent& Handler, int32_t Selected, int32_t Wanted);
