// The opening handshakes of a WebSocket session in the clear: the server's and a ws:// client's.
#include "engine/net/beast_session_handshakes.hpp"

namespace engine::beast_net {

template void Session<beast::tcp_stream>::accept();
template void Session<beast::tcp_stream>::handshake(const WebSocketUrl& url);

}  // namespace engine::beast_net
