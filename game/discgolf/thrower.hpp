// The player's monster as the disc golf thrower: a holder standing on the lie with the species model in it,
// fitted and coloured for the course, its clips under the round's names, a right hand (a bone follower,
// or a point on the holder) and the disc in it. The round moves the holder; this unit builds it and makes
// the disc props for the hand and for the flight. Without a model there is no holder, and every call
// that needs one does nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.hpp"

namespace engine {
class AnimationPlayer;
class MeshInstance3D;
class Node3D;
class ResourceLoader;
class Skeleton3D;
}  // namespace engine

namespace vostrel {

// The right-hand bones, compared in lower case.
inline constexpr std::string_view RIGHT_HAND_BONES[] = {"righthand", "hand_r", "hand.r", "r_hand",
                                                        "mixamorig:righthand"};

class Thrower {
public:
    // Builds the holder under parent from the species' model (the fallback species when the id is not
    // one); false, with one warning, when the model cannot be loaded.
    bool load(engine::Node3D& parent, std::string species, engine::ResourceLoader* loader);

    engine::Node3D* holder() const { return holder_.get(); }
    engine::Node3D* model() const { return model_.get(); }
    engine::AnimationPlayer* player() const { return player_.get(); }
    bool has_holder() const { return holder_.get() != nullptr; }
    double model_h() const { return model_h_; }
    const std::string& species() const { return species_; }
    const std::string& model_path() const { return model_path_; }
    // Whether the hand follows a bone (else it is a point on the holder).
    bool hand_on_bone() const { return hand_on_bone_; }
    engine::Node3D* hand() const { return hand_.get(); }
    engine::MeshInstance3D* hand_disc() const { return hand_disc_.get(); }

    // A new disc prop: the kit's disc mesh for the id in its colour, with a lighter stamp on top.
    static std::unique_ptr<engine::MeshInstance3D> disc_mesh(const std::string& disc_id);
    // Replaces the disc in the hand (nothing without a hand).
    void new_hand_disc(const std::string& disc_id);
    void remove_hand_disc();
    // Where the hand disc is in the world; nothing without one.
    std::optional<glm::dvec3> hand_disc_point() const;

    // The holder's yaw for a direction: atan2(-z, x), turning its +x onto the direction.
    static double facing_yaw(glm::dvec3 dir);
    void face(glm::dvec3 dir);
    // While the meter runs: coiled back by 0.95 x the meter, the model leaning away by 0.18 x the meter.
    void wind_up(double aim_yaw, double meter);
    // The model's offset along the holder's x axis.
    void set_lean(double x);
    double lean() const;
    // The hole's celebration: "win" for 2 s on a big one when the model has it, else two hops of 0.55
    // (big) or one of 0.3.
    void celebrate(bool big);
    // Plays a clip by name with a blend when the model has it; false otherwise.
    bool play(const std::string& clip, double blend, double speed = 1.0);
    bool has_clip(const std::string& clip) const;

private:
    engine::Weak<engine::Node3D> holder_;
    engine::Weak<engine::Node3D> model_;
    engine::Weak<engine::AnimationPlayer> player_;
    engine::Weak<engine::Skeleton3D> skeleton_;
    engine::Weak<engine::Node3D> hand_;
    engine::Weak<engine::MeshInstance3D> hand_disc_;
    std::string species_;
    std::string model_path_;
    double model_h_ = 3.5;
    bool hand_on_bone_ = false;
};

}  // namespace vostrel
