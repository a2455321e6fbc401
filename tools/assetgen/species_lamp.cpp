// The lamp spirit: a three-armed lamp in a fringed hat. No skeleton and no clips (its rig poses thirteen
// rigid parts from the pose table); its sidecar gives the fit and the tips' rest pivots.
#include <cmath>

#include "tools/assetgen/lamp_spirit.hpp"
#include "tools/assetgen/species_common.hpp"

namespace assetgen {

namespace {

using lamp::HAT_REST;
using lamp::JOINT_REST;
using lamp::TIP_REST;

// The order must match TIP_REST and JOINT_REST, since one index picks the tag, the tip and the
// joint, and the tags become part of mesh and material names.
const char* const TAGS[3] = {"heart", "left", "right"};

}  // namespace

void build_lamp_spirit(AssetSet& set) {
    ModelBuilder m(Facing::FILE);
    const Color felt = rgb(0.16f, 0.12f, 0.18f), gold = rgb(0.9f, 0.68f, 0.3f), ribbon = rgb(0.7f, 0.15f, 0.2f);
    const Color metal = rgb(0.06f, 0.065f, 0.06f), glow = rgb(1.0f, 0.72f, 0.31f), glass = rgb(0.8f, 0.9f, 1.0f);
    const int metal_mat = m.matte("LampMetal", 0.45f);

    const int hat = m.mesh("LampHat");
    const int hat_mat = m.matte("LampHatFelt", 0.85f);
    // HAT_REST is the underside of the brim: the brim fills 0 to 0.04 above it and the crown 0.04
    // to 0.38.
    m.add(hat, hat_mat, tube(0.52f, 0.52f, 0.04f, 14), at(HAT_REST + Vector3(0, 0.02f, 0)), felt);
    m.add(hat, hat_mat, tube(0.27f, 0.32f, 0.34f, 12), at(HAT_REST + Vector3(0, 0.21f, 0)), felt);
    m.add(hat, hat_mat, tube(0.325f, 0.325f, 0.07f, 12), at(HAT_REST + Vector3(0, 0.08f, 0)), gold);

    // The fringe hangs from the brim; "Fold" tucks it up under the brim, "Soft" flares it out.
    const int fringe = m.mesh("LampFringe");
    m.add(fringe, m.matte("LampFringeGold", 0.7f), tube(0.5f, 0.54f, 0.2f, 16), at(HAT_REST + Vector3(0, -0.09f, 0)),
          gold);
    std::vector<Vector3> fold, soft;
    for (const Vector3& v : m.vertices(fringe)) {
        // Depth is how far a vertex hangs below the brim's underside. It is clamped to 0 for the
        // top edge, which is 0.01 above it, so that edge stays attached in both shapes.
        const float depth = std::max(0.0f, HAT_REST.y - v.y);
        // The check avoids normalising a zero vector, which would put NaN into the shape for a
        // vertex on the axis.
        const Vector3 out = glm::length(Vector3(v.x, 0, v.z)) > 0 ? glm::normalize(Vector3(v.x, 0, v.z)) : Vector3(0);
        // Shapes hold offsets, not positions. For the lower edge, at depth 0.19, Fold moves 0.171
        // up and 0.057 inward, and Soft moves 0.0665 outward.
        fold.push_back(Vector3(0, depth * 0.9f, 0) - out * (depth * 0.3f));
        soft.push_back(out * (depth * 0.35f));
    }
    // Each list has one offset per vertex in the mesh's own order, so nothing may be added to the
    // fringe after the loop that filled them.
    m.add_shape(fringe, "FringeFold", fold);
    m.add_shape(fringe, "FringeSoft", soft);

    const int ties = m.mesh("LampTies");
    const int tie_mat = m.matte("LampTiesRibbon", 0.8f);
    for (float x : {-0.08f, 0.08f}) {
        // The factor x * 120 gives -9.6 and 9.6 degrees, so the two ribbons splay apart as mirror
        // images.
        m.add(ties, tie_mat, box(Vector3(0.06f, 0.4f, 0.01f)),
              at(HAT_REST + Vector3(x, -0.2f, -0.52f), Vector3(10, 0, x * 120)), ribbon);
    }

    // Each tip: a glass shade opening downward and its glowing bulb 0.16 below the pivot.
    engine::GltfMaterial shade;
    // The alpha of 0.4 needs BLEND to have an effect in glTF, and double_sided keeps the open
    // shade visible from within.
    shade.name = "LampShadeGlass", shade.metallic = 0, shade.roughness = 0.15f, shade.base_color[3] = 0.4f;
    shade.alpha_mode = engine::GltfAlphaMode::BLEND, shade.double_sided = true;
    const int shade_mat = m.material(shade);
    for (int i = 0; i < 3; ++i) {
        engine::GltfMaterial bulb;
        // The bulbs look alike, but each has a material of its own name, so one glow can be
        // changed alone.
        bulb.name = std::string("LampGlow_") + TAGS[i], bulb.metallic = 0, bulb.roughness = 0.5f;
        bulb.emissive[0] = 1.0f, bulb.emissive[1] = 0.57f, bulb.emissive[2] = 0.2f, bulb.emissive_strength = 1.6f;
        const int bulb_mat = m.material(bulb);
        const int tip = m.mesh(std::string("LampTip_") + TAGS[i]);
        m.add(tip, metal_mat, tube(0.03f, 0.03f, 0.06f, 6), at(TIP_REST[i] + Vector3(0, 0.02f, 0)), metal);
        m.add(tip, shade_mat, tube(0.05f, 0.2f, 0.2f, 10), at(TIP_REST[i] + Vector3(0, -0.09f, 0)), glass);
        m.add(tip, bulb_mat, ball(0.07f, 8), at(TIP_REST[i] + Vector3(0, -lamp::FLARE_DROP, 0)), glow);
        const int joint = m.mesh(std::string("LampJoint_") + TAGS[i]);
        m.add(joint, metal_mat, ball(0.05f, 8), at(JOINT_REST[i]), metal);
        const Vector3 collar_at = lamp::collar_on(JOINT_REST[i], TIP_REST[i]);
        // Collars are named by number, not by tag, and each has its node at its own centre.
        const int collar = m.mesh("LampCollar_" + std::to_string(i), "", collar_at);
        m.add(collar, metal_mat, tube(0.035f, 0.035f, 0.06f, 8), at(collar_at), gold);
    }

    const int stem = m.mesh("LampStem");
    m.add(stem, metal_mat, tube(0.22f, 0.3f, 0.08f, 12), at(Vector3(0, 0.04f, 0)), metal);
    m.add(stem, metal_mat, ball(0.07f, 8), at(lamp::STEM_BASE + Vector3(0, 0.06f, 0)), gold);

    nlohmann::json sidecar = nlohmann::json::object();
    sidecar["height"] = 3.1;
    sidecar["yaw"] = 90.0;
    sidecar["forward"] = {0, 0, 1};
    // The first push_back turns the missing entry into an array. The tips are listed in the order
    // of TAGS.
    for (const Vector3& t : TIP_REST) sidecar["tips"].push_back({t.x, t.y, t.z});
    add_monster(set, "lamp_spirit", m, sidecar);
}

}  // namespace assetgen
