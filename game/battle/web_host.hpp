// WebHost: the small static file server that hands the web build to phones and browsers on the same
// network, so that they can open the game and join a match. HTTP/1.1 GET only, one request per connection,
// polled once per frame on the main loop: it accepts, reads heads, and streams files in chunks under a
// per-connection budget, never waiting on a socket and never loading a file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/net/net_error.hpp"
#include "engine/net/websocket_transport.hpp"

namespace engine {
class TcpServer;
class TcpStream;
}  // namespace engine

namespace vostrel {

struct WebHostSettings {
    uint16_t port = 8080;  // 0: any free port (tests)
    std::string bind_address = "*";
    std::string root;  // the served folder; "" is default_web_root()
    // Open connections from one remote address; more are closed on arrival. The same figure as the
    // WebSocket server's.
    int max_connections_per_address = engine::TransportLimits{}.max_connections_per_address;
    // A head that has begun must be complete this soon after its first byte: a trickle of bytes is not
    // activity, and without it a client could hold a connection for the whole idle time with every byte.
    int64_t head_deadline_ms = 5000;
    // After the last byte of a response: what still arrives is read and dropped this long before closing,
    // so that unread bytes do not turn the close into a reset that loses the end of the response.
    int64_t linger_ms = 1000;
};

struct WebConnection {
    std::unique_ptr<engine::TcpStream> peer;
    std::string address;  // the remote address, for the per-address cap
    std::string buf;      // the request head received so far
    std::string pending;  // bytes still to send: the response head, then the current file chunk
    std::FILE* file = nullptr;
    int64_t last_ms = 0;
    int64_t first_byte_ms = -1;  // when the head's first byte arrived; -1 before
    bool answered = false;       // a response is queued: nothing more is read as a request
    int64_t linger_until = -1;   // >= 0: the response is out, the sending side is shut, closing at that time

    WebConnection() = default;
    WebConnection(WebConnection&& other) noexcept;
    WebConnection& operator=(WebConnection&& other) noexcept;
    ~WebConnection();
    void close_file();
};

class WebHost : public engine::Node {
public:
    static constexpr uint16_t PORT = 8080;
    static constexpr size_t CHUNK = 65536;
    static constexpr size_t BUDGET = 1048576;
    static constexpr size_t HEAD_CAP = 8192;
    static constexpr int64_t IDLE_MS = 10000;

    explicit WebHost(WebHostSettings settings = {});
    ~WebHost() override;

    // Listens on the port on every interface; success at once when already listening.
    engine::NetError start();
    bool is_listening() const;
    // The port bound (after listening on port 0); 0 before.
    uint16_t port() const;
    const std::string& root() const { return root_; }
    size_t connection_count() const { return conns_.size(); }

    // One frame of work: accept, then read and write every connection, newest first.
    void poll();

protected:
    void process(double delta) override;

private:
    enum class Step { KEEP, DROP };

    void accept_all(int64_t now);
    void read_request(WebConnection& conn, int64_t now);
    void answer_error(WebConnection& conn, int code);
    void open_file(WebConnection& conn, const std::string& path);
    Step write_some(WebConnection& conn, int64_t now);
    Step linger(WebConnection& conn, int64_t now);

    WebHostSettings settings_;
    std::string root_;            // as given
    std::string canonical_root_;  // resolved, for the containment check
    std::unique_ptr<engine::TcpServer> server_;
    std::vector<WebConnection> conns_;  // oldest first
};

// The folder "web_build" beside the running program when there is one, else the source tree's.
std::string default_web_root();

}  // namespace vostrel
