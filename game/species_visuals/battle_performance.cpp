#include "game/species_visuals/battle_performance.hpp"

#include "engine/scene3d/node3d.hpp"
#include "game/species_visuals/performer.hpp"

namespace vostrel {

ContactPerformance::ContactPerformance() : engine::Node("ContactPerformance") {}

std::optional<double> ContactPerformance::start(Performer& actor, Performer& defender) {
    (void)defender;
    actor_ = &actor;
    actor_node_ = &actor.node();
    return std::nullopt;
}

void ContactPerformance::cancel() {
    phase_ = Phase::CANCELLED;
    if (actor_node_.get() != nullptr && actor_->contact_performance() == this) {
        actor_->set_contact_performance(nullptr);
        if (!actor_->is_defeated()) {
            actor_->set_busy(false);
            actor_->set_acting(false);
        }
    }
    if (is_inside_tree() && !is_queued_for_deletion()) queue_free();
}

}  // namespace vostrel
