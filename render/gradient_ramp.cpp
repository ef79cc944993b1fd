/*
 * Works out gradient ramp colours in double precision and stores them as 16-bit fixed-point
 * channels. A ramp position becomes a fraction t, Bend reshapes it, the channels are interpolated
 * or raised by it, and Scaled clamps and rounds the result. The Fill functions write to the ramp
 * they are given; the functions returning bool first get one through Ramp and write nothing when
 * it is null.
 */
#include "render/gradient_ramp.h"

#include "render/vector_engine.h"

#include <algorithm>
#include <cmath>

using vexaline::RampEntry;

namespace {

// For example, curve 0.5 gives the exponent exp(-1), about 0.37, which lifts t = 0.25 to about
// 0.6. A curve that is not finite falls back to linear.
double Bend(double t, float curve) {
    if (curve == 0 || !std::isfinite(curve)) return t;
    return std::pow(t, std::exp(-2.0 * curve));
}

// The clamp has to precede the conversion, which is undefined for a double outside the 16-bit
// range.
std::uint16_t Scaled(double channel) {
    // Non-negative, so adding a half and truncating rounds to nearest.
    return static_cast<std::uint16_t>(std::min(std::max(channel, 0.0), 255.0) * vexaline::RampScale + 0.5);
}

// Returned as double so that a falling channel, say 200 to 10, gives the difference -190 instead
// of wrapping round as unsigned.
double Channel(TPixelColor c, int i) {
    return (c >> (8 * i)) & 0xFF;
}

RampEntry Mix(TPixelColor a, TPixelColor b, double t) {
    auto at = [&](int i) { return Scaled(Channel(a, i) + (Channel(b, i) - Channel(a, i)) * t); };
    return RampEntry{at(0), at(1), at(2), at(3)};
}

// Entries first..last (inclusive) from a to b.
void Segment(RampEntry* ramp, std::int32_t first, std::int32_t last, TPixelColor a, TPixelColor b,
             float curve) {
    const std::int32_t span = last - first;
    double from[4], delta[4];
    for (int c = 0; c < 4; ++c) {
        from[c] = Channel(a, c);
        delta[c] = Channel(b, c) - from[c];
    }
    // Ramps are refilled for every shape drawn, so the loop does without divisions.
    const double step = span > 0 ? 1.0 / span : 0.0;
    for (std::int32_t i = first; i <= last; ++i) {
        const double t = Bend(double(i - first) * step, curve);
        ramp[i] = RampEntry{Scaled(from[0] + delta[0] * t), Scaled(from[1] + delta[1] * t),
                            Scaled(from[2] + delta[2] * t), Scaled(from[3] + delta[3] * t)};
    }
}

RampEntry* Ramp(TDIB& dib, std::uint32_t flags) {
    vexaline::Engine* e = Engine(dib);
    if (e == nullptr) return nullptr;
    // Flags 5, for example, select the line ramp with spread 2.
    return e->GradientRamp((flags & grLineRamp) ? vexaline::GradientLine : vexaline::GradientFill,
                           static_cast<int>((flags >> 1) & 3), 0);
}

} // namespace

void FillRamp2(RampEntry* ramp, TPixelColor colour1, TPixelColor colour2, float curve) {
    Segment(ramp, 0, vexaline::RampSize - 1, colour1, colour2, curve);
}

void FillRamp3(RampEntry* ramp, TPixelColor colour1, TPixelColor colour2, TPixelColor colour3,
               std::int32_t split, float curve1, float curve2) {
    // Both limits are usable: split 0 leaves out the first part, and split 256 leaves out the
    // second, so that entry 255 stops at t = 255/256, just short of colour2.
    split = std::clamp(split, 0, vexaline::RampSize);
    // Entry split is colour2; the first part ends one step short of it.
    for (std::int32_t i = 0; i < split; ++i) ramp[i] = Mix(colour1, colour2, Bend(double(i) / split, curve1));
    if (split < vexaline::RampSize) Segment(ramp, split, vexaline::RampSize - 1, colour2, colour3, curve2);
}

void FillBrightnessRamp(RampEntry* ramp, TPixelColor colour, float from, float to, std::int32_t start,
                        float curve) {
    start = std::clamp(start, 0, vexaline::RampSize - 1);
    const std::int32_t span = vexaline::RampSize - 1 - start;
    const std::uint16_t alpha = Scaled(Channel(colour, 3));
    for (std::int32_t i = start; i < vexaline::RampSize; ++i) {
        // With start at 255 the span is 0 and t stays 0, so that entry is raised by from and to
        // has no effect.
        const double t = span > 0 ? double(i - start) / span : 0.0;
        const double raise = from + (double(to) - from) * Bend(t, curve);
        ramp[i] = RampEntry{Scaled(Channel(colour, 0) + raise), Scaled(Channel(colour, 1) + raise),
                            Scaled(Channel(colour, 2) + raise), alpha};
    }
    // Has to follow the loop, which computes the entry copied here.
    std::fill(ramp, ramp + start, ramp[start]);
}

bool GradientRamp2(TDIB& dib, TPixelColor colour1, TPixelColor colour2, float curve, std::uint32_t flags) {
    RampEntry* ramp = Ramp(dib, flags);
    if (ramp != nullptr) FillRamp2(ramp, colour1, colour2, curve);
    return ramp != nullptr;
}

bool GradientRamp3(TDIB& dib, TPixelColor colour1, TPixelColor colour2, TPixelColor colour3,
                   std::int32_t split, float curve1, float curve2, std::uint32_t flags) {
    RampEntry* ramp = Ramp(dib, flags);
    if (ramp != nullptr) FillRamp3(ramp, colour1, colour2, colour3, split, curve1, curve2);
    return ramp != nullptr;
}

bool BrightnessRamp(TDIB& dib, TPixelColor colour, float from, float to, float curve, std::uint32_t flags) {
    RampEntry* ramp = Ramp(dib, flags);
    if (ramp != nullptr) FillBrightnessRamp(ramp, colour, from, to, 0, curve);
    return ramp != nullptr;
}

bool BrightnessRampFrom(TDIB& dib, TPixelColor colour, float from, float to, std::int32_t start,
                        float curve) {
    RampEntry* ramp = Ramp(dib, 0);
    if (ramp != nullptr) FillBrightnessRamp(ramp, colour, from, to, start, curve);
    return ramp != nullptr;
}
