// The developer scenes of the desktop build: opened with `vostrel --scene PATH`; none starts the career
// or reads or writes a save.
#pragma once

#include <string_view>

namespace vostrel {

class SceneRegistry;

inline constexpr std::string_view DEVELOPER_SCENES[] = {"scenes/test_arena"};

bool is_developer_scene(std::string_view path);

void register_developer_scenes(SceneRegistry& registry);

}  // namespace vostrel
