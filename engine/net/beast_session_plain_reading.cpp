// The read of a WebSocket session in the clear.
#include "engine/net/beast_session_reading.hpp"

namespace engine::beast_net {

template void Session<beast::tcp_stream>::start_read();

}  // namespace engine::beast_net
