// WebSocket sessions in the clear: the server's (every connection it accepts) and a ws:// client's.
#include "engine/net/beast_session.hpp"
#include "engine/net/beast_stream_session.hpp"

namespace engine::beast_net {

namespace {

using PlainSession = Session<beast::tcp_stream>;

}  // namespace

std::shared_ptr<SessionBase> accept_session(TransportCore& core, int id, tcp::socket socket) {
    auto session = std::make_shared<PlainSession>(core, id, std::move(socket));
    session->accept();
    return session;
}

std::shared_ptr<SessionBase> connect_session(TransportCore& core, int id, const WebSocketUrl& url,
                                             const std::vector<tcp::endpoint>& endpoints) {
    auto session = std::make_shared<PlainSession>(core, id, core.io);
    start_connect(session, endpoints, [session, url] { session->handshake(url); });
    return session;
}

}  // namespace engine::beast_net
