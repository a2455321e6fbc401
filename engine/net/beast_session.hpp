// Private to the two Beast translation units (websocket_server_beast.cpp, websocket_client_beast.cpp):
// one WebSocket connection's read loop, write queue and close, over a plain or a TLS stream.
// Everything runs inside the owning transport's poll(); nothing here blocks or starts a thread.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/net/websocket_transport.hpp"

namespace engine::beast_net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using error_code = boost::system::error_code;

// How much one read may take while a message is being thrown away.
constexpr size_t DISCARD_CHUNK = 16 * 1024;

inline std::chrono::steady_clock::duration seconds_to_duration(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

// What a transport shares with its sessions. The io_context is the last member so that it goes first:
// destroying it destroys every pending handler, and with them the last references to the sessions.
struct TransportCore {
    TransportLimits limits;
    std::deque<TransportEvent> events;
    asio::io_context io{1};

    void push(TransportEventType type, int connection, std::string data = {}, size_t size = 0) {
        TransportEvent event;
        event.type = type;
        event.connection = connection;
        event.data = std::move(data);
        event.size = size;
        events.push_back(std::move(event));
    }

    int poll(int handler_budget) {
        if (io.stopped()) io.restart();
        int ran = 0;
        while (ran < handler_budget && io.poll_one() != 0) ++ran;
        return ran;
    }

    void wait(double max_seconds) {
        if (io.stopped()) io.restart();
        io.run_one_for(seconds_to_duration(max_seconds));
    }
};

class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual bool send(std::string message) = 0;
    virtual void close() = 0;  // graceful: flush, close handshake; reports nothing
    virtual void abort() = 0;  // drop the socket now; reports nothing
    virtual bool is_open() const = 0;
    virtual bool is_done() const = 0;
    virtual size_t queued_bytes() const = 0;
};

template <class NextLayer>
class Session : public SessionBase, public std::enable_shared_from_this<Session<NextLayer>> {
public:
    using Stream = websocket::stream<NextLayer>;

    template <class... Args>
    Session(TransportCore& core, int id, Args&&... args)
        : core_(core), id_(id), ws_(std::forward<Args>(args)...), close_timer_(core.io) {}

    Stream& ws() { return ws_; }
    int id() const { return id_; }
    const TransportLimits& limits() const { return core_.limits; }

    // The handshake is done: set the running options, report the connection and start reading.
    void open() {
        if (state_ != State::HANDSHAKING) return;
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = seconds_to_duration(core_.limits.handshake_timeout_seconds);
        timeout.idle_timeout = seconds_to_duration(core_.limits.idle_timeout_seconds);
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.binary(true);
        ws_.read_message_max(0);  // the read loop enforces both caps itself, reading in bounded chunks
        state_ = State::OPEN;
        core_.push(TransportEventType::OPENED, id_);
        start_read();
    }

    // The handshake failed: nothing was ever reported for this connection, so only a client says so.
    void fail_handshake(bool report) {
        if (state_ != State::HANDSHAKING) return;
        if (report) core_.push(TransportEventType::FAILED, id_);
        abort();
    }

    bool send(std::string message) override {
        if (state_ != State::OPEN) return false;
        queued_ += message.size();
        outbox_.push_back(std::move(message));
        if (queued_ > core_.limits.max_queued_bytes) {
            log_warn("[net] connection {} is not reading ({} bytes waiting); closed", id_, queued_);
            core_.push(TransportEventType::CLOSED, id_);
            abort();
            return false;
        }
        if (!writing_) start_write();
        return true;
    }

    void close() override {
        if (state_ == State::HANDSHAKING) {
            abort();
            return;
        }
        if (state_ != State::OPEN) return;
        state_ = State::CLOSING;
        // A peer that neither reads nor answers the close frame is cut off after the handshake time.
        close_timer_.expires_after(seconds_to_duration(core_.limits.handshake_timeout_seconds));
        close_timer_.async_wait([self = this->shared_from_this()](error_code ec) {
            if (!ec) self->abort();
        });
        if (!writing_) start_close();
    }

    void abort() override {
        if (state_ == State::DONE) return;
        state_ = State::DONE;
        close_timer_.cancel();
        beast::get_lowest_layer(ws_).close();
        outbox_.clear();
        queued_ = 0;
    }

    bool is_open() const override { return state_ == State::OPEN; }
    bool is_done() const override { return state_ == State::DONE; }
    size_t queued_bytes() const override { return queued_; }

private:
    enum class State { HANDSHAKING, OPEN, CLOSING, DONE };

    void start_read() {
        const size_t max = core_.limits.max_message_bytes;
        // Read at most one byte past the cap, so that an oversized message is seen without holding it.
        const size_t limit = discarding_ ? DISCARD_CHUNK : max + 1 - inbox_.size();
        ws_.async_read_some(inbox_, limit,
                            [self = this->shared_from_this()](error_code ec, size_t) { self->on_read(ec); });
    }

    void on_read(error_code ec) {
        if (state_ == State::DONE) return;
        if (ec) {
            lost();
            return;
        }
        if (state_ == State::CLOSING) {
            inbox_.clear();
            start_read();
            return;
        }
        if (!discarding_ && inbox_.size() > core_.limits.max_message_bytes) {
            discarding_ = true;
            discarded_ = 0;
        }
        if (discarding_) {
            discarded_ += inbox_.size();
            inbox_.clear();
            if (discarded_ > core_.limits.hard_message_bytes) {
                log_warn("[net] connection {} sent a message of more than {} bytes; closed", id_,
                         core_.limits.hard_message_bytes);
                core_.push(TransportEventType::OVERSIZED, id_, {}, discarded_);
                lost();
                return;
            }
        }
        if (ws_.is_message_done()) {
            if (discarding_) {
                core_.push(TransportEventType::OVERSIZED, id_, {}, discarded_);
            } else {
                std::string data = beast::buffers_to_string(inbox_.data());
                const size_t size = data.size();
                core_.push(TransportEventType::MESSAGE, id_, std::move(data), size);
            }
            inbox_.clear();
            discarding_ = false;
            discarded_ = 0;
        }
        start_read();
    }

    void start_write() {
        writing_ = true;
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = this->shared_from_this()](error_code ec, size_t) { self->on_write(ec); });
    }

    void on_write(error_code ec) {
        writing_ = false;
        if (state_ == State::DONE) return;
        if (ec) {
            lost();
            return;
        }
        queued_ -= outbox_.front().size();
        outbox_.pop_front();
        if (!outbox_.empty()) {
            start_write();
        } else if (state_ == State::CLOSING) {
            start_close();
        }
    }

    void start_close() {
        ws_.async_close(websocket::close_code::normal,
                        [self = this->shared_from_this()](error_code) { self->abort(); });
    }

    // The link ended without us asking: report it once when it had been open.
    void lost() {
        if (state_ == State::OPEN) core_.push(TransportEventType::CLOSED, id_);
        abort();
    }

    TransportCore& core_;
    int id_;
    Stream ws_;
    asio::steady_timer close_timer_;
    State state_ = State::HANDSHAKING;
    beast::flat_buffer inbox_;
    bool discarding_ = false;
    size_t discarded_ = 0;
    std::deque<std::string> outbox_;
    size_t queued_ = 0;
    bool writing_ = false;
};

}  // namespace engine::beast_net
