// The web server's reading of a request head: the bytes a browser (or anything else on the network) sent,
// taken apart into the one thing the server uses, a safe path under its web root, or the error to answer.
// Pure text work, no sockets or files, so that any byte sequence can be thrown at it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vostrel {

constexpr size_t WEB_HEAD_CAP = 8192;

enum class WebHeadStatus {
    INCOMPLETE,  // no blank line yet and still within the cap: wait for more bytes
    FILE,        // a GET of a path that may be looked up under the root
    ERROR,       // answer with the code
};

struct WebHead {
    WebHeadStatus status = WebHeadStatus::INCOMPLETE;
    int code = 0;      // ERROR: 400 or 405
    std::string path;  // FILE: begins with "/", decoded, free of "..", "\\", ":" and control bytes
};

// Reads the head received so far. Only the request line counts; headers and any body are ignored. A head
// that has not ended within WEB_HEAD_CAP bytes is answered 400 as soon as the cap is passed.
WebHead parse_web_head(std::string_view received);

// Percent-decodes once; false on an escape that is not "%" and two hex digits.
bool uri_decode(std::string_view text, std::string& out);

// The Content-Type for a path by its extension, lower-cased.
std::string_view web_mime_type(std::string_view path);

// The two kinds of answer, byte for byte.
std::string web_ok_head(std::string_view content_type, unsigned long long length);
std::string web_error_response(int code);
const char* web_reason(int code);

}  // namespace vostrel
