// The door: a door in its frame on two small feet. The leaf swings on the "door" bone; behind it a black
// opening, and gloved hands that reach out through it (the rig sweeps the arms' tubes from shoulder to
// wrist). 24 bones. And the boot it throws, a separate model whose origin is the point the hand holds.
#include <cmath>

#include "tools/assetgen/species_common.hpp"

namespace assetgen {

namespace {

constexpr float OPEN = -95.0f;  // the leaf's swing about its hinge when open, degrees (outward)

// The hands' rest sits inside the frame, behind the door's plane; reaching moves them out (-Z here).
Pose reach(const std::string& side, float out, float up, float open) {
    Pose p;
    p.rot("door", Vector3(0, open, 0));
    const float s = side == "L" ? -1.0f : 1.0f;
    p.rot("upper_arm." + side, Vector3(70 + up, 0, -10 * s));
    p.rot("forearm." + side, Vector3(20 * (1 - out), 0, 0));
    return p;
}

void door(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    // The rig and its guitar antic pose bones in the file's frame: the root rests unturned, its +Z the
    // door's front, its +X the door's left.
    m.set_bone_axes_in_file(true);
    m.bone("root", -1, Vector3(0));
    m.bone("frame", m.find_bone("root"), Vector3(0, 0.25f, 0));
    m.bone("door", m.find_bone("frame"), Vector3(0.55f, 0.3f, -0.08f));
    m.bone("knob", m.find_bone("door"), Vector3(-0.4f, 1.55f, -0.14f));
    for (const std::string side : {"L", "R"}) {
        const float x = side == "L" ? -0.32f : 0.32f;
        m.bone("upper_arm." + side, m.find_bone("frame"), Vector3(x, 1.9f, 0.3f));
        m.bone("forearm." + side, m.find_bone("upper_arm." + side), Vector3(x, 1.45f, 0.3f));
        m.bone("hand." + side, m.find_bone("forearm." + side), Vector3(x, 1.0f, 0.3f));
        for (int f = 1; f <= 3; ++f) {
            const float fx = x + (static_cast<float>(f) - 2) * 0.05f;
            const std::string name = "finger" + std::to_string(f);
            m.bone(name + "." + side, m.find_bone("hand." + side), Vector3(fx, 0.9f, 0.3f));
            m.bone(name + "_tip." + side, m.find_bone(name + "." + side), Vector3(fx, 0.82f, 0.3f));
        }
    }
    m.bone("foot.L", m.find_bone("root"), Vector3(-0.35f, 0.1f, 0));
    m.bone("foot.R", m.find_bone("root"), Vector3(0.35f, 0.1f, 0));

    const Color wood = rgb(0.55f, 0.33f, 0.18f), trim = rgb(0.35f, 0.2f, 0.12f), brass = rgb(0.9f, 0.72f, 0.3f);
    const Color glove = rgb(0.96f, 0.96f, 0.92f);
    const int frame_mesh = m.mesh("DoorFrame"), leaf_mesh = m.mesh("DoorLeaf"), gloves = m.mesh("DoorGloves"),
              void_mesh = m.mesh("DoorVoid");
    const int frame_mat = m.matte("door_frame_wood", 0.8f), leaf_mat = m.matte("door_leaf_wood", 0.75f);
    const int glove_mat = m.matte("door_gloves", 0.7f), void_mat = m.matte("door_void_black", 1.0f);
    // The frame: two jambs, a lintel and a sill around a 1.1 x 2.6 opening.
    for (float x : {-0.64f, 0.64f})
        m.add(frame_mesh, frame_mat, box(Vector3(0.18f, 2.85f, 0.3f)), at(Vector3(x, 1.7f, 0)), trim, "frame");
    m.add(frame_mesh, frame_mat, box(Vector3(1.46f, 0.22f, 0.34f)), at(Vector3(0, 3.0f, 0)), trim, "frame");
    m.add(frame_mesh, frame_mat, wedge(Vector3(1.2f, 0.18f, 0.34f)), at(Vector3(0, 3.2f, 0)), wood, "frame");
    m.add(frame_mesh, frame_mat, box(Vector3(1.46f, 0.12f, 0.34f)), at(Vector3(0, 0.3f, 0)), trim, "frame");
    for (const char* foot : {"foot.L", "foot.R"}) {
        const Vector3 f = m.head_of(foot);
        m.add(frame_mesh, frame_mat, box(Vector3(0.26f, 0.2f, 0.42f)), at(Vector3(f.x, 0.1f, -0.06f)), trim, foot);
    }
    // The leaf, hinged at its right edge, panelled, with its knob.
    m.add(leaf_mesh, leaf_mat, box(Vector3(1.1f, 2.6f, 0.08f)), at(Vector3(0, 1.66f, -0.08f)), wood, "door");
    for (float y : {1.0f, 2.25f})
        m.add(leaf_mesh, leaf_mat, box(Vector3(0.8f, 0.9f, 0.04f)), at(Vector3(0, y, -0.13f)), trim, "door");
    m.add(leaf_mesh, leaf_mat, ball(0.07f, 6), at(m.head_of("knob")), brass, "knob");
    m.add(leaf_mesh, leaf_mat, tube(0.03f, 0.03f, 0.08f, 5), at(m.head_of("knob") + Vector3(0, 0, 0.05f), Vector3(90, 0, 0)),
          brass, "knob");
    // The black opening behind the leaf.
    m.add(void_mesh, void_mat, box(Vector3(1.1f, 2.6f, 0.02f)), at(Vector3(0, 1.66f, 0.02f)), rgb(0, 0, 0), "frame");
    // The gloves: a cuff, a palm and three fingers each.
    for (const std::string side : {"L", "R"}) {
        const Vector3 wrist = m.head_of("hand." + side);
        m.add(gloves, glove_mat, tube(0.1f, 0.08f, 0.1f, 8), at(wrist + Vector3(0, 0.02f, 0)), glove, "hand." + side);
        m.add(gloves, glove_mat, ellipsoid(Vector3(0.11f, 0.09f, 0.07f), 7), at(wrist + Vector3(0, -0.06f, 0)), glove,
              "hand." + side);
        for (int f = 1; f <= 3; ++f) {
            const std::string name = "finger" + std::to_string(f);
            const Vector3 base = m.head_of(name + "." + side), tip = m.head_of(name + "_tip." + side);
            m.add(gloves, glove_mat, capsule(0.03f, 0.1f, 5), at((base + tip) * 0.5f), glove, name + "." + side);
            m.add(gloves, glove_mat, ball(0.032f, 5), at(tip + Vector3(0, -0.03f, 0)), glove, name + "_tip." + side);
        }
    }

    // ---- clips ----
    {
        Clip& c = m.clip("idle", 3.0f);
        Pose lean;
        lean.rot("frame", Vector3(1.5f, 0, 1.0f)).move("root", Vector3(0, 0.01f, 0));
        c.at(0, rest_pose()).at(1.5f, lean).at(3.0f, rest_pose());
    }
    {
        // Little planted steps: each foot slides back on the floor, then lifts and comes forward.
        Clip& c = m.clip("walk", 1.0f);
        const int steps = 12;
        for (int k = 0; k <= steps; ++k) {
            const float s = static_cast<float>(k) / steps;
            Pose p;
            for (int side = 0; side < 2; ++side) {
                float phase = s + (side == 0 ? 0.0f : 0.5f);
                phase -= std::floor(phase);
                float z = 0, lift = 0;
                if (phase <= 0.6f) {
                    z = -0.2f + 0.4f * phase / 0.6f;
                } else {
                    const float u = (phase - 0.6f) / 0.4f;
                    z = 0.2f - 0.4f * u;
                    lift = 0.14f * std::sin(engine::PI * u);
                }
                p.move(side == 0 ? "foot.L" : "foot.R", Vector3(0, lift, z));
            }
            p.move("root", Vector3(0, 0.03f * std::fabs(std::sin(2 * engine::PI * s)), 0));
            p.rot("frame", Vector3(-2, 0, 3 * std::sin(2 * engine::PI * s)));
            c.at(s, p);
        }
    }
    {
        // jab: the leaf flies open and the right glove punches out at 33/30 s.
        Clip& c = m.clip("jab", 1.8f);
        Pose crack;
        crack.rot("door", Vector3(0, -30, 0));
        Pose hit = reach("R", 1, 20, OPEN);
        c.at(0, rest_pose()).at(0.6f, crack).impact(33.0f / 30, hit).at(1.35f, reach("R", 0.3f, 0, OPEN));
        c.at(1.8f, rest_pose());
    }
    {
        // hook: the door opens wide, both gloves rear back and the left one knocks at 63/30 s.
        Clip& c = m.clip("hook", 3.3f);
        Pose wind = reach("L", 0.2f, 60, OPEN);
        wind.add(reach("R", 0.2f, 0, 0));
        Pose knock = reach("L", 1, 10, OPEN);
        knock.rot("upper_arm.L", Vector3(80, -30, 20));
        c.at(0, rest_pose()).at(0.9f, Pose().rot("door", Vector3(0, OPEN, 0))).at(1.6f, wind);
        c.impact(63.0f / 30, knock).at(2.7f, reach("L", 0.3f, 0, OPEN)).at(3.3f, rest_pose());
    }
    {
        // bolt: the right hand rummages inside, comes out with the boot at 43/30 s and throws it at 3.4 s.
        Clip& c = m.clip("bolt", 5.5f);
        Pose rummage;
        rummage.rot("door", Vector3(0, OPEN, 0)).rot("upper_arm.R", Vector3(-20, 0, 0));
        Pose out = reach("R", 0.5f, 40, OPEN);
        Pose wind = reach("R", 0.2f, 110, OPEN);
        Pose throw_pose = reach("R", 1, 10, OPEN);
        c.at(0, rest_pose()).at(0.8f, rummage).at(43.0f / 30, out).at(67.0f / 30, out).at(2.9f, wind);
        c.impact(102.0f / 30, throw_pose).at(4.3f, reach("R", 0.5f, 0, OPEN)).at(5.5f, rest_pose());
    }
    {
        Clip beam = *m.find_clip("bolt");
        beam.name = "beam";
        m.clip("beam", beam.length) = beam;
    }
    {
        Clip& c = m.clip("hit", 0.5f);
        Pose rattle;
        rattle.rot("frame", Vector3(10, 0, -4)).rot("door", Vector3(0, -8, 0)).move("root", Vector3(0, 0, 0.08f));
        c.at(0, rest_pose()).at(0.1f, rattle).at(0.25f, Pose().rot("frame", Vector3(-3, 0, 2))).at(0.5f, rest_pose());
    }
    {
        // ko: totters and falls flat on its back, shut.
        Clip& c = m.clip("ko", 1.6f);
        Pose totter;
        totter.rot("root", Vector3(-8, 0, 6));
        Pose down;
        down.rot("root", Vector3(88, 0, 0)).move("root", Vector3(0, 0.12f, 0.2f));
        Pose bounce = down;
        bounce.rot("root", Vector3(80, 0, 0));
        c.at(0, rest_pose()).at(0.35f, totter).at(0.9f, down).at(1.05f, bounce).at(1.2f, down).at(1.6f, down);
    }
    {
        // win: two hops with the leaf flapping, shut at the end.
        Clip& c = m.clip("win", 2.0f);
        Pose up;
        up.move("root", Vector3(0, 0.35f, 0)).rot("door", Vector3(0, -40, 0));
        Pose land;
        land.move("root", Vector3(0, -0.03f, 0)).rot("door", Vector3(0, -10, 0));
        c.at(0, rest_pose()).at(0.35f, up).at(0.7f, land).at(1.05f, up).at(1.4f, land).at(2.0f, rest_pose());
    }
    SidecarFacts facts;
    facts.height = 3.1f;
    facts.travel = {{"bolt", 0.28f}};
    facts.contact_clips = {"jab", "hook", "bolt"};
    add_monster(set, "door", m, make_sidecar(m, facts));
}

// The boot the door throws: origin at the held point, the weight below and ahead of it.
void door_boot(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    const int boot = m.mesh("Boot");
    const int leather = m.matte("boot_leather", 0.75f);
    const Color brown = rgb(0.4f, 0.24f, 0.13f), sole = rgb(0.15f, 0.1f, 0.08f);
    // Authored facing -Z: the toe points ahead. (+Z in the file.)
    m.add(boot, leather, tube(0.09f, 0.1f, 0.22f, 8), at(Vector3(0, -0.1f, 0.02f)), brown);
    m.add(boot, leather, ellipsoid(Vector3(0.1f, 0.08f, 0.19f), 8), at(Vector3(0, -0.25f, -0.12f)), brown);
    m.add(boot, leather, box(Vector3(0.2f, 0.04f, 0.42f)), at(Vector3(0, -0.32f, -0.1f)), sole);
    set.add("monsters/door_boot.glb", m.glb());
}

}  // namespace

void build_door(AssetSet& set) {
    door(set);
    door_boot(set);
}

}  // namespace assetgen
