/*
 * Implements the data side of materials: copies and lookups, the standard material's settings as
 * an array, the reading of shader source, and sky colours worked out on the CPU. Shader::load
 * passes a file's text to from_source, which goes through it line by line, collecting kind, flags
 * and uniforms while it builds the body. ShaderMaterial stores its values by name, apart from the
 * shader that declares them. No GL calls are made here.
 */
#include "engine/render/material.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"

namespace engine {

namespace {

int as_int(bool value) { return value ? 1 : 0; }
// Gives the enumerator's position, such as 2 for CullMode::DISABLED, so reordering an enum changes
// the numbers in feature_settings. The overload above takes the bools.
template <typename E>
int as_int(E value) {
    return static_cast<int>(value);
}

// Strips the carriage return too, so files with Windows line ends match the same prefixes; a blank
// line gives an empty string.
std::string trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// White space separates words; commas are merely deleted. "a, b" gives two words, but "a,b" gives
// the single word "ab".
std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        word.erase(std::remove(word.begin(), word.end(), ','), word.end());
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

Color mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

std::shared_ptr<Material> StandardMaterial::duplicate() const { return copy(); }

// Tells whether a texture is set, not whether its feature is on: a normal map counts even while
// normal_enabled is false.
bool StandardMaterial::has_texture(TextureSlot slot) const {
    switch (slot) {
        case TextureSlot::ALBEDO: return albedo_texture != nullptr;
        case TextureSlot::NORMAL: return normal_texture != nullptr;
        case TextureSlot::ROUGHNESS: return roughness_texture != nullptr;
        case TextureSlot::METALLIC: return metallic_texture != nullptr;
        case TextureSlot::EMISSION: return emission_texture != nullptr;
        case TextureSlot::AMBIENT_OCCLUSION: return ao_texture != nullptr;
    }
    return false;
}

std::array<int, STANDARD_FEATURE_COUNT> StandardMaterial::feature_settings() const {
    // The order has to match the list in the header. An entry too many fails to compile, but one
    // too few leaves a zero at the end without any error.
    return {as_int(transparency),
            as_int(blend_mode),
            as_int(cull_mode),
            as_int(depth_draw_mode),
            as_int(shading_mode),
            as_int(diffuse_mode),
            as_int(specular_mode),
            as_int(vertex_color_use_as_albedo),
            as_int(texture_filter),
            as_int(texture_repeat),
            as_int(emission_enabled),
            as_int(emission_operator),
            as_int(normal_enabled),
            as_int(rim_enabled),
            as_int(clearcoat_enabled),
            as_int(anisotropy_enabled),
            as_int(ao_enabled),
            as_int(heightmap_enabled),
            as_int(heightmap_deep_parallax),
            as_int(subsurf_scatter_enabled),
            as_int(backlight_enabled),
            as_int(refraction_enabled),
            as_int(detail_enabled),
            as_int(billboard_mode),
            as_int(uv1_triplanar),
            as_int(uv2_triplanar),
            as_int(grow),
            as_int(proximity_fade_enabled),
            as_int(distance_fade_mode),
            as_int(alpha_antialiasing_mode),
            as_int(disable_receive_shadows),
            as_int(shadow_to_opacity),
            as_int(disable_ambient_light),
            as_int(disable_fog),
            as_int(no_depth_test),
            as_int(use_point_size),
            as_int(use_particle_trails),
            as_int(fixed_size)};
}

std::shared_ptr<Shader> Shader::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log_warn("[render] shader {} is missing", path);
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto shader = from_source(path, text.str());
    return shader;
}

std::shared_ptr<Shader> Shader::from_source(std::string name, std::string code) {
    auto shader = std::make_shared<Shader>();
    shader->resource_name = std::move(name);
    shader->code_ = std::move(code);
    std::istringstream lines(shader->code_);
    std::string line;
    std::ostringstream body;
    while (std::getline(lines, line)) {
        const std::string t = trim(line);
        if (t.rfind("#pragma kind", 0) == 0) {
            const std::vector<std::string> words = split_words(t.substr(12));
            const std::string kind = words.empty() ? "" : words[0];
            if (kind == "sky") {
                shader->kind_ = ShaderKind::SKY;
            } else if (kind == "canvas") {
                shader->kind_ = ShaderKind::CANVAS;
            } else {
                // A missing or unknown word also gives a surface shader.
                shader->kind_ = ShaderKind::SURFACE;
            }
            body << '\n';                // keeps line numbers of compiler messages right
            continue;
        }
        if (t.rfind("#pragma flags", 0) == 0) {
            for (std::string& flag : split_words(t.substr(13))) shader->flags_.push_back(std::move(flag));
            body << '\n';
            continue;
        }
        if (t.rfind("uniform ", 0) == 0) {
            // "uniform <type> <name>[ = default];" or with a precision word first.
            std::vector<std::string> words = split_words(t.substr(8));
            size_t at = 0;
            if (at < words.size() && (words[at] == "highp" || words[at] == "mediump" || words[at] == "lowp")) ++at;
            if (at + 1 < words.size()) {
                std::string uniform_name = words[at + 1];
                // Cuts off what is attached to the name: "tint;" and "tint=1.0;" give "tint", and
                // "points[4];" gives "points", so the array size is not recorded.
                const size_t cut = uniform_name.find_first_of(";[=");
                if (cut != std::string::npos) uniform_name = uniform_name.substr(0, cut);
                shader->uniforms_.push_back(Uniform{words[at], uniform_name});
            }
        }
        // Uniform lines are kept as well, since the GLSL compiler still needs the declarations;
        // the untrimmed line is written.
        body << line << '\n';
    }
    shader->body_ = body.str();
    return shader;
}

bool Shader::has_flag(const std::string& flag) const {
    return std::find(flags_.begin(), flags_.end(), flag) != flags_.end();
}

bool Shader::has_uniform(const std::string& name) const {
    return std::any_of(uniforms_.begin(), uniforms_.end(), [&](const Uniform& u) { return u.name == name; });
}

// The parameter map is copied, so set_param on one material does not affect the other; the shader
// and any textures among the values stay shared.
std::shared_ptr<Material> ShaderMaterial::duplicate() const { return std::make_shared<ShaderMaterial>(*this); }

// The pointer leads into the map: a later set_param with the same name changes the value behind
// it, and it must not outlive the material.
const ShaderValue* ShaderMaterial::param(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

std::shared_ptr<Material> ProceduralSkyMaterial::duplicate() const {
    return std::make_shared<ProceduralSkyMaterial>(*this);
}

Color ProceduralSkyMaterial::sample(Vector3 d) const {
    // Same curve as the sky shader: from the horizon colour, 1 - (1 - c)^(1 / curve) of the way to the
    // zenith (or the ground below), where c is the elevation as a fraction of 90 degrees.
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The clamp keeps rounding errors out of asin's undefined range. A zero vector counts as the
    // horizon and takes the sky branch.
    const float y = len > 0 ? std::clamp(d.y / len, -1.0f, 1.0f) : 0.0f;
    const float c = std::abs(std::asin(y)) / (PI / 2);
    if (y >= 0) {
        // The floor on the curve avoids dividing by zero. With the default 0.15 the exponent is
        // about 6.7, so at 9 degrees up c is 0.1 and t about 0.5: half the change to the zenith
        // colour happens near the horizon.
        const float t = 1.0f - std::pow(1.0f - c, 1.0f / std::max(sky_curve, 1e-3f));
        const Color col = mix(sky_horizon_color, sky_top_color, t);
        const float e = sky_energy_multiplier;
        return Color{col.r * e, col.g * e, col.b * e, 1};
    }
    // The default 0.02 gives an exponent of 50, so t is already about 0.64 at 1.8 degrees below
    // the horizon.
    const float t = 1.0f - std::pow(1.0f - c, 1.0f / std::max(ground_curve, 1e-3f));
    const Color col = mix(ground_horizon_color, ground_bottom_color, t);
    const float e = ground_energy_multiplier;
    // Energy scales the colour but not alpha, so channels may exceed 1.
    return Color{col.r * e, col.g * e, col.b * e, 1};
}

}  // namespace engine
