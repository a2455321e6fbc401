/*
 * Supports the card checks with two kinds of evidence: which artwork is cached, as ids that can be
 * printed as a list, and whether a 3D card stays within the view however it is turned. The framing
 * is measured by really rotating the card and projecting its corners, so the card must be free to
 * move during the call; its rotation is restored afterwards.
 */
#include "tools/card_checks.hpp"

#include <cmath>

#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/render/aabb.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"

namespace vostrel {

std::vector<std::string> held_card_art(const engine::ResourceLoader& loader) {
    std::vector<std::string> out;
    for (std::string_view id : MonsterCards::ORDER) {
        if (loader.is_cached(MonsterCards::art_path(id))) out.emplace_back(id);
    }
    return out;
}

std::string id_list(const std::vector<std::string>& ids) {
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) out += (i == 0 ? "" : ", ") + ids[i];
    return out + "]";
}

CardFraming frame_card(engine::Node3D& card, const engine::Camera3D& camera) {
    CardFraming out;
    engine::AABBAccumulator bounds;
    for (engine::Node* child : card.children()) {
        const auto* mesh = dynamic_cast<const engine::MeshInstance3D*>(child);
        // The child's local transform puts its box in the card's space, so one union serves every
        // turn and only the card's own transform changes.
        if (mesh != nullptr) bounds.add(mesh->aabb().transformed(mesh->transform()));
    }
    const engine::AABB box = bounds.box();
    out.has_geometry = bounds.has_any() && glm::length(box.size) > 0.0f;
    // Leaving here keeps all counts at 0, so callers must look at has_geometry before reading 0
    // escapes as success.
    if (!out.has_geometry) return out;

    const engine::Vector2 view = camera.view_size();
    const engine::Vector3 kept = card.rotation();
    for (float pitch : FRAMING_PITCHES) {
        for (int step = 0; step < FRAMING_YAW_STEPS; ++step) {
            const float yaw = static_cast<float>(step) * 2.0f * engine::DEG_TO_RAD;
            card.set_rotation(engine::Vector3(pitch, yaw, kept.z));
            const engine::Transform3D placed = card.global_transform();
            for (int corner = 0; corner < 8; ++corner) {
                const engine::Vector3 local(corner & 1 ? box.end().x : box.position.x,
                                            corner & 2 ? box.end().y : box.position.y,
                                            corner & 4 ? box.end().z : box.position.z);
                const engine::Vector3 world = placed.xform(local);
                // A full run counts 5 * 180 * 8 = 7200 corners.
                ++out.corners;
                const engine::Vector2 pixel = camera.project_to_screen(world);
                // This test comes first because a point behind the camera can still project to a
                // plausible pixel. Each corner counts as invalid or escaped, not both.
                if (camera.is_position_behind(world) || !std::isfinite(pixel.x) || !std::isfinite(pixel.y)) {
                    ++out.invalid;
                } else if (pixel.x < 1.0f || pixel.y < 1.0f || pixel.x > view.x - 1.0f || pixel.y > view.y - 1.0f) {
                    ++out.escaped;
                }
            }
        }
    }
    card.set_rotation(kept);
    return out;
}

}  // namespace vostrel
