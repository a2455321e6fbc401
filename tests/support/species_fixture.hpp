// Species fixtures: for any species id, a small glTF model written at the species' own model path under a
// test folder ("assets/monsters/<file>.glb"), with what that species' fighter looks up in it: named
// bones on a skinned body, named meshes and materials, and its clips, each long enough for the times the
// fighter waits on; and, when asked, the rig sidecar beside it. One table says what each species' model
// holds, so a new need is one more entry in a row.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fixture {

struct SpeciesFixtureRow {
    std::string_view id;
    std::vector<std::string> bones;      // beyond "root", "body" and "head", each hanging from "body"
    std::vector<std::string> meshes;     // extra mesh nodes at the model's top level
    std::vector<std::string> materials;  // the body's materials, one slice each, the first at the bottom
    std::vector<std::pair<std::string, double>> clips;  // beyond the common clips, or replacing them
    bool player = true;                                 // false: no clips at all
    bool vertex_colours = false;
};

// The row of a species; the haunt's for an id outside the catalogue.
const SpeciesFixtureRow& species_fixture_row(std::string_view species_id);

struct SpeciesModelOptions {
    float authored_height = 1.8f;      // the body's height in the file, in metres
    bool player = true;                // false leaves every clip out (a model without a player)
    std::vector<std::string> without;  // bones, meshes and clips of the row to leave out
    // The sidecar, written only when one of these is set.
    std::optional<double> sidecar_height;
    std::optional<double> sidecar_yaw;
    std::optional<double> sidecar_walk_speed;
    std::map<std::string, double> sidecar_contact;
    std::map<std::string, double> sidecar_travel;
};

// The clips a species' model holds, with their lengths in seconds.
std::vector<std::pair<std::string, double>> species_clips(std::string_view species_id);

// Writes the species' model (and its sidecar) under folder; false when a file cannot be written.
bool write_species_model(const std::string& folder, std::string_view species_id,
                         const SpeciesModelOptions& options = {});
// Every species' model, each with the default options.
bool write_all_species_models(const std::string& folder);

}  // namespace fixture
