// ---- set-up and frame loop ----
#include "game/battle/battle.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/clock.hpp"
#include "engine/core/crypto.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/battle/battle_replay.hpp"
#include "game/battle/camera_port.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "game/battle/hud_port.hpp"
#include "game/battle/venue.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/fighters/species_factory.hpp"
#include "game/kit/devenv.hpp"
#include "game/kit/look.hpp"
#include "game/kit/transition.hpp"

namespace vostrel {

namespace {

// The lambdas take unsigned char because isspace and tolower are undefined for negative char
// values. Text of nothing but spaces becomes empty: the first erase removes it all and the second
// has an empty range.
std::string trimmed_lower(std::string text) {
    const auto not_space = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), not_space));
    text.erase(std::find_if(text.rbegin(), text.rend(), not_space).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Any non-empty value switches a hook on, "0" included; unset and empty both mean off.
bool env_on(const char* name) {
    const std::optional<std::string> value = engine::env().get(name);
    return value.has_value() && !value->empty();
}

// Packs the random bytes with the first one highest: bytes 01 then 02 would give 0x0102, and eight
// bytes fill the 64 bits exactly.
uint64_t secure_seed() {
    uint64_t seed = 0;
    const std::vector<uint8_t> bytes = engine::secure_random_bytes(8);
    for (uint8_t b : bytes) seed = (seed << 8) | b;
    return seed;
}

}  // namespace

Battle::Battle(BattleServices services, BattleOptions options)
    : engine::Node3D("Battle"), services_(services), options_(options) {
    declare_remote_methods();
}

Battle::~Battle() = default;

// The referee (seat below 0) gets nullptr even if a UI child exists, so callers have to test the
// result before each use.
BattleHudPort* Battle::hud() const {
    if (local_seat < 0) return nullptr;
    return dynamic_cast<BattleHudPort*>(find_child("UI", engine::NameMatch::EXACT, false));
}

engine::Node* Battle::ui() const { return find_child("UI", engine::NameMatch::EXACT, false); }

// The first child that implements the camera port wins, whatever its name; as with the HUD, the
// referee gets none.
BattleCameraPort* Battle::camera() const {
    if (local_seat < 0) return nullptr;
    for (engine::Node* child : children())
        if (auto* cam = dynamic_cast<BattleCameraPort*>(child)) return cam;
    return nullptr;
}

engine::Camera3D* Battle::camera_node() const {
    return dynamic_cast<engine::Camera3D*>(dynamic_cast<engine::Node*>(camera()));
}

// The stored round counts from 0 and the result from 1, with 0 kept for "not a cup round". A
// stored 0 gives 1, and a stored 7 is clamped to 2 and gives 3.
int Battle::cup_round_number() const {
    if (!is_cup_round()) return 0;
    const engine::Dictionary& card = services_.state.pending_battle;
    return static_cast<int>(std::clamp<int64_t>(card.get("cup_round", 0).to_int(), 0, 2)) + 1;
}

Venue* Battle::venue() const {
    return dynamic_cast<Venue*>(find_child("Arena", engine::NameMatch::EXACT, false));
}

// Anything that is not the player node maps to the player, so only pass one of this battle's two
// fighters. Null gives null.
Fighter* Battle::other_of(const Fighter* fighter) const {
    if (fighter == nullptr) return nullptr;
    return fighter == player() ? enemy() : player();
}

void Battle::trace_line(const std::string& line) const {
    if (trace) engine::log_info("{}", line);
}

// Call this before ready runs: ready asks the network layer for the set-up when configured_ is
// still false, and it names the node after match_id. Calling it also makes the battle an online
// one.
void Battle::configure(int64_t id, int seat, std::array<int64_t, 2> peers, std::array<engine::Dictionary, 2> infos) {
    match_id = id;
    local_seat = seat;
    seat_peers = peers;
    seat_infos = std::move(infos);
    pvp_ = true;
    configured_ = true;
}

// Repeated start calls are harmless to the ceremony, since net_started lets only the first one
// launch it. The same flag releases process for online fights.
void Battle::begin_match() {
    if (net_started) return;
    net_started = true;
    ceremony_task_ = run_ceremony();
}

void Battle::enter_tree() {
    // The venue class was chosen by the scene builder; this records which one the battle stands in.
    if (pvp_ || options_.online) {
        // Online fights ignore both the career card and the developer's variable, so every process
        // of a match records the same venue.
        arena_id = "stone";
        return;
    }
    const engine::Variant arena = state().pending_battle.get("arena", "stone");
    arena_id = arena.is_string() ? arena.as_string() : std::string("stone");
    // The override is trimmed and lowercased first, so " BlackBox " picks "blackbox". An unknown
    // name leaves the card's choice standing.
    if (const std::optional<std::string> dev = engine::env().get("VOSTREL_ARENA")) {
        const std::string pick = trimmed_lower(*dev);
        if (pick == "stone" || pick == "blackbox") arena_id = pick;
    }
    // Last guard for a card that names an unknown venue: arena_id leaves here as one of two known
    // names.
    if (arena_id != "blackbox") arena_id = "stone";
}

void Battle::read_developer_hooks() {
    autoplay = env_on("VOSTREL_AUTOPLAY");
    trace = env_on("VOSTREL_TRACE");
    step_test = env_on("VOSTREL_STEP_TEST");
    // The value is clamped to 1 to 4, so "9" starts the fight at 4. Locking the distance then
    // keeps process from running the drift and the footwork.
    if (const std::optional<std::string> value = engine::env().get("VOSTREL_DISTANCE"); value && !value->empty()) {
        distance_ = static_cast<int>(std::clamp<int64_t>(engine::Variant(*value).to_int(), 1, 4));
        locked_distance = true;
    }
}

void Battle::spawn_fighters() {
    if (pvp_) {
        spawn_pvp_fighters();
        return;
    }
    // Species choice goes from the most to the least specific source: the developer's variable,
    // then the career or the battle card, then a default. An invalid name falls through to the
    // next source for the enemy, and to "haunt" for the player.
    GameState& career = state();
    // Set but empty counts as unset, like the other developer hooks.
    std::string player_species = engine::env().get("VOSTREL_SPECIES").value_or("");
    if (player_species.empty()) player_species = career.species;
    if (!Species::is_valid(player_species)) player_species = "haunt";
    engine::Dictionary card = career.pending_battle;
    std::string enemy_species;
    const std::string dev_enemy = engine::env().get("VOSTREL_ENEMY").value_or("");
    const std::string card_species = card.get("species").to_string();
    if (!dev_enemy.empty() && Species::is_valid(dev_enemy)) {
        enemy_species = dev_enemy;
    } else if (!card.empty() && Species::is_valid(card_species)) {
        enemy_species = card_species;
    } else {
        // The dice are drawn only when neither the variable nor the card names a valid species, so
        // a seeded battle's later rolls depend on which branch was taken.
        enemy_species = std::string(Species::ORDER[dice().pick_index(Species::ORDER.size())]);
    }
    // Enters a battle from the last card on this month's list when no cup is running. The local
    // card is read again afterwards because enter_battle works on the career, and the code below
    // needs the new entry.
    if (engine::env().is("VOSTREL_CUP", "1") && !career.cup_active()) {
        const engine::Array cards = career.battle_cards_for(career.year, career.month, 4);
        if (!cards.empty() && cards.back().is_dictionary()) {
            career.from_ranch = true;
            career.enter_battle(cards.back().as_dictionary());
            card = career.pending_battle;
            const std::string species = card.get("species").to_string();
            if (Species::is_valid(species)) enemy_species = species;
        }
    }
    std::unique_ptr<Fighter> made_player = SpeciesFactory::create(player_species);
    made_player->set_name("Player");
    made_player->set_meta("species_id", player_species);
    // The scene tree takes ownership here; the raw pointer is for the rest of this function, and
    // the battle keeps only weak references.
    Fighter* p = add_child(std::move(made_player));
    p->apply_profile(career.battle_profile());
    std::unique_ptr<Fighter> made_enemy = SpeciesFactory::create(enemy_species);
    made_enemy->set_name("Enemy");
    made_enemy->set_meta("species_id", enemy_species);
    Fighter* e = add_child(std::move(made_enemy));
    // The foe's profile and name come from the card only for a battle entered from the ranch;
    // otherwise the enemy keeps what the factory gave it.
    if (!card.empty() && career.from_ranch) {
        e->apply_profile(GameState::foe_profile(card));
        e->set_monster_name(card.get("foe_name").to_string());
    }
    player_ = engine::Weak<Fighter>(p);
    enemy_ = engine::Weak<Fighter>(e);
    local_mon_ = player_;
    remote_mon_ = enemy_;
}

void Battle::apply_hp_override() {
    const std::optional<std::string> value = engine::env().get("VOSTREL_HP");
    if (!value || value->empty()) return;
    char* end = nullptr;
    const double hp = std::strtod(value->c_str(), &end);
    // The whole text has to be a number: "120" passes, while "120hp" stops at the "h" and is
    // refused.
    const bool whole = end != nullptr && end != value->c_str() && *end == '\0';
    // Written as !(hp > 0.0) so that a NaN would fail as well; infinity parses as a number and is
    // caught by isfinite.
    if (!whole || !std::isfinite(hp) || !(hp > 0.0)) {
        engine::log_warn("[battle] VOSTREL_HP={} is not a positive number; the fighters keep their hp", *value);
        return;
    }
    for (Fighter* f : {player(), enemy()}) {
        if (f == nullptr) continue;
        f->set_max_hp(hp);
        f->set_hp(hp);
        // Emitted by hand so that listeners connected earlier in ready, such as a HUD, are told
        // the new value and maximum.
        f->hp_changed.emit(hp, hp);
    }
}

void Battle::ready() {
    // 1: the dice.
    if (options_.seed) rng_.seed(*options_.seed);
    else rng_.seed(secure_seed());
    // 2-3: lighting preset, then the venue, then the developer's overrides.
    auto* env_node = dynamic_cast<engine::WorldEnvironment*>(find_child("WorldEnvironment", engine::NameMatch::EXACT, false));
    auto* sun = dynamic_cast<engine::DirectionalLight3D*>(find_child("Sun", engine::NameMatch::EXACT, false));
    engine::Environment* environment = env_node != nullptr ? env_node->environment.get() : nullptr;
    // Copying the shared environment first keeps the changes made below out of any other scene
    // that holds the same object.
    if (environment != nullptr && arena_id == "blackbox") {
        // The black box relights its own copy, so that it stays with this battle.
        env_node->environment = std::make_shared<engine::Environment>(*environment);
        environment = env_node->environment.get();
    }
    if (environment != nullptr || sun != nullptr) Look::tune_battle(environment, sun);
    if (Venue* v = venue()) v->configure_battle(*this);
    if (environment != nullptr) DevEnv::apply(environment);
    // 4-6: online configuration (filled by online play).
    if (!configured_) online_configure_from_net();
    // Single-player is its own authority whatever the flag said before; an online battle keeps the
    // role it was configured with.
    authority = !pvp_ || authority;
    if (pvp_) set_name(engine::strf("Match_%d", match_id));
    // 7-10.
    read_developer_hooks();
    // The fighters come after the hooks and the online set-up, because pvp_ decides how they are
    // made, and before everything below that uses player() and enemy().
    spawn_fighters();
    // The Player node belongs to seat 0, so for seat 1 the local monster is the Enemy node. The
    // referee has no side of its own and both local views are emptied, although the two fighters
    // exist.
    if (pvp_ && local_seat == 1) {
        local_mon_ = enemy_;
        remote_mon_ = player_;
    } else if (local_seat < 0) {
        local_mon_ = engine::Weak<Fighter>();
        remote_mon_ = engine::Weak<Fighter>();
    }
    footwork = std::make_unique<Footwork>(*this);
    for (Fighter* f : {player(), enemy()}) {
        f->set_guts_recovering(false);
        f->set_battle_footwork(true);
        if (f->has_start_idle()) f->start_idle(0.12);
    }
    // 11-13.
    if (BattleHudPort* h = hud()) h->setup(*this, local_mon(), remote_mon(), &state());
    // Only the authority turns a death into a finish; a client's own view of the hp must not end
    // the match.
    if (authority) {
        player()->died.connect(this, [this] { fighter_died(player()); });
        enemy()->died.connect(this, [this] { fighter_died(enemy()); });
    }
    // This reaction is for every process with a seat, authority or not; the referee shows nothing
    // and skips it.
    if (has_seat()) {
        player()->iron_heart_triggered.connect(this, [this] { on_iron_heart(player()); });
        enemy()->iron_heart_triggered.connect(this, [this] { on_iron_heart(enemy()); });
    }
    // 14-16.
    apply_hp_override();
    // Order matters from here: the distance is applied first, the selected move is then matched to
    // that band, and only then do listeners hear of the change.
    apply_distance(false);
    sync_selection_to_range(distance_);
    distance_changed.emit(distance_);
    if (has_seat()) build_floor_ribbon();
    // 17: the referee waits for begin_match.
    if (local_seat < 0) return;
    // 18-21.
    if (BattleCameraPort* cam = camera()) cam->setup(*this, pvp_ && local_seat == 1);
    // Online, the ceremony waits until begin_match is called; offline nobody else has to be ready
    // and it starts at once.
    if (pvp_) {
        message.emit("Waiting for the challenger...");
        online_wait_for_start();
    } else {
        ceremony_task_ = run_ceremony();
    }
    capture_task_ = capture_hook();
    cupboard_task_ = cupboard_hook();
}

void Battle::exit_tree() {
    // The time scale belongs to the whole tree, so a slow-motion still running when the battle
    // leaves would carry over into the next scene.
    if (engine::SceneTree* t = tree()) t->set_time_scale(1.0);
    if (env_on("VOSTREL_PROFILE"))
        if (const Transition* shell = Transition::of(tree()); shell != nullptr && shell->swap_ms() > 0)
            engine::log_info("{}", engine::strf("[battle] freed at +%d ms after swap",
                                                engine::clock().msec_since_start() - shell->swap_ms()));
}

// Once the fight is over further deaths are ignored, so a late hit cannot start a second finish.
// The winner is handed on as a weak reference because finish is a task that may outlive the
// fighter.
void Battle::fighter_died(Fighter* fallen) {
    if (is_over_ || fallen == nullptr) return;
    Fighter* winner = other_of(fallen);
    const std::string name = winner != nullptr ? winner->monster_name() : std::string();
    finish_task_ = finish(engine::strf("%s WINS", name), engine::Weak<Fighter>(winner));
}

void Battle::clock_rules(double delta) {
    // The clock stops at exactly 0, which is the value process tests for time-up.
    time_left_ = std::max(0.0, time_left_ - delta * CLOCK_RATE);
    big_hit_cooldown = std::max(0.0, big_hit_cooldown - delta);
    for (double& cd : push_cd) cd = std::max(0.0, cd - delta);
    if (!ten_second_done_ && has_seat() && time_left_ > 0.0 && time_left_ <= 10.0) {
        // Set before the closeness test, so the call gets one chance per fight. Life shares of
        // 0.50 and 0.40 differ by 0.10 and trigger it; 0.80 and 0.60 do not, and it is not tried
        // again if the gap closes later.
        ten_second_done_ = true;
        const double p = life_share(player()->hp(), player()->max_hp());
        const double e = life_share(enemy()->hp(), enemy()->max_hp());
        if (std::fabs(p - e) < 0.12)
            if (BattleHudPort* h = hud()) h->announcer_call("TEN SECONDS! This one is going to the WIRE!", 2.4, true);
    }
    // Rounded up, so 4.2 seconds left shows as 5 and the last tick is 1. Comparing with the last
    // shown number gives one tick per second instead of one per frame.
    const int shown = static_cast<int>(std::ceil(time_left_));
    if (shown != last_countdown_) {
        last_countdown_ = shown;
        if (shown >= 1 && shown <= 5 && has_seat() && !is_over_)
            if (BattleHudPort* h = hud()) h->countdown_tick(shown);
    }
    if (trace) {
        const int whole = static_cast<int>(time_left_);
        // With 45.9 seconds left the whole part is 45 and a line is written; the remembered 45
        // silences the other frames of that second.
        if (whole % 5 == 0 && whole != last_trace_five_) {
            last_trace_five_ = whole;
            engine::log_info("{}", engine::strf("[trace] %5.1f  clock  guts p=%d e=%d  dist %d  dt %.3f", elapsed(),
                                                static_cast<int64_t>(player()->guts()),
                                                static_cast<int64_t>(enemy()->guts()), distance_, delta));
        }
    }
}

void Battle::process(double delta) {
    // 1.
    if (is_over_ || (pvp_ && !net_started) || !battle_started_) return;
    Fighter* p = player();
    Fighter* e = enemy();
    if (p == nullptr || e == nullptr) return;
    // 2.
    if (authority) clock_rules(delta);
    // 3-4.
    face_off();
    // An attacker still recorded after the exchange has ended is cleared here, before the loop
    // below, which withholds guts recovery from the active attacker.
    if (active_attacker_.get() != nullptr && !exchange_busy()) {
        active_attacker_ = engine::Weak<Fighter>();
        active_move_index_ = -1;
        exchange_phase_ = "neutral";
    }
    // 5. Every frame for every move: the keys are made once and read in place.
    static const engine::Variant range_key("range"), cost_key("cost");
    // A fighter counts as ready when at least one move fits the current distance and its guts
    // cover the cost. A move without a range counts as range 0, and one without a cost is free.
    for (Fighter* f : {p, e}) {
        f->set_guts_recovering(time_left_ > 0.0 && !time_up_pending_ && f != active_attacker_.get());
        bool usable = false;
        for (const MoveRecord& move : f->moves()) {
            const engine::Variant* range = move.find(range_key);
            if ((range != nullptr ? range->to_int() : 0) != distance_) continue;
            const engine::Variant* cost = move.find(cost_key);
            if (f->guts() >= (cost != nullptr ? cost->to_real() : 0.0)) {
                usable = true;
                break;
            }
        }
        f->set_ready(usable);
    }
    // 6-7.
    const bool idle = !time_up_pending_ && !exchange_busy();
    refresh_local_walk();
    update_held_spacing_response(idle && !locked_distance);
    // 8.
    if (authority) {
        if (time_left_ <= 0.0) {
            // Stopping the footwork and sending the last sync happen in a single frame. The return
            // below then ends every later frame early for the authority, so nobody walks or
            // attacks after time has run out.
            if (!time_up_frame_done_) {
                time_up_frame_done_ = true;
                stop_spacing();
                if (pvp_) online_send_sync();
            }
            if (!time_up_started_) time_up_task_ = time_up();
            return;
        }
        if (idle && !locked_distance) {
            // The idle drift counts down only while seat 0 is not walking; held keys pause the
            // timer without resetting it.
            if (footwork->directions[0] == 0) {
                drift_t -= delta;
                if (drift_t <= 0.0) {
                    // The pause length comes from the engine's shared generator rather than
                    // dice(), so it uses up no rolls of the battle's seeded sequence.
                    drift_t = engine::rng().randf_range(DRIFT_IDLE_MIN, DRIFT_IDLE_MAX);
                    drift_step();
                }
            }
            footwork->tick(delta);
        }
    }
    // 9-10: the authority's syncs, the client's resends and easing.
    if (pvp_) online_frame(delta);
    // A client moves towards the last pose it was sent; gap_target starts at -1, which means none
    // has arrived yet.
    if (!authority && gap_target > 0.0 && idle) {
        // The exponential makes the easing independent of the frame rate. At 60 frames a second
        // the factor is 1 - exp(-0.233), about 0.21 of the remaining way per frame.
        const double k = 1.0 - std::exp(-14.0 * delta);
        // Positions from before follow_gap are kept so that the distance moved this frame, divided
        // by delta, gives each fighter its ground speed. Without it the bodies would be moved with
        // no matching ground motion.
        const double px = p->position().x, ex = e->position().x;
        gap_ += (gap_target - gap_) * k;
        center += (center_target - center) * k;
        follow_gap(delta);
        if (delta > 0.0) {
            p->set_ground_motion((p->position().x - px) / delta, delta);
            e->set_ground_motion((e->position().x - ex) / delta, delta);
        }
    }
    // 11.
    update_range();
    update_floor_ribbon();
    // 12-14.
    if (!pvp_) enemy_ai(delta);
    if (autoplay) player_auto(delta);
    if (step_test && authority) {
        step_timer_ -= delta;
        if (step_timer_ <= 0.0) {
            step_timer_ = 3.0;
            step_distance();
        }
    }
}

// Walks back and forth through the bands, turning at the ends: from 3 it goes 4, 3, 2, 1, 2.
// Nothing happens while walking that way is not allowed.
void Battle::step_distance() {
    if (distance_ >= 4) step_dir_ = -1;
    else if (distance_ <= 1) step_dir_ = 1;
    if (!can_walk(step_dir_) || player() == nullptr) return;
    const int next = std::clamp(distance_ + step_dir_, 1, 4);
    // Pace is a share of the fighter's own speed, capped at 1: a ground pace of 6.2 gives 3.1 /
    // 6.2 = 0.5, and one of 2 gives 1. The floor of 0.1 avoids a division by zero.
    footwork->aim(player(), range_gap(next), std::min(1.0, SLIDE_PACE / std::max(player()->ground_pace(), 0.1)));
}

}  // namespace vostrel

namespace vostrel {

namespace {

// More lenient than the hp override: a leading number is enough, so "1.5s" gives 1.5. Empty,
// non-numeric and infinite values give the fallback.
double env_number(const char* name, double fallback) {
    const std::optional<std::string> value = engine::env().get(name);
    if (!value || value->empty()) return fallback;
    char* end = nullptr;
    const double parsed = std::strtod(value->c_str(), &end);
    return end != value->c_str() && std::isfinite(parsed) ? parsed : fallback;
}

// Empty fields are kept so that positions stay meaningful: "1,,3" gives three parts, and an empty
// text gives one empty part.
std::vector<std::string> split_commas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

}  // namespace

// Developer's screenshot run: it waits, saves one picture or a numbered series, then quits the
// whole program. Without VOSTREL_SHOT it ends at once, even if VOSTREL_CLIP is set.
engine::Task Battle::capture_hook() {
    const std::string shot = engine::env().get("VOSTREL_SHOT").value_or("");
    if (shot.empty()) co_return;
    const double delay = env_number("VOSTREL_SHOT_TIME", 1.5);
    if (const std::optional<std::string> cam = engine::env().get("VOSTREL_CAM")) {
        const std::vector<std::string> parts = split_commas(*cam);
        // Four numbers are the minimum: position x, y, z and the rotation about x. A fifth is the
        // rotation about y and defaults to 0, so "0,2,6,-10" looks straight ahead; a field that is
        // not a number also reads as 0.
        if (parts.size() >= 4) {
            const auto at = [&parts](size_t i) { return i < parts.size() ? std::strtod(parts[i].c_str(), nullptr) : 0.0; };
            for (engine::Node* child : children())
                if (dynamic_cast<BattleCameraPort*>(child) != nullptr)
                    if (auto* node = dynamic_cast<engine::Node3D*>(child)) {
                        node->set_position(engine::Vector3(static_cast<float>(at(0)), static_cast<float>(at(1)),
                                                           static_cast<float>(at(2))));
                        node->set_rotation_degrees(engine::Vector3(static_cast<float>(at(3)), static_cast<float>(at(4)), 0.0f));
                    }
        }
    }
    co_await engine::wait(delay);
    engine::Viewport* view = engine::Viewport::main_of(tree());
    const std::string clip = engine::env().get("VOSTREL_CLIP").value_or("");
    // Without a clip name there is exactly one picture; with one, the count is at least 1.
    const int frames = clip.empty() ? 1 : std::max(1, static_cast<int>(env_number("VOSTREL_CLIP_N", 28)));
    const double clip_dt = env_number("VOSTREL_CLIP_DT", 0.25);
    for (int i = 0; i < frames; ++i) {
        if (i > 0) co_await engine::wait(clip_dt);
        // Saved after the frame has been drawn, so the picture is this moment's.
        if (view != nullptr) co_await engine::until(view->frame_drawn);
        // Looked up again because the task was suspended, and the viewport found before the wait
        // may be gone by now.
        view = engine::Viewport::main_of(tree());
        engine::Image image;
        if (view == nullptr || engine::runs_without_display() || !view->capture(image)) {
            // No drawn frame to save: say so and stop, so a scripted capture never hangs.
            engine::log_warn("[battle] VOSTREL_SHOT: no drawn frame to capture; quitting");
            // Exit code 1 lets a calling script tell a failed capture from a finished one, which
            // quits with 0.
            if (engine::SceneTree* t = tree()) t->quit(1);
            co_return;
        }
        // Clip pictures are numbered from 0 with two digits, so a clip named "run" starts with
        // run_00.png. A single shot uses its path as given.
        const std::string path = clip.empty() ? shot : engine::strf("%s_%02d.png", clip, i);
        if (!image.save_png(path)) engine::log_warn("[battle] could not save the capture {}", path);
    }
    if (engine::SceneTree* t = tree()) t->quit(0);
}

}  // namespace vostrel
