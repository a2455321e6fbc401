// Private to the Beast session units: the session's calls into Beast's write, close and ping operations.
// Included only by the units that instantiate them.
#pragma once

#include "engine/net/beast_stream_session.hpp"

namespace engine::beast_net {

template <class NextLayer>
void Session<NextLayer>::start_write() {
    writing_ = true;
    ws_.async_write(asio::buffer(outbox_.front()),
                    [self = this->shared_from_this()](error_code ec, size_t) { self->on_write(ec); });
}

template <class NextLayer>
void Session<NextLayer>::start_close() {
    ws_.async_close(websocket::close_code::normal,
                    [self = this->shared_from_this()](error_code) { self->abort(); });
}

template <class NextLayer>
void Session<NextLayer>::start_ping() {
    ws_.async_ping({}, [self = this->shared_from_this()](error_code) { self->pinging_ = false; });
}

}  // namespace engine::beast_net
