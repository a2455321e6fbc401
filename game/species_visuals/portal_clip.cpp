/*
 * Makes the door's clip materials, which all point at one shader object while each holds its own
 * parameter values.
 */
#include "game/species_visuals/portal_clip.hpp"

#include "engine/render/material.hpp"

namespace vostrel {

namespace shader_source {
extern const char* const DOOR_PORTAL_CLIP;
}

std::shared_ptr<engine::Shader> portal_clip_shader() {
    // Built by the first call and kept until the program ends; later calls return the same
    // pointer.
    static const std::shared_ptr<engine::Shader> shader =
        engine::Shader::from_source(PORTAL_CLIP_SHADER, shader_source::DOOR_PORTAL_CLIP);
    return shader;
}

std::shared_ptr<engine::ShaderMaterial> new_portal_clip_material() {
    return std::make_shared<engine::ShaderMaterial>(portal_clip_shader());
}

std::shared_ptr<engine::ShaderMaterial> new_portal_clip_material(engine::Color color, float roughness, float metallic) {
    // "world_to_portal" and "flash" stay unset here.
    std::shared_ptr<engine::ShaderMaterial> material = new_portal_clip_material();
    material->set_param("color", color);
    material->set_param("roughness_value", roughness);
    material->set_param("metallic_value", metallic);
    return material;
}

}  // namespace vostrel
