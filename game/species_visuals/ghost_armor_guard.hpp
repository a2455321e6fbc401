// The ghost armor's boxing guard: knees bent, chest tilted toward the opponent, both fists up in front.
// Three looping clips baked from the imported "idle" and "walk" with the stance laid over every frame, and
// the stance itself on one pose, which the melee clips lay over each frame they build.
#pragma once

#include "engine/render/transform3d.hpp"
#include "game/species_visuals/battle_performance.hpp"

namespace engine {
class Skeleton3D;
}

namespace vostrel {

class Performer;

class GhostArmorGuard {
public:
    static constexpr const char* IDLE = "arena/ghost_ready_idle";
    static constexpr const char* WALK = "arena/ghost_guard_walk";
    static constexpr const char* ENTRY = "arena/ghost_entry_stride";
    // How much farther the entry stride's feet reach from the hips.
    static constexpr double ENTRY_SCALE = 1.55;
    // The hips' drop in the guard, in world units.
    static constexpr double CROUCH = 0.075;

    // Bakes and installs the guard idle, guard walk and entry stride, in that order; false at once when
    // the model has no skeleton, the fighter no player, or a source clip is missing (clips installed
    // before stay).
    static bool install(Performer& fighter);
    // Lays the stance over the sample in place; a stride above 1 is the entry stride. Nothing without
    // "hips" or "chest"; without both feet the legs are not solved.
    static void apply(Performer& fighter, const engine::Skeleton3D& skeleton, PoseSample& sample,
                      double stride = 1.0);
    // The two-bone solve with a reach cap of 0.999; nothing without a grandparent.
    static void aim_leg(const engine::Skeleton3D& skeleton, PoseSample& sample, int foot, engine::Vector3 goal);
    // Rotates the bone in skeleton space.
    static void rotate_bone(const engine::Skeleton3D& skeleton, PoseSample& sample, int bone,
                            const engine::Quat& rotation);
};

}  // namespace vostrel
