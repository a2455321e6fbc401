/*
 * Places the battle's camera each frame and points it at the two fighters. A pose is kept as an
 * aim point, azimuth, elevation and distance; the geometry helpers choose the aim and the smallest
 * distance that holds both fighters inside the HUD's margins. setup() gives the first pose,
 * commit() and commit_push() only note which shot to take, and process() acts on it: it cuts to an
 * action shot while an exchange runs, blends back afterwards, and otherwise eases along a neutral
 * view. win_shot() switches process() to a separate path around the winner. A manual or borrowed
 * camera is left alone.
 */
#include "game/battle_view/battle_cam.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/env.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/fighters/monster.hpp"
#include "game/species_visuals/battle_performance.hpp"

namespace vostrel {

namespace {

constexpr double PI = 3.14159265358979323846;

// lo and hi must differ, since their span is the divisor. Outside the range the result stays at 0
// or 1: smoothstep(0, 0.78, 0.39) is 0.5, and an x of 0.9 gives 1.
double smoothstep(double lo, double hi, double x) {
    const double t = std::clamp((x - lo) / (hi - lo), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The difference b - a taken the shorter way around the circle.
double angle_delta(double a, double b) {
    // fmod keeps the sign of its first argument, so d lies within a full turn either way and one
    // correction is enough. From 350 to 10 degrees the raw difference is -340, which becomes +20.
    double d = std::fmod(b - a, 2.0 * PI);
    if (d > PI) d -= 2.0 * PI;
    if (d < -PI) d += 2.0 * PI;
    return d;
}

// Share of the remaining way to cover in dt seconds. The exponential makes easing towards a fixed
// goal independent of the frame rate: rate 4.8 at 1/60 s gives about 0.077, and two half steps
// land where one whole step does. A negative dt counts as 0.
double ease_factor(double rate, double dt) { return 1.0 - std::exp(-rate * std::max(dt, 0.0)); }

BattleCam::Vec to_vec(engine::Vector3 v) { return BattleCam::Vec(v.x, v.y, v.z); }
engine::Vector3 to_vector3(const BattleCam::Vec& v) {
    return engine::Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

const char* phase_name(ContactPerformance::Phase phase) {
    switch (phase) {
    case ContactPerformance::Phase::APPROACH: return "approach";
    case ContactPerformance::Phase::WINDUP: return "windup";
    case ContactPerformance::Phase::STRIKE: return "strike";
    case ContactPerformance::Phase::REACTION: return "reaction";
    case ContactPerformance::Phase::SETTLE: return "settle";
    case ContactPerformance::Phase::DONE: return "done";
    case ContactPerformance::Phase::CANCELLED: return "cancelled";
    }
    return "";
}

// A value that is not a string reads as empty text, which is_shot_kind() rejects, so callers need
// no separate type check.
std::string text_of(const engine::Dictionary& d, const char* key) {
    const engine::Variant v = d.get(key);
    return v.is_string() ? v.as_string() : std::string();
}

}  // namespace

bool BattleCam::is_shot_kind(std::string_view kind) {
    return kind == "melee" || kind == "power" || kind == "ranged" || kind == "airborne" || kind == "push";
}

// Offset from the side-on view and elevation, both in degrees. "melee" has no branch of its own:
// it shares the last line with any unknown kind.
BattleCam::ShotAngles BattleCam::action_angles(std::string_view kind) {
    if (kind == "power") return {7.2, 16.0};
    if (kind == "ranged") return {10.5, 4.0};
    if (kind == "airborne") return {13.5, 11.0};
    if (kind == "push") return {9.5, 18.0};
    return {11.5, 22.0};
}

BattleCam::BattleCam() : engine::Camera3D("BattleCamera") { set_process_priority(PROCESS_PRIORITY); }

// ---- geometry ----

BattleCam::Vec BattleCam::direction(double azimuth, double elevation) {
    // Unit vector from the aim point towards the camera. Azimuth 90 degrees at elevation 0 gives
    // +z, the side-on view that the shots are measured from.
    return Vec(std::cos(azimuth) * std::cos(elevation), std::sin(elevation), std::sin(azimuth) * std::cos(elevation));
}

// d runs from the aim to the camera, so the forward axis f is its opposite. The right axis comes
// from the world's up and vanishes when d is vertical, hence the fallback before the division.
BattleCam::Basis3 BattleCam::basis(const Vec& d) {
    Basis3 b;
    b.f = -d;
    Vec r = glm::cross(b.f, Vec(0.0, 1.0, 0.0));
    const double rl = glm::length(r);
    r = rl > 1e-12 ? r / rl : Vec(1.0, 0.0, 0.0);   // looking straight down or up: any horizontal right
    b.r = r;
    b.u = glm::normalize(glm::cross(b.r, b.f));
    return b;
}

// Height of half the view at unit depth. A point is inside the picture when its offset is at most
// tau() times its depth, and aspect() widens that limit for the horizontal.
double BattleCam::tau() const { return std::tan(0.5 * static_cast<double>(fov) * DEG); }

double BattleCam::aspect() const {
    engine::Viewport* view = engine::Viewport::of(this);
    if (view == nullptr) return 1.777;
    const double a = view->aspect();
    return a > 0.0 ? a : 1.777;
}

FrameMargins BattleCam::margins() const {
    if (battle != nullptr)
        if (const auto* hud = dynamic_cast<const ProvidesFrameMargins*>(battle->ui())) return hud->frame_margins();
    return FrameMargins{MARGIN_TOP, MARGIN_BOTTOM};
}

bool BattleCam::both_fighters() const {
    return battle != nullptr && battle->player() != nullptr && battle->enemy() != nullptr;
}

// Box of three rings of four corners: at the feet, at 58% of the height, and at the top raised by
// headroom. Taper shrinks only the top ring, to 48% of the radius at taper 1. A negative taper
// stands for the current frame_taper, so callers that blend must set that field first.
std::array<BattleCam::Vec, 12> BattleCam::frame_points(Fighter& fighter, double headroom, double taper) {
    if (taper < 0.0) taper = frame_taper;
    const Vec p = to_vec(fighter.global_position());
    const double h = fighter.visual_height();
    const double r = 0.55 * fighter.footprint() + 0.42;
    const double k = r * (1.0 - 0.52 * taper);
    std::array<Vec, 12> points;
    int n = 0;
    for (const double sx : {-1.0, 1.0})
        for (const double sz : {-1.0, 1.0}) {
            points[n++] = p + Vec(sx * r, 0.0, sz * r);
            points[n++] = p + Vec(sx * r, 0.58 * h, sz * r);
            points[n++] = p + Vec(sx * k, h + headroom, sz * k);
        }
    return points;
}

BattleCam::Vec BattleCam::aim_goal() {
    if (!both_fighters()) return Vec(0.0, 1.8, 0.0);
    Fighter* fighters[2] = {battle->player(), battle->enemy()};
    double anchors = 0.0;
    // A fighter without a positive anchor counts with half its height. The halving below turns the
    // sum into an average: heights 2 and 4 without anchors give 1 + 2 = 3, so the aim is raised by
    // 1.5.
    for (Fighter* f : fighters) anchors += f->frame_anchor_y() > 0.0 ? f->frame_anchor_y() : 0.5 * f->visual_height();
    const Vec a = to_vec(fighters[0]->global_position());
    const Vec b = to_vec(fighters[1]->global_position());
    return a + (b - a) * subject + Vec(0.0, 0.5 * anchors, 0.0);
}

// Finds the aim height at which the top and bottom margins ask for the same camera distance, so
// neither edge wastes room. Raising the aim by Y eases the top limit and tightens the bottom one;
// the part due to the view's tilt is the same in both and cancels, which leaves Y = (top - bottom)
// / slope.
BattleCam::Vec BattleCam::joint_aim(const Vec& d, double m_top, double m_bottom, double headroom, double taper) {
    if (!both_fighters()) return aim_goal();
    Fighter* fighters[2] = {battle->player(), battle->enemy()};
    const Vec a = to_vec(fighters[0]->global_position());
    const Vec b = to_vec(fighters[1]->global_position());
    Vec o = a + (b - a) * subject;
    // The solved height is measured from world y = 0, so the fighters' own y must not be counted
    // in the origin as well.
    o.y = 0.0;
    const Basis3 basis3 = basis(d);
    const double t = tau();
    const double b_top = std::max((1.0 - m_top) * t, 0.001);
    const double b_bottom = std::max((1.0 - m_bottom) * t, 0.001);
    double top = -1e300, bottom = -1e300;
    for (Fighter* f : fighters)
        for (const Vec& p : frame_points(*f, headroom, taper)) {
            const Vec q = p - o;
            const double depth = glm::dot(q, basis3.f);
            const double up = glm::dot(q, basis3.u);
            top = std::max(top, up / b_top - depth);
            bottom = std::max(bottom, -up / b_bottom - depth);
        }
    const double slope = basis3.u.y * (1.0 / b_top + 1.0 / b_bottom);
    // Seen almost straight from above, moving the aim vertically hardly shifts the picture, and
    // the division would blow up.
    if (std::abs(slope) < 0.001) return aim_goal();
    return o + Vec(0.0, (top - bottom) / slope, 0.0);
}

double BattleCam::tallest() {
    // Computed once, when both fighters exist, and then kept: a later change of visual height does
    // not alter it while tall_cache stays positive.
    if (tall_cache <= 0.0 && both_fighters())
        tall_cache = std::max({3.5, battle->player()->visual_height(), battle->enemy()->visual_height()});
    return tall_cache > 0.0 ? tall_cache : 3.5;
}

// Smallest distance along d from which all the frame points of both fighters lie within the
// margins. A point with sideways offset x and depth beyond the aim needs x <= wide * (distance +
// depth), so distance >= x / wide - depth; the vertical limits work alike. With x = 2, wide = 1
// and depth = 0.5 that is 1.5.
double BattleCam::fit_distance(const Vec& aim_point, const Vec& d, double m_x, double m_top, double m_bottom,
                               double headroom, double taper) {
    if (!both_fighters()) return 12.0;
    Fighter* fighters[2] = {battle->player(), battle->enemy()};
    const Basis3 basis3 = basis(d);
    const double t = tau();
    const double wide = std::max((1.0 - m_x) * t * aspect(), 1e-6);
    const double high = std::max((1.0 - m_top) * t, 1e-6);
    const double low = std::max((1.0 - m_bottom) * t, 1e-6);
    double need = 0.0;
    for (Fighter* f : fighters)
        for (const Vec& p : frame_points(*f, headroom, taper)) {
            const Vec q = p - aim_point;
            const double depth = glm::dot(q, basis3.f);
            const double x = std::abs(glm::dot(q, basis3.r));
            const double y = glm::dot(q, basis3.u);
            need = std::max(need, x / wide - depth);
            need = std::max(need, y > 0.0 ? y / high - depth : -y / low - depth);
        }
    // Keeps the camera from closing in on small or crowded fighters. The floor grows with the
    // tallest one: up to 3.5 high it is 7.4, at 7 it is 14.8.
    return std::max(need, 7.4 * std::max(1.0, tallest() / 3.5));
}

double BattleCam::gap_fraction() const {
    if (!both_fighters()) return 0.5;
    const double g1 = battle->range_gap(1);
    const double g4 = battle->range_gap(4);
    // Written as a negated comparison so that a NaN from the bands also takes this exit.
    if (!(std::abs(g4 - g1) > 1e-9)) return 0.5;   // bands without a span: no spacing to measure
    // 0 at the gap of range 1 and 1 at that of range 4: with bands at 2 and 10, a gap of 4 gives
    // 0.25.
    const double g = (battle->gap() - g1) / (g4 - g1);
    return std::isfinite(g) ? std::clamp(g, 0.0, 1.0) : 0.5;
}

// Swings further round and changes elevation as the fighters part, with a slow sway of 3.8 degrees
// either way that repeats about every 15 seconds. Multiplying by side_ mirrors the view to the -z
// side without changing which way along x it leans.
BattleCam::Angles BattleCam::neutral_angles() const {
    const double w = smoothstep(0.0, 1.0, gap_fraction());
    const double offset = NEUTRAL_AZIMUTH_CLOSE + (NEUTRAL_AZIMUTH_WIDE - NEUTRAL_AZIMUTH_CLOSE) * w +
                          3.8 * std::sin(0.42 * broadcast_clock);
    const double elevation = NEUTRAL_ELEVATION_CLOSE + (NEUTRAL_ELEVATION_WIDE - NEUTRAL_ELEVATION_CLOSE) * w;
    return Angles{side_ * (90.0 + offset) * DEG, elevation * DEG};
}

double BattleCam::neutral_taper() const { return 1.0 - smoothstep(0.0, 0.78, gap_fraction()); }

// Adds 16% to 32% of air to the tight fit, more as the gap widens. It takes neutral_taper() rather
// than frame_taper, so return_frame() gets the true neutral goal while frame_taper is still
// blending.
double BattleCam::neutral_distance(const Vec& aim_point, const Vec& d) {
    const FrameMargins m = margins();
    const double w = smoothstep(0.0, 1.0, gap_fraction());
    return fit_distance(aim_point, d, MARGIN_X, m.top, m.bottom, 0.5, neutral_taper()) * (1.16 + 0.16 * w);
}

// The attacker's own performance can be more exact than the battle's phase, so its windup, strike
// or reaction wins, but not while the battle reports approach, settle or recovery. Without an
// attacker the answer is "neutral".
std::string BattleCam::exchange_phase() const {
    if (battle == nullptr) return "neutral";
    Fighter* attacker = battle->active_attacker();
    if (attacker == nullptr) return "neutral";
    const std::string battle_phase(battle->exchange_phase());
    if (ContactPerformance* perf = attacker->contact_performance()) {
        const std::string own = phase_name(perf->phase());
        const bool running = own != "done" && own != "cancelled";
        const bool battle_allows = battle_phase != "approach" && battle_phase != "settle" && battle_phase != "recovery";
        if (running && battle_allows && (own == "windup" || own == "strike" || own == "reaction")) return own;
    }
    return battle_phase;
}

// ---- the port ----

void BattleCam::setup(BattleLink& link, bool mirrored) {
    add_to_group(BATTLE_CAM_GROUP);
    battle = &link;
    mirror = mirrored;
    side_ = mirrored ? -1.0 : 1.0;
    const std::optional<std::string> cam = engine::env().get("VOSTREL_CAM");
    // A non-empty VOSTREL_CAM turns this camera's control off: setup() stops before placing it,
    // and process() and the shot requests return early.
    manual = cam.has_value() && !cam->empty();
    if (manual) return;
    // The order matters from here: joint_aim() reads subject and may read frame_taper, and the
    // distance is fitted to the finished aim.
    frame_taper = neutral_taper();
    const Angles angles = neutral_angles();
    azim = angles.azimuth;
    elev = angles.elevation;
    subject = 0.5;
    const FrameMargins m = margins();
    const Vec d = direction(azim, elev);
    aim = joint_aim(d, m.top, m.bottom, 0.5);
    dist = neutral_distance(aim, d);
    place();
    primed = true;
}

// The first match wins: an explicit category, then launch or pounce, then range, then a heavy
// reaction. A heavy move of range 3 is therefore "ranged", not "power". A range that is absent or
// not a number counts as 1.
std::string BattleCam::move_shot(const engine::Dictionary& profile, const engine::Dictionary& move) const {
    const std::string category = text_of(profile, "camera_category");
    if (is_shot_kind(category)) return category;
    const std::string reaction = text_of(profile, "reaction");
    if (reaction == "launch" || text_of(profile, "root_motion") == "pounce") return "airborne";
    const engine::Variant range = move.get("range", 1);
    if ((range.is_number() ? range.to_real() : 1.0) >= 3.0) return "ranged";
    if (reaction == "heavy") return "power";
    return "melee";
}

void BattleCam::commit(Fighter* attacker, const engine::Dictionary& move, double impact) {
    (void)impact;
    if (manual || mode_ == WIN || battle == nullptr) return;
    attack_side = attacker != nullptr && attacker == battle->player() ? 1.0 : -1.0;
    engine::Dictionary profile;
    if (attacker != nullptr) profile = battle->motion_profile(*attacker, move);
    std::string kind = move_shot(profile, move);
    const std::string windup = text_of(profile, "camera_windup");
    // The windup's own kind replaces the move's general one, and the "power" test below sees the
    // replaced kind.
    if (is_shot_kind(windup)) kind = windup;
    action_kind = kind;
    const std::string strike = text_of(profile, "camera_strike");
    strike_kind = is_shot_kind(strike) ? strike : std::string();
    // A power shot without a strike kind of its own cuts to "melee" at the strike, going from 7.2
    // degrees of offset and 16 of elevation to 11.5 and 22.
    if (strike_kind.empty() && kind == "power") strike_kind = "melee";
    const std::string reaction = text_of(profile, "camera_reaction");
    reaction_kind = is_shot_kind(reaction) ? reaction : std::string();
    strike_cued = false;
    reaction_cued = false;
    // Makes process() start a fresh shot even if one is already running; begin_action_shot()
    // clears it, as otherwise each busy frame would cut again.
    new_commit = true;
}

void BattleCam::commit_push(Fighter* attacker) {
    if (manual || mode_ == WIN || battle == nullptr) return;
    attack_side = attacker != nullptr && attacker == battle->player() ? 1.0 : -1.0;
    action_kind = "push";
    strike_kind.clear();
    reaction_kind.clear();
    // Marks both later cuts as spent, so a push keeps one angle from start to end.
    strike_cued = true;
    reaction_cued = true;
    new_commit = true;
}

void BattleCam::win_shot(Fighter* winner, bool podium) {
    if (manual) return;
    mode_ = WIN;
    win_target = winner;
    podium_mode = podium;
    win_orbit = 0.0;
    shot = Shot::WIN;
    return_elapsed = 0.0;
    new_commit = false;
}

void BattleCam::hand_back(engine::Vector3 aim_point, double distance, double elevation, double azimuth) {
    aim = to_vec(aim_point);
    dist = distance;
    elev = elevation;
    azim = azimuth;
    // Lets neutral_frame() ease on from the given pose. process() clears primed while the camera
    // is borrowed, and an unprimed camera jumps straight to its goal.
    primed = true;
    borrowed = false;
}

// Kicks do not add up: the stronger of the running shake and the new one counts.
void BattleCam::impact_kick(double strength) { shake = std::max(shake, 0.55 * strength); }

// ---- the frame ----

void BattleCam::place() {
    placed = aim + direction(azim, elev) * dist;
    set_global_position(to_vector3(placed));
}

void BattleCam::process(double delta) {
    if (manual || borrowed) {
        shot = Shot::NEUTRAL;
        return_elapsed = 0.0;
        primed = false;
        return;
    }
    if (battle == nullptr) return;
    // Handled before the check for both fighters, because the win shot needs only the winner.
    if (mode_ == WIN) {
        win_frame(delta);
        return;
    }
    if (!both_fighters()) return;
    broadcast_clock += delta;
    const std::string phase = exchange_phase();
    if (battle->active_attacker() != nullptr && battle->exchange_busy()) {
        if (shot != Shot::ACTION || new_commit) begin_action_shot();
        // The later phases count too, so the strike's cut still happens when a frame misses the
        // strike phase itself.
        if ((phase == "strike" || phase == "reaction" || phase == "recovery" || phase == "settle") && !strike_cued &&
            !strike_kind.empty()) {
            strike_cued = true;
            if (strike_kind != action_kind) {
                action_kind = strike_kind;
                begin_action_shot();
            }
        }
        if (phase == "reaction" && !reaction_cued && !reaction_kind.empty()) {
            reaction_cued = true;
            if (reaction_kind != action_kind) {
                action_kind = reaction_kind;
                begin_action_shot();
            }
        }
        hold_action_shot();
    } else {
        if (shot == Shot::ACTION) begin_return();
        if (shot == Shot::RETURN) {
            return_frame(delta);
        } else {
            neutral_frame(delta);
            shot = Shot::NEUTRAL;
        }
    }
    Vec at = placed;
    if (shake > 0.003) {
        engine::RandomSource& random = engine::rng();
        const double x = random.randf_range(-1.0, 1.0);
        const double y = random.randf_range(-1.0, 1.0);
        const double z = random.randf_range(-1.0, 1.0);
        // The jitter is added to a copy and never to placed, so it cannot build up or leak into
        // the next pose. A shake of 0.55 moves each axis by at most 0.044 and fades below the
        // threshold in about 0.55 s.
        at += Vec(x, y, z) * (0.08 * shake);
        shake *= std::exp(-9.5 * std::max(delta, 0.0));
        set_global_position(to_vector3(at));
    }
    if (glm::length(aim - at) > 1e-6) look_at(to_vector3(aim));
}

void BattleCam::neutral_frame(double dt) {
    frame_taper = neutral_taper();
    const Angles goal = neutral_angles();
    const double k = ease_factor(4.8, dt);
    if (!primed) {
        azim = goal.azimuth;
        elev = goal.elevation;
    } else {
        azim += angle_delta(azim, goal.azimuth) * k;
        elev += angle_delta(elev, goal.elevation) * k;
    }
    const FrameMargins m = margins();
    const Vec d = direction(azim, elev);
    const Vec goal_aim = joint_aim(d, m.top, m.bottom, 0.5);
    aim = primed ? aim + (goal_aim - aim) * k : goal_aim;
    const double goal_dist = neutral_distance(aim, d);
    if (!primed) {
        dist = goal_dist;
    } else {
        dist += (goal_dist - dist) * ease_factor(4.2, dt);
        // Easing may lag behind fighters who part quickly, so the distance is raised at once to
        // the tight fit. With dist 10 and a goal of 14 at w = 0, a 1/60 s step reaches only about
        // 10.27, while the fit of 14 / 1.16 lifts it to 12.07.
        dist = std::max(dist, fit_distance(aim, d, MARGIN_X, m.top, m.bottom, 0.5, frame_taper));
    }
    place();
    primed = true;
}

void BattleCam::begin_action_shot() {
    shot = Shot::ACTION;
    frame_taper = 0.0;
    return_elapsed = 0.0;
    new_commit = false;
    const ShotAngles angles = action_angles(action_kind);
    // The camera leans to opposite sides for the two attackers: with side_ at 1, a "power" shot
    // stands at 97.2 degrees for the player and at 82.8 for the enemy.
    azim = side_ * 90.0 * DEG + attack_side * side_ * angles.azimuth_offset * DEG;
    elev = angles.elevation * DEG;
    subject = 0.5;
    const FrameMargins m = margins();
    const Vec d = direction(azim, elev);
    const double headroom = action_headroom();
    aim = joint_aim(d, m.top, m.bottom, headroom);
    dist = fit_distance(aim, d, ACTION_MARGIN_X, m.top, m.bottom, headroom) + 1.15;
}

// Angle and aim stay as the cut set them; the distance may grow to keep the fighters in view but
// never shrinks, so the shot does not pump in and out.
void BattleCam::hold_action_shot() {
    const FrameMargins m = margins();
    dist = std::max(dist, fit_distance(aim, direction(azim, elev), ACTION_MARGIN_X, m.top, m.bottom, action_headroom()));
    place();
    primed = true;
}

void BattleCam::begin_return() {
    shot = Shot::RETURN;
    return_elapsed = 0.0;
    return_azim = azim;
    return_elev = elev;
    return_aim = aim;
    return_dist = dist;
    return_headroom = action_headroom();
}

// Blends from the stored action pose to a neutral goal worked out anew each frame, so fighters who
// move meanwhile are followed. Margin, headroom and taper blend along with it; otherwise the
// minimum distance would jump at either end. When the time is up b is 1 and neutral_frame() takes
// over from its own goal.
void BattleCam::return_frame(double dt) {
    return_elapsed = std::min(return_elapsed + std::max(dt, 0.0), RETURN_DURATION);
    const double b = smoothstep(0.0, RETURN_DURATION, return_elapsed);
    const Angles goal = neutral_angles();
    const double n = neutral_taper();
    const FrameMargins m = margins();
    const Vec goal_d = direction(goal.azimuth, goal.elevation);
    const Vec goal_aim = joint_aim(goal_d, m.top, m.bottom, 0.5, n);
    const double goal_dist = neutral_distance(goal_aim, goal_d);
    azim = return_azim + angle_delta(return_azim, goal.azimuth) * b;
    elev = return_elev + angle_delta(return_elev, goal.elevation) * b;
    aim = return_aim + (goal_aim - return_aim) * b;
    frame_taper = n * b;
    const double m_x = ACTION_MARGIN_X + (MARGIN_X - ACTION_MARGIN_X) * b;
    const double headroom = return_headroom + (0.5 - return_headroom) * b;
    dist = std::max(return_dist + (goal_dist - return_dist) * b,
                    fit_distance(aim, direction(azim, elev), m_x, m.top, m.bottom, headroom, frame_taper));
    place();
    primed = true;
    if (return_elapsed >= RETURN_DURATION) shot = Shot::NEUTRAL;
}

void BattleCam::win_frame(double dt) {
    Fighter* winner = win_target.get();
    // With the winner gone the camera stays where it last stood.
    if (winner == nullptr) return;
    win_orbit += dt;
    const Vec p = to_vec(winner->global_position());
    const double h = winner->visual_height();
    Vec goal, goal_aim;
    double k;
    if (podium_mode) {
        // Swings about 15 degrees either way around the side-on view, at a radius of 9.4.
        const double a = side_ * 0.5 * PI + 0.26 * std::sin(0.28 * win_orbit);
        goal = p + Vec(9.4 * std::cos(a), 2.35, 9.4 * std::sin(a));
        // At mid-swing the aim lies 2.45 towards +x of the winner on both camera sides, so the
        // winner stands left of centre seen from +z and right of centre from -z.
        goal_aim = p + Vec(0.0, 0.56 * h, 0.0) + Vec(std::sin(a), 0.0, -std::cos(a)) * (2.45 * side_);
        k = ease_factor(2.8, dt);
    } else {
        // Height and z are fixed in the world, and x follows 45% of the winner's: at x = 4 the
        // camera heads for 1.8, give or take a sway of 1.15.
        goal = Vec(0.45 * p.x + 1.15 * std::sin(0.45 * win_orbit), 2.25, 8.6 * side_);
        goal_aim = p + Vec(0.0, 0.52 * h, 0.0);
        k = ease_factor(2.6, dt);
    }
    const Vec here = to_vec(global_position());
    placed = here + (goal - here) * k;
    aim = aim + (goal_aim - aim) * k;
    set_global_position(to_vector3(placed));
    if (glm::length(aim - placed) > 1e-6) look_at(to_vector3(aim));
}

}  // namespace vostrel
