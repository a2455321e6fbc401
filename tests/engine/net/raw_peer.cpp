#include "tests/engine/net/raw_peer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace engine::test {

std::string frame_header(unsigned char opcode, bool fin, uint64_t length, bool masked) {
    std::string out;
    out.push_back(static_cast<char>((fin ? 0x80 : 0x00) | opcode));
    const unsigned char mask = masked ? 0x80 : 0x00;
    if (length < 126) {
        out.push_back(static_cast<char>(mask | length));
    } else if (length <= 0xffff) {
        out.push_back(static_cast<char>(mask | 126));
        for (int shift = 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>((length >> shift) & 0xff));
    } else {
        out.push_back(static_cast<char>(mask | 127));
        for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((length >> shift) & 0xff));
    }
    if (masked) out.append(4, '\0');  // a zero key leaves the payload as it is
    return out;
}

std::string frame(unsigned char opcode, bool fin, std::string_view payload, bool masked) {
    return frame_header(opcode, fin, payload.size(), masked) + std::string(payload);
}

std::string upgrade_request(uint16_t port) {
    return "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
           "Sec-WebSocket-Version: 13\r\n\r\n";
}

RawPeer::RawPeer(uint16_t port, const char* source, int receive_buffer_bytes) : port_(port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return;
    if (receive_buffer_bytes > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer_bytes, sizeof receive_buffer_bytes);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fd_ = fd;
}

RawPeer::~RawPeer() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawPeer::send_now(std::string_view bytes) {
    if (fd_ < 0 || closed_) return false;
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            closed_ = true;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

std::string RawPeer::receive_now() {
    std::string out;
    if (fd_ < 0 || closed_) return out;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got > 0) {
            out.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        closed_ = true;  // the end of the stream, or a reset
        break;
    }
    return out;
}

void RawPeer::start_handshake() {
    send_now(upgrade_request(port_));
}

bool RawPeer::handshaken() {
    if (!handshaken_) {
        reply_ += receive_now();
        handshaken_ = reply_.rfind("HTTP/1.1 101", 0) == 0 && reply_.find("\r\n\r\n") != std::string::npos;
    }
    return handshaken_;
}

bool RawPeer::closed() {
    if (handshaken()) receive_now();  // else the server's answer, if any, is kept for handshaken()
    return closed_ || fd_ < 0;
}

long raise_file_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<long>(limit.rlim_cur);
}

}  // namespace engine::test
