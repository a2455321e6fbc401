#pragma kind surface
#pragma flags unshaded cull_disabled blend_mix depth_draw_never shadows_off fog_off
// A flame on an upright quad (UV 0..1, v up from the base): a teardrop that narrows and flickers as it
// rises, yellow at its core and deep orange at its edge, fading out at the tip. Blended over what lies
// behind it by its own coverage, so crossed quads build a fuller fire without burning out to white.
// "phase" offsets the flicker so that neighbouring flames never move together.
uniform float phase;

void fragment(inout SurfaceData s) {
    float t = s.time * 1.0 + phase;
    vec2 uv = s.uv;
    float v = clamp(1.0 - uv.y, 0.0, 1.0);   // texture V runs downward: v = 0 at the base
    // The flame sways more toward its tip.
    float sway = (0.07 * sin(t * 5.3 + v * 6.0) + 0.035 * sin(t * 9.1 - v * 11.0)) * v;
    float x = (uv.x - 0.5 - sway) * 2.0;
    // Width of the teardrop at this height: full near the base, closing at the tip.
    float width = (1.0 - v) * (0.55 + 0.45 * sqrt(max(v, 0.0) * 4.0 / (1.0 + 3.0 * v)));
    width *= 0.92 + 0.08 * sin(t * 7.7 + v * 9.0);
    float body = 1.0 - smoothstep(width * 0.55, width, abs(x));
    float base = smoothstep(0.0, 0.08, v);
    float tip = 1.0 - smoothstep(0.55, 1.0, v);
    float core = (1.0 - smoothstep(0.0, width * 0.45, abs(x))) * (1.0 - smoothstep(0.1, 0.6, v));
    float mask = body * base * (0.35 + 0.65 * tip);
    vec3 edge = vec3(0.9, 0.22, 0.03);
    vec3 mid = vec3(1.0, 0.5, 0.1);
    vec3 hot = vec3(1.0, 0.78, 0.36);
    vec3 colour = mix(edge, mid, body * tip);
    colour = mix(colour, hot, core);
    s.albedo = colour;
    s.emission = vec3(0.0);
    s.alpha = mask;
}
