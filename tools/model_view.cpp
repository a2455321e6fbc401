/*
 * Walks a loaded model's node tree to find its player or to change how its surfaces are drawn, and
 * lists a player's clips as text. The lookups just read, the colour switch edits the mesh nodes,
 * and no state is kept between calls.
 */
#include "tools/model_view.hpp"

#include <memory>
#include <vector>

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"

namespace vostrel {

engine::AnimationPlayer* first_animation_player(engine::Node& root) {
    engine::AnimationPlayer* found = nullptr;
    root.walk([&found](engine::Node& node) {
        if (found == nullptr) found = dynamic_cast<engine::AnimationPlayer*>(&node);
    });
    return found;
}

std::string join_clip_names(const engine::AnimationPlayer& player) {
    std::string out;
    for (const std::string& name : player.animation_list()) out += (out.empty() ? "" : ", ") + name;
    return out;
}

void use_vertex_colours(engine::Node& root) {
    root.walk([](engine::Node& node) {
        auto* mesh_node = dynamic_cast<engine::MeshInstance3D*>(&node);
        if (mesh_node == nullptr || !mesh_node->mesh()) return;
        for (int i = 0; i < mesh_node->mesh()->surface_count(); ++i) {
            auto standard = std::dynamic_pointer_cast<engine::StandardMaterial>(mesh_node->active_material(i));
            if (!standard) continue;
            // The flag goes on a copy because a material can be shared, and changing it in place
            // would alter its other users too. The override belongs to this node alone.
            std::shared_ptr<engine::StandardMaterial> copy = standard->copy();
            copy->vertex_color_use_as_albedo = true;
            mesh_node->set_surface_override_material(i, std::move(copy));
        }
    });
}

}  // namespace vostrel
