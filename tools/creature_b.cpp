/*
 * Drives the opponent from three sources: a countdown in process that starts lunges, take_hit
 * calls from outside, and the died signal of its Health child. Movement, flash, squash and fall
 * are all tweens working from the rest position, scale and colour that ready records, so the node
 * must be placed and coloured before it enters the tree. The defeated flag ties them together: it
 * ends the countdown, refuses further hits and cancels the damage of a lunge already under way.
 */
#include "tools/creature_b.hpp"

#include <cmath>

#include "engine/core/tween.hpp"
#include "engine/render/material.hpp"

namespace vostrel {
namespace {

using engine::Vector3;

constexpr double FLASH_IN_SECONDS = 0.06;
constexpr double FLASH_OUT_SECONDS = 0.2;
constexpr double SQUASH_IN_SECONDS = 0.07;
constexpr double SQUASH_OUT_SECONDS = 0.18;
// Equal to the half second used inside fall_over, so that sinking and turning end together.
constexpr double FALL_SECONDS = 0.5;
constexpr float PI = 3.14159265358979f;

}  // namespace

void CreatureB::ready() {
    // Without a Health child the creature still flashes and squashes, but it cannot die.
    health_ = engine::weak(dynamic_cast<Health*>(find_child("Health", engine::NameMatch::EXACT, false)));
    material_ = std::dynamic_pointer_cast<engine::StandardMaterial>(surface_override_material(0));
    rest_position_ = position();
    rest_scale_ = scale();
    if (material_) rest_color_ = material_->albedo_color;
    if (Health* health = health_.get()) health->died.connect(this, [this] { die(); });
}

void CreatureB::process(double delta) {
    if (defeated_ || stopped_) return;
    next_lunge_ -= delta;
    if (next_lunge_ > 0.0) return;
    // The overshoot carries into the next wait, so lunges keep their 2.4 s beat at any frame rate.
    next_lunge_ += ATTACK_INTERVAL;
    // After a very long frame one interval is not enough: 0.1 left and a delta of 5.0 give -4.9,
    // then -2.5. The wait restarts at 2.4, dropping the missed lunges instead of firing them on
    // successive frames.
    if (next_lunge_ <= 0.0) next_lunge_ = ATTACK_INTERVAL;
    lunge();
}

void CreatureB::lunge() {
    engine::Node* stage = parent();
    auto* prince = stage != nullptr
                       ? dynamic_cast<engine::Node3D*>(stage->find_child("PrinceHare", engine::NameMatch::EXACT, false))
                       : nullptr;
    if (prince == nullptr) return;
    // Siblings share the parent's space: the level direction between their positions.
    Vector3 toward = prince->position() - rest_position_;
    toward.y = 0.0f;
    const float length = glm::length(toward);
    // With both at the same spot the direction becomes zero, which avoids a division by zero; the
    // lunge then plays in place.
    toward = length > 1e-6f ? toward / length : Vector3(0.0f);
    const auto move = [this](Vector3 p) { set_position(p); };
    engine::TweenHandle tw = create_tween();
    // Out in 0.35 s, the hit, then back in 0.455 s: about 0.8 s in all, well inside the 2.4 s
    // interval, so lunges do not overlap.
    tw->to(move, rest_position_, rest_position_ + toward * LUNGE_DISTANCE, ATTACK_TELEGRAPH);
    // The target may be freed and the creature defeated while the tween runs, so both are tested
    // at the moment of impact.
    tw->callback([this, target = engine::weak(prince)] {
        if (defeated_) return;
        if (auto* hit = dynamic_cast<TakesHits*>(target.get())) hit->take_hit(LUNGE_DAMAGE);
    });
    tw->to(move, rest_position_ + toward * LUNGE_DISTANCE, rest_position_, ATTACK_TELEGRAPH * 1.3);
}

void CreatureB::take_hit(double amount) {
    if (defeated_) return;
    if (Health* health = health_.get()) health->take_damage(amount);
    if (material_) {
        engine::TweenHandle flash = create_tween();
        const auto paint = [material = material_](engine::Color c) { material->albedo_color = c; };
        // Starts from the present colour but returns to the recorded one, so a hit during a flash
        // cannot leave the mesh whitish.
        flash->to(paint, material_->albedo_color, engine::Color{1, 1, 1, 1}, FLASH_IN_SECONDS);
        flash->to(paint, engine::Color{1, 1, 1, 1}, rest_color_, FLASH_OUT_SECONDS);
    }
    engine::TweenHandle squash = create_tween();
    const auto read = [this] { return scale(); };
    const auto write = [this](Vector3 s) { set_scale(s); };
    squash->to(read, write, rest_scale_ * Vector3(1.2f, 0.8f, 1.2f), SQUASH_IN_SECONDS);
    squash->to(read, write, rest_scale_, SQUASH_OUT_SECONDS);
}

void CreatureB::die() {
    defeated_ = true;
    engine::TweenHandle tw = fall_over(*this, PI / 2);
    tw->parallel();  // sinking while it turns
    tw->to([this] { return position().y; },
           [this](float y) {
               Vector3 p = position();
               p.y = y;
               set_position(p);
           },
           rest_position_.y - 0.4f, FALL_SECONDS);
}

}  // namespace vostrel
