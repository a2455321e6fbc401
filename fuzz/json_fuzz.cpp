// JSON to Variant, the reader of sidecars and of the web side's messages: any bytes parse or are refused
// with the value unchanged, and writing what parsed is stable (it parses again to the same text).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/json.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/variant_text.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Variant value("unchanged");
    if (!engine::parse_json(fuzz::bytes_text(data, size), value)) {
        fuzz::require(value == engine::Variant("unchanged"), "a refused document changed the value");
        return 0;
    }
    const std::string written = engine::to_json(value);
    engine::Variant again;
    fuzz::require(engine::parse_json(written, again), "the JSON written for a parsed value does not parse");
    fuzz::require(engine::to_json(again) == written, "a parsed value does not write back the same JSON");
    engine::Variant pretty;
    fuzz::require(engine::parse_json(engine::to_json_pretty(value), pretty) && engine::to_json(pretty) == written,
                  "the pretty JSON of a value reads as another value");
    // The tolerant field readers take any value.
    engine::json_int(value, "a", 0);
    engine::json_real(value, "a", 0);
    engine::json_string(value, "a", "");
    engine::json_array(value, "a");
    engine::json_dictionary(value, "a");
    engine::to_text(value);
    return 0;
}
