// A wss:// client's WebSocket session: TLS through OpenSSL, the server's certificate checked against the
// system's authorities and the URL's host name.
#include <openssl/ssl.h>

#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/ssl.hpp>

#include "engine/core/log.hpp"
#include "engine/net/beast_session.hpp"
#include "engine/net/beast_stream_session.hpp"

namespace engine::beast_net {

namespace {

// The session owns its TLS context, built ahead of the stream that uses it.
struct TlsContext {
    asio::ssl::context tls{asio::ssl::context::tls_client};
};

class TlsSession : private TlsContext, public Session<beast::ssl_stream<beast::tcp_stream>> {
public:
    TlsSession(TransportCore& core, int id) : Session(core, id, core.io, tls) {}

    // Trust the system's authorities and the URL's host name, and name the host for SNI.
    void prepare(const WebSocketUrl& url) {
        error_code ec;
        tls.set_default_verify_paths(ec);
        if (ec) log_warn("[net] no system certificate authorities: {}", ec.message());
        tls.set_verify_mode(asio::ssl::verify_peer);
        auto& tls_stream = ws().next_layer().next_layer();
        tls_stream.set_verify_callback(asio::ssl::host_name_verification(url.host));
        asio::ip::make_address(url.host, ec);
        const bool is_literal = !ec;
        // SNI carries names only, never an address.
        if (!is_literal) SSL_set_tlsext_host_name(tls_stream.native_handle(), url.host.c_str());
    }
};

}  // namespace

std::shared_ptr<SessionBase> connect_tls_session(TransportCore& core, int id, const WebSocketUrl& url,
                                                 const std::vector<tcp::endpoint>& endpoints) {
    auto session = std::make_shared<TlsSession>(core, id);
    session->prepare(url);
    start_connect(session, endpoints, [session, url] {
        session->ws().next_layer().next_layer().async_handshake(
            asio::ssl::stream_base::client, [session, url](error_code ec) {
                if (ec) {
                    log_warn("[net] TLS with {} failed: {}", url.host, ec.message());
                    session->fail_handshake(true);
                    return;
                }
                session->handshake(url);
            });
    });
    return session;
}

}  // namespace engine::beast_net
