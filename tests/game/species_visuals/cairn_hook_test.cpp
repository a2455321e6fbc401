// The cairn's model hook: its rim surfaces wear one shared shader material of the rim shader, the other
// surfaces keep their own, and its idle and walk loop, at every load of the model.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/meshy_rig.hpp"
#include "tests/game/species_visuals/visuals_world.hpp"

namespace {

using visuals_test::AssetWorld;

TEST(CairnHook, RimSurfacesShareTheRimShaderAndTheWalkLoops) {
    AssetWorld world("cairn_hook");
    // The model file has to be in place before add_model loads it.
    world.copy_stand_in(vostrel::CAIRN_MODEL);
    engine::Node3D* cairn = world.add_model(vostrel::CAIRN_MODEL);
    ASSERT_NE(cairn, nullptr);
    // Holds addresses, so its size counts distinct material objects. Equal but separate copies
    // would make it grow.
    std::set<const engine::Material*> rims;
    int rim_surfaces = 0;
    for (engine::MeshInstance3D* node : vostrel::RIG::meshes(cairn)) {
        if (!node->mesh()) continue;
        for (int i = 0; i < node->mesh()->surface_count(); ++i) {
            const std::shared_ptr<engine::Material> own = node->mesh()->surface_material(i);
            // Searching backwards from position 0 can match only at the start of the name, which
            // makes this a prefix test. A surface without a material counts as not rim.
            const bool rim = own && own->resource_name.rfind(vostrel::CAIRN_RIM_SURFACE_PREFIX, 0) == 0;
            const std::shared_ptr<engine::Material> over = node->surface_override_material(i);
            if (!rim) {
                EXPECT_EQ(over, nullptr) << (own ? own->resource_name : "no material");
                continue;
            }
            ++rim_surfaces;
            auto* shader = dynamic_cast<const engine::ShaderMaterial*>(over.get());
            // An assertion rather than an expectation, because a failed cast gives null and the
            // lines below dereference it.
            ASSERT_NE(shader, nullptr);
            EXPECT_EQ(shader->resource_name, vostrel::CAIRN_RIM_MATERIAL);
            ASSERT_NE(shader->shader, nullptr);
            EXPECT_TRUE(shader->shader->has_uniform("flash"));
            // The mesh's own material stays underneath.
            EXPECT_EQ(node->mesh()->surface_material(i), own);
            rims.insert(over.get());
        }
    }
    // Guards against a model with no rim surfaces, for which the checks inside the loop would
    // never run.
    EXPECT_GT(rim_surfaces, 0);
    // One address for the whole model means that a value set on the rim material reaches every rim
    // surface at once.
    EXPECT_EQ(rims.size(), 1u);

    engine::AnimationPlayer* player = vostrel::RIG::player(cairn);
    ASSERT_NE(player, nullptr);
    for (const char* clip : {"idle", "walk"}) {
        ASSERT_TRUE(player->has_animation(clip)) << clip;
        EXPECT_EQ(player->animation(clip)->loop_mode(), engine::LoopMode::LINEAR) << clip;
    }

    // A second copy shares the same rim material.
    engine::Node3D* again = world.add_model(vostrel::CAIRN_MODEL);
    ASSERT_NE(again, nullptr);
    for (engine::MeshInstance3D* node : vostrel::RIG::meshes(again))
        for (int i = 0; node->mesh() && i < node->mesh()->surface_count(); ++i)
            if (const auto over = node->surface_override_material(i)) {
                // The set was filled from the first copy, so an override found here must be the
                // very same object and not a new one made for this load.
                EXPECT_EQ(rims.count(over.get()), 1u);
            }
}

}  // namespace
