// The desktop WebSocket server over Beast: one listening port, connections numbered 2, 3, ... in order of
// arrival and never reused. Each connection is reported once its WebSocket handshake has finished.
// Limits keep one process from filling the table (connections per remote address) and peers that never
// read from filling memory (one backlog budget for every connection together).
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/steady_timer.hpp>
#include <climits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/net/beast_session.hpp"
#include "engine/net/websocket_transport.hpp"

namespace engine {

namespace {

using namespace beast_net;
using address = asio::ip::address;

// Accepts connections on one port, keeps a session for each under its number and carries their
// events to the caller. One accept is pending at a time; on_accept() renews it, applies the limits
// and stores the session, which counts from its handshake on. Finished sessions stay in the table
// until sweep() removes them, after each poll() or wait() and before a new connection is counted.
// sessions_ and per_address_ must change together, or the limit per address drifts. Each
// successful send() also checks the backlog of all connections together.
constexpr double ACCEPT_RETRY_SECONDS = 0.1;

// An IPv4 peer on a dual-stack socket arrives as ::ffff:a.b.c.d: count it as a.b.c.d.
address plain_address(const address& from) {
    // Without this, one peer could be counted under two different keys, as the address is the key
    // of per_address_ and refusing_addresses_.
    if (from.is_v6() && from.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, from.to_v6());
    return from;
}

class ServerTransport final : public WebSocketTransport {
public:
    explicit ServerTransport(const TransportLimits& limits) { core_.limits = limits; }

    // Aborting the sessions drops what they still had to send; close_connection() is the gentle
    // way.
    ~ServerTransport() override {
        error_code ignored;
        acceptor_.close(ignored);
        for (auto& entry : sessions_) entry.second.session->abort();
    }

    NetError listen(const std::string& bind_address, uint16_t port) {
        error_code ec;
        tcp::endpoint endpoint;
        const bool everywhere = bind_address.empty() || bind_address == "*";
        if (everywhere) {
            // The IPv6 wildcard serves IPv4 as well once v6_only is turned off below.
            endpoint = tcp::endpoint(tcp::v6(), port);
        } else {
            const address bound = asio::ip::make_address(bind_address, ec);
            if (ec) return NetError::INVALID_ADDRESS;
            endpoint = tcp::endpoint(bound, port);
        }
        acceptor_.open(endpoint.protocol(), ec);
        if (ec && everywhere) {  // a machine without IPv6: every IPv4 interface
            endpoint = tcp::endpoint(tcp::v4(), port);
            acceptor_.open(endpoint.protocol(), ec);
        }
        if (ec) return NetError::CANT_LISTEN;
        // Both options have to be set before bind() to take effect on it. Their errors are
        // overwritten by the next call, so what decides here is whether bind() and listen()
        // succeed.
        if (endpoint.protocol() == tcp::v6()) acceptor_.set_option(asio::ip::v6_only(false), ec);
        acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
        acceptor_.bind(endpoint, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            error_code ignored;
            acceptor_.close(ignored);
            return NetError::CANT_LISTEN;
        }
        // Read back from the socket because a requested port 0 is replaced by a free one during
        // bind().
        port_ = acceptor_.local_endpoint(ec).port();
        accept_next();
        return NetError::OK;
    }

    int poll(int handler_budget) override {
        const int ran = core_.poll(handler_budget);
        // Handlers that just ran may have finished sessions; removing them here frees their places
        // before the caller goes on.
        sweep();
        return ran;
    }

    void wait(double max_seconds) override {
        core_.wait(max_seconds);
        sweep();
    }

    bool next_event(TransportEvent& out) override {
        if (core_.events.empty()) return false;
        out = std::move(core_.events.front());
        core_.events.pop_front();
        return true;
    }

    bool send(int connection, std::string message) override {
        SessionBase* session = find(connection);
        if (session == nullptr || !session->send(std::move(message))) return false;
        keep_backlog_budget();
        // The budget check may have closed this very connection if it had the largest backlog, so
        // success is decided only afterwards.
        return session->is_open();
    }

    size_t queued_bytes(int connection) const override {
        const SessionBase* session = find(connection);
        return session != nullptr ? session->queued_bytes() : 0;
    }

    bool is_open(int connection) const override {
        const SessionBase* session = find(connection);
        return session != nullptr && session->is_open();
    }

    void close_connection(int connection) override {
        SessionBase* session = find(connection);
        if (session == nullptr) return;
        // A connection still in its handshake was never reported as OPENED, so it ends without
        // CLOSED. The entry itself stays until sweep() finds the session done.
        if (session->is_open()) core_.push(TransportEventType::CLOSED, connection);
        session->close();
    }

    uint16_t local_port() const override { return port_; }

private:
    struct Entry {
        std::shared_ptr<SessionBase> session;
        address from;
    };

    // The pointer is borrowed from the table and is good only until sweep() erases the entry.
    SessionBase* find(int connection) const {
        const auto it = sessions_.find(connection);
        return it != sessions_.end() ? it->second.session.get() : nullptr;
    }

    // Removes finished sessions and gives back their places. With a limit of 16 per address, an
    // address that had 16 and loses one is left with 15, so it leaves refusing_addresses_ and a
    // later refusal is logged again.
    void sweep() {
        for (auto it = sessions_.begin(); it != sessions_.end();) {
            if (!it->second.session->is_done()) {
                ++it;
                continue;
            }
            // Copied because the entry that holds it is erased below.
            const address from = it->second.from;
            int left = 0;
            const auto count = per_address_.find(from);
            if (count != per_address_.end()) {
                left = --count->second;
                // Dropping empty counts keeps the map from growing with every address ever seen.
                if (left <= 0) per_address_.erase(count);
            }
            if (left < core_.limits.max_connections_per_address) refusing_addresses_.erase(from);
            it = sessions_.erase(it);
        }
        if (refusing_ && static_cast<int>(sessions_.size()) < core_.limits.max_connections) refusing_ = false;
    }

    // Over the budget, the connection with the most waiting goes first: it reads the slowest.
    void keep_backlog_budget() {
        // Each round closes one connection and then looks at the total again. With a budget of 64
        // MiB and nine connections holding 7.5 MiB each, 67.5 MiB wait; closing one leaves 60 and
        // the loop ends. This relies on abort() lowering queued_total.
        while (core_.queued_total > core_.limits.max_total_queued_bytes) {
            int slowest = 0;
            SessionBase* session = nullptr;
            for (auto& [id, entry] : sessions_) {
                // The strict comparison leaves a tie with the lowest number, as the map is walked
                // in ascending order.
                if (session == nullptr || entry.session->queued_bytes() > session->queued_bytes()) {
                    slowest = id;
                    session = entry.session.get();
                }
            }
            // When even the largest backlog is zero, closing more connections could not lower the
            // total.
            if (session == nullptr || session->queued_bytes() == 0) return;
            log_warn("[net] more than {} bytes wait to go out; connection {}, the slowest reader ({} bytes), "
                     "closed",
                     core_.limits.max_total_queued_bytes, slowest, session->queued_bytes());
            if (session->is_open()) core_.push(TransportEventType::CLOSED, slowest);
            // abort() instead of close(), which would first try to send the backlog to a peer that
            // is not reading it.
            session->abort();
        }
    }

    void accept_next() {
        acceptor_.async_accept(
            [this](error_code ec, tcp::socket socket) { on_accept(ec, std::move(socket)); });
    }

    void on_accept(error_code ec, tcp::socket socket) {
        // The acceptor was closed, so no further accept is started.
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of file descriptors and the like: try again shortly instead of spinning on the error.
            log_warn("[net] accepting a connection failed: {}", ec.message());
            retry_timer_.expires_after(seconds_to_duration(ACCEPT_RETRY_SECONDS));
            retry_timer_.async_wait([this](error_code timer_ec) {
                if (!timer_ec) accept_next();
            });
            return;
        }
        // Renewed before the checks, since each early return below would otherwise end accepting
        // for good. Asio never runs the handler from inside async_accept, so this does not
        // recurse.
        accept_next();
        sweep();
        error_code ignored;
        const tcp::endpoint remote = socket.remote_endpoint(ec);
        if (ec) return;  // gone already
        // Numbers are never reused, so at INT_MAX new connections are refused rather than letting
        // the counter overflow.
        if (static_cast<int>(sessions_.size()) >= core_.limits.max_connections || next_id_ == INT_MAX) {
            if (!refusing_) log_warn("[net] {} connections open; refusing more", sessions_.size());
            refusing_ = true;
            socket.close(ignored);
            return;
        }
        const address from = plain_address(remote.address());
        const auto count = per_address_.find(from);
        const int open_from = count != per_address_.end() ? count->second : 0;
        // With a limit of 16, the sixteenth connection finds 15 open and passes; the seventeenth
        // finds 16 and is refused.
        if (open_from >= core_.limits.max_connections_per_address) {
            // insert() reports true only for an address not yet in the set, which limits the
            // warning to one per spell of refusing.
            if (refusing_addresses_.insert(from).second)
                log_warn("[net] {} connections from {} open; refusing more from it", open_from,
                         from.to_string());
            socket.close(ignored);
            return;
        }
        // Counted only after both limits have passed; sweep() takes it back when the session is
        // done.
        ++per_address_[from];
        // Turns off Nagle's algorithm, so small messages are not held back to be merged with later
        // ones.
        socket.set_option(tcp::no_delay(true), ignored);
        const int id = next_id_++;
        sessions_[id] = Entry{accept_session(core_, id, std::move(socket)), from};
    }

    // The acceptor and the timer are built on its io and the sessions are given a reference to it,
    // so it is declared before them and destroyed after them.
    TransportCore core_;
    tcp::acceptor acceptor_{core_.io};
    asio::steady_timer retry_timer_{core_.io};
    std::map<int, Entry> sessions_;
    std::map<address, int> per_address_;     // open and handshaking connections by remote address
    std::set<address> refusing_addresses_;  // said so once, until one of theirs goes
    // Starts at 2 because 1 stands for the server on the client side.
    int next_id_ = 2;
    uint16_t port_ = 0;
    bool refusing_ = false;
};

}  // namespace

TransportResult listen_websocket(const std::string& bind_address, uint16_t port,
                                 const TransportLimits& limits) {
    auto transport = std::make_unique<ServerTransport>(limits);
    TransportResult result;
    result.error = transport->listen(bind_address, port);
    // On failure the transport is destroyed on return and the caller gets a null pointer with the
    // error.
    if (result.error == NetError::OK) result.transport = std::move(transport);
    return result;
}

}  // namespace engine
