// The web server's request head parser, which reads whatever any device on the local network sends: every
// byte sequence is answered or waited on, and a path it lets through can only name a file under the root.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "game/battle/web_request.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::bytes_text(data, size);
    const vostrel::WebHead head = vostrel::parse_web_head(bytes);
    switch (head.status) {
        case vostrel::WebHeadStatus::INCOMPLETE:
            fuzz::require(size <= vostrel::WEB_HEAD_CAP, "a head past the cap still waited on");
            fuzz::require(bytes.substr(0, vostrel::WEB_HEAD_CAP).find("\r\n\r\n") == std::string_view::npos,
                          "a complete head waited on");
            break;
        case vostrel::WebHeadStatus::ERROR:
            fuzz::require(head.code == 400 || head.code == 405, "an error other than 400 or 405");
            fuzz::require(head.path.empty(), "an error with a path");
            break;
        case vostrel::WebHeadStatus::FILE: {
            fuzz::note(head.path);
            fuzz::require(bytes.substr(0, 4) == "GET ", "a file for a request that is not a GET");
            fuzz::require(!head.path.empty() && head.path[0] == '/', "a path that does not start with '/'");
            fuzz::require(head.path.find("..") == std::string::npos, "a path with \"..\"");
            fuzz::require(head.path.find('\\') == std::string::npos, "a path with a backslash");
            fuzz::require(head.path.find(':') == std::string::npos, "a path with ':'");
            for (const char c : head.path)
                fuzz::require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a control byte in a path");
            fuzz::require(!vostrel::web_mime_type(head.path).empty(), "a path without a content type");
            break;
        }
    }
    // Decoding alone: never more bytes out than in, and only "%" with two hex digits is an escape.
    std::string decoded;
    if (vostrel::uri_decode(bytes, decoded)) fuzz::require(decoded.size() <= size, "decoding grew the text");
    return 0;
}
