// What the game expects of each generated monster file: the fitting, the bones, clips, nodes and materials
// that the fighters, rigs, ranch and checks look up by name, and the budgets. Written from the game's
// contract, not from the generator, so that the two are checked against each other.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace fixture {

struct ClipSpec {
    std::string name;
    float min_seconds = 0;
    float max_seconds = 1e9f;
};

struct SpeciesSpec {
    std::string id;
    std::string file;          // under monsters/
    float yaw = 0;             // the fit's turn that makes the model face +X
    float height = 3.0f;       // the height it is fitted or authored at
    bool rigged = true;
    int pinned_bones = 0;      // an exact bone count some check pins; 0 when none
    std::vector<std::string> bones;
    std::vector<ClipSpec> clips;
    std::vector<std::string> nodes;      // node name prefixes
    std::vector<std::string> materials;  // material name parts; "a|b" is either
    int max_surfaces = 4;
    bool sidecar = false;
};

// Test names and failure lines show the species id, not the record's bytes.
inline void PrintTo(const SpeciesSpec& spec, std::ostream* out) {
    *out << spec.id;
}

const std::vector<SpeciesSpec>& species_specs();
std::string generated_assets_dir();

}  // namespace fixture
