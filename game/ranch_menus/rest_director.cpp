/*
 * Plays the sleep scene as one coroutine that moves through named phases: approach, doors closing,
 * sleeping, then either away or waking and return. Key and button handlers never move the scene
 * themselves; they set skip, wake, exit_dest or early_until, and the coroutine reads these once
 * per frame. Nap figures come in through the callbacks in RestNap, pass through a pure text
 * function and end up in the overlay. Scene nodes can vanish during a wait, so they are held
 * weakly and looked up again after each suspension. Doors must be found before they are moved, and
 * the sleeping clock t advances only inside the sleep loop.
 */
#include "game/ranch_menus/rest_director.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "addons/vostrel_ranch/glow_text.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/label_rasterizer.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/game_state.hpp"
#include "game/ranch_menus/ranch_world.hpp"
#include "game/ranch_menus/ranch_world_adapter.hpp"
#include "game/ranch_menus/rest_panel.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

namespace {

// Length on the ground plane. Height is left out so that a mark whose y differs from the monster's
// still counts as reached in walk().
float flat_len(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

engine::Transform3D view_transform(const RestView& v) {
    return engine::Transform3D(engine::Basis(1.0f), v.at).looking_at(v.look);
}

// Loaded on the first call and kept for the life of the program. A missing file is therefore
// reported once, and later calls keep returning the same null font, with which the panel is still
// built.
std::shared_ptr<const engine::Font> serif_italic() {
    static const std::shared_ptr<const engine::Font> font = [] {
        const std::string path = RestDirector::SERIF_ITALIC;
        if (!engine::asset_exists(path)) {
            engine::report_missing_asset(path);
            return std::shared_ptr<const engine::Font>();
        }
        return engine::Font::load(engine::resolve_asset(path));
    }();
    return font;
}

// Yields nothing when the variable is unset, empty, does not start with a number, or is infinite
// or NaN. Text after the number is ignored, so "12s" gives 12.
std::optional<double> env_number(const char* name) {
    const std::optional<std::string> v = engine::env().get(name);
    if (!v || v->empty()) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(v->c_str(), &end);
    if (end == v->c_str() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Curve from p1 (t = 0) to p2 (t = 1). p0 and p3 only shape the tangents: the slope at p1 is (p2 -
// p0) / 2, and the next segment starts with the slope this one ends with, so the camera path has
// no corners at the waypoints.
Vector3 catmull_rom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Color with_alpha(Color c, float a) { return Color{c.r, c.g, c.b, a}; }

}  // namespace

// The two callbacks hold a reference to state, which must outlive the nap and the director that
// takes it. They read fresh values on each call, while the monster's name is taken once, here.
RestNap RestNap::of(const GameState& state) {
    RestNap nap;
    nap.preview = [&state] { return state.rest_preview(); };
    nap.seconds = [&state] { return state.rest_seconds(); };
    nap.monster_name = state.monster_display_name();
    return nap;
}

// Empty callbacks are replaced by ones that return nothing and zero, so the rest of the class can
// call them without checking. With such a default nap the seconds stay at 0, and waking always
// takes two presses.
RestDirector::RestDirector(RestNap nap) : RanchRestDirector("RestDirector"), nap_(std::move(nap)) {
    if (!nap_.preview) nap_.preview = [] { return engine::Dictionary{}; };
    if (!nap_.seconds) nap_.seconds = [] { return int64_t{0}; };
}

// ---- the pure parts ----

std::string RestDirector::clock_text(int64_t s) {
    // Negative times show as 0:00. Below an hour the minutes are not padded: 75 gives "1:15",
    // while 3725 gives "1:02:05".
    if (s < 0) s = 0;
    if (s >= 3600) return engine::strf("%d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                                       static_cast<int>(s % 60));
    return engine::strf("%d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
}

// A closed loop: the last point leads back to the first. Each point's seconds is the time from it
// to the next, and together they make 83, which must stay equal to TOUR_SECONDS or the wrap in
// sample_farm_tour() would cut a lap short or stall it. The first point is the same view as
// barn_shut_view(), so the tour starts where the door shot ended.
const std::array<TourWaypoint, 7>& RestDirector::farm_tour_waypoints() {
    static const std::array<TourWaypoint, 7> points{{
        {Vector3(8.5f, 5.2f, 24.5f), Vector3(1.5f, 5.6f, -5.5f), 10},
        {Vector3(-14.0f, 6.2f, 26.0f), Vector3(-10.0f, 5.8f, -10.0f), 12},
        {Vector3(-34.0f, 8.2f, 16.0f), Vector3(-16.0f, 6.5f, -14.0f), 13},
        {Vector3(-24.0f, 11.5f, 34.0f), Vector3(4.0f, 5.5f, -6.0f), 13},
        {Vector3(24.0f, 7.6f, 30.0f), Vector3(14.0f, 4.8f, -4.0f), 12},
        {Vector3(44.0f, 5.6f, 26.0f), Vector3(26.0f, 4.4f, 2.0f), 12},
        {Vector3(24.0f, 5.8f, 26.0f), Vector3(4.0f, 5.2f, -4.0f), 11},
    }};
    return points;
}

// Finds the segment holding tour_t and blends its four neighbouring points. For tour_t = 25 the
// first two segments end at 10 and 22, so the third is chosen with before = 22 and t = 3 / 13,
// about 0.23.
RestView RestDirector::sample_farm_tour(double tour_t) {
    const auto& w = farm_tour_waypoints();
    double u = std::fmod(tour_t, TOUR_SECONDS);
    // fmod keeps the sign of its input, so a negative start time is moved up into the lap: -5
    // becomes 78.
    if (u < 0) u += TOUR_SECONDS;
    size_t i = w.size() - 1;
    double acc = 0.0, before = 0.0;
    for (size_t k = 0; k < w.size(); ++k) {
        if (acc + w[k].seconds > u) {
            i = k;
            before = acc;
            break;
        }
        acc += w[k].seconds;
        // Keeps before at the start of the entry just passed. If rounding puts u at the full 83,
        // the loop ends without a match, the last segment stands with before = 72, and t comes out
        // as 1, which is the first waypoint again.
        before = acc - w[k].seconds;
    }
    const float t = static_cast<float>(std::clamp((u - before) / std::max(w[i].seconds, 0.01), 0.0, 1.0));
    const size_t n = w.size();
    // Indices wrap around the ring. Adding n before subtracting 1 keeps the unsigned value from
    // going below zero when i is 0.
    const auto& p0 = w[(i + n - 1) % n];
    const auto& p1 = w[i];
    const auto& p2 = w[(i + 1) % n];
    const auto& p3 = w[(i + 2) % n];
    RestView v;
    v.at = catmull_rom(p0.at, p1.at, p2.at, p3.at, t);
    v.look = catmull_rom(p0.look, p1.look, p2.look, p3.look, t);
    // The slow bob uses the unwrapped tour_t. One lap is not a whole number of bob periods, so
    // using u here would make the camera jump in height at each new lap.
    v.at.y += static_cast<float>(0.24 * std::sin(0.28 * tour_t));
    return v;
}

RestView RestDirector::barn_shut_view() { return {Vector3(8.5f, 5.2f, 24.5f), Vector3(1.5f, 5.6f, -5.5f)}; }

// Turns a nap preview into words and colours without touching the scene. The first matching case
// wins, in the order REM, sound sleep, catnap from 10 s, armed early wake, settling in. t and
// early_until are on the director's sleeping clock, while the preview's seconds are the nap's own
// time.
RestPanelText RestDirector::panel_text(const engine::Dictionary& preview, double t, double early_until,
                                       int64_t need) {
    RestPanelText out;
    const int64_t s = preview.get("seconds").to_int();
    const bool sound = preview.get("sound").to_bool();
    const bool rem = preview.get("rem").to_bool();
    const int64_t f = preview.get("fatigue").to_int();
    const int64_t st = preview.get("stress").to_int();
    out.time_word = clock_text(s);
    out.time_lit = sound;
    // Share of the time needed for sound sleep: 30 s of 120 gives 0.25, and longer naps stay at 1.
    // A need of zero or less counts as 1, which avoids dividing by zero.
    out.fill = static_cast<float>(std::clamp(static_cast<double>(s) / static_cast<double>(std::max<int64_t>(need, 1)), 0.0, 1.0));
    out.gauge = rem ? engine::hex_color("ffd06e") : sound ? engine::hex_color("7ee08f") : MOON;
    // True while the second press of an early wake is awaited. The window closes by itself once t
    // reaches early_until or the nap reaches 10 s, and the wake word then returns to its usual
    // text.
    const bool early = s < 10 && t < early_until;
    out.wake_word = "Wake up";
    out.wake_glow = MOON;
    if (rem) {
        out.note = "Deep REM Dream! Full recovery + dream bonus ready.";
        out.wake_word = "Wake up  \u00b7  REM!";
        out.wake_glow = engine::hex_color("ffd06e");
    } else if (sound) {
        out.note = engine::strf("Sound Sleep (Ftg -%d \u00b7 Str -%d). Stay to 5:00 for a REM dream.", static_cast<int>(f),
                                static_cast<int>(st));
    } else if (s >= 10) {
        // Counts down to sound sleep: at 45 s with a need of 120 it reads "1:15 to Sound Sleep".
        // clock_text() holds the figure at 0:00 if the nap passes the need before the preview
        // calls it sound.
        out.note = engine::strf("Catnap (Ftg -%d \u00b7 Str -%d)  \u00b7  %s to Sound Sleep", static_cast<int>(f),
                                static_cast<int>(st), clock_text(need - s).c_str());
    } else if (early) {
        out.note = "Just closed its eyes -- tap again to wake early.";
    } else {
        out.note = "Settling in... smooth recovery begins at 0:10.";
    }
    if (early) {
        out.wake_word = "Wake anyway";
        out.wake_glow = engine::hex_color("f29bb8");
    }
    return out;
}

// ---- input and presses ----

void RestDirector::press_wake() {
    // Presses outside the sleeping phase are dropped, so a click on the still invisible button
    // during the approach cannot end the nap before it is shown.
    if (phase != "sleeping") return;
    // From 10 s on, one press wakes. Before that the first press only opens a 4 s window and the
    // second one wakes: pressed at t = 3, the window runs to 7, so a press at 6.5 wakes and one at
    // 7 opens a new window to 11.
    if (nap_.seconds() >= 10 || t < early_until) {
        exit_dest = "wake";
        wake = true;
    } else {
        early_until = t + 4.0;
    }
}

// Leaves without the two-press check of press_wake(). The sleep loop sees the flag at its next
// turn and takes the branch for exit_dest.
void RestDirector::leave_napping(const std::string& dest) {
    if (phase != "sleeping") return;
    exit_dest = dest;
    wake = true;
}

void RestDirector::unhandled_input(engine::InputEvent& event) {
    if (event.type != engine::InputEventType::KEY || !event.pressed || event.echo) return;
    using engine::Key;
    const bool accept = event.key == Key::ENTER || event.key == Key::KP_ENTER || event.key == Key::SPACE;
    const bool cancel = event.key == Key::ESCAPE;
    if (phase == "sleeping") {
        // Only a wake press counts while the monster sleeps.
        if (accept) {
            press_wake();
            event.set_handled();
        }
        // Escape and other keys return without being marked handled while the monster sleeps.
        return;
    }
    if (accept || cancel) {
        // skip stays set until run_live() clears it, so one press cuts short a whole run of steps.
        // Pressed during the first walk it also ends the second one, and the monster is placed
        // straight on the bed.
        skip = true;
        event.set_handled();
    }
}

// ---- helpers ----

RanchActor* RestDirector::actor() const { return monster_.get() != nullptr ? actor_ : nullptr; }

// Zero outside the scene tree, which makes the timers here stand still instead of failing.
double RestDirector::frame_time() const { return tree() != nullptr ? tree()->game_delta() : 0.0; }

void RestDirector::cut(RestView view) {
    if (engine::Camera3D* cam = camera_.get()) cam->set_global_transform(view_transform(view));
}

// Collects the door leaves below the barn and the pose each has when open. The vectors for each
// kind of door run in parallel and share an index, so they are cleared and filled together.
// Without a barn they stay empty and doors_move() has nothing to do.
void RestDirector::find_doors() {
    doors.clear();
    door_origins.clear();
    door_offset.clear();
    swing_doors.clear();
    swing_open_y.clear();
    engine::Node3D* barn = ranch_ != nullptr && ranch_root_.get() != nullptr ? ranch_->barn_root() : nullptr;
    if (barn == nullptr) return;
    std::vector<engine::Node*> stack{barn};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        // Pushed in reverse so that children are popped in their scene order.
        for (size_t i = n->child_count(); i-- > 0;) stack.push_back(n->child(i));
        auto* leaf = dynamic_cast<engine::Node3D*>(n);
        if (leaf == nullptr) continue;
        const std::string& name = leaf->name();
        if (name.rfind("RestSwingDoor", 0) == 0) {
            // The open pose is kept on the leaf, so a nap that ended with the doors shut opens them the
            // next time to where they stood first.
            const float open = leaf->has_meta("rest_open_y") ? static_cast<float>(leaf->meta("rest_open_y").to_real())
                                                              : leaf->rotation().y;
            leaf->set_meta("rest_open_y", static_cast<double>(open));
            swing_doors.emplace_back(leaf);
            swing_open_y.push_back(open);
        } else if (name.rfind("RestDoor", 0) == 0) {
            const Vector3 open = leaf->has_meta("rest_open_pos") ? leaf->meta("rest_open_pos").to_vector3() : leaf->position();
            leaf->set_meta("rest_open_pos", open);
            doors.emplace_back(leaf);
            door_origins.push_back(open);
            // How far a sliding leaf travels along its parent's x axis to shut. A left leaf that
            // is open at x = -3 shuts at -0.7; other leaves slide the opposite way.
            door_offset.push_back(name.find("Left") != std::string::npos ? 2.3f : -2.3f);
        }
    }
}

// Moves every leaf from where it stands now to its open or shut pose. Targets are worked out from
// the stored open pose, not from the current one, so repeated calls do not add up. With seconds at
// 0 it sets the pose at once without waiting a frame.
engine::Task RestDirector::doors_move(bool closed, double seconds) {
    std::vector<Vector3> from_pos;
    std::vector<float> from_yaw;
    // A leaf that is gone still gets an entry, so that index i means the same door in all the
    // vectors.
    for (const auto& d : doors) from_pos.push_back(d.get() != nullptr ? d.get()->position() : Vector3(0));
    for (const auto& d : swing_doors) from_yaw.push_back(d.get() != nullptr ? d.get()->rotation().y : 0.0f);
    auto target_pos = [&](size_t i) {
        return closed ? door_origins[i] + Vector3(door_offset[i], 0, 0) : door_origins[i];
    };
    auto target_yaw = [&](size_t i) { return closed ? 0.0f : swing_open_y[i]; };
    auto place = [&](float k) {
        for (size_t i = 0; i < doors.size(); ++i)
            if (engine::Node3D* d = doors[i].get()) d->set_position(from_pos[i] + (target_pos(i) - from_pos[i]) * k);
        for (size_t i = 0; i < swing_doors.size(); ++i)
            if (engine::Node3D* d = swing_doors[i].get()) {
                const Vector3 r = d->rotation();
                d->set_rotation(Vector3(r.x, from_yaw[i] + (target_yaw(i) - from_yaw[i]) * k, r.z));
            }
    };
    if (seconds > 0.01) {
        double e = 0.0;
        while (e < seconds && !skip) {
            co_await engine::next_frame();
            e += frame_time();
            place(static_cast<float>(engine::smoothstep(0.0, 1.0, std::min(1.0, e / seconds))));
        }
    }
    // Lands exactly on the target, also when the move was skipped or had no duration.
    place(1.0f);
}

// Sends the monster to a mark and returns when it is within 0.25 on the ground, after 7 s, or on
// skip. The time limit keeps the scene going if the monster cannot get there.
engine::Task RestDirector::walk(Vector3 to, Vector3 look_at) {
    RanchActor* a = actor();
    if (a == nullptr) co_return;
    a->goto_mark(to, look_at, 0.75);
    double e = 0.0;
    while (true) {
        RanchActor* still = actor();
        if (still == nullptr) co_return;
        if (flat_len(still->node()->position() - to) <= 0.25f || e >= 7.0 || skip) break;
        co_await engine::next_frame();
        e += frame_time();
    }
    if (RanchActor* still = actor()) {
        engine::Node3D* n = still->node();
        // Closes the remaining gap, which is the whole distance after a skip or a timeout. The
        // node's own height is kept.
        n->set_position(Vector3(to.x, n->position().y, to.z));
        still->rest_idle();
    }
}

engine::Task RestDirector::wait(double seconds) {
    double e = 0.0;
    while (e < seconds && !skip) {
        co_await engine::next_frame();
        e += frame_time();
    }
}

engine::Task RestDirector::pan(RestView view, double seconds) {
    engine::Camera3D* cam = camera_.get();
    // Without a camera the same time still passes, so the steps that follow keep their timing.
    if (cam == nullptr) {
        co_await engine::until(wait(seconds));
        co_return;
    }
    // The start is read once and each frame blends from it, so the eased curve is followed exactly
    // and ends on the target view.
    const engine::Transform3D from = cam->global_transform();
    const engine::Transform3D to = view_transform(view);
    double e = 0.0;
    while (e < seconds && !skip) {
        co_await engine::next_frame();
        e += frame_time();
        engine::Camera3D* c = camera_.get();
        if (c == nullptr) co_return;
        c->set_global_transform(from.interpolate_with(to, static_cast<float>(engine::smoothstep(0.0, 1.0, std::min(1.0, e / seconds)))));
    }
    if (engine::Camera3D* c = camera_.get()) c->set_global_transform(to);
}

// ---- the panel ----

void RestDirector::build_panel() {
    auto made_layer = std::make_unique<engine::CanvasLayer>("RestOverlay", 1);
    engine::CanvasLayer* l = add_child(std::move(made_layer));
    layer = l;
    auto p = std::make_unique<RestPanel>();
    // Both anchors sit on the top right corner, so the offsets give a box 300 wide and 356 high,
    // 46 from the right edge and 34 from the top.
    p->set_anchors(1, 0, 1, 0);
    p->set_offsets(-300.0f - 46.0f, 34.0f, -46.0f, 34.0f + 356.0f);
    p->modulate.a = 0.0f;
    RestPanel* shown = l->add_child(std::move(p));
    panel = shown;
    auto column = std::make_unique<engine::VBoxContainer>();
    column->separation = 2;
    column->mouse_filter = engine::MouseFilter::IGNORE;
    column->set_anchors(0, 0, 1, 1);
    engine::VBoxContainer* col = shown->add_child(std::move(column));
    const std::shared_ptr<const engine::Font> serif = serif_italic();
    auto plain = [&](const std::string& text, int size, float alpha) {
        auto label = std::make_unique<engine::Label>(text);
        label->font = serif;
        label->font_size = size;
        label->font_color = with_alpha(IVORY, alpha);
        label->horizontal_alignment = engine::HorizontalAlignment::RIGHT;
        label->outline_size = 2;
        label->outline_color = Color{0, 0, 0, 0.35f};
        label->mouse_filter = engine::MouseFilter::IGNORE;
        return col->add_child(std::move(label));
    };
    plain(engine::strf("%s is asleep in the barn", nap_.monster_name.c_str()), 19, 0.62f);
    auto glow = [&](engine::Control* parent, const std::string& text, int size, Color c, float rest, bool marker) {
        auto g = std::make_unique<GlowText>();
        g->text = text;
        g->font = serif;
        g->font_size = size;
        g->align = engine::HorizontalAlignment::RIGHT;
        g->glow = c;
        g->rest_alpha = rest;
        g->marker = marker;
        g->mouse_filter = engine::MouseFilter::IGNORE;
        return parent->add_child(std::move(g));
    };
    time_word = glow(col, "0:00", 46, MOON, 0.9f, false);
    gauge = col->add_child(std::make_unique<RestGauge>());
    engine::Label* n = plain("", 18, 0.6f);
    n->autowrap = true;
    note = n;
    auto gap = std::make_unique<engine::Control>("Gap");
    gap->custom_minimum_size = engine::Vector2(0, 14);
    gap->mouse_filter = engine::MouseFilter::IGNORE;
    col->add_child(std::move(gap));
    auto button = [&](const char* name, float height) {
        auto b = std::make_unique<engine::Button>("", name);
        auto empty = std::make_shared<engine::StyleBoxEmpty>();
        // Each button state gets an empty style, which leaves the glowing word laid over the
        // button as its visible part.
        for (int s = 0; s < 6; ++s) b->set_style(static_cast<engine::ButtonState>(s), empty);
        // The buttons are for the pointer; waking from the keyboard goes through
        // unhandled_input().
        b->focus_mode = engine::FocusMode::NONE;
        b->mouse_default_cursor_shape = engine::CursorShape::POINTING_HAND;
        b->custom_minimum_size = engine::Vector2(0, height);
        return col->add_child(std::move(b));
    };
    engine::Button* w = button("WakeButton", 50);
    wake_button = w;
    GlowText* ww = glow(w, "Wake up", 30, MOON, 0.9f, true);
    ww->set_anchors(0, 0, 1, 1);
    ww->lit = true;
    wake_word = ww;
    w->pressed.connect(this, [this] { press_wake(); });
    struct Choice {
        const char* name;
        const char* text;
        const char* glow;
        const char* dest;
    };
    for (const Choice& c : {Choice{"ExchangeButton", "Browse Exchange", "5cf5e8", "exchange"},
                            Choice{"TownButton", "Visit Town", "ffd06e", "town"}}) {
        engine::Button* b = button(c.name, 40);
        GlowText* g = glow(b, c.text, 22, engine::hex_color(c.glow), 0.78f, false);
        g->set_anchors(0, 0, 1, 1);
        // The hover handlers hold the word weakly and do nothing if it has been freed.
        const engine::Weak<GlowText> gw(g);
        b->mouse_entered.connect(this, [gw] {
            if (GlowText* x = gw.get()) x->lit = true;
        });
        b->mouse_exited.connect(this, [gw] {
            if (GlowText* x = gw.get()) x->lit = false;
        });
        const std::string dest = c.dest;
        b->pressed.connect(this, [this, dest] { leave_napping(dest); });
        (std::string(c.dest) == "exchange" ? exchange_button : town_button) = b;
    }
}

// Does not listen to skip. run_live() starts it without awaiting it, so the fade runs beside the
// next steps, and it stops quietly if the panel goes away meanwhile.
engine::Task RestDirector::fade_panel(float to, double seconds) {
    RestPanel* p = panel.get();
    if (p == nullptr) co_return;
    const float from = p->modulate.a;
    double e = 0.0;
    while (e < seconds) {
        co_await engine::next_frame();
        e += frame_time();
        RestPanel* q = panel.get();
        if (q == nullptr) co_return;
        q->modulate.a = from + (to - from) * static_cast<float>(std::min(1.0, e / seconds));
    }
}

void RestDirector::update_live_ui() {
    const RestPanelText text = panel_text(nap_.preview(), t, early_until, nap_.min_seconds);
    if (GlowText* g = time_word.get()) {
        g->text = text.time_word;
        g->lit = text.time_lit;
    }
    if (RestGauge* g = gauge.get()) {
        g->fill = text.fill;
        g->color = text.gauge;
    }
    if (engine::Label* n = note.get()) n->set_text(text.note);
    if (GlowText* w = wake_word.get()) {
        w->text = text.wake_word;
        w->glow = text.wake_glow;
    }
}

void RestDirector::free_panel() {
    if (engine::CanvasLayer* l = layer.get()) l->queue_free();
}

// ---- the letters ----

void RestDirector::live_zzz() {
    const Vector3 origin(0.2f, 11.4f, RanchWorld::BARN_FRONT_Z + 0.6f);
    Vector3 side(1, 0, 0);
    if (engine::Camera3D* cam = camera_.get()) side = cam->global_basis()[0];
    if (glm::length(side) > 1e-6f) side = glm::normalize(side);
    const char* texts[3] = {"z", "Z", "Z"};
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_unique<engine::Label3D>("SleepLetter");
        label->text = texts[i];
        label->font_size = 64 + 12 * i;
        label->pixel_size = 0.018f;
        label->outline_size = 9;
        label->modulate = Color{0.86f, 0.92f, 1.0f, 0.0f};
        label->outline_modulate = Color{0.1f, 0.14f, 0.22f, 0.0f};
        label->billboard = engine::BillboardMode::ENABLED;
        label->cast_shadow = false;
        label->rasterizer = std::make_shared<engine::FontLabelRasterizer>();
        const Vector3 base = origin + side * (0.25f + 0.32f * static_cast<float>(i)) + Vector3(0, 0.22f * static_cast<float>(i), 0);
        label->set_position(base);
        engine::Label3D* made = add_child(std::move(label));
        // Starts are staggered by 0.45 s. A letter waits, transparent, until its start; the last
        // one ends 3.5 s after the group was made, so it overlaps the next group, due after 2.6 s.
        letters.push_back({made, t + 0.45 * i, base, side, i});
    }
}

// Poses a letter from its age u, running from 0 to 1, with nothing carried over between frames. It
// fades in over the first 15 % and out from 68 %. Halfway, the first letter is 1.21 above its
// base, 0.425 to the side, at scale 1.15 and fully opaque.
void RestDirector::sleep_letter(Letter& letter, double u) {
    engine::Label3D* l = letter.label.get();
    if (l == nullptr) return;
    const float uf = static_cast<float>(u);
    const float sway = 0.18f * std::sin(2.0f * engine::PI * uf + 0.65f * static_cast<float>(letter.index));
    l->set_position(letter.base + Vector3(0, 2.1f * uf + 0.16f * std::sin(engine::PI * uf), 0) +
                    letter.side * (0.85f * uf + sway));
    const float s = 0.75f + 0.8f * uf;
    l->set_scale(Vector3(s));
    const float a = static_cast<float>(engine::smoothstep(0.0, 0.15, u) * (1.0 - engine::smoothstep(0.68, 1.0, u)));
    l->modulate = Color{0.86f, 0.92f, 1.0f, a};
    l->outline_modulate = Color{0.1f, 0.14f, 0.22f, 0.85f * a};
}

void RestDirector::step_letters() {
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = letters.size(); i-- > 0;) {
        Letter& letter = letters[i];
        const double u = (t - letter.start) / 2.6;
        engine::Label3D* l = letter.label.get();
        if (u >= 1.0 || l == nullptr) {
            if (l != nullptr) l->queue_free();
            letters.erase(letters.begin() + static_cast<long>(i));
            continue;
        }
        if (u >= 0.0) sleep_letter(letter, u);
    }
}

void RestDirector::free_letters() {
    for (Letter& letter : letters)
        if (engine::Label3D* l = letter.label.get()) l->queue_free();
    letters.clear();
}

// ---- the nap ----

RestDirector::~RestDirector() = default;

// The adapter is a member because the inner run keeps a pointer to it across many frames. No
// answer slot is passed; the result is read from exit_dest.
engine::Task RestDirector::run_live(Ranch& ranch, bool resumed) {
    own_world_ = std::make_unique<RanchWorldAdapter>(ranch);
    co_await engine::until(run_live(*own_world_, resumed, nullptr));
}

engine::Task RestDirector::run_live(RanchWorld& ranch, bool resumed, std::shared_ptr<std::string> answer) {
    ranch_ = &ranch;
    ranch_root_ = ranch.root();
    RanchActor* a = ranch.monster();
    // With no monster there is nothing to show. The answer is "wake" at once, before the ranch is
    // marked busy or a panel is built.
    if (a == nullptr) {
        exit_dest = "wake";
        if (answer) *answer = exit_dest;
        co_return;
    }
    actor_ = a;
    monster_ = a->node();
    camera_ = ranch.camera();
    // ranch is a plain reference that says nothing about whether the scene still exists, so the
    // weak root is tested before the ranch is used again after a wait.
    auto alive = [this] { return ranch_root_.get() != nullptr; };
    // Cleared again on both ordinary ways out, away and finished.
    ranch.set_scene_busy(true);
    ranch.release_camera();
    find_doors();
    build_panel();
    ranch.follow_clock(0.5);
    ranch.barn_lamp_on(true, 0.6, 3.2);
    look = RanchWorld::BARN_BED + Vector3(-5, 0, 5.5f);
    const RestView yard{Vector3(7.5f, 3.6f, 11.5f), Vector3(0.5f, 3.2f, RanchWorld::BARN_FRONT_Z - 1.0f)};

    if (!resumed) {
        phase = "approach";
        cut(yard);
        if (engine::Camera3D* cam = camera_.get()) cam->fov = 52.0f;
        if (RanchActor* m = actor()) m->rest_idle();
        co_await engine::until(walk(RanchWorld::BARN_DOOR, RanchWorld::BARN_BED));
        // Aims the indoor shot at the middle of the monster's height. An unknown height counts as
        // 3.5, giving 1.75.
        const float half = actor() != nullptr ? actor()->height().value_or(3.5f) / 2.0f : 1.75f;
        cut({Vector3(-1.0f, 2.5f, RanchWorld::BARN_FRONT_Z - 0.8f), RanchWorld::BARN_BED + Vector3(0, half, 0)});
        co_await engine::until(walk(RanchWorld::BARN_BED, look));
        // walk() ends in the resting pose, so the bed mark is given again to set the monster
        // facing its look point.
        if (RanchActor* m = actor()) m->goto_mark(RanchWorld::BARN_BED, look, 0.75);
        // A press during the walks ends here; the shots that follow need a press of their own.
        skip = false;
        co_await engine::until(wait(0.7));
        co_await engine::until(pan({Vector3(0.8f, 3.4f, 5.0f), RanchWorld::BARN_BED + Vector3(0, 1.8f, 0)}, 1.4));
        co_await engine::until(pan(barn_shut_view(), 1.6));
        phase = "doors_closing";
        skip = false;
        co_await engine::until(doors_move(true, 1.45));
        if (alive()) ranch.barn_lamp_on(true, 0.7, 1.4);
        co_await engine::until(wait(0.9));
    } else {
        if (RanchActor* m = actor()) {
            m->rest_idle();
            engine::Node3D* n = m->node();
            n->set_position(RanchWorld::BARN_BED);
            const Vector3 d = look - RanchWorld::BARN_BED;
            const Vector3 r = n->rotation();
            // Turns the node's x axis towards the look point. The offset is (-5, 0, 5.5), so the
            // yaw is about -2.31 rad.
            n->set_rotation(Vector3(r.x, -std::atan2(d.z, d.x), r.z));
            m->goto_mark(RanchWorld::BARN_BED, look, 0.75);
        }
        co_await engine::until(doors_move(true, 0.0));
        ranch.barn_lamp_on(true, 0.3, 1.4);
        cut(barn_shut_view());
        if (engine::Camera3D* cam = camera_.get()) cam->fov = 52.0f;
    }

    // Sleeping.
    skip = false;
    if (RanchActor* m = actor())
        if (engine::AnimationPlayer* ap = m->anim()) ap->speed_scale = 0.25;
    phase = "sleeping";
    fade_panel(1.0f, 0.5);
    double tour = 0.0;
    // Starts the tour at a chosen second and cuts there instead of drifting over: 30 begins in the
    // third segment, which covers 22 to 35.
    if (std::optional<double> start = env_number("VOSTREL_REST_TOUR_T")) {
        tour = *start;
        cut(sample_farm_tour(tour));
    }
    const std::optional<double> auto_wake = env_number("VOSTREL_REST_WAKE");
    double zzz_due = 0.2;
    while (!wake) {
        co_await engine::next_frame();
        // If the ranch is gone the run ends here, without writing to answer.
        if (!alive()) co_return;
        const double dt = frame_time();
        t += dt;
        tour += dt;
        if (t >= zzz_due) {
            live_zzz();
            // Counted from the frame that made the group, so after a long frame one group appears
            // and missed ones are not made up.
            zzz_due = t + ZZZ_EVERY;
        }
        step_letters();
        if (engine::Camera3D* cam = camera_.get()) {
            const engine::Transform3D want = view_transform(sample_farm_tour(tour));
            // Moves a share of the remaining way that depends on the frame time, so the follow
            // speed hardly changes with the frame rate. At 60 frames a second the share is about 4
            // %.
            cam->set_global_transform(cam->global_transform().interpolate_with(want, static_cast<float>(1.0 - std::exp(-2.4 * dt))));
            cam->fov += (52.0f - cam->fov) * static_cast<float>(1.0 - std::exp(-2.0 * dt));
        }
        if (RanchActor* m = actor()) {
            engine::Node3D* n = m->node();
            const Vector3 r = n->rotation();
            // The head-down tilt swings between -0.165 and -0.095 rad about every 7 s, like slow
            // breathing. The blend below is capped at 1 so that a long frame cannot overshoot it.
            const float droop = -0.13f + 0.035f * static_cast<float>(std::sin(0.9 * t));
            n->set_rotation(Vector3(r.x, r.y, r.z + (droop - r.z) * static_cast<float>(std::min(1.0, 2.0 * dt))));
        }
        update_live_ui();
        if (auto_wake && t >= *auto_wake) wake = true;
    }

    // The player goes elsewhere while the nap goes on, so the doors are left shut and no waking is
    // played. A later run with resumed set goes straight to the shut barn.
    if (exit_dest != "wake") {
        free_letters();
        free_panel();
        ranch.set_scene_busy(false);
        phase = "away";
        if (answer) *answer = exit_dest;
        co_return;
    }

    // Waking.
    phase = "waking";
    if (RanchActor* m = actor())
        if (engine::AnimationPlayer* ap = m->anim()) ap->speed_scale = 1.0;
    fade_panel(0.0f, 0.3);
    free_letters();
    ranch.follow_clock(0.5);
    if (RanchActor* m = actor()) m->rest_idle();
    // From here one press skips the pan, the door opening and the walk out together.
    skip = false;
    co_await engine::until(pan(yard, 1.1));
    co_await engine::until(doors_move(false, 1.15));
    if (!alive()) co_return;
    ranch.barn_lamp_on(false, 0.8);
    phase = "return";
    // A spot in front of the barn door, so the monster ends clear of the doorway and faces away to
    // the side.
    const Vector3 out = RanchWorld::BARN_DOOR + Vector3(1.6f, 0, 4.5f);
    co_await engine::until(walk(out, out + Vector3(5, 0, 3)));
    if (!alive()) co_return;
    if (RanchActor* m = actor()) {
        m->rest_idle();
        m->release_mark();
    }
    co_await engine::until(doors_move(false, 0.0));
    free_panel();
    ranch.set_scene_busy(false);
    ranch.set_cam_mode("");
    ranch.set_camera_mode("menu");
    phase = "finished";
    exit_dest = "wake";
    if (answer) *answer = exit_dest;
}

}  // namespace vostrel
