#include "game/career/care.hpp"

#include <algorithm>

#include "engine/core/math.hpp"

namespace vostrel {

namespace {

struct EventLine {
    std::string_view id;
    std::string_view line;
};

constexpr std::array<EventLine, 9> WEEKLY_EVENT_LINES = {{
    {"coins", "%s dug something out of the pasture -- a pouch of %d G!"},
    {"sun", "A warm, lazy spell. %s dozed in the sun and looks refreshed."},
    {"rain", "%s played out in the rain and wore itself out."},
    {"butterfly", "%s spent hours chasing butterflies across the field."},
    {"nightmare", "%s had a nightmare and slept badly."},
    {"mischief", "The little one knocked the feed barrels over again. It seems very pleased."},
    {"spurt", "%s is shooting up -- its %s grew all on its own!"},
    {"aches", "%s is moving slowly today. Age is catching up with it."},
    {"nap", "%s napped in the barn for a while, snoring like a kettle."},
}};

}  // namespace

// ---- rules ----

std::string_view weekly_event_line(std::string_view id) {
    for (const EventLine& row : WEEKLY_EVENT_LINES)
        if (row.id == id) return row.line;
    return {};
}

const FoodInfo* food_info(std::string_view id) {
    for (const FoodInfo& food : FOODS)
        if (food.id == id) return &food;
    return nullptr;
}

std::string food_display_name(std::string_view id) {
    const FoodInfo* food = food_info(id);
    if (food != nullptr && !food->menu_name.empty()) return std::string(food->menu_name);
    return std::string(id);
}

engine::Dictionary taste_of(std::string_view species) {
    for (const SpeciesTaste& row : SPECIES_TASTE)
        if (row.species == species) return engine::Dictionary{{"likes", row.likes}, {"hates", row.hates}};
    return engine::Dictionary{{"likes", ""}, {"hates", ""}};
}

double nap_fatigue_relief(int64_t house_level) {
    return 25.0 + 15.0 * static_cast<double>(house_level);
}

double nap_stress_relief(int64_t house_level) {
    return 30.0 + 5.0 * static_cast<double>(house_level);
}

double nap_strain_relief(int64_t house_level, int64_t seconds) {
    if (seconds >= NAP_DREAM_SECONDS) return 65.0;
    if (seconds >= REST_MIN_SECONDS) return 28.0 + 8.0 * static_cast<double>(house_level);
    return 0.0;
}

std::string_view nap_stage(int64_t seconds) {
    if (seconds >= NAP_DREAM_SECONDS) return "Deep REM Dream";
    if (seconds >= REST_MIN_SECONDS) return "Sound Sleep";
    if (seconds >= NAP_CATNAP_SECONDS) return "Light Catnap";
    return "Dozing off";
}

engine::Dictionary nap_preview(int64_t seconds, double fatigue, double stress, int64_t house_level) {
    const double frac =
        engine::clamp(static_cast<double>(seconds) / static_cast<double>(REST_MIN_SECONDS), 0.0, 1.0);
    int64_t fatigue_off = 0;
    int64_t stress_off = 0;
    if (seconds >= NAP_CATNAP_SECONDS) {
        fatigue_off = engine::round_half_away(std::min(fatigue, nap_fatigue_relief(house_level) * frac));
        stress_off = engine::round_half_away(std::min(stress, nap_stress_relief(house_level) * frac));
    }
    return engine::Dictionary{{"seconds", seconds},
                              {"frac", frac},
                              {"stage", nap_stage(seconds)},
                              {"sound", seconds >= REST_MIN_SECONDS},
                              {"rem", seconds >= NAP_DREAM_SECONDS},
                              {"fatigue", fatigue_off},
                              {"stress", stress_off}};
}

std::vector<std::string_view> weekly_event_pool(std::string_view stage) {
    std::vector<std::string_view> pool = {"coins", "sun", "rain", "butterfly", "nightmare"};
    if (stage == "baby") pool.insert(pool.end(), {"mischief", "mischief"});
    if (stage == "adolescent") pool.insert(pool.end(), {"spurt", "spurt"});
    if (stage == "old") pool.insert(pool.end(), {"aches", "nap"});
    return pool;
}

std::string_view mood_word_for(double stress, bool house_cheer) {
    if (stress >= 75.0) return "Frayed";
    if (stress >= 50.0) return "Restless";
    if (house_cheer) return "Happy";
    if (stress >= 25.0) return "Settled";
    return "Calm";
}

std::string_view nature_word_for(double nature) {
    if (nature >= 50.0) return "Gentle";
    if (nature >= 15.0) return "Good-natured";
    if (nature > -15.0) return "Even";
    if (nature > -50.0) return "Ornery";
    return "Mean";
}

std::string_view bond_word_for(double fear, double spoil) {
    if (fear < 25.0 && spoil < 25.0) return "Aloof";
    if (spoil - fear > 15.0) return "Spoiled";
    if (fear - spoil > 15.0) return "Timid";
    if ((fear + spoil) / 2.0 >= 60.0) return "Devoted";
    return "Steady";
}

std::string capitalized(std::string_view word) {
    std::string out(word);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace vostrel
