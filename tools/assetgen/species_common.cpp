/*
 * Gives the species recipes their shared limbs, tail, extra walk and sidecar, and turns a finished
 * model into stored assets. A recipe builds bones, surfaces and clips in a ModelBuilder, and
 * make_sidecar then reads the walk speed and first impacts back out of those clips, so they must
 * be complete by then. add_monster stores the binary model and, if given one, the sidecar as
 * rounded JSON text. The AssetSet passes through the recipes in turn and collects the results.
 */
#include "tools/assetgen/species_common.hpp"

#include <cmath>

#include "tools/assetgen/recipes.hpp"

namespace assetgen {

Color rgb(float r, float g, float b) {
    return Color{r, g, b, 1};
}

// t is not clamped, so values outside 0..1 overshoot; the alpha of both inputs is dropped for 1.
Color mix(Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

void add_limbs(Body& b, const LimbLook& look) {
    ModelBuilder& m = b.model;
    for (const char* s : {"_L", "_R"}) {
        const std::string side = s;
        const Vector3 shoulder = m.head_of("arm" + side), elbow = m.head_of("fore" + side),
                      wrist = m.head_of("hand" + side);
        b.part("arm" + side, tube(look.arm_radius, look.arm_radius * 1.1f, 1, look.segments),
               between(elbow, shoulder), look.upper);
        // The balls at shoulder, elbow and knee cover the gaps that open between tubes when a
        // joint bends.
        b.part("arm" + side, ball(look.arm_radius * 1.15f, look.segments), at(shoulder), look.upper);
        b.part("fore" + side, tube(look.arm_radius * 0.9f, look.arm_radius, 1, look.segments),
               between(wrist, elbow), look.lower);
        b.part("fore" + side, ball(look.arm_radius, look.segments), at(elbow), look.lower);
        // Lowers the ball by 0.8 of its radius so that it hangs from the wrist: 0.104 for the
        // default 0.13.
        b.part("hand" + side, ball(look.hand_radius, look.segments),
               at(wrist + Vector3(0, -look.hand_radius * 0.8f, 0)), look.hand);
    }
    // Leaves before any leg bone is looked up, since a floater has a tail instead.
    if (b.p.floater) return;
    for (const char* s : {"_L", "_R"}) {
        const std::string side = s;
        const std::string foot = side == "_L" ? "foot.L" : "foot.R";
        const Vector3 hip = m.head_of("thigh" + side), knee = m.head_of("shin" + side), ankle = m.head_of(foot);
        b.part("thigh" + side, tube(look.leg_radius, look.leg_radius * 0.85f, 1, look.segments), between(knee, hip),
               look.upper);
        b.part("shin" + side, tube(look.leg_radius * 0.85f, look.leg_radius * 0.7f, 1, look.segments),
               between(ankle, knee), look.lower);
        b.part("shin" + side, ball(look.leg_radius * 0.9f, look.segments), at(knee), look.lower);
        // Half the foot's height puts the sole at floor level whatever the ankle height; 0.3 of
        // its length moves it forward, 0.102 for the default 0.34.
        b.part(foot, box(look.foot_size),
               at(Vector3(ankle.x, look.foot_size.y * 0.5f, ankle.z - look.foot_size.z * 0.3f)), look.foot);
    }
}

void add_tail(Body& b, Color top, Color tip, float radius) {
    ModelBuilder& m = b.model;
    const Vector3 t1 = m.head_of("tail_1"), t2 = m.head_of("tail_2"), t3 = m.head_of("tail_3");
    // No bone marks the tip, so the last segment is extended by 0.8 of the one before it.
    Vector3 end = t3 + (t3 - t2) * 0.8f;
    end.y = std::max(end.y, 0.03f);  // the tip brushes the floor, never below it
    // Each tube begins with the radius the previous one ended on: 0.2 runs 0.2, 0.15, 0.09 and
    // then 0.02.
    b.part("tail_1", tube(radius, radius * 0.75f, 1, 8), between(t2, t1 + Vector3(0, 0.1f, 0)), top);
    b.part("tail_2", tube(radius * 0.75f, radius * 0.45f, 1, 8), between(t3, t2), mix(top, tip, 0.5f));
    b.part("tail_3", tube(radius * 0.45f, 0.02f, 1, 8), between(end, t3), tip);
}

double round4(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    // Negative zero also equals 0.0, so a tiny value such as -0.00003 is written as 0.0 and not
    // -0.0.
    return r == 0.0 ? 0.0 : r;
}

namespace {

nlohmann::json rounded(const nlohmann::json& v) {
    // Floats widened to double carry noise: 0.28f would print as 0.2800000011920929. Integers,
    // strings and booleans pass through unchanged.
    if (v.is_number_float()) return round4(v.get<double>());
    if (v.is_array() || v.is_object()) {
        nlohmann::json out = v;
        for (auto it = out.begin(); it != out.end(); ++it) *it = rounded(*it);
        return out;
    }
    return v;
}

}  // namespace

std::string json_text(const nlohmann::json& value) {
    return rounded(value).dump(1) + "\n";
}

nlohmann::json make_sidecar(const ModelBuilder& model, const SidecarFacts& facts) {
    nlohmann::json j = nlohmann::json::object();
    j["height"] = facts.height;
    j["yaw"] = facts.yaw;
    // The authored forward is the file's facing: +Z for a model turned 90 degrees, +X for one not turned.
    j["forward"] = facts.yaw == 90 ? nlohmann::json{0, 0, 1} : nlohmann::json{1, 0, 0};
    if (facts.walk_speed) {
        const float speed = measured_ground_speed(model, "walk");
        // A speed of zero or less leaves the key out, so readers must accept a sidecar without it.
        if (speed > 0) j["walk_speed"] = speed;
    }
    nlohmann::json contact = nlohmann::json::object();
    for (const std::string& name : facts.contact_clips) {
        const Clip* clip = model.find_clip(name);
        // Clips that are missing or have no impact are skipped; with several impacts, the first
        // added counts.
        if (clip != nullptr && !clip->impacts.empty()) contact[name] = clip->impacts.front();
    }
    if (!contact.empty()) j["contact"] = contact;
    if (!facts.travel.empty()) {
        nlohmann::json travel = nlohmann::json::object();
        for (const auto& [name, seconds] : facts.travel) travel[name] = seconds;
        j["travel"] = travel;
    }
    return j;
}

nlohmann::json facing_sidecar(float height) {
    nlohmann::json j = nlohmann::json::object();
    j["height"] = height;
    j["yaw"] = 90.0;
    j["forward"] = nlohmann::json{0, 0, 1};
    return j;
}

void add_monster(AssetSet& set, const std::string& file, const ModelBuilder& model,
                 const std::optional<nlohmann::json>& sidecar) {
    set.add("monsters/" + file + ".glb", model.glb());
    if (sidecar) set.add_text("monsters/" + file + ".json", json_text(*sidecar));
}

void add_stride(ModelBuilder& model, const Proportions& p, float length, float stride_degrees) {
    // The contract walk of a scratch builder, renamed: the same planted gait, longer steps, faster.
    ModelBuilder scratch(Facing::PLUS_X);
    add_generic_rig(scratch, p);
    Timing t;
    t.walk_length = length;
    add_contract_clips(scratch, p, t, stride_degrees);
    // Copied, so the rename leaves the scratch builder alone. Its keys name generic bones, which
    // the receiving model must have too.
    Clip stride = *scratch.find_clip("walk");
    stride.name = "stride";
    model.clip("stride", length) = stride;
}

void add_monsters(AssetSet& set) {
    build_generic_species(set);
    build_ghost_species(set);
    build_armors(set);
    build_door(set);
    build_lamp_spirit(set);
    build_special_species(set);
}

}  // namespace assetgen
