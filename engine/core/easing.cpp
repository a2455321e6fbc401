/*
 * Maps progress to eased progress by clamping it and then bending one "in" curve per shape. "Out"
 * is that curve turned around, 1 - in(1 - t), and "in-out" joins a half-size copy of each, except
 * that BACK and ELASTIC have in-out formulas of their own.
 */
#include "engine/core/easing.hpp"

#include <cmath>

namespace engine {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double BACK_OVERSHOOT = 1.70158;
constexpr double BACK_IN_OUT_OVERSHOOT = BACK_OVERSHOOT * 1.525;
constexpr double ELASTIC_PHASE = 2 * PI / 3;
constexpr double ELASTIC_IN_OUT_PHASE = 2 * PI / 4.5;

double bounce_out(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    // Four arcs of one parabola, each reaching 1 where it ends. At t = 1/d the first would give
    // 7.5625 / 2.75² = 1; the second is lowest at t = 1.5/d, with 0.75.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The "in" shape of each curve; "out" and "in-out" are built from it except where Penner's in-out differs.
double ease_in(Trans trans, double t) {
    switch (trans) {
        case Trans::LINEAR: return t;
        case Trans::QUAD: return t * t;
        case Trans::CUBIC: return t * t * t;
        case Trans::QUART: return t * t * t * t;
        case Trans::QUINT: return t * t * t * t * t;
        case Trans::SINE: return 1 - std::cos(t * PI / 2);
        // At 0 the formula gives 2^-10, about 0.001, so that end is set by hand.
        case Trans::EXPO: return t == 0 ? 0 : std::pow(2, 10 * t - 10);
        case Trans::CIRC: return 1 - std::sqrt(1 - t * t);
        // Dips to about -0.1 near t = 0.42 before rising to 1.
        case Trans::BACK: return (BACK_OVERSHOOT + 1) * t * t * t - BACK_OVERSHOOT * t * t;
        case Trans::ELASTIC:
            if (t == 0 || t == 1) return t;
            return -std::pow(2, 10 * t - 10) * std::sin((10 * t - 10.75) * ELASTIC_PHASE);
        case Trans::BOUNCE: return 1 - bounce_out(1 - t);
    }
    return t;
}

double ease_in_out(Trans trans, double t) {
    if (trans == Trans::BACK) {
        constexpr double c = BACK_IN_OUT_OVERSHOOT;
        if (t < 0.5) return (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2;
        // At t = 0.5, u is -1 and the result is (-1 + 2) / 2 = 0.5, where the first half also
        // arrives.
        const double u = 2 * t - 2;
        return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    if (trans == Trans::ELASTIC) {
        if (t == 0 || t == 1) return t;
        const double wave = std::sin((20 * t - 11.125) * ELASTIC_IN_OUT_PHASE);
        if (t < 0.5) return -std::pow(2, 20 * t - 10) * wave / 2;
        return std::pow(2, -20 * t + 10) * wave / 2 + 1;
    }
    if (t < 0.5) return ease_in(trans, 2 * t) / 2;
    // QUAD at 0.25 gives 0.5² / 2 = 0.125, and at 0.75 the mirrored 1 - 0.125 = 0.875.
    return 1 - ease_in(trans, 2 - 2 * t) / 2;
}

}  // namespace

double ease(Trans trans, Ease ease, double t) {
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::IN: return ease_in(trans, t);
        case Ease::OUT: return 1 - ease_in(trans, 1 - t);
        case Ease::IN_OUT: return ease_in_out(trans, t);
    }
    return t;
}

}  // namespace engine
