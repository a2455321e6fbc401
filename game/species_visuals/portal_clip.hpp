// The door's portal clip materials: shader materials of shaders/door_portal_clip.glsl (compiled into the
// program) with the parameters "color", "roughness_value", "metallic_value", "world_to_portal" and
// "flash". The door rig sets "world_to_portal" on every one it keeps in its clip list each frame.
#pragma once

#include <memory>

#include "engine/core/variant.hpp"

namespace engine {
class Shader;
class ShaderMaterial;
}  // namespace engine

namespace vostrel {

constexpr const char* PORTAL_CLIP_SHADER = "shaders/door_portal_clip.glsl";

// The one shader, made on first use from the embedded source.
std::shared_ptr<engine::Shader> portal_clip_shader();
// A new material without colour parameters.
std::shared_ptr<engine::ShaderMaterial> new_portal_clip_material();
// A new material of that colour, roughness and metallic value.
std::shared_ptr<engine::ShaderMaterial> new_portal_clip_material(engine::Color color, float roughness, float metallic);

}  // namespace vostrel
