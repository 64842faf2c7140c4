#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

// Game numbers at the limits of their types. A float becomes an integer, and gold, experience, prices and
// counts add, subtract and multiply, without ever leaving the target type: a result beyond it stops at the
// nearest limit, and a float that is not a number becomes 0. No input makes any of these undefined, so a
// value from the server that slipped past every check still cannot.

/// Towards zero, held within I; NaN gives 0.
template <std::integral I, std::floating_point F>
constexpr I SaturatingCast(F v) {
    if (!(v == v)) return 0;
    // The largest I rounds up to the next power of two in a float too narrow for it, so "at or above"
    // catches exactly the values whose truncation would not fit.
    if (v >= static_cast<F>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    if (v <= static_cast<F>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

/// To the nearest, halves away from zero (as lround), held within I; NaN gives 0.
template <std::integral I, std::floating_point F>
I SaturatingRound(F v) {
    return SaturatingCast<I>(std::round(v));
}

namespace saturating_detail {

template <std::integral T>
constexpr std::uintmax_t Magnitude(T v) {
    return std::cmp_less(v, 0) ? std::uintmax_t{0} - static_cast<std::uintmax_t>(v)
                               : static_cast<std::uintmax_t>(v);
}

template <std::integral R>
constexpr R Limit(bool below) {
    return below ? std::numeric_limits<R>::min() : std::numeric_limits<R>::max();
}

}  // namespace saturating_detail

/// a + b in R, stopping at R's limits.
template <std::integral R, std::integral A, std::integral B>
constexpr R SaturatingAdd(A a, B b) {
    R r{};
    if (!__builtin_add_overflow(a, b, &r)) return r;
    using saturating_detail::Magnitude;
    const bool aNeg = std::cmp_less(a, 0), bNeg = std::cmp_less(b, 0);
    // The exact sum takes the sign of the operand with the larger magnitude.
    const bool below =
        aNeg == bNeg ? aNeg : (aNeg ? Magnitude(a) > Magnitude(b) : Magnitude(b) > Magnitude(a));
    return saturating_detail::Limit<R>(below);
}

/// a - b in R, stopping at R's limits (0 for an unsigned R when b exceeds a).
template <std::integral R, std::integral A, std::integral B>
constexpr R SaturatingSub(A a, B b) {
    R r{};
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return saturating_detail::Limit<R>(std::cmp_less(a, b));
}

/// a * b in R, stopping at R's limits.
template <std::integral R, std::integral A, std::integral B>
constexpr R SaturatingMul(A a, B b) {
    R r{};
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    return saturating_detail::Limit<R>(std::cmp_less(a, 0) != std::cmp_less(b, 0));
}
