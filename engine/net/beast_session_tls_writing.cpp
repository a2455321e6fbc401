// The writes, close and ping of a WebSocket session over TLS.
#include <boost/beast/ssl.hpp>

#include "engine/net/beast_session_writing.hpp"

namespace engine::beast_net {

template void Session<beast::ssl_stream<beast::tcp_stream>>::start_write();
template void Session<beast::ssl_stream<beast::tcp_stream>>::start_close();
template void Session<beast::ssl_stream<beast::tcp_stream>>::start_ping();

}  // namespace engine::beast_net
