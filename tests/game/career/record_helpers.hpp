// Small readers shared by the career tests: the keys of a record in their order, and a colour from its RGB
// hex written out here rather than taken from the code under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"

namespace career_test {

// A key that is not text reads "", so that a key of the wrong type fails the comparison.
inline std::vector<std::string> keys_of(const engine::Dictionary& record) {
    std::vector<std::string> keys;
    for (const auto& entry : record) keys.push_back(entry.first.as_string());
    return keys;
}

// An opaque colour from 0xRRGGBB.
inline engine::Color hex(uint32_t rgb) {
    return engine::Color{static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                         static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                         static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

}  // namespace career_test
