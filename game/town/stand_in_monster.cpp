/*
 * Gives the monster its body once, on the first entry into the tree, and then moves it with tweens
 * and clips. A walk ends in rest_idle through the tween's callback, a celebration through a timer.
 * The model and its player are held weakly, since the tree owns them, and play() does nothing
 * without a player, so a bodiless actor can still walk and celebrate.
 */
#include "game/town/stand_in_monster.hpp"

#include <cmath>
#include <memory>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

StandInMonster::StandInMonster(const GameState* state, engine::ResourceLoader* loader)
    : Node3D("Monster"), state_(state), loader_(loader) {}

void StandInMonster::enter_tree() {
    if (loaded_) return;
    // Set before the load is tried, so re-entering the tree neither adds a second body nor retries
    // a failed load.
    loaded_ = true;
    const std::string species = state_ != nullptr ? state_->species : std::string();
    const std::string path = species.empty() ? std::string() : Species::glb(species);
    std::shared_ptr<const engine::Model> model;
    if (loader_ != nullptr && !path.empty() && loader_->exists(path)) model = loader_->load_model(path);
    std::unique_ptr<engine::Node3D> body = model ? model->instantiate() : nullptr;
    if (body == nullptr) {
        engine::log_error("[town] no model for the monster \"{}\" at {}: the actor has no body", species, path);
        return;
    }
    const engine::Dictionary fit = Species::fit_for_glb(path);
    height_ = fit.get("height", 2.4).to_real();
    RIG::fit(*body, height_, fit.get("yaw", 0.0).to_real());
    engine::Node3D* placed = add_child(std::move(body));
    model_ = engine::Weak<engine::Node3D>(placed);
    anim_ = engine::Weak<engine::AnimationPlayer>(RIG::player(placed));
    rest_idle();
}

void StandInMonster::play(const std::string& clip) {
    engine::AnimationPlayer* player = anim_.get();
    if (player != nullptr && player->has_animation(clip)) player->play(clip);
}

void StandInMonster::hold_still() {
    walk_.kill();
    celebrating_ = false;
}

void StandInMonster::rest_idle() {
    celebrating_ = false;
    play("idle");
}

void StandInMonster::goto_mark(engine::Vector3 p, engine::Vector3 look_from, double pace) {
    walk_.kill();
    const engine::Vector3 start = position();
    const double dist = glm::length(p - start);
    // The floor on pace avoids a division by zero: 11 units take 2 s at pace 1 and 40 s at pace 0.
    const double secs = dist / (WALK_SPEED * std::max(0.05, pace));
    // look_at aims -Z, and the model's front is +Z, so the target is the mark mirrored through the
    // start: from the origin to (4, 0, 0) it looks at (-4, 0, 0). A shorter walk has no usable
    // direction and keeps its heading.
    if (dist > 0.01) look_at_from_position(start, start + (start - p), engine::Vector3(0, 1, 0));
    play("walk");
    walk_ = create_tween();
    walk_->to([this](engine::Vector3 at) { set_position(at); }, start, p, secs);
    walk_->callback([this, p, look_from] {
        // Face the point: the actor's front is +Z, so its back looks away from it.
        const engine::Vector3 away = p + (p - look_from);
        if (glm::length(look_from - p) > 0.01f) look_at_from_position(p, away, engine::Vector3(0, 1, 0));
        rest_idle();
    });
}

void StandInMonster::celebrate() {
    celebrating_ = true;
    engine::AnimationPlayer* player = anim_.get();
    if (player != nullptr) play(player->has_animation("win") ? "win" : "silly_spin");
    // Started even without a body, so is_celebrating() also ends for a bodiless actor.
    create_timer(CELEBRATE_SECS)->timeout.connect(this, [this] { rest_idle(); });
}

}  // namespace vostrel
