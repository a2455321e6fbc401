// What the vesper's show files share inside their unit: the opening of a show, the camera steps that do
// nothing once the camera is gone, plain nodes and shape parts, and the flight of a burst piece.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/task.hpp"
#include "engine/core/variant.hpp"
#include "game/species_visuals/vesper_stage_shows.hpp"

namespace engine {
class Node3D;
}

namespace vostrel {
namespace VesperStageShows {

// A show's beats are written at their times from its start: each wait runs from the last beat to the next.
struct ShowClock {
    double now = 0.0;
    auto until(double at) {
        const double gap = at - now;
        now = at;
        return engine::wait(gap);
    }
};

struct Stage {
    engine::Weak<StageCam> cam;
    ShowGeometry g;
};

// Makes the show's camera and takes the geometry; empty (with the root queued for freeing when it is in
// the tree) when the actor, the target or the root is not in the tree or is on its way out.
std::optional<Stage> open_stage(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root,
                                double floor);

void kick(const engine::Weak<StageCam>& cam, double strength);
void pan(const engine::Weak<StageCam>& cam, engine::Vector3 pos, engine::Vector3 aim, double speed);
void release(const engine::Weak<StageCam>& cam);

// A plain node under the parent, placed in its frame (rotation as pitch, yaw, roll in degrees).
engine::Node3D* pivot(engine::Node& parent, const std::string& name, engine::Vector3 pos,
                      engine::Vector3 rot = {0, 0, 0});
// A shape as a plain mesh node that keeps the default shadow casting (debris, rings, gears).
engine::MeshInstance3D* plain_part(engine::Node& parent, std::shared_ptr<engine::Mesh> mesh,
                                   engine::Vector3 pos, std::shared_ptr<engine::StandardMaterial> material);

// Each axis uniform between the two corners, from the process-wide source.
engine::Vector3 uniform(engine::Vector3 low, engine::Vector3 high);

// A burst piece's flight: in parallel it moves by velocity x seconds, turns to the angles and, when
// shrink_to is set, shrinks after a delay; it frees itself when all of it has ended.
struct Flight {
    engine::Vector3 velocity{0.0f};
    double seconds = 0.0;
    engine::Vector3 angles{0.0f};
    double shrink_to = 0.0;
    double shrink_delay = 0.0;
    double shrink_seconds = 0.0;
};
void fly(engine::Node3D& piece, const Flight& flight);

// The sign of a value, +1 for 0.
inline double sign_of(double value) {
    return value < 0.0 ? -1.0 : 1.0;
}

}  // namespace VesperStageShows
}  // namespace vostrel
