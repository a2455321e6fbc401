/*
 * Passes each show call straight on to the species visuals with its arguments unchanged, keeping
 * no state, so callers can start a show without including the visuals' own header.
 */
#include "game/fighters/vesper_stage.hpp"

#include "game/species_visuals/vesper_stage_shows.hpp"

namespace vostrel::VesperStage {

void play_punch_and_judy(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root) {
    VesperStageShows::play_punch_and_judy(actor, target, root);
}

void play_cuckoo_catastrophe(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root) {
    VesperStageShows::play_cuckoo_catastrophe(actor, target, root);
}

// The kind goes through unchecked; its range is not tested here.
void play_hat_portal_disaster(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root, int kind) {
    VesperStageShows::play_hat_portal_disaster(actor, target, root, kind);
}

void play_ufo_cosmic_bowling(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root) {
    VesperStageShows::play_ufo_cosmic_bowling(actor, target, root);
}

}  // namespace vostrel::VesperStage
