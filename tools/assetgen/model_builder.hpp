// The stand-in model builder: a skeleton of named bones, low-poly parts cut from the engine's primitives
// and bound rigidly to one bone each, materials, and keyframed clips, written as one GLB.
//
// Everything is authored in one frame: +Y up, forward -Z, the creature's right +X. The file's own facing
// (+Z for models fitted at yaw 90, +X for those fitted at yaw 0 or shown as authored) is one turn about Y
// that the builder applies when it writes: the first root bone carries that turn as its rest rotation, every
// other bone rests unturned, so a rotation about a bone's X axis swings a hanging limb forward.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/gltf_writer.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/transform3d.hpp"

namespace assetgen {

using engine::Color;
using engine::Quat;
using engine::Transform3D;
using engine::Vector3;

// FILE: authored in the file's own frame already (no turn).
enum class Facing { PLUS_Z, PLUS_X, FILE };

// The turn from the authoring frame to the file's frame.
Quat facing_turn(Facing facing);
// Euler angles in degrees, composed as the engine does (yaw, then pitch, then roll).
Quat euler_deg(Vector3 degrees);

// Bone rotations (Euler degrees) and root offsets (metres, authoring frame) of one moment of a clip.
struct Pose {
    std::map<std::string, Vector3> turn;
    std::map<std::string, Vector3> shift;

    Pose& rot(const std::string& bone, Vector3 degrees) {
        turn[bone] = degrees;
        return *this;
    }
    Pose& move(const std::string& bone, Vector3 offset) {
        shift[bone] = offset;
        return *this;
    }
    // Adds another pose's turns and shifts on top of these.
    Pose& add(const Pose& other);
};

// A clip as a list of timed poses; a bone that a pose leaves out is at rest in that pose.
struct Clip {
    std::string name;
    float length = 1.0f;
    std::vector<std::pair<float, Pose>> keys;
    std::vector<float> impacts;  // moments of impact or release, keyed exactly

    Clip& at(float time, const Pose& pose);
    Clip& impact(float time, const Pose& pose) {
        impacts.push_back(time);
        return at(time, pose);
    }
};

struct Bone {
    std::string name;
    int parent = -1;
    Vector3 head;  // rest position in the authoring frame
};

struct ModelStats {
    int triangles = 0;
    int surfaces = 0;
};

class ModelBuilder {
public:
    explicit ModelBuilder(Facing facing) : facing_(facing) {}

    // Bones whose local axes are the file's own (no turn on the root): a bone's position keys then move it
    // along the file's axes, for the species whose users read a bone's travel along x or z.
    void set_bone_axes_in_file(bool on) { bone_axes_in_file_ = on; }

    // ---- skeleton ----
    int bone(const std::string& name, int parent, Vector3 head);
    int find_bone(const std::string& name) const;
    const std::vector<Bone>& bones() const { return bones_; }
    Vector3 head_of(const std::string& name) const;

    // ---- materials ----
    int material(const engine::GltfMaterial& material);
    // A matte vertex-coloured material: albedo white, so the vertex colours show as they are.
    int matte(const std::string& name, float roughness = 0.8f);

    // ---- meshes ----
    // A mesh node: skinned to the skeleton when attach_bone is empty and the model has bones; otherwise a
    // plain mesh under that bone (or under the root), its vertices given relative to `origin`.
    int mesh(const std::string& name, const std::string& attach_bone = "", Vector3 origin = Vector3(0));
    // Appends a primitive surface (engine winding), placed by `place`, in one colour, bound to `bone`.
    void add(int mesh, int material, const engine::Surface& surface, const Transform3D& place, Color color,
             const std::string& bone = "");
    // The same for a textured material: every vertex of the part reads the texture at `uv` (an atlas cell).
    void add_uv(int mesh, int material, const engine::Surface& surface, const Transform3D& place,
                engine::Vector2 uv, const std::string& bone = "");
    // An embedded PNG texture; its index is what materials name.
    int texture(const std::string& name, std::vector<uint8_t> png);
    // Blend shape offsets for the vertices added to a mesh since its last shape: one named shape.
    void add_shape(int mesh, const std::string& name, const std::vector<Vector3>& offsets);
    int vertex_count(int mesh) const;
    std::vector<Vector3> vertices(int mesh) const;

    // An empty node at a point (a named place for the model's users), under the root.
    void marker(const std::string& name, Vector3 position) { markers_.emplace_back(name, position); }

    // ---- clips ----
    Clip& clip(const std::string& name, float length);
    const std::vector<Clip>& clips() const { return clips_; }
    const Clip* find_clip(const std::string& name) const;
    // Every clip's keys of one bone name moved to another (clips written for the generic rig's names).
    void rename_clip_bone(const std::string& from, const std::string& to);
    void rename_clip(const std::string& from, const std::string& to);
    void remove_clip(const std::string& name);

    // The bones' positions (authoring frame) in a clip at a time.
    std::vector<Vector3> bone_positions(const Clip& clip, float time) const;
    Pose sample(const Clip& clip, float time) const;

    ModelStats stats() const;
    std::vector<uint8_t> glb() const;

private:
    void append(int mesh, int material, const engine::Surface& surface, const Transform3D& place, Color color,
                const engine::Vector2* uv, const std::string& bone);

    struct Section {
        int material = -1;
        std::vector<Vector3> positions, normals;
        std::vector<Color> colors;
        std::vector<engine::Vector2> uvs;  // empty unless the parts are textured
        std::vector<int> joints;
        std::vector<uint32_t> indices;  // counter-clockwise, as glTF has them
    };
    struct MeshPart {
        std::string name;
        std::string attach_bone;
        Vector3 origin{0};
        std::vector<Section> sections;
        std::vector<std::string> shape_names;
        std::vector<std::vector<Vector3>> shapes;  // per shape, one offset per vertex of every section
    };

    Facing facing_;
    bool bone_axes_in_file_ = false;
    std::vector<Bone> bones_;
    std::vector<engine::GltfMaterial> materials_;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> textures_;
    std::vector<MeshPart> meshes_;
    std::vector<Clip> clips_;
    std::vector<std::pair<std::string, Vector3>> markers_;
};

// Rounds to a grid so that libm's last bits never reach the file.
float quantize(float value, float step);

}  // namespace assetgen
