// The background sky: a triangle over the whole screen at the far plane; each pixel looks up the sky in
// its view direction (the procedural gradient, or a sky shader's `vec3 sky(vec3 eye_dir)`).

#ifdef VERTEX_STAGE
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
#endif

#ifdef FRAGMENT_STAGE
in vec2 v_ndc;
out vec4 frag_color;

uniform vec4 u_sky_top;        // linear, energy applied
uniform vec4 u_sky_horizon;
uniform vec4 u_ground_bottom;
uniform vec4 u_ground_horizon;
uniform vec4 u_sky_curves;     // sky curve, ground curve, sky rotation (radians), -

#ifdef USER_SHADER
#include_user
#else
vec3 sky(vec3 dir) {
    float y = clamp(dir.y, -1.0, 1.0);
    float c = abs(asin(y)) / (PI * 0.5);
    if (y >= 0.0) {
        float t = 1.0 - pow(1.0 - c, 1.0 / max(u_sky_curves.x, 0.001));
        return mix(u_sky_horizon.rgb, u_sky_top.rgb, t);
    }
    float t = 1.0 - pow(1.0 - c, 1.0 / max(u_sky_curves.y, 0.001));
    return mix(u_ground_horizon.rgb, u_ground_bottom.rgb, t);
}
#endif

void main() {
    vec4 world = u_inv_view_rotation_projection * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(world.xyz / world.w);
    float r = u_sky_curves.z;
    dir = vec3(cos(r) * dir.x - sin(r) * dir.z, dir.y, sin(r) * dir.x + cos(r) * dir.z);
    vec3 color = sky(dir);
    float fog = FRAME_FOG != 0 ? u_fog_params2.y : 0.0;
    color = mix(color, fog_color_towards(dir), fog);
    frag_color = vec4(finish_color(color), 1.0);
}
#endif
