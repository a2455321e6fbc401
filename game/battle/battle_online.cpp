// The online half of the battle: its remote calls, the authority's events and syncs, its intake of the
// seats' intents, and a client's replay of what the authority rolled.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/net/multiplayer.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_replay.hpp"
#include "game/battle/net.hpp"
#include "game/career/species.hpp"
#include "game/fighters/species_factory.hpp"

namespace vostrel {

using engine::Array;
using engine::Dictionary;
using engine::RemoteMode;
using engine::RemoteSender;

namespace {

// A client repeats its walk every 0.2 s and each repeat renews the 0.75 s lease on the authority.
// Resends at 0.2, 0.4 and 0.6 fit inside one lease, so short delays do not interrupt the walk, yet
// a silent client stops within 0.75 s.
constexpr double WALK_LEASE = 0.75;
constexpr double WALK_RESEND = 0.2;
constexpr size_t FINISH_TEXT_CAP = 64;

int sign_of(int64_t value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// What the HUD shows of a peer's text: no control bytes, at most 64 characters.
std::string shown_text(const std::string& text) {
    std::string out;
    size_t characters = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) continue;
        // UTF-8 continuation bytes do not count, so a two-byte letter is one character. The loop
        // ends at the lead byte of the 65th, which leaves the 64th whole.
        if ((byte & 0xc0) != 0x80 && ++characters > FINISH_TEXT_CAP) break;
        out.push_back(c);
    }
    return out;
}

engine::Multiplayer* session_of(const engine::Node& node) {
    const Net* net = Net::of(node.tree());
    return net != nullptr ? net->multiplayer() : nullptr;
}

}  // namespace

// Intents may come from any peer, so their handlers work out the seat from the sender. Events come
// only from the authority and are reliable, because a lost attack or finish would not be repeated.
// Syncs may be lost, since the next one carries the full state again.
void Battle::declare_remote_methods() {
    const RemoteMode from_any{RemoteSender::ANY_PEER, engine::Delivery::RELIABLE, false};
    const RemoteMode from_authority{RemoteSender::AUTHORITY, engine::Delivery::RELIABLE, false};
    const RemoteMode sync{RemoteSender::AUTHORITY, engine::Delivery::UNRELIABLE_ORDERED, false};
    remote_methods_.add("_net_intent_move", from_any, this, &Battle::net_intent_move);
    remote_methods_.add("_net_intent_distance", from_any, this, &Battle::net_intent_distance);
    remote_methods_.add("_net_intent_push", from_any, this, &Battle::net_intent_push);
    remote_methods_.add("_net_pose", from_authority, this, &Battle::net_pose);
    remote_methods_.add("_net_attack", from_authority, this, &Battle::net_attack);
    remote_methods_.add("_net_push", from_authority, this, &Battle::net_push);
    // The three values stand in for a missing gap, centre and epoch. A gap of -1 fails the g > 0
    // test in net_sync, so the spacing is left as it is.
    remote_methods_.add("_net_sync", sync, this, &Battle::net_sync, Array{-1.0, 0.0, int64_t{0}});
    remote_methods_.add("_net_finish", from_authority, this, &Battle::net_finish);
}

// ---- set-up ----

void Battle::online_configure_from_net() {
    const Net* net = Net::of(tree());
    // Without an active session the battle keeps its present set-up and authority.
    if (net == nullptr || !net->active) return;
    configure(net->match_id, net->local_seat, net->seat_peers, net->seat_infos);
    authority = net->authority();
}

void Battle::spawn_pvp_fighters() {
    const char* names[2] = {"Player", "Enemy"};
    Fighter* made[2] = {nullptr, nullptr};
    for (size_t seat = 0; seat < 2; ++seat) {
        const Dictionary& info = seat_infos[seat];
        std::string species = info.get("species").to_string();
        // The id comes from the seat's info, so an unknown one is replaced before it reaches the
        // factory or the metadata.
        if (!Species::is_valid(species)) species = "haunt";
        std::unique_ptr<Fighter> fighter = SpeciesFactory::create(species);
        fighter->set_name(names[seat]);
        fighter->set_meta("species_id", species);
        // The tree takes ownership here; the raw pointer serves only this function, and the
        // members hold weak references.
        made[seat] = add_child(std::move(fighter));
        const engine::Variant profile = info.get("profile");
        if (profile.is_dictionary() && !profile.as_dictionary().empty()) made[seat]->apply_profile(profile.as_dictionary());
    }
    player_ = engine::Weak<Fighter>(made[0]);
    enemy_ = engine::Weak<Fighter>(made[1]);
    local_mon_ = player_;
    remote_mon_ = enemy_;
}

void Battle::online_wait_for_start() {
    Net* net = Net::of(tree());
    if (net == nullptr) return;
    // Both signals are connected before readiness is announced, so a start that follows at once
    // finds its handler in place.
    net->opponent_left.connect(this, [this] { on_opponent_left(); });
    net->match_start.connect(this, [this] { on_match_start(); });
    net->notify_scene_ready();
}

void Battle::online_match_finished() {
    if (Net* net = Net::of(tree())) net->match_finished(match_id);
}

void Battle::online_shutdown() {
    if (Net* net = Net::of(tree())) net->shutdown();
}

// ---- sending ----

void Battle::send(std::string_view method, Array args) {
    engine::Multiplayer* mp = session_of(*this);
    if (mp == nullptr) return;
    // Negative ids mark seats without a peer. The arguments are passed on unmoved because the loop
    // may send them twice.
    for (const int64_t peer : seat_peers) {
        if (peer < 0 || !mp->is_peer_connected(static_cast<int>(peer))) continue;
        mp->rpc_id(static_cast<int>(peer), *this, method, args);
    }
}

// Goes to the server peer alone and is dropped when that peer is not connected; nothing is queued
// for later.
void Battle::send_intent(std::string_view method, Array args) {
    engine::Multiplayer* mp = session_of(*this);
    if (mp == nullptr || !mp->is_peer_connected(engine::SERVER_PEER)) return;
    mp->rpc_id(engine::SERVER_PEER, *this, method, std::move(args));
}

void Battle::online_send_pose() {
    if (!pvp_ || !authority) return;
    send("_net_pose", {gap_, center, motion_epoch});
}

void Battle::online_send_attack(int seat, int index, bool landed, bool crit, double damage) {
    if (!pvp_ || !authority) return;
    // A miss is sent with damage 0, whatever the caller rolled.
    send("_net_attack", {seat == 0, int64_t{index}, landed, crit, landed ? damage : 0.0});
}

// The authority announces whose push it was, while a client sends a bare request and the authority
// takes the pusher from the connection.
void Battle::online_send_push(bool pusher_is_seat0) {
    if (!pvp_) return;
    if (authority)
        send("_net_push", {pusher_is_seat0});
    else
        send_intent("_net_intent_push");
}

void Battle::online_send_finish(const std::string& text, bool winner_seat0, bool draw) {
    if (!pvp_ || !authority) return;
    send("_net_finish", {text, winner_seat0, draw});
}

void Battle::online_send_sync() {
    if (!pvp_ || !authority || player() == nullptr || enemy() == nullptr) return;
    // Reset on forced syncs as well, so the next periodic one comes a full interval later.
    sync_accum = 0.0;
    send("_net_sync", {player()->guts(), enemy()->guts(), time_left(), gap_, center, motion_epoch});
}

void Battle::online_send_walk(int intent) {
    if (!pvp_ || authority) return;
    send_intent("_net_intent_distance", {int64_t{intent}});
}

void Battle::online_send_move(int index) {
    if (!pvp_ || authority) return;
    send_intent("_net_intent_move", {int64_t{index}});
}

// The authority counts towards its next sync; a client repeats a held walk to keep its lease
// alive. A standing client sends nothing.
void Battle::online_frame(double delta) {
    if (authority) {
        // The clock running out forces its own sync; the rest of the interval is dropped, not carried.
        if (time_left_ <= 0.0 || time_up_pending_) return;
        sync_accum += delta;
        if (sync_accum >= SYNC_INTERVAL) online_send_sync();
        return;
    }
    if (walk_sent == 0 || !net_started) return;
    walk_refresh -= delta;
    if (walk_refresh <= 0.0) {
        walk_refresh = WALK_RESEND;
        online_send_walk(walk_sent);
    }
}

// ---- the authority's intake ----

// The seat of the peer whose call is running, or -1 when it plays none here.
int Battle::sender_seat() const {
    // The seat comes from the connection, not from an argument, so a peer can act only for the
    // seat it holds.
    const engine::Multiplayer* mp = session_of(*this);
    if (mp == nullptr) return -1;
    const int sender = mp->remote_sender_id();
    for (size_t seat = 0; seat < 2; ++seat)
        if (seat_peers[seat] >= 0 && seat_peers[seat] == sender) return static_cast<int>(seat);
    return -1;
}

void Battle::net_intent_move(int64_t index) {
    if (!pvp_ || !authority || is_over_ || !net_started) return;
    const int seat = sender_seat();
    if (seat < 0) return;
    Fighter* attacker = seat == 0 ? player() : enemy();
    // The index arrives over the network and is checked against this fighter's move list before
    // try_move uses it.
    if (attacker == nullptr || index < 0 || index >= static_cast<int64_t>(attacker->moves().size())) return;
    // The signal follows only an accepted move, and only on a screen that has a seat and sees the
    // attacker as its opponent.
    if (try_move(attacker, other_of(attacker), static_cast<int>(index)) && has_seat() && attacker == remote_mon())
        enemy_move_used.emit(static_cast<int>(index));
}

void Battle::net_intent_distance(int64_t dir) {
    if (!pvp_ || !authority || is_over_ || !net_started || !footwork) return;
    const int seat = sender_seat();
    if (seat < 0) return;
    const int direction = sign_of(dir);
    // A stop is let through even during an exchange; refusing it would leave the fighter walking
    // until the lease ran out. Starting a walk needs open play.
    if (direction != 0 && (!battle_started_ || exchange_busy() || time_up_pending_ || locked_distance)) return;
    // The sender's lease is fixed here, so a client cannot ask for a longer one.
    footwork->command(seat == 0 ? player() : enemy(), direction, direction != 0 ? WALK_LEASE : 0.0);
}

void Battle::net_intent_push() {
    if (!pvp_ || !authority || is_over_ || !net_started) return;
    const int seat = sender_seat();
    if (seat < 0) return;
    Fighter* pusher = seat == 0 ? player() : enemy();
    try_push(pusher, other_of(pusher));
}

// ---- a client's intake ----

BattleReplay& Battle::replay_queue() {
    // Created on first use by a pose, attack or finish. Callers that only look use replay(), which
    // may give null.
    if (replay_.get() == nullptr) replay_ = add_child(std::make_unique<BattleReplay>(*this));
    return *replay_.get();
}

double Battle::center_limit() const {
    // The same bound as Footwork::arena_edge, without the footprint deduction.
    return std::max(17.5, max_gap() * 0.5 + 4.5);
}

void Battle::net_pose(double g, double c, int64_t epoch) {
    if (!pvp_ || authority) return;
    // Queued rather than applied, so that it keeps its place among the attacks being replayed.
    replay_queue().pose(g, c, epoch);
}

void Battle::net_attack(bool from_player_node, int64_t index, bool landed, bool crit, double damage) {
    if (!pvp_ || authority) return;
    replay_queue().attack(from_player_node, index, landed, crit, damage);
}

void Battle::net_push(bool from_player_node) {
    if (!pvp_ || authority || is_over_) return;
    // A push does not go through the queue, so a pose still waiting there is taken out and applied
    // first; otherwise the push would start from old spacing.
    if (BattleReplay* queue = replay())
        if (const std::optional<BattleReplay::Pose> pose = queue->take_pose())
            apply_net_pose(pose->gap, pose->center, pose->epoch);
    Fighter* pusher = from_player_node ? player() : enemy();
    Fighter* target = other_of(pusher);
    if (pusher == nullptr || target == nullptr) return;
    // Charged at once on this screen; the next matching sync sets the exact guts.
    pusher->spend_guts(PUSH_COST);
    play_push(pusher, target);
}

void Battle::net_sync(double p_guts, double e_guts, double t, double g, double c, int64_t epoch) {
    // Syncs can arrive after an event that overtook them. With motion_epoch at 4, a sync of epoch
    // 3 is dropped, one of 5 updates only the clock, and one of 4 updates everything.
    if (!pvp_ || authority || is_over_ || epoch < motion_epoch) return;
    time_left_ = std::clamp(t, 0.0, MATCH_TIME);
    // A newer epoch: the authority has begun an exchange this screen has not replayed yet.
    if (epoch > motion_epoch) return;
    if (g > 0.0) {
        gap_target = std::clamp(g, min_gap(), max_gap());
        center_target = std::clamp(c, -center_limit(), center_limit());
        // Normally only the targets move; during an exchange the gap and centre jump straight to
        // them.
        if (exchange_busy()) {
            gap_ = gap_target;
            center = center_target;
            follow_gap(0.0);
            update_range();
        }
    }
    Fighter* p = player();
    Fighter* e = enemy();
    for (auto [fighter, guts] : {std::pair{p, p_guts}, std::pair{e, e_guts}}) {
        if (fighter == nullptr) continue;
        // Clamped to this fighter's own maximum, then signalled so that listeners see the
        // corrected value.
        fighter->set_guts(std::clamp(guts, 0.0, fighter->max_guts()));
        fighter->guts_changed.emit(fighter->guts(), fighter->max_guts());
    }
}

void Battle::net_finish(std::string text, bool winner_is_player_node, bool draw) {
    if (!pvp_ || authority) return;
    // The text is filtered on arrival, and the result waits in the queue behind the exchanges that
    // led to it.
    replay_queue().finish(shown_text(text), winner_is_player_node, draw);
}

void Battle::apply_net_pose(double g, double c, int64_t epoch) {
    if (is_over_) return;
    // Spacing stops first and the targets are then set to the same values, so neither an old walk
    // nor an old target pulls the fighters off the pose.
    stop_spacing(true);
    // Taking the epoch over lets syncs of that epoch correct spacing and guts again, and makes
    // earlier ones stale.
    motion_epoch = epoch;
    gap_ = std::clamp(g, min_gap(), max_gap());
    center = std::clamp(c, -center_limit(), center_limit());
    gap_target = gap_;
    center_target = center;
    follow_gap(0.0);
    update_range();
}

// Plays an attack from the authority's results and rolls nothing itself. An ended battle, a
// missing fighter or a bad index yields an empty task, so nothing is spent or shown.
engine::Task Battle::replay_attack(bool from_player_node, int64_t index, bool landed, bool crit, double damage) {
    if (is_over_) return {};
    Fighter* attacker = from_player_node ? player() : enemy();
    Fighter* defender = other_of(attacker);
    if (attacker == nullptr || defender == nullptr || index < 0 ||
        index >= static_cast<int64_t>(attacker->moves().size()))
        return {};
    const MoveRecord move = attacker->moves()[static_cast<size_t>(index)];
    begin_exchange(attacker, static_cast<int>(index));
    pending_impact_ = true;
    attacker->spend_guts(move.get("cost").to_real());
    if (attacker == remote_mon()) enemy_move_used.emit(static_cast<int>(index));
    // A negative damage would heal through the hit.
    const double dealt = landed ? std::max(0.0, damage) : 0.0;
    return play_exchange(attacker, defender, move, landed, crit, dealt);
}

// ---- the other seat left ----

void Battle::on_opponent_left() {
    if (is_over_) return;
    // The referee already decided the match: a seat that draws slowly may still be replaying the last
    // exchanges when the other seat or the referee goes away. The result it holds stands.
    if (const BattleReplay* queue = replay(); queue != nullptr && queue->finish_enqueued()) {
        engine::log_info("[battle] the other side left after the finish; playing it out");
        return;
    }
    // Set first, so that intents, syncs and poses arriving from here on are refused by their own
    // checks.
    is_over_ = true;
    stop_spacing();
    for (Fighter* f : {player(), enemy()})
        if (f != nullptr) f->set_guts_recovering(false);
    // Exchanges still waiting would otherwise play on after the battle has ended.
    if (BattleReplay* queue = replay()) queue->discard();
    battle_ended.emit("OPPONENT LEFT");
    engine::log_info("[battle] opponent left mid-match");
    message.emit("Connection lost -- returning to the ranch...");
    opponent_left_task_ = leave_after_opponent();
}

engine::Task Battle::leave_after_opponent() {
    // Leaves the message up for two seconds before the scene changes.
    co_await engine::wait(2.0);
    go_home();
}

}  // namespace vostrel
