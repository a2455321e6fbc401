// The battle camera's shake as the fighters kick it: members of the group "battle_cam" that offer this
// get impact_kick on every landed hit.
#pragma once

namespace vostrel {

inline constexpr const char* BATTLE_CAM_GROUP = "battle_cam";

class ImpactKickReceiver {
public:
    virtual ~ImpactKickReceiver() = default;
    // Raises the shake to at least 0.55 x strength.
    virtual void impact_kick(double strength) = 0;
};

}  // namespace vostrel
