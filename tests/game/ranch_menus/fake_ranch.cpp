/*
 * Turns each director call into a line of text and then applies the few state changes a director
 * can observe, such as the busy flag, the camera mode or the actor's brain. Actor and ranch keep
 * separate lists, so the order of calls is known within each but not between the two. A walk is
 * split in two: goto_mark() stores the target, and process() moves the actor frame by frame until
 * it arrives and drops the mark. The awaitable operations log first and then wait for a time the
 * test can set.
 */
#include "tests/game/ranch_menus/fake_ranch.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"

namespace vostrel::fake {

namespace {

std::string flag(bool b) { return b ? "true" : "false"; }

// %g drops trailing zeros and keeps six significant digits, so 3.0 is logged as "3" and 0.6 as
// "0.6". Expected strings in tests must be written the same way.
std::string number(double v) { return engine::strf("%g", v); }

std::unique_ptr<engine::Node3D> named(const std::string& name) {
    auto node = std::make_unique<engine::Node3D>();
    node->set_name(name);
    return node;
}

}  // namespace

// ---- actor ----

FakeActor::FakeActor(bool with_body) {
    // FakeRanch::monster() finds the actor by this name.
    set_name("Monster");
    // Without a body, body_ stays null and so does model().
    if (with_body) body_ = add_child(named("Body"));
}

// Dropping the mark is what ends the walk, since process() does nothing without one. The brain
// stays scripted, unlike after release_mark(), and keeps its last target and pace.
void FakeActor::hold_still() {
    calls.push_back("hold_still()");
    mark_.reset();
    brain.scripted = true;
    brain.moving = false;
}

void FakeActor::goto_mark(engine::Vector3 p, std::optional<engine::Vector3> look_from, double pace) {
    // The look point is logged as "look" or "none", without its coordinates: a plain walk to (1,
    // 0, 2) reads "goto_mark(1, 0, 2, none, 1)".
    calls.push_back(engine::strf("goto_mark(%g, %g, %g, %s, %g)", p.x, p.y, p.z, look_from ? "look" : "none", pace));
    mark_ = p;
    // Overwritten even when empty, so a look point from an earlier walk cannot turn the actor at
    // the end of this one.
    look_from_ = look_from;
    brain.scripted = true;
    brain.mark_pace = pace;
    brain.target = p;
    brain.face_mark = look_from;
    brain.moving = true;
}

void FakeActor::release_mark() {
    calls.push_back("release_mark()");
    mark_.reset();
    brain.scripted = false;
    brain.mark_pace = 1.0;
    brain.face_mark.reset();
    brain.moving = false;
}

void FakeActor::rest_idle() {
    calls.push_back("rest_idle()");
    mark_.reset();
    brain.scripted = true;
    brain.drilling = false;
    brain.moving = false;
    // Keeps the yaw and clears the other two angles, so a tilted actor stands upright but faces
    // the same way.
    engine::Vector3 r = rotation();
    set_rotation(engine::Vector3(0.0f, r.y, 0.0f));
}

void FakeActor::drill(const std::string& clip, double speed) {
    calls.push_back(engine::strf("drill(%s, %g)", clip.c_str(), speed));
    // A drill cancels a walk in progress, so process() does not move or turn the actor during the
    // clip.
    mark_.reset();
    brain.drilling = true;
    brain.drill_clip = clip;
    brain.drill_speed = speed;
    brain.moving = false;
}

void FakeActor::drill_end() {
    calls.push_back("drill_end()");
    brain.drilling = false;
}

void FakeActor::refresh_peak_aura() { calls.push_back("refresh_peak_aura()"); }

void FakeActor::restore_brain(const ActorBrain& value) {
    calls.push_back("restore_brain()");
    // Replaces the brain alone. The mark is kept, so a walk under way goes on at the restored
    // pace.
    brain = value;
}

void FakeActor::process(double delta) {
    if (!mark_) return;
    // 5.5 units a second at pace 1, which is about 0.092 units in a frame of 1/60 s.
    const double speed = 5.5 * brain.mark_pace;
    engine::Vector3 to = *mark_ - position();
    // Distance is measured on the ground plane; the actor keeps its own height whatever the mark's
    // y is.
    to.y = 0.0f;
    const float dist = std::sqrt(to.x * to.x + to.z * to.z);
    const float step = static_cast<float>(speed * delta);
    // An actor already on its mark has distance 0, and the divisions below would give NaN.
    if (dist > 0.0f) {
        engine::Vector3 p = position();
        // Capped at the distance left, so a long frame lands on the mark instead of passing it.
        const float move = std::min(step, dist);
        p.x += to.x / dist * move;
        p.z += to.z / dist * move;
        set_position(p);
        // Yaw 0 faces +X.
        set_rotation(engine::Vector3(rotation().x, std::atan2(-to.z, to.x), rotation().z));
    }
    // Measured again after the move, so arrival is noticed in the same frame. The actor may stop
    // up to 0.15 short of the mark.
    engine::Vector3 left = *mark_ - position();
    if (std::sqrt(left.x * left.x + left.z * left.z) <= 0.15f) {
        mark_.reset();
        brain.moving = false;
        if (look_from_) {
            const engine::Vector3 d = *look_from_ - position();
            // With the actor exactly on the look point there is no direction, and atan2 of zeros
            // would swing it round to yaw 0.
            if (d.x != 0.0f || d.z != 0.0f)
                set_rotation(engine::Vector3(rotation().x, std::atan2(-d.z, d.x), rotation().z));
        }
    }
}

// ---- ranch ----

FakeRanch::FakeRanch() {
    set_name("Ranch");
    auto cam = std::make_unique<engine::Camera3D>();
    cam->set_name("Camera");
    camera_ = add_child(std::move(cam));
    barn_ = add_child(named("Barn"));
    barn_->add_child(named("RestDoorLeft"))->set_position(engine::Vector3(0.7f, 0.0f, BARN_FRONT_Z));
    barn_->add_child(named("RestDoorRight"))->set_position(engine::Vector3(2.1f, 0.0f, BARN_FRONT_Z));
    house_ = add_child(named("House"));
    windmill_ = add_child(named("Windmill"));
    windmill_->set_position(WINDMILL_POS);
    // Made once and handed out as shared pointers, so all users of a material hold the same
    // object.
    wood_ = std::make_shared<engine::StandardMaterial>();
    wood_dark_ = std::make_shared<engine::StandardMaterial>();
    stone_ = std::make_shared<engine::StandardMaterial>();
}

FakeActor* FakeRanch::add_monster(bool with_body) { return add_child(std::make_unique<FakeActor>(with_body)); }

RanchActor* FakeRanch::monster() {
    // Looked up on each call, so the result follows the tree: null before add_monster() has run.
    return dynamic_cast<FakeActor*>(find_child("Monster", engine::NameMatch::EXACT, false));
}

void FakeRanch::set_scene_busy(bool value) {
    calls.push_back("set_scene_busy(" + flag(value) + ")");
    busy = value;
}

void FakeRanch::set_cam_mode(const std::string& value) {
    calls.push_back("set_cam_mode(" + value + ")");
    mode = value;
}

void FakeRanch::set_camera_mode(const std::string& value) {
    // Writes the same field as set_cam_mode() but logs its own name, so a test can tell which of
    // the two was called.
    calls.push_back("set_camera_mode(" + value + ")");
    mode = value;
}

void FakeRanch::release_camera() { calls.push_back("release_camera()"); }
void FakeRanch::apply_season() { calls.push_back("apply_season()"); }
void FakeRanch::set_time(const std::string& name) { calls.push_back("set_time(" + name + ")"); }
void FakeRanch::follow_clock(double seconds) { calls.push_back("follow_clock(" + number(seconds) + ")"); }
void FakeRanch::rebuild_buildings() { calls.push_back("rebuild_buildings()"); }

void FakeRanch::barn_lamp_on(bool on, double secs, double energy) {
    calls.push_back("barn_lamp_on(" + flag(on) + ", " + number(secs) + ", " + number(energy) + ")");
}

// A "FoodProp" holding a "Pivot", as the ranch's own dish is built.
engine::Node3D* FakeRanch::build_food_prop(const std::string& food, engine::Node3D& parent) {
    calls.push_back("build_food_prop(" + food + ")");
    engine::Node3D* prop = parent.add_child(named("FoodProp"));
    prop->add_child(named("Pivot"));
    return prop;
}

// Logs alone: a prop made by build_food_prop() stays under its parent.
void FakeRanch::hide_food_prop() { calls.push_back("hide_food_prop()"); }
void FakeRanch::feeding_view(bool active) { calls.push_back("feeding_view(" + flag(active) + ")"); }
void FakeRanch::training_view(bool active) { calls.push_back("training_view(" + flag(active) + ")"); }

engine::Task FakeRanch::rest_live(engine::Node& caller, bool resumed, std::shared_ptr<std::string> answer) {
    (void)caller;
    calls.push_back("rest_live(" + flag(resumed) + ")");
    co_await engine::wait(rest_seconds);
    // Written after the wait, so the caller's string is unchanged until the nap ends. A null
    // pointer means that no answer is wanted.
    if (answer) *answer = rest_answer;
}

engine::Task FakeRanch::training_select_begin(engine::Node& caller) {
    (void)caller;
    calls.push_back("training_select_begin()");
    co_await engine::wait(select_seconds);
}

void FakeRanch::training_select_browse(const std::string& stat, bool hard) {
    calls.push_back("training_select_browse(" + stat + ", " + flag(hard) + ")");
}

void FakeRanch::training_select_confirm(const std::string& stat) {
    calls.push_back("training_select_confirm(" + stat + ")");
}

void FakeRanch::training_select_end() { calls.push_back("training_select_end()"); }
void FakeRanch::training_select_cancel() { calls.push_back("training_select_cancel()"); }
void FakeRanch::training_scene_begin(const std::string& stat) { calls.push_back("training_scene_begin(" + stat + ")"); }

engine::Task FakeRanch::training_vignette(engine::Node& caller, std::string stat, bool hard, bool ok) {
    (void)caller;
    // The outcome goes into the log but does not change how long the vignette takes.
    calls.push_back("training_vignette(" + stat + ", " + flag(hard) + ", " + flag(ok) + ")");
    co_await engine::wait(vignette_seconds);
}

void FakeRanch::training_scene_end() { calls.push_back("training_scene_end()"); }

}  // namespace vostrel::fake
