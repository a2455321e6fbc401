// Venue: the battle's "Arena" node. Defaults: no relighting, no framing (no sweep, banner or ceremony
// call) and no podium (the champion then stands at 0.76).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/variant.hpp"

namespace engine {
class Node;
class Node3D;
}  // namespace engine

namespace vostrel {

// The opening sweep: the camera moves from `from` to `to` looking at `aim`.
struct CeremonyFraming { engine::Vector3 from, to, aim; };

class Venue {
public:
    virtual ~Venue() = default;
    // Relights the battle scene (its WorldEnvironment and the lights "Sun" and "Rim"); false: offers none.
    virtual bool configure_battle(engine::Node& battle_scene) { (void)battle_scene; return false; }
    virtual std::optional<CeremonyFraming> ceremony_framing() const { return std::nullopt; }
    // The dais top's height; nothing when the venue builds no podium (the battle then uses 0.76).
    virtual std::optional<double> spawn_victory_podium(engine::Vector3 at, engine::Color belt_color) {
        (void)at; (void)belt_color; return std::nullopt; }
};

// "blackbox" gives the theatre, any other id the coliseum; the node is named "Arena" and not yet ready.
// Made by the presentation, which registers it with the battle scene.
std::unique_ptr<engine::Node3D> make_venue(std::string_view arena_id);

}  // namespace vostrel
