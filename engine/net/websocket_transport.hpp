// WebSocket message transport: a listening server with numbered connections, or a client with one
// connection to its server. Polled from the main loop, never blocking and running no threads of its own.
// The desktop build implements it over Boost.Beast; the web build supplies its own client over the
// browser's WebSocket (the two factories below are the only entry points, one definition per build).
// Whatever the implementation, it keeps the contract the remote calls rely on: events in arrival order,
// CLOSED exactly once per OPENED, messages over max_message_bytes reported as OVERSIZED, not delivered.
// The browser's client keeps the message, backlog and handshake limits; frames are the browser's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/net_error.hpp"

namespace engine {

constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;

enum class TransportEventType {
    OPENED,     // a connection finished its WebSocket handshake
    CLOSED,     // an open connection ended: the other side left, failed, or we closed it
    FAILED,     // client only: the connection could not be made
    MESSAGE,    // one whole message, at most max_message_bytes long
    OVERSIZED,  // one message longer than max_message_bytes arrived and was thrown away unread
    FLOODED,    // a connection sent frames faster than its budget, or too many for one message; CLOSED follows
};

struct TransportEvent {
    TransportEventType type = TransportEventType::MESSAGE;
    // On a server the connection's number (2, 3, ... and never reused); on a client always 1, the server.
    int connection = 0;
    std::string data;  // MESSAGE: the bytes; OVERSIZED, FLOODED: empty
    size_t size = 0;   // MESSAGE and OVERSIZED: the message's length in bytes; FLOODED: frames counted
};

struct TransportLimits {
    size_t max_message_bytes = MAX_MESSAGE_BYTES;
    // A message announcing more than this is not read at all: the connection is closed at its header.
    size_t hard_message_bytes = 4 * 1024 * 1024;
    // Bytes waiting to go out to one connection; beyond it the peer is not reading and is closed.
    size_t max_queued_bytes = 8 * 1024 * 1024;
    // Server: bytes waiting for every connection together; beyond it the one with the most waiting (the
    // slowest reader) is closed, and the next, until the rest fits.
    size_t max_total_queued_bytes = 64 * 1024 * 1024;
    int max_connections = 512;              // server: open and handshaking together; more are refused
    int max_connections_per_address = 16;   // server: from one remote address; more are refused
    double handshake_timeout_seconds = 5;   // opening (and closing) handshake, from the first byte
    double message_timeout_seconds = 10;    // from the first frame of a message to its last byte
    // Only whole messages (and the answer to our own keep-alive ping, sent halfway) keep a link open.
    double idle_timeout_seconds = 30;
    // Frames counted below the WebSocket layer, which swallows empty and control frames unseen. A
    // connection that exceeds either is closed (FLOODED); 0 turns the per-second budget off.
    int max_frames_per_message = 1024;
    double max_frames_per_second = 2000;
};

class WebSocketTransport {
public:
    virtual ~WebSocketTransport() = default;  // closes every connection at once, reporting nothing

    // Runs at most handler_budget ready completions (reads, writes, accepts) and returns how many ran.
    virtual int poll(int handler_budget) = 0;
    // Blocks until a completion is ready or max_seconds passed. For tests, benchmarks and tools only.
    virtual void wait(double max_seconds) = 0;
    // The oldest event not yet taken; false when there is none.
    virtual bool next_event(TransportEvent& out) = 0;

    // Queues one binary message. False when the connection is not open, or when it has more than
    // max_queued_bytes waiting (the connection is then closed: a CLOSED event follows).
    virtual bool send(int connection, std::string message) = 0;
    virtual size_t queued_bytes(int connection) const = 0;
    virtual bool is_open(int connection) const = 0;
    // Sends what is queued, then the close handshake. Reports CLOSED at once; nothing more arrives from it.
    virtual void close_connection(int connection) = 0;
    // Server: the port actually bound (useful after listening on port 0). Client: 0.
    virtual uint16_t local_port() const = 0;
};

struct TransportResult {
    std::unique_ptr<WebSocketTransport> transport;  // null on failure
    NetError error = NetError::OK;
};

// Listens on bind_address ("*": every interface, IPv4 and IPv6) and port. UNAVAILABLE on the web.
TransportResult listen_websocket(const std::string& bind_address, uint16_t port,
                                 const TransportLimits& limits);
// Starts connecting to a ws:// or wss:// URL; OPENED or FAILED follows. Only a malformed URL fails here.
TransportResult connect_websocket(const std::string& url, const TransportLimits& limits);

}  // namespace engine
