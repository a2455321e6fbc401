// The background sky at the far plane; each point looks up the sky in its view direction (the procedural
// gradient, or a sky shader's `vec3 sky(vec3 eye_dir)`).
//
// A sky shader runs for every pixel of one triangle over the whole screen. The procedural gradient is
// smooth, so it is worked out at the corners of a grid over the screen (SKY_GRID_COLUMNS x SKY_GRID_ROWS
// cells, drawn indexed) and blended between them: a software rasteriser then spends on a sky pixel about
// what it spends on a flat one. The gradient has two branches that meet at the horizon in different
// colours (the sky's and the ground's horizon colours); each corner gives both, and each pixel takes the
// branch on its own side of the horizon, so that the edge stays sharp.

#ifndef USER_SHADER
#define SKY_PER_VERTEX
#endif

uniform vec4 u_sky_top;        // linear, energy applied
uniform vec4 u_sky_horizon;
uniform vec4 u_ground_bottom;
uniform vec4 u_ground_horizon;
uniform vec4 u_sky_curves;     // sky curve, ground curve, sky rotation (radians), -

#ifdef SKY_PER_VERTEX
// The procedural gradient's two branches at height y of the view direction: above the horizon (y >= 0)
// and below it.
vec3 sky_above(float y) {
    float c = asin(clamp(y, 0.0, 1.0)) / (PI * 0.5);
    float t = 1.0 - pow(max(1.0 - c, 0.0), 1.0 / max(u_sky_curves.x, 0.001));
    return mix(u_sky_horizon.rgb, u_sky_top.rgb, t);
}

vec3 sky_below(float y) {
    float c = -asin(clamp(y, -1.0, 0.0)) / (PI * 0.5);
    float t = 1.0 - pow(max(1.0 - c, 0.0), 1.0 / max(u_sky_curves.y, 0.001));
    return mix(u_ground_horizon.rgb, u_ground_bottom.rgb, t);
}
#endif

// The view direction through a point of the screen, turned by the sky's rotation.
vec3 view_direction(vec4 world) {
    vec3 dir = normalize(world.xyz / world.w);
    float r = u_sky_curves.z;
    return vec3(cos(r) * dir.x - sin(r) * dir.z, dir.y, sin(r) * dir.x + cos(r) * dir.z);
}

// Fog over the sky, the tone mapper and the display encoding.
vec3 finish_sky(vec3 color, vec3 dir) {
    float fog = FRAME_FOG != 0 ? u_fog_params2.y : 0.0;
    return finish_color(mix(color, fog_color_towards(dir), fog));
}

#ifdef VERTEX_STAGE
#ifdef SKY_PER_VERTEX
// The screen point's direction before its division (linear across the screen, so that each pixel finds
// its side of the horizon exactly), and both branches' finished colours.
out vec4 v_world;
out vec3 v_above;
out vec3 v_below;
void main() {
    vec2 cell = vec2(float(gl_VertexID % (SKY_GRID_COLUMNS + 1)), float(gl_VertexID / (SKY_GRID_COLUMNS + 1)));
    vec2 p = cell / vec2(float(SKY_GRID_COLUMNS), float(SKY_GRID_ROWS)) * 2.0 - 1.0;
    vec4 world = u_inv_view_rotation_projection * vec4(p, 1.0, 1.0);
    vec3 dir = view_direction(world);
    v_world = world;
    v_above = finish_sky(sky_above(dir.y), dir);
    v_below = finish_sky(sky_below(dir.y), dir);
    gl_Position = vec4(p, 1.0, 1.0);
}
#else
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
#endif
#endif

#ifdef FRAGMENT_STAGE
out vec4 frag_color;
#ifdef SKY_PER_VERTEX
in vec4 v_world;
in vec3 v_above;
in vec3 v_below;
void main() {
    // The sign of the direction's height: of y over w, without the division.
    frag_color = vec4(v_world.y * v_world.w >= 0.0 ? v_above : v_below, 1.0);
}
#else
in vec2 v_ndc;

#include_user

void main() {
    vec3 dir = view_direction(u_inv_view_rotation_projection * vec4(v_ndc, 1.0, 1.0));
    frag_color = vec4(finish_sky(sky(dir), dir), 1.0);
}
#endif
#endif
