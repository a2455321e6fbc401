#include "tests/support/species_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/career/species.hpp"
#include "game/fighters/species_table.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace fixture {

namespace {

using Clips = std::vector<std::pair<std::string, double>>;

// What each species' fighter, its rig helpers and its performances look up in its model.
const std::vector<SpeciesFixtureRow>& rows() {
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid. The "haunt" row must remain, because the lookup falls back to it.
    static const std::vector<SpeciesFixtureRow> table = {
        {"bellwraith", {}, {}, {"Bell"}, {{"jab", 1.3}, {"hook", 2.2}, {"bolt", 2.5}, {"beam", 3.8}}},
        {"cairn", {}, {}, {"Stone", "Rim"}, {}},
        {"champ", {"hat", "arm_L", "hand_L", "arm_R", "hand_R"}, {}, {"Cloth", "Gold_Trim"}, {}, true, true},
        {"chefghost", {"LeftFoot", "RightFoot"}, {}, {"Sheet", "Apron"}, {{"stride", 0.8}}, true, true},
        {"coppershade",
         {"hat"},
         {},
         {"Copper"},
         {{"laundry_cycle", 2.0}, {"boo_actually", 2.4}, {"courtesy_call", 2.6}, {"settle", 1.0}}},
        {"door", {"door", "hand.R"}, {}, {"Wood", "Brass"}, {{"jab", 1.3}, {"hook", 1.3}, {"bolt", 4.0}}},
        {"filament",
         {},
         {},
         {"Glass"},
         {{"jab", 1.3}, {"hook", 1.3}, {"bolt", 1.3}, {"beam", 3.5}, {"death", 1.5}}},
        {"ghost_armor",
         {"hips", "chest", "upper_arm.L", "forearm.L", "hand.L", "upper_arm.R", "forearm.R", "hand.R",
          "foot.L", "foot.R"},
         {},
         {"Plate"},
         {}},
        {"golem", {"LeftFoot", "RightFoot"}, {"Icosphere", "Icosphere.001"}, {"Granite"}, {{"stride", 0.8}}},
        {"hare", {}, {}, {"Fur", "Gold_Crown", "Glove", "Dark_Eye"}, {}, true, true},
        {"hatter", {}, {}, {"Felt", "Band"}, {}},
        {"haunt",
         {"hat", "arm_L", "fore_L", "hand_L", "arm_R", "fore_R", "hand_R"},
         {"Fedora"},
         {"Cloth", "Metal_Buckle", "Hat_Band"},
         {{"hatrang", 1.4}}},
        {"haunted_armor", {"hammer"}, {}, {"Iron"}, {}},
        {"kettlewisp", {}, {"shard", "shard_glaze", "rim_break"}, {"Enamel"}, {{"shard", 2.4}}},
        {"lamp_spirit", {}, {}, {"Brass", "Glass"}, {}, false},
        {"mossback", {}, {}, {"Moss", "Tusk", "Hoof", "Dark_Eye"}, {}, true, true},
        {"patchpaw",
         {"Hips", "Spine", "Head", "LeftHand", "RightHand", "LeftFoot", "RightFoot"},
         {},
         {"Patch"},
         {{"Lunge_Spin_Kick", 1.6},
          {"Large_step_then_high_kick", 2.0},
          {"Confused_Scratch", 2.0},
          {"stride", 0.8},
          {"run", 0.6}}},
        {"postlurk", {}, {}, {"Matte_Box", "Emit_Slot"}, {}},
        {"purrbot",
         {"Hips", "Spine", "Head", "LeftHand", "RightHand", "LeftFoot", "RightFoot"},
         {},
         {"Shell"},
         {{"stride", 0.8}}},
        {"sasquatch", {}, {}, {"Fur"}, {{"banana", 1.6}, {"slam", 1.1}}, true, true},
        {"spectre",
         {"hat", "arm_L", "hand_L", "arm_R", "hand_R", "scarf", "wisp_3"},
         {},
         {"Sheet"},
         {{"wispfist", 1.6}}},
        {"spirit_puppet", {"flame_core"}, {}, {"Felt"}, {}},
        {"sproingo", {}, {"Body_Shell", "Spring_Leg", "Spring_Tail"}, {"Steel", "Gold"}, {}, false, true},
        {"traveller",
         {"case", "mallet_head", "mallet_shaft", "gaze_L"},
         {},
         {"Leather"},
         {{"hook", 1.7}, {"bolt", 1.8}}},
        {"vesper", {}, {}, {"Velvet"}, {{"jab", 2.2}, {"hook", 2.3}, {"bolt", 2.4}, {"beam", 2.6}}},
    };
    return table;
}

// A box of vertices all following one joint, counter-clockwise seen from outside.
void add_box(GltfBuilder::Primitive& primitive, Vector3 low, Vector3 high, int joint, bool skinned,
             const float colour[4]) {
    // Corners 0 to 3 lie on the low z side and 4 to 7 on the high z side, both in the same order
    // round; the face table below depends on this.
    const Vector3 corner[8] = {{low.x, low.y, low.z},    {high.x, low.y, low.z}, {high.x, high.y, low.z},
                               {low.x, high.y, low.z},   {low.x, low.y, high.z}, {high.x, low.y, high.z},
                               {high.x, high.y, high.z}, {low.x, high.y, high.z}};
    // Rows match the normals below one for one. Corner order sets which way a face looks: 0, 3, 2
    // runs up and then across, which gives a normal towards -z.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    const Vector3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        // Counts the vertices already there, so boxes can be added to the same primitive one after
        // another. Corners are not shared between faces, as each face needs its own normal: a box
        // adds 24 vertices and 36 indices.
        const auto base = static_cast<uint32_t>(primitive.positions.size());
        for (int k = 0; k < 4; ++k) {
            primitive.positions.push_back(corner[faces[f][k]]);
            primitive.normals.push_back(normals[f]);
            // Joints and weights are added for skinned boxes alone; otherwise the joint argument
            // has no effect.
            if (skinned) {
                primitive.joints.insert(primitive.joints.end(), {static_cast<uint16_t>(joint), 0, 0, 0});
                primitive.weights.insert(primitive.weights.end(), {1, 0, 0, 0});
            }
            if (colour != nullptr) primitive.colors.insert(primitive.colors.end(), colour, colour + 4);
        }
        primitive.indices.insert(primitive.indices.end(),
                                 {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// Release time plus travel time, with a missing value counted as 0. If several moves share the id
// the longest wins, and with no such move the result is 0.
double longest_wait(std::string_view species, const std::string& clip) {
    double wait = 0.0;
    for (const vostrel::MoveRow* move : vostrel::SpeciesTable::moves(species))
        if (move->id == clip) wait = std::max(wait, move->release.value_or(0.0) + move->travel.value_or(0.0));
    return wait;
}

}  // namespace

const SpeciesFixtureRow& species_fixture_row(std::string_view species_id) {
    for (const SpeciesFixtureRow& row : rows())
        if (row.id == species_id) return row;
    // Ends after one more call because "haunt" is in the table; without that row this would
    // recurse without end.
    return species_fixture_row("haunt");
}

// Builds the list in three passes: the common clips, one per move, then the row's own. Later
// passes never add a name twice, so each clip name appears once. A species without a player gets
// an empty list.
std::vector<std::pair<std::string, double>> species_clips(std::string_view species_id) {
    const SpeciesFixtureRow& row = species_fixture_row(species_id);
    if (!row.player) return {};
    Clips clips = {{"idle", 2.0}, {"walk", 1.0}, {"hit", 0.5}, {"ko", 1.5}, {"win", 2.0}};
    // The attack clips by move id, each outlasting its release and flight.
    for (const vostrel::MoveRow* move : vostrel::SpeciesTable::moves(row.id)) {
        const std::string id(move->id);
        // A move whose name is already listed adds nothing. Otherwise a release of 1.0 s and a
        // travel of 0.5 s give 1.75 s, while a wait of 0.4 s gives 0.65 s and is raised to 0.9 s.
        if (std::none_of(clips.begin(), clips.end(), [&id](const auto& c) { return c.first == id; }))
            clips.emplace_back(id, std::max(0.9, longest_wait(row.id, id) + 0.25));
    }
    for (const auto& wanted : row.clips) {
        // The row has the last word on length: a name already present keeps its place and takes
        // the row's time, a new one goes to the end.
        auto same = std::find_if(clips.begin(), clips.end(),
                                 [&wanted](const auto& c) { return c.first == wanted.first; });
        if (same != clips.end())
            same->second = wanted.second;
        else
            clips.push_back(wanted);
    }
    return clips;
}

// Returns false as soon as a file cannot be written, and files written before that stay on disk.
bool write_species_model(const std::string& folder, std::string_view species_id,
                         const SpeciesModelOptions& options) {
    namespace fs = std::filesystem;
    const SpeciesFixtureRow& row = species_fixture_row(species_id);
    // Built from the row's id rather than the argument, so an unknown species writes the "haunt"
    // model at the "haunt" path.
    const std::string model_path = vostrel::Species::glb(row.id);
    // The sizes and offsets of the model are multiples of this height, so its proportions stay the
    // same at any scale.
    const float h = options.authored_height;
    // One list of names covers bones, parts, clips and the door's boot. A name used twice drops
    // both: "shard" removes the kettlewisp's part and its clip.
    const auto left_out = [&options](const std::string& name) {
        return std::find(options.without.begin(), options.without.end(), name) != options.without.end();
    };

    GltfBuilder b;
    const int armature = b.add_node("Armature");
    const int root = b.add_node("root", armature);
    // Offsets are relative to the parent: the body is at 0.45 h and the head, 0.4 h above it, at
    // 0.85 h.
    const int body = b.add_node("body", root, Vector3(0.0f, 0.45f * h, 0.0f));
    const int head = b.add_node("head", body, Vector3(0.0f, 0.4f * h, 0.0f));
    // The order matters: the body's boxes refer to "body" as joint 1. New bones may go only after
    // these three.
    std::vector<int> joints = {root, body, head};
    // Bones that clips may move later, each with its rest position, which the translation keys
    // need. "root" is listed because two species advance it.
    std::vector<std::pair<std::string, std::pair<int, Vector3>>> named = {{"root", {root, Vector3(0.0f)}}};
    for (size_t i = 0; i < row.bones.size(); ++i) {
        if (left_out(row.bones[i])) continue;
        // Even positions go to one side and odd ones to the other. The count includes bones left
        // out, so dropping one does not move the rest.
        const float side = (i % 2 == 0 ? 0.3f : -0.3f) * h;
        const Vector3 rest(side, 0.1f * h, 0.05f * h);
        joints.push_back(b.add_node(row.bones[i], body, rest));
        named.push_back({row.bones[i], {joints.back(), rest}});
    }
    // The clip-fitted species: bones whose clips carry them forward along the model's forward axis (the
    // coppershade's x, the traveller's z) to the middle of every clip and back, for the fits to re-key.
    std::vector<std::pair<int, std::pair<Vector3, Vector3>>> advancing;  // node, rest, forward step
    // Only bones that were really added are in the list, so a dropped bone gets no channel. For
    // species other than the two named here no step is set and the list stays empty.
    for (const auto& [bone, node_rest] : named) {
        Vector3 step(0.0f);
        if (row.id == "coppershade" && (bone == "root" || bone == "hat")) step = Vector3(0.6f * h, 0.0f, 0.0f);
        if (row.id == "traveller" && (bone == "root" || bone == "mallet_shaft" || bone == "mallet_head"))
            step = Vector3(0.0f, 0.0f, 0.4f * h);
        if (step != Vector3(0.0f)) advancing.push_back({node_rest.first, {node_rest.second, step}});
    }

    // The body: one slice of the height per material, all following "body".
    const float white[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    std::vector<GltfBuilder::Primitive> slices;
    // At least one slice, so a row without materials would still get a body to hang the skin on.
    const size_t count = std::max<size_t>(row.materials.size(), 1);
    for (size_t i = 0; i < count; ++i) {
        GltfBuilder::Primitive slice;
        const float colour[4] = {0.3f + 0.1f * static_cast<float>(i), 0.5f, 0.6f, 1.0f};
        if (i < row.materials.size()) slice.material = b.add_material(row.materials[i], colour);
        // With two materials and a height of 2, the slices run from 0 to 1 and from 1 to 2. Each
        // starts where the last one ends, so together they fill the whole height.
        const float bottom = h * static_cast<float>(i) / static_cast<float>(count);
        const float top = h * static_cast<float>(i + 1) / static_cast<float>(count);
        add_box(slice, Vector3(-0.3f * h, bottom, -0.2f * h), Vector3(0.3f * h, top, 0.2f * h), 1, true,
                row.vertex_colours ? white : nullptr);
        slices.push_back(std::move(slice));
    }
    const int body_node = b.add_node("Body", armature);
    // The mesh is attached with its skin, since the joint numbers in the slices mean something
    // only through this bone list.
    b.set_mesh(body_node, b.add_mesh("BodyMesh", slices), b.add_skin("BodySkin", joints));

    // Named parts the species finds by name, at the model's top level.
    for (size_t i = 0; i < row.meshes.size(); ++i) {
        if (left_out(row.meshes[i])) continue;
        GltfBuilder::Primitive part;
        part.material = b.add_material(row.meshes[i] + "_mat", white);
        add_box(part, Vector3(-0.05f * h), Vector3(0.05f * h), 0, false,
                row.vertex_colours ? white : nullptr);
        // A parent of -1 puts the part outside the armature. Each box is 0.1 h wide and the next
        // one is shifted by 0.1 h along z, so neighbours touch without overlapping.
        const int node =
            b.add_node(row.meshes[i], -1, Vector3(0.0f, 0.9f * h, 0.1f * h * static_cast<float>(i)));
        b.set_mesh(node, b.add_mesh(row.meshes[i] + "Mesh", {part}));
    }

    if (options.player) {
        // Clips need both switches: the option here and the row's own player flag, without which
        // this list is empty.
        for (const auto& [name, length] : species_clips(row.id)) {
            if (left_out(name)) continue;
            const int clip = b.add_clip(name);
            const auto end = static_cast<float>(length);
            // A small nod of the body, so that every clip moves something over its whole length.
            const float s = std::sin(0.05f), c = std::cos(0.05f);
            // Three keys of four values: none, tilted, none. The sine and cosine are of 0.05, half
            // the angle, so the body tilts by 0.1 radians about X at the middle and is back at
            // rest by the end.
            b.add_channel(clip, body, "rotation", {0.0f, end / 2.0f, end},
                          {0, 0, 0, 1, s, 0, 0, c, 0, 0, 0, 1});
            // The walk's step peaks early, so that a reversed walk differs from it, and the traveller's
            // throw late, so that the mallet still flies forward at the contact; the "gaze" bones turn in
            // every clip.
            float peak = 0.5f * end;
            // The walk lasts 1 s and peaks at 0.3 s; played backwards it would peak at 0.7 s. The
            // traveller's bolt lasts 1.8 s and peaks at 1.44 s.
            if (name == "walk") peak = 0.3f * end;
            if (row.id == "traveller" && name == "bolt") peak = 0.8f * end;
            for (const auto& [node, rest_step] : advancing) {
                // Translation keys replace the node's position instead of adding to it, so the
                // rest position is part of both values. The coppershade's hat rests at x = 0.3 h
                // and reaches 0.9 h.
                const Vector3 rest = rest_step.first, far = rest_step.first + rest_step.second;
                b.add_channel(clip, node, "translation", {0.0f, peak, end},
                              {rest.x, rest.y, rest.z, far.x, far.y, far.z, rest.x, rest.y, rest.z});
            }
            // Matches by the start of the name, so "gaze_L" qualifies. These bones turn by 0.1
            // radians about Y, with the same peak time as the steps.
            for (const auto& [bone, node_rest] : named)
                if (bone.rfind("gaze", 0) == 0)
                    b.add_channel(clip, node_rest.first, "rotation", {0.0f, peak, end},
                                  {0, 0, 0, 1, 0, s, 0, c, 0, 0, 0, 1});
        }
    }

    const fs::path target = fs::path(folder) / model_path;
    std::error_code error;
    // The error code is not read; whether the model could be saved is decided by the write that
    // follows.
    fs::create_directories(target.parent_path(), error);
    if (!b.write_glb(target.string())) return false;

    // The door throws a boot prop that lies beside its model.
    if (row.id == "door" && !left_out("door_boot")) {
        GltfBuilder boot;
        GltfBuilder::Primitive sole;
        const float leather[4] = {0.35f, 0.2f, 0.1f, 1.0f};
        sole.material = boot.add_material("Leather", leather);
        // The box hangs below its origin, from y = -0.25 up to 0, and reaches further forward in z
        // than back.
        add_box(sole, Vector3(-0.08f, -0.25f, -0.05f), Vector3(0.08f, 0.0f, 0.25f), 0, false, nullptr);
        const int node = boot.add_node("Boot");
        boot.set_mesh(node, boot.add_mesh("BootMesh", {sole}));
        if (!boot.write_glb((target.parent_path() / "door_boot.glb").string())) return false;
    }

    // Asks whether an option is set, not what it holds, so a yaw of 0 still produces a sidecar.
    // With none set, nothing is written and a .json already in the folder stays.
    const bool sidecar = options.sidecar_height || options.sidecar_yaw || options.sidecar_walk_speed ||
                         !options.sidecar_contact.empty() || !options.sidecar_travel.empty();
    if (!sidecar) return true;
    nlohmann::json json = nlohmann::json::object();
    // Keys are written only for options that were set, so a reader can tell an absent value from a
    // zero.
    if (options.sidecar_height) json["height"] = *options.sidecar_height;
    if (options.sidecar_yaw) json["yaw"] = *options.sidecar_yaw;
    if (options.sidecar_walk_speed) json["walk_speed"] = *options.sidecar_walk_speed;
    if (!options.sidecar_contact.empty()) json["contact"] = options.sidecar_contact;
    if (!options.sidecar_travel.empty()) json["travel"] = options.sidecar_travel;
    fs::path json_path = target;
    // Same folder and base name as the model, with .glb replaced by .json.
    json_path.replace_extension(".json");
    std::ofstream out(json_path);
    out << json.dump(2);
    // False if the file could not be opened or the stream had failed by this point.
    return static_cast<bool>(out);
}

// Uses default options for each catalogue entry and stops at the first failure, leaving the models
// already written in place.
bool write_all_species_models(const std::string& folder) {
    for (const vostrel::SpeciesEntry& entry : vostrel::Species::CATALOG)
        if (!write_species_model(folder, entry.id)) return false;
    return true;
}

}  // namespace fixture
