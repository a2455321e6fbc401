/*
 * Moves each connection through reading, sending and lingering, one step per frame, and holds its
 * whole state in WebConnection. start() has to succeed first, since poll() returns at once without
 * a listening server. In poll(), read_request() gathers the head until parse_web_head() gives a
 * path or an error code, and open_file() or answer_error() then queues the reply in pending.
 * write_some() drains pending, refills it from the open file and ends by setting linger_until,
 * after which only linger() touches the connection. The socket is closed and the entry erased in
 * poll() alone, on Step::DROP; connections over the address limit never get that far.
 */
#include "game/battle/web_host.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/net/tcp_server.hpp"
#include "game/battle/web_request.hpp"

#ifndef VOSTREL_SOURCE_WEB_BUILD
#define VOSTREL_SOURCE_WEB_BUILD "web_build"
#endif

namespace vostrel {

namespace fs = std::filesystem;

namespace {

// Whether path lies strictly inside folder (both canonical).
bool lies_under(const std::string& path, const std::string& folder) {
    // Without this test an empty folder would become the prefix "/", which every absolute path
    // matches.
    if (folder.empty()) return false;
    // The closing slash keeps "/srv/web_old/a" from passing as part of "/srv/web".
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// The source must give up its FILE pointer, because its destructor closes whatever it still holds.
WebConnection::WebConnection(WebConnection&& other) noexcept
    : peer(std::move(other.peer)),
      address(std::move(other.address)),
      buf(std::move(other.buf)),
      pending(std::move(other.pending)),
      file(std::exchange(other.file, nullptr)),
      last_ms(other.last_ms),
      first_byte_ms(other.first_byte_ms),
      answered(other.answered),
      linger_until(other.linger_until) {}

WebConnection& WebConnection::operator=(WebConnection&& other) noexcept {
    if (this == &other) return *this;
    // The file held so far is closed before the other's is taken over, or its handle would leak.
    // The erase in poll() shifts later connections down through this operator.
    close_file();
    peer = std::move(other.peer);
    address = std::move(other.address);
    buf = std::move(other.buf);
    pending = std::move(other.pending);
    file = std::exchange(other.file, nullptr);
    last_ms = other.last_ms;
    first_byte_ms = other.first_byte_ms;
    answered = other.answered;
    linger_until = other.linger_until;
    return *this;
}

WebConnection::~WebConnection() {
    close_file();
}

// Clearing the pointer makes a second call harmless: write_some() closes the file and the
// destructor calls this again.
void WebConnection::close_file() {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
}

std::string default_web_root() {
    std::error_code error;
    // Where this link cannot be read, the folder compiled in is used.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path beside = program.parent_path() / "web_build";
        if (fs::is_directory(beside, error)) return beside.string();
    }
    return VOSTREL_SOURCE_WEB_BUILD;
}

WebHost::WebHost(WebHostSettings settings) : Node("WebHost"), settings_(std::move(settings)) {
    // Trailing slashes are then cut because open_file() appends a path that begins with one:
    // "/srv/web//" becomes "/srv/web", while "/" alone stays.
    root_ = settings_.root.empty() ? default_web_root() : settings_.root;
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    // It serves whether or not the game is paused.
    set_process_mode(engine::ProcessMode::ALWAYS);
}

WebHost::~WebHost() = default;

bool WebHost::is_listening() const {
    return server_ != nullptr && server_->is_listening();
}

uint16_t WebHost::port() const {
    return is_listening() ? server_->port() : 0;
}

engine::NetError WebHost::start() {
    if (is_listening()) return engine::NetError::OK;
    auto server = std::make_unique<engine::TcpServer>();
    const engine::NetError error = server->listen(settings_.port, settings_.bind_address);
    // On failure server_ is left as it was, so start() can be tried again.
    if (error != engine::NetError::OK) {
        engine::log_warn("[web] listen failed: {}", static_cast<int>(error));
        return error;
    }
    server_ = std::move(server);
    std::error_code fs_error;
    const fs::path canonical = fs::canonical(root_, fs_error);
    // The root is resolved once, here. If that fails the server still runs, but lies_under()
    // refuses every path and each file request is answered 404.
    canonical_root_ = fs_error ? std::string() : canonical.string();
    engine::log_info("[web] serving {} on port {}", root_, server_->port());
    return engine::NetError::OK;
}

void WebHost::process(double delta) {
    (void)delta;
    poll();
}

void WebHost::poll() {
    if (!is_listening()) return;
    const int64_t now = engine::clock().msec_since_start();
    accept_all(now);
    // Going backwards, an erase at i shifts only entries already handled in this pass.
    for (size_t i = conns_.size(); i-- > 0;) {
        WebConnection& conn = conns_[i];
        Step step = Step::KEEP;
        const bool open = conn.peer->poll() == engine::TcpStream::Status::CONNECTED;
        // A lingering connection is past the idle and head limits; only its own end time counts.
        if (conn.linger_until >= 0) {
            step = open ? linger(conn, now) : Step::DROP;
        } else if (!open || now - conn.last_ms > IDLE_MS) {
            // last_ms moves when a head is complete and when the socket takes bytes, so a client
            // that stops reading also ends here.
            step = Step::DROP;
        } else if (!conn.answered && conn.first_byte_ms >= 0 &&
                   now - conn.first_byte_ms > settings_.head_deadline_ms) {
            // With the default 5000, a head begun at 2000 is dropped by the first poll after 7000.
            step = Step::DROP;
        } else {
            // A head completed here is answered in the same pass, since the next line sees the
            // pending bytes it queued.
            if (conn.file == nullptr && conn.pending.empty() && !conn.answered) read_request(conn, now);
            if (!conn.pending.empty() || conn.file != nullptr) step = write_some(conn, now);
        }
        if (step == Step::DROP) {
            // conn refers into conns_, so it must not be used after the erase.
            conn.peer->disconnect();
            conns_.erase(conns_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void WebHost::accept_all(int64_t now) {
    while (std::unique_ptr<engine::TcpStream> stream = server_->take_connection()) {
        std::string address = stream->remote_address();
        // Lingering connections count too. A limit of 2 admits two and closes the third.
        const auto same = std::count_if(conns_.begin(), conns_.end(),
                                        [&](const WebConnection& c) { return c.address == address; });
        if (same >= settings_.max_connections_per_address) {
            stream->disconnect();
            continue;
        }
        stream->set_no_delay(true);
        WebConnection conn;
        conn.peer = std::move(stream);
        conn.address = std::move(address);
        // Left at 0, the connection would look idle as soon as the clock had passed IDLE_MS.
        conn.last_ms = now;
        conns_.push_back(std::move(conn));
    }
}

void WebHost::read_request(WebConnection& conn, int64_t now) {
    // Never more than one byte past the cap is kept: that is enough to know the head is too long.
    const size_t room = HEAD_CAP + 1 - std::min(conn.buf.size(), HEAD_CAP + 1);
    // With 8000 bytes held, room is 193. HEAD_CAP must not be smaller than WEB_HEAD_CAP, or the
    // parser would wait for ever for a byte past its cap.
    if (room > 0) {
        const long got = conn.peer->read(conn.buf, room);
        if (got <= 0) return;  // nothing yet, or the stream ended: the next poll sees which
        if (conn.first_byte_ms < 0) conn.first_byte_ms = now;
    }
    const WebHead head = parse_web_head(conn.buf);
    switch (head.status) {
        case WebHeadStatus::INCOMPLETE: return;
        case WebHeadStatus::ERROR:
            // A head past the cap does not renew the idle time.
            if (conn.buf.size() <= HEAD_CAP) conn.last_ms = now;
            answer_error(conn, head.code);
            return;
        case WebHeadStatus::FILE:
            conn.last_ms = now;
            open_file(conn, head.path);
            return;
    }
}

void WebHost::answer_error(WebConnection& conn, int code) {
    // With no file left, write_some() finishes once the error text is out.
    conn.close_file();
    conn.pending = web_error_response(code);
    conn.buf.clear();
    conn.answered = true;
}

void WebHost::open_file(WebConnection& conn, const std::string& path) {
    // Joined as text: a path object would let a second absolute part replace the root.
    const std::string joined = root_ + path;
    std::error_code error;
    // Folders fail this test as well, so "/sub/" is a 404; only "/" is turned into an index page.
    if (!fs::is_regular_file(joined, error)) return answer_error(conn, 404);
    // A link inside the root may point anywhere; only what resolves to a file under the root is served.
    const fs::path canonical = fs::canonical(joined, error);
    if (error || !lies_under(canonical.string(), canonical_root_)) return answer_error(conn, 404);
    const uintmax_t size = fs::file_size(canonical, error);
    if (error) return answer_error(conn, 500);
    std::FILE* file = std::fopen(canonical.c_str(), "rb");
    if (file == nullptr) return answer_error(conn, 500);
    conn.buf.clear();
    conn.file = file;
    // The type follows the requested name, not the name a link resolves to.
    conn.pending = web_ok_head(web_mime_type(path), static_cast<unsigned long long>(size));
    conn.answered = true;
}

// A file of 100000 bytes is read as 65536, then 34464, then 0, and the zero marks the end. BUDGET
// allows sixteen full chunks in a frame; the file stays open between frames, which brings poll()
// back here even when pending is empty.
WebHost::Step WebHost::write_some(WebConnection& conn, int64_t now) {
    size_t budget = BUDGET;
    while (budget > 0) {
        if (conn.pending.empty()) {
            size_t got = 0;
            if (conn.file != nullptr) {
                conn.pending.resize(CHUNK);
                got = std::fread(conn.pending.data(), 1, CHUNK, conn.file);
                conn.pending.resize(got);
                // A read error also gives 0 bytes; dropping keeps it from being taken for the end
                // of the file.
                if (got == 0 && std::ferror(conn.file) != 0) return Step::DROP;
            }
            if (got == 0) {
                // Complete: stop sending and let the client read to the end before the socket closes.
                conn.close_file();
                if (settings_.linger_ms <= 0) return Step::DROP;
                conn.peer->shutdown_send();
                conn.linger_until = now + settings_.linger_ms;
                return Step::KEEP;
            }
        }
        const size_t offer = std::min(conn.pending.size(), budget);
        const long taken = conn.peer->write(std::string_view(conn.pending).substr(0, offer));
        if (taken < 0) return Step::DROP;
        if (taken == 0) return Step::KEEP;  // the kernel's buffer is full: next frame
        // The socket may take only part of the offer; the rest stays in front for the next write.
        conn.pending.erase(0, static_cast<size_t>(taken));
        budget -= static_cast<size_t>(taken);
        conn.last_ms = now;
    }
    return Step::KEEP;
}

WebHost::Step WebHost::linger(WebConnection& conn, int64_t now) {
    if (now >= conn.linger_until) return Step::DROP;
    std::string discard;
    // The byte limit keeps a client that goes on sending from holding up the frame, and its data
    // does not extend linger_until.
    for (size_t read = 0; read < BUDGET;) {
        discard.clear();
        const long got = conn.peer->read(discard, CHUNK);
        if (got < 0) return Step::DROP;  // the client closed: it has everything
        if (got == 0) break;
        read += static_cast<size_t>(got);
    }
    return Step::KEEP;
}

}  // namespace vostrel
