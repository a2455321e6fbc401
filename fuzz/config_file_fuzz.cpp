// ConfigFile, the container of saves and settings: any bytes parse or are refused with the file unchanged,
// and what parses writes back to a text that parses to the same sections, keys and values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/config_file.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ConfigFile file;
    file.set("kept", "key", 1);
    const std::string before = file.to_text();
    if (!file.parse(fuzz::bytes_text(data, size))) {
        fuzz::require(file.to_text() == before, "a refused text changed the file");
        return 0;
    }
    const std::string written = file.to_text();
    engine::ConfigFile again;
    fuzz::require(again.parse(written), "the text of a parsed file does not parse");
    fuzz::require(again.to_text() == written, "a parsed file does not write back the same");
    for (const std::string& section : again.sections())
        for (const std::string& key : again.keys(section))
            fuzz::require(again.has(section, key), "a listed key is not there");
    return 0;
}
