#pragma kind surface
#pragma flags cull_disabled
// The two-sided form of weathered_baked.glsl, for model surfaces that draw both faces.
uniform sampler2D baked;
uniform sampler2D baked_normal;
uniform float normal_depth;
uniform sampler2D detail;
uniform sampler2D stain;
uniform vec4 tint;
uniform float detail_scale;
uniform float detail_strength;
uniform float streaks;
uniform float moss;
uniform float stain_strength;
uniform bool grain_from_uv;
uniform bool local_space;
uniform float ground_y;

void fragment(inout SurfaceData s) {
    vec3 colour = srgb_to_linear(texture(baked, s.uv).rgb);
    vec3 k = linear_to_srgb(tint.rgb);
    if (dot(k, k) < 1e-6) k = vec3(1.0);
    colour *= k;
    vec3 p = s.world_position;
    vec2 duv;
    if (local_space || grain_from_uv) {
        duv = s.uv * 4.0;
    } else {
        vec3 n = abs(s.normal);
        duv = n.x > n.z ? vec2(p.z, p.y) : vec2(p.x, p.y);
        if (n.y > 0.7) duv = p.xz;
    }
    float scale = max(detail_scale, 1e-3);
    vec3 d = srgb_to_linear(texture(detail, duv * scale).rgb);
    colour *= mix(vec3(1.0), d * 1.6, clamp(detail_strength, 0.0, 1.0));
    vec3 st = srgb_to_linear(texture(stain, duv * scale * 0.21).rgb);
    colour *= mix(vec3(1.0), st * 1.3, clamp(stain_strength * 0.6, 0.0, 1.0));
    if (!local_space) {
        // Rain streaks: thin vertical runs, darker near the top of each run.
        float run = texture(stain, vec2((p.x + p.z) * 0.37, p.y * 0.02)).r;
        colour *= 1.0 - streaks * 0.35 * smoothstep(0.45, 0.8, run);
        float height = max(p.y - ground_y, 0.0);
        float low = 1.0 - smoothstep(0.0, 2.5, height);
        float up = clamp(s.normal.y, 0.0, 1.0);
        float m = clamp(moss * (0.7 * low + 0.5 * up * up) * (0.5 + d.g), 0.0, 0.8);
        colour = mix(colour, vec3(0.16, 0.21, 0.08) * (0.6 + 0.8 * d.g), m);
    }
    if (normal_depth > 0.0) {
        // Without tangents the baked normal only shades its grooves: the further it leans, the darker.
        vec3 n = texture(baked_normal, s.uv).rgb * 2.0 - 1.0;
        colour *= 1.0 - clamp(normal_depth * 0.35 * (1.0 - n.z), 0.0, 0.5);
    }
    s.albedo = clamp(colour, 0.0, 1.0);
    s.roughness = 0.93;
}
