/*
 * Builds the square's node tree in code and registers the builder under SCENE_TOWN. The root is
 * made first, then the camera, sun, sky environment and overlay are moved into it, so the returned
 * root owns them all. Root and overlay work on the same GameState, passed by reference.
 */
#include "game/town/town_scene.hpp"

#include <string>

#include "engine/render/environment.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/town/town.hpp"
#include "game/town/town_ui.hpp"

namespace vostrel {

std::unique_ptr<Town> make_town_scene(GameState& state, engine::ResourceLoader* loader) {
    auto town = std::make_unique<Town>(state, loader);
    auto camera = std::make_unique<engine::Camera3D>("Camera");
    camera->fov = Town::CAMERA_FOV;
    camera->far = 2500.0f;
    town->add_child(std::move(camera));
    town->add_child(std::make_unique<engine::DirectionalLight3D>("Sun"));
    auto world = std::make_unique<engine::WorldEnvironment>("WorldEnvironment");
    auto sky = std::make_shared<engine::ProceduralSkyMaterial>();
    sky->sky_top_color = engine::Color{0.32f, 0.5f, 0.76f, 1};
    sky->sky_horizon_color = engine::Color{0.68f, 0.76f, 0.84f, 1};
    // The same color as the sky's horizon, so sky and ground meet without a seam.
    sky->ground_horizon_color = engine::Color{0.68f, 0.76f, 0.84f, 1};
    sky->ground_bottom_color = engine::Color{0.25f, 0.3f, 0.2f, 1};
    world->environment->background_mode = engine::BackgroundMode::SKY;
    world->environment->sky = sky;
    world->environment->ambient_light_source = engine::AmbientSource::SKY;
    town->add_child(std::move(world));
    // TownUi reaches the town through its parent, so it must be a direct child of the root.
    town->add_child(std::make_unique<TownUi>(state));
    return town;
}

void register_town_scene(SceneRegistry& registry, GameState& state) {
    // The lambda keeps only a reference to the state, so the state must live as long as the
    // registry can call it.
    registry.add(
        SCENE_TOWN, [&state] { return make_town_scene(state); }, {std::string(Town::SQUARE_MODEL)});
}

}  // namespace vostrel
