#pragma kind surface
// The theatre's board floor: boards 1.12 wide running along z, each its own tone, dark seams between
// them, a fine speckle, and a soft rubbed wear strongest near the centre. p is the surface point's (x, z)
// in the floor's frame (world minus floor_origin; the floor is never turned).
//
// The hash of the board tone takes small inputs (board indices up to about 50), so that it is the same
// per position on every GPU; the speckle's cells are wrapped to 64 before hashing for the same reason.
uniform vec3 floor_origin;

float board_hash(vec2 q) { return fract(43758.5453 * sin(127.1 * q.x + 311.7 * q.y)); }

void fragment(inout SurfaceData s) {
    vec2 p = s.world_position.xz - floor_origin.xz;
    float grain = board_hash(mod(floor(95.0 * p), 64.0));
    float b = (p.x + 25.0) / 1.12;
    float tone = board_hash(vec2(floor(b), 4.0));
    float f = fract(b);
    float seam = 1.0 - smoothstep(0.006, 0.026, abs(f - 0.5));
    float rub = sin(7.0 * p.x + 0.6 * p.y) * sin(2.2 * p.y + 0.18 * p.x);
    vec2 spread = vec2(0.055 * p.x, 0.09 * p.y);
    float wear = smoothstep(0.45, 0.94, rub) * exp(-dot(spread, spread));
    vec3 base = mix(vec3(0.075, 0.079, 0.085), vec3(0.115, 0.112, 0.113), tone);
    vec3 albedo = base * (0.89 + 0.15 * grain) + vec3(0.018 * wear);
    albedo *= 1.0 - 0.19 * seam;
    s.albedo = albedo;
    s.roughness = 0.78 + 0.10 * grain - 0.12 * wear;
    s.specular = 0.26;
    s.metallic = 0.0;
}
