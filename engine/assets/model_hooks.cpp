/*
 * Keeps lists of hooks by path and applies them while a model is being made. make_model() runs the
 * load hooks on the still editable data, gathers the instance hooks, then moves both into a const
 * Model.
 */
#include "engine/assets/model_hooks.hpp"

namespace engine {

void ModelHooks::add(const std::string& model_path, ModelHook hook) {
    hooks_[model_path].push_back(std::move(hook));
}

void ModelHooks::clear(const std::string& model_path) {
    hooks_.erase(model_path);
}

std::shared_ptr<const Model> ModelHooks::make_model(ModelData data) const {
    // Copied first, because the move on the next line may empty data.path.
    const std::string path = data.path;
    return make_model(std::move(data), path);
}

std::shared_ptr<const Model> ModelHooks::make_model(ModelData data, const std::string& asset_path) const {
    std::vector<InstanceHook> instance_hooks;
    auto found = hooks_.find(asset_path);
    if (found != hooks_.end()) {
        for (const ModelHook& hook : found->second) {
            // Each hook sees the edits of those before it. Either callback may be unset.
            if (hook.on_load) hook.on_load(data);
            // The model gets its own copy of the hook, so a later clear() does not change models
            // already made.
            if (hook.on_instance) instance_hooks.push_back(hook.on_instance);
        }
    }
    return std::make_shared<const Model>(std::move(data), std::move(instance_hooks));
}

}  // namespace engine
