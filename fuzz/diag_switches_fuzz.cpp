// The diagnostics switches: the page's query string on the web, VOSTREL_DIAG on the desktop. The first
// byte picks web or desktop and profiling; the rest is the raw text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "game/kit/transition.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool web = (data[0] & 1) != 0;
    const bool profile = (data[0] & 2) != 0;
    const vostrel::DiagSwitches switches = vostrel::parse_diag(fuzz::bytes_text(data + 1, size - 1), web, profile);
    fuzz::require(!profile || switches.on, "profiling left the switches off");
    fuzz::require(switches.text.empty() == (!switches.noshadow && switches.hide.empty()),
                  "the switches' text does not match them");
    for (const std::string& part : switches.hide) fuzz::require(!part.empty(), "an empty part to hide");
    return 0;
}
