/*
 * Collects vertices into one pending surface, which can then be welded, given smooth normals and
 * handed out. Setters hold a current normal, uv and color that add_vertex copies into each new
 * vertex, while append brings in whole surfaces through a transform. begin and commit both leave
 * the builder empty, so one builder can make several surfaces in turn. merge_meshes runs one
 * builder per distinct material and commits them all into a single mesh.
 */
#include "engine/render/mesh_builder.hpp"

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/render/material.hpp"

namespace engine {

namespace {

// Compared byte by byte, so two floats that are equal but stored differently, such as 0.0 and
// -0.0, would count as different. Values therefore pass through canonical first, and unused slots
// are set to zero.
struct VertexKey {
    float v[12];
    bool operator==(const VertexKey& o) const { return std::memcmp(v, o.v, sizeof(v)) == 0; }
};

// Hashes the same bytes that operator== compares, so equal keys land in the same bucket.
struct VertexKeyHash {
    size_t operator()(const VertexKey& k) const {
        // 64-bit FNV-1a, folded to size_t, which is 32 bits in the web build.
        uint64_t h = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const unsigned char*>(k.v);
        for (size_t i = 0; i < sizeof(k.v); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

// The map using this compares positions by value, where -0.0 equals 0.0, but the hash sees their
// bytes. Keys must be made canonical before lookup, or equal positions could hash apart.
struct PositionHash {
    size_t operator()(const Vector3& p) const {
        VertexKey k{{p.x, p.y, p.z, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
        return VertexKeyHash()(k);
    }
};

// -0.0 and 0.0 are one position.
float canonical(float f) { return f == 0.0f ? 0.0f : f; }

}  // namespace

// Clearing the flags is enough to retire the old attributes: normal_, uv_ and color_ keep their
// values but are not read until their setter is called again.
void MeshBuilder::begin(PrimitiveType primitive) {
    surface_ = Surface();
    surface_.primitive = primitive;
    has_normal_ = has_uv_ = has_color_ = false;
}

void MeshBuilder::set_normal(Vector3 normal) {
    normal_ = normal;
    has_normal_ = true;
}

void MeshBuilder::set_uv(Vector2 uv) {
    uv_ = uv;
    has_uv_ = true;
}

void MeshBuilder::set_color(Color color) {
    color_ = color;
    has_color_ = true;
}

// Each attribute in use is brought level with the positions before the new vertex goes in. If
// set_uv is first called after three vertices, the fourth add_vertex fills uvs to 3 with zeros and
// then pushes its own, making 4.
void MeshBuilder::add_vertex(Vector3 position) {
    Surface& s = surface_;
    const size_t before = s.positions.size();
    // An attribute first set after some vertices exist fills the earlier ones with its default.
    if (has_normal_ && s.normals.size() < before) s.normals.resize(before, Vector3(0, 0, 0));
    if (has_uv_ && s.uvs.size() < before) s.uvs.resize(before, Vector2(0, 0));
    if (has_color_ && s.colors.size() < before) s.colors.resize(before, Color{1, 1, 1, 1});
    s.positions.push_back(position);
    if (has_normal_) s.normals.push_back(normal_);
    if (has_uv_) s.uvs.push_back(uv_);
    if (has_color_) s.colors.push_back(color_);
}

void MeshBuilder::add_index(uint32_t index) { surface_.indices.push_back(index); }

// Only positions, normals, uvs, colors and indices are taken from source; the builder's primitive
// type stays and decides how the corners are read.
void MeshBuilder::append(const Surface& source, const Transform3D& transform) {
    Surface& s = surface_;
    const uint32_t base = static_cast<uint32_t>(s.positions.size());
    const size_t n = source.positions.size();
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale. With a
    // scale of (2, 1, 1), a normal along (1, 1, 0) turns to (0.5, 1, 0) before it is normalised.
    // The basis must be invertible.
    const Basis normal_basis = glm::transpose(glm::inverse(transform.basis));
    // A mirroring transform turns the winding over; two corners are swapped to keep fronts in front.
    const bool mirrored = glm::determinant(transform.basis) < 0 && s.primitive == PrimitiveType::TRIANGLES;
    // Mirroring forces indices because the winding is turned by swapping index entries, with the
    // vertices left in source order. Once either side is indexed the whole surface has to be.
    const bool indexed = !s.indices.empty() || !source.indices.empty() || mirrored;
    if (indexed && s.indices.empty()) {
        for (uint32_t i = 0; i < base; ++i) s.indices.push_back(i);   // earlier vertices made explicit
    }
    const bool normals = !s.normals.empty() || !source.normals.empty();
    const bool uvs = !s.uvs.empty() || !source.uvs.empty();
    const bool colors = !s.colors.empty() || !source.colors.empty();
    // If either side has an attribute, the result has it for all vertices: this fills the earlier
    // ones, and the loop below fills the new ones where source has none.
    if (normals) s.normals.resize(base, Vector3(0, 0, 0));
    if (uvs) s.uvs.resize(base, Vector2(0, 0));
    if (colors) s.colors.resize(base, Color{1, 1, 1, 1});
    for (size_t i = 0; i < n; ++i) {
        s.positions.push_back(transform.xform(source.positions[i]));
        if (normals) {
            s.normals.push_back(source.normals.empty() ? Vector3(0, 0, 0)
                                                       : glm::normalize(normal_basis * source.normals[i]));
        }
        if (uvs) s.uvs.push_back(source.uvs.empty() ? Vector2(0, 0) : source.uvs[i]);
        if (colors) s.colors.push_back(source.colors.empty() ? Color{1, 1, 1, 1} : source.colors[i]);
    }
    if (!indexed) return;
    const size_t corners = source.indices.empty() ? n : source.indices.size();
    // Source indices count from zero, so they are shifted past the vertices already here: with
    // base 4, source index 2 becomes 6.
    auto corner = [&](size_t i) {
        return base + (source.indices.empty() ? static_cast<uint32_t>(i) : source.indices[i]);
    };
    for (size_t i = 0; i < corners; ++i) {
        // Corners 0, 1, 2 are written as 0, 2, 1. The extra ++i skips the corner that was already
        // written early.
        if (mirrored && i % 3 == 1 && i + 1 < corners) {
            s.indices.push_back(corner(i + 1));
            s.indices.push_back(corner(i));
            ++i;
        } else {
            s.indices.push_back(corner(i));
        }
    }
}

// Rebuilds the surface with the first vertex of each equal group and points the indices at it.
// Under POSITION_UV that first vertex's normal and color stand for the whole group, so
// generate_normals belongs after this call if the normals should be smoothed.
void MeshBuilder::index(VertexMerge merge) {
    Surface& s = surface_;
    const size_t n = s.positions.size();
    std::vector<uint32_t> old_indices = s.indices;
    // Without indices the vertices are drawn in order, so the list starts as 0, 1, 2 and so on,
    // and triangles survive the merge.
    if (old_indices.empty()) {
        old_indices.resize(n);
        for (size_t i = 0; i < n; ++i) old_indices[i] = static_cast<uint32_t>(i);
    }
    std::unordered_map<VertexKey, uint32_t, VertexKeyHash> seen;
    std::vector<uint32_t> remap(n);
    Surface merged;
    merged.primitive = s.primitive;
    merged.material = s.material;
    merged.name = s.name;
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = s.positions[i];
        const Vector2 uv = s.uvs.empty() ? Vector2(0) : s.uvs[i];
        VertexKey key{{canonical(p.x), canonical(p.y), canonical(p.z), canonical(uv.x), canonical(uv.y), 0, 0, 0,
                       0, 0, 0, 0}};
        if (merge == VertexMerge::ALL_ATTRIBUTES) {
            const Vector3 nm = s.normals.empty() ? Vector3(0) : s.normals[i];
            const Color c = s.colors.empty() ? Color{0, 0, 0, 0} : s.colors[i];
            const float rest[7] = {nm.x, nm.y, nm.z, c.r, c.g, c.b, c.a};
            // Position and uv take slots 0 to 4, normal and color slots 5 to 11, which fills the
            // key exactly.
            for (int k = 0; k < 7; ++k) key.v[5 + k] = canonical(rest[k]);
        }
        // emplace leaves an existing entry alone, so a duplicate receives the number of the first
        // equal vertex. Vertices A, B, A give remap 0, 1, 0 and two merged positions.
        auto [it, inserted] = seen.emplace(key, static_cast<uint32_t>(merged.positions.size()));
        if (inserted) {
            merged.positions.push_back(p);
            if (!s.normals.empty()) merged.normals.push_back(s.normals[i]);
            if (!s.uvs.empty()) merged.uvs.push_back(s.uvs[i]);
            if (!s.colors.empty()) merged.colors.push_back(s.colors[i]);
        }
        remap[i] = it->second;
    }
    for (uint32_t old : old_indices) merged.indices.push_back(remap[old]);
    s = std::move(merged);
}

// Sums are kept by position and not by vertex, so the result is smooth whether or not index() has
// run. Existing normals are replaced, and lines are left untouched.
void MeshBuilder::generate_normals() {
    Surface& s = surface_;
    if (s.primitive != PrimitiveType::TRIANGLES) return;
    const size_t n = s.positions.size();
    auto corner = [&](size_t i) -> uint32_t { return s.indices.empty() ? static_cast<uint32_t>(i) : s.indices[i]; };
    const size_t corners = s.indices.empty() ? n : s.indices.size();
    std::unordered_map<Vector3, Vector3, PositionHash> sums;
    auto key_of = [](Vector3 p) { return Vector3(canonical(p.x), canonical(p.y), canonical(p.z)); };
    for (size_t i = 0; i + 2 < corners; i += 3) {
        const Vector3 a = s.positions[corner(i)], b = s.positions[corner(i + 1)], c = s.positions[corner(i + 2)];
        // For a = (0,0,0), b = (0,1,0), c = (1,0,0), clockwise when seen from +z, this gives
        // (0,0,1), towards the viewer.
        const Vector3 face = glm::cross(c - a, b - a);        // front side for clockwise winding
        const float len = glm::length(face);
        if (len < 1e-12f) continue;
        // Dividing by the length first gives a large and a small face the same say in the sum.
        const Vector3 unit = face / len;
        for (const Vector3& p : {a, b, c}) sums[key_of(p)] += unit;
    }
    s.normals.assign(n, Vector3(0, 0, 0));
    for (size_t i = 0; i < n; ++i) {
        auto it = sums.find(key_of(s.positions[i]));
        if (it == sums.end()) continue;
        const float len = glm::length(it->second);
        // The normal stays zero where faces cancel out, such as two back to back, as it does for
        // vertices that no counted face touches.
        if (len > 1e-12f) s.normals[i] = it->second / len;
    }
}

Surface MeshBuilder::commit(std::shared_ptr<Material> material) {
    Surface out = std::move(surface_);
    if (material) out.material = std::move(material);
    // Resets surface_ after the move and keeps the primitive type for the next surface.
    begin(out.primitive);
    // Attributes set only on some vertices are filled to the full length.
    const size_t n = out.positions.size();
    if (!out.normals.empty()) out.normals.resize(n, Vector3(0, 0, 0));
    if (!out.uvs.empty()) out.uvs.resize(n, Vector2(0, 0));
    if (!out.colors.empty()) out.colors.resize(n, Color{1, 1, 1, 1});
    return out;
}

std::shared_ptr<Mesh> MeshBuilder::commit_mesh(std::shared_ptr<Material> material) {
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(commit(std::move(material)));
    return mesh;
}

// order and builders run in parallel: slot k holds a material and the builder gathering its
// surfaces. Surfaces without a material share a slot of their own under null.
std::shared_ptr<Mesh> merge_meshes(const std::vector<MergePart>& parts) {
    std::vector<std::shared_ptr<Material>> order;
    std::vector<MeshBuilder> builders;
    for (const MergePart& part : parts) {
        if (!part.mesh) continue;
        const int count = part.first_surface_only ? std::min(1, part.mesh->surface_count())
                                                  : part.mesh->surface_count();
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<Material> material = part.mesh->surface_material(i);
            // Replacements go by surface number: with materials {null, M}, surface 0 keeps its own
            // and surface 1 takes M.
            if (i < static_cast<int>(part.materials.size()) && part.materials[i]) material = part.materials[i];
            size_t slot = 0;
            while (slot < order.size() && order[slot] != material) ++slot;
            if (slot == order.size()) {
                order.push_back(material);
                builders.emplace_back();
                builders.back().begin(part.mesh->surface(i).primitive);
            }
            builders[slot].append(part.mesh->surface(i), part.transform);
        }
    }
    if (builders.empty()) return nullptr;
    auto mesh = std::make_shared<Mesh>();
    for (size_t slot = 0; slot < builders.size(); ++slot) mesh->add_surface(builders[slot].commit(order[slot]));
    return mesh;
}

}  // namespace engine
