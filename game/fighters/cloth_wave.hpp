// The cloth-wave material of the floating ghosts: the shader `shaders/cloth_wave.glsl` when that asset is
// present, with the source material's textures and the species' numbers as parameters; without it the
// caller keeps its own standard copy (which still flashes white).
#pragma once

#include <memory>

#include "engine/render/material.hpp"

namespace vostrel {

struct ClothWave {
    float normal_strength = 0.0f;  // used only with a normal texture
    float rough = 0.9f;
    float wave_amp = 0.045f;
    float wave_top = 2.0f;
    bool glow = false;
    engine::Color glow_col{0, 0, 0, 1};
    bool orm = false;  // "orm_tex" and "use_orm" from the source's roughness texture
};

// The shader material for a surface of `source`; nullptr when the shader asset is missing.
std::shared_ptr<engine::ShaderMaterial> cloth_wave_material(const engine::StandardMaterial& source,
                                                            const ClothWave& numbers);

}  // namespace vostrel
