// Private to the Beast session units (beast_session_plain*.cpp, beast_session_tls*.cpp): one WebSocket
// connection's read loop, write queue, deadlines and close, over a plain or a TLS stream. Each kind of
// stream has its units, which instantiate the session for that stream only: one for the session itself,
// and one for each group of Beast operations (opening handshakes, reads, writes), so none takes long.
#pragma once

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/net/beast_session.hpp"
#include "engine/net/frame_meter.hpp"

namespace engine::beast_net {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// How much one read may take while a message is being thrown away.
constexpr size_t DISCARD_CHUNK = 16 * 1024;

inline FrameRules frame_rules(const TransportLimits& limits) {
    FrameRules rules;
    rules.max_message_bytes = limits.hard_message_bytes;
    rules.max_frames_per_message = limits.max_frames_per_message;
    rules.max_frames_per_second = limits.max_frames_per_second;
    return rules;
}

// An open connection looks at its deadlines four times in the shortest of them, so that each is kept to
// within a quarter of itself.
inline double watch_interval_seconds(const TransportLimits& limits) {
    const double shortest = std::min(limits.message_timeout_seconds, limits.idle_timeout_seconds / 2);
    return std::max(0.005, shortest / 4);
}

// A completion handler of one type whatever the caller's, so that the layers below the WebSocket layer
// (TCP, TLS) are compiled once for it instead of once for every one of its operations. Allocates once
// per operation, which is nothing beside the system call it waits for.
template <class... Args>
class ErasedHandler {
public:
    template <class Handler>
    explicit ErasedHandler(Handler&& handler)
        : held_(std::make_unique<Held<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

    void operator()(Args... args) {
        std::unique_ptr<Base> held = std::move(held_);
        held->invoke(args...);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void invoke(Args... args) = 0;
    };
    template <class Handler>
    struct Held final : Base {
        explicit Held(Handler&& h) : handler(std::move(h)) {}
        void invoke(Args... args) override { std::move(handler)(args...); }
        Handler handler;
    };

    std::unique_ptr<Base> held_;
};

using IoHandler = ErasedHandler<error_code, std::size_t>;
using TeardownHandler = ErasedHandler<error_code>;

// A write passes at most this many buffers down at once (the WebSocket layer writes a header and a
// payload); what is left goes in the next write, as a partial write may.
using WriteBuffers = std::array<asio::const_buffer, 8>;

// The next layer of a WebSocket stream: every byte read passes through a FrameMeter first. Once the
// meter's verdict is not OK the read fails, and the WebSocket layer gives the connection up without
// looking at those bytes. Reads take the first buffer they are given, writes the first few: either
// may do less than asked.
template <class NextLayer>
class MeteredStream {
public:
    using executor_type = beast::executor_type<NextLayer>;

    template <class... Args>
    explicit MeteredStream(const FrameRules& rules, Args&&... args)
        : next_(std::forward<Args>(args)...), meter_(rules) {}

    executor_type get_executor() noexcept { return next_.get_executor(); }
    NextLayer& next_layer() noexcept { return next_; }
    const NextLayer& next_layer() const noexcept { return next_; }
    const FrameMeter& meter() const { return meter_; }
    // Frames are counted once the opening handshake is done: its HTTP text is no frame.
    void start_metering() { metering_ = true; }

    template <class Buffers, class Handler>
    BOOST_BEAST_ASYNC_RESULT2(Handler)
    async_read_some(const Buffers& buffers, Handler&& handler) {
        asio::mutable_buffer first;
        for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers); ++it) {
            first = *it;
            if (first.size() > 0) break;
        }
        return asio::async_initiate<Handler, void(error_code, std::size_t)>(
            [this](auto&& erased, asio::mutable_buffer buffer) {
                read(buffer, IoHandler(std::forward<decltype(erased)>(erased)));
            },
            handler, first);
    }

    template <class Buffers, class Handler>
    BOOST_BEAST_ASYNC_RESULT2(Handler)
    async_write_some(const Buffers& buffers, Handler&& handler) {
        WriteBuffers some{};
        size_t count = 0;
        for (auto it = asio::buffer_sequence_begin(buffers);
             it != asio::buffer_sequence_end(buffers) && count < some.size(); ++it) {
            const asio::const_buffer buffer(*it);
            if (buffer.size() > 0) some[count++] = buffer;
        }
        return asio::async_initiate<Handler, void(error_code, std::size_t)>(
            [this](auto&& erased, const WriteBuffers& list) {
                next_.async_write_some(list, IoHandler(std::forward<decltype(erased)>(erased)));
            },
            handler, some);
    }

    void async_teardown_next(beast::role_type role, TeardownHandler handler) {
        using beast::websocket::async_teardown;
        async_teardown(role, next_, std::move(handler));
    }

private:
    void read(asio::mutable_buffer buffer, IoHandler handler) {
        next_.async_read_some(buffer, [this, buffer, handler = std::move(handler)](error_code ec,
                                                                                   std::size_t bytes) mutable {
            if (!ec && !inspect(buffer, bytes)) ec = asio::error::connection_aborted;
            handler(ec, bytes);
        });
    }

    // False once the meter says the peer must go.
    bool inspect(asio::mutable_buffer buffer, std::size_t bytes) {
        if (!metering_) return true;
        return meter_.feed(static_cast<const unsigned char*>(buffer.data()), std::min(bytes, buffer.size()),
                           steady_seconds()) == FrameVerdict::OK;
    }

    NextLayer next_;
    FrameMeter meter_;
    bool metering_ = false;
};

// The WebSocket layer closes its next layer through these (found by argument-dependent lookup).
template <class NextLayer>
void teardown(beast::role_type role, MeteredStream<NextLayer>& stream, error_code& ec) {
    using beast::websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

template <class NextLayer, class Handler>
void async_teardown(beast::role_type role, MeteredStream<NextLayer>& stream, Handler&& handler) {
    stream.async_teardown_next(role, TeardownHandler(std::forward<Handler>(handler)));
}

template <class NextLayer>
class Session : public SessionBase, public std::enable_shared_from_this<Session<NextLayer>> {
public:
    using Stream = websocket::stream<MeteredStream<NextLayer>>;

    template <class... Args>
    Session(TransportCore& core, int id, Args&&... args)
        : core_(core),
          id_(id),
          ws_(frame_rules(core.limits), std::forward<Args>(args)...),
          close_timer_(core.io),
          watch_timer_(core.io) {}

    Stream& ws() { return ws_; }
    int id() const { return id_; }
    const TransportLimits& limits() const { return core_.limits; }

    // The opening handshakes (beast_session_handshakes.hpp). Server: the whole handshake, from the
    // accepted socket on, within the handshake time. Client: the WebSocket handshake once connected
    // (and past TLS), within what is left of it.
    void accept();
    void handshake(const WebSocketUrl& url);

    // The handshake is done: set the running options, report the connection and start reading.
    void open() {
        if (state_ != State::HANDSHAKING) return;
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = seconds_to_duration(core_.limits.handshake_timeout_seconds);
        timeout.idle_timeout = websocket::stream_base::none();  // ours: only whole messages count
        timeout.keep_alive_pings = false;
        ws_.set_option(timeout);
        ws_.binary(true);
        ws_.auto_fragment(false);  // one frame per message: the frame budget goes to messages
        ws_.read_message_max(0);   // the read loop and the meter enforce both caps, reading in bounded chunks
        ws_.next_layer().start_metering();
        state_ = State::OPEN;
        alive_at_ = steady_seconds();
        core_.push(TransportEventType::OPENED, id_);
        start_read();
        start_watch();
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
        core_.queued_total += message.size();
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
        watch_timer_.cancel();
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
        watch_timer_.cancel();
        beast::get_lowest_layer(ws_).close();
        // Release what waited to go out now. A write in flight may still read its message until its
        // handler has run, so that one stays until the session goes (with the read buffer).
        while (outbox_.size() > (writing_ ? 1u : 0u)) outbox_.pop_back();
        outbox_.shrink_to_fit();
        core_.queued_total -= queued_;
        queued_ = 0;
    }

    bool is_open() const override { return state_ == State::OPEN; }
    bool is_done() const override { return state_ == State::DONE; }
    size_t queued_bytes() const override { return queued_; }

private:
    enum class State { HANDSHAKING, OPEN, CLOSING, DONE };

    const FrameMeter& meter() const { return ws_.next_layer().meter(); }

    // The calls into Beast's composed operations, which take most of the compiling: defined in
    // beast_session_reading.hpp and beast_session_writing.hpp, and instantiated in units of their own.
    void start_read();
    void start_write();
    void start_close();
    void start_ping();

    void on_read(error_code ec) {
        if (state_ == State::DONE) return;
        if (ec) {
            if (state_ == State::OPEN) report_verdict();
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
            discarded_ += inbox_.size();  // never beyond the hard cap: the meter closes at the header
            inbox_.clear();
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

    // The meter stopped the read: say why, once.
    void report_verdict() {
        const FrameMeter& m = meter();
        const TransportLimits& limits = core_.limits;
        switch (m.verdict()) {
            case FrameVerdict::OK:
                return;
            case FrameVerdict::TOO_LONG: {
                log_warn("[net] connection {} announced a message of {} bytes (at most {}); closed", id_,
                         m.message_bytes(), limits.hard_message_bytes);
                const uint64_t size = std::min<uint64_t>(m.message_bytes(), SIZE_MAX);
                core_.push(TransportEventType::OVERSIZED, id_, {}, static_cast<size_t>(size));
                return;
            }
            case FrameVerdict::TOO_MANY_FRAMES:
                log_warn("[net] connection {} sent one message in more than {} frames; closed", id_,
                         limits.max_frames_per_message);
                core_.push(TransportEventType::FLOODED, id_, {}, static_cast<size_t>(m.frames()));
                return;
            case FrameVerdict::FLOOD:
                log_warn("[net] connection {} sent more than {} frames a second; closed", id_,
                         limits.max_frames_per_second);
                core_.push(TransportEventType::FLOODED, id_, {}, static_cast<size_t>(m.frames()));
                return;
        }
    }

    void on_write(error_code ec) {
        writing_ = false;
        if (state_ == State::DONE) {
            outbox_ = {};
            return;
        }
        if (ec) {
            lost();
            return;
        }
        queued_ -= outbox_.front().size();
        core_.queued_total -= outbox_.front().size();
        outbox_.pop_front();
        if (!outbox_.empty()) {
            start_write();
        } else if (state_ == State::CLOSING) {
            start_close();
        }
    }

    void start_watch() {
        watch_timer_.expires_after(seconds_to_duration(watch_interval_seconds(core_.limits)));
        watch_timer_.async_wait([self = this->shared_from_this()](error_code ec) {
            if (!ec) self->on_watch();
        });
    }

    // A message begun and not finished in time, or a link with no whole message (nor an answer to our
    // ping) for the idle time, is closed. Halfway through the idle time we ask with a ping.
    void on_watch() {
        if (state_ != State::OPEN) return;
        const TransportLimits& limits = core_.limits;
        const FrameMeter& m = meter();
        const double now = steady_seconds();
        if (m.in_message() && now - m.message_started_seconds() > limits.message_timeout_seconds) {
            log_warn("[net] connection {} took more than {} s over one message; closed", id_,
                     limits.message_timeout_seconds);
            lost();
            return;
        }
        alive_at_ = std::max(alive_at_, m.last_message_seconds());
        if (ping_sent_at_ >= 0 && m.last_pong_seconds() >= ping_sent_at_) {
            alive_at_ = std::max(alive_at_, m.last_pong_seconds());
            ping_sent_at_ = -1;
        }
        if (now - alive_at_ > limits.idle_timeout_seconds) {
            log_warn("[net] connection {} sent no message for {} s; closed", id_, limits.idle_timeout_seconds);
            lost();
            return;
        }
        if (now - alive_at_ > limits.idle_timeout_seconds / 2 && ping_sent_at_ < 0 && !pinging_) {
            ping_sent_at_ = now;
            pinging_ = true;
            start_ping();
        }
        start_watch();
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
    asio::steady_timer watch_timer_;
    State state_ = State::HANDSHAKING;
    beast::flat_buffer inbox_;
    bool discarding_ = false;
    size_t discarded_ = 0;
    std::deque<std::string> outbox_;
    size_t queued_ = 0;
    bool writing_ = false;
    double alive_at_ = 0;       // the last whole message, our ping's answer, or the opening
    double ping_sent_at_ = -1;  // our keep-alive ping not yet answered; -1: none
    bool pinging_ = false;
};

// Client side: the TCP connection (the deadline runs on to the end of the WebSocket handshake), then
// then() for what follows it.
template <class S, class Then>
void start_connect(const std::shared_ptr<S>& session, const std::vector<tcp::endpoint>& endpoints, Then then) {
    auto& stream = beast::get_lowest_layer(session->ws());
    stream.expires_after(seconds_to_duration(session->limits().handshake_timeout_seconds));
    stream.async_connect(endpoints, [session, then = std::move(then)](error_code ec, const tcp::endpoint&) {
        if (ec) {
            session->fail_handshake(true);
            return;
        }
        error_code ignored;
        beast::get_lowest_layer(session->ws()).socket().set_option(tcp::no_delay(true), ignored);
        then();
    });
}

}  // namespace engine::beast_net
