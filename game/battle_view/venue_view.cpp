/*
 * Builds a still scene of two capsule fighters in a venue and reports where its parts appear on
 * the screen. make_venue_view hangs everything under a StillBout, which owns the parts as child
 * nodes, and fills the two seats before the camera's setup is handed the bout. Once the scene
 * runs, StillBout counts its process calls and does its reporting on the second one, through the
 * viewport's current camera. The registered factory picks the venue from the page's query or from
 * the environment.
 */
#include "game/battle_view/venue_view.hpp"

#include <chrono>
#include <cmath>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/web_page.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/battle/venue.hpp"
#include "game/battle_view/arena.hpp"
#include "game/battle_view/battle_cam.hpp"
#include "game/kit/look.hpp"
#include "game/kit/scene_registry.hpp"

namespace vostrel {

namespace {

// Steady clock, so only the difference of two readings means anything; a change of the system's
// time can't distort it.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value of `key` in an "&"-separated query string; "" when absent.
std::string query_value(std::string_view query, std::string_view key) {
    // Takes one piece per round, and the first match wins. For "a=1&venue=blackbox" and "venue",
    // "a=1" is too short and is dropped, then the second piece yields "blackbox". Without a
    // further '&' the piece is the whole rest, and the loop ends after testing it.
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        // The strict size test keeps piece[key.size()] in range, and the '=' test keeps "venues=x"
        // from answering for "venue".
        if (piece.size() > key.size() && piece.substr(0, key.size()) == key && piece[key.size()] == '=')
            return std::string(piece.substr(key.size() + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return "";
}

}  // namespace

CapsuleStandIn::CapsuleStandIn(const std::string& name, double height, engine::Color color)
    : height_(height), color_(color) {
    set_name(name);
    set_monster_name(name);
    set_visual_height(height);
    set_battle_footwork(true);
}

void CapsuleStandIn::build_model() {
    auto body = std::make_unique<engine::MeshInstance3D>("Body");
    const auto h = static_cast<float>(height_);
    body->set_mesh(engine::make_capsule(0.2f * h, h, 24, 6));
    auto material = std::make_shared<engine::StandardMaterial>();
    material->albedo_color = color_;
    material->roughness = 0.7f;
    body->material_override = material;
    // Raised by half the height: 1.75 for the 3.5 fighters of this scene, the same middle that
    // StillBout::process projects.
    body->set_position(engine::Vector3(0.0f, 0.5f * h, 0.0f));
    add_child(std::move(body));
}

// The time logged by process counts from this call.
void StillBout::ready() { started_ms_ = now_ms(); }

// frames_ equals 2 in a single call, so the report is written once; other calls only count and
// return.
void StillBout::process(double delta) {
    (void)delta;
    // The first process runs before the first draw; the second follows it.
    if (++frames_ != 2) return;
    engine::log_info("[venue] first frame drawn {} ms after the build began", now_ms() - started_ms_);
    // Where a check finds the parts, as shares of the view's width and height.
    engine::Viewport* view = engine::Viewport::of(this);
    engine::Camera3D* camera = view != nullptr ? view->camera() : nullptr;
    // The time is already logged here, so a scene without a camera or a fighter still reports that
    // much.
    if (camera == nullptr || player() == nullptr || enemy() == nullptr) return;
    // From here the shot holds still (no sway), so the places told stay where the parts are.
    camera->set_process_mode(engine::ProcessMode::DISABLED);
    const engine::Vector2 size = camera->view_size();
    // Shares don't depend on the window's size: x = 640 in a view 1280 wide is told as 0.500.
    const auto share = [&](engine::Vector3 p) {
        const engine::Vector2 s = camera->project_to_screen(p);
        return engine::strf("%.3f,%.3f", s.x / size.x, s.y / size.y);
    };
    const engine::Vector3 mid(0.0f, 1.75f, 0.0f);
    std::string line = "[venue] at player=" + share(player()->position() + mid) +
                       " enemy=" + share(enemy()->position() + mid) + " sand=" + share(engine::Vector3(0.0f, 0.0f, 0.6f));
    // In the coliseum: the first brazier flame in view clear of both fighters, and the wall beside it.
    const bool coliseum = dynamic_cast<Arena*>(find_child("Arena", engine::NameMatch::EXACT, false)) != nullptr;
    // Angles in radians around the origin, tried in this order; the first flame that passes the
    // tests below ends the search.
    const double angles[] = {-1.8708, -1.2708, -0.22, 3.3616, 0.8796, 2.2619};
    for (const double a : angles) {
        if (!coliseum) break;
        // A point on a circle of radius 24.15: the angle -1.2708 gives about x 7.14, z -23.07.
        const engine::Vector3 base(static_cast<float>(24.15 * std::cos(a)), 0.0f, static_cast<float>(24.15 * std::sin(a)));
        const engine::Vector3 flame = base + engine::Vector3(0.0f, 4.45f, 0.0f);
        // Must come before the projection is used, since a point behind the camera can still
        // project to coordinates that look valid.
        if (camera->is_position_behind(flame)) continue;
        const engine::Vector2 f = camera->project_to_screen(flame);
        if (f.x < 8 || f.y < 8 || f.x > size.x - 8 || f.y > size.y - 8) continue;
        bool covered = false;
        for (Fighter* fighter : {player(), enemy()}) {
            const engine::Vector2 foot = camera->project_to_screen(fighter->position());
            const engine::Vector2 head = camera->project_to_screen(fighter->position() + engine::Vector3(0.0f, 3.5f, 0.0f));
            // The fighter's half width is guessed from its height on screen: 200 units tall gives
            // 70 to each side.
            const float half = 0.35f * std::abs(foot.y - head.y);
            covered = covered || (f.x > foot.x - half && f.x < foot.x + half && f.y > head.y - 20 && f.y < foot.y + 20);
        }
        if (covered) continue;
        // base has y = 0, so the factor only pushes the point outward, from 24.15 to about 25.36;
        // the height and a shift of 3% of the width come after.
        const engine::Vector2 w = camera->project_to_screen(base * 1.05f + engine::Vector3(0.0f, 2.0f, 0.0f)) +
                                  engine::Vector2(0.03f * size.x, 0.0f);
        line += engine::strf(" flame=%.3f,%.3f wall=%.3f,%.3f", f.x / size.x, f.y / size.y, w.x / size.x, w.y / size.y);
        break;
    }
    engine::log_info("{}", line);
}

std::unique_ptr<engine::Node> make_venue_view(const std::string& arena_id) {
    auto bout = std::make_unique<StillBout>();
    engine::Node3D* venue = bout->add_child(make_venue(arena_id));
    auto* world = bout->add_child(std::make_unique<engine::WorldEnvironment>("WorldEnvironment"));
    auto* sun = bout->add_child(std::make_unique<engine::DirectionalLight3D>("Sun"));
    sun->set_rotation_degrees(engine::Vector3(-50.0f, -30.0f, 0.0f));
    auto* rim = bout->add_child(std::make_unique<engine::DirectionalLight3D>("Rim"));
    rim->set_rotation_degrees(engine::Vector3(-20.0f, 150.0f, 0.0f));
    // The common battle look goes first, so what the venue configures next is applied on top of
    // it.
    Look::tune_battle(world->environment.get(), sun);
    if (auto* port = dynamic_cast<Venue*>(venue)) port->configure_battle(*bout);
    auto* left = bout->add_child(std::make_unique<CapsuleStandIn>("Player", 3.5, engine::Color{0.15f, 0.45f, 0.95f, 1}));
    auto* right = bout->add_child(std::make_unique<CapsuleStandIn>("Enemy", 3.5, engine::Color{0.95f, 0.2f, 0.55f, 1}));
    left->set_position(engine::Vector3(static_cast<float>(-0.5 * StillBout::GAP), 0.0f, 0.0f));
    right->set_position(engine::Vector3(static_cast<float>(0.5 * StillBout::GAP), 0.0f, 0.0f));
    // The seats are weak references; the fighters live as long as the bout's child list keeps
    // them.
    bout->seat0 = left;
    bout->seat1 = right;
    auto camera = std::make_unique<BattleCam>();
    camera->fov = 50.0f;
    camera->near = 0.1f;
    camera->far = 400.0f;
    camera->make_current();
    BattleCam* cam = bout->add_child(std::move(camera));
    cam->setup(*bout, false);
    return bout;
}

// On a web page only the query counts and VOSTREL_ARENA isn't read; either way a missing value
// gives "".
std::string venue_view_id() {
    if (engine::has_web_page()) return query_value(engine::page_query_string(), "venue");
    return engine::env().get("VOSTREL_ARENA").value_or("");
}

void register_venue_view(SceneRegistry& registry) {
    // The id is read inside the lambda, so each build of the scene looks it up afresh.
    registry.add(SCENE_VENUE_VIEW, []() -> std::unique_ptr<engine::Node> { return make_venue_view(venue_view_id()); });
}

}  // namespace vostrel
