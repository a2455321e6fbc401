#pragma kind surface
// Roasted skin: a deep golden brown, darker in blotches where it crisped, with a buttery sheen.
float skin_wave(vec3 p) {
    return sin(p.x * 13.0 + sin(p.y * 7.0)) * sin(p.y * 11.0 + p.z * 9.0) * sin(p.z * 15.0 - p.x * 5.0);
}

void fragment(inout SurfaceData s) {
    vec3 golden = srgb_to_linear(vec3(0.72, 0.42, 0.17));
    vec3 crisp = srgb_to_linear(vec3(0.42, 0.2, 0.07));
    float blotch = smoothstep(0.05, 0.55, skin_wave(s.world_position * 2.0) * 0.5 + 0.5 * skin_wave(s.world_position * 4.3));
    s.albedo = mix(golden, crisp, blotch * 0.75);
    s.roughness = mix(0.38, 0.6, blotch);
    s.specular = 0.45;
}
