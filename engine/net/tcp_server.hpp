// Plain TCP for the game's small web server: a non-blocking listening socket and the streams it accepts.
// Nothing here waits: reads and writes take what the kernel has or can hold right now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/net_error.hpp"

namespace engine {

class TcpStream {
public:
    enum class Status {
        CONNECTED,
        CLOSED,  // the other side closed and everything it sent has been read, or we disconnected
        ERROR,   // the connection failed
    };

    explicit TcpStream(int fd);  // takes a connected socket
    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    // Looks at the socket again and answers the status.
    Status poll();
    Status status() const { return status_; }
    bool set_no_delay(bool enabled);
    // Bytes that a read could take right now.
    size_t available_bytes() const;
    // Appends up to max_bytes of what has arrived to out; answers how many (0: nothing yet), or -1 once the
    // stream is closed or failed.
    long read(std::string& out, size_t max_bytes);
    // Offers bytes; answers how many the kernel took (0: its buffer is full, try again later), or -1 once
    // the stream is closed or failed.
    long write(std::string_view bytes);
    // No more writes from this side; the other side reads the end of the stream.
    void shutdown_send();
    void disconnect();
    // The other side's address, "" when unknown.
    std::string remote_address() const;

private:
    int fd_;
    Status status_ = Status::CONNECTED;
};

class TcpServer {
public:
    TcpServer() = default;
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // bind_address "*" is every interface (IPv4 and, where there is one, IPv6); port 0 picks a free port.
    NetError listen(uint16_t port, const std::string& bind_address = "*");
    bool is_listening() const { return fd_ >= 0; }
    uint16_t port() const { return port_; }
    // The next connection waiting to be accepted, or nullptr when there is none.
    std::unique_ptr<TcpStream> take_connection();
    void stop();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace engine
