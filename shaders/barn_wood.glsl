#pragma kind surface
// Barn siding and structure timbers from a model: the model's own baked colour, roughened by a tiling
// grain detail and streaked by a broad stain that runs down the boards and gathers towards the ground.
uniform sampler2D baked;
uniform sampler2D baked_normal;
uniform float normal_depth;
uniform sampler2D baked_orm;
uniform bool use_orm;
uniform sampler2D detail;
uniform sampler2D stain;
uniform vec4 tint;
uniform float stain_strength;

void fragment(inout SurfaceData s) {
    vec3 colour = srgb_to_linear(texture(baked, s.uv).rgb);
    // The tint is a factor as written, not a colour: back from the linear light it arrives in.
    vec3 k = linear_to_srgb(tint.rgb);
    if (dot(k, k) < 1e-6) k = vec3(1.0);
    colour *= k;
    vec3 d = srgb_to_linear(texture(detail, s.uv * 3.0).rgb);
    colour *= mix(vec3(1.0), d * 1.6, 0.45);
    // The stain runs down the boards: stretched along the world's vertical, stronger low on the wall.
    vec2 streak = vec2(s.world_position.x * 0.11 + s.world_position.z * 0.07, s.world_position.y * 0.025);
    vec3 st = srgb_to_linear(texture(stain, streak).rgb);
    float low = 1.0 - smoothstep(0.0, 6.0, s.world_position.y);
    colour *= mix(vec3(1.0), st * 1.3, clamp(stain_strength * (0.6 + 0.4 * low), 0.0, 1.0));
    if (normal_depth > 0.0) {
        // Without tangents the baked normal only shades its grooves: the further it leans, the darker.
        vec3 n = texture(baked_normal, s.uv).rgb * 2.0 - 1.0;
        colour *= 1.0 - clamp(normal_depth * 0.35 * (1.0 - n.z), 0.0, 0.5);
    }
    float rough = 0.92;
    if (use_orm) {
        vec3 orm = texture(baked_orm, s.uv).rgb;
        colour *= mix(1.0, orm.r, 0.6);
        rough = clamp(orm.g, 0.35, 1.0);
    }
    s.albedo = clamp(colour, 0.0, 1.0);
    s.roughness = rough;
}
