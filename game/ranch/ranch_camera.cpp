/*
 * Steers the ranch camera in two ways: a follow recomputed on every drive() while the mode is
 * "idle", and tweened moves to composed framings for the other modes. set_mode() starts or ends a
 * framing, and drive() then hands the frame to drive_home() or held_upkeep(). Both kinds of move
 * share the one tween hold_tw, so a new move first kills the old one through release(). input()
 * changes only the wanted zoom and orbit; drive_home() eases the current values toward them. Both
 * framings ask the same cached list of occluders for a viewpoint from which the monster can be
 * seen.
 */
#include "game/ranch/ranch_camera.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/control.hpp"
#include "game/ranch/barn_routes.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch/ranch_menus_port.hpp"
#include "game/ranch/ranch_monster.hpp"

namespace vostrel {

using engine::Transform3D;
using engine::Vector3;

namespace {

const Vector3 UP{0.0f, 1.0f, 0.0f};
// Half the view height per unit of distance, for a vertical view of 48 degrees: at distance 10 the
// view is about 8.9 high. The framing sums keep to this figure even while the zoom widens the real
// field of view.
const double T24 = std::tan(24.0 * M_PI / 180.0);

// The share of the remaining way to cover in dt seconds. The exponential makes easing independent
// of the frame rate: two steps of dt cover as much as one of twice dt. With k = 4.2 and dt = 1/60
// it gives about 0.068.
double rate(double k, double dt) { return 1.0 - std::exp(-k * dt); }

// Turns a flat direction about the vertical: positive angles turn +z toward +x.
Vector3 turned(Vector3 d, double degrees) {
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return Vector3(static_cast<float>(d.x * c + d.z * s), d.y, static_cast<float>(d.z * c - d.x * s));
}

Vector3 flat(Vector3 v) { return Vector3(v.x, 0.0f, v.z); }

Transform3D pose_transform(Vector3 pos, Vector3 aim) {
    // With the aim on top of the position there is no direction to look along, so the pose keeps
    // an unturned basis.
    if (glm::length(aim - pos) < 1e-5f) return Transform3D(engine::Basis(1.0f), pos);
    return Transform3D(engine::Basis(1.0f), pos).looking_at(aim);
}

// Names of moving or see-through parts that refresh_occluders() leaves out, so that a windmill's
// sails or a plume of smoke don't swell the box of the solid body. A match anywhere in the name
// counts.
bool has_part(const std::string& name) {
    return name.find("Rotor") != std::string::npos || name.find("Sail") != std::string::npos ||
           name.find("Smoke") != std::string::npos;
}

struct HoldShape {
    Vector3 dir;
    double distance, lift, aim_up;
    bool shift;
};

HoldShape hold_shape(const std::string& mode) {
    if (mode == "menu") return {Vector3(0.18f, 0, 0.98f), 9.0, 3.0, 2.4, false};
    if (mode == "battle_menu") return {Vector3(0.18f, 0, 0.98f), 9.4, 3.3, 0.25, false};
    if (mode == "dialogue") return {Vector3(0.62f, 0, 0.78f), 5.0, 1.6, 1.15, false};
    // Serves "data" and any mode not named above; only "data" asks for the sideways shift.
    return {Vector3(0.62f, 0, 0.78f), 5.8, 1.9, 1.15, mode == "data"};
}

}  // namespace

// ---- driving ----

namespace {

// Reads a leading number, so "1.5x" gives 1.5. Unset, empty, non-numeric and infinite values all
// give nullopt, which leaves the caller's default in place.
std::optional<double> env_number(const char* name) {
    const std::optional<std::string> text = engine::env().get(name);
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

void RanchCamera::read_start_overrides() {
    if (std::optional<double> z = env_number("VOSTREL_ZOOM")) {
        // Target and current value are set together, so the scene opens at this zoom instead of
        // easing into it.
        user_zoom = user_zoom_cur = std::clamp(*z, HOME_ZOOM_MIN, HOME_ZOOM_MAX);
    }
    if (std::optional<double> y = env_number("VOSTREL_YAW")) {
        user_yaw = user_yaw_cur = std::clamp(*y, -START_YAW_LIMIT, START_YAW_LIMIT);
    }
}

void RanchCamera::drive(double dt) {
    if (ranch_.is_scene_busy()) return;
    // The item view and the pan back from it belong to their tween; a follow running at the same
    // time would write the same transform and fight it.
    if (mode == "items" || items_returning) return;
    if (mode == "idle") drive_home(dt);
    else held_upkeep(dt);
}

// Returns true for the wheel, a button press that starts an orbit, a drag and a pinch. Key presses
// change the zoom but return false, as does the release that ends a drag.
bool RanchCamera::input(engine::InputEvent& event) {
    using engine::InputEventType;
    using engine::Key;
    using engine::MouseButton;
    if (ranch_.is_scene_busy() || mode != "idle") {
        // Ends a drag that was under way when the mode changed, since the button's release may
        // arrive while this branch is swallowing events.
        orbit_dragging = false;
        return false;
    }
    bool handled = false;
    switch (event.type) {
    case InputEventType::MOUSE_BUTTON:
        if (event.button == MouseButton::WHEEL_UP && event.pressed) {
            // Zoom multiplies the follow distance, so a smaller value is nearer. The branches
            // scale it freely because the clamp at the end brings it back into range.
            user_zoom *= 0.87;
            handled = true;
        } else if (event.button == MouseButton::WHEEL_DOWN && event.pressed) {
            user_zoom *= 1.14;
            handled = true;
        } else if (event.button == MouseButton::RIGHT || event.button == MouseButton::MIDDLE) {
            orbit_dragging = event.pressed;
            handled = event.pressed;
        }
        break;
    case InputEventType::MOUSE_MOTION:
        if (orbit_dragging) {
            // Dragging 100 pixels to the right turns the orbit by -24 degrees.
            user_yaw = std::clamp(user_yaw - 0.24 * event.relative.x, -YAW_LIMIT, YAW_LIMIT);
            handled = true;
        }
        break;
    case InputEventType::MAGNIFY:
        // Keeps a zero or tiny pinch factor from blowing up the division; a factor of 2 halves the
        // distance.
        if (event.factor > 0.01f) {
            user_zoom /= event.factor;
            handled = true;
        }
        break;
    case InputEventType::KEY:
        if (!event.pressed || event.echo) break;
        if (event.key == Key::EQUAL || event.key == Key::KP_ADD || event.key == Key::PAGE_UP) {
            user_zoom *= 0.86;
        } else if (event.key == Key::MINUS || event.key == Key::KP_SUBTRACT || event.key == Key::PAGE_DOWN) {
            user_zoom *= 1.15;
        } else if (event.key == Key::R) {
            user_zoom = HOME_ZOOM_DEFAULT;
            user_yaw = 0.0;
        }
        break;
    default:
        break;
    }
    user_zoom = std::clamp(user_zoom, HOME_ZOOM_MIN, HOME_ZOOM_MAX);
    return handled;
}

// ---- modes ----

void RanchCamera::set_mode(const std::string& next) {
    // Setting the current mode again does nothing, which is why training_view() and feeding_view()
    // overwrite the mode before they call this.
    if (next == mode) return;
    const std::string prev = mode;
    mode = next;
    // While the scene is busy the new mode is recorded but the camera stays with whoever holds it;
    // drive() acts on the recorded mode once the scene is free.
    if (ranch_.is_scene_busy()) return;
    engine::Camera3D* cam = camera();
    RanchMonster* m = monster();
    if (next == "items") {
        // Remembers where to return to. If the item view is reopened during the pan back, the
        // earlier origin is kept, because the camera is then somewhere along the arc.
        if (!items_returning && cam != nullptr) items_origin = cam->global_transform();
        if (m != nullptr) m->hold_still();
        pan_items(pose_transform(ITEMS_POS, ITEMS_AIM));
        return;
    }
    if (next == "idle") {
        if (prev != "idle" && m != nullptr) m->release_mark();
        if (prev == "items" || items_returning) pan_items(items_origin, true);
        else release();
        // Makes the next drive_home() anchor on the monster where it now stands, not where the
        // follow last left it.
        anchor_placed = false;
        return;
    }
    if (m != nullptr) m->hold_still();
    static const char* const COMPOSING_FROM[] = {"idle", "", "dialogue", "data", "battle_menu", "items"};
    const bool from_listed = std::find(std::begin(COMPOSING_FROM), std::end(COMPOSING_FROM), prev) !=
                             std::end(COMPOSING_FROM);
    const bool to_listed = next == "dialogue" || next == "data" || next == "battle_menu";
    // A new framing is composed if either end of the change is listed. Going from "idle" to "menu"
    // composes one, while "feeding" to "menu" matches neither list and leaves the camera where it
    // is.
    if (from_listed || to_listed) compose_hold(next, prev == "items" || items_returning);
}

void RanchCamera::release() {
    hold_tw.kill();
    hold_tw = engine::TweenHandle();
    // The callback that clears this flag belongs to the tween just killed. Left set, the flag
    // would keep drive() from moving the camera.
    items_returning = false;
}

void RanchCamera::move_to(const Pose& pose, double secs, double fov) {
    release();
    engine::Camera3D* cam = camera();
    if (cam == nullptr) return;
    const Transform3D from = cam->global_transform();
    const Transform3D to = pose_transform(pose.pos, pose.aim);
    const double fov_from = cam->fov;
    // The tween can outlast the camera node, so each step looks the camera up again and does
    // nothing once it is gone.
    engine::Weak<engine::Camera3D> weak_cam(cam);
    hold_tw = ranch_.create_tween();
    hold_tw->to(
               [weak_cam, from, to, fov_from, fov](double u) {
                   engine::Camera3D* c = weak_cam.get();
                   if (c == nullptr) return;
                   c->set_global_transform(from.interpolate_with(to, static_cast<float>(u)));
                   // A field of view of zero or less means the lens is left as it is.
                   if (fov > 0) c->fov = static_cast<float>(fov_from + (fov - fov_from) * u);
               },
               0.0, 1.0, secs)
        .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
}

void RanchCamera::training_view(bool active) {
    if (active) {
        // Busy goes first: it stops drive() from pulling the camera back while the tween moves it.
        ranch_.set_scene_busy(true);
        release();
        engine::Node3D* m = monster_node();
        if (m == nullptr) return;
        const Vector3 p = m->global_position();
        move_to(Pose{p + Vector3(3.4f, 1.8f, 4.2f), p + Vector3(0, 1.7f, 0)}, 0.8);
        return;
    }
    ranch_.set_scene_busy(false);
    // The blank mode makes "menu" count as a change and is itself in the list that composes a
    // framing. Busy has to be cleared before this, or set_mode() would return without moving the
    // camera.
    mode = "";
    set_mode("menu");
}

void RanchCamera::feeding_view(bool active) {
    if (active) {
        ranch_.set_scene_busy(true);
        release();
        move_to(Pose{Vector3(21.7f, 4.3f, 3.9f), Vector3(30.0f, -0.4f, 16.0f)}, 1.0);
        return;
    }
    release();
    ranch_.set_scene_busy(false);
    // Any mode other than "idle" would do here; it lets set_mode("idle") run in full, releasing
    // the monster's mark and dropping the old anchor.
    mode = "feeding";
    set_mode("idle");
}

// ---- the home follow ----

double RanchCamera::viewport_width() const {
    const engine::Viewport* v = ranch_.viewport();
    // At least one pixel, as these sizes are used as divisors; without a viewport the view counts
    // as 1280 by 720.
    return v != nullptr ? std::max(v->width(), 1) : 1280.0;
}

double RanchCamera::viewport_height() const {
    const engine::Viewport* v = ranch_.viewport();
    return v != nullptr ? std::max(v->height(), 1) : 720.0;
}

double RanchCamera::available_width() const {
    const double w = viewport_width();
    auto* menus = dynamic_cast<RanchMenus*>(ranch_.find_child("UI", engine::NameMatch::EXACT, false));
    engine::Control* list = menus != nullptr ? menus->main_menu() : nullptr;
    if (list == nullptr || !list->is_visible_in_tree()) return w;
    const double left = list->global_rect().position.x;
    // Leaves a 24 pixel gap beside the command list. In a 1280 wide view a list starting at 900
    // leaves 876, while one starting at 300 lies in the left quarter and is ignored, giving 1280.
    return left > w / 4.0 ? left - 24.0 : w;
}

// The distance at which the monster takes 34% of the view's height, or at which 1.15 times its
// height takes 68% of the free width, whichever is farther. For h = 3 the height asks for about
// 9.9; a free aspect of 0.5 raises that to about 11.4. Width decides below an aspect of 0.575.
double RanchCamera::home_distance(double h, double avail_aspect) {
    const double by_height = h / (2.0 * T24 * 0.34);
    const double by_width = 1.15 * h / (2.0 * T24 * avail_aspect * 0.68);
    return std::clamp(std::max(by_height, by_width), 5.8, 30.0);
}

void RanchCamera::drive_home(double dt, bool snap) {
    engine::Node3D* m = monster_node();
    engine::Camera3D* cam = camera();
    if (m == nullptr || cam == nullptr) return;
    // 1-3. The height, the indoor test and the anchor.
    const double h = std::clamp(monster_height(), 0.8, 8.0);
    const Vector3 mp = m->global_position();
    const bool indoors = mp.z < BARN_FRONT_Z - 1.2f && mp.x > -10.0f && mp.x < 20.0f;
    // Also true while the monster is inside and the camera is still in front of the barn. A
    // crossing cuts instead of blending, as a blend would carry the camera through the wall.
    const bool crossed = indoors != home_view_indoors || (indoors && cam->global_position().z > BARN_FRONT_Z);
    if (snap || !anchor_placed || crossed) {
        home_anchor = mp;
        anchor_placed = true;
        home_view_indoors = indoors;
    }
    // 4-5. The width left of the command list and the distance that fits the monster into it.
    const double w = viewport_width(), hgt = viewport_height();
    const double avail = available_width();
    const double aspect = w / hgt;
    const double avail_aspect = std::max(avail / hgt, 0.3);
    distance = home_distance(h, avail_aspect);
    // 6-7. The user's zoom and orbit, and the field of view they widen.
    if (snap) {
        user_zoom_cur = user_zoom;
        user_yaw_cur = user_yaw;
    } else {
        user_zoom_cur += (user_zoom - user_zoom_cur) * rate(9.5, dt);
        user_yaw_cur += (user_yaw - user_yaw_cur) * rate(9.5, dt);
    }
    // At most one of these two is above zero: excess grows when zoomed out past 1, close when
    // zoomed in below it.
    const double excess = std::max(user_zoom_cur - 1.0, 0.0);
    const double close = std::max(1.0 - user_zoom_cur, 0.0);
    // The widening is complete at a zoom of 3.2; a zoom of 2.1 is halfway there.
    target_fov = HOME_FOV + (57.5 - HOME_FOV) * std::min(excess / 2.2, 1.0);
    const bool narrow = avail_aspect < 1.0;
    // 8. The dead zone.
    if (!snap && !crossed) {
        const Vector3 travel = flat(mp - home_anchor);
        const double visible = 2.0 * distance * user_zoom_cur * T24 * avail_aspect;
        // The monster may wander this far before the anchor follows. For h = 3 at distance 9.9,
        // zoom 1 and a free aspect of 1.22, the limits are 1.14 and about 0.75, so the smaller, 7%
        // of the visible width, applies.
        const double slack = std::min(std::max(1.1, 0.38 * h), 0.07 * visible);
        const double len = glm::length(travel);
        if (len > slack) {
            // Aims for the point that leaves the monster just at the edge of the slack, so the
            // anchor trails it without jumping. Since len exceeds a slack that is not negative,
            // the division is by more than zero.
            const Vector3 goal = mp - travel / static_cast<float>(len) * static_cast<float>(slack);
            home_anchor += (goal - home_anchor) * static_cast<float>(rate(narrow ? 6.0 : 2.0, dt));
        }
    }
    // 9-10. The screen target and the pose of a vantage.
    screen_x = std::clamp(avail / w / 2.0, 0.25, 0.5);
    aim_shift_s = 1.0 + (0.32 - 1.0) * std::min(excess / 1.8, 1.0);
    const Vector3 anchor = home_anchor;
    const double zoom = user_zoom_cur, yaw = user_yaw_cur, sx = screen_x, s = aim_shift_s, dist = distance;
    const std::pair<float, float> span = barn_front_span();
    const float front_lo = span.first, front_hi = span.second;
    // Turns a vantage (extra yaw and distance factor) into a camera pose around the anchor. It
    // captures values only, so the vantage search can try many candidates without touching the
    // camera's state.
    auto pose_of = [anchor, zoom, yaw, sx, s, dist, h, close, excess, aspect, front_lo, front_hi](Vantage v) {
        const Vector3 dir = turned(glm::normalize(Vector3(0.2f, 0, 0.98f)), v.yaw + yaw);
        const Vector3 right(dir.z, 0, -dir.x);
        const double d = dist * v.f * zoom;
        Vector3 p = anchor + dir * static_cast<float>(d);
        p.y += static_cast<float>(h * (0.98 - 0.42 * close) + 0.35 + 2.15 * excess);
        // Holds the camera in front of the barn when it would sink into it; above 14.5 it may pass
        // over the roof.
        if (p.z < -5.4f && p.x > front_lo && p.x < front_hi && p.y < 14.5f) p.z = -5.4f;
        p.y = std::max(p.y, 1.45f);
        // Aiming to the right of the monster moves it left on the screen. The offset is the wanted
        // shift as a share of the view's width at distance d, reduced by s as the zoom goes out.
        const Vector3 aim = anchor + UP * static_cast<float>(0.62 * h + 3.15 * excess) +
                            right * static_cast<float>((0.5 - sx) * 2.0 * d * T24 * aspect * s);
        return Pose{p, aim};
    };
    // 11. Swing around whatever hides the monster, outdoors and near the plain view only.
    if (!indoors) {
        // Once the player has chosen an orbit or a far zoom, that choice wins and the automatic
        // swing eases back to none.
        if (std::abs(user_yaw) < 2.5 && user_zoom_cur < 1.55) {
            steer_vantage(mp + UP * static_cast<float>(h / 2.0), pose_of, dt, snap || crossed);
        } else {
            const double k = rate(3.0, dt);
            vantage.yaw += (0.0 - vantage.yaw) * k;
            vantage.f += (1.0 - vantage.f) * k;
        }
    }
    // 12. The target pose; indoors from deeper inside the barn, looking out.
    Pose target = pose_of(vantage);
    if (indoors) {
        target.pos = Vector3(std::clamp(mp.x / 2.0f, -3.4f, 3.4f), static_cast<float>(std::max(2.2, 1.08 * h + 0.45)),
                             static_cast<float>(std::max(-32.0, mp.z - dist * std::clamp(zoom, 0.6, 1.25))));
        // A barn shallower than the full follow distance would leave the camera behind its back wall,
        // looking at the wall with the monster hidden: stand in front of it.
        target.pos.z = std::max(target.pos.z, indoor_back_limit(target.pos.x, mp));
        // The indoor camera looks toward +z, where the right of the screen is -x, hence the minus
        // sign.
        target.aim = mp + UP * static_cast<float>(0.48 * h) +
                     Vector3(static_cast<float>(-(0.5 - sx) * 2.0 * dist * T24 * aspect), 0, 0);
    }
    // 13. Cut or blend.
    const Transform3D goal = pose_transform(target.pos, target.aim);
    if (snap || crossed) {
        cam->set_global_transform(goal);
        cam->fov = static_cast<float>(target_fov);
        return;
    }
    const float k = static_cast<float>(rate(narrow ? 7.0 : 4.2, dt));
    cam->set_global_transform(cam->global_transform().interpolate_with(goal, k));
    cam->fov += (static_cast<float>(target_fov) - cam->fov) * k;
}

namespace {

// The barn's walls as the walkers keep off them: the route walls after the yard's own obstacles.
std::vector<Wall> barn_walls(const Ranch& ranch) {
    std::vector<Wall> walls = BarnRoutes::walls_for(ranch);
    // Relies on walls_for() listing the yard's obstacles first and in the same number as
    // home_obstacles(); another order there would drop barn walls here.
    const size_t outdoor = std::min(ranch.home_obstacles().size(), walls.size());
    walls.erase(walls.begin(), walls.begin() + static_cast<std::ptrdiff_t>(outdoor));
    return walls;
}

}  // namespace

std::pair<float, float> RanchCamera::barn_front_span() const {
    // The least span assumed for the front; walls reaching past it widen it, and it never narrows.
    float lo = -13.5f, hi = 20.5f;
    for (const Wall& w : barn_walls(ranch_)) {
        lo = std::min(lo, w.position.x);
        hi = std::max(hi, w.position.x + w.size.x);
    }
    return {lo, hi};
}

float RanchCamera::indoor_back_limit(float cam_x, Vector3 subject) const {
    const float lo = std::min(cam_x, subject.x), hi = std::max(cam_x, subject.x);
    float limit = -std::numeric_limits<float>::infinity();
    for (const Wall& w : barn_walls(ranch_)) {
        // A wall is a rectangle on the ground, so its y is world z. A wall from z = -20 with a
        // depth of 0.5 has its front at -19.5.
        const float front = w.position.y + w.size.y;
        // Only the walls wholly behind the monster that the view from behind it would have to cross.
        if (front > subject.z || w.position.x > hi || w.position.x + w.size.x < lo) continue;
        // The wall nearest the monster wins, as the camera has to stand in front of all of them.
        limit = std::max(limit, front);
    }
    return limit;
}

void RanchCamera::refresh_occluders() {
    for (const Occluder& o : occluders) {
        // One destroyed root, as after a rebuild, makes the whole list stale, so it is gathered
        // anew.
        if (o.root.get() == nullptr) {
            occluders.clear();
            break;
        }
    }
    if (!occluders.empty()) return;
    const int64_t now = engine::clock().msec_since_start();
    // While nothing has been found, the walk through the whole scene runs at most twice a second
    // rather than on every frame.
    if (now - occluders_scanned < 500) return;
    occluders_scanned = now;
    std::vector<engine::Node3D*> roots;
    ranch_.walk([&roots](engine::Node& node) {
        auto* n = dynamic_cast<engine::Node3D*>(&node);
        if (n == nullptr) return;
        const std::string& name = node.name();
        if (name == "Truck" || name == "Windmill" || name.rfind("Cedars_", 0) == 0) roots.push_back(n);
    });
    engine::Node3D* house = ranch_.house_root();
    // A house that contains the truck is not boxed as a whole; the truck already has its own entry
    // from the walk.
    if (house != nullptr && house->find_child("Truck", engine::NameMatch::EXACT, false) == nullptr) {
        roots.push_back(house);
    }
    for (engine::Node3D* root : roots) {
        // Boxes are measured in the root's own space, so a turned building keeps a tight box. The
        // inverse is taken once, which assumes that the root stays put while it is in the list.
        const Transform3D inverse = root->global_transform().affine_inverse();
        engine::AABBAccumulator box;
        for (engine::MeshInstance3D* mesh : mesh_nodes(root)) {
            if (!mesh->mesh()) continue;
            bool skipped = false;
            for (engine::Node* n = mesh; n != nullptr && n != root; n = n->parent()) {
                if (has_part(n->name())) {
                    skipped = true;
                    break;
                }
            }
            if (skipped) continue;
            box.add(mesh->aabb().transformed(inverse * mesh->global_transform()));
        }
        if (box.has_any()) occluders.push_back(Occluder{inverse, box.box(), engine::Weak<engine::Node3D>(root)});
    }
}

bool RanchCamera::view_blocked(Vector3 subject, Vector3 lens) const {
    for (const Occluder& o : occluders) {
        const Vector3 s = o.inverse.xform(subject);
        const Vector3 l = o.inverse.xform(lens);
        // A monster standing inside a box would be blocked from everywhere, so that box is passed
        // over.
        if (o.box.has_point(s)) continue;
        if (o.box.intersects_segment(s, l)) return true;
    }
    return false;
}

// Keeps the preferred vantage if it is clear, then tries each yaw at full distance before trying
// them all at 0.72 of it. If nothing is clear it returns the preference, so the camera doesn't
// hunt between equally bad views.
RanchCamera::Vantage RanchCamera::clear_vantage(Vector3 subject, const std::function<Pose(Vantage)>& pose_of,
                                                Vantage prefer) {
    refresh_occluders();
    if (occluders.empty()) return Vantage{};
    if (!view_blocked(subject, pose_of(prefer).pos)) return prefer;
    for (double f : {1.0, 0.72}) {
        for (double y : VANTAGE_YAWS) {
            const Vantage v{y, f};
            if (!view_blocked(subject, pose_of(v).pos)) return v;
        }
    }
    return prefer;
}

void RanchCamera::steer_vantage(Vector3 subject, const std::function<Pose(Vantage)>& pose_of, double dt, bool snap) {
    refresh_occluders();
    const Vantage plain{};
    const bool plain_clear = occluders.empty() || !view_blocked(subject, pose_of(plain).pos);
    vantage_clear_for = plain_clear ? vantage_clear_for + dt : 0.0;
    // The plain view has to stay clear for more than 1.5 s before the camera returns to it.
    // Otherwise a monster walking along the edge of a building would make the camera swing to and
    // fro.
    if (plain_clear && (snap || vantage_clear_for > 1.5)) {
        vantage_goal = plain;
    } else if (!plain_clear && (vantage_goal == plain || view_blocked(subject, pose_of(vantage_goal).pos))) {
        vantage_goal = clear_vantage(subject, pose_of, vantage_goal);
    }
    // A distance factor of zero would put the camera on the anchor itself, so an unset vantage
    // takes the goal at once.
    if (snap || vantage.f <= 0.0) {
        vantage = vantage_goal;
        return;
    }
    const double k = rate(1.8, dt);
    vantage.yaw += (vantage_goal.yaw - vantage.yaw) * k;
    vantage.f += (vantage_goal.f - vantage.f) * k;
}

// ---- held framings ----

void RanchCamera::compose_hold(const std::string& for_mode, bool from_items) {
    engine::Camera3D* cam = camera();
    if (cam == nullptr) return;
    cam->fov = 62.0f;
    engine::Node3D* m = monster_node();
    if (m == nullptr) return;
    if (for_mode == "battle_menu") cam->fov = 50.0f;
    const HoldShape shape = hold_shape(for_mode);
    const Vector3 mp = m->global_position();
    const Vector3 dir = glm::normalize(shape.dir);
    const std::pair<float, float> span = barn_front_span();
    const float front_lo = span.first, front_hi = span.second;
    auto pose_of = [mp, dir, shape, front_lo, front_hi](Vantage v) {
        Vector3 p = mp + turned(dir, v.yaw) * static_cast<float>(shape.distance * v.f) +
                    UP * static_cast<float>(shape.lift);
        p.x = std::clamp(p.x, -58.0f, 58.0f);
        p.z = std::clamp(p.z, -24.0f, 38.0f);
        // Like the follow, a held camera is kept out of the barn's front.
        if (p.z < -4.9f && p.x > front_lo && p.x < front_hi) p.z = -4.9f;
        return Pose{p, mp};
    };
    const Vantage v = clear_vantage(mp + UP * 1.15f, pose_of, Vantage{});
    const Vector3 cam_p = pose_of(v).pos;
    Vector3 shift(0.0f);
    if (shape.shift) {
        const Vector3 look = flat(mp - cam_p);
        // The cross product points to the right of the view, so the minus moves the aim 1.7 to the
        // left and the monster appears right of centre.
        if (glm::length(look) > 1e-5f) shift = -glm::cross(glm::normalize(look), UP) * 1.7f;
    }
    if (for_mode == "data" || for_mode == "battle_menu") {
        if (RanchMonster* actor = monster()) actor->brain.face_mark = Vector3(cam_p.x, mp.y, cam_p.z);
    }
    const double up = for_mode == "battle_menu" ? 0.25 : for_mode == "menu" ? 2.4 : 1.15;
    const Vector3 aim = mp + UP * static_cast<float>(up) + shift;
    held_pos = cam_p;
    held_aim = aim;
    held_offset = shift;
    // Restarts the wait in held_upkeep(), which must not turn the camera while the tween is moving
    // it.
    held_since = 0.0;
    if (from_items) pan_items(pose_transform(cam_p, aim), true);
    else move_to(Pose{cam_p, aim}, 0.8);
}

void RanchCamera::held_upkeep(double dt) {
    engine::Node3D* m = monster_node();
    engine::Camera3D* cam = camera();
    if (m == nullptr || cam == nullptr) return;
    held_since += dt;
    const Vector3 mp = m->global_position();
    const Vector3 to_cam = flat(cam->global_position() - mp);
    if (mode == "data" && glm::length(to_cam) > 0.01f) {
        // The yaw that points the monster's local +x at the camera; with the camera straight out
        // along +z that is -90 degrees.
        const double want = -std::atan2(to_cam.z, to_cam.x);
        Vector3 r = m->rotation();
        // Takes the short way round: from -170 to 170 degrees the difference of 340 becomes -20.
        double diff = std::remainder(want - r.y, 2.0 * M_PI);
        r.y += static_cast<float>(diff * rate(6.0, dt));
        m->set_rotation(r);
    }
    // Slightly longer than the 0.8 s move that compose_hold() starts, so the two never write the
    // camera together.
    if (held_since < 0.85) return;
    const double up = mode == "battle_menu" ? 0.25 : mode == "menu" ? 2.4 : 1.15;
    const Vector3 goal = mp + UP * static_cast<float>(up) + held_offset;
    held_aim += (goal - held_aim) * static_cast<float>(rate(1.6, dt));
    const double ground = glm::length(to_cam);
    // The monster has walked too far off or too close for the framing, so a new one is composed
    // around it. Within the band the camera keeps its place and only turns.
    if (ground > 12.0 || ground < 2.4) {
        compose_hold(mode);
        return;
    }
    const Transform3D now = cam->global_transform();
    const Transform3D want = pose_transform(now.origin, held_aim);
    const engine::Quat q = engine::slerp(engine::quat_from_basis(now.basis), engine::quat_from_basis(want.basis),
                                         static_cast<float>(rate(2.5, dt)));
    cam->set_global_transform(Transform3D(engine::basis_from_quat(q), now.origin));
}

void RanchCamera::pan_items(const Transform3D& target, bool returning) {
    engine::Camera3D* cam = camera();
    if (cam == nullptr) return;
    const Transform3D start = cam->global_transform();
    const double fov_from = cam->fov;
    const double fov_to = returning && mode == "idle" ? HOME_FOV : 62.0;
    Vector3 bend = returning ? target.origin : start.origin;
    // The middle point of a curve, 12 above the higher end and over the end away from the items,
    // so the camera rises first on the way out and sinks last on the way back. Between heights 3
    // and 4 the bend is at 16 and the halfway point at 9.75.
    bend.y = std::max(start.origin.y, target.origin.y) + 12.0f;
    release();
    // Has to follow release(), which clears the flag.
    items_returning = returning;
    const engine::Quat qa = engine::quat_from_basis(start.basis), qb = engine::quat_from_basis(target.basis);
    engine::Weak<engine::Camera3D> weak_cam(cam);
    const Vector3 a = start.origin, b = target.origin;
    hold_tw = ranch_.create_tween();
    hold_tw->to(
               [weak_cam, a, b, bend, qa, qb, fov_from, fov_to](double u) {
                   engine::Camera3D* c = weak_cam.get();
                   if (c == nullptr) return;
                   const float t = static_cast<float>(u);
                   const Vector3 p = glm::mix(glm::mix(a, bend, t), glm::mix(bend, b, t), t);
                   c->set_global_transform(Transform3D(engine::basis_from_quat(engine::slerp(qa, qb, t)), p));
                   c->fov = static_cast<float>(fov_from + (fov_to - fov_from) * u);
               },
               0.0, 1.0, 1.5)
        .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    hold_tw->callback([this] { items_returning = false; });
}

// ---- the monster and the camera node ----

engine::Node3D* RanchCamera::monster_node() const {
    return dynamic_cast<engine::Node3D*>(ranch_.find_child("Monster", engine::NameMatch::EXACT, false));
}

// Null also when the "Monster" node is of another type; the follow still works then, with the
// default height.
RanchMonster* RanchCamera::monster() const { return dynamic_cast<RanchMonster*>(monster_node()); }

double RanchCamera::monster_height() const {
    const RanchMonster* m = monster();
    return m != nullptr ? m->height() : MONSTER_HEIGHT;
}

engine::Camera3D* RanchCamera::camera() const { return ranch_.camera(); }

}  // namespace vostrel
