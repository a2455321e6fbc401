// A ws:// or wss:// URL taken apart for connecting: scheme, host, port and the request target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct WebSocketUrl {
    bool secure = false;       // wss://
    std::string host;          // without the brackets of an IPv6 literal
    uint16_t port = 0;         // the URL's, else 80 for ws and 443 for wss
    std::string target = "/";  // path and query, always starting with '/'
    std::string host_header;   // host[:port] as the Host header carries it
};

// Nullopt for anything but ws:// or wss:// with a host, an optional port 1..65535 and an optional path.
std::optional<WebSocketUrl> parse_websocket_url(const std::string& url);

}  // namespace engine
