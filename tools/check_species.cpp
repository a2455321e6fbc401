/*
 * Gives the species checks their common steps as free functions that keep no state: each works on
 * the career, stage, skeleton or transform it is handed. A check adopts its species through a save
 * and reload, puts fighters and perhaps a studio on the stage, then tests transforms and looks for
 * projectiles while clips play. Making the save ready belongs at the end, since it writes the
 * career as it then stands.
 */
#include "tools/check_species.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/environment.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/fighters/species_factory.hpp"

namespace vostrel {

bool in_roster(const std::string& id) {
    for (std::string_view listed : Species::ORDER)
        if (listed == id) return true;
    return false;
}

bool adopt_save_reload(GameState& state, const std::string& id) {
    state.adopt(id);
    state.save_game();
    // Cleared so that only the load can bring the id back; otherwise the value left by adopting
    // would pass the comparison.
    state.species = "";
    state.load_game();
    return state.species == id;
}

// Leaves the species alone, so the one adopted earlier is what gets saved.
void leave_save_ready(GameState& state) {
    state.pending_feed = false;
    state.pending_stage = "";
    state.pending_farewell = false;
    state.age_weeks = 24;
    state.save_game();
}

Fighter* add_fighter(engine::Node3D& stage, const std::string& id, engine::Vector3 position) {
    std::unique_ptr<Fighter> made = SpeciesFactory::create(id);
    made->set_position(position);
    // The stage takes ownership; the pointer handed back is only borrowed and must not be deleted
    // by the caller.
    return stage.add_child(std::move(made));
}

// One NaN or infinity among the nine basis values or the three of the origin is enough to fail.
bool is_finite(const engine::Transform3D& transform) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (!std::isfinite(transform.basis[c][r])) return false;
    return std::isfinite(transform.origin.x) && std::isfinite(transform.origin.y) && std::isfinite(transform.origin.z);
}

std::vector<int> unfinite_bones(engine::Skeleton3D& skeleton) {
    std::vector<int> out;
    for (int bone = 0; bone < skeleton.bone_count(); ++bone)
        if (!is_finite(skeleton.bone_global_pose(bone))) out.push_back(bone);
    // Empty when each bone is finite, and also for a skeleton without bones.
    return out;
}

engine::Node* stage_child(engine::Node3D& stage, const std::string& name) {
    for (engine::Node* child : stage.children())
        if (child->name() == name && !child->is_queued_for_deletion()) return child;
    return nullptr;
}

engine::Node3D* build_studio(engine::Node3D& stage, const StudioSpec& spec) {
    auto* world = stage.add_child(std::make_unique<engine::WorldEnvironment>("StudioEnvironment"));
    engine::Environment& env = *world->environment;
    env.background_mode = engine::BackgroundMode::COLOR;
    env.background_color = spec.background;
    env.ambient_light_source = engine::AmbientSource::COLOR;
    env.ambient_light_color = spec.ambient;
    env.ambient_light_energy = spec.ambient_energy;

    auto* light = stage.add_child(std::make_unique<engine::DirectionalLight3D>("StudioLight"));
    light->set_rotation_degrees(spec.light_degrees);
    light->light_energy = spec.light_energy;
    light->light_color = spec.light_color;
    light->shadow_enabled = spec.light_shadows;

    if (spec.ground) {
        auto* ground = stage.add_child(std::make_unique<engine::MeshInstance3D>("StudioGround"));
        ground->set_mesh(engine::make_plane(engine::Vector2(200, 200)));
        auto material = std::make_shared<engine::StandardMaterial>();
        material->albedo_color = spec.ground_color;
        material->roughness = 1;
        // Overrides surface 0 of this instance and leaves the mesh's own material untouched.
        ground->set_surface_override_material(0, material);
    }

    auto* camera = stage.add_child(std::make_unique<engine::Camera3D>("StudioCamera"));
    camera->projection = engine::Projection::ORTHOGONAL;
    camera->size = spec.camera_size;
    camera->look_at_from_position(spec.camera_position, spec.camera_target);
    camera->make_current();
    return camera;
}

}  // namespace vostrel
