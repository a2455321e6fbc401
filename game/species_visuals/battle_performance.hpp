// The contact performance: one object per baked kick, which owns its performer's body from start to the
// hand-back. Readers (the battle, its camera and HUD) hold it as engine::Weak and read its phase and
// contact point; cancel() releases the body at once.
#pragma once

#include <optional>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/variant.hpp"

namespace vostrel {

class Performer;

class ContactPerformance : public engine::Node {
public:
    enum class Phase { APPROACH, WINDUP, STRIKE, REACTION, SETTLE, DONE, CANCELLED };

    ContactPerformance();

    // Seconds to the strike, having made itself the actor's performance; empty, with the actor left as
    // it was, when the kick cannot be baked. No kick bake is built in yet: it notes the actor and answers
    // empty.
    std::optional<double> start(Performer& actor, Performer& defender);
    // "cancelled"; when the actor still holds this performance its slot is emptied and, unless it is
    // defeated, it is no longer busy or acting. Frees itself at the end of the frame.
    void cancel();

    Phase phase() const { return phase_; }
    // The world point of the strike.
    engine::Vector3 contact() const { return contact_; }

private:
    Performer* actor_ = nullptr;  // valid while actor_node_ lives
    engine::Weak<engine::Node> actor_node_;
    Phase phase_ = Phase::APPROACH;
    engine::Vector3 contact_{0.0f};
};

}  // namespace vostrel
