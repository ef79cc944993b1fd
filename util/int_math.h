// Integer and small float helpers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

// Nearest integer, halves to even (the framework's rounding, and the platform's float-to-integer
// conversion): the one rounding helper of the system.
inline std::int32_t Round(double x) {
    return static_cast<std::int32_t>(std::lrint(x));
}

// A * B / C through a 128-bit product, truncating towards zero. A quotient beyond 64 bits
// saturates, and C = 0 gives 0 rather than a trap.
std::int64_t MulDiv64(std::int64_t A, std::int64_t B, std::int64_t C);

// Unsigned quotient and remainder; a zero divisor gives quotient 0 and the dividend as remainder.
void DivMod(std::uint32_t Dividend, std::uint32_t Divisor, std::uint32_t& Quotient, std::uint32_t& Remainder);

constexpr std::int32_t Min(std::int32_t A, std::int32_t B) {
    return A < B ? A : B;
}

// min(max(V, Lo), Hi): with Lo > Hi the result is Hi.
template <class T>
constexpr T Clamp(T V, T Lo, T Hi) {
    return std::min(std::max(V, Lo), Hi);
}

template <class T>
constexpr T Min3(T A, T B, T C) {
    return std::min(std::min(A, B), C);
}

template <class T>
constexpr T Max3(T A, T B, T C) {
    return std::max(std::max(A, B), C);
}

// atan2(X, Y) + 3π/2, less 2π when above 2π: 3π/2 straight down (y grows downwards), π/2 up,
// π left, 2π right.
inline double VectorAngle(double X, double Y) {
    double a = std::atan2(X, Y) + 1.5 * std::numbers::pi;
    if (a > 2 * std::numbers::pi) a -= 2 * std::numbers::pi;
    return a;
}
