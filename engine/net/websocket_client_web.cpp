// The web build's WebSocket client over the browser's WebSocket (<emscripten/websocket.h>). The browser
// runs the socket itself and calls back on the main thread between frames; the callbacks only queue
// events, which the session takes at its next poll, so the order is the order of arrival. A page cannot
// listen: listen_websocket answers UNAVAILABLE.
#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <deque>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/net/websocket_transport.hpp"
#include "engine/net/websocket_url.hpp"

namespace engine {

namespace {

constexpr int SERVER_CONNECTION = 1;
// The only close code a page may give besides its own 3000-4999 range.
constexpr unsigned short CLOSE_NORMAL = 1000;

// The browser throws from the WebSocket constructor on some addresses (a blocked port, an insecure
// socket from a secure page); thrown through the program, that would stop the page. Caught here, it is
// a failed connection like any other. 0 or less: no socket.
EM_JS(int, vostrel_websocket_new, (EmscriptenWebSocketCreateAttributes * attributes), {
    try {
        return _emscripten_websocket_new(attributes);
    } catch (error) {
        console.warn('[net] the browser refused the WebSocket: ' + error);
        return 0;
    }
});

class WebClientTransport final : public WebSocketTransport {
public:
    explicit WebClientTransport(const TransportLimits& limits) : limits_(limits) {}

    ~WebClientTransport() override { release(); }

    void connect(const std::string& url) {
        started_ = emscripten_get_now();
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        attributes.createOnMainThread = EM_TRUE;
        const int socket = vostrel_websocket_new(&attributes);
        if (socket <= 0) {
            log_warn("[net] cannot open a WebSocket to {}", url);
            state_ = State::DONE;
            push(TransportEventType::FAILED);
            return;
        }
        socket_ = socket;
        state_ = State::CONNECTING;
        emscripten_websocket_set_onopen_callback(socket_, this, on_open);
        emscripten_websocket_set_onmessage_callback(socket_, this, on_message);
        emscripten_websocket_set_onerror_callback(socket_, this, on_error);
        emscripten_websocket_set_onclose_callback(socket_, this, on_close);
    }

    // The browser does the network work on its own; only the opening handshake's time limit is ours.
    int poll(int) override {
        if (state_ == State::CONNECTING &&
            (emscripten_get_now() - started_) / 1000.0 > limits_.handshake_timeout_seconds) {
            log_warn("[net] the server did not answer within {} s", limits_.handshake_timeout_seconds);
            release();
            push(TransportEventType::FAILED);
        }
        return 0;
    }

    // Callbacks only come between frames: there is nothing to wait for inside one.
    void wait(double) override {}

    bool next_event(TransportEvent& out) override {
        if (events_.empty()) return false;
        out = std::move(events_.front());
        events_.pop_front();
        return true;
    }

    bool send(int connection, std::string message) override {
        if (connection != SERVER_CONNECTION || state_ != State::OPEN) return false;
        if (queued_bytes(connection) > limits_.max_queued_bytes) {
            log_warn("[net] the server is not reading ({} bytes waiting); closed", queued_bytes(connection));
            lose();
            return false;
        }
        if (emscripten_websocket_send_binary(socket_, message.data(),
                                             static_cast<uint32_t>(message.size())) !=
            EMSCRIPTEN_RESULT_SUCCESS) {
            lose();
            return false;
        }
        return true;
    }

    size_t queued_bytes(int connection) const override {
        if (connection != SERVER_CONNECTION || state_ != State::OPEN) return 0;
        unsigned long long amount = 0;
        if (emscripten_websocket_get_buffered_amount(socket_, &amount) != EMSCRIPTEN_RESULT_SUCCESS) return 0;
        return static_cast<size_t>(amount);
    }

    bool is_open(int connection) const override {
        return connection == SERVER_CONNECTION && state_ == State::OPEN;
    }

    // The browser still sends what it holds before its close handshake.
    void close_connection(int connection) override {
        if (connection != SERVER_CONNECTION) return;
        const bool was_open = state_ == State::OPEN;
        release();
        if (was_open) push(TransportEventType::CLOSED);
    }

    uint16_t local_port() const override { return 0; }

private:
    enum class State { CONNECTING, OPEN, DONE };

    void push(TransportEventType type, std::string data = {}, size_t size = 0) {
        TransportEvent event;
        event.type = type;
        event.connection = SERVER_CONNECTION;
        event.data = std::move(data);
        event.size = size;
        events_.push_back(std::move(event));
    }

    // Closes the socket and silences its callbacks: nothing more is heard from it.
    void release() {
        state_ = State::DONE;
        if (socket_ <= 0) return;
        emscripten_websocket_close(socket_, CLOSE_NORMAL, nullptr);
        emscripten_websocket_delete(socket_);
        socket_ = 0;
    }

    // An open connection ended on our side for a fault: closed, and reported so.
    void lose() {
        const bool was_open = state_ == State::OPEN;
        release();
        push(was_open ? TransportEventType::CLOSED : TransportEventType::FAILED);
    }

    static EM_BOOL on_open(int, const EmscriptenWebSocketOpenEvent*, void* user) {
        auto* self = static_cast<WebClientTransport*>(user);
        if (self->state_ != State::CONNECTING) return EM_TRUE;
        self->state_ = State::OPEN;
        self->push(TransportEventType::OPENED);
        return EM_TRUE;
    }

    static EM_BOOL on_message(int, const EmscriptenWebSocketMessageEvent* event, void* user) {
        auto* self = static_cast<WebClientTransport*>(user);
        if (self->state_ != State::OPEN) return EM_TRUE;
        size_t size = event->numBytes;
        // A text frame arrives with a terminating zero that is not part of the message.
        if (event->isText && size > 0) --size;
        if (size > self->limits_.hard_message_bytes) {
            log_warn("[net] the server sent a message of more than {} bytes; closed",
                     self->limits_.hard_message_bytes);
            self->push(TransportEventType::OVERSIZED, {}, size);
            self->lose();
        } else if (size > self->limits_.max_message_bytes) {
            self->push(TransportEventType::OVERSIZED, {}, size);
        } else {
            self->push(TransportEventType::MESSAGE,
                       std::string(reinterpret_cast<const char*>(event->data), size), size);
        }
        return EM_TRUE;
    }

    // The browser says nothing about why; its close event follows and tells the outcome.
    static EM_BOOL on_error(int, const EmscriptenWebSocketErrorEvent*, void*) { return EM_TRUE; }

    static EM_BOOL on_close(int, const EmscriptenWebSocketCloseEvent* event, void* user) {
        auto* self = static_cast<WebClientTransport*>(user);
        if (self->state_ == State::DONE) return EM_TRUE;
        const bool was_open = self->state_ == State::OPEN;
        if (!was_open) log_warn("[net] the connection could not be made (code {})", event->code);
        self->release();
        self->push(was_open ? TransportEventType::CLOSED : TransportEventType::FAILED);
        return EM_TRUE;
    }

    TransportLimits limits_;
    State state_ = State::CONNECTING;
    int socket_ = 0;
    double started_ = 0;  // milliseconds, the page's clock
    std::deque<TransportEvent> events_;
};

}  // namespace

TransportResult listen_websocket(const std::string&, uint16_t, const TransportLimits&) {
    return TransportResult{nullptr, NetError::UNAVAILABLE};
}

TransportResult connect_websocket(const std::string& url, const TransportLimits& limits) {
    if (!parse_websocket_url(url)) return TransportResult{nullptr, NetError::INVALID_ADDRESS};
    auto transport = std::make_unique<WebClientTransport>(limits);
    transport->connect(url);
    return TransportResult{std::move(transport), NetError::OK};
}

}  // namespace engine
