#include "game/career/training.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"
#include "engine/core/math.hpp"

namespace vostrel {

namespace {

std::string_view linked(const std::array<StatLink, 6>& table, std::string_view drilled) {
    for (const StatLink& link : table)
        if (link.drilled == drilled) return link.other;
    return {};
}

}  // namespace

// ---- rules ----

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
    return engine::clamp(engine::truncate_to_int((fear + spoil) / 2.0), 0, 100);
}

double foolery_chance_of(int64_t loyalty, double nature) {
    return engine::clamp((45.0 - static_cast<double>(loyalty)) * 0.004 + std::max(-nature, 0.0) * 0.001, 0.0,
                         0.22);
}

double drill_failure_chance(double fatigue, double stress, double strain, bool hard, int64_t loyalty) {
    const double chance = 0.09 + fatigue / 340.0 + stress / 420.0 + strain / 520.0 + (hard ? 0.1 : 0.0) +
                          (50.0 - static_cast<double>(loyalty)) * 0.002;
    return engine::clamp(chance, 0.04, 0.62);
}

double drill_cheat_chance(double spoil, double fear) {
    return engine::clamp((spoil - 48.0) * 0.0055 - std::max(fear - 30.0, 0.0) * 0.002, 0.0, 0.24);
}

double drill_great_chance(int64_t loyalty, bool in_peak, double spark_bonus, double strain) {
    const double chance = 0.11 + static_cast<double>(loyalty) * 0.0014 + (in_peak ? 0.16 : 0.0) +
                          (spark_bonus >= SPARK_HIT_BONUS ? 0.28 : 0.0) - strain * 0.0015;
    return engine::clamp(chance, 0.05, 0.65);
}

int64_t drill_gain(const DrillGainInputs& in) {
    const double barn = 1.0 + 0.25 * static_cast<double>(in.barn_level - 1);
    const double tiredness = engine::clamp(1.0 - in.fatigue / 165.0, 0.35, 1.0);
    const double calm = engine::clamp(1.0 - in.stress / 250.0, 0.58, 1.0);
    const double strain = engine::clamp(1.0 - in.strain / 260.0, 0.65, 1.0);
    const double cleverness = 1.0 + engine::clamp(std::pow(std::max(in.smart, 1.0), 0.45) * 0.028, 0.0, 0.55);
    const double product = in.roll * in.aptitude_mult * in.rhythm_mult * barn * tiredness * calm * strain *
                           cleverness * in.stage_mult * (in.in_peak ? 1.45 : 1.0) * (in.great ? 1.65 : 1.0) *
                           (in.ember_caveat ? 0.55 : 1.0) * (in.hard ? 1.72 : 1.0) *
                           engine::clamp(in.spark_bonus, 1.0, 1.3);
    return std::max<int64_t>(2, engine::round_half_away(product));
}

}  // namespace vostrel
