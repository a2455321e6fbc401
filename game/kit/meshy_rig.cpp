/*
 * Prepares an imported model for play: it sizes and turns it, dulls its materials, registers its
 * clips under the names the game looks up and turns the foot motion in them into gait speeds.
 * fit() belongs before calibrate(), because calibrate() multiplies the measured speeds by the
 * scale that fit() puts on the model. alias() belongs before it too when the imported clips are
 * not already called "walk" and "stride". Within calibrate(), plant() edits the clips, then
 * ground_speed() samples them bone by bone through pose_at(). Nothing is stored here: the results
 * live in the model's nodes, its clips and the owner.
 */
#include "game/kit/meshy_rig.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"

namespace vostrel {

namespace {

constexpr float CULL_MARGIN = 2.0f;
constexpr double MIN_FIT_HEIGHT = 0.001;
constexpr int GROUND_SAMPLES = 40;         // intervals: 41 samples from 0 to the clip's length
constexpr float STANCE_BAND = 0.3f;        // the lowest share of a foot's height range that counts as planted
constexpr float PLANT_DRIFT = 0.15f;       // of the root's starting height
constexpr float PLANT_SPAN = 0.6f;

// Stops at the first hit, so in a tree with two skeletons or two players the callers see just the
// one met first.
template <typename T>
T* find_first(engine::Node* node) {
    if (node == nullptr) return nullptr;
    if (auto* hit = dynamic_cast<T*>(node)) return hit;
    for (engine::Node* child : node->children())
        if (T* hit = find_first<T>(child)) return hit;
    return nullptr;
}

// Goes on below a hit, so a mesh part parented to another mesh part is collected as well. The node
// must not be null; meshes() checks that before the first call.
void collect_meshes(engine::Node* node, std::vector<engine::MeshInstance3D*>& out) {
    if (auto* mesh = dynamic_cast<engine::MeshInstance3D*>(node)) out.push_back(mesh);
    for (engine::Node* child : node->children()) collect_meshes(child, out);
}

std::string lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char holding a non-ASCII byte can have.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The path from `from` down to `to` as node paths and track paths write it ("Armature/Skeleton3D", "."
// for the node itself); nothing when `to` is not under `from`.
std::optional<std::string> path_below(const engine::Node& from, const engine::Node& to) {
    std::vector<const std::string*> names;
    // Climbs from `to` towards `from`, so the names arrive in reverse: for "Armature/Skeleton3D"
    // the list is Skeleton3D, Armature, and the loop below reads it backwards. Running past the
    // top of the tree without meeting `from` means that `to` lies elsewhere. `from` itself adds no
    // name, which leaves the list empty when both are the same node.
    for (const engine::Node* at = &to; at != &from; at = at->parent()) {
        if (at == nullptr) return std::nullopt;
        names.push_back(&at->name());
    }
    if (names.empty()) return std::string(".");
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

// With several parentless bones the lowest index wins. plant() pins this bone and ground_speed()
// measures the feet against it, so both must take it from here.
int root_bone(const engine::Skeleton3D& sk) {
    for (int bone = 0; bone < sk.bone_count(); ++bone)
        if (sk.bone_parent(bone) < 0) return bone;
    return -1;
}

// Matches on the end of the name, in any letter case: "LeftFoot" and "foot.L" count, "Foot_end"
// does not. A rig with another naming scheme has no feet here, and ground_speed() then answers
// -1.0.
bool is_foot(const std::string& bone_name) {
    const std::string name = lower(bone_name);
    return ends_with(name, "foot") || ends_with(name, "foot.l") || ends_with(name, "foot.r");
}

std::string quoted_list(const std::vector<std::string>& names) {
    std::string text = "[";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += ", ";
        text += "\"" + names[i] + "\"";
    }
    return text + "]";
}

}  // namespace

double RIG::fit(engine::Node3D& model, double height, double yaw_deg) {
    const float yaw = static_cast<float>(yaw_deg) * engine::DEG_TO_RAD;
    // Clears whatever an earlier fit left behind, so fitting the same model twice gives the same
    // result instead of compounding the scale.
    model.set_transform(engine::Transform3D());
    model.set_rotation(engine::Vector3(0.0f, yaw, 0.0f));
    const engine::AABB bounds = mesh_aabb(model);
    // Guards the division below: a model without meshes has the zero box, and a flat one would get
    // an enormous scale.
    if (bounds.size.y <= MIN_FIT_HEIGHT) {
        engine::log_warn("meshy_rig: empty AABB -- model left unfitted");
        return 0.0;
    }
    // For bounds that start at y = -0.5 and are 2 tall, a height of 3 gives s = 1.5 and a lift of
    // 0.75, which brings the bottom (-0.5 * 1.5) to 0. The lift has to use the scaled bottom,
    // since the position is not itself scaled.
    const double s = height / bounds.size.y;
    model.set_scale(engine::Vector3(static_cast<float>(s)));
    const double base_y = -static_cast<double>(bounds.position.y) * s;
    model.set_position(engine::Vector3(0.0f, static_cast<float>(base_y), 0.0f));
    // An animated pose can reach outside the bounds stored with the mesh; the margin keeps such a
    // part from being culled while some of it is still in view.
    for (engine::MeshInstance3D* part : meshes(&model)) part->extra_cull_margin = CULL_MARGIN;
    return base_y;
}

engine::AABB RIG::mesh_aabb(engine::Node& root) {
    engine::AABBAccumulator bounds;
    for (engine::MeshInstance3D* part : meshes(&root))
        if (part->mesh()) bounds.add(part->mesh()->aabb());
    return bounds.has_any() ? bounds.box() : engine::AABB();
}

void RIG::uncrome(engine::Node& root) {
    for (engine::MeshInstance3D* part : meshes(&root)) {
        const std::shared_ptr<engine::Mesh>& mesh = part->mesh();
        if (!mesh) continue;
        for (int surface = 0; surface < mesh->surface_count(); ++surface) {
            auto standard = std::dynamic_pointer_cast<engine::StandardMaterial>(mesh->surface_material(surface));
            if (!standard) continue;
            // Works on a copy because the mesh, and with it the material, can be shared by other
            // instances. The override belongs to this mesh part alone.
            std::shared_ptr<engine::StandardMaterial> matte = standard->copy();
            matte->metallic = 0.0f;
            matte->metallic_specular = 0.15f;
            matte->roughness = std::max(matte->roughness, 0.85f);
            part->set_surface_override_material(surface, matte);
        }
    }
}

bool RIG::alias(engine::AnimationPlayer* anim, const std::string& want, const std::vector<std::string>& needles,
                bool loop) {
    if (anim == nullptr) return false;
    // An existing clip of that name wins before any needle is tried, and its loop mode is not
    // touched even when `loop` is set.
    if (anim->has_animation(want)) return true;
    const std::vector<std::string> clips = anim->animation_list();
    // The needle order is a priority: with {"run", "walk"} every clip is tried against "run"
    // before any is tried against "walk". A candidate that cannot be registered is passed over and
    // the search goes on.
    for (const std::string& needle : needles) {
        const std::string wanted_part = lower(needle);
        for (const std::string& name : clips) {
            if (lower(name).find(wanted_part) == std::string::npos) continue;
            std::shared_ptr<engine::Animation> clip = anim->animation(name);
            if (!clip) continue;
            // The mode is set on the clip itself rather than on the new name, so the clip loops
            // under its imported name as well.
            if (loop) clip->set_loop_mode(engine::LoopMode::LINEAR);
            const std::optional<std::string> library_name = anim->find_animation_library(clip.get());
            if (!library_name) continue;
            std::shared_ptr<engine::AnimationLibrary> library = anim->animation_library(*library_name);
            if (library && library->add_animation(want, clip)) return true;
        }
    }
    return false;
}

std::vector<std::string> RIG::plant(engine::AnimationPlayer* anim, engine::Skeleton3D* sk) {
    std::vector<std::string> planted;
    if (anim == nullptr || sk == nullptr) return planted;
    const int root = root_bone(*sk);
    if (root < 0) return planted;
    // The colon is part of the match: it makes the whole bone name count, so for a root called
    // "Hips" a track ending in ":LeftHips" is not taken for the root's.
    const std::string suffix = ":" + sk->bone_name(root);
    for (const std::string& name : anim->animation_list()) {
        std::shared_ptr<engine::Animation> clip = anim->animation(name);
        if (!clip) continue;
        for (int track = 0; track < clip->track_count(); ++track) {
            const int keys = clip->key_count(track);
            // A track with a single key cannot travel, so it is left out along with rotation and
            // scale tracks.
            if (clip->track_type(track) != engine::TrackType::POSITION || keys < 2) continue;
            if (!ends_with(clip->track_path(track), suffix)) continue;
            const auto key = [&](int k) {
                const engine::KeyValue value = clip->key_value(track, k);
                const auto* point = std::get_if<engine::Vector3>(&value);
                return point != nullptr ? *point : engine::Vector3(0.0f);
            };
            const engine::Vector3 p0 = key(0);
            const engine::Vector3 pn = key(keys - 1);
            engine::Vector3 lo = p0, hi = p0;
            for (int k = 1; k < keys; ++k) {
                lo = glm::min(lo, key(k));
                hi = glm::max(hi, key(k));
            }
            // Two measures, because either alone misses a case: drift compares the last key with
            // the first, span is the wider of the x and z extents. With a starting height of 1.0,
            // a walk that ends 1.4 ahead fails on drift, a lunge of 0.8 that returns fails on span
            // alone, and a sway of 0.2 that returns passes both and is kept.
            const float span = std::max(hi.x - lo.x, hi.z - lo.z);
            const float drift = std::hypot(pn.x - p0.x, pn.z - p0.z);
            // The limits scale with the root's starting height, so they fit rigs of any unit size.
            // The floor of 0.001 keeps them above zero for a root that starts at height 0.
            const float ref = std::max(std::fabs(p0.y), 0.001f);
            if (drift <= PLANT_DRIFT * ref && span <= PLANT_SPAN * ref) continue;
            // p0 is a copy taken earlier, so overwriting key 0 does not disturb the later keys.
            // Afterwards drift and span are both 0, which is why a second pass over the clip skips
            // it.
            for (int k = 0; k < keys; ++k)
                clip->set_key_value(track, k, engine::Vector3(p0.x, key(k).y, p0.z));
            planted.push_back(name);
        }
    }
    return planted;
}

engine::Transform3D RIG::pose_at(const engine::Animation& a, const engine::Skeleton3D& sk,
                                 const std::string& sk_path, int bone, double t) {
    // Starts from the rest pose because a clip need not have all three tracks for a bone; each one
    // missing leaves its rest value in place.
    const engine::Transform3D rest = sk.bone_rest(bone);
    engine::Vector3 position = rest.origin;
    engine::Quat rotation = engine::quat_from_basis(rest.basis);
    engine::Vector3 scale = engine::basis_scale(rest.basis);
    const std::string path = sk_path + ":" + sk.bone_name(bone);
    if (int track = a.find_track(path, engine::TrackType::POSITION); track >= 0)
        position = a.sample_position(track, t);
    if (int track = a.find_track(path, engine::TrackType::ROTATION); track >= 0)
        rotation = a.sample_rotation(track, t);
    if (int track = a.find_track(path, engine::TrackType::SCALE); track >= 0) scale = a.sample_scale(track, t);
    engine::Basis scaled = engine::basis_from_quat(rotation);
    scaled[0] *= scale.x;
    scaled[1] *= scale.y;
    scaled[2] *= scale.z;
    return engine::Transform3D(scaled, position);
}

double RIG::ground_speed(engine::AnimationPlayer* anim, const std::string& clip, engine::Skeleton3D* sk) {
    if (anim == nullptr || sk == nullptr) return -1.0;
    const std::shared_ptr<engine::Animation> a = anim->animation(clip);
    if (!a) return -1.0;
    // Track paths are written relative to the player's root node, so the skeleton's path has to be
    // built from there for pose_at() to find its tracks.
    const engine::Node* root_node = anim->get_node(anim->root_node);
    if (root_node == nullptr) return -1.0;
    const std::optional<std::string> sk_path = path_below(*root_node, *sk);
    if (!sk_path) return -1.0;
    // A clip without length has no time step to divide the foot's travel by.
    if (!(a->length() > 0.0)) return -1.0;

    std::vector<int> feet;
    for (int bone = 0; bone < sk->bone_count(); ++bone)
        if (is_foot(sk->bone_name(bone))) feet.push_back(bone);
    const int hips = root_bone(*sk);
    if (feet.empty()) return -1.0;

    // Forty steps: a clip of 1 second has dt = 0.025, so a foot that moves 0.05 in one step yields
    // 2.0 units per second.
    const double dt = a->length() / GROUND_SAMPLES;
    std::vector<double> pool;
    for (int foot : feet) {
        std::vector<int> chain;
        // Collected from the foot up to its root, then reversed, because each parent's transform
        // has to be multiplied in before its child's.
        for (int bone = foot; bone >= 0; bone = sk->bone_parent(bone)) chain.push_back(bone);
        std::reverse(chain.begin(), chain.end());

        engine::Vector3 foot_at[GROUND_SAMPLES + 1];
        engine::Vector3 hips_at[GROUND_SAMPLES + 1];
        float lowest = 0.0f, highest = 0.0f;
        for (int s = 0; s <= GROUND_SAMPLES; ++s) {
            const double t = a->length() * s / GROUND_SAMPLES;
            engine::Transform3D composed;
            hips_at[s] = engine::Vector3(0.0f);
            for (int bone : chain) {
                composed = composed * pose_at(*a, *sk, *sk_path, bone, t);
                // Stays at zero for a foot whose chain does not contain the root bone; its travel
                // is then measured against the skeleton's origin.
                if (bone == hips) hips_at[s] = composed.origin;
            }
            foot_at[s] = composed.origin;
            lowest = s == 0 ? foot_at[s].y : std::min(lowest, foot_at[s].y);
            highest = s == 0 ? foot_at[s].y : std::max(highest, foot_at[s].y);
        }
        // The band is relative to this foot's own range in this clip: a foot between 0.1 and 0.5
        // counts as planted up to 0.1 + 0.3 * 0.4 = 0.22.
        const float band = lowest + STANCE_BAND * (highest - lowest);
        for (int s = 1; s <= GROUND_SAMPLES; ++s) {
            // Both ends of a step must lie in the band, which drops the steps where the foot lifts
            // off or lands.
            if (foot_at[s - 1].y > band || foot_at[s].y > band) continue;
            // Taking the root's position away leaves the slide under the body, so a clip gives the
            // same speed whether or not its root motion has been pinned.
            const engine::Vector3 before = foot_at[s - 1] - hips_at[s - 1];
            const engine::Vector3 after = foot_at[s] - hips_at[s];
            pool.push_back(std::hypot(after.x - before.x, after.z - before.z) / dt);
        }
    }
    if (pool.empty()) return -1.0;
    std::sort(pool.begin(), pool.end());
    // The median keeps a few odd steps from shifting the result as a mean would. With an even
    // count it is the upper of the two middle values: index 2 of 4.
    return pool[pool.size() / 2];
}

double RIG::skel_scale(const engine::Node3D& model, const engine::Skeleton3D& sk) {
    double scale = 1.0;
    // Stops short of the model, whose scale is multiplied in once at the end. A skeleton scaled
    // 0.01 under a model scaled 1.5 gives 0.015, so 120 skeleton units per second become 1.8. Just
    // x is read, which suits uniform scales such as the one fit() sets.
    for (const engine::Node* at = &sk; at != nullptr && at != &model; at = at->parent())
        if (auto* spatial = dynamic_cast<const engine::Node3D*>(at)) scale *= spatial->scale().x;
    return scale * model.scale().x;
}

void RIG::calibrate(engine::Node* monster, engine::Node3D& model, engine::AnimationPlayer* anim) {
    engine::Skeleton3D* sk = skeleton(&model);
    if (sk == nullptr || anim == nullptr) return;
    const std::vector<std::string> planted = plant(anim, sk);
    auto* gait = dynamic_cast<TakesGaitSpeeds*>(monster);
    const double scale = skel_scale(model, *sk);
    // A missing clip answers -1.0 and one whose feet stand still answers 0.0; in both cases the
    // owner keeps the speed it already had.
    if (const double natural = ground_speed(anim, "walk", sk); natural > 0.0 && gait != nullptr)
        gait->set_walk_speed(natural * scale);
    if (const double brisk = ground_speed(anim, "stride", sk); brisk > 0.0 && gait != nullptr)
        gait->set_stride_speed(brisk * scale);

    const std::optional<std::string> trace = engine::env().get("VOSTREL_TRACE");
    if (!trace || trace->empty()) return;
    // Prints the speeds the owner holds now, so a gait that could not be measured shows its
    // earlier value.
    engine::log_info("{}", engine::strf("[rig] %s: planted %s, walk %.2f u/s, stride %.2f u/s",
                                        gait != nullptr ? gait->monster_name() : std::string("?"),
                                        quoted_list(planted), gait != nullptr ? gait->walk_speed() : -1.0,
                                        gait != nullptr ? gait->stride_speed() : -1.0));
}

engine::Skeleton3D* RIG::skeleton(engine::Node* node) { return find_first<engine::Skeleton3D>(node); }

engine::AnimationPlayer* RIG::player(engine::Node* node) { return find_first<engine::AnimationPlayer>(node); }

std::vector<engine::MeshInstance3D*> RIG::meshes(engine::Node* node) {
    std::vector<engine::MeshInstance3D*> out;
    if (node != nullptr) collect_meshes(node, out);
    return out;
}

}  // namespace vostrel
