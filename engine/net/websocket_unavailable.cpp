// The web build's transport entry points until its client over the browser's WebSocket
// (<emscripten/websocket.h>) takes this file's place: listening and joining answer UNAVAILABLE, so that
// code using Multiplayer links and fails cleanly instead of not building.
#include "engine/net/websocket_transport.hpp"

namespace engine {

TransportResult listen_websocket(const std::string&, uint16_t, const TransportLimits&) {
    return TransportResult{nullptr, NetError::UNAVAILABLE};
}

TransportResult connect_websocket(const std::string&, const TransportLimits&) {
    return TransportResult{nullptr, NetError::UNAVAILABLE};
}

}  // namespace engine
