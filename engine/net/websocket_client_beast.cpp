// The desktop WebSocket client over Beast: finds the server's address, then hands the connection to a
// session in the clear (ws://) or over TLS (wss://).
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/net/beast_session.hpp"
#include "engine/net/websocket_transport.hpp"
#include "engine/net/websocket_url.hpp"

namespace engine {

namespace {

using namespace beast_net;

// Connects to one server and passes what happens there to the caller as queued events. connect()
// starts a session at once for a literal address, or after an asynchronous name lookup whose
// handler runs inside poll() or wait(). Until that session exists, sends are refused and the
// backlog reads as zero. The session is given core_, whose event queue next_event() empties from
// the front, so the caller has to keep polling and then draining.
constexpr int SERVER_CONNECTION = 1;

class ClientTransport final : public WebSocketTransport {
public:
    explicit ClientTransport(const TransportLimits& limits) { core_.limits = limits; }

    ~ClientTransport() override {
        resolver_.cancel();
        if (session_ != nullptr) session_->abort();
    }

    void connect(const WebSocketUrl& url) {
        error_code ec;
        // The parse doubles as the test for a name: an error here only means that the host has to
        // be looked up.
        const asio::ip::address address = asio::ip::make_address(url.host, ec);
        if (!ec) {
            // An address needs no name service (which Asio would run on a helper thread).
            start(url, {tcp::endpoint(address, url.port)});
            return;
        }
        resolver_.async_resolve(url.host, std::to_string(url.port),
                                [this, url](error_code resolve_ec, tcp::resolver::results_type results) {
                                    // Both checks are needed: cancel() cannot recall a lookup
                                    // whose completion is already queued, so that handler still
                                    // arrives with a success and given_up_ stops it from opening a
                                    // session after the close.
                                    if (resolve_ec == asio::error::operation_aborted || given_up_) return;
                                    if (resolve_ec) {
                                        log_warn("[net] cannot resolve {}: {}", url.host,
                                                 resolve_ec.message());
                                        given_up_ = true;
                                        core_.push(TransportEventType::FAILED, SERVER_CONNECTION);
                                        return;
                                    }
                                    // A name can have several addresses; all of them are handed to
                                    // the session, where a literal address gives exactly one.
                                    start(url, std::vector<tcp::endpoint>(results.begin(), results.end()));
                                });
    }

    int poll(int handler_budget) override { return core_.poll(handler_budget); }
    void wait(double max_seconds) override { core_.wait(max_seconds); }

    bool next_event(TransportEvent& out) override {
        if (core_.events.empty()) return false;
        out = std::move(core_.events.front());
        core_.events.pop_front();
        return true;
    }

    // The message is moved only once the number matches and a session exists; during the lookup
    // this answers false.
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
        if (connection != SERVER_CONNECTION) return;
        given_up_ = true;
        resolver_.cancel();
        if (session_ == nullptr) return;
        // Asked before close(), while the session still tells whether it was open. A connection
        // closed during its lookup or handshake gets no CLOSED from here, since no OPENED came
        // before it.
        if (session_->is_open()) core_.push(TransportEventType::CLOSED, SERVER_CONNECTION);
        session_->close();
    }

    uint16_t local_port() const override { return 0; }

private:
    void start(const WebSocketUrl& url, const std::vector<tcp::endpoint>& endpoints) {
        session_ = url.secure ? connect_tls_session(core_, SERVER_CONNECTION, url, endpoints)
                              : connect_session(core_, SERVER_CONNECTION, url, endpoints);
    }

    // Declared first so that it is destroyed last: the resolver is built on its io and the session
    // is given a reference to it.
    TransportCore core_;
    tcp::resolver resolver_{core_.io};
    std::shared_ptr<SessionBase> session_;
    bool given_up_ = false;  // closed while the name was being looked up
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
    // A failed lookup does not show in the result: the caller gets a transport with error OK and
    // learns of it from a FAILED event.
    transport->connect(*parsed);
    result.transport = std::move(transport);
    return result;
}

}  // namespace engine
