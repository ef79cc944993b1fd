// Anti-aliased discs and rings drawn by the surface itself, pixel by pixel through its blend-pixel
// slot. A pixel (x, y) is sampled at the point (x, y), so a disc centred at (20, 20) covers pixel
// (20, 20) fully, and a disc of radius r + 1 centred r pixels inside a rectangle's left edge covers
// that edge's column fully.
#pragma once

#include "util/colour.h"

#include <cstdint>

class TDIB;

// Filled disc (inner <= 1) or ring with a hole of radius inner. The outer edge ramps from full at
// radius - 1 to nothing at radius; the hole's edge from nothing at inner - 1 to full at inner.
// Discs of radius 2 to 32 use a first-order distance estimate (no square root), the others the
// exact distance.
void DiscAA(TDIB& dib, float cx, float cy, float inner, float radius, TPixelColor colour, float opacity);

// A glow from the circle of radius inner, fading exponentially (strength: how steeply; 0 fades
// linearly) to nothing at radius.
void GlowRing(TDIB& dib, float cx, float cy, float inner, float radius, TPixelColor colour, float opacity,
              float strength);

// A ring whose opacity grows from 0 at inner to full at radius (t, or t^4 when steep), with an
// anti-aliased outer edge.
void RadialRampRing(TDIB& dib, float cx, float cy, float inner, float radius, TPixelColor colour,
                    float opacity, bool steep);

// Modes of RadialPattern (low five bits); bit 5 (RadialPatternScreenAngles) measures angles from
// the +x axis instead of from straight down.
enum TRadialPatternMode : std::int32_t {
    rpRing = 0,     // no modulation
    rpSegments = 2, // count segments, each covering the fraction p1 of its period (0: half)
    rpTeeth = 3,    // triangular teeth; p1 is the depth (0: full)
    rpWaves = 5,    // cosine waves; p1 is the depth (0: full)
    rpTicks = 6,    // segments as rpSegments; only every p2-th reaches inner, the others start at
                    // inner + p3 * (radius - inner)
};
constexpr std::int32_t RadialPatternScreenAngles = 32;

// An anti-aliased ring between inner and radius whose coverage repeats count times per turn,
// starting at startAngle (radians, counter-clockwise).
void RadialPattern(TDIB& dib, float cx, float cy, float inner, float radius, TPixelColor colour,
                   float opacity, std::int32_t mode, std::int32_t count, float startAngle, float p1, float p2,
                   float p3);
