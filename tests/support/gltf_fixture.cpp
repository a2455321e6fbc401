#include "tests/support/gltf_fixture.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/render/image.hpp"

namespace fixture {

namespace {

constexpr int FLOAT = 5126;
constexpr int UNSIGNED_BYTE = 5121;
constexpr int UNSIGNED_SHORT = 5123;
constexpr int UNSIGNED_INT = 5125;
constexpr int ARRAY_BUFFER = 34962;
constexpr int ELEMENT_ARRAY_BUFFER = 34963;

std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint32_t{bytes[i]} << 16;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

nlohmann::json vec(Vector3 v) {
    return {v.x, v.y, v.z};
}

}  // namespace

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

int GltfBuilder::add_node(const std::string& name, int parent, Vector3 translation, Quat rotation,
                          Vector3 scale) {
    nlohmann::json node = {{"name", name}};
    if (translation != Vector3(0.0f)) node["translation"] = vec(translation);
    if (rotation != Quat(1, 0, 0, 0)) node["rotation"] = {rotation.x, rotation.y, rotation.z, rotation.w};
    if (scale != Vector3(1.0f)) node["scale"] = vec(scale);
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back(node);
    parents_.push_back(parent);
    engine::Basis basis = engine::basis_from_quat(rotation);
    basis[0] *= scale.x;
    basis[1] *= scale.y;
    basis[2] *= scale.z;
    locals_.emplace_back(basis, translation);
    if (parent >= 0) nodes_[static_cast<size_t>(parent)]["children"].push_back(index);
    return index;
}

engine::Transform3D GltfBuilder::global_rest(int node) const {
    engine::Transform3D global;
    for (int at = node; at >= 0; at = parents_[static_cast<size_t>(at)])
        global = locals_[static_cast<size_t>(at)] * global;
    return global;
}

int GltfBuilder::add_material(const std::string& name, const float base_color[4], const float emissive[3],
                              int base_color_texture) {
    nlohmann::json pbr = {{"baseColorFactor", {base_color[0], base_color[1], base_color[2], base_color[3]}},
                          {"metallicFactor", 0.25},
                          {"roughnessFactor", 0.75}};
    if (base_color_texture >= 0) pbr["baseColorTexture"] = {{"index", base_color_texture}};
    nlohmann::json material = {{"name", name}, {"pbrMetallicRoughness", pbr}};
    if (emissive != nullptr) material["emissiveFactor"] = {emissive[0], emissive[1], emissive[2]};
    materials_.push_back(material);
    return static_cast<int>(materials_.size()) - 1;
}

int GltfBuilder::add_png_texture(const std::string& name, const std::vector<uint8_t>& png) {
    while (buffer_.size() % 4 != 0) buffer_.push_back(0);
    views_.push_back({{"buffer", 0}, {"byteOffset", buffer_.size()}, {"byteLength", png.size()}});
    buffer_.insert(buffer_.end(), png.begin(), png.end());
    images_.push_back({{"name", name}, {"bufferView", views_.size() - 1}, {"mimeType", "image/png"}});
    textures_.push_back({{"source", images_.size() - 1}});
    return static_cast<int>(textures_.size()) - 1;
}

int GltfBuilder::add_accessor(const void* data, size_t bytes, int component_type, const char* type,
                              size_t count, int target, bool with_bounds) {
    while (buffer_.size() % 4 != 0) buffer_.push_back(0);
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", buffer_.size()}, {"byteLength", bytes}};
    if (target != 0) view["target"] = target;
    views_.push_back(view);
    const auto* raw = static_cast<const uint8_t*>(data);
    buffer_.insert(buffer_.end(), raw, raw + bytes);
    nlohmann::json accessor = {{"bufferView", views_.size() - 1},
                               {"componentType", component_type},
                               {"count", count},
                               {"type", type}};
    if (with_bounds && count > 0) {
        // Positions must carry their bounds.
        const auto* v = static_cast<const float*>(data);
        float lo[3] = {v[0], v[1], v[2]}, hi[3] = {v[0], v[1], v[2]};
        for (size_t i = 0; i < count; ++i) {
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], v[i * 3 + static_cast<size_t>(c)]);
                hi[c] = std::max(hi[c], v[i * 3 + static_cast<size_t>(c)]);
            }
        }
        accessor["min"] = {lo[0], lo[1], lo[2]};
        accessor["max"] = {hi[0], hi[1], hi[2]};
    }
    accessors_.push_back(accessor);
    return static_cast<int>(accessors_.size()) - 1;
}

int GltfBuilder::add_mesh(const std::string& name, const std::vector<Primitive>& primitives,
                          const std::vector<std::string>& target_names) {
    nlohmann::json mesh = {{"name", name}, {"primitives", nlohmann::json::array()}};
    for (const Primitive& p : primitives) {
        nlohmann::json prim = {{"attributes", nlohmann::json::object()}};
        const size_t n = p.positions.size();
        prim["attributes"]["POSITION"] =
            add_accessor(p.positions.data(), n * 12, FLOAT, "VEC3", n, ARRAY_BUFFER, true);
        if (!p.normals.empty()) {
            prim["attributes"]["NORMAL"] =
                add_accessor(p.normals.data(), n * 12, FLOAT, "VEC3", n, ARRAY_BUFFER);
        }
        if (!p.colors.empty()) {
            prim["attributes"]["COLOR_0"] =
                add_accessor(p.colors.data(), n * 16, FLOAT, "VEC4", n, ARRAY_BUFFER);
        }
        if (!p.joints.empty()) {
            if (p.joints_as_bytes) {
                std::vector<uint8_t> bytes(p.joints.begin(), p.joints.end());
                prim["attributes"]["JOINTS_0"] =
                    add_accessor(bytes.data(), bytes.size(), UNSIGNED_BYTE, "VEC4", n, ARRAY_BUFFER);
            } else {
                prim["attributes"]["JOINTS_0"] = add_accessor(p.joints.data(), p.joints.size() * 2,
                                                              UNSIGNED_SHORT, "VEC4", n, ARRAY_BUFFER);
            }
            prim["attributes"]["WEIGHTS_0"] =
                add_accessor(p.weights.data(), p.weights.size() * 4, FLOAT, "VEC4", n, ARRAY_BUFFER);
        }
        if (!p.indices.empty()) {
            prim["indices"] = add_accessor(p.indices.data(), p.indices.size() * 4, UNSIGNED_INT, "SCALAR",
                                           p.indices.size(), ELEMENT_ARRAY_BUFFER);
        }
        for (const std::vector<Vector3>& target : p.targets) {
            prim["targets"].push_back(
                {{"POSITION", add_accessor(target.data(), n * 12, FLOAT, "VEC3", n, ARRAY_BUFFER, true)}});
        }
        if (p.material >= 0) prim["material"] = p.material;
        mesh["primitives"].push_back(prim);
    }
    if (!target_names.empty()) mesh["extras"]["targetNames"] = target_names;
    meshes_.push_back(mesh);
    return static_cast<int>(meshes_.size()) - 1;
}

void GltfBuilder::set_mesh(int node, int mesh, int skin) {
    nodes_[static_cast<size_t>(node)]["mesh"] = mesh;
    if (skin >= 0) nodes_[static_cast<size_t>(node)]["skin"] = skin;
}

int GltfBuilder::add_skin(const std::string& name, const std::vector<int>& joints) {
    std::vector<float> matrices;
    for (int joint : joints) {
        const glm::mat4 m = global_rest(joint).affine_inverse().to_mat4();
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) matrices.push_back(m[c][r]);
        }
    }
    const int binds = add_accessor(matrices.data(), matrices.size() * 4, FLOAT, "MAT4", joints.size());
    skins_.push_back({{"name", name}, {"joints", joints}, {"inverseBindMatrices", binds}});
    return static_cast<int>(skins_.size()) - 1;
}

int GltfBuilder::add_clip(const std::string& name) {
    animations_.push_back(
        {{"name", name}, {"channels", nlohmann::json::array()}, {"samplers", nlohmann::json::array()}});
    return static_cast<int>(animations_.size()) - 1;
}

void GltfBuilder::add_channel(int clip, int node, const std::string& path, const std::vector<float>& times,
                              const std::vector<float>& values, const std::string& interpolation) {
    nlohmann::json& animation = animations_[static_cast<size_t>(clip)];
    // Blend shape weights are scalars, one per shape per key.
    const int width = path == "rotation" ? 4 : path == "weights" ? 1 : 3;
    const char* type = width == 4 ? "VEC4" : width == 1 ? "SCALAR" : "VEC3";
    const int input = add_accessor(times.data(), times.size() * 4, FLOAT, "SCALAR", times.size());
    accessors_[static_cast<size_t>(input)]["min"] = {times.front()};
    accessors_[static_cast<size_t>(input)]["max"] = {times.back()};
    const int output = add_accessor(values.data(), values.size() * 4, FLOAT, type,
                                    values.size() / static_cast<size_t>(width));
    animation["samplers"].push_back({{"input", input}, {"output", output}, {"interpolation", interpolation}});
    animation["channels"].push_back(
        {{"sampler", animation["samplers"].size() - 1}, {"target", {{"node", node}, {"path", path}}}});
}

nlohmann::json GltfBuilder::document() const {
    nlohmann::json roots = nlohmann::json::array();
    for (size_t i = 0; i < parents_.size(); ++i) {
        if (parents_[i] < 0) roots.push_back(i);
    }
    nlohmann::json doc = {{"asset", {{"version", "2.0"}, {"generator", "vostrel test fixture"}}},
                          {"scene", 0},
                          {"scenes", {{{"nodes", roots}}}},
                          {"nodes", nodes_}};
    if (!meshes_.empty()) doc["meshes"] = meshes_;
    if (!materials_.empty()) doc["materials"] = materials_;
    if (!textures_.empty()) doc["textures"] = textures_;
    if (!images_.empty()) doc["images"] = images_;
    if (!skins_.empty()) doc["skins"] = skins_;
    if (!animations_.empty()) doc["animations"] = animations_;
    if (!accessors_.empty()) doc["accessors"] = accessors_;
    if (!views_.empty()) doc["bufferViews"] = views_;
    return doc;
}

bool GltfBuilder::write_gltf(const std::string& path) const {
    nlohmann::json doc = document();
    if (!buffer_.empty()) {
        doc["buffers"] = {{{"byteLength", buffer_.size()},
                           {"uri", "data:application/octet-stream;base64," + base64(buffer_)}}};
    }
    std::ofstream out(path, std::ios::binary);
    out << doc.dump(1);
    return static_cast<bool>(out);
}

bool GltfBuilder::write_glb(const std::string& path) const {
    nlohmann::json doc = document();
    std::vector<uint8_t> bin = buffer_;
    while (bin.size() % 4 != 0) bin.push_back(0);
    if (!bin.empty()) doc["buffers"] = {{{"byteLength", buffer_.size()}}};
    std::string json = doc.dump();
    while (json.size() % 4 != 0) json += ' ';
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const uint32_t total = 12 + 8 + static_cast<uint32_t>(json.size()) +
                           (bin.empty() ? 0 : 8 + static_cast<uint32_t>(bin.size()));
    std::ofstream out(path, std::ios::binary);
    u32(out, 0x46546C67);
    u32(out, 2);
    u32(out, total);
    u32(out, static_cast<uint32_t>(json.size()));
    u32(out, 0x4E4F534A);
    out.write(json.data(), static_cast<std::streamsize>(json.size()));
    if (!bin.empty()) {
        u32(out, static_cast<uint32_t>(bin.size()));
        u32(out, 0x004E4942);
        out.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    }
    return static_cast<bool>(out);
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
            tube.joints.insert(tube.joints.end(), {static_cast<uint16_t>(ring), 0, 0, 0});
            tube.weights.insert(tube.weights.end(), {1, 0, 0, 0});
        }
    }
    for (uint32_t ring = 0; ring < 2; ++ring) {
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t a = ring * 4 + k, b2 = ring * 4 + (k + 1) % 4, c = a + 4, d = b2 + 4;
            tube.indices.insert(tube.indices.end(), {a, d, b2, a, c, d});
        }
    }
    const int body_mesh = b.add_mesh("BodyMesh", {tube});
    const int skin = b.add_skin("WalkerSkin", {hips, spine, head, left_foot, right_foot});
    b.set_mesh(body, body_mesh, skin);

    GltfBuilder::Primitive brim;
    brim.material = felt;
    brim.positions = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    brim.indices = {0, 1, 2};
    brim.colors = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    brim.targets = {{Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0, -1, 0)}};
    b.set_mesh(hat, b.add_mesh("HatMesh", {brim}, {"Fold"}));

    const int idle = b.add_clip("idle");
    b.add_channel(idle, hips, "translation", {0, 2}, {0, 1, 0, 0, 1, 0});
    const int walk = b.add_clip("walk");
    b.add_channel(walk, left_foot, "translation", {0, 1}, {0.1f, 0, 0, 0.1f, 0, -WALK_FOOT_SPEED});
    b.add_channel(walk, hips, "translation", {0, 1}, {0, 1, 0, 0, 1, WALK_HIPS_DRIFT});
    const int turn = b.add_clip("turn");
    const float s = std::sqrt(0.5f);
    b.add_channel(turn, spine, "rotation", {0, 1}, {0, 0, 0, 1, 0, s, 0, s});
    const int fold = b.add_clip("fold");
    b.add_channel(fold, hat, "weights", {0, 1}, {0, 1});
    const int reset = b.add_clip("RESET");
    b.add_channel(reset, hips, "translation", {0}, {0, 1, 0});
    b.add_channel(reset, spine, "rotation", {0}, {0, 0, 0, 1});
    b.add_channel(reset, left_foot, "translation", {0}, {0.1f, 0, 0});
    return options.binary ? b.write_glb(path) : b.write_gltf(path);
}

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
    const float height = segment * static_cast<float>(bones);
    GltfBuilder::Primitive tube;
    tube.joints_as_bytes = bones <= 255;
    for (int ring = 0; ring <= segments; ++ring) {
        const float t = static_cast<float>(ring) / static_cast<float>(segments);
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
