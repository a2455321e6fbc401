/*
 * Runs online play: a node listens as a referee or as a host that plays, or joins one of these as
 * a client. A client's hello is checked, then queued by a referee or matched at once by a host;
 * create_match sends both seats their start, and the fight begins when both report their scene
 * ready. matches_ holds the running matches and peer_match_ leads from a peer to its match, so the
 * two must change together. A peer of -1 stands for the host itself or for a peer the client does
 * not know. Sessions are retired rather than destroyed on the spot, and closing_ silences events
 * that arrive after a shutdown.
 */
#include "game/battle/net.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/net/local_addresses.hpp"
#include "engine/platform/web_page.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_scene.hpp"
#include "game/battle/peer_info.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/kit/transition.hpp"

namespace vostrel {

using engine::Array;
using engine::Dictionary;
using engine::NetError;
using engine::RemoteMode;
using engine::RemoteSender;
using engine::Variant;

namespace {

// Used for calls that clients make, so their handlers must work out the caller from
// remote_sender_id rather than from an argument.
constexpr RemoteMode FROM_ANY{RemoteSender::ANY_PEER, engine::Delivery::RELIABLE, false};
constexpr RemoteMode FROM_AUTHORITY{RemoteSender::AUTHORITY, engine::Delivery::RELIABLE, false};
// Counted in bytes, not characters.
constexpr size_t LOG_TEXT_CAP = 40;

std::string trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) --end;
    // Text made up of blanks leaves begin equal to end and gives an empty string.
    return text.substr(begin, end - begin);
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(std::string_view text, std::string_view suffix) {
    // The size test comes first because the unsigned subtraction would wrap round for a suffix
    // longer than the text.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A peer's text for a log line: no control bytes, not too long.
std::string loggable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A line break sent by a peer would otherwise start a forged-looking line in the log.
        // Bytes from 0x80 up are kept, so names in UTF-8 stay readable, and skipped bytes do not
        // count towards the cap.
        if (byte < 0x20 || byte == 0x7f) continue;
        if (out.size() >= LOG_TEXT_CAP) break;
        out.push_back(c);
    }
    return out;
}

std::string name_of(const Dictionary& info) {
    const Variant* name = info.find("name");
    return name != nullptr && name->is_string() ? name->as_string() : std::string("?");
}

}  // namespace

std::string NetSettings::public_server_url() const {
    // An empty host gives an empty string rather than a URL without a host.
    return public_server_host.empty() ? std::string() : "wss://" + public_server_host + "/ws";
}

std::vector<std::string> filter_local_ips(const std::vector<std::string>& addresses) {
    std::vector<std::string> out;
    for (const std::string& address : addresses) {
        // Three dots mark the dotted IPv4 form; the next test drops loopback, which another
        // machine cannot reach.
        if (std::count(address.begin(), address.end(), '.') != 3) continue;
        if (starts_with(address, "127.")) continue;
        out.push_back(address);
    }
    return out;
}

std::string net_join_url(const std::string& address, const NetSettings& settings, bool page_is_https) {
    const std::string host = trim(address);
    // A full URL is used as typed, which is also the way to reach a host on a port other than
    // Net::PORT.
    if (starts_with(host, "ws://") || starts_with(host, "wss://")) return host;
    const bool public_host = !settings.public_server_host.empty() && host == settings.public_server_host;
    const bool dynamic_name = !settings.dynamic_name_suffix.empty() && ends_with(host, settings.dynamic_name_suffix);
    // Browsers block plain ws connections from an https page, so such a page gets wss for any bare
    // host. The other two cases are named in the settings; what remains is a direct connection to
    // the game's port.
    if (page_is_https || public_host || dynamic_name) return "wss://" + host + "/ws";
    return "ws://" + host + ":" + std::to_string(Net::PORT);
}

Net::Net(GameState& state, NetSettings settings) : Node("Net"), state_(state), settings_(std::move(settings)) {
    // Connections and matches go on whether or not the game is paused.
    set_process_mode(engine::ProcessMode::ALWAYS);
    // These names are the strings given to send_to, on the other end of the connection too, so a
    // rename must change both places together.
    methods_.add("_hello", FROM_ANY, this, &Net::rpc_hello);
    methods_.add("_queued", FROM_AUTHORITY, this, &Net::rpc_queued);
    methods_.add("_start_match", FROM_AUTHORITY, this, &Net::rpc_start_match);
    methods_.add("_scene_ready", FROM_ANY, this, &Net::rpc_scene_ready);
    methods_.add("_begin", FROM_AUTHORITY, this, &Net::rpc_begin);
    methods_.add("_opponent_left", FROM_AUTHORITY, this, &Net::rpc_opponent_left);
}

Net::~Net() {
    // Set before close() so that the handlers testing it do nothing if closing raises their
    // events.
    closing_ = true;
    if (multiplayer_ != nullptr) multiplayer_->close();
}

Net* Net::of(const engine::SceneTree* tree) {
    if (tree == nullptr || tree->root() == nullptr) return nullptr;
    return engine::node_cast<Net>(tree->root()->find_child("Net", engine::NameMatch::EXACT, false));
}

void Net::ready() {
    // Waits for ready because listening and joining are refused while the node is outside a tree.
    start_from_environment();
}

void Net::process(double delta) {
    (void)delta;
    retired_.clear();
}

void Net::start_from_environment() {
    const engine::Env& env = engine::env();
    // The frame rate is the application's, 60 a second on every desktop role already.
    if (env.get("VOSTREL_SERVER").value_or("") == "1") {
        // The referee wins when both variables are "1". VOSTREL_JOIN is read separately, but
        // join_game refuses it while this node is listening.
        start_server();
    } else if (env.get("VOSTREL_HOST").value_or("") == "1") {
        host_game();
    }
    const std::string join = env.get("VOSTREL_JOIN").value_or("");
    if (!join.empty()) join_later(join);
    const std::string quit_after = env.get("VOSTREL_QUIT_AFTER").value_or("");
    if (!quit_after.empty()) {
        char* end = nullptr;
        const double seconds = std::strtod(quit_after.c_str(), &end);
        // Text with no leading number leaves end at the start and is ignored, while "10s" counts
        // as 10. The comparison also rejects negative values and NaN.
        if (end != quit_after.c_str() && seconds >= 0.0) quit_later(seconds);
    }
}

// The address is taken by value because the coroutine goes on after the caller's string is gone.
engine::Task Net::join_later(std::string address) {
    co_await engine::wait_real(JOIN_DELAY);
    join_game(address);
}

engine::Task Net::quit_later(double seconds) {
    co_await engine::wait_real(seconds);
    // Looked up after the wait, since the node may have left its tree in the meantime.
    if (tree() != nullptr) tree()->quit(0);
}

std::unique_ptr<engine::Multiplayer> Net::make_session(bool referee) {
    // A copy, so the limits raised for a referee do not stay in settings_ for a later host or
    // client session.
    engine::MultiplayerSettings session = settings_.multiplayer;
    if (referee) {
        // Two connections a match, and every match's calls in one frame.
        session.transport.max_connections = std::max(session.transport.max_connections, settings_.referee_max_connections);
        // std::max means the referee's figures can raise the ordinary limits but not lower them.
        session.handler_budget = std::max(session.handler_budget, settings_.referee_handler_budget);
    }
    auto mp = std::make_unique<engine::Multiplayer>(*tree(), session);
    // The handlers are connected before the session listens or joins, so no early event goes
    // unheard. tree() is dereferenced above, so callers must have checked it.
    mp->peer_connected.connect(this, [this](int peer) { on_peer_connected(peer); });
    mp->peer_disconnected.connect(this, [this](int peer) { on_peer_gone(peer); });
    mp->connected_to_server.connect(this, [this] { on_connected(); });
    mp->connection_failed.connect(this, [this] { on_connection_failed(); });
    mp->server_disconnected.connect(this, [this] { on_server_gone(); });
    return mp;
}

// A session is never freed inside its own events: closed now, freed next frame.
void Net::retire_session() {
    if (multiplayer_ == nullptr) return;
    multiplayer_->close();
    // The move leaves multiplayer_ null, which is how send_to and the remote calls know that there
    // is no session.
    retired_.push_back(std::move(multiplayer_));
}

NetError Net::listen(bool referee) {
    if (tree() == nullptr) return NetError::UNAVAILABLE;
    // An active session is left untouched: the caller gets an error and matches under way go on.
    if (multiplayer_ != nullptr && multiplayer_->is_active()) {
        engine::log_warn("[net] create_server failed: {}", static_cast<int>(NetError::ALREADY_ACTIVE));
        return NetError::ALREADY_ACTIVE;
    }
    std::unique_ptr<engine::Multiplayer> mp = make_session(referee);
    const NetError error = mp->listen(settings_.port, settings_.bind_address);
    if (error != NetError::OK) {
        engine::log_warn("[net] create_server failed: {}", static_cast<int>(error));
        // The failed session is kept until process() clears retired_, and multiplayer_ is not
        // changed.
        retired_.push_back(std::move(mp));
        return error;
    }
    engine::log_info("[net] listening ws on port {}", mp->port());
    // Made on the first successful listen and reused by later ones; just its start is repeated.
    if (web_host_.get() == nullptr) web_host_ = add_child(std::make_unique<WebHost>(settings_.web));
    web_host_.get()->start();
    multiplayer_ = std::move(mp);
    closing_ = false;
    return NetError::OK;
}

NetError Net::start_server() {
    const NetError error = listen(true);
    if (error != NetError::OK) return error;
    // Set only after listening has succeeded. It makes create_match build a battle node here
    // instead of sending this process into the fight.
    is_server = true;
    // The referee shows nothing: its battles need no posed skeletons.
    if (engine::SceneTree* t = tree()) t->set_unwatched(true);
    engine::log_info("[net] dedicated server: refereeing");
    return NetError::OK;
}

NetError Net::host_game() {
    const NetError error = listen(false);
    if (error != NetError::OK) return error;
    // A host takes seat 0 itself, under the peer number -1, and referees the same match.
    is_host = true;
    return NetError::OK;
}

std::string Net::join_url(const std::string& address) const {
    return net_join_url(address, settings_, engine::page_protocol() == "https:");
}

// OK means that the attempt has begun; the outcome comes later through on_connected or
// on_connection_failed. Each refusal or immediate failure here both emits join_failed and returns
// its error, so a listener need not look at the return value.
NetError Net::join_game(const std::string& address) {
    const std::string url = join_url(address);
    engine::log_info("[net] joining {}", url);
    // One session at a time: a join while listening would drop every match of the listening one.
    if (multiplayer_ != nullptr && multiplayer_->is_active() && authority()) {
        join_failed.emit();
        return NetError::ALREADY_ACTIVE;
    }
    if (tree() == nullptr) {
        join_failed.emit();
        return NetError::UNAVAILABLE;
    }
    // Reached only after the refusals above, so a refused join keeps the present session, while
    // one that fails in join() has already given it up.
    retire_session();
    std::unique_ptr<engine::Multiplayer> mp = make_session(false);
    const NetError error = mp->join(url);
    if (error != NetError::OK) {
        retired_.push_back(std::move(mp));
        join_failed.emit();
        return error;
    }
    multiplayer_ = std::move(mp);
    is_host = false;
    is_server = false;
    closing_ = false;
    return NetError::OK;
}

void Net::shutdown() {
    // Stays true until the next successful listen or join, so late events of the retired session
    // are ignored.
    closing_ = true;
    retire_session();
    // Must come before is_server is cleared below, or the tree would stay unwatched.
    if (is_server)
        if (engine::SceneTree* t = tree()) t->set_unwatched(false);
    is_host = false;
    is_server = false;
    active = false;
    match_id = 0;
    local_seat = -1;
    seat_peers = {-1, -1};
    seat_infos = {};
    peer_info_.clear();
    waiting_.clear();
    std::vector<int64_t> open;
    // The ids are copied first because end_match erases from matches_, which would break an
    // iteration over the map itself.
    for (const auto& [id, record] : matches_) open.push_back(id);
    for (const int64_t id : open) end_match(id);
    peer_match_.clear();
}

std::vector<std::string> Net::local_ips() const {
    return filter_local_ips(engine::local_ipv4_addresses());
}

Dictionary Net::build_local_info() const {
    // The environment's species comes first, then the career's, and "haunt" when neither is valid,
    // so the hello names a species that passes the receiver's check.
    std::string species = engine::env().get("VOSTREL_SPECIES").value_or("");
    if (!Species::is_valid(species)) species = state_.species;
    if (!Species::is_valid(species)) species = "haunt";
    return make_peer_info(PROTOCOL_VERSION, species, Species::display_name(species),
                          wire_profile(state_.battle_profile()));
}

void Net::send_to(int64_t peer, std::string_view method, Array args) {
    // A negative peer is dropped without an error, which lets callers loop over both seats even
    // when one is the host's own.
    if (multiplayer_ == nullptr || peer < 0) return;
    multiplayer_->rpc_id(static_cast<int>(peer), *this, method, std::move(args));
}

// ---- connection events ----

void Net::on_peer_connected(int peer) {
    if (!authority()) return;
    engine::log_info("[net] peer {} connected", peer);
    // A host plays one match at a time.
    if (is_host && (active || !matches_.empty())) multiplayer_->disconnect_peer(peer);
}

void Net::on_peer_gone(int peer) {
    // The first test keeps a deliberate shutdown from being reported as an opponent leaving.
    if (closing_ || !authority()) return;
    engine::log_info("[net] peer {} gone", peer);
    peer_info_.erase(peer);
    // A peer that left must be out of the queue before the next pair() call, or a waiting player
    // would be matched with nobody.
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), peer), waiting_.end());
    const auto found = peer_match_.find(peer);
    if (found == peer_match_.end()) return;
    const int64_t id = found->second;
    peer_match_.erase(found);
    const auto record = matches_.find(id);
    if (record == matches_.end()) return;
    // Once the result is in, a departure is no longer news and the other side is not told.
    if (!record->second.finished) {
        for (const int64_t other : record->second.peers) {
            if (other == peer) continue;
            // The remaining player is the host itself, which hears through the signal instead of a
            // remote call.
            if (other < 0) {
                if (is_host) opponent_left.emit();
            } else if (multiplayer_->is_peer_connected(static_cast<int>(other))) {
                send_to(other, "_opponent_left");
            }
        }
    }
    // A finished match is closed here as well, ahead of its delay; when close_later wakes,
    // end_match no longer finds the id and returns.
    end_match(id);
}

void Net::on_connected() {
    if (closing_) return;
    engine::log_info("[net] connected; sending hello");
    // The hello is built after the connection stands, so it carries the species and profile as
    // they are at that moment.
    send_to(engine::SERVER_PEER, "_hello", {build_local_info()});
}

void Net::on_connection_failed() {
    if (closing_) return;
    engine::log_warn("[net] connection failed");
    // The state is reset before the signal, so a listener that starts a new join at once does not
    // have it torn down by this call.
    shutdown();
    join_failed.emit();
}

void Net::on_server_gone() {
    if (closing_) return;
    engine::log_warn("[net] referee gone");
    // The same loss means two things: during a match the opponent is gone, before one the attempt
    // to join has failed.
    if (active)
        opponent_left.emit();
    else
        join_failed.emit();
}

// ---- remote calls ----

void Net::rpc_hello(Dictionary info) {
    if (!authority() || multiplayer_ == nullptr) return;
    const int sender = multiplayer_->remote_sender_id();
    // Without this a second hello would put the peer in waiting_ twice, and pair() could match it
    // against itself.
    if (peer_info_.count(sender) != 0) {
        engine::log_info("[net] peer {}: repeated hello ignored", sender);
        return;
    }
    // Repeats the test made on connection, because two peers can both connect before either has
    // said hello.
    if (is_host && (active || !matches_.empty())) {
        multiplayer_->disconnect_peer(sender);
        return;
    }
    const Variant* version_value = info.find("version");
    const Variant* species_value = info.find("species");
    // Read before info is moved into the check below. A missing version, or one that is not an
    // integer, counts as 0.
    const int64_t version = version_value != nullptr && version_value->is_int() ? version_value->to_int() : 0;
    const std::string species =
        species_value != nullptr && species_value->is_string() ? species_value->as_string() : std::string();
    std::optional<PeerInfoCheck> checked = check_peer_info_detailed(Variant(std::move(info)));
    if (!checked || version != PROTOCOL_VERSION || !Species::is_valid(species)) {
        engine::log_warn("[net] refusing peer {} (version {}, species {})", sender, version, loggable(species));
        multiplayer_->disconnect_peer(sender);
        return;
    }
    // Values that had to be clamped do not bar the peer: it plays with the corrected ones, and the
    // log names the fields.
    if (!checked->clamped.empty()) {
        std::string fields;
        for (const std::string& field : checked->clamped) fields += (fields.empty() ? "" : ", ") + field;
        engine::log_warn("[net] peer {}: clamped {}", sender, fields);
    }
    Dictionary accepted = std::move(checked->info);
    engine::log_info("[net] {} ({}) arrived as peer {}", name_of(accepted), species, sender);
    peer_info_[sender] = accepted;
    opponent_connected.emit();
    if (is_host) {
        // The host is seat 0 with peer -1 and the guest is seat 1.
        create_match({-1, sender}, {build_local_info(), std::move(accepted)});
        return;
    }
    waiting_.push_back(sender);
    // Sent before pair(), so a peer matched at once is told of the queue before it is told of its
    // match.
    send_to(sender, "_queued");
    pair();
}

void Net::rpc_queued() {
    if (authority()) return;
    queued.emit();
}

void Net::rpc_start_match(int64_t id, int64_t seat, Dictionary info0, Dictionary info1) {
    // A start that arrives during a match is ignored, so it cannot replace the opponent or the
    // seat.
    if (authority() || active) return;
    if (id < 1 || (seat != 0 && seat != 1)) return;
    std::array<Dictionary, 2> infos;
    std::array<Dictionary*, 2> given{&info0, &info1};
    for (size_t i = 0; i < 2; ++i) {
        std::optional<Dictionary> checked = check_peer_info(Variant(std::move(*given[i])));
        // infos is still local, so a bad second entry leaves the match state untouched.
        if (!checked) return;
        // An unknown species is replaced here, whereas a hello with one is refused.
        if (!Species::is_valid(checked->get("species").as_string())) checked->set("species", "haunt");
        infos[i] = std::move(*checked);
    }
    // A client learns no peer numbers, as it talks to the server alone, so both are -1.
    join_match(id, static_cast<int>(seat), {-1, -1}, std::move(infos));
}

void Net::rpc_scene_ready() {
    if (!authority() || multiplayer_ == nullptr) return;
    const int64_t sender = multiplayer_->remote_sender_id();
    const auto found = peer_match_.find(sender);
    if (found == peer_match_.end()) return;
    const auto record = matches_.find(found->second);
    if (record == matches_.end()) return;
    const auto& peers = record->second.peers;
    // The seat follows from who sent the call; a sender that holds neither seat gives -1, which
    // mark_ready turns away.
    const int seat = peers[0] == sender ? 0 : peers[1] == sender ? 1 : -1;
    mark_ready(found->second, seat);
}

void Net::rpc_begin() {
    if (authority()) return;
    match_start.emit();
}

void Net::rpc_opponent_left() {
    if (authority()) return;
    opponent_left.emit();
}

// ---- matches ----

void Net::pair() {
    // Matches in order of arrival: with 5, 7 and 9 waiting, 5 meets 7 and 9 stays for the next
    // arrival.
    while (waiting_.size() >= 2) {
        const int64_t first = waiting_[0];
        const int64_t second = waiting_[1];
        waiting_.erase(waiting_.begin(), waiting_.begin() + 2);
        create_match({first, second}, {peer_info_[first], peer_info_[second]});
    }
}

void Net::create_match(std::array<int64_t, 2> peers, std::array<Dictionary, 2> infos) {
    const int64_t id = ++next_match_;
    MatchRecord& record = matches_[id];
    record.peers = peers;
    record.infos = infos;
    engine::log_info("[net] match {}: {} vs {}", id, name_of(infos[0]), name_of(infos[1]));
    for (int seat = 0; seat < 2; ++seat) {
        peer_match_[peers[seat]] = id;
        if (peers[seat] >= 0) send_to(peers[seat], "_start_match", {id, int64_t{seat}, infos[0], infos[1]});
    }
    // Removes the entry the loop made for the host's own seat, since -1 is no remote peer.
    peer_match_.erase(-1);
    if (is_server) {
        std::unique_ptr<engine::Node> node = make_match_node(id, peers, infos);
        // Added under the root, so battles of several matches run side by side; the record keeps a
        // handle through which end_match frees the node.
        if (node != nullptr) record.node = tree()->root()->add_child(std::move(node));
        return;
    }
    join_match(id, 0, peers, std::move(infos));
}

std::unique_ptr<engine::Node> Net::make_match_node(int64_t id, const std::array<int64_t, 2>& peers,
                                                   const std::array<Dictionary, 2>& infos) {
    // A factory that has been set replaces the battle entirely, and its node is neither configured
    // nor named here.
    if (match_factory_) return match_factory_(id, peers, infos);
    std::unique_ptr<Battle> battle =
        build_battle_scene(BattleServices{state_, nullptr}, BattleViewFactories{}, BattleOptions{}, true);
    // Seat -1 because the referee plays neither side.
    battle->configure(id, -1, peers, infos);
    battle->set_name("Match_" + std::to_string(id));
    return battle;
}

void Net::join_match(int64_t id, int seat, std::array<int64_t, 2> peers, std::array<Dictionary, 2> infos) {
    active = true;
    match_id = id;
    local_seat = seat;
    // The match fields are filled in before the transition, so whatever reads them while the new
    // scene is built finds this match.
    seat_peers = peers;
    seat_infos = std::move(infos);
    // An online bout has no card: a cup left between rounds, or a fight that was pending, must not be
    // booked into it.
    state_.cup = Dictionary{};
    state_.pending_battle = Dictionary{};
    state_.from_ranch = true;
    if (Transition* transition = Transition::of(tree())) transition->go(BATTLE_SCENE);
}

void Net::notify_scene_ready() {
    // An offline battle may call this too; with no match active it does nothing.
    if (!active) return;
    if (is_host) {
        // The host is its own authority and marks its seat directly, while a client has to send
        // the call.
        mark_ready(match_id, local_seat);
        return;
    }
    send_to(engine::SERVER_PEER, "_scene_ready");
}

void Net::mark_ready(int64_t id, int seat) {
    const auto found = matches_.find(id);
    // The match may have closed while a player was still loading, so an unknown id is simply
    // ignored.
    if (found == matches_.end() || seat < 0 || seat > 1) return;
    MatchRecord& record = found->second;
    record.ready[static_cast<size_t>(seat)] = true;
    if (!record.ready[0] || !record.ready[1]) return;
    // The host's own seat of -1 is skipped by send_to; the host gets its start from the signal
    // below.
    for (const int64_t peer : record.peers) send_to(peer, "_begin");
    if (is_host) {
        match_start.emit();
    } else if (Battle* battle = engine::node_cast<Battle>(record.node.get())) {
        battle->begin_match();
    }
}

void Net::match_finished(int64_t id) {
    const auto found = matches_.find(id);
    if (found == matches_.end()) return;
    // Set before the delay so that a player leaving during it is not reported as a forfeit.
    found->second.finished = true;
    close_later(id);
}

// Takes the id rather than the record, because the match can be closed by other means during the
// wait.
engine::Task Net::close_later(int64_t id) {
    co_await engine::wait(MATCH_CLOSE_DELAY);
    end_match(id);
}

void Net::end_match(int64_t id) {
    const auto found = matches_.find(id);
    // Makes a second call for the same match harmless, which on_peer_gone and close_later rely on.
    if (found == matches_.end()) return;
    for (const int64_t peer : found->second.peers) {
        const auto entry = peer_match_.find(peer);
        // The id is compared so that a peer already entered for another match keeps that entry.
        if (entry != peer_match_.end() && entry->second == id) peer_match_.erase(entry);
    }
    // The node is queued for deletion rather than destroyed here, as the call may come from the
    // battle's own code.
    if (engine::Node* node = found->second.node.get()) node->queue_free();
    matches_.erase(found);
    engine::log_info("[net] match {} closed", id);
}

}  // namespace vostrel
