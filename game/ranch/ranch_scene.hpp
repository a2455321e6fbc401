// The ranch scene's description: the builder registered as "scenes/ranch" and what it wants in memory
// before it is shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/ranch/ranch.hpp"

namespace vostrel {

class SceneRegistry;

// The root "Ranch" at the origin with the environment, the Sun, the current camera at its authored pose,
// then "Monster" and "UI" when their parts are given.
std::unique_ptr<Ranch> make_ranch_scene(const RanchServices& services, const RanchOptions& options,
                                        const RanchParts& parts = {});

// The model and image paths the world parts look for.
std::vector<std::string> ranch_preload();

void register_ranch_scene(SceneRegistry& registry, const RanchServices& services, RanchParts parts = {});

}  // namespace vostrel
