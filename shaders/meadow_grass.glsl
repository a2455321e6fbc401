#pragma kind surface
#pragma flags cull_disabled
// Meadow blades: the tuft's vertex colours under the season's tint, brighter towards the tip, with a
// gentle sway that grows with the height along the blade.
uniform vec4 season_tint;

void vertex(inout VertexData v) {
    float t = u_camera_position.w;
    float along = clamp(v.uv.y, 0.0, 1.0);
    v.position.x += sin(t * 1.7 + v.position.z * 9.0) * 0.012 * along * along;
    v.position.z += cos(t * 1.3 + v.position.x * 7.0) * 0.008 * along * along;
}

void fragment(inout SurfaceData s) {
    // The tint is a factor, sent as written.
    vec3 tint = season_tint.rgb;
    if (dot(tint, tint) < 1e-6) tint = vec3(1.0);
    s.albedo = srgb_to_linear(s.color.rgb) * mix(vec3(1.0), tint, 0.35 + 0.65 * s.uv.y) * (0.85 + 0.3 * s.uv.y);
    s.roughness = 0.9;
    s.specular = 0.15;
}
