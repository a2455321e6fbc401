/*
 * Turns the raw bytes of a request into a WebHead and formats the text of the replies.
 * parse_web_head() keeps nothing between calls and starts again from the first byte each time, so
 * the caller passes everything received so far. It finds the end of the head, splits the request
 * line, cuts the query, decodes the target and only then checks the path, so the checks see the
 * text that will be used as a file name.
 */
#include "game/battle/web_request.hpp"

#include <fmt/format.h>

namespace vostrel {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

WebHead error_head(int code) {
    WebHead head;
    head.status = WebHeadStatus::ERROR;
    head.code = code;
    return head;
}

// The request line split at every single blank, as "a  b" gives "a", "", "b".
size_t split_parts(std::string_view line, std::string_view (&parts)[3]) {
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t blank = line.find(' ', start);
        const std::string_view part =
            line.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
        // Parts past the third are counted but not kept: "GET /a b HTTP/1.1" counts four and its
        // target is "/a".
        if (count < 3) parts[count] = part;
        ++count;
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    return count;
}

}  // namespace

bool uri_decode(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return false;  // "%" or "%4" at the end
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0) return false;
        // "%2F" gives 2 * 16 + 15 = 47, a slash.
        out.push_back(static_cast<char>(high * 16 + low));
        // Decoded text is not scanned again, so "%252e" ends as "%2e".
        i += 2;
    }
    return true;
}

WebHead parse_web_head(std::string_view received) {
    // The head ends at its blank line; one that has not ended within the cap is too long.
    const std::string_view window = received.substr(0, WEB_HEAD_CAP);
    const size_t end = window.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // Exactly 8192 bytes without a blank line still wait for more; 8193 are refused.
        if (received.size() > WEB_HEAD_CAP) return error_head(400);
        return {};
    }
    const std::string_view head = received.substr(0, end);
    const std::string_view line = head.substr(0, head.find("\r\n"));
    std::string_view parts[3];
    // The method is compared by case, so "get" is a 405 too, as is a line with fewer than two
    // blanks. The third part is not looked at.
    if (split_parts(line, parts) < 3 || parts[0] != "GET") return error_head(405);

    // Cut before decoding, so an escaped "%3F" stays part of the name.
    const std::string_view target = parts[1].substr(0, parts[1].find('?'));
    std::string path;
    if (!uri_decode(target, path)) return error_head(400);
    if (path.empty() || path[0] != '/') return error_head(400);
    // "/%2e%2e/x" is caught here because it is already decoded. Two dots are refused anywhere,
    // even in "/a..b".
    if (path.find("..") != std::string::npos || path.find('\\') != std::string::npos ||
        path.find(':') != std::string::npos)
        return error_head(400);
    // A NUL would cut the name short in a file call, a line break could split a log line.
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return error_head(400);
    if (path == "/") path = "/index.html";

    WebHead result;
    result.status = WebHeadStatus::FILE;
    result.path = std::move(path);
    return result;
}

std::string_view web_mime_type(std::string_view path) {
    // Only the last name is searched for a dot, so "/v1.2/readme" has no extension.
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    std::string extension(name.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    struct Entry {
        std::string_view extension, type;
    };
    static constexpr Entry MIME[] = {
        {"html", "text/html; charset=utf-8"}, {"js", "text/javascript"},
        {"wasm", "application/wasm"},          {"pck", "application/octet-stream"},
        {"png", "image/png"},                  {"ico", "image/x-icon"},
        {"svg", "image/svg+xml"},              {"json", "application/json"},
    };
    for (const Entry& entry : MIME)
        if (entry.extension == extension) return entry.type;
    return "application/octet-stream";
}

const char* web_reason(int code) {
    switch (code) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        default: return "Internal Server Error";
    }
}

// length has to be the body's exact size, as the client takes that many bytes for the body.
std::string web_ok_head(std::string_view content_type, unsigned long long length) {
    return fmt::format(
        "HTTP/1.1 200 OK\r\nContent-Type: {}\r\nContent-Length: {}\r\nCache-Control: no-cache\r\n"
        "Connection: close\r\n\r\n",
        content_type, length);
}

std::string web_error_response(int code) {
    // The empty body still gets a Content-Length of 0, which tells the client that nothing
    // follows.
    const std::string body;
    return fmt::format("HTTP/1.1 {} {}\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}", code,
                       web_reason(code), body.size(), body);
}

}  // namespace vostrel
