#include "game/kit/portrait_cutouts.hpp"

#include <string>

#include "engine/render/draw_list_2d.hpp"

namespace vostrel {

// Each body sets COLOR from UV (0..1 over the picture, y down): a head circle over shoulders that slope
// out to the bottom edge; outside that outline the alpha fades over a soft band.

std::string_view sable_portrait() {
    return R"(
    vec2 p = UV;
    float head = 1.0 - smoothstep(0.3, 0.4, distance(p, vec2(0.5, 0.38)));
    float half_width = mix(0.3, 0.52, smoothstep(0.58, 0.85, p.y));
    float body = (1.0 - smoothstep(half_width - 0.07, half_width, abs(p.x - 0.5))) *
                 smoothstep(0.58 - 0.08, 0.58 + 0.06, p.y);
    float base = smoothstep(0.0, 0.05, 1.0 - p.y);
    COLOR.a *= max(head, body) * base;
)";
}

std::string_view tobin_portrait() {
    return R"(
    vec2 p = UV;
    float head = 1.0 - smoothstep(0.32, 0.42, distance(p, vec2(0.5, 0.36)));
    float half_width = mix(0.34, 0.54, smoothstep(0.56, 0.85, p.y));
    float body = (1.0 - smoothstep(half_width - 0.07, half_width, abs(p.x - 0.5))) *
                 smoothstep(0.56 - 0.08, 0.56 + 0.06, p.y);
    float base = smoothstep(0.0, 0.05, 1.0 - p.y);
    COLOR.a *= max(head, body) * base;
)";
}

std::string_view lisbet_portrait() {
    return R"(
    vec2 p = UV;
    float head = 1.0 - smoothstep(0.28, 0.38, distance(p, vec2(0.5, 0.37)));
    float half_width = mix(0.28, 0.5, smoothstep(0.6, 0.85, p.y));
    float body = (1.0 - smoothstep(half_width - 0.07, half_width, abs(p.x - 0.5))) *
                 smoothstep(0.6 - 0.08, 0.6 + 0.06, p.y);
    float base = smoothstep(0.0, 0.05, 1.0 - p.y);
    COLOR.a *= max(head, body) * base;
)";
}

// Quimble's and Fergus's pictures come in their own proportions: the box sizes them by their aspect, and
// their outlines are broader.
std::string_view quimble_portrait() {
    return R"(
    vec2 p = UV;
    float head = 1.0 - smoothstep(0.34, 0.45, distance(p, vec2(0.5, 0.4)));
    float half_width = mix(0.36, 0.56, smoothstep(0.6, 0.85, p.y));
    float body = (1.0 - smoothstep(half_width - 0.07, half_width, abs(p.x - 0.5))) *
                 smoothstep(0.6 - 0.08, 0.6 + 0.06, p.y);
    float base = smoothstep(0.0, 0.05, 1.0 - p.y);
    COLOR.a *= max(head, body) * base;
)";
}

std::string_view fergus_portrait() {
    return R"(
    vec2 p = UV;
    float head = 1.0 - smoothstep(0.33, 0.44, distance(p, vec2(0.5, 0.39)));
    float half_width = mix(0.38, 0.56, smoothstep(0.58, 0.85, p.y));
    float body = (1.0 - smoothstep(half_width - 0.07, half_width, abs(p.x - 0.5))) *
                 smoothstep(0.58 - 0.08, 0.58 + 0.06, p.y);
    float base = smoothstep(0.0, 0.05, 1.0 - p.y);
    COLOR.a *= max(head, body) * base;
)";
}

std::shared_ptr<engine::ShaderMaterial2D> cutout_material(std::string_view program) {
    auto material = std::make_shared<engine::ShaderMaterial2D>();
    material->fragment = std::string(program);
    return material;
}

}  // namespace vostrel
