/*
 * Walks a peer's byte stream as WebSocket frames, collecting each header byte by byte and skipping
 * payloads in bulk, so frames may be split across feed calls at any point. A completed header is
 * charged to the frame budget and the message limits; a finished payload updates the message and
 * pong times. Frames handled in one feed call share its timestamp. The first verdict other than OK
 * is final.
 */
#include "engine/net/frame_meter.hpp"

#include <algorithm>

namespace engine {

namespace {

constexpr unsigned char FIN_BIT = 0x80;
constexpr unsigned char OPCODE_BITS = 0x0f;
constexpr unsigned char CONTROL_BIT = 0x08;
constexpr unsigned char OPCODE_PONG = 0x0a;
constexpr unsigned char MASK_BIT = 0x80;
constexpr unsigned char LENGTH_BITS = 0x7f;

// Bytes of the whole header once its first two are known.
size_t header_length(const unsigned char* header) {
    const unsigned char length = header[1] & LENGTH_BITS;
    const size_t extended = length == 126 ? 2 : length == 127 ? 8 : 0;
    return 2 + extended + ((header[1] & MASK_BIT) != 0 ? 4 : 0);
}

uint64_t payload_length(const unsigned char* header) {
    const unsigned char length = header[1] & LENGTH_BITS;
    if (length < 126) return length;
    const size_t bytes = length == 126 ? 2 : 8;
    uint64_t value = 0;
    // Extended lengths are big-endian: bytes 0x01 0x00 after a 126 give 256.
    for (size_t i = 0; i < bytes; ++i) value = (value << 8) | header[2 + i];
    return value;
}

}  // namespace

FrameMeter::FrameMeter(const FrameRules& rules) : rules_(rules) {}

FrameVerdict FrameMeter::feed(const unsigned char* bytes, size_t size, double now_seconds) {
    size_t at = 0;
    while (at < size && verdict_ == FrameVerdict::OK) {
        if (in_payload_) {
            const uint64_t take = std::min<uint64_t>(payload_left_, size - at);
            payload_left_ -= take;
            at += static_cast<size_t>(take);
            if (payload_left_ == 0) on_payload_done(now_seconds);
            continue;
        }
        header_[header_size_++] = bytes[at++];
        // The length depends on the second byte, so it can't be asked for earlier.
        if (header_size_ >= 2 && header_size_ == header_length(header_)) on_header(now_seconds);
    }
    return verdict_;
}

void FrameMeter::on_header(double now_seconds) {
    ++frames_;
    if (rules_.max_frames_per_second > 0) {
        // A bucket of one second's frames, refilled as time passes.
        if (!budget_started_) {
            budget_started_ = true;
            tokens_ = rules_.max_frames_per_second;
        } else if (now_seconds > tokens_at_) {
            // At 2000 frames a second, 0.01 s gives back 20 tokens, never beyond one second's
            // worth.
            tokens_ = std::min(rules_.max_frames_per_second,
                               tokens_ + (now_seconds - tokens_at_) * rules_.max_frames_per_second);
        }
        tokens_at_ = std::max(tokens_at_, now_seconds);
        if (tokens_ < 1) {
            verdict_ = FrameVerdict::FLOOD;
            return;
        }
        tokens_ -= 1;
    }

    const unsigned char opcode = header_[0] & OPCODE_BITS;
    const uint64_t length = payload_length(header_);
    frame_is_data_ = (opcode & CONTROL_BIT) == 0;
    frame_is_final_ = (header_[0] & FIN_BIT) != 0;
    frame_is_pong_ = opcode == OPCODE_PONG;
    if (frame_is_data_) {
        // Only the first data frame starts the clock and the counts; continuations add to them,
        // and control frames in between leave them alone.
        if (!in_message_) {
            in_message_ = true;
            message_started_ = now_seconds;
            message_bytes_ = 0;
            message_frames_ = 0;
        }
        if (++message_frames_ > rules_.max_frames_per_message) {
            verdict_ = FrameVerdict::TOO_MANY_FRAMES;
            return;
        }
        // Comparing with the room left avoids overflowing the sum: with a limit of 1000 and 900
        // announced, a frame of 101 is too long.
        if (length > rules_.max_message_bytes - std::min(message_bytes_, rules_.max_message_bytes)) {
            message_bytes_ = length > UINT64_MAX - message_bytes_ ? UINT64_MAX : message_bytes_ + length;
            verdict_ = FrameVerdict::TOO_LONG;
            return;
        }
        message_bytes_ += length;
    }
    header_size_ = 0;
    payload_left_ = length;
    in_payload_ = true;
    // Without this an empty frame would stay unfinished until another byte arrived.
    if (length == 0) on_payload_done(now_seconds);
}

void FrameMeter::on_payload_done(double now_seconds) {
    in_payload_ = false;
    if (frame_is_pong_) last_pong_ = now_seconds;
    if (frame_is_data_ && frame_is_final_) {
        in_message_ = false;
        ++messages_;
        last_message_ = now_seconds;
    }
}

}  // namespace engine
