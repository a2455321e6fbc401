/*
 * Builds a glTF 2.0 document in memory and writes it as JSON text with embedded data or as a
 * binary GLB. Calls append to JSON arrays and to one shared byte buffer, and most return the index
 * of the new entry, which later calls take as an argument. Order therefore matters: a parent goes
 * in before its children, and joints before the skin that lists them. Binary data passes through
 * add_accessor, or add_png_texture for images, which record where the bytes landed. At the end
 * build() assembles the arrays, and gltf_text() or glb() adds the buffer in its own way.
 */
#include "engine/assets/gltf_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Component type codes as glTF defines them; they tell a reader how to decode an accessor's bytes,
// so each must match the element type of the array passed along with it.
constexpr int SHORT = 5122;
constexpr int FLOAT = 5126;
constexpr int UNSIGNED_BYTE = 5121;
constexpr int UNSIGNED_SHORT = 5123;
constexpr int UNSIGNED_INT = 5125;
// Buffer view targets: vertex attributes use the first, triangle indices the second.
constexpr int ARRAY_BUFFER = 34962;
constexpr int ELEMENT_ARRAY_BUFFER = 34963;

// Packs three bytes into 24 bits and emits them as four 6-bit digits. The bytes 77, 97, 110 split
// into 19, 22, 5, 46, which gives "TWFu".
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    // One or two bytes may be left over; missing bits count as zero and '=' fills the group to
    // four characters. A lone 77 gives digits 19 and 16, so "TQ==". With nothing left, neither
    // branch runs.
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

// Numbers in the JSON part are rounded to six decimals: the text stays short and does not carry the
// last bits of a float's conversion to double.
double tidy(double v) {
    const double r = std::round(v * 1e6) / 1e6;
    // Negative zero compares equal to 0.0, so a tiny negative such as -0.0000001 comes out as
    // plain zero and not as "-0.0".
    return r == 0.0 ? 0.0 : r;
}

nlohmann::json vec(Vector3 v) {
    return {tidy(v.x), tidy(v.y), tidy(v.z)};
}

uint8_t unorm8(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Scales symmetrically, so -1 maps to -32767 and 1 to 32767; -32768 is not produced. This matches
// how glTF decodes normalized shorts.
int16_t snorm16(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Byte weights that still add up to exactly 255, so a vertex keeps its full weight.
void unorm8_weights(const float* w, uint8_t* out) {
    // Tracks the byte sum and the position of the largest byte; on a tie the earlier one stays.
    int sum = 0, largest = 0;
    for (int k = 0; k < 4; ++k) {
        out[k] = unorm8(w[k]);
        sum += out[k];
        if (out[k] > out[largest]) largest = k;
    }
    // The rounding error goes to the largest weight, where it shows least. Weights 0.5, 0.5, 0, 0
    // round to 128, 128, 0, 0 with sum 256, so the first drops to 127. Four zero weights stay
    // zero.
    if (sum > 0) out[largest] = static_cast<uint8_t>(std::clamp(out[largest] + 255 - sum, 0, 255));
}

}  // namespace

// The document under construction. An entry's position in its array is the index that other
// entries refer to, so entries are only appended; removing or reordering one would break those
// references.
struct GltfWriter::Document {
    nlohmann::json nodes = nlohmann::json::array();
    nlohmann::json meshes = nlohmann::json::array();
    nlohmann::json materials = nlohmann::json::array();
    nlohmann::json textures = nlohmann::json::array();
    nlohmann::json images = nlohmann::json::array();
    nlohmann::json skins = nlohmann::json::array();
    nlohmann::json animations = nlohmann::json::array();
    nlohmann::json accessors = nlohmann::json::array();
    nlohmann::json views = nlohmann::json::array();
    std::vector<std::string> extensions_used;
    // The single binary buffer behind all views. Views store byte offsets into it, so data already
    // written must not move.
    std::vector<uint8_t> buffer;
    // Per clip: the time lists written so far and their accessors, shared between channels.
    std::vector<std::vector<std::pair<std::vector<float>, int>>> clip_times;

    // Adds a name once however many materials use it, since glTF requires the entries of
    // extensionsUsed to be unique.
    void use_extension(const std::string& name) {
        if (std::find(extensions_used.begin(), extensions_used.end(), name) == extensions_used.end())
            extensions_used.push_back(name);
    }
    nlohmann::json build(const std::vector<int>& parents) const;
};

GltfWriter::GltfWriter() : doc_(std::make_unique<Document>()) {}
// Defined here because destroying doc_ needs the complete Document type, which exists only in this
// source file.
GltfWriter::~GltfWriter() = default;

// Appends a node and returns its index. A negative parent makes it a root; otherwise the parent
// must already have been added. The JSON nodes, parents_ and locals_ grow together, so one index
// serves all three.
int GltfWriter::add_node(const std::string& name, int parent, Vector3 translation, Quat rotation,
                         Vector3 scale) {
    nlohmann::json node = {{"name", name}};
    // Translation, rotation and scale are written only when they differ from the identity values a
    // glTF reader assumes for absent fields.
    if (translation != Vector3(0.0f)) node["translation"] = vec(translation);
    if (rotation != Quat(1, 0, 0, 0)) {
        // The constructor takes w first, while glTF stores x, y, z, w.
        node["rotation"] = {tidy(rotation.x), tidy(rotation.y), tidy(rotation.z), tidy(rotation.w)};
    }
    if (scale != Vector3(1.0f)) node["scale"] = vec(scale);
    const int index = static_cast<int>(doc_->nodes.size());
    doc_->nodes.push_back(node);
    parents_.push_back(parent);
    // Keeps the local transform at full precision next to the rounded JSON, for global_rest.
    // Scaling each axis of the rotated basis applies scale before rotation, as glTF does.
    Basis basis = basis_from_quat(rotation);
    basis[0] *= scale.x;
    basis[1] *= scale.y;
    basis[2] *= scale.z;
    locals_.emplace_back(basis, translation);
    // The children array comes into being with the first child, so a leaf has no such key; glTF
    // does not allow an empty one.
    if (parent >= 0) doc_->nodes[static_cast<size_t>(parent)]["children"].push_back(index);
    return index;
}

// Walks from the node up to its root, putting each parent's transform on the left: for node 2
// under 1 under 0 the result is L0 * L1 * L2. The walk ends because a parent has a lower index
// than its child.
Transform3D GltfWriter::global_rest(int node) const {
    Transform3D global;
    for (int at = node; at >= 0; at = parents_[static_cast<size_t>(at)])
        global = locals_[static_cast<size_t>(at)] * global;
    return global;
}

// Returns the index that a primitive's material field expects. Texture fields hold indices from
// add_png_texture, and a negative one means no texture.
int GltfWriter::add_material(const GltfMaterial& m) {
    nlohmann::json pbr = {
        {"baseColorFactor",
         {tidy(m.base_color[0]), tidy(m.base_color[1]), tidy(m.base_color[2]), tidy(m.base_color[3])}},
        {"metallicFactor", tidy(m.metallic)},
        {"roughnessFactor", tidy(m.roughness)}};
    if (m.base_color_texture >= 0) pbr["baseColorTexture"] = {{"index", m.base_color_texture}};
    if (m.metallic_roughness_texture >= 0) {
        pbr["metallicRoughnessTexture"] = {{"index", m.metallic_roughness_texture}};
    }
    nlohmann::json material = {{"name", m.name}, {"pbrMetallicRoughness", pbr}};
    // Black is the glTF default, so the factor is written only if some channel is above zero.
    if (m.emissive[0] > 0 || m.emissive[1] > 0 || m.emissive[2] > 0) {
        material["emissiveFactor"] = {tidy(m.emissive[0]), tidy(m.emissive[1]), tidy(m.emissive[2])};
    }
    // The core emissiveFactor stops at 1, so brighter emission needs this extension, which must
    // also be listed in extensionsUsed.
    if (m.emissive_strength > 1.0f) {
        material["extensions"]["KHR_materials_emissive_strength"] = {
            {"emissiveStrength", tidy(m.emissive_strength)}};
        doc_->use_extension("KHR_materials_emissive_strength");
    }
    if (m.unlit) {
        // The extension has no fields; the presence of the empty object is what marks the material
        // as unlit.
        material["extensions"]["KHR_materials_unlit"] = nlohmann::json::object();
        doc_->use_extension("KHR_materials_unlit");
    }
    if (m.normal_texture >= 0) {
        material["normalTexture"] = {{"index", m.normal_texture}};
        if (m.normal_scale != 1.0f) material["normalTexture"]["scale"] = tidy(m.normal_scale);
    }
    if (m.double_sided) material["doubleSided"] = true;
    // Opaque is the default and gets no alphaMode. The cutoff has meaning only in mask mode, so it
    // is written only there.
    if (m.alpha_mode == GltfAlphaMode::BLEND) material["alphaMode"] = "BLEND";
    if (m.alpha_mode == GltfAlphaMode::MASK) {
        material["alphaMode"] = "MASK";
        material["alphaCutoff"] = tidy(m.alpha_cutoff);
    }
    doc_->materials.push_back(material);
    return static_cast<int>(doc_->materials.size()) - 1;
}

// Shorthand that fills a GltfMaterial and passes it on. base_color must point to four floats;
// emissive may be null, which keeps the struct's default, and otherwise points to three.
int GltfWriter::add_material(const std::string& name, const float base_color[4], const float emissive[3],
                             int base_color_texture) {
    GltfMaterial m;
    m.name = name;
    std::copy(base_color, base_color + 4, m.base_color);
    if (emissive != nullptr) std::copy(emissive, emissive + 3, m.emissive);
    m.base_color_texture = base_color_texture;
    return add_material(m);
}

// Stores the PNG bytes unchanged in the shared buffer and adds one view, one image and one
// texture. The result is the texture index, as materials refer to textures and not to images.
int GltfWriter::add_png_texture(const std::string& name, const std::vector<uint8_t>& png) {
    std::vector<uint8_t>& buffer = doc_->buffer;
    while (buffer.size() % 4 != 0) buffer.push_back(0);
    // The offset is read after padding and before the bytes go in; swapping this with the insert
    // would point the view past the image.
    doc_->views.push_back({{"buffer", 0}, {"byteOffset", buffer.size()}, {"byteLength", png.size()}});
    buffer.insert(buffer.end(), png.begin(), png.end());
    doc_->images.push_back({{"name", name}, {"bufferView", doc_->views.size() - 1}, {"mimeType", "image/png"}});
    doc_->textures.push_back({{"source", doc_->images.size() - 1}});
    return static_cast<int>(doc_->textures.size()) - 1;
}

// Copies raw data into the shared buffer and describes it with one new view and one accessor,
// whose index is returned. The caller must keep bytes, component_type, type and count consistent,
// as nothing here checks them.
int GltfWriter::add_accessor(const void* data, size_t bytes, int component_type, const char* type,
                             size_t count, int target, bool with_bounds, bool normalized) {
    // Every view starts on a multiple of four, enough for floats and 32-bit indices. A buffer of
    // 10 bytes grows to 12, and the view gets offset 12.
    std::vector<uint8_t>& buffer = doc_->buffer;
    while (buffer.size() % 4 != 0) buffer.push_back(0);
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", buffer.size()}, {"byteLength", bytes}};
    // Zero means no target, as for matrices and animation data, which are not vertex or index
    // data.
    if (target != 0) view["target"] = target;
    doc_->views.push_back(view);
    const auto* raw = static_cast<const uint8_t*>(data);
    buffer.insert(buffer.end(), raw, raw + bytes);
    nlohmann::json accessor = {{"bufferView", doc_->views.size() - 1},
                               {"componentType", component_type},
                               {"count", count},
                               {"type", type}};
    if (normalized) accessor["normalized"] = true;
    // The bounds code reads the data as packed float triples, so with_bounds is only for FLOAT
    // VEC3 data. The count check matters because the first element seeds both bounds.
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
        // The bounds are written as the floats they are, so that they match the data exactly.
        accessor["min"] = {double{lo[0]}, double{lo[1]}, double{lo[2]}};
        accessor["max"] = {double{hi[0]}, double{hi[1]}, double{hi[2]}};
    }
    doc_->accessors.push_back(accessor);
    return static_cast<int>(doc_->accessors.size()) - 1;
}

// Writes each primitive with its own accessors and returns the mesh index. The vertex count n
// comes from positions, and the other arrays must match it: n normals and uvs, and four values per
// vertex for colors, joints and weights.
int GltfWriter::add_mesh(const std::string& name, const std::vector<Primitive>& primitives,
                         const std::vector<std::string>& target_names) {
    nlohmann::json mesh = {{"name", name}, {"primitives", nlohmann::json::array()}};
    for (const Primitive& p : primitives) {
        nlohmann::json prim = {{"attributes", nlohmann::json::object()}};
        const size_t n = p.positions.size();
        // Twelve bytes per vertex relies on Vector3 being three packed floats. Positions ask for
        // bounds, which glTF requires.
        prim["attributes"]["POSITION"] =
            add_accessor(p.positions.data(), n * 12, FLOAT, "VEC3", n, ARRAY_BUFFER, true);
        if (!p.normals.empty()) {
            prim["attributes"]["NORMAL"] = add_accessor(p.normals.data(), n * 12, FLOAT, "VEC3", n, ARRAY_BUFFER);
        }
        if (!p.uvs.empty()) {
            prim["attributes"]["TEXCOORD_0"] = add_accessor(p.uvs.data(), n * 8, FLOAT, "VEC2", n, ARRAY_BUFFER);
        }
        if (!p.colors.empty()) {
            // Compact colors take 4 bytes per vertex instead of 16; the normalized flag makes
            // readers map 0..255 back to 0..1.
            if (p.compact) {
                std::vector<uint8_t> bytes(p.colors.size());
                for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = unorm8(p.colors[i]);
                prim["attributes"]["COLOR_0"] =
                    add_accessor(bytes.data(), bytes.size(), UNSIGNED_BYTE, "VEC4", n, ARRAY_BUFFER, false, true);
            } else {
                prim["attributes"]["COLOR_0"] =
                    add_accessor(p.colors.data(), n * 16, FLOAT, "VEC4", n, ARRAY_BUFFER);
            }
        }
        // Joints and weights go out as a pair, so a primitive with joints must bring weights too.
        // Joint values are positions in the skin's joint list, not node indices.
        if (!p.joints.empty()) {
            if (p.joints_as_bytes) {
                // Narrowing keeps the low eight bits, so this form suits skins whose joint indices
                // do not exceed 255.
                std::vector<uint8_t> bytes(p.joints.begin(), p.joints.end());
                prim["attributes"]["JOINTS_0"] =
                    add_accessor(bytes.data(), bytes.size(), UNSIGNED_BYTE, "VEC4", n, ARRAY_BUFFER);
            } else {
                prim["attributes"]["JOINTS_0"] =
                    add_accessor(p.joints.data(), p.joints.size() * 2, UNSIGNED_SHORT, "VEC4", n, ARRAY_BUFFER);
            }
            if (p.compact) {
                std::vector<uint8_t> bytes(n * 4);
                for (size_t i = 0; i < n; ++i) unorm8_weights(&p.weights[i * 4], &bytes[i * 4]);
                prim["attributes"]["WEIGHTS_0"] =
                    add_accessor(bytes.data(), bytes.size(), UNSIGNED_BYTE, "VEC4", n, ARRAY_BUFFER, false, true);
            } else {
                prim["attributes"]["WEIGHTS_0"] =
                    add_accessor(p.weights.data(), p.weights.size() * 4, FLOAT, "VEC4", n, ARRAY_BUFFER);
            }
        }
        if (!p.indices.empty()) {
            // With n at most 65535 the highest index is 65534, which fits in 16 bits and avoids
            // 65535, a value glTF reserves for primitive restart. Larger meshes keep 32-bit
            // indices even when compact.
            if (p.compact && n <= 65535) {
                std::vector<uint16_t> shorts(p.indices.begin(), p.indices.end());
                // Index data must end on a four-byte boundary before the next view; add_accessor pads.
                prim["indices"] = add_accessor(shorts.data(), shorts.size() * 2, UNSIGNED_SHORT, "SCALAR",
                                               shorts.size(), ELEMENT_ARRAY_BUFFER);
            } else {
                prim["indices"] = add_accessor(p.indices.data(), p.indices.size() * 4, UNSIGNED_INT, "SCALAR",
                                               p.indices.size(), ELEMENT_ARRAY_BUFFER);
            }
        }
        // Blend shapes hold offsets from the base positions, one for each of the n vertices, and
        // carry bounds like the positions themselves.
        for (const std::vector<Vector3>& target : p.targets) {
            prim["targets"].push_back(
                {{"POSITION", add_accessor(target.data(), n * 12, FLOAT, "VEC3", n, ARRAY_BUFFER, true)}});
        }
        if (p.material >= 0) prim["material"] = p.material;
        mesh["primitives"].push_back(prim);
    }
    // glTF has no core field for blend shape names; this extras key is the common convention.
    // Names follow the order of the targets.
    if (!target_names.empty()) mesh["extras"]["targetNames"] = target_names;
    doc_->meshes.push_back(mesh);
    return static_cast<int>(doc_->meshes.size()) - 1;
}

// Attaches a mesh, and a skin if the index is not negative. A later call with a negative skin
// leaves an earlier skin in place.
void GltfWriter::set_mesh(int node, int mesh, int skin) {
    doc_->nodes[static_cast<size_t>(node)]["mesh"] = mesh;
    if (skin >= 0) doc_->nodes[static_cast<size_t>(node)]["skin"] = skin;
}

// Computes inverse bind matrices from the nodes' rest pose, so the joints and their ancestors must
// already exist. The order of joints defines the numbers that the vertex joints refer to.
int GltfWriter::add_skin(const std::string& name, const std::vector<int>& joints) {
    std::vector<float> matrices;
    for (int joint : joints) {
        const glm::mat4 m = global_rest(joint).affine_inverse().to_mat4();
        // Written column by column, as glTF stores matrices. An unrotated, unscaled joint resting
        // at (0, 2, 0) yields the translation (0, -2, 0) in elements 12 to 14.
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) matrices.push_back(m[c][r]);
        }
    }
    const int binds = add_accessor(matrices.data(), matrices.size() * 4, FLOAT, "MAT4", joints.size());
    doc_->skins.push_back({{"name", name}, {"joints", joints}, {"inverseBindMatrices", binds}});
    return static_cast<int>(doc_->skins.size()) - 1;
}

int GltfWriter::add_clip(const std::string& name) {
    doc_->animations.push_back(
        {{"name", name}, {"channels", nlohmann::json::array()}, {"samplers", nlohmann::json::array()}});
    // Grows in step with animations, so a clip index works for both.
    doc_->clip_times.emplace_back();
    return static_cast<int>(doc_->animations.size()) - 1;
}

// Adds one sampler and one channel to a clip. times must not be empty and must ascend, since its
// first and last entries become the bounds. interpolation is written as given.
void GltfWriter::add_channel(int clip, int node, const std::string& path, const std::vector<float>& times,
                             const std::vector<float>& values, const std::string& interpolation, bool compact) {
    nlohmann::json& animation = doc_->animations[static_cast<size_t>(clip)];
    // Blend shape weights are scalars, one per shape per key.
    const int width = path == "rotation" ? 4 : path == "weights" ? 1 : 3;
    const char* type = width == 4 ? "VEC4" : width == 1 ? "SCALAR" : "VEC3";
    int input = -1;
    // Channels keyed at exactly the same times share one accessor, so a clip with many bones
    // stores a common time list once.
    for (const auto& [known, accessor] : doc_->clip_times[static_cast<size_t>(clip)]) {
        if (known == times) input = accessor;
    }
    if (input < 0) {
        input = add_accessor(times.data(), times.size() * 4, FLOAT, "SCALAR", times.size());
        // Animation inputs must carry bounds, but add_accessor computes them only for triples, so
        // they are set here.
        doc_->accessors[static_cast<size_t>(input)]["min"] = {double{times.front()}};
        doc_->accessors[static_cast<size_t>(input)]["max"] = {double{times.back()}};
        doc_->clip_times[static_cast<size_t>(clip)].emplace_back(times, input);
    }
    // Counts elements, not keys: 12 rotation values make 3 quaternions, while 2 blend shapes over
    // 3 keys make 6 scalars.
    const size_t count = values.size() / static_cast<size_t>(width);
    int output = -1;
    // Only rotations are packed to shorts, as quaternion components stay within -1 to 1;
    // translations and scales can go beyond that.
    if (compact && width == 4) {
        std::vector<int16_t> shorts(values.size());
        for (size_t i = 0; i < values.size(); ++i) shorts[i] = snorm16(values[i]);
        output = add_accessor(shorts.data(), shorts.size() * 2, SHORT, type, count, 0, false, true);
    } else {
        output = add_accessor(values.data(), values.size() * 4, FLOAT, type, count);
    }
    animation["samplers"].push_back({{"input", input}, {"output", output}, {"interpolation", interpolation}});
    // The sampler was just pushed, so its index is the last one.
    animation["channels"].push_back(
        {{"sampler", animation["samplers"].size() - 1}, {"target", {{"node", node}, {"path", path}}}});
}

// Assembles everything but the buffers entry, which differs between text and binary output. Nodes
// without a parent become the scene's roots; the others are reached through children.
nlohmann::json GltfWriter::Document::build(const std::vector<int>& parents) const {
    nlohmann::json roots = nlohmann::json::array();
    for (size_t i = 0; i < parents.size(); ++i) {
        if (parents[i] < 0) roots.push_back(i);
    }
    nlohmann::json doc = {{"asset", {{"version", "2.0"}, {"generator", "vostrel"}}},
                          {"scene", 0},
                          {"scenes", {{{"nodes", roots}}}},
                          {"nodes", nodes}};
    // Optional sections are left out when empty, because glTF arrays of this kind need at least
    // one entry.
    if (!meshes.empty()) doc["meshes"] = meshes;
    if (!materials.empty()) doc["materials"] = materials;
    if (!textures.empty()) doc["textures"] = textures;
    if (!images.empty()) doc["images"] = images;
    if (!skins.empty()) doc["skins"] = skins;
    if (!animations.empty()) doc["animations"] = animations;
    if (!accessors.empty()) doc["accessors"] = accessors;
    if (!views.empty()) doc["bufferViews"] = views;
    if (!extensions_used.empty()) doc["extensionsUsed"] = extensions_used;
    return doc;
}

// Embeds the buffer as a base64 data URI, which makes the text self-contained but about a third
// larger than the raw bytes.
std::string GltfWriter::gltf_text() const {
    nlohmann::json doc = doc_->build(parents_);
    if (!doc_->buffer.empty()) {
        doc["buffers"] = {{{"byteLength", doc_->buffer.size()},
                           {"uri", "data:application/octet-stream;base64," + base64(doc_->buffer)}}};
    }
    return doc.dump(1);
}

// Lays out a GLB: a 12-byte header, a JSON chunk and, if there is data, a binary chunk. It pads a
// copy of the buffer, so the document stays unchanged and can be written again.
std::vector<uint8_t> GltfWriter::glb() const {
    nlohmann::json doc = doc_->build(parents_);
    std::vector<uint8_t> bin = doc_->buffer;
    while (bin.size() % 4 != 0) bin.push_back(0);
    // Records the unpadded length: 10 bytes of data give byteLength 10 in a 12-byte chunk, which
    // GLB permits. Having no uri is what ties this buffer to the binary chunk.
    if (!bin.empty()) doc["buffers"] = {{{"byteLength", doc_->buffer.size()}}};
    // The JSON is padded with spaces, which a parser ignores, where the binary chunk uses zeros.
    // The sizes below must be taken after padding.
    std::string json = doc.dump();
    while (json.size() % 4 != 0) json += ' ';
    std::vector<uint8_t> out;
    // Writes the low byte first whatever the host's byte order, as GLB requires: 12 becomes 0C 00
    // 00 00.
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    };
    // Header, chunk headers and padded contents together: 100 bytes of JSON and 12 of data give 12
    // + 8 + 100 + 8 + 12 = 140.
    const uint32_t total = 12 + 8 + static_cast<uint32_t>(json.size()) +
                           (bin.empty() ? 0 : 8 + static_cast<uint32_t>(bin.size()));
    out.reserve(total);
    u32(0x46546C67);
    u32(2);
    u32(total);
    u32(static_cast<uint32_t>(json.size()));
    u32(0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    if (!bin.empty()) {
        u32(static_cast<uint32_t>(bin.size()));
        u32(0x004E4942);
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

// Replaces an existing file. If the path cannot be opened the stream is in a failed state, the
// output does nothing and the result is false.
bool GltfWriter::write_gltf(const std::string& path) const {
    const std::string text = gltf_text();
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

bool GltfWriter::write_glb(const std::string& path) const {
    const std::vector<uint8_t> bytes = glb();
    // Binary mode is essential: newline translation on Windows would insert bytes and break the
    // recorded chunk lengths.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace engine
