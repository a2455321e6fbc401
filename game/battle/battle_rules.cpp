/*
 * Turns distances, fighter shares and move values into range bands, chances, damage and effect
 * sizes, keeping no state between calls. The range functions all build on close_centre, so a
 * change there shifts the bands, their midpoints, the upper limit and the gauge together. Damage
 * runs in two stages: raw_damage multiplies the factors, final_damage halves and rounds once at
 * the end.
 */
#include "game/battle/battle_rules.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/core/math.hpp"

namespace vostrel {

double life_share(double value, double maximum) {
    // Written as a negated comparison so that a NaN maximum also gives 0.
    if (!(maximum > 0.0) || !std::isfinite(value)) return 0.0;
    return value / maximum;
}

double RangeModel::close_centre() const {
    if (!have_both) return SPACING_1;
    // Two footprints of 1.0 give 3.2, which moves the four centres to 3.2, 5.4, 7.8 and 10.6.
    return std::max(SPACING_1, footprint_player + footprint_enemy + 1.2);
}

double RangeModel::range_gap(int band) const {
    static constexpr double spacing[] = {SPACING_1, SPACING_2, SPACING_3, SPACING_4};
    const int b = std::clamp(band, 1, 4);
    return close_centre() + (spacing[b - 1] - SPACING_1);
}

double RangeModel::min_gap() const {
    if (!have_both) return 2.0;
    return std::max(2.0, footprint_player + footprint_enemy + 0.35);
}

double RangeModel::max_gap() const { return range_gap(4) + 2.2; }

double RangeModel::boundary(int band) const {
    const int b = std::clamp(band, 1, 3);
    // With both footprints at 1.0, band 1 ends at (3.2 + 5.4) / 2 = 4.3.
    return (range_gap(b) + range_gap(b + 1)) / 2.0;
}

int RangeModel::band_for(double gap) const {
    // The tolerance keeps a gap typed as a worked value ("4.3") on its midpoint despite the sums' last bit.
    constexpr double EPS = 1e-9;
    if (gap > range_gap(4) + 1.1 + EPS) return 5;
    for (int b = 1; b <= 3; ++b)
        if (gap < boundary(b) - EPS) return b;
    return 4;
}

double RangeModel::progress(double gap) const {
    for (int b = 1; b <= 3; ++b) {
        const double from = range_gap(b), to = range_gap(b + 1);
        if (gap <= to) {
            const double t = (gap - from) / (to - from);
            // Band centres fall on 0.125, 0.375, 0.625 and 0.875, and midpoints on the quarters:
            // with footprints of 1.0, a gap of 4.3 has t = 0.5 and gives (1 - 0.5 + 0.5) / 4 =
            // 0.25.
            return std::clamp((b - 0.5 + t) / 4.0, 0.125, 0.875);
        }
    }
    // Past the band 4 centre the last eighth fills over 2.2 units, the same distance max_gap adds,
    // so the gauge reaches 1.0 exactly at the widest gap.
    const double t = std::clamp((gap - range_gap(4)) / 2.2, 0.0, 1.0);
    return 0.875 + 0.125 * t;
}

int hit_chance(const HitTerms& terms) {
    const double f = std::clamp(terms.attacker_share, 0.0, 1.0);
    const double d = std::clamp(terms.defender_share, 0.0, 1.0);
    int64_t sum = engine::round_half_away(terms.move_hit);
    sum += engine::round_half_away(terms.bonus_minus_evade);
    sum += engine::round_half_away((f - 0.5) * 20.0);
    // A worn defender is easier to hit: a share of 0.25 gives 3.5, rounded to 4. With a hit of 70,
    // a bonus of 5 and an attacker share of 0.75 (+5) the sum is 84; deadeye lifts it to 104, cut
    // to 96.
    sum += engine::round_half_away((0.5 - d) * 14.0);
    sum += terms.mastery_bonus;
    if (terms.deadeye) sum += 20;
    return static_cast<int>(std::clamp<int64_t>(sum, 8, 96));
}

int crit_chance(double sharpness, double crit_bonus, bool deadeye) {
    const double sum = sharpness + crit_bonus + (deadeye ? 15.0 : 0.0);
    // The cast drops the fraction, unlike the rounding in hit_chance: 12.7 becomes 12.
    return static_cast<int>(std::clamp(sum, 4.0, 48.0));
}

double raw_damage(const DamageTerms& t) {
    double damage = t.move_damage;
    if (t.crit) damage *= 1.6;
    if (t.double_crit) damage *= 1.32;
    damage *= t.mastery_mult * t.spread * t.damage_scale * t.guard_scale;
    damage *= 0.8 + 0.45 * std::clamp(t.attacker_share, 0.0, 1.0);
    // The factor falls from 1.08 for an empty defender to 0.86 for a full one. A move of 20 with
    // both shares at 0.5 gives 20 x 1.025 x 0.97 = 19.885.
    damage *= 1.08 + (0.86 - 1.08) * std::clamp(t.defender_share, 0.0, 1.0);
    if (t.fury) damage *= 1.25;
    return damage;
}

int final_damage(double raw, bool stonewalled) {
    // A NaN or infinite value counts as 0 and so ends as the minimum of 1; casting it to an
    // integer would be undefined.
    double damage = std::isfinite(raw) ? raw : 0.0;
    if (stonewalled) damage /= 2.0;
    return static_cast<int>(std::max<int64_t>(1, engine::round_half_away(damage)));
}

namespace {

bool contains_any(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string fx_kind(const engine::Dictionary& move) {
    const engine::Variant fx = move.get("fx");
    // A move's own "fx" text is returned as it stands, without a check against the known kinds.
    if (fx.is_string() && !fx.as_string().empty()) return fx.as_string();
    std::string name = move.get("name").to_string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Words match anywhere in the name and the slam words are tested first, so "Body Slash" is a
    // slam, while "Boomerang" is a slash through "rang".
    if (contains_any(name, {"slam", "hammer", "crush", "stomp", "body", "siege", "quake"})) return "slam";
    if (contains_any(name, {"kick", "slash", "claw", "swipe", "lash", "cleave", "rang", "spin"})) return "slash";
    const engine::Variant range_value = move.get("range");
    const int64_t range = range_value.is_number() ? range_value.to_int() : 1;
    if (range >= 4) return "beam";
    if (range == 3) return "bolt";
    return "punch";
}

double spark_power(double damage, bool crit) {
    const double power = std::clamp(0.7 + damage / 45.0, 0.7, 1.7);
    return crit ? power * 1.25 : power;
}

int spark_count(double damage, bool crit, const std::string& kind) {
    // Damage 18 without a critical has power 1.1, so 8 + floor(9.9) = 17 sparks, 23 for a slash
    // and 21 for a slam.
    int count = 8 + static_cast<int>(std::floor(9.0 * spark_power(damage, crit)));
    if (kind == "slash" || kind == "bolt") count += 6;
    else if (kind == "slam") count += 4;
    return count;
}

bool raises_dust(double damage) { return damage >= 18.0; }

}  // namespace vostrel
