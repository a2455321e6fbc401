/*
 * Plays authored clips, but reshapes a private copy of each attack so that its blow lands on the
 * actual foe. play_attack finds the contact time, fit_attack edits position keys in the copy, and
 * the copy is played from a library that is replaced on each attack. The melee fit stretches the
 * root's advance; the throw fit bends the path of the mallet bones. Backward travel uses a
 * reversed walk made once in build_model. A finished clip clears the busy flag and returns to
 * idle, except after KO.
 */
#include "game/fighters/monster_traveller.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

using engine::Quat;
using engine::Vector3;

namespace {

// The least forward motion worth stretching; the fits divide by that motion, so smaller or
// negative values leave the clip unfitted.
constexpr double ADVANCE_EPSILON = 0.001;

// Scaling the basis columns applies scale before rotation, so the axes stretch in the bone's own
// frame.
engine::Transform3D compose(Vector3 position, const Quat& rotation, Vector3 scale) {
    engine::Basis basis = engine::basis_from_quat(rotation);
    basis[0] *= scale.x;
    basis[1] *= scale.y;
    basis[2] *= scale.z;
    return engine::Transform3D(basis, position);
}

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A number of the sidecar's top level; the fallback for anything else.
double sidecar_number(const RigSidecar& meta, const char* key, double fallback) {
    const engine::Variant* value = meta.find(engine::Variant(std::string(key)));
    if (value == nullptr || !value->is_number()) return fallback;
    const double number = value->to_real();
    // A non-finite number would spread through the key edits, so it counts as missing.
    return std::isfinite(number) ? number : fallback;
}

}  // namespace

MonsterTraveller::MonsterTraveller() : SpeciesFighter("traveller") {
    hit_blend_ = 0.04;
    ko_blend_ = 0.06;
    win_blend_ = 0.12;
    idle_blend_ = 0.18;
}

// The skeleton is found before the player check, so a model without clips still has it. The
// libraries are copied before loop modes are changed and the reversed walk is added, and idle then
// starts at a random point.
void MonsterTraveller::build_model() {
    apply_row_numbers();
    read_sidecar();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    // Fitted to the sidecar's height at its yaw; walk speed at least 0.25, reach 0.85, both scaled;
    // the visual height preset to the fitted one.
    apply_row_gait(fit_model());
    own_materials(body, false, nullptr);
    widen_culling(12.0);
    skeleton_ = engine::Weak<engine::Skeleton3D>(RIG::skeleton(body));
    engine::AnimationPlayer* player = find_player();
    if (player == nullptr) return;
    copy_libraries();
    loop_only({ClipNames::IDLE, ClipNames::WALK, ClipNames::WIN});
    make_retreat_walk();
    listen_for_clip_ends();
    if (std::shared_ptr<engine::Animation> idle = player->animation(ClipNames::IDLE)) {
        player->play(ClipNames::IDLE, 0.0);
        player->seek(engine::rng().randf_range(0.0, idle->length()));
    }
}

// Each key moves to length minus its time: in a 1.0 s walk a key at 0.2 lands at 0.8. Value tracks
// are left in their original order. The source walk is duplicated first and keeps its forward
// keys.
void MonsterTraveller::make_retreat_walk() {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return;
    const std::shared_ptr<engine::Animation> walk = player->animation(ClipNames::WALK);
    if (!walk) return;
    std::shared_ptr<engine::Animation> back = walk->duplicate();
    const double length = back->length();
    for (int track = 0; track < back->track_count(); ++track) {
        if (back->track_type(track) == engine::TrackType::VALUE) continue;
        // The eyes keep looking ahead.
        if (starts_with(engine::split_track_path(back->track_path(track)).subname, "gaze")) continue;
        // The keys are gathered and the track emptied before any is put back, so moved keys never
        // mix with ones still to be read.
        std::vector<std::pair<double, engine::KeyValue>> keys;
        for (int key = 0; key < back->key_count(track); ++key)
            keys.emplace_back(back->key_time(track, key), back->key_value(track, key));
        while (back->key_count(track) > 0) back->remove_key(track, 0);
        for (const auto& [time, value] : keys) back->insert_key(track, length - time, value);
    }
    back->set_loop_mode(engine::LoopMode::LINEAR);
    auto library = std::make_shared<engine::AnimationLibrary>();
    library->add_animation("retreat_walk", std::move(back));
    player->remove_animation_library("locomotion");
    player->add_animation_library("locomotion", library);
}

// The attack table's release, or 0.55 without one, is handed on as the fallback to the sidecar
// lookup. A beam reads the bolt's table row.
double MonsterTraveller::contact_for(const std::string& clip) const {
    double fallback = 0.55;
    if (const std::optional<double> table = table_release(clip == "beam" ? "bolt" : clip)) fallback = *table;
    return META::contact(meta(), clip, fallback);
}

// Returns the contact time in seconds, the same value the clip is fitted to, so damage and picture
// agree. A beam plays the bolt clip. A missing player or clip returns before the busy flag is set,
// as no clip end would come to clear it.
double MonsterTraveller::play_attack(const MoveRecord& move, engine::Node3D* target) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return bodiless_attack_;
    std::string clip = move.get("id").to_string();
    if (clip.empty()) clip = "jab";
    if (clip == "beam") clip = "bolt";
    const std::shared_ptr<engine::Animation> source = player->animation(clip);
    if (!source) return bodiless_attack_;
    set_busy(true);
    // Travel changes the player's speed; an attack must run at 1.0 for contact to hold as real
    // time.
    player->speed_scale = 1.0;
    const double contact = contact_for(clip);
    auto library = std::make_shared<engine::AnimationLibrary>();
    library->add_animation("attack", fit_attack(*source, clip, target, contact));
    player->remove_animation_library(PERFORMANCE);
    player->add_animation_library(PERFORMANCE, library);
    player->play(ATTACK, 0.055);
    player->seek(0.0);
    return contact;
}

std::shared_ptr<engine::Animation> MonsterTraveller::fit_attack(const engine::Animation& clip,
                                                                const std::string& name,
                                                                engine::Node3D* target, double contact) {
    std::shared_ptr<engine::Animation> fitted = clip.duplicate();
    // The copy must not loop: its end is what leads on_clip_finished to clear the busy flag.
    fitted->set_loop_mode(engine::LoopMode::NONE);
    // Without a skeleton or a target there is nothing to aim at, and the clip plays as authored.
    if (skeleton() == nullptr || target == nullptr) return fitted;
    if (name == "jab" || name == "hook") fit_melee(*fitted, name, *target, contact);
    if (name == "bolt") fit_throw(*fitted, *target, contact);
    return fitted;
}

// Matches both bone name and track kind; -1 means the clip does not animate that part of the bone.
int MonsterTraveller::bone_track(const engine::Animation& clip, const std::string& bone, engine::TrackType kind) {
    for (int track = 0; track < clip.track_count(); ++track)
        if (clip.track_type(track) == kind && engine::split_track_path(clip.track_path(track)).subname == bone)
            return track;
    return -1;
}

// Computes where a bone will be at a given time without posing the live skeleton. The parent chain
// is collected from bone to root, then multiplied from root to bone. Parts without a track use the
// rest pose. The result is in skeleton space, and is the identity when the skeleton or bone is
// missing.
engine::Transform3D MonsterTraveller::bone_pose(const engine::Animation& clip, const std::string& bone,
                                                double time) const {
    engine::Skeleton3D* bones = skeleton();
    if (bones == nullptr) return engine::Transform3D();
    std::vector<int> chain;
    for (int at = bones->find_bone(bone); at >= 0; at = bones->bone_parent(at)) chain.push_back(at);
    engine::Transform3D pose;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::string& name = bones->bone_name(*it);
        const engine::Transform3D rest = bones->bone_rest(*it);
        Vector3 position = rest.origin;
        Quat rotation = engine::quat_from_basis(rest.basis);
        Vector3 scale = engine::basis_scale(rest.basis);
        if (const int t = bone_track(clip, name, engine::TrackType::POSITION); t >= 0)
            position = clip.sample_position(t, time);
        if (const int t = bone_track(clip, name, engine::TrackType::ROTATION); t >= 0)
            rotation = clip.sample_rotation(t, time);
        if (const int t = bone_track(clip, name, engine::TrackType::SCALE); t >= 0)
            scale = clip.sample_scale(t, time);
        pose = pose * compose(position, rotation, scale);
    }
    return pose;
}

// Dereferences the skeleton unchecked; fit_attack has tested it before the fits run.
Vector3 MonsterTraveller::in_skeleton(Vector3 world) const {
    return skeleton()->global_transform().affine_inverse().xform(world);
}

// Stretches the root's forward motion so the striking bone reaches the foe at contact. With an
// advance of 1.0, an impact at z 1.4 and a destination at 1.9, extra is 0.5: a root key halfway
// moves from 0.5 to 0.75, the contact key from 1.0 to 1.5. Key times do not change.
void MonsterTraveller::fit_melee(engine::Animation& clip, const std::string& name, engine::Node3D& target,
                                 double contact) {
    const int root = bone_track(clip, "root", engine::TrackType::POSITION);
    if (root < 0) return;
    const Vector3 start = clip.sample_position(root, 0.0);
    const Vector3 at_contact = clip.sample_position(root, contact);
    const double advance = at_contact.z - start.z;
    if (advance <= ADVANCE_EPSILON) return;
    Vector3 impact = bone_pose(clip, name == "jab" ? "case" : "mallet_head", contact).origin;
    if (name == "jab") impact.z += static_cast<float>(sidecar_number(meta(), "case_contact_offset", CASE_CONTACT_OFFSET));
    // The sign puts the aim point on the attacker's side of the foe, 0.42 of its footprint short
    // of the centre.
    const double facing = target.global_position().x >= global_position().x ? 1.0 : -1.0;
    const double own_height = visual_height();
    const double lift = std::min(own_height * (name == "jab" ? 0.52 : 0.48), 0.95 * target_visual_height(&target));
    const Vector3 world = target.global_position() +
                          Vector3(static_cast<float>(-facing * 0.42 * target_footprint(&target)),
                                  static_cast<float>(lift), 0.0f);
    const Vector3 destination = in_skeleton(world);
    // The lower bound lets a close foe cancel the whole advance but not push the contact pose
    // behind the start: an advance of 1.0 and a gap of -1.2 give -1.0.
    const double extra = std::max(-advance, static_cast<double>(destination.z - impact.z));
    for (int key = 0; key < clip.key_count(root); ++key) {
        const engine::KeyValue authored = clip.key_value(root, key);
        const auto* value = std::get_if<Vector3>(&authored);
        if (value == nullptr) continue;
        Vector3 at = *value;
        // The share follows distance rather than time, so keys that bring the root back to its
        // start lose the extra again.
        const double amount = std::clamp((at.z - start.z) / advance, 0.0, 1.0);
        at.z = static_cast<float>(at.z + extra * amount);
        clip.set_key_value(root, key, at);
    }
}

// Shifts the shaft and head together so the head meets the foe at contact. The share of the shift
// grows with the shaft's z between release and contact: with launch at 0.2 and strike at 1.2, a
// key where the shaft is at 0.7 gets half.
void MonsterTraveller::fit_throw(engine::Animation& clip, engine::Node3D& target, double contact) {
    const int shaft = bone_track(clip, "mallet_shaft", engine::TrackType::POSITION);
    if (shaft < 0) return;
    const double release = sidecar_number(meta(), "throw_release", THROW_RELEASE);
    const Vector3 launch = clip.sample_position(shaft, release);
    const Vector3 strike = clip.sample_position(shaft, contact);
    const double travel = strike.z - launch.z;
    if (travel <= ADVANCE_EPSILON) return;
    const double facing = target.global_position().x >= global_position().x ? 1.0 : -1.0;
    const Vector3 world = target.global_position() +
                          Vector3(static_cast<float>(-facing * 0.25),
                                  static_cast<float>(0.45 * target_visual_height(&target)), 0.0f);
    const Vector3 destination = in_skeleton(world);
    const Vector3 impact = bone_pose(clip, "mallet_head", contact).origin;
    const engine::Basis root_turn = engine::orthonormalized(bone_pose(clip, "root", contact).basis);
    // The gap is measured in skeleton space, but the shift is added in the root's turned frame.
    // The transpose undoes a pure rotation only, which is why scale is stripped from the basis
    // first.
    const Vector3 correction = glm::transpose(root_turn) * (destination - impact);
    // Shares are read from an untouched copy. The shaft's own keys change during the first pass,
    // and reading them back would give the head a different share at the same time.
    const std::shared_ptr<engine::Animation> reference = clip.duplicate();
    for (const char* bone : {"mallet_shaft", "mallet_head"}) {
        const int track = bone_track(clip, bone, engine::TrackType::POSITION);
        if (track < 0) continue;
        for (int key = 0; key < clip.key_count(track); ++key) {
            const engine::KeyValue authored = clip.key_value(track, key);
            const auto* value = std::get_if<Vector3>(&authored);
            if (value == nullptr) continue;
            const double shaft_z = reference->sample_position(shaft, clip.key_time(track, key)).z;
            const auto amount = static_cast<float>(std::clamp((shaft_z - launch.z) / travel, 0.0, 1.0));
            clip.set_key_value(track, key, *value + correction * amount);
        }
    }
}

// Forward travel, or a model without the reversed walk, goes to the base class. Otherwise the
// clip's rate follows the speed: 1.5 at a walk speed of 1.0 plays at 1.5, held between 0.02 and
// 2.5. A speed or walk speed of zero or less plays at 1.0.
bool MonsterTraveller::play_travel(double speed, bool forward) {
    if (forward) return Fighter::play_travel(speed, true);
    engine::AnimationPlayer* player = anim();
    if (is_defeated() || is_busy() || pose_hold() > 0.01 || player == nullptr) return false;
    if (!player->has_animation(RETREAT_WALK)) return Fighter::play_travel(speed, false);
    const double walk = walk_speed();
    const double rate = speed > 0.0 && walk > 0.0 ? std::clamp(speed / walk, 0.02, 2.5) : 1.0;
    // Started only when not already current, so repeated calls adjust the rate without restarting
    // the step.
    if (player->current_animation() != RETREAT_WALK) player->play(RETREAT_WALK, 0.12);
    player->speed_scale = rate;
    return true;
}

void MonsterTraveller::stop_travel() {
    engine::AnimationPlayer* player = anim();
    // Read before the base call, so the answer does not depend on what that call plays.
    const bool backing = player != nullptr && player->current_animation() == RETREAT_WALK;
    Fighter::stop_travel();
    if (backing && !is_busy()) start_idle(0.12);
}

// A negative blend selects idle_blend_. The speed is reset because backward travel may have left
// another rate on the player.
void MonsterTraveller::start_idle(double blend) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr || is_defeated() || !player->has_animation(ClipNames::IDLE)) return;
    player->speed_scale = 1.0;
    player->play(ClipNames::IDLE, blend < 0.0 ? idle_blend_ : blend);
}

void MonsterTraveller::on_clip_finished(const std::string& clip) {
    if (is_defeated() || clip == ClipNames::KO) return;
    set_busy(false);
    start_idle(idle_blend_);
}

// The flash comes first and shows even without a player or after defeat. Busy is set only if the
// clip started, since its end clears the flag.
void MonsterTraveller::play_hit() {
    flash();
    if (anim() == nullptr || is_defeated()) return;
    if (restart_clip(ClipNames::HIT, hit_blend_)) set_busy(true);
}

// The busy flag stays set after KO, because on_clip_finished returns early for that clip.
void MonsterTraveller::play_death() {
    if (!has_clip(ClipNames::KO)) {
        base_play_death();
        return;
    }
    set_busy(true);
    restart_clip(ClipNames::KO, ko_blend_);
}

// The win clip loops, so it holds the busy flag until something else takes over.
void MonsterTraveller::play_win() {
    if (!has_clip(ClipNames::WIN)) {
        base_play_win();
        return;
    }
    set_busy(true);
    restart_clip(ClipNames::WIN, win_blend_);
}

}  // namespace vostrel
