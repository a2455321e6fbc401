// Model load hooks, keyed by model path: when that model loads, its hooks edit the loaded data (clips,
// materials) once, before anyone gets the model, and attach components (a door or lamp rig) to each copy.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/model.hpp"

namespace engine {

struct ModelHook {
    // Once per load, on the main thread.
    std::function<void(ModelData& data)> on_load;
    // On each copy right after it is built.
    InstanceHook on_instance;
};

class ModelHooks {
public:
    // Several hooks on one path run in the order they were added.
    void add(const std::string& model_path, ModelHook hook);
    void clear(const std::string& model_path);
    bool has(const std::string& model_path) const { return hooks_.count(model_path) != 0; }

    // The shared model made from freshly loaded data, with the hooks of its path applied.
    std::shared_ptr<const Model> make_model(ModelData data) const;
    // As above with the hooks of `asset_path` ("assets/monsters/door.glb"), which the game names, whichever
    // search folder the file itself was read from.
    std::shared_ptr<const Model> make_model(ModelData data, const std::string& asset_path) const;

private:
    std::map<std::string, std::vector<ModelHook>> hooks_;
};

}  // namespace engine
