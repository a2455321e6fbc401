/*
 * Checks the two hash helpers against fixed hex digests, and the random helpers for length,
 * freshness and their answer to empty or null requests. The digests run through one table; the
 * random checks can only compare results with each other, because no fixed value is expected.
 */
#include "engine/core/crypto.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Crypto, DigestsOfKnownVectors) {
    struct Case { std::string text; const char* sha256; const char* md5; };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "900150983cd24fb0d6963f7d28e17f72"},
        {std::string("a\0b", 3), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138",
         "70350f6027bce3713f6b76473084309b"},  // every byte counts, past a NUL too
        {"\xc2\xb7\xc3\x97\xe2\x80\x94\xe2\x98\x85", "4e047c7f8ff2d56ed05c4e1135b62ad95dbe608639345be1dfc36579d7cf9542",
         "8809a680eb31a310771db97422067f64"},
    };
    for (const Case& c : cases) {
        // The digest labels the row, since the text itself can be empty or hold unprintable bytes.
        SCOPED_TRACE(c.md5);
        EXPECT_EQ(engine::sha256_hex(c.text), c.sha256);
        EXPECT_EQ(engine::md5_hex(c.text), c.md5);
    }
}

TEST(Crypto, SecureRandomBytesAreFreshEachCall) {
    const std::vector<uint8_t> a = engine::secure_random_bytes(32);
    const std::vector<uint8_t> b = engine::secure_random_bytes(32);
    ASSERT_EQ(a.size(), 32u);
    ASSERT_EQ(b.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_NE(a, std::vector<uint8_t>(32, 0));
    EXPECT_TRUE(engine::secure_random_bytes(0).empty());

    uint8_t raw[16] = {};
    EXPECT_TRUE(engine::secure_random_bytes(raw, sizeof raw));
    EXPECT_TRUE(engine::secure_random_bytes(nullptr, 0));
    // A null buffer is accepted only together with a length of zero.
    EXPECT_FALSE(engine::secure_random_bytes(nullptr, 4));

    const std::string hex = engine::random_hex(16);
    // Each byte becomes two hex digits, so 16 bytes give 32 characters.
    EXPECT_EQ(hex.size(), 32u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(hex, engine::random_hex(16));
}

}  // namespace
