#pragma kind surface
// Weathered wood and stone props: a tiling detail texture and a broad stain darken and vary the base
// colour, dirt gathers towards the bottom of the prop, and faces that look up are bleached by the sun.
// Planks run along grain_axis when one is given (world space); otherwise the mesh's own UVs are used.
uniform vec4 base;
uniform sampler2D detail;
uniform sampler2D stain;
uniform vec3 grain_axis;
uniform float detail_scale;
uniform float detail_strength;
uniform float stain_strength;
uniform float dirt_height;
uniform float top_fade;
uniform float rough;
// Stone only; a bump_depth of 0 (unset) leaves the surface flat.
uniform sampler2D bump;
uniform vec2 bump_uv;
uniform float bump_depth;

void fragment(inout SurfaceData s) {
    vec2 uv = s.uv;
    if (dot(grain_axis, grain_axis) > 1e-6) {
        vec3 along = normalize(grain_axis);
        vec3 across = abs(along.y) > 0.9 ? vec3(1.0, 0.0, 0.0) : normalize(cross(along, vec3(0.0, 1.0, 0.0)));
        uv = vec2(dot(s.world_position, across), dot(s.world_position, along));
    }
    vec3 d = srgb_to_linear(texture(detail, uv * max(detail_scale, 1e-3)).rgb);
    vec3 st = srgb_to_linear(texture(stain, uv * max(detail_scale, 1e-3) * 0.23).rgb);
    vec3 colour = base.rgb;
    colour *= mix(vec3(1.0), d * 1.6, detail_strength);
    colour *= mix(vec3(1.0), st * 1.3, stain_strength);
    if (bump_depth > 0.0) {
        float h = texture(bump, uv * bump_uv).r;
        colour *= 1.0 - bump_depth * 0.4 * (1.0 - h);
    }
    float height = s.world_position.y;
    float dirt = dirt_height > 0.0 ? 1.0 - smoothstep(0.0, dirt_height, height) : 0.0;
    colour *= 1.0 - 0.45 * dirt;
    float up = clamp(s.normal.y, 0.0, 1.0);
    colour = mix(colour, vec3(dot(colour, vec3(0.3333))) * 1.25, top_fade * up * up);
    s.albedo = clamp(colour, 0.0, 1.0);
    s.roughness = rough;
}
