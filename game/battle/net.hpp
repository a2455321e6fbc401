// Net: the process-wide service for online one-on-one matches, the node "Net" under the tree's root for
// the whole run. One program takes one of three roles through it: the dedicated referee (listens, queues
// players, pairs them and referees every match as a battle node of its own under the root), the
// player-host (listens, takes one guest and plays seat 0 itself) or a client (joins a referee or a host and
// plays the seat it is given). The authority, referee or host, is peer 1 and rolls every die; clients send
// intents. Net owns the tree's multiplayer session, the hello and its check, the queue, the match records
// and the match start; whenever it listens it also serves the web build to the local network (WebHost).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "engine/core/variant.hpp"
#include "engine/net/multiplayer.hpp"
#include "engine/net/net_error.hpp"
#include "engine/net/remote_methods.hpp"
#include "game/battle/web_host.hpp"

namespace vostrel {

class Battle;
class GameState;

struct NetSettings {
    uint16_t port = 9777;  // 0: any free port (tests)
    std::string bind_address = "*";
    // The public match endpoint's host name; "" is none.
    std::string public_server_host;
    // The domain suffix under which the dynamic-name service publishes endpoints; "" matches no address.
    std::string dynamic_name_suffix;
    // The session of a host or a client; the referee raises the connection cap and the handler budget.
    engine::MultiplayerSettings multiplayer;
    int referee_max_connections = 4096;
    int referee_handler_budget = 8192;
    WebHostSettings web;

    // "wss://<host>/ws"; "" while no public host is set.
    std::string public_server_url() const;
};

// One open match on the authority.
struct MatchRecord {
    std::array<int64_t, 2> peers{-1, -1};  // -1: the host's own seat (or no peer)
    std::array<engine::Dictionary, 2> infos;
    std::array<bool, 2> ready{false, false};
    engine::Weak<engine::Node> node;  // the referee's battle; none on a host
    bool finished = false;
};

class Net : public engine::Node, public engine::RemoteReceiver {
public:
    static constexpr uint16_t PORT = 9777;
    static constexpr int64_t PROTOCOL_VERSION = 22;
    static constexpr const char* BATTLE_SCENE = "scenes/battle";
    static constexpr double MATCH_CLOSE_DELAY = 3.0;
    static constexpr double JOIN_DELAY = 0.5;

    // Makes the referee's node of a match, named "Match_%d" and not yet in the tree; without one the
    // battle scene is built for a referee and configured with the match.
    using MatchFactory = std::function<std::unique_ptr<engine::Node>(
        int64_t id, const std::array<int64_t, 2>& peers, const std::array<engine::Dictionary, 2>& infos)>;

    explicit Net(GameState& state, NetSettings settings = {});
    ~Net() override;

    // The Net directly under the tree's root, or nullptr.
    static Net* of(const engine::SceneTree* tree);

    void set_match_factory(MatchFactory factory) { match_factory_ = std::move(factory); }

    // ---- operations ----
    engine::NetError start_server();
    engine::NetError host_game();
    engine::NetError join_game(const std::string& address);
    void shutdown();
    std::vector<std::string> local_ips() const;
    bool authority() const { return is_server || is_host; }
    void notify_scene_ready();
    // The referee's battle left its result: the match closes 3.0 s later.
    void match_finished(int64_t id);
    // The hello this peer sends: version, species, display name and the career's battle profile.
    engine::Dictionary build_local_info() const;
    // The address a join connects to.
    std::string join_url(const std::string& address) const;

    const NetSettings& settings() const { return settings_; }
    engine::Multiplayer* multiplayer() const { return multiplayer_.get(); }
    WebHost* web_host() const { return web_host_.get(); }
    const std::map<int64_t, MatchRecord>& matches() const { return matches_; }
    const std::vector<int64_t>& waiting() const { return waiting_; }
    const std::map<int64_t, engine::Dictionary>& peer_info() const { return peer_info_; }
    const std::map<int64_t, int64_t>& peer_match() const { return peer_match_; }
    int64_t next_match() const { return next_match_; }
    bool closing() const { return closing_; }

    const engine::RemoteMethods& remote_methods() const override { return methods_; }

    // ---- state (read by the battle and the menus) ----
    bool is_server = false;
    bool is_host = false;
    bool active = false;
    int64_t match_id = 0;
    int local_seat = -1;
    std::array<int64_t, 2> seat_peers{-1, -1};
    std::array<engine::Dictionary, 2> seat_infos;

    // ---- signals ----
    engine::Signal<> opponent_connected;
    engine::Signal<> opponent_left;
    engine::Signal<> join_failed;
    engine::Signal<> queued;
    engine::Signal<> match_start;

protected:
    void ready() override;
    void process(double delta) override;

private:
    engine::NetError listen(bool referee);
    std::unique_ptr<engine::Multiplayer> make_session(bool referee);
    void retire_session();
    void start_from_environment();

    // connection events
    void on_peer_connected(int peer);
    void on_peer_gone(int peer);
    void on_connected();
    void on_connection_failed();
    void on_server_gone();

    // remote calls
    void rpc_hello(engine::Dictionary info);
    void rpc_queued();
    void rpc_start_match(int64_t id, int64_t seat, engine::Dictionary info0, engine::Dictionary info1);
    void rpc_scene_ready();
    void rpc_begin();
    void rpc_opponent_left();

    void pair();
    void create_match(std::array<int64_t, 2> peers, std::array<engine::Dictionary, 2> infos);
    std::unique_ptr<engine::Node> make_match_node(int64_t id, const std::array<int64_t, 2>& peers,
                                                  const std::array<engine::Dictionary, 2>& infos);
    void join_match(int64_t id, int seat, std::array<int64_t, 2> peers, std::array<engine::Dictionary, 2> infos);
    void mark_ready(int64_t id, int seat);
    void end_match(int64_t id);
    engine::Task close_later(int64_t id);
    engine::Task join_later(std::string address);
    engine::Task quit_later(double seconds);
    void send_to(int64_t peer, std::string_view method, engine::Array args = {});

    GameState& state_;
    NetSettings settings_;
    MatchFactory match_factory_;
    engine::RemoteMethods methods_;
    std::unique_ptr<engine::Multiplayer> multiplayer_;
    std::vector<std::unique_ptr<engine::Multiplayer>> retired_;  // closed sessions, freed next frame
    engine::Weak<WebHost> web_host_;
    bool closing_ = false;
    std::map<int64_t, engine::Dictionary> peer_info_;
    std::vector<int64_t> waiting_;
    std::map<int64_t, MatchRecord> matches_;
    std::map<int64_t, int64_t> peer_match_;
    int64_t next_match_ = 0;
};

// The addresses of this machine worth showing to players: exactly three dots, not "127.".
std::vector<std::string> filter_local_ips(const std::vector<std::string>& addresses);

// The URL a join of this address uses: "ws://" or "wss://" as given, "wss://<address>/ws" on a page served
// over https, for the public host or a name under the dynamic-name suffix, else "ws://<address>:<port>".
std::string net_join_url(const std::string& address, const NetSettings& settings, bool page_is_https);

}  // namespace vostrel
