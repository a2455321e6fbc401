/*
 * Collects bones, materials, textures, mesh parts and clips in an authoring frame that faces -Z,
 * and turns and rounds them only when glb() writes the glTF file. Bones, materials and meshes are
 * handed out as indices, while poses, clips and attached parts refer to bones by name. Geometry
 * passes through append(), which sorts it into one section per material. Both glb() and
 * bone_positions() read clips through sample(), and both walk the bones in one forward pass, so a
 * parent must be added before its children.
 */
#include "tools/assetgen/model_builder.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace assetgen {

namespace {

// Position and normal steps are powers of two, so at model scale their multiples are exact floats.
// With the position step, 0.1 becomes 410/4096 = 0.10009765625.
constexpr float POSITION_STEP = 1.0f / 4096.0f;
constexpr float NORMAL_STEP = 1.0f / 8192.0f;
constexpr float ROTATION_STEP = 1e-5f;
constexpr float TIME_STEP = 1.0f / 240.0f;

Vector3 quantize_vec(Vector3 v, float step) {
    return Vector3(quantize(v.x, step), quantize(v.y, step), quantize(v.z, step));
}

Quat quantize_quat(Quat q) {
    q = glm::normalize(q);
    if (q.w < 0) q = -q;  // one sign for equal turns, so constant tracks compare equal
    return Quat(quantize(q.w, ROTATION_STEP), quantize(q.x, ROTATION_STEP), quantize(q.y, ROTATION_STEP),
                quantize(q.z, ROTATION_STEP));
}

// A bone a pose doesn't name reads as zero, so a pose need only list the bones it moves.
Vector3 value_or_zero(const std::map<std::string, Vector3>& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? Vector3(0) : it->second;
}

}  // namespace

// Rounds to the nearest multiple of step, which must not be zero. The last line turns negative
// zero into plain zero: -0.0001 at the position step rounds to -0, whose sign bit would otherwise
// reach the file.
float quantize(float value, float step) {
    const float q = std::round(value / step) * step;
    return q == 0.0f ? 0.0f : q;
}

Quat facing_turn(Facing facing) {
    // Authoring forward is -Z: half a turn brings it to +Z, a quarter turn clockwise seen from above to +X.
    if (facing == Facing::FILE) return Quat(1, 0, 0, 0);
    return facing == Facing::PLUS_Z ? glm::angleAxis(engine::PI, Vector3(0, 1, 0))
                                    : glm::angleAxis(-engine::PI / 2, Vector3(0, 1, 0));
}

Quat euler_deg(Vector3 degrees) {
    return engine::quat_from_euler(degrees * engine::DEG_TO_RAD);
}

// Sums Euler degrees and shifts axis by axis instead of composing rotations: 10 degrees about X
// plus 5 gives 15. A bone named only in the other pose comes over with its values as they are.
Pose& Pose::add(const Pose& other) {
    for (const auto& [bone, value] : other.turn) turn[bone] += value;
    for (const auto& [bone, value] : other.shift) shift[bone] += value;
    return *this;
}

// Keeps the keys sorted and their times distinct, which sample() relies on. Rounding the time
// first makes the exact float comparison sound: 0.5 and 0.501 both land on step 120, so the second
// call replaces the first pose.
Clip& Clip::at(float time, const Pose& pose) {
    time = quantize(time, TIME_STEP);
    for (auto& key : keys) {
        if (key.first == time) {
            key.second = pose;
            return *this;
        }
    }
    keys.emplace_back(time, pose);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return *this;
}

// ---- skeleton ----

int ModelBuilder::bone(const std::string& name, int parent, Vector3 head) {
    // Names must be unique because find_bone() returns the first match, and poses and attached
    // parts know a bone by nothing else.
    assert(find_bone(name) < 0);
    // The head is a point in the model's frame, not an offset from the parent; the offset is taken
    // later by subtraction. A negative parent marks a root.
    bones_.push_back(Bone{name, parent, head});
    return static_cast<int>(bones_.size()) - 1;
}

int ModelBuilder::find_bone(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// An unknown name gives the origin, which a caller can't tell from a bone whose head lies there.
Vector3 ModelBuilder::head_of(const std::string& name) const {
    const int b = find_bone(name);
    return b < 0 ? Vector3(0) : bones_[static_cast<size_t>(b)].head;
}

// ---- materials ----

int ModelBuilder::material(const engine::GltfMaterial& material) {
    materials_.push_back(material);
    return static_cast<int>(materials_.size()) - 1;
}

int ModelBuilder::matte(const std::string& name, float roughness) {
    engine::GltfMaterial m;
    m.name = name;
    m.metallic = 0.0f;
    m.roughness = roughness;
    return material(m);
}

// ---- meshes ----

int ModelBuilder::mesh(const std::string& name, const std::string& attach_bone, Vector3 origin) {
    // In a model with bones, an empty attach_bone makes the part skinned, and its origin is then
    // ignored. A named bone makes the part hang rigidly from it; the name is looked up only in
    // glb(), so the bone may be added after the mesh.
    MeshPart part;
    part.name = name;
    part.attach_bone = attach_bone;
    part.origin = origin;
    meshes_.push_back(std::move(part));
    return static_cast<int>(meshes_.size()) - 1;
}

void ModelBuilder::add(int mesh, int material, const engine::Surface& surface, const Transform3D& place,
                       Color color, const std::string& bone) {
    append(mesh, material, surface, place, color, nullptr, bone);
}

// Gives every vertex of the surface the same texture coordinate. Within one part, a material must
// take either add() or add_uv() throughout: once a section holds a coordinate, glb() reads one for
// each of its vertices and writes no colours.
void ModelBuilder::add_uv(int mesh, int material, const engine::Surface& surface, const Transform3D& place,
                          engine::Vector2 uv, const std::string& bone) {
    append(mesh, material, surface, place, Color{1, 1, 1, 1}, &uv, bone);
}

int ModelBuilder::texture(const std::string& name, std::vector<uint8_t> png) {
    textures_.emplace_back(name, std::move(png));
    return static_cast<int>(textures_.size()) - 1;
}

void ModelBuilder::append(int mesh, int material, const engine::Surface& surface, const Transform3D& place,
                          Color color, const engine::Vector2* uv, const std::string& bone) {
    MeshPart& part = meshes_[static_cast<size_t>(mesh)];
    Section* section = nullptr;
    for (Section& s : part.sections) {
        if (s.material == material) section = &s;
    }
    if (section == nullptr) {
        part.sections.push_back(Section{});
        section = &part.sections.back();
        section->material = material;
    }
    // An empty bone name binds the vertices to joint 0, the first bone added. Unrigged models pass
    // this way too, and glb() doesn't write their joints.
    int joint = bone.empty() ? 0 : find_bone(bone);
    assert(joint >= 0);
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching X by 2
    // halves a normal's X before it is normalized. The basis must be invertible, so flatten a
    // shape with a small scale, not zero.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(place.basis));
    // Taken before any vertex is pushed, so the surface's own indices, which start at 0, can be
    // moved past the vertices already in the section.
    const auto base = static_cast<uint32_t>(section->positions.size());
    for (size_t i = 0; i < surface.positions.size(); ++i) {
        section->positions.push_back(place.xform(surface.positions[i]));
        Vector3 n = i < surface.normals.size() ? normal_matrix * surface.normals[i] : Vector3(0, 1, 0);
        const float len = glm::length(n);
        section->normals.push_back(len > 0 ? n / len : Vector3(0, 1, 0));
        section->colors.push_back(color);
        if (uv != nullptr) section->uvs.push_back(*uv);
        section->joints.push_back(joint);
    }
    // Engine surfaces wind clockwise; glTF wants counter-clockwise front faces.
    std::vector<uint32_t> order = surface.indices;
    // A surface without indices is read as a plain list of triangles, three vertices at a time.
    if (order.empty()) {
        for (uint32_t i = 0; i < surface.positions.size(); ++i) order.push_back(i);
    }
    for (size_t i = 0; i + 2 < order.size(); i += 3) {
        const Vector3 a = section->positions[base + order[i]];
        const Vector3 b = section->positions[base + order[i + 1]];
        const Vector3 c = section->positions[base + order[i + 2]];
        // The cross product's length is twice the triangle's area. Only the triangle is dropped;
        // its vertices stay, so vertex counts and shape offsets still line up.
        if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) continue;  // the poles' degenerate triangles
        section->indices.insert(section->indices.end(), {base + order[i], base + order[i + 2], base + order[i + 1]});
    }
}

// Needs one offset per vertex of the part, in the order vertices() returns them. Add shapes after
// all the part's geometry, since a later append() to an earlier section would move the vertices
// behind it. With sections of 10 and 6 vertices, offsets 10 to 15 belong to the second.
void ModelBuilder::add_shape(int mesh, const std::string& name, const std::vector<Vector3>& offsets) {
    MeshPart& part = meshes_[static_cast<size_t>(mesh)];
    part.shape_names.push_back(name);
    part.shapes.push_back(offsets);
}

int ModelBuilder::vertex_count(int mesh) const {
    int n = 0;
    for (const Section& s : meshes_[static_cast<size_t>(mesh)].sections) n += static_cast<int>(s.positions.size());
    return n;
}

std::vector<Vector3> ModelBuilder::vertices(int mesh) const {
    std::vector<Vector3> out;
    for (const Section& s : meshes_[static_cast<size_t>(mesh)].sections)
        out.insert(out.end(), s.positions.begin(), s.positions.end());
    return out;
}

// ---- clips ----

Clip& ModelBuilder::clip(const std::string& name, float length) {
    clips_.push_back(Clip{});
    clips_.back().name = name;
    // Rounded on the same grid as key times, so a key set at the clip's end compares equal to the
    // length and glb() keeps it.
    clips_.back().length = quantize(length, TIME_STEP);
    return clips_.back();
}

const Clip* ModelBuilder::find_clip(const std::string& name) const {
    for (const Clip& c : clips_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// Changes the keys only, not the skeleton. A value already stored under the new name is
// overwritten, and the two names must differ because the old entry is erased after the copy.
void ModelBuilder::rename_clip_bone(const std::string& from, const std::string& to) {
    for (Clip& clip : clips_) {
        for (auto& [time, pose] : clip.keys) {
            if (auto it = pose.turn.find(from); it != pose.turn.end()) {
                pose.turn[to] = it->second;
                pose.turn.erase(from);
            }
            if (auto it = pose.shift.find(from); it != pose.shift.end()) {
                pose.shift[to] = it->second;
                pose.shift.erase(from);
            }
        }
    }
}

void ModelBuilder::rename_clip(const std::string& from, const std::string& to) {
    for (Clip& clip : clips_) {
        if (clip.name == from) clip.name = to;
    }
}

void ModelBuilder::remove_clip(const std::string& name) {
    clips_.erase(std::remove_if(clips_.begin(), clips_.end(), [&](const Clip& c) { return c.name == name; }),
                 clips_.end());
}

Pose ModelBuilder::sample(const Clip& clip, float time) const {
    Pose out;
    if (clip.keys.empty()) return out;
    // Finds the first key at or after the time. Before the first key or past the last, both
    // neighbours are the same key, so the end poses hold. With keys at 0 and 0.5, time 0.125 gives
    // a weight of 0.25.
    size_t next = 0;
    while (next < clip.keys.size() && clip.keys[next].first < time) ++next;
    const Pose& b = clip.keys[std::min(next, clip.keys.size() - 1)].second;
    const Pose& a = clip.keys[next == 0 ? 0 : next - 1].second;
    float w = 0.0f;
    if (next > 0 && next < clip.keys.size()) {
        const float t0 = clip.keys[next - 1].first, t1 = clip.keys[next].first;
        w = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
    }
    for (const Bone& bone : bones_) {
        // Turns are blended as the player does, by the shortest arc between the keys' rotations.
        const Quat q = engine::slerp(euler_deg(value_or_zero(a.turn, bone.name)),
                                     euler_deg(value_or_zero(b.turn, bone.name)), w);
        // Poses hold Euler degrees, so the blend is converted back. Keys of 0 and 350 degrees
        // about Y meet halfway at -5, not 175.
        out.turn[bone.name] = engine::euler_from_basis(engine::basis_from_quat(q)) * engine::RAD_TO_DEG;
        out.shift[bone.name] =
            glm::mix(value_or_zero(a.shift, bone.name), value_or_zero(b.shift, bone.name), w);
    }
    return out;
}

// Walks the skeleton in the authoring frame, without the facing turn that glb() applies.
std::vector<Vector3> ModelBuilder::bone_positions(const Clip& clip, float time) const {
    const Pose pose = sample(clip, time);
    std::vector<Vector3> positions(bones_.size());
    std::vector<Quat> turns(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        const Bone& b = bones_[i];
        const Quat local = euler_deg(value_or_zero(pose.turn, b.name));
        const Vector3 shift = value_or_zero(pose.shift, b.name);
        if (b.parent < 0) {
            positions[i] = b.head + shift;
            turns[i] = local;
        } else {
            const auto p = static_cast<size_t>(b.parent);
            // The parent's accumulated turn swings both the rest offset and the shift. If a parent
            // at (0, 1, 0) turns 90 degrees about Z, a child resting at (0, 2, 0) moves to (-1, 1,
            // 0).
            positions[i] = positions[p] + turns[p] * (b.head - bones_[p].head + shift);
            turns[i] = turns[p] * local;
        }
    }
    return positions;
}

ModelStats ModelBuilder::stats() const {
    ModelStats s;
    for (const MeshPart& part : meshes_) {
        for (const Section& section : part.sections) {
            s.triangles += static_cast<int>(section.indices.size() / 3);
            ++s.surfaces;
        }
    }
    return s;
}

// ---- writing ----

std::vector<uint8_t> ModelBuilder::glb() const {
    engine::GltfWriter w;
    const Quat turn = facing_turn(facing_);
    const bool rigged = !bones_.empty();
    const int armature = rigged ? w.add_node("Armature") : -1;

    std::vector<int> bone_nodes;
    // With bone axes in the file, every bone rests unturned and offsets are turned instead.
    const bool file_axes = bone_axes_in_file_;
    // The facing is applied once along each bone chain: either in every offset, or in the root's
    // rotation, which the children inherit. Facing +Z, a child offset of (0, 0, -1) is written as
    // (0, 0, 1) in the first case and unchanged in the second.
    const Quat offset_turn = file_axes ? turn : Quat(1, 0, 0, 0);
    const Quat root_turn = file_axes ? Quat(1, 0, 0, 0) : turn;
    for (const Bone& b : bones_) {
        if (b.parent < 0) {
            bone_nodes.push_back(
                w.add_node(b.name, armature, quantize_vec(turn * b.head, POSITION_STEP), quantize_quat(root_turn)));
        } else {
            const Bone& parent = bones_[static_cast<size_t>(b.parent)];
            bone_nodes.push_back(w.add_node(b.name, bone_nodes[static_cast<size_t>(b.parent)],
                                            quantize_vec(offset_turn * (b.head - parent.head), POSITION_STEP)));
        }
    }

    for (const auto& [name, png] : textures_) w.add_png_texture(name, png);
    std::vector<int> materials;
    for (const engine::GltfMaterial& m : materials_) materials.push_back(w.add_material(m));

    int skin = -1;
    for (const MeshPart& part : meshes_) {
        const bool skinned = rigged && part.attach_bone.empty();
        int node = -1;
        // Where the vertices live: the model's frame (skinned, or an unrigged part turned with the file),
        // or the frame of the bone the part hangs from.
        Quat vertex_turn = turn;
        Vector3 origin = part.origin;
        if (skinned) {
            node = w.add_node(part.name, armature);
            // Skinned vertices stay in the model's frame under an unmoved node, so no origin is
            // subtracted from them.
            origin = Vector3(0);
        } else if (!part.attach_bone.empty()) {
            const int b = find_bone(part.attach_bone);
            assert(b >= 0);
            node = w.add_node(part.name, bone_nodes[static_cast<size_t>(b)],
                              quantize_vec(offset_turn * (part.origin - bones_[static_cast<size_t>(b)].head),
                                           POSITION_STEP));
            // Without file axes the bone's node already inherits the root's turn, and turning the
            // vertices as well would apply it twice.
            vertex_turn = offset_turn;
        } else {
            node = w.add_node(part.name, armature, quantize_vec(turn * part.origin, POSITION_STEP));
        }
        std::vector<engine::GltfWriter::Primitive> primitives;
        // Runs on across the sections, because a shape's offsets are one list for the whole part.
        size_t first_vertex = 0;
        for (const Section& s : part.sections) {
            engine::GltfWriter::Primitive p;
            p.compact = true;
            p.material = s.material >= 0 ? materials[static_cast<size_t>(s.material)] : -1;
            for (size_t i = 0; i < s.positions.size(); ++i) {
                p.positions.push_back(quantize_vec(vertex_turn * (s.positions[i] - origin), POSITION_STEP));
                p.normals.push_back(quantize_vec(vertex_turn * s.normals[i], NORMAL_STEP));
                if (s.uvs.empty()) {
                    p.colors.insert(p.colors.end(), {s.colors[i].r, s.colors[i].g, s.colors[i].b, s.colors[i].a});
                } else {
                    p.uvs.insert(p.uvs.end(), {s.uvs[i].x, s.uvs[i].y});
                }
                if (skinned) {
                    // Each vertex follows one bone at full weight. The joint number is the bone's
                    // index, which matches the skin because bone_nodes is filled in the same
                    // order.
                    p.joints.insert(p.joints.end(), {static_cast<uint16_t>(s.joints[i]), 0, 0, 0});
                    p.weights.insert(p.weights.end(), {1, 0, 0, 0});
                }
            }
            p.joints_as_bytes = bones_.size() <= 255;
            p.indices = s.indices;
            for (const std::vector<Vector3>& shape : part.shapes) {
                std::vector<Vector3> offsets;
                for (size_t i = 0; i < s.positions.size(); ++i)
                    offsets.push_back(quantize_vec(vertex_turn * shape[first_vertex + i], POSITION_STEP));
                p.targets.push_back(std::move(offsets));
            }
            first_vertex += s.positions.size();
            primitives.push_back(std::move(p));
        }
        const int mesh = w.add_mesh(part.name, primitives, part.shape_names);
        // The first skinned part creates the skin and later ones share it.
        if (skinned && skin < 0) skin = w.add_skin("Skin", bone_nodes);
        w.set_mesh(node, mesh, skinned ? skin : -1);
    }

    for (const auto& [name, position] : markers_) w.add_node(name, armature, quantize_vec(turn * position, POSITION_STEP));

    for (const Clip& clip : clips_) {
        const int c = w.add_clip(clip.name);
        std::vector<float> times;
        for (const auto& key : clip.keys) {
            if (key.first >= 0.0f && key.first <= clip.length) times.push_back(key.first);
        }
        // Adds samples at both ends of the clip: keys at 0.25 and 0.5 in a clip of length 1 give
        // 0, 0.25, 0.5 and 1. A key beyond the length isn't written, yet sample() still blends
        // towards it.
        if (times.empty() || times.front() > 0.0f) times.insert(times.begin(), 0.0f);
        if (times.back() < clip.length) times.push_back(clip.length);
        const std::vector<float> ends = {0.0f, clip.length};
        std::vector<Pose> poses;
        for (float t : times) poses.push_back(sample(clip, t));

        for (size_t i = 0; i < bones_.size(); ++i) {
            const Bone& b = bones_[i];
            const bool root = b.parent < 0;
            std::vector<Quat> turns;
            std::vector<Vector3> moves;
            for (const Pose& pose : poses) {
                const Quat local = euler_deg(value_or_zero(pose.turn, b.name));
                if (file_axes) {
                    // Expresses the same turn about the file's axes: facing +Z, 30 degrees about X
                    // becomes -30.
                    turns.push_back(quantize_quat(turn * local * glm::inverse(turn)));
                } else {
                    turns.push_back(quantize_quat(root ? turn * local : local));
                }
                const Vector3 shift = value_or_zero(pose.shift, b.name);
                // A glTF translation track replaces the node's own translation, so the rest offset
                // has to be part of every value.
                const Vector3 rest = root ? b.head : b.head - bones_[static_cast<size_t>(b.parent)].head;
                moves.push_back(quantize_vec(root || file_axes ? turn * (rest + shift) : rest + shift, POSITION_STEP));
            }
            const Quat rest_turn = quantize_quat(root ? root_turn : Quat(1, 0, 0, 0));
            // Exact comparison works because the turns were rounded and given one sign. A constant
            // track then needs two keys, at the clip's ends, instead of one per sampled time.
            const bool turn_constant = std::all_of(turns.begin(), turns.end(), [&](Quat q) { return q == turns[0]; });
            // The first root always keeps a track over the whole clip: that is what gives the clip its length.
            const bool keep = i == 0 || !turn_constant || turns[0] != rest_turn;
            if (keep) {
                std::vector<float> values;
                const size_t count = turn_constant ? 2 : turns.size();
                for (size_t k = 0; k < count; ++k) {
                    const Quat q = turns[turn_constant ? 0 : k];
                    values.insert(values.end(), {q.x, q.y, q.z, q.w});
                }
                w.add_channel(c, bone_nodes[i], "rotation", turn_constant ? ends : times, values, "LINEAR", true);
            }
            const bool move_constant =
                std::all_of(moves.begin(), moves.end(), [&](Vector3 v) { return v == moves[0]; });
            const Vector3 rest = root ? b.head : b.head - bones_[static_cast<size_t>(b.parent)].head;
            // Must be computed just as the moves above are, or a bone at rest would compare
            // unequal and gain a needless track.
            const Vector3 rest_move = quantize_vec(root || file_axes ? turn * rest : rest, POSITION_STEP);
            // A bone held away from its rest for the whole clip (a cat lying down) still needs its track.
            if (!move_constant || moves[0] != rest_move) {
                std::vector<float> values;
                const size_t count = move_constant ? 2 : moves.size();
                for (size_t k = 0; k < count; ++k) {
                    const Vector3 v = moves[move_constant ? 0 : k];
                    values.insert(values.end(), {v.x, v.y, v.z});
                }
                w.add_channel(c, bone_nodes[i], "translation", move_constant ? ends : times, values);
            }
        }
    }
    return w.glb();
}

}  // namespace assetgen
