// The floating species on the generic rig (a three-bone tail instead of legs): bellwraith, kettlewisp, the
// haunt, the spectre ("Topper") and the coppershade.
#include <cmath>

#include "tools/assetgen/species_common.hpp"

namespace assetgen {

namespace {

// ---- bellwraith: a bronze bell with a green ghost inside, ringing; fitted at yaw 90 ----
void bellwraith(AssetSet& set) {
    // Coordinates here have the front along -Z, as the eye offsets and the forward moves show;
    // Facing says which way the front points in the written file. A part meant for the front
    // therefore takes a negative z, whatever Facing is.
    ModelBuilder m(Facing::PLUS_Z);
    Proportions p;
    p.floater = true, p.hip_height = 1.1f, p.torso = 1.25f, p.head = 0.5f, p.shoulder = 0.62f, p.arm = 0.95f;
    // The rig comes before any geometry, because the head_of calls below look up bones that it
    // places from p. A changed proportion moves every part placed from a bone or from h.
    add_generic_rig(m, p);
    const Color green = rgb(0.36f, 0.75f, 0.58f), bronze = rgb(0.62f, 0.44f, 0.2f), dark = rgb(0.16f, 0.11f, 0.07f);
    Body b{m, m.mesh("Body"), m.matte("bellwraith_bronze", 0.6f), p};
    const float h = p.hip_height;
    // The tube is centred on its position with the top radius given first: 1.2 high at 1.55, it
    // runs from 0.95 up to 2.15, flaring from 0.42 to 0.85. The lip ring and the chest dome below
    // are placed to meet those two ends.
    b.part("spine", tube(0.42f, 0.85f, 1.2f, 12), at(Vector3(0, h + 0.45f, 0)), bronze);
    b.part("spine", ring(0.78f, 0.92f, 12), at(Vector3(0, h - 0.12f, 0)), mix(bronze, dark, 0.3f));
    // At h + 1.05 = 2.15 the dome's centre lies level with the tube's top, and its 0.45 radius
    // covers the 0.42 opening, so the bell is closed even as the chest bone leans a little against
    // the spine.
    b.part("chest", ellipsoid(Vector3(0.45f, 0.35f, 0.45f), 10), at(Vector3(0, h + 1.05f, 0)), bronze);
    b.part("hat", ring(0.06f, 0.16f, 8), at(m.head_of("hat") + Vector3(0, -0.05f, 0), Vector3(90, 0, 0)), bronze);
    const Vector3 head = m.head_of("head");
    // The head reaches to z = -0.33 (-0.05 - 0.28). The eyes are centred at -0.3 and 0.04 deep, so
    // they end at -0.34 and stay visible on the curved face. A larger head needs the eyes moved
    // forward too.
    b.part("head", ellipsoid(Vector3(0.3f, 0.32f, 0.28f), 9), at(head + Vector3(0, 0.15f, -0.05f)), green);
    for (float x : {-0.11f, 0.11f})
        b.part("head", ellipsoid(Vector3(0.06f, 0.09f, 0.04f), 6), at(head + Vector3(x, 0.2f, -0.3f)), dark);
    // The clapper hangs from the hips and not from the spine that carries the bell, so it can
    // swing against the bell. It spans 0.65 to 1.05 and shows below the mouth at 0.95.
    b.part("hips", ball(0.2f, 8), at(Vector3(0, h - 0.25f, 0)), dark);
    // These values are positional, so they must keep the order of LimbLook's fields; two swapped
    // colours or two swapped radii would still compile.
    LimbLook look{green, green, mix(green, rgb(1, 1, 1), 0.3f), green, 0.09f, 0.1f, 0.14f, Vector3(0.2f, 0.1f, 0.3f), 6};
    add_limbs(b, look);
    add_tail(b, green, mix(green, rgb(1, 1, 1), 0.5f), 0.3f);
    Timing t;
    // Each of these is the second at which that clip's blow lands, and it must stay inside the
    // length set for the clip on the next line: the jab lands at 1.04 of 2.5, which leaves 1.46 s
    // to recover.
    t.jab = 1.04f, t.hook = 1.9f, t.bolt = 1.55f, t.beam = 3.3f;
    t.jab_length = 2.5f, t.hook_length = 3.0f, t.bolt_length = 2.6f, t.beam_length = 5.2f;
    add_contract_clips(m, p, t);
    // The model is handed over last, once its rig, meshes and clips are complete.
    add_monster(set, "bellwraith", m, facing_sidecar(3.7f));
}

// ---- kettlewisp: a porcelain kettle riding a wisp of steam, a shard loose on its rim; yaw 90 ----
void kettlewisp(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    Proportions p;
    p.floater = true, p.hip_height = 1.2f, p.torso = 1.3f, p.neck = 0.1f, p.head = 0.45f, p.shoulder = 0.78f;
    p.arm = 0.8f, p.head_forward = 0.3f;
    add_generic_rig(m, p);
    const Color porcelain = rgb(0.97f, 0.94f, 0.87f), glaze = rgb(0.56f, 0.68f, 0.76f), steam = rgb(0.82f, 0.88f, 0.95f);
    const Color dark = rgb(0.15f, 0.18f, 0.25f);
    Body b{m, m.mesh("Body"), m.matte("kettle_porcelain", 0.4f), p};
    const float h = p.hip_height;
    const Vector3 chest = m.head_of("chest");
    b.part("chest", ellipsoid(Vector3(0.78f, 0.68f, 0.78f), 12), at(chest + Vector3(0, 0.05f, 0)), porcelain);
    // The band shares the body's centre, so it sits on the widest part. Its outer radius of 0.8
    // stands 0.02 proud of the 0.78 body while the inner edge at 0.7 is buried, which leaves no
    // gap.
    b.part("chest", ring(0.7f, 0.8f, 12), at(chest + Vector3(0, 0.05f, 0), Vector3(0, 0, 0), Vector3(1, 1.6f, 1)), glaze);
    // The turn of -50 about x tips the tube's narrow upper end up and forward, toward -Z, so the
    // wide end is the one sunk into the body as the root of the spout.
    b.part("chest", tube(0.09f, 0.16f, 0.75f, 8), at(chest + Vector3(0, 0.25f, -0.85f), Vector3(-50, 0, 0)), porcelain);
    b.part("chest", ring(0.3f, 0.38f, 10), at(chest + Vector3(0, 0.15f, 0.78f), Vector3(90, 0, 0)), glaze);
    for (float x : {-0.24f, 0.24f})
        b.part("chest", ellipsoid(Vector3(0.08f, 0.11f, 0.04f), 6), at(chest + Vector3(x, 0.2f, -0.72f)), dark);
    b.part("spine", tube(0.35f, 0.25f, 0.3f, 10), at(Vector3(0, h + 0.1f, 0)), glaze);
    const Vector3 head = m.head_of("head");
    b.part("head", tube(0.42f, 0.52f, 0.12f, 12), at(head + Vector3(0, -0.02f, 0)), porcelain);
    // The lid and its knob ride on the hat bone while the rim is on the head bone. The steam clip
    // turns the hat bone to rattle the lid, and a lid skinned to the head could not move apart
    // from the rim.
    b.part("hat", ellipsoid(Vector3(0.42f, 0.16f, 0.42f), 10), at(m.head_of("hat") + Vector3(0, -0.3f, 0)), glaze);
    b.part("hat", ball(0.1f, 6), at(m.head_of("hat") + Vector3(0, -0.1f, 0)), porcelain);
    // The shard that breaks off the rim, and the chip left where it was.
    engine::GltfMaterial shard_mat;
    // The shard, its glaze and the chip share this one material and differ only in the colour
    // passed to each add.
    shard_mat.name = "kettle_shard", shard_mat.metallic = 0, shard_mat.roughness = 0.34f;
    const int shard_m = m.material(shard_mat);
    // This one point is both the pivot of the three meshes below and the base from which their
    // parts are placed, so the shard, its glaze and the chip stay together if it moves.
    const Vector3 rim = head + Vector3(0.4f, 0.02f, -0.2f);
    const int shard = m.mesh("shard", "head", rim);
    // A top radius of 0 makes the four-sided tube a spike. Its centre is 0.2 above the rim and it
    // is 0.4 long, so its base lies exactly at the pivot.
    m.add(shard, shard_m, tube(0.0f, 0.1f, 0.4f, 4), at(rim + Vector3(0, 0.2f, 0)), porcelain);
    const int shard_glaze = m.mesh("shard_glaze", "head", rim);
    m.add(shard_glaze, shard_m, tube(0.09f, 0.11f, 0.06f, 4), at(rim + Vector3(0, 0.08f, 0)), glaze);
    const int chip = m.mesh("rim_break_chip", "head", rim);
    m.add(chip, shard_m, box(Vector3(0.16f, 0.05f, 0.12f)), at(rim + Vector3(0, 0.02f, 0)), dark);
    LimbLook look{steam, steam, porcelain, steam, 0.08f, 0.1f, 0.12f, Vector3(0.2f, 0.1f, 0.3f), 6};
    add_limbs(b, look);
    add_tail(b, glaze, steam, 0.28f);
    Timing t;
    t.hook = 0.5f, t.bolt = 0.42f, t.bolt_travel = 0.26f, t.beam = 0.46f, t.beam_travel = 0.3f;
    add_contract_clips(m, p, t);
    // The shard: the right hand breaks the shard off the rim by 1.4 s, then four stabs, the last at 2.145 s.
    {
        const float len = 2.4f;
        Clip& c = m.clip("shard", len);
        // For a hanging arm, a positive x turn raises it forward: 90 points straight ahead and 160
        // is nearly overhead. For the upright chest the sign works the other way, so -10 leans it
        // forward.
        Pose reach;
        reach.rot("arm_R", Vector3(160, 0, -20)).rot("fore_R", Vector3(60, 0, 0)).rot("chest", Vector3(6, 10, 0));
        // Copying reach keeps the forearm and chest as they were, so only the arm and the tilting
        // lid change between 0.8 s and 1.4 s.
        Pose snap = reach;
        snap.rot("arm_R", Vector3(120, 0, 20)).rot("hat", Vector3(0, 0, -10));
        Pose thrust;
        thrust.rot("arm_R", Vector3(95, 0, -5)).rot("fore_R", Vector3(5, 0, 0)).rot("chest", Vector3(-10, 25, 0));
        Pose pull;
        pull.rot("arm_R", Vector3(60, 0, 10)).rot("fore_R", Vector3(80, 0, 0)).rot("chest", Vector3(-4, 10, 0));
        c.at(0, rest_pose()).at(0.8f, reach).at(1.4f, snap);
        // Each stab takes 0.22 s. The starts are 1.4, 1.62, 1.84 and 2.06 and the thrusts come
        // 0.085 later, at 1.485, 1.705, 1.925 and 2.145. The pull at the end of one stab is the
        // start of the next.
        for (int stab = 0; stab < 4; ++stab) {
            const float start = 1.4f + 0.22f * static_cast<float>(stab);
            if (stab == 3) {
                // Only the last thrust is keyed as an impact, so the clip marks one blow although
                // it shows four. It has no pull after it, and the arm goes from the thrust
                // straight to rest in the remaining 0.255 s.
                c.impact(start + 0.085f, thrust);
            } else {
                c.at(start + 0.085f, thrust).at(start + 0.22f, pull);
            }
        }
        c.at(len, rest_pose());
    }
    // steam: the lid rattles and the body puffs.
    {
        const float len = 2.0f;
        Clip& c = m.clip("steam", len);
        c.at(0, rest_pose());
        // Seven keys, at 0.2 s to 1.4 s, alternate the tilt: odd ones turn the lid by -8 and even
        // ones by 8, a full swing every 0.4 s. The last 0.6 s is left for settling to rest.
        for (int k = 1; k < 8; ++k) {
            Pose rattle;
            rattle.rot("hat", Vector3(k % 2 == 0 ? 8.0f : -8.0f, 0, k % 2 == 0 ? -6.0f : 6.0f));
            // The body rolls against the lid: on an even key the lid has -6 about z and the chest
            // 2. This makes the lid look loose and not fixed to the kettle.
            rattle.rot("chest", Vector3(0, 0, k % 2 == 0 ? 2.0f : -2.0f));
            c.at(0.2f * static_cast<float>(k), rattle);
        }
        c.at(len, rest_pose());
    }
    add_monster(set, "kettlewisp", m, facing_sidecar(3.67f));
}

// ---- the haunt: a pale sheet ghost in a fedora with a mallet; shown as authored (about 3 m, +X) ----
void haunt(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_X);
    Proportions p;
    // The heights stack up to the hat: 0.9 + 1.05 + 0.1 + 0.57 = 2.62. Changing any one of them
    // moves the fedora, so another has to make up the difference if the hat is to stay at that
    // height.
    p.floater = true, p.hip_height = 0.9f, p.torso = 1.05f, p.neck = 0.1f, p.head = 0.57f, p.shoulder = 0.45f;
    p.arm = 0.85f;
    add_generic_rig(m, p);  // the hat bone rests at 2.62, where the fedora sits
    const Color cloth = rgb(0.8f, 0.8f, 0.94f), shade = rgb(0.62f, 0.62f, 0.82f);
    Body b{m, m.mesh("Body"), m.matte("haunt_cloth", 0.9f), p};
    const float h = p.hip_height;
    b.part("spine", tube(0.42f, 0.6f, 0.9f, 10), at(Vector3(0, h + 0.3f, 0)), cloth);
    b.part("chest", ellipsoid(Vector3(0.48f, 0.5f, 0.44f), 10), at(Vector3(0, h + 0.85f, 0)), cloth);
    const Vector3 head = m.head_of("head");
    b.part("head", ellipsoid(Vector3(0.36f, 0.4f, 0.36f), 10), at(head + Vector3(0, 0.22f, 0)), cloth);
    // The face: one material each for the eyes' whites, the pupils, the nose and the mouth.
    const int face = m.mesh("HauntFace");
    const int eyewhite = m.matte("haunt_eyewhite", 0.35f), pupil = m.matte("haunt_pupil", 0.4f);
    const int nose = m.matte("haunt_nose", 0.35f), mouth = m.matte("haunt_mouth", 0.5f);
    for (float x : {-0.13f, 0.13f}) {
        // The face is not built through Body, so each add names the head bone itself as its last
        // argument. The white's front lies at -0.32 - 0.05 = -0.37, which is where the pupil is
        // centred, so half of the pupil stands out.
        m.add(face, eyewhite, ellipsoid(Vector3(0.09f, 0.11f, 0.05f), 6), at(head + Vector3(x, 0.3f, -0.32f)),
              rgb(0.98f, 0.98f, 0.98f), "head");
        m.add(face, pupil, ball(0.045f, 6), at(head + Vector3(x, 0.29f, -0.37f)), rgb(0.05f, 0.05f, 0.1f), "head");
    }
    m.add(face, nose, ball(0.06f, 6), at(head + Vector3(0, 0.2f, -0.38f)), rgb(0.95f, 0.6f, 0.6f), "head");
    m.add(face, mouth, ellipsoid(Vector3(0.13f, 0.05f, 0.04f), 6), at(head + Vector3(0, 0.08f, -0.33f)),
          rgb(0.25f, 0.05f, 0.1f), "head");
    // The fedora, skinned to the hat bone, crown about 2.62 high.
    const int fedora = m.mesh("FedoraHat");
    const int felt = m.matte("hat_band_felt", 0.72f);
    const Vector3 hat = m.head_of("hat");
    // The brim's top is at -0.06 from the hat bone and the crown starts at -0.07, so the two
    // overlap by 0.01 and no slit shows. The band's radius of 0.325 clears the crown's widest
    // 0.32.
    m.add(fedora, felt, tube(0.5f, 0.5f, 0.04f, 12), at(hat + Vector3(0, -0.08f, 0)), rgb(0.22f, 0.2f, 0.24f), "hat");
    m.add(fedora, felt, tube(0.27f, 0.32f, 0.3f, 10), at(hat + Vector3(0, 0.08f, 0)), rgb(0.22f, 0.2f, 0.24f), "hat");
    m.add(fedora, felt, tube(0.325f, 0.325f, 0.07f, 10), at(hat + Vector3(0, -0.02f, 0)), rgb(0.6f, 0.15f, 0.2f), "hat");
    // The mallet in the right hand.
    const int mallet = m.mesh("HauntMallet");
    const int metal = m.matte("haunt_metal", 0.3f);
    // The mallet is placed from the resting hand and skinned to the same bone, so it follows the
    // arm's length in p and every pose of the right arm.
    const Vector3 hand = m.head_of("hand_R");
    m.add(mallet, metal, tube(0.03f, 0.03f, 0.7f, 5), at(hand + Vector3(0, -0.12f, -0.2f), Vector3(60, 0, 0)),
          rgb(0.55f, 0.4f, 0.25f), "hand_R");
    m.add(mallet, metal, tube(0.11f, 0.11f, 0.3f, 8), at(hand + Vector3(0, 0.05f, -0.5f), Vector3(0, 0, 90)),
          rgb(0.65f, 0.67f, 0.7f), "hand_R");
    LimbLook look{cloth, cloth, shade, cloth, 0.1f, 0.1f, 0.13f, Vector3(0.2f, 0.1f, 0.3f), 6};
    add_limbs(b, look);
    add_tail(b, cloth, shade, 0.5f);
    Timing t;
    t.jab = 0.33f, t.hook = 0.62f, t.bolt = 0.42f, t.beam = 0.54f;
    add_contract_clips(m, p, t);
    // hatrang: the hat comes off the head into the right hand, and is flung at the release (0.75 s).
    {
        const float len = 1.6f, release = 0.75f;
        Clip& c = m.clip("hatrang", len);
        Pose grab;
        grab.rot("arm_R", Vector3(165, 0, -10)).rot("fore_R", Vector3(40, 0, 0)).rot("head", Vector3(-8, 0, 0));
        Pose wind;
        wind.rot("arm_R", Vector3(60, -30, 70)).rot("fore_R", Vector3(70, 0, 0)).rot("chest", Vector3(0, -30, 0));
        Pose fling;
        fling.rot("arm_R", Vector3(85, 0, -10)).rot("fore_R", Vector3(5, 0, 0)).rot("chest", Vector3(-6, 30, 0));
        // Fling is keyed twice, at 0.75 s and 1.1 s, which holds the follow-through for 0.35 s
        // before the arm comes down. The release uses impact, so moving it also moves the time the
        // clip reports.
        c.at(0, rest_pose()).at(0.3f, grab).at(0.55f, wind).impact(release, fling).at(1.1f, fling);
        c.at(len, rest_pose());
    }
    // The set knows this model as "haunter", not by the function's name.
    add_monster(set, "haunter", m);
}

// ---- the spectre ("Topper"): a ghost in a top hat and a long scarf, a wisp curling off its side ----
void spectre(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_X);
    Proportions p;
    p.floater = true, p.hip_height = 1.0f, p.torso = 1.05f, p.neck = 0.1f, p.head = 0.5f, p.shoulder = 0.45f;
    p.arm = 0.85f;
    add_generic_rig(m, p);
    // The extra bones come after the generic rig because find_bone must already find their parents
    // there, and each wisp bone likewise needs the one before it.
    m.bone("scarf", m.find_bone("neck"), m.head_of("neck") + Vector3(0.1f, -0.05f, 0.2f));
    // The wisp chain rises from the right side; its tip rests at (0.185, 2.0568, 0.0961) in this frame,
    // that is (-0.0961, 2.0568, 0.185) in the file's.
    m.bone("wisp_1", m.find_bone("chest"), Vector3(0.42f, 1.55f, 0.2f));
    m.bone("wisp_2", m.find_bone("wisp_1"), Vector3(0.34f, 1.78f, 0.16f));
    m.bone("wisp_3", m.find_bone("wisp_2"), Vector3(0.25f, 1.95f, 0.12f));
    const Color pale = rgb(0.8f, 0.88f, 0.7f), black = rgb(0.08f, 0.08f, 0.1f), red = rgb(0.75f, 0.12f, 0.15f);
    Body b{m, m.mesh("Body"), m.matte("spectre_cloth", 0.85f), p};
    const float h = p.hip_height;
    b.part("spine", tube(0.4f, 0.55f, 0.9f, 10), at(Vector3(0, h + 0.3f, 0)), pale);
    b.part("chest", ellipsoid(Vector3(0.46f, 0.48f, 0.42f), 10), at(Vector3(0, h + 0.85f, 0)), pale);
    const Vector3 head = m.head_of("head");
    b.part("head", ellipsoid(Vector3(0.34f, 0.38f, 0.34f), 10), at(head + Vector3(0, 0.2f, 0)), pale);
    for (float x : {-0.12f, 0.12f})
        b.part("head", ellipsoid(Vector3(0.07f, 0.1f, 0.04f), 6), at(head + Vector3(x, 0.26f, -0.31f)), black);
    const Vector3 hat = m.head_of("hat");
    b.part("hat", tube(0.46f, 0.46f, 0.04f, 12), at(hat + Vector3(0, -0.1f, 0)), black);
    // The crown widens upward, from 0.26 to 0.28. Where the red band sits it is still under 0.264,
    // so the band's 0.27 stays outside it; a wider crown would swallow the band.
    b.part("hat", tube(0.28f, 0.26f, 0.6f, 10), at(hat + Vector3(0, 0.2f, 0)), black);
    b.part("hat", tube(0.27f, 0.27f, 0.08f, 10), at(hat + Vector3(0, -0.03f, 0)), red);
    const Vector3 neck = m.head_of("neck");
    b.part("neck", ring(0.26f, 0.36f, 10), at(neck + Vector3(0, -0.02f, 0)), red);
    // The strip is 0.7 long and centred 0.35 below the scarf bone, so its upper end is at the bone
    // and a turn of the bone swings it from the neck.
    b.part("scarf", box(Vector3(0.16f, 0.7f, 0.05f)), at(m.head_of("scarf") + Vector3(0, -0.35f, 0.05f), Vector3(-10, 0, 8)),
           red);
    // The tube is one unit long because between stretches it over the gap between two points. Its
    // first radius goes to the second point, so the chain tapers without steps: 0.12 to 0.09, 0.09
    // to 0.06, then 0.06 to 0.02.
    b.part("wisp_1", tube(0.09f, 0.12f, 1, 6), between(m.head_of("wisp_1"), m.head_of("wisp_2")), pale);
    b.part("wisp_2", tube(0.06f, 0.09f, 1, 6), between(m.head_of("wisp_2"), m.head_of("wisp_3")), pale);
    b.part("wisp_3", tube(0.02f, 0.06f, 1, 6), between(m.head_of("wisp_3"), Vector3(0.185f, 2.0568f, 0.0961f)), pale);
    LimbLook look{pale, pale, black, pale, 0.1f, 0.1f, 0.13f, Vector3(0.2f, 0.1f, 0.3f), 6};
    add_limbs(b, look);
    add_tail(b, pale, rgb(0.6f, 0.75f, 0.55f), 0.45f);
    Timing t;
    t.jab = 0.33f, t.bolt = 0.42f, t.bolt_travel = 0.26f, t.beam = 0.54f, t.beam_travel = 0.3f;
    add_contract_clips(m, p, t);
    // wispfist: the wisp rears up and the body throws its weight behind it; the fist slams at 1.0 s.
    {
        const float len = 1.8f, hit = 1.0f;
        Clip& c = m.clip("wispfist", len);
        Pose rear;
        // The clip gives wisp_3 no key; it is carried along as the child of wisp_2. For these
        // upright bones a negative x turn tips forward, so the slam's -70 throws the wisp at the
        // target.
        rear.rot("wisp_1", Vector3(-30, 0, 30)).rot("wisp_2", Vector3(-30, 0, 20)).rot("chest", Vector3(12, 0, 0));
        rear.rot("arm_R", Vector3(150, 0, 20));
        Pose slam;
        slam.rot("wisp_1", Vector3(-70, 0, -10)).rot("wisp_2", Vector3(-40, 0, 0)).rot("chest", Vector3(-20, 0, 0));
        slam.rot("arm_R", Vector3(70, 0, 0));
        // The blow falls 0.4 s after the wisp has reared, and the slam pose is held until 1.35 s
        // so that the hit can be read before the return.
        c.at(0, rest_pose()).at(0.6f, rear).impact(hit, slam).at(1.35f, slam).at(len, rest_pose());
    }
    add_monster(set, "spectre", m);
}

// ---- coppershade: a copper-green ghost in a bowler; fitted at yaw 0, its attacks lunge on the root ----
void coppershade(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_X);
    // This is set before the rig is built, so it is in force when the first bone is made.
    m.set_bone_axes_in_file(true);  // the fighter scales the root's and the hat's x keys
    Proportions p;
    // The root_bone flag is needed here because the lunges below move "root", which carries the
    // whole figure, and leave the hips free for the spin.
    p.floater = true, p.root_bone = true, p.hip_height = 0.85f, p.torso = 0.95f, p.head = 0.5f, p.shoulder = 0.42f;
    p.arm = 0.8f;
    add_generic_rig(m, p);
    const Color copper = rgb(0.72f, 0.42f, 0.24f), verdigris = rgb(0.35f, 0.65f, 0.55f), dark = rgb(0.2f, 0.12f, 0.08f);
    Body b{m, m.mesh("Body"), m.matte("coppershade_patina", 0.7f), p};
    const float h = p.hip_height;
    b.part("spine", tube(0.38f, 0.5f, 0.8f, 10), at(Vector3(0, h + 0.3f, 0)), copper);
    b.part("chest", ellipsoid(Vector3(0.44f, 0.44f, 0.4f), 10), at(Vector3(0, h + 0.78f, 0)), copper);
    b.part("chest", ring(0.36f, 0.45f, 10), at(Vector3(0, h + 0.55f, 0)), verdigris);
    const Vector3 head = m.head_of("head");
    b.part("head", ellipsoid(Vector3(0.32f, 0.34f, 0.32f), 10), at(head + Vector3(0, 0.2f, 0)), copper);
    for (float x : {-0.12f, 0.12f})
        b.part("head", ellipsoid(Vector3(0.07f, 0.07f, 0.04f), 6), at(head + Vector3(x, 0.26f, -0.29f)), verdigris);
    const Vector3 hat = m.head_of("hat");
    b.part("hat", tube(0.4f, 0.4f, 0.04f, 12), at(hat + Vector3(0, -0.08f, 0)), dark);
    b.part("hat", ellipsoid(Vector3(0.27f, 0.22f, 0.27f), 9), at(hat + Vector3(0, 0.02f, 0)), dark);
    LimbLook look{copper, copper, verdigris, copper, 0.09f, 0.1f, 0.13f, Vector3(0.2f, 0.1f, 0.3f), 6};
    add_limbs(b, look);
    add_tail(b, copper, verdigris, 0.42f);
    Timing t;
    add_contract_clips(m, p, t);
    // laundry_cycle: a spinning lunge 2.45 forward on the root, impact at 1.52 s, back by the end.
    {
        const float len = 2.4f, hit = 1.52f;
        Clip& c = m.clip("laundry_cycle", len);
        Pose coil;
        coil.rot("chest", Vector3(0, -40, 0)).rot("arm_L", Vector3(40, 0, -60)).rot("arm_R", Vector3(40, 0, 60));
        Pose spin;
        spin.move("root", Vector3(0, 0, -2.45f)).rot("hips", Vector3(0, 180, 0)).rot("arm_L", Vector3(0, 0, -85));
        spin.rot("arm_R", Vector3(0, 0, 85));
        Pose hit_pose;
        // The turn stops at 350 degrees, which is the same facing as -10, so the figure is almost
        // square to its target at the blow and close to its rest facing for the way home.
        hit_pose.move("root", Vector3(0, 0, -2.45f)).rot("hips", Vector3(0, 350, 0)).rot("arm_R", Vector3(90, 0, 0));
        // The move inside the last call changes hit_pose itself. C++17 evaluates a chained call
        // from left to right, so impact has already been given -2.45 when the pose is pulled back
        // to -1.0. Splitting or reordering the chain must keep that order.
        c.at(0, rest_pose()).at(0.6f, coil).at(1.2f, spin).impact(hit, hit_pose).at(1.9f, hit_pose.move("root", Vector3(0, 0, -1.0f)));
        c.at(len, rest_pose());
    }
    // boo_actually: a lunge of 1.35 and a big "boo" with the arms thrown up at 1.92 s.
    {
        const float len = 2.8f, hit = 1.92f;
        Clip& c = m.clip("boo_actually", len);
        Pose sneak;
        sneak.move("root", Vector3(0, -0.1f, -0.8f)).rot("chest", Vector3(-20, 0, 0)).rot("head", Vector3(-10, 0, 0));
        sneak.rot("arm_L", Vector3(30, 0, -10)).rot("arm_R", Vector3(30, 0, 10));
        Pose boo;
        boo.move("root", Vector3(0, 0.15f, -1.35f)).rot("chest", Vector3(10, 0, 0)).rot("arm_L", Vector3(160, 0, -40));
        boo.rot("arm_R", Vector3(160, 0, 40)).rot("head", Vector3(-15, 0, 0));
        // The root creeps 0.8 ahead and 0.1 down by 1.2 s, then springs to 1.35 ahead and 0.15 up
        // at the blow. Boo is held until 2.3 s before the glide back.
        c.at(0, rest_pose()).at(1.2f, sneak).impact(hit, boo).at(2.3f, boo).at(len, rest_pose());
    }
    // courtesy_call: a tip of the hat (first touch at 1.38 s), then the hat flies 3.7 out at 1.76 up
    // and strikes at 2.12 s before it comes home.
    {
        const float len = 3.2f;
        Clip& c = m.clip("courtesy_call", len);
        Pose tip;
        tip.rot("arm_R", Vector3(150, 0, -20)).rot("fore_R", Vector3(60, 0, 0)).rot("head", Vector3(-10, 0, 0));
        Pose bow = tip;
        bow.rot("chest", Vector3(-25, 0, 0)).rot("head", Vector3(-20, 0, 0));
        // A move is an offset from the bone's rest place, so the wanted height has the rest height
        // taken off. A hat resting at 2.4 would get -0.64 and so fly at 1.76, and the target
        // height holds if the proportions change.
        const Vector3 out(0, 1.76f - m.head_of("hat").y, -3.7f);
        Pose flung;
        flung.rot("arm_R", Vector3(90, 0, 0)).move("hat", out).rot("hat", Vector3(0, 360, 0));
        // The hat is given half of its path at 1.76 s, then flung is set to the full path for the
        // strike. The clip has two impacts, at 1.38 s and 2.12 s.
        c.at(0, rest_pose()).at(0.8f, tip).impact(1.38f, bow).at(1.76f, flung.move("hat", out * 0.5f));
        flung.move("hat", out);
        // Tip has no move for the hat, so keying it at 2.7 s is what brings the hat home, with 0.5
        // s left to lower the arm.
        c.impact(2.12f, flung).at(2.7f, tip).at(len, rest_pose());
    }
    // settle: the ranch's stop clip, a sway down into stillness.
    {
        const float len = 1.2f;
        Clip& c = m.clip("settle", len);
        Pose sink;
        sink.move("hips", Vector3(0, -0.08f, 0)).rot("chest", Vector3(6, 0, 0)).rot("tail_1", Vector3(-10, 0, 0));
        c.at(0, rest_pose()).at(0.5f, sink).at(len, rest_pose());
    }
    add_monster(set, "coppershade", m);
}

}  // namespace

// The one entry point to the species above. Each call builds its own ModelBuilder and shares
// nothing with the others but set, so one species can be changed without touching the rest.
void build_ghost_species(AssetSet& set) {
    bellwraith(set);
    kettlewisp(set);
    haunt(set);
    spectre(set);
    coppershade(set);
}

}  // namespace assetgen
