// The model probes: facts about model files, printed for a developer who fits a new monster model. They
// load with the program's loader (the model hooks included), change nothing and have no guard. A model
// that does not load is unusable input: the probe says so and answers 1.
#include "tools/model_probes.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/application.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/format.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/aabb.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/meshy_rig.hpp"
#include "tools/model_view.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char holds for bytes above 127 where char is signed.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Each search starts again at the front, so a match formed by joining the text around an erased
// piece goes too: removing "ab" from "aabb" leaves nothing. The part must not be empty, since an
// empty one is found at 0 every time and the loop would not end.
std::string without(std::string text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part)) text.erase(at, part.size());
    return text;
}

// The size test has to come first: with a tail longer than the text the unsigned subtraction would
// wrap and compare would throw.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The exact pass covers the whole skeleton before the looser one starts, so a precise name late in
// the list beats a partial match early on. With the needle "hips", the bones "Root_Hips",
// "mixamorig:Hips" give 1, not 0. Within a pass the bones are the outer loop, so the order of the
// needles does not rank them: "LeftArm" before "LeftShoulder" gives the arm even when
// "leftshoulder" is the first needle.
int find_bone_by_needles(const std::vector<std::string>& bones, const std::vector<std::string>& needles) {
    for (size_t i = 0; i < bones.size(); ++i) {
        const std::string bare = without(without(lower(bones[i]), "mixamorig:"), "mixamorig_");
        for (const std::string& needle : needles)
            if (bare == needle) return static_cast<int>(i);
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        const std::string name = lower(bones[i]);
        for (const std::string& needle : needles)
            if (name.find(needle) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

// Floor, not a plain cast, keeps the bands equally tall around zero: y = -0.2 gives -0.4 and so
// band -1, where truncation would put it into band 0 with the points above the ground. A height of
// 1.3 gives 2.6 and band 2.
int height_band(float y) {
    return static_cast<int>(std::floor(y / 0.5f));
}

// The emplace stores the radius when the band is new and otherwise leaves the old entry and
// returns it, so one lookup serves both cases. The point (3, 0.7, 4) has radius 5 and lands in
// band 1; a later point of radius 2 there changes nothing.
void HeightBands::add(engine::Vector3 point) {
    const float radius = std::sqrt(point.x * point.x + point.z * point.z);
    const auto [at, made] = bands_.emplace(height_band(point.y), radius);
    if (!made) at->second = std::max(at->second, radius);
}

// The walk goes upwards, so each parent is multiplied on the left: the result takes a point from
// the node's own space into that of model_root. The root's own transform stays out. If model_root
// is not an ancestor, the walk runs to the topmost 3D node and the product includes that one as
// well.
engine::Transform3D transform_in_model(const engine::Node3D& node, const engine::Node3D& model_root) {
    engine::Transform3D out;
    for (const engine::Node3D* at = &node; at != nullptr && at != &model_root; at = at->parent_node3d())
        out = at->transform() * out;
    return out;
}

// The short words match as whole names, while the two endings also catch prefixed rigs:
// "Character_Hips" is accepted, but "LeftHip" and "hips_end" are not.
bool is_root_bone_name(const std::string& name) {
    const std::string low = lower(name);
    for (const char* exact : {"hips", "root", "pelvis", "armature", "hip", "mixamorig_hips", "mixamorig:hips"})
        if (low == exact) return true;
    return ends_with(low, "hips") || ends_with(low, "root");
}

double yaw_degrees(const engine::Quat& rotation) {
    return engine::euler_from_basis(engine::basis_from_quat(rotation)).y * engine::RAD_TO_DEG;
}

namespace {

std::string vector_text(engine::Vector3 v) {
    return engine::Variant(v).to_string();
}

std::string audit_vector(engine::Vector3 v) {
    return engine::strf("(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
}

// The first node whose engine class name is `type`.
engine::Node* first_named_type(engine::Node& root, const char* type) {
    // The comparison is by exact class name, so a node of a derived class does not match;
    // strike_audit relies on this when it casts the result statically. The walk visits the
    // remaining nodes after a hit, and the null test is what keeps the first one.
    engine::Node* found = nullptr;
    root.walk([&](engine::Node& node) {
        if (found == nullptr && std::string(node.type_name()) == type) found = &node;
    });
    return found;
}

// An argument that is present but empty counts as missing, so it also selects the default path.
std::string first_argument_or(const std::vector<std::string>& args, const char* fallback) {
    return args.empty() || args[0].empty() ? std::string(fallback) : args[0];
}

// The model's box from its mesh nodes placed in the model; the empty box at the origin without meshes.
struct ModelBox {
    // The flag tells a box that holds nothing yet from a real one. Merging the first part into the
    // default box would stretch the result to the origin, so a model lying between x = 5 and 6
    // would be reported as reaching from 0 to 6.
    engine::AABB box;
    bool seeded = false;
    void join(const engine::AABB& part) {
        box = seeded ? box.merged(part) : part;
        seeded = true;
    }
};

// All eight corners are transformed because a rotation can make a different corner the extreme one
// on each axis. The bits of i pick the far side per axis: i = 5 takes the x and z sizes and leaves
// y at 0. The result encloses the turned box, so it can be larger than the turned mesh itself; a
// square of side 1 turned by 45 degrees becomes about 1.41 wide.
engine::AABB placed_box(const engine::AABB& box, const engine::Transform3D& transform) {
    engine::Vector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner(i & 1 ? box.size.x : 0.0f, i & 2 ? box.size.y : 0.0f, i & 4 ? box.size.z : 0.0f);
        corners[i] = transform.xform(box.position + corner);
    }
    return engine::AABB::from_points(corners, 8);
}

// The pointers are borrowed from the tree and hold only as long as the instance that owns the
// nodes.
std::vector<engine::MeshInstance3D*> mesh_nodes(engine::Node& root) {
    std::vector<engine::MeshInstance3D*> out;
    root.walk([&](engine::Node& node) {
        if (auto* mesh = dynamic_cast<engine::MeshInstance3D*>(&node)) out.push_back(mesh);
    });
    return out;
}

// ---- probe_anim ----

class ProbeAnim : public Tool {
public:
    std::string_view name() const override { return "probe_anim"; }
    std::string_view job() const override { return "animation libraries and clip names of a model"; }
    ToolStart start_form() const override { return ToolStart::IMMEDIATE; }
    std::string arguments_help() const override {
        return "arguments after \"--\": an optional model path (default assets/monsters/golem.glb); "
               "answers 1 when the model does not load";
    }
    int run(ToolContext& context) override { return run_probe_anim(context.app.loader(), context.args); }
};

}  // namespace

// A model without an animation player is a valid answer here and returns 0, unlike in the anim
// audit, which has nothing left to report and returns 1.
int run_probe_anim(engine::ResourceLoader& loader, const std::vector<std::string>& args) {
    const std::string path = first_argument_or(args, "assets/monsters/golem.glb");
    const std::shared_ptr<const engine::Model> model = loader.load_model(path);
    // A failed load and a failed instantiation both end as a null instance, so the single test
    // below covers them.
    std::unique_ptr<engine::Node3D> instance = model ? model->instantiate() : nullptr;
    if (!instance) {
        tool_print("NO SCENE at " + path);
        return 1;
    }
    engine::AnimationPlayer* player = first_animation_player(*instance);
    if (player == nullptr) {
        tool_print("NO ANIMATION PLAYER in " + path);
        return 0;
    }
    for (const std::string& library : player->animation_library_list()) tool_print("LIBRARY '" + library + "'");
    tool_print("CLIPS: " + join_clip_names(*player));
    return 0;
}

int run_probe_model(engine::ResourceLoader& loader, const std::vector<std::string>& args) {
    const std::string path = first_argument_or(args, "assets/monsters/purrbot.glb");
    const std::shared_ptr<const engine::Model> model = loader.load_model(path);
    std::unique_ptr<engine::Node3D> instance = model ? model->instantiate() : nullptr;
    if (!instance) {
        tool_print("NO SCENE at " + path);
        return 1;
    }
    tool_print("ROOT " + instance->name() + " (" + instance->type_name() + ")");
    // A lambda has no name for itself inside its body, so it receives itself as the first argument
    // to recurse. The root is printed beforehand and the call starts at depth 1, which gives three
    // levels below the root, indented by 2, 4 and 6 spaces.
    const auto tree_lines = [](auto& self, engine::Node& node, int depth) -> void {
        for (engine::Node* child : node.children()) {
            tool_print(std::string(static_cast<size_t>(depth) * 2, ' ') + child->name() + " (" + child->type_name() + ")");
            if (depth < 3) self(self, *child, depth + 1);
        }
    };
    tree_lines(tree_lines, *instance, 1);
    engine::AnimationPlayer* player = first_animation_player(*instance);
    if (player == nullptr) {
        tool_print("NO ANIMATION PLAYER in " + path);
    } else {
        for (const std::string& clip : player->animation_list()) {
            const std::shared_ptr<engine::Animation> anim = player->animation(clip);
            tool_print(engine::strf("CLIP %-28s %.2fs  tracks=%d", clip, anim->length(), anim->track_count()));
        }
    }
    ModelBox box;
    for (engine::MeshInstance3D* node : mesh_nodes(*instance)) {
        const std::shared_ptr<engine::Mesh>& mesh = node->mesh();
        if (!mesh) continue;
        // Mesh boxes are in the space of their own nodes and must be placed in the model before
        // joining, or parts with offset nodes would pile up around the origin.
        box.join(placed_box(mesh->aabb(), transform_in_model(*node, *instance)));
        tool_print(engine::strf("MESH %s  surfaces=%d  skin=%s", node->name(), mesh->surface_count(),
                                node->skin() ? "true" : "false"));
        for (int i = 0; i < mesh->surface_count(); ++i) {
            // The cast yields null both for a surface without a material and for one with another
            // kind of material, and both are left out of the listing. The material is the mesh's
            // own; an override set on the node is not looked at.
            const auto* material = dynamic_cast<const engine::StandardMaterial*>(mesh->surface_material(i).get());
            if (material == nullptr) continue;
            const bool textured = material->albedo_texture != nullptr;
            tool_print(engine::strf("  MAT %-22s metallic=%.2f rough=%.2f albedo_tex=%s", material->resource_name,
                                    material->metallic, material->roughness, textured ? "true" : "false"));
            if (textured)
                tool_print(engine::strf("    tex %dx%d", material->albedo_texture->width(),
                                        material->albedo_texture->height()));
        }
    }
    tool_print("AABB pos=" + vector_text(box.box.position) + " size=" + vector_text(box.box.size));
    return 0;
}

// A path that does not load sets the result to 1 and the loop moves on, so the other models are
// still printed and a later success does not clear the 1.
int run_probe_aabb(engine::ResourceLoader& loader, const std::vector<std::string>& args) {
    int code = 0;
    for (const std::string& path : args) {
        const std::shared_ptr<const engine::Model> model = loader.load_model(path);
        std::unique_ptr<engine::Node3D> instance = model ? model->instantiate() : nullptr;
        if (!instance) {
            tool_print("cannot load " + path);
            code = 1;
            continue;
        }
        ModelBox box;
        HeightBands bands;
        for (engine::MeshInstance3D* node : mesh_nodes(*instance)) {
            const std::shared_ptr<engine::Mesh>& mesh = node->mesh();
            if (!mesh) continue;
            const engine::Transform3D placed = transform_in_model(*node, *instance);
            box.join(placed_box(mesh->aabb(), placed));
            // The bands are fed with the actual vertices, while the box comes from transformed
            // corners, so on a turned node the box may reach farther than the outermost band.
            // Positions are taken as stored in the mesh, with no skeleton pose applied.
            for (int s = 0; s < mesh->surface_count(); ++s)
                for (const engine::Vector3& vertex : mesh->surface(s).positions) bands.add(placed.xform(vertex));
        }
        tool_print("=== " + path + "  aabb pos=" + vector_text(box.box.position) + " size=" + vector_text(box.box.size));
        // The map is ordered, so the bands come out from the lowest up, and a band without
        // vertices has no line. Band 3 prints as 1.5..2.0 and band -1 as -0.5..0.0.
        for (const auto& [band, radius] : bands.bands())
            tool_print(engine::strf("  y %5.1f..%5.1f  r=%.2f", band * 0.5, band * 0.5 + 0.5, radius));
    }
    return code;
}

int run_anim_audit(engine::ResourceLoader& loader, const std::vector<std::string>& args) {
    const std::string path = first_argument_or(args, "assets/monsters/purrbro.glb");
    const std::shared_ptr<const engine::Model> model = loader.load_model(path);
    std::unique_ptr<engine::Node3D> instance = model ? model->instantiate() : nullptr;
    if (!instance) {
        tool_print("cannot load " + path);
        return 1;
    }
    engine::AnimationPlayer* player = first_animation_player(*instance);
    if (player == nullptr) {
        tool_print("no animation player in " + path);
        return 1;
    }
    tool_print("=== " + path + "  root=" + instance->name() + "  ap.root=" + player->root_node);
    // Here the root goes through the same function at depth 0, so its own rotation and scale are
    // shown, followed by up to three levels below it.
    const auto tree_lines = [](auto& self, engine::Node& node, int depth) -> void {
        std::string line = std::string(2 + static_cast<size_t>(depth) * 2, ' ') + node.name() + " <" + node.type_name() + ">";
        if (const auto* spatial = dynamic_cast<const engine::Node3D*>(&node))
            line += "  rot=" + audit_vector(spatial->rotation_degrees()) + " scale=" + audit_vector(spatial->scale());
        if (const auto* skeleton = dynamic_cast<const engine::Skeleton3D*>(&node)) {
            line += engine::strf("  bones=%d root_bones=[", skeleton->bone_count());
            // Root bones are found here by the hierarchy, as bones without a parent, whereas the
            // track listing further down judges by name. A rig whose parentless bone has an
            // unusual name therefore appears here but has its tracks counted among the others.
            for (int b = 0; b < skeleton->bone_count(); ++b)
                if (skeleton->bone_parent(b) < 0) line += skeleton->bone_name(b) + " ";
            line += "]";
        }
        tool_print(line);
        if (depth < 3)
            for (engine::Node* child : node.children()) self(self, *child, depth + 1);
    };
    tree_lines(tree_lines, *instance, 0);
    if (engine::Skeleton3D* skeleton = RIG::skeleton(instance.get())) {
        // These are alternative clip names from different rigs; the ones this player lacks are
        // passed over without a message.
        for (const char* clip : {"walk", "Walking", "Casual_Walk", "Walk_with_Walker_Support_inplace", "run", "Running"})
            if (player->has_animation(clip))
                tool_print(engine::strf("  ground speed %-32s %.2f skeleton units/s", clip,
                                        RIG::ground_speed(player, clip, skeleton)));
    }
    for (const std::string& clip : player->animation_list()) {
        const std::shared_ptr<engine::Animation> anim = player->animation(clip);
        tool_print("");
        tool_print(engine::strf("--- %s  len=%.2f loop=%d tracks=%d", clip, anim->length(),
                                static_cast<int>(anim->loop_mode()), anim->track_count()));
        // A vector with a linear search is used, not a map, because a map would sort the node
        // parts and lose the order of appearance.
        std::vector<std::pair<std::string, int>> others;  // node part, count; in order of first appearance
        for (int t = 0; t < anim->track_count(); ++t) {
            const std::string& track_path = anim->track_path(t);
            // The split is at the first colon, so a bone name may contain one itself:
            // "Skeleton3D:mixamorig:Hips" gives the node "Skeleton3D" and the bone
            // "mixamorig:Hips". A path without a colon becomes the node part as a whole, and such
            // a track is listed in full because it moves a node, not a bone.
            const size_t colon = track_path.find(':');
            const std::string node_part = track_path.substr(0, colon);
            const bool has_bone = colon != std::string::npos;
            const std::string bone = has_bone ? track_path.substr(colon + 1) : std::string();
            if (has_bone && !is_root_bone_name(bone)) {
                auto at = std::find_if(others.begin(), others.end(), [&](const auto& e) { return e.first == node_part; });
                if (at == others.end()) others.emplace_back(node_part, 1);
                else ++at->second;
                continue;
            }
            const engine::TrackType type = anim->track_type(t);
            std::string line = engine::strf("  [%d] %s type=%d", t, track_path, static_cast<int>(type));
            const int keys = anim->key_count(t);
            if (type == engine::TrackType::ROTATION) {
                double first = 0, last = 0, low = 0, high = 0;
                for (int k = 0; k < keys; ++k) {
                    const double yaw = yaw_degrees(std::get<engine::Quat>(anim->key_value(t, k)));
                    // Low and high start from the first key, since starting from 0 would report a
                    // minimum of 0 for a track that stays between 100 and 120 degrees. A track
                    // without keys prints zeros and keys=0.
                    if (k == 0) first = low = high = yaw;
                    last = yaw;
                    low = std::min(low, yaw);
                    high = std::max(high, yaw);
                }
                line += engine::strf("  yaw first=%.1f last=%.1f min=%.1f max=%.1f keys=%d", first, last, low, high, keys);
            } else if (type == engine::TrackType::POSITION && keys > 0) {
                const engine::Vector3 first = std::get<engine::Vector3>(anim->key_value(t, 0));
                const engine::Vector3 last = std::get<engine::Vector3>(anim->key_value(t, keys - 1));
                engine::Vector3 low = first, high = first;
                for (int k = 0; k < keys; ++k) {
                    const engine::Vector3 v = std::get<engine::Vector3>(anim->key_value(t, k));
                    // The minimum and maximum are taken per axis, so the span may combine
                    // different keys. It reveals movement that first and last hide: x going 0, 3,
                    // -2, 0 has equal ends but a span of 5.
                    low = glm::min(low, v);
                    high = glm::max(high, v);
                }
                line += "  pos first=" + audit_vector(first) + " last=" + audit_vector(last) +
                        " span=" + audit_vector(high - low) + engine::strf(" keys=%d", keys);
            }
            tool_print(line);
        }
        for (const auto& [node_part, count] : others)
            tool_print(engine::strf("  (%d other bone tracks under %s)", count, node_part));
    }
    return 0;
}

namespace {

class ProbeModel : public Tool {
public:
    std::string_view name() const override { return "probe_model"; }
    std::string_view job() const override { return "node tree, clips, meshes, materials and bounding box of a model"; }
    ToolStart start_form() const override { return ToolStart::IMMEDIATE; }
    std::string arguments_help() const override {
        return "arguments after \"--\": an optional model path (default assets/monsters/purrbot.glb); "
               "answers 1 when the model does not load";
    }
    int run(ToolContext& context) override { return run_probe_model(context.app.loader(), context.args); }
};

class ProbeAabb : public Tool {
public:
    std::string_view name() const override { return "probe_aabb"; }
    std::string_view job() const override { return "bounding box and radius per height band of each model given"; }
    ToolStart start_form() const override { return ToolStart::IMMEDIATE; }
    std::string arguments_help() const override {
        return "arguments after \"--\": any number of model paths (none prints nothing); answers 1 when one "
               "did not load";
    }
    int run(ToolContext& context) override { return run_probe_aabb(context.app.loader(), context.args); }
};

class AnimAudit : public Tool {
public:
    std::string_view name() const override { return "anim_audit"; }
    std::string_view job() const override {
        return "node tree, walk ground speeds and root tracks of every clip of a model";
    }
    ToolStart start_form() const override { return ToolStart::IMMEDIATE; }
    std::string arguments_help() const override {
        return "arguments after \"--\": an optional model path (default assets/monsters/purrbro.glb); "
               "answers 1 when the model does not load or has no animation player";
    }
    int run(ToolContext& context) override { return run_anim_audit(context.app.loader(), context.args); }
};

// ---- strike_audit ----

const std::vector<std::string> NEEDLES[] = {
    {"hips", "pelvis", "root"},
    {"leftshoulder", "leftarm", "left_shoulder", "l_shoulder", "shoulder.l", "leftupperarm"},
    {"rightshoulder", "rightarm", "right_shoulder", "r_shoulder", "shoulder.r", "rightupperarm"},
    {"leftfoot", "left_foot", "foot.l", "l_foot", "lefttoe"},
    {"rightfoot", "right_foot", "foot.r", "r_foot", "righttoe"},
    {"lefthand", "left_hand", "hand.l", "l_hand"},
    {"righthand", "right_hand", "hand.r", "r_hand"},
};
// The values index both the rows of NEEDLES and the array of found bones, so the order here, the
// rows there and the size 7 in the body must change together.
enum Bone { HIPS, LSH, RSH, LFT, RFT, LHD, RHD };
// This counts the intervals, not the readings: samples 0 to 24 make 25 readings, the last at the
// clip's very end. A clip of 2.4 s is read every 0.1 s.
constexpr int SAMPLES = 24;

// Unlike the other probes, which finish inside run(), this one is a coroutine that spreads over
// frames: it seeks a time in one frame and reads the skeleton in the next.
class StrikeAudit : public Tool {
public:
    std::string_view name() const override { return "strike_audit"; }
    std::string_view job() const override {
        return "hips, facing, highest foot and farthest hand per sample of given clips";
    }
    ToolStart start_form() const override { return ToolStart::IMMEDIATE; }
    std::string arguments_help() const override {
        return "arguments after \"--\": a model path, then one or more clip names; answers 1 for fewer than "
               "two arguments or a model without an animation player, a skeleton or a hips bone";
    }

    engine::Task body(ToolRun& frame) override {
        const std::vector<std::string> args = frame.args();
        if (args.size() < 2) {
            tool_print("usage: -- <glb> <clip>...");
            frame.end(1);
            co_return;
        }
        const std::string path = args[0];
        const std::shared_ptr<const engine::Model> model = frame.app().loader().load_model(path);
        std::unique_ptr<engine::Node3D> made = model ? model->instantiate() : nullptr;
        if (!made) {
            tool_print("cannot load " + path);
            frame.end(1);
            co_return;
        }
        // In the tree, so that the engine animates and poses it.
        engine::Node3D* instance = frame.add_child(std::move(made));
        // The static casts are valid because the search matched the exact class name; a null
        // result stays null and is caught below.
        auto* player = static_cast<engine::AnimationPlayer*>(first_named_type(*instance, "AnimationPlayer"));
        auto* skeleton = static_cast<engine::Skeleton3D*>(first_named_type(*instance, "Skeleton3D"));
        if (player == nullptr || skeleton == nullptr) {
            tool_print(std::string(player == nullptr ? "no animation player in " : "no skeleton in ") + path);
            frame.end(1);
            co_return;
        }
        std::vector<std::string> bones;
        // Every bone is added in skeleton order, so an index found in this list can be used
        // directly as a bone index of the skeleton.
        for (int b = 0; b < skeleton->bone_count(); ++b) bones.push_back(skeleton->bone_name(b));
        std::string joined;
        for (const std::string& bone : bones) joined += (joined.empty() ? "" : ", ") + bone;
        tool_print("bones: " + joined);
        int found[7];
        for (int i = 0; i < 7; ++i) found[i] = find_bone_by_needles(bones, NEEDLES[i]);
        tool_print(engine::strf("hips=%d lsh=%d rsh=%d lft=%d rft=%d lhd=%d rhd=%d", found[HIPS], found[LSH], found[RSH],
                                found[LFT], found[RFT], found[LHD], found[RHD]));
        // The hips are the reference point of every reading, so they are required. Any other bone
        // may stay at -1, and the reading leaves out what depends on it.
        if (found[HIPS] < 0) {
            tool_print("no hips bone in " + path);
            frame.end(1);
            co_return;
        }
        // With a speed of 0 the clip does not move on by itself between frames, so the pose read
        // is the one at the time sought.
        player->speed_scale = 0;

        // Argument 0 is the model path, so the clips begin at 1.
        size_t clip_index = 1;
        int sample = -1;  // the last sample sought in the current clip
        bool waiting = false;
        PeakKeeper peak;
        // Each pass is one frame: it reads the sample sought in the previous pass, then seeks the
        // next one. A clip thus takes 26 passes, the first with a seek alone and the last with a
        // reading alone.
        for (;;) {
            co_await engine::next_frame();
            if (clip_index >= args.size()) {
                frame.end(0);
                co_return;
            }
            const std::string& clip = args[clip_index];
            const std::shared_ptr<engine::Animation> anim = player->animation(clip);
            // An unknown clip uses up one pass and is skipped; the run still ends with 0.
            if (!anim) {
                tool_print("no clip " + clip);
                ++clip_index;
                continue;
            }
            if (waiting) {
                waiting = false;
                // The counter has not advanced since the seek, so the same formula gives the time
                // that the pose belongs to; for a clip of 1.2 s, sample 6 is 0.3 s.
                read_sample(*skeleton, found, anim->length() * sample / SAMPLES, peak);
                if (sample == SAMPLES) {
                    tool_print(engine::strf("   peak foot extension %.1f at t=%.2f", peak.value(), peak.time()));
                    ++clip_index;
                    sample = -1;
                    continue;
                }
            }
            if (sample < 0) {
                tool_print("");
                tool_print(engine::strf("=== %s  len=%.2f", clip, anim->length()));
                tool_print("   t   face   hipsX  hipsZ  hipsY | foot(hi) ext  dirDeg  h | hand(far) ext dirDeg  h");
                // The keeper starts anew with each clip, otherwise a long kick in one clip would
                // hide the peak of the next.
                peak = PeakKeeper();
            }
            ++sample;
            // Play is called when another clip is assigned or playback has stopped; in the other
            // passes the seek alone moves the clip.
            if (player->assigned_animation() != clip || !player->is_playing()) player->play(clip);
            player->seek(anim->length() * sample / SAMPLES, true);
            waiting = true;
        }
    }

private:
    static void read_sample(engine::Skeleton3D& skeleton, const int* found, double t, PeakKeeper& peak) {
        // The bone transforms are brought up to date before any is read, so that all positions
        // below belong to the same pose.
        skeleton.force_update_all_bone_transforms();
        const auto at = [&](int bone) { return skeleton.bone_global_pose(bone).origin; };
        const engine::Vector3 hips = at(found[HIPS]);
        double facing = 0;
        if (found[LSH] >= 0 && found[RSH] >= 0) {
            // Up crossed with the line from left to right shoulder gives the forward direction.
            // With the left shoulder at x = 1 and the right at x = -1 the product is (0, 0, 2),
            // which is facing 0, towards +Z; facing +X is 90. A height difference between the
            // shoulders drops out of the product. Without both shoulders the column shows 0.
            const engine::Vector3 forward = glm::cross(engine::Vector3(0, 1, 0), at(found[RSH]) - at(found[LSH]));
            facing = std::atan2(forward.x, forward.z) * engine::RAD_TO_DEG;
        }
        std::string line = engine::strf("%5.2f %6.1f %7.1f %6.1f %6.1f |", t, facing, hips.x, hips.z, hips.y);
        // The highest foot and the farthest hand, the left one on a tie.
        int foot = found[LFT];
        // The test for a negative foot comes first, so a missing left foot is replaced by the
        // right one before its position would be read.
        if (found[RFT] >= 0 && (foot < 0 || at(found[RFT]).y > at(foot).y)) foot = found[RFT];
        int hand = found[LHD];
        // The choice uses the full distance from the hips, but the printed extension is
        // horizontal, so a hand raised straight overhead can be chosen and still show an extension
        // near 0.
        if (found[RHD] >= 0 && (hand < 0 || glm::length(at(found[RHD]) - hips) > glm::length(at(hand) - hips)))
            hand = found[RHD];
        const auto part = [&](int bone, const char* kind, bool is_foot) {
            if (bone < 0) {
                line += "   -";
                return;
            }
            const engine::Vector3 offset = at(bone) - hips;
            // Height is left out of the extension and direction. An offset of x = 3 and z = 4
            // gives 5.0 and 36.9 degrees, measured like the facing, so the difference of the two
            // tells how far the limb points away from the front.
            const double extension = std::sqrt(offset.x * offset.x + offset.z * offset.z);
            const double direction = std::atan2(offset.x, offset.z) * engine::RAD_TO_DEG;
            const bool left = bone == found[LFT] || bone == found[LHD];
            line += engine::strf(" %s%s %5.1f %6.1f %5.1f |", left ? "L" : "R", kind, extension, direction, at(bone).y);
            // The peak follows whichever foot is higher in each sample, so a lower foot that
            // reaches farther does not count. Without any foot bone it stays 0 at time 0.
            if (is_foot) peak.offer(extension, t);
        };
        part(foot, "foot", true);
        part(hand, "hand", false);
        tool_print(line);
    }
};

}  // namespace

// The tool classes are local to this source, so the rest of the program gets them through these
// functions, as owned pointers to the base.
std::unique_ptr<Tool> make_probe_anim() {
    return std::make_unique<ProbeAnim>();
}
std::unique_ptr<Tool> make_probe_model() {
    return std::make_unique<ProbeModel>();
}
std::unique_ptr<Tool> make_probe_aabb() {
    return std::make_unique<ProbeAabb>();
}
std::unique_ptr<Tool> make_anim_audit() {
    return std::make_unique<AnimAudit>();
}
std::unique_ptr<Tool> make_strike_audit() {
    return std::make_unique<StrikeAudit>();
}

}  // namespace vostrel
