/*
 * Picks a model loader by trying the tree's service, then the shell's loader, then one static
 * loader shared by later callers, so the result is a valid reference either way.
 */
#include "game/fighters/fighter_models.hpp"

#include "engine/assets/resource_loader.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/kit/transition.hpp"

namespace vostrel {

engine::ResourceLoader& FighterModels::loader_for(const engine::SceneTree* tree) {
    if (tree != nullptr) {
        if (FighterModels* models = tree->service<FighterModels>()) return models->loader();
        if (Transition* shell = Transition::of(tree); shell != nullptr && shell->loader() != nullptr)
            return *shell->loader();
    }
    static engine::ResourceLoader fallback(0);
    return fallback;
}

}  // namespace vostrel
