// A hostile WebSocket client for loopback tests: the engine's own transport, so the handshake and the
// framing are right, sending whatever message bytes a test makes (oversized, forged, a server's id
// assignment) with no session on top to check them first.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/websocket_transport.hpp"
#include "engine/net/wire.hpp"

namespace engine::test {

struct RawClient {
    explicit RawClient(const std::string& url) : transport(connect_websocket(url, TransportLimits{}).transport) {}

    // Takes what arrived: the server's id assignment sets `id`, anything else is kept in `messages`.
    void pump() {
        if (transport == nullptr) return;
        transport->poll(512);
        TransportEvent event;
        while (transport->next_event(event)) {
            if (event.type == TransportEventType::CLOSED || event.type == TransportEventType::FAILED) closed = true;
            if (event.type != TransportEventType::MESSAGE) continue;
            Frame frame;
            if (decode_frame(event.data, frame) == DecodeError::NONE && frame.kind == FrameKind::WELCOME)
                id = static_cast<int>(frame.peer_id);
            else
                messages.push_back(event.data);
        }
    }
    void send(std::string bytes) { transport->send(1, std::move(bytes)); }

    std::unique_ptr<WebSocketTransport> transport;
    int id = 0;
    bool closed = false;
    std::vector<std::string> messages;
};

}  // namespace engine::test
