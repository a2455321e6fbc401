// The scene inventory: in one line, what a scene will draw (visible meshes and multimeshes, their
// surfaces, the distinct materials) and how many material feature groups it uses: materials that differ
// only in colours, textures and numbers fall into one group.
#pragma once

#include <string>

namespace engine {
class Node;
}  // namespace engine

namespace vostrel {

class SceneAudit {
public:
    // Walks root's subtree, root included. Only meshes and multimeshes visible themselves and through
    // every ancestor count; an empty one (no mesh, no multimesh, no instances) is skipped, its children
    // still walked. Materials count by identity; next passes and overlays are counted too.
    static std::string summary(const engine::Node& root);
};

}  // namespace vostrel
