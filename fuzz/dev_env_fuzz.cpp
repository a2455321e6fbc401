// VOSTREL_ENV, the developer overrides of a scene's render environment: applied to a fresh environment,
// then every setting read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/env.hpp"
#include "engine/render/environment.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/kit/devenv.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::FakeEnv env;
    env.set("VOSTREL_ENV", fuzz::bytes_text(data, size));
    engine::ScopedEnv scoped(env);
    engine::Environment environment;
    vostrel::DevEnv::apply(&environment);
    for (const std::string& name : engine::Environment::property_names())
        fuzz::require(environment.property(name).has_value(), "a listed setting cannot be read");
    return 0;
}
