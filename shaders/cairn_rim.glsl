#pragma kind surface
// The cairn's blue spectral edges: a dark slate surface whose silhouette glows blue, brightest where the
// surface turns away from the eye. flash brightens it toward white (the hit flash every fighter material
// answers).
uniform float flash;

const vec3 SLATE = vec3(0.16, 0.19, 0.25);
const vec3 RIM_BLUE = vec3(0.35, 0.65, 1.0);

void fragment(inout SurfaceData s) {
    float facing = clamp(dot(normalize(s.normal), normalize(s.view_dir)), 0.0, 1.0);
    float rim = pow(1.0 - facing, 2.5);
    float f = clamp(flash, 0.0, 1.0);
    s.albedo = mix(SLATE, vec3(1.0), f);
    s.emission += RIM_BLUE * (0.25 + 1.6 * rim) + vec3(0.6 * f);
    s.roughness = 0.55;
    s.metallic = 0.0;
}
