// Species registry: the 25 monster species with their fighter unit, display name, model file and model fit,
// the roster order of the opponent pool, the rare species and the ids taken out of the game.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

// How a species' model is fitted in the ranch and in disc golf. `has_fit` false: shown as authored.
struct SpeciesFit {
    bool has_fit = false;
    double yaw = 0.0;                           // degrees of turn applied to the model
    double height = 0.0;                        // scene units the model is scaled to
    std::optional<bool> authored_idle;          // the model brings its own idle motion
    std::optional<std::string_view> stop_clip;  // clip played when the monster stops walking
    std::optional<double> walk_speed;           // model units per second, before the fit's scale
};

struct SpeciesEntry {
    std::string_view id;
    std::string_view script;  // the fighter unit that plays the species in battle
    std::string_view name;
    std::string_view glb;
    SpeciesFit fit;
};

class Species {
public:
    Species() = delete;

    static constexpr size_t CATALOG_SIZE = 25;
    // In catalogue order, which is also the order fit_for_glb searches.
    static const std::array<SpeciesEntry, CATALOG_SIZE> CATALOG;

    // The roster and opponent pool; daily cards and cups pick by index, so the order is behaviour.
    static constexpr std::array<std::string_view, 22> ORDER = {
        "vesper",        "spirit_puppet", "filament",    "bellwraith", "haunt",   "kettlewisp",
        "hare",          "sproingo",      "champ",       "hatter",     "spectre", "sasquatch",
        "chefghost",     "golem",         "purrbot",     "patchpaw",   "cairn",   "door",
        "haunted_armor", "lamp_spirit",   "ghost_armor", "traveller"};
    // Unlocked by feats; limited editions with better odds.
    static constexpr std::array<std::string_view, 2> RARE = {"postlurk", "coppershade"};
    // Species taken out of the game; never valid, archived by the save loader.
    static constexpr std::array<std::string_view, 3> REMOVED = {"sentinel_korvath", "seraph", "vanguard"};

    static bool is_valid(std::string_view id);
    // "Monster" for an id outside the catalogue.
    static std::string display_name(std::string_view id);
    // The haunt's model for an id outside the catalogue.
    static std::string glb(std::string_view id);
    // The fit record ("yaw", "height", then "authored_idle", "stop_clip", "walk_speed" where given) of the
    // first entry whose model path equals path exactly; {} when none does or that entry has no fit.
    static engine::Dictionary fit_for_glb(std::string_view path);
};

}  // namespace vostrel
