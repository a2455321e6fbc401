// The study itself: the walk to the windmill, the climb, the reading at the desk. Every frame loop keeps
// the time it ran past its end and hands it to the next one, so a sequence of moves keeps its length to a
// frame; a skip or a cancel drops that carry.
#include "game/ranch_menus/study_director.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/ranch_menus/ranch_world_adapter.hpp"
#include "game/ranch_menus/study_book.hpp"
#include "game/ranch_menus/study_reading_pose.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

// Yaw 0 faces +x, and height is ignored: (1, 0, 0) gives 0, and (0, 0, -1) gives pi / 2.
float yaw_of(Vector3 dir) { return -std::atan2(dir.z, dir.x); }
float flat_len(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

StudyDirector::StudyDirector() : RanchStudyDirector("StudyDirector") {}

StudyDirector::~StudyDirector() = default;

// Ask again after every co_await instead of keeping the pointer: it turns null once the monster's
// node is gone.
RanchActor* StudyDirector::actor() const {
    const StudySnapshot* s = rig.state.get();
    return s != nullptr ? s->live_actor() : nullptr;
}

// `p` is in the stage's own space. Without a stage it is a plain offset from the windmill, with no
// rotation.
Vector3 StudyDirector::stage_point(Vector3 p) const {
    engine::Node3D* st = stage();
    return st != nullptr ? st->to_global(p) : RanchWorld::WINDMILL_POS + p;
}

void StudyDirector::unhandled_input(engine::InputEvent& event) {
    if (event.type != engine::InputEventType::KEY || !event.pressed || event.echo) return;
    using engine::Key;
    // The key only sets a flag; the running loop sees it through stopped() at its next check and
    // the later sections are passed over.
    if (event.key == Key::ENTER || event.key == Key::KP_ENTER || event.key == Key::SPACE || event.key == Key::ESCAPE) {
        skipped = true;
        event.set_handled();
    }
}

// `rig.state` is empty until run() has copied a rig, so a director that never ran undoes nothing.
void StudyDirector::exit_tree() {
    // Freed before the study ended (the scene left mid-vignette): undo the loft now.
    if (!completed && rig.state) restore(rig.state->live_ranch(), rig);
}

void StudyDirector::set_phase(const std::string& name) {
    if (cancelled) return;
    phase = name;
    rig.phase = name;
    phases.push_back(name);
    // `rig` is a copy of the caller's rig, so the phase has to be written to both.
    if (data_ != nullptr) data_->phase = name;
    const std::optional<std::string> review = engine::env().get("STUDY_REVIEW_OUT");
    if (review && !review->empty()) {
        const RanchActor* a = actor();
        const Vector3 p = a != nullptr ? const_cast<RanchActor*>(a)->node()->global_position() : Vector3(0);
        std::printf("%s\n", engine::strf("STUDY PHASE %s at (%.2f, %.2f, %.2f)", name.c_str(), p.x, p.y, p.z).c_str());
        std::fflush(stdout);
    }
}

// Cuts straight to the new view. After a cancel the camera is left alone, so a late shot cannot
// overwrite what the undo step put back.
void StudyDirector::shot(Vector3 at, Vector3 look, float fov) {
    if (cancelled) return;
    engine::Camera3D* cam = camera.get();
    if (cam == nullptr) return;
    cam->set_global_transform(engine::Transform3D(engine::Basis(1.0f), at).looking_at(look));
    cam->fov = fov;
}

double StudyDirector::frame_time() const { return tree() != nullptr ? tree()->game_delta() : 0.0; }

// With frames of 0.1 s a wait of 0.25 s ends at 0.3 and hands on 0.05, so the next loop starts at
// 0.05. A carry that already covers `seconds` ends the wait without a frame.
engine::Task StudyDirector::wait(double seconds) {
    double t = take_carry();
    while (t < seconds && !stopped()) {
        co_await engine::next_frame();
        t += frame_time();
    }
    keep_carry(t - seconds);
}

void StudyDirector::face(Vector3 dir) {
    RanchActor* a = actor();
    // A direction with almost no flat length has no usable yaw, so the heading stays as it is.
    if (a == nullptr || flat_len(dir) <= 0.001f) return;
    engine::Node3D* n = a->node();
    const Vector3 r = n->rotation();
    n->set_rotation(Vector3(r.x, yaw_of(dir), r.z));
}

engine::Task StudyDirector::turn(Vector3 dir, double seconds) {
    RanchActor* a = actor();
    // Returns before take_carry(), so a turn that is not needed leaves the carry for the next
    // loop.
    if (stopped() || a == nullptr || flat_len(dir) <= 0.001f) co_return;
    const engine::Weak<engine::Node3D> node = a->node();
    const float from = a->node()->rotation().y;
    const float to = yaw_of(dir);
    double t = take_carry();
    while (t < seconds && !stopped()) {
        co_await engine::next_frame();
        t += frame_time();
        engine::Node3D* n = node.get();
        // The node may have been freed during the frame, so it is fetched again. A cancel returns
        // before the write, which leaves the pose to the undo step.
        if (n == nullptr || cancelled) co_return;
        const float k = static_cast<float>(engine::smoothstep(0.0, 1.0, t / seconds));
        const Vector3 r = n->rotation();
        n->set_rotation(Vector3(r.x, engine::lerp_angle(from, to, k), r.z));
    }
    keep_carry(t - seconds);
}

void StudyDirector::play_walk() {
    if (cancelled) return;
    RanchActor* a = actor();
    engine::AnimationPlayer* ap = a != nullptr ? a->anim() : nullptr;
    if (ap == nullptr || !ap->has_animation("walk")) return;
    // Reset so that `walk_rate` alone sets the pace, whatever scale was left on the player.
    ap->speed_scale = 1.0;
    ap->play("walk", 0.18, walk_rate);
}

void StudyDirector::idle() {
    if (cancelled) return;
    RanchActor* a = actor();
    engine::AnimationPlayer* ap = a != nullptr ? a->anim() : nullptr;
    if (ap == nullptr || !ap->has_animation("idle")) return;
    ap->speed_scale = 1.0;
    ap->play("idle", 0.2);
}

// Turns first, then moves in a straight line, so the whole takes about 0.22 s longer than
// `seconds` when a turn is needed. A skip leaves the monster where it stands; the final snap to
// `to` is for a walk that ran its full time.
engine::Task StudyDirector::walk(Vector3 to, double seconds) {
    RanchActor* a = actor();
    if (stopped() || a == nullptr) co_return;
    const engine::Weak<engine::Node3D> node = a->node();
    co_await engine::until(turn(to - a->node()->global_position(), 0.22));
    engine::Node3D* n = node.get();
    if (n == nullptr || stopped()) {
        idle();
        co_return;
    }
    play_walk();
    const Vector3 from = n->global_position();
    double t = take_carry();
    while (t < seconds && !stopped()) {
        co_await engine::next_frame();
        t += frame_time();
        n = node.get();
        if (n == nullptr || cancelled) co_return;
        // The last frame usually runs past `seconds`; without the min the monster would overshoot
        // `to`.
        n->set_global_position(from + (to - from) * static_cast<float>(std::min(t / seconds, 1.0)));
    }
    if (!stopped()) {
        if (engine::Node3D* m = node.get()) m->set_global_position(to);
        keep_carry(t - seconds);
    }
    idle();
}

// The route is taken by value so that the coroutine owns its points across every co_await.
engine::Task StudyDirector::stairs(std::vector<Vector3> route) {
    RanchActor* a = actor();
    if (stopped() || a == nullptr || route.empty()) co_return;
    const engine::Weak<engine::Node3D> node = a->node();
    co_await engine::until(turn(stage_point(route.front()) - a->node()->global_position(), 0.32));
    if (node.get() == nullptr || stopped()) {
        idle();
        co_return;
    }
    play_walk();
    // Seconds for each point of the route: 12 points take 2.46 s. The carry passes from tread to
    // tread, so long frames do not stretch the climb.
    constexpr double STEP = 0.205;
    for (const Vector3& local : route) {
        if (stopped()) break;
        const Vector3 tread = stage_point(local);
        engine::Node3D* n = node.get();
        if (n == nullptr) co_return;
        face(tread - n->global_position());
        const Vector3 from = n->global_position();
        double t = take_carry();
        while (t < STEP && !stopped()) {
            co_await engine::next_frame();
            t += frame_time();
            n = node.get();
            if (n == nullptr || cancelled) co_return;
            const float k = static_cast<float>(std::min(t / STEP, 1.0));
            Vector3 p = from + (tread - from) * k;
            // Height runs ahead of the forward move: at k = 0.32 half the rise is done, and from k
            // = 0.64 the monster is level with the tread, so it does not cut through the step's
            // edge.
            p.y = from.y + (tread.y - from.y) * static_cast<float>(engine::smoothstep(0.0, 0.64, k));
            n->set_global_position(p);
        }
        if (stopped()) break;
        if (engine::Node3D* m = node.get()) m->set_global_position(tread);
        keep_carry(t - STEP);
    }
    idle();
}

float StudyDirector::roll() const {
    RanchActor* a = actor();
    return a != nullptr ? a->node()->rotation().z : 0.0f;
}

void StudyDirector::set_roll(float z) {
    RanchActor* a = actor();
    if (a == nullptr) return;
    engine::Node3D* n = a->node();
    const Vector3 r = n->rotation();
    n->set_rotation(Vector3(r.x, r.y, z));
}

engine::Task StudyDirector::nod(float base) {
    double t = take_carry();
    constexpr double SECS = 1.05;
    // A skip lets the nod finish; only a cancel ends it early.
    while (t < SECS && !cancelled) {
        co_await engine::next_frame();
        t += frame_time();
        if (cancelled) co_return;
        // Half a sine wave: the roll leaves `base`, is 0.055 rad below it at 0.525 s and comes
        // back. The min stops the last frame from swinging past `base`.
        set_roll(base - 0.055f * static_cast<float>(std::sin(engine::PI * std::min(t, SECS) / SECS)));
    }
    set_roll(base);
    keep_carry(t - SECS);
}

engine::Task StudyDirector::run(Ranch& ranch, RanchStudyRig& data, bool is_hard, bool succeeded) {
    auto* rig = dynamic_cast<StudyRig*>(&data);
    if (rig == nullptr) co_return;
    // Kept in a member because `farm` points at it after this call has ended.
    own_world_ = std::make_unique<RanchWorldAdapter>(ranch);
    co_await engine::until(run(*own_world_, *rig, is_hard, succeeded));
}

engine::Task StudyDirector::run(RanchWorld& ranch, StudyRig& data, bool is_hard, bool succeeded) {
    farm = &ranch;
    data_ = &data;
    // Handles and routes are copied while the snapshot is shared. What the caller must see later,
    // the phase and the reading pose, is written to `data` as well.
    rig = data;
    const StudySnapshot* snap = rig.state.get();
    if (snap != nullptr) {
        monster = snap->monster;
        camera = snap->camera;
    }
    walk_rate = is_hard ? 1.15 : 1.0;
    if (RanchActor* a = actor()) a->drill("", 1.0);
    ranch.set_scene_busy(true);
    ranch.release_camera();
    const float T = rig.top_floor;
    const float h = rig.height;
    const Vector3 W = RanchWorld::WINDMILL_POS;

    // 2. The approach.
    const Vector3 door = W + Vector3(0, 0.1f, 6.05f);
    if (RanchActor* a = actor()) {
        engine::Node3D* n = a->node();
        const Vector3 d = n->global_position() - door;
        const float dist = flat_len(d);
        // Shortens a long approach: from 30 units away the offset is halved to 15, which at 4.5
        // units a second takes 3.33 s, within the 3.5 s cap below. The monster also takes the
        // door's height.
        if (dist > 15.0f) n->set_global_position(door + Vector3(d.x, 0, d.z) * (15.0f / dist));
    }
    shot(W + Vector3(15.5f, 6.4f, 22.0f), W + Vector3(1.0f, 4.3f, 4.0f), 58.0f);
    set_phase("approach");
    {
        RanchActor* a = actor();
        const float dist = a != nullptr ? flat_len(a->node()->global_position() - door) : 0.0f;
        // 9 units take 2 s; under 5.4 units the walk still takes 1.2 s.
        co_await engine::until(walk(door, std::clamp(dist / 4.5, 1.2, 3.5)));
    }
    co_await engine::until(wait(0.25));

    // 3. Into the tower and up the first flight.
    if (!stopped()) {
        // There is no co_await from here to the shot below, so the swap of tower and stage, the
        // monster's jump inside and the camera cut all fall in one frame.
        if (snap != nullptr)
            if (engine::Node3D* tower = snap->tower.get()) tower->hide();
        if (engine::Node3D* st = stage()) st->show();
        if (RanchActor* a = actor()) a->node()->set_global_position(stage_point(rig.entry));
        set_phase("tower_entry");
        shot(stage_point(Vector3(3.3f, 3.95f, 4.2f)), stage_point(Vector3(-3.1f, 4.1f, 0)), 68.0f);
        co_await engine::until(walk(stage_point(rig.stair_start), 0.9));
        // set_phase() is held back by a cancel only, so after a skip during the walk above this
        // phase is still recorded, while the climb returns at once.
        set_phase("lower_stairs");
        co_await engine::until(stairs(rig.routes[0]));
        co_await engine::until(wait(0.28));
    }
    // 4. The middle landing.
    if (!stopped()) {
        set_phase("middle_landing");
        shot(stage_point(Vector3(-3.6f, 8.9f, 3.3f)), stage_point(Vector3(0, 8.5f, -2.6f)), 70.0f);
        co_await engine::until(wait(0.25));
        co_await engine::until(stairs(rig.routes[1]));
        co_await engine::until(wait(0.25));
    }
    // 5. The upper stairs.
    if (!stopped()) {
        set_phase("upper_stairs");
        shot(stage_point(Vector3(1.95f, 11.7f, -4.45f)), stage_point(Vector3(3.1f, 12.8f, -0.1f)), 66.0f);
        co_await engine::until(stairs(rig.routes[2]));
        co_await engine::until(wait(0.25));
    }
    // 6. To the desk, and 7. the readings.
    if (!stopped()) {
        set_phase("nook_reveal");
        // Heights are the loft floor plus shares of `h`, so the framing follows the monster's
        // size.
        shot(stage_point(Vector3(-3.9f, T + 0.78f * h, 3.6f)), stage_point(Vector3(-0.05f, T + 0.46f * h, -0.35f)), 64.0f);
        co_await engine::until(walk(stage_point(Vector3(2.8f, T, 3.25f)), 0.3));
        co_await engine::until(walk(stage_point(Vector3(-0.35f, T, 3.25f)), 0.85));
        co_await engine::until(walk(stage_point(rig.seat), 0.55));
        co_await engine::until(turn(Vector3(0, 0, -1), 0.35));
        idle();
        co_await engine::until(wait(0.55));
        if (!stopped()) {
            RanchActor* a = actor();
            StudyBook* book = rig.book.get();
            if (a != nullptr && book != nullptr) {
                rig.reading_pose = StudyReadingPose::attach(*a, book);
                data.reading_pose = rig.reading_pose;
            }
            set_phase("reading");
        }
        // A page turns between readings: two turns normally, three on hard. A failed drill gets
        // one, as it dozes off after the second nod and leaves the loop.
        const int readings = is_hard ? 4 : 3;
        for (int p = 0; p < readings; ++p) {
            if (stopped()) break;
            co_await engine::until(nod(roll()));
            if (cancelled) break;
            if (!succeeded && p == 1) {
                set_phase("dozing");
                set_roll(-0.085f);
                co_await engine::until(wait(1.0));
                // Checked before the roll is levelled, so that a cancelled study writes nothing
                // more to the actor.
                if (cancelled) break;
                set_roll(0.0f);
                break;
            }
            if (p < readings - 1) {
                set_phase("page_turn");
                // Not awaited: the 0.67 s wait outlasts the 0.64 s turn, and a skip can end that
                // wait without staying for the leaf.
                if (StudyBook* book = rig.book.get()) book->turn_page();
                co_await engine::until(wait(0.67));
                if (stopped()) break;
                shot(stage_point(Vector3(-2.2f, T + 0.84f * h, -2.25f)), stage_point(Vector3(-0.35f, T + 0.57f * h, 0.35f)),
                     51.0f);
                set_phase("reading");
            }
        }
        // 8.
        set_phase(succeeded ? "study_complete" : "study_failed");
        // A skip inside this section still records the outcome above, and then this wait ends at
        // once. A skip before the section records no outcome.
        co_await engine::until(wait(0.6));
    }
    // 9. The end.
    if (cancelled) {
        // Set on a cancel too, so exit_tree() does not start the undo itself. The actor's pose is
        // left as it is.
        completed = true;
        co_return;
    }
    // A study played to its end and a skipped one both pass here, so either way the monster ends
    // level and idle, wherever it had got to.
    set_roll(0.0f);
    idle();
    if (RanchActor* a = actor()) a->hold_still();
    completed = true;
}

}  // namespace vostrel
