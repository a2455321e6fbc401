// Weathered wood and stone: shader materials over shaders/weathered_prop.glsl with a detail texture and a
// stain. Nothing (nullptr) on the web build or when the shader or a texture is missing; no message then.
#pragma once

#include <memory>

#include "engine/core/variant.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"

namespace vostrel {

constexpr const char* WEATHERED_SHADER = "shaders/weathered_prop.glsl";
constexpr const char* WOOD_DETAIL_TEXTURE = "assets/ranch/barn_wood_detail.png";
constexpr const char* STONE_DETAIL_TEXTURE = "assets/ranch/stone_detail.png";
constexpr const char* STAIN_TEXTURE = "assets/ranch/barn_wood_stain.png";

class Weathering {
public:
    // `web` is this build's feature tag unless a test says otherwise.
    static std::shared_ptr<engine::ShaderMaterial> wood(engine::Color base,
                                                        engine::Vector3 axis = engine::Vector3(0, 0, 0),
                                                        double scale = 0.9, double dirt = 0.35,
                                                        bool web = is_web_build());
    // The three bump parameters are set only with a bump texture.
    static std::shared_ptr<engine::ShaderMaterial> stone(engine::Color base,
                                                         std::shared_ptr<engine::Texture> bump = nullptr,
                                                         double bump_uv = 2.0, double scale = 0.8,
                                                         bool web = is_web_build());

    static bool is_web_build();
};

}  // namespace vostrel
