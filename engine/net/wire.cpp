/*
 * Writes and reads the remote-call bytes. The encoding half appends to a string through
 * put_varint, put_text and the recursive encode_value; the decoding half walks a Reader over the
 * received bytes and mirrors each of those steps. Both halves apply the same limits on depth, text
 * and argument count. The public functions work on a local result, or roll back, so a failure
 * leaves the caller's output as it was.
 */
#include "engine/net/wire.hpp"

#include <cmath>
#include <cstring>
#include <unordered_set>

namespace engine {

namespace {

// These numbers are the wire format itself: encode_value writes them and Reader::value switches on
// them, so renumbering one breaks peers built with the old number. A boolean is its tag alone,
// with no payload.
enum Tag : uint8_t {
    TAG_NIL = 0,
    TAG_FALSE = 1,
    TAG_TRUE = 2,
    TAG_INT = 3,
    TAG_REAL = 4,
    TAG_STRING = 5,
    TAG_ARRAY = 6,
    TAG_DICTIONARY = 7,
};

// Seven bits travel in each byte, so nine bytes carry 63 bits and a 64-bit value needs a tenth.
constexpr int MAX_VARINT_BYTES = 10;

// Standard UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view text) {
    // Walks one code point at a time: the lead byte tells how many continuation bytes follow and
    // supplies the top bits, and each continuation byte adds six more.
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra and must lie inside the text, or the loop
        // below would read past its end.
        if (i + static_cast<size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        // The smallest code point that needs each length, indexed by the number of continuation
        // bytes. The bytes C0 80 decode to 0, below 0x80, and are refused as overlong.
        static const uint32_t MIN_CODE[] = {0, 0x80, 0x800, 0x10000};
        if (code < MIN_CODE[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Writes seven bits per byte, lowest first, with the high bit set on each byte but the last. 300
// becomes AC 02: the low bits 0x2C plus 0x80, then 300 >> 7 = 2. Zero still takes one byte.
void put_varint(uint64_t value, std::string& out) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3. Without it -1 would take ten bytes. The shift by 63 gives all ones for
// a negative value and zero otherwise; the left shift is done unsigned to avoid signed overflow.
uint64_t zigzag(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

// Undoes zigzag: for 3 the magnitude part is 1 and the low bit gives the mask -1, so the result is
// 1 ^ -1 = -2.
int64_t unzigzag(uint64_t value) {
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

void put_text(std::string_view text, std::string& out) {
    put_varint(text.size(), out);
    out.append(text.data(), text.size());
}

// Appends the tag and payload, recursing into containers. It may return false with part of the
// value already written, so callers must discard or truncate the output. The depth test comes
// first and matches the one in Reader::value, which keeps the encoder from producing nesting that
// the decoder refuses.
bool encode_value(const Variant& value, int depth, std::string& out) {
    if (depth > MAX_VALUE_DEPTH) return false;
    switch (value.type()) {
        case VariantType::NIL:
            out.push_back(static_cast<char>(TAG_NIL));
            return true;
        case VariantType::BOOL:
            out.push_back(static_cast<char>(value.to_bool() ? TAG_TRUE : TAG_FALSE));
            return true;
        case VariantType::INT:
            out.push_back(static_cast<char>(TAG_INT));
            put_varint(zigzag(value.to_int()), out);
            return true;
        case VariantType::REAL: {
            const double real = value.to_real();
            // Reader::value refuses NaN and infinities too, so they are stopped before they reach
            // the wire.
            if (!std::isfinite(real)) return false;
            uint64_t bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            out.push_back(static_cast<char>(TAG_REAL));
            // Shifting the bits out, rather than copying memory, gives little-endian order on any
            // host: 1.0 is six zero bytes, then F0 3F.
            for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
            return true;
        }
        case VariantType::STRING:
            if (!is_utf8(value.as_string())) return false;
            out.push_back(static_cast<char>(TAG_STRING));
            put_text(value.as_string(), out);
            return true;
        case VariantType::ARRAY: {
            const Array& items = value.as_array();
            out.push_back(static_cast<char>(TAG_ARRAY));
            put_varint(items.size(), out);
            for (const Variant& item : items)
                if (!encode_value(item, depth + 1, out)) return false;
            return true;
        }
        case VariantType::DICTIONARY: {
            const Dictionary& entries = value.as_dictionary();
            out.push_back(static_cast<char>(TAG_DICTIONARY));
            put_varint(entries.size(), out);
            for (const Dictionary::Entry& entry : entries) {
                // Keys are written as bare text without a tag, which is why only strings can serve
                // as keys.
                if (!entry.first.is_string() || !is_utf8(entry.first.as_string())) return false;
                put_text(entry.first.as_string(), out);
                if (!encode_value(entry.second, depth + 1, out)) return false;
            }
            return true;
        }
        case VariantType::VECTOR2:
        case VariantType::VECTOR3:
        case VariantType::COLOR:
            return false;
    }
    return false;
}

// A forward-only cursor over bytes it does not own, so the buffer must outlive it. pos_ never
// passes the end, which keeps remaining() from wrapping round. After an error the position may be
// in the middle of an item, and the caller should drop the reader rather than read on.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool at_end() const { return pos_ == bytes_.size(); }
    size_t remaining() const { return bytes_.size() - pos_; }

    DecodeError byte(uint8_t& out) {
        if (pos_ >= bytes_.size()) return DecodeError::TRUNCATED;
        out = static_cast<uint8_t>(bytes_[pos_++]);
        return DecodeError::NONE;
    }

    // Collects seven bits per byte until one has its high bit clear; AC 02 gives 0x2C | (2 << 7) =
    // 300. Running out of bytes first is TRUNCATED.
    DecodeError varint(uint64_t& out) {
        out = 0;
        for (int i = 0; i < MAX_VARINT_BYTES; ++i) {
            uint8_t b = 0;
            if (byte(b) != DecodeError::NONE) return DecodeError::TRUNCATED;
            // The tenth byte may only hold the top bit of a 64-bit value.
            if (i == MAX_VARINT_BYTES - 1 && b > 1) return DecodeError::BAD_NUMBER;
            out |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) return DecodeError::NONE;
        }
        return DecodeError::BAD_NUMBER;
    }

    DecodeError text(std::string& out, size_t max_bytes) {
        uint64_t length = 0;
        if (DecodeError e = varint(length); e != DecodeError::NONE) return e;
        // Compared as 64-bit values before any cast or substr, so a huge claimed length can
        // neither be shortened by the cast nor cause an allocation.
        if (length > remaining()) return DecodeError::TRUNCATED;
        if (length > max_bytes) return DecodeError::BAD_TEXT;
        const std::string_view view = bytes_.substr(pos_, static_cast<size_t>(length));
        if (!is_utf8(view)) return DecodeError::BAD_TEXT;
        out.assign(view.data(), view.size());
        pos_ += static_cast<size_t>(length);
        return DecodeError::NONE;
    }

    // Reads a tag and its payload, calling itself one level deeper for container elements. out is
    // assigned only once the whole value has been read, and the depth limit bounds the recursion
    // whatever the input says.
    DecodeError value(Variant& out, int depth) {
        if (depth > MAX_VALUE_DEPTH) return DecodeError::TOO_DEEP;
        uint8_t tag = 0;
        if (DecodeError e = byte(tag); e != DecodeError::NONE) return e;
        switch (tag) {
            case TAG_NIL:
                out = Variant();
                return DecodeError::NONE;
            case TAG_FALSE:
                out = Variant(false);
                return DecodeError::NONE;
            case TAG_TRUE:
                out = Variant(true);
                return DecodeError::NONE;
            case TAG_INT: {
                uint64_t raw = 0;
                if (DecodeError e = varint(raw); e != DecodeError::NONE) return e;
                out = Variant(unzigzag(raw));
                return DecodeError::NONE;
            }
            case TAG_REAL: {
                if (remaining() < 8) return DecodeError::TRUNCATED;
                uint64_t bits = 0;
                for (int i = 0; i < 8; ++i)
                    bits |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[pos_ + static_cast<size_t>(i)]))
                            << (8 * i);
                pos_ += 8;
                double real = 0;
                std::memcpy(&real, &bits, sizeof real);
                // Eight arbitrary bytes can spell NaN or infinity, which encode_value never
                // writes.
                if (!std::isfinite(real)) return DecodeError::BAD_NUMBER;
                out = Variant(real);
                return DecodeError::NONE;
            }
            case TAG_STRING: {
                std::string text_value;
                if (DecodeError e = text(text_value, bytes_.size()); e != DecodeError::NONE) return e;
                out = Variant(std::move(text_value));
                return DecodeError::NONE;
            }
            case TAG_ARRAY: {
                uint64_t count = 0;
                if (DecodeError e = varint(count); e != DecodeError::NONE) return e;
                // Every value takes at least one byte: a larger count is a lie, not a reason to allocate.
                if (count > remaining()) return DecodeError::TRUNCATED;
                Array items;
                items.reserve(static_cast<size_t>(count));
                for (uint64_t i = 0; i < count; ++i) {
                    // The element is created first and decoded in place; the reserve above keeps
                    // the array from reallocating as it grows.
                    items.emplace_back();
                    if (DecodeError e = value(items.back(), depth + 1); e != DecodeError::NONE) return e;
                }
                out = Variant(std::move(items));
                return DecodeError::NONE;
            }
            case TAG_DICTIONARY: {
                uint64_t count = 0;
                if (DecodeError e = varint(count); e != DecodeError::NONE) return e;
                if (count > remaining() / 2) return DecodeError::TRUNCATED;  // a key and a value: 2 bytes
                Dictionary entries;
                for (uint64_t i = 0; i < count; ++i) {
                    std::string key;
                    if (DecodeError e = text(key, bytes_.size()); e != DecodeError::NONE) return e;
                    Variant item;
                    if (DecodeError e = value(item, depth + 1); e != DecodeError::NONE) return e;
                    // Checked before set, so that a repeated key is reported instead of being
                    // merged with the earlier entry.
                    if (entries.has(Variant(key))) return DecodeError::DUPLICATE_KEY;
                    entries.set(Variant(std::move(key)), std::move(item));
                }
                out = Variant(std::move(entries));
                return DecodeError::NONE;
            }
            default:
                return DecodeError::BAD_KIND;
        }
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

}  // namespace

const char* decode_error_text(DecodeError error) {
    switch (error) {
        case DecodeError::NONE:
            return "no error";
        case DecodeError::TRUNCATED:
            return "truncated";
        case DecodeError::BAD_VERSION:
            return "another wire version";
        case DecodeError::BAD_KIND:
            return "unknown kind or type";
        case DecodeError::BAD_NUMBER:
            return "bad number";
        case DecodeError::BAD_TEXT:
            return "bad text";
        case DecodeError::TOO_DEEP:
            return "nested too deep";
        case DecodeError::TOO_MANY:
            return "too many arguments";
        case DecodeError::DUPLICATE_KEY:
            return "duplicate key";
        case DecodeError::TRAILING_BYTES:
            return "trailing bytes";
    }
    return "?";
}

// Starts at depth 1, as decode_variant does. Only the bytes added by this call are cut off on
// failure, so text already in out survives.
bool encode_variant(const Variant& value, std::string& out) {
    const size_t before = out.size();
    if (encode_value(value, 1, out)) return true;
    out.resize(before);
    return false;
}

// Decodes into a local first, so out changes only when the bytes hold one complete value and
// nothing after it.
DecodeError decode_variant(std::string_view bytes, Variant& out) {
    Reader reader(bytes);
    Variant value;
    if (DecodeError e = reader.value(value, 1); e != DecodeError::NONE) return e;
    if (!reader.at_end()) return DecodeError::TRAILING_BYTES;
    out = std::move(value);
    return DecodeError::NONE;
}

// The id is zigzagged because it is signed; peer 1 gives the three bytes 01 01 02.
std::string encode_welcome(int64_t peer_id) {
    std::string out;
    out.push_back(static_cast<char>(WIRE_VERSION));
    out.push_back(static_cast<char>(FrameKind::WELCOME));
    put_varint(zigzag(peer_id), out);
    return out;
}

// Checks the same path, method and argument limits that decode_frame enforces. The frame is built
// aside and moved into out at the end, replacing what was there, unlike encode_variant, which
// appends.
bool encode_call(const std::string& path, const std::string& method, const Array& args, bool unreliable,
                 uint64_t sequence, std::string& out) {
    if (path.empty() || path.size() > MAX_PATH_BYTES || !is_utf8(path)) return false;
    if (method.empty() || method.size() > MAX_METHOD_BYTES || !is_utf8(method)) return false;
    if (args.size() > MAX_CALL_ARGS) return false;
    std::string frame;
    frame.push_back(static_cast<char>(WIRE_VERSION));
    frame.push_back(static_cast<char>(unreliable ? FrameKind::CALL_UNRELIABLE : FrameKind::CALL));
    // The sequence is present only in unreliable frames; for a reliable call the parameter is
    // ignored. decode_frame relies on the kind byte to know whether to read it.
    if (unreliable) put_varint(sequence, frame);
    put_text(path, frame);
    put_text(method, frame);
    put_varint(args.size(), frame);
    for (const Variant& arg : args)
        if (!encode_value(arg, 1, frame)) return false;
    out = std::move(frame);
    return true;
}

// The version is tested before the kind is even read, since the meaning of the later bytes depends
// on it. out is replaced only after the whole frame has been accepted.
DecodeError decode_frame(std::string_view bytes, Frame& out) {
    Reader reader(bytes);
    uint8_t version = 0;
    uint8_t kind = 0;
    if (DecodeError e = reader.byte(version); e != DecodeError::NONE) return e;
    if (version != WIRE_VERSION) return DecodeError::BAD_VERSION;
    if (DecodeError e = reader.byte(kind); e != DecodeError::NONE) return e;

    Frame frame;
    if (kind == static_cast<uint8_t>(FrameKind::WELCOME)) {
        frame.kind = FrameKind::WELCOME;
        uint64_t raw = 0;
        if (DecodeError e = reader.varint(raw); e != DecodeError::NONE) return e;
        frame.peer_id = unzigzag(raw);
    } else if (kind == static_cast<uint8_t>(FrameKind::CALL) ||
               kind == static_cast<uint8_t>(FrameKind::CALL_UNRELIABLE)) {
        frame.kind = static_cast<FrameKind>(kind);
        if (frame.kind == FrameKind::CALL_UNRELIABLE) {
            if (DecodeError e = reader.varint(frame.sequence); e != DecodeError::NONE) return e;
        }
        if (DecodeError e = reader.text(frame.path, MAX_PATH_BYTES); e != DecodeError::NONE) return e;
        if (DecodeError e = reader.text(frame.method, MAX_METHOD_BYTES); e != DecodeError::NONE) return e;
        // Reader::text accepts a length of zero, which is fine for values and keys, so empty names
        // have to be refused here.
        if (frame.path.empty() || frame.method.empty()) return DecodeError::BAD_TEXT;
        uint64_t argc = 0;
        if (DecodeError e = reader.varint(argc); e != DecodeError::NONE) return e;
        // The limit is tested before the resize, so a claimed count cannot make the array larger
        // than MAX_CALL_ARGS.
        if (argc > MAX_CALL_ARGS) return DecodeError::TOO_MANY;
        frame.args.resize(static_cast<size_t>(argc));
        for (Variant& arg : frame.args)
            if (DecodeError e = reader.value(arg, 1); e != DecodeError::NONE) return e;
    } else {
        return DecodeError::BAD_KIND;
    }
    // A frame must fill its message exactly; leftover bytes reject it even when all before them
    // was valid.
    if (!reader.at_end()) return DecodeError::TRAILING_BYTES;
    out = std::move(frame);
    return DecodeError::NONE;
}

}  // namespace engine
