// The fighter of the Door: a door whose rig opens it onto a black portal with arms reaching out. At the
// end of the frame of its build it mirrors its model once so that the model's +x side faces the camera;
// its "bolt" (and "beam", which plays "bolt") throws the boot held in its right hand, tumbling about its
// centre of mass to the foe, bouncing once and lying still before it shrinks away. An attack ticket
// drops a pending throw when a newer attack, a hit, the win or the knock-out comes first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/fighters/species_fighter.hpp"

namespace engine {
class Model;
}

namespace vostrel {

class MonsterDoor : public SpeciesFighter {
public:
    static constexpr const char* BOOT_MODEL = "assets/monsters/door_boot.glb";
    static constexpr double RELEASE = 1.1;
    static constexpr double FLIGHT = 0.28;
    static constexpr double BOUNCE = 0.42;
    static constexpr double STILL = 0.35;
    static constexpr double SHRINK = 0.18;
    // The boot's centre of mass in its own frame.
    static inline const engine::Vector3 BOOT_CENTRE{0.0f, -0.15f, 0.09f};
    // Where the boot leaves from without a rig to ask, in the fighter's frame.
    static inline const engine::Vector3 HAND_FALLBACK{0.55f, 1.6f, 0.0f};

    MonsterDoor();

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    int64_t serial() const { return serial_; }
    // Whether the hinge staging has run (it runs once).
    bool is_staged() const { return staged_; }
    // Mirrors the model when its x axis points away from the view's camera; once.
    void stage_hinge();
    // Where the thrown boot starts: the rig's release point, else the hand's fallback point.
    engine::Transform3D boot_start() const;

protected:
    void on_clip_finished(const std::string& clip) override;

private:
    engine::Task throw_boot(double delay, double flight, engine::Weak<engine::Node3D> target, int64_t ticket);
    void play_reaction(std::string_view clip, double blend);

    int64_t serial_ = 0;
    bool staged_ = false;
};

}  // namespace vostrel
