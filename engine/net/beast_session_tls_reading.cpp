// The read of a WebSocket session over TLS.
#include <boost/beast/ssl.hpp>

#include "engine/net/beast_session_reading.hpp"

namespace engine::beast_net {

template void Session<beast::ssl_stream<beast::tcp_stream>>::start_read();

}  // namespace engine::beast_net
