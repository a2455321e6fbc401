// Private to the Beast session units: the session's read, the one call into Beast's read operation
// (which answers pings and handles the close frame on its own). Included only by the units that
// instantiate it.
#pragma once

#include "engine/net/beast_stream_session.hpp"

namespace engine::beast_net {

template <class NextLayer>
void Session<NextLayer>::start_read() {
    const size_t max = core_.limits.max_message_bytes;
    // Read at most one byte past the cap, so that an oversized message is seen without holding it.
    const size_t limit = discarding_ ? DISCARD_CHUNK : max + 1 - inbox_.size();
    ws_.async_read_some(inbox_, limit,
                        [self = this->shared_from_this()](error_code ec, size_t) { self->on_read(ec); });
}

}  // namespace engine::beast_net
