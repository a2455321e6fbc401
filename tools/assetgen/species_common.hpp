// What the monster recipes share: a species' file and fitting facts, its sidecar, the limbs of the generic
// rig, and colours.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetgen/asset_set.hpp"
#include "tools/assetgen/model_builder.hpp"
#include "tools/assetgen/rigs.hpp"
#include "tools/assetgen/shapes.hpp"

namespace assetgen {

Color rgb(float r, float g, float b);
Color mix(Color a, Color b, float t);

// One body under construction: the model, its main skinned mesh and vertex-coloured material.
struct Body {
    ModelBuilder& model;
    int mesh = -1;
    int material = -1;
    Proportions p;

    void part(const std::string& bone, const Surface& s, const Transform3D& place, Color color) {
        model.add(mesh, material, s, place, color, bone);
    }
};

struct LimbLook {
    Color upper, lower, hand, foot;
    float arm_radius = 0.1f;
    float leg_radius = 0.13f;
    float hand_radius = 0.13f;
    Vector3 foot_size{0.2f, 0.12f, 0.34f};
    int segments = 6;
};

// Arms (upper, fore, hand) and, for walkers, legs (thigh, shin, foot) on the generic rig's bones.
void add_limbs(Body& body, const LimbLook& look);
// A floater's tail: three tapering wisps on tail_1..tail_3.
void add_tail(Body& body, Color top, Color tip, float radius);

// The sidecar of a model: fitting, the walk's measured speed, and per attack clip its first impact key
// (the contact) and the flight of its thrown part.
struct SidecarFacts {
    float height = 0;
    float yaw = 90;
    bool walk_speed = true;
    std::vector<std::pair<std::string, float>> travel;
    std::vector<std::string> contact_clips = {"jab", "hook", "bolt", "beam"};
};
nlohmann::json make_sidecar(const ModelBuilder& model, const SidecarFacts& facts);
// A sidecar that only says how the file faces and how tall it is fitted: turned 90 degrees, authored along
// +Z. For the models whose head sits over their middle, so that a head bone cannot tell their facing;
// it holds the numbers their fighters fit them by already, and no timings.
nlohmann::json facing_sidecar(float height);

// Adds "monsters/<file>.glb" and, with a sidecar, "monsters/<file>.json".
void add_monster(AssetSet& set, const std::string& file, const ModelBuilder& model,
                 const std::optional<nlohmann::json>& sidecar = std::nullopt);

// JSON text with numbers rounded to 4 decimals, keys sorted.
std::string json_text(const nlohmann::json& value);
double round4(double v);

// A second walk, brisker, for the species whose fighters measure a stride.
void add_stride(ModelBuilder& model, const Proportions& p, float length, float stride_degrees);

// The recipes, one per species or family.
void build_generic_species(AssetSet& set);   // species_generic.cpp
void build_ghost_species(AssetSet& set);     // species_ghosts.cpp
void build_armors(AssetSet& set);            // species_armors.cpp
void build_door(AssetSet& set);              // species_door.cpp
void build_lamp_spirit(AssetSet& set);       // species_lamp.cpp
void build_special_species(AssetSet& set);   // species_special.cpp

}  // namespace assetgen
