/*
 * Runs what battle fighters share: health and guts, reactions to blows, ground travel, idle motion
 * and the bookkeeping of approaches. Entering the tree builds the model and moves once, a profile
 * then overlays its numbers, and process ticks timers and idle poses until defeat. take_damage
 * clears the running reaction before it starts a new one. Reactions live in slots whose serial
 * tells a late callback or coroutine that it has been replaced, while busy_, stunned_, flattened_
 * and defeated_ decide who may move the body. home_position_ is the anchor that knock-backs,
 * dodges and braces return to.
 */
#include "game/fighters/monster.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "engine/core/easing.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/aabb.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/fighters/battle_host.hpp"
#include "game/fighters/impact_kick_receiver.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/look.hpp"
#include "game/kit/mb.hpp"
#include "game/species_visuals/battle_performance.hpp"
#include "game/species_visuals/visual_traits.hpp"

namespace vostrel {

using engine::Color;
using engine::Ease;
using engine::Trans;
using engine::Vector3;

namespace {

constexpr double TWO_PI = 2.0 * engine::PI;

double uniform(double from, double to) {
    return engine::rng().randf_range(from, to);
}

// A finite number under the key, or nothing.
std::optional<double> number_at(const engine::Dictionary& record, std::string_view key) {
    const engine::Variant* value = record.find(std::string(key));
    if (value == nullptr || !value->is_number()) return std::nullopt;
    const double number = value->to_real();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::string lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which plain char can hold for non-ASCII bytes.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Vector3 times(Vector3 a, Vector3 b) {
    return Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
}

}  // namespace

// A null target and a node that is no Fighter both fail the cast and get the default height.
double target_visual_height(engine::Node3D* target) {
    if (auto* fighter = dynamic_cast<Fighter*>(target)) return fighter->visual_height();
    return Fighter::DEFAULT_VISUAL_HEIGHT;
}

double target_footprint(engine::Node3D* target) {
    if (auto* fighter = dynamic_cast<Fighter*>(target)) return fighter->footprint();
    return 1.0;
}

// Zeroing the serial makes a callback or a return_walk that still holds the old number fail its
// comparison, so it ends without touching the body.
void Fighter::Slot::stop() {
    tween.kill();
    tween = engine::TweenHandle();
    driver.cancel();
    driver = engine::Task();
    serial = 0;
}

// ---- numbers and state ----

Fighter::Fighter() : engine::Node3D("Fighter") {
    // Drawn when the fighter is made, so that two fighters never sway in step.
    circle_phase_ = uniform(0.0, TWO_PI);
    circle_rate_ = uniform(0.28, 0.42);
    circle_amplitude_ = uniform(0.25, 0.4);
    weight_phase_ = uniform(0.0, TWO_PI);
}

Fighter::~Fighter() = default;

engine::Node3D* Fighter::part(const std::string& name) const {
    for (const auto& [key, node] : parts_)
        if (key == name) return node.get();
    return nullptr;
}

// Keeps one entry per name: a known name has its node replaced, a new one is appended. The nodes
// are held weakly, so the list doesn't own them.
void Fighter::set_part(const std::string& name, engine::Node3D* node) {
    for (auto& [key, held] : parts_) {
        if (key != name) continue;
        held = engine::Weak<engine::Node3D>(node);
        return;
    }
    parts_.emplace_back(name, engine::Weak<engine::Node3D>(node));
}

ContactPerformance* Fighter::contact_performance() const {
    return contact_performance_.get();
}

void Fighter::set_contact_performance(ContactPerformance* performance) {
    contact_performance_ = engine::Weak<ContactPerformance>(performance);
}

// Reduces the yaw to one of two sides along x: yaw 0 gives 1, a yaw of PI gives -1. Reactions move
// to home x minus this sign times a distance, which is backwards from the way the fighter faces.
double Fighter::facing_sign() const {
    return std::cos(rotation().y) >= 0.0f ? 1.0 : -1.0;
}

void Fighter::set_model(engine::Node3D* model) {
    model_ = engine::Weak<engine::Node3D>(model);
    set_part("model", model);
}

void Fighter::set_anim(engine::AnimationPlayer* player) {
    anim_ = engine::Weak<engine::AnimationPlayer>(player);
}

PerformanceStage* Fighter::stage() {
    return dynamic_cast<PerformanceStage*>(parent());
}

bool Fighter::is_pvp() const {
    const auto* host = dynamic_cast<const BattleHost*>(parent());
    return host != nullptr && host->pvp();
}

// ---- the life cycle ----

void Fighter::enter_tree() {
    // Coming back into the tree must not build a second model, refill health or take a new home
    // position, so only the first entry does the work. The fighter has to be placed before that
    // entry, as its position then becomes home.
    if (entered_) return;
    entered_ = true;
    home_position_ = position();
    build_model();
    Look::contact_shadow(this, 1.3, 0.6);
    build_moves();
    // Filled after both builders have run, so that a maximum they set is the one used.
    hp_ = max_hp_;
    guts_ = max_guts_ * START_GUTS;
    hp_changed.emit(hp_, max_hp_);
    guts_changed.emit(guts_, max_guts_);
}

void Fighter::process(double delta) {
    t_ += delta;
    if (defeated_) return;
    guts_surge_left_ = std::max(guts_surge_left_ - delta, 0.0);
    if (guts_recovering_ && guts_ < max_guts_) {
        // While a surge lasts, guts return 1.8 times as fast: a rate of 10 counts as 18 before
        // GUTS_TEMPO. The result is capped at the maximum, and the signal goes out only while guts
        // are actually below it.
        const double surge = guts_surge_left_ > 0.0 ? 1.8 : 1.0;
        guts_ = std::min(guts_ + guts_rate_ * GUTS_TEMPO * surge * delta, max_guts_);
        guts_changed.emit(guts_, max_guts_);
    }
    stunned_ = std::max(stunned_ - delta, 0.0);
    pose_hold_ = std::max(pose_hold_ - delta, 0.0);
    // The idle pose and sway rewrite position and rotation, so they run only when no action,
    // flattening or stun owns the body. Reactions rely on these flags to keep their tweens from
    // being overwritten each frame.
    if (!busy_ && !flattened_ && stunned_ <= 0.0) {
        animate_idle(delta);
        battle_sway(delta);
    }
    // Called even when busy, because this is where the bounce is cleared once something else takes
    // over. After defeat it is no longer reached; defeat() clears the bounce through cancel_lunge
    // and stop_travel.
    update_bound(delta);
}

// ---- the profile ----

void Fighter::apply_profile(const FighterProfile& profile) {
    // Online the profile comes from the other player: a bad number never reaches the fighter.
    const auto required = [&profile, this](std::string_view key, double current) {
        if (std::optional<double> value = number_at(profile, key)) return *value;
        engine::log_warn("[fighter] {}: profile \"{}\" is not a number; keeping {}", monster_name_, key,
                         current);
        return current;
    };
    const auto optional = [&profile](std::string_view key, double fallback) {
        return number_at(profile, key).value_or(fallback);
    };
    // A maximum of at least 1 keeps the health ratio in take_damage from dividing by zero.
    max_hp_ = std::max(required("hp", max_hp_), 1.0);
    damage_scale_ = required("damage", damage_scale_);
    guard_scale_ = required("guard", guard_scale_);
    hit_bonus_ = required("hit", hit_bonus_);
    guts_rate_ = required("guts", guts_rate_);
    // Missing optional numbers fall back to zero, unlike the required ones above, which keep their
    // current value. A second profile therefore doesn't inherit the evade or critical bonus of the
    // first.
    evade_bonus_ = optional("evade", 0.0);
    crit_bonus_ = engine::truncate_to_int(optional("crit_bonus", 0.0));
    specials_.clear();
    const engine::Variant specials = profile.get("specials");
    for (const engine::Variant& id : specials.as_array())
        if (id.is_string()) specials_.push_back(id.as_string());
    move_uses_ = profile.get("move_uses").as_dictionary();
    const engine::Variant finish = profile.get("finish");
    finish_id_ = finish.is_string() ? finish.as_string() : "classic";
    form_val_ = optional("form", 0.0);

    // One-time marks start afresh with each profile, so iron_heart, for instance, can trigger
    // again.
    iron_heart_used_ = false;
    deadeye_primed_ = false;
    fury_announced_ = false;
    was_low_hp_ = false;
    guts_surge_left_ = 0.0;

    // The form counts by its size, so a strongly negative form gets visual traits just as a
    // positive one does.
    if (finish_id_ != "classic" || std::fabs(form_val_) >= TRAIT_FORM_THRESHOLD)
        apply_visual_traits(this, finish_id_, form_val_);

    // A school technique takes over the first move of its range only; the rest keep their own numbers.
    const engine::Variant learned = profile.get("learned");
    for (const auto& [key, value] : learned.as_dictionary()) {
        if (!value.is_dictionary()) continue;
        const engine::Dictionary& technique = value.as_dictionary();
        const int64_t range = key.to_int();
        for (MoveRecord& move : moves_) {
            if (move.get("range").to_int() != range) continue;
            const engine::Variant name = technique.get("name");
            if (name.is_string()) move.set("name", name);
            // Fields overwrite one by one: a technique that gives only a cost leaves the move's
            // name, damage and hit as they were.
            if (std::optional<double> cost = number_at(technique, "cost")) move.set("cost", *cost);
            if (std::optional<double> damage = number_at(technique, "damage")) move.set("damage", *damage);
            if (std::optional<double> hit = number_at(technique, "hit"))
                move.set("hit", engine::truncate_to_int(*hit));
            break;
        }
    }

    // Health is refilled to the new maximum. Guts keep their value, and their signal is only
    // repeated for listeners.
    hp_ = max_hp_;
    hp_changed.emit(hp_, max_hp_);
    guts_changed.emit(guts_, max_guts_);
}

void Fighter::spend_guts(double amount) {
    // A NaN would pass through std::max, since comparisons with it are false, and guts would stay
    // NaN from then on.
    if (!std::isfinite(amount)) return;
    guts_ = std::max(guts_ - amount, 0.0);
    guts_changed.emit(guts_, max_guts_);
}

bool Fighter::has_special(const std::string& id) const {
    return std::find(specials_.begin(), specials_.end(), id) != specials_.end();
}

// ---- damage ----

void Fighter::take_damage(double amount, std::optional<Vector3> at, const std::string& kind,
                          const std::string& reaction, double guts_damage) {
    if (defeated_) return;
    // A negative or non-finite blow would heal past the maximum; it counts as no damage.
    if (!std::isfinite(amount) || amount < 0.0) amount = 0.0;
    // An earlier knock-back, dodge or brace still writes position and rotation. It has to end
    // here, before the new reaction starts its own tweens on the same values.
    cancel_reaction_travel();

    // The first lethal blow is survived once: with 12 health and a blow of 40 the fighter is left
    // at 1 and the mark is set, so the next lethal blow goes to the other branch. The survivor
    // still goes through the guts loss and the reaction below.
    if (hp_ - amount <= 0.0 && has_special("iron_heart") && !iron_heart_used_) {
        iron_heart_used_ = true;
        hp_ = std::min(1.0, max_hp_);
        was_low_hp_ = true;
        hp_changed.emit(hp_, max_hp_);
        iron_heart_triggered.emit();
    } else {
        // The inner std::max keeps the upper bound from falling below the lower one, which
        // std::clamp doesn't allow.
        hp_ = std::clamp(hp_ - amount, 0.0, std::max(max_hp_, 0.0));
        // This mark is only ever set here, at 30 of 100 health for example, and stays set if
        // health rises later; a new profile clears it.
        if (max_hp_ > 0.0 && hp_ / max_hp_ <= 0.3) was_low_hp_ = true;
        hp_changed.emit(hp_, max_hp_);
    }

    double loss = 0.0;
    // A finite guts_damage of zero or more is rounded and used as it is. A negative or non-finite
    // one selects the automatic loss of 35 percent of the blow, rounded up: a blow of 10 costs 4
    // guts.
    if (std::isfinite(guts_damage) && guts_damage >= 0.0)
        loss = static_cast<double>(std::max<int64_t>(engine::round_half_away(guts_damage), 0));
    else
        loss = std::ceil(0.35 * amount);
    guts_ = std::max(guts_ - loss, 0.0);
    guts_changed.emit(guts_, max_guts_);

    cancel_lunge();

    if (hp_ <= 0.0) {
        // Pose and impact come before defeat(), so the fall begins from the lean of the blow and
        // the big impact effects still play.
        contact_pose(amount, kind);
        impact(true, at, amount);
        defeat();
        return;
    }
    if (reaction == "brace") {
        impact(false, at, amount);
        brace();
        return;
    }
    // A positive hold means a battle pose has taken the model over, so the lean, the recovery and
    // play_hit are skipped. The stun covers both the pose and the knock-back: for a light blow and
    // a hold of 0.3, knock_back returns 0.5 and that wins. A hold of zero falls through to the
    // common reaction.
    if (battle_footwork_) {
        const double hold = battle_hit_pose(reaction);
        if (hold > 0.0) {
            pose_hold_ = hold;
            impact(false, at, amount);
            stunned_ = std::max({stunned_, hold, knock_back(amount, reaction, hold)});
            return;
        }
    }
    contact_pose(amount, kind);
    impact(false, at, amount);
    // A launch spins the fighter through the roll in knock_back, so recover must leave the roll
    // alone then.
    recover(amount, reaction == "launch");
    play_hit();
    // Read after play_hit, because the hold comes from the clip that is current at this moment.
    const double hold = battle_footwork_ ? authored_hit_hold() : 0.0;
    pose_hold_ = hold;
    stunned_ = std::max(stunned_, knock_back(amount, reaction, hold));
}

void Fighter::defeat() {
    knock_back_slot_.stop();
    dodge_slot_.stop();
    scale_recovery_slot_.stop();
    rotation_recovery_slot_.stop();
    brace_slot_.stop();
    // Slot::stop ends the tween; the new number also makes a brace callback that still arrives
    // return early.
    ++brace_serial_;
    defeated_ = true;
    // Must be set before cancel_lunge. That call ends in stop_travel, which would put a fighter
    // caught walking back into its idle clip if it were not busy.
    busy_ = true;
    cancel_lunge();
    flatten_slot_.stop();
    // The tween that would have brought the scale back has just been stopped, so the base scale is
    // restored at once.
    if (flattened_) {
        flatten_target()->set_scale(flatten_base_scale_);
        flattened_ = false;
    }
    play_death();
    died.emit();
}

// ---- end-of-bout poses ----

double Fighter::play_attack(const MoveRecord& move, engine::Node3D* target) {
    (void)move;
    (void)target;
    return 0.3;
}

double Fighter::battle_hit_pose(const std::string& reaction) {
    (void)reaction;
    return 0.0;
}

void Fighter::play_hit() {
    if (engine::Node3D* body = part("body")) {
        // The zero vector stands for "not taken yet". The rest scale is remembered once, because a
        // second hit during the squash would otherwise take the squashed scale as rest and the
        // body would drift out of shape.
        if (body_rest_scale_ == Vector3(0.0f)) body_rest_scale_ = body->scale();
        const Vector3 rest = body_rest_scale_;
        squash_tween_.kill();
        squash_tween_ = create_tween().bind(body);
        squash_tween_->to([body](Vector3 s) { body->set_scale(s); }, body->scale(),
                          times(rest, Vector3(1.12f, 0.88f, 1.12f)), 0.06);
        squash_tween_->to([body](Vector3 s) { body->set_scale(s); },
                          times(rest, Vector3(1.12f, 0.88f, 1.12f)), rest, 0.16);
    }
    flash();
}

void Fighter::play_win() {
    base_play_win();
}

void Fighter::play_death() {
    base_play_death();
}

void Fighter::base_play_win() {
    pose_tween_.kill();
    // Both heights of the hop are measured from home, not from the current height, so repeated
    // hops don't climb.
    const auto home_y = home_position_.y;
    pose_tween_ = create_tween();
    pose_tween_->set_loops(0);
    pose_tween_->to([this] { return position().y; }, [this](float y) { set_y(y); }, home_y + 0.35f, 0.28)
        .ease(Trans::QUAD, Ease::OUT);
    pose_tween_->to([this] { return position().y; }, [this](float y) { set_y(y); }, home_y, 0.24)
        .ease(Trans::QUAD, Ease::IN);
}

void Fighter::base_play_death() {
    pose_tween_.kill();
    pose_tween_ = create_tween();
    // Falls a quarter turn whose direction follows the facing: PI / 2 at yaw 0, -PI / 2 at yaw PI.
    pose_tween_->to([this] { return rotation().z; }, [this](float r) { set_roll(r); },
                    static_cast<float>(facing_sign() * engine::PI / 2.0), 0.6);
    pose_tween_->parallel().to([this] { return position().y; }, [this](float y) { set_y(y); },
                               home_position_.y + 0.15f, 0.6);
}

void Fighter::play_dejected() {
    if (defeated_) return;
    // Being busy keeps battle_sway out, which would otherwise rewrite the pitch on each frame
    // while this bow eases towards 0.15.
    busy_ = true;
    pose_tween_.kill();
    pose_tween_ = create_tween();
    pose_tween_->to([this] { return rotation().x; }, [this](float p) { set_pitch(p); }, 0.15f, 0.8)
        .ease(Trans::SINE, Ease::OUT);
    pose_tween_->parallel()
        .to([this] { return position().y; }, [this](float y) { set_y(y); }, -0.08f, 0.8)
        .ease(Trans::SINE, Ease::OUT);
}

// ---- impact presentation ----

void Fighter::impact(bool fatal, std::optional<Vector3> at, double damage) {
    // A fatal blow is big whatever its damage. Big brings debris, a camera kick of 0.55 and a stop
    // of 0.14 seconds; a blow of 21 that doesn't kill gets no debris, 0.28 and 0.09 seconds.
    const bool big = fatal || damage >= 22.0;
    if (big) throw_debris(at ? *at : to_global(Vector3(0.0f, 1.6f, 0.0f)));
    if (engine::SceneTree* scene = tree()) {
        const double strength = big ? 0.55 : 0.28;
        scene->call_group(BATTLE_CAM_GROUP, [strength](engine::Node& member) {
            if (auto* camera = dynamic_cast<ImpactKickReceiver*>(&member)) camera->impact_kick(strength);
        });
    }
    hit_stop(big ? 0.14 : 0.09);
}

void Fighter::hit_stop(double seconds) {
    engine::SceneTree* scene = tree();
    // A scale already below 1 means the game is slowed, so a second blow within the stop neither
    // lengthens it nor adds another restore timer.
    if (scene == nullptr || engine::runs_without_display() || is_pvp() || scene->time_scale() < 1.0) return;
    // The tree's own real-time timer restores the scale, so a fighter freed meanwhile never leaves the
    // game in slow motion.
    engine::TimerHandle restore = scene->create_timer(seconds, true);
    restore->timeout.connect(scene, [scene] { scene->set_time_scale(1.0); });
    scene->set_time_scale(0.05);
}

void Fighter::throw_debris(Vector3 at) {
    engine::Node* holder = parent();
    if (holder == nullptr) return;
    auto* holder3d = dynamic_cast<engine::Node3D*>(holder);
    // The chips become children of the parent, so the world point is turned into that parent's
    // space first.
    const Vector3 local_at = holder3d != nullptr ? holder3d->to_local(at) : at;
    for (int i = 0; i < 5; ++i) {
        const Vector3 size(static_cast<float>(uniform(0.08, 0.16)), static_cast<float>(uniform(0.08, 0.14)),
                           static_cast<float>(uniform(0.06, 0.12)));
        auto chip = std::make_unique<engine::MeshInstance3D>("Debris");
        chip->set_mesh(MB::box(size));
        chip->set_surface_override_material(0, MB::mat(Color{0.55f, 0.5f, 0.42f, 1.0f}, 0.9));
        const Vector3 start =
            local_at + Vector3(static_cast<float>(uniform(-0.2, 0.2)), static_cast<float>(uniform(-0.2, 0.2)),
                               static_cast<float>(uniform(-0.2, 0.2)));
        chip->set_position(start);
        const Vector3 turn0(static_cast<float>(uniform(0.0, TWO_PI)),
                            static_cast<float>(uniform(0.0, TWO_PI)), 0.0f);
        chip->set_rotation(turn0);
        const Vector3 out(static_cast<float>(uniform(-1.4, 1.4)), 0.0f,
                          static_cast<float>(uniform(-1.0, 1.0)));
        const auto up = static_cast<float>(uniform(0.7, 1.5));
        const Vector3 spin(static_cast<float>(uniform(0.0, 7.0)), static_cast<float>(uniform(0.0, 7.0)),
                           0.0f);
        engine::MeshInstance3D* placed = holder->add_child(std::move(chip));
        if (placed == nullptr) continue;
        // The chip's own tween: it flies, rests and goes even when the fighter is gone.
        engine::TweenHandle flight = placed->create_tween();
        // The rise covers half the way out in 0.18 seconds and the fall the other half in 0.3.
        // Easing out and then in makes the chip slow at the top of its arc.
        flight
            ->to([placed](Vector3 p) { placed->set_position(p); }, start,
                 start + out * 0.5f + Vector3(0, up, 0), 0.18)
            .ease(Trans::QUAD, Ease::OUT);
        flight
            ->to([placed](Vector3 p) { placed->set_position(p); }, start + out * 0.5f + Vector3(0, up, 0),
                 start + out + Vector3(0, 0.05f, 0), 0.3)
            .ease(Trans::QUAD, Ease::IN);
        flight->interval(0.4);
        flight->callback([placed] { placed->queue_free(); });
        // It turns the whole way up and down.
        placed->create_tween()->to([placed](Vector3 r) { placed->set_rotation(r); }, turn0, turn0 + spin,
                                   0.48);
    }
}

void Fighter::flash() {
    flash_tween_.kill();
    flash_tween_ = create_tween();
    // The fades of separate materials run side by side instead of one after another.
    flash_tween_->set_parallel(true);
    bool any = false;
    for (engine::MeshInstance3D* mesh : all_meshes(this)) {
        if (!mesh->mesh() || mesh->mesh()->surface_count() == 0) continue;
        std::shared_ptr<engine::Material> material = mesh->surface_override_material(0);
        if (!material) continue;
        if (auto standard = std::dynamic_pointer_cast<engine::StandardMaterial>(material)) {
            // The albedo may already be whitened: take_damage reaches flash() twice for one common
            // hit, through contact_pose and play_hit, and two meshes can share a material. The
            // remembered colour is used then; without it the whitened colour would become the one
            // the fade ends on.
            Color remembered = standard->albedo_color;
            bool known = false;
            for (auto it = flash_memory_.begin(); it != flash_memory_.end();) {
                // Entries whose material is gone are dropped during the search, so the memory
                // doesn't grow with materials that were replaced.
                if (it->first.expired()) {
                    it = flash_memory_.erase(it);
                    continue;
                }
                if (it->first.lock() == material) {
                    remembered = it->second;
                    known = true;
                }
                ++it;
            }
            if (!known) flash_memory_.emplace_back(material, remembered);
            // Moves each channel nine tenths of the way to white and leaves alpha alone: a channel
            // of 0.5 becomes 0.95.
            const Color white{remembered.r + (1.0f - remembered.r) * 0.9f,
                              remembered.g + (1.0f - remembered.g) * 0.9f,
                              remembered.b + (1.0f - remembered.b) * 0.9f, remembered.a};
            standard->albedo_color = white;
            flash_tween_->to([standard](Color c) { standard->albedo_color = c; }, white, remembered, 0.28)
                .delay(0.06);
            any = true;
        } else if (auto shader = std::dynamic_pointer_cast<engine::ShaderMaterial>(material)) {
            shader->set_param("flash", 0.8f);
            flash_tween_->to([shader](float f) { shader->set_param("flash", f); }, 0.8f, 0.0f, 0.24)
                .delay(0.04);
            any = true;
        }
    }
    if (!any) flash_tween_.kill();
}

// Starts at the children, so `node` itself is not in the list even when it is a mesh.
std::vector<engine::MeshInstance3D*> Fighter::all_meshes(engine::Node* node) {
    std::vector<engine::MeshInstance3D*> out;
    if (node == nullptr) return out;
    for (engine::Node* child : node->children()) {
        child->walk([&out](engine::Node& visited) {
            if (auto* mesh = dynamic_cast<engine::MeshInstance3D*>(&visited)) out.push_back(mesh);
        });
    }
    return out;
}

// ---- motion ----

double Fighter::ground_pace() {
    if (walk_speed_ <= 0.0) return 2.4;
    // The cap uses 2.5 because that is the fastest rate play_travel gives a clip, so the feet can
    // keep up with the ground. With a walk speed of 0.5 and no stride, the clamp gives 1.8 and the
    // cap brings it down to 1.25.
    return std::min(std::clamp(1.2 * walk_speed_, 1.8, 3.1), 2.5 * std::max(walk_speed_, stride_speed_));
}

void Fighter::set_ground_motion(double world_velocity, double delta) {
    (void)delta;
    if (defeated_ || busy_ || stunned_ > 0.0 || !std::isfinite(world_velocity)) return;
    if (std::fabs(world_velocity) < 0.015) {
        // Stops only on the change from moving to standing, so repeated calls at rest don't
        // interfere with the clip that is playing.
        if (ground_velocity_ != 0.0) stop_travel();
        return;
    }
    ground_velocity_ = world_velocity;
    // Forward means that the velocity and the facing have the same sign: -1 at yaw PI is forward,
    // -1 at yaw 0 is backward.
    play_travel(std::fabs(world_velocity), (world_velocity > 0.0) == (facing_sign() > 0.0));
}

bool Fighter::play_travel(double speed, bool forward) {
    if (defeated_ || busy_ || pose_hold_ > 0.01) return false;
    engine::AnimationPlayer* player = anim();
    if (player == nullptr || !player->has_animation(ClipNames::WALK))
        return battle_footwork_ ? alternate_travel(speed, forward) : false;
    std::string clip(ClipNames::WALK);
    double natural = walk_speed_;
    // Two thresholds keep the clip from flickering near the border. With a walk speed of 2 the
    // stride starts above 3.1, and once it plays it stays until the speed is 2.5 or less.
    const double threshold = player->current_animation() == ClipNames::STRIDE ? 1.25 : 1.55;
    if (stride_speed_ > 0.0 && walk_speed_ > 0.0 && speed / walk_speed_ > threshold &&
        player->has_animation(ClipNames::STRIDE)) {
        clip = ClipNames::STRIDE;
        natural = stride_speed_;
    }
    player->animation(clip)->set_loop_mode(engine::LoopMode::LINEAR);
    // Matches the steps to the ground covered: a speed of 3 with a natural speed of 2 plays at
    // 1.5. When either speed is not positive the clip plays at its own rate. Moving backward turns
    // the rate negative.
    double rate = natural > 0.0 && speed > 0.0 ? std::clamp(speed / natural, 0.02, 2.5) : 1.0;
    if (!forward) rate = -rate;
    player->speed_scale = rate;
    // The rate is updated on each call, but the clip is started only when it changes; starting it
    // again each frame would interrupt the cycle.
    if (player->current_animation() != clip) player->play(clip, 0.12, 1.0, !forward);
    travel_clip_ = clip;
    return true;
}

bool Fighter::alternate_travel(double speed, bool forward) {
    if (engine::AnimationPlayer* player = anim()) {
        for (std::string_view name : ClipNames::TRAVEL_FALLBACKS) {
            const std::shared_ptr<engine::Animation> source = player->animation(name);
            if (!source) continue;
            std::shared_ptr<engine::AnimationLibrary> library =
                player->animation_library(ClipNames::LIBRARY_ARENA_TRAVEL);
            if (!library) {
                library = std::make_shared<engine::AnimationLibrary>();
                player->add_animation_library(std::string(ClipNames::LIBRARY_ARENA_TRAVEL), library);
            }
            std::shared_ptr<engine::Animation> copy = library->animation(name);
            // The loop mode is set on a copy in a library of its own, so the source clip keeps its
            // mode for other uses. The copy is made once per clip and then found again here.
            if (!copy) {
                copy = source->duplicate();
                copy->set_loop_mode(engine::LoopMode::LINEAR);
                library->add_animation(std::string(name), copy);
            }
            const std::string full = std::string(ClipNames::LIBRARY_ARENA_TRAVEL) + "/" + std::string(name);
            const double cycle = std::max(copy->length(), 0.1);
            // Estimates how far one cycle carries a body of this height. At height 3 that is 1.65
            // units; with a cycle of one second, a speed of 3.3 then plays at rate 2. The least
            // cycle of 0.1 keeps the division from blowing up.
            const double natural = std::clamp(0.55 * visual_height(), 0.9, 2.5) / cycle;
            const double rate = speed > 0.0 ? std::clamp(speed / natural, 0.1, 2.5) : 1.0;
            // Only a run reads well backwards; hops, flights and swims go forward either way.
            const bool reversed = name == ClipNames::RUN && !forward;
            player->speed_scale = reversed ? -rate : rate;
            if (player->current_animation() != full) player->play(full, 0.12, 1.0, reversed);
            travel_clip_ = full;
            return true;
        }
    }
    engine::Node3D* body = model();
    if (body == nullptr) return false;
    // With no usable clip the model is put under a pivot of its own, made once. The bounce writes
    // only to the pivot, while battle_sway goes on placing the model inside it.
    if (travel_pivot_.get() == nullptr) {
        engine::Node* holder = body->parent();
        auto* pivot = holder->add_child(std::make_unique<engine::Node3D>("BattleTravelVisual"));
        body->reparent(pivot, false);
        travel_pivot_ = engine::Weak<engine::Node3D>(pivot);
    }
    // The phase restarts only when a bounce begins, since this runs again on each frame of travel.
    if (!bound_active_) bound_phase_ = 0.0;
    bound_active_ = true;
    bound_speed_ = speed > 0.0 ? speed : ground_pace();
    bound_forward_ = forward;
    return true;
}

void Fighter::update_bound(double delta) {
    if (!bound_active_) return;
    engine::Node3D* pivot = travel_pivot_.get();
    // Whatever takes the body over also ends the bounce, and the pivot goes back to identity so
    // the model isn't left raised or tilted.
    if (!battle_footwork_ || busy_ || flattened_ || defeated_ || pivot == nullptr) {
        bound_active_ = false;
        bound_speed_ = 0.0;
        if (pivot != nullptr) pivot->set_transform(engine::Transform3D());
        return;
    }
    const double height = visual_height();
    // The taller the body, the longer the bound: height 3 gives a stride of 1.26, so a speed of
    // 2.52 makes two bounds a second, each rising 0.135. The rise is one hump per cycle; the roll
    // swings once to each side.
    const double stride = std::clamp(0.42 * height, 0.8, 1.8);
    bound_phase_ = std::fmod(bound_phase_ + delta * bound_speed_ / stride, 1.0);
    const double rise = std::sin(bound_phase_ * engine::PI) * std::clamp(0.045 * height, 0.06, 0.18);
    const double roll = std::sin(bound_phase_ * TWO_PI) * 0.025 * (bound_forward_ ? 1.0 : -1.0);
    pivot->set_position(Vector3(0.0f, static_cast<float>(rise), 0.0f));
    pivot->set_rotation(Vector3(0.0f, 0.0f, static_cast<float>(roll)));
}

void Fighter::stop_travel() {
    ground_velocity_ = 0.0;
    // Kept before the field is cleared, because the check below still has to recognise a fallback
    // travel clip by its name.
    const std::string forgotten = travel_clip_;
    travel_clip_.clear();
    if (bound_active_) {
        bound_active_ = false;
        bound_speed_ = 0.0;
        if (engine::Node3D* pivot = travel_pivot_.get()) pivot->set_transform(engine::Transform3D());
    }
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return;
    // Travel may have left a fast or negative rate on the player, which would carry over into the
    // next clip.
    player->speed_scale = 1.0;
    const std::string current = player->current_animation();
    const bool travelling = current == ClipNames::WALK || current == ClipNames::STRIDE ||
                            (!forgotten.empty() && current == forgotten);
    // Idle replaces only a travel clip. An attack or hit clip that is already playing is left to
    // run.
    if (!busy_ && travelling && player->has_animation(ClipNames::IDLE)) play_idle_after(0.12);
}

void Fighter::play_idle_after(double blend) {
    if (has_start_idle()) {
        start_idle(blend);
        return;
    }
    engine::AnimationPlayer* player = anim();
    if (player != nullptr && player->has_animation(ClipNames::IDLE)) player->play(ClipNames::IDLE, blend);
}

// Ends whatever an earlier reaction still does to position and rotation. The scale recovery and
// the flattening are left running, as they write scale only and flatten() must get to clear
// flattened_.
void Fighter::cancel_reaction_travel() {
    knock_back_slot_.stop();
    dodge_slot_.stop();
    rotation_recovery_slot_.stop();
    brace_slot_.stop();
    ++brace_serial_;
    pose_hold_ = 0.0;
    stop_travel();
}

// ---- reactions ----

double Fighter::knock_back(double amount, const std::string& reaction, double hold) {
    (void)amount;
    knock_back_slot_.stop();
    // Taller bodies are pushed less: height 3.4 gives 1, height 2 is capped at 1.15, and height
    // 6.8 would give 0.5 but is held at 0.55.
    const double weight = std::clamp(3.4 / std::max(visual_height(), 1.0), 0.55, 1.15);
    const double facing = facing_sign();
    const auto home_x = home_position_.x;
    const auto get_x = [this] { return position().x; };
    const auto put_x = [this](float x) { set_x(x); };
    const auto get_y = [this] { return position().y; };
    const auto put_y = [this](float y) { set_y(y); };
    const uint64_t serial = ++slot_serial_;
    // The callbacks below compare against this number, so a knock-back that was replaced can't
    // start its way home.
    knock_back_slot_.serial = serial;
    engine::TweenHandle tween = create_tween();
    knock_back_slot_.tween = tween;

    if (reaction == "heavy" || reaction == "launch") {
        const bool launch = reaction == "launch";
        // Distances count from home, not from where the fighter stands, so a series of hits
        // doesn't push it further and further away.
        const double distance = (launch ? 1.25 : 0.8) * weight;
        const double apex = launch ? weight : 0.04;
        tween->to(get_x, put_x, static_cast<float>(home_x - facing * distance), 0.19)
            .ease(Trans::QUAD, Ease::OUT);
        tween->parallel().to(get_y, put_y, static_cast<float>(apex), 0.16).ease(Trans::QUAD, Ease::OUT);
        if (launch) {
            tween->parallel().to([this] { return rotation().z; }, [this](float r) { set_roll(r); },
                                 static_cast<float>(TWO_PI * facing), 0.34);
        }
        tween->to(get_y, put_y, 0.0f, 0.16).ease(Trans::QUAD, Ease::IN);
        tween->callback([this, launch] {
            // The spin was one full turn, so setting the roll to zero looks the same and leaves no
            // 2 PI for later easing to unwind.
            if (launch) set_roll(0.0f);
            landing_dust();
        });
        // Flight and fall take 0.34 + 0.16 = 0.5 seconds for a launch and 0.19 + 0.16 = 0.35 for a
        // heavy blow, so the wait is the rest of the hold. A launch with a hold of 1.2 waits 0.7.
        tween->interval(launch ? std::max(0.42, hold - 0.5) : std::max(0.32, hold - 0.35));
        tween->callback([this, serial] {
            if (knock_back_slot_.serial == serial) finish_knock_back(0.5);
        });
        // The least stun outlasts the shortest push and the half-second slide home: 0.92 + 0.5 for
        // a launch is under 1.65, and 0.67 + 0.5 for a heavy blow is under 1.42.
        return launch ? std::max(1.65, hold) : std::max(1.42, hold);
    }

    tween->to(get_x, put_x, static_cast<float>(home_x - facing * 0.38 * weight), 0.09)
        .ease(Trans::QUAD, Ease::OUT);
    tween->parallel().to(get_y, put_y, 0.04f, 0.07).ease(Trans::QUAD, Ease::OUT);
    tween->to(get_y, put_y, 0.0f, 0.08).ease(Trans::QUAD, Ease::IN);
    // The push and drop have already used 0.09 + 0.08 = 0.17 seconds of the hold.
    if (hold > 0.17) tween->interval(hold - 0.17);
    tween->callback([this, serial] {
        if (knock_back_slot_.serial == serial) finish_knock_back(0.32);
    });
    return std::max(0.5, hold);
}

void Fighter::finish_knock_back(double slide_seconds) {
    // The slot keeps its serial while the push hands over to the way home, so stopping the slot
    // also ends the walk or slide. With footwork the fighter walks back; otherwise it glides in a
    // fixed time.
    const uint64_t serial = knock_back_slot_.serial;
    knock_back_slot_.tween = engine::TweenHandle();
    if (battle_footwork_) {
        knock_back_slot_.driver = return_walk(serial, false);
        return;
    }
    engine::TweenHandle slide = create_tween();
    knock_back_slot_.tween = slide;
    slide->to([this] { return position().x; }, [this](float x) { set_x(x); }, home_position_.x,
              slide_seconds);
    slide->callback([this] { stop_travel(); });
}

engine::Task Fighter::return_walk(uint64_t serial, bool restore_pitch) {
    Slot& slot = restore_pitch ? dodge_slot_ : knock_back_slot_;
    const double pace = std::max(ground_pace(), 0.1);
    // Full pace is reached in 0.12 seconds, and slowing down uses the same rate.
    const double acceleration = pace / 0.12;
    double velocity = 0.0;
    double elapsed = 0.0;
    double last_home_x = home_position_.x;
    double home_still = 0.0;
    const double start_pitch = rotation().x;
    // The stun is renewed each frame, so process() adds no idle or sway and set_ground_motion is
    // refused while this walk moves the body.
    stunned_ = std::max(stunned_, 0.08);
    double last_time = tree()->game_time();
    while (true) {
        co_await engine::next_frame();
        if (defeated_ || slot.serial != serial) co_return;
        const double now = tree()->game_time();
        const double dt = now - last_time;
        last_time = now;
        // No game time has passed, and the step is divided by dt further down.
        if (dt <= 0.0) continue;
        stunned_ = std::max(stunned_, 0.08);
        // Waits out the hit pose before moving. last_time was already updated, so the time spent
        // waiting doesn't turn into one large step afterwards.
        if (pose_hold_ > 0.01) continue;
        elapsed += dt;
        const double home_x = home_position_.x;
        // Home itself may move during the walk, so the time it has stayed in place is measured;
        // arrival needs 0.1 seconds of it.
        if (std::fabs(home_x - last_home_x) < 0.0001)
            home_still += dt;
        else
            home_still = 0.0;
        last_home_x = home_x;

        const double remaining = home_x - position().x;
        const double b = acceleration * dt;
        // The highest speed from which the fighter can still stop at home, allowing for the length
        // of a frame. With acceleration 20 and dt 0.02, b is 0.4; at 0.021 from home this gives
        // the root of 0.16 + 0.84, less 0.4, so 0.6.
        const double braking = std::sqrt(b * b + 2.0 * acceleration * std::fabs(remaining)) - b;
        const double desired =
            (remaining > 0.0 ? 1.0 : (remaining < 0.0 ? -1.0 : 0.0)) * std::min(pace, braking);
        // The velocity changes by a limited amount per frame, so the fighter turns round smoothly
        // when home moves to its other side.
        const double change = std::clamp(desired - velocity, -acceleration * dt, acceleration * dt);
        velocity += change;
        double step = velocity * dt;
        // Never past home: a step toward it stops on it.
        if (step * remaining > 0.0 && std::fabs(step) > std::fabs(remaining)) step = remaining;
        set_x(static_cast<float>(position().x + step));
        if (restore_pitch)
            set_pitch(static_cast<float>(start_pitch * (1.0 - engine::smoothstep(0.0, 0.3, elapsed))));

        if (!flattened_) {
            // play_travel refuses a busy fighter, and a dodge leaves busy_ set until this point.
            // The stun above takes over the job of keeping other motion out.
            busy_ = false;
            ground_velocity_ = step / dt;
            if (std::fabs(ground_velocity_) > 0.015) {
                const double speed = std::fabs(ground_velocity_);
                play_travel(speed, (ground_velocity_ > 0.0) == (facing_sign() > 0.0));
            } else {
                stop_travel();
            }
        }

        // Ends only when near, slow and with home at rest, and after a dodge also once the 0.3
        // seconds for the pitch are over. The small remainder is then closed by placing the
        // fighter exactly on home.
        if (std::fabs(home_x - position().x) < 0.004 && std::fabs(velocity) < 0.04 && home_still >= 0.1 &&
            (!restore_pitch || elapsed >= 0.3)) {
            set_x(static_cast<float>(home_x));
            if (restore_pitch) set_pitch(0.0f);
            slot.driver = engine::Task();
            slot.serial = 0;
            stop_travel();
            co_return;
        }
    }
}

void Fighter::landing_dust() {
    engine::Node* holder = parent();
    if (holder == nullptr) return;
    // The puffs become siblings of the fighter, so its position within the parent can be used
    // without conversion.
    const Vector3 base = position();
    for (int i = 0; i < 5; ++i) {
        // The fade writes alpha into the material, so each puff gets its own; with a shared one,
        // the fade of an earlier landing would dim later puffs.
        auto material = std::make_shared<engine::StandardMaterial>();
        material->shading_mode = engine::ShadingMode::UNSHADED;
        material->transparency = engine::Transparency::ALPHA;
        material->albedo_color = Color{0.82f, 0.76f, 0.62f, 0.55f};
        auto puff = std::make_unique<engine::MeshInstance3D>("Dust");
        puff->set_mesh(MB::sphere(static_cast<float>(uniform(0.12, 0.22)), 6, 8));
        puff->set_surface_override_material(0, material);
        puff->cast_shadow = false;
        const Vector3 start = base + Vector3(static_cast<float>(uniform(-0.5, 0.5)), 0.12f,
                                             static_cast<float>(uniform(-0.4, 0.4)));
        const Vector3 rise(static_cast<float>(uniform(-0.6, 0.6)), 0.5f,
                           static_cast<float>(uniform(-0.4, 0.4)));
        puff->set_position(start);
        engine::MeshInstance3D* placed = holder->add_child(std::move(puff));
        if (placed == nullptr) continue;
        engine::TweenHandle fade = placed->create_tween();
        fade->to([placed](Vector3 p) { placed->set_position(p); }, start, start + rise, 0.4);
        fade->parallel().to([material](float a) { material->albedo_color.a = a; }, 0.55f, 0.0f, 0.4);
        fade->callback([placed] { placed->queue_free(); });
    }
}

void Fighter::contact_pose(double damage, const std::string& kind) {
    // A blow of 20 leans 0.44 and squashes by 0.1. As a slam it leans less and squashes more,
    // 0.242 and 0.16; as a beam both shrink.
    double lean = std::clamp(0.26 + 0.009 * damage, 0.26, 0.48);
    double k = std::clamp(0.08 + 0.001 * damage, 0.08, 0.14);
    if (kind == "slam") {
        lean *= 0.55;
        k *= 1.6;
    } else if (kind == "slash") {
        set_pitch(engine::rng().randf() < 0.5 ? 0.18f : -0.18f);
    } else if (kind == "beam") {
        lean *= 0.8;
        k *= 0.7;
    }
    // Applied after the kind's factor, so an animated model is never squashed by more than 0.055,
    // even by a slam.
    if (anim() != nullptr) k = std::min(k, 0.055);
    set_roll(static_cast<float>(lean));
    if (engine::Node3D* body = model(); body != nullptr && !flattened_) {
        // Scales from the rest scale, not the current one, so blows in quick succession don't add
        // up.
        const Vector3 rest = model_rest_scale();
        const auto kf = static_cast<float>(k);
        body->set_scale(times(rest, Vector3(1.0f + 0.6f * kf, 1.0f - kf, 1.0f + 0.6f * kf)));
    }
    flash();
}

void Fighter::recover(double damage, bool launch_owns_rotation) {
    rotation_recovery_slot_.stop();
    // Eases the lean and pitch of contact_pose back to upright, and the model back to its rest
    // scale in a slot of its own. The scale can so finish even when cancel_reaction_travel stops
    // the turn.
    engine::TweenHandle turn = create_tween();
    rotation_recovery_slot_.tween = turn;
    rotation_recovery_slot_.serial = ++slot_serial_;
    const auto get_pitch = [this] { return rotation().x; };
    const auto put_pitch = [this](float p) { set_pitch(p); };
    if (!launch_owns_rotation) {
        turn->interval(0.05);
        turn->to([this] { return rotation().z; }, [this](float r) { set_roll(r); }, 0.0f, 0.34)
            .ease(Trans::BACK, Ease::OUT);
        turn->parallel().to(get_pitch, put_pitch, 0.0f, 0.3).ease(Trans::SINE, Ease::OUT);
    } else {
        turn->to(get_pitch, put_pitch, 0.0f, 0.3).ease(Trans::SINE, Ease::OUT);
    }
    engine::Node3D* body = model();
    // A zero rest scale means none was ever taken, so there is nothing to return to. During a
    // flattening the scale belongs to flatten().
    if (body == nullptr || model_rest_scale_ == Vector3(0.0f) || flattened_) return;
    scale_recovery_slot_.stop();
    engine::TweenHandle grow = create_tween().bind(body);
    scale_recovery_slot_.tween = grow;
    scale_recovery_slot_.serial = ++slot_serial_;
    const Vector3 rest = model_rest_scale_;
    grow->interval(0.05);
    grow->to([body] { return body->scale(); }, [body](Vector3 s) { body->set_scale(s); }, rest,
             0.26 + 0.003 * damage)
        .ease(Trans::BACK, Ease::OUT);
}

double Fighter::authored_hit_hold() const {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return 0.34;
    const std::string current = player->current_animation();
    // Clips may carry a library prefix, so only the part after the last slash is compared, in
    // lower case: "lib/Hit" is looked up as "hit".
    const size_t slash = current.find_last_of('/');
    const std::string last = lower(slash == std::string::npos ? current : current.substr(slash + 1));
    const bool hit_clip = std::find(ClipNames::HIT_CLIPS.begin(), ClipNames::HIT_CLIPS.end(), last) !=
                          ClipNames::HIT_CLIPS.end();
    const std::shared_ptr<engine::Animation> clip = current.empty() ? nullptr : player->animation(current);
    // Only a hit clip that plays once has an end to wait for; anything else gets the fixed 0.34.
    if (!hit_clip || !clip || clip->loop_mode() != engine::LoopMode::NONE) return 0.34;
    // The time the clip takes at its present rate: 0.8 seconds at rate 2 holds for 0.4. The least
    // rate of 0.1 avoids dividing by zero when the player stands still.
    return std::max(clip->length() / std::max(std::fabs(player->speed_scale), 0.1), 0.28);
}

void Fighter::brace() {
    // Remembered for the callback at the end: a later blow, dodge or brace changes the counter,
    // and the idle clip is then not started over the newer reaction.
    const int64_t serial = ++brace_serial_;
    brace_slot_.stop();
    busy_ = false;
    acting_ = false;
    if (engine::AnimationPlayer* player = anim()) player->pause();
    // Lasts longer than the brace itself, 0.12 + 0.12 + 0.32 = 0.56 seconds, so the sway stays out
    // until the tween is done.
    stunned_ = std::max(stunned_, 0.68);
    flash();
    const double weight = std::clamp(3.55 / std::max(visual_height(), 1.0), 0.48, 1.0);
    const Vector3 start = position();
    const float yaw = rotation().y;
    set_roll(static_cast<float>(0.1 * weight));
    const auto get_x = [this] { return position().x; };
    const auto put_x = [this](float x) { set_x(x); };
    const auto get_roll = [this] { return rotation().z; };
    const auto put_roll = [this](float r) { set_roll(r); };
    engine::TweenHandle tween = create_tween();
    brace_slot_.tween = tween;
    brace_slot_.serial = ++slot_serial_;
    // The step back starts from where the fighter stands, unlike a knock-back, which is measured
    // from home. The return below still ends at home.
    tween->to(get_x, put_x, static_cast<float>(start.x - facing_sign() * 0.32 * weight), 0.12)
        .ease(Trans::QUAD, Ease::OUT);
    tween->parallel().to(get_roll, put_roll, static_cast<float>(0.17 * weight), 0.12);
    tween->interval(0.12);
    tween->to(get_x, put_x, home_position_.x, 0.32).ease(Trans::SINE, Ease::IN_OUT);
    tween->parallel().to(get_roll, put_roll, 0.0f, 0.32);
    tween->callback([this, serial, yaw] {
        if (serial != brace_serial_ || defeated_) return;
        set_rotation(Vector3(0.0f, yaw, 0.0f));
        play_idle_after(0.12);
    });
}

void Fighter::dodge(double hold, double clearance) {
    if (defeated_ || flattened_) return;
    cancel_reaction_travel();
    busy_ = true;
    // Non-finite input is replaced before the limits are applied, since std::clamp and std::max
    // don't turn a NaN into a number reliably.
    if (!std::isfinite(clearance)) clearance = 0.75;
    if (!std::isfinite(hold)) hold = 0.16;
    const double reach_back = std::clamp(clearance, 0.3, 2.0);
    // The return takes longer the further back the dodge goes: 0.34 seconds for 0.75 and 0.68 for
    // 1.5.
    const double return_time = 0.34 * reach_back / 0.75;
    dodge_slot_.stop();
    const uint64_t serial = ++slot_serial_;
    dodge_slot_.serial = serial;
    const auto get_x = [this] { return position().x; };
    const auto put_x = [this](float x) { set_x(x); };
    const auto get_y = [this] { return position().y; };
    const auto put_y = [this](float y) { set_y(y); };
    const auto get_pitch = [this] { return rotation().x; };
    const auto put_pitch = [this](float p) { set_pitch(p); };
    engine::TweenHandle tween = create_tween();
    dodge_slot_.tween = tween;
    tween->to(get_x, put_x, static_cast<float>(home_position_.x - facing_sign() * reach_back), 0.13)
        .ease(Trans::QUINT, Ease::OUT);
    tween->parallel().to(get_y, put_y, 0.16f, 0.1).ease(Trans::QUAD, Ease::OUT);
    tween->parallel().to(get_pitch, put_pitch, -0.16f, 0.12);
    tween->to(get_y, put_y, 0.0f, 0.1).ease(Trans::QUAD, Ease::IN);
    tween->interval(std::max(hold, 0.16));
    tween->callback([this, serial, return_time, get_x, put_x, get_pitch, put_pitch] {
        if (dodge_slot_.serial != serial) return;
        dodge_slot_.tween = engine::TweenHandle();
        if (battle_footwork_) {
            // The same serial goes on to the walk, which also brings the pitch back and clears
            // busy_ once it starts moving.
            dodge_slot_.driver = return_walk(serial, true);
            return;
        }
        if (!defeated_) {
            busy_ = false;
            // The stun takes over from busy_ and lasts 0.04 past the return, so the sway doesn't
            // rewrite the pitch or position on the way home.
            stunned_ = std::max(stunned_, return_time + 0.04);
        }
        engine::TweenHandle back = create_tween();
        dodge_slot_.tween = back;
        back->to(get_x, put_x, home_position_.x, return_time).ease(Trans::SINE, Ease::IN_OUT);
        back->parallel().to(get_pitch, put_pitch, 0.0f, 0.3);
        back->callback([this] {
            stop_travel();
            if (!defeated_) busy_ = false;
        });
    });
}

engine::Node3D* Fighter::flatten_target() {
    engine::Node3D* body = model();
    return body != nullptr ? body : this;
}

void Fighter::flatten(double duration) {
    if (defeated_) return;
    if (!std::isfinite(duration) || duration < 0.0) duration = 0.0;
    flatten_slot_.stop();
    engine::Node3D* target = flatten_target();
    // A second flattening while already flat keeps the first base scale and only restarts the
    // wait. Taking the scale again here would make the flat shape the one to return to.
    if (!flattened_) {
        // Prefers the remembered rest scale, because the model may be in the middle of a squash
        // right now.
        flatten_base_scale_ =
            target == model() && model_rest_scale_ != Vector3(0.0f) ? model_rest_scale_ : target->scale();
        // The recovery tween writes the same scale and would pull the model up while it is being
        // flattened.
        scale_recovery_slot_.stop();
        flattened_ = true;
    }
    const Vector3 base = flatten_base_scale_;
    engine::TweenHandle tween = create_tween().bind(target);
    flatten_slot_.tween = tween;
    flatten_slot_.serial = ++slot_serial_;
    const auto get = [target] { return target->scale(); };
    const auto put = [target](Vector3 s) { target->set_scale(s); };
    tween->to(get, put, times(base, Vector3(1.35f, 0.1f, 1.35f)), 0.08).ease(Trans::QUAD, Ease::IN);
    tween->interval(duration);
    tween->to(get, put, base, 0.5).ease(Trans::ELASTIC, Ease::OUT);
    // Cleared only after the body has sprung back, so coil, contact_pose and recover leave the
    // scale alone until then. A duration of 1 keeps the flag for 1.58 seconds in all.
    tween->callback([this] { flattened_ = false; });
}

// ---- approach tickets ----

void Fighter::cancel_lunge() {
    if (ContactPerformance* performance = contact_performance()) performance->cancel();
    // A new number makes tickets handed out earlier invalid. If an approach holds ticket 5 and a
    // blow lands, the counter is 6 and approach_current(5) is false.
    ++approach_ticket_;
    approach_active_ = false;
    stop_travel();
    lunge_.kill();
    lunge_ = engine::TweenHandle();
}

int64_t Fighter::begin_approach() {
    // Cancelling first ends the former approach and also advances the counter, so the returned
    // ticket is new.
    cancel_lunge();
    approach_active_ = true;
    return approach_ticket_;
}

bool Fighter::approach_current(int64_t ticket) const {
    return ticket == approach_ticket_ && approach_active_ && !defeated_;
}

void Fighter::track_approach(engine::Tween& tween, int64_t ticket) {
    // A tween made for an approach that has ended meanwhile is killed here, so it can't carry the
    // fighter forward after a hit.
    if (!approach_current(ticket)) {
        tween.kill();
        return;
    }
    lunge_ = engine::TweenHandle(&tween);
}

void Fighter::track_approach(const engine::TweenHandle& tween, int64_t ticket) {
    if (engine::Tween* live = tween.get()) track_approach(*live, ticket);
}

bool Fighter::is_lunging() const {
    return approach_active_ || static_cast<bool>(lunge_);
}

// ---- reach, height, facing ----

double Fighter::strike_reach() {
    // Without a set reach it follows the height: a body 3 high reaches 1.26.
    return reach_ > 0.0 ? reach_ : 0.42 * visual_height();
}

double Fighter::visual_height() {
    // Measured once and then kept; zero or less means not measured yet. Without a model the
    // default is returned but not stored, so a model set later is still measured.
    if (visual_height_ > 0.0) return visual_height_;
    engine::Node3D* body = model();
    if (body == nullptr) return DEFAULT_VISUAL_HEIGHT;
    engine::AABBAccumulator bounds;
    for (engine::MeshInstance3D* mesh : all_meshes(body)) {
        if (!mesh->mesh()) continue;
        const engine::AABB box = mesh->mesh()->aabb();
        // A skinned mesh's box is used as it stands; for others the mesh's own transform is
        // applied, but not those of nodes between it and the model.
        bounds.add(mesh->skin() ? box : box.transformed(mesh->transform()));
    }
    // The body's height at rest: a squash under way must not shrink it for good.
    const double y_scale = model_rest_scale_ != Vector3(0.0f) ? model_rest_scale_.y : body->scale().y;
    visual_height_ = bounds.has_any() ? bounds.box().size.y * y_scale : DEFAULT_VISUAL_HEIGHT;
    // Written as a negated comparison so that a NaN is caught along with zero and negative
    // heights.
    if (!(visual_height_ > 0.0) || !std::isfinite(visual_height_)) visual_height_ = DEFAULT_VISUAL_HEIGHT;
    return visual_height_;
}

void Fighter::square_to(Vector3 target) {
    const double dx = target.x - position().x;
    const double dz = target.z - position().z;
    if (std::fabs(dx) < 0.001 && std::fabs(dz) < 0.001) return;
    // Here yaw 0 looks along +X, the direction facing_sign counts as 1; a target straight along +Z
    // gives -PI / 2. The base yaw is stored even when the fighter is busy, and battle_sway turns
    // to it later.
    yaw_base_ = std::atan2(-dz, dx);
    if (!busy_ && !defeated_) set_yaw(static_cast<float>(yaw_base_));
}

void Fighter::face_position(Vector3 target) {
    const double dx = target.x - position().x;
    const double dz = target.z - position().z;
    if (std::fabs(dx) < 1e-6 && std::fabs(dz) < 1e-6) return;
    // Looking at a point at its own height: -Z toward it, upright.
    yaw_base_ = std::atan2(-dx, -dz);
    set_rotation(Vector3(0.0f, static_cast<float>(yaw_base_), 0.0f));
}

// ---- ready tell, sway, hover ----

void Fighter::set_ready(bool now) {
    if (coiled_ == now) return;
    coiled_ = now;
    // The tell plays once on becoming ready, and only from a standing, free fighter; the tenser
    // sway that coiled_ brings lasts as long as the flag.
    if (now && !busy_ && stunned_ <= 0.0 && std::fabs(ground_velocity_) < 0.02) coil();
}

engine::Vector3 Fighter::model_rest_scale() {
    // Taken on first use and kept, so the first call has to come while the model is still at its
    // rest scale.
    if (model_rest_scale_ == Vector3(0.0f)) {
        if (engine::Node3D* body = model()) model_rest_scale_ = body->scale();
    }
    return model_rest_scale_;
}

void Fighter::coil() {
    engine::Node3D* body = model();
    if (defeated_ || busy_ || flattened_ || std::fabs(ground_velocity_) > 0.02 || body == nullptr) return;
    const Vector3 rest = model_rest_scale();
    coil_tween_.kill();
    coil_tween_ = create_tween().bind(body);
    const auto get = [body] { return body->scale(); };
    const auto put = [body](Vector3 s) { body->set_scale(s); };
    coil_tween_->to(get, put, times(rest, Vector3(1.06f, 0.9f, 1.06f)), 0.1).ease(Trans::QUAD, Ease::OUT);
    coil_tween_->to(get, put, times(rest, Vector3(0.98f, 1.04f, 0.98f)), 0.14).ease(Trans::QUAD, Ease::OUT);
    coil_tween_->to(get, put, rest, 0.22).ease(Trans::BACK, Ease::OUT);
}

void Fighter::battle_sway(double delta) {
    if (defeated_ || flattened_ || (battle_footwork_ && std::fabs(ground_velocity_) > 0.015)) return;
    // This clock runs only while the sway does, so after a reaction the waves continue from the
    // phase where they stopped.
    sway_clock_ += delta;
    const double clock = sway_clock_;
    const double tense = coiled_ ? 1.6 : 1.0;
    const double yaw = yaw_base_ + 0.035 * std::sin(1.7 * tense * clock) + 0.02 * std::sin(0.53 * clock);
    const double pitch = 0.012 * std::sin(1.1 * tense * clock + 1.7);
    const double roll_goal = coiled_ ? -0.05 : 0.0;
    // The exponential makes the easing independent of the frame rate: at a delta of 0.25 it closes
    // 63 percent of the gap, and two frames of half that length close just as much.
    const double roll = rotation().z + (roll_goal - rotation().z) * (1.0 - std::exp(-4.0 * delta));
    set_rotation(Vector3(static_cast<float>(pitch), static_cast<float>(yaw), static_cast<float>(roll)));
    double z_goal = home_position_.z;
    // With footwork the fighter keeps to its home line; otherwise it drifts around it along z,
    // with the amplitude, rate and phase drawn in the constructor.
    if (!battle_footwork_) z_goal += circle_amplitude_ * std::sin(circle_rate_ * clock + circle_phase_);
    const double z = position().z + (z_goal - position().z) * (1.0 - std::exp(-3.0 * delta));
    set_position(Vector3(position().x, position().y, static_cast<float>(z)));
    if (engine::Node3D* body = model()) {
        const double w = std::sin(clock * (coiled_ ? 0.9 : 0.55) + weight_phase_);
        const double x = w * (coiled_ ? 0.05 : 0.035);
        const double side = 0.03 * std::sin(0.37 * clock + 0.5 * weight_phase_);
        // The shift of weight moves the model inside the fighter, so the fighter's own x stays
        // where it is. The model's height is kept as it was.
        body->set_position(Vector3(static_cast<float>(x), body->position().y, static_cast<float>(side)));
    }
}

void Fighter::hover(double delta, engine::Node3D* node) {
    if (node == nullptr) return;
    if (!hover_seeded_) {
        hover_seeded_ = true;
        // Seeded from the object's id, and with the clock moved ahead by up to 20 seconds, so that
        // several hovering fighters don't bob together. Setting the next roll to now picks a first
        // target at once.
        hover_rng_.seed(object_id());
        t_ += hover_rng_.randf_range(0.0, 20.0);
        hover_next_roll_ = t_;
    }
    if (t_ >= hover_next_roll_) {
        hover_target_ = Vector3(static_cast<float>(hover_rng_.randf_range(-0.28, 0.28)),
                                static_cast<float>(hover_rng_.randf_range(0.0, 0.26)),
                                static_cast<float>(hover_rng_.randf_range(-0.42, 0.42)));
        hover_rate_ = hover_rng_.randf_range(0.8, 3.4);
        hover_next_roll_ = t_ + hover_rng_.randf_range(1.6, 4.4);
    }
    const auto k = static_cast<float>(1.0 - std::exp(-hover_rate_ * delta));
    const Vector3 before = hover_offset_;
    hover_offset_ += (hover_target_ - hover_offset_) * k;
    // The least divisor keeps a frame of zero length from dividing by zero.
    const Vector3 moved = (hover_offset_ - before) / static_cast<float>(std::max(delta, 0.0001));
    hover_velocity_ += (moved - hover_velocity_) * 0.2f;
    const double bob = 0.05 * std::sin(1.9 * t_) + 0.03 * std::sin(3.07 * t_ + 1.3);
    // The position is overwritten, not added to, so the node needs to be one whose offset from its
    // parent hover() may own.
    node->set_position(hover_offset_ + Vector3(0.0f, static_cast<float>(bob), 0.0f));
    const Vector3 turn = node->rotation();
    // Tilts against the sideways drift: a velocity of 0.2 gives a roll of -0.044, and the limit of
    // 0.07 is reached at about 0.32.
    const double roll_goal = std::clamp(-0.22 * hover_velocity_.x, -0.07, 0.07);
    const double pitch_goal = std::clamp(0.22 * hover_velocity_.z, -0.07, 0.07);
    // Held at 1 so that a long frame lands on the goal instead of overshooting it.
    const double ease = std::min(6.0 * delta, 1.0);
    node->set_rotation(Vector3(static_cast<float>(turn.x + (pitch_goal - turn.x) * ease), turn.y,
                               static_cast<float>(turn.z + (roll_goal - turn.z) * ease)));
}

// ---- small setters ----

void Fighter::set_x(float x) {
    // Reads the other two axes afresh on each call, so tweens that run in parallel on x and y
    // don't undo each other.
    set_position(Vector3(x, position().y, position().z));
}

void Fighter::set_y(float y) {
    set_position(Vector3(position().x, y, position().z));
}

void Fighter::set_pitch(float pitch) {
    const Vector3 r = rotation();
    set_rotation(Vector3(pitch, r.y, r.z));
}

void Fighter::set_roll(float roll) {
    const Vector3 r = rotation();
    set_rotation(Vector3(r.x, r.y, roll));
}

void Fighter::set_yaw(float yaw) {
    const Vector3 r = rotation();
    set_rotation(Vector3(r.x, yaw, r.z));
}

}  // namespace vostrel
