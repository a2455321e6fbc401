#include "game/fighters/vesper_stage.hpp"

#include "engine/core/task.hpp"

namespace vostrel::VesperStage {

namespace {

// A task of the root: freeing the root destroys it where it waits.
engine::Task hold_then_free(engine::Node3D& root, double seconds) {
    co_await engine::wait(seconds);
    root.queue_free();
}

}  // namespace

void play_punch_and_judy(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root) {
    (void)actor;
    (void)target;
    hold_then_free(root, PUNCH_AND_JUDY);
}

void play_cuckoo_catastrophe(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root) {
    (void)actor;
    (void)target;
    hold_then_free(root, CUCKOO_CATASTROPHE);
}

void play_hat_portal_disaster(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root, int kind) {
    (void)actor;
    (void)target;
    (void)kind;
    hold_then_free(root, HAT_PORTAL_DISASTER);
}

void play_ufo_cosmic_bowling(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root) {
    (void)actor;
    (void)target;
    hold_then_free(root, UFO_COSMIC_BOWLING);
}

}  // namespace vostrel::VesperStage
