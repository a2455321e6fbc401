// The GL back end: a forward renderer for OpenGL 3.3 core and OpenGL ES 3.0.
//
// Index:
//   ---- shader programs ----     compiling the engine's and the materials' GLSL, uniform lookups
//   ---- GPU resources ----       meshes, instance buffers, textures, off-screen targets; swept when freed
//   ---- frame data ----          the per-frame uniform block: camera, ambient light, fog, lights, shadow
//   ---- material state ----      what a material asks of the pipeline (program, flags, blending, culling)
//   ---- drawing ----             culling, sorting, the shadow pass, the sky and the main passes
//
// What it draws of the standard material: albedo colour and texture, vertex and instance colours as albedo,
// roughness, metallic and specular (with textures), emission (with texture), normal maps, rim, clearcoat,
// UV1 scale and offset, triplanar (object or world space), alpha blend, alpha cut-out, additive, subtractive
// and multiplied blending, unshaded, cull modes, depth-draw modes, no depth test, receive-shadows off, fog
// off, ambient off, billboards (full and Y) and fixed size. The other settings are kept as data.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.hpp"
#include "engine/render/gl/embedded_shaders.hpp"
#include "engine/render/gl/gl_api.hpp"
#include "engine/render/gl/gl_canvas.hpp"
#include "engine/render/gl/gl_shader.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/skin.hpp"

namespace engine {

namespace {

// ---- shader programs ----

constexpr int F_ALBEDO_TEX = 1, F_VERTEX_COLOR = 2, F_NORMAL_MAP = 4, F_EMISSION_TEX = 8, F_UNSHADED = 16,
              F_ALPHA_SCISSOR = 32, F_TRIPLANAR = 64, F_WORLD_TRIPLANAR = 128, F_RIM = 256, F_CLEARCOAT = 512,
              F_NO_FOG = 1024, F_NO_SHADOWS = 2048, F_BILLBOARD = 4096, F_BILLBOARD_Y = 8192,
              F_FIXED_SIZE = 16384, F_ROUGHNESS_TEX = 32768, F_METALLIC_TEX = 65536, F_TRANSPARENT = 131072,
              F_NO_AMBIENT = 262144, F_DOUBLE_SIDED = 524288, F_EMISSION = 1048576;
// A draw's own switch beside F_NO_FOG and F_NO_SHADOWS: it lies within one cascade of the sun's shadow,
// which its program takes as uniforms of its own instead of choosing one for every pixel.
constexpr int F_ONE_CASCADE = 2097152;
// Another: every point and spot light of the draw fades with the plain inverse of distance (attenuation 1,
// the default), a division where other exponents need a power per pixel and light.
constexpr int F_UNIT_ATTENUATION = 4194304;
// And another: the draw is a multimesh's far stand-in, so small on the screen that the sun's shadow needs
// no soft filter there: one bilinear comparison a pixel, whatever the frame's filter.
constexpr int F_ONE_SHADOW_TAP = 8388608;
// A material's switch: no specular highlight, because the material turns it off or has nothing to reflect
// with (neither metal nor specular amount, so that the highlight would add exactly nothing).
constexpr int F_NO_SPECULAR = 16777216;
// Large surfaces drawn band by band: horizontal bands of the screen, for surfaces of up to so many
// vertices that stand at least this share of the screen tall.
constexpr int BANDS = 8;
constexpr size_t BAND_MAX_VERTICES = 1024;
constexpr float BAND_MIN_HEIGHT = 0.25f;
constexpr size_t BAND_EXACT_TRIANGLES = 64;   // up to this many, each band's lights are found from its triangles
constexpr int BAND_COLUMNS = 4;               // and such bands are cut into columns

constexpr int UNIT_ALBEDO = 0, UNIT_NORMAL = 1, UNIT_EMISSION = 2, UNIT_ROUGHNESS = 3, UNIT_METALLIC = 4,
              UNIT_SHADOW = 5, UNIT_USER = 6;
// Texture setup and uploads bind here, never on a unit a program samples: a texture made or resized
// mid-frame must not land on a sampler of the other kind (a depth map with compare mode on a sampler2D
// is an error that drops the draw on GL ES and WebGL). No program samples a unit this high.
constexpr int UNIT_UPLOAD = 16;
// Point and spot lights: up to MAX_POINT in view each frame, of which up to MAX_DRAW_OMNI omni and
// MAX_DRAW_SPOT spot lights reach one draw. The lights in view have one more place, a light that reaches
// nothing, for the unused places of a program's light loops.
constexpr int MAX_DIRECTIONAL = 4, MAX_POINT = 16, MAX_DRAW_OMNI = 8, MAX_DRAW_SPOT = 8;
constexpr int NO_LIGHT = MAX_POINT;
constexpr GLuint FRAME_BLOCK_BINDING = 0;
// The procedural sky's grid of cells over the screen: colours are worked out at its corners.
constexpr int SKY_GRID_COLUMNS = 32, SKY_GRID_ROWS = 64;
// The off-screen target of the window's scaled 3D pass; view targets are object ids, which never reach it.
constexpr uint64_t SCALED_TARGET = ~0ull;

enum class ProgramKind { SURFACE, SHADOW, SKY };

// What makes one program: the user shader (0 for the standard one), the pass, the material's switches,
// cut-out and skinning, the frame's switches and how many omni and spot lights the draw's loops run.
struct ProgramKey {
    uint64_t shader = 0;
    uint32_t flags = 0;
    uint32_t frame = 0;
    uint8_t kind = 0;
    uint8_t clip = 0;
    uint8_t skinned = 0;
    uint8_t omni = 0;
    uint8_t spot = 0;
    friend bool operator==(const ProgramKey& a, const ProgramKey& b) {
        return a.shader == b.shader && a.flags == b.flags && a.frame == b.frame && a.kind == b.kind &&
               a.clip == b.clip && a.skinned == b.skinned && a.omni == b.omni && a.spot == b.spot;
    }
};

struct ProgramKeyHash {
    size_t operator()(const ProgramKey& k) const {
        uint64_t h = k.shader * 0x9e3779b97f4a7c15ull;
        h ^= (static_cast<uint64_t>(k.flags) << 32 | k.frame) + 0x7f4a7c159e3779b9ull + (h << 6) + (h >> 2);
        h ^= (static_cast<uint64_t>(k.kind) | static_cast<uint64_t>(k.clip) << 8 | static_cast<uint64_t>(k.skinned) << 16 |
              static_cast<uint64_t>(k.omni) << 24 | static_cast<uint64_t>(k.spot) << 32) +
             0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

struct Program {
    GLuint id = 0;
    bool valid = false;
    GLint model = -1, normal_matrix = -1, uv1_scale = -1, uv1_offset = -1, albedo = -1, pbr = -1, emission = -1, rim = -1,
          misc = -1, roughness_channel = -1, metallic_channel = -1;
    GLint instance_grow = -1, light_position = -1, light_color = -1, light_direction = -1, light_params = -1;
    uint8_t lights[MAX_DRAW_OMNI + MAX_DRAW_SPOT] = {};   // the lights last sent, in the frame lights_frame
    uint64_t lights_frame = 0;
    GLint cascade_scale = -1, cascade_offset = -1, cascade_tile = -1;
    int cascade = -1;                    // the cascade last sent, in the frame cascade_frame
    uint64_t cascade_frame = 0;
    GLint joints = -1, joint_count = -1;  // skinned programs: the joint transforms' rows
    GLint sky_top = -1, sky_horizon = -1, ground_bottom = -1, ground_horizon = -1, sky_curves = -1;
    std::unordered_map<std::string, GLint> user_uniforms;   // looked up once per name
    bool animated = false;               // a user shader that moves vertices or reads the time
    uint64_t source_life_check = 0;
    std::weak_ptr<const int> life;       // of the user shader; expired programs are deleted
};

// The same GLSL serves both: only the version and precision lines differ.
std::string version_prelude(bool es) {
    if (es) {
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    }
    return "#version 330 core\n";
}

bool context_is_es() {
#ifdef VOSTREL_GLES
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

GLuint compile_stage(GLenum stage, const std::string& source, const std::string& label) {
    std::string error;
    const GLuint shader = compile_shader(stage, source, error);
    if (shader == 0) {
        log_warn("[render] shader {} ({}) does not compile: {}", label,
                 stage == GL_VERTEX_SHADER ? "vertex" : "fragment", error);
    }
    return shader;
}

// Puts the user's code in place of each line that holds only "#include_user".
std::string replace_include(std::string text, const std::string& user) {
    const std::string marker = "\n#include_user\n";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + user.size() + 2)) {
        text.replace(at + 1, marker.size() - 2, user);
    }
    return text;
}

// ---- GPU resources ----

struct GpuSurface {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool indexed = false;
    bool skinned = false;                // joints and weights at attributes 8 and 9
    GLenum primitive = GL_TRIANGLES;
    int64_t bytes = 0;
};

struct GpuMesh {
    std::vector<GpuSurface> surfaces;
    uint64_t revision = 0;
    int uploads = 0;
    std::weak_ptr<const int> life;
};

struct GpuInstances {
    GLuint vbo = 0;
    size_t capacity_bytes = 0;
    uint64_t revision = 0;
    std::weak_ptr<const int> life;
};

struct GpuTexture {
    GLuint id = 0;
    uint64_t revision = 0;
    bool mipmaps = false;
    int64_t bytes = 0;
    GLint min_filter = -1, mag_filter = -1, wrap = -1;
    std::weak_ptr<const int> life;
};

struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;          // resolved colour texture and its depth buffer
    GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
    int width = 0, height = 0, samples = 0;
    int64_t bytes = 0;
    std::weak_ptr<const int> life;
};

// Releases and forgets the entries whose owner has gone.
template <typename Map, typename Release>
void release_expired(Map& map, Release release) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.life.expired()) {
            release(it->second);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- frame data ----

struct FrameBlock {
    glm::mat4 view, projection, view_projection, inv_view_rotation_projection;
    glm::mat4 shadow_view;
    glm::vec4 cascade_scale[4], cascade_offset[4];
    glm::vec4 cascade_ends;
    glm::vec4 camera_position, ambient_color, ambient_sky_up, ambient_sky_down, fog_color, fog_params,
        fog_params2, tonemap, adjust, shadow_params, light_counts;
    glm::vec4 dir_direction[MAX_DIRECTIONAL], dir_color[MAX_DIRECTIONAL];
};

// The point and spot lights in view, as the draws' programs take them: four arrays of one vec4 per light
// (position and range, colour and specular, spot axis and cone, attenuations), the last place a light
// that reaches nothing.
struct PointLights {
    glm::vec4 position[MAX_POINT + 1], color[MAX_POINT + 1], direction[MAX_POINT + 1], params[MAX_POINT + 1];
};

float srgb_to_linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

glm::vec3 linear_rgb(const Color& c) { return glm::vec3(srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b)); }

struct Plane {
    glm::vec3 n;
    float d;
};

// The six planes of a view-projection matrix, normals pointing inward.
void frustum_planes(const glm::mat4& m, Plane out[6]) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(p[i]));
        out[i] = Plane{glm::vec3(p[i]) / len, p[i].w / len};
    }
}

bool box_in_frustum(const AABB& box, const Plane planes[6]) {
    const glm::vec3 lo = box.position, hi = box.end();
    for (int i = 0; i < 6; ++i) {
        const glm::vec3& n = planes[i].n;
        const glm::vec3 far_corner(n.x >= 0 ? hi.x : lo.x, n.y >= 0 ? hi.y : lo.y, n.z >= 0 ? hi.z : lo.z);
        if (glm::dot(n, far_corner) + planes[i].d < 0) return false;
    }
    return true;
}

// ---- material state ----

enum class Blend { OPAQUE, MIX, ADD, SUB, MUL };

struct MaterialState {
    const Material* material = nullptr;
    const ShaderMaterial* shader_material = nullptr;
    const StandardMaterial* standard = nullptr;
    int flags = 0;
    Blend blend = Blend::OPAQUE;
    CullMode cull = CullMode::BACK;
    bool depth_test = true;
    bool depth_write = true;
    bool transparent = false;            // sorted back to front, drawn after the opaque world
    bool casts_shadow = true;
    bool skinned = false;                // the item carries joint transforms and its surface joint weights
};

// One draw: an item, or one block of a multimesh item.
struct Prepared {
    const DrawItem* item = nullptr;
    const Mesh* mesh = nullptr;          // what it draws: the item's mesh, or its multimesh's far stand-in
    MaterialState state;                 // its flags include the draw's own switches (no fog, no shadow)
    AABB box;                            // world bounds of what this draw shows
    float depth = 0;                     // of the box's centre along the view, for blending back to front
    float far_depth = 0;                 // of the box's farthest corner, for drawing near to far
    int first_instance = 0;              // instanced: the range of the multimesh's blocked data drawn
    int instance_count = 1;
    float grow = 1.0f;                   // instances grown for thinning
    uint8_t omni = 0, spot = 0;          // light places of the program: omni first, then spot
    uint8_t lights[MAX_DRAW_OMNI + MAX_DRAW_SPOT] = {};   // indices into the lights in view
    int cascade = -1;                    // with F_ONE_CASCADE: the sun's cascade of every pixel
    int band = -1;                       // a large draw drawn band by band: this band of the screen
    int column = -1;                     // and, cut into columns as well, this column of the band
    uint32_t reach = ~0u;                // bit k clear: the point light k in view reaches none of its pixels
    float whole_depth = 0;               // a band's: the depth of its whole surface, for blending in order
    int depth_step = 0;                  // opaque order: near to far in steps, then by program
    uint64_t program_order = 0;
    bool animated = false;               // its shader moves vertices or reads the time
};

// Hashes that say whether a shadow tile's casters changed.
uint64_t mix_hash(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

uint64_t mix_floats(uint64_t h, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof(bits));
        h = mix_hash(h, bits);
    }
    return h;
}

uint64_t hash_params(const ShaderMaterial& material) {
    uint64_t h = material.shader ? material.shader->resource_id() : 0;
    for (const auto& [name, value] : material.params()) {
        h = mix_hash(h, std::hash<std::string>()(name));
        h = mix_hash(h, value.index());
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::shared_ptr<Texture>>) {
                    h = mix_hash(h, v ? v->resource_id() : 0);
                    h = mix_hash(h, v ? v->revision() : 0);
                } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int>) {
                    h = mix_hash(h, static_cast<uint64_t>(v));
                } else if constexpr (std::is_same_v<T, float>) {
                    h = mix_floats(h, &v, 1);
                } else if constexpr (std::is_same_v<T, Color>) {
                    const float c[4] = {v.r, v.g, v.b, v.a};
                    h = mix_floats(h, c, 4);
                } else {
                    h = mix_floats(h, glm::value_ptr(v), sizeof(T) / sizeof(float));
                }
            },
            value);
    }
    return h;
}

// Pixels [x0, x1) x [y0, y1).
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool is_empty() const { return x0 >= x1 || y0 >= y1; }
    Rect merged(const Rect& o) const {
        return Rect{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// A caster in a shadow tile: what it draws (a hash) and where (a rectangle of tile pixels).
struct CasterMark {
    uint64_t hash = 0;
    int caster = 0;                      // in the cascade's caster list of this frame
    Rect rect;
};

// The tile pixels a world box covers under a cascade's sun projection, a pixel wider on every side for
// the filter; clamped to the tile.
void tile_rect(const glm::mat4& view_proj, const AABB& box, int tile, CasterMark& mark) {
    float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner = box.position + box.size * glm::vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1);
        const glm::vec4 clip = view_proj * glm::vec4(corner, 1.0f);
        lo_x = std::min(lo_x, clip.x);
        hi_x = std::max(hi_x, clip.x);
        lo_y = std::min(lo_y, clip.y);
        hi_y = std::max(hi_y, clip.y);
    }
    auto pixel = [tile](float ndc) { return (std::clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f) * static_cast<float>(tile); };
    mark.rect.x0 = std::max(0, static_cast<int>(std::floor(pixel(lo_x))) - 2);
    mark.rect.y0 = std::max(0, static_cast<int>(std::floor(pixel(lo_y))) - 2);
    mark.rect.x1 = std::min(tile, static_cast<int>(std::ceil(pixel(hi_x))) + 2);
    mark.rect.y1 = std::min(tile, static_cast<int>(std::ceil(pixel(hi_y))) + 2);
}

// Clips a convex polygon of n corners (room for CLIP_CORNERS) to the inner side of each plane, in place;
// answers its corners left.
constexpr int CLIP_CORNERS = 16;
int clip_polygon(glm::vec3* poly, int n, const Plane* planes, int plane_count) {
    glm::vec3 next[CLIP_CORNERS];
    for (int pl = 0; pl < plane_count && n > 0; ++pl) {
        int m = 0;
        for (int k = 0; k < n; ++k) {
            const glm::vec3& a = poly[k];
            const glm::vec3& b = poly[(k + 1) % n];
            const float da = glm::dot(planes[pl].n, a) + planes[pl].d, db = glm::dot(planes[pl].n, b) + planes[pl].d;
            if (da >= 0 && m < CLIP_CORNERS) next[m++] = a;
            if ((da >= 0) != (db >= 0) && m < CLIP_CORNERS) next[m++] = a + (b - a) * (da / (da - db));
        }
        n = m;
        std::copy(next, next + n, poly);
    }
    return n;
}

// The distance from a point to a convex polygon (corners in order, in one plane).
float distance_to_polygon(const glm::vec3& point, const glm::vec3* poly, int n) {
    if (n <= 0) return std::numeric_limits<float>::max();
    glm::vec3 normal(0.0f);
    for (int k = 1; k + 1 < n; ++k) normal += glm::cross(poly[k] - poly[0], poly[k + 1] - poly[0]);
    const float area = glm::length(normal);
    if (area > 1e-12f) {
        // Over the polygon: its plane is nearest.
        normal /= area;
        const float height = glm::dot(point - poly[0], normal);
        const glm::vec3 foot = point - normal * height;
        bool inside = true;
        for (int k = 0; k < n && inside; ++k) {
            inside = glm::dot(glm::cross(poly[(k + 1) % n] - poly[k], foot - poly[k]), normal) >= 0.0f;
        }
        if (inside) return std::abs(height);
    }
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k < n; ++k) {
        const glm::vec3 a = poly[k], edge = poly[(k + 1) % n] - a;
        const float len2 = glm::dot(edge, edge);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(point - a, edge) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(point - (a + edge * t)));
    }
    return best;
}

// Whether a light's reach meets a convex polygon, with a hair of margin for the rounding of clipped
// corners.
bool within_reach(const LightItem& l, const glm::vec3* poly, int n) {
    return distance_to_polygon(l.position, poly, n) < l.range * 1.0001f + 1e-4f;
}

// Whether a triangle's box lies wholly outside the box from lo to hi.
bool triangle_outside(const glm::vec3* corners, const glm::vec3& lo, const glm::vec3& hi) {
    const glm::vec3 a = corners[0], b = corners[1], c = corners[2];
    return glm::any(glm::lessThan(glm::max(a, glm::max(b, c)), lo)) ||
           glm::any(glm::greaterThan(glm::min(a, glm::min(b, c)), hi));
}

// The box around the part of `box` inside the convex volume of `planes` (normals inward), or false when
// nothing of it is inside. The corners of the part are the box's corners and the points where its edges
// and faces meet the planes (each face clipped by every plane), and the volume's own corners inside the box.
bool clip_box(const AABB& box, const Plane* planes, int plane_count, const glm::vec3* corners, int corner_count,
              AABB& out) {
    const glm::vec3 lo = box.position, hi = box.end();
    auto corner = [&](int i) { return glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    AABBAccumulator part;
    glm::vec3 poly[CLIP_CORNERS];
    for (const auto& face : faces) {
        for (int k = 0; k < 4; ++k) poly[k] = corner(face[k]);
        const int n = clip_polygon(poly, 4, planes, plane_count);
        for (int k = 0; k < n; ++k) part.add(AABB(poly[k], glm::vec3(0.0f)));
    }
    for (int i = 0; i < corner_count; ++i) {
        const glm::vec3& c = corners[i];
        if (c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y && c.z >= lo.z && c.z <= hi.z) {
            part.add(AABB(c, glm::vec3(0.0f)));
        }
    }
    if (!part.has_any()) return false;
    out = part.box();
    return true;
}

// From a point to the nearest point of a box; 0 inside it.
float distance_to_box(const glm::vec3& point, const AABB& box) {
    const glm::vec3 nearest = glm::clamp(point, box.position, box.end());
    return glm::length(point - nearest);
}

// A spot lights nothing outside its cone (its pixels there take none of it): true when the sphere around
// the box lies wholly outside the cone, so that a draw beside a stage light does not pay for it.
bool outside_cone(const LightItem& l, const AABB& box) {
    const glm::vec3 v = box.center() - l.position;
    const float radius = 0.5f * glm::length(box.size);
    const float dist = glm::length(v);
    const float axis = glm::length(l.direction);
    if (dist <= radius || axis <= 0.0f) return false;
    const float angle = std::acos(std::clamp(glm::dot(v, l.direction) / (dist * axis), -1.0f, 1.0f));
    const float cone = std::clamp(l.spot_angle_degrees, 0.1f, 89.9f) * DEG_TO_RAD;
    return angle > cone + std::asin(radius / dist);
}

// The light counts compiled into a program, exact up to four and in one step beyond, so that a light
// more or less reaching a draw rarely builds a new program.
int light_bucket(int count) { return count <= 4 ? count : 8; }

const StandardMaterial& default_material() {
    static const StandardMaterial material;
    return material;
}

MaterialState state_of(const Material* material) {
    MaterialState s;
    if (material == nullptr) material = &default_material();
    s.material = material;
    if (auto* sm = dynamic_cast<const ShaderMaterial*>(material)) {
        s.shader_material = sm;
        const Shader* shader = sm->shader.get();
        auto flag = [&](const char* name) { return shader != nullptr && shader->has_flag(name); };
        if (flag("unshaded")) s.flags |= F_UNSHADED;
        if (flag("fog_off")) s.flags |= F_NO_FOG;
        if (flag("shadows_off")) s.flags |= F_NO_SHADOWS;
        if (flag("cull_disabled")) {
            s.cull = CullMode::DISABLED;
            s.flags |= F_DOUBLE_SIDED;
        }
        if (flag("cull_front")) s.cull = CullMode::FRONT;
        if (flag("blend_mix")) s.blend = Blend::MIX;
        if (flag("blend_add")) s.blend = Blend::ADD;
        if (flag("blend_mul")) s.blend = Blend::MUL;
        if (flag("depth_draw_never")) s.depth_write = false;
        if (flag("depth_test_off")) s.depth_test = false;
        s.transparent = s.blend != Blend::OPAQUE;
        if (s.transparent) {
            s.flags |= F_TRANSPARENT;
            s.depth_write = s.depth_write && flag("depth_draw_always");
        }
        s.casts_shadow = !s.transparent;
        return s;
    }
    const auto* m = dynamic_cast<const StandardMaterial*>(material);
    if (m == nullptr) m = &default_material();
    s.standard = m;
    int f = 0;
    if (m->albedo_texture) f |= F_ALBEDO_TEX;
    if (m->vertex_color_use_as_albedo) f |= F_VERTEX_COLOR;
    if (m->normal_enabled && m->normal_texture) f |= F_NORMAL_MAP;
    if (m->emission_enabled) f |= F_EMISSION;
    if (m->emission_enabled && m->emission_texture) f |= F_EMISSION_TEX;
    if (m->shading_mode == ShadingMode::UNSHADED) f |= F_UNSHADED;
    if (m->transparency == Transparency::ALPHA_SCISSOR || m->transparency == Transparency::ALPHA_HASH) {
        f |= F_ALPHA_SCISSOR;
    }
    if (m->uv1_triplanar) f |= F_TRIPLANAR;
    if (m->uv1_triplanar && m->uv1_world_triplanar) f |= F_WORLD_TRIPLANAR;
    if (m->rim_enabled) f |= F_RIM;
    if (m->clearcoat_enabled) f |= F_CLEARCOAT;
    if (m->disable_fog) f |= F_NO_FOG;
    if (m->disable_receive_shadows) f |= F_NO_SHADOWS;
    if (m->billboard_mode == BillboardMode::ENABLED || m->billboard_mode == BillboardMode::PARTICLES) {
        f |= F_BILLBOARD;
    }
    if (m->billboard_mode == BillboardMode::FIXED_Y) f |= F_BILLBOARD_Y;
    if (m->fixed_size) f |= F_FIXED_SIZE;
    if (m->roughness_texture) f |= F_ROUGHNESS_TEX;
    if (m->metallic_texture) f |= F_METALLIC_TEX;
    if (m->disable_ambient_light) f |= F_NO_AMBIENT;
    const bool reflects = m->metallic != 0.0f || m->metallic_specular != 0.0f || m->metallic_texture != nullptr;
    if (!m->clearcoat_enabled && (m->specular_mode == SpecularMode::DISABLED || !reflects)) f |= F_NO_SPECULAR;
    s.cull = m->cull_mode;
    if (s.cull == CullMode::DISABLED) f |= F_DOUBLE_SIDED;
    const bool blended = m->transparency == Transparency::ALPHA || m->transparency == Transparency::ALPHA_DEPTH_PRE_PASS ||
                         m->blend_mode != BlendMode::MIX;
    if (blended) {
        f |= F_TRANSPARENT;
        switch (m->blend_mode) {
            case BlendMode::MIX: s.blend = Blend::MIX; break;
            case BlendMode::ADD: s.blend = Blend::ADD; break;
            case BlendMode::SUB: s.blend = Blend::SUB; break;
            case BlendMode::MUL: s.blend = Blend::MUL; break;
        }
        s.transparent = true;
    }
    s.depth_write = m->depth_draw_mode == DepthDrawMode::ALWAYS ||
                    (m->depth_draw_mode == DepthDrawMode::OPAQUE_ONLY && !blended) ||
                    m->transparency == Transparency::ALPHA_DEPTH_PRE_PASS;
    s.depth_test = !m->no_depth_test;
    s.casts_shadow = !blended;
    s.flags = f;
    return s;
}

int channel_index(TextureChannel c) {
    switch (c) {
        case TextureChannel::RED: return 0;
        case TextureChannel::GREEN: return 1;
        case TextureChannel::BLUE: return 2;
        case TextureChannel::ALPHA: return 3;
        case TextureChannel::GRAYSCALE: return 4;
    }
    return 0;
}

glm::vec4 channel_mask(TextureChannel c) {
    const int i = channel_index(c);
    if (i == 4) return glm::vec4(0.2126f, 0.7152f, 0.0722f, 0.0f);
    glm::vec4 mask(0.0f);
    mask[i] = 1.0f;
    return mask;
}

// ---- drawing ----

class GlRenderer : public Renderer {
public:
    GlRenderer() = default;
    ~GlRenderer() override;

    bool start();
    RendererKind kind() const override { return RendererKind::GL; }
    RenderMethod method() const override { return es_ ? RenderMethod::COMPATIBILITY : RenderMethod::FORWARD; }
    const RendererInfo& info() const override { return info_; }
    void render(const RenderFrame& frame, const RenderTarget& target) override;
    bool capture(const RenderTarget& target, Image& out) override;
    void wait_idle() override { glFinish(); }

private:
    Program* program_for(const MaterialState& state, ProgramKind kind, int omni = 0, int spot = 0);
    Program* sky_program(const ShaderMaterial* material);
    bool build_program(Program& p, const std::string& user, bool user_vertex, const ProgramKey& key,
                       const std::string& label);
    GpuMesh* mesh_for(const Mesh& mesh);
    GLuint instances_for(const MultiMesh& mm);
    // Merges equal corners of `count` vertices of `floats` floats each into merged_vertices_ and
    // merged_indices_; false when too few repeat for an index buffer to pay.
    bool merge_corners(const std::vector<float>& vertices, size_t floats, size_t count);
    GLuint texture_for(const Texture& texture, TextureFilter filter, bool repeat);
    GpuTarget* target_for(const RenderTarget& target);
    void ensure_shadow_map();
    void sweep();
    void upload_frame(const RenderFrame& frame, bool shadow_on);
    // Fits cascade `index` (of `count`) to the camera's view between near_depth and far_depth.
    void fit_shadow(const RenderFrame& frame, const LightItem& sun, int index, int count, float near_depth,
                    float far_depth);
    int cascade_count(const LightItem& sun) const;
    // The point and spot lights whose reach touches the view, in the order of the frame block.
    void gather_point_lights(const RenderFrame& frame);
    void prepare(const RenderFrame& frame);
    void add_draw(Prepared& p, bool caster);
    void draw_shadow_pass(const RenderFrame& frame);
    bool split_in_bands(const Prepared& p, size_t vertices);
    // A banded draw's triangles in the world and, for each point light in view, those within its reach;
    // false (and none kept) when no point light reaches the draw's box, or for a surface of more than
    // BAND_EXACT_TRIANGLES.
    bool gather_reach(const Prepared& p);
    // The lights whose reach meets the gathered triangles' part inside the planes (and the box around that
    // part); `shown` says whether any triangle has a part there at all.
    uint32_t reach_in(const Plane planes[6], const AABB& box, bool& shown) const;
    // Everything that decides what a caster draws into the sun's map.
    uint64_t caster_hash(const Prepared& p) const;
    // Adds a changed place of a tile: merged with the parts it touches, all in one beyond a few parts.
    void add_dirty(const Rect& rect);
    void draw_sky(const RenderFrame& frame);
    void draw_item(const Prepared& p, Program& program, bool shadow_pass);
    void set_material_uniforms(Program& program, const MaterialState& state, bool shadow_pass);
    void apply_state(const MaterialState& state, bool shadow_pass);
    void bind_mesh_instances(const Prepared& p, GLuint vao);
    void bind_unit(int unit, GLuint texture);
    // Draws the scaled 3D pass over the whole window.
    void present(const GpuTarget& scaled, int width, int height);
    void count_memory();

    RendererInfo info_;
    std::unordered_map<ProgramKey, Program, ProgramKeyHash> programs_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuInstances> instances_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::unordered_map<uint64_t, GpuTarget> targets_;
    GLuint frame_ubo_ = 0;
    GLuint empty_vao_ = 0;
    GLuint sky_vao_ = 0, sky_ibo_ = 0;   // the procedural sky's grid: indices only, corners from gl_VertexID
    GLuint dummy_shadow_ = 0;
    GLuint white_ = 0;                   // what a colour sampler sees where the material has no texture
    GLuint shadow_fbo_ = 0, shadow_depth_ = 0;
    int shadow_size_ = 0;
    bool shadow_16_ = false;
    FrameBlock block_{};
    glm::mat4 shadow_view_proj_[4];      // each cascade's sun projection
    // The sun's view, the same for every cascade, and each cascade's place in the atlas from there: a scale
    // and an offset per axis (its projection is orthographic), the scale's w the normal offset in world units.
    glm::mat4 shadow_light_view_{1.0f};
    glm::vec4 cascade_scale_[4], cascade_offset_[4];
    float cascade_ends_[4] = {0, 0, 0, 0};
    int cascades_ = 0;
    int sun_index_ = -1;
    // Each cascade's tile as last drawn: its fit and its casters' marks (sorted by hash), so that only
    // what changed is drawn again.
    uint64_t cascade_fit_[4] = {0, 0, 0, 0};
    std::vector<CasterMark> cascade_marks_[4];
    std::vector<CasterMark> marks_scratch_;
    std::vector<Rect> dirty_;            // the parts of a tile to draw again
    uint64_t shadow_generation_ = 1;     // rises when the map is made again
    std::vector<const Prepared*> cascade_casters_;
    float shadow_reach_ = 0.0f;          // view depth where the last cascade ends; 0 without a shadow
    float fog_clear_ = 0.0f;             // distance from the eye within which the fog adds nothing
    int point_lights_[MAX_POINT] = {};   // frame.lights indices of the lights in view
    int point_light_count_ = 0;
    PointLights point_data_{};
    uint32_t frame_config_ = 0;
    std::vector<float> vertex_scratch_;
    std::vector<glm::vec3> reach_triangles_;  // a draw's triangles in the world, three corners each
    std::vector<uint32_t> reach_lists_[MAX_POINT];   // of each point light in view: the first corners it reaches
    std::vector<float> merged_vertices_;  // kept between uploads, like the vertex scratch
    std::vector<uint32_t> merged_indices_, merge_table_;
    std::vector<float> joint_rows_;      // kept between skinned draws
    bool es_ = false;                    // an OpenGL ES 3.0 context (the web, or a desktop test of it)
    std::vector<Prepared> opaque_, transparent_, casters_;
    Plane view_planes_[6];
    glm::mat4 view_projection_{1.0f};
    glm::vec3 eye_{0.0f}, forward_{0, 0, -1};
    const RenderFrame* frame_ = nullptr;   // the frame being drawn
    uint64_t frame_counter_ = 0;
    bool front_face_mirrored_ = false;  // the winding glFrontFace is set to: counter-clockwise for mirrored draws
    glm::mat4 view_{1.0f};
    std::unique_ptr<GlCanvas> canvas_;   // the 2D layer's pass, made on first use
    std::shared_ptr<const int> scaled_life_;   // held while the window's 3D pass is drawn scaled
    GLuint present_program_ = 0;         // made on first use; GL_INVALID_INDEX when it cannot be
};

GlRenderer::~GlRenderer() {
    canvas_.reset();
    for (auto& [id, p] : programs_) glDeleteProgram(p.id);
    for (auto& [id, m] : meshes_) {
        for (GpuSurface& s : m.surfaces) {
            glDeleteVertexArrays(1, &s.vao);
            glDeleteBuffers(1, &s.vbo);
            glDeleteBuffers(1, &s.ibo);
        }
    }
    for (auto& [id, i] : instances_) glDeleteBuffers(1, &i.vbo);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [id, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        glDeleteFramebuffers(1, &t.msaa_fbo);
        glDeleteRenderbuffers(1, &t.msaa_color);
        glDeleteRenderbuffers(1, &t.msaa_depth);
    }
    glDeleteBuffers(1, &frame_ubo_);
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteVertexArrays(1, &sky_vao_);
    glDeleteBuffers(1, &sky_ibo_);
    glDeleteTextures(1, &dummy_shadow_);
    if (present_program_ != 0 && present_program_ != GL_INVALID_INDEX) glDeleteProgram(present_program_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &shadow_depth_);
    glDeleteFramebuffers(1, &shadow_fbo_);
}

bool GlRenderer::start() {
    const GLubyte* version = glGetString(GL_VERSION);
    if (version == nullptr) return false;
    es_ = context_is_es();
    info_.name = method() == RenderMethod::COMPATIBILITY ? "compatibility" : "forward";
    info_.version = reinterpret_cast<const char*>(version);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* vendor = glGetString(GL_VENDOR);
    info_.adapter = renderer ? reinterpret_cast<const char*>(renderer) : "";
    info_.vendor = vendor ? reinterpret_cast<const char*>(vendor) : "";
    glGenBuffers(1, &frame_ubo_);
    glBindBuffer(GL_UNIFORM_BUFFER, frame_ubo_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, FRAME_BLOCK_BINDING, frame_ubo_);
    glGenVertexArrays(1, &empty_vao_);
    // A 1x1 depth texture keeps the shadow sampler valid when no light casts shadows (and while the shadow
    // map itself is being drawn); a 1x1 white one stands in for a material's missing colour textures.
    glActiveTexture(GL_TEXTURE0 + UNIT_UPLOAD);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &dummy_shadow_);
    glBindTexture(GL_TEXTURE_2D, dummy_shadow_);
    const uint32_t far_depth = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far_depth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    Program* standard = program_for(state_of(nullptr), ProgramKind::SURFACE);
    Program* sky = sky_program(nullptr);
    if (standard == nullptr || sky == nullptr) {
        log_error("[render] the engine's own shaders do not compile; the GL renderer cannot start");
        return false;
    }
    log_info("[render] {} renderer on {} ({})", info_.name, info_.adapter, info_.version);
    return true;
}

bool GlRenderer::build_program(Program& p, const std::string& user, bool user_vertex, const ProgramKey& key,
                               const std::string& label) {
    const uint32_t frame = key.frame;
    const auto kind = static_cast<ProgramKind>(key.kind);
    std::string defines = "#define MATERIAL_FLAGS " + std::to_string(key.flags) + "\n";
    defines += "#define FRAME_FOG " + std::to_string(frame & 3) + "\n";
    defines += "#define FRAME_TONEMAP " + std::to_string((frame >> 2) & 7) + "\n";
    defines += "#define FRAME_ADJUST " + std::to_string((frame >> 5) & 1) + "\n";
    defines += "#define FRAME_FOG_CURVE " + std::to_string((frame >> 12) & 1) + "\n";
    defines += "#define FRAME_FOG_SCATTER " + std::to_string((frame >> 13) & 1) + "\n";
    defines += "#define FRAME_SHADOW " + std::to_string((frame >> 17) & 7) + "\n";
    static const int taps[4] = {1, 4, 9, 9};
    defines += "#define FRAME_DIR_LIGHTS " + std::to_string((frame >> 9) & 7) + "\n";
    defines += "#define DRAW_OMNI_LIGHTS " + std::to_string(key.omni) + "\n";
    defines += "#define DRAW_SPOT_LIGHTS " + std::to_string(key.spot) + "\n";
    defines += "#define FRAME_SHADOW_TAPS " + std::to_string((key.flags & F_ONE_SHADOW_TAP) != 0 ? 1 : taps[(frame >> 7) & 3]) + "\n";
    if (key.clip != 0) defines += "#define ALPHA_CLIP\n";
    if (key.skinned != 0) defines += "#define SKINNED\n#define MAX_SKIN_JOINTS " + std::to_string(MAX_SKIN_JOINTS) + "\n";
    if (!user.empty()) defines += "#define USER_SHADER\n";
    if (user_vertex) defines += "#define USER_VERTEX\n";
    if (kind == ProgramKind::SHADOW) defines += "#define SHADOW_PASS\n";
    if (kind == ProgramKind::SKY) {
        defines += "#define SKY_GRID_COLUMNS " + std::to_string(SKY_GRID_COLUMNS) + "\n#define SKY_GRID_ROWS " +
                   std::to_string(SKY_GRID_ROWS) + "\n";
    }
    const std::string body = replace_include(kind == ProgramKind::SKY ? shader_source::SKY : shader_source::STANDARD, user);
    const std::string common = version_prelude(es_) + defines;
    const std::string vs = common + "#define VERTEX_STAGE\n" + shader_source::COMMON + body;
    const std::string fs = common + "#define FRAGMENT_STAGE\n" + shader_source::COMMON + body;
    GLuint v = compile_stage(GL_VERTEX_SHADER, vs, label);
    GLuint f = v != 0 ? compile_stage(GL_FRAGMENT_SHADER, fs, label) : 0;
    if (v == 0 || f == 0) {
        if (v != 0) glDeleteShader(v);
        return false;
    }
    std::string error;
    const GLuint id = link_program(v, f, error);
    if (id == 0) {
        log_warn("[render] shader {} does not link: {}", label, error);
        return false;
    }
    p.id = id;
    p.valid = true;
    const GLuint block = glGetUniformBlockIndex(id, "FrameData");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(id, block, FRAME_BLOCK_BINDING);
    auto loc = [&](const char* name) { return glGetUniformLocation(id, name); };
    p.model = loc("u_model");
    p.normal_matrix = loc("u_normal_matrix");
    p.uv1_scale = loc("u_uv1_scale");
    p.uv1_offset = loc("u_uv1_offset");
    p.albedo = loc("u_albedo");
    p.pbr = loc("u_pbr");
    p.emission = loc("u_emission");
    p.rim = loc("u_rim");
    p.misc = loc("u_misc");
    p.roughness_channel = loc("u_roughness_channel");
    p.metallic_channel = loc("u_metallic_channel");
    p.instance_grow = loc("u_instance_grow");
    p.light_position = loc("u_light_position");
    p.light_color = loc("u_light_color");
    p.light_direction = loc("u_light_direction");
    p.light_params = loc("u_light_params");
    p.cascade_scale = loc("u_draw_cascade_scale");
    p.cascade_offset = loc("u_draw_cascade_offset");
    p.cascade_tile = loc("u_draw_cascade_tile");
    p.joints = loc("u_joints");
    p.joint_count = loc("u_joint_count");
    p.sky_top = loc("u_sky_top");
    p.sky_horizon = loc("u_sky_horizon");
    p.ground_bottom = loc("u_ground_bottom");
    p.ground_horizon = loc("u_ground_horizon");
    p.sky_curves = loc("u_sky_curves");
    glUseProgram(id);
    const std::pair<const char*, int> units[] = {{"u_albedo_texture", UNIT_ALBEDO},     {"u_normal_texture", UNIT_NORMAL},
                                                 {"u_emission_texture", UNIT_EMISSION}, {"u_roughness_texture", UNIT_ROUGHNESS},
                                                 {"u_metallic_texture", UNIT_METALLIC}, {"u_shadow_map", UNIT_SHADOW}};
    for (const auto& [name, unit] : units) {
        const GLint at = loc(name);
        if (at >= 0) glUniform1i(at, unit);
    }
    return true;
}

Program* GlRenderer::program_for(const MaterialState& state, ProgramKind kind, int omni, int spot) {
    const ShaderMaterial* material = state.shader_material;
    const Shader* shader = material != nullptr ? material->shader.get() : nullptr;
    if (shader != nullptr && shader->kind() != ShaderKind::SURFACE) shader = nullptr;
    ProgramKey key;
    key.shader = shader != nullptr ? shader->resource_id() : 0;
    key.kind = static_cast<uint8_t>(kind);
    // Shader materials may discard as they please; the standard program discards only for cut-outs.
    key.clip = shader != nullptr || (state.flags & F_ALPHA_SCISSOR) != 0 ? 1 : 0;
    key.skinned = state.skinned ? 1 : 0;
    // The shadow pass needs neither the frame's switches nor lights.
    const bool shadow = kind == ProgramKind::SHADOW;
    key.flags = static_cast<uint32_t>(state.flags);
    key.frame = shadow ? 0u : frame_config_;
    key.omni = static_cast<uint8_t>(shadow ? 0 : omni);
    key.spot = static_cast<uint8_t>(shadow ? 0 : spot);
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.valid ? &it->second : nullptr;
    Program& p = programs_[key];
    std::string user;
    bool user_vertex = false;
    std::string label = "standard";
    if (shader != nullptr) {
        user = shader->body();
        user_vertex = user.find("void vertex(") != std::string::npos;
        label = shader->resource_name;
        p.life = shader->life_token();
        p.animated = user_vertex || user.find("time") != std::string::npos;
    }
    build_program(p, user, user_vertex, key, label);
    return p.valid ? &p : nullptr;
}

Program* GlRenderer::sky_program(const ShaderMaterial* material) {
    const Shader* shader = material != nullptr ? material->shader.get() : nullptr;
    if (shader != nullptr && shader->kind() != ShaderKind::SKY) shader = nullptr;
    ProgramKey key;
    key.shader = shader != nullptr ? shader->resource_id() : 0;
    key.kind = static_cast<uint8_t>(ProgramKind::SKY);
    key.frame = frame_config_;
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.valid ? &it->second : nullptr;
    Program& p = programs_[key];
    if (shader != nullptr) p.life = shader->life_token();
    build_program(p, shader != nullptr ? shader->body() : "", false, key, shader != nullptr ? shader->resource_name : "sky");
    return p.valid ? &p : nullptr;
}

GpuMesh* GlRenderer::mesh_for(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.resource_id()];
    if (g.revision == mesh.revision()) return &g;
    g.life = mesh.life_token();
    g.revision = mesh.revision();
    ++g.uploads;
    // Meshes rebuilt often (every frame) are uploaded as stream data.
    const GLenum usage = g.uploads > 2 ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    while (static_cast<int>(g.surfaces.size()) > mesh.surface_count()) {
        GpuSurface& s = g.surfaces.back();
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ibo);
        g.surfaces.pop_back();
    }
    g.surfaces.resize(mesh.surface_count());
    std::vector<float>& vertices = vertex_scratch_;   // kept between uploads: rebuilt meshes do not allocate
    for (int i = 0; i < mesh.surface_count(); ++i) {
        const Surface& src = mesh.surface(i);
        GpuSurface& s = g.surfaces[i];
        if (s.vao == 0) {
            glGenVertexArrays(1, &s.vao);
            glGenBuffers(1, &s.vbo);
            glGenBuffers(1, &s.ibo);
        }
        const size_t n = src.positions.size();
        // Skinned surfaces carry their joint indices and weights after the twelve common floats.
        const bool skinned = !src.joints.empty() && src.joints.size() == n && src.weights.size() == n;
        const size_t floats = skinned ? 20 : 12;
        vertices.resize(n * floats);
        for (size_t v = 0; v < n; ++v) {
            float* out = &vertices[v * floats];
            const Vector3& p = src.positions[v];
            const Vector3 nrm = src.normals.empty() ? Vector3(0, 1, 0) : src.normals[v];
            const Vector2 uv = src.uvs.empty() ? Vector2(0) : src.uvs[v];
            const Color c = src.colors.empty() ? Color{1, 1, 1, 1} : src.colors[v];
            const float values[12] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
            std::memcpy(out, values, sizeof(values));
            if (skinned) {
                const glm::u16vec4 j = src.joints[v];
                const Vector4 w = src.weights[v];
                const float skin[8] = {static_cast<float>(j.x), static_cast<float>(j.y), static_cast<float>(j.z),
                                       static_cast<float>(j.w), w.x, w.y, w.z, w.w};
                std::memcpy(out + 12, skin, sizeof(skin));
            }
        }
        // Triangles listed without indices repeat the corners they share (a grass tuft's blades do): such
        // a surface is drawn indexed over its distinct corners, so that the vertex stage, which a software
        // rasteriser runs on one thread, runs once per corner. The same triangles with the same values.
        const bool merged = src.indices.empty() && usage == GL_STATIC_DRAW && merge_corners(vertices, floats, n);
        const std::vector<float>& uploaded = merged ? merged_vertices_ : vertices;
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploaded.size() * sizeof(float)), uploaded.data(), usage);
        const auto stride = static_cast<GLsizei>(floats * sizeof(float));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        if (skinned) {
            glEnableVertexAttribArray(8);
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12 * sizeof(float)));
            glEnableVertexAttribArray(9);
            glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16 * sizeof(float)));
        } else {
            glDisableVertexAttribArray(8);
            glDisableVertexAttribArray(9);
        }
        s.skinned = skinned;
        s.indexed = !src.indices.empty() || merged;
        s.count = static_cast<GLsizei>(!src.indices.empty() ? src.indices.size() : n);
        s.primitive = src.primitive == PrimitiveType::LINES ? GL_LINES : GL_TRIANGLES;
        s.bytes = static_cast<int64_t>(uploaded.size() * sizeof(float));
        if (merged) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(merged_indices_.size() * sizeof(uint32_t)),
                         merged_indices_.data(), usage);
            s.bytes += static_cast<int64_t>(merged_indices_.size() * sizeof(uint32_t));
        } else if (s.indexed) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(src.indices.size() * sizeof(uint32_t)),
                         src.indices.data(), usage);
            s.bytes += static_cast<int64_t>(src.indices.size() * sizeof(uint32_t));
        }
    }
    glBindVertexArray(0);
    return &g;
}

bool GlRenderer::merge_corners(const std::vector<float>& vertices, size_t floats, size_t count) {
    if (count < 6) return false;
    // Open addressing over the distinct corners' places, at most half full.
    size_t table_size = 16;
    while (table_size < count * 2) table_size *= 2;
    constexpr uint32_t EMPTY = ~0u;
    merge_table_.assign(table_size, EMPTY);
    merged_vertices_.clear();
    merged_indices_.resize(count);
    const size_t bytes = floats * sizeof(float);
    uint32_t distinct = 0;
    for (size_t v = 0; v < count; ++v) {
        const float* corner = &vertices[v * floats];
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (size_t k = 0; k < floats; ++k) {
            uint32_t bits = 0;
            std::memcpy(&bits, &corner[k], sizeof(bits));
            h = (h ^ bits) * 0x100000001b3ull;
        }
        size_t slot = static_cast<size_t>(h ^ (h >> 29)) & (table_size - 1);
        while (true) {
            const uint32_t at = merge_table_[slot];
            if (at == EMPTY) {
                merge_table_[slot] = distinct;
                merged_vertices_.insert(merged_vertices_.end(), corner, corner + floats);
                merged_indices_[v] = distinct++;
                break;
            }
            if (std::memcmp(&merged_vertices_[at * floats], corner, bytes) == 0) {
                merged_indices_[v] = at;
                break;
            }
            slot = (slot + 1) & (table_size - 1);
        }
    }
    // Worth an index buffer only where at least a quarter of the corners repeat.
    return static_cast<size_t>(distinct) * 4 <= count * 3;
}

GLuint GlRenderer::instances_for(const MultiMesh& mm) {
    GpuInstances& g = instances_[mm.resource_id()];
    if (g.vbo == 0) glGenBuffers(1, &g.vbo);
    g.life = mm.life_token();
    // The instances in block order, as the draws of the blocks address them.
    if (g.revision != mm.blocks_revision()) {
        g.revision = mm.blocks_revision();
        const std::vector<float>& data = mm.blocked_packed();
        const size_t bytes = data.size() * sizeof(float);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        if (bytes > g.capacity_bytes) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data.data(), GL_DYNAMIC_DRAW);
            g.capacity_bytes = bytes;
        } else if (bytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
        }
    }
    return g.vbo;
}

GLuint GlRenderer::texture_for(const Texture& texture, TextureFilter filter, bool repeat) {
    if (texture.view_target() != 0) {
        auto it = targets_.find(texture.view_target());
        return it != targets_.end() ? it->second.color : 0;
    }
    if (texture.image().is_empty()) return 0;
    GpuTexture& g = textures_[texture.resource_id()];
    g.life = texture.life_token();
    if (g.id == 0) glGenTextures(1, &g.id);
    glActiveTexture(GL_TEXTURE0 + UNIT_UPLOAD);
    glBindTexture(GL_TEXTURE_2D, g.id);
    if (g.revision != texture.revision()) {
        g.revision = texture.revision();
        const Image& image = texture.image();
        const bool rgba = image.format() == ImageFormat::RGBA8;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, image.width(), image.height(), 0, rgba ? GL_RGBA : GL_RGB,
                     GL_UNSIGNED_BYTE, image.data().data());
        g.mipmaps = texture.has_mipmaps();
        if (g.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        g.bytes = static_cast<int64_t>(image.data().size() * (g.mipmaps ? 4 : 3) / 3);
        g.min_filter = g.mag_filter = g.wrap = -1;
    }
    const bool nearest = filter == TextureFilter::NEAREST || filter == TextureFilter::NEAREST_MIPMAP;
    const bool mip = g.mipmaps && (filter == TextureFilter::LINEAR_MIPMAP || filter == TextureFilter::NEAREST_MIPMAP);
    const GLint min_filter = mip ? (nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR) : (nearest ? GL_NEAREST : GL_LINEAR);
    const GLint mag_filter = nearest ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    if (g.min_filter != min_filter) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, g.min_filter = min_filter);
    if (g.mag_filter != mag_filter) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, g.mag_filter = mag_filter);
    if (g.wrap != wrap) {
        g.wrap = wrap;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return g.id;
}

GpuTarget* GlRenderer::target_for(const RenderTarget& target) {
    if (target.id == 0) return nullptr;
    GpuTarget& t = targets_[target.id];
    t.life = target.life;
    int samples = target.msaa >= 4 ? 4 : target.msaa >= 2 ? 2 : 0;
    if (t.fbo != 0 && t.width == target.width && t.height == target.height && t.samples == samples) return &t;
    if (t.fbo == 0) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    t.width = std::max(1, target.width);
    t.height = std::max(1, target.height);
    t.samples = samples;
    glActiveTexture(GL_TEXTURE0 + UNIT_UPLOAD);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.bytes = static_cast<int64_t>(t.width) * t.height * 8;
    if (samples > 0) {
        if (t.msaa_fbo == 0) {
            glGenFramebuffers(1, &t.msaa_fbo);
            glGenRenderbuffers(1, &t.msaa_color);
            glGenRenderbuffers(1, &t.msaa_depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, t.msaa_color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, t.width, t.height);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msaa_depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, t.width, t.height);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msaa_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaa_color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msaa_depth);
        t.bytes += static_cast<int64_t>(t.width) * t.height * 8 * samples;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log_warn("[render] off-screen target {}x{} is incomplete", t.width, t.height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return &t;
}

void GlRenderer::ensure_shadow_map() {
    const int size = std::clamp(settings_.shadow_map_size, 256, 8192);
    if (shadow_fbo_ != 0 && size == shadow_size_ && shadow_16_ == settings_.shadow_map_16_bits) return;
    if (shadow_fbo_ == 0) {
        glGenFramebuffers(1, &shadow_fbo_);
        glGenTextures(1, &shadow_depth_);
    }
    shadow_size_ = size;
    shadow_16_ = settings_.shadow_map_16_bits;
    ++shadow_generation_;                // every tile must be drawn again
    glActiveTexture(GL_TEXTURE0 + UNIT_UPLOAD);
    glBindTexture(GL_TEXTURE_2D, shadow_depth_);
    if (shadow_16_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_depth_, 0);
    // Depth only: no colour buffer is read or written.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::sweep() {
    release_expired(meshes_, [](GpuMesh& mesh) {
        for (GpuSurface& s : mesh.surfaces) {
            glDeleteVertexArrays(1, &s.vao);
            glDeleteBuffers(1, &s.vbo);
            glDeleteBuffers(1, &s.ibo);
        }
    });
    release_expired(instances_, [](GpuInstances& instances) { glDeleteBuffers(1, &instances.vbo); });
    release_expired(textures_, [](GpuTexture& texture) { glDeleteTextures(1, &texture.id); });
    release_expired(targets_, [](GpuTarget& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        glDeleteFramebuffers(1, &t.msaa_fbo);
        glDeleteRenderbuffers(1, &t.msaa_color);
        glDeleteRenderbuffers(1, &t.msaa_depth);
    });
    for (auto it = programs_.begin(); it != programs_.end();) {
        // Programs of user shaders go with their shader; the engine's own (shader id 0) stay.
        if (it->first.shader != 0 && it->second.life.expired()) {
            glDeleteProgram(it->second.id);
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::count_memory() {
    int64_t tex = 0, buf = 0;
    for (const auto& [id, t] : textures_) tex += t.bytes;
    for (const auto& [id, t] : targets_) tex += t.bytes;
    if (shadow_fbo_ != 0) tex += static_cast<int64_t>(shadow_size_) * shadow_size_ * (shadow_16_ ? 2 : 4);
    for (const auto& [id, m] : meshes_) {
        for (const GpuSurface& s : m.surfaces) buf += s.bytes;
    }
    for (const auto& [id, i] : instances_) buf += static_cast<int64_t>(i.capacity_bytes);
    counting_.texture_memory = tex;
    counting_.buffer_memory = buf;
    counting_.video_memory = tex + buf;
}

int GlRenderer::cascade_count(const LightItem& sun) const {
    switch (sun.shadow_mode) {
        case ShadowMode::ORTHOGONAL: return 1;
        case ShadowMode::PSSM_2_SPLITS: return 2;
        case ShadowMode::PSSM_4_SPLITS: return 4;
    }
    return 1;
}

void GlRenderer::fit_shadow(const RenderFrame& frame, const LightItem& sun, int index, int count, float near_depth,
                            float far_depth) {
    // A bounding sphere of the camera's view between the two depths, seen from the sun; the centre moves
    // in whole shadow texels so that the shadow edges do not crawl as the camera moves.
    const CameraData& cam = frame.camera;
    const glm::mat4 inv_proj = glm::inverse(cam.projection);
    const glm::mat4 cam_world = cam.transform.to_mat4();
    glm::vec3 corners[8];
    int k = 0;
    for (int z = 0; z < 2; ++z) {
        const float depth = z == 0 ? near_depth : far_depth;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                glm::vec4 p = inv_proj * glm::vec4(x * 2.0f - 1.0f, y * 2.0f - 1.0f, -1.0f, 1.0f);
                glm::vec3 v = glm::vec3(p) / p.w;
                if (cam.orthographic) {
                    v.z = -depth;
                } else {
                    v *= depth / std::max(-v.z, 1e-4f);
                }
                corners[k++] = glm::vec3(cam_world * glm::vec4(v, 1.0f));
            }
        }
    }
    glm::vec3 center(0.0f);
    for (const glm::vec3& c : corners) center += c / 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    radius = std::ceil(radius * 16.0f) / 16.0f;
    const glm::vec3 dir = glm::normalize(sun.direction);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::mat4 light_view = glm::lookAt(glm::vec3(0.0f), dir, up);
    const int tile_size = count == 1 ? shadow_size_ : shadow_size_ / 2;
    const float texel = 2.0f * radius / static_cast<float>(tile_size);
    glm::vec3 c_ls = glm::vec3(light_view * glm::vec4(center, 1.0f));
    c_ls.x = std::floor(c_ls.x / texel) * texel;
    c_ls.y = std::floor(c_ls.y / texel) * texel;
    // Casters between the sun and the view count even when they lie outside it: the range reaches toward
    // the sun as far as the highest caster over the cascade's square, in steps, so that a caster moving
    // there rarely changes the fit (and with it the whole tile).
    float near_extra = radius;
    for (const Prepared& p : casters_) {
        const AABB& b = p.box;
        float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f, top = -1e30f;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner = b.position + b.size * glm::vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1);
            const glm::vec3 ls = glm::vec3(light_view * glm::vec4(corner, 1.0f));
            lo_x = std::min(lo_x, ls.x);
            hi_x = std::max(hi_x, ls.x);
            lo_y = std::min(lo_y, ls.y);
            hi_y = std::max(hi_y, ls.y);
            top = std::max(top, ls.z);
        }
        if (hi_x < c_ls.x - radius || lo_x > c_ls.x + radius || hi_y < c_ls.y - radius || lo_y > c_ls.y + radius) continue;
        near_extra = std::max(near_extra, top - c_ls.z);
    }
    const float step = std::max(radius * 0.25f, 1.0f);
    near_extra = std::min(std::ceil(near_extra / step) * step, radius + 500.0f);
    const glm::mat4 proj = glm::ortho(c_ls.x - radius, c_ls.x + radius, c_ls.y - radius, c_ls.y + radius,
                                      -(c_ls.z + near_extra), -(c_ls.z - radius));
    shadow_view_proj_[index] = proj * light_view;
    // Clip space to the cascade's tile: [0, 1] for one map, a quarter (left to right, bottom to top) otherwise.
    const float scale = count == 1 ? 0.5f : 0.25f;
    const glm::vec2 tile_min = count == 1 ? glm::vec2(0.0f) : glm::vec2(index % 2, index / 2) * 0.5f;
    const glm::vec2 offset = tile_min + glm::vec2(scale);
    const glm::mat4 to_tile(scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 0.5f, 0, offset.x, offset.y, 0.5f, 1);
    const glm::mat4 place = to_tile * proj;
    shadow_light_view_ = light_view;
    // A sample point is moved off its surface by one and a half texels along the normal, against acne.
    cascade_scale_[index] = glm::vec4(place[0][0], place[1][1], place[2][2], texel * 1.5f);
    cascade_offset_[index] = glm::vec4(place[3][0], place[3][1], place[3][2], 0.0f);
}

void GlRenderer::upload_frame(const RenderFrame& frame, bool shadow_on) {
    FrameBlock& b = block_;
    b = FrameBlock{};
    const CameraData& cam = frame.camera;
    view_ = cam.transform.affine_inverse().to_mat4();
    b.view = view_;
    b.projection = cam.projection;
    b.view_projection = cam.projection * view_;
    glm::mat4 view_rotation = view_;
    view_rotation[3] = glm::vec4(0, 0, 0, 1);
    b.inv_view_rotation_projection = glm::inverse(cam.projection * view_rotation);
    b.shadow_view = shadow_light_view_;
    for (int i = 0; i < 4; ++i) {
        b.cascade_scale[i] = cascade_scale_[i];
        b.cascade_offset[i] = cascade_offset_[i];
        b.cascade_ends[i] = i < cascades_ ? cascade_ends_[i] : 0.0f;
    }
    b.camera_position = glm::vec4(cam.transform.origin, static_cast<float>(std::fmod(frame.time_seconds, 100000.0)));

    const Environment* env = frame.environment;
    const ProceduralSkyMaterial* sky = nullptr;
    if (env != nullptr && env->background_mode == BackgroundMode::SKY) {
        sky = dynamic_cast<const ProceduralSkyMaterial*>(env->sky.get());
    }
    glm::vec3 sky_up(0.0f), sky_down(0.0f);
    bool has_sky_light = false;
    if (sky != nullptr) {
        auto avg = [](const Color& a, const Color& c, float e) { return (linear_rgb(a) + linear_rgb(c)) * 0.5f * e; };
        sky_up = avg(sky->sky_top_color, sky->sky_horizon_color, sky->sky_energy_multiplier);
        sky_down = avg(sky->ground_bottom_color, sky->ground_horizon_color, sky->ground_energy_multiplier);
        has_sky_light = true;
    } else if (env != nullptr && env->background_mode == BackgroundMode::SKY && env->sky) {
        // A sky shader: its light is not sampled, the ambient colour stands in for it.
        sky_up = sky_down = linear_rgb(env->ambient_light_color);
        has_sky_light = true;
    }
    if (env != nullptr) {
        const float energy = env->ambient_light_energy;
        glm::vec3 color = linear_rgb(env->ambient_light_color) * energy;
        float sky_share = 0.0f;
        switch (env->ambient_light_source) {
            case AmbientSource::DISABLED: color = glm::vec3(0.0f); break;
            case AmbientSource::COLOR: break;
            case AmbientSource::SKY:
            case AmbientSource::BACKGROUND:
                if (has_sky_light) {
                    sky_share = std::clamp(env->ambient_light_sky_contribution, 0.0f, 1.0f);
                } else if (env->ambient_light_source == AmbientSource::BACKGROUND) {
                    const Color bg = env->background_mode == BackgroundMode::COLOR ? env->background_color
                                                                                    : frame.clear_color;
                    color = linear_rgb(bg) * energy;
                }
                break;
        }
        b.ambient_color = glm::vec4(color, sky_share);
        b.ambient_sky_up = glm::vec4(sky_up * energy, 1);
        b.ambient_sky_down = glm::vec4(sky_down * energy, 1);
        b.fog_color = glm::vec4(linear_rgb(env->fog_light_color) * env->fog_light_energy, env->fog_enabled ? 1.0f : 0.0f);
        b.fog_params = glm::vec4(env->fog_mode == FogMode::DEPTH ? 1.0f : 0.0f, env->fog_density, env->fog_depth_begin,
                                 env->fog_depth_end);
        b.fog_params2 = glm::vec4(std::max(env->fog_depth_curve, 0.001f), env->fog_sky_affect, env->fog_sun_scatter, 0);
        b.tonemap = glm::vec4(static_cast<float>(env->tonemap_mode), env->tonemap_exposure, env->tonemap_white,
                              env->adjustment_enabled ? 1.0f : 0.0f);
        b.adjust = glm::vec4(env->adjustment_brightness, env->adjustment_contrast, env->adjustment_saturation, 0);
    } else {
        b.tonemap = glm::vec4(0, 1, 1, 0);
        b.adjust = glm::vec4(1, 1, 1, 0);
        b.fog_params2 = glm::vec4(1, 0, 0, 0);
    }
    const int quality = settings_.soft_shadow_quality;
    b.shadow_params = glm::vec4(shadow_on ? 1.0f : 0.0f, 1.0f / std::max(shadow_size_, 1),
                                0.0005f, 1.0f);
    int dir_count = 0;
    // The shadowed sun goes first, so that fog scatter and the shadow use the same light.
    auto add_directional = [&](const LightItem& l, bool shadowed) {
        if (dir_count >= MAX_DIRECTIONAL) return;
        b.dir_direction[dir_count] = glm::vec4(glm::normalize(l.direction), l.specular);
        b.dir_color[dir_count] = glm::vec4(linear_rgb(l.color) * l.energy, shadowed ? 1.0f : 0.0f);
        ++dir_count;
    };
    if (sun_index_ >= 0) {
        add_directional(frame.lights[sun_index_], shadow_on);
        b.shadow_params.w = std::max(frame.lights[sun_index_].shadow_blur, 0.0f) * 1.5f;
    }
    for (size_t i = 0; i < frame.lights.size(); ++i) {
        const LightItem& l = frame.lights[i];
        if (l.kind == LightKind::DIRECTIONAL && static_cast<int>(i) != sun_index_) add_directional(l, false);
    }
    b.light_counts = glm::vec4(static_cast<float>(dir_count), static_cast<float>(point_light_count_),
                               quality <= 1 ? 1.0f : quality == 2 ? 4.0f : 9.0f, 0);
    glBindBuffer(GL_UNIFORM_BUFFER, frame_ubo_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &b);
    glBindBufferBase(GL_UNIFORM_BUFFER, FRAME_BLOCK_BINDING, frame_ubo_);
}

void GlRenderer::gather_point_lights(const RenderFrame& frame) {
    point_light_count_ = 0;
    PointLights& d = point_data_;
    for (size_t i = 0; i < frame.lights.size() && point_light_count_ < MAX_POINT; ++i) {
        const LightItem& l = frame.lights[i];
        if (l.kind == LightKind::DIRECTIONAL) continue;
        // Lights whose reach lies outside the view add nothing.
        const AABB reach(l.position - glm::vec3(l.range), glm::vec3(2 * l.range));
        if (!box_in_frustum(reach, view_planes_)) continue;
        const int k = point_light_count_++;
        point_lights_[k] = static_cast<int>(i);
        d.position[k] = glm::vec4(l.position, std::max(l.range, 0.001f));
        d.color[k] = glm::vec4(linear_rgb(l.color) * l.energy, l.specular);
        const float cone = l.kind == LightKind::SPOT ? std::cos(std::clamp(l.spot_angle_degrees, 0.1f, 89.9f) * DEG_TO_RAD) : -2.0f;
        d.direction[k] = glm::vec4(glm::normalize(l.direction), cone);
        d.params[k] = glm::vec4(l.attenuation, l.spot_attenuation, 0, 0);
    }
    d.position[NO_LIGHT] = glm::vec4(0, -1e6f, 0, 0.001f);
    d.color[NO_LIGHT] = glm::vec4(0.0f);
    d.direction[NO_LIGHT] = glm::vec4(0, 0, -1, -2);
    d.params[NO_LIGHT] = glm::vec4(1, 1, 0, 0);
}

void GlRenderer::prepare(const RenderFrame& frame) {
    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    eye_ = frame.camera.transform.origin;
    forward_ = glm::normalize(-frame.camera.transform.basis[2]);
    frame_ = &frame;
    for (const DrawItem& item : frame.items) {
        if (item.mesh == nullptr || item.surface < 0 || item.surface >= item.mesh->surface_count()) continue;
        if (item.instances != nullptr && item.instances->visible_instance_count() == 0) continue;
        Prepared p;
        p.item = &item;
        p.mesh = item.mesh;
        p.state = state_of(item.material);
        const Surface& drawn = item.mesh->surface(item.surface);
        p.state.skinned = item.joints != nullptr && item.joint_count > 0 && !drawn.joints.empty();
        const bool caster = item.cast_shadow && p.state.casts_shadow && item.layer == 0;
        if (caster && p.state.shader_material != nullptr) {
            const Program* program = program_for(p.state, ProgramKind::SHADOW);
            p.animated = program == nullptr || program->animated;
        }
        if (item.instances == nullptr) {
            p.box = item.world_aabb;
            if (!split_in_bands(p, drawn.positions.size())) add_draw(p, caster);
            else if (caster) casters_.push_back(p);
            continue;
        }
        // A multimesh is drawn block by block: only the blocks in view, far ones thinned.
        const MultiMesh& mm = *item.instances;
        const float thin = mm.thin_distance;
        const bool far_stand_in = mm.far_mesh != nullptr && mm.far_distance > 0.0f &&
                                  item.surface < mm.far_mesh->surface_count();
        const Vector3 scale = basis_scale(item.transform.basis);
        const float world_scale = std::max(scale.x, std::max(scale.y, scale.z));
        for (const MultiMeshBlock& block : mm.blocks()) {
            Prepared q = p;
            q.first_instance = block.first;
            q.instance_count = block.count;
            q.box = block.aabb.transformed(item.transform).grown(item.cull_margin);
            const float d = thin > 0.0f || far_stand_in ? distance_to_box(eye_, q.box) : 0.0f;
            if (far_stand_in && d > mm.far_distance) {
                q.mesh = mm.far_mesh.get();
                q.state.flags |= F_ONE_SHADOW_TAP;
            }
            if (thin > 0.0f) {
                if (d > thin) {
                    q.instance_count = std::max(1, static_cast<int>(std::ceil(static_cast<float>(block.count) * thin / d)));
                    q.grow = std::sqrt(static_cast<float>(block.count) / static_cast<float>(q.instance_count));
                    q.box = q.box.grown((q.grow - 1.0f) * block.reach * world_scale);
                }
            }
            add_draw(q, caster);
        }
    }
    // Casters by program and material, so that the shadow pass switches little.
    std::sort(casters_.begin(), casters_.end(), [](const Prepared& a, const Prepared& b) {
        const uint64_t sa = a.state.shader_material && a.state.shader_material->shader ? a.state.shader_material->shader->resource_id() : 0;
        const uint64_t sb = b.state.shader_material && b.state.shader_material->shader ? b.state.shader_material->shader->resource_id() : 0;
        if (sa != sb) return sa < sb;
        if (a.state.flags != b.state.flags) return a.state.flags < b.state.flags;
        if (a.state.skinned != b.state.skinned) return a.state.skinned < b.state.skinned;
        if (a.state.material != b.state.material) return a.state.material->resource_id() < b.state.material->resource_id();
        if (a.item != b.item) return a.item < b.item;
        return a.first_instance < b.first_instance;
    });
    // Opaque: near to far in coarse steps, so that early depth tests spare hidden pixels (the cost that
    // matters on a software rasteriser) while draws of one program stay together within a step; a
    // surface's next passes after it.
    std::sort(opaque_.begin(), opaque_.end(), [](const Prepared& a, const Prepared& b) {
        if (a.item->layer != b.item->layer) return a.item->layer < b.item->layer;
        if (a.depth_step != b.depth_step) return a.depth_step < b.depth_step;
        if (a.program_order != b.program_order) return a.program_order < b.program_order;
        if (a.far_depth != b.far_depth) return a.far_depth < b.far_depth;
        return a.item < b.item;
    });
    // Back to front; the order of the frame breaks ties, so the sort is stable without a stable sort's
    // temporary buffer.
    std::sort(transparent_.begin(), transparent_.end(), [](const Prepared& a, const Prepared& b) {
        const int pa = a.state.material->render_priority, pb = b.state.material->render_priority;
        if (pa != pb) return pa < pb;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.item->layer != b.item->layer) return a.item->layer < b.item->layer;
        if (a.item != b.item) return a.item < b.item;
        return a.first_instance < b.first_instance;
    });
}

bool GlRenderer::split_in_bands(const Prepared& p, size_t vertices) {
    // A large surface of few vertices (the ground, a wall) is drawn once for each band of the screen it
    // covers, each band clipped by the scissor and with the lights, shadow cascade and fog of the part of
    // the surface that band shows: a lamp by the camera then lights only the near bands of the ground.
    if (vertices > BAND_MAX_VERTICES || p.item->layer != 0 || p.state.skinned ||
        (p.state.flags & (F_UNSHADED | F_BILLBOARD | F_BILLBOARD_Y)) != 0) {
        return false;
    }
    if (p.state.shader_material != nullptr) {
        const Program* program = program_for(p.state, ProgramKind::SURFACE);
        if (program == nullptr || program->animated) return false;   // vertices may leave the box
    }
    // Tall on the screen: from the bottom to the top of its corners' projection, or across the eye's plane.
    const glm::vec3 lo = p.box.position, hi = p.box.end();
    float top = -1e30f, bottom = 1e30f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 c = view_projection_ * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f);
        if (c.w <= 1e-4f) {
            top = 1;
            bottom = -1;
            break;
        }
        top = std::max(top, c.y / c.w);
        bottom = std::min(bottom, c.y / c.w);
    }
    if (std::min(top, 1.0f) - std::max(bottom, -1.0f) < 2.0f * BAND_MIN_HEIGHT) return false;
    // Each tile takes only the lights that reach the part of the surface it shows, found from the
    // surface's triangles: a lamp at the camera's feet lights the near ground, not the far, though both
    // lie in the box of a band that crosses the view at a slant.
    const bool exact = gather_reach(p);
    // A transparent surface gains from tiles only in lamps; its tiles blend where the whole would, in its
    // place among the other transparent draws.
    if (p.state.transparent && !exact) return false;
    const float whole_depth = glm::dot(p.box.center() - eye_, forward_);
    const glm::mat4 inverse = glm::inverse(view_projection_);
    const glm::mat4& m = view_projection_;
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // Such bands are cut into columns as well: a lamp by one side of the view does not reach the other.
    const int columns = exact ? BAND_COLUMNS : 1;
    for (int band = 0; band < BANDS; ++band) {
        // The band's slice of the view, a little taller than its rows of pixels so that it holds them all.
        const float y0 = -1.0f + 2.0f * static_cast<float>(band) / BANDS - 0.01f;
        const float y1 = -1.0f + 2.0f * static_cast<float>(band + 1) / BANDS + 0.01f;
        if (y1 < bottom || y0 > top) continue;
        for (int column = 0; column < columns; ++column) {
            const float x0 = columns == 1 ? -1.0f : -1.0f + 2.0f * static_cast<float>(column) / columns - 0.01f;
            const float x1 = columns == 1 ? 1.0f : -1.0f + 2.0f * static_cast<float>(column + 1) / columns + 0.01f;
            Plane planes[6];
            std::copy(view_planes_, view_planes_ + 6, planes);
            const glm::vec4 below = r1 - y0 * r3, above = y1 * r3 - r1;
            planes[2] = Plane{glm::vec3(below), below.w};
            planes[3] = Plane{glm::vec3(above), above.w};
            if (columns > 1) {
                const glm::vec4 left = r0 - x0 * r3, right = x1 * r3 - r0;
                planes[0] = Plane{glm::vec3(left), left.w};
                planes[1] = Plane{glm::vec3(right), right.w};
            }
            glm::vec3 corners[8];
            for (int i = 0; i < 8; ++i) {
                const glm::vec4 c = inverse * glm::vec4(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? 1.0f : -1.0f, 1.0f);
                corners[i] = glm::vec3(c) / c.w;
            }
            Prepared q = p;
            if (!clip_box(p.box, planes, 6, corners, 8, q.box)) continue;
            q.band = band;
            q.column = columns > 1 ? column : -1;
            q.whole_depth = whole_depth;
            if (exact) {
                bool shown = false;
                q.reach = reach_in(planes, q.box, shown);
                if (!shown) continue;         // none of its triangles crosses this tile
            }
            add_draw(q, false);
        }
    }
    return true;
}

bool GlRenderer::gather_reach(const Prepared& p) {
    std::vector<glm::vec3>& triangles = reach_triangles_;
    triangles.clear();
    for (int k = 0; k < point_light_count_; ++k) reach_lists_[k].clear();
    if (point_light_count_ == 0) return false;
    const Surface& surface = p.mesh->surface(p.item->surface);
    const size_t corner_count = surface.indices.empty() ? surface.positions.size() : surface.indices.size();
    if (surface.primitive != PrimitiveType::TRIANGLES || !surface.blend_shapes.empty() ||
        corner_count / 3 > BAND_EXACT_TRIANGLES) {
        return false;
    }
    // Only the lights that reach the draw's box can reach its triangles; without any, the box says it all.
    // (A spot light's cone is tested against each tile's box afterwards.)
    uint32_t near = 0;
    for (int k = 0; k < point_light_count_; ++k) {
        const LightItem& l = frame_->lights[static_cast<size_t>(point_lights_[k])];
        if (distance_to_box(l.position, p.box) < l.range) near |= 1u << k;
    }
    if (near == 0) return false;
    const glm::mat4 model = p.item->transform.to_mat4();
    for (size_t i = 0; i + 2 < corner_count; i += 3) {
        for (size_t c = 0; c < 3; ++c) {
            const size_t v = surface.indices.empty() ? i + c : surface.indices[i + c];
            triangles.push_back(glm::vec3(model * glm::vec4(surface.positions[v], 1.0f)));
        }
    }
    for (int k = 0; k < point_light_count_; ++k) {
        if (((near >> k) & 1u) == 0) continue;
        const LightItem& l = frame_->lights[static_cast<size_t>(point_lights_[k])];
        const glm::vec3 lo = l.position - glm::vec3(l.range), hi = l.position + glm::vec3(l.range);
        for (size_t i = 0; i < triangles.size(); i += 3) {
            // The reach's box first: most triangles of a large surface lie far from a lamp.
            if (!triangle_outside(&triangles[i], lo, hi) && within_reach(l, &triangles[i], 3)) {
                reach_lists_[k].push_back(static_cast<uint32_t>(i));
            }
        }
    }
    return true;
}

uint32_t GlRenderer::reach_in(const Plane planes[6], const AABB& box, bool& shown) const {
    const std::vector<glm::vec3>& triangles = reach_triangles_;
    const glm::vec3 lo = box.position - glm::vec3(1e-3f), hi = box.end() + glm::vec3(1e-3f);
    auto part_in_tile = [&](size_t i, glm::vec3* poly) {
        if (triangle_outside(&triangles[i], lo, hi)) return 0;
        std::copy(&triangles[i], &triangles[i] + 3, poly);
        return clip_polygon(poly, 3, planes, 6);
    };
    glm::vec3 poly[CLIP_CORNERS];
    shown = false;
    for (size_t i = 0; i < triangles.size() && !shown; i += 3) shown = part_in_tile(i, poly) > 0;
    if (!shown) return 0;
    uint32_t reach = 0;
    for (int k = 0; k < point_light_count_; ++k) {
        const LightItem& l = frame_->lights[static_cast<size_t>(point_lights_[k])];
        for (const uint32_t i : reach_lists_[k]) {
            const int n = part_in_tile(i, poly);
            if (n > 0 && within_reach(l, poly, n)) {
                reach |= 1u << k;
                break;
            }
        }
    }
    return reach;
}

void GlRenderer::add_draw(Prepared& p, bool caster) {
    // Casters are kept before culling to the view: the sun sees what the camera does not.
    if (caster) casters_.push_back(p);
    if (!box_in_frustum(p.box, view_planes_)) return;
    const glm::vec3 lo = p.box.position, hi = p.box.end();
    const glm::vec3 far_corner(forward_.x >= 0 ? hi.x : lo.x, forward_.y >= 0 ? hi.y : lo.y, forward_.z >= 0 ? hi.z : lo.z);
    const glm::vec3 near_corner(forward_.x >= 0 ? lo.x : hi.x, forward_.y >= 0 ? lo.y : hi.y, forward_.z >= 0 ? lo.z : hi.z);
    p.depth = p.band >= 0 && p.state.transparent ? p.whole_depth : glm::dot(p.box.center() - eye_, forward_);
    p.far_depth = glm::dot(far_corner - eye_, forward_);
    const float near_depth = glm::dot(near_corner - eye_, forward_);
    // Switches of this draw alone, each leaving its pixels as they would be: no fog where the fog adds
    // nothing yet, no shadow lookups beyond the shadow's reach, and only the lights whose reach touches it.
    if (fog_clear_ > 0.0f) {
        const glm::vec3 farthest(std::max(std::abs(lo.x - eye_.x), std::abs(hi.x - eye_.x)),
                                 std::max(std::abs(lo.y - eye_.y), std::abs(hi.y - eye_.y)),
                                 std::max(std::abs(lo.z - eye_.z), std::abs(hi.z - eye_.z)));
        if (glm::length(farthest) < fog_clear_) p.state.flags |= F_NO_FOG;
    }
    if (near_depth > shadow_reach_) p.state.flags |= F_NO_SHADOWS;
    if (shadow_reach_ < std::numeric_limits<float>::max() && (p.state.flags & (F_NO_SHADOWS | F_UNSHADED)) == 0) {
        // Each pixel takes the nearest cascade that reaches its depth: one for all when the box lies
        // between two cascade ends.
        for (int c = 0; c < cascades_; ++c) {
            if (p.far_depth > cascade_ends_[c]) continue;
            if (c == 0 || near_depth > cascade_ends_[c - 1]) {
                p.state.flags |= F_ONE_CASCADE;
                p.cascade = c;
            }
            break;
        }
    }
    if ((p.state.flags & F_UNSHADED) == 0) {
        uint8_t spots[MAX_DRAW_SPOT];
        int omni = 0, spot = 0;
        bool unit_attenuation = true;
        for (int k = 0; k < point_light_count_; ++k) {
            if (((p.reach >> k) & 1u) == 0) continue;
            const LightItem& l = frame_->lights[static_cast<size_t>(point_lights_[k])];
            if (distance_to_box(l.position, p.box) >= l.range) continue;
            if (l.kind == LightKind::SPOT && outside_cone(l, p.box)) continue;
            unit_attenuation = unit_attenuation && l.attenuation == 1.0f;
            if (l.kind == LightKind::SPOT) {
                if (spot < MAX_DRAW_SPOT) spots[spot++] = static_cast<uint8_t>(k);
            } else if (omni < MAX_DRAW_OMNI) {
                p.lights[omni++] = static_cast<uint8_t>(k);
            }
        }
        // The program's loops run over buckets of lights; the places beyond the real ones hold the light
        // that reaches nothing.
        const int omni_places = light_bucket(omni), spot_places = light_bucket(spot);
        for (int k = omni; k < omni_places; ++k) p.lights[k] = NO_LIGHT;
        for (int k = 0; k < spot_places; ++k) p.lights[omni_places + k] = k < spot ? spots[k] : NO_LIGHT;
        p.omni = static_cast<uint8_t>(omni_places);
        p.spot = static_cast<uint8_t>(spot_places);
        if (omni + spot > 0 && unit_attenuation) p.state.flags |= F_UNIT_ATTENUATION;
    }
    if (p.state.transparent) {
        transparent_.push_back(p);
        return;
    }
    // Steps of half an octave of distance.
    p.depth_step = static_cast<int>(std::floor(std::log2(std::max(p.far_depth, 0.5f)) * 2.0f));
    const uint64_t shader = p.state.shader_material && p.state.shader_material->shader
                                ? p.state.shader_material->shader->resource_id() & 0xffffff
                                : 0;
    p.program_order = (shader << 40) | (static_cast<uint64_t>(p.state.flags & 0xfffffff) << 12) |
                      (static_cast<uint64_t>(p.omni) << 6) | p.spot;
    opaque_.push_back(p);
}

void GlRenderer::apply_state(const MaterialState& s, bool shadow_pass) {
    if (s.cull == CullMode::DISABLED) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::FRONT ? GL_FRONT : GL_BACK);
    }
    if (shadow_pass) return;
    if (s.depth_test) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(s.depth_write ? GL_TRUE : GL_FALSE);
    switch (s.blend) {
        case Blend::OPAQUE: glDisable(GL_BLEND); break;
        case Blend::MIX:
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Blend::ADD:
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case Blend::SUB:
            glEnable(GL_BLEND);
            glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case Blend::MUL:
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
    }
}

void GlRenderer::set_material_uniforms(Program& program, const MaterialState& state, bool shadow_pass) {
    if (const StandardMaterial* m = state.standard) {
        glUniform4f(program.uv1_scale, m->uv1_scale.x, m->uv1_scale.y, m->uv1_scale.z, m->uv1_triplanar_sharpness);
        glUniform4f(program.uv1_offset, m->uv1_offset.x, m->uv1_offset.y, m->uv1_offset.z, 0);
        const glm::vec3 albedo = linear_rgb(m->albedo_color);
        glUniform4f(program.albedo, albedo.r, albedo.g, albedo.b, m->albedo_color.a);
        glUniform4f(program.misc, m->alpha_scissor_threshold, m->emission_operator == EmissionOperator::MULTIPLY ? 1.0f : 0.0f,
                    0, 0);
        // Every program declares all five colour samplers, and WebGL checks each one it declares on every
        // draw: each unit gets this material's texture or the white one, never what an earlier draw left.
        const std::pair<const std::shared_ptr<Texture>*, int> slots[] = {
            {&m->albedo_texture, UNIT_ALBEDO}, {&m->normal_texture, UNIT_NORMAL},
            {&m->emission_texture, UNIT_EMISSION}, {&m->roughness_texture, UNIT_ROUGHNESS},
            {&m->metallic_texture, UNIT_METALLIC}};
        for (const auto& [texture, unit] : slots) {
            bind_unit(unit, *texture ? texture_for(**texture, m->texture_filter, m->texture_repeat) : 0);
        }
        if (shadow_pass) return;
        glUniform4f(program.pbr, m->roughness, m->metallic, m->metallic_specular, m->normal_scale);
        const glm::vec3 e = linear_rgb(m->emission) * m->emission_energy_multiplier;
        glUniform4f(program.emission, e.r, e.g, e.b, 1);
        glUniform4f(program.rim, m->rim, m->rim_tint, m->clearcoat, m->clearcoat_roughness);
        const glm::vec4 rc = channel_mask(m->roughness_texture_channel), mc = channel_mask(m->metallic_texture_channel);
        glUniform4f(program.roughness_channel, rc.x, rc.y, rc.z, rc.w);
        glUniform4f(program.metallic_channel, mc.x, mc.y, mc.z, mc.w);
        return;
    }
    // A shader material: the standard inputs at neutral values, then its own named uniforms.
    glUniform4f(program.uv1_scale, 1, 1, 1, 1);
    glUniform4f(program.uv1_offset, 0, 0, 0, 0);
    glUniform4f(program.albedo, 1, 1, 1, 1);
    glUniform4f(program.pbr, 1, 0, 0.5f, 1);
    glUniform4f(program.emission, 0, 0, 0, 1);
    glUniform4f(program.rim, 0, 0, 0, 0);
    glUniform4f(program.misc, 0.5f, 0, 0, 0);
    for (int unit = UNIT_ALBEDO; unit <= UNIT_METALLIC; ++unit) bind_unit(unit, 0);
    int unit = UNIT_USER;
    for (const auto& [name, value] : state.shader_material->params()) {
        auto found = program.user_uniforms.find(name);
        if (found == program.user_uniforms.end()) {
            found = program.user_uniforms.emplace(name, glGetUniformLocation(program.id, name.c_str())).first;
        }
        const GLint at = found->second;
        if (at < 0) continue;
        if (auto* v = std::get_if<bool>(&value)) {
            glUniform1i(at, *v ? 1 : 0);
        } else if (auto* v = std::get_if<int>(&value)) {
            glUniform1i(at, *v);
        } else if (auto* v = std::get_if<float>(&value)) {
            glUniform1f(at, *v);
        } else if (auto* v = std::get_if<Vector2>(&value)) {
            glUniform2f(at, v->x, v->y);
        } else if (auto* v = std::get_if<Vector3>(&value)) {
            glUniform3f(at, v->x, v->y, v->z);
        } else if (auto* v = std::get_if<Vector4>(&value)) {
            glUniform4f(at, v->x, v->y, v->z, v->w);
        } else if (auto* v = std::get_if<Color>(&value)) {
            // Colours arrive as the game wrote them (sRGB); shaders work in linear light.
            const glm::vec3 c = linear_rgb(*v);
            glUniform4f(at, c.r, c.g, c.b, v->a);
        } else if (auto* v = std::get_if<glm::mat4>(&value)) {
            glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(*v));
        } else if (auto* v = std::get_if<std::shared_ptr<Texture>>(&value)) {
            // An unset texture reads white rather than whatever another material left on the unit.
            if (unit < UNIT_UPLOAD) {
                bind_unit(unit, *v ? texture_for(**v, TextureFilter::LINEAR_MIPMAP, true) : 0);
                glUniform1i(at, unit++);
            }
        }
    }
}

// texture_for binds on the upload unit: look the texture up first, then bind it here.
void GlRenderer::bind_unit(int unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : white_);
}

void GlRenderer::bind_mesh_instances(const Prepared& p, GLuint vao) {
    const DrawItem& item = *p.item;
    glBindVertexArray(vao);
    if (item.instances != nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER, instances_for(*item.instances));
        // A block is a range of the buffer: the attributes start at its first instance (no base instance
        // in GL 3.3 or GL ES 3.0).
        const GLsizei stride = INSTANCE_FLOATS * sizeof(float);
        const size_t first = static_cast<size_t>(p.first_instance) * static_cast<size_t>(stride);
        const int attributes = item.instances->use_colors ? 4 : 3;
        for (int i = 0; i < attributes; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(first + i * 4 * sizeof(float)));
            glVertexAttribDivisor(4 + i, 1);
        }
        if (!item.instances->use_colors) {
            glDisableVertexAttribArray(7);
            glVertexAttrib4f(7, 1, 1, 1, 1);
        }
    } else {
        for (int i = 0; i < 4; ++i) glDisableVertexAttribArray(4 + i);
        glVertexAttrib4f(4, 1, 0, 0, 0);
        glVertexAttrib4f(5, 0, 1, 0, 0);
        glVertexAttrib4f(6, 0, 0, 1, 0);
        glVertexAttrib4f(7, 1, 1, 1, 1);
    }
}

void GlRenderer::draw_item(const Prepared& p, Program& program, bool shadow_pass) {
    const DrawItem& item = *p.item;
    GpuMesh* mesh = mesh_for(*p.mesh);
    const GpuSurface& s = mesh->surfaces[item.surface];
    if (s.count == 0) return;
    glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(item.transform.to_mat4()));
    // A mirroring transform turns the winding round: its outside faces would be culled as back faces.
    const bool mirrored = glm::determinant(item.transform.basis) < 0.0f;
    if (mirrored != front_face_mirrored_) {
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        front_face_mirrored_ = mirrored;
    }
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(item.transform.basis));
    glUniformMatrix3fv(program.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
    glUniform1f(program.instance_grow, p.grow);
    const int lights = p.omni + p.spot;
    if (!shadow_pass && lights > 0 && program.light_position >= 0 &&
        (program.lights_frame != frame_counter_ || std::memcmp(program.lights, p.lights, static_cast<size_t>(lights)) != 0)) {
        // The program keeps the lights of its last draw: the next draw in the same light sends nothing.
        glm::vec4 values[4][MAX_DRAW_OMNI + MAX_DRAW_SPOT];
        for (int k = 0; k < lights; ++k) {
            values[0][k] = point_data_.position[p.lights[k]];
            values[1][k] = point_data_.color[p.lights[k]];
            values[2][k] = point_data_.direction[p.lights[k]];
            values[3][k] = point_data_.params[p.lights[k]];
        }
        glUniform4fv(program.light_position, lights, glm::value_ptr(values[0][0]));
        glUniform4fv(program.light_color, lights, glm::value_ptr(values[1][0]));
        glUniform4fv(program.light_direction, lights, glm::value_ptr(values[2][0]));
        glUniform4fv(program.light_params, lights, glm::value_ptr(values[3][0]));
        std::memcpy(program.lights, p.lights, static_cast<size_t>(lights));
        program.lights_frame = frame_counter_;
    }
    if (!shadow_pass && p.cascade >= 0 && program.cascade_scale >= 0 &&
        (program.cascade_frame != frame_counter_ || program.cascade != p.cascade)) {
        const int c = p.cascade;
        const float tile = cascades_ == 1 ? 1.0f : 0.5f;
        const glm::vec2 tile_min = cascades_ == 1 ? glm::vec2(0.0f) : glm::vec2(c % 2, c / 2) * 0.5f;
        glUniform4fv(program.cascade_scale, 1, glm::value_ptr(cascade_scale_[c]));
        glUniform4fv(program.cascade_offset, 1, glm::value_ptr(cascade_offset_[c]));
        glUniform4f(program.cascade_tile, tile_min.x, tile_min.y, tile_min.x + tile, tile_min.y + tile);
        program.cascade = c;
        program.cascade_frame = frame_counter_;
    }
    bind_mesh_instances(p, s.vao);
    if (p.state.skinned && s.skinned && program.joints >= 0) {
        const int count = std::min(item.joint_count, MAX_SKIN_JOINTS);
        joint_rows_.resize(static_cast<size_t>(count) * 12);
        for (int j = 0; j < count; ++j) {
            // Rows of the 3x4 affine transform, as the instance transforms are packed.
            const Transform3D& t = item.joints[j];
            float* row = &joint_rows_[static_cast<size_t>(j) * 12];
            for (int r = 0; r < 3; ++r) {
                row[r * 4 + 0] = t.basis[0][r];
                row[r * 4 + 1] = t.basis[1][r];
                row[r * 4 + 2] = t.basis[2][r];
                row[r * 4 + 3] = t.origin[r];
            }
        }
        glUniform4fv(program.joints, count * 3, joint_rows_.data());
        glUniform1i(program.joint_count, count);
    }
    const GLsizei copies = item.instances != nullptr ? p.instance_count : 1;
    if (s.indexed) {
        glDrawElementsInstanced(s.primitive, s.count, GL_UNSIGNED_INT, nullptr, copies);
    } else {
        glDrawArraysInstanced(s.primitive, 0, s.count, copies);
    }
    if (!shadow_pass) {
        ++counting_.draw_calls;
        ++counting_.objects;
        counting_.primitives += static_cast<int64_t>(s.primitive == GL_LINES ? s.count / 2 : s.count / 3) * copies;
    }
}

uint64_t GlRenderer::caster_hash(const Prepared& p) const {
    const DrawItem& item = *p.item;
    uint64_t h = mix_hash(p.mesh->resource_id(), p.mesh->revision() << 8 | static_cast<uint64_t>(item.surface));
    h = mix_hash(h, p.state.material->resource_id());
    h = mix_hash(h, static_cast<uint64_t>(p.state.flags) << 8 | static_cast<uint64_t>(p.state.cull));
    const Transform3D& t = item.transform;
    const float placement[12] = {t.basis[0][0], t.basis[0][1], t.basis[0][2], t.basis[1][0], t.basis[1][1], t.basis[1][2],
                                 t.basis[2][0], t.basis[2][1], t.basis[2][2], t.origin.x,    t.origin.y,    t.origin.z};
    h = mix_floats(h, placement, 12);
    if (item.instances != nullptr) {
        h = mix_hash(h, item.instances->resource_id());
        h = mix_hash(h, item.instances->blocks_revision());
        h = mix_hash(h, static_cast<uint64_t>(p.first_instance) << 32 | static_cast<uint64_t>(p.instance_count));
        h = mix_floats(h, &p.grow, 1);
    }
    if (p.state.skinned) {
        for (int j = 0; j < item.joint_count; ++j) {
            h = mix_floats(h, glm::value_ptr(item.joints[j].basis), 9);
            h = mix_floats(h, glm::value_ptr(item.joints[j].origin), 3);
        }
    }
    // Billboards turn to the camera, in the sun's map too.
    if ((p.state.flags & (F_BILLBOARD | F_BILLBOARD_Y)) != 0) h = mix_floats(h, glm::value_ptr(view_), 16);
    if (const StandardMaterial* m = p.state.standard; m != nullptr && (p.state.flags & F_ALPHA_SCISSOR) != 0) {
        // A cut-out's outline: its alpha, threshold and texture placement.
        const float cut[9] = {m->albedo_color.a, m->alpha_scissor_threshold, m->uv1_scale.x, m->uv1_scale.y,
                              m->uv1_scale.z, m->uv1_offset.x, m->uv1_offset.y, m->uv1_offset.z,
                              m->uv1_triplanar_sharpness};
        h = mix_floats(h, cut, 9);
        if (m->albedo_texture) h = mix_hash(mix_hash(h, m->albedo_texture->resource_id()), m->albedo_texture->revision());
    }
    if (p.state.shader_material != nullptr) {
        h = mix_hash(h, hash_params(*p.state.shader_material));
        // A shader that moves its vertices or reads the time may change with every frame.
        if (p.animated) h = mix_hash(h, frame_counter_);
    }
    return h;
}

void GlRenderer::add_dirty(const Rect& rect) {
    if (rect.is_empty()) return;
    Rect grown = rect;
    for (size_t i = 0; i < dirty_.size();) {
        if (dirty_[i].overlaps(grown)) {
            grown = grown.merged(dirty_[i]);
            dirty_[i] = dirty_.back();
            dirty_.pop_back();
            i = 0;                       // the larger part may now touch others
        } else {
            ++i;
        }
    }
    dirty_.push_back(grown);
    if (dirty_.size() > 4) {
        Rect all = dirty_[0];
        for (const Rect& r : dirty_) all = all.merged(r);
        dirty_.assign(1, all);
    }
}

void GlRenderer::draw_shadow_pass(const RenderFrame& frame) {
    ensure_shadow_map();
    const LightItem& sun = frame.lights[sun_index_];
    const int tile = cascades_ == 1 ? shadow_size_ : shadow_size_ / 2;
    bool started = false;
    for (int c = 0; c < cascades_; ++c) {
        const float near_depth = c == 0 ? frame.camera.near : cascade_ends_[c - 1];
        fit_shadow(frame, sun, c, cascades_, near_depth, cascade_ends_[c]);
        Plane planes[6];
        frustum_planes(shadow_view_proj_[c], planes);
        // What each caster in the cascade draws, and where in its tile. A tile is drawn again only where
        // casters changed since it was drawn (moved, came or went): the old and the new places are cleared
        // and every caster over them is drawn again. A new fit draws the whole tile.
        std::vector<CasterMark>& marks = marks_scratch_;
        marks.clear();
        cascade_casters_.clear();
        for (const Prepared& p : casters_) {
            if (!box_in_frustum(p.box, planes)) continue;
            CasterMark mark;
            mark.hash = caster_hash(p);
            mark.caster = static_cast<int>(cascade_casters_.size());
            tile_rect(shadow_view_proj_[c], p.box, tile, mark);
            marks.push_back(mark);
            cascade_casters_.push_back(&p);
        }
        std::sort(marks.begin(), marks.end(), [](const CasterMark& a, const CasterMark& b) { return a.hash < b.hash; });
        uint64_t fit = mix_hash(shadow_generation_, static_cast<uint64_t>(shadow_size_) << 8 | static_cast<uint64_t>(cascades_));
        fit = mix_floats(fit, glm::value_ptr(shadow_view_proj_[c]), 16);
        // The parts to draw again, in tile pixels: a few rectangles, each around changes close together.
        dirty_.clear();
        if (fit != cascade_fit_[c]) {
            dirty_.push_back(Rect{0, 0, tile, tile});
        } else {
            // Both lists are sorted by hash: what is in one only has changed.
            const std::vector<CasterMark>& old = cascade_marks_[c];
            size_t i = 0, j = 0;
            while (i < old.size() || j < marks.size()) {
                if (j == marks.size() || (i < old.size() && old[i].hash < marks[j].hash)) {
                    add_dirty(old[i++].rect);
                } else if (i == old.size() || marks[j].hash < old[i].hash) {
                    add_dirty(marks[j++].rect);
                } else {
                    ++i;
                    ++j;
                }
            }
            if (dirty_.empty()) {
                cascade_marks_[c].swap(marks);
                continue;
            }
        }
        cascade_fit_[c] = fit;
        if (!started) {
            started = true;
            glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDisable(GL_BLEND);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.0f);
            glEnable(GL_SCISSOR_TEST);
            // The shadow map is this pass's depth attachment: the shadow sampler sees the 1x1 stand-in meanwhile.
            glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
            glBindTexture(GL_TEXTURE_2D, dummy_shadow_);
            upload_frame(frame, true);
        }
        // The pass needs the cascade's sun matrix as its projection; the rest of the block is unused there.
        FrameBlock shadow_block = block_;
        shadow_block.view_projection = shadow_view_proj_[c];
        glBindBuffer(GL_UNIFORM_BUFFER, frame_ubo_);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &shadow_block);
        const int tx = cascades_ == 1 ? 0 : (c % 2) * tile, ty = cascades_ == 1 ? 0 : (c / 2) * tile;
        glViewport(tx, ty, tile, tile);
        for (const Rect& r : dirty_) {
            glScissor(tx + r.x0, ty + r.y0, r.x1 - r.x0, r.y1 - r.y0);
            glClear(GL_DEPTH_BUFFER_BIT);
            const Program* current = nullptr;
            const Material* current_material = nullptr;
            for (const CasterMark& m : marks) {
                if (!m.rect.overlaps(r)) continue;
                const Prepared* p = cascade_casters_[static_cast<size_t>(m.caster)];
                Program* program = program_for(p->state, ProgramKind::SHADOW);
                if (program == nullptr) continue;
                if (program != current) {
                    glUseProgram(program->id);
                    current = program;
                    current_material = nullptr;
                }
                if (p->state.material != current_material) {
                    set_material_uniforms(*program, p->state, true);
                    apply_state(p->state, true);
                    current_material = p->state.material;
                }
                draw_item(*p, *program, true);
            }
        }
        cascade_marks_[c].swap(marks);
    }
    if (started) {
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

void GlRenderer::draw_sky(const RenderFrame& frame) {
    const Environment* env = frame.environment;
    if (env == nullptr || env->background_mode != BackgroundMode::SKY || !env->sky) return;
    const auto* shader_sky = dynamic_cast<const ShaderMaterial*>(env->sky.get());
    const auto* procedural = dynamic_cast<const ProceduralSkyMaterial*>(env->sky.get());
    if (shader_sky == nullptr && procedural == nullptr) return;
    Program* program = sky_program(shader_sky);
    if (program == nullptr) return;
    glUseProgram(program->id);
    if (procedural != nullptr) {
        auto set = [&](GLint at, const Color& c, float e) {
            const glm::vec3 l = linear_rgb(c) * e;
            glUniform4f(at, l.r, l.g, l.b, 1);
        };
        set(program->sky_top, procedural->sky_top_color, procedural->sky_energy_multiplier);
        set(program->sky_horizon, procedural->sky_horizon_color, procedural->sky_energy_multiplier);
        set(program->ground_bottom, procedural->ground_bottom_color, procedural->ground_energy_multiplier);
        set(program->ground_horizon, procedural->ground_horizon_color, procedural->ground_energy_multiplier);
        glUniform4f(program->sky_curves, procedural->sky_curve, procedural->ground_curve,
                    env->sky_rotation_degrees * DEG_TO_RAD, 0);
    } else {
        glUniform4f(program->sky_curves, 0.15f, 0.02f, env->sky_rotation_degrees * DEG_TO_RAD, 0);
        MaterialState state;
        state.shader_material = shader_sky;
        state.material = shader_sky;
        // Only the named uniforms matter to a sky; the standard ones are absent from its program.
        set_material_uniforms(*program, state, false);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    if (procedural == nullptr) {
        glBindVertexArray(empty_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++counting_.draw_calls;
        ++counting_.primitives;
        return;
    }
    constexpr int columns = SKY_GRID_COLUMNS, rows = SKY_GRID_ROWS;
    if (sky_vao_ == 0) {
        std::vector<uint16_t> indices;
        indices.reserve(static_cast<size_t>(columns * rows * 6));
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const auto corner = [](int cx, int cy) { return static_cast<uint16_t>(cy * (columns + 1) + cx); };
                for (const uint16_t i : {corner(x, y), corner(x + 1, y), corner(x + 1, y + 1), corner(x, y),
                                         corner(x + 1, y + 1), corner(x, y + 1)}) {
                    indices.push_back(i);
                }
            }
        }
        glGenVertexArrays(1, &sky_vao_);
        glGenBuffers(1, &sky_ibo_);
        glBindVertexArray(sky_vao_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sky_ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                     GL_STATIC_DRAW);
    }
    glBindVertexArray(sky_vao_);
    glDrawElements(GL_TRIANGLES, columns * rows * 6, GL_UNSIGNED_SHORT, nullptr);
    ++counting_.draw_calls;
    counting_.primitives += columns * rows * 2;
}

void GlRenderer::render(const RenderFrame& frame, const RenderTarget& target) {
    if (++frame_counter_ % 120 == 0) sweep();
    // Culling needs the view planes, the sun's reach and the lights in view before the draws are prepared,
    // and the casters before the shadow fit.
    view_ = frame.camera.transform.affine_inverse().to_mat4();
    view_projection_ = frame.camera.projection * view_;
    frustum_planes(view_projection_, view_planes_);
    sun_index_ = -1;
    for (size_t i = 0; i < frame.lights.size(); ++i) {
        if (frame.lights[i].kind == LightKind::DIRECTIONAL && frame.lights[i].shadow && frame.lights[i].energy > 0) {
            sun_index_ = static_cast<int>(i);
            break;
        }
    }
    if (sun_index_ < 0) {
        for (size_t i = 0; i < frame.lights.size(); ++i) {
            if (frame.lights[i].kind == LightKind::DIRECTIONAL) {
                sun_index_ = static_cast<int>(i);
                break;
            }
        }
    }
    const bool sun_shadow = sun_index_ >= 0 && frame.lights[sun_index_].shadow;
    shadow_reach_ = sun_shadow ? std::min(frame.camera.far, std::max(frame.lights[sun_index_].shadow_max_distance,
                                                                      frame.camera.near + 0.1f))
                               : std::numeric_limits<float>::max();
    const Environment* env = frame.environment;
    fog_clear_ = env != nullptr && env->fog_enabled && env->fog_mode == FogMode::DEPTH ? std::max(env->fog_depth_begin, 0.0f)
                                                                                     : 0.0f;
    // Cascade ends: fractions of the shadow distance (never beyond the camera's far plane).
    cascades_ = 0;
    if (sun_shadow) {
        const LightItem& sun = frame.lights[sun_index_];
        cascades_ = cascade_count(sun);
        float previous = 0.0f;
        for (int i = 0; i < cascades_; ++i) {
            float end = i == cascades_ - 1 ? 1.0f : std::clamp(sun.shadow_splits[i], 0.001f, 1.0f);
            end = std::max(end, previous + 0.001f);
            cascade_ends_[i] = shadow_reach_ * std::min(end, 1.0f);
            previous = end;
        }
    }
    gather_point_lights(frame);
    prepare(frame);
    const bool shadow_on = sun_shadow && !casters_.empty();
    const uint32_t fog = env != nullptr && env->fog_enabled ? (env->fog_mode == FogMode::DEPTH ? 2u : 1u) : 0u;
    // The depth fog's curve and the sun's scatter into the fog, compiled in only when they change a pixel.
    const uint32_t fog_curve = fog == 2u && std::max(env->fog_depth_curve, 0.001f) != 1.0f ? 1u : 0u;
    const uint32_t fog_scatter = fog != 0u && env->fog_sun_scatter > 0.0f ? 1u : 0u;
    const uint32_t tonemap = env != nullptr ? static_cast<uint32_t>(env->tonemap_mode) & 7u : 0u;
    const uint32_t adjust = env != nullptr && env->adjustment_enabled ? 1u : 0u;
    const int quality = settings_.soft_shadow_quality;
    // Filter taps of the sun's shadow: one bilinear comparison up to very low quality, four at low, nine
    // above. On a software rasteriser each tap costs about a tenth of a lit pixel.
    const uint32_t taps = quality <= 1 ? 0u : quality == 2 ? 1u : 2u;
    uint32_t directional = 0;
    for (const LightItem& l : frame.lights) directional += l.kind == LightKind::DIRECTIONAL ? 1u : 0u;
    directional = std::min(directional, static_cast<uint32_t>(MAX_DIRECTIONAL));
    const uint32_t cascades = shadow_on ? static_cast<uint32_t>(cascade_count(frame.lights[sun_index_])) : 0u;
    frame_config_ = fog | (tonemap << 2) | (adjust << 5) | (taps << 7) | (directional << 9) | (fog_curve << 12) |
                    (fog_scatter << 13) | (cascades << 17);
    glFrontFace(GL_CW);
    front_face_mirrored_ = false;
    if (shadow_on) draw_shadow_pass(frame);
    upload_frame(frame, shadow_on);

    // The window's 3D pass at a fraction of its size, or multisampled: drawn off-screen, then scaled up into
    // the window under the interface.
    const float scale = std::clamp(settings_.render_scale_3d, 0.25f, 1.0f);
    const int samples = settings_.msaa_3d >= 4 ? 4 : settings_.msaa_3d >= 2 ? 2 : 0;
    const bool scaled = target.id == 0 && (scale < 0.999f || samples > 0);
    RenderTarget drawn = target;
    if (scaled) {
        if (!scaled_life_) scaled_life_ = std::make_shared<const int>(0);
        drawn.id = SCALED_TARGET;
        drawn.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(1, target.width)) * scale)));
        drawn.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(1, target.height)) * scale)));
        drawn.msaa = samples;
        drawn.life = scaled_life_;
    } else {
        scaled_life_.reset();            // the sweep frees the scaled target
    }
    GpuTarget* t = target_for(drawn);
    const GLuint draw_fbo = t == nullptr ? 0 : (t->samples > 0 ? t->msaa_fbo : t->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo);
    const int width = t != nullptr ? t->width : std::max(1, target.width);
    const int height = t != nullptr ? t->height : std::max(1, target.height);
    glViewport(0, 0, width, height);

    // The background: the environment's colour, or the clear colour; the sky is drawn after the opaque world.
    Color bg = frame.clear_color;
    if (frame.environment != nullptr && frame.environment->background_mode == BackgroundMode::COLOR) {
        bg = frame.environment->background_color;
        const float e = frame.environment->background_energy_multiplier;
        bg = Color{bg.r * e, bg.g * e, bg.b * e, bg.a};
    }
    const bool transparent = frame.transparent_background || target.transparent;
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(std::clamp(bg.r, 0.0f, 1.0f), std::clamp(bg.g, 0.0f, 1.0f), std::clamp(bg.b, 0.0f, 1.0f),
                 transparent ? 0.0f : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Less-or-equal: next passes and overlays draw over their own surface at the same depth.
    glDepthFunc(GL_LEQUAL);

    glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    glBindTexture(GL_TEXTURE_2D, shadow_on ? shadow_depth_ : dummy_shadow_);

    const Program* current = nullptr;
    const Material* current_material = nullptr;
    int scissor_band = -1, scissor_column = -1;
    // A draw of one tile of a surface keeps to the tile's pixels.
    auto scissor_for = [&](const Prepared& p) {
        if (p.band == scissor_band && p.column == scissor_column) return;
        if (p.band < 0) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            if (scissor_band < 0) glEnable(GL_SCISSOR_TEST);
            const int r0 = p.band * height / BANDS, r1 = (p.band + 1) * height / BANDS;
            const int c0 = p.column < 0 ? 0 : p.column * width / BAND_COLUMNS;
            const int c1 = p.column < 0 ? width : (p.column + 1) * width / BAND_COLUMNS;
            glScissor(c0, r0, c1 - c0, r1 - r0);
        }
        scissor_band = p.band;
        scissor_column = p.column;
    };
    for (const Prepared& p : opaque_) {
        Program* program = program_for(p.state, ProgramKind::SURFACE, p.omni, p.spot);
        if (program == nullptr) continue;
        scissor_for(p);
        if (program != current) {
            glUseProgram(program->id);
            current = program;
            current_material = nullptr;
        }
        if (p.state.material != current_material) {
            set_material_uniforms(*program, p.state, false);
            apply_state(p.state, false);
            current_material = p.state.material;
        }
        draw_item(p, *program, false);
    }
    if (scissor_band >= 0) glDisable(GL_SCISSOR_TEST);
    scissor_band = scissor_column = -1;
    if (!transparent) draw_sky(frame);
    current = nullptr;
    for (const Prepared& p : transparent_) {
        Program* program = program_for(p.state, ProgramKind::SURFACE, p.omni, p.spot);
        if (program == nullptr) continue;
        scissor_for(p);
        if (program != current) {
            glUseProgram(program->id);
            current = program;
        }
        set_material_uniforms(*program, p.state, false);
        apply_state(p.state, false);
        draw_item(p, *program, false);
    }
    if (scissor_band >= 0) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    if (t != nullptr && t->samples > 0 && scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t->msaa_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->fbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    int canvas_width = width, canvas_height = height;
    if (scaled && t != nullptr) {
        canvas_width = std::max(1, target.width);
        canvas_height = std::max(1, target.height);
        present(*t, canvas_width, canvas_height);
    }
    if (frame.canvas != nullptr && !frame.canvas->empty()) {
        if (canvas_ == nullptr) canvas_ = std::make_unique<GlCanvas>();
        canvas_->draw(*frame.canvas, canvas_width, canvas_height,
                      [this](const Texture& texture) { return texture_for(texture, TextureFilter::LINEAR, false); });
    }
    if (t != nullptr && t->samples > 0 && !scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t->msaa_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->fbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    count_memory();
}

void GlRenderer::present(const GpuTarget& scaled, int width, int height) {
    if (present_program_ == 0) {
        std::string error;
        const std::string common = version_prelude(es_);
        const GLuint v = compile_stage(GL_VERTEX_SHADER, common + "#define VERTEX_STAGE\n" + shader_source::PRESENT, "present");
        const GLuint f = v != 0 ? compile_stage(GL_FRAGMENT_SHADER, common + "#define FRAGMENT_STAGE\n" + shader_source::PRESENT,
                                                "present")
                                : 0;
        if (v != 0 && f != 0) present_program_ = link_program(v, f, error);
        if (v != 0 && f == 0) glDeleteShader(v);
        if (present_program_ == 0) {
            log_warn("[render] the scaled 3D pass cannot be shown: {}", error);
            present_program_ = GL_INVALID_INDEX;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (present_program_ == GL_INVALID_INDEX) return;
    glUseProgram(present_program_);
    glActiveTexture(GL_TEXTURE0 + UNIT_ALBEDO);
    glBindTexture(GL_TEXTURE_2D, scaled.color);
    glUniform1i(glGetUniformLocation(present_program_, "u_image"), UNIT_ALBEDO);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

bool GlRenderer::capture(const RenderTarget& target, Image& out) {
    int width = target.width, height = target.height;
    if (target.id != 0) {
        auto it = targets_.find(target.id);
        if (it == targets_.end()) return false;
        width = it->second.width;
        height = it->second.height;
        glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (width <= 0 || height <= 0) return false;
    Image image(width, height, ImageFormat::RGBA8);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    image.flip_vertically();             // GL rows run bottom-up
    out = std::move(image);
    return true;
}

}  // namespace

std::unique_ptr<Renderer> make_gl_renderer() {
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->start()) {
        log_warn("[render] no usable OpenGL context; the GL renderer is not available");
        return nullptr;
    }
    return renderer;
}

}  // namespace engine
