/*
 * Turns a Variant into its text form and reads such text back. Writing recurses through the value
 * and appends every piece to one output string, with reals and strings going through the same
 * formatters that callers can use alone. Reading is a recursive descent over a single
 * forward-moving position: the first character of a value picks the routine, and one failure ends
 * the whole parse. The parser hands its number tokens to the public number readers, so both accept
 * the same digits. The only state kept between calls is a "C" locale object, which makes reading
 * reals independent of the process locale.
 */
#include "engine/core/variant_text.hpp"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include <fmt/format.h>

namespace engine {

namespace {

// ---- writing ----

// fmt's "{}" is the shortest text that reads back exactly; a '.', an exponent or inf/nan keeps it a real.
std::string real_token(std::string text) {
    // A NaN's sign is dropped because the parser would take "-nan" for a number and refuse it.
    if (text == "-nan") return "nan";
    // The 'n' in the set covers both "inf" and "nan". A bare "3" becomes "3.0", while "1e+20"
    // stays as it is.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

// Formats at float precision: 0.1f gives "0.1", where widening to double first would give
// "0.10000000149011612".
std::string float_token(float value) { return real_token(fmt::format("{}", value)); }

// Appends to out and never clears it, so nested values land in the same string. The switch has no
// default: a new VariantType without a case here would write nothing.
void write(const Variant& value, std::string& out) {
    switch (value.type()) {
        case VariantType::NIL: out += "null"; return;
        case VariantType::BOOL: out += value.to_bool() ? "true" : "false"; return;
        case VariantType::INT: out += fmt::format("{}", value.to_int()); return;
        case VariantType::REAL: out += format_real(value.to_real()); return;
        case VariantType::STRING: out += quote_text(value.as_string()); return;
        case VariantType::ARRAY: {
            out += '[';
            bool first = true;
            for (const Variant& item : value.as_array()) {
                if (!first) out += ", ";
                first = false;
                write(item, out);
            }
            out += ']';
            return;
        }
        case VariantType::DICTIONARY: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.as_dictionary()) {
                if (!first) out += ", ";
                first = false;
                // Keys go through write() like any value, so the int key 1 and the text key "1"
                // remain different when read back.
                write(key, out);
                out += ": ";
                write(item, out);
            }
            out += '}';
            return;
        }
        case VariantType::VECTOR2: {
            Vector2 v = value.to_vector2();
            out += "Vector2(" + float_token(v.x) + ", " + float_token(v.y) + ")";
            return;
        }
        case VariantType::VECTOR3: {
            Vector3 v = value.to_vector3();
            out += "Vector3(" + float_token(v.x) + ", " + float_token(v.y) + ", " + float_token(v.z) + ")";
            return;
        }
        case VariantType::COLOR: {
            Color c = value.to_color();
            out += "Color(" + float_token(c.r) + ", " + float_token(c.g) + ", " + float_token(c.b) + ", " +
                   float_token(c.a) + ")";
            return;
        }
    }
}

// ---- reading ----

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// ASCII ranges are spelled out so that the result does not depend on the locale and bytes of
// multi-byte UTF-8 never count as word characters.
bool is_word_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Encodes one code point in one to four bytes; for example 0xE9 gives C3 A9 and 0x1F600 gives F0
// 9F 98 80. It does not check for surrogate halves, so the caller must have combined or refused
// them.
void append_utf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decimal digits with an optional sign, point and exponent; what strtod may then read without surprises
// (no hex, no "infinity", no locale-dependent forms).
bool is_decimal_real(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // Counts digits on both sides of the point together, so "1." and ".5" pass here but "." does
    // not. Parser::number() is stricter about the point.
    size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == text.size();
}

// Created on first use and kept for the life of the process. It is null if newlocale fails, which
// the caller has to check.
locale_t c_locale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// One-use reader over a view, so the text must outlive it. A routine that fails may leave pos_ in
// the middle of a token; nothing backtracks, so every false has to be passed straight up.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool parse_all(Variant& out) {
        skip_blanks();
        if (!value(out, 0)) return false;
        skip_blanks();
        // Anything left after the value is an error: "1 2" is refused, not read as 1.
        return pos_ == text_.size();
    }

private:
    bool at_end() const { return pos_ >= text_.size(); }
    // The '\0' returned at the end matches no token start or punctuation, so callers can compare
    // without testing for the end first.
    char peek() const { return at_end() ? '\0' : text_[pos_]; }

    void skip_blanks() {
        while (!at_end() && std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos) ++pos_;
    }

    bool expect(char c) {
        skip_blanks();
        if (peek() != c) return false;
        ++pos_;
        return true;
    }

    // Blanks must already be skipped, since the first character decides. depth is the number of
    // lists and dictionaries around this value: the outermost container gets 1, siblings share a
    // depth, and the 65th level is refused.
    bool value(Variant& out, int depth) {
        char c = peek();
        if (c == '"') return string(out);
        if (c == '[') return array(out, depth + 1);
        if (c == '{') return dictionary(out, depth + 1);
        if (c == '-' || is_digit(c)) return number(out);
        return word(out);
    }

    // Takes the longest run of word characters, so "nullx" is not read as null with a rest. The
    // run may be empty, which word() refuses.
    std::string_view take_word() {
        size_t start = pos_;
        while (!at_end() && is_word_char(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    bool word(Variant& out) {
        std::string_view name = take_word();
        // The comma operator assigns out first and then returns true; the same form is used below.
        if (name == "null") return out = Variant(), true;
        if (name == "true") return out = true, true;
        if (name == "false") return out = false, true;
        if (name == "inf") return out = HUGE_VAL, true;
        if (name == "nan") return out = std::nan(""), true;
        int count = 0;
        if (name == "Vector2") count = 2;
        else if (name == "Vector3") count = 3;
        else if (name == "Color") count = 4;
        else return false;
        // Alpha starts at 1, so "Color(1.0, 0.5, 0.0)" with three components reads as opaque.
        float parts[4] = {0, 0, 0, 1};
        int read = 0;
        if (!components(parts, count, read)) return false;
        // components() only enforces the upper limit, so too few parts, as in "Vector3(1.0, 2.0)"
        // or "Vector2()", are caught here.
        if (name == "Vector2" && read == 2) return out = Vector2(parts[0], parts[1]), true;
        if (name == "Vector3" && read == 3) return out = Vector3(parts[0], parts[1], parts[2]), true;
        if (name == "Color" && (read == 3 || read == 4))
            return out = Color{parts[0], parts[1], parts[2], parts[3]}, true;
        return false;
    }

    // "(a, b, ...)" with up to `limit` numbers of either kind.
    bool components(float* parts, int limit, int& read) {
        if (!expect('(')) return false;
        skip_blanks();
        if (peek() == ')') return ++pos_, true;
        for (;;) {
            if (read == limit) return false;
            skip_blanks();
            Variant item;
            if (!number_or_word(item) || !item.is_number()) return false;
            // Ints are welcome as components: "Vector2(1, 2)" reads the same as "Vector2(1.0,
            // 2.0)".
            parts[read++] = static_cast<float>(item.to_real());
            skip_blanks();
            if (peek() == ')') return ++pos_, true;
            if (!expect(',')) return false;
        }
    }

    bool number_or_word(Variant& out) {
        char c = peek();
        if (c == '-' || is_digit(c)) return number(out);
        return word(out);
    }

    // Called only with '-' or a digit at pos_, so looking back at text_[pos_ - 1] in the loop
    // stays inside the text.
    bool number(Variant& out) {
        size_t start = pos_;
        if (peek() == '-') {
            ++pos_;
            // Without this test "-info" would be read as -inf followed by a stray "o".
            bool word_ends = pos_ + 3 >= text_.size() || !is_word_char(text_[pos_ + 3]);
            if (text_.substr(pos_, 3) == "inf" && word_ends) {
                pos_ += 3;
                out = -HUGE_VAL;
                return true;
            }
        }
        bool real = false;
        // Swallows letters too, so that "12abc" or "0x10" becomes one token and fails as a whole.
        while (!at_end() && (is_word_char(text_[pos_]) || text_[pos_] == '.' || text_[pos_] == '+' ||
                             text_[pos_] == '-')) {
            char c = text_[pos_];
            if (c == '.' || c == 'e' || c == 'E') real = true;
            // A sign inside a number only follows an exponent mark.
            if ((c == '+' || c == '-') && text_[pos_ - 1] != 'e' && text_[pos_ - 1] != 'E') break;
            ++pos_;
        }
        std::string_view token = text_.substr(start, pos_ - start);
        if (!real) {
            int64_t whole = 0;
            // An integer beyond 64 bits is refused here and does not fall back to a real, which
            // would change its type.
            if (!parse_int_text(token, whole)) return false;
            out = whole;
            return true;
        }
        // Our own form only: digits on both sides of a point ("1." and ".5" are not ours).
        size_t point = token.find('.');
        // Also refuses "-.5" and "1.e5", because the characters next to the point must both be
        // digits.
        if (point != std::string_view::npos && (point == 0 || !is_digit(token[point - 1]) ||
                                                point + 1 >= token.size() || !is_digit(token[point + 1])))
            return false;
        double parsed = 0;
        if (!parse_real_text(token, parsed)) return false;
        out = parsed;
        return true;
    }

    bool string(Variant& out) {
        ++pos_;   // opening quote
        std::string result;
        for (;;) {
            if (at_end()) return false;
            char c = text_[pos_++];
            if (c == '"') break;
            if (c != '\\') {
                result += c;
                continue;
            }
            if (at_end()) return false;
            char escape = text_[pos_++];
            switch (escape) {
                case '"': result += '"'; break;
                case '\\': result += '\\'; break;
                case '/': result += '/'; break;
                case 'n': result += '\n'; break;
                case 't': result += '\t'; break;
                case 'r': result += '\r'; break;
                case 'b': result += '\b'; break;
                case 'f': result += '\f'; break;
                case 'u': {
                    uint32_t code = 0;
                    if (!hex4(code)) return false;
                    if (code >= 0xD800 && code <= 0xDBFF) {   // a pair of UTF-16 halves
                        uint32_t low = 0;
                        // At the end of the text substr() gives a shorter view, which simply fails
                        // to match.
                        if (text_.substr(pos_, 2) != "\\u") return false;
                        pos_ += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        // Each half carries ten bits. For D83D DE00: 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return false;
                    }
                    append_utf8(code, result);
                    break;
                }
                default: return false;
            }
        }
        out = std::move(result);
        return true;
    }

    bool hex4(uint32_t& code) {
        if (pos_ + 4 > text_.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = hex_value(text_[pos_++]);
            if (digit < 0) return false;
            code = code * 16 + static_cast<uint32_t>(digit);
        }
        return true;
    }

    bool array(Variant& out, int depth) {
        if (depth > MAX_TEXT_DEPTH) return false;
        ++pos_;   // '['
        Array items;
        skip_blanks();
        if (peek() == ']') {
            ++pos_;
            out = std::move(items);
            return true;
        }
        for (;;) {
            skip_blanks();
            Variant item;
            if (!value(item, depth)) return false;
            items.push_back(std::move(item));
            skip_blanks();
            if (peek() == ']') break;
            // After a comma another value is required, so "[1,]" is refused, as is "[1 2]" for its
            // missing comma.
            if (!expect(',')) return false;
        }
        ++pos_;
        out = std::move(items);
        return true;
    }

    bool dictionary(Variant& out, int depth) {
        if (depth > MAX_TEXT_DEPTH) return false;
        ++pos_;   // '{'
        Dictionary entries;
        skip_blanks();
        if (peek() == '}') {
            ++pos_;
            out = std::move(entries);
            return true;
        }
        for (;;) {
            skip_blanks();
            Variant key;
            // A key may be any value, even a list, and counts toward the nesting depth like an
            // item.
            if (!value(key, depth)) return false;
            if (!expect(':')) return false;
            skip_blanks();
            Variant item;
            if (!value(item, depth)) return false;
            // A repeated key keeps its first position and takes the last value: {"a": 1, "b": 2,
            // "a": 3} reads as {"a": 3, "b": 2}.
            entries.set(key, std::move(item));
            skip_blanks();
            if (peek() == '}') break;
            if (!expect(',')) return false;
        }
        ++pos_;
        out = std::move(entries);
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

std::string to_text(const Variant& value) {
    std::string out;
    write(value, out);
    return out;
}

bool parse_text(std::string_view text, Variant& out) {
    // Parsing into a local keeps out untouched until the whole text has been accepted.
    Variant result;
    if (!Parser(text).parse_all(result)) return false;
    out = std::move(result);
    return true;
}

std::string format_real(double value) { return real_token(fmt::format("{}", value)); }

std::string quote_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be
                // negative, pass the < 0x20 test and be escaped instead of copied.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
                else
                    out += c;
        }
    }
    out += '"';
    return out;
}

bool parse_int_text(std::string_view text, int64_t& out) {
    // An empty view may have no character to read, and *first is read just below.
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') return false;
    int64_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first character it cannot use, so "12a" gives no error but ends
    // before last. A value out of range, such as 9223372036854775808, sets the error instead.
    if (error != std::errc() || end != last) return false;
    out = value;
    return true;
}

bool parse_real_text(std::string_view text, double& out) {
    // The sign is split off only to match the two words, so "+inf" works and "-nan" gives plain
    // nan. Decimal forms are checked and converted from the full text, sign included.
    std::string_view magnitude = text;
    bool negative = false;
    if (!magnitude.empty() && (magnitude[0] == '-' || magnitude[0] == '+')) {
        negative = magnitude[0] == '-';
        magnitude.remove_prefix(1);
    }
    if (magnitude == "inf") return out = negative ? -HUGE_VAL : HUGE_VAL, true;
    if (magnitude == "nan") return out = std::nan(""), true;
    if (!is_decimal_real(text)) return false;
    std::string buffer(text);   // strtod needs a terminated string
    char* end = nullptr;
    double value = c_locale() != static_cast<locale_t>(0) ? strtod_l(buffer.c_str(), &end, c_locale())
                                                           : std::strtod(buffer.c_str(), &end);
    // Refuses a conversion that stopped early, as strtod would at the '.' under a locale with a
    // different decimal point.
    if (end != buffer.c_str() + buffer.size()) return false;
    out = value;   // overflow gives inf and underflow 0, as the nearest double
    return true;
}

}  // namespace engine
