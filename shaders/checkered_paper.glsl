#pragma kind surface
// Checkered paper for the food truck's tray: two warm paper tones in a check laid in world space, so every
// panel of the tray shows the same squares, with a faint fibre grain and a dull finish.
float paper_hash(vec3 p) {
    return fract(sin(dot(floor(p), vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}

void fragment(inout SurfaceData s) {
    vec3 cell = floor(s.world_position * 7.0);
    float check = mod(cell.x + cell.y + cell.z, 2.0);
    vec3 light = srgb_to_linear(vec3(0.93, 0.87, 0.72));
    vec3 dark = srgb_to_linear(vec3(0.78, 0.25, 0.2));
    float grain = 0.94 + 0.06 * paper_hash(s.world_position * 160.0);
    s.albedo = mix(light, dark, check) * grain;
    s.roughness = 0.95;
    s.specular = 0.15;
}
