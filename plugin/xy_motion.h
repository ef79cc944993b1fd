// The motion law of the X-Y point and the mapping of a position to an output value. The per-tick
// part is inline so the tick stays a handful of float operations; the coefficients are computed
// when a parameter changes.
//
// Positions are on the unit square (0 = left or bottom, 1 = right or top). State is float32; the
// exponentials are evaluated in double precision and stored as float32.
#pragma once

#include <cmath>
#include <cstdint>

struct TMotionState {
    float Position[2];
    float Target[2];
    float Velocity[2];
};

// Maximum step per tick for Speed S at TicksPerQuarter ticks per quarter note.
float MaxStepFor(int32_t Speed, int32_t TicksPerQuarter);
// Velocity damping per tick for Acceleration A.
float DampingFor(int32_t Acceleration, int32_t TicksPerQuarter);
// Strength of the tension curve for a Tension value other than 0.
float TensionStrength(int32_t Tension);
inline int32_t TensionSign(int32_t Tension) {
    return Tension == 0 ? 0 : Tension < 0 ? -1 : 1;
}

// One tick: the point accelerates towards its target; inertia fades as it arrives.
inline void StepMotion(TMotionState& M, float Damping, float MaxStep) {
    const float dx = M.Target[0] - M.Position[0];
    const float dy = M.Target[1] - M.Position[1];
    const float dist = std::sqrt(dx * dx + dy * dy);
    float cx = 1.0f, cy = 0.0f;
    if (dist > 0.0f) cx = dx / dist, cy = dy / dist;

    float d = Damping;
    if (dist < 0.3f) {
        constexpr double Ln1e10 = 23.025850929940457;
        d = static_cast<float>(d *
                               (1.0 - (std::exp((1.0 - dist * 3.3333332538604736) * Ln1e10) - 1.0) * 1e-10));
    }
    float step = MaxStep * (1.0f - Damping);
    if (step > dist) step = dist;

    M.Velocity[0] = M.Velocity[0] * d + cx * step;
    M.Position[0] += M.Velocity[0];
    M.Velocity[1] = M.Velocity[1] * d + cy * step;
    M.Position[1] += M.Velocity[1];
}

// Output of an axis at Position, bent by the tension curve and scaled into Min..Max. A position
// that is not a number gives Min; with Min above Max the result is Max.
inline int32_t AxisOutput(float Position, int32_t Sign, float Strength, int32_t Min, int32_t Max) {
    double l = Position;
    if (Sign > 0) {
        l = 1.0 - (std::pow(Strength + 1.0, 1.0 - l) - 1.0) / Strength;
    } else if (Sign < 0) {
        l = (std::pow(Strength + 1.0, l) - 1.0) / Strength;
    }
    double v = Min + std::nearbyint(l * (static_cast<double>(Max) - Min));
    if (!(v > Min)) v = Min;
    if (v > Max) v = Max;
    return static_cast<int32_t>(v);
}
