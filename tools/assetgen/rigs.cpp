#include "tools/assetgen/rigs.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace assetgen {

namespace {

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the tail.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string text) {
    // `std::tolower` is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Thigh swing of one leg at cycle phase s (0..1): stance from +a to -a over 60 %, swing back over 40 %
// with the knee bent. Returns (thigh, shin) in degrees about X.
Vector3 leg_at(float s, float a) {
    // Wraps the phase, so a caller can pass s + 0.5 for the other leg, and phase 1 gives the same
    // pose as phase 0.
    s -= std::floor(s);
    if (s <= 0.6f) return Vector3(a - 2 * a * s / 0.6f, 0, 0);
    const float u = (s - 0.6f) / 0.4f;
    // The cosine eases the thigh from -a to +a, and the sine lifts it up to 6 degrees more. Both
    // sine terms are zero at u = 0 and u = 1, so the swing joins the stance without a jump;
    // halfway through, the thigh is at 6 and the shin at -55.
    const float thigh = -a + 2 * a * (0.5f - 0.5f * std::cos(engine::PI * u)) + 6.0f * std::sin(engine::PI * u);
    const float shin = -55.0f * std::sin(engine::PI * u);
    return Vector3(thigh, shin, 0);
}

}  // namespace

// Positions are heights above the floor, not offsets from the parent. Parents are looked up by
// name, so each bone has to be added after its parent. With the default proportions the hips are
// at 1.0, the neck at 1.9, the head at 2.05 and the hat at 2.55.
void add_generic_rig(ModelBuilder& m, const Proportions& p) {
    const float h = p.hip_height;
    if (p.root_bone) m.bone("root", -1, Vector3(0));
    m.bone("hips", p.root_bone ? m.find_bone("root") : -1, Vector3(0, h, 0));
    m.bone("spine", m.find_bone("hips"), Vector3(0, h + 0.15f * p.torso, 0));
    m.bone("chest", m.find_bone("spine"), Vector3(0, h + 0.55f * p.torso, 0));
    const float shoulder_y = h + 0.92f * p.torso;
    m.bone("neck", m.find_bone("chest"), Vector3(0, h + p.torso, -0.4f * p.head_forward));
    m.bone("head", m.find_bone("neck"), Vector3(0, h + p.torso + p.neck, -p.head_forward));
    m.bone("hat", m.find_bone("head"), Vector3(0, h + p.torso + p.neck + p.head, -p.head_forward));
    // The elbow sits halfway down an arm that hangs straight: by default the shoulder is at 1.828,
    // the elbow at 1.428 and the wrist at 1.028.
    const float upper = 0.5f * p.arm;
    for (int side = 0; side < 2; ++side) {
        const char* s = side == 0 ? "_L" : "_R";
        const float x = side == 0 ? -p.shoulder : p.shoulder;
        m.bone(std::string("arm") + s, m.find_bone("chest"), Vector3(x, shoulder_y, 0));
        m.bone(std::string("fore") + s, m.find_bone(std::string("arm") + s), Vector3(x, shoulder_y - upper, 0));
        m.bone(std::string("hand") + s, m.find_bone(std::string("fore") + s), Vector3(x, shoulder_y - p.arm, 0));
    }
    // A floater's tail hangs from the hips at 80, 50 and 20 % of their height, drifting backward.
    // The early return leaves it without thigh, shin or foot bones, so its ground speed measures
    // as -1.
    if (p.floater) {
        m.bone("tail_1", m.find_bone("hips"), Vector3(0, h * 0.8f, 0.05f));
        m.bone("tail_2", m.find_bone("tail_1"), Vector3(0, h * 0.5f, 0.1f));
        m.bone("tail_3", m.find_bone("tail_2"), Vector3(0, h * 0.2f, 0.15f));
        return;
    }
    // The ankle is 0.1 up, or lower on short legs: a hip height of 0.5 gives 0.06.
    // `add_contract_clips` repeats this formula for its leg length, so change both together or the
    // walking feet leave the floor.
    const float ankle = std::min(0.1f, 0.12f * h);
    const float knee = ankle + 0.5f * (h - ankle);
    for (int side = 0; side < 2; ++side) {
        const char* s = side == 0 ? "_L" : "_R";
        const float x = side == 0 ? -p.hip_width : p.hip_width;
        m.bone(std::string("thigh") + s, m.find_bone("hips"), Vector3(x, h, 0));
        m.bone(std::string("shin") + s, m.find_bone(std::string("thigh") + s), Vector3(x, knee, 0));
        m.bone(side == 0 ? "foot.L" : "foot.R", m.find_bone(std::string("shin") + s), Vector3(x, ankle, 0));
    }
}

float clip_length_for(float impact, float lo, float hi) {
    float length = std::clamp(impact / 0.45f, lo, hi);
    if (impact / length > 0.62f) length = impact / 0.6f;
    if (impact / length < 0.28f) length = impact / 0.3f;
    return length;
}

// A length set in the table is used as it stands, without the window. It must be greater than the
// impact time, since the keys after the strike are placed in the time that remains.
float jab_length(const Timing& t) {
    return t.jab_length > 0 ? t.jab_length : clip_length_for(t.jab, 0.6f, 0.95f);
}
float hook_length(const Timing& t) {
    return t.hook_length > 0 ? t.hook_length : clip_length_for(t.hook, 0.85f, 1.3f);
}
float bolt_length(const Timing& t) {
    return t.bolt_length > 0 ? t.bolt_length : clip_length_for(t.bolt, 0.8f, 1.35f);
}
float beam_length(const Timing& t) {
    return t.beam_length > 0 ? t.beam_length : clip_length_for(t.beam, 0.9f, 1.45f);
}

Pose rest_pose() {
    return Pose{};
}

// At amount 0 the forearms are still bent 8 degrees, so this is not `rest_pose`. Amount 1 is the
// full breath; the hit clip uses 0.5 on its way back to rest.
Pose breathe_pose(float amount) {
    Pose p;
    p.rot("chest", Vector3(-2.5f * amount, 0, 0));
    p.rot("head", Vector3(2.0f * amount, 3.0f * amount, 0));
    p.rot("arm_L", Vector3(2.0f * amount, 0, -4.0f * amount));
    p.rot("arm_R", Vector3(2.0f * amount, 0, 4.0f * amount));
    p.rot("fore_L", Vector3(8.0f + 3.0f * amount, 0, 0));
    p.rot("fore_R", Vector3(8.0f + 3.0f * amount, 0, 0));
    p.move("hips", Vector3(0, 0.012f * amount, 0));
    p.rot("tail_1", Vector3(4.0f * amount, 0, 3.0f * amount));
    p.rot("tail_2", Vector3(5.0f * amount, 0, -4.0f * amount));
    return p;
}

// Every clip is keyed in seconds. Attack keys before the strike are shares of the impact time and
// later ones are shares of what is left, so their order holds for any length beyond the impact.
void add_contract_clips(ModelBuilder& m, const Proportions& p, const Timing& t, float walk_stride) {
    const bool legs = !p.floater;
    const float leg = p.hip_height - std::min(0.1f, 0.12f * p.hip_height);

    // idle: breathing in place, the same pose at both ends.
    {
        Clip& c = m.clip("idle", t.idle_length);
        c.at(0, breathe_pose(0)).at(t.idle_length * 0.5f, breathe_pose(1)).at(t.idle_length, breathe_pose(0));
    }

    // walk: in place. The stance thigh sweeps back at a steady rate while the hips ride at the height that
    // keeps the stance foot on the floor, so the foot is planted and the measured ground speed is real.
    {
        const float a = walk_stride > 0 ? walk_stride : 24.0f;
        Clip& c = m.clip("walk", t.walk_length);
        const int steps = 12;
        // Thirteen keys for twelve steps: the last has s = 1, which gives the same pose as s = 0
        // and closes the loop.
        for (int k = 0; k <= steps; ++k) {
            const float s = static_cast<float>(k) / steps;
            Pose pose;
            if (legs) {
                const Vector3 l = leg_at(s, a), r = leg_at(s + 0.5f, a);
                pose.rot("thigh_L", Vector3(l.x, 0, 0)).rot("shin_L", Vector3(l.y, 0, 0));
                pose.rot("thigh_R", Vector3(r.x, 0, 0)).rot("shin_R", Vector3(r.y, 0, 0));
                // The foot takes back half of the combined thigh and shin pitch, so it tilts less
                // than the leg: with the thigh at 24 and a straight shin, it turns -12.
                pose.rot("foot.L", Vector3(-0.5f * l.x - 0.5f * l.y, 0, 0));
                pose.rot("foot.R", Vector3(-0.5f * r.x - 0.5f * r.y, 0, 0));
                // The lower of the two stance feet decides the height of the hips.
                float bob = -1.0f;
                // The legs are half a cycle apart and each stands for 60 %, so at least one foot
                // is in stance at every key. Taking the larger bob follows the straighter leg; the
                // smaller would push that foot through the floor. At s = 0 with a = 24 the thighs
                // are at 24 and -16, and a leg of 0.9 gives -0.078 and -0.035, so the hips drop by
                // 0.035.
                for (float phase : {s, s + 0.5f}) {
                    float f = phase - std::floor(phase);
                    if (f > 0.6f) continue;
                    const float thigh = leg_at(f, a).x * engine::DEG_TO_RAD;
                    bob = std::max(bob, leg * (std::cos(thigh) - 1));
                }
                pose.move("hips", Vector3(0, bob, 0));
                // Each arm swings against the thigh on its own side, and the chest turns with the
                // gap between the thighs.
                pose.rot("arm_L", Vector3(-0.7f * l.x, 0, -3)).rot("arm_R", Vector3(-0.7f * r.x, 0, 3));
                pose.rot("fore_L", Vector3(12, 0, 0)).rot("fore_R", Vector3(12, 0, 0));
                pose.rot("chest", Vector3(-3, 0.25f * (l.x - r.x), 0));
            } else {
                // Without legs, the hips bob twice and the tail sways once per cycle, its bones
                // alternating in sign to make a wave. Whole sine periods keep the two ends equal.
                const float w = std::sin(2 * engine::PI * s);
                pose.move("hips", Vector3(0, 0.05f * std::sin(4 * engine::PI * s), 0));
                pose.rot("hips", Vector3(-6, 4 * w, 0));
                pose.rot("tail_1", Vector3(14, 0, 10 * w)).rot("tail_2", Vector3(10, 0, -12 * w));
                pose.rot("tail_3", Vector3(8, 0, 14 * w));
                pose.rot("arm_L", Vector3(15 * w, 0, -8)).rot("arm_R", Vector3(-15 * w, 0, 8));
            }
            c.at(s * t.walk_length, pose);
        }
    }

    // jab: a straight right. Guard, strike at the impact, hold, back to rest.
    {
        const float len = jab_length(t), hit = t.jab;
        Clip& c = m.clip("jab", len);
        Pose guard;
        guard.rot("chest", Vector3(0, -12, 0)).rot("arm_R", Vector3(35, 0, 8)).rot("fore_R", Vector3(110, 0, 0));
        guard.rot("arm_L", Vector3(30, 0, -8)).rot("fore_L", Vector3(100, 0, 0));
        Pose strike;
        strike.rot("chest", Vector3(-8, 28, 0)).rot("arm_R", Vector3(88, 0, -4)).rot("fore_R", Vector3(4, 0, 0));
        strike.rot("arm_L", Vector3(25, 0, -10)).rot("fore_L", Vector3(105, 0, 0)).rot("spine", Vector3(-6, 6, 0));
        c.at(0, rest_pose()).at(hit * 0.55f, guard).impact(hit, strike);
        // Repeating the strike pose holds the fist out: with the default table it lands at 0.33
        // and stays until about 0.47 of 0.733 s.
        c.at(hit + 0.35f * (len - hit), strike).at(len, rest_pose());
    }

    // hook: the left arm swings round from the side.
    {
        const float len = hook_length(t), hit = t.hook;
        Clip& c = m.clip("hook", len);
        Pose wind;
        wind.rot("chest", Vector3(4, 34, 0)).rot("spine", Vector3(0, 10, 0));
        wind.rot("arm_L", Vector3(50, 0, -75)).rot("fore_L", Vector3(70, 0, 0));
        wind.rot("arm_R", Vector3(30, 0, 10)).rot("fore_R", Vector3(100, 0, 0));
        Pose strike;
        strike.rot("chest", Vector3(-6, -34, 0)).rot("spine", Vector3(-4, -12, 0));
        strike.rot("arm_L", Vector3(85, 0, -25)).rot("fore_L", Vector3(40, 0, 0));
        strike.rot("arm_R", Vector3(25, 0, 10)).rot("fore_R", Vector3(95, 0, 0));
        // The follow-through starts as a copy of the strike, so only the chest and left arm carry
        // on while the rest holds.
        Pose follow = strike;
        follow.rot("chest", Vector3(-4, -44, 0)).rot("arm_L", Vector3(80, 0, 5));
        c.at(0, rest_pose()).at(hit * 0.6f, wind).impact(hit, strike).at(hit + 0.3f * (len - hit), follow);
        c.at(len, rest_pose());
    }

    // bolt: an overhand throw with the right arm, released at the impact time.
    {
        const float len = bolt_length(t), hit = t.bolt;
        Clip& c = m.clip("bolt", len);
        Pose wind;
        wind.rot("chest", Vector3(12, -22, 0)).rot("arm_R", Vector3(-55, 0, 30)).rot("fore_R", Vector3(95, 0, 0));
        wind.rot("arm_L", Vector3(45, 0, -10));
        Pose release;
        release.rot("chest", Vector3(-16, 24, 0)).rot("arm_R", Vector3(140, 0, 8)).rot("fore_R", Vector3(12, 0, 0));
        release.rot("arm_L", Vector3(-10, 0, -12));
        Pose follow = release;
        follow.rot("arm_R", Vector3(70, 0, -10)).rot("chest", Vector3(-20, 28, 0));
        // The arm goes from -55 to 140 degrees in the last 40 % of the time before release, which
        // makes the throw fast.
        c.at(0, rest_pose()).at(hit * 0.6f, wind).impact(hit, release).at(hit + 0.3f * (len - hit), follow);
        c.at(len, rest_pose());
    }

    // beam: both hands draw in, then push out together.
    {
        const float len = beam_length(t), hit = t.beam;
        Clip& c = m.clip("beam", len);
        Pose draw;
        draw.rot("chest", Vector3(12, 0, 0)).rot("arm_L", Vector3(40, 0, -15)).rot("arm_R", Vector3(40, 0, 15));
        draw.rot("fore_L", Vector3(115, 0, 0)).rot("fore_R", Vector3(115, 0, 0)).rot("head", Vector3(8, 0, 0));
        Pose push;
        push.rot("chest", Vector3(-12, 0, 0)).rot("arm_L", Vector3(92, 0, 8)).rot("arm_R", Vector3(92, 0, -8));
        push.rot("fore_L", Vector3(2, 0, 0)).rot("fore_R", Vector3(2, 0, 0)).rot("head", Vector3(-6, 0, 0));
        c.at(0, rest_pose()).at(hit * 0.65f, draw).impact(hit, push).at(hit + 0.4f * (len - hit), push);
        c.at(len, rest_pose());
    }

    // hit: a quick recoil back and a recovery.
    {
        const float len = t.hit_length;
        Clip& c = m.clip("hit", len);
        Pose recoil;
        recoil.rot("spine", Vector3(14, 0, 0)).rot("chest", Vector3(10, -6, 0)).rot("head", Vector3(14, 0, 0));
        recoil.rot("arm_L", Vector3(-18, 0, -28)).rot("arm_R", Vector3(-18, 0, 28));
        recoil.move("hips", Vector3(0, -0.03f, 0.06f));
        // The recoil comes at a fixed 0.1 s, so a longer clip only slows the recovery. The clip
        // must last more than about 0.18 s, or the 55 % key would come before the recoil.
        c.at(0, rest_pose()).at(0.1f, recoil).at(len * 0.55f, breathe_pose(0.5f)).at(len, rest_pose());
    }

    // ko: buckle, fall back and stay down.
    {
        const float len = t.ko_length;
        Clip& c = m.clip("ko", len);
        Pose buckle;
        buckle.rot("spine", Vector3(15, 0, 0)).rot("head", Vector3(20, 0, 0));
        buckle.rot("arm_L", Vector3(-20, 0, -30)).rot("arm_R", Vector3(-20, 0, 30));
        if (legs) {
            buckle.rot("thigh_L", Vector3(35, 0, 0)).rot("thigh_R", Vector3(35, 0, 0));
            buckle.rot("shin_L", Vector3(-60, 0, 0)).rot("shin_R", Vector3(-60, 0, 0));
        }
        buckle.move("hips", Vector3(0, -0.18f * p.hip_height, 0.05f));
        Pose down;
        down.rot("hips", Vector3(82, 0, 0)).rot("head", Vector3(10, 25, 0));
        down.rot("arm_L", Vector3(-30, 0, -70)).rot("arm_R", Vector3(-30, 0, 70));
        down.rot("fore_L", Vector3(20, 0, 0)).rot("fore_R", Vector3(20, 0, 0));
        if (legs) {
            down.rot("thigh_L", Vector3(-5, 0, -6)).rot("thigh_R", Vector3(-5, 0, 6));
            down.rot("shin_L", Vector3(-8, 0, 0)).rot("shin_R", Vector3(-8, 0, 0));
        } else {
            down.rot("tail_1", Vector3(-30, 0, 0)).rot("tail_2", Vector3(-20, 0, 0));
        }
        // Cancels the hip height and leaves the hips 0.22 above the floor for any body: a height
        // of 1 moves them by -0.78. The bounce uses 0.28, a rise of 0.06.
        down.move("hips", Vector3(0, 0.22f - p.hip_height, 0.35f * p.hip_height));
        Pose bounce = down;
        bounce.move("hips", Vector3(0, 0.28f - p.hip_height, 0.35f * p.hip_height)).rot("hips", Vector3(78, 0, 0));
        c.at(0, rest_pose()).at(0.3f * len, buckle).at(0.55f * len, down).at(0.65f * len, bounce);
        // The last two keys are the same pose and there is no return to rest, so the body lies
        // still to the end.
        c.at(0.75f * len, down).at(len, down);
    }

    // win: arms up and two hops.
    {
        const float len = t.win_length;
        Clip& c = m.clip("win", len);
        Pose up;
        up.rot("arm_L", Vector3(165, 0, -18)).rot("arm_R", Vector3(165, 0, 18)).rot("head", Vector3(-12, 0, 0));
        up.rot("fore_L", Vector3(10, 0, 0)).rot("fore_R", Vector3(10, 0, 0)).rot("chest", Vector3(6, 0, 0));
        Pose crouch = up;
        crouch.move("hips", Vector3(0, -0.08f * p.hip_height, 0));
        if (legs) {
            crouch.rot("thigh_L", Vector3(25, 0, 0)).rot("thigh_R", Vector3(25, 0, 0));
            crouch.rot("shin_L", Vector3(-45, 0, 0)).rot("shin_R", Vector3(-45, 0, 0));
        }
        Pose air = up;
        air.move("hips", Vector3(0, 0.22f * p.hip_height, 0));
        // Each hop starts from a crouch and lands in one, and heights scale with the hips so short
        // and tall bodies jump in proportion. In a 2 s clip the peaks are at 0.56 and 1.1 s.
        c.at(0, rest_pose()).at(0.15f * len, crouch).at(0.28f * len, air).at(0.42f * len, crouch);
        c.at(0.55f * len, air).at(0.7f * len, crouch).at(0.85f * len, up).at(len, rest_pose());
    }
}

// Works from bone positions alone, so it applies to any model whose foot names match. As a check,
// a leg of 0.9 swinging 24 degrees each way slides 2 * 0.9 * sin(24) = 0.73 in a 0.6 s stance,
// about 1.2 m/s. A missing clip, no feet or no planted span gives -1.
float measured_ground_speed(const ModelBuilder& m, const std::string& clip_name) {
    const Clip* clip = m.find_clip(clip_name);
    if (clip == nullptr) return -1.0f;
    const std::vector<Bone>& bones = m.bones();
    int hips = -1;
    std::vector<int> feet;
    for (size_t i = 0; i < bones.size(); ++i) {
        // The first bone without a parent is the reference, so on a rig with `root_bone` it is
        // "root" rather than "hips".
        if (hips < 0 && bones[i].parent < 0) hips = static_cast<int>(i);
        const std::string name = lower(bones[i].name);
        if (ends_with(name, "foot") || ends_with(name, "foot.l") || ends_with(name, "foot.r"))
            feet.push_back(static_cast<int>(i));
    }
    if (feet.empty() || hips < 0) return -1.0f;
    constexpr int SAMPLES = 40;
    std::vector<std::vector<Vector3>> at;
    for (int s = 0; s <= SAMPLES; ++s)
        at.push_back(m.bone_positions(*clip, clip->length * static_cast<float>(s) / SAMPLES));
    const float dt = clip->length / SAMPLES;
    std::vector<float> pool;
    for (int foot : feet) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& frame : at) {
            lo = std::min(lo, frame[static_cast<size_t>(foot)].y);
            hi = std::max(hi, frame[static_cast<size_t>(foot)].y);
        }
        // The band is the lowest 30 % of this foot's own height range: from 0.1 to 0.3 it ends at
        // 0.16. A span counts only if both of its ends are inside, which keeps out lift-off and
        // landing.
        const float band = lo + 0.3f * (hi - lo);
        for (int s = 1; s <= SAMPLES; ++s) {
            const Vector3 a = at[static_cast<size_t>(s - 1)][static_cast<size_t>(foot)];
            const Vector3 b = at[static_cast<size_t>(s)][static_cast<size_t>(foot)];
            if (a.y > band || b.y > band) continue;
            const Vector3 ha = at[static_cast<size_t>(s - 1)][static_cast<size_t>(hips)];
            const Vector3 hb = at[static_cast<size_t>(s)][static_cast<size_t>(hips)];
            // Subtracting the reference bone's movement leaves the foot's slide relative to the
            // body; height is ignored.
            const Vector3 d = (b - hb) - (a - ha);
            pool.push_back(std::sqrt(d.x * d.x + d.z * d.z) / dt);
        }
    }
    if (pool.empty()) return -1.0f;
    std::sort(pool.begin(), pool.end());
    // The median keeps a few odd spans from shifting the result; an even count takes the upper of
    // the middle two.
    return pool[pool.size() / 2];
}

}  // namespace assetgen
