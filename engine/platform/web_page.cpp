/*
 * Runs scripts in the hosting web page and brings their results back as strings; in builds without
 * Emscripten there is no page and the results are empty. An evaluation takes two calls into
 * JavaScript: the first runs the script and answers the result's length, the second copies the
 * text into a buffer of that size. The location helpers are small scripts run this way.
 */
#include "engine/platform/web_page.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The value of the last evaluated script waits on the module object until C++ has room for it.
EM_JS(int, vostrel_page_eval_begin, (const char* script), {
    var text = "";
    try {
        // Calling eval indirectly runs the script in the global scope, so it can't see or change
        // the local variables here.
        var value = (0, eval)(UTF8ToString(script));
        // A script without a value gives the empty string, just like one that answers "".
        if (value !== undefined && value !== null) text = String(value);
    } catch (error) {
        Module.vostrelEvalResult = String(error);
        // A length can't be negative, so -1 marks failure apart from an empty result.
        return -1;
    }
    Module.vostrelEvalResult = text;
    return lengthBytesUTF8(text);
});

// size counts the terminating zero that stringToUTF8 writes.
EM_JS(void, vostrel_page_eval_take, (char* out, int size), {
    stringToUTF8(Module.vostrelEvalResult, out, size);
    Module.vostrelEvalResult = "";
});
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

bool has_web_page() { return true; }

std::string page_eval(const std::string& script) {
    const int length = vostrel_page_eval_begin(script.c_str());
    // One byte more than the text for that zero: "https:" has 6 bytes and gets a buffer of 7.
    std::string text(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
    // Must follow its begin call directly, as the module object holds a single result that the
    // next evaluation overwrites.
    vostrel_page_eval_take(text.data(), static_cast<int>(text.size()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    if (length < 0) {
        log_warn("[web] page script failed: {}", text);
        return {};
    }
    return text;
}

#else

bool has_web_page() { return false; }

std::string page_eval(const std::string&) { return {}; }

#endif

std::string page_query_string() {
    std::string search = page_eval("location.search");
    // A non-empty location.search starts with '?': "?level=2" becomes "level=2". Percent escapes
    // are left as they are.
    if (!search.empty() && search.front() == '?') search.erase(0, 1);
    return search;
}

std::string page_protocol() { return page_eval("location.protocol"); }

std::string page_host_name() { return page_eval("location.hostname"); }

// The result includes its surrounding quotes, so it can be placed in a script for page_eval() as
// it stands.
std::string js_string_literal(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Other control characters as escapes; UTF-8 passes as it is (strings hold any code point).
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20) out += fmt::format("\\u{:04x}", static_cast<int>(byte));
                else out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace engine
