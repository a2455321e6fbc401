// A hostile WebSocket peer for loopback tests: a plain non-blocking socket that writes whatever bytes a
// test makes (frames of any shape, a handshake one byte at a time) and never reads unless told to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::test {

constexpr unsigned char OPCODE_CONTINUATION = 0x0;
constexpr unsigned char OPCODE_BINARY = 0x2;
constexpr unsigned char OPCODE_PING = 0x9;
constexpr unsigned char OPCODE_PONG = 0xa;

// One frame header announcing `length` payload bytes; masked, as a client must send it, unless told.
std::string frame_header(unsigned char opcode, bool fin, uint64_t length, bool masked = true);
// A whole frame: the header and the payload (masked with the header's key, which is zero).
std::string frame(unsigned char opcode, bool fin, std::string_view payload, bool masked = true);

// The client's opening handshake, as a browser sends it.
std::string upgrade_request(uint16_t port);

class RawPeer {
public:
    // Connects to 127.0.0.1:port from `source` (any loopback address), with a small receive buffer
    // when receive_buffer_bytes > 0 (a peer that never reads then stalls the server soon).
    explicit RawPeer(uint16_t port, const char* source = "127.0.0.1", int receive_buffer_bytes = 0);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return fd_ >= 0; }
    // Writes as much as the socket takes now; the rest is dropped. False once the server has gone.
    bool send_now(std::string_view bytes);
    // Reads what has arrived; "" when nothing has. Sets closed() on the end of the stream or a reset.
    std::string receive_now();
    // Sends the opening handshake; then handshaken() turns true once the server's answer is read.
    void start_handshake();
    bool handshaken();
    // The server closed the connection (reset, or the end of the stream). Reads what is waiting; before
    // the handshake is done, into the answer handshaken() looks for.
    bool closed();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
    bool closed_ = false;
    bool handshaken_ = false;
    std::string reply_;
};

// Raises the open-file limit to its hard maximum, for tests that hold hundreds of sockets; returns it.
long raise_file_limit();

}  // namespace engine::test
