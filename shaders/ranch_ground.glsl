#pragma kind surface
// The ranch's ground: the painted meadow stretched over the play area and tiled beyond it, the dirt
// texture worn into the three path lines and the oval before the barn door that the meadow keeps clear,
// all under the season's tint.
uniform sampler2D grass_texture;
uniform sampler2D dirt_texture;
uniform vec4 season_tint;

float seg_dist(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-4), 0.0, 1.0);
    return length(p - (a + ab * t));
}

void fragment(inout SurfaceData s) {
    vec2 p = s.world_position.xz;
    // The play area (x -68..64, z -36..44) takes the painting once; beyond it the painting repeats.
    vec2 area_uv = (p - vec2(-68.0, -36.0)) / vec2(132.0, 80.0);
    vec2 far_uv = p * 0.011;
    vec2 inside = step(vec2(0.0), area_uv) * step(area_uv, vec2(1.0));
    vec2 uv = mix(far_uv, area_uv, inside.x * inside.y);
    vec3 grass = srgb_to_linear(texture(grass_texture, uv).rgb);
    // Close detail so the painting does not smear at the camera's feet.
    grass *= 0.82 + 0.36 * srgb_to_linear(texture(grass_texture, p * 0.21).rgb).g;
    vec3 dirt = srgb_to_linear(texture(dirt_texture, p * 0.19).rgb);
    float d = min(seg_dist(p, vec2(0.0, -5.0), vec2(33.0, 6.0)),
                  min(seg_dist(p, vec2(0.0, -3.0), vec2(-10.5, 8.5)), seg_dist(p, vec2(0.0, -4.0), vec2(5.5, 15.5))));
    float path = 1.0 - smoothstep(0.7, 1.25, d);
    float oval = 1.0 - smoothstep(1.0, 1.3, length(vec2(0.22 * p.x, 0.32 * (p.y + 4.0))));
    float wear = max(path, oval);
    // The tint is a factor, sent as written.
    vec3 tint = season_tint.rgb;
    if (dot(tint, tint) < 1e-6) tint = vec3(1.0);
    s.albedo = mix(grass * tint, dirt, wear * 0.85);
    s.roughness = 0.95;
    s.specular = 0.2;
}
