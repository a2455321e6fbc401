// The network wire decoder, the first reader of every peer's bytes: any bytes decode or are refused, and
// what decodes (a frame of any kind, or a lone value) encodes back to bytes that decode to the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/variant.hpp"
#include "engine/net/wire.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

// Refusal is a valid outcome, so undecodable bytes end the check. The comparison is between two
// decoded frames, never between the encoded bytes and the input.
void check_frame(std::string_view bytes) {
    engine::Frame frame;
    if (engine::decode_frame(bytes, frame) != engine::DecodeError::NONE) return;
    std::string encoded;
    // Of a welcome only the peer id is passed to the encoder; every other kind takes the call path
    // below.
    if (frame.kind == engine::FrameKind::WELCOME) {
        encoded = engine::encode_welcome(frame.peer_id);
    } else {
        fuzz::require(frame.args.size() <= engine::MAX_CALL_ARGS, "a call with too many arguments decoded");
        // The encoder learns the kind only through this flag, so a kind that is neither WELCOME
        // nor CALL_UNRELIABLE has to come back unchanged from an encoding with the flag false.
        const bool unreliable = frame.kind == engine::FrameKind::CALL_UNRELIABLE;
        fuzz::require(engine::encode_call(frame.path, frame.method, frame.args, unreliable, frame.sequence, encoded),
                      "a decoded call does not encode");
    }
    engine::Frame again;
    fuzz::require(engine::decode_frame(encoded, again) == engine::DecodeError::NONE,
                  "an encoded frame does not decode");
    // Both argument lists are wrapped in a Variant so that Variant's own equality compares them,
    // nested values included.
    fuzz::require(again.kind == frame.kind && again.peer_id == frame.peer_id && again.sequence == frame.sequence &&
                      again.path == frame.path && again.method == frame.method &&
                      engine::Variant(again.args) == engine::Variant(frame.args),
                  "a frame does not survive encoding");
}

// The same round trip for a lone value, without any frame around it.
void check_value(std::string_view bytes) {
    engine::Variant value;
    if (engine::decode_variant(bytes, value) != engine::DecodeError::NONE) return;
    std::string encoded;
    fuzz::require(engine::encode_variant(value, encoded), "a decoded value does not encode");
    engine::Variant again;
    fuzz::require(engine::decode_variant(encoded, again) == engine::DecodeError::NONE && again == value,
                  "a value does not survive encoding");
}

}  // namespace

// Each input is tried both as a frame and as a value; a refusal by one decoder does not keep the
// other from running.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::bytes_text(data, size);
    check_frame(bytes);
    check_value(bytes);
    for (const engine::DecodeError error :
         {engine::DecodeError::NONE, engine::DecodeError::TRUNCATED, engine::DecodeError::TRAILING_BYTES})
        fuzz::require(engine::decode_error_text(error) != nullptr, "an error without its text");
    return 0;
}
