// The WebSocket URL parser (a server address typed by a player or passed in a page address): any text is
// taken apart or refused, and what is taken apart is what the connection needs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/net/websocket_url.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<engine::WebSocketUrl> url = engine::parse_websocket_url(std::string(fuzz::bytes_text(data, size)));
    if (!url) return 0;
    fuzz::require(!url->host.empty(), "a URL without a host");
    fuzz::require(url->port != 0, "a URL with port 0");
    fuzz::require(!url->target.empty() && url->target[0] == '/', "a request target that does not start with '/'");
    fuzz::require(url->host_header.find(url->host) != std::string::npos, "a Host header without the host");
    for (const char c : url->host + url->target + url->host_header)
        fuzz::require(c != '\r' && c != '\n' && c != '\0', "a line break or NUL in what goes into the request");
    return 0;
}
