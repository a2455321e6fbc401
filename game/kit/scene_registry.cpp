/*
 * Keeps scene builders in a map keyed by the full scene path and looks them up.
 */
#include "game/kit/scene_registry.hpp"

#include <utility>

namespace vostrel {

void SceneRegistry::add(const std::string& path, engine::SceneFactory factory, std::vector<std::string> preload) {
    entries_[path] = Entry{std::move(factory), std::move(preload)};
}

const SceneRegistry::Entry* SceneRegistry::find(const std::string& path) const {
    const auto found = entries_.find(path);
    // An entry stored with an empty factory counts as absent, so has() is false for it as well.
    if (found == entries_.end() || !found->second.factory) return nullptr;
    return &found->second;
}

std::string SceneRegistry::file_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vostrel
