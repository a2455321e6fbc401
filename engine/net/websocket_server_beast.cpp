// The desktop WebSocket server over Beast: one listening port, connections numbered 2, 3, ... in order of
// arrival and never reused. Each connection is reported once its WebSocket handshake has finished.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/net/beast_session.hpp"
#include "engine/net/websocket_transport.hpp"

namespace engine {

namespace {

using namespace beast_net;
using tcp = asio::ip::tcp;

constexpr double ACCEPT_RETRY_SECONDS = 0.1;

class ServerTransport final : public WebSocketTransport {
public:
    explicit ServerTransport(const TransportLimits& limits) { core_.limits = limits; }

    ~ServerTransport() override {
        error_code ignored;
        acceptor_.close(ignored);
        for (auto& entry : sessions_) entry.second->abort();
    }

    NetError listen(const std::string& bind_address, uint16_t port) {
        error_code ec;
        tcp::endpoint endpoint;
        const bool everywhere = bind_address.empty() || bind_address == "*";
        if (everywhere) {
            endpoint = tcp::endpoint(tcp::v6(), port);
        } else {
            const asio::ip::address address = asio::ip::make_address(bind_address, ec);
            if (ec) return NetError::INVALID_ADDRESS;
            endpoint = tcp::endpoint(address, port);
        }
        acceptor_.open(endpoint.protocol(), ec);
        if (ec && everywhere) {  // a machine without IPv6: every IPv4 interface
            endpoint = tcp::endpoint(tcp::v4(), port);
            acceptor_.open(endpoint.protocol(), ec);
        }
        if (ec) return NetError::CANT_LISTEN;
        if (endpoint.protocol() == tcp::v6()) acceptor_.set_option(asio::ip::v6_only(false), ec);
        acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
        acceptor_.bind(endpoint, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            error_code ignored;
            acceptor_.close(ignored);
            return NetError::CANT_LISTEN;
        }
        port_ = acceptor_.local_endpoint(ec).port();
        accept_next();
        return NetError::OK;
    }

    int poll(int handler_budget) override {
        const int ran = core_.poll(handler_budget);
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
        return session != nullptr && session->send(std::move(message));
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
        if (session->is_open()) core_.push(TransportEventType::CLOSED, connection);
        session->close();
    }

    uint16_t local_port() const override { return port_; }

private:
    SessionBase* find(int connection) const {
        const auto it = sessions_.find(connection);
        return it != sessions_.end() ? it->second.get() : nullptr;
    }

    void sweep() {
        for (auto it = sessions_.begin(); it != sessions_.end();) {
            if (it->second->is_done()) {
                it = sessions_.erase(it);
            } else {
                ++it;
            }
        }
        if (refusing_ && static_cast<int>(sessions_.size()) < core_.limits.max_connections) refusing_ = false;
    }

    void accept_next() {
        acceptor_.async_accept(
            [this](error_code ec, tcp::socket socket) { on_accept(ec, std::move(socket)); });
    }

    void on_accept(error_code ec, tcp::socket socket) {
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
        sweep();
        if (static_cast<int>(sessions_.size()) >= core_.limits.max_connections || next_id_ == INT_MAX) {
            if (!refusing_) log_warn("[net] {} connections open; refusing more", sessions_.size());
            refusing_ = true;
            error_code ignored;
            socket.close(ignored);
            accept_next();
            return;
        }
        socket.set_option(tcp::no_delay(true), ec);
        auto session = std::make_shared<Session<beast::tcp_stream>>(core_, next_id_++, std::move(socket));
        sessions_[session->id()] = session;
        beast::get_lowest_layer(session->ws())
            .expires_after(seconds_to_duration(core_.limits.handshake_timeout_seconds));
        session->ws().async_accept([session](error_code handshake_ec) {
            if (handshake_ec) {
                session->fail_handshake(false);
                return;
            }
            beast::get_lowest_layer(session->ws()).expires_never();
            session->open();
        });
        accept_next();
    }

    TransportCore core_;
    tcp::acceptor acceptor_{core_.io};
    asio::steady_timer retry_timer_{core_.io};
    std::map<int, std::shared_ptr<SessionBase>> sessions_;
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
    if (result.error == NetError::OK) result.transport = std::move(transport);
    return result;
}

}  // namespace engine
