// The fighter of the Traveller: its attacks are whole-body clips that carry the step in, the suitcase
// jab, the mallet swing and the mallet throw. Before every attack it copies the clip and re-keys the copy
// so that the case or the mallet meets the target at the contact time (the melee fit stretches the body's
// advance, the throw fit steers the flying mallet), then plays it as "performance/attack". Backing away it
// plays its walk reversed, built once from the walk clip.
#pragma once

#include <memory>
#include <string>

#include "engine/render/transform3d.hpp"
#include "engine/scene3d/animation.hpp"
#include "game/fighters/species_fighter.hpp"

namespace engine {
class Skeleton3D;
}  // namespace engine

namespace vostrel {

class MonsterTraveller : public SpeciesFighter {
public:
    static constexpr const char* PERFORMANCE = "performance";
    static constexpr const char* ATTACK = "performance/attack";
    static constexpr const char* RETREAT_WALK = "locomotion/retreat_walk";
    static constexpr double CASE_CONTACT_OFFSET = 0.36;
    static constexpr double THROW_RELEASE = 0.95;

    MonsterTraveller();

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;
    bool play_travel(double speed, bool forward) override;
    void stop_travel() override;
    void start_idle(double blend) override;
    bool has_start_idle() const override { return true; }

    // The impact time of a clip: the sidecar's contact, else CONTACT, else 0.55.
    double contact_for(const std::string& clip) const;
    // The fitted copy of a clip (one-shot): "jab" and "hook" by the melee fit, "bolt" by the throw fit.
    std::shared_ptr<engine::Animation> fit_attack(const engine::Animation& clip, const std::string& name,
                                                  engine::Node3D* target, double contact);
    // The first track of that kind whose path names the bone; -1 when there is none.
    static int bone_track(const engine::Animation& clip, const std::string& bone, engine::TrackType kind);
    // The bone's pose in the skeleton's frame at that time of the clip: rest values except where the
    // clip has a track; the identity for a bone the skeleton lacks.
    engine::Transform3D bone_pose(const engine::Animation& clip, const std::string& bone, double time) const;
    engine::Skeleton3D* skeleton() const { return skeleton_.get(); }

protected:
    void on_clip_finished(const std::string& clip) override;

private:
    void fit_melee(engine::Animation& clip, const std::string& name, engine::Node3D& target, double contact);
    void fit_throw(engine::Animation& clip, engine::Node3D& target, double contact);
    void make_retreat_walk();
    // A world point in the skeleton's frame.
    engine::Vector3 in_skeleton(engine::Vector3 world) const;

    engine::Weak<engine::Skeleton3D> skeleton_;
};

}  // namespace vostrel
