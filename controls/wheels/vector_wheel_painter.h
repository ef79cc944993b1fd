// The drawing of a TVectorWheel, layer by layer, shared by the paint and the measuring pass: in
// measuring mode nothing is drawn and every layer that reaches beyond the bounds grows Outside.
#pragma once

#include "controls/wheels/vector_wheel.h"

class TDIB;

struct TVectorWheelPainter {
    TVectorWheelPainter(const TVectorWheel& wheel, TDIB* dib);
    void Run();

    const TVectorWheel& W;
    TDIB* Dib; // null while measuring
    TRect Outside;

    // Geometry of this paint.
    float R, Cx, Cy;
    float Scale, U1, U2, U3;
    double P;   // displayed position
    float F;    // FX level
    float G;    // gear radius
    float C;    // cap radius
    float Face; // gauge face radius
    // Colours of this paint (pixel colours, opaque).
    TPixelColor Fill, DarkRail, Rail, Cap, Gear, GearOut, GearHi;

    bool Measuring() const { return Dib == nullptr; }
    float Angle(double p) const { return W.AngleAt(p); }
    // Grows Outside by the circle's box.
    void Reach(float cx, float cy, float r);

    void PauseMarks();
    void RailLayer();
    void RulerRail();
    void GaugeRail();
    void LineRail();
    void GearLayer();
    void CapLayer();
    void DrawCap(float c);
    std::uint64_t CapKey(float c) const;
    void CapBody(float w, float o);
    void PointerLayer();
    // Value arc (sa to ea, clockwise when ea < sa).
    void ValueArc(float& sa, float& ea) const;
    void Texture(float r, TPixelColor colour, TVectorWheelGearTexture texture);
    void GearPath(float r, float depth);
};
