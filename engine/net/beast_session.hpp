// Private to the Beast units of engine/net: what a transport shares with its connections, and the one
// interface through which it drives them. The connections themselves (beast_stream_session.hpp) are built
// in units of their own, one per kind of stream, so the long Beast instantiations compile apart; the
// transports see only this header. Everything runs inside the owning transport's poll(): nothing here
// blocks or starts a thread.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/websocket_transport.hpp"
#include "engine/net/websocket_url.hpp"

namespace engine::beast_net {

namespace asio = boost::asio;
using error_code = boost::system::error_code;
using tcp = asio::ip::tcp;

inline std::chrono::steady_clock::duration seconds_to_duration(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

inline double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What a transport shares with its sessions. The io_context is the last member so that it goes first:
// destroying it destroys every pending handler, and with them the last references to the sessions.
struct TransportCore {
    TransportLimits limits;
    std::deque<TransportEvent> events;
    size_t queued_total = 0;  // bytes waiting to go out, every session of this transport together
    asio::io_context io{1};

    void push(TransportEventType type, int connection, std::string data = {}, size_t size = 0) {
        TransportEvent event;
        event.type = type;
        event.connection = connection;
        event.data = std::move(data);
        event.size = size;
        events.push_back(std::move(event));
    }

    int poll(int handler_budget) {
        if (io.stopped()) io.restart();
        int ran = 0;
        while (ran < handler_budget && io.poll_one() != 0) ++ran;
        return ran;
    }

    void wait(double max_seconds) {
        if (io.stopped()) io.restart();
        io.run_one_for(seconds_to_duration(max_seconds));
    }
};

class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual bool send(std::string message) = 0;
    virtual void close() = 0;  // graceful: flush, close handshake; reports nothing
    virtual void abort() = 0;  // drop the socket now and release its buffers; reports nothing
    virtual bool is_open() const = 0;
    virtual bool is_done() const = 0;
    virtual size_t queued_bytes() const = 0;
};

// Server: takes an accepted socket through the WebSocket handshake, within the handshake time; OPENED
// follows when it is done, and nothing when it fails.
std::shared_ptr<SessionBase> accept_session(TransportCore& core, int id, tcp::socket socket);

// Client: connects to the first endpoint that answers and shakes hands, in the clear (ws://) or over TLS
// (wss://, the server's certificate checked against the system's authorities and the URL's host name).
// OPENED or FAILED follows.
std::shared_ptr<SessionBase> connect_session(TransportCore& core, int id, const WebSocketUrl& url,
                                             const std::vector<tcp::endpoint>& endpoints);
std::shared_ptr<SessionBase> connect_tls_session(TransportCore& core, int id, const WebSocketUrl& url,
                                                 const std::vector<tcp::endpoint>& endpoints);

}  // namespace engine::beast_net
