/*
 * Plain functions that turn numbers into verdicts, words, directions and timings for the round.
 * Only Meter keeps state between calls, and only auto_power() draws on a random source, so the
 * rest give the same answer for the same input.
 */
#include "game/discgolf/rules.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace vostrel {

// Exactly 0.8 and 0.92 both count as PERFECT; 0.58 is already GOOD.
Timing judge(double value) {
    if (value >= PERFECT_LOW && value <= PERFECT_HIGH) return Timing::PERFECT;
    if (value >= GOOD_LOW && value < PERFECT_LOW) return Timing::GOOD;
    if (value > PERFECT_HIGH) return Timing::LATE;
    return Timing::EARLY;
}

std::string_view timing_name(Timing timing) {
    switch (timing) {
        case Timing::PERFECT: return "PERFECT";
        case Timing::GOOD: return "GOOD";
        case Timing::LATE: return "LATE";
        case Timing::EARLY: break;
    }
    return "EARLY";
}

void Meter::step(double dt) {
    value += dir * METER_SPEED * dt;
    // An overshoot is cut off at the end rather than reflected, so a long dt can't carry the value
    // outside 0 to 1.
    if (value >= 1.0) {
        value = 1.0;
        dir = -1;
    } else if (value <= 0.0) {
        value = 0.0;
        dir = 1;
    }
}

glm::dvec3 aim_dir(double aim) { return {-std::sin(aim), 0.0, -std::cos(aim)}; }

// Undoes aim_dir(): a target straight along -z gives 0, and aim_dir(0) points along -z.
double toward_yaw(glm::dvec3 from, glm::dvec3 to) { return std::atan2(-(to.x - from.x), -(to.z - from.z)); }

std::string call_word(int strokes, int par) {
    // Tested before par, so one stroke is an ace even on a par 3, where the difference of -2 would
    // say eagle.
    if (strokes == 1) return "ACE!!";
    const int diff = strokes - par;
    if (diff <= -2) return "EAGLE!";
    if (diff == -1) return "BIRDIE!";
    if (diff == 0) return "PAR";
    if (diff == 1) return "Bogey";
    return fmt::format("+{}", diff);
}

std::string card_word(int strokes, int par) {
    if (strokes == 1) return "ACE";
    const int diff = strokes - par;
    if (diff <= -2) return "eagle";
    if (diff == -1) return "birdie";
    if (diff == 0) return "par";
    return fmt::format("{:+d}", diff);
}

CardTone card_tone(int strokes, int par) {
    if (strokes == 1 || strokes < par) return CardTone::BRIGHT;
    return strokes == par ? CardTone::PLAIN : CardTone::DIM;
}

std::string verdict(int total_strokes, int total_par) {
    const int under = total_par - total_strokes;
    if (under == 0) return "EVEN PAR";
    if (under > 0) return fmt::format("{} UNDER!", under);
    return fmt::format("{} over", -under);
}

std::string score_text(int round_so_far, int par_so_far) {
    if (round_so_far == par_so_far) return "E";
    return fmt::format("{:+d}", round_so_far - par_so_far);
}

double auto_power(double dist, engine::RandomSource& random) {
    if (dist >= 13.0) return std::clamp(dist / 30.0 + 0.2, 0.35, 0.88);
    // The offset is added after the clamp, so short throws range from 0.37 to 0.78. Long throws
    // use no random number.
    return std::clamp(dist / 22.0 + 0.3, 0.4, 0.75) + random.randf_range(-0.03, 0.03);
}

double walk_seconds(double dist) { return std::clamp(dist / 3.4, 0.5, 3.2); }

// Walking 17 takes the capped 3.2 s, and the resulting 3.79 is capped at 1.8. The 0.5 s minimum
// keeps the division valid at distance 0.
double walk_rate(double dist) { return std::clamp((dist / walk_seconds(dist)) / 1.4, 0.5, 1.8); }

}  // namespace vostrel
