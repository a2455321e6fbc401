/*
 * Runs a round of disc golf as a phase machine: aiming, meter, throwing, flying, walking, then
 * aiming again, and done after the last hole. Input and process drive the phases that react per
 * frame; coroutines drive the timed stretches between them and set the next phase when they
 * finish. A throw passes from press through launch, throw_motion and release to fly, whose end
 * goes to holed, splash or rest. lie_, aim_ and hole_ are shared by nearly all steps, so they must
 * be set before the thrower or the camera is placed.
 */
#include "game/discgolf/discgolf.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/assets/resource_loader.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/features.hpp"
#include "engine/platform/input.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/label.hpp"
#include "game/career/game_state.hpp"
#include "game/discgolf/camera_rules.hpp"
#include "game/discgolf/course.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/kit/transition.hpp"

namespace vostrel {

namespace {

using engine::Vector3;

constexpr double CAMERA_STEP_SECS = 1.0;
// The move to the basket view is shorter than the one to a lie, so the camera is there while the
// chains still swing.
constexpr double BASKET_VIEW_SECS = 0.4;
constexpr engine::Color DROP_COLOR{0.55f, 0.7f, 0.8f, 1};

Vector3 v3(glm::dvec3 p) { return Vector3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)); }
glm::dvec3 d3(Vector3 p) { return glm::dvec3(p.x, p.y, p.z); }

// Returns zero for a vector of almost no length, where a plain division would give NaN. The chase
// camera depends on this once the disc has no speed.
glm::dvec3 unit(glm::dvec3 v) {
    const double len = glm::length(v);
    return len > 1e-12 ? v / len : glm::dvec3(0.0);
}

double horizontal(glm::dvec3 a, glm::dvec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A number from the environment; `fallback` when unset or not a number.
double env_number(const char* name, double fallback) {
    const std::optional<std::string> text = engine::env().get(name);
    if (!text || text->empty()) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // The whole text has to be a finite number: "24" passes, while "24px", "abc", "inf" and "nan"
    // give the fallback.
    if (end == text->c_str() || *end != '\0' || !std::isfinite(value)) return fallback;
    return value;
}

std::string env_text(const char* name) { return engine::env().get(name).value_or(std::string()); }

// The two points must differ, since no direction can be taken from equal ones; chase checks this
// before it calls.
engine::Quat looking(glm::dvec3 from, glm::dvec3 to) {
    return engine::quat_from_basis(engine::basis_looking_at(v3(to - from)));
}

}  // namespace

void register_discgolf(SceneRegistry& registry, GameState& state, engine::ResourceLoader* loader) {
    std::vector<std::string> preload;
    for (std::string_view path : BASKET_MODELS) preload.emplace_back(path);
    // The factory keeps a reference to state and the raw loader pointer, so both must outlive the
    // registry entry. The basket models go along as the scene's preload list.
    registry.add(
        SCENE_DISCGOLF, [&state, loader] { return std::make_unique<DiscGolf>(state, loader); }, std::move(preload));
}

DiscGolf::DiscGolf(GameState& state, engine::ResourceLoader* loader)
    : Node3D("DiscGolf"), state_(state), loader_(loader) {}

DiscGolf::~DiscGolf() = default;

// ---- start-up ----

void DiscGolf::ready() {
    // Automatic play is on for any non-empty value, "0" included.
    auto_ = !env_text("VOSTREL_DG_AUTO").empty();
    card_ = state_.pending_discgolf;
    total_par_ = 0;
    for (const Hole& h : HOLES) total_par_ += h.par;

    // The order matters from here: start_hole marks a basket, moves the camera, flashes the HUD
    // and places the thrower, so all four must exist before it runs.
    world_.build(*this, loader_, engine::rng());
    make_camera();
    hud_ = add_child(std::make_unique<DiscGolfHud>());
    thrower_.load(*this, state_.species, loader_);

    start_hole(0);
    start_captures();
}

void DiscGolf::make_camera() {
    auto camera = std::make_unique<engine::Camera3D>("Camera");
    camera->fov = static_cast<float>(CAMERA_FOV);
    camera->far = static_cast<float>(CAMERA_FAR);
    camera->make_current();
    // The tree owns the camera; camera_ is a handle that later code tests before use.
    camera_ = add_child(std::move(camera));
}

// ---- round ----

double DiscGolf::toward_basket_yaw() const {
    const PointXZ b = HOLES[static_cast<size_t>(hole_)].basket;
    // The height is given as 0 because a yaw needs the horizontal direction alone.
    return toward_yaw(lie_, glm::dvec3(b.x, 0.0, b.z));
}

glm::dvec3 DiscGolf::aim_dir() const { return vostrel::aim_dir(aim_); }

double DiscGolf::basket_dist() const { return basket_dist_from(lie_, hole_); }

// Counts the current hole as well: with pars of 3 and 4, hole index 1 gives 7.
int DiscGolf::par_so_far() const {
    int par = 0;
    for (int i = 0; i <= hole_ && i < static_cast<int>(HOLES.size()); ++i) par += HOLES[static_cast<size_t>(i)].par;
    return par;
}

void DiscGolf::start_hole(int index) {
    hole_ = index;
    strokes_ = 0;
    lie_ = Course::tee_ground(index);
    // On a new hole there is no earlier lie, so the tee stands in for it, and a splash on the
    // first throw looks for its drop toward the tee.
    prev_lie_ = lie_;
    // Needs hole_ and lie_ already set; place_at_lie below then uses this aim to turn the thrower
    // and set the camera.
    aim_ = toward_basket_yaw();
    phase_ = Phase::AIMING;
    world_.mark_active_basket(index);
    place_at_lie(true);
    const Hole& h = HOLES[static_cast<size_t>(index)];
    if (DiscGolfHud* hud = hud_.get()) hud->flash(fmt::format("Hole {}  --  {}  --  Par {}", index + 1, h.name, h.par), 1.8);
    refresh_hud();
}

void DiscGolf::begin_meter() {
    phase_ = Phase::METER;
    // Each throw starts a fresh meter, so nothing of the last swing's value or direction carries
    // over.
    meter_ = Meter{};
    if (DiscGolfHud* hud = hud_.get()) {
        hud->set_meter(0.0);
        hud->show_meter(true);
    }
    refresh_hud();
}

void DiscGolf::launch() {
    if (DiscGolfHud* hud = hud_.get()) hud->show_meter(false);
    phase_ = Phase::THROWING;
    auto_release_ = false;
    // The stroke counts from the moment the meter is locked, before the disc has left the hand.
    strokes_ += 1;
    const double locked = meter_.value;
    timing_ = judge(locked);
    if (DiscGolfHud* hud = hud_.get()) hud->say_timing(timing_);
    refresh_hud();
    // Starts a coroutine that calls release after a delay. The locked value and its timing are
    // passed along, so the throw is settled here, and the phase set above makes further presses do
    // nothing meanwhile.
    throw_motion(locked, timing_);
}

// One button does both steps: the first press starts the meter and the second locks it. In the
// other phases a press is ignored.
void DiscGolf::press() {
    if (phase_ == Phase::AIMING)
        begin_meter();
    else if (phase_ == Phase::METER)
        launch();
}

void DiscGolf::choose_disc(const std::string& id) {
    // A disc that is not owned leaves the current choice and the disc in the hand as they were.
    if (state_.owns_disc(id)) {
        disc_id_ = id;
        thrower_.new_hand_disc(disc_id_);
    } else if (DiscGolfHud* hud = hud_.get()) {
        hud->flash("Not in the bag -- Quimble sells it", 1.4);
    }
}

void DiscGolf::auto_throw() {
    aim_ = toward_basket_yaw() + engine::rng().randf_range(-0.06, 0.06);
    thrower_.face(aim_dir());
    // The meter value at which process lets go for the automatic player, picked from the distance
    // to the basket. begin_meter leaves this and auto_release_ untouched.
    auto_power_ = auto_power(basket_dist(), engine::rng());
    auto_release_ = true;
    begin_meter();
}

void DiscGolf::after_hole() {
    const Hole& h = HOLES[static_cast<size_t>(hole_)];
    const std::string word = call_word(strokes_, h.par);
    if (DiscGolfHud* hud = hud_.get()) hud->flash(word, 2.0);
    // Par or better is celebrated: 3 strokes on a par 3 give 0 and pass, 4 strokes give 1 and do
    // not.
    thrower_.celebrate(strokes_ - h.par <= 0);
    engine::log_info("[discgolf] hole {}: {} ({} strokes, par {})", hole_ + 1, word, strokes_, h.par);
    card_rows_.push_back({hole_ + 1, h.par, strokes_});
    // The total grows only here, when a hole is finished, so during play it leaves out the strokes
    // of the current hole.
    total_strokes_ += strokes_;
    next_hole_later();
}

engine::Task DiscGolf::next_hole_later() {
    // The phase is still WALKING during this wait, so presses cannot start a throw on a finished
    // hole.
    co_await engine::wait(NEXT_HOLE_DELAY);
    // With three holes, index 1 goes on to 2, and index 2 ends the round.
    if (hole_ + 1 < static_cast<int>(HOLES.size()))
        start_hole(hole_ + 1);
    else
        finish_round();
}

void DiscGolf::finish_round() {
    // Neither input nor process acts in this phase, so the round cannot start again by itself.
    phase_ = Phase::DONE;
    engine::log_info("[discgolf] result: {} strokes, par {}", total_strokes_, total_par_);
    state_.discgolf_finished(total_strokes_, total_par_, card_);
    const std::string name = card_.get("name", "").to_string();
    if (DiscGolfHud* hud = hud_.get()) {
        hud->show_meter(false);
        hud->show_scorecard(name, card_rows_, total_strokes_, total_par_);
    }
    refresh_hud();
    ranch_later();
}

engine::Task DiscGolf::ranch_later() {
    // Waits until the scorecard has faded in and then stood for a while.
    co_await engine::wait(SCORECARD_FADE + RANCH_DELAY);
    Transition* transition = Transition::of(tree());
    if (transition == nullptr) {
        engine::log_warn("[discgolf] no scene shell to return to {}; the scorecard stays", SCENE_RANCH);
        co_return;
    }
    transition->go(SCENE_RANCH);
}

// ---- input ----

void DiscGolf::unhandled_input(engine::InputEvent& event) {
    using engine::InputEventType;
    using engine::Key;
    if (event.type == InputEventType::KEY && event.pressed) {
        // The number keys choose a disc only while aiming, and auto-repeat is left out so that a
        // held key does not make a new hand disc again and again.
        if (phase_ == Phase::AIMING && !event.echo) {
            switch (event.key) {
                case Key::NUM_1: choose_disc("putter"); break;
                case Key::NUM_2: choose_disc("mid"); break;
                case Key::NUM_3: choose_disc("fairway"); break;
                case Key::NUM_4: choose_disc("driver"); break;
                default: break;
            }
        }
        // The system's auto-repeat of a held Space counts as a further press.
        if (event.key == Key::SPACE)
            press();
        else if (phase_ == Phase::AIMING)
            refresh_hud();
        return;
    }
    const bool left_click = event.type == InputEventType::MOUSE_BUTTON && event.pressed &&
                            event.button == engine::MouseButton::LEFT;
    const bool tap = event.type == InputEventType::TOUCH && event.pressed;
    // A left click and a touch do the same as Space.
    if (left_click || tap) press();
}

// ---- frame ----

void DiscGolf::process(double delta) {
    switch (phase_) {
        case Phase::AIMING: {
            // A and D held together cancel out to no turn.
            double turn = 0.0;
            if (const engine::InputRouter* router = engine::InputRouter::of(tree())) {
                if (router->input().is_key_pressed(engine::Key::A)) turn -= 1.0;
                if (router->input().is_key_pressed(engine::Key::D)) turn += 1.0;
            }
            if (turn != 0.0) {
                // Scaled by the frame time, so the turning speed does not depend on the frame
                // rate.
                aim_ += turn * AIM_SPEED * delta;
                thrower_.face(aim_dir());
                // The camera cuts to the new aim each frame. This also stops a camera move still
                // running from the walk, which would otherwise pull against the turning.
                cam_to_lie(true);
            }
            if (auto_) {
                auto_left_ -= delta;
                // A hair of slack: 90 frames of 1/60 s are 1.5 s, whatever the sum's rounding says.
                if (auto_left_ <= 1e-9) auto_throw();
            }
            break;
        }
        case Phase::METER:
            meter_.step(delta);
            if (DiscGolfHud* hud = hud_.get()) hud->set_meter(meter_.value);
            thrower_.wind_up(Thrower::facing_yaw(aim_dir()), meter_.value);
            // Releases on the rising swing alone, and tests with >= because a frame can step over
            // the target: with a target of 0.6, a move from 0.58 to 0.63 launches at 0.63.
            if (auto_release_ && meter_.dir > 0 && meter_.value >= auto_power_) launch();
            break;
        case Phase::FLYING: fly(delta); break;
        // Throwing, walking and done need nothing per frame; coroutines and tweens carry them.
        default: break;
    }
}

// ---- flight ----

void DiscGolf::release(double locked, Timing timing) {
    ReleaseInput in;
    in.locked = locked;
    in.late = timing == Timing::LATE;
    // Only a late release bends the aim, by a random amount to either side, so other throws draw
    // no random number here.
    if (in.late) in.aim_error = engine::rng().randf_range(-0.09, 0.09);
    in.aim = aim_;
    in.power = state_.stats.get("power", 100).to_real();
    // Without a stored power stat the thrower counts as having 100.
    in.lie = lie_;
    in.basket_dist = basket_dist();
    // The hand disc's position must be read before remove_hand_disc below, as it is where the
    // flight begins.
    in.hand = thrower_.hand_disc_point();
    // With no thrower model the launch uses a default body height, so the round can still be
    // played.
    in.model_h = thrower_.has_holder() ? thrower_.model_h() : DEFAULT_MODEL_HEIGHT;
    const Launch launch = release_launch(in, disc_or_mid(disc_id_));
    thrower_.remove_hand_disc();

    if (engine::MeshInstance3D* old = flying_disc_.get()) old->queue_free();
    flying_disc_ = add_child(Thrower::disc_mesh(disc_id_));
    flight_ = start_flight(launch, Course::rocks());
    show_disc();
    // Drops time left over from an earlier flight, so this one begins on a clean step.
    step_clock_.reset();
    phase_ = Phase::FLYING;
    chase_delay_ = CHASE_DELAY;
    // The camera follows only throws from PUTT_RANGE or farther; for a putt it stays at the lie
    // view. When it follows, the running camera tween is stopped so that two movers do not write
    // the same camera.
    chase_on_ = in.basket_dist >= PUTT_RANGE;
    if (chase_on_) camera_tween_.kill();
}

void DiscGolf::show_disc() {
    engine::MeshInstance3D* disc = flying_disc_.get();
    // The flight state is separate from the node, so a flight goes on to its end even if the
    // disc's mesh is gone.
    if (disc == nullptr) return;
    disc->set_position(v3(flight_.pos));
    disc->set_rotation(Vector3(0, static_cast<float>(flight_.spin), static_cast<float>(flight_.bank)));
}

void DiscGolf::fly(double delta) {
    const DiscInfo& disc = disc_or_mid(disc_id_);
    const glm::dvec3 b = Course::basket_ground(hole_);
    // The frame time is turned into a number of flight steps, which may be zero or several, so the
    // path does not hang on the frame rate.
    const int steps = step_clock_.take(delta);
    for (int i = 0; i < steps; ++i) {
        const StepResult r = flight_step(flight_, disc, b, Course::rocks());
        // Puffs come before the end test, because the step that ends a flight may also have struck
        // a rock or skipped.
        if (r.rock_hit) puff(r.rock_at, ROCK_PUFF);
        if (r.skipped) puff(r.skip_at, DUST_PUFF);
        if (r.end == FlightEnd::NONE) continue;
        // The node is moved to the final point first, since the holing moves start from the disc
        // node's position.
        show_disc();
        step_clock_.reset();
        if (r.end == FlightEnd::HOLED)
            holed();
        else if (r.end == FlightEnd::SPLASH)
            splash();
        else
            rest();
        // Leaves the remaining steps unused and skips the chase, as the handler has already
        // changed the phase and may have begun a camera move.
        return;
    }
    show_disc();
    chase(delta);
}

void DiscGolf::holed() {
    phase_ = Phase::WALKING;
    const glm::dvec3 b = Course::basket_ground(hole_);
    // The direction of travel when the disc reached the basket; it sets both the camera's side and
    // the way the chains swing.
    const glm::dvec3 approach = unit(flight_.vel);
    const CameraView view = basket_view(b, approach, Course::blocks());
    move_camera(view.pos, view.look, BASKET_VIEW_SECS, engine::Ease::OUT);
    swing_chains(hole_, approach);
    chain_sound();
    holing(holing_moves(b, flight_.pos.y));
}

engine::Task DiscGolf::holing(std::vector<HolingMove> moves) {
    if (engine::MeshInstance3D* disc = flying_disc_.get()) {
        // Ties the tween to the disc as well, since its callbacks use the raw pointer.
        engine::TweenHandle tw = create_tween().bind(disc);
        Vector3 from = disc->position();
        for (const HolingMove& m : moves) {
            const Vector3 to = v3(m.to);
            tw->to([disc](Vector3 p) { disc->set_position(p); }, from, to, m.secs).ease(m.trans, m.ease);
            // Each move starts where the one before ended, so the path has no jumps.
            from = to;
        }
        co_await engine::until(tw);
    } else {
        // Without a disc node the same stretch is waited out, so the round still goes on to
        // after_hole.
        co_await engine::wait(HOLING_SECONDS);
    }
    after_hole();
}

void DiscGolf::swing_chains(int basket, glm::dvec3 approach) {
    const std::vector<BasketRecord>& baskets = world_.baskets();
    if (basket < 0 || basket >= static_cast<int>(baskets.size())) return;
    const glm::dvec3 axis = chain_axis(approach);
    for (const engine::Weak<engine::Node3D>& weak : baskets[static_cast<size_t>(basket)].chains) {
        engine::Node3D* pivot = weak.get();
        if (pivot == nullptr) continue;
        // Each chain swings by its own share, worked out from where it hangs and where the disc
        // came from. The basket root is not rotated, so the pivot's local offset can be compared
        // with the world direction.
        const double swing = CHAIN_SWING_DEG * engine::DEG_TO_RAD * chain_hit(d3(pivot->position()), approach);
        const Vector3 full = v3(axis * swing);
        const auto turn = [pivot](Vector3 r) { pivot->set_rotation(r); };
        engine::TweenHandle tw = pivot->create_tween();
        // A random delay of up to 0.05 s keeps the chains from moving in lockstep.
        tw->interval(engine::rng().randf_range(0.0, 0.05));
        tw->to(turn, Vector3(0), full, 0.1).ease(engine::Trans::QUAD, engine::Ease::OUT);
        // A dying swing in four legs, each starting where the last stopped: a full swing of 20
        // degrees goes to -12, then 6, then 0, in 0.88 s after the delay.
        tw->to(turn, full, -full * 0.6f, 0.18).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
        tw->to(turn, -full * 0.6f, full * 0.3f, 0.2).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
        tw->to(turn, full * 0.3f, Vector3(0), 0.4).ease(engine::Trans::SINE, engine::Ease::OUT);
    }
}

void DiscGolf::chain_sound() {
    if (engine::has_feature("web")) return;
    engine::AudioPlayer* player = chain_player_.get();
    // Player and stream are made at the first holed disc and reused. The stream is shared with the
    // player so that later hits can push frames into it.
    if (player == nullptr) {
        chain_stream_ = std::make_shared<engine::AudioStreamGenerator>(0.9, CHAIN_SOUND_RATE);
        auto made = std::make_unique<engine::AudioPlayer>("ChainSound");
        made->playback.stream = chain_stream_;
        made->playback.volume_db = -6.0f;
        player = add_child(std::move(made));
        chain_player_ = player;
    }
    player->play();
    // Frames are made anew for each hit, with random numbers, and pushed once the player is
    // running.
    chain_stream_->push_frames(chain_sound_frames(engine::rng()));
}

void DiscGolf::puff(glm::dvec3 at, engine::Color tint) {
    engine::RandomSource& random = engine::rng();
    for (int i = 0; i < 4; ++i) {
        // Each ball gets its own material because the fade writes to its alpha; a shared one would
        // fade other puffs along with it.
        auto material = std::make_shared<engine::StandardMaterial>();
        material->shading_mode = engine::ShadingMode::UNSHADED;
        material->transparency = engine::Transparency::ALPHA;
        material->albedo_color = tint;
        const auto radius = static_cast<float>(random.randf_range(0.12, 0.22));
        const glm::dvec3 start = at + glm::dvec3(random.randf_range(-0.3, 0.3), 0.1, random.randf_range(-0.3, 0.3));
        const glm::dvec3 drift(random.randf_range(-0.4, 0.4), 0.5, random.randf_range(-0.4, 0.4));
        engine::MeshInstance3D* ball = MB::add(this, "puff", MB::sphere(radius, 6, 8), material, v3(start));
        ball->cast_shadow = false;
        engine::TweenHandle tw = ball->create_tween();
        tw->to([ball](Vector3 p) { ball->set_position(p); }, v3(start), v3(start + drift), 0.45);
        // The fade runs beside the drift, both 0.45 s, and the callback after them frees the ball
        // once it is invisible. The lambda holds the material by shared pointer.
        tw->parallel().to([material](float a) { material->albedo_color.a = a; }, tint.a, 0.0f, 0.45);
        tw->callback([ball] { ball->queue_free(); });
    }
}

void DiscGolf::splash() {
    // Leaving FLYING at once keeps process from stepping this flight again while the splash plays.
    phase_ = Phase::WALKING;
    ++splashes_;
    engine::RandomSource& random = engine::rng();
    const glm::dvec3 at = flight_.pos;
    for (int i = 0; i < 10; ++i) {
        const auto radius = static_cast<float>(random.randf_range(0.08, 0.16));
        const glm::dvec3 rise(random.randf_range(-1.2, 1.2), random.randf_range(1.2, 2.4), random.randf_range(-1.2, 1.2));
        engine::MeshInstance3D* drop = MB::add(this, "drop", MB::sphere(radius, 6, 8), MB::mat(DROP_COLOR, 0.2), v3(at));
        drop->cast_shadow = false;
        const auto move = [drop](Vector3 p) { drop->set_position(p); };
        engine::TweenHandle tw = drop->create_tween();
        // The drop slows on the way up and speeds up on the way down, like something thrown. The
        // sideways drift is used up in the rise, so the second leg falls straight to 0.3 below the
        // surface.
        tw->to(move, v3(at), v3(at + rise), 0.28).ease(engine::Trans::QUAD, engine::Ease::OUT);
        tw->to(move, v3(at + rise), v3(at + glm::dvec3(rise.x, -0.3, rise.z)), 0.3)
            .ease(engine::Trans::QUAD, engine::Ease::IN);
        tw->callback([drop] { drop->queue_free(); });
    }
    if (engine::MeshInstance3D* disc = flying_disc_.get()) {
        engine::TweenHandle sink = disc->create_tween();
        sink->to([disc](Vector3 p) { disc->set_position(p); }, v3(at), v3(at - glm::dvec3(0, 0.8, 0)), 0.5);
    }
    if (DiscGolfHud* hud = hud_.get()) hud->flash("SPLASH  --  penalty stroke", 1.8);
    // launch has already counted the throw, so a splash costs two strokes in all: after one from
    // the tee, the next throw is the third.
    strokes_ += 1;
    flight_.vel = glm::dvec3(0.0);
    // prev_lie stays: the drop is searched toward the lie before the one thrown from.
    lie_ = drop_point(at, prev_lie_).at;
    after_rest(SPLASH_WALK_DELAY);
}

void DiscGolf::rest() {
    flight_.vel = glm::dvec3(0.0);
    engine::log_info("[discgolf] landed {:.1f} m from the basket", basket_dist_from(flight_.pos, hole_));
    // The old lie must be saved before the next line overwrites it; a later splash searches for
    // its drop toward this point.
    prev_lie_ = lie_;
    lie_ = Course::ground(flight_.pos);
    phase_ = Phase::WALKING;
    refresh_hud();
    after_rest(REST_WALK_DELAY);
}

engine::Task DiscGolf::after_rest(double delay) {
    co_await engine::wait(delay);
    // Both rest and splash set lie_ before coming here, so the new aim is taken from the spot of
    // the next throw.
    aim_ = toward_basket_yaw();
    place_at_lie(false);
}

// ---- camera ----

void DiscGolf::cam_to_lie(bool instant, double secs) {
    const glm::dvec3 b = Course::basket_ground(hole_);
    const glm::dvec3 d = aim_dir();
    // Inside PUTT_RANGE the view is built for a putt; the blocks are handed over so that obstacles
    // can be taken into account.
    const CameraView view = lie_view(lie_, d, b, basket_dist() < PUTT_RANGE, Course::blocks());
    // In automatic play each camera placement is logged with its clearances, so a run can be
    // checked from the log.
    if (auto_) {
        const glm::dvec3 subject = lie_ + glm::dvec3(0, 1, 0);
        engine::log_info("[dgcam] lie=({:.2f}, {:.2f}, {:.2f}) cam=({:.2f}, {:.2f}, {:.2f}) room={:.2f} sight={:.2f}",
                         lie_.x, lie_.y, lie_.z, view.pos.x, view.pos.y, view.pos.z,
                         lens_margin(view.pos, Course::blocks()), los_margin(view.pos, subject, Course::blocks()));
    }
    move_camera(view.pos, view.look, instant ? 0.0 : secs, engine::Ease::IN_OUT);
}

void DiscGolf::move_camera(glm::dvec3 pos, glm::dvec3 look, double secs, engine::Ease ease) {
    engine::Camera3D* camera = camera_.get();
    if (camera == nullptr) return;
    // Stops the move before, as two tweens writing the same camera would fight. It comes ahead of
    // the instant case too, or an old tween would undo the cut.
    camera_tween_.kill();
    if (secs <= 0.0) {
        camera->look_at_from_position(v3(pos), v3(look));
        return;
    }
    // The start pose is taken now, so a move that interrupts another goes on from wherever the
    // camera is.
    const Vector3 from = camera->position();
    const engine::Quat from_q = camera->quaternion();
    const engine::Quat to_q = looking(pos, look);
    const Vector3 to = v3(pos);
    camera_tween_ = camera->create_tween();
    camera_tween_->to(
        [camera, from, to, from_q, to_q](float t) {
            // Position and rotation share one t, so moving and turning start and end together.
            camera->set_position(from + (to - from) * t);
            camera->set_quaternion(engine::slerp(from_q, to_q, t));
        },
        0.0f, 1.0f, secs).ease(engine::Trans::SINE, ease);
}

void DiscGolf::chase(double delta) {
    engine::Camera3D* camera = camera_.get();
    if (camera == nullptr || !chase_on_) return;
    chase_delay_ = std::max(0.0, chase_delay_ - delta);
    const glm::dvec3 disc = flight_.pos;
    // While the delay lasts the camera stays put and only turns after the disc.
    if (chase_delay_ <= 0.0) {
        const glm::dvec3 target = chase_target(disc, flight_.vel, Course::blocks());
        const glm::dvec3 at = d3(camera->position());
        // Closes a share of the gap that fits the frame time: about 4 percent at 1/60 s. For a
        // target at rest about 7 percent of the gap is left after one second, however that second
        // is cut into frames.
        camera->set_position(v3(at + (target - at) * (1.0 - std::exp(-2.6 * delta))));
    }
    const glm::dvec3 eye = d3(camera->position());
    // Looks 2.5 ahead of the disc along its flight; at no speed unit gives zero and the view
    // centres on the disc itself.
    const glm::dvec3 look = disc + 2.5 * unit(flight_.vel);
    if (glm::length(look - eye) < 1e-6) return;
    camera->set_quaternion(engine::slerp(camera->quaternion(), looking(eye, look),
                                         static_cast<float>(1.0 - std::exp(-4.0 * delta))));
}

// ---- thrower ----

void DiscGolf::place_at_lie(bool instant) {
    if (engine::MeshInstance3D* disc = flying_disc_.get()) disc->queue_free();
    // queue_free removes the node later, so the handle is cleared now to keep other code from
    // using a disc on its way out.
    flying_disc_.reset();
    engine::Node3D* holder = thrower_.holder();
    if (holder == nullptr) {
        // No thrower: the round goes on without the walk, the hand disc and the wind-up.
        cam_to_lie(instant, CAMERA_STEP_SECS);
        // With no thrower the walk does not run, and it is the walk that would otherwise set this
        // phase, so it is set here.
        phase_ = Phase::AIMING;
        refresh_hud();
        return;
    }
    // Used at the start of a hole, where start_hole has set the phase already and refreshes the
    // HUD afterwards.
    if (instant) {
        holder->set_position(v3(lie_));
        thrower_.face(aim_dir());
        thrower_.set_lean(0.0);
        thrower_.new_hand_disc(disc_id_);
        cam_to_lie(true);
        return;
    }
    walk_to_lie();
}

engine::Task DiscGolf::walk_to_lie() {
    engine::Node3D* holder = thrower_.holder();
    if (holder == nullptr) co_return;
    phase_ = Phase::WALKING;
    const glm::dvec3 from = d3(holder->position());
    const glm::dvec3 to = lie_;
    const double dist = horizontal(from, to);
    // Duration and animation rate come from the same distance, so the steps suit the speed over
    // the ground.
    const double secs = walk_seconds(dist);
    thrower_.face(to - from);
    thrower_.play("walk", 0.2, walk_rate(dist));
    refresh_hud();
    engine::TweenHandle walk = holder->create_tween();
    walk->to(
            [holder, from, to](float t) {
                // The straight line between the lies gives the place and Course::ground its
                // height, so the thrower walks over the relief.
                const glm::dvec3 p = from + (to - from) * static_cast<double>(t);
                holder->set_position(v3(Course::ground(p)));
            },
            0.0f, 1.0f, secs)
        .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    co_await engine::until(walk);
    thrower_.play("idle", 0.3);
    // The thrower was turned along the walk, so it is turned back to the aim before the next
    // throw.
    thrower_.face(aim_dir());
    thrower_.new_hand_disc(disc_id_);
    cam_to_lie(false, CAMERA_STEP_SECS);
    // The camera has only begun its one second move here, so the player can already aim or start
    // the meter while it settles.
    phase_ = Phase::AIMING;
    refresh_hud();
}

engine::Task DiscGolf::throw_motion(double locked, Timing timing) {
    const double face = Thrower::facing_yaw(aim_dir());
    // The direction is copied at launch, so the step forward after the release keeps to the aim of
    // this throw.
    const glm::dvec3 d = aim_dir();
    if (engine::Node3D* holder = thrower_.holder()) {
        Thrower* thrower = &thrower_;
        const auto yaw = [holder](float y) { holder->set_rotation(Vector3(0, y, 0)); };
        const auto lean = [thrower](float x) { thrower->set_lean(x); };
        engine::TweenHandle coil = holder->create_tween();
        // The first 0.08 s lean back from wherever the wind-up left the body. Then yaw and lean
        // whip forward together in 0.17 s, so the coil takes 0.25 s in all.
        coil->to(lean, static_cast<float>(thrower_.lean()), -0.28f, 0.08);
        coil->to(yaw, holder->rotation().y, static_cast<float>(face + 0.12), 0.17).ease(engine::Trans::QUAD, engine::Ease::IN);
        coil->parallel().to(lean, -0.28f, 0.32f, 0.17).ease(engine::Trans::QUAD, engine::Ease::IN);
    }
    // Wait and release stand outside the thrower check, so a round without a model throws with the
    // same timing.
    co_await engine::wait(RELEASE_DELAY);
    release(locked, timing);
    // The holder is looked up again because it may have gone during the wait; the pointer from
    // before is not reused.
    if (engine::Node3D* holder = thrower_.holder()) {
        Thrower* thrower = &thrower_;
        const auto yaw = [holder](float y) { holder->set_rotation(Vector3(0, y, 0)); };
        const auto lean = [thrower](float x) { thrower->set_lean(x); };
        const Vector3 at = holder->position();
        engine::TweenHandle follow = holder->create_tween();
        // Picks up at the yaw where the coil ended, turns on to 0.55 past the aim while the body
        // steps half a unit forward, then settles back to the aim.
        follow->to(yaw, static_cast<float>(face + 0.12), static_cast<float>(face + 0.55), 0.14)
            .ease(engine::Trans::QUAD, engine::Ease::OUT);
        follow->parallel().to([holder](Vector3 p) { holder->set_position(p); }, at, at + v3(0.5 * d), 0.2);
        follow->to(yaw, static_cast<float>(face + 0.55), static_cast<float>(face), 0.55)
            .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
        // Brings the lean back to zero, so the body is upright again when the follow-through ends.
        follow->parallel().to(lean, 0.32f, 0.0f, 0.5).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    }
}

// ---- hud ----

void DiscGolf::refresh_hud() {
    DiscGolfHud* hud = hud_.get();
    if (hud == nullptr) return;
    // The HUD is handed a full snapshot each time, so a change to any of these values shows only
    // after a further call to refresh_hud.
    HudView view;
    view.hole = hole_;
    view.strokes = strokes_;
    view.total_strokes = total_strokes_;
    view.par_so_far = par_so_far();
    view.event_name = card_.get("name", "").to_string();
    view.disc_id = disc_id_;
    view.to_basket = basket_dist();
    view.phase = phase_;
    hud->refresh(view);
}

// ---- captures ----

void DiscGolf::start_captures() {
    const std::string clip = env_text("VOSTREL_CLIP");
    // The clip setting wins: when both are set, the single shot is not taken.
    if (!clip.empty()) {
        // At least one frame and at least 0.05 s between frames, so a zero or negative setting
        // still gives a usable clip. A fraction is cut off: 2.9 becomes 2.
        const int frames = std::max(1, static_cast<int>(env_number("VOSTREL_CLIP_N", 24)));
        const double step = std::max(0.05, env_number("VOSTREL_CLIP_DT", 0.25));
        clip_capture(clip, frames, step);
        return;
    }
    const std::string shot = env_text("VOSTREL_SHOT");
    if (!shot.empty()) shot_capture(shot, env_number("VOSTREL_SHOT_TIME", 1.5));
}

bool DiscGolf::save_screen(const std::string& path) {
    engine::Image image;
    const engine::Viewport* view = engine::Viewport::main_of(tree());
    // capture fails as long as nothing has been drawn. Both failures return false, which the
    // callers turn into exit code 1.
    if (view == nullptr || !view->capture(image)) {
        engine::log_warn("[discgolf] nothing was drawn to capture for {}", path);
        return false;
    }
    if (!image.save_png(path)) {
        engine::log_warn("[discgolf] could not write the capture {}", path);
        return false;
    }
    return true;
}

// The prefix is taken by value because the caller's string is gone by the time this coroutine
// resumes.
engine::Task DiscGolf::clip_capture(std::string prefix, int frames, double step) {
    co_await engine::wait(1.0);
    for (int i = 0; i < frames; ++i) {
        co_await engine::wait(step);
        engine::Viewport* view = engine::Viewport::main_of(tree());
        // Waits for a drawn frame, so the picture holds a finished image and not one in the middle
        // of an update.
        if (view != nullptr) co_await engine::until(view->frame_drawn);
        // Files are numbered from 00 with two digits. The first failure ends the program with code
        // 1 and the remaining frames are not tried.
        if (!save_screen(fmt::format("{}_{:02d}.png", prefix, i))) {
            tree()->quit(1);
            co_return;
        }
    }
    tree()->quit(0);
}

engine::Task DiscGolf::shot_capture(std::string path, double secs) {
    co_await engine::wait(secs);
    engine::Viewport* view = engine::Viewport::main_of(tree());
    if (view != nullptr) co_await engine::until(view->frame_drawn);
    // The program ends after the one picture, and its exit code tells a script whether the file
    // was written.
    tree()->quit(save_screen(path) ? 0 : 1);
}

}  // namespace vostrel
