/*
 * Turns light nodes into LightItems appended to the frame's list. Each collect() starts from
 * base_item(), which fills in the colour, placement and shadow settings common to the three kinds,
 * and then adds the kind and its own fields.
 */
#include "engine/scene3d/light3d.hpp"

#include <glm/geometric.hpp>

namespace engine {

LightItem Light3D::base_item(const Transform3D& global) const {
    LightItem item;
    item.color = light_color;
    item.energy = light_energy;
    item.specular = light_specular;
    item.position = global.origin;
    // The light points along the node's -Z; normalising removes the node's scale from the
    // direction.
    item.direction = glm::normalize(-global.basis[2]);
    item.shadow = shadow_enabled;
    item.shadow_bias = shadow_bias;
    item.shadow_normal_bias = shadow_normal_bias;
    item.shadow_blur = shadow_blur;
    return item;
}

void DirectionalLight3D::collect(RenderFrame& frame, const Transform3D& global) const {
    LightItem item = base_item(global);
    item.kind = LightKind::DIRECTIONAL;
    item.shadow_max_distance = directional_shadow_max_distance;
    item.shadow_mode = directional_shadow_mode;
    // The splits are copied whatever the shadow mode is.
    item.shadow_splits[0] = directional_shadow_split_1;
    item.shadow_splits[1] = directional_shadow_split_2;
    item.shadow_splits[2] = directional_shadow_split_3;
    frame.lights.push_back(item);
}

void OmniLight3D::collect(RenderFrame& frame, const Transform3D& global) const {
    LightItem item = base_item(global);
    item.kind = LightKind::OMNI;
    // The range is passed on as set, so scaling the node does not enlarge the lit area.
    item.range = omni_range;
    item.attenuation = omni_attenuation;
    frame.lights.push_back(item);
}

void SpotLight3D::collect(RenderFrame& frame, const Transform3D& global) const {
    LightItem item = base_item(global);
    item.kind = LightKind::SPOT;
    item.range = spot_range;
    item.attenuation = spot_attenuation;
    item.spot_angle_degrees = spot_angle;
    // The names cross here: the item's spot_attenuation takes the angular falloff, while the
    // node's spot_attenuation went into attenuation above.
    item.spot_attenuation = spot_angle_attenuation;
    frame.lights.push_back(item);
}

}  // namespace engine
