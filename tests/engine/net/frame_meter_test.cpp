/*
 * Feeds hand-built WebSocket frames to a FrameMeter and checks its verdicts, counters and
 * timestamps. The bytes pass through the local feed() together with a time the test chooses, so no
 * test waits on a real clock. A meter remembers its place in the stream, and a refusal, between
 * calls, which is why each scenario starts with a new one. The frame budget is switched off except
 * in the test that measures it.
 */
#include "engine/net/frame_meter.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/net/raw_peer.hpp"

namespace engine {
namespace {

using test::frame;
using test::frame_header;
using test::OPCODE_BINARY;
using test::OPCODE_CONTINUATION;
using test::OPCODE_PING;
using test::OPCODE_PONG;

// With the default time all bytes arrive at the same instant, so a per-second budget would never
// refill between calls.
FrameVerdict feed(FrameMeter& meter, const std::string& bytes, double now = 0) {
    return meter.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), now);
}

// Zero means no limit: the other tests push hundreds of frames at time 0 without a FLOOD verdict.
// The remaining rules keep their defaults.
FrameRules unbudgeted() {
    FrameRules rules;
    rules.max_frames_per_second = 0;
    return rules;
}

TEST(FrameMeter, FollowsMessagesWhereverTheReadsSplitThem) {
    // Every header form (7-bit, 16-bit and 64-bit lengths), masked and not, a ping inside a fragmented
    // message, and an empty final continuation.
    const std::string fragment_start = frame(OPCODE_BINARY, false, "abc");
    const std::string ping = frame(OPCODE_PING, true, "?", false);
    // 300 bytes no longer fit the 7-bit length and 70000 no longer fit the 16-bit one, so these
    // two payloads bring in the longer headers.
    const std::string stream = frame(OPCODE_BINARY, true, "hello") + fragment_start + ping +
                               frame(OPCODE_CONTINUATION, false, "de") + frame(OPCODE_CONTINUATION, true, "") +
                               frame(OPCODE_BINARY, true, std::string(300, 'x'), false) +
                               frame(OPCODE_BINARY, true, std::string(70000, 'y'));
    // One byte at a time splits every header at each possible place; the last size delivers
    // everything in one read.
    for (const size_t chunk : {size_t(1), size_t(2), size_t(5), size_t(13), size_t(4096), stream.size()}) {
        SCOPED_TRACE(chunk);
        FrameMeter meter(unbudgeted());
        for (size_t at = 0; at < stream.size(); at += chunk)
            ASSERT_EQ(feed(meter, stream.substr(at, chunk)), FrameVerdict::OK);
        // Seven frames: "hello", "abc", the ping, "de", the empty final one and the two long ones.
        // They make four messages, since the three fragments join into one.
        EXPECT_EQ(meter.frames(), 7u);
        EXPECT_EQ(meter.messages(), 4u);
        EXPECT_FALSE(meter.in_message());
        // The size of a finished message stays readable until another begins.
        EXPECT_EQ(meter.message_bytes(), 70000u);
    }
    FrameMeter meter(unbudgeted());
    feed(meter, frame(OPCODE_BINARY, true, "hello") + fragment_start + ping);
    EXPECT_TRUE(meter.in_message());  // a ping between fragments neither ends nor counts in the message
    EXPECT_EQ(meter.message_frames(), 1);
    EXPECT_EQ(meter.messages(), 1u);
}

TEST(FrameMeter, EndlessEmptyContinuationsAreCutAtTheFrameCap) {
    FrameRules rules = unbudgeted();
    rules.max_frames_per_message = 64;
    FrameMeter meter(rules);
    // No frame here has its final bit set, so the message grows in frames but never in bytes; a
    // limit on size alone would not stop it.
    std::string flood = frame(OPCODE_BINARY, false, "");
    for (int i = 0; i < 5000; ++i) flood += frame(OPCODE_CONTINUATION, false, "");
    EXPECT_EQ(feed(meter, flood), FrameVerdict::TOO_MANY_FRAMES);
    EXPECT_EQ(meter.frames(), 65u);  // nothing was looked at after the frame over the cap
    EXPECT_EQ(meter.messages(), 0u);
    // The refusal sticks: even a well-formed message gets the same verdict afterwards.
    EXPECT_EQ(feed(meter, frame(OPCODE_BINARY, true, "late")), FrameVerdict::TOO_MANY_FRAMES);

    // Control frames inside a message are no part of it; the next message counts afresh.
    FrameMeter honest(rules);
    std::string fine;
    for (int round = 0; round < 3; ++round) {
        fine += frame(OPCODE_BINARY, false, "a");
        // Each message has 1 + 62 + 1 = 64 data frames, exactly the cap. Counting the 62 pongs too
        // would make 126 and fail.
        for (int i = 0; i < 62; ++i) fine += frame(OPCODE_CONTINUATION, false, "b") + frame(OPCODE_PONG, true, "");
        fine += frame(OPCODE_CONTINUATION, true, "c");
    }
    EXPECT_EQ(feed(honest, fine), FrameVerdict::OK);
    EXPECT_EQ(honest.messages(), 3u);
}

TEST(FrameMeter, AnAnnouncedLengthOverTheCapIsRefusedAtTheHeader) {
    FrameRules rules = unbudgeted();
    rules.max_message_bytes = 1000;
    struct Case {
        const char* name;
        std::string headers;  // no payload follows: the verdict must not wait for it
        uint64_t reported;
        FrameVerdict want;
    };
    // The last case guards the addition: 1 + (2^64 - 1) wraps to 0 in 64 bits and would slip under
    // the cap, so the reported size must stay at the maximum instead.
    const Case cases[] = {
        {"2^62 bytes", frame_header(OPCODE_BINARY, true, uint64_t(1) << 62), uint64_t(1) << 62,
         FrameVerdict::TOO_LONG},
        {"the top bit set", frame_header(OPCODE_BINARY, false, ~uint64_t(0)), ~uint64_t(0), FrameVerdict::TOO_LONG},
        {"one over", frame_header(OPCODE_BINARY, true, 1001), 1001, FrameVerdict::TOO_LONG},
        {"exactly the cap", frame_header(OPCODE_BINARY, true, 1000), 1000, FrameVerdict::OK},
        {"fragments adding up to one over",
         frame(OPCODE_BINARY, false, std::string(600, 'x')) + frame_header(OPCODE_CONTINUATION, true, 401), 1001,
         FrameVerdict::TOO_LONG},
        {"a near-endless fragment after a first one",
         frame(OPCODE_BINARY, false, "x") + frame_header(OPCODE_CONTINUATION, true, ~uint64_t(0)),
         ~uint64_t(0), FrameVerdict::TOO_LONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new meter for each case, because a refusal would carry over to the next.
        FrameMeter meter(rules);
        EXPECT_EQ(feed(meter, c.headers), c.want);
        EXPECT_EQ(meter.message_bytes(), c.reported);
    }
}

TEST(FrameMeter, TheFrameBudgetCountsControlFramesAndRefills) {
    FrameRules rules;
    rules.max_frames_per_second = 100;
    FrameMeter meter(rules);
    // A new meter starts with a full second's allowance. Pings and messages draw on the same 100,
    // so these two loops use it up at time 10.0.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(feed(meter, frame(OPCODE_PING, true, ""), 10.0), FrameVerdict::OK);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(feed(meter, frame(OPCODE_BINARY, true, "m"), 10.0), FrameVerdict::OK);
    // Half a second later, half a second's worth more.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(feed(meter, frame(OPCODE_PONG, true, ""), 10.5), FrameVerdict::OK);
    EXPECT_EQ(feed(meter, frame(OPCODE_PONG, true, ""), 10.5), FrameVerdict::FLOOD);
    // 100 + 50 accepted, plus the refused frame, which is counted too.
    EXPECT_EQ(meter.frames(), 151u);

    // A quiet peer saves up one second's worth at most.
    FrameMeter quiet(rules);
    ASSERT_EQ(feed(quiet, frame(OPCODE_BINARY, true, "m"), 0.0), FrameVerdict::OK);
    std::string burst;
    for (int i = 0; i < 101; ++i) burst += frame(OPCODE_BINARY, true, "m");
    // Sixty quiet seconds would be worth 6000 frames without the ceiling. With it, 100 of the
    // burst pass and the 101st is refused; the first message makes the total 101.
    EXPECT_EQ(feed(quiet, burst, 60.0), FrameVerdict::FLOOD);
    EXPECT_EQ(quiet.messages(), 101u);
}

TEST(FrameMeter, KnowsWhenAMessageBeganAndWhenTheLastOneAndPongEnded) {
    FrameMeter meter(unbudgeted());
    // -1 stands for "not yet", since 0 is a valid time.
    EXPECT_EQ(meter.last_message_seconds(), -1);
    EXPECT_EQ(meter.last_pong_seconds(), -1);
    feed(meter, frame(OPCODE_BINARY, false, "1234"), 1.0);
    EXPECT_TRUE(meter.in_message());
    EXPECT_EQ(meter.message_started_seconds(), 1.0);
    feed(meter, frame(OPCODE_PONG, true, "p"), 2.5);  // between the fragments: no end of the message
    const std::string last = frame(OPCODE_CONTINUATION, true, "5678");
    // Eight bytes are the 2-byte header, the 4-byte mask and 2 of the 4 payload bytes. A final bit
    // already seen must not end the message while payload is still due.
    feed(meter, last.substr(0, 8), 2.8);  // its header and half its payload
    EXPECT_TRUE(meter.in_message());
    EXPECT_EQ(meter.last_message_seconds(), -1);
    feed(meter, last.substr(8), 3.0);
    EXPECT_FALSE(meter.in_message());
    // The end is stamped with the time of the read that brought the last byte, not the one that
    // brought the header.
    EXPECT_EQ(meter.last_message_seconds(), 3.0);
    EXPECT_EQ(meter.last_pong_seconds(), 2.5);
}

}  // namespace
}  // namespace engine
