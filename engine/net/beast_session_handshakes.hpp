// Private to the Beast session units: the opening handshakes, Beast's HTTP upgrade on either side.
// Included only by the units that instantiate them.
#pragma once

#include "engine/net/beast_stream_session.hpp"

namespace engine::beast_net {

template <class NextLayer>
void Session<NextLayer>::accept() {
    beast::get_lowest_layer(ws_).expires_after(seconds_to_duration(core_.limits.handshake_timeout_seconds));
    ws_.async_accept([self = this->shared_from_this()](error_code ec) {
        if (ec) {
            self->fail_handshake(false);
            return;
        }
        beast::get_lowest_layer(self->ws_).expires_never();
        self->open();
    });
}

template <class NextLayer>
void Session<NextLayer>::handshake(const WebSocketUrl& url) {
    ws_.async_handshake(url.host_header, url.target, [self = this->shared_from_this()](error_code ec) {
        if (ec) {
            self->fail_handshake(true);
            return;
        }
        beast::get_lowest_layer(self->ws_).expires_never();
        self->open();
    });
}

}  // namespace engine::beast_net
