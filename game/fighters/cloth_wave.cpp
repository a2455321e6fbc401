/*
 * Builds the ghost's shader material from a standard material's textures and a set of numbers. The
 * shader comes first: if it can't be had, nothing is built and the result is null. Otherwise each
 * call makes a new material around one shared shader, so parameters can differ per surface.
 */
#include "game/fighters/cloth_wave.hpp"

#include <string>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/files.hpp"

namespace vostrel {

namespace {

constexpr const char* CLOTH_WAVE_PATH = "shaders/cloth_wave.glsl";

std::shared_ptr<engine::Shader> cloth_wave_shader() {
    if (!engine::asset_exists(CLOTH_WAVE_PATH)) return nullptr;
    // Read once per resolved file: every ghost shares one compiled shader.
    static std::string loaded_from;
    static std::shared_ptr<engine::Shader> shader;
    const std::string path = engine::resolve_asset(CLOTH_WAVE_PATH);
    // A null shader never counts as loaded, so after a null result the next call reads the file
    // again.
    if (shader && loaded_from == path) return shader;
    std::string code;
    if (!engine::read_file(path, code)) return nullptr;
    loaded_from = path;
    shader = engine::Shader::from_source("cloth_wave", code);
    return shader;
}

}  // namespace

std::shared_ptr<engine::ShaderMaterial> cloth_wave_material(const engine::StandardMaterial& source,
                                                            const ClothWave& numbers) {
    std::shared_ptr<engine::Shader> shader = cloth_wave_shader();
    if (!shader) return nullptr;
    auto cloth = std::make_shared<engine::ShaderMaterial>(shader);
    if (source.albedo_texture) cloth->set_param("albedo_tex", source.albedo_texture);
    if (source.normal_texture) {
        cloth->set_param("normal_tex", source.normal_texture);
        cloth->set_param("normal_strength", numbers.normal_strength);
    } else {
        // Without a normal texture the strength is zero, whatever `numbers.normal_strength` holds.
        cloth->set_param("normal_strength", 0.0f);
    }
    cloth->set_param("rough", numbers.rough);
    cloth->set_param("wave_amp", numbers.wave_amp);
    cloth->set_param("wave_top", numbers.wave_top);
    if (numbers.glow) cloth->set_param("glow_col", numbers.glow_col);
    if (numbers.orm && source.roughness_texture) {
        cloth->set_param("orm_tex", source.roughness_texture);
        cloth->set_param("use_orm", true);
    }
    // Fighter::flash later sets this same parameter to 0.8 and fades it back to 0.
    cloth->set_param("flash", 0.0f);
    return cloth;
}

}  // namespace vostrel
