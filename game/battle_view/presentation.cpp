/*
 * Fills three slots of a factory table with lambdas that capture nothing; no node is built until a
 * slot is called, and each call hands a new one to its caller.
 */
#include "game/battle_view/presentation.hpp"

#include <memory>

#include "game/battle_view/arena.hpp"
#include "game/battle_view/arena_blackbox.hpp"
#include "game/battle_view/battle_cam.hpp"

namespace vostrel {

BattleViewFactories battle_presentation() {
    BattleViewFactories views;
    // The stated return type converts the owner of the derived camera into an owner of the base
    // node.
    views.camera = []() -> std::unique_ptr<engine::Node3D> {
        auto camera = std::make_unique<BattleCam>();
        camera->fov = 50.0f;
        camera->near = 0.1f;
        camera->far = 400.0f;
        return camera;
    };
    views.stone_venue = []() -> std::unique_ptr<engine::Node3D> { return std::make_unique<Arena>(); };
    views.blackbox_venue = []() -> std::unique_ptr<engine::Node3D> { return std::make_unique<ArenaBlackbox>(); };
    return views;
}

}  // namespace vostrel
