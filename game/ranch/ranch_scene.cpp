/*
 * Builds the ranch's node tree, lists the assets it wants early and registers both under
 * SCENE_RANCH. The registry gets a closure over copies of the services and parts, so a tree is put
 * together when that closure runs, not at registration. The fixed nodes go in first, then the
 * monster and the UI from their factories, and the caller receives the root as its owner.
 */
#include "game/ranch/ranch_scene.hpp"

#include "addons/vostrel_ranch/ranch_cat.hpp"
#include "engine/render/environment.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/ranch/barn.hpp"
#include "game/ranch/house.hpp"
#include "game/ranch/meadow.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/ranch/windmill.hpp"

namespace vostrel {

std::unique_ptr<Ranch> make_ranch_scene(const RanchServices& services, const RanchOptions& options,
                                        const RanchParts& parts) {
    auto root = std::make_unique<Ranch>(services, options);
    root->directors = parts.directors;
    auto* we = root->add_child(std::make_unique<engine::WorldEnvironment>());
    // A new environment on every build: the lighting presets compound on a shared one.
    we->environment = std::make_shared<engine::Environment>();
    we->environment->background_mode = engine::BackgroundMode::SKY;
    we->environment->sky = std::make_shared<engine::ProceduralSkyMaterial>();
    auto* sun = root->add_child(std::make_unique<engine::DirectionalLight3D>("Sun"));
    sun->set_rotation_degrees(engine::Vector3(-28, -54, 0));
    sun->shadow_enabled = true;
    // The authored pose: the yard, the barn front, the meadow to the horizon and the sky.
    auto* cam = root->add_child(std::make_unique<engine::Camera3D>("Camera"));
    cam->fov = 55.0f;
    cam->look_at_from_position(engine::Vector3(4.0f, 7.5f, 30.0f), engine::Vector3(1.0f, 3.0f, -6.0f));
    cam->make_current();
    // An empty factory or a null result leaves the child out and the build goes on. The default
    // actor comes from register_ranch_scene, so a direct caller without a factory gets a ranch
    // with no monster.
    if (parts.monster) {
        if (std::unique_ptr<engine::Node3D> monster = parts.monster()) {
            monster->set_name("Monster");
            root->add_child(std::move(monster));
        }
    }
    if (parts.ui) {
        if (std::unique_ptr<engine::Node> ui = parts.ui()) {
            ui->set_name("UI");
            root->add_child(std::move(ui));
        }
    }
    return root;
}

std::vector<std::string> ranch_preload() {
    std::vector<std::string> paths;
    for (const char* p : RanchBarn::models()) paths.push_back(p);
    paths.push_back(RanchHouse::TRUCK_MODEL);
    paths.push_back(RanchCat::MODEL);
    paths.push_back(RanchWindmill::MODEL);
    paths.push_back("assets/ranch/ranch_lamppost_hero.glb");
    paths.push_back(RanchMeadow::GROUND_IMAGE);
    paths.push_back("assets/ranch/stone_detail.png");
    paths.push_back("assets/ranch/barn_wood_detail.png");
    paths.push_back("assets/ranch/barn_wood_stain.png");
    return paths;
}

void register_ranch_scene(SceneRegistry& registry, const RanchServices& services, RanchParts parts) {
    // The closure holds its own copy of services, but state, loader and transition are handed on
    // as pointers, so what they point to must outlive the registration.
    if (!parts.monster) {
        parts.monster = [services]() -> std::unique_ptr<engine::Node3D> {
            return std::make_unique<RanchMonster>(
                RanchMonsterServices{services.state, services.loader, services.transition});
        };
    }
    // RanchOptions::current() runs inside the closure, so a rebuilt scene takes the options of
    // that moment; the preload list is made once, here.
    registry.add(
        SCENE_RANCH,
        [services, parts] { return std::unique_ptr<engine::Node>(make_ranch_scene(services, RanchOptions::current(), parts).release()); },
        ranch_preload());
}

}  // namespace vostrel
