// Multiplayer: one WebSocket session, a server or a client, with remote calls on the nodes of one scene
// tree. The server is peer 1 and numbers its clients 2, 3, ...; a client talks to peer 1 only (the server
// relays nothing). Calls are addressed by node path, which every peer shares ("/root/Net"), and checked
// against the target's RemoteMethods before its handler runs; the sender's id is always the connection's.
//
// The session polls itself at the start of each frame of its tree (the tree's input stage): at most
// handler_budget network completions, then every event and call that arrived, in order per sender.
// Nothing blocks a frame. What a peer sends wrongly is dropped with one "[net]" line and counted in
// stats(); a peer that keeps doing it is disconnected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/net/net_error.hpp"
#include "engine/net/remote_methods.hpp"
#include "engine/net/websocket_transport.hpp"

namespace engine {

class Node;
class SceneTree;
struct Frame;

constexpr int SERVER_PEER = 1;

struct MultiplayerSettings {
    int handler_budget = 512;              // network completions run per frame at most
    double max_messages_per_second = 120;  // per peer, on average; 0 turns the flood guard off
    double max_message_burst = 240;        // per peer, at once
    int max_strikes = 8;                   // bad messages (or flooding seconds) before a peer is dropped
    size_t unreliable_backlog_bytes = 64 * 1024;  // an unreliable call is skipped for a peer this far behind
    double welcome_timeout_seconds = 10;  // a server that accepts the socket but never says who we are
    TransportLimits transport;
};

// What was dropped, by reason. The first six are a peer's fault and each logs one "[net]" line (flooding:
// one line per second); a missing path (a scene still loading) and a stale unreliable call are quiet.
struct NetStats {
    uint64_t calls_delivered = 0;
    uint64_t oversized = 0;
    uint64_t malformed = 0;
    uint64_t unknown_method = 0;
    uint64_t forbidden = 0;
    uint64_t bad_arguments = 0;
    uint64_t flood = 0;  // messages over the rate, and peers the transport cut off for flooding frames
    uint64_t missing_path = 0;
    uint64_t stale = 0;
    uint64_t peers_dropped = 0;  // disconnected for bad messages or a flood of frames
};

class Multiplayer : public Object {
public:
    explicit Multiplayer(SceneTree& tree, MultiplayerSettings settings = {});
    ~Multiplayer() override;

    // Listens on port (0: any free one, see port()); bind_address "*" is every interface.
    NetError listen(uint16_t port, const std::string& bind_address = "*");
    // Connects to a ws:// or wss:// URL; connected_to_server or connection_failed follows.
    NetError join(const std::string& url);
    // Ends the session at once; no events follow. Listening or joining again is allowed right after.
    void close();

    bool is_active() const { return transport_ != nullptr; }
    bool is_server() const { return role_ == Role::SERVER; }
    // Server: listening. Client: connected and told its id.
    bool is_connected() const;
    // 1 on a server, the id the server gave on a connected client, 0 otherwise.
    int unique_id() const { return unique_id_; }
    uint16_t port() const;

    // Server: its connected clients in order of arrival. Client: {1} while connected.
    std::vector<int> peers() const;
    bool is_peer_connected(int peer) const;
    // Server: drops a client (what was queued for it is sent first); peer_disconnected follows.
    void disconnect_peer(int peer);

    // Calls a remote method of node on every peer (a client: on peer 1), and here too when the method
    // is call-local. The method must be declared on this side as well: its mode and types are checked
    // before anything is sent. False (with a "[net]" line) when it could not be sent.
    bool rpc(Node& node, std::string_view method, Array args = {});
    // The same on one peer; a client may only call peer 1 (or itself, for a call-local method).
    bool rpc_id(int peer, Node& node, std::string_view method, Array args = {});
    // While a remote method runs: the peer that called it. 0 otherwise.
    int remote_sender_id() const { return remote_sender_; }

    // One frame's worth of network work; the tree calls it, tests without a tree may too.
    void poll(double real_delta);
    // Blocks until this session's network has something ready or max_seconds passed. Never from a frame:
    // for tests, benchmarks and tools.
    void wait(double max_seconds);

    const NetStats& stats() const { return stats_; }
    const MultiplayerSettings& settings() const { return settings_; }

    Signal<int> peer_connected;     // server: a client arrived (its id)
    Signal<int> peer_disconnected;  // server: a client left or was dropped
    Signal<> connected_to_server;   // client: the server accepted us; unique_id() is set
    Signal<> connection_failed;     // client: the connection could not be made
    Signal<> server_disconnected;   // client: the connection to the server ended

private:
    enum class Role { NONE, SERVER, CLIENT };

    struct Peer {
        double tokens = 0;  // flood guard bucket
        double last_flood_report = -1e9;
        int strikes = 0;
        bool closing = false;
        std::unordered_map<std::string, uint64_t> last_sequence;  // "path\nmethod" -> newest run
    };

    void handle(TransportEvent& event);
    void handle_message(int from, const std::string& bytes);
    void deliver_call(int from, Peer& peer, Frame& frame);
    // A peer's fault: one log line; enough of them and the peer is dropped.
    void strike(int from, Peer& peer);
    Peer* find_peer(int peer);
    const Peer* find_peer(int peer) const;
    bool send_call(const std::vector<int>& targets, Node& node, std::string_view method, Array args,
                   bool run_here);
    void reset();

    Weak<SceneTree> tree_;
    MultiplayerSettings settings_;
    std::unique_ptr<WebSocketTransport> transport_;
    uint64_t session_ = 0;  // changes with every listen, join and close
    Role role_ = Role::NONE;
    int unique_id_ = 0;
    bool welcomed_ = false;
    double connect_started_ = 0;
    double clock_ = 0;           // seconds polled so far
    std::map<int, Peer> peers_;  // server: open clients; client: peer 1 once the socket is open
    uint64_t next_sequence_ = 1;
    int remote_sender_ = 0;
    NetStats stats_;
};

}  // namespace engine
