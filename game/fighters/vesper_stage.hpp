// The vesper's four stage shows as the fighter starts them: each is handed the vesper, its target and the
// show's root node "VesperStageShow", runs on by itself and frees the root at its end; freeing the root
// ends it at once. The props, lights and stage camera are the species visuals' (VesperStageShows).
#pragma once

#include "engine/scene3d/node3d.hpp"

namespace vostrel::VesperStage {

// The length of each show, from its start to the freeing of its root.
constexpr double PUNCH_AND_JUDY = 2.57;
constexpr double CUCKOO_CATASTROPHE = 2.97;
constexpr double HAT_PORTAL_DISASTER = 2.90;
constexpr double UFO_COSMIC_BOWLING = 3.45;

void play_punch_and_judy(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root);
void play_cuckoo_catastrophe(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root);
void play_hat_portal_disaster(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root, int kind);
void play_ufo_cosmic_bowling(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root);

}  // namespace vostrel::VesperStage
