// The scene descriptions: each scene path ("scenes/ranch", ...) maps to one C++ builder that makes the
// scene's root node, with the asset paths the scene wants in memory before it is shown. Each scene's own
// subsystem registers its builder at start-up; a path with no builder gives no scene.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"

namespace vostrel {

constexpr const char* SCENE_RANCH = "scenes/ranch";
constexpr const char* SCENE_TOWN = "scenes/town";
constexpr const char* SCENE_BATTLE = "scenes/battle";
constexpr const char* SCENE_DISCGOLF = "scenes/discgolf";

class SceneRegistry {
public:
    struct Entry {
        engine::SceneFactory factory;
        std::vector<std::string> preload;
    };

    // Replaces an earlier registration of the same path.
    void add(const std::string& path, engine::SceneFactory factory, std::vector<std::string> preload = {});
    // Exact paths only (no extension, no prefix); nullptr when the path has no builder.
    const Entry* find(const std::string& path) const;
    bool has(const std::string& path) const { return find(path) != nullptr; }

    // The last component of a scene path ("scenes/ranch" gives "ranch").
    static std::string file_name(const std::string& path);

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace vostrel
