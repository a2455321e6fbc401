/*
 * Turns a monster's stats and condition into the dictionary of numbers a battle uses. Both other
 * entry points end in profile_from_stats: profile_for_record unpacks a record's fields with
 * defaults, and foe_profile either passes on a ghost record or makes up stats from species and
 * tier. Nothing is kept between calls and the inputs are only read, so each call answers with a
 * fresh dictionary.
 */
#include "game/career/battle_profile.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/math.hpp"
#include "game/career/genetics.hpp"

namespace vostrel {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

constexpr double STAT_MIN = 1.0;
constexpr double STAT_MAX = 9999.0;

// The clamp also lifts zero and negative stats to 1, so the fractional powers below never get a
// negative base.
double stat_of(const Dictionary& st, std::string_view key) {
    const Variant* value = st.find(std::string(key));
    const double raw = value != nullptr ? value->to_real() : (key == "life" ? 90.0 : 80.0);
    return engine::clamp(raw, STAT_MIN, STAT_MAX);
}

// A value of another type counts as missing, so a malformed field gives an empty dictionary and
// its defaults.
Dictionary dictionary_or_empty(const Dictionary& rec, const char* key) {
    const Variant* value = rec.find(key);
    return value != nullptr && value->is_dictionary() ? value->as_dictionary() : Dictionary{};
}

}  // namespace

Dictionary profile_from_stats(const Dictionary& st, double fat, double form_val, int64_t fame_val,
                              const Array& spec_list, const Dictionary& learned, const Dictionary& uses,
                              std::string_view finish_id) {
    const double life = stat_of(st, "life");
    const double power = stat_of(st, "power");
    const double skill = stat_of(st, "skill");
    const double speed = stat_of(st, "speed");
    const double defense = stat_of(st, "defense");
    const double smart = stat_of(st, "smart");

    const Dictionary mods = Genetics::form_battle_mods(form_val);
    const double guard_mult = mods.get("guard_mult", 1.0).to_real();
    const double evade_add = mods.get("evade_add", 0.0).to_real();
    const double guts_mult = mods.get("guts_mult", 1.0).to_real();

    // Rounded to a whole number but kept as a double: life 90 gives 150 + 64.3, so 214.
    const double hp = static_cast<double>(engine::round_half_away(150.0 + std::pow(life, 0.75) * 2.2));
    // Fatigue 30 leaves 0.9 of the damage; from 84 on the factor stays at 0.72.
    const double damage =
        (0.45 + std::pow(power, 0.67) * 0.044) * engine::clamp(1.0 - fat / 300.0, 0.72, 1.0);
    // The value falls as defense rises: defense 80 gives about 0.88 before the form's factor.
    const double guard =
        engine::clamp(380.0 / (380.0 + std::pow(defense, 0.6) * 3.8) * guard_mult, 0.22, 1.15);
    // Neither hit nor evade is clamped, and weak stats make them negative: skill 1 gives -5.28,
    // skill 80 about 1.03.
    const double hit = std::pow(skill, 0.52) * 0.72 - 6.0;
    const double evade = std::pow(speed, 0.5) * 0.62 - 4.8 + evade_add;
    const double guts = (6.5 + std::pow(speed, 0.45) * 0.42) * guts_mult;
    // Smart 80 with fame 50 gives 2.2 + 4.0, rounded to 6; the sum is capped at 16 before
    // rounding.
    const int64_t crit = engine::round_half_away(
        engine::clamp(std::pow(smart, 0.42) * 0.35 + static_cast<double>(fame_val) * 0.08, 0.0, 16.0));

    // Variant copies are deep, so the fighter never shares the career's dictionaries.
    return Dictionary{{"learned", learned},
                      {"move_uses", uses},
                      {"hp", hp},
                      {"damage", damage},
                      {"guard", guard},
                      {"hit", hit},
                      {"evade", evade},
                      {"guts", guts},
                      {"crit_bonus", crit},
                      {"form", form_val},
                      {"fame", fame_val},
                      {"specials", spec_list},
                      {"finish", std::string(finish_id)}};
}

Dictionary profile_for_record(const Dictionary& rec) {
    const Variant* specials = rec.find("specials");
    const Variant* finish = rec.find("finish");
    return profile_from_stats(dictionary_or_empty(rec, "stats"), rec.get("fatigue", 0.0).to_real(),
                              rec.get("form", 0.0).to_real(), rec.get("fame", 0).to_int(),
                              specials != nullptr && specials->is_array() ? specials->as_array() : Array{},
                              dictionary_or_empty(rec, "learned_moves"),
                              dictionary_or_empty(rec, "move_uses"),
                              finish != nullptr && finish->is_string() ? finish->as_string() : "classic");
}

Dictionary foe_profile(const Dictionary& card) {
    const Variant* ghost = card.find("ghost_record");
    // A ghost already has its own stats and condition, so tier scaling and the guard adjustment
    // below don't touch it.
    if (ghost != nullptr && ghost->is_dictionary()) return profile_for_record(ghost->as_dictionary());

    const double tier = card.get("tier", 1.0).to_real();
    const Variant* species_value = card.find("species");
    const std::string species = species_value != nullptr ? species_value->to_string() : "haunt";
    // Steeper than linear: tier 2 multiplies by about 5.1, so a base of 85 becomes about 433.
    // Tiers below 0.7 count as 0.7, a factor of about 0.43.
    const double scale = std::pow(std::max(tier, 0.7), 2.35);

    const Dictionary base = Genetics::species_base_stats(species);
    Dictionary stats;
    for (std::string_view key : Genetics::STAT_KEYS) {
        const std::string name(key);
        // The floor of 40 matters at low tiers: 85 at tier 0.7 would be about 37.
        stats.set(name, engine::clamp(base.get(name, 85.0).to_real() * scale, 40.0, STAT_MAX));
    }
    // Tier 1 and below give no fame, tier 2 gives 35, and the cap of 80 is reached near tier 3.3.
    const int64_t fame = engine::truncate_to_int(engine::clamp((tier - 1.0) * 35.0, 0.0, 80.0));

    Dictionary profile = profile_from_stats(stats, 0.0, 0.0, fame);
    profile.set("guard", engine::clamp(profile.get("guard").to_real() * 1.06, 0.3, 1.05));
    return profile;
}

}  // namespace vostrel
