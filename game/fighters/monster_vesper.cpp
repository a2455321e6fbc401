/*
 * Builds the Vesper's body and drives its clips, and ties each attack to a stage show that runs
 * beside the fighter. An attack restarts the move's clip, hangs a fresh show root under the
 * fighter's parent and returns the second at which the blow counts. The show root is held weakly
 * and cleared before any new clip takes over. Clip ends come back through on_clip_finished, which
 * frees the body and returns it to idle.
 */
#include "game/fighters/monster_vesper.hpp"

#include <memory>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/fighters/battle_host.hpp"
#include "game/fighters/glow_dressing.hpp"
#include "game/fighters/vesper_stage.hpp"
#include "game/kit/clip_names.hpp"

namespace vostrel {

MonsterVesper::MonsterVesper() : SpeciesFighter("vesper") {
    idle_blend_ = 0.22;
    hit_blend_ = 0.05;
    ko_blend_ = 0.1;
    win_blend_ = 0.18;
}

void MonsterVesper::build_model() {
    apply_row_numbers();
    read_sidecar();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    fit_model();
    own_materials(body, false, nullptr);
    widen_culling(8.0);
    if (find_player() == nullptr) return;
    // The libraries are swapped for duplicates before loop_only writes loop modes into the clips;
    // dressing comes last because it hangs on the loaded body.
    copy_libraries();
    loop_only({ClipNames::IDLE, ClipNames::WALK, ClipNames::WIN});
    listen_for_clip_ends();
    idle_speed_ = engine::rng().randf_range(0.95, 1.05);
    idle_from_random_point(idle_speed_);
    auto dressing = std::make_unique<GlowDressing>(GlowDressing::Kind::VESPER);
    // In a battle the number keys belong to the battle's moves, not to the ranch's antics.
    if (dynamic_cast<BattleHost*>(parent()) != nullptr) dressing->set_antic_keys(false);
    dressing_ = engine::Weak<GlowDressing>(body->add_child(std::move(dressing)));
}

std::string MonsterVesper::clip_for_move(const std::string& id) {
    if (id == "paddycake") return "jab";
    if (id == "slinkyboop") return "hook";
    if (id == "rummage") return "bolt";
    if (id == "cosmicbowl") return "beam";
    return id;
}

double MonsterVesper::impact_time(const std::string& id) {
    if (id == "slinkyboop") return 1.95;
    if (id == "rummage") return 2.1;
    if (id == "cosmicbowl") return 2.35;
    return 1.88;
}

// A bag shuffled to {2, 0, 3, 1} deals 1, 3, 0, 2, so no disaster repeats within a bag, though the
// last of one bag may equal the first of the next.
int MonsterVesper::next_disaster() {
    if (disaster_bag_.empty()) {
        disaster_bag_ = {0, 1, 2, 3};
        engine::rng().shuffle(disaster_bag_);
    }
    const int kind = disaster_bag_.back();
    disaster_bag_.pop_back();
    return kind;
}

void MonsterVesper::clear_show() {
    if (engine::Node3D* show = active_show_.get()) show->queue_free();
    active_show_.reset();
}

double MonsterVesper::play_attack(const MoveRecord& move, engine::Node3D* target) {
    // The old show goes first, even when there is no player and the attack only returns its
    // bodiless time.
    clear_show();
    if (anim() == nullptr) return bodiless_attack_;
    std::string id = move.get("id").to_string();
    if (id.empty()) id = "paddycake";
    if (restart_clip(clip_for_move(id), 0.08)) set_busy(true);
    engine::Node* holder = parent();
    // Without a parent or a target the clip still plays and the impact time is still returned;
    // only the show is left out.
    if (holder != nullptr && target != nullptr) {
        engine::Node3D* show = holder->add_child(std::make_unique<engine::Node3D>("VesperStageShow"));
        active_show_ = engine::Weak<engine::Node3D>(show);
        if (id == "slinkyboop")
            VesperStage::play_cuckoo_catastrophe(*this, *target, *show);
        else if (id == "rummage")
            VesperStage::play_hat_portal_disaster(*this, *target, *show, next_disaster());
        else if (id == "cosmicbowl")
            VesperStage::play_ufo_cosmic_bowling(*this, *target, *show);
        else
            VesperStage::play_punch_and_judy(*this, *target, *show);
    }
    return impact_time(id);
}

void MonsterVesper::on_clip_finished(const std::string& clip) {
    // The knock-out clip must not lead back to idle, so the body keeps its last pose.
    if (is_defeated() || clip == ClipNames::KO) return;
    set_busy(false);
    if (has_clip(ClipNames::IDLE)) anim()->play(ClipNames::IDLE, idle_blend_, idle_speed_);
}

void MonsterVesper::play_hit() {
    clear_show();
    if (!is_defeated()) restart_clip(ClipNames::HIT, hit_blend_);
    flash();
}

void MonsterVesper::play_death() {
    clear_show();
    restart_clip(ClipNames::KO, ko_blend_);
}

void MonsterVesper::play_win() {
    clear_show();
    set_busy(true);
    restart_clip(ClipNames::WIN, win_blend_);
}

void MonsterVesper::exit_tree() {
    clear_show();
    SpeciesFighter::exit_tree();
}

}  // namespace vostrel
