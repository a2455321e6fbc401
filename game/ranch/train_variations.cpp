/*
 * Holds the table of staged drill scenes and chooses which one a drill shows next. A stat and a
 * difficulty are joined into a key, the key finds its list in the table, and the picker draws from
 * that list while leaving out the scene it gave last for the same key. A stat without a list still
 * gets a usable staging from default_train_variation. The tables are constant and shared, while
 * the memory of past choices belongs to each picker, so two pickers do not influence each other.
 */
#include "game/ranch/train_variations.hpp"

#include "engine/core/env.hpp"
#include "engine/core/rng.hpp"
#include "game/career/care.hpp"

namespace vostrel {

namespace {

using V = engine::Vector3;

// Keeps the table short by filling in tower = false. The four vectors share one type, so the
// compiler cannot catch a swapped pair: the order is spot, camera, look, edge, and the last three
// are offsets from the spot.
TrainVariation staged(const char* id, const char* title, V spot, V cam_off, V look_off, V edge_off) {
    return TrainVariation{id, title, false, spot, cam_off, look_off, edge_off};
}

// Spot and offsets stay at zero here, so code that places a scene has to check tower before it
// uses them.
TrainVariation loft(const char* id, const char* title) {
    TrainVariation variation;
    variation.id = id;
    variation.title = title;
    variation.tower = true;
    return variation;
}

}  // namespace

// Titles keep two spaces either side of the middle dot: the caption is shown exactly as written.
const std::vector<TrainDrill> TRAIN_VARIATIONS = {
    {"power_light",
     {staged("power_boulder_nudge", "Power  \u00b7  Granite Boulder Shove", {-16, 0, 8}, {5.2f, 2.35f, 6.2f},
             {0.7f, 1.25f, 0}, {4.2f, 0, 1.3f}),
      staged("power_keg_roll", "Power  \u00b7  Runaway Keg Roll", {17.5f, 0, 2.5f}, {4, 2.15f, 6.8f},
             {-0.6f, 1.15f, 0}, {3.6f, 0, 1})}},
    {"power_hard",
     {staged("power_hay_sled", "Power  \u00b7  Hay-Sled Haul", {-20, 0, -5.5f}, {5.4f, 2.45f, 6.8f},
             {0.6f, 1.25f, 0}, {4.4f, 0, 1.1f}),
      staged("power_anvil_heave", "Power  \u00b7  Blacksmith's Anvil Heave", {-5, 0, 23}, {4.5f, 2.15f, 5.9f},
             {0.45f, 1.35f, 0}, {3.8f, 0, 1.1f})}},
    {"life_light",
     {staged("life_barbell_press", "Life  \u00b7  Iron Barbell Press", {-13.5f, 0, 9.5f}, {4.3f, 2.15f, 5.8f},
             {0.1f, 1.35f, 0}, {3.4f, 0, 1.6f}),
      staged("life_keg_balance", "Life  \u00b7  Overhead Keg Squats", {20.5f, 0, 0.5f}, {3.4f, 2.35f, 7.2f},
             {0, 2.05f, 0}, {2.8f, 0, 1.4f})}},
    {"life_hard",
     {staged("life_max_snatch", "Life  \u00b7  Max-Weight Snatch", {1.5f, 0, 24.5f}, {4.1f, 2.1f, 5.7f},
             {0, 1.4f, 0}, {3.4f, 0, 1.5f}),
      staged("life_anvil_squat", "Life  \u00b7  Anvil Stamina Squats", {-27.5f, 0, 4.5f}, {4.6f, 2.25f, 6.2f},
             {0.25f, 1.45f, 0}, {3.6f, 0, 1.4f})}},
    {"skill_light",
     {staged("skill_scarecrow_spar", "Skill  \u00b7  Scarecrow Sparring", {16.5f, 0, 6.5f}, {4.2f, 2.15f, 5.6f},
             {0.55f, 1.45f, 0}, {3.8f, 0, 1.1f}),
      staged("skill_bullseye_snipe", "Skill  \u00b7  Bullseye Marksmanship", {20, 0, -0.5f}, {5, 2.15f, 6.8f},
             {1.7f, 1.45f, 0}, {5.2f, 0, 1.2f})}},
    {"skill_hard",
     {staged("skill_scarecrow_whirlwind", "Skill  \u00b7  Scarecrow Whirlwind", {-15.5f, 0, 9.5f},
             {4.1f, 2.1f, 5.5f}, {0.55f, 1.45f, 0}, {3.8f, 0, 1.1f}),
      staged("skill_twin_targets", "Skill  \u00b7  Twin-Board Crossfire", {12.5f, 0, 23.5f}, {0.4f, 2.6f, 7.6f},
             {0, 1.35f, 0.2f}, {0, 0, 4.2f})}},
    {"speed_light",
     {staged("speed_pennant_slalom", "Speed  \u00b7  Pennant Slalom", {-17.5f, 0, 11.5f}, {0.8f, 2.5f, 8.6f},
             {0.2f, 1.15f, 0}, {4, 0, 0.8f}),
      staged("speed_hurdle_hop", "Speed  \u00b7  Pasture Hurdle Hops", {-2.5f, 0, 24}, {0.4f, 2.25f, 8.2f},
             {0, 1.25f, 0}, {5, 0, 0.4f})}},
    {"speed_hard",
     {staged("speed_double_slalom", "Speed  \u00b7  Full-Tilt Double Slalom", {-15.5f, 0, 13.5f},
             {0.8f, 2.55f, 8.8f}, {0.2f, 1.15f, 0}, {4.2f, 0, 0.8f}),
      staged("speed_windmill_gauntlet", "Speed  \u00b7  Windmill Hurdle Sprint", {-29.5f, 0, -0.5f},
             {1.1f, 2.45f, 9.6f}, {-0.2f, 1.75f, -0.8f}, {5, 0, 0.4f})}},
    {"defense_light",
     {staged("defense_ram_brace", "Defense  \u00b7  Timber Ram Brace", {-16, 0, 8}, {4.6f, 2.35f, 6.2f},
             {0.6f, 1.55f, 0}, {4, 0, 1.2f}),
      staged("defense_barrel_guard", "Defense  \u00b7  Rolling Keg Block", {-10, 0, 22}, {2.8f, 2.15f, 6.8f},
             {0.4f, 1.1f, 0}, {3.8f, 0, 1})}},
    {"defense_hard",
     {staged("defense_heavy_ram", "Defense  \u00b7  Iron-Banded Battering Ram", {-21.5f, 0, 1.5f},
             {4.6f, 2.35f, 6.4f}, {0.6f, 1.6f, 0}, {4, 0, 1.2f}),
      staged("defense_iron_shell", "Defense  \u00b7  Barnyard Gauntlet Guard", {16, 0, 14.5f}, {4.8f, 2.4f, 6.8f},
             {0.5f, 1.5f, 0}, {4, 0, 1.2f})}},
    {"smart_light",
     {loft("smart_tower_light", "Smart  \u00b7  Windmill Study Loft"),
      staged("smart_pergola_stargaze", "Smart  \u00b7  Brass Telescope Watch", {20.5f, 0, -0.5f},
             {0.7f, 2.15f, 5.6f}, {0.45f, 1.55f, 0}, {-2.6f, 0, 1.6f})}},
    {"smart_hard",
     {loft("smart_tower_hard", "Smart  \u00b7  Deep Windmill Research"),
      staged("smart_observatory_breakthrough", "Smart  \u00b7  Knoll Star-Charting", {16, 0, 23},
             {0.8f, 2.25f, 5.9f}, {0.45f, 1.55f, 0}, {-2.6f, 0, 1.6f})}},
};

// Searched from the top by train_prop_glb, so if a key stood here twice the first path would win.
const std::vector<std::pair<std::string, std::string>> TRAIN_PROP_GLBS = {
    {"boulder", "assets/ranch/train_boulder_hero.glb"},
    {"hay_sled", "assets/ranch/train_hay_sled_hero.glb"},
    {"barbell", "assets/ranch/train_barbell_hero.glb"},
    {"anvil", "assets/ranch/train_anvil_hero.glb"},
    {"dummy", "assets/ranch/train_dummy_hero.glb"},
    {"target", "assets/ranch/train_target_hero.glb"},
    {"slalom", "assets/ranch/train_slalom_post_hero.glb"},
    {"hurdle", "assets/ranch/train_hurdle_hero.glb"},
    {"ram", "assets/ranch/train_ram_frame_hero.glb"},
    {"barrel", "assets/ranch/train_barrel_hero.glb"},
    {"telescope", "assets/ranch/train_telescope_desk_hero.glb"},
};

// "power" with hard set gives "power_hard". The stat is not checked, so an unknown one simply
// makes a key that has no list.
std::string train_drill_key(std::string_view stat, bool hard) {
    std::string key(stat);
    key += hard ? "_hard" : "_light";
    return key;
}

// The pointer leads into the constant table and stays valid while the program runs. The table is
// built during start-up, so the initialiser of a global in another source file must not rely on it
// being filled yet.
const std::vector<TrainVariation>* train_variations_for(std::string_view key) {
    for (const TrainDrill& drill : TRAIN_VARIATIONS) {
        if (drill.key == key) return &drill.variations;
    }
    return nullptr;
}

// The empty id marks a staging that is not in the table; pick returns it without remembering it.
TrainVariation default_train_variation(std::string_view stat) {
    return TrainVariation{"",    capitalized(stat), false, {-15.8f, 0, 8}, {4.6f, 2.3f, 5.4f}, {0.9f, 1.3f, 0.5f},
                          {4.6f, 0, 1.6f}};
}

std::string train_prop_glb(std::string_view prop) {
    for (const auto& [key, path] : TRAIN_PROP_GLBS) {
        if (key == prop) return path;
    }
    return "";
}

// Works in three stages: an id forced through the environment, then the default for a key without
// a list, then a draw that avoids the last choice. Only the draw changes last_.
TrainVariation TrainVariationPicker::pick(std::string_view stat, bool hard) {
    if (const std::optional<std::string> forced = engine::env().get("VOSTREL_TRAIN_VAR")) {
        // The whole table is searched, not just the list for this stat and difficulty, so a forced
        // "life_keg_balance" also appears for a hard power drill. An id that is not found falls
        // through to the normal choice.
        for (const TrainDrill& drill : TRAIN_VARIATIONS) {
            for (const TrainVariation& variation : drill.variations) {
                if (variation.id == *forced) return variation;
            }
        }
    }
    const std::string key = train_drill_key(stat, hard);
    const std::vector<TrainVariation>* list = train_variations_for(key);
    if (list == nullptr || list->empty()) return default_train_variation(stat);

    // Before the first pick this is "", which equals no id in the table, so the whole list is
    // open.
    const std::string previous = last(key);
    // Holds pointers into the constant table, so no record is copied until the chosen one is
    // returned.
    std::vector<const TrainVariation*> pool;
    for (const TrainVariation& variation : *list) {
        if (variation.id != previous) pool.push_back(&variation);
    }
    // A list holding only the last choice keeps it rather than leaving nothing to stage.
    if (pool.empty()) pool.push_back(&list->front());
    // With two scenes per key only the first pick is open: if it gives "power_keg_roll", the next
    // pool holds just "power_boulder_nudge", and the two alternate from then on. A third scene
    // would leave two to draw from each time.
    const TrainVariation& chosen = *pool[engine::rng().pick_index(pool.size())];
    // Stored under the full key, so the light and hard drills of one stat remember their choices
    // separately.
    last_.insert_or_assign(key, chosen.id);
    return chosen;
}

std::string TrainVariationPicker::last(std::string_view key) const {
    // find leaves the map unchanged, where operator[] would add an entry and could not be used in
    // a const method. The map's std::less<> lets it search by string_view without building a
    // string.
    const auto found = last_.find(key);
    return found == last_.end() ? std::string() : found->second;
}

}  // namespace vostrel
