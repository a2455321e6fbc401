/*
 * Checks parse_websocket_url from two sides: URLs that must yield the parts needed to open a
 * connection, and strings that must yield nothing. Refusal is reported through an empty optional.
 * The table rows run under SCOPED_TRACE, so a failure names the URL it came from.
 */
#include "engine/net/websocket_url.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(WebSocketUrl, TakesApartWhatJoiningProduces) {
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        uint16_t port;
        const char* target;
        const char* host_header;
    };
    const Case cases[] = {
        {"ws://192.168.1.20:9777", false, "192.168.1.20", 9777, "/", "192.168.1.20:9777"},
        {"wss://match.example.org/ws", true, "match.example.org", 443, "/ws", "match.example.org"},
        {"ws://localhost", false, "localhost", 80, "/", "localhost"},
        {"WSS://Host.Example:8443/a/b?x=1#frag", true, "Host.Example", 8443, "/a/b?x=1", "Host.Example:8443"},
        {"ws://[::1]:9777/ws", false, "::1", 9777, "/ws", "[::1]:9777"},
        {"ws://host?room=2", false, "host", 80, "/?room=2", "host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto url = parse_websocket_url(c.url);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->secure, c.secure);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
        EXPECT_EQ(url->host_header, c.host_header);
    }
}

TEST(WebSocketUrl, RefusesWhatCouldNotBeConnectedTo) {
    // Ports 0 and 65536 lie just outside the usable range of 1 to 65535.
    const char* cases[] = {
        "",
        "192.168.1.20",
        "http://host/",
        "ws://",
        "ws://:9777",
        "ws://host:",
        "ws://host:0",
        "ws://host:65536",
        "ws://host:97x7",
        "ws://user@host/",
        "ws://ho st/",
        "ws://host\r\nX-Evil: 1/",  // would end up in the Host header
        "ws://host/a b",            // would end up in the request line
        "ws://[::1/",
        "ws://[::1]x/",
    };
    for (const char* url : cases) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(parse_websocket_url(url).has_value());
    }
}

}  // namespace
}  // namespace engine
