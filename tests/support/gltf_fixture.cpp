/*
 * Builds two small skinned models in code through the glTF writer and saves them, plus the empty
 * folders they go into. Both models follow one path: nodes first, then materials, vertices and
 * skin, then clips whose channels refer back to the node numbers returned earlier. The walker has
 * few vertices with exact, known positions and motions, for tests that compare values. The
 * caterpillar is sized by its arguments, for load and timing. Writing comes last, and its success
 * is what the functions return.
 */
#include "tests/support/gltf_fixture.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/render/image.hpp"

namespace fixture {

// Deletes whatever an earlier run left under this name, so two callers sharing a name wipe each
// other's files. File system errors go into an ignored code, so the path is returned even when the
// folder could not be made.
std::string fresh_folder(const std::string& name) {
    namespace fs = std::filesystem;
    const char* output = std::getenv("VOSTREL_TEST_OUTPUT");
    const fs::path base = output != nullptr ? fs::path(output) : fs::temp_directory_path() / "vostrel_tests";
    const fs::path folder = base / "models" / name;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    return folder.string();
}

bool write_walker(const std::string& path, const WalkerOptions& options) {
    GltfBuilder b;
    const int armature = b.add_node("Armature");
    const int hips = b.add_node("Hips", armature, Vector3(0, 1, 0));
    const int spine = b.add_node("Spine", hips, Vector3(0, 0.5f, 0));
    const int head = b.add_node("Head", spine, Vector3(0, 0.5f, 0));
    const int left_foot = b.add_node("LeftFoot", hips, Vector3(0.1f, 0, 0));
    const int right_foot = b.add_node("RightFoot", hips, Vector3(-0.1f, 0, 0));
    const int body = b.add_node("Body", armature);
    const int hat = b.add_node("Hat", head, Vector3(0, 0.3f, 0));

    // The texture is plain green while the material's base colour is red, so the two cannot be
    // mistaken for each other when read back.
    engine::Image pixels(2, 2, engine::ImageFormat::RGBA8);
    pixels.fill(engine::Color{0, 1, 0, 1});
    const int texture = b.add_png_texture("skin_albedo", pixels.encode_png());
    const float red[4] = {1, 0, 0, 1};
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    const float glow[3] = {0, 0, 1};
    const int skin_material = b.add_material("Skin", red, nullptr, texture);
    const int felt = b.add_material("Felt", grey, glow);

    // Three rings of four vertices, at the heights of Hips, Spine and Head, each following one bone.
    GltfBuilder::Primitive tube;
    tube.material = skin_material;
    tube.joints_as_bytes = !options.joints_as_shorts;
    const float corners[4][2] = {{0.2f, 0.2f}, {-0.2f, 0.2f}, {-0.2f, -0.2f}, {0.2f, -0.2f}};
    for (int ring = 0; ring < 3; ++ring) {
        for (const auto& c : corners) {
            tube.positions.emplace_back(c[0], 1.0f + 0.5f * static_cast<float>(ring), c[1]);
            tube.normals.push_back(glm::normalize(Vector3(c[0], 0, c[1])));
            // Joint numbers index the skin's bone list, not the node list: 0, 1 and 2 are Hips,
            // Spine and Head there, so the ring number serves as the joint.
            tube.joints.insert(tube.joints.end(), {static_cast<uint16_t>(ring), 0, 0, 0});
            tube.weights.insert(tube.weights.end(), {1, 0, 0, 0});
        }
    }
    for (uint32_t ring = 0; ring < 2; ++ring) {
        for (uint32_t k = 0; k < 4; ++k) {
            // Corner k wraps round to 0 after 3. For ring 0 and k = 3 this gives a = 3, b2 = 0, c
            // = 7, d = 4, and the triangles (3, 4, 0) and (3, 7, 4), which face outward.
            const uint32_t a = ring * 4 + k, b2 = ring * 4 + (k + 1) % 4, c = a + 4, d = b2 + 4;
            tube.indices.insert(tube.indices.end(), {a, d, b2, a, c, d});
        }
    }
    const int body_mesh = b.add_mesh("BodyMesh", {tube});
    // The first three bones must keep this order, since the vertices above use their positions in
    // it. The feet come after them and have no vertices, but belong to the skin.
    const int skin = b.add_skin("WalkerSkin", {hips, spine, head, left_foot, right_foot});
    b.set_mesh(body, body_mesh, skin);

    GltfBuilder::Primitive brim;
    brim.material = felt;
    brim.positions = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    brim.indices = {0, 1, 2};
    brim.colors = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Blend shape offsets are added to the base positions: at weight 1 the third vertex moves from
    // (0, 1, 0) to (0, 0, 0).
    brim.targets = {{Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0, -1, 0)}};
    b.set_mesh(hat, b.add_mesh("HatMesh", {brim}, {"Fold"}));

    const int idle = b.add_clip("idle");
    // Two equal keys hold the bone still; the second one, at 2 s, gives the clip its length.
    b.add_channel(idle, hips, "translation", {0, 2}, {0, 1, 0, 0, 1, 0});
    const int walk = b.add_clip("walk");
    b.add_channel(walk, left_foot, "translation", {0, 1}, {0.1f, 0, 0, 0.1f, 0, -WALK_FOOT_SPEED});
    b.add_channel(walk, hips, "translation", {0, 1}, {0, 1, 0, 0, 1, WALK_HIPS_DRIFT});
    const int turn = b.add_clip("turn");
    const float s = std::sqrt(0.5f);
    // Quaternions are listed x, y, z, w. With s = sin 45° = cos 45°, the last key is a turn of 90
    // degrees about Y, because a quaternion holds half the angle.
    b.add_channel(turn, spine, "rotation", {0, 1}, {0, 0, 0, 1, 0, s, 0, s});
    const int fold = b.add_clip("fold");
    b.add_channel(fold, hat, "weights", {0, 1}, {0, 1});
    const int reset = b.add_clip("RESET");
    // One key at time 0 for each bone that the clips above move, with the same rest values as the
    // nodes.
    b.add_channel(reset, hips, "translation", {0}, {0, 1, 0});
    b.add_channel(reset, spine, "rotation", {0}, {0, 0, 0, 1});
    b.add_channel(reset, left_foot, "translation", {0}, {0.1f, 0, 0});
    return options.binary ? b.write_glb(path) : b.write_gltf(path);
}

// The triangle count is rounded down to whole segments of 20, with one segment as the least: 1010
// asks for 50 segments and yields 1000 triangles. Expects at least one bone.
bool write_caterpillar(const std::string& path, int triangles, int bones, int clips) {
    GltfBuilder b;
    const int root = b.add_node("Armature");
    std::vector<int> chain;
    const float segment = 0.1f;
    for (int i = 0; i < bones; ++i) {
        chain.push_back(b.add_node("bone" + std::to_string(i), i == 0 ? root : chain.back(),
                                   Vector3(0, i == 0 ? 0 : segment, 0)));
    }
    const int body = b.add_node("Body", root);
    constexpr int SIDES = 10;
    const int segments = std::max(1, triangles / (SIDES * 2));
    // The tube ends one segment above the last bone: with 10 bones the last sits at 0.9 and the
    // top at 1.0.
    const float height = segment * static_cast<float>(bones);
    GltfBuilder::Primitive tube;
    // The highest joint number is bones - 1, so it fits in a byte here; longer chains need shorts.
    tube.joints_as_bytes = bones <= 255;
    for (int ring = 0; ring <= segments; ++ring) {
        const float t = static_cast<float>(ring) / static_cast<float>(segments);
        // Position along the chain, counted in bones. With 5 bones and t = 0.3 it is 1.2, so the
        // ring follows bone 1 by 0.8 and bone 2 by 0.2. At the top both indices are clamped to the
        // last bone and the blend is 0.
        const float along = t * static_cast<float>(bones - 1);
        const int first = std::min(bones - 1, static_cast<int>(along));
        const int second = std::min(bones - 1, first + 1);
        const float blend = along - static_cast<float>(first);
        for (int k = 0; k < SIDES; ++k) {
            const float a = 2.0f * engine::PI * static_cast<float>(k) / SIDES;
            tube.positions.emplace_back(0.1f * std::cos(a), t * height, 0.1f * std::sin(a));
            tube.normals.emplace_back(std::cos(a), 0, std::sin(a));
            tube.joints.insert(tube.joints.end(),
                               {static_cast<uint16_t>(first), static_cast<uint16_t>(second), 0, 0});
            tube.weights.insert(tube.weights.end(), {1 - blend, blend, 0, 0});
        }
    }
    for (int ring = 0; ring < segments; ++ring) {
        for (int k = 0; k < SIDES; ++k) {
            const auto a = static_cast<uint32_t>(ring * SIDES + k);
            const auto b2 = static_cast<uint32_t>(ring * SIDES + (k + 1) % SIDES);
            tube.indices.insert(tube.indices.end(), {a, a + SIDES, b2, b2, a + SIDES, b2 + SIDES});
        }
    }
    b.set_mesh(body, b.add_mesh("BodyMesh", {tube}), b.add_skin("Skin", chain));
    for (int c = 0; c < clips; ++c) {
        const int clip = b.add_clip("clip" + std::to_string(c));
        for (int i = 0; i < bones; ++i) {
            std::vector<float> values;
            for (int k = 0; k < 3; ++k) {
                // The clip, bone and key numbers shift the sine, so neighbouring bones and keys
                // get different angles, none above 0.2 radians.
                const float angle = 0.2f * std::sin(static_cast<float>(c + i + k));
                const Quat q = glm::angleAxis(angle, Vector3(0, 0, 1));
                // One by one: GCC 12 at -O3 reports a false overflow for inserting a braced list here.
                for (const float component : {q.x, q.y, q.z, q.w}) values.push_back(component);
            }
            b.add_channel(clip, chain[static_cast<size_t>(i)], "rotation", {0, 0.5f, 1}, values);
        }
    }
    return b.write_glb(path);
}

}  // namespace fixture
