// Filling the vector engine's 256-entry gradient ramps. Each entry holds the four channels of a
// straight pixel colour times 128. The Fill* functions work on any ramp; the others ask the
// surface's engine for its fill or line ramp (flags bit 0: the line's; bits 1..2: the spread of
// vexaline::GradientSpread) and fill it. The caller then sets the gradient's geometry (engine
// operations LinearGradient / RadialGradient) and draws.
//
// Curve bends the interpolation: t becomes t^exp(-2 * curve), so a positive curve reaches the
// second colour sooner and a negative one later; 0 is linear.
#pragma once

#include "companions/vexaline/vexaline.h"
#include "util/colour.h"

#include <cstdint>

class TDIB;

constexpr std::uint32_t grLineRamp = 1;

void FillRamp2(vexaline::RampEntry* ramp, TPixelColor colour1, TPixelColor colour2, float curve);
void FillRamp3(vexaline::RampEntry* ramp, TPixelColor colour1, TPixelColor colour2, TPixelColor colour3,
               std::int32_t split, float curve1, float curve2);
// One colour whose red, green and blue are raised by from at entry start and by to at entry 255
// (channel units, negative darkens, clamped to 0..255; alpha unchanged); entries before start
// repeat entry start.
void FillBrightnessRamp(vexaline::RampEntry* ramp, TPixelColor colour, float from, float to,
                        std::int32_t start, float curve);

// False when the surface has no engine.
bool GradientRamp2(TDIB& dib, TPixelColor colour1, TPixelColor colour2, float curve, std::uint32_t flags);
bool GradientRamp3(TDIB& dib, TPixelColor colour1, TPixelColor colour2, TPixelColor colour3,
                   std::int32_t split, float curve1, float curve2, std::uint32_t flags);
bool BrightnessRamp(TDIB& dib, TPixelColor colour, float from, float to, float curve, std::uint32_t flags);
// The fill ramp, as BrightnessRamp over entries start..255.
bool BrightnessRampFrom(TDIB& dib, TPixelColor colour, float from, float to, std::int32_t start, float curve);
