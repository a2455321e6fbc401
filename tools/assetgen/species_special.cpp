// The species with rigs of their own: the purrbot and the patchpaw (named bones of a humanoid cat, "Hips",
// "LeftHand", ...), the sproingo (no skeleton: a body on springs) and the traveller (a suitcase on legs with
// a mallet, whose root and mallet travel along the file's axes).
#include <cmath>

#include "tools/assetgen/species_common.hpp"

namespace assetgen {

namespace {

// The cat rig: hand -> forearm -> upper arm, foot -> shin -> thigh; the shins and thighs keep the names
// the bar seat folds.
void cat_rig(ModelBuilder& m, const Proportions& p) {
    // Parents are made before their children throughout, because each bone looks its parent up by
    // name. With the cats' numbers (hips 0.55, torso 0.6) the spine lies at 0.73, the shoulders at
    // 1.06 and the head at 1.15.
    const float h = p.hip_height;
    m.bone("Hips", -1, Vector3(0, h, 0));
    m.bone("Spine", m.find_bone("Hips"), Vector3(0, h + 0.3f * p.torso, 0));
    m.bone("Head", m.find_bone("Spine"), Vector3(0, h + p.torso, -p.head_forward));
    const float sy = h + 0.85f * p.torso;
    // Taking side as std::string and not as a plain pointer makes == compare the text and lets +
    // join the bone names.
    for (const std::string side : {"Left", "Right"}) {
        const float x = side == "Left" ? -p.shoulder : p.shoulder;
        m.bone(side + "Arm", m.find_bone("Spine"), Vector3(x, sy, 0));
        m.bone(side + "ForeArm", m.find_bone(side + "Arm"), Vector3(x, sy - 0.5f * p.arm, 0));
        m.bone(side + "Hand", m.find_bone(side + "ForeArm"), Vector3(x, sy - p.arm, 0));
        const std::string s = side == "Left" ? "_L" : "_R";
        const float lx = side == "Left" ? -p.hip_width : p.hip_width;
        const float ankle = 0.06f;
        m.bone("thigh" + s, m.find_bone("Hips"), Vector3(lx, h, 0));
        // The knee is halfway between ankle and hip: 0.06 + 0.5 * (0.55 - 0.06) = 0.305.
        m.bone("shin" + s, m.find_bone("thigh" + s), Vector3(lx, ankle + 0.5f * (h - ankle), 0));
        m.bone(side + "Foot", m.find_bone("shin" + s), Vector3(lx, ankle, 0));
    }
    m.bone("Tail", m.find_bone("Hips"), Vector3(0, h, 0.15f));
}

// The generic rig's clips moved onto the cat's bone names.
void cat_clips(ModelBuilder& m, const Proportions& p, const Timing& t) {
    Proportions legs = p;
    // The clips are first written for the generic bone names, which this rig lacks, and the table
    // then renames them. Clips added to the model later must use the cat's names directly or be
    // renamed again.
    add_contract_clips(m, legs, t);
    const std::pair<const char*, const char*> names[] = {
        {"hips", "Hips"},         {"spine", "Spine"},       {"chest", "Spine"},         {"head", "Head"},
        {"arm_L", "LeftArm"},     {"fore_L", "LeftForeArm"}, {"hand_L", "LeftHand"},     {"arm_R", "RightArm"},
        {"fore_R", "RightForeArm"}, {"hand_R", "RightHand"}, {"foot.L", "LeftFoot"},     {"foot.R", "RightFoot"}};
    // The cat has a single torso bone, so both spine and chest go to Spine. Thighs and shins are
    // not in the table and keep the names they were written with.
    for (const auto& [from, to] : names) m.rename_clip_bone(from, to);
}

// Builds the shape that both cats share from the bones' rest places, so cat_rig must have run on
// the same model with the same proportions. Colours and the patches flag are what tell the two
// apart; the patches reuse the ear and eye colours.
void cat_body(Body& b, Color fur, Color belly, Color paws, Color ears, Color eyes, bool patches) {
    ModelBuilder& m = b.model;
    const float h = b.p.hip_height;
    b.part("Hips", ellipsoid(Vector3(0.22f, 0.18f, 0.2f), 8), at(Vector3(0, h + 0.02f, 0)), fur);
    b.part("Spine", ellipsoid(Vector3(0.24f, 0.3f, 0.2f), 8), at(Vector3(0, h + 0.3f, 0)), fur);
    b.part("Spine", ellipsoid(Vector3(0.14f, 0.2f, 0.08f), 6), at(Vector3(0, h + 0.3f, -0.14f)), belly);
    if (patches) {
        b.part("Spine", box(Vector3(0.16f, 0.16f, 0.03f)), at(Vector3(0.12f, h + 0.36f, -0.17f), Vector3(0, 0, 12)), ears);
        b.part("Hips", box(Vector3(0.14f, 0.12f, 0.03f)), at(Vector3(-0.1f, h + 0.05f, -0.2f), Vector3(0, 0, -8)), eyes);
    }
    const Vector3 head = m.head_of("Head");
    b.part("Head", ellipsoid(Vector3(0.26f, 0.22f, 0.24f), 9), at(head + Vector3(0, 0.2f, 0)), fur);
    for (float x : {-0.14f, 0.14f}) {
        // A top radius of 0 makes the ear a four-sided spike, and x * 60 gives the pair mirrored
        // leans of -8.4 and 8.4 degrees.
        b.part("Head", tube(0.0f, 0.08f, 0.18f, 4), at(head + Vector3(x, 0.42f, 0.02f), Vector3(0, 45, x * 60)), ears);
        b.part("Head", ellipsoid(Vector3(0.05f, 0.06f, 0.03f), 6), at(head + Vector3(x * 0.7f, 0.24f, -0.22f)), eyes);
    }
    b.part("Head", ellipsoid(Vector3(0.1f, 0.06f, 0.06f), 6), at(head + Vector3(0, 0.12f, -0.2f)), belly);
    for (const std::string side : {"Left", "Right"}) {
        const std::string s = side == "Left" ? "_L" : "_R";
        const Vector3 sh = m.head_of(side + "Arm"), el = m.head_of(side + "ForeArm"), wr = m.head_of(side + "Hand");
        // Limb tubes are one unit long and stretched between two joints, so they fit any arm or
        // leg length. The thigh and the shin both have radius 0.07 at the knee, which keeps the
        // leg smooth there.
        b.part(side + "Arm", tube(0.06f, 0.07f, 1, 6), between(el, sh), fur);
        b.part(side + "ForeArm", tube(0.055f, 0.06f, 1, 6), between(wr, el), fur);
        b.part(side + "Hand", ball(0.08f, 6), at(wr + Vector3(0, -0.05f, 0)), paws);
        const Vector3 hip = m.head_of("thigh" + s), knee = m.head_of("shin" + s), ankle = m.head_of(side + "Foot");
        b.part("thigh" + s, tube(0.09f, 0.07f, 1, 6), between(knee, hip), fur);
        b.part("shin" + s, tube(0.07f, 0.06f, 1, 6), between(ankle, knee), fur);
        // The foot's centre is 0.01 below the ankle's 0.06 and its half-height is 0.05, so the
        // sole rests at 0. The shift of -0.05 in z puts more of it in front as toes.
        b.part(side + "Foot", ellipsoid(Vector3(0.08f, 0.05f, 0.13f), 6), at(ankle + Vector3(0, -0.01f, -0.05f)), paws);
    }
    const Vector3 tail = m.head_of("Tail");
    b.part("Tail", tube(0.04f, 0.06f, 0.6f, 6), at(tail + Vector3(0, 0.2f, 0.2f), Vector3(45, 0, 0)), fur);
}

void purrbot(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    Proportions p;
    p.hip_height = 0.55f, p.torso = 0.6f, p.shoulder = 0.26f, p.arm = 0.45f, p.hip_width = 0.12f, p.head_forward = 0.05f;
    cat_rig(m, p);
    Body b{m, m.mesh("Body"), m.matte("purrbot_shell", 0.6f), p};
    // The five colours go in the order fur, belly, paws, ears, eyes. They all have the same type,
    // so a swapped pair would compile unnoticed.
    cat_body(b, rgb(0.93f, 0.94f, 0.96f), rgb(0.7f, 0.75f, 0.8f), rgb(0.35f, 0.38f, 0.42f), rgb(0.2f, 0.85f, 0.95f),
             rgb(0.2f, 0.9f, 1.0f), false);
    Timing t;
    cat_clips(m, p, t);
    // Its attacks are posed in code; the model brings the idle, the walk and the reactions.
    for (const char* clip : {"jab", "hook", "bolt", "beam"}) m.remove_clip(clip);
    add_monster(set, "purrbot", m, facing_sidecar(1.8f));
}

void patchpaw(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    Proportions p;
    p.hip_height = 0.55f, p.torso = 0.6f, p.shoulder = 0.26f, p.arm = 0.45f, p.hip_width = 0.12f, p.head_forward = 0.05f;
    cat_rig(m, p);
    Body b{m, m.mesh("Body"), m.matte("patchpaw_cloth", 0.9f), p};
    cat_body(b, rgb(0.85f, 0.55f, 0.25f), rgb(0.95f, 0.9f, 0.8f), rgb(0.3f, 0.25f, 0.35f), rgb(0.35f, 0.55f, 0.75f),
             rgb(0.55f, 0.75f, 0.3f), true);
    Timing t;
    cat_clips(m, p, t);
    // These can be removed only after cat_clips has written them. The walk is kept and gets its
    // new name on the next line.
    for (const char* clip : {"jab", "hook", "bolt", "beam", "hit", "ko", "win"}) m.remove_clip(clip);
    m.rename_clip("walk", "Walking");
    {
        // Running: the same planted gait, longer and quicker.
        ModelBuilder scratch(Facing::PLUS_Z);
        // A second builder with the same rig and proportions makes the faster gait, so its full
        // set of generic clips never mixes with those in m. Only its walk is taken, and the rest
        // goes when the block ends.
        cat_rig(scratch, p);
        Timing fast;
        fast.walk_length = 0.6f;
        add_contract_clips(scratch, p, fast, 36);
        // This copies the clip by value, since scratch ends with the block. The lookup is
        // dereferenced unchecked, so it relies on add_contract_clips having written a "walk" just
        // before.
        Clip run = *scratch.find_clip("walk");
        run.name = "Running";
        // The first part makes the entry and the assignment then overwrites all of it, name
        // included, which is why run.name is set beforehand.
        m.clip("Running", run.length) = run;
        // Running arrives with generic bone names, so the renames have to follow its storing in m.
        // The clips that cat_clips handled already carry the cat's names.
        m.rename_clip_bone("hips", "Hips");
        m.rename_clip_bone("foot.L", "LeftFoot");
        m.rename_clip_bone("foot.R", "RightFoot");
        m.rename_clip_bone("arm_L", "LeftArm");
        m.rename_clip_bone("arm_R", "RightArm");
        m.rename_clip_bone("fore_L", "LeftForeArm");
        m.rename_clip_bone("fore_R", "RightForeArm");
        m.rename_clip_bone("chest", "Spine");
    }
    {
        // A lunging spin that lands its kick at 1.25 s.
        Clip& c = m.clip("Lunge_Spin_Kick", 2.0f);
        Pose coil;
        // On the hanging leg a positive thigh angle lifts it forward and a negative shin angle
        // folds the knee back, so this cocks the right leg that kicks at 1.25 s.
        coil.rot("Spine", Vector3(-15, -30, 0)).rot("thigh_R", Vector3(40, 0, 0)).rot("shin_R", Vector3(-70, 0, 0));
        coil.move("Hips", Vector3(0, -0.06f, 0));
        Pose spin;
        spin.rot("Hips", Vector3(0, 200, 0)).move("Hips", Vector3(0, 0.08f, -0.3f)).rot("thigh_R", Vector3(60, 0, 30));
        Pose kick;
        kick.rot("Hips", Vector3(0, 350, 0)).move("Hips", Vector3(0, 0.05f, -0.45f)).rot("thigh_R", Vector3(95, 0, 20));
        kick.rot("shin_R", Vector3(-5, 0, 0)).rot("Spine", Vector3(15, 0, 0));
        // The hips turn to 200 degrees by 0.95 s and 350 by the kick, ten short of a full circle
        // and so near the rest facing. The kick is held until 1.6 s.
        c.at(0, rest_pose()).at(0.5f, coil).at(0.95f, spin).impact(1.25f, kick).at(1.6f, kick).at(2.0f, rest_pose());
    }
    {
        // A big step in (the hips' travel is authored and kept), then a high left kick that strikes at 1.55 s.
        Clip& c = m.clip("Large_step_then_high_kick", 2.0f);
        Pose step;
        // The hips' travel grows from key to key: 0.5 ahead at 0.6 s, 0.7 at 1.2 s and 0.75 at the
        // strike. The values are distances from rest, not steps to be added up.
        step.move("Hips", Vector3(0, -0.03f, -0.5f)).rot("thigh_R", Vector3(35, 0, 0)).rot("thigh_L", Vector3(-20, 0, 0));
        Pose chamber;
        chamber.move("Hips", Vector3(0, 0, -0.7f)).rot("thigh_L", Vector3(80, 0, 0)).rot("shin_L", Vector3(-90, 0, 0));
        chamber.rot("Spine", Vector3(12, 0, 0));
        Pose kick;
        // The shin goes from -90 in the chamber to 0 here, which snaps the leg straight while the
        // thigh rises from 80 to 120.
        kick.move("Hips", Vector3(0, 0.02f, -0.75f)).rot("thigh_L", Vector3(120, 0, 0)).rot("shin_L", Vector3(0, 0, 0));
        kick.rot("Spine", Vector3(22, 0, 0)).rot("LeftArm", Vector3(-30, 0, -40)).rot("RightArm", Vector3(-30, 0, 40));
        c.at(0, rest_pose()).at(0.6f, step).at(1.2f, chamber).impact(1.55f, kick).at(1.75f, chamber);
        // This clip does not end at rest: the hips stay 0.75 ahead. A clip that starts from
        // rest_pose afterwards begins 0.75 further back, so whoever plays it has to carry that
        // distance over.
        c.at(2.0f, Pose().move("Hips", Vector3(0, 0, -0.75f)));
    }
    {
        Clip& c = m.clip("Confused_Scratch", 2.4f);
        Pose scratch;
        scratch.rot("RightArm", Vector3(150, 0, 30)).rot("RightForeArm", Vector3(100, 0, 0)).rot("Head", Vector3(0, 0, 18));
        Pose scratch2 = scratch;
        // Only the forearm differs between the two poses, 100 against 80 degrees, so switching
        // between them from 0.5 s to 1.8 s makes the scratching while the raised arm and tilted
        // head keep still.
        scratch2.rot("RightForeArm", Vector3(80, 0, 0));
        c.at(0, rest_pose()).at(0.5f, scratch).at(0.8f, scratch2).at(1.1f, scratch).at(1.4f, scratch2);
        c.at(1.8f, scratch).at(2.4f, rest_pose());
    }
    // The set knows this model as "purrbro", not by the function's name.
    add_monster(set, "purrbro", m, facing_sidecar(1.78f));
}

// The sproingo: a round steel body with a gold band on two coiled springs; the first spring kicks.
void sproingo(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_X);
    const int steel = m.matte("sproingo_steel", 0.45f), gold = m.matte("sproingo_gold", 0.4f);
    const Color grey = rgb(0.66f, 0.7f, 0.75f), brass = rgb(0.95f, 0.75f, 0.3f), dark = rgb(0.12f, 0.12f, 0.15f);
    // No bones are made in this function. The body and each spring are meshes with a node of their
    // own, and the position given here is the body's pivot.
    const int body = m.mesh("Body", "", Vector3(0, 1.3f, 0));
    m.add(body, steel, ellipsoid(Vector3(0.55f, 0.5f, 0.55f), 12), at(Vector3(0, 1.35f, 0)), grey);
    // The band's radius of 0.57 is 0.02 more than the body's 0.55, enough to show all the way
    // round.
    m.add(body, gold, tube(0.57f, 0.57f, 0.14f, 12), at(Vector3(0, 1.3f, 0)), brass);
    for (float x : {-0.18f, 0.18f})
        m.add(body, steel, ball(0.08f, 6), at(Vector3(x, 1.48f, -0.48f)), dark);
    m.add(body, gold, tube(0.05f, 0.05f, 0.3f, 6), at(Vector3(0, 1.95f, 0)), brass);
    m.add(body, gold, ball(0.1f, 6), at(Vector3(0, 2.12f, 0)), brass);
    // Each spring: a coil of tilted rings from the body down to a foot pad; the node sits at its top.
    const char* names[2] = {"SpringKick", "SpringBack"};
    const float xs[2] = {0.0f, 0.0f}, zs[2] = {-0.2f, 0.22f};
    for (int s = 0; s < 2; ++s) {
        // The spring's top at 0.9 lies inside the body, whose lowest point is 1.35 - 0.5 = 0.85,
        // so no gap shows at rest.
        const Vector3 top(xs[s], 0.9f, zs[s]);
        const int spring = m.mesh(names[s], "", top);
        // The six rings step down by 0.13 from 0.85 to 0.2, above a pad that fills 0 to 0.08. The
        // pad's height is fixed from the ground, so a moved top changes the distance between them.
        for (int k = 0; k < 6; ++k) {
            m.add(spring, steel, ring(0.12f, 0.15f, 8),
                  at(top + Vector3(0, -0.13f * static_cast<float>(k) - 0.05f, 0), Vector3(12, 0, 0)), grey);
        }
        m.add(spring, steel, tube(0.16f, 0.18f, 0.08f, 8), at(Vector3(xs[s], 0.04f, zs[s])), brass);
    }
    add_monster(set, "sproingo", m);
}

// The traveller: a battered suitcase on short legs, eyes on its front, a mallet held at its side.
void traveller(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    // This is set before the first bone is made, so it is in force for the root and the mallet.
    m.set_bone_axes_in_file(true);  // the root and the mallet advance along the file's z
    const float h = 0.7f;
    m.bone("root", -1, Vector3(0, 0, 0));
    // The eyes and the mallet hang from the case but the legs hang from the root, so the case can
    // rock without dragging the feet along.
    m.bone("case", m.find_bone("root"), Vector3(0, h + 0.55f, 0));
    m.bone("gaze_L", m.find_bone("case"), Vector3(-0.2f, h + 0.8f, -0.36f));
    m.bone("gaze_R", m.find_bone("case"), Vector3(0.2f, h + 0.8f, -0.36f));
    m.bone("mallet_shaft", m.find_bone("case"), Vector3(0.62f, h + 0.5f, 0));
    m.bone("mallet_head", m.find_bone("mallet_shaft"), Vector3(0.62f, h + 1.45f, 0));
    for (const std::string side : {"L", "R"}) {
        const float x = side == "L" ? -0.28f : 0.28f;
        m.bone("thigh_" + side, m.find_bone("root"), Vector3(x, h, 0));
        m.bone("shin_" + side, m.find_bone("thigh_" + side), Vector3(x, 0.38f, 0));
        m.bone("foot." + side, m.find_bone("shin_" + side), Vector3(x, 0.06f, 0));
    }
    const Color leather = rgb(0.55f, 0.32f, 0.2f), strap = rgb(0.3f, 0.18f, 0.1f), brass = rgb(0.9f, 0.75f, 0.35f);
    const Color white = rgb(0.96f, 0.95f, 0.9f), wood = rgb(0.6f, 0.45f, 0.28f);
    Proportions p;
    p.hip_height = h;
    Body b{m, m.mesh("Body"), m.matte("traveller_leather", 0.8f), p};
    // The case's front face lies 0.36 ahead of the case bone.
    b.part("case", box(Vector3(1.1f, 0.9f, 0.72f)), at(Vector3(0, h + 0.55f, 0)), leather);
    // The straps are 0.02 larger than the case in height and depth, so they stand 0.01 proud on
    // each face and do not share a surface with the leather, which would flicker.
    for (float x : {-0.3f, 0.3f})
        b.part("case", box(Vector3(0.1f, 0.92f, 0.74f)), at(Vector3(x, h + 0.55f, 0)), strap);
    b.part("case", tube(0.05f, 0.05f, 0.3f, 6), at(Vector3(0, h + 1.06f, 0), Vector3(0, 0, 90)), strap);
    for (float x : {-0.52f, 0.52f})
        b.part("case", box(Vector3(0.08f, 0.08f, 0.76f)), at(Vector3(x, h + 0.98f, 0)), brass);
    for (const std::string side : {"L", "R"}) {
        const Vector3 g = m.head_of("gaze_" + side);
        // Each eye is skinned to its own gaze bone, so it can be moved apart from the case. The
        // pupil reaches 0.08 forward against the white's 0.04 and so stays in view.
        b.part("gaze_" + side, ellipsoid(Vector3(0.11f, 0.12f, 0.04f), 7), at(g), white);
        b.part("gaze_" + side, ball(0.05f, 6), at(g + Vector3(0, 0, -0.03f)), rgb(0.05f, 0.05f, 0.05f));
        const Vector3 hip = m.head_of("thigh_" + side), knee = m.head_of("shin_" + side), ankle = m.head_of("foot." + side);
        b.part("thigh_" + side, tube(0.08f, 0.07f, 1, 6), between(knee, hip), strap);
        b.part("shin_" + side, tube(0.07f, 0.06f, 1, 6), between(ankle, knee), strap);
        b.part("foot." + side, box(Vector3(0.18f, 0.1f, 0.3f)), at(Vector3(ankle.x, 0.05f, -0.06f)), leather);
    }
    const Vector3 shaft = m.head_of("mallet_shaft"), head = m.head_of("mallet_head");
    // The shaft begins 0.15 below its bone, so the mallet turns about a grip point and not about
    // the end of the handle.
    b.part("mallet_shaft", tube(0.04f, 0.04f, 1, 6), between(shaft + Vector3(0, -0.15f, 0), head), wood);
    b.part("mallet_head", tube(0.16f, 0.16f, 0.42f, 8), at(head + Vector3(0, 0.05f, 0), Vector3(90, 0, 0)), wood);

    Proportions rig;
    rig.hip_height = h;
    Timing t;
    // These times are used twice, by the generic clips and by the impact keys below. The lengths
    // on the next line are repeated as numbers in the clip calls below, so both places must change
    // together.
    t.jab = 0.55f, t.hook = 1.35f, t.bolt = 1.4f;
    t.jab_length = 0.95f, t.hook_length = 2.2f, t.bolt_length = 2.3f;
    // The order matters from here: the generic clips are written, renamed onto root and case, and
    // three of them removed before clips of the same names are made. The generic beam is not
    // removed and stays.
    add_contract_clips(m, rig, t, 16);
    m.rename_clip_bone("hips", "root");
    m.rename_clip_bone("chest", "case");
    // Replace the generic attacks with the case's own.
    for (const char* clip : {"jab", "hook", "bolt"}) m.remove_clip(clip);
    {
        // jab: the root hops forward and the case slams, at 0.55 s.
        Clip& c = m.clip("jab", 0.95f);
        Pose crouch;
        crouch.move("root", Vector3(0, -0.05f, 0)).rot("case", Vector3(10, 0, 0));
        Pose slam;
        // The root carries the hop, 0.45 forward at the blow, while the case tips from 10 degrees
        // back to 20 forward.
        slam.move("root", Vector3(0, 0.05f, -0.45f)).rot("case", Vector3(-20, 0, 0));
        c.at(0, rest_pose()).at(0.3f, crouch).impact(t.jab, slam).at(0.7f, slam).at(0.95f, rest_pose());
    }
    {
        // hook: the mallet comes over the top; its shaft advances between 0.95 s and the blow at 1.35 s.
        Clip& c = m.clip("hook", 2.2f);
        Pose raise;
        raise.rot("mallet_shaft", Vector3(-50, 0, 0)).rot("case", Vector3(8, 0, 0));
        Pose swing;
        swing.rot("mallet_shaft", Vector3(60, 0, 0)).move("mallet_shaft", Vector3(0, 0, -0.15f));
        Pose blow;
        // The shaft's advance grows from 0.15 at 1.15 s to 0.4 at the blow, and the root adds 0.2
        // of its own there, so the whole body follows the swing.
        blow.rot("mallet_shaft", Vector3(100, 0, 0)).move("mallet_shaft", Vector3(0, 0, -0.4f));
        blow.rot("case", Vector3(-14, 0, 0)).move("root", Vector3(0, 0, -0.2f));
        c.at(0, rest_pose()).at(0.95f, raise).at(1.15f, swing).impact(t.hook, blow).at(1.8f, blow).at(2.2f, rest_pose());
    }
    {
        // bolt: the mallet is flung, leaving at 0.95 s and striking at 1.4 s; back in hand by the end.
        Clip& c = m.clip("bolt", 2.3f);
        Pose wind;
        wind.rot("mallet_shaft", Vector3(-80, 0, 0)).rot("case", Vector3(12, -15, 0));
        Pose fling;
        fling.rot("mallet_shaft", Vector3(70, 0, 0)).move("mallet_shaft", Vector3(0, 0.3f, -0.5f));
        fling.rot("case", Vector3(-12, 15, 0));
        // Starting from fling keeps the case's turn while the mallet is away; only the shaft's
        // travel and spin change, to 2.5 ahead and 0.8 up.
        Pose flown = fling;
        flown.move("mallet_shaft", Vector3(0, 0.8f, -2.5f)).rot("mallet_shaft", Vector3(400, 0, 0));
        // The release at 0.95 s is written again as throw_release in the sidecar, so the two must
        // be changed together. Keying fling again at 2.0 s brings the mallet back to where it left
        // the hand.
        c.at(0, rest_pose()).at(0.6f, wind).at(0.95f, fling).impact(t.bolt, flown).at(2.0f, fling).at(2.3f, rest_pose());
    }
    {
        // settle: the ranch's stop clip, a rock back onto its heels.
        Clip& c = m.clip("settle", 1.0f);
        Pose rock;
        rock.rot("case", Vector3(6, 0, 0)).move("root", Vector3(0, -0.03f, 0));
        c.at(0, rest_pose()).at(0.4f, rock).at(1.0f, rest_pose());
    }
    SidecarFacts facts;
    facts.height = 3.0f;
    // These are the three clips whose blows are keyed with impact above; a renamed attack has to
    // be renamed here as well.
    facts.contact_clips = {"jab", "hook", "bolt"};
    // The sidecar is made from the model, so this has to wait until the rig and the clips are
    // final.
    nlohmann::json sidecar = make_sidecar(m, facts);
    // The speed never goes below 0.25: a value of 0.1 becomes 0.25, 0.8 stays, and a missing entry
    // counts as 0.25. Both arguments must be double for std::max to compile.
    sidecar["walk_speed"] = std::max(0.25, sidecar.value("walk_speed", 0.25));
    // This is half of the case's 0.72 depth, the distance from the case bone to the front face. It
    // is not computed, so a deeper case needs a new number here and at the gaze bones.
    sidecar["case_contact_offset"] = 0.36;
    sidecar["throw_release"] = 0.95;
    add_monster(set, "traveller", m, sidecar);
}

}  // namespace

// Each function makes its own builder and adds one finished model to set, so the four share no
// other state.
void build_special_species(AssetSet& set) {
    purrbot(set);
    patchpaw(set);
    sproingo(set);
    traveller(set);
}

}  // namespace assetgen
