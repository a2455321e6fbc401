/*
 * Supplies the messages for a missing model or player and throws a glowing sphere at the foe.
 */
#include "game/fighters/monster_cairn.hpp"

#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Vector3;

MonsterCairn::MonsterCairn() : SpeciesFighter("cairn") {
    missing_model_line_ = "Cairn model has not been imported";
    missing_player_line_ = "Cairn is missing his animations";
}

// The beam's sphere is nearly twice as wide as the other. The aim point sits 1.25 above the
// target's origin and is converted to the parent's space, in which the shot flies.
void MonsterCairn::launch(const std::string& id, engine::Node3D& target, double flight) {
    auto material = MB::mat(engine::Color{0.24f, 0.77f, 0.71f, 1.0f}, 0.48);
    material->emission_enabled = true;
    material->emission = engine::Color{0.1f, 0.5f, 0.43f, 1.0f};
    const float radius = id == "beam" ? 0.28f : 0.15f;
    engine::MeshInstance3D* shot =
        add_prop("CairnShot", MB::sphere(radius, 8, 12), material, Vector3(0.55f, 1.6f, 0.0f));
    if (shot == nullptr) return;
    fly(*shot, in_parent(target.global_position() + Vector3(0.0f, 1.25f, 0.0f)), flight,
        Vector3(1.6f, 0.8f, 0.8f));
}

}  // namespace vostrel
