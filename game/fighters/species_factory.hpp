// The species factory: the only way the game makes a fighter. A new fighter of the species' class, with no
// children and in no scene; it builds its body when it enters one, or its move table on request.
#pragma once

#include <memory>
#include <string_view>

#include "game/fighters/monster.hpp"

namespace vostrel {

class SpeciesFactory {
public:
    SpeciesFactory() = delete;

    // An id outside the catalogue, "" included, makes a haunt. The caller owns the fighter.
    static std::unique_ptr<Fighter> create(std::string_view id);
};

}  // namespace vostrel
