// The purrbot's fighting stance and hit reactions: a guard idle made from the rest pose (hips dropped, spine
// tilted forward, paws up, a slow breath), a guard walk made from its walk with the stance on every frame,
// and for each hit a reaction baked on the spot from the pose on screen that recoils, keeps the feet
// planted while the body is knocked back, steps and settles into the guard.
#pragma once

#include <memory>
#include <string>

#include "engine/render/transform3d.hpp"
#include "game/species_visuals/battle_performance.hpp"

namespace engine {
class Animation;
class Skeleton3D;
}  // namespace engine

namespace vostrel {

class Performer;

// The guard clips of build(); both null is the empty record.
struct PurrbotGuardClips {
    std::shared_ptr<engine::Animation> idle;
    std::shared_ptr<engine::Animation> walk;
    bool empty() const { return !idle && !walk; }
};

class PurrbotPose {
public:
    static constexpr const char* HANDS[2] = {"LeftHand", "RightHand"};
    static constexpr const char* FEET[2] = {"LeftFoot", "RightFoot"};

    // Every bone at rest, in the guard at a crouch of 0.07.
    static PoseSample neutral(Performer& fighter, const engine::Skeleton3D& skeleton);
    // Lays the guard over the sample: the hips drop by crouch, the spine tilts forward, the paws come up,
    // the legs are solved back to where the feet stood with the knees toward the opponent.
    static void guard(Performer& fighter, const engine::Skeleton3D& skeleton, PoseSample& sample, double crouch);
    // The looping 2.4 s guard idle and a looping guard walk as long as the walk; the empty record without
    // a skeleton, a player, the walk or one of the seven bones. Changes neither the fighter nor its player.
    static PurrbotGuardClips build(Performer& fighter, std::shared_ptr<const engine::Animation> walk);
    // A clip of that many seconds from the pose the skeleton shows now back into the guard, stronger for
    // "heavy" and "launch"; not installed. Null without what build needs, or for a length not above 0.
    static std::shared_ptr<engine::Animation> reaction(Performer& fighter, const std::string& kind, double seconds);
};

}  // namespace vostrel
