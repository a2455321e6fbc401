/*
 * Recognises the developer scene paths and registers a factory for each, so a scene is built only
 * when its factory is called.
 */
#include "tools/developer_scenes.hpp"

#include <memory>

#include "game/kit/scene_registry.hpp"
#include "tools/asset_check.hpp"
#include "tools/model_preview.hpp"
#include "tools/test_arena.hpp"

namespace vostrel {

bool is_developer_scene(std::string_view path) {
    for (std::string_view scene : DEVELOPER_SCENES)
        if (scene == path) return true;
    return false;
}

void register_developer_scenes(SceneRegistry& registry, engine::ResourceLoader& loader) {
    // The factories keep a reference to the loader, which therefore has to outlive their last
    // call.
    registry.add(SCENE_ASSET_CHECK, [&loader]() -> std::unique_ptr<engine::Node> { return make_asset_check(loader); });
    registry.add(SCENE_MODEL_PREVIEW,
                 [&loader]() -> std::unique_ptr<engine::Node> { return make_model_preview(loader); });
    registry.add(SCENE_TEST_ARENA, []() -> std::unique_ptr<engine::Node> { return make_test_arena(); });
}

}  // namespace vostrel
