// The state block the host keeps in its projects (little-endian, no padding):
//   int32 version (2), 10 x int32 parameters, uint8 page, uint8 n, n bytes skin name (UTF-8),
//   int32 joystick device (version 1: one byte, device + 1), 5 x int32 joystick settings.
//
// Reading never fails: bytes the stream does not deliver read as zero, so a truncated or garbage
// block yields values, never a read outside a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/binary_interface.h"

// The X-Y controller's parameters: per axis Level, Min, Max, Tension, then Speed and Acceleration.
constexpr int NumParams = 10;

struct TXYStateBlock {
    int32_t Version = 2;
    int32_t Params[NumParams] = {};
    uint8_t Page = 0;
    std::string SkinName; // UTF-8; only the first (length mod 256) bytes are written
    int32_t JoyDevice = -1;
    int32_t JoySettings[5] = {}; // X axis, X absolute, Y axis, Y absolute, joystick speed
};

void WriteXYState(TPlugStream& Stream, const TXYStateBlock& Block);
TXYStateBlock ReadXYState(TPlugStream& Stream);

// Whether Size bytes at Data are exactly one block of version 1 or 2, for hosts that keep the
// block themselves and must refuse a damaged one before it reaches the instance.
bool IsWholeXYState(const uint8_t* Data, std::size_t Size);
