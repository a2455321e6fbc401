/*
 * Carries the menus' and directors' calls over to the real Ranch and its RanchMonster. Both
 * adapters hold handles that may turn null when the node goes away, so the handle is read again on
 * each call: an action then does nothing, and a query answers null, none or a plain default. The
 * actor adapter is made when the monster is first asked for and kept by the world adapter. The
 * awaitable activities run in the ranch itself, and the tasks here wait for them to finish.
 */
#include "game/ranch_menus/ranch_world_adapter.hpp"

#include <cmath>

#include "engine/scene3d/camera3d.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_monster.hpp"

namespace vostrel {

RanchMonsterActor::RanchMonsterActor(RanchMonster& monster) : monster_(&monster) {}

// Null once the monster is gone. RanchWorldAdapter::monster() compares this pointer with the
// current child to tell whether its kept actor still fits.
RanchMonster* RanchMonsterActor::monster() const { return monster_.get(); }

engine::Node3D* RanchMonsterActor::node() { return monster_.get(); }

// Null has two causes here: the monster is gone, or it stands without a body. Callers cannot tell
// them apart from this answer.
engine::Node3D* RanchMonsterActor::model() {
    RanchMonster* m = monster_.get();
    return m != nullptr ? m->model : nullptr;
}

engine::AnimationPlayer* RanchMonsterActor::anim() {
    RanchMonster* m = monster_.get();
    return m != nullptr ? m->anim : nullptr;
}

// A missing monster gives no value instead of 0, so a caller can tell "unknown" from a measured
// height.
std::optional<float> RanchMonsterActor::height() const {
    const RanchMonster* m = monster_.get();
    if (m == nullptr) return std::nullopt;
    return static_cast<float>(m->height());
}

void RanchMonsterActor::hold_still() {
    if (RanchMonster* m = monster_.get()) m->hold_still();
}

void RanchMonsterActor::goto_mark(engine::Vector3 p, std::optional<engine::Vector3> look_from, double pace) {
    if (RanchMonster* m = monster_.get()) m->goto_mark(p, look_from, pace);
}

void RanchMonsterActor::release_mark() {
    if (RanchMonster* m = monster_.get()) m->release_mark();
}

void RanchMonsterActor::rest_idle() {
    if (RanchMonster* m = monster_.get()) m->rest_idle();
}

void RanchMonsterActor::drill(const std::string& clip, double speed) {
    if (RanchMonster* m = monster_.get()) m->drill(clip, speed);
}

void RanchMonsterActor::drill_end() {
    if (RanchMonster* m = monster_.get()) m->drill_end();
}

void RanchMonsterActor::refresh_peak_aura() {
    if (RanchMonster* m = monster_.get()) m->refresh_peak_aura();
}

// Copies the brain field by field, the route included, so later walking does not alter the
// snapshot. A field added to the brain has to be added to ActorBrain, here and in restore_brain,
// or it is lost on the way.
ActorBrain RanchMonsterActor::brain_snapshot() const {
    const RanchMonster* m = monster_.get();
    if (m == nullptr) return {};
    const RanchMonsterBrain& b = m->brain;
    ActorBrain out;
    out.target = b.target;
    out.route = b.route;
    // "No route target" travels as an infinite point, so that any target differs from it.
    out.route_target = b.route_target.value_or(engine::Vector3(INFINITY));
    out.face_mark = b.face_mark;
    out.mark_pace = b.mark_pace;
    out.drilling = b.drilling;
    out.drill_clip = b.drill_clip;
    out.drill_speed = b.drill_speed;
    out.scripted = b.scripted;
    out.travel_speed = b.travel_speed;
    out.moving = b.moving;
    out.walk_phase = b.walk_phase;
    return out;
}

// The counterpart of brain_snapshot: it overwrites every field that the snapshot carries, and does
// nothing when the monster is gone.
void RanchMonsterActor::restore_brain(const ActorBrain& in) {
    RanchMonster* m = monster_.get();
    if (m == nullptr) return;
    RanchMonsterBrain& b = m->brain;
    b.target = in.target;
    b.route = in.route;
    if (std::isfinite(in.route_target.x)) b.route_target = in.route_target;
    else b.route_target.reset();
    b.face_mark = in.face_mark;
    b.mark_pace = in.mark_pace;
    b.drilling = in.drilling;
    b.drill_clip = in.drill_clip;
    b.drill_speed = in.drill_speed;
    b.scripted = in.scripted;
    b.travel_speed = in.travel_speed;
    b.moving = in.moving;
    b.walk_phase = in.walk_phase;
}

RanchWorldAdapter::RanchWorldAdapter(Ranch& ranch) : ranch_(&ranch) {}

engine::Node3D* RanchWorldAdapter::root() { return ranch_.get(); }

engine::Camera3D* RanchWorldAdapter::camera() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->camera() : nullptr;
}

// Looks the child up by name on each call, so a replaced monster is found. The pointer returned
// for a RanchMonster belongs to this adapter and dies when the actor is rebuilt for another
// monster; ask again instead of keeping it.
RanchActor* RanchWorldAdapter::monster() {
    Ranch* r = ranch_.get();
    if (r == nullptr) return nullptr;
    engine::Node* child = r->find_child("Monster", engine::NameMatch::EXACT, false);
    if (auto* own = dynamic_cast<RanchMonster*>(child)) {
        // The actor is reused while it still wraps this same monster, so repeated calls return the
        // same pointer. A wrapper whose monster is gone reports null, differs from `own` and is
        // replaced.
        if (!actor_ || actor_->monster() != own) actor_ = std::make_unique<RanchMonsterActor>(*own);
        return actor_.get();
    }
    // A child that is itself a RanchActor is passed on unwrapped. No child, or one of another
    // type, gives null.
    return dynamic_cast<RanchActor*>(child);
}

engine::Node3D* RanchWorldAdapter::windmill() {
    Ranch* r = ranch_.get();
    if (r == nullptr) return nullptr;
    // The cast gives null both when no such child exists and when the child is not a 3D node.
    return dynamic_cast<engine::Node3D*>(r->find_child("Windmill", engine::NameMatch::EXACT, false));
}

engine::Node3D* RanchWorldAdapter::barn_root() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->barn_root() : nullptr;
}

engine::Node3D* RanchWorldAdapter::house_root() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->house_root() : nullptr;
}

// The material is shared, so a caller holding it keeps it alive even after the ranch is gone.
std::shared_ptr<engine::StandardMaterial> RanchWorldAdapter::wood_mat() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->wood_mat() : nullptr;
}

std::shared_ptr<engine::StandardMaterial> RanchWorldAdapter::wood_dark_mat() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->wood_dark_mat() : nullptr;
}

std::shared_ptr<engine::StandardMaterial> RanchWorldAdapter::stone_mat() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->stone_mat() : nullptr;
}

// A ranch that is gone counts as not busy.
bool RanchWorldAdapter::is_scene_busy() const {
    const Ranch* r = ranch_.get();
    return r != nullptr && r->is_scene_busy();
}

void RanchWorldAdapter::set_scene_busy(bool busy) {
    if (Ranch* r = ranch_.get()) r->set_scene_busy(busy);
}

void RanchWorldAdapter::apply_season() {
    if (Ranch* r = ranch_.get()) r->apply_season();
}

void RanchWorldAdapter::set_time(const std::string& name) {
    if (Ranch* r = ranch_.get()) r->set_time(name);
}

void RanchWorldAdapter::follow_clock(double seconds) {
    if (Ranch* r = ranch_.get()) r->follow_clock(seconds);
}

void RanchWorldAdapter::rebuild_buildings() {
    if (Ranch* r = ranch_.get()) r->rebuild_buildings();
}

}  // namespace vostrel

namespace vostrel {

std::string RanchWorldAdapter::cam_mode() const {
    const Ranch* r = ranch_.get();
    return r != nullptr ? r->cam_mode() : std::string();
}

// Writes the camera's mode field directly, whereas set_camera_mode calls the ranch's own method.
void RanchWorldAdapter::set_cam_mode(const std::string& mode) {
    if (Ranch* r = ranch_.get()) r->cam().mode = mode;
}

void RanchWorldAdapter::set_camera_mode(const std::string& mode) {
    if (Ranch* r = ranch_.get()) r->set_camera_mode(mode);
}

void RanchWorldAdapter::release_camera() {
    if (Ranch* r = ranch_.get()) r->release_camera();
}

engine::Node3D* RanchWorldAdapter::build_food_prop(const std::string& food, engine::Node3D& parent) {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->build_food_prop(food, parent) : nullptr;
}

void RanchWorldAdapter::hide_food_prop() {
    if (Ranch* r = ranch_.get()) r->hide_food_prop();
}

void RanchWorldAdapter::feeding_view(bool active) {
    if (Ranch* r = ranch_.get()) r->feeding_view(active);
}

void RanchWorldAdapter::training_view(bool active) {
    if (Ranch* r = ranch_.get()) r->training_view(active);
}

// ---- the staged activities: the ranch's own, awaited by the caller ----

void RanchWorldAdapter::barn_lamp_on(bool on, double secs, double energy) {
    if (Ranch* r = ranch_.get()) r->barn_lamp_on(on, secs, energy);
}

engine::Task RanchWorldAdapter::rest_live(engine::Node& caller, bool resumed, std::shared_ptr<std::string> answer) {
    (void)caller;
    // The task keeps its own copy of the handle, so that after the wait it need not reach back
    // into the adapter, which may be gone by then.
    engine::Weak<Ranch> ranch = ranch_;
    if (Ranch* r = ranch.get()) co_await engine::until(r->rest_live(resumed));
    // The handle is read again because the ranch can be freed during the nap; the pointer from
    // before the wait must not be used here.
    const Ranch* r = ranch.get();
    // With no ranch left the answer is "wake", the same as RanchWorld's default. The caller may
    // also pass no place for an answer.
    if (answer) *answer = r != nullptr ? r->rest_answer() : std::string("wake");
}

engine::Task RanchWorldAdapter::training_select_begin(engine::Node& caller) {
    (void)caller;
    // Nothing touches the ranch after the wait, so one reading of the handle is enough. Without a
    // ranch the task ends at once.
    if (Ranch* r = ranch_.get()) co_await engine::until(r->training_select_begin());
}

void RanchWorldAdapter::training_select_confirm(const std::string& stat) {
    if (Ranch* r = ranch_.get()) r->training_select_confirm(stat);
}

void RanchWorldAdapter::training_select_end() {
    if (Ranch* r = ranch_.get()) r->training_select_end();
}

void RanchWorldAdapter::training_select_cancel() {
    if (Ranch* r = ranch_.get()) r->training_select_cancel();
}

void RanchWorldAdapter::training_scene_begin(const std::string& stat) {
    if (Ranch* r = ranch_.get()) r->training_scene_begin(stat);
}

// `stat` comes by value, so the text lives in the task for as long as the vignette is awaited.
engine::Task RanchWorldAdapter::training_vignette(engine::Node& caller, std::string stat, bool hard, bool ok) {
    (void)caller;
    if (Ranch* r = ranch_.get()) co_await engine::until(r->training_vignette(stat, hard, ok));
}

// Closing the training scene after the ranch has gone is harmless: the call is dropped.
void RanchWorldAdapter::training_scene_end() {
    if (Ranch* r = ranch_.get()) r->training_scene_end();
}

}  // namespace vostrel
