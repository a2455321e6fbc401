// The battle's numbers as pure functions: the range bands of the gap, the gauge, the hit, critical and
// damage formulas, and the effect kind and spark sizes of a blow. The controller feeds them its fighters'
// values; tests feed them the worked cases directly.
#pragma once

#include <string>

#include "engine/core/variant.hpp"

namespace vostrel {

// Band centre gaps before the footprint correction.
constexpr double SPACING_1 = 3.0, SPACING_2 = 5.2, SPACING_3 = 7.6, SPACING_4 = 10.4;

// value / maximum, 0 when the maximum is 0 or less (a fighter hacked to 0 max hp never divides by zero).
double life_share(double value, double maximum);

// The bands for one pair of footprints (have_both false: a fighter is missing).
struct RangeModel {
    double footprint_player = 1.0;
    double footprint_enemy = 1.0;
    bool have_both = true;

    double close_centre() const;
    // Centre gap of a band, the band clamped to 1..4.
    double range_gap(int band) const;
    double min_gap() const;
    double max_gap() const;
    // 1..4, or 5 beyond band-4 centre + 1.1; a gap on a midpoint is in the farther band.
    int band_for(double gap) const;
    // Midpoint between band b and b + 1 (b 1..3).
    double boundary(int band) const;
    // Gauge position 0.125..1.0.
    double progress(double gap) const;
};

// The hit chance's inputs: the move's hit, attacker hit bonus - defender evade, the two guts shares, the
// mastery hit bonus and a primed deadeye.
struct HitTerms {
    double move_hit = 0;
    double bonus_minus_evade = 0;
    double attacker_share = 0.5;
    double defender_share = 0.5;
    int mastery_bonus = 0;
    bool deadeye = false;
};
// Each term rounded half away from zero before adding, the sum clamped to 8..96.
int hit_chance(const HitTerms& terms);
// clamp(sharpness + crit bonus + 15 for a primed deadeye, 4, 48).
int crit_chance(double sharpness, double crit_bonus, bool deadeye);

struct DamageTerms {
    double move_damage = 0;
    bool crit = false;
    bool double_crit = false;
    double mastery_mult = 1.0;
    double spread = 1.0;
    double damage_scale = 1.0;
    double guard_scale = 1.0;
    double attacker_share = 0.5;
    double defender_share = 0.5;
    bool fury = false;
};
// The damage before stonewall and rounding.
double raw_damage(const DamageTerms& terms);
// Halved by a stonewall, then max(1, round half away from zero).
int final_damage(double raw, bool stonewalled);

// "punch", "slash", "slam", "bolt" or "beam".
std::string fx_kind(const engine::Dictionary& move);
// clamp(0.7 + damage / 45, 0.7, 1.7), x 1.25 for a critical.
double spark_power(double damage, bool crit);
// Sparks of the hit burst of that kind.
int spark_count(double damage, bool crit, const std::string& kind);
bool raises_dust(double damage);

}  // namespace vostrel
