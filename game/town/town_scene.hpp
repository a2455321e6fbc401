// The scene description of "scenes/town": the root Town with the town camera ("Camera"), the sun ("Sun"),
// the environment ("WorldEnvironment": a procedural sky for background and ambient light) and the
// overlay ("UI"). The square model is loaded in the background during the fade-out.
#pragma once

#include <memory>

namespace engine {
class ResourceLoader;
}  // namespace engine

namespace vostrel {

class GameState;
class SceneRegistry;
class Town;

// The scene's root with its children, as the scene switch makes it; the career outlives the scene.
std::unique_ptr<Town> make_town_scene(GameState& state, engine::ResourceLoader* loader = nullptr);
void register_town_scene(SceneRegistry& registry, GameState& state);

}  // namespace vostrel
