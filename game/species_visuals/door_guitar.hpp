// The door's ranch concert: the leaf swings open, a hand draws an acoustic guitar out of the opening, both
// hands play a tune for eight seconds (one strumming on the beat, one changing frets), the guitar goes back
// in and the door closes; 15.2 s in all. The door's idle clip is frozen at its first frame and the antic
// poses the rig's bones itself every frame, before the players and the rig refresh. The ranch actor makes
// one for a door in the ranch scene, starts it in quiet moments and cancels it before anything else.
#pragma once

#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/transform3d.hpp"
#include "game/species_visuals/battle_performance.hpp"

namespace engine {
class AudioPlayer3D;
class MeshInstance3D;
class Node3D;
}  // namespace engine

namespace vostrel {

class DoorRig;

class DoorGuitar : public engine::Node {
public:
    static constexpr double MUSIC_START = 3.2;
    static constexpr double MUSIC_END = 11.2;
    static constexpr double STOW_START = 12.2;
    static constexpr double DURATION = 15.2;
    static constexpr double BEAT = 2.0 / 3.0;
    static constexpr const char* TUNE = "assets/audio/door_ranch_guitar.wav";
    static constexpr float VOLUME_DB = -9.0f;
    static constexpr float FADED_DB = -45.0f;
    // Before the players advance and the rig refreshes.
    static constexpr int PROCESS_PRIORITY = 40;

    DoorGuitar();
    ~DoorGuitar() override;

    // Binds the door model's rig, builds the hidden guitar under the model root (its materials join the
    // rig's clip list) and the voice "DoorGuitarTune" (silent when the tune's file is missing). Nothing for
    // a model without a door rig.
    void configure(engine::Node3D* door_model);
    // Starts the antic; false while running or when the rig has no skeleton.
    bool begin();
    // Stops everything and restores the bones; with resume_idle "idle" plays again. Nothing when idle.
    void cancel(bool resume_idle = true);
    // Poses the door, the guitar and the hands for that moment of the antic (once begun).
    void apply_pose(double t);

    bool active() const { return running_; }
    double elapsed() const { return elapsed_; }
    engine::MeshInstance3D* guitar() const;
    engine::AudioPlayer3D* voice() const;
    DoorRig* rig() const;

protected:
    void process(double delta) override;
    void exit_tree() override;

private:
    void set_hand(int hand, const engine::Basis& orientation, engine::Vector3 guitar_point, double curl,
                  const engine::Transform3D& root_pose, const engine::Transform3D& g, double reveal);
    void restore_bones();

    engine::Weak<DoorRig> rig_;
    engine::Weak<engine::MeshInstance3D> guitar_;
    engine::Weak<engine::AudioPlayer3D> voice_;
    bool running_ = false;
    double elapsed_ = 0.0;
    bool tune_started_ = false;
    PoseSample recorded_;
    engine::Transform3D recorded_root_;
};

}  // namespace vostrel
