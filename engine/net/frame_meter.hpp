// Frame meter: follows the WebSocket frame headers in the raw bytes a peer sends, before the WebSocket
// layer reads them, and says when the peer must be cut off. The WebSocket layer consumes empty frames and
// control frames on its own without ever handing anything up, so counting whole messages or payload bytes
// cannot see a flood of them; this counts every frame. It checks no other rule of the protocol.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct FrameRules {
    uint64_t max_message_bytes = 4 * 1024 * 1024;  // announced length of one message, all its frames together
    int max_frames_per_message = 1024;             // data frames of one message, continuations included
    double max_frames_per_second = 2000;           // every frame, control frames too; 0: no budget
};

enum class FrameVerdict {
    OK,
    TOO_LONG,         // a message announced more than max_message_bytes
    TOO_MANY_FRAMES,  // a message went on for more than max_frames_per_message frames
    FLOOD,            // more frames than the per-second budget allows
};

class FrameMeter {
public:
    explicit FrameMeter(const FrameRules& rules);

    // Takes the next bytes received, in order, at now_seconds (any steady clock). Once the answer is not
    // OK it stays so, and nothing more is looked at.
    FrameVerdict feed(const unsigned char* bytes, size_t size, double now_seconds);

    FrameVerdict verdict() const { return verdict_; }
    // A data message has begun (its first frame header arrived) and its last byte has not.
    bool in_message() const { return in_message_; }
    double message_started_seconds() const { return message_started_; }
    // The current (or, after TOO_LONG, the offending) message's announced length so far.
    uint64_t message_bytes() const { return message_bytes_; }
    int message_frames() const { return message_frames_; }
    uint64_t frames() const { return frames_; }
    uint64_t messages() const { return messages_; }
    // When the last whole message ended, and when the last pong arrived; -1 before the first.
    double last_message_seconds() const { return last_message_; }
    double last_pong_seconds() const { return last_pong_; }

private:
    void on_header(double now_seconds);
    void on_payload_done(double now_seconds);

    FrameRules rules_;
    FrameVerdict verdict_ = FrameVerdict::OK;
    unsigned char header_[14] = {};
    size_t header_size_ = 0;
    uint64_t payload_left_ = 0;
    bool in_payload_ = false;
    // The frame being read: a data frame (else control), the last of its message, a pong.
    bool frame_is_data_ = false;
    bool frame_is_final_ = false;
    bool frame_is_pong_ = false;
    bool in_message_ = false;
    double message_started_ = 0;
    uint64_t message_bytes_ = 0;
    int message_frames_ = 0;
    double tokens_ = 0;
    double tokens_at_ = 0;
    bool budget_started_ = false;
    uint64_t frames_ = 0;
    uint64_t messages_ = 0;
    double last_message_ = -1;
    double last_pong_ = -1;
};

}  // namespace engine
