#pragma kind surface
// Baked crumb: a grainy mix of a dark and a light crumb colour from a position noise, rough and dull.
// Both colours arrive in linear light; an unset colour (all zero) takes the golden crust's own.
uniform vec4 crumb_dark;
uniform vec4 crumb_light;

float crumb_hash(vec3 p) {
    return fract(sin(dot(floor(p), vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}

void fragment(inout SurfaceData s) {
    vec3 dark = dot(crumb_dark.rgb, crumb_dark.rgb) > 1e-8 ? crumb_dark.rgb : srgb_to_linear(vec3(0.55, 0.36, 0.17));
    vec3 light = dot(crumb_light.rgb, crumb_light.rgb) > 1e-8 ? crumb_light.rgb : srgb_to_linear(vec3(0.84, 0.66, 0.4));
    vec3 p = s.world_position * 38.0;
    float grain = 0.6 * crumb_hash(p) + 0.4 * crumb_hash(p * 0.37 + 5.1);
    s.albedo = mix(dark, light, smoothstep(0.15, 0.85, grain));
    s.roughness = 0.92;
    s.specular = 0.2;
}
