// The vector engine bound to a surface. The engine comes from the vexaline companion library
// (loader/vexaline_binding.h); each 32-bit surface gets its own engine when it first draws a path,
// attached to its pixel memory with the surface's clip as clip box and the drawing origin as
// transform. The surface reports clip and origin changes, and drops the engine when its memory
// changes; the next use makes a new one.
#pragma once

#include "companions/vexaline/vexaline.h"
#include "loader/vexaline_binding.h"

#include <cstdint>

class TDIB;

// The surface's engine, made on demand; null when the surface is not 32-bit, is empty, or the
// engine library is missing. The surface's image is made private first (copy-on-write).
vexaline::Engine* Engine(TDIB& dib);

// Reset, then the drawing origin, so that engine coordinates are surface coordinates.
void ResetEngineTransform(TDIB& dib);
// Rotation by angle (radians, counter-clockwise on screen) about (px, py), in surface coordinates.
void SetEngineTransform(TDIB& dib, double angle, double px, double py);
// Scaling by (sx, sy) about (px, py), in surface coordinates.
void SetEngineTransform(TDIB& dib, double sx, double sy, double px, double py);

// True density of the main display, in pixels per inch. The display metrics report it when they
// measure the monitors; engines made afterwards take their curve detail from it (96 until then).
void SetEngineDisplayDensity(double truePPI);
// The detail factor for a density: 192 / (ppi * 2/3) above 144 pixels per inch, else 0 (keep the
// engine's own).
double EngineDetailForDensity(double truePPI);
