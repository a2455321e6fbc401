// The move catalogue: a species' techniques as the techniques pane lists them, each fighter move with the
// monster's school techniques laid over it and its mastery from use, then the slots for techniques still
// to come. No state, no career: callers pass in what they want shown.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace vostrel {

// One line of the pane: a deep copy of a fighter's MoveRecord with "status", "school" (only where a school
// technique took it over), "uses", "mastery", "stars", "wither" and "sharpness"; or a planned slot.
using MoveCatalogEntry = engine::Dictionary;

class MoveCatalog {
public:
    MoveCatalog() = delete;

    static constexpr std::string_view PLANNED_NAME = "Undiscovered";
    static constexpr std::string_view PLANNED_STATUS = "planned";
    static constexpr std::string_view PLANNED_DESCRIPTION =
        "A future technique slot. More moves will be added as this monster's moveset grows.";
    static constexpr std::string_view PLANNED_REQUIREMENT = "Not available to learn yet.";

    // Planned moves by species id; none for any species yet.
    static const std::vector<std::pair<std::string_view, engine::Dictionary>>& future();

    // The species' moves (an id outside the catalogue reads as the haunt), each with the techniques of
    // `learned` (by range, whole numbers or their text) laid over every move of that range and its uses
    // from `move_uses` (by move id, else name); then the planned moves and four empty slots, ranges 1 to 4.
    // Builds the species' move table without loading its model.
    static std::vector<MoveCatalogEntry> entries(std::string_view species,
                                                 const engine::Dictionary& learned = {},
                                                 const engine::Dictionary& move_uses = {});
    // The entry of one known move, as entries() makes it.
    static MoveCatalogEntry learned_entry(const engine::Dictionary& move, const engine::Dictionary& learned,
                                          const engine::Dictionary& move_uses);
};

}  // namespace vostrel
