// Index: ---- accessors ---- ---- materials and textures ---- ---- meshes ---- ---- skeletons ----
//        ---- the node tree ---- ---- skins ---- ---- clips ---- ---- entry ----
#include "engine/assets/gltf_import.hpp"

#include <fmt/format.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <set>

#include "engine/core/files.hpp"

namespace engine {

namespace tg = tinygltf;

namespace {

// ---- accessors ----

// Any accessor as numbers, one row of `components` per element, normalised integers scaled to 0..1 (or
// -1..1). Sparse substitutions are applied. False when the accessor or its buffers are out of bounds.
struct Numbers {
    // Stored row after row, so element row, column c sits at row * components + c: in a three-wide
    // accessor, row 2, column 1 is values[7]. The size stays count * components.
    std::vector<double> values;
    int components = 0;
    size_t count = 0;
    // No bounds check here: callers compare count and components with what they need before they
    // loop.
    double at(size_t row, int column) const {
        return values[row * static_cast<size_t>(components) + static_cast<size_t>(column)];
    }
};

// A value of T from a buffer, which need not be aligned for it.
template <typename T>
T load(const uint8_t* at) {
    // Copying the bytes avoids reading through a misaligned pointer, which the language leaves
    // undefined; interleaved buffer views can place a float at any offset.
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Widening to double loses nothing: a double holds any 32-bit integer exactly, so the same
// function can serve vertex data, triangle indices and sparse indices.
double read_component(const uint8_t* at, int component_type, bool normalized) {
    switch (component_type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = load<int8_t>(at);
            // Signed types have one more negative step than positive, so -128 / 127 would come out
            // near -1.008; the clamp brings it to -1.0, the same as -127.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? at[0] / 255.0 : at[0];
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            const auto v = load<int16_t>(at);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            const auto v = load<uint16_t>(at);
            return normalized ? v / 65535.0 : v;
        }
        // From here on the normalized flag is ignored and the stored number passes through as it
        // is.
        case TINYGLTF_COMPONENT_TYPE_INT:
            return load<int32_t>(at);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return load<uint32_t>(at);
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return load<float>(at);
        case TINYGLTF_COMPONENT_TYPE_DOUBLE:
            return load<double>(at);
        // read_numbers turns away component types of unknown size before it gets here, so for
        // accessor elements this is just a fallback.
        default:
            return 0.0;
    }
}

// The bytes of `count` elements of `element_size` at `offset` of a buffer view, `stride` apart.
const uint8_t* view_bytes(const tg::Model& model, int view_index, size_t offset, size_t stride, size_t count,
                          size_t element_size) {
    // Returns null for anything that does not fit, and callers treat null as an unreadable
    // accessor. The indices come straight from the file, so both the view and the buffer it names
    // are checked before use.
    if (view_index < 0 || view_index >= static_cast<int>(model.bufferViews.size())) return nullptr;
    const tg::BufferView& view = model.bufferViews[static_cast<size_t>(view_index)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return nullptr;
    const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view.buffer)].data;
    // With no elements there is no last element to measure, and count - 1 below would wrap around.
    if (count == 0) return data.data();
    // The last element needs its own size, not a whole stride. With offset 12, stride 24, three
    // elements of 12 bytes: 12 + 48 + 12 = 72, so a 72-byte view is enough although three full
    // strides from the offset would end at 84.
    const size_t needed = offset + stride * (count - 1) + element_size;
    if (offset > view.byteLength || needed > view.byteLength) return nullptr;
    // The view itself may claim more than its buffer holds, so it is checked against the bytes
    // really loaded.
    if (view.byteOffset > data.size() || view.byteOffset + view.byteLength > data.size()) return nullptr;
    return data.data() + view.byteOffset + offset;
}

// Fills out in two passes: the dense values from the buffer view, then the sparse replacements on
// top. After a false return out may be partly filled, so callers must not use it. An accessor with
// zero elements has no rows to copy.
bool read_numbers(const tg::Model& model, int index, Numbers& out) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) return false;
    const tg::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
    const int components = tg::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    const int component_size = tg::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    if (components <= 0 || component_size <= 0) return false;
    // A hostile count must not make us allocate without bounds: every element needs at least one byte.
    constexpr size_t MAX_ELEMENTS = size_t{1} << 26;
    if (accessor.count > MAX_ELEMENTS) return false;
    // out is overwritten whole, which lets import_mesh reuse one Numbers for several attributes in
    // turn.
    out.components = components;
    out.count = accessor.count;
    // Zeros are the base values glTF gives an accessor without a buffer view; such an accessor may
    // consist of sparse values alone.
    out.values.assign(accessor.count * static_cast<size_t>(components), 0.0);
    const size_t element_size = static_cast<size_t>(components) * static_cast<size_t>(component_size);

    if (accessor.bufferView >= 0) {
        const tg::BufferView* view = accessor.bufferView < static_cast<int>(model.bufferViews.size())
                                         ? &model.bufferViews[static_cast<size_t>(accessor.bufferView)]
                                         : nullptr;
        if (view == nullptr) return false;
        // A stride of zero means tightly packed. For a float position that gives 12 bytes; with a
        // normal interleaved behind it the file would state 24.
        const size_t stride = view->byteStride != 0 ? view->byteStride : element_size;
        const uint8_t* bytes =
            view_bytes(model, accessor.bufferView, accessor.byteOffset, stride, accessor.count, element_size);
        if (bytes == nullptr) return false;
        for (size_t row = 0; row < accessor.count; ++row) {
            const uint8_t* element = bytes + row * stride;
            for (int c = 0; c < components; ++c) {
                out.values[row * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                    read_component(element + static_cast<size_t>(c * component_size), accessor.componentType,
                                   accessor.normalized);
            }
        }
    }

    // Sparse data is a list of row numbers and a matching list of full replacement rows, both
    // tightly packed, so the element size serves as the stride and a view's byteStride is not
    // consulted.
    if (accessor.sparse.isSparse && accessor.sparse.count > 0) {
        const auto count = static_cast<size_t>(accessor.sparse.count);
        const int index_size =
            tg::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.sparse.indices.componentType));
        if (index_size <= 0 || count > accessor.count) return false;
        const uint8_t* indices =
            view_bytes(model, accessor.sparse.indices.bufferView,
                       static_cast<size_t>(accessor.sparse.indices.byteOffset),
                       static_cast<size_t>(index_size), count, static_cast<size_t>(index_size));
        const uint8_t* values = view_bytes(model, accessor.sparse.values.bufferView,
                                           static_cast<size_t>(accessor.sparse.values.byteOffset),
                                           element_size, count, element_size);
        if (indices == nullptr || values == nullptr) return false;
        for (size_t i = 0; i < count; ++i) {
            const double target = read_component(indices + i * static_cast<size_t>(index_size),
                                                 accessor.sparse.indices.componentType, false);
            // A row number past the end would write outside values, so a single bad one fails the
            // whole accessor.
            if (target < 0 || target >= static_cast<double>(accessor.count)) return false;
            const auto row = static_cast<size_t>(target);
            for (int c = 0; c < components; ++c) {
                out.values[row * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                    read_component(values + i * element_size + static_cast<size_t>(c * component_size),
                                   accessor.componentType, accessor.normalized);
            }
        }
    }
    return true;
}

// A vector of the right width; shorter rows are padded (colours get an opaque alpha).
bool read_vec3s(const tg::Model& model, int index, std::vector<Vector3>& out) {
    // Rows narrower than three fail the read; of wider rows the extra components are dropped. On
    // failure out is left as it was passed in, which is why callers test the result before they
    // look at the size.
    Numbers n;
    if (!read_numbers(model, index, n) || n.components < 3) return false;
    out.resize(n.count);
    for (size_t i = 0; i < n.count; ++i) {
        out[i] = Vector3(static_cast<float>(n.at(i, 0)), static_cast<float>(n.at(i, 1)),
                         static_cast<float>(n.at(i, 2)));
    }
    return true;
}

// Expects a rotation of non-zero length, since it is normalised here; node_transform replaces a
// zero one first. Scaling the axes after building the rotation gives translation * rotation *
// scale, the order in which glTF composes a node.
Transform3D transform_from_trs(Vector3 t, Quat r, Vector3 s) {
    Basis basis = basis_from_quat(glm::normalize(r));
    basis[0] *= s.x;
    basis[1] *= s.y;
    basis[2] *= s.z;
    return Transform3D(basis, t);
}

// The transform relative to the parent node. A full matrix wins over separate translation,
// rotation and scale; parts with the wrong number of values fall back to zero, identity and one.
Transform3D node_transform(const tg::Node& node) {
    if (node.matrix.size() == 16) {
        glm::mat4 m(1.0f);
        for (int c = 0; c < 4; ++c) {
            // Both glTF and glm store matrices by column, so value c * 4 + r goes to m[c][r]; the
            // translation, values 12 to 14, lands in column 3.
            for (int r = 0; r < 4; ++r)
                m[c][r] = static_cast<float>(node.matrix[static_cast<size_t>(c * 4 + r)]);
        }
        return Transform3D::from_mat4(m);
    }
    Vector3 t(0.0f), s(1.0f);
    Quat r(1, 0, 0, 0);
    if (node.translation.size() == 3) {
        t = Vector3(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                    static_cast<float>(node.translation[2]));
    }
    if (node.rotation.size() == 4) {
        // glTF writes quaternions as x, y, z, w, while this constructor takes w first, hence index
        // 3 in front.
        r = Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                 static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
        // A zero quaternion has no direction to normalise, so it counts as no rotation.
        if (glm::length(r) <= 0.0f) r = Quat(1, 0, 0, 0);
    }
    if (node.scale.size() == 3) {
        s = Vector3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                    static_cast<float>(node.scale[2]));
    }
    return transform_from_trs(t, r, s);
}

// Names never hold '/' (a node path separator) or ':' (the track path's bone separator).
std::string clean_name(std::string name, const std::string& fallback) {
    // The fallback is returned uncleaned, so it must already be free of both characters. The
    // callers here pass fixed words with a number, or a mesh resource name that has been through
    // this function.
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), ':', '_');
    return name.empty() ? fallback : name;
}

// The name, or the name with the lowest number appended that no one in `taken` has.
std::string unique_name(const std::string& name, std::set<std::string>& taken) {
    // The first user keeps the plain name and numbering starts at 2: three nodes called Arm become
    // Arm, Arm2 and Arm3. A second node that is itself called Arm2 becomes Arm22. The chosen name
    // is added to taken, so repeated calls with the same set build up unique names.
    std::string candidate = name;
    for (int n = 2; taken.count(candidate) != 0; ++n) candidate = fmt::format("{}{}", name, n);
    taken.insert(candidate);
    return candidate;
}

// Turns a loaded glTF model into ModelData. The steps in run share state through index tables that
// map glTF nodes and meshes to their output, so a step may rely just on tables filled by an
// earlier one. Problems in single meshes, textures, skins or clips become warnings and the item is
// dropped; a broken node hierarchy stops the import.
class Importer {
public:
    // Keeps references to the model and the warning list, so both must outlive the importer.
    Importer(const tg::Model& model, std::string path, std::vector<std::string>& warnings)
        : gltf_(model), warnings_(warnings) {
        data_.path = std::move(path);
    }

    // False means that error is set and the data must not be taken.
    bool run(std::string& error);
    // Moves the result out, so call it once, after run has returned true.
    ModelData take() { return std::move(data_); }

private:
    struct Group {
        // The parent-first order lets a bone's parent index be looked up while the bones are being
        // written.
        std::vector<int> bones;  // glTF nodes, parents before children
        int parent = -1;         // the glTF node the skeleton hangs from; -1 for the scene
        // Also the mark that the skeleton has been emitted: while it is -1, skins and bone tracks
        // treat the skeleton as absent from the scene.
        int out_node = -1;       // the SKELETON node, once made
        int skeleton = -1;       // index in data_.skeletons
    };

    template <typename... Args>
    void warn(fmt::format_string<Args...> format, Args&&... args) {
        warnings_.push_back(fmt::format(format, std::forward<Args>(args)...));
    }

    std::shared_ptr<Texture> texture(int index);
    std::shared_ptr<Material> material(int index);
    void import_materials();
    void import_meshes();
    bool import_mesh(const tg::Mesh& mesh, int mesh_index);
    bool find_parents(std::string& error);
    void find_skeletons();
    int add_node(ModelNode node);
    void emit(int gltf_node, int out_parent);
    void emit_skeleton(int group, int out_parent);
    void import_skins();
    void import_clips();
    void import_clip(const tg::Animation& animation, int index, std::set<std::string>& names);
    std::string target_path(int gltf_node) const;

    const tg::Model& gltf_;
    std::vector<std::string>& warnings_;
    ModelData data_;

    // Cache by glTF texture index; null until that texture has been converted, so materials naming
    // the same texture share one object.
    std::vector<std::shared_ptr<Texture>> textures_;
    // Runs parallel to data_.materials. import_mesh sets the flags and import_meshes applies them
    // once all the surfaces have been seen.
    std::vector<bool> material_has_colors_;
    std::vector<int> mesh_of_gltf_mesh_;  // -1 where the mesh was unusable
    std::vector<int> parent_;             // glTF node -> glTF parent, -1 for none
    std::vector<int> group_of_;           // glTF node -> skeleton group when it is a bone
    std::vector<int> bone_index_;         // glTF node -> bone index in its skeleton
    std::vector<std::string> bone_name_;  // glTF node -> bone name
    std::vector<Group> groups_;
    // Stays -1 for nodes outside the imported scene and for bones, which have no output node of
    // their own; target_path checks group_of_ first for that reason.
    std::vector<int> out_of_;                         // glTF node -> output node
    // Must grow in step with data_.nodes, which is why nodes are added through add_node alone.
    std::vector<std::set<std::string>> child_names_;  // output node -> names of its children
    // Collected while nodes are emitted and resolved in import_skins, because a mesh node can be
    // emitted before the skeleton that its skin needs.
    std::vector<std::pair<int, int>> skinned_;        // (output node, glTF skin)
};

// ---- materials and textures ----

std::shared_ptr<Texture> Importer::texture(int index) {
    // Null stands for no usable texture. An absent reference has index -1 and takes this way out,
    // so callers pass the index without checking it.
    if (index < 0 || index >= static_cast<int>(gltf_.textures.size())) return nullptr;
    // Sized once, on first use; the slot reference below relies on the vector not being resized
    // afterwards.
    if (textures_.empty()) textures_.resize(gltf_.textures.size());
    std::shared_ptr<Texture>& slot = textures_[static_cast<size_t>(index)];
    if (slot) return slot;
    const int source = gltf_.textures[static_cast<size_t>(index)].source;
    if (source < 0 || source >= static_cast<int>(gltf_.images.size())) return nullptr;
    const tg::Image& image = gltf_.images[static_cast<size_t>(source)];
    const int channels = image.component;
    const int bytes = image.bits == 16 ? 2 : 1;
    // Negative sizes are raised to zero before the conversion to size_t, where they would
    // otherwise turn into huge numbers.
    const size_t needed = static_cast<size_t>(std::max(0, image.width)) *
                          static_cast<size_t>(std::max(0, image.height)) *
                          static_cast<size_t>(std::max(0, channels)) * static_cast<size_t>(bytes);
    // More than four channels would overrun c below, and too few bytes would read past the image,
    // so both count as undecodable.
    if (image.width <= 0 || image.height <= 0 || channels < 1 || channels > 4 ||
        image.image.size() < needed) {
        warn("image {} ('{}') could not be decoded; its texture is left out", source, image.name);
        return nullptr;
    }
    Image pixels(image.width, image.height, ImageFormat::RGBA8);
    std::vector<uint8_t>& out = pixels.data();
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    for (size_t p = 0; p < count; ++p) {
        // Alpha starts opaque, so images with one or three channels need no further handling for
        // it.
        uint8_t c[4] = {0, 0, 0, 255};
        for (int k = 0; k < channels; ++k) {
            // 16-bit samples come in machine order: keep the high byte.
            const size_t at =
                (p * static_cast<size_t>(channels) + static_cast<size_t>(k)) * static_cast<size_t>(bytes);
            // For two-byte samples this first byte is replaced by the copy on the next line;
            // 0x80FF then becomes 0x80 when shifted.
            uint16_t sample = image.image[at];
            if (bytes == 2) std::memcpy(&sample, &image.image[at], 2);
            c[k] = bytes == 2 ? static_cast<uint8_t>(sample >> 8) : static_cast<uint8_t>(sample);
        }
        // A single channel is grey and is spread over red, green and blue.
        if (channels == 1) c[1] = c[2] = c[0];
        // Two channels are grey and alpha. Alpha has to be saved before grey overwrites it: {200,
        // 64, 0, 255} becomes {200, 200, 200, 64}.
        if (channels == 2) {
            c[3] = c[1];
            c[1] = c[2] = c[0];
        }
        std::memcpy(&out[p * 4], c, 4);
    }
    // pixels is moved away here, so out must not be used after this point.
    slot = Texture::from_image(std::move(pixels));
    slot->resource_name = !image.name.empty() ? image.name : image.uri;
    return slot;
}

std::shared_ptr<Material> Importer::material(int index) {
    // Surfaces without a material come with -1 and get null. The glTF index can be used directly
    // because import_materials adds exactly one output material per glTF material, in order.
    if (index < 0 || index >= static_cast<int>(data_.materials.size())) return nullptr;
    return data_.materials[static_cast<size_t>(index)];
}

// Has to run before import_meshes, which hands these materials to surfaces and sets flags in
// material_has_colors_.
void Importer::import_materials() {
    for (size_t i = 0; i < gltf_.materials.size(); ++i) {
        const tg::Material& source = gltf_.materials[i];
        auto m = std::make_shared<StandardMaterial>();
        m->resource_name = source.name;
        const tg::PbrMetallicRoughness& pbr = source.pbrMetallicRoughness;
        // A factor list of unexpected length is ignored and the material keeps its default colour.
        if (pbr.baseColorFactor.size() == 4) {
            m->albedo_color =
                Color{static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                      static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
        }
        m->albedo_texture = texture(pbr.baseColorTexture.index);
        m->metallic = static_cast<float>(pbr.metallicFactor);
        m->roughness = static_cast<float>(pbr.roughnessFactor);
        // glTF packs roughness in green and metalness in blue of one texture (with occlusion in red: ORM).
        if (auto orm = texture(pbr.metallicRoughnessTexture.index)) {
            m->roughness_texture = orm;
            m->roughness_texture_channel = TextureChannel::GREEN;
            m->metallic_texture = orm;
            m->metallic_texture_channel = TextureChannel::BLUE;
        }
        if (auto normal = texture(source.normalTexture.index)) {
            m->normal_enabled = true;
            m->normal_texture = normal;
            m->normal_scale = static_cast<float>(source.normalTexture.scale);
        }
        // When a file packs occlusion into the same glTF texture as roughness and metalness, the
        // cache in texture returns the same object here.
        if (auto occlusion = texture(source.occlusionTexture.index)) {
            m->ao_enabled = true;
            m->ao_texture = occlusion;
            m->ao_texture_channel = TextureChannel::RED;
        }
        if (source.emissiveFactor.size() == 3) {
            m->emission = Color{static_cast<float>(source.emissiveFactor[0]),
                                static_cast<float>(source.emissiveFactor[1]),
                                static_cast<float>(source.emissiveFactor[2]), 1};
        }
        m->emission_texture = texture(source.emissiveTexture.index);
        // Emission is switched on by a texture or by a factor above zero in some channel; a black
        // factor without a texture leaves it off.
        m->emission_enabled =
            m->emission_texture != nullptr || m->emission.r > 0 || m->emission.g > 0 || m->emission.b > 0;
        // The core emissive factor is limited to 0..1, so brighter emitters carry their strength
        // in this extension.
        auto strength = source.extensions.find("KHR_materials_emissive_strength");
        if (strength != source.extensions.end() && strength->second.Has("emissiveStrength")) {
            m->emission_energy_multiplier =
                static_cast<float>(strength->second.Get("emissiveStrength").GetNumberAsDouble());
        }
        if (source.extensions.count("KHR_materials_unlit") != 0) m->shading_mode = ShadingMode::UNSHADED;
        // Any other mode, such as OPAQUE, leaves the material's default transparency; the cutoff
        // is read for MASK alone, where it has a meaning.
        if (source.alphaMode == "BLEND") {
            m->transparency = Transparency::ALPHA;
        } else if (source.alphaMode == "MASK") {
            m->transparency = Transparency::ALPHA_SCISSOR;
            m->alpha_scissor_threshold = static_cast<float>(source.alphaCutoff);
        }
        if (source.doubleSided) m->cull_mode = CullMode::DISABLED;
        data_.materials.push_back(std::move(m));
    }
    material_has_colors_.assign(data_.materials.size(), false);
}

// ---- meshes ----

void Importer::import_meshes() {
    // Dropped meshes shift the output numbering: if glTF mesh 0 is unusable, glTF mesh 1 becomes
    // output mesh 0. Nodes therefore look meshes up through this table, where -1 marks a dropped
    // one.
    mesh_of_gltf_mesh_.assign(gltf_.meshes.size(), -1);
    for (size_t i = 0; i < gltf_.meshes.size(); ++i) {
        if (import_mesh(gltf_.meshes[i], static_cast<int>(i))) {
            mesh_of_gltf_mesh_[i] = static_cast<int>(data_.meshes.size()) - 1;
        }
    }
    // Vertex colours show on the materials of the surfaces that carry them.
    for (size_t i = 0; i < data_.materials.size(); ++i) {
        if (!material_has_colors_[i]) continue;
        if (auto* standard = dynamic_cast<StandardMaterial*>(data_.materials[i].get())) {
            standard->vertex_color_use_as_albedo = true;
        }
    }
}

// Builds one output mesh with a surface per usable primitive. A primitive that fails a check is
// left out with a warning and the rest go on; false comes back when none remain, and then nothing
// is added to data_.meshes.
bool Importer::import_mesh(const tg::Mesh& mesh, int mesh_index) {
    auto out = std::make_shared<Mesh>();
    out->resource_name = clean_name(mesh.name, fmt::format("Mesh{}", mesh_index));
    size_t shape_count = 0;
    // The blend shape list belongs to the mesh and not to a surface, so the primitive with the
    // most targets sets its length.
    for (const tg::Primitive& p : mesh.primitives) shape_count = std::max(shape_count, p.targets.size());
    std::vector<std::string> shape_names;
    // glTF has no field of its own for target names; exporters commonly put them in the mesh
    // extras under this key. Entries that are not strings become empty and are named below.
    if (mesh.extras.Has("targetNames") && mesh.extras.Get("targetNames").IsArray()) {
        const tg::Value& names = mesh.extras.Get("targetNames");
        for (size_t i = 0; i < names.ArrayLen(); ++i) {
            shape_names.push_back(names.Get(static_cast<int>(i)).IsString()
                                      ? names.Get(static_cast<int>(i)).Get<std::string>()
                                      : "");
        }
    }
    // Brings the names to exactly one per shape, cutting extras and adding empty ones. With three
    // shapes and the single name Smile, the result is Smile, Shape1, Shape2. import_clip uses the
    // same Shape pattern when it has no name to look up.
    shape_names.resize(shape_count);
    for (size_t i = 0; i < shape_count; ++i) {
        if (shape_names[i].empty()) shape_names[i] = fmt::format("Shape{}", i);
    }
    out->set_blend_shape_names(shape_names);

    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
        const tg::Primitive& prim = mesh.primitives[p];
        Surface s;
        s.name = out->resource_name;
        // Gives the accessor index, or -1 when the attribute is absent.
        auto attr = [&](const char* name) {
            auto it = prim.attributes.find(name);
            return it != prim.attributes.end() ? it->second : -1;
        };
        bool triangles = true;
        switch (prim.mode) {
            case TINYGLTF_MODE_TRIANGLES:
            case TINYGLTF_MODE_TRIANGLE_STRIP:
            case TINYGLTF_MODE_TRIANGLE_FAN:
                break;
            case TINYGLTF_MODE_LINE:
                triangles = false;
                s.primitive = PrimitiveType::LINES;
                break;
            default:
                warn("mesh '{}' primitive {} draws points or line strips; left out", mesh.name, p);
                // Inside the switch, continue still belongs to the loop over primitives, so this
                // moves on to the next primitive.
                continue;
        }
        if (!read_vec3s(gltf_, attr("POSITION"), s.positions)) {
            warn("mesh '{}' primitive {} has no readable positions; left out", mesh.name, p);
            continue;
        }
        // The position count is the measure for the other attributes: they must all have n rows,
        // and vertex indices must stay below n.
        const size_t n = s.positions.size();
        // Once a check fails, ok stays false and the later blocks are skipped, so a bad primitive
        // gives one warning, further down.
        bool ok = true;
        if (attr("NORMAL") >= 0) ok = read_vec3s(gltf_, attr("NORMAL"), s.normals) && s.normals.size() == n;
        Numbers numbers;
        if (ok && attr("TEXCOORD_0") >= 0) {
            ok = read_numbers(gltf_, attr("TEXCOORD_0"), numbers) && numbers.count == n &&
                 numbers.components >= 2;
            if (ok) {
                s.uvs.resize(n);
                for (size_t i = 0; i < n; ++i)
                    s.uvs[i] =
                        Vector2(static_cast<float>(numbers.at(i, 0)), static_cast<float>(numbers.at(i, 1)));
            }
        }
        if (ok && attr("COLOR_0") >= 0) {
            ok = read_numbers(gltf_, attr("COLOR_0"), numbers) && numbers.count == n &&
                 numbers.components >= 3;
            if (ok) {
                s.colors.resize(n);
                for (size_t i = 0; i < n; ++i) {
                    // Colours with three components get full opacity.
                    s.colors[i] =
                        Color{static_cast<float>(numbers.at(i, 0)), static_cast<float>(numbers.at(i, 1)),
                              static_cast<float>(numbers.at(i, 2)),
                              numbers.components >= 4 ? static_cast<float>(numbers.at(i, 3)) : 1.0f};
                }
            }
        }
        // Joints and weights are useful only as a pair; if either is absent the surface carries
        // neither.
        if (ok && attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0) {
            // Joint indices come as unsigned bytes or shorts; read_numbers decodes either by its type.
            Numbers weights;
            ok = read_numbers(gltf_, attr("JOINTS_0"), numbers) && numbers.count == n &&
                 numbers.components == 4 && read_numbers(gltf_, attr("WEIGHTS_0"), weights) &&
                 weights.count == n && weights.components == 4;
            if (ok) {
                s.joints.resize(n);
                s.weights.resize(n);
                for (size_t i = 0; i < n; ++i) {
                    for (int k = 0; k < 4; ++k) {
                        const double joint = numbers.at(i, k);
                        // These numbers index the joint list of the skin, not glTF nodes. A value
                        // that does not fit 16 bits becomes 0, since converting it directly would
                        // be undefined.
                        s.joints[i][k] = static_cast<uint16_t>(joint >= 0 && joint <= 65535 ? joint : 0);
                        s.weights[i][k] = static_cast<float>(weights.at(i, k));
                    }
                }
            }
        }
        if (ok && prim.indices >= 0) {
            ok = read_numbers(gltf_, prim.indices, numbers) && numbers.components == 1;
            if (ok) {
                s.indices.resize(numbers.count);
                for (size_t i = 0; i < numbers.count; ++i) {
                    const double index = numbers.values[i];
                    // ok is carried along, so after the first bad index the rest are written as 0
                    // and the primitive is then left out as a whole.
                    ok = ok && index >= 0 && index < static_cast<double>(n);
                    s.indices[i] = ok ? static_cast<uint32_t>(index) : 0;
                }
            }
        }
        if (!ok) {
            warn("mesh '{}' primitive {} has an attribute that does not match its positions; left out",
                 mesh.name, p);
            continue;
        }
        if (triangles) {
            // Strips and fans become plain triangles; every triangle turns to clockwise front faces.
            std::vector<uint32_t> order;
            // A primitive without indices uses its vertices in stored order, so it gets the
            // indices 0 to n - 1 and the winding can be turned the same way.
            if (s.indices.empty()) {
                order.resize(n);
                for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
            } else {
                // s.indices is empty or unspecified after the move; it gets its new content once
                // the triangles are built.
                order = std::move(s.indices);
            }
            std::vector<uint32_t> tris;
            if (prim.mode == TINYGLTF_MODE_TRIANGLES) {
                // Swapping the last two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1. One
                // or two indices left at the end do not form a triangle and are dropped.
                for (size_t i = 0; i + 2 < order.size(); i += 3)
                    tris.insert(tris.end(), {order[i], order[i + 2], order[i + 1]});
            } else if (prim.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
                // Neighbouring triangles in a strip alternate in winding, so just the even ones
                // need the swap. Indices 0, 1, 2, 3 give 0, 2, 1 and then 1, 2, 3, both facing the
                // same way.
                for (size_t i = 0; i + 2 < order.size(); ++i) {
                    if (i % 2 == 0) {
                        tris.insert(tris.end(), {order[i], order[i + 2], order[i + 1]});
                    } else {
                        tris.insert(tris.end(), {order[i], order[i + 1], order[i + 2]});
                    }
                }
            } else {
                // All fan triangles share the first vertex: indices 0, 1, 2, 3 give 0, 2, 1 and 0,
                // 3, 2.
                for (size_t i = 1; i + 1 < order.size(); ++i)
                    tris.insert(tris.end(), {order[0], order[i + 1], order[i]});
            }
            s.indices = std::move(tris);
        }
        // Each surface gets all shape_count shapes, also those its own primitive lacks, so that a
        // shape index means the same on every surface of the mesh.
        for (size_t t = 0; t < shape_count; ++t) {
            BlendShapeOffsets shape;
            if (t < prim.targets.size()) {
                const auto& target = prim.targets[t];
                auto pos = target.find("POSITION");
                auto nor = target.find("NORMAL");
                if (pos != target.end() &&
                    (!read_vec3s(gltf_, pos->second, shape.positions) || shape.positions.size() != n)) {
                    // Offsets that cannot be read or have the wrong count are discarded, and the
                    // resize below turns them into zero offsets: the shape then does not move this
                    // surface.
                    shape.positions.clear();
                }
                if (nor != target.end() &&
                    (!read_vec3s(gltf_, nor->second, shape.normals) || shape.normals.size() != n)) {
                    shape.normals.clear();
                }
            }
            shape.positions.resize(n, Vector3(0.0f));
            // Normal offsets stay empty when the target has none, unlike positions, which are
            // always filled.
            if (!shape.normals.empty()) shape.normals.resize(n, Vector3(0.0f));
            s.blend_shapes.push_back(std::move(shape));
        }
        s.material = material(prim.material);
        if (!s.colors.empty() && prim.material >= 0 &&
            prim.material < static_cast<int>(material_has_colors_.size())) {
            // Only marked here, because the same material may be used by other surfaces;
            // import_meshes sets the material property after the loop over the meshes.
            material_has_colors_[static_cast<size_t>(prim.material)] = true;
        }
        // Checked here first: add_surface would log, and this may run on a loader thread.
        if (!s.is_valid()) {
            warn("mesh '{}' primitive {} is inconsistent; left out", mesh.name, p);
            continue;
        }
        out->add_surface(std::move(s));
    }
    if (out->surface_count() == 0) {
        warn("mesh '{}' has no usable primitive", mesh.name);
        return false;
    }
    data_.meshes.push_back(std::move(out));
    return true;
}

// ---- skeletons ----

bool Importer::find_parents(std::string& error) {
    const size_t count = gltf_.nodes.size();
    parent_.assign(count, -1);
    for (size_t i = 0; i < count; ++i) {
        for (int child : gltf_.nodes[i].children) {
            // Testing for an existing parent also catches a child that is listed twice under the
            // same node.
            if (child < 0 || static_cast<size_t>(child) >= count ||
                parent_[static_cast<size_t>(child)] != -1 || static_cast<size_t>(child) == i) {
                error = fmt::format("node {} has a child that is missing or has another parent", i);
                return false;
            }
            parent_[static_cast<size_t>(child)] = static_cast<int>(i);
        }
    }
    // A cycle would make every walk up the tree endless.
    for (size_t i = 0; i < count; ++i) {
        size_t steps = 0;
        for (int at = parent_[i]; at != -1; at = parent_[static_cast<size_t>(at)]) {
            // A path without a cycle has fewer steps than there are nodes, so exceeding the count
            // proves that the walk goes in circles.
            if (++steps > count) {
                error = fmt::format("node {} is its own ancestor", i);
                return false;
            }
        }
    }
    return true;
}

// Sorts nodes into skeletons in stages: skins sharing joints are merged, gaps between joints are
// filled, each group is grown until its root bones have one common parent, and then the bones are
// written out. Needs parent_ from find_parents. Nodes that end up in no group keep -1 and are
// emitted as ordinary nodes.
void Importer::find_skeletons() {
    const size_t count = gltf_.nodes.size();
    group_of_.assign(count, -1);
    bone_index_.assign(count, -1);
    bone_name_.assign(count, "");
    // Skins that share a joint share a skeleton.
    std::vector<int> link(gltf_.skins.size());
    // Each skin starts as its own representative. Merging points one representative at another,
    // and top follows the links to the end.
    for (size_t i = 0; i < link.size(); ++i) link[i] = static_cast<int>(i);
    auto top = [&](int s) {
        while (link[static_cast<size_t>(s)] != s) s = link[static_cast<size_t>(s)];
        return s;
    };
    std::vector<int> skin_of_joint(count, -1);
    for (size_t s = 0; s < gltf_.skins.size(); ++s) {
        for (int joint : gltf_.skins[s].joints) {
            if (joint < 0 || static_cast<size_t>(joint) >= count) continue;
            int& owner = skin_of_joint[static_cast<size_t>(joint)];
            if (owner == -1) {
                owner = static_cast<int>(s);
            } else {
                // Linking the representatives, not the skins themselves, keeps earlier merges
                // intact. If skin 0 uses joints 4 and 5 and skin 1 uses 5 and 6, then joint 5
                // links skin 1 to skin 0 and all three joints share one skeleton.
                link[static_cast<size_t>(top(static_cast<int>(s)))] = top(owner);
            }
        }
    }
    std::map<int, int> group_of_skin_top;
    for (size_t node = 0; node < count; ++node) {
        // Nodes that no skin names as a joint are passed over here; some of them join a group in
        // the next two stages.
        if (skin_of_joint[node] == -1) continue;
        const int key = top(skin_of_joint[node]);
        auto [it, fresh] = group_of_skin_top.emplace(key, static_cast<int>(groups_.size()));
        if (fresh) groups_.emplace_back();
        group_of_[node] = it->second;
    }
    // The nodes between two joints are bones too.
    for (size_t node = 0; node < count; ++node) {
        const int group = group_of_[node];
        if (group == -1) continue;
        // Walks up from a bone and remembers the plain nodes on the way. If joint C hangs from
        // plain node B and B from joint A of the same group, meeting A turns B into a bone. If the
        // top is reached first, the remembered nodes stay plain.
        std::vector<int> between;
        for (int at = parent_[node]; at != -1; at = parent_[static_cast<size_t>(at)]) {
            if (group_of_[static_cast<size_t>(at)] == group) {
                for (int b : between) group_of_[static_cast<size_t>(b)] = group;
                break;
            }
            // A bone of another skeleton ends the search, so a group does not reach across it.
            if (group_of_[static_cast<size_t>(at)] != -1) break;
            between.push_back(at);
        }
    }
    // Root bones must share a parent, where the skeleton hangs: climb from the deepest until they do.
    auto depth = [&](int node) {
        int d = 0;
        for (int at = parent_[static_cast<size_t>(node)]; at != -1; at = parent_[static_cast<size_t>(at)])
            ++d;
        return d;
    };
    for (size_t g = 0; g < groups_.size(); ++g) {
        // Each pass either ends the loop or adds one node to the group, so it must finish. Suppose
        // node 1 and bone 3 are children of node 0, and bone 2 is a child of node 1: the parents
        // are 1 and 0, the deeper bone 2 pulls in node 1, and then both roots, 1 and 3, hang from
        // node 0.
        for (;;) {
            std::set<int> parents;
            int deepest = -1;
            for (size_t node = 0; node < count; ++node) {
                if (group_of_[node] != static_cast<int>(g)) continue;
                const int up = parent_[node];
                // A node whose parent is in the same group is not a root bone and has no say in
                // where the skeleton hangs.
                if (up != -1 && group_of_[static_cast<size_t>(up)] == static_cast<int>(g)) continue;
                parents.insert(up);
                if (deepest == -1 || depth(static_cast<int>(node)) > depth(deepest))
                    deepest = static_cast<int>(node);
            }
            if (parents.size() <= 1) {
                groups_[g].parent = parents.empty() ? -1 : *parents.begin();
                break;
            }
            // This cannot be -1: with at least two different parents, some root bone has a real
            // one, so the deepest has too.
            const int up = parent_[static_cast<size_t>(deepest)];
            if (group_of_[static_cast<size_t>(up)] != -1) {
                // It belongs to another skeleton: hang this one from the scene instead.
                groups_[g].parent = -1;
                break;
            }
            group_of_[static_cast<size_t>(up)] = static_cast<int>(g);
        }
    }
    // Bones in parent-first order, each skeleton's names unique.
    for (size_t g = 0; g < groups_.size(); ++g) {
        ModelSkeleton skeleton;
        std::set<std::string> names;
        // Depth-first from the root bones, children in file order.
        std::vector<int> pending;
        // Runs backwards because pending is a stack: the root with the lowest node index is pushed
        // last and comes out first. The children below are pushed in reverse for the same reason.
        for (size_t node = count; node-- > 0;) {
            const int up = parent_[node];
            if (group_of_[node] == static_cast<int>(g) &&
                (up == -1 || group_of_[static_cast<size_t>(up)] != static_cast<int>(g))) {
                pending.push_back(static_cast<int>(node));
            }
        }
        std::vector<int> order;
        while (!pending.empty()) {
            const int node = pending.back();
            pending.pop_back();
            order.push_back(node);
            const std::vector<int>& children = gltf_.nodes[static_cast<size_t>(node)].children;
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                if (group_of_[static_cast<size_t>(*it)] == static_cast<int>(g)) pending.push_back(*it);
            }
        }
        for (int node : order) {
            ModelBone bone;
            // Skins and animation tracks refer to bones by name, so two bones of one skeleton must
            // not share one. Bones in different skeletons may.
            bone.name = unique_name(
                clean_name(gltf_.nodes[static_cast<size_t>(node)].name, fmt::format("Bone{}", node)), names);
            const int up = parent_[static_cast<size_t>(node)];
            // The parent's index is already known, because order lists parents first. Root bones
            // get -1.
            bone.parent = up != -1 && group_of_[static_cast<size_t>(up)] == static_cast<int>(g)
                              ? bone_index_[static_cast<size_t>(up)]
                              : -1;
            // Groups have no gaps, so a child bone's glTF parent is also its parent bone, and the
            // node's local transform can serve as the rest pose unchanged.
            bone.rest = node_transform(gltf_.nodes[static_cast<size_t>(node)]);
            bone_index_[static_cast<size_t>(node)] = static_cast<int>(skeleton.bones.size());
            bone_name_[static_cast<size_t>(node)] = bone.name;
            skeleton.bones.push_back(std::move(bone));
        }
        groups_[g].bones = std::move(order);
        groups_[g].skeleton = static_cast<int>(data_.skeletons.size());
        data_.skeletons.push_back(std::move(skeleton));
    }
}

// ---- the node tree ----

int Importer::add_node(ModelNode node) {
    // Names are made unique among siblings, which lets a node path lead to a single node. The
    // parent must have been added already; the root, which has no parent, keeps its name.
    if (node.parent >= 0) node.name = unique_name(node.name, child_names_[static_cast<size_t>(node.parent)]);
    data_.nodes.push_back(std::move(node));
    child_names_.emplace_back();
    return static_cast<int>(data_.nodes.size()) - 1;
}

// Adds an ordinary node and then its subtree, depth first. Must not be called for a bone; those go
// through emit_skeleton.
void Importer::emit(int gltf_node, int out_parent) {
    const tg::Node& source = gltf_.nodes[static_cast<size_t>(gltf_node)];
    ModelNode node;
    node.parent = out_parent;
    node.transform = node_transform(source);
    std::string fallback = "Node";
    // A node whose mesh was dropped is still emitted, without a mesh, so that its children and its
    // transform are kept.
    if (source.mesh >= 0 && source.mesh < static_cast<int>(mesh_of_gltf_mesh_.size()) &&
        mesh_of_gltf_mesh_[static_cast<size_t>(source.mesh)] >= 0) {
        node.kind = ModelNodeKind::MESH;
        node.mesh = mesh_of_gltf_mesh_[static_cast<size_t>(source.mesh)];
        fallback = data_.meshes[static_cast<size_t>(node.mesh)]->resource_name;
    }
    node.name = clean_name(source.name, fallback);
    const int out = add_node(std::move(node));
    out_of_[static_cast<size_t>(gltf_node)] = out;
    // node has been moved from by now, so the kind is read from the stored copy.
    if (data_.nodes[static_cast<size_t>(out)].kind == ModelNodeKind::MESH && source.skin >= 0) {
        skinned_.emplace_back(out, source.skin);
    }
    for (int child : source.children) {
        const int group = group_of_[static_cast<size_t>(child)];
        if (group != -1) {
            // A skeleton is emitted where its group hangs. Several root bones under this node all
            // lead to this call, and emit_skeleton does nothing after the first.
            if (groups_[static_cast<size_t>(group)].parent == gltf_node) emit_skeleton(group, out);
        } else {
            emit(child, out);
        }
    }
}

// Adds one output node for the whole skeleton; the bones themselves live in data_.skeletons.
// Whatever hangs from a bone, such as a mesh, an ordinary child or another skeleton, is placed
// under an attachment node that names the bone.
void Importer::emit_skeleton(int group, int out_parent) {
    Group& g = groups_[static_cast<size_t>(group)];
    if (g.out_node != -1) return;
    ModelNode node;
    node.kind = ModelNodeKind::SKELETON;
    node.name = "Skeleton3D";
    node.parent = out_parent;
    node.skeleton = g.skeleton;
    g.out_node = add_node(std::move(node));
    const int skeleton_node = g.out_node;
    for (int bone : g.bones) {
        const tg::Node& source = gltf_.nodes[static_cast<size_t>(bone)];
        // The attachment is made when something first needs it and then reused, so a bone has at
        // most one, and a bone that carries nothing adds no node.
        int attachment = -1;
        auto attach = [&]() {
            if (attachment != -1) return attachment;
            ModelNode follower;
            follower.kind = ModelNodeKind::BONE_ATTACHMENT;
            // add_node may append a number to the node's name, while the bone field below keeps
            // the exact bone name.
            follower.name = bone_name_[static_cast<size_t>(bone)];
            follower.parent = skeleton_node;
            follower.skeleton_node = skeleton_node;
            follower.bone = bone_name_[static_cast<size_t>(bone)];
            attachment = add_node(std::move(follower));
            return attachment;
        };
        if (source.mesh >= 0 && source.mesh < static_cast<int>(mesh_of_gltf_mesh_.size()) &&
            mesh_of_gltf_mesh_[static_cast<size_t>(source.mesh)] >= 0) {
            ModelNode mesh;
            mesh.kind = ModelNodeKind::MESH;
            mesh.mesh = mesh_of_gltf_mesh_[static_cast<size_t>(source.mesh)];
            mesh.name = data_.meshes[static_cast<size_t>(mesh.mesh)]->resource_name;
            // attach runs before the mesh is added, so the parent gets the lower index.
            mesh.parent = attach();
            const int out = add_node(std::move(mesh));
            if (source.skin >= 0) skinned_.emplace_back(out, source.skin);
        }
        for (int child : source.children) {
            const int child_group = group_of_[static_cast<size_t>(child)];
            // Bones of this same skeleton are already in g.bones and get their own turn in the
            // outer loop.
            if (child_group == group) continue;
            if (child_group != -1) {
                if (groups_[static_cast<size_t>(child_group)].parent == bone)
                    emit_skeleton(child_group, attach());
            } else {
                emit(child, attach());
            }
        }
    }
}

// ---- skins ----

void Importer::import_skins() {
    // Mesh nodes that use the same glTF skin share one output skin, made when the first of them is
    // reached.
    std::vector<int> skin_index(gltf_.skins.size(), -1);
    for (auto [out, skin] : skinned_) {
        ModelNode& node = data_.nodes[static_cast<size_t>(out)];
        if (skin < 0 || skin >= static_cast<int>(gltf_.skins.size())) {
            warn("mesh node '{}' names skin {}, which is missing; drawn unskinned", node.name, skin);
            continue;
        }
        const tg::Skin& source = gltf_.skins[static_cast<size_t>(skin)];
        // One valid joint is enough to find the skeleton, because find_skeletons puts all valid
        // joints of a skin in the same group.
        int group = -1;
        for (int joint : source.joints) {
            if (joint >= 0 && static_cast<size_t>(joint) < group_of_.size())
                group = group_of_[static_cast<size_t>(joint)];
            if (group != -1) break;
        }
        if (group == -1 || groups_[static_cast<size_t>(group)].out_node == -1) {
            warn("mesh node '{}' has a skin whose skeleton is not in the scene; drawn unskinned", node.name);
            continue;
        }
        if (skin_index[static_cast<size_t>(skin)] == -1) {
            auto out_skin = std::make_shared<Skin>();
            out_skin->resource_name = source.name;
            Numbers matrices;
            // Extra matrices are accepted but too few are not, as row j is read for each joint j.
            // Without usable matrices the binds keep their default inverse.
            const bool has_binds = source.inverseBindMatrices >= 0 &&
                                   read_numbers(gltf_, source.inverseBindMatrices, matrices) &&
                                   matrices.components == 16 && matrices.count >= source.joints.size();
            if (source.inverseBindMatrices >= 0 && !has_binds)
                warn("skin {} has unreadable inverse bind matrices", skin);
            for (size_t j = 0; j < source.joints.size(); ++j) {
                Skin::Bind bind;
                // A bind is added even for a joint that does not exist, with its bone name left
                // unset: vertices refer to binds by position, and skipping one would shift those
                // after it.
                const int joint = source.joints[j];
                if (joint >= 0 && static_cast<size_t>(joint) < bone_name_.size())
                    bind.bone = bone_name_[static_cast<size_t>(joint)];
                if (has_binds) {
                    glm::mat4 m(1.0f);
                    for (int c = 0; c < 4; ++c) {
                        // The sixteen values are column by column, as in node_transform.
                        for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(matrices.at(j, c * 4 + r));
                    }
                    bind.inverse_bind = Transform3D::from_mat4(m);
                }
                out_skin->binds.push_back(std::move(bind));
            }
            skin_index[static_cast<size_t>(skin)] = static_cast<int>(data_.skins.size());
            data_.skins.push_back(std::move(out_skin));
        }
        node.skin = skin_index[static_cast<size_t>(skin)];
        node.skeleton_node = groups_[static_cast<size_t>(group)].out_node;
        // The file's transform of a skinned mesh node does not move it: its joints place it.
        node.transform = Transform3D();
    }
}

// ---- clips ----

std::string Importer::target_path(int gltf_node) const {
    // A bone is addressed through its skeleton, as in Skeleton3D:Hip, and an ordinary node by its
    // path alone. An empty result means the node is not in the imported scene. The index must be
    // valid; import_clip checks it first.
    const int group = group_of_[static_cast<size_t>(gltf_node)];
    if (group != -1) {
        const int skeleton = groups_[static_cast<size_t>(group)].out_node;
        if (skeleton == -1) return "";
        return data_.node_path(skeleton) + ":" + bone_name_[static_cast<size_t>(gltf_node)];
    }
    const int out = out_of_[static_cast<size_t>(gltf_node)];
    return out == -1 ? "" : data_.node_path(out);
}

// Comes after the nodes are emitted, because track paths are built from output nodes and their
// final names.
void Importer::import_clips() {
    std::set<std::string> names;
    for (size_t i = 0; i < gltf_.animations.size(); ++i)
        import_clip(gltf_.animations[i], static_cast<int>(i), names);
    // One player under the root serves all the clips. Being added last, it is the one that gets a
    // number if a node at that level is already called AnimationPlayer.
    if (!gltf_.animations.empty()) {
        ModelNode player;
        player.kind = ModelNodeKind::ANIMATION_PLAYER;
        player.name = "AnimationPlayer";
        player.parent = 0;
        add_node(std::move(player));
    }
}

// Converts the channels one by one into tracks. A channel that cannot be used is skipped with a
// warning, and the clip is added even if none of its channels remain.
void Importer::import_clip(const tg::Animation& animation, int index, std::set<std::string>& names) {
    auto clip = std::make_shared<Animation>();
    const std::string name =
        unique_name(clean_name(animation.name, fmt::format("Animation{}", index)), names);
    double length = 0;
    for (const tg::AnimationChannel& channel : animation.channels) {
        if (channel.target_node < 0 || channel.target_node >= static_cast<int>(gltf_.nodes.size()) ||
            channel.sampler < 0 || channel.sampler >= static_cast<int>(animation.samplers.size())) {
            warn("clip '{}' has a channel without a node or sampler; skipped", name);
            continue;
        }
        const std::string path = target_path(channel.target_node);
        if (path.empty()) {
            warn("clip '{}' animates node {}, which is not in the scene; skipped", name, channel.target_node);
            continue;
        }
        const tg::AnimationSampler& sampler = animation.samplers[static_cast<size_t>(channel.sampler)];
        Numbers times, values;
        if (!read_numbers(gltf_, sampler.input, times) || times.components != 1 ||
            !read_numbers(gltf_, sampler.output, values)) {
            warn("clip '{}' has an unreadable sampler; skipped", name);
            continue;
        }
        // Cubic splines store an in-tangent, the value and an out-tangent per key: keep the value.
        const bool cubic = sampler.interpolation == "CUBICSPLINE";
        const size_t stride = cubic ? 3 : 1;
        const size_t keys = times.count;
        // Cubic keys lose their tangents and are blended linearly between the stored values.
        const Interpolation interpolation =
            sampler.interpolation == "STEP" ? Interpolation::NEAREST : Interpolation::LINEAR;
        // The clip ends at the latest key time found among its samplers.
        for (size_t k = 0; k < keys; ++k) length = std::max(length, times.values[k]);

        if (channel.target_path == "weights") {
            // All shapes share one output list, so its length gives their number: 4 linear keys
            // with 12 values mean 3 shapes. Without keys the result is 0, which avoids dividing by
            // zero and leads to the warning.
            const size_t shapes = keys > 0 ? values.count / (keys * stride) : 0;
            if (values.components != 1 || shapes == 0) {
                warn("clip '{}' has blend shape weights that do not match its times; skipped", name);
                continue;
            }
            int mesh = -1;
            const int out = out_of_[static_cast<size_t>(channel.target_node)];
            if (out != -1) mesh = data_.nodes[static_cast<size_t>(out)].mesh;
            for (size_t s = 0; s < shapes; ++s) {
                std::string shape = fmt::format("Shape{}", s);
                // Uses the name the mesh gave the shape, when the node has a mesh with that many
                // shapes, so the track refers to the same name.
                if (mesh >= 0 &&
                    static_cast<int>(s) < data_.meshes[static_cast<size_t>(mesh)]->blend_shape_count()) {
                    shape = data_.meshes[static_cast<size_t>(mesh)]->blend_shape_names()[s];
                }
                const int track = clip->add_track(TrackType::VALUE, path + ":blend_shapes/" + shape);
                clip->set_track_interpolation(track, interpolation);
                for (size_t k = 0; k < keys; ++k) {
                    // Values are grouped by key, then by shape. With two shapes and cubic keys,
                    // key 1, shape 1 is at (1 * 3 + 1) * 2 + 1 = 9.
                    const size_t row = (k * stride + (cubic ? 1 : 0)) * shapes + s;
                    clip->insert_key(track, times.values[k], Variant(values.values[row]));
                }
            }
            continue;
        }
        TrackType type = TrackType::POSITION;
        if (channel.target_path == "rotation") {
            type = TrackType::ROTATION;
        } else if (channel.target_path == "scale") {
            type = TrackType::SCALE;
        } else if (channel.target_path != "translation") {
            warn("clip '{}' animates '{}', which is not supported; skipped", name, channel.target_path);
            continue;
        }
        const int width = type == TrackType::ROTATION ? 4 : 3;
        // Checked before a track is added, so a refused channel leaves no empty track and the row
        // lookups below stay inside the data.
        if (values.components != width || values.count != keys * stride) {
            warn("clip '{}' has {} values for {} keys; skipped", name, values.count, keys);
            continue;
        }
        const int track = clip->add_track(type, path);
        clip->set_track_interpolation(track, interpolation);
        for (size_t k = 0; k < keys; ++k) {
            // For cubic data the middle of the three rows is the value, so key 2 is read from row
            // 7; otherwise the row is the key itself.
            const size_t row = k * stride + (cubic ? 1 : 0);
            auto f = [&](int c) { return static_cast<float>(values.at(row, c)); };
            if (type == TrackType::ROTATION) {
                // Same component order as in node_transform: w is last in the file and first here.
                // Stored keys may be slightly off unit length, so they are normalised, and a zero
                // one becomes identity.
                Quat q(f(3), f(0), f(1), f(2));
                q = glm::length(q) > 0.0f ? glm::normalize(q) : Quat(1, 0, 0, 0);
                clip->insert_key(track, times.values[k], q);
            } else {
                clip->insert_key(track, times.values[k], Vector3(f(0), f(1), f(2)));
            }
        }
    }
    clip->set_length(length);
    data_.animations->add_animation(name, std::move(clip));
}

// The order matters: materials before the meshes that use them, meshes and skeletons before the
// nodes that refer to them, and nodes before skins and clips. After find_parents succeeds, nothing
// here makes the import fail.
bool Importer::run(std::string& error) {
    if (!find_parents(error)) return false;
    import_materials();
    import_meshes();
    find_skeletons();
    // Must be sized before the first emit, which writes to it by glTF node index.
    out_of_.assign(gltf_.nodes.size(), -1);

    ModelNode root;
    // The root is named after the file without its folder and last extension: models/oak.v2.glb
    // gives oak.v2. A dot in first place is not taken for an extension.
    std::string stem = data_.path;
    const size_t slash = stem.find_last_of('/');
    if (slash != std::string::npos) stem = stem.substr(slash + 1);
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
    root.name = clean_name(stem, "Model");
    // The first node added gets index 0; the calls below, the animation player and node_path all
    // rely on the root being there.
    add_node(std::move(root));

    std::vector<int> roots;
    // A file without a default scene has -1 here and uses scene 0. If there is no such scene, all
    // nodes without a parent serve as roots.
    const int scene = gltf_.defaultScene >= 0 ? gltf_.defaultScene : 0;
    if (scene < static_cast<int>(gltf_.scenes.size())) {
        roots = gltf_.scenes[static_cast<size_t>(scene)].nodes;
    } else {
        for (size_t i = 0; i < gltf_.nodes.size(); ++i) {
            if (parent_[i] == -1) roots.push_back(static_cast<int>(i));
        }
    }
    for (int node : roots) {
        // A listed root that has a parent would be emitted again under that parent, so it is
        // refused.
        if (node < 0 || node >= static_cast<int>(gltf_.nodes.size()) ||
            parent_[static_cast<size_t>(node)] != -1) {
            warn("scene root {} is not a top-level node; skipped", node);
            continue;
        }
        const int group = group_of_[static_cast<size_t>(node)];
        if (group != -1) {
            // Skeletons that hang from the scene go directly under the root node; with several
            // root bones, the first one met emits it.
            if (groups_[static_cast<size_t>(group)].parent == -1) emit_skeleton(group, 0);
        } else {
            emit(node, 0);
        }
    }
    import_skins();
    import_clips();
    return true;
}

}  // namespace

// ---- entry ----

std::string ModelData::node_path(int node) const {
    // The root is written as a dot, and an index outside the list gives the same result.
    if (node <= 0 || node >= static_cast<int>(nodes.size())) return ".";
    std::vector<const std::string*> names;
    // Climbs from the node and stops before the root, so the root's name is not part of the path:
    // a Hand under an Arm under the root gives Arm/Hand. Names are gathered from the bottom up and
    // joined in reverse.
    for (int at = node; at > 0; at = nodes[static_cast<size_t>(at)].parent)
        names.push_back(&nodes[static_cast<size_t>(at)].name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

// Names are unique among siblings, not in the whole tree, so this finds the match with the lowest
// index. Returns -1 when there is none.
int ModelData::find_node(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Loads the file with tinygltf and converts it. Failure is reported through result.error, with the
// model left at its default; warnings can be present in either case.
GltfImport import_gltf(const std::string& path) {
    GltfImport result;
    if (!file_exists(path)) {
        result.error = "missing";
        return result;
    }
    tg::Model gltf;
    std::string error, warning;
    bool loaded = false;
    // An exception from the loader is turned into an ordinary error, so that it does not reach the
    // caller.
    try {
        tg::TinyGLTF loader;
        // The format is chosen by the file name: these two endings are read as binary glTF,
        // anything else as JSON text.
        const bool binary = path.size() >= 4 && (path.compare(path.size() - 4, 4, ".glb") == 0 ||
                                                 path.compare(path.size() - 4, 4, ".GLB") == 0);
        loaded = binary ? loader.LoadBinaryFromFile(&gltf, &error, &warning, path)
                        : loader.LoadASCIIFromFile(&gltf, &error, &warning, path);
    } catch (const std::exception& e) {
        error = e.what();
        loaded = false;
    }
    if (!loaded) {
        result.error = error.empty() ? "not a readable glTF file" : error;
        // Loader messages can end in line breaks, which are cut so the text fits on one line of a
        // log.
        while (!result.error.empty() && (result.error.back() == '\n' || result.error.back() == ' '))
            result.error.pop_back();
        return result;
    }
    if (!warning.empty()) result.warnings.push_back(warning);
    // Conversion warnings go straight into result.warnings, behind the one from the loader.
    Importer importer(gltf, path, result.warnings);
    // On failure run has already written the reason into result.error.
    if (!importer.run(result.error)) return result;
    result.model = importer.take();
    return result;
}

}  // namespace engine
