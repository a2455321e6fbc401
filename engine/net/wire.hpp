// The bytes of the remote-call protocol: a compact binary form of Variant values and the frames that carry
// them. Every frame starts with WIRE_VERSION; the decoder takes hostile input and only ever fails cleanly.
//
// Frame:  version(1) kind(1) ...
//   WELCOME          varint peer id                     server to a new client: "you are peer N"
//   CALL             path method varint argc values     a reliable remote call
//   CALL_UNRELIABLE  varint sequence, then as CALL      an unreliable-ordered one
// Value:  tag(1) then NIL - | FALSE - | TRUE - | INT zigzag varint | REAL 8 bytes little-endian |
//         STRING varint length, UTF-8 | ARRAY varint count, values |
//         DICTIONARY varint count, then (text key, value) pairs
// Text (path, method, string, key): varint length then the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

constexpr uint8_t WIRE_VERSION = 1;
constexpr int MAX_VALUE_DEPTH = 16;  // a top-level argument is depth 1
constexpr size_t MAX_PATH_BYTES = 1024;
constexpr size_t MAX_METHOD_BYTES = 128;
constexpr size_t MAX_CALL_ARGS = 32;

enum class FrameKind : uint8_t { WELCOME = 1, CALL = 2, CALL_UNRELIABLE = 3 };

struct Frame {
    FrameKind kind = FrameKind::CALL;
    int64_t peer_id = 0;    // WELCOME
    uint64_t sequence = 0;  // CALL_UNRELIABLE
    std::string path;
    std::string method;
    Array args;
};

enum class DecodeError {
    NONE,
    TRUNCATED,       // ends in the middle of something
    BAD_VERSION,     // another wire version
    BAD_KIND,        // unknown frame kind or value tag
    BAD_NUMBER,      // an overlong varint, or a real that is not finite
    BAD_TEXT,        // not UTF-8, or a path or method name too long or empty
    TOO_DEEP,        // lists and maps nested deeper than MAX_VALUE_DEPTH
    TOO_MANY,        // more arguments than MAX_CALL_ARGS
    DUPLICATE_KEY,   // the same key twice in one map
    TRAILING_BYTES,  // bytes after the end of the frame
};

// "truncated", "bad version", ...: for log lines.
const char* decode_error_text(DecodeError error);

// Appends the value's wire form. False (and out unchanged) for what has no wire form: vectors, colours,
// dictionaries with non-text keys, reals that are not finite, text that is not UTF-8, too deep nesting.
bool encode_variant(const Variant& value, std::string& out);
// Decodes exactly one value filling all of bytes.
DecodeError decode_variant(std::string_view bytes, Variant& out);

std::string encode_welcome(int64_t peer_id);
// A CALL or CALL_UNRELIABLE frame; false when an argument has no wire form or a limit is passed.
bool encode_call(const std::string& path, const std::string& method, const Array& args, bool unreliable,
                 uint64_t sequence, std::string& out);
DecodeError decode_frame(std::string_view bytes, Frame& out);

}  // namespace engine
