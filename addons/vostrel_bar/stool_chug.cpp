/*
 * Plays the mug's motion as one tween: lift, tip, hold, tip back and lower, 2.4 seconds in all
 * (0.45 + 0.35 + 0.8 + 0.35 + 0.45). The mug is held weakly throughout, so it may be freed while
 * the chug runs.
 */
#include "addons/vostrel_bar/stool_chug.hpp"

#include "addons/vostrel_bar/bar_host.hpp"

namespace vostrel {

StoolChug::StoolChug() : Node3D("StoolChug") {}

void StoolChug::start(engine::Node3D* actor, engine::Node3D* drink) {
    // done_ is never reset, so one object plays one chug; a cancel() before the start uses it up
    // as well.
    if (running_ || done_ || drink == nullptr) return;
    running_ = true;
    drink_ = engine::Weak<engine::Node3D>(drink);
    const engine::Vector3 rest = drink->position();
    const engine::Vector3 rest_rot = drink->rotation();
    engine::Vector3 lips = rest + engine::Vector3(0, 0.9f, 0.25f);
    if (actor != nullptr) {
        const double head = actor->meta(HEAD_META, 1.2).to_real();
        const engine::Vector3 seat = actor->position();
        // The lips lie 55% of the way from the mug to the seat, at 85% of head height: with the
        // default 1.2 that is 1.02 above the actor's origin.
        lips = engine::Vector3(rest.x + (seat.x - rest.x) * 0.55f, seat.y + static_cast<float>(head) * 0.85f,
                               rest.z + (seat.z - rest.z) * 0.55f);
    }
    engine::Weak<engine::Node3D> mug(drink);
    const auto set_pos = [mug](engine::Vector3 p) {
        if (engine::Node3D* m = mug.get()) m->set_position(p);
    };
    const auto set_tip = [mug, rest_rot](float a) {
        if (engine::Node3D* m = mug.get()) m->set_rotation(rest_rot + engine::Vector3(0, 0, a));
    };
    tween_ = create_tween().bind(drink);
    tween_->to(set_pos, rest, lips, LIFT_SECS).ease(engine::Trans::SINE, engine::Ease::OUT);
    tween_->to(set_tip, 0.0f, TIP_ANGLE, TIP_SECS).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    tween_->interval(GULP_SECS);
    // Emptied while still tipped, so the mug comes down already drunk.
    tween_->callback([this] { empty_mug(); });
    tween_->to(set_tip, TIP_ANGLE, 0.0f, TIP_SECS).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    tween_->to(set_pos, lips, rest, LOWER_SECS).ease(engine::Trans::SINE, engine::Ease::IN);
    tween_->callback([this] {
        running_ = false;
        done_ = true;
        finished.emit();
    });
}

void StoolChug::cancel() {
    tween_.kill();
    running_ = false;
    done_ = true;
}

void StoolChug::empty_mug() {
    engine::Node3D* mug = drink_.get();
    if (mug == nullptr) return;
    // The nearest BarStage among the ancestors does the emptying. With none, the mug keeps its
    // look and the motion goes on.
    for (engine::Node* up = parent(); up != nullptr; up = up->parent())
        if (auto* stage = dynamic_cast<BarStage*>(up)) {
            stage->empty_house_mug(*mug);
            return;
        }
}

}  // namespace vostrel
