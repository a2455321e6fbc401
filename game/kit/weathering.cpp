/*
 * Wood and stone share one first step, which tests for the files, loads the shader and two
 * textures and puts the textures into a new material; each then adds its own numbers. When that
 * step gives nullptr, it is passed straight on, so callers must be ready to do without the
 * material. Each successful call makes a separate material, so setting a parameter on one leaves
 * the others alone.
 */
#include "game/kit/weathering.hpp"

#include <string>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/files.hpp"
#include "engine/platform/features.hpp"

namespace vostrel {

namespace {

// The shader with its detail and stain, or nullptr. Existence is tested first, because loading a missing
// shader or texture logs a warning and a missing one here is ordinary.
std::shared_ptr<engine::ShaderMaterial> base_material(const char* detail_path, bool web) {
    // Returns before any file is looked for or loaded.
    if (web) return nullptr;
    // The shader is tested and loaded by its plain path, while the textures go through the asset
    // lookup for both steps.
    if (!engine::file_exists(WEATHERED_SHADER) || !engine::asset_exists(detail_path) ||
        !engine::asset_exists(STAIN_TEXTURE))
        return nullptr;
    std::shared_ptr<engine::Shader> shader = engine::Shader::load(WEATHERED_SHADER);
    std::shared_ptr<engine::Texture> detail = engine::Texture::load_png(engine::resolve_asset(detail_path));
    std::shared_ptr<engine::Texture> stain = engine::Texture::load_png(engine::resolve_asset(STAIN_TEXTURE));
    // A file that exists can still fail to load, so the results are tested again and no
    // half-filled material gets out.
    if (shader == nullptr || detail == nullptr || stain == nullptr) return nullptr;
    auto material = std::make_shared<engine::ShaderMaterial>(std::move(shader));
    material->set_param("detail", std::move(detail));
    material->set_param("stain", std::move(stain));
    return material;
}

}  // namespace

bool Weathering::is_web_build() { return engine::has_feature("web"); }

std::shared_ptr<engine::ShaderMaterial> Weathering::wood(engine::Color base, engine::Vector3 axis, double scale,
                                                         double dirt, bool web) {
    std::shared_ptr<engine::ShaderMaterial> material = base_material(WOOD_DETAIL_TEXTURE, web);
    if (material == nullptr) return nullptr;
    material->set_param("base", base);
    material->set_param("grain_axis", axis);
    // Narrowed so that the parameter is a float like the literals below.
    material->set_param("detail_scale", static_cast<float>(scale));
    material->set_param("detail_strength", 0.85f);
    material->set_param("stain_strength", 0.55f);
    material->set_param("dirt_height", static_cast<float>(dirt));
    material->set_param("top_fade", 0.35f);
    material->set_param("rough", 0.96f);
    return material;
}

std::shared_ptr<engine::ShaderMaterial> Weathering::stone(engine::Color base, std::shared_ptr<engine::Texture> bump,
                                                          double bump_uv, double scale, bool web) {
    std::shared_ptr<engine::ShaderMaterial> material = base_material(STONE_DETAIL_TEXTURE, web);
    if (material == nullptr) return nullptr;
    material->set_param("base", base);
    material->set_param("detail_scale", static_cast<float>(scale));
    material->set_param("detail_strength", 0.9f);
    // The stain is much fainter than on wood (0.15 against 0.55), the dirt height is fixed instead
    // of passed in, and no grain axis is set.
    material->set_param("stain_strength", 0.15f);
    material->set_param("dirt_height", 0.3f);
    material->set_param("top_fade", 0.1f);
    material->set_param("rough", 0.98f);
    // Tested before the move, which leaves bump empty. The single bump_uv serves both directions:
    // 2.0 becomes (2, 2).
    if (bump != nullptr) {
        material->set_param("bump", std::move(bump));
        const auto uv = static_cast<float>(bump_uv);
        material->set_param("bump_uv", engine::Vector2(uv, uv));
        material->set_param("bump_depth", 0.5f);
    }
    return material;
}

}  // namespace vostrel
