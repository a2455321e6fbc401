/*
 * Runs a real WebHost on a loopback port and checks its answers byte for byte, along with its
 * limits on head size, bytes per frame, time and connections. Host and client share one thread, so
 * the tests alternate host->poll() with Browser::drain() until the stream ends. The fixture builds
 * files both inside and outside the served root, catches log lines, and installs a fake clock so
 * that timeouts pass without waiting. The last test checks content types without a server.
 */
#include "game/battle/web_host.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/net/net_error.hpp"
#include "game/battle/web_request.hpp"

namespace vostrel {
namespace {

namespace fs = std::filesystem;

// A browser's end: a loopback socket that sends what the test says and reads whatever has arrived.
class Browser {
public:
    // Connects while the socket still blocks; the system completes this from the listening queue
    // before the host has polled. In non-blocking mode connect could return unfinished and be
    // taken for a failure.
    explicit Browser(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) closed_ = true;
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
    }
    ~Browser() {
        if (fd_ >= 0) ::close(fd_);
    }
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // The bytes must fit in the socket buffers: on EAGAIN this loops until there is room, and the
    // host, polled from the same thread, reads nothing meanwhile. MSG_NOSIGNAL makes a write to a
    // closed connection an error that ends the send, where SIGPIPE would end the test program.
    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN) return;
            if (sent > 0) bytes.remove_prefix(static_cast<size_t>(sent));
        }
    }
    // Everything that has arrived by now (after a short wait for the loopback to deliver).
    std::string drain() {
        std::string got;
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, 5);
        char buffer[65536];
        while (!closed_) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                got.append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                closed_ = true;  // the end of the stream, or a reset
            } else {
                break;
            }
        }
        received_ += got;
        return got;
    }
    // Goes true in drain(), or in the constructor if connecting failed, so a close by the host is
    // not seen until the next drain().
    bool closed() const { return closed_; }
    const std::string& received() const { return received_; }

private:
    int fd_ = -1;
    bool closed_ = false;
    std::string received_;
};

std::string ok(std::string_view type, std::string_view body) {
    return web_ok_head(type, body.size()) + std::string(body);
}

// The order in SetUp matters: the files and the log sink are in place before start(), which is why
// the serving line is log[0]. Port 0 lets the system choose a free port, read back through
// host->port().
struct WebHostFixture : ::testing::Test {
    void SetUp() override {
        base = fs::temp_directory_path() / ("web_host_test_" + std::to_string(::getpid()));
        fs::remove_all(base);
        root = base / "web_build";
        fs::create_directories(root / "sub");
        write(root / "index.html", "<h1>Vostrel</h1>");
        write(root / "a.PNG", "\x89PNG");
        write(root / "x.unknown", "??");
        // The length is given because the first byte is zero; without it the string would end
        // there and the file would be empty.
        write(root / "app.wasm", std::string("\0asm", 4));
        write(root / "empty.txt", "");
        // Lies beside the root, not in it. Both outside files contain TOPSECRET, so finding that
        // in a response means something from outside was served.
        write(base / "secret", "TOPSECRET");
        fs::create_directories(base / "etc");
        write(base / "etc" / "passwd", "TOPSECRET root:x:0:0");
        fs::create_symlink(base / "secret", root / "leak");
        fs::create_directory_symlink(base / "etc", root / "etc_link");

        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        WebHostSettings settings;
        settings.port = 0;
        settings.bind_address = "127.0.0.1";
        settings.root = root.string();
        settings.max_connections_per_address = 4;
        host = std::make_unique<WebHost>(settings);
        ASSERT_EQ(host->start(), engine::NetError::OK);
    }
    void TearDown() override {
        // The host goes first so that whatever it logs while closing still has a sink; the sink
        // must go before the fixture does, because it holds this.
        host.reset();
        engine::set_log_sink(nullptr);
        fs::remove_all(base);
    }
    static void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // One request on a fresh connection, the server polled until the browser has seen the end.
    std::string fetch(std::string_view request, int max_frames = 200) {
        // Each frame waits at most 5 ms in drain(), so the default of 200 frames gives up after
        // about a second.
        Browser browser(host->port());
        browser.send(request);
        for (int frame = 0; frame < max_frames && !browser.closed(); ++frame) {
            host->poll();
            browser.drain();
        }
        EXPECT_TRUE(browser.closed()) << request;
        return browser.received();
    }

    engine::FakeClock fake_clock;
    engine::ScopedClock scoped_clock{fake_clock};
    fs::path base, root;
    std::vector<std::string> log;
    std::unique_ptr<WebHost> host;
};

TEST_F(WebHostFixture, AnswersEachRequestWithTheExactBytes) {
    const std::string bad = web_error_response(400), missing = web_error_response(404),
                      not_allowed = web_error_response(405);
    // Spelled out in full, so the table below does not merely compare the host with its own helper
    // functions.
    EXPECT_EQ(bad, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(web_ok_head("image/png", 4),
              "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 4\r\nCache-Control: no-cache\r\n"
              "Connection: close\r\n\r\n");
    struct Case {
        // The full request line, with method and version; the loop adds the line end, a Host
        // header and the blank line.
        std::string target;
        std::string want;
    };
    // 400 is for a path refused as written, 404 for a well-formed one that names no file inside
    // the root, and 405 for a line that is not a complete GET, which includes "get" and a missing
    // version.
    const Case cases[] = {
        {"GET / HTTP/1.1", ok("text/html; charset=utf-8", "<h1>Vostrel</h1>")},
        {"GET /?x=1 HTTP/1.1", ok("text/html; charset=utf-8", "<h1>Vostrel</h1>")},
        {"GET /index.html HTTP/1.1", ok("text/html; charset=utf-8", "<h1>Vostrel</h1>")},
        {"GET /a.PNG HTTP/1.1", ok("image/png", "\x89PNG")},
        {"GET /x.unknown HTTP/1.1", ok("application/octet-stream", "??")},
        {"GET /app.wasm HTTP/1.1", ok("application/wasm", std::string("\0asm", 4))},
        {"GET /empty.txt HTTP/1.1", ok("application/octet-stream", "")},
        {"GET /%61.PNG HTTP/1.1", ok("image/png", "\x89PNG")},
        // Unsafe paths.
        {"GET /%2e%2e/secret HTTP/1.1", bad},
        {"GET /..\\secret HTTP/1.1", bad},
        {"GET /a\\x HTTP/1.1", bad},
        {"GET /c:x HTTP/1.1", bad},
        {"GET /%00 HTTP/1.1", bad},
        {"GET /index.html%00.png HTTP/1.1", bad},
        {"GET /%zz HTTP/1.1", bad},
        {"GET /% HTTP/1.1", bad},
        {"GET /%4 HTTP/1.1", bad},
        {"GET /%0d%0a HTTP/1.1", bad},
        {"GET /%7f HTTP/1.1", bad},
        {"GET index.html HTTP/1.1", bad},
        {"GET  / HTTP/1.1", bad},  // a double blank: the path is the empty part
        // Nothing there, or nothing under the root.
        {"GET /missing HTTP/1.1", missing},
        {"GET /sub HTTP/1.1", missing},
        {"GET /sub/ HTTP/1.1", missing},
        {"GET /etc/passwd HTTP/1.1", missing},
        {"GET //etc/passwd HTTP/1.1", missing},
        {"GET /leak HTTP/1.1", missing},
        {"GET /etc_link/passwd HTTP/1.1", missing},
        {"GET /%252e%252e/secret HTTP/1.1", missing},  // decoded once: the literal name "%2e%2e"
        // Not a GET.
        {"POST / HTTP/1.1", not_allowed},
        {"HEAD / HTTP/1.1", not_allowed},
        {"get / HTTP/1.1", not_allowed},
        {"GET /", not_allowed},
        {"", not_allowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string got = fetch(c.target + "\r\nHost: x\r\n\r\n");
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(got.find("TOPSECRET"), std::string::npos);
    }
    host->poll();  // the last one's close is seen on the next frame
    EXPECT_EQ(host->connection_count(), 0u);
}

TEST_F(WebHostFixture, AHeadPastTheCapIsRefusedAsSoonAsItArrives) {
    Browser browser(host->port());
    browser.send("GET /" + std::string(WebHost::HEAD_CAP - 5, 'a'));  // exactly the cap, no blank line
    for (int frame = 0; frame < 5; ++frame) host->poll();
    EXPECT_EQ(browser.drain(), "");
    browser.send("b");  // one byte past it
    for (int frame = 0; frame < 5 && browser.received().empty(); ++frame) {
        host->poll();
        browser.drain();
    }
    EXPECT_EQ(browser.received(), web_error_response(400));
    // A head of exactly the cap with its blank line is fine.
    const std::string path = "/" + std::string(100, 'q');
    // 119 bytes so far, so HEAD_CAP - 123 filler letters and the four closing bytes make exactly
    // the cap. A 404 shows that the head was parsed; a refusal for size would be 400.
    const std::string request = "GET " + path + " HTTP/1.1\r\nX: ";
    const std::string full =
        request + std::string(WebHost::HEAD_CAP - request.size() - 4, 'z') + "\r\n\r\n";
    ASSERT_EQ(full.size(), WebHost::HEAD_CAP);
    EXPECT_EQ(fetch(full), web_error_response(404));
}

TEST_F(WebHostFixture, ABigFileStreamsIntactWithinTheBudgetPerFrame) {
    std::string big(5 * 1024 * 1024 + 123, '\0');
    // The i / 7 term stretches the pattern's period from 256 to 1792 bytes, so a repeated or
    // misplaced block of, say, 65536 bytes shows up in the comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    write(root / "big.pck", big);
    Browser browser(host->port());
    browser.send("GET /big.pck HTTP/1.1\r\n\r\n");
    size_t most_in_a_frame = 0;
    int frames = 0;
    while (!browser.closed() && frames < 2000) {
        host->poll();
        ++frames;
        // drain() returns only what is new since the last call, so with one poll() per turn its
        // size measures a frame, head included.
        most_in_a_frame = std::max(most_in_a_frame, browser.drain().size());
    }
    EXPECT_EQ(browser.received(), ok("application/octet-stream", big));
    EXPECT_LE(most_in_a_frame, WebHost::BUDGET);
    EXPECT_GE(frames, 6);
}

TEST_F(WebHostFixture, AClientThatSentABodyStillGetsTheWholeResponse) {
    // Bytes left unread when a socket closes make it a reset, which can cut the response short.
    std::string page(300 * 1024, 'p');
    write(root / "page.html", page);
    const std::string body(20000, 'b');
    // The GET after the body must get no answer: one response is expected, then the end of the
    // stream.
    const std::string got =
        fetch("GET /page.html HTTP/1.1\r\nContent-Length: 20000\r\n\r\n" + body + "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(got, ok("text/html; charset=utf-8", page));
}

TEST_F(WebHostFixture, SilentAndTricklingConnectionsAreClosedInTime) {
    Browser silent(host->port());
    Browser trickle(host->port());
    host->poll();
    ASSERT_EQ(host->connection_count(), 2u);
    bool silent_closed_early = false;
    int64_t trickle_closed_at = -1;
    // Time moves in steps of 100 ms, ending one step past IDLE_MS. The silent browser must still
    // be open at IDLE_MS and closed after that last step.
    for (int64_t ms = 0; ms <= WebHost::IDLE_MS + 100; ms += 100) {
        fake_clock.set_msec_since_start(ms);
        // One byte each second, never a full head. Later bytes do not extend the limit: 1000 +
        // 5000 = 6000 is not yet too late, so the close is seen at the 6100 step.
        if (ms % 1000 == 0 && ms > 0 && !trickle.closed()) trickle.send("G");
        host->poll();
        silent.drain();
        trickle.drain();
        if (silent.closed() && ms <= WebHost::IDLE_MS) silent_closed_early = true;
        if (trickle.closed() && trickle_closed_at < 0) trickle_closed_at = ms;
    }
    EXPECT_FALSE(silent_closed_early);
    EXPECT_TRUE(silent.closed());
    // The trickle's first byte came at 1 s: its head had five seconds from there, far less than the idle time.
    EXPECT_GT(trickle_closed_at, 6000);
    EXPECT_LE(trickle_closed_at, 6100);
    EXPECT_EQ(silent.received() + trickle.received(), "");
    EXPECT_EQ(host->connection_count(), 0u);
}

TEST_F(WebHostFixture, OneAddressCannotHoldEveryConnection) {
    std::vector<std::unique_ptr<Browser>> browsers;
    // All six connect, since the system queues them; the limit of 4 per address shows in the
    // single poll() below, where the host keeps four and closes two.
    for (int i = 0; i < 6; ++i) browsers.push_back(std::make_unique<Browser>(host->port()));
    host->poll();
    EXPECT_EQ(host->connection_count(), 4u);
    int refused = 0;
    for (auto& browser : browsers) {
        browser->drain();
        if (browser->closed()) ++refused;
    }
    EXPECT_EQ(refused, 2);
    browsers.clear();
    // The host learns in poll() that the browsers have gone, which frees their places for the
    // fetch below.
    for (int frame = 0; frame < 5; ++frame) host->poll();
    EXPECT_EQ(host->connection_count(), 0u);
    EXPECT_EQ(fetch("GET /a.PNG HTTP/1.1\r\n\r\n"), ok("image/png", "\x89PNG"));
}

TEST_F(WebHostFixture, StartingTwiceListensOnceAndATakenPortIsReported) {
    // A second start() on a listening host returns OK and adds no second line to the log.
    EXPECT_EQ(host->start(), engine::NetError::OK);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "[web] serving " + root.string() + " on port " + std::to_string(host->port()));
    EXPECT_EQ(log.size(), 1u);
    WebHostSettings settings;
    settings.port = host->port();
    settings.bind_address = "127.0.0.1";
    WebHost second(settings);
    EXPECT_EQ(second.start(), engine::NetError::CANT_LISTEN);
    EXPECT_EQ(log.back(), "[web] listen failed: 2");
    EXPECT_FALSE(second.is_listening());
}

TEST(WebRequest, ContentTypesByLowerCasedExtension) {
    struct Case {
        const char* path;
        const char* type;
    };
    // The extension comes from the last path segment, so /dir.html/noext has none, and an absent
    // or unknown one falls back to application/octet-stream.
    const Case cases[] = {
        {"/index.html", "text/html; charset=utf-8"}, {"/x/app.JS", "text/javascript"},
        {"/g.wasm", "application/wasm"},              {"/g.pck", "application/octet-stream"},
        {"/i.Png", "image/png"},                      {"/favicon.ico", "image/x-icon"},
        {"/s.svg", "image/svg+xml"},                  {"/m.json", "application/json"},
        {"/game.data", "application/octet-stream"},   {"/noext", "application/octet-stream"},
        {"/dir.html/noext", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(web_mime_type(c.path), c.type);
    }
}

}  // namespace
}  // namespace vostrel
