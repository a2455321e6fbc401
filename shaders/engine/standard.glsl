// The standard lit surface, also the frame of shader materials (their `fragment` and `vertex` functions
// take the place of the include_user lines) and of the shadow depth pass (SHADOW_PASS). Front faces wind
// clockwise. Each draw's program runs over the omni and spot lights that reach it (DRAW_OMNI_LIGHTS and
// DRAW_SPOT_LIGHTS places), which it gets as uniforms of its own.

const int F_ALBEDO_TEX = 1;
const int F_VERTEX_COLOR = 2;
const int F_NORMAL_MAP = 4;
const int F_EMISSION_TEX = 8;
const int F_UNSHADED = 16;
const int F_ALPHA_SCISSOR = 32;
const int F_TRIPLANAR = 64;
const int F_WORLD_TRIPLANAR = 128;
const int F_RIM = 256;
const int F_CLEARCOAT = 512;
const int F_NO_FOG = 1024;
const int F_NO_SHADOWS = 2048;
const int F_BILLBOARD = 4096;
const int F_BILLBOARD_Y = 8192;
const int F_FIXED_SIZE = 16384;
const int F_ROUGHNESS_TEX = 32768;
const int F_METALLIC_TEX = 65536;
const int F_TRANSPARENT = 131072;
const int F_NO_AMBIENT = 262144;
const int F_DOUBLE_SIDED = 524288;
const int F_EMISSION = 1048576;
const int F_ONE_CASCADE = 2097152;
const int F_UNIT_ATTENUATION = 4194304;
const int F_ONE_SHADOW_TAP = 8388608;   // a far stand-in: FRAME_SHADOW_TAPS is 1 for it
const int F_NO_SPECULAR = 16777216;     // no highlight: turned off, or nothing to reflect with

// The material's switches are compiled in (MATERIAL_FLAGS), so that the shader holds only the code
// a material uses: a software rasteriser runs both sides of every branch.
const int u_flags = MATERIAL_FLAGS;
#if (MATERIAL_FLAGS & 64) != 0
#define LOCAL_VARYINGS                 // triplanar mapping in the object's own space needs them
#endif
// Where the sun's shadow is looked up, its map coordinates are affine in the world position (the cascades'
// projections are orthographic): worked out per vertex and interpolated, which is exact, so that a pixel
// pays only for its taps. A draw within one cascade gets its final coordinates; others get the point and
// its normal in the sun's view and the view depth that picks the cascade.
#if FRAME_SHADOW > 0 && (MATERIAL_FLAGS & (16 | 2048)) == 0 && !defined(SHADOW_PASS)
#define SHADOW_VARYINGS
#endif
#if defined(SHADOW_VARYINGS) && (MATERIAL_FLAGS & 2097152) != 0
// The draw lies within one cascade of the sun's shadow: its scale and offset, and its tile of the atlas.
uniform vec4 u_draw_cascade_scale;
uniform vec4 u_draw_cascade_offset;
uniform vec4 u_draw_cascade_tile;              // min xy, max xy
#endif
uniform mat4 u_model;
uniform mat3 u_normal_matrix;  // the inverse transpose of the node's basis
uniform float u_instance_grow; // instances grown about their origin (thinned far ground cover)
uniform vec4 u_uv1_scale;      // xyz scale, w triplanar sharpness
uniform vec4 u_uv1_offset;

struct VertexData {
    vec3 position;             // the mesh's own space, before the node's transform
    vec3 normal;
    vec2 uv;
    vec4 color;
};

struct SurfaceData {
    vec3 albedo;
    float alpha;
    vec3 normal;               // world space
    float roughness;
    float metallic;
    float specular;
    vec3 emission;
    vec2 uv;
    vec4 color;
    vec3 world_position;
    vec3 view_dir;             // from the surface toward the eye
    float time;
};

#ifdef VERTEX_STAGE
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_instance0;  // rows of the instance's 3x4 transform
layout(location = 5) in vec4 a_instance1;
layout(location = 6) in vec4 a_instance2;
layout(location = 7) in vec4 a_instance_color;
#ifdef SKINNED
layout(location = 8) in vec4 a_joints;
layout(location = 9) in vec4 a_weights;
uniform vec4 u_joints[MAX_SKIN_JOINTS * 3];  // rows of each joint's 3x4 transform, in the skeleton's space
uniform int u_joint_count;
#endif

out vec3 v_world_position;
out vec3 v_world_normal;
#ifdef LOCAL_VARYINGS
out vec3 v_local_position;
out vec3 v_local_normal;
#endif
out vec2 v_uv;
out vec4 v_color;
#ifdef SHADOW_VARYINGS
#if (MATERIAL_FLAGS & 2097152) != 0
out vec3 v_shadow_coord;
#else
out vec3 v_shadow_seen;
out vec3 v_shadow_normal;
out float v_view_depth;
#endif
#endif

#ifdef USER_SHADER
#include_user
#endif

void main() {
    VertexData v;
    v.position = a_position;
    v.normal = a_normal;
    v.uv = a_uv;
    v.color = a_color * a_instance_color;
#ifdef SKINNED
    // The weighted sum of the joints' transforms; a joint the draw has no transform for counts as none.
    float total = a_weights.x + a_weights.y + a_weights.z + a_weights.w;
    if (total > 0.0) {
        vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
        for (int k = 0; k < 4; ++k) {
            float w = a_weights[k] / total;
            int j = int(a_joints[k] + 0.5);
            if (j < u_joint_count) {
                r0 += u_joints[j * 3] * w;
                r1 += u_joints[j * 3 + 1] * w;
                r2 += u_joints[j * 3 + 2] * w;
            } else {
                r0 += vec4(w, 0.0, 0.0, 0.0);
                r1 += vec4(0.0, w, 0.0, 0.0);
                r2 += vec4(0.0, 0.0, w, 0.0);
            }
        }
        vec4 p = vec4(v.position, 1.0);
        v.position = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
        v.normal = vec3(dot(r0.xyz, v.normal), dot(r1.xyz, v.normal), dot(r2.xyz, v.normal));
        float n = length(v.normal);
        if (n > 0.0) v.normal /= n;
    }
#endif
#if defined(USER_SHADER) && defined(USER_VERTEX)
    vertex(v);
#endif
    // The instance's rows, then the node: cheaper than building the product matrix per vertex.
    vec4 local = vec4(v.position * u_instance_grow, 1.0);
    vec3 placed = vec3(dot(a_instance0, local), dot(a_instance1, local), dot(a_instance2, local));
    vec4 world = u_model * vec4(placed, 1.0);
    vec3 placed_normal = vec3(dot(a_instance0.xyz, v.normal), dot(a_instance1.xyz, v.normal),
                              dot(a_instance2.xyz, v.normal));
    vec3 world_normal = u_normal_matrix * placed_normal;
    if ((u_flags & (F_BILLBOARD | F_BILLBOARD_Y)) != 0) {
        mat4 instance = mat4(vec4(a_instance0.x, a_instance1.x, a_instance2.x, 0.0),
                             vec4(a_instance0.y, a_instance1.y, a_instance2.y, 0.0),
                             vec4(a_instance0.z, a_instance1.z, a_instance2.z, 0.0),
                             vec4(a_instance0.w, a_instance1.w, a_instance2.w, 1.0));
        mat4 model = u_model * instance;
        mat3 basis = mat3(model);
        vec3 scale = vec3(length(basis[0]), length(basis[1]), length(basis[2]));
        vec3 origin = (model * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
        vec4 center = u_view * vec4(origin, 1.0);
        vec3 offset = v.position * scale;
        if ((u_flags & F_FIXED_SIZE) != 0) offset *= -center.z;
        mat3 inv_view = transpose(mat3(u_view));
        if ((u_flags & F_BILLBOARD) != 0) {
            world = vec4(origin + inv_view * offset, 1.0);
            world_normal = inv_view[2];
        } else {
            // Upright, turned about world +Y toward the eye.
            vec3 to_eye = u_camera_position.xyz - origin;
            to_eye.y = 0.0;
            vec3 back = length(to_eye) > 1e-5 ? normalize(to_eye) : inv_view[2];
            vec3 right = normalize(cross(vec3(0.0, 1.0, 0.0), back));
            world = vec4(origin + right * offset.x + vec3(0.0, offset.y, 0.0) + back * offset.z, 1.0);
            world_normal = back;
        }
    }
    v_world_position = world.xyz;
    v_world_normal = world_normal;
#ifdef LOCAL_VARYINGS
    v_local_position = v.position;
    v_local_normal = v.normal;
#endif
    v_uv = v.uv * u_uv1_scale.xy + u_uv1_offset.xy;
    v_color = v.color;
#ifdef SHADOW_VARYINGS
    vec3 seen = (u_shadow_view * world).xyz;
    vec3 seen_normal = mat3(u_shadow_view) * normalize(world_normal);
#if (MATERIAL_FLAGS & 2097152) != 0
    v_shadow_coord = (seen + seen_normal * u_draw_cascade_scale.w) * u_draw_cascade_scale.xyz + u_draw_cascade_offset.xyz;
#else
    v_shadow_seen = seen;
    v_shadow_normal = seen_normal;
    v_view_depth = -(u_view * world).z;
#endif
#endif
    gl_Position = u_view_projection * world;
}
#endif

#ifdef FRAGMENT_STAGE
in vec3 v_world_position;
in vec3 v_world_normal;
#ifdef LOCAL_VARYINGS
in vec3 v_local_position;
in vec3 v_local_normal;
#endif
in vec2 v_uv;
in vec4 v_color;
#ifdef SHADOW_VARYINGS
#if (MATERIAL_FLAGS & 2097152) != 0
in vec3 v_shadow_coord;
#else
in vec3 v_shadow_seen;
in vec3 v_shadow_normal;
in float v_view_depth;
#endif
#endif
out vec4 frag_color;

uniform vec4 u_albedo;         // linear rgb, alpha
uniform vec4 u_pbr;            // roughness, metallic, specular, normal scale
uniform vec4 u_emission;       // linear rgb * energy
uniform vec4 u_rim;            // rim, tint, clearcoat, clearcoat roughness
uniform vec4 u_misc;           // alpha scissor threshold, emission operator (1 multiply), -, -
uniform vec4 u_roughness_channel;
uniform vec4 u_metallic_channel;
uniform sampler2D u_albedo_texture;
uniform sampler2D u_normal_texture;
uniform sampler2D u_emission_texture;
uniform sampler2D u_roughness_texture;
uniform sampler2D u_metallic_texture;
uniform highp sampler2DShadow u_shadow_map;
#define DRAW_LIGHTS (DRAW_OMNI_LIGHTS + DRAW_SPOT_LIGHTS)
#if DRAW_LIGHTS > 0
// The omni lights that reach this draw, then its spot lights; unused places reach nothing.
uniform vec4 u_light_position[DRAW_LIGHTS];    // xyz; w = range
uniform vec4 u_light_color[DRAW_LIGHTS];       // linear rgb * energy; w = specular
uniform vec4 u_light_direction[DRAW_LIGHTS];   // spot axis; w = cos(cone angle)
uniform vec4 u_light_params[DRAW_LIGHTS];      // attenuation, spot attenuation
#endif

#ifdef USER_SHADER
#include_user
#endif

bool has(int flag) { return (u_flags & flag) != 0; }

// Texture lookup: the mesh UVs, or three planar projections blended by the normal (triplanar).
vec4 sample_surface(sampler2D tex, vec2 uv) {
#ifndef LOCAL_VARYINGS
    return texture(tex, uv);
#else
    bool world = has(F_WORLD_TRIPLANAR);
    vec3 p = (world ? v_world_position : v_local_position) * u_uv1_scale.xyz + u_uv1_offset.xyz;
    vec3 n = abs(normalize(world ? v_world_normal : v_local_normal));
    vec3 w = pow(n, vec3(max(u_uv1_scale.w, 0.001)));
    w /= max(w.x + w.y + w.z, 1e-5);
    return texture(tex, p.zy * vec2(-1.0, -1.0)) * w.x + texture(tex, p.xz) * w.y +
           texture(tex, p.xy * vec2(1.0, -1.0)) * w.z;
#endif
}

float shadow_factor() {
#ifndef SHADOW_VARYINGS
    return 1.0;
#else
#if (MATERIAL_FLAGS & 2097152) != 0
    vec3 coord = v_shadow_coord;
    vec2 tile_min = u_draw_cascade_tile.xy;
    vec2 tile_max = u_draw_cascade_tile.zw;
#else
    // The nearest cascade that reaches this point; beyond the last one there is no shadow. Chosen with
    // fixed indices and few values: a software rasteriser reads a uniform array at a per-pixel index lane
    // by lane, and selects every value of every cascade it passes.
    float depth = v_view_depth;
    if (depth > u_cascade_ends[FRAME_SHADOW - 1]) return 1.0;
    vec4 scale = u_cascade_scale[FRAME_SHADOW - 1];
    vec3 offset = u_cascade_offset[FRAME_SHADOW - 1].xyz;
    // Each cascade owns a tile of the atlas: [0, 1] for one map, quarters for cascades.
    vec2 tile_min = FRAME_SHADOW == 1 ? vec2(0.0) : vec2(float((FRAME_SHADOW - 1) % 2), float((FRAME_SHADOW - 1) / 2)) * 0.5;
    for (int i = FRAME_SHADOW - 2; i >= 0; --i) {
        if (depth <= u_cascade_ends[i]) {
            scale = u_cascade_scale[i];
            offset = u_cascade_offset[i].xyz;
            tile_min = vec2(float(i % 2), float(i / 2)) * 0.5;
        }
    }
    vec2 tile_max = tile_min + (FRAME_SHADOW == 1 ? 1.0 : 0.5);
    vec3 coord = (v_shadow_seen + v_shadow_normal * scale.w) * scale.xyz + offset;
#endif
    if (any(lessThanEqual(coord.xy, tile_min)) || any(greaterThanEqual(coord.xy, tile_max)) || coord.z >= 1.0) return 1.0;
    coord.z -= u_shadow_params.z;
    const int taps = FRAME_SHADOW_TAPS;
    if (taps <= 1) return texture(u_shadow_map, coord);
    float texel = u_shadow_params.y * u_shadow_params.w;
    float sum = 0.0;
    if (taps <= 4) {
        sum += texture(u_shadow_map, coord + vec3(-0.5, -0.5, 0.0) * texel);
        sum += texture(u_shadow_map, coord + vec3(0.5, -0.5, 0.0) * texel);
        sum += texture(u_shadow_map, coord + vec3(-0.5, 0.5, 0.0) * texel);
        sum += texture(u_shadow_map, coord + vec3(0.5, 0.5, 0.0) * texel);
        return sum * 0.25;
    }
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) sum += texture(u_shadow_map, coord + vec3(float(x), float(y), 0.0) * texel);
    }
    return sum / 9.0;
#endif
}

// One light's share: diffuse, a normalised Blinn-Phong highlight, rim and clearcoat.
vec3 light_share(SurfaceData s, vec3 L, vec3 radiance, float specular_amount) {
    vec3 N = s.normal;
    vec3 V = s.view_dir;
    float ndl = max(dot(N, L), 0.0);
    vec3 result = vec3(0.0);
    if (ndl > 0.0) {
        vec3 lit = s.albedo * (1.0 - s.metallic);
#if (MATERIAL_FLAGS & 16777216) == 0
        vec3 H = normalize(L + V);
        float ndh = max(dot(N, H), 0.0);
        float shininess = exp2(11.0 * (1.0 - clamp(s.roughness, 0.0, 1.0))) + 1.0;
        vec3 f0 = mix(vec3(0.08 * s.specular), s.albedo, s.metallic);
        vec3 spec = f0 * pow(ndh, shininess) * (shininess + 2.0) / 8.0;
        lit += spec * specular_amount * 2.0;
#endif
        result = lit * ndl * radiance;
#if (MATERIAL_FLAGS & 16777216) == 0
        if (has(F_CLEARCOAT)) {
            float cc_shine = exp2(11.0 * (1.0 - clamp(u_rim.w, 0.0, 1.0))) + 1.0;
            result += vec3(0.04) * u_rim.z * pow(ndh, cc_shine) * (cc_shine + 2.0) / 8.0 * ndl * radiance;
        }
#endif
    }
    if (has(F_RIM)) {
        float ndv = max(dot(N, V), 0.0);
        float rim = pow(max(1e-4, 1.0 - ndv), max(0.0, (1.0 - s.roughness) * 16.0));
        result += rim * u_rim.x * mix(vec3(1.0), s.albedo, u_rim.y) * radiance * max(dot(N, L) * 0.5 + 0.5, 0.0);
    }
    return result;
}

#if DRAW_LIGHTS > 0
// A point or spot light's share; `spot` is constant in each loop, so omni lights carry no cone code.
vec3 point_light(SurfaceData s, int i, bool spot) {
    vec3 to_light = u_light_position[i].xyz - s.world_position;
    float dist = length(to_light);
    float range = u_light_position[i].w;
    vec3 L = to_light / max(dist, 1e-5);
    float nd = dist / range;
    nd *= nd;
    nd *= nd;
    float window = max(1.0 - nd, 0.0);
#if (MATERIAL_FLAGS & 4194304) != 0
    float atten = window * window / max(dist, 0.0001);
#else
    float atten = window * window * pow(max(dist, 0.0001), -u_light_params[i].x);
#endif
    if (spot) {
        float cone_cos = u_light_direction[i].w;
        float scos = max(dot(-L, u_light_direction[i].xyz), cone_cos);
        float spot_rim = max(0.0001, (1.0 - scos) / max(1.0 - cone_cos, 1e-5));
        atten *= 1.0 - pow(spot_rim, u_light_params[i].y);
    }
    if (dist >= range) return vec3(0.0);
    return light_share(s, L, u_light_color[i].rgb * atten, u_light_color[i].w);
}
#endif

vec3 ambient_light(vec3 N) {
    vec3 sky = mix(u_ambient_sky_down.rgb, u_ambient_sky_up.rgb, N.y * 0.5 + 0.5);
    return mix(u_ambient_color.rgb, sky, u_ambient_color.w);
}

void main() {
    SurfaceData s;
    s.uv = v_uv;
    s.color = v_color;
    s.world_position = v_world_position;
    s.view_dir = normalize(u_camera_position.xyz - v_world_position);
    s.time = u_camera_position.w;
    vec3 N = normalize(v_world_normal);
    if (has(F_DOUBLE_SIDED) && !gl_FrontFacing) N = -N;
    s.albedo = u_albedo.rgb;
    s.alpha = u_albedo.a;
    if (has(F_ALBEDO_TEX)) {
        vec4 t = sample_surface(u_albedo_texture, v_uv);
        s.albedo *= srgb_to_linear(t.rgb);
        s.alpha *= t.a;
    }
    if (has(F_VERTEX_COLOR)) {
        s.albedo *= v_color.rgb;
        s.alpha *= v_color.a;
    }
    s.roughness = u_pbr.x;
    if (has(F_ROUGHNESS_TEX)) s.roughness *= dot(sample_surface(u_roughness_texture, v_uv), u_roughness_channel);
    s.metallic = u_pbr.y;
    if (has(F_METALLIC_TEX)) s.metallic *= dot(sample_surface(u_metallic_texture, v_uv), u_metallic_channel);
    s.specular = u_pbr.z;
    s.emission = has(F_EMISSION) ? u_emission.rgb : vec3(0.0);
    if (has(F_EMISSION) && has(F_EMISSION_TEX)) {
        vec3 e = srgb_to_linear(sample_surface(u_emission_texture, v_uv).rgb);
        s.emission = u_misc.y > 0.5 ? s.emission * e : s.emission + e;
    }
    if (has(F_NORMAL_MAP)) {
        // A tangent frame from screen-space derivatives: no tangents needed in the mesh.
        vec3 dp1 = dFdx(v_world_position), dp2 = dFdy(v_world_position);
        vec2 duv1 = dFdx(v_uv), duv2 = dFdy(v_uv);
        vec3 dp2perp = cross(dp2, N), dp1perp = cross(N, dp1);
        vec3 T = dp2perp * duv1.x + dp1perp * duv2.x;
        vec3 B = dp2perp * duv1.y + dp1perp * duv2.y;
        float inv_max = inversesqrt(max(max(dot(T, T), dot(B, B)), 1e-20));
        vec3 m = sample_surface(u_normal_texture, v_uv).xyz * 2.0 - 1.0;
        m.xy *= u_pbr.w;
        // Texture V runs downward while the green channel points up.
        vec3 mapped = normalize(T * inv_max * m.x - B * inv_max * m.y + N * max(m.z, 1e-3));
        if (dot(mapped, mapped) > 0.0) N = mapped;
    }
    s.normal = N;
#ifdef USER_SHADER
    fragment(s);
    s.normal = normalize(s.normal);
#endif
#ifdef ALPHA_CLIP
    // Only programs built for cut-out surfaces discard, so that the others keep early depth testing.
    if (has(F_ALPHA_SCISSOR) && s.alpha < u_misc.x) discard;
#endif
#ifdef SHADOW_PASS
    frag_color = vec4(1.0);
#else
    vec3 color;
    if (has(F_UNSHADED)) {
        color = s.albedo + s.emission;
    } else {
        color = has(F_NO_AMBIENT) ? vec3(0.0) : ambient_light(s.normal) * s.albedo * (1.0 - s.metallic * 0.5);
        // Light counts are compiled in: the loops unroll with fixed indices into the frame block.
        for (int i = 0; i < FRAME_DIR_LIGHTS; ++i) {
            float shadow = u_dir_color[i].w > 0.5 ? shadow_factor() : 1.0;
            color += light_share(s, -u_dir_direction[i].xyz, u_dir_color[i].rgb * shadow, u_dir_direction[i].w);
        }
#if DRAW_LIGHTS > 0
        for (int k = 0; k < DRAW_OMNI_LIGHTS; ++k) color += point_light(s, k, false);
        for (int k = DRAW_OMNI_LIGHTS; k < DRAW_LIGHTS; ++k) color += point_light(s, k, true);
#endif
        color += s.emission;
    }
    if (FRAME_FOG != 0 && !has(F_NO_FOG)) {
        float fog = fog_amount(length(s.world_position - u_camera_position.xyz));
        color = mix(color, fog_color_towards(-s.view_dir), fog);
    }
    float alpha = has(F_TRANSPARENT) ? clamp(s.alpha, 0.0, 1.0) : 1.0;
    frag_color = vec4(finish_color(color), alpha);
#endif
}
#endif
