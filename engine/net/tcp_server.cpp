/*
 * Non-blocking TCP over POSIX sockets: TcpServer listens and hands out each accepted connection as
 * a TcpStream, which owns its descriptor from then on. No call here waits for the network; reads
 * and writes return 0 when nothing can move now and -1 once the stream has ended. A stream's
 * status leaves CONNECTED when poll, read or write notices an end or error, or on disconnect, and
 * never returns to it. In the web build the same methods exist but report failure or do nothing.
 */
#include "engine/net/tcp_server.hpp"

#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace engine {

#ifndef __EMSCRIPTEN__

namespace {

// An interrupted call counts as "nothing now" as well, so the caller simply tries again later
// instead of losing the connection.
bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

// Takes ownership of fd: the destructor closes it, even when switching it to non-blocking failed
// and the stream starts in ERROR.
TcpStream::TcpStream(int fd) : fd_(fd) {
    if (fd_ < 0) {
        status_ = Status::ERROR;
        return;
    }
    const int flags = fcntl(fd_, F_GETFL, 0);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) < 0) status_ = Status::ERROR;
}

TcpStream::~TcpStream() {
    disconnect();
}

TcpStream::Status TcpStream::poll() {
    if (status_ != Status::CONNECTED) return status_;
    int pending_error = 0;
    socklen_t length = sizeof pending_error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &pending_error, &length) != 0 || pending_error != 0) {
        status_ = Status::ERROR;
        return status_;
    }
    char probe = 0;
    // Peeking leaves the byte in the queue for read. A peer that closed after sending still counts
    // as CONNECTED until its last bytes are read, because recv gives 0 only once the queue is
    // empty.
    const ssize_t got = recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0) {
        status_ = Status::CLOSED;
    } else if (got < 0 && !would_block(errno)) {
        status_ = Status::ERROR;
    }
    return status_;
}

bool TcpStream::set_no_delay(bool enabled) {
    if (fd_ < 0) return false;
    const int value = enabled ? 1 : 0;
    return setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) == 0;
}

size_t TcpStream::available_bytes() const {
    if (status_ != Status::CONNECTED) return 0;
    int count = 0;
    if (ioctl(fd_, FIONREAD, &count) != 0 || count < 0) return 0;
    return static_cast<size_t>(count);
}

// Appends to out and returns the count, 0 when nothing has arrived yet, or -1 when the stream has
// ended or failed.
long TcpStream::read(std::string& out, size_t max_bytes) {
    if (status_ != Status::CONNECTED) return -1;
    // A recv of zero bytes returns 0, which would be mistaken below for the peer closing.
    if (max_bytes == 0) return 0;
    const size_t before = out.size();
    // Grows out to receive straight into it, then trims to what came: 10 bytes held, 4096 asked
    // and 100 received makes 4106, then 110. The other paths trim back to 10.
    out.resize(before + max_bytes);
    const ssize_t got = recv(fd_, out.data() + before, max_bytes, MSG_DONTWAIT);
    if (got > 0) {
        out.resize(before + static_cast<size_t>(got));
        return static_cast<long>(got);
    }
    out.resize(before);
    if (got == 0) {
        status_ = Status::CLOSED;
        return -1;
    }
    if (would_block(errno)) return 0;
    status_ = Status::ERROR;
    return -1;
}

// May take only part of bytes when the socket's send buffer is nearly full; the caller has to keep
// the rest and offer it again.
long TcpStream::write(std::string_view bytes) {
    if (status_ != Status::CONNECTED) return -1;
    if (bytes.empty()) return 0;
    // MSG_NOSIGNAL: a peer that went away is an error code here, not a SIGPIPE for the whole game.
    const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<long>(sent);
    if (would_block(errno)) return 0;
    status_ = Status::ERROR;
    return -1;
}

// Ends the sending direction only: the peer sees the end of the stream after the bytes already
// queued, while read here goes on working.
void TcpStream::shutdown_send() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

// Can be called repeatedly: fd_ becomes -1, so a descriptor number the system has since reused is
// not closed by mistake. An ERROR status is kept.
void TcpStream::disconnect() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (status_ == Status::CONNECTED) status_ = Status::CLOSED;
}

std::string TcpStream::remote_address() const {
    if (fd_ < 0) return "";
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "";
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        if (inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) == nullptr) return "";
    } else if (address.ss_family == AF_INET6) {
        // An IPv4 client accepted on a dual-stack IPv6 socket comes out in mapped form, with
        // "::ffff:" in front.
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        if (inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text) == nullptr) return "";
    } else {
        return "";
    }
    return text;
}

TcpServer::~TcpServer() {
    stop();
}

// Everything is built on a local fd, and fd_ is set last, so a failed attempt leaves the server
// stopped and listen can be called again.
NetError TcpServer::listen(uint16_t port, const std::string& bind_address) {
    if (fd_ >= 0) return NetError::ALREADY_ACTIVE;
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = AF_INET6;
    const bool everywhere = bind_address.empty() || bind_address == "*";
    if (everywhere) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = in6addr_any;
        v6->sin6_port = htons(port);
        length = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        // Only numeric addresses parse here; a host name ends in INVALID_ADDRESS, as nothing is
        // looked up.
        if (inet_pton(AF_INET, bind_address.c_str(), &v4->sin_addr) == 1) {
            family = AF_INET;
            v4->sin_family = AF_INET;
            v4->sin_port = htons(port);
            length = sizeof *v4;
        } else if (inet_pton(AF_INET6, bind_address.c_str(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(port);
            length = sizeof *v6;
        } else {
            return NetError::INVALID_ADDRESS;
        }
    }
    int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 && everywhere) {  // a machine without IPv6: every IPv4 interface
        family = AF_INET;
        // The IPv6 fields were written into these same bytes, so they are cleared before the IPv4
        // form goes in.
        address = sockaddr_storage{};
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(INADDR_ANY);
        v4->sin_port = htons(port);
        length = sizeof *v4;
        fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    }
    if (fd < 0) return NetError::CANT_LISTEN;
    const int yes = 1;
    const int no = 0;
    // Lets a restarted server bind its port again while old connections on it are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // With V6ONLY off, one IPv6 wildcard socket takes IPv4 clients too. It has to be set before
    // bind.
    if (family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return NetError::CANT_LISTEN;
    }
    sockaddr_storage bound{};
    socklen_t bound_length = sizeof bound;
    // Asks the system for the port actually bound, since port 0 leaves the choice to it.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &bound_length) == 0) {
        port_ = bound.ss_family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in*>(&bound)->sin_port)
                                           : ntohs(reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port);
    }
    fd_ = fd;
    return NetError::OK;
}

// Hands out one connection per call and null when none is waiting, so a caller empties the queue
// by calling until null.
std::unique_ptr<TcpStream> TcpServer::take_connection() {
    if (fd_ < 0) return nullptr;
    while (true) {
        // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is
        // asked for here; CLOEXEC keeps the descriptor out of programs started with exec.
        const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) return std::make_unique<TcpStream>(fd);
        // A connection that was reset while it waited is simply gone; look at the next one.
        if (errno == ECONNABORTED || errno == EINTR) continue;
        return nullptr;
    }
}

// Closes the listening socket only; streams already taken own their descriptors and stay open.
// Afterwards listen works again.
void TcpServer::stop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    port_ = 0;
}

#else  // the web build has no sockets of its own to listen on

// Starts in ERROR, and poll keeps returning that, so callers treat the stream as dead without a
// platform check of their own.
TcpStream::TcpStream(int fd) : fd_(fd), status_(Status::ERROR) {}
TcpStream::~TcpStream() = default;
TcpStream::Status TcpStream::poll() { return status_; }
bool TcpStream::set_no_delay(bool) { return false; }
size_t TcpStream::available_bytes() const { return 0; }
long TcpStream::read(std::string&, size_t) { return -1; }
long TcpStream::write(std::string_view) { return -1; }
void TcpStream::shutdown_send() {}
void TcpStream::disconnect() { fd_ = -1; }
std::string TcpStream::remote_address() const { return ""; }
TcpServer::~TcpServer() = default;
NetError TcpServer::listen(uint16_t, const std::string&) { return NetError::UNAVAILABLE; }
std::unique_ptr<TcpStream> TcpServer::take_connection() { return nullptr; }
void TcpServer::stop() {}

#endif

}  // namespace engine
