// The text form of save values: any bytes parse or are refused, and what parses writes back to a text that
// reads as the same value (the save writes what it read).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/variant.hpp"
#include "engine/core/variant_text.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::bytes_text(data, size);
    int64_t whole = 0;
    engine::parse_int_text(text, whole);
    double real = 0;
    engine::parse_real_text(text, real);

    engine::Variant value;
    if (!engine::parse_text(text, value)) return 0;
    const std::string written = engine::to_text(value);
    engine::Variant again;
    fuzz::require(engine::parse_text(written, again), "the text of a parsed value does not parse");
    fuzz::require(engine::to_text(again) == written, "a parsed value does not write back the same");
    return 0;
}
