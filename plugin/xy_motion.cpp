/*
 * Turns the speed, acceleration and tension parameters into the float coefficients that StepMotion
 * and AxisOutput work with.
 */
#include "plugin/xy_motion.h"

float MaxStepFor(int32_t Speed, int32_t TicksPerQuarter) {
    if (Speed == 2048) return 1.0f;
    const float a = static_cast<float>(Speed * 0.00043402777777777775);
    return static_cast<float>(((std::exp(a * std::log(1e8)) - 1.0) * 1e-8 + 1e-4) * 96.0 / TicksPerQuarter);
}

float DampingFor(int32_t Acceleration, int32_t TicksPerQuarter) {
    // At 1024 the base below is zero up to rounding, and a slightly negative one could give NaN.
    if (Acceleration == 1024) return 0.0f;
    const double b = Acceleration * 0.0009765625;
    return static_cast<float>(
        std::pow(1.0 - (std::exp(b * std::log(1001.0)) - 1.0) * 0.001, 96.0 / TicksPerQuarter));
}

float TensionStrength(int32_t Tension) {
    const double t = std::fabs(static_cast<double>(Tension));
    return static_cast<float>((std::exp(t * 0.0078125 * std::log(1001.0)) - 1.0) * 0.1);
}
