/*
 * Exercises the binary form of values and call frames: what is encoded must decode to the same
 * value and type, and malformed bytes must end in the matching DecodeError. Some helpers build
 * bytes by hand, so that decoding is also tested on input the encoder would not produce. The
 * nesting limit is approached from both sides: lists at MAX_VALUE_DEPTH must pass, and one level
 * more must be refused.
 */
#include "engine/net/wire.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/rng.hpp"

namespace engine {
namespace {

// Encodes into an empty buffer and decodes the result. The EXPECTs do not stop the test, so after
// a failure the caller still gets whatever back holds and makes its own comparison too.
Variant round_trip(const Variant& value) {
    std::string bytes;
    EXPECT_TRUE(encode_variant(value, bytes));
    Variant back;
    EXPECT_EQ(decode_variant(bytes, back), DecodeError::NONE);
    return back;
}

// The innermost list is empty and counts as level one, so the loop wraps it depth - 1 times: a
// depth of 3 gives [[[]]].
Variant nested_lists(int depth) {
    Variant value = Array{};
    for (int i = 1; i < depth; ++i) value = Array{value};
    return value;
}

// The two bytes that open a call frame, version first and then kind.
std::string frame_prefix() {
    return std::string{char(WIRE_VERSION), char(FrameKind::CALL)};
}

// MAX_VALUE_DEPTH + 1 lists, each holding the next.
std::string too_deep_lists() {
    std::string bytes;
    // Each pair is the list tag, 6, and a count of one, so the list that follows is the single
    // item of this one.
    for (int i = 0; i < MAX_VALUE_DEPTH; ++i) bytes += "\x06\x01";
    return bytes + "\x06\x00";
}

// Puts the length in a single byte ahead of the characters, which is enough for the short names
// used here: text("a") gives the bytes 01 61.
std::string text(const std::string& s) {
    return std::string(1, char(s.size())) + s;
}

TEST(Wire, ValuesKeepTheirExactTypes) {
    Dictionary profile;
    profile.set("zeta", 1);
    profile.set("alpha", Array{true, 2.5, "x"});
    const Variant cases[] = {
        Variant(),
        Variant(true),
        Variant(false),
        Variant(0),
        Variant(-1),
        Variant(std::numeric_limits<int64_t>::min()),
        Variant(std::numeric_limits<int64_t>::max()),
        Variant(3.0),  // a whole real stays a real
        Variant(-0.0),
        Variant(1e300),
        Variant(""),
        Variant("h\xc3\xa9llo \xe2\x9c\x93"),
        Variant(Array{}),
        Variant(Array{1, 1.0, "1", Variant()}),
        Variant(profile),  // key order kept
        nested_lists(MAX_VALUE_DEPTH),
    };
    for (const Variant& value : cases) {
        SCOPED_TRACE(value.to_string());
        const Variant back = round_trip(value);
        EXPECT_EQ(back, value);
        // Checked on its own, so that the test does not rest on whether equality tells the real
        // 3.0 from the integer 3.
        EXPECT_EQ(back.type(), value.type());
    }
    // zeta was set first, so a form that sorted its keys would return alpha first and fail here.
    EXPECT_EQ(round_trip(profile).as_dictionary().keys(), (Array{"zeta", "alpha"}));
}

TEST(Wire, SmallValuesAreCompact) {
    std::string bytes;
    ASSERT_TRUE(encode_variant(Variant(5), bytes));
    // One byte for the tag and one for the number.
    EXPECT_EQ(bytes.size(), 2u);
    bytes.clear();
    ASSERT_TRUE(encode_call("/root/Net", "_scene_ready", {}, false, 0, bytes));
    // Version and kind take 2 bytes. The 9-character path and the 12-character method each carry a
    // length byte, giving 10 and 13, and the empty argument list is a single count byte. That
    // leaves no room for a sequence number, so a reliable call does not carry the one passed in.
    EXPECT_EQ(bytes.size(), 2u + 10u + 13u + 1u);
}

TEST(Wire, ValuesWithoutAWireFormAreRefused) {
    Dictionary int_keys;
    int_keys.set(1, "one");
    // A refusal must also come from inside a container: the array holding a Vector2 has to fail
    // just as the bare vector does.
    const Variant cases[] = {
        Variant(Vector2(1, 2)),
        Variant(Vector3(1, 2, 3)),
        Variant(Color{1, 0, 0, 1}),
        Variant(int_keys),
        Variant(std::numeric_limits<double>::quiet_NaN()),
        Variant(std::numeric_limits<double>::infinity()),
        Variant(std::string("\xff\xfe")),
        Variant(Array{Variant(Vector2(0, 0))}),
        nested_lists(MAX_VALUE_DEPTH + 1),
    };
    for (const Variant& value : cases) {
        SCOPED_TRACE(value.to_string());
        // Content put in beforehand shows that a refused value neither clears the buffer nor
        // leaves part of its own bytes in it.
        std::string bytes = "keep";
        EXPECT_FALSE(encode_variant(value, bytes));
        EXPECT_EQ(bytes, "keep");
    }
    std::string frame;
    EXPECT_FALSE(encode_call("/root/Net", "_hello", {Variant(Color{})}, false, 0, frame));
    EXPECT_FALSE(encode_call("", "_hello", {}, false, 0, frame));
    EXPECT_FALSE(encode_call("/root/Net", "", {}, false, 0, frame));
    EXPECT_FALSE(encode_call("/root/Net", std::string(MAX_METHOD_BYTES + 1, 'm'), {}, false, 0, frame));
    // With parentheses Array makes that many copies, here one argument over the limit; braces
    // would make a list of two items.
    EXPECT_FALSE(encode_call("/root/Net", "_x", Array(MAX_CALL_ARGS + 1, Variant(0)), false, 0, frame));
}

TEST(Wire, FramesRoundTrip) {
    std::string bytes;
    // The sequence number is above 2^32, so a field cut to 32 bits would come back changed.
    ASSERT_TRUE(encode_call("/root/Match_3", "_net_sync", {41.5, 7, true}, true, 9000000000ull, bytes));
    Frame frame;
    ASSERT_EQ(decode_frame(bytes, frame), DecodeError::NONE);
    EXPECT_EQ(frame.kind, FrameKind::CALL_UNRELIABLE);
    EXPECT_EQ(frame.sequence, 9000000000ull);
    EXPECT_EQ(frame.path, "/root/Match_3");
    EXPECT_EQ(frame.method, "_net_sync");
    EXPECT_EQ(frame.args, (Array{41.5, 7, true}));

    ASSERT_EQ(decode_frame(encode_welcome(17), frame), DecodeError::NONE);
    EXPECT_EQ(frame.kind, FrameKind::WELCOME);
    EXPECT_EQ(frame.peer_id, 17);
}

TEST(Wire, HostileFramesFailCleanly) {
    const std::string p = frame_prefix();
    // Path and method are complete here, so a case that starts with call goes wrong in the
    // argument count or later.
    const std::string call = p + text("/root/Net") + text("_hello");
    struct Case {
        const char* name;
        std::string bytes;
        DecodeError want;
    };
    // Five 0x80 bytes and 0x20 encode 0x20 << 35 = 2^40, a count to be refused for lack of bytes,
    // not used to reserve memory. An argument count of 0x21, or 33, is TOO_MANY although no
    // argument follows, so that limit is tested before arguments are read. The overlong number
    // takes 11 bytes, while 64 bits fit in 10 groups of seven. The real that is not finite is
    // built with an explicit length because its zero bytes would end a C string.
    const Case cases[] = {
        {"empty", "", DecodeError::TRUNCATED},
        {"version only", std::string(1, char(WIRE_VERSION)), DecodeError::TRUNCATED},
        {"another version", std::string{char(WIRE_VERSION + 1), char(FrameKind::CALL)},
         DecodeError::BAD_VERSION},
        {"unknown kind", std::string{char(WIRE_VERSION), char(99)}, DecodeError::BAD_KIND},
        {"path longer than the frame", p + "\x50/root", DecodeError::TRUNCATED},
        {"empty path", p + text("") + text("_hello") + '\0', DecodeError::BAD_TEXT},
        {"path not UTF-8", p + text("/\xc0\xaf") + text("_hello") + '\0', DecodeError::BAD_TEXT},
        {"no argument count", call, DecodeError::TRUNCATED},
        {"argument missing", call + '\x01', DecodeError::TRUNCATED},
        {"too many arguments", call + '\x21', DecodeError::TOO_MANY},
        {"unknown value tag", call + "\x01\x09", DecodeError::BAD_KIND},
        {"int cut short", call + "\x01\x03\x80", DecodeError::TRUNCATED},
        {"overlong varint", call + "\x01\x03" + std::string(10, '\xff') + '\x01', DecodeError::BAD_NUMBER},
        {"real cut short", call + "\x01\x04\x00\x00", DecodeError::TRUNCATED},
        {"real not finite", call + "\x01\x04" + std::string("\x00\x00\x00\x00\x00\x00\xf8\x7f", 8),
         DecodeError::BAD_NUMBER},
        {"string longer than the frame", call + "\x01\x05\x7f" + "abc", DecodeError::TRUNCATED},
        {"list claims 2^40 items", call + "\x01\x06\x80\x80\x80\x80\x80\x20", DecodeError::TRUNCATED},
        {"map claims 2^40 entries", call + "\x01\x07\x80\x80\x80\x80\x80\x20", DecodeError::TRUNCATED},
        {"duplicate key", call + "\x01\x07\x02" + text("a") + '\0' + text("a") + '\0',
         DecodeError::DUPLICATE_KEY},
        {"nested too deep", call + '\x01' + too_deep_lists(), DecodeError::TOO_DEEP},
        {"trailing bytes", call + '\x00' + '\x00', DecodeError::TRAILING_BYTES},
        {"welcome cut short", std::string{char(WIRE_VERSION), char(FrameKind::WELCOME)},
         DecodeError::TRUNCATED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame;
        // A marker that must survive: after an error the caller's path is as it was, not half
        // filled.
        frame.path = "untouched";
        EXPECT_EQ(decode_frame(c.bytes, frame), c.want);
        EXPECT_EQ(frame.path, "untouched");
    }
}

TEST(Wire, EveryCutAndEveryFlippedByteOfAFrameDecodesOrFailsCleanly) {
    Dictionary info;
    info.set("version", 22);
    info.set("species", "haunt");
    info.set("profile", Dictionary{{"speed", 1.5}, {"moves", Array{1, 2, 3}}});
    std::string bytes;
    ASSERT_TRUE(encode_call("/root/Net", "_hello", {info, "name", -5}, false, 0, bytes));
    // Stops one byte short of the whole frame, so that each cut is a real loss. Counts and lengths
    // stand ahead of their content, which lets the decoder notice what is missing.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Frame frame;
        EXPECT_NE(decode_frame(bytes.substr(0, cut), frame), DecodeError::NONE) << "cut at " << cut;
    }
    // A fixed seed makes a failing round repeatable.
    Rng rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string mutated = bytes;
        // One to four bytes are replaced. A position can be drawn twice and a new byte can equal
        // the old one, so some rounds may leave a frame that still decodes.
        const int flips = 1 + static_cast<int>(rng.randi_range(0, 3));
        for (int i = 0; i < flips; ++i) {
            const auto at = static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(mutated.size()) - 1));
            mutated[at] = static_cast<char>(rng.randi_range(0, 255));
        }
        Frame frame;
        // Either outcome is accepted. The test asks that decoding returns, and that the decoder is
        // no more lenient than the encoder.
        if (decode_frame(mutated, frame) == DecodeError::NONE) {
            std::string again;  // whatever decodes is a value we could have sent
            EXPECT_TRUE(encode_call(frame.path, frame.method, frame.args, false, 0, again));
        }
    }
}

}  // namespace
}  // namespace engine
