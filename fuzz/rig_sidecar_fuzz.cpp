// The rig sidecar beside a model: the bytes as its JSON file, read and asked for every number a fighter
// times itself by. Every reader gives a finite number or its fallback.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "game/kit/rig_meta.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string model = fuzz::scratch_folder() + "/monster.glb";
    fuzz::write_scratch_file(vostrel::META::path_for(model), fuzz::bytes_text(data, size));
    const vostrel::RigSidecar meta = vostrel::META::load_for(model);
    const double readings[] = {
        vostrel::META::height(meta, 1.5),         vostrel::META::yaw(meta, 0.0),
        vostrel::META::contact(meta, "jab", 0.3), vostrel::META::travel(meta, "spit", 0.4),
        vostrel::META::walk_speed(meta),
    };
    for (const double reading : readings) fuzz::require(std::isfinite(reading), "a sidecar reading is not finite");
    vostrel::META::flourishes(meta);
    return 0;
}
