/*
 * Builds the output in one left-to-right pass over the format. strf reads each spec into a Spec,
 * with read_count for width and precision, then hands it and the next argument to the formatter
 * for its conversion. The formatters make sign and body apart and leave padding to emit, so one
 * rule covers width and alignment. '*' counts and values share next_arg, so a spec uses up its
 * arguments in the order width, precision, value.
 */
#include "engine/core/format.hpp"

#include <cmath>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr int MAX_WIDTH = 1024;   // a larger width or precision is a mistake, not a layout

// One parsed '%' spec. Width 0 means no padding, precision -1 means none was given (0 is a real
// precision), and conversion 0 means the format ended before a letter.
struct Spec {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    int precision = -1;
    char conversion = 0;
};

// Continuation bytes look like 10xxxxxx, so counting the other bytes counts characters: "é" is C3
// A9 and counts once.
size_t utf8_length(std::string_view text) {
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The first `count` UTF-8 characters of text.
std::string_view utf8_prefix(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t seen = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Stops at the first byte of the character after the last one wanted, so that last one
            // keeps its continuation bytes and is not cut in half.
            if (seen == count) break;
            ++seen;
        }
    }
    return text.substr(0, i);
}

std::string utf8_of(int64_t code) {
    // Surrogates and numbers beyond Unicode have no UTF-8 form and become the replacement
    // character U+FFFD.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    std::string out;
    auto c = static_cast<uint32_t>(code);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Pads `body` (after its sign) to the width: zeros go between the sign and the digits.
void emit(std::string& out, const Spec& spec, std::string_view sign, std::string_view body,
          bool zero_allowed) {
    size_t length = utf8_length(sign) + utf8_length(body);
    size_t pad = spec.width > 0 && static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
    // '-' wins over '0': zeros after the body would change the number.
    if (spec.left) {
        out.append(sign).append(body).append(pad, ' ');
    } else if (spec.zero && zero_allowed) {
        out.append(sign).append(pad, '0').append(body);
    } else {
        out.append(pad, ' ').append(sign).append(body);
    }
}

std::string_view sign_of(bool negative, const Spec& spec) {
    if (negative) return "-";
    if (spec.plus) return "+";
    if (spec.space) return " ";
    return "";
}

void format_integer(std::string& out, const Spec& spec, int64_t value) {
    bool negative = value < 0;
    // Negating as unsigned also works for the lowest int64_t, whose magnitude 9223372036854775808
    // does not fit in int64_t.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits;
    switch (spec.conversion) {
        case 'x': digits = fmt::format("{:x}", magnitude); break;
        case 'X': digits = fmt::format("{:X}", magnitude); break;
        case 'o': digits = fmt::format("{:o}", magnitude); break;
        default: digits = fmt::format("{}", magnitude); break;
    }
    // Precision is the least number of digits: "%6.3d" of -5 gets the body "005", and emit then
    // puts two blanks before "-005".
    if (spec.precision >= 0 && digits.size() < static_cast<size_t>(spec.precision))
        digits.insert(0, spec.precision - digits.size(), '0');
    // As in C, a precision on an integer turns zero padding off.
    emit(out, spec, sign_of(negative, spec), digits, spec.precision < 0);
}

void format_real(std::string& out, const Spec& spec, double value) {
    // signbit sees the minus of -0.0, which value < 0 would miss; the sign bit of a NaN is
    // ignored.
    bool negative = std::signbit(value) && !std::isnan(value);
    double magnitude = std::fabs(value);
    int precision = spec.precision >= 0 ? spec.precision : 6;
    std::string digits;
    if (std::isnan(value)) {
        digits = "nan";
    } else if (std::isinf(value)) {
        digits = "inf";
    } else {
        switch (spec.conversion) {
            case 'f': case 'F': digits = fmt::format("{:.{}f}", magnitude, precision); break;
            case 'e': digits = fmt::format("{:.{}e}", magnitude, precision); break;
            case 'E': digits = fmt::format("{:.{}E}", magnitude, precision); break;
            case 'g': digits = fmt::format("{:.{}g}", magnitude, precision == 0 ? 1 : precision); break;
            default: digits = fmt::format("{:.{}G}", magnitude, precision == 0 ? 1 : precision); break;
        }
    }
    if (spec.conversion == 'F' || spec.conversion == 'E' || spec.conversion == 'G')
        for (char& c : digits) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // Infinity and NaN are padded with blanks even under '0', since "00inf" is no number.
    emit(out, spec, sign_of(negative, spec), digits, std::isfinite(value));
}

void format_text(std::string& out, const Spec& spec, std::string_view text) {
    // For text the precision is a maximum, in characters: "%.2s" of "héllo" gives "hé".
    if (spec.precision >= 0) text = utf8_prefix(text, static_cast<size_t>(spec.precision));
    emit(out, spec, "", text, false);
}

// Reads a number or '*' at format[i]; false when it is out of range or '*' has no argument.
bool read_count(std::string_view format, size_t& i, const Array& args, size_t& next_arg, int& count,
                bool& missing) {
    if (i < format.size() && format[i] == '*') {
        ++i;
        // Still a well-formed spec, so the answer is true: strf reads on to the conversion letter
        // and names it in the MISSING marker.
        if (next_arg >= args.size()) {
            missing = true;
            return true;
        }
        int64_t value = args[next_arg++].to_int();
        if (value < -MAX_WIDTH || value > MAX_WIDTH) return false;
        count = static_cast<int>(value);
        return true;
    }
    int64_t value = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        value = value * 10 + (format[i++] - '0');
        // Checking after each digit keeps value small, so a long run of digits cannot overflow it.
        if (value > MAX_WIDTH) return false;
    }
    // With no digits the count is 0: "%d" gets no width, and "%.f" gets precision 0, as in C.
    count = static_cast<int>(value);
    return true;
}

}  // namespace

std::string strf(std::string_view format, const Array& args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t next_arg = 0;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec spec;
        // Flags come in any order and may repeat. A leading 0 is taken here, so "%05d" is the zero
        // flag and width 5.
        for (; i < format.size(); ++i) {
            char flag = format[i];
            if (flag == '-') spec.left = true;
            else if (flag == '0') spec.zero = true;
            else if (flag == '+') spec.plus = true;
            else if (flag == ' ') spec.space = true;
            else break;
        }
        bool missing = false;
        bool fine = read_count(format, i, args, next_arg, spec.width, missing);
        if (spec.width < 0) {   // a negative '*' width means left alignment, as in C
            spec.left = true;
            spec.width = -spec.width;
        }
        if (fine && i < format.size() && format[i] == '.') {
            ++i;
            fine = read_count(format, i, args, next_arg, spec.precision, missing);
            if (spec.precision < 0) spec.precision = -1;
        }
        // The whole spec is replaced by the marker when it is bad.
        std::string_view skipped = fine ? "hlLjzt" : "0123456789.*hlLjzt";
        while (i < format.size() && skipped.find(format[i]) != std::string_view::npos) ++i;
        // A bad letter is used up too, so copying resumes after it. When the text ends first, as
        // in a lone '%', conversion stays 0 and the spec is bad.
        if (i < format.size()) spec.conversion = format[i++];
        if (!fine || spec.conversion == 0 ||
            std::string_view("diuxXofFeEgGsc").find(spec.conversion) == std::string_view::npos) {
            // A bad spec takes no value argument, so the next good one gets it; '*' arguments
            // already read stay used.
            out += "%!(BADFORMAT)";
            continue;
        }
        if (missing || next_arg >= args.size()) {
            out += "%!";
            out += spec.conversion;
            out += "(MISSING)";
            continue;
        }
        const Variant& arg = args[next_arg++];
        switch (spec.conversion) {
            case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
                format_integer(out, spec, arg.to_int());
                break;
            case 's': format_text(out, spec, arg.to_string()); break;
            case 'c': {
                std::string text =
                    arg.is_string() ? std::string(utf8_prefix(arg.as_string(), 1)) : utf8_of(arg.to_int());
                emit(out, spec, "", text, false);
                break;
            }
            default: format_real(out, spec, arg.to_real()); break;
        }
    }
    return out;
}

std::string thousands(int64_t value) {
    bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = fmt::format("{}", magnitude);
    std::string out = negative ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when a multiple of three digits is left: in 10200 that is at
        // i = 2, with 3 left. i > 0 keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace engine
