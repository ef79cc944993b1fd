/*
 * Divides integers with defined results for a zero divisor and for quotients too large for the
 * type.
 */
#include "util/int_math.h"

#include <limits>

namespace {
__extension__ typedef __int128 Int128;
} // namespace

std::int64_t MulDiv64(std::int64_t A, std::int64_t B, std::int64_t C) {
    if (C == 0) return 0;
    const Int128 q = static_cast<Int128>(A) * B / C;
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    // The smallest 64-bit value times -1 over 1 is 2^63, one above hi, and comes back as hi.
    return q < lo ? lo : (q > hi ? hi : static_cast<std::int64_t>(q));
}

void DivMod(std::uint32_t Dividend, std::uint32_t Divisor, std::uint32_t& Quotient,
            std::uint32_t& Remainder) {
    if (Divisor == 0) {
        Quotient = 0;
        Remainder = Dividend;
        return;
    }
    Quotient = Dividend / Divisor;
    Remainder = Dividend % Divisor;
}
