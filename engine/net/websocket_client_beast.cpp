// The desktop WebSocket client over Beast: ws:// in the clear, wss:// through OpenSSL with the server's
// certificate checked against the system's authorities and the URL's host name.
#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/ssl.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/net/beast_session.hpp"
#include "engine/net/websocket_transport.hpp"
#include "engine/net/websocket_url.hpp"

namespace engine {

namespace {

using namespace beast_net;
using tcp = asio::ip::tcp;

constexpr int SERVER_CONNECTION = 1;

using PlainSession = Session<beast::tcp_stream>;
using TlsSession = Session<beast::ssl_stream<beast::tcp_stream>>;

class ClientTransport final : public WebSocketTransport {
public:
    explicit ClientTransport(const TransportLimits& limits) { core_.limits = limits; }

    ~ClientTransport() override {
        resolver_.cancel();
        if (session_ != nullptr) session_->abort();
    }

    void connect(const WebSocketUrl& url) {
        if (url.secure) {
            tls_ = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
            error_code ec;
            tls_->set_default_verify_paths(ec);
            if (ec) log_warn("[net] no system certificate authorities: {}", ec.message());
            tls_->set_verify_mode(asio::ssl::verify_peer);
            auto session = std::make_shared<TlsSession>(core_, SERVER_CONNECTION, core_.io, *tls_);
            auto& tls_stream = session->ws().next_layer();
            tls_stream.set_verify_callback(asio::ssl::host_name_verification(url.host));
            asio::ip::make_address(url.host, ec);
            const bool is_literal = !ec;
            // SNI carries names only, never an address.
            if (!is_literal) SSL_set_tlsext_host_name(tls_stream.native_handle(), url.host.c_str());
            session_ = session;
            resolve(session, url);
        } else {
            auto session = std::make_shared<PlainSession>(core_, SERVER_CONNECTION, core_.io);
            session_ = session;
            resolve(session, url);
        }
    }

    int poll(int handler_budget) override { return core_.poll(handler_budget); }
    void wait(double max_seconds) override { core_.wait(max_seconds); }

    bool next_event(TransportEvent& out) override {
        if (core_.events.empty()) return false;
        out = std::move(core_.events.front());
        core_.events.pop_front();
        return true;
    }

    bool send(int connection, std::string message) override {
        return connection == SERVER_CONNECTION && session_ != nullptr && session_->send(std::move(message));
    }

    size_t queued_bytes(int connection) const override {
        return connection == SERVER_CONNECTION && session_ != nullptr ? session_->queued_bytes() : 0;
    }

    bool is_open(int connection) const override {
        return connection == SERVER_CONNECTION && session_ != nullptr && session_->is_open();
    }

    void close_connection(int connection) override {
        if (connection != SERVER_CONNECTION || session_ == nullptr) return;
        resolver_.cancel();
        if (session_->is_open()) core_.push(TransportEventType::CLOSED, SERVER_CONNECTION);
        session_->close();
    }

    uint16_t local_port() const override { return 0; }

private:
    template <class S>
    void resolve(const std::shared_ptr<S>& session, const WebSocketUrl& url) {
        error_code ec;
        const asio::ip::address address = asio::ip::make_address(url.host, ec);
        if (!ec) {
            // An address needs no name service (which Asio would run on a helper thread).
            connect_to(session, url, std::vector<tcp::endpoint>{tcp::endpoint(address, url.port)});
            return;
        }
        resolver_.async_resolve(url.host, std::to_string(url.port),
                                [session, url](error_code resolve_ec, tcp::resolver::results_type results) {
                                    if (resolve_ec) {
                                        log_warn("[net] cannot resolve {}: {}", url.host,
                                                 resolve_ec.message());
                                        session->fail_handshake(true);
                                        return;
                                    }
                                    connect_to(session, url, results);
                                });
    }

    template <class S, class Endpoints>
    static void connect_to(const std::shared_ptr<S>& session, const WebSocketUrl& url,
                           const Endpoints& endpoints) {
        auto& stream = beast::get_lowest_layer(session->ws());
        stream.expires_after(seconds_to_duration(session->limits().handshake_timeout_seconds));
        stream.async_connect(endpoints, [session, url](error_code ec, const tcp::endpoint&) {
            if (ec) {
                session->fail_handshake(true);
                return;
            }
            error_code ignored;
            beast::get_lowest_layer(session->ws()).socket().set_option(tcp::no_delay(true), ignored);
            if constexpr (std::is_same_v<S, TlsSession>) {
                session->ws().next_layer().async_handshake(
                    asio::ssl::stream_base::client, [session, url](error_code tls_ec) {
                        if (tls_ec) {
                            log_warn("[net] TLS with {} failed: {}", url.host, tls_ec.message());
                            session->fail_handshake(true);
                            return;
                        }
                        websocket_handshake(session, url);
                    });
            } else {
                websocket_handshake(session, url);
            }
        });
    }

    template <class S>
    static void websocket_handshake(const std::shared_ptr<S>& session, const WebSocketUrl& url) {
        session->ws().async_handshake(url.host_header, url.target, [session](error_code ec) {
            if (ec) {
                session->fail_handshake(true);
                return;
            }
            beast::get_lowest_layer(session->ws()).expires_never();
            session->open();
        });
    }

    std::unique_ptr<asio::ssl::context> tls_;  // before core_: outlives every stream that uses it
    TransportCore core_;
    tcp::resolver resolver_{core_.io};
    std::shared_ptr<SessionBase> session_;
};

}  // namespace

TransportResult connect_websocket(const std::string& url, const TransportLimits& limits) {
    TransportResult result;
    const std::optional<WebSocketUrl> parsed = parse_websocket_url(url);
    if (!parsed) {
        result.error = NetError::INVALID_ADDRESS;
        return result;
    }
    auto transport = std::make_unique<ClientTransport>(limits);
    transport->connect(*parsed);
    result.transport = std::move(transport);
    return result;
}

}  // namespace engine
