/*
 * Carries remote calls between peers: a hook in the input stage polls the transport, and its
 * events add peers, remove them or bring in messages. A message passes the rate budget, decoding
 * and the checks against the declared method before its handler runs; failures mostly add strikes,
 * and enough strikes close the peer. A client counts as connected only after the server's welcome
 * has given it an id. Signals and handlers may end the session from inside a poll, so state is
 * settled before they run and session_ tells the loop to stop.
 */
#include "engine/net/multiplayer.hpp"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/net/wire.hpp"

namespace engine {

namespace {

// Null means either that the node receives no remote calls or that it declares no such method;
// callers treat both alike.
const RemoteMethod* find_method(Node& node, std::string_view name) {
    const auto* receiver = dynamic_cast<const RemoteReceiver*>(&node);
    return receiver != nullptr ? receiver->remote_methods().find(name) : nullptr;
}

const char* delivery_name(bool unreliable) {
    return unreliable ? "unreliable" : "reliable";
}

}  // namespace

Multiplayer::Multiplayer(SceneTree& tree, MultiplayerSettings settings)
    : tree_(&tree), settings_(std::move(settings)) {
    // Only the hook's second time is passed on, so the message budget and the welcome timeout
    // follow real_delta.
    tree.add_stage_hook(
        FrameStage::INPUT, [this](double, double real_delta) { poll(real_delta); }, stage_order::NETWORK, this);
}

Multiplayer::~Multiplayer() {
    close();
}

NetError Multiplayer::listen(uint16_t port, const std::string& bind_address) {
    if (transport_ != nullptr) return NetError::ALREADY_ACTIVE;
    TransportResult result = listen_websocket(bind_address, port, settings_.transport);
    if (result.error != NetError::OK) return result.error;
    // Reset comes after the error check, so a failed listen changes nothing, and before the role
    // and id are set, since it would wipe them.
    reset();
    transport_ = std::move(result.transport);
    role_ = Role::SERVER;
    unique_id_ = SERVER_PEER;
    return NetError::OK;
}

NetError Multiplayer::join(const std::string& url) {
    if (transport_ != nullptr) return NetError::ALREADY_ACTIVE;
    TransportResult result = connect_websocket(url, settings_.transport);
    if (result.error != NetError::OK) return result.error;
    reset();
    transport_ = std::move(result.transport);
    role_ = Role::CLIENT;
    // unique_id_ stays 0 and welcomed_ false until the welcome arrives, so OK here doesn't yet
    // mean connected.
    return NetError::OK;
}

// Emits no signal; callers that need one emit it afterwards. Peer pointers and references are dead
// once this returns.
void Multiplayer::close() {
    transport_.reset();
    reset();
}

void Multiplayer::reset() {
    // A new number lets a poll in progress notice that its session ended, even if a handler has
    // already started another. The clock and the statistics carry on across sessions.
    ++session_;
    role_ = Role::NONE;
    unique_id_ = 0;
    welcomed_ = false;
    peers_.clear();
}

bool Multiplayer::is_connected() const {
    // A server is connected as soon as it listens, with or without peers.
    if (role_ == Role::SERVER) return true;
    return role_ == Role::CLIENT && welcomed_ && is_peer_connected(SERVER_PEER);
}

uint16_t Multiplayer::port() const {
    return transport_ != nullptr ? transport_->local_port() : 0;
}

std::vector<int> Multiplayer::peers() const {
    std::vector<int> out;
    if (role_ == Role::CLIENT && !welcomed_) return out;
    for (const auto& [id, peer] : peers_)
        if (!peer.closing) out.push_back(id);
    return out;
}

bool Multiplayer::is_peer_connected(int peer) const {
    if (role_ == Role::CLIENT && !welcomed_) return false;
    const Peer* found = find_peer(peer);
    return found != nullptr && !found->closing;
}

void Multiplayer::disconnect_peer(int peer) {
    Peer* found = find_peer(peer);
    if (found == nullptr || found->closing) return;
    // The entry stays in peers_ until the transport's CLOSED event, but from now on it is hidden
    // from peers() and its messages are ignored.
    found->closing = true;
    transport_->close_connection(peer);
}

Multiplayer::Peer* Multiplayer::find_peer(int peer) {
    const auto it = peers_.find(peer);
    return it != peers_.end() ? &it->second : nullptr;
}

const Multiplayer::Peer* Multiplayer::find_peer(int peer) const {
    const auto it = peers_.find(peer);
    return it != peers_.end() ? &it->second : nullptr;
}

// ---- polling ----

void Multiplayer::poll(double real_delta) {
    if (real_delta > 0) clock_ += real_delta;
    if (transport_ == nullptr) return;
    if (settings_.max_messages_per_second > 0 && real_delta > 0) {
        // Refill each peer's bucket: at 60 messages a second, a delta of 0.5 s adds 30 tokens,
        // capped at the burst size.
        for (auto& entry : peers_)
            entry.second.tokens =
                std::min(settings_.max_message_burst,
                         entry.second.tokens + settings_.max_messages_per_second * real_delta);
    }
    transport_->poll(settings_.handler_budget);

    // A handler may close or restart the session: stop at once when it does.
    const uint64_t session = session_;
    TransportEvent event;
    while (transport_ != nullptr && session_ == session && transport_->next_event(event)) handle(event);

    // The session test comes first because a handler may have replaced the session. The timeout
    // covers only the gap between the opened connection and the welcome; before that there is no
    // server peer to find.
    if (session_ == session && role_ == Role::CLIENT && !welcomed_ && find_peer(SERVER_PEER) != nullptr &&
        clock_ - connect_started_ > settings_.welcome_timeout_seconds) {
        log_warn("[net] the server did not welcome us within {} s; giving up",
                 settings_.welcome_timeout_seconds);
        // Closing before the signal lets its handler call join again without getting
        // ALREADY_ACTIVE.
        close();
        connection_failed.emit();
    }
}

void Multiplayer::wait(double max_seconds) {
    if (transport_ != nullptr) transport_->wait(max_seconds);
}

void Multiplayer::handle(TransportEvent& event) {
    const int from = event.connection;
    switch (event.type) {
        case TransportEventType::OPENED: {
            Peer peer;
            // A new peer starts with a full bucket, so it can send a burst at once.
            peer.tokens = settings_.max_message_burst;
            if (role_ == Role::SERVER) {
                peers_[from] = std::move(peer);
                // The welcome is sent before the signal, because a handler may call the new peer
                // straight away and a client drops calls that arrive ahead of its id.
                transport_->send(from, encode_welcome(from));
                peer_connected.emit(from);
            } else {
                // Later events are looked up by their connection number, so a client relies on its
                // only connection being numbered SERVER_PEER.
                peers_[SERVER_PEER] = std::move(peer);
                connect_started_ = clock_;
            }
            return;
        }
        case TransportEventType::CLOSED:
            if (role_ == Role::SERVER) {
                // The peer is gone from the list before its signal runs, and an unknown connection
                // causes no signal.
                if (peers_.erase(from) == 0) return;
                peer_disconnected.emit(from);
            } else {
                // close() clears welcomed_, so it is saved first to choose between a lost server
                // and a failed attempt.
                const bool was_connected = welcomed_;
                close();
                if (was_connected) {
                    server_disconnected.emit();
                } else {
                    connection_failed.emit();
                }
            }
            return;
        case TransportEventType::FAILED:
            close();
            connection_failed.emit();
            return;
        case TransportEventType::OVERSIZED: {
            Peer* peer = find_peer(from);
            if (peer == nullptr || peer->closing) return;
            ++stats_.oversized;
            log_warn("[net] peer {} sent a message of {} bytes (at most {}); dropped", from, event.size,
                     settings_.transport.max_message_bytes);
            strike(from, *peer);
            return;
        }
        case TransportEventType::FLOODED: {
            // The transport has said why and is closing it; its CLOSED event ends the peer.
            Peer* peer = find_peer(from);
            if (peer == nullptr || peer->closing) return;
            ++stats_.flood;
            ++stats_.peers_dropped;
            peer->closing = true;
            return;
        }
        case TransportEventType::MESSAGE:
            handle_message(from, event.data);
            return;
    }
}

void Multiplayer::handle_message(int from, const std::string& bytes) {
    Peer* peer = find_peer(from);
    // Messages still queued from a peer that is being closed end here.
    if (peer == nullptr || peer->closing) return;

    if (settings_.max_messages_per_second > 0) {
        // Messages over budget are dropped before decoding. All of them count in stats_.flood, but
        // strikes come at most once a second: 500 extra messages within one second cost one
        // strike, not 500.
        if (peer->tokens < 1) {
            ++stats_.flood;
            if (clock_ - peer->last_flood_report >= 1.0) {
                peer->last_flood_report = clock_;
                log_warn("[net] peer {} sends more than {} messages a second; dropping them", from,
                         settings_.max_messages_per_second);
                strike(from, *peer);
            }
            return;
        }
        peer->tokens -= 1;
    }

    Frame frame;
    const DecodeError error = decode_frame(bytes, frame);
    if (error != DecodeError::NONE) {
        ++stats_.malformed;
        log_warn("[net] peer {} sent a malformed message ({}); dropped", from, decode_error_text(error));
        strike(from, *peer);
        return;
    }

    if (frame.kind == FrameKind::WELCOME) {
        if (role_ == Role::CLIENT && !welcomed_) {
            // An assigned id must be above the server's own and must fit the int it is cast to
            // below.
            if (frame.peer_id <= SERVER_PEER || frame.peer_id > INT_MAX) {
                log_warn("[net] the server gave us the id {}; disconnecting", frame.peer_id);
                close();
                connection_failed.emit();
                return;
            }
            unique_id_ = static_cast<int>(frame.peer_id);
            // Set before the signal, so that its handler already sees a live connection and can
            // send calls.
            welcomed_ = true;
            connected_to_server.emit();
            return;
        }
        // Ids come from the server, once: a client naming one is trying to pass for someone.
        ++stats_.forbidden;
        log_warn("[net] peer {} sent an id assignment, which only the server sends once; dropped", from);
        strike(from, *peer);
        return;
    }
    if (role_ == Role::CLIENT && !welcomed_) {
        ++stats_.malformed;
        log_warn("[net] the server sent a call before our id; dropped");
        strike(from, *peer);
        return;
    }
    deliver_call(from, *peer, frame);
}

// The checks run from cheap to specific, and the handler runs only when all of them pass. Strikes
// only mark the peer as closing, so the reference stays valid until the handler is called; after
// that neither peer nor node may be touched.
void Multiplayer::deliver_call(int from, Peer& peer, Frame& frame) {
    if (frame.path[0] != '/') {
        ++stats_.malformed;
        log_warn("[net] peer {} sent the relative path {}; dropped", from, frame.path);
        strike(from, peer);
        return;
    }
    SceneTree* tree = tree_.get();
    // The tree may be gone or have no root; both end as a missing path, which is counted without a
    // strike.
    Node* node = tree != nullptr && tree->root() != nullptr ? tree->root()->get_node(frame.path) : nullptr;
    if (node == nullptr || node->is_queued_for_deletion()) {
        ++stats_.missing_path;  // a scene that is still loading here, or already gone
        return;
    }
    const RemoteMethod* method = find_method(*node, frame.method);
    if (method == nullptr) {
        ++stats_.unknown_method;
        log_warn("[net] peer {} called {} on {}, which has no such remote method; dropped", from,
                 frame.method, frame.path);
        strike(from, peer);
        return;
    }
    // The authority is the server, so on a client this test lets the server's calls through.
    if (method->mode.sender == RemoteSender::AUTHORITY && from != SERVER_PEER) {
        ++stats_.forbidden;
        log_warn("[net] peer {} may not call {} on {} (the authority only); dropped", from, frame.method,
                 frame.path);
        strike(from, peer);
        return;
    }
    const bool unreliable = method->mode.delivery == Delivery::UNRELIABLE_ORDERED;
    // The frame's kind must match the declaration, because the declaration decides below whether
    // the sequence number is checked.
    if (unreliable != (frame.kind == FrameKind::CALL_UNRELIABLE)) {
        ++stats_.malformed;
        log_warn("[net] peer {} sent {} on {} as {}, but it is {}; dropped", from, frame.method, frame.path,
                 delivery_name(!unreliable), delivery_name(unreliable));
        strike(from, peer);
        return;
    }
    std::string key;
    if (unreliable) {
        // Sequences are kept per peer, path and method, so a newer call to one method doesn't make
        // a call to another stale.
        key = frame.path + '\n' + frame.method;
        const auto it = peer.last_sequence.find(key);
        // With 7 as the last number, 5 and a repeated 7 are dropped and 9 runs. Gaps are normal,
        // as the sender uses one counter for its unreliable calls.
        if (it != peer.last_sequence.end() && frame.sequence <= it->second) {
            ++stats_.stale;  // a newer one already ran
            return;
        }
    }
    std::string why;
    if (check_remote_args(*method, frame.args, why) != ArgCheck::OK) {
        ++stats_.bad_arguments;
        log_warn("[net] peer {} called {} on {} with {}; dropped", from, frame.method, frame.path, why);
        strike(from, peer);
        return;
    }
    // Recorded only after the arguments pass, so a rejected call can't make a good one stale, and
    // before the handler, which may destroy the peer entry.
    if (unreliable) peer.last_sequence[key] = frame.sequence;
    ++stats_.calls_delivered;

    // The handler may redeclare the node's methods, free nodes or end the session: hold our own copy.
    const RemoteHandler handler = method->handler;
    // Calls can nest, since a handler may itself make a call that runs here; the outer sender is
    // put back afterwards.
    const int outer_sender = remote_sender_;
    remote_sender_ = from;
    handler(RemoteCall{from, frame.args});
    remote_sender_ = outer_sender;
}

void Multiplayer::strike(int from, Peer& peer) {
    // With a limit of 3, the first two strikes return here and the third closes the peer. A peer
    // already closing is not dropped twice.
    if (++peer.strikes < settings_.max_strikes || peer.closing) return;
    ++stats_.peers_dropped;
    if (role_ == Role::SERVER) {
        log_warn("[net] peer {} dropped after {} bad messages", from, peer.strikes);
    } else {
        log_warn("[net] the server sent {} bad messages; disconnecting", peer.strikes);
    }
    peer.closing = true;
    transport_->close_connection(from);  // its CLOSED event ends it like any other disconnect
}

// ---- sending ----

bool Multiplayer::rpc(Node& node, std::string_view method, Array args) {
    if (!is_connected()) {
        log_warn("[net] not connected; {} not sent", method);
        return false;
    }
    // On a client peers() holds just the server. On a server without peers the list is empty, and
    // a call-local method still runs here.
    return send_call(peers(), node, method, std::move(args), true);
}

bool Multiplayer::rpc_id(int peer, Node& node, std::string_view method, Array args) {
    if (!is_connected()) {
        log_warn("[net] not connected; {} not sent", method);
        return false;
    }
    if (peer == unique_id_) {
        const RemoteMethod* declared = find_method(node, method);
        // An undeclared method passes this test on purpose of the message: send_call below reports
        // it as not remote.
        if (declared != nullptr && !declared->mode.call_local) {
            log_error("[net] {} on {} is not call-local; not run here", method, node.path());
            return false;
        }
        // No targets means nothing is encoded or sent; only the local run remains.
        return send_call({}, node, method, std::move(args), true);
    }
    if (role_ == Role::CLIENT && peer != SERVER_PEER) {
        log_error("[net] a client calls peer 1 only, not peer {}; {} not sent", peer, method);
        return false;
    }
    if (!is_peer_connected(peer)) {
        log_warn("[net] peer {} is not connected; {} not sent", peer, method);
        return false;
    }
    // Naming another peer never runs the method here, even when it is call-local.
    return send_call({peer}, node, method, std::move(args), false);
}

// True means the call passed the checks here, not that anyone received it.
bool Multiplayer::send_call(const std::vector<int>& targets, Node& node, std::string_view method_name,
                            Array args, bool run_here) {
    const RemoteMethod* method = find_method(node, method_name);
    const std::string path = node.path();
    if (method == nullptr) {
        log_error("[net] {} on {} is not a remote method; not sent", method_name, path);
        return false;
    }
    if (path.empty()) {
        log_error("[net] {}: the node is not in the tree; not sent", method_name);
        return false;
    }
    std::string why;
    // The receiver makes the same check, so catching bad arguments here spares this side a strike
    // there.
    if (check_remote_args(*method, args, why) != ArgCheck::OK) {
        log_error("[net] {} on {} called with {}; not sent", method_name, path, why);
        return false;
    }
    const bool here = run_here && method->mode.call_local;
    if (!targets.empty()) {
        const bool unreliable = method->mode.delivery == Delivery::UNRELIABLE_ORDERED;
        std::string frame;
        // One counter for every unreliable call: each receiver sees it grow, whatever it is sent.
        if (!encode_call(path, method->name, args, unreliable, unreliable ? next_sequence_++ : 0, frame)) {
            log_error("[net] {} on {}: an argument has no wire form; not sent", method_name, path);
            return false;
        }
        if (frame.size() > settings_.transport.max_message_bytes) {
            log_error("[net] {} on {} is {} bytes (at most {}); not sent", method_name, path, frame.size(),
                      settings_.transport.max_message_bytes);
            return false;
        }
        // The frame is encoded once and the same bytes go to every target.
        for (int target : targets) {
            // A target with too much waiting misses this unreliable call instead of falling
            // further behind; the others still get it, and the result stays true.
            if (unreliable && transport_->queued_bytes(target) > settings_.unreliable_backlog_bytes) continue;
            transport_->send(target, frame);
        }
    }
    if (here) {
        // The local run comes after the sends, so calls the handler makes go out behind this one.
        // The handler is copied because running it may change the node's methods.
        const RemoteHandler handler = method->handler;
        const int outer_sender = remote_sender_;
        remote_sender_ = unique_id_;
        handler(RemoteCall{unique_id_, args});
        remote_sender_ = outer_sender;
    }
    return true;
}

}  // namespace engine
