// Venue: what the battle calls on its venue (the node "Arena"). Defaults: no framing (no sweep, banner or
// ceremony call) and no podium (the champion stands at 0.76).
#pragma once

#include <optional>
#include <string>

#include "engine/core/variant.hpp"

namespace vostrel {

class Battle;

// The opening sweep: the camera moves from `from` to `to` looking at `aim`.
struct CeremonyFraming {
    engine::Vector3 from{0.0f};
    engine::Vector3 to{0.0f};
    engine::Vector3 aim{0.0f};
};

class Venue {
public:
    virtual ~Venue() = default;
    virtual void configure_battle(Battle& battle) { (void)battle; }
    virtual std::optional<CeremonyFraming> ceremony_framing() { return std::nullopt; }
    // The dais top height of a podium made at `at`; none when the venue has no podium.
    virtual std::optional<double> spawn_victory_podium(engine::Vector3 at, const std::string& belt_color) {
        (void)at, (void)belt_color;
        return std::nullopt;
    }
};

}  // namespace vostrel
