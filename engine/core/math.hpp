// Small numeric helpers with the game's rounding and integer rules; all constexpr and free of undefined
// behaviour for any input (division by zero, overflowing casts and INT64_MIN / -1 give defined results).
#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

// value limited to [low, high]; mixed argument types meet in their common type (clamp(x, 0, 100) on a real).
template <typename T, typename L, typename H>
constexpr std::common_type_t<T, L, H> clamp(T value, L low, H high) {
    using C = std::common_type_t<T, L, H>;
    if (static_cast<C>(value) < static_cast<C>(low)) return static_cast<C>(low);
    if (static_cast<C>(value) > static_cast<C>(high)) return static_cast<C>(high);
    return static_cast<C>(value);
}

constexpr double lerp(double from, double to, double weight) { return from + (to - from) * weight; }

// 0 at or below edge0, 1 at or above edge1, the cubic 3t² - 2t³ between; equal edges make a step at them.
constexpr double smoothstep(double edge0, double edge1, double x) {
    if (edge0 == edge1) return x < edge0 ? 0.0 : 1.0;
    double t = clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Toward zero, saturating at the int64 range; NaN gives 0.
constexpr int64_t truncate_to_int(double value) {
    if (value != value) return 0;
    if (value >= 9223372036854775807.0) return INT64_MAX;
    if (value <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(value);
}

// Halves go away from zero: 2.5 -> 3, -2.5 -> -3 (unlike the banker's rounding of some libraries).
constexpr int64_t round_half_away(double value) {
    int64_t whole = truncate_to_int(value);
    if (value != value || whole == INT64_MAX || whole == INT64_MIN) return whole;
    double rest = value - static_cast<double>(whole);   // exact: both lie within one unit of each other
    if (rest >= 0.5) return whole + 1;
    if (rest <= -0.5) return whole - 1;
    return whole;
}

// Integer division truncating toward zero (-7 / 2 = -3); a zero divisor gives 0.
constexpr int64_t div_trunc(int64_t a, int64_t b) {
    if (b == 0) return 0;
    if (b == -1) return static_cast<int64_t>(0 - static_cast<uint64_t>(a));   // INT64_MIN / -1 wraps
    return a / b;
}

// The remainder of div_trunc, with the sign of a (-7 % 2 = -1); a zero divisor gives 0.
constexpr int64_t mod_trunc(int64_t a, int64_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

}  // namespace engine
