// The WebSocket handshake of a wss:// client, once TLS is up.
#include <boost/beast/ssl.hpp>

#include "engine/net/beast_session_handshakes.hpp"

namespace engine::beast_net {

template void Session<beast::ssl_stream<beast::tcp_stream>>::handshake(const WebSocketUrl& url);

}  // namespace engine::beast_net
