// The lamp spirit's pose table: 337 rows of part placements in the pivot's space, which its rig blends by
// a per-clip row map. Each range of rows is a smooth blend of a few key poses sampled at the rows the clip
// reaches; rows no clip reaches hold the rest pose.
//
// Ranges: idle 1-16; walk 16-91 (16 and 91 neutral, 57-63 the squash that hit and win reuse); bolt
// 97-168; jab and hook 169-201; beam and stretch 201-226; ko 233-267 (folded at 267); hat walk 248-280
// (folded under the hat on the floor); hat rise 282-322.
#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetgen/lamp_spirit.hpp"
#include "tools/assetgen/recipes.hpp"
#include "tools/assetgen/species_common.hpp"

namespace assetgen {

namespace {

using lamp::HAT_REST;
using lamp::JOINT_REST;
using lamp::TIP_REST;

// A key pose as a handful of numbers; blending them keeps every row smooth and whole.
struct Key {
    float lift = 0;        // the pivot's height
    float tuck = 0;        // the fringe's fold
    float lean = 0;        // the pivot's pitch forward, degrees
    float sway = 0;        // the pivot's roll, degrees
    float fold = 0;        // 0 standing, 1 folded away under the hat on the floor
    float hat_tilt = 0;    // degrees about X
    float hat_spin = 0;    // degrees about Y
    Vector3 hat_shift{0};
    Vector3 tip_shift[3] = {Vector3(0), Vector3(0), Vector3(0)};
    float tip_pitch[3] = {0, 0, 0};  // degrees about X
};

Key blend(const Key& a, const Key& b, float w) {
    Key k;
    auto f = [w](float x, float y) { return x + (y - x) * w; };
    k.lift = f(a.lift, b.lift), k.tuck = f(a.tuck, b.tuck), k.lean = f(a.lean, b.lean), k.sway = f(a.sway, b.sway);
    k.fold = f(a.fold, b.fold), k.hat_tilt = f(a.hat_tilt, b.hat_tilt), k.hat_spin = f(a.hat_spin, b.hat_spin);
    k.hat_shift = glm::mix(a.hat_shift, b.hat_shift, w);
    for (int i = 0; i < 3; ++i) {
        k.tip_shift[i] = glm::mix(a.tip_shift[i], b.tip_shift[i], w);
        k.tip_pitch[i] = f(a.tip_pitch[i], b.tip_pitch[i]);
    }
    return k;
}

// Keys at rows; rows between two keys blend them with a smoothstep, so the motion eases at every key.
struct Track {
    std::vector<std::pair<int, Key>> keys;
    Key at(int row) const {
        if (row <= keys.front().first) return keys.front().second;
        for (size_t i = 1; i < keys.size(); ++i) {
            if (row <= keys[i].first) {
                const float u = static_cast<float>(row - keys[i - 1].first) /
                                static_cast<float>(keys[i].first - keys[i - 1].first);
                return blend(keys[i - 1].second, keys[i].second, u * u * (3 - 2 * u));
            }
        }
        return keys.back().second;
    }
};

// Where the parts go when folded: the hat on the floor and everything tucked beneath it.
const Vector3 FOLDED_HAT(0, 0.22f, 0);
const Vector3 FOLDED_TIP[3] = {Vector3(0, 0.1f, 0.16f), Vector3(0.15f, 0.08f, -0.06f), Vector3(-0.15f, 0.08f, -0.06f)};
const Vector3 FOLDED_JOINT[3] = {Vector3(0, 0.2f, 0), Vector3(0.02f, 0.14f, 0), Vector3(-0.02f, 0.1f, 0)};

// Points to the millimetre: the table is the largest text the page downloads.
double round3(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;
}

nlohmann::json point(Vector3 v) {
    return {round3(v.x), round3(v.y), round3(v.z)};
}

nlohmann::json rotation(engine::Quat q) {
    q = glm::normalize(q);
    if (q.w < 0) q = -q;
    return {round4(q.x), round4(q.y), round4(q.z), round4(q.w)};
}

Vector3 bezier(Vector3 a, Vector3 b, Vector3 c, Vector3 d, float t) {
    const float u = 1 - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

nlohmann::json row_of(const Key& k) {
    nlohmann::json row = nlohmann::json::object();
    row["lift"] = round4(k.lift);
    row["tuck"] = round4(std::clamp(k.tuck, 0.0f, 1.0f));
    row["root_q"] = rotation(euler_deg(Vector3(k.lean, 0, k.sway)));
    const Vector3 hat = glm::mix(HAT_REST + k.hat_shift, FOLDED_HAT + k.hat_shift, k.fold);
    row["hat_p"] = point(hat);
    row["hat_q"] = rotation(euler_deg(Vector3(k.hat_tilt, k.hat_spin, 0)));
    Vector3 tips[3], joints[3];
    for (int i = 0; i < 3; ++i) {
        tips[i] = glm::mix(TIP_REST[i] + k.tip_shift[i], FOLDED_TIP[i], k.fold);
        joints[i] = glm::mix(JOINT_REST[i], FOLDED_JOINT[i], k.fold);
        row["tips"].push_back({{"p", point(tips[i])}, {"q", rotation(euler_deg(Vector3(k.tip_pitch[i], 0, 0)))}});
    }
    // Curve 0 is the stem from the base to the top joint; curves 1 to 3 run from each joint to its tip.
    const Vector3 base = glm::mix(lamp::STEM_BASE, Vector3(0, 0.04f, 0), k.fold);
    nlohmann::json curves = nlohmann::json::array();
    {
        nlohmann::json c = nlohmann::json::array();
        const Vector3 bend(0, 0, 0.06f * (1 - k.fold));
        for (int j = 0; j < lamp::CURVE_POINTS; ++j) {
            const float t = static_cast<float>(j) / (lamp::CURVE_POINTS - 1);
            c.push_back(point(bezier(base, glm::mix(base, joints[0], 0.33f) + bend,
                                     glm::mix(base, joints[0], 0.66f) - bend, joints[0], t)));
        }
        curves.push_back(c);
    }
    for (int i = 0; i < 3; ++i) {
        nlohmann::json c = nlohmann::json::array();
        const Vector3 a = joints[i], d = tips[i];
        const Vector3 up(0, 0.25f * (1 - k.fold), 0);
        for (int j = 0; j < lamp::CURVE_POINTS; ++j) {
            const float t = static_cast<float>(j) / (lamp::CURVE_POINTS - 1);
            c.push_back(point(bezier(a, glm::mix(a, d, 0.33f) + up, glm::mix(a, d, 0.66f) + up * 0.6f, d, t)));
        }
        curves.push_back(c);
    }
    row["curves"] = curves;
    for (int i = 0; i < 3; ++i) row["collars"].push_back(point(lamp::collar_on(joints[i], tips[i])));
    for (int i = 0; i < 3; ++i) row["joints"].push_back(point(joints[i]));
    return row;
}

Key rest() {
    return Key{};
}

Key idle_peak() {
    Key k;
    k.lift = -0.03f, k.lean = 2, k.hat_tilt = -2;
    k.tip_shift[0] = Vector3(0, 0.04f, 0.02f), k.tip_shift[1] = Vector3(0.02f, -0.03f, 0);
    k.tip_shift[2] = Vector3(-0.02f, 0.03f, 0);
    return k;
}

Key squash() {
    Key k = idle_peak();
    k.lift = -0.16f, k.tuck = 0.35f, k.lean = -4, k.hat_tilt = 6;
    k.tip_shift[1] = Vector3(0.12f, -0.1f, 0), k.tip_shift[2] = Vector3(-0.12f, -0.1f, 0);
    return k;
}

// The row tracks of every range, keyed at the rows the clips reach.
std::vector<Track> tracks() {
    std::vector<Track> all;
    const Key neutral = idle_peak();
    all.push_back(Track{{{1, rest()}, {16, neutral}}});  // idle
    {
        Key lean = neutral, hop = neutral, fall = neutral;
        lean.lean = 10, lean.lift = 0.04f, lean.sway = 4, lean.tip_shift[0] = Vector3(0, 0.05f, 0.08f);
        hop.lean = 6, hop.lift = 0.2f, hop.tuck = 0.1f, hop.hat_tilt = -6;
        fall.lean = 2, fall.lift = 0.08f, fall.sway = -4;
        Key land = neutral;
        land.lift = -0.05f, land.sway = -2;
        all.push_back(Track{{{16, neutral}, {27, lean}, {32, hop}, {41, fall}, {54, land}, {57, squash()},
                             {63, squash()}, {91, neutral}}});
    }
    {
        // bolt: the right lamp draws back, flares forward at row 121, holds, and settles.
        Key draw = neutral, flare = neutral, hold = neutral;
        draw.lean = -8, draw.sway = 6, draw.tip_shift[2] = Vector3(-0.1f, 0.15f, -0.3f), draw.tip_pitch[2] = -40;
        flare.lean = 10, flare.sway = -4, flare.tip_shift[2] = Vector3(0.1f, 0.2f, 0.45f), flare.tip_pitch[2] = 50;
        hold = flare;
        hold.lean = 4, hold.tip_pitch[2] = 30;
        all.push_back(Track{{{97, neutral}, {117, draw}, {121, flare}, {153, hold}, {168, neutral}}});
    }
    {
        // jab and hook: the heart lamp winds up and swipes, striking at row 185.
        Key wind = neutral, swipe = neutral, follow = neutral;
        wind.lean = -6, wind.sway = -8, wind.tip_shift[0] = Vector3(0.3f, 0.1f, -0.2f), wind.tip_pitch[0] = -30;
        swipe.lean = 12, swipe.sway = 8, swipe.tip_shift[0] = Vector3(-0.2f, -0.1f, 0.35f), swipe.tip_pitch[0] = 45;
        follow = swipe;
        follow.sway = 12, follow.tip_shift[0] = Vector3(-0.35f, -0.05f, 0.2f);
        all.push_back(Track{{{169, neutral}, {181, wind}, {185, swipe}, {190, follow}, {201, neutral}}});
    }
    {
        // beam and stretch: the lamp rises tall with all three lamps up, blazing at row 226.
        Key rise = neutral, blaze = neutral;
        rise.lift = 0.25f, rise.lean = -6, rise.hat_tilt = -8;
        for (int i = 0; i < 3; ++i) rise.tip_shift[i] = Vector3(0, 0.25f, 0.05f);
        blaze = rise;
        blaze.lift = 0.3f, blaze.lean = 8, blaze.tip_shift[0] = Vector3(0, 0.1f, 0.4f), blaze.tip_pitch[0] = 60;
        all.push_back(Track{{{201, neutral}, {220, rise}, {226, blaze}}});
    }
    {
        // ko: sags, topples, and folds away under its hat, which drops to the floor (row 248 on is the folded
        // state the hat walk shares).
        Key sag = neutral, topple = neutral, folded;
        sag.lift = -0.2f, sag.lean = 15, sag.tuck = 0.4f;
        for (int i = 0; i < 3; ++i) sag.tip_shift[i] = Vector3(0, -0.3f, 0), sag.tip_pitch[i] = 30;
        topple = sag;
        topple.lean = 25, topple.sway = 10, topple.tuck = 0.8f, topple.fold = 0.6f;
        folded.fold = 1, folded.tuck = 1;
        all.push_back(Track{{{233, neutral}, {240, sag}, {246, topple}, {248, folded}, {267, folded}}});
    }
    {
        // hat walk: the hat scoots across the floor with the lamp folded beneath it, one shuffle a cycle;
        // rows 248 and 280 are the same pose, so the loop is seamless.
        Key folded;
        folded.fold = 1, folded.tuck = 1;
        Key left = folded, right = folded, up = folded;
        left.hat_tilt = 8, left.hat_spin = 8, left.hat_shift = Vector3(0.03f, 0.02f, 0);
        up.hat_shift = Vector3(0, 0.06f, 0), up.tuck = 0.98f;
        right.hat_tilt = -8, right.hat_spin = -8, right.hat_shift = Vector3(-0.03f, 0.02f, 0);
        all.push_back(Track{{{248, folded}, {256, folded}, {264, left}, {272, up}, {278, right}, {280, folded}}});
    }
    {
        // hat rise: from folded under the hat back to standing at rest.
        Key folded, half;
        folded.fold = 1, folded.tuck = 1;
        half.fold = 0.5f, half.tuck = 0.7f, half.lift = -0.1f, half.lean = -10;
        all.push_back(Track{{{282, folded}, {300, half}, {322, rest()}}});
    }
    return all;
}

}  // namespace

void add_lamp_poses(AssetSet& set) {
    const std::vector<Track> all = tracks();
    // Which track serves which rows; later ranges take over where two meet.
    struct Range {
        int first, last;
        size_t track;
    };
    const Range ranges[] = {{1, 16, 0},    {16, 91, 1},   {97, 168, 2},  {169, 201, 3}, {201, 226, 4},
                            {233, 247, 5}, {248, 280, 6}, {281, 281, 6}, {282, 322, 7}};
    nlohmann::json poses = nlohmann::json::array();
    for (int row = 1; row <= lamp::ROWS; ++row) {
        Key key = rest();
        for (const Range& r : ranges) {
            if (row >= r.first && row <= r.last) key = all[r.track].at(row);
        }
        poses.push_back(row_of(key));
    }
    // One row per line keeps the file small and still readable.
    std::string text = "{\"poses\": [\n";
    for (size_t i = 0; i < poses.size(); ++i) text += poses[i].dump() + (i + 1 < poses.size() ? ",\n" : "\n");
    text += "]}\n";
    set.add_text("monsters/lamp_spirit_poses.json", text);
}

}  // namespace assetgen
