/*
 * Moves a cat about the ranch as a timed state machine driven by step(). A usual round goes from
 * sleep through wake, turn_off and hop to walk, then look or sniff between walks, and home by
 * turn_nap, hop and settle. The planners fill `path`, walk() uses it up point by point, and an
 * empty path means the cat has arrived. enter() changes state from within, while `entered_` lets
 * step() notice when a caller has written `state` directly. Walls come from the parent node and
 * are taken again when its serial changes.
 */
#include "addons/vostrel_ranch/ranch_cat.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/model.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float PI = 3.14159265358979f;

// The wrapped difference b - a, in (-pi, pi].
float angle_to(float a, float b) {
    // fmod keeps the sign of b - a and stays within one full turn, so a single correction is
    // enough. From 3.0 to -3.0 it gives -6.0, which becomes about 0.28: a short turn across the
    // back.
    float d = std::fmod(b - a, 2 * PI);
    if (d > PI) d -= 2 * PI;
    if (d <= -PI) d += 2 * PI;
    return d;
}

// The projection is clamped to the segment, so a point behind `a` or beyond `b` is measured to
// that end. A segment of no length counts as the point `a`, which avoids dividing by zero.
float distance_to_segment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Both turns borrow the idle clip, and every other state name is also its clip name. The result
// may point into `state`, so use it before that string changes or goes away.
const char* clip_of(const std::string& state) {
    if (state == "turn_nap" || state == "turn_off") return "idle";
    return state.c_str();
}

}  // namespace

RanchCat::RanchCat(std::shared_ptr<const engine::Model> model) : engine::Node3D("RanchCat") {
    std::unique_ptr<engine::Node3D> body = model ? model->instantiate() : nullptr;
    if (body) {
        engine::Node3D* placed = add_child(std::move(body));
        animation = dynamic_cast<engine::AnimationPlayer*>(placed->find_child("AnimationPlayer"));
    }
    // `body` is null here even after a model was placed, because it was moved into the tree. The
    // child count is what keeps the primitives from being added on top of a model that has no
    // AnimationPlayer.
    if (animation == nullptr && body == nullptr && child_count() == 0) {
        // A small tabby from primitives, facing +z: body, head, ears and tail.
        auto fur = MB::mat(Color{0.78f, 0.48f, 0.2f, 1}, 0.95);
        auto cream = MB::mat(Color{0.93f, 0.84f, 0.68f, 1}, 0.95);
        MB::add(this, "cat_body", MB::capsule(0.17f, 0.7f, 12, 6), fur, Vector3(0, 0.34f, 0), Vector3(90, 0, 0));
        MB::add(this, "cat_head", MB::sphere(0.16f, 10, 12), fur, Vector3(0, 0.52f, 0.42f));
        MB::add(this, "cat_muzzle", MB::sphere(0.07f, 6, 8), cream, Vector3(0, 0.48f, 0.56f));
        for (float x : {-0.08f, 0.08f}) {
            MB::add(this, "cat_ear", MB::cylinder(0.0f, 0.05f, 0.11f, 4), fur, Vector3(x, 0.68f, 0.4f));
            MB::add(this, "cat_leg", MB::cylinder(0.045f, 0.045f, 0.24f, 6), fur, Vector3(x * 1.3f, 0.12f, 0.22f));
            MB::add(this, "cat_leg", MB::cylinder(0.045f, 0.045f, 0.24f, 6), fur, Vector3(x * 1.3f, 0.12f, -0.22f));
        }
        MB::add(this, "cat_tail", MB::cylinder(0.03f, 0.04f, 0.5f, 6), fur, Vector3(0, 0.5f, -0.5f),
                Vector3(-35, 0, 0));
    }
    if (animation == nullptr) {
        // No clips to play, but the same member for every caller.
        animation = add_child(std::make_unique<engine::AnimationPlayer>());
    }
    set_position(NAP);
    set_facing(NAP_YAW);
    // Marks the starting state as already entered, so the first step does not take it for one set
    // from outside and draw a new duration.
    entered_ = state;
}

RanchCat::~RanchCat() = default;

void RanchCat::set_facing(float yaw) {
    facing_ = yaw;
    set_rotation(Vector3(0, yaw, 0));
}

void RanchCat::ready() {
    take_walls();
    // The first nap is short, 30 to 80 seconds, against 150 to 240 for later ones.
    duration_ = rng.randf_range(30, 80);
    play(clip_of(state));
}

// A clip the player lacks is skipped, so the states run on their timers alone when there is
// nothing to play.
void RanchCat::play(const char* clip, double speed) {
    if (animation != nullptr && animation->has_animation(clip)) animation->play(clip, 0.25, speed);
}

void RanchCat::take_walls() {
    const auto* source = dynamic_cast<const BarnWallSource*>(parent());
    // With no wall source as parent, `walls` keeps what a caller put there and the serial stays at
    // -1, so step() tries again next time.
    if (source == nullptr) return;
    walls = Routes::walls_for(*source);
    walls_serial_ = source->barn_serial();
}

bool RanchCat::monster_in_way(Vector2 at, Vector2 dir) const {
    const auto* monster = parent() != nullptr ? parent()->get_node<engine::Node3D>("Monster") : nullptr;
    if (monster == nullptr || !monster->is_visible_in_tree()) return false;
    const Vector3 m3 = monster->global_position();
    // Height is ignored. For a cat at (0, 0) heading along +x, a monster at (2.0, 0) is 0.5 from
    // the end of the stretch and blocks; at (2.3, 0) it is 0.8 away and does not.
    const Vector2 m(m3.x, m3.z);
    // The next stretch of its way, 1.5 ahead: a monster within 0.7 of it blocks the cat.
    return distance_to_segment(m, at, at + dir * 1.5f) < 0.7f;
}

// Sets `state` and `entered_` together so that step() sees no outside change. It leaves
// `duration_` alone: a caller that wants a new length must set it after this call.
void RanchCat::enter(const std::string& next) {
    state = next;
    entered_ = next;
    timer_ = 0;
    waiting_ = false;
    play(clip_of(next));
}

bool RanchCat::plan_roam() {
    const Vector2 from = ground();
    const Vector2 nap(NAP.x, NAP.z);
    // Tries random spots until one is far enough from the bench, half a unit clear of the walls
    // and reachable. The limit of 40 keeps a closed-in cat from looping for ever. On failure
    // `path` is untouched and the callers plan the way home instead.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const Vector2 target(static_cast<float>(rng.randf_range(-28, 26)), static_cast<float>(rng.randf_range(-3, 30)));
        if (glm::length(target - nap) < 7.0f) continue;
        bool clear = true;
        for (const Wall& w : walls) clear = clear && !Routes::grown(w, 0.5f).contains(target);
        if (!clear) continue;
        std::vector<Vector2> way = Routes::route(from, target, walls);
        if (way.empty()) continue;
        path = std::move(way);
        return true;
    }
    return false;
}

void RanchCat::plan_home() {
    homeward = true;
    const Vector2 from = ground(), step(STEP.x, STEP.z), hop(HOP.x, HOP.z);
    std::vector<Vector2> way = Routes::route(from, step, walls);
    // The way home has two legs, to the spot by the fire and on to the foot of the bench. If the
    // first has no route, the second starts from where the cat stands.
    std::vector<Vector2> last = Routes::route(way.empty() ? from : step, hop, walls);
    way.insert(way.end(), last.begin(), last.end());
    path = std::move(way);
}

void RanchCat::walk(double dt) {
    if (path.empty()) {
        walking_speed = 0;
        if (homeward) {
            turn_from_ = facing_;
            // Facing 0 is +z, so minus a quarter turn faces -x, where the seat lies as seen from
            // HOP.
            turn_to_ = -PI / 2;  // towards the bench
            enter("turn_nap");
        } else {
            enter(rng.randf() < 0.5 ? "sniff" : "look");
            duration_ = rng.randf_range(2.5, 6.0);
        }
        return;
    }
    const Vector2 here = ground();
    Vector2 to_next = path.front() - here;
    float left = glm::length(to_next);
    // A point already reached is dropped before the division by `left` below.
    if (left < 1e-5f) {
        path.erase(path.begin());
        return;
    }
    const Vector2 dir = to_next / left;
    if (monster_in_way(here, dir)) {
        walking_speed = 0;
        // Written out instead of calling enter(), which would clear `waiting_`. The path is kept,
        // so the walk can go on from here.
        state = "look";
        entered_ = "look";
        timer_ = 0;
        waiting_ = true;
        play("look");
        return;
    }
    // Speeds up to its cruise and slows for the last stretch of the way.
    float remaining = left;
    for (size_t i = 0; i + 1 < path.size(); ++i) remaining += glm::length(path[i + 1] - path[i]);
    // Slowing starts when 0.6 times the remaining way falls below the cruise speed: at 0.48, from
    // 0.8 units out. With 0.5 left it wants 0.30, and the floor of 0.08 makes sure it still
    // arrives.
    const double wanted = std::min(cruise_, std::max(0.08, 0.6 * static_cast<double>(remaining)));
    walking_speed = walking_speed < wanted ? std::min(wanted, walking_speed + ACCELERATION * dt) : wanted;
    // A step never runs past the next point, so it stays on a leg the route found clear.
    const float d = std::min(static_cast<float>(walking_speed * dt), left);
    const Vector2 next = d >= left ? path.front() : here + dir * d;
    if (Routes::blocked(here, next, walls)) {
        // The walls moved under its way: find a new one to the same end, or stop and look.
        const Vector2 goal = path.back();
        path = Routes::route(here, goal, walls);
        walking_speed = 0;
        // With no way left the cat looks about for two seconds, and the end of that look plans a
        // new route.
        if (path.empty()) {
            homeward = false;
            enter("look");
            duration_ = 2.0;
        }
        return;
    }
    set_position(Vector3(next.x, 0, next.y));
    // x comes first because facing 0 is +z, and `dir.y` holds z. A direction of (1, 0) gives a
    // quarter turn, facing +x.
    set_facing(std::atan2(dir.x, dir.y));
    if (d >= left) path.erase(path.begin());
    play("walk", std::max(walking_speed / CRUISE_MAX, 0.3));
}

void RanchCat::step(double seconds) {
    if (seconds <= 0) return;
    if (walls_serial_ < 0) take_walls();
    if (const auto* source = dynamic_cast<const BarnWallSource*>(parent());
        source != nullptr && source->barn_serial() != walls_serial_) {
        take_walls();
    }
    // A state set from outside starts afresh.
    if (state != entered_) {
        entered_ = state;
        timer_ = 0;
        waiting_ = false;
        duration_ = state == "sleep" ? rng.randf_range(150, 240) : 3.0;
        play(clip_of(state));
    }
    timer_ += seconds;
    if (state == "sleep") {
        set_position(NAP);
        if (timer_ >= duration_) {
            enter("wake");
            duration_ = 2.2;
        }
    } else if (state == "wake") {
        if (timer_ >= duration_) {
            turn_from_ = facing_;
            turn_to_ = PI / 2;  // off the seat, towards the fire
            enter("turn_off");
            duration_ = 0.8;
        }
    } else if (state == "turn_off" || state == "turn_nap") {
        const float k = static_cast<float>(std::min(timer_ / std::max(duration_, 1e-3), 1.0));
        set_facing(turn_from_ + angle_to(turn_from_, turn_to_) * k);
        if (timer_ >= duration_) {
            // Must be read before enter() overwrites `state`; the hop uses it to choose its
            // direction.
            hop_up_ = state == "turn_nap";
            enter("hop");
            duration_ = 0.7;
        }
    } else if (state == "hop") {
        const float k = static_cast<float>(std::min(timer_ / duration_, 1.0));
        const Vector3 from = hop_up_ ? HOP : NAP, to = hop_up_ ? NAP : HOP;
        // The sine adds nothing at either end and 0.35 halfway, so the middle of the hop up is at
        // 0.245 + 0.35 = 0.595.
        set_position(from + (to - from) * k + Vector3(0, 0.35f * std::sin(PI * k), 0));
        if (timer_ >= duration_) {
            if (hop_up_) {
                turn_from_ = facing_;
                turn_to_ = NAP_YAW;
                enter("settle");
                duration_ = rng.randf_range(2.0, 3.5);
            } else {
                homeward = false;
                // Gives 2 to 4 stops. The count drops as each stop ends, so with 2 the cat roams
                // on after the first and heads home after the second.
                stops_left_ = 2 + static_cast<int>(rng.randi() % 3);
                cruise_ = rng.randf_range(CRUISE_MIN, CRUISE_MAX);
                walking_speed = 0;
                if (!plan_roam()) plan_home();
                enter("walk");
            }
        }
    } else if (state == "settle") {
        set_position(NAP);
        const float k = static_cast<float>(std::min(timer_ / std::max(duration_, 1e-3), 1.0));
        set_facing(turn_from_ + angle_to(turn_from_, turn_to_) * k);
        if (timer_ >= duration_) {
            homeward = false;
            set_facing(NAP_YAW);
            enter("sleep");
            duration_ = rng.randf_range(150, 240);
        }
    } else if (state == "walk") {
        walk(seconds);
    } else if (state == "look" && waiting_) {
        // Waiting for the monster to move; after a while it walks round it.
        const Vector2 here = ground();
        if (path.empty()) {
            enter("look");
            duration_ = 1.0;
            return;
        }
        const Vector2 to_next = path.front() - here;
        const float left = glm::length(to_next);
        if (left < 1e-5f || !monster_in_way(here, to_next / left)) {
            obstacle_wait = 0;
            state = "walk";
            entered_ = "walk";
            waiting_ = false;
            return;
        }
        obstacle_wait += seconds;
        if (obstacle_wait >= GIVE_WAY) {
            obstacle_wait = 0;
            const Vector3 m3 = parent()->get_node<engine::Node3D>("Monster")->global_position();
            std::vector<Wall> round = walls;
            // The monster becomes a square wall 1.8 wide for this one route; `walls` itself is
            // unchanged. If there is no way round, the cat goes on waiting and tries again after
            // another GIVE_WAY seconds.
            round.push_back(Wall{Vector2(m3.x - 0.9f, m3.z - 0.9f), Vector2(1.8f, 1.8f)});
            std::vector<Vector2> way = Routes::route(here, path.back(), round);
            if (!way.empty()) {
                path = std::move(way);
                state = "walk";
                entered_ = "walk";
                waiting_ = false;
            }
        }
    } else if (state == "look" || state == "sniff") {
        if (timer_ >= duration_) {
            if (--stops_left_ > 0 && plan_roam()) {
                homeward = false;
            } else {
                plan_home();
            }
            walking_speed = 0;
            enter("walk");
        }
    } else {
        // A state it does not know: back to its bench.
        set_position(NAP);
        enter("sleep");
        duration_ = 20;
    }
}

}  // namespace vostrel
