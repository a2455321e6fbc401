/*
 * Replaces the hare's materials and projectile looks; building, reactions and launching run in the
 * inherited code, which calls these overrides.
 */
#include "game/fighters/monster_hatter.hpp"

namespace vostrel {

using engine::Vector3;

MonsterHatter::MonsterHatter() : MonsterHare("hatter") {}

void MonsterHatter::dress_materials() {
    own_materials(this, false, [](engine::StandardMaterial& material, const std::string&) {
        material.roughness = 0.22f;
        material.metallic_specular = 0.55f;
        // Without culling, back faces are drawn too, whatever the material's name.
        material.cull_mode = engine::CullMode::DISABLED;
    });
}

MonsterHare::Shot MonsterHatter::shot(const std::string& id) const {
    if (id == "beam")
        return {0.12f, 0.8f, engine::Color{0.86f, 0.78f, 0.98f, 1.0f}, 2.6, Vector3(0.0f, 3.16f, 0.0f)};
    return {0.07f, 0.34f, engine::Color{0.92f, 0.86f, 0.95f, 1.0f}, 1.8, Vector3(-0.45f, 3.28f, -0.66f)};
}

}  // namespace vostrel
