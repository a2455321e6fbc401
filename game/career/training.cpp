/*
 * Works out what a drill does to a monster and which special moves it unlocks. The free functions
 * are pure rules for chances, gains and clamped meters; GameState::train feeds them the current
 * state and draws the dice. A drill settles its outcome first, then changes stats, form, peak and
 * momentum, and adds fatigue and stress near the end so that the earlier steps judge the monster
 * as it arrived. Stat changes go through apply_stat, which keeps them in range and reports what
 * really changed. The dice come from one shared source, so adding, removing or reordering a draw
 * shifts the results that follow.
 */
#include "game/career/training.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "game/career/calendar.hpp"
#include "game/career/game_state.hpp"
#include "game/career/genetics.hpp"

namespace vostrel {

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

// Follows a table from the drilled stat to its partner; a stat without a row gives an empty view.
std::string_view linked(const std::array<StatLink, 6>& table, std::string_view drilled) {
    for (const StatLink& link : table)
        if (link.drilled == drilled) return link.other;
    return {};
}

}  // namespace

// ---- rules ----

double shifted(double value, double delta) {
    return engine::clamp(value + delta, 0.0, 100.0);
}
double shifted_nature(double value, double delta) {
    return engine::clamp(value + delta, -100.0, 100.0);
}

bool is_stat_key(std::string_view stat) {
    return std::find(CAREER_STAT_KEYS.begin(), CAREER_STAT_KEYS.end(), stat) != CAREER_STAT_KEYS.end();
}

std::string_view buddy_of(std::string_view drilled) {
    return linked(BUDDY, drilled);
}
std::string_view trade_of(std::string_view drilled) {
    return linked(TRADE, drilled);
}

StatChange stat_change(std::string_view stat, double before, double after) {
    return StatChange{{"stat", stat},
                      {"delta", engine::truncate_to_int(after - before)},
                      {"before", engine::truncate_to_int(before)},
                      {"after", engine::truncate_to_int(after)}};
}

// The answer for a drill that never took place: no dice, no stat change, no added fatigue. It has
// only these five keys, so readers must not count on the others that a finished drill returns.
DrillResult drill_refusal(double fatigue, std::string_view reason) {
    return DrillResult{{"changes", engine::Array()},
                       {"fatigue", engine::truncate_to_int(fatigue)},
                       {"failed", true},
                       {"reason", reason},
                       {"outcome", OUTCOME_SLACKED}};
}

std::string stat_text(double value) {
    return engine::thousands(engine::truncate_to_int(value));
}

int64_t loyalty_of(double fear, double spoil) {
    // Fear and spoil count equally and the half is cut off: fear 60 with spoil 41 gives 50.
    return engine::clamp(engine::truncate_to_int((fear + spoil) / 2.0), 0, 100);
}

double foolery_chance_of(int64_t loyalty, double nature) {
    // Loyalty above 45 makes the first part negative and so offsets a bad nature. Loyalty 20 with
    // nature -50 gives 0.1 + 0.05 = 0.15; loyalty 60 with the same nature falls to -0.01 and is
    // clamped to 0. A positive nature does not help further.
    return engine::clamp((45.0 - static_cast<double>(loyalty)) * 0.004 + std::max(-nature, 0.0) * 0.001, 0.0,
                         0.22);
}

double drill_failure_chance(double fatigue, double stress, double strain, bool hard, int64_t loyalty) {
    // Loyalty 50 is neutral; each point away from it moves the chance by 0.002. A hard drill at
    // fatigue 34, stress 42, strain 52 and loyalty 50 gives 0.09 + 0.1 + 0.1 + 0.1 + 0.1 = 0.49.
    // The clamp keeps a small risk for the best monster and some hope for the worst.
    const double chance = 0.09 + fatigue / 340.0 + stress / 420.0 + strain / 520.0 + (hard ? 0.1 : 0.0) +
                          (50.0 - static_cast<double>(loyalty)) * 0.002;
    return engine::clamp(chance, 0.04, 0.62);
}

double drill_cheat_chance(double spoil, double fear) {
    // Spoil counts from 48 and fear holds it back from 30. Spoil 88 with fear 50 gives 0.22 - 0.04
    // = 0.18.
    return engine::clamp((spoil - 48.0) * 0.0055 - std::max(fear - 30.0, 0.0) * 0.002, 0.0, 0.24);
}

double drill_great_chance(int64_t loyalty, bool in_peak, double spark_bonus, double strain) {
    // The spark bonus works as a threshold here, while in drill_gain its size matters. Loyalty 50
    // in peak form with strain 20 and no spark gives 0.11 + 0.07 + 0.16 - 0.03 = 0.31.
    const double chance = 0.11 + static_cast<double>(loyalty) * 0.0014 + (in_peak ? 0.16 : 0.0) +
                          (spark_bonus >= SPARK_HIT_BONUS ? 0.28 : 0.0) - strain * 0.0015;
    return engine::clamp(chance, 0.05, 0.65);
}

int64_t drill_gain(const DrillGainInputs& in) {
    const double barn = 1.0 + 0.25 * static_cast<double>(in.barn_level - 1);
    const double tiredness = engine::clamp(1.0 - in.fatigue / 165.0, 0.35, 1.0);
    const double calm = engine::clamp(1.0 - in.stress / 250.0, 0.58, 1.0);
    const double strain = engine::clamp(1.0 - in.strain / 260.0, 0.65, 1.0);
    // The floor of 1 keeps the base of the fractional power positive; a negative one would give
    // NaN and spoil the whole product.
    const double cleverness = 1.0 + engine::clamp(std::pow(std::max(in.smart, 1.0), 0.45) * 0.028, 0.0, 0.55);
    // The factors multiply, so a bonus is worth less on a tired monster. Roll 10, barn level 3,
    // fatigue 33, stress 50, strain 52, smart 1 and the other factors at 1 give 10 x 1.5 x 0.8 x
    // 0.8 x 0.8 x 1.028 = 7.9, so 8; as a hard drill it is 13.6, so 14. The spark clamp means that
    // a bonus below 1 costs nothing and one above 1.3 adds nothing more.
    const double product = in.roll * in.aptitude_mult * in.rhythm_mult * barn * tiredness * calm * strain *
                           cleverness * in.stage_mult * (in.in_peak ? 1.45 : 1.0) * (in.great ? 1.65 : 1.0) *
                           (in.ember_caveat ? 0.55 : 1.0) * (in.hard ? 1.72 : 1.0) *
                           engine::clamp(in.spark_bonus, 1.0, 1.3);
    return std::max<int64_t>(2, engine::round_half_away(product));
}

// ---- GameState: drills ----

DrillResult GameState::train(const std::string& stat_name, bool hard, double spark_bonus) {
    if (retired) return drill_refusal(fatigue, REASON_RETIRED);
    // Nothing would be saved for nobody, and an unknown name would add a seventh stat to the save.
    if (species.empty()) return drill_refusal(fatigue, REASON_NO_MONSTER);
    if (!is_stat_key(stat_name)) return drill_refusal(fatigue, REASON_UNKNOWN_STAT);
    // Must run before the aptitude multiplier below reads genetics_iv.
    ensure_genetics();
    engine::RandomSource& dice = engine::rng();

    const double fatigue_before = fatigue;
    const double stress_before = stress;
    const int64_t loyal = loyalty();
    const bool spark_hit = spark_bonus >= SPARK_HIT_BONUS;

    std::string_view outcome = OUTCOME_SUCCESS;
    // Drawn even when stress will fray the drill anyway. The cheat draw below happens only for a
    // monster that is neither frayed nor failing.
    const bool failure_hit = dice.randf() < drill_failure_chance(fatigue, stress, strain, hard, loyal);
    if (stress >= FRAYED_STRESS) {
        outcome = OUTCOME_FRAYED;
    } else if (!failure_hit) {
        if (dice.randf() < drill_cheat_chance(spoil, fear)) outcome = OUTCOME_CHEAT;
    } else {
        outcome = OUTCOME_SLACKED;
    }
    // This override comes after the draws above and replaces whatever they decided, a frayed or
    // cheated drill included.
    if (engine::env().is("VOSTREL_FORCEFAIL", "1")) outcome = OUTCOME_SLACKED;
    // Has to be settled before a success can be promoted to great, because the comparison would
    // count the great outcome as a failure.
    const bool failed = outcome != OUTCOME_SUCCESS;
    if (!failed && dice.randf() < drill_great_chance(loyal, peak_left > 0, spark_bonus, strain))
        outcome = OUTCOME_GREAT;
    const bool great = outcome == OUTCOME_GREAT;
    // A hollow ember past its natural life pays twice: its gain is multiplied by 0.55 here and its
    // fatigue by 1.3 further down.
    const bool ember = immortal_kind == "hollow_ember" && age_weeks >= NATURAL_LIFE_DAYS;

    DrillGainInputs in;
    in.roll = dice.randf_range(8.0, 14.0);
    in.aptitude_mult = Genetics::training_aptitude_mult(species, stat_name, genetics_iv);
    in.rhythm_mult = Genetics::rhythm_drill_mult(rhythm, fatigue, battles_won, engine::clock().local_hour());
    in.barn_level = barn_level;
    in.fatigue = fatigue;
    in.stress = stress;
    in.strain = strain;
    in.smart = stats.get("smart").to_real();
    in.stage_mult = stage_gain_mult();
    in.in_peak = peak_left > 0;
    in.great = great;
    in.ember_caveat = ember;
    in.hard = hard;
    in.spark_bonus = spark_bonus;
    const int64_t gain = drill_gain(in);
    const double gain_real = static_cast<double>(gain);

    Array changes;
    if (failed) {
        // A failed drill keeps a share of the gain it would have had, at least 1 point: of a gain
        // of 20, cheating leaves 3 and slacking or fraying 6. It touches neither the buddy nor the
        // traded stat.
        const double salvage = outcome == OUTCOME_CHEAT ? 0.15 : 0.3;
        changes.push_back(apply_stat(stat_name, static_cast<double>(std::max<int64_t>(
                                                    1, engine::round_half_away(gain_real * salvage)))));
    } else {
        changes.push_back(apply_stat(stat_name, gain_real));
        if (dice.randf() < (great ? 0.45 : 0.3)) {
            // The buddy stat rises by 16 to 26 percent of the gain, at least 2 points: a gain of
            // 20 brings 3 to 5.
            const double share = dice.randf_range(0.16, 0.26);
            const int64_t rise = std::max<int64_t>(2, engine::round_half_away(gain_real * share));
            changes.push_back(apply_stat(buddy_of(stat_name), static_cast<double>(rise)));
        }
        // The draw is taken whether or not the traded stat is high enough to give anything.
        const bool trade_hit = dice.randf() < (great ? 0.25 : 0.42);
        const std::string_view traded = trade_of(stat_name);
        if (trade_hit && stats.get(traded).to_real() > 25.0) {
            // The price is 18 percent of the gain, at least 1 point: a gain of 20 takes 4.
            const int64_t drop = std::max<int64_t>(1, engine::round_half_away(gain_real * 0.18));
            changes.push_back(apply_stat(traded, -static_cast<double>(drop)));
        }
    }
    // Old age can cost 2 points after a failed drill as well. The drilled stat is left out of the
    // choice, so the loss falls on another one.
    if (stage() == "old" && dice.randf() < 0.25) {
        std::vector<std::string_view> others;
        for (std::string_view key : CAREER_STAT_KEYS)
            if (key != stat_name) others.push_back(key);
        const std::string_view declining = others[dice.pick_index(others.size())];
        if (stats.get(declining).to_real() > 15.0) changes.push_back(apply_stat(declining, -2.0));
    }

    // Speed and skill pull form down, smart leaves it alone, and the other stats push it up. The
    // stonewall special needs form 20, which from 0 takes 14 normal or 7 hard drills of the upward
    // kind.
    if (stat_name == "speed" || stat_name == "skill") {
        form = shifted_nature(form, hard ? -4.0 : -2.0);
    } else if (stat_name != "smart") {
        form = shifted_nature(form, hard ? 3.0 : 1.5);
    }
    // This drill has used its peak bonus, so it is counted off before a new peak can start below;
    // a fresh peak therefore keeps its full PEAK_FORM_DRILLS.
    if (peak_left > 0) --peak_left;

    bool peak_triggered = false;
    // Overworked or failed drills build strain and lose momentum, even if the stats still rose. A
    // hard failed one adds 14 + 8 = 22 strain.
    if (fatigue_before >= 60.0 || stress_before >= 55.0 || failed) {
        strain = shifted(strain, (hard ? 14.0 : 7.0) + (failed ? 8.0 : 0.0));
        momentum = std::max<int64_t>(0, momentum - 18);
        if (strain >= 75.0) peak_left = 0;
    } else {
        // A hard, great drill with a spark adds 22 + 12 + 8 = 42. During a peak, momentum waits at
        // the cap, and the drill that uses up the last peak drill can start the next peak at once.
        momentum = std::min<int64_t>(MOMENTUM_FULL,
                                     momentum + (hard ? 22 : 14) + (great ? 12 : 0) + (spark_hit ? 8 : 0));
        if (momentum == MOMENTUM_FULL && peak_left == 0) {
            momentum = 0;
            peak_left = PEAK_FORM_DRILLS;
            peak_triggered = true;
        }
    }

    const double fatigue_gain = (hard ? 28.0 : 14.0) * (ember ? 1.3 : 1.0);
    int64_t longevity_days = 0;
    // These limits are tighter than the overwork limits above, so a drill at fatigue 57 can build
    // momentum and still earn no days. A peak that this very drill started already counts for the
    // 8.
    if (!failed && fatigue_before < 55.0 && stress_before < 50.0 && strain < 45.0)
        longevity_days = earn_longevity_days(great || peak_left > 0 ? 8 : 4);
    fatigue = shifted(fatigue, fatigue_gain);
    stress = shifted(stress, (hard ? 13.0 : 6.0) + (failed ? 6.0 : 0.0));

    // Checked after the stat and form changes, so a drill that reaches a threshold unlocks the
    // special at once.
    const std::string special = check_special_unlocks();
    activity_done();

    return DrillResult{{"changes", std::move(changes)},
                       {"fatigue", engine::truncate_to_int(fatigue)},
                       {"failed", failed},
                       {"reason", failed ? outcome : std::string_view()},
                       {"outcome", outcome},
                       {"peak_triggered", peak_triggered},
                       {"in_peak", peak_left > 0},
                       {"special_unlocked", special},
                       {"spark_hit", spark_hit},
                       {"longevity_days", longevity_days}};
}

StatChange GameState::apply_stat(std::string_view stat_name, double delta) {
    const double before = stats.get(stat_name).to_real();
    // An unknown name reports an unchanged value and returns before the set, which would otherwise
    // add a new key to the stats.
    if (!is_stat_key(stat_name)) return stat_change(stat_name, before, before);
    const double after = engine::clamp(before + delta, STAT_FLOOR, STAT_CAP);
    stats.set(stat_name, after);
    // Reports the clamped value, so a rise cut off at STAT_CAP shows as the smaller change.
    return stat_change(stat_name, before, after);
}

int64_t GameState::loyalty() const {
    return loyalty_of(fear, spoil);
}

double GameState::foolery_chance() const {
    const std::optional<std::string> forced = engine::env().get("VOSTREL_FOOLERY");
    // An empty variable counts as unset. A set one replaces the computed chance, limited to 0 to
    // 1, and a value that is not finite becomes 0.
    if (forced && !forced->empty()) {
        const double value = Variant(*forced).to_real();
        return std::isfinite(value) ? engine::clamp(value, 0.0, 1.0) : 0.0;
    }
    return foolery_chance_of(loyalty(), nature);
}

// Grants at most one special a call, the first in SPECIAL_UNLOCK_ORDER that is not yet owned and
// whose condition holds; others that qualify wait for a later call. Fury depends on comeback_win
// in battle_meta, which a drill does not pass.
std::string GameState::check_special_unlocks(const Dictionary& battle_meta) {
    if (species.empty() || retired) return {};
    const double speed = stats.get("speed").to_real();
    const double smart = stats.get("smart").to_real();
    const double skill = stats.get("skill").to_real();
    const double defense = stats.get("defense").to_real();
    for (std::string_view id : SPECIAL_UNLOCK_ORDER) {
        if (std::find(specials.begin(), specials.end(), Variant(id)) != specials.end()) continue;
        bool holds = false;
        if (id == "iron_heart") holds = loyalty() >= 78 && praise_count >= 5;
        if (id == "fury") holds = nature <= -35.0 && battle_meta.get("comeback_win").to_bool();
        if (id == "guts_surge") holds = speed >= 320.0 || discgolf_wins >= 3;
        if (id == "deadeye") holds = smart >= 320.0 && skill >= 240.0;
        if (id == "crowd_favorite") holds = fame >= 28;
        if (id == "stonewall") holds = defense >= 320.0 && form >= 20.0;
        if (!holds) continue;
        specials.push_back(Variant(id));
        const Variant name = Genetics::special_info(id).get("name");
        // The note falls back to the id when the catalogue gives no usable name.
        const bool named = name.is_string() && !name.as_string().empty();
        record_provenance("SPECIAL", engine::strf(SPECIAL_NOTE, named ? name.as_string() : std::string(id)));
        return std::string(id);
    }
    return {};
}

}  // namespace vostrel
