#include "engine/net/websocket_url.hpp"

#include <cctype>

#include <fmt/format.h>

namespace engine {

namespace {

// The prefix must be given in lower case, since only the text's characters are folded.
bool starts_with_nocase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Host names go into the Host header and the TLS name check: letters, digits, '-', '.', '_' only.
bool is_host_name(const std::string& host) {
    // 253 characters is the longest a DNS name can be in text form.
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool is_ipv6_literal(const std::string& host) {
    if (host.empty() || host.size() > 45) return false;
    for (char c : host) {
        const bool ok = std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The request target goes into the request line: printable ASCII without blanks.
bool is_target(const std::string& target) {
    for (char c : target) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false;
    }
    return true;
}

}  // namespace

std::optional<WebSocketUrl> parse_websocket_url(const std::string& url) {
    WebSocketUrl out;
    size_t pos = 0;
    if (starts_with_nocase(url, "wss://")) {
        out.secure = true;
        pos = 6;
    } else if (starts_with_nocase(url, "ws://")) {
        pos = 5;
    } else {
        return std::nullopt;
    }
    size_t authority_end = url.find_first_of("/?#", pos);
    if (authority_end == std::string::npos) authority_end = url.size();
    const std::string authority = url.substr(pos, authority_end - pos);

    std::string port_text;
    // An IPv6 address contains colons itself, so only the brackets tell where it ends and a port
    // begins. For "[::1]:9000" close is 4, the host is "::1" and the rest is ":9000".
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        out.host = authority.substr(1, close - 1);
        if (!is_ipv6_literal(out.host)) return std::nullopt;
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return std::nullopt;
            port_text = rest.substr(1);
            if (port_text.empty()) return std::nullopt;
        }
    } else {
        // Without a colon, substr takes the whole authority. A second colon would land in
        // port_text and fail the digit check below.
        const size_t colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            port_text = authority.substr(colon + 1);
            if (port_text.empty()) return std::nullopt;
        }
        if (!is_host_name(out.host)) return std::nullopt;
    }

    out.port = out.secure ? 443 : 80;
    if (!port_text.empty()) {
        // Five digits reach at most 99999, so value cannot overflow before the range check.
        if (port_text.size() > 5) return std::nullopt;
        unsigned value = 0;
        for (char c : port_text) {
            if (std::isdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) return std::nullopt;
        out.port = static_cast<uint16_t>(value);
    }

    std::string target = url.substr(authority_end);
    // The fragment is cut before the character check, so its contents cannot make a URL fail.
    const size_t hash = target.find('#');
    if (hash != std::string::npos) target.erase(hash);
    if (target.empty() || target[0] != '/') target.insert(target.begin(), '/');
    if (!is_target(target)) return std::nullopt;
    out.target = target;

    const bool bracketed = out.host.find(':') != std::string::npos;
    out.host_header = bracketed ? fmt::format("[{}]", out.host) : out.host;
    if (!port_text.empty()) out.host_header += fmt::format(":{}", out.port);
    return out;
}

}  // namespace engine
