// The developer scenes of the desktop build: opened with `vostrel --scene PATH`; none starts the career
// or reads or writes a save.
#pragma once

#include <string_view>

namespace engine {
class ResourceLoader;
}

namespace vostrel {

class SceneRegistry;

inline constexpr std::string_view DEVELOPER_SCENES[] = {"scenes/asset_check", "scenes/model_preview", "scenes/test_arena"};

bool is_developer_scene(std::string_view path);

// The model viewers load through `loader`, so the program's model hooks run as in the game.
void register_developer_scenes(SceneRegistry& registry, engine::ResourceLoader& loader);

}  // namespace vostrel
