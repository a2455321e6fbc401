// The argument checks of remote methods: a call frame from the fuzzer's bytes against a table of methods
// of every argument type, with and without defaults. A call that passes reaches its handler with exactly
// the declared arguments, each of its declared type, which the handler can then read without checking.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/net/remote_methods.hpp"
#include "engine/net/wire.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

using engine::ArgType;

bool is_of(const engine::Variant& value, ArgType type) {
    switch (type) {
        case ArgType::ANY: return true;
        case ArgType::BOOL: return value.is_bool();
        case ArgType::INT: return value.is_int();
        case ArgType::REAL: return value.is_real();
        case ArgType::STRING: return value.is_string();
        case ArgType::ARRAY: return value.is_array();
        case ArgType::DICTIONARY: return value.is_dictionary();
    }
    return false;
}

const engine::RemoteMethods& table() {
    static const engine::RemoteMethods methods = [] {
        engine::RemoteMethods out;
        const auto add = [&out](std::string name, std::vector<ArgType> types, engine::Array defaults = {}) {
            out.add(name, engine::RemoteMode{}, types,
                    [types](const engine::RemoteCall& call) {
                        fuzz::require(call.args.size() == types.size(), "a handler got another argument count");
                        for (size_t i = 0; i < types.size(); ++i)
                            fuzz::require(is_of(call.args[i], types[i]), "a handler got an argument of another type");
                    },
                    std::move(defaults));
        };
        add("none", {});
        add("one_of_each", {ArgType::BOOL, ArgType::INT, ArgType::REAL, ArgType::STRING, ArgType::ARRAY,
                            ArgType::DICTIONARY, ArgType::ANY});
        add("reals", {ArgType::REAL, ArgType::REAL, ArgType::REAL});
        add("defaults", {ArgType::INT, ArgType::STRING, ArgType::REAL}, engine::Array{"x", 2.5});
        add("all_default", {ArgType::ARRAY, ArgType::BOOL}, engine::Array{engine::Array{}, true});
        return out;
    }();
    return methods;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Frame frame;
    if (engine::decode_frame(fuzz::bytes_text(data, size), frame) != engine::DecodeError::NONE) return 0;
    if (frame.kind == engine::FrameKind::WELCOME) return 0;
    // The decoder picks the method by name; the fuzzer rarely spells one, so the first byte of the name
    // chooses a method of the table too.
    const engine::RemoteMethod* method = table().find(frame.method);
    const char* names[] = {"none", "one_of_each", "reals", "defaults", "all_default"};
    if (method == nullptr)
        method = table().find(names[frame.method.empty() ? 0 : static_cast<uint8_t>(frame.method[0]) % 5]);
    std::string why;
    const engine::ArgCheck check = engine::check_remote_args(*method, frame.args, why);
    if (check != engine::ArgCheck::OK) {
        fuzz::require(!why.empty(), "a refused call gives no reason");
        return 0;
    }
    method->handler(engine::RemoteCall{2, frame.args});
    return 0;
}
