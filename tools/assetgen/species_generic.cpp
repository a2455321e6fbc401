// The species on the generic rig that walk on two legs: cairn, champ, chef ghost, golem, prince hare, the
// hatter, mossback, postlurk, sasquatch, spirit puppet, vesper and filament. Each is one silhouette idea in
// three or four colours, authored facing -Z and written in the file's own facing.
#include <cmath>

#include "tools/assetgen/species_common.hpp"

namespace assetgen {

namespace {

// One full turn in radians, for spacing shapes evenly round a circle. A fifth of it, about 1.257,
// is the step between the spikes on the champ's hat.
constexpr float TAU = 2 * engine::PI;

// ---- cairn: stacked river stones with a teal rim, fitted at yaw 90 ----
void cairn(AssetSet& set) {
    // Each species gets a builder of its own that lives only as long as the call, so all bones,
    // shapes and clips must be in it before add_monster at the end.
    ModelBuilder m(Facing::PLUS_Z);
    Proportions p;
    p.hip_height = 1.0f, p.torso = 1.25f, p.head = 0.6f, p.shoulder = 0.62f, p.arm = 1.0f, p.hip_width = 0.3f;
    p.head_forward = 0.15f;
    // The rig comes first because the head_of and find_bone lookups below ask for its bones by
    // name. The same p goes on to the Body and the clip builder, so skeleton, limbs and motion
    // work from one set of lengths.
    add_generic_rig(m, p);
    const Color stone = rgb(0.46f, 0.47f, 0.5f), dark = rgb(0.3f, 0.31f, 0.34f), teal = rgb(0.24f, 0.77f, 0.71f);
    Body b{m, m.mesh("Body"), m.matte("Cairn_Blue_Rim_Game_Stone", 0.9f), p};
    // Trunk shapes are placed from the hip height alone, while head, hat and hand shapes start
    // from their bones. With h at 1.0 the three stones are centred at 1.05, 1.45 and 1.95.
    // Changing p.torso does not move them, so a new torso length needs these offsets retuned by
    // hand.
    const float h = p.hip_height;
    b.part("hips", ellipsoid(Vector3(0.5f, 0.32f, 0.42f), 8), at(Vector3(0, h + 0.05f, 0)), dark);
    b.part("spine", ellipsoid(Vector3(0.55f, 0.3f, 0.45f), 8), at(Vector3(0.03f, h + 0.45f, 0), Vector3(0, 20, 4)), stone);
    b.part("chest", ellipsoid(Vector3(0.7f, 0.42f, 0.55f), 9), at(Vector3(0, h + 0.95f, 0), Vector3(0, -15, -3)), stone);
    // The last vector stretches the round ring to the oval of the chest stone: the outer radius
    // 0.6 becomes 0.69 across and 0.57 deep, against 0.7 and 0.55 for the stone. The ring is not
    // given the stone's small tilt, so it stays level.
    b.part("chest", ring(0.5f, 0.6f, 12), at(Vector3(0, h + 0.95f, 0), Vector3(0, 0, 0), Vector3(1.15f, 1, 0.95f)), teal);
    const Vector3 head = m.head_of("head");
    b.part("head", ellipsoid(Vector3(0.36f, 0.3f, 0.32f), 8), at(head + Vector3(0, 0.28f, 0), Vector3(0, 10, 5)), stone);
    // Faces, here and in the other species, sit at negative z from the head bone because shapes
    // are authored facing -Z. The Facing handed to the builder does not change the numbers written
    // here.
    b.part("head", ellipsoid(Vector3(0.2f, 0.06f, 0.05f), 6), at(head + Vector3(0, 0.3f, -0.3f)), teal);
    b.part("hat", ellipsoid(Vector3(0.2f, 0.14f, 0.18f), 6), at(m.head_of("hat") + Vector3(0, 0.02f, 0.02f)), dark);
    // The initialiser is positional: four colours, three sizes, a Vector3 and a whole number. Two
    // swapped colours or sizes would still compile and show up only in the finished model.
    LimbLook look{stone, dark, stone, dark, 0.14f, 0.18f, 0.24f, Vector3(0.3f, 0.16f, 0.42f), 6};
    add_limbs(b, look);
    for (const char* s : {"_L", "_R"}) {
        // The suffix turns a base name into the left or right bone, such as hand_L. The
        // std::string is needed because two plain character pointers cannot be joined with a plus.
        b.part(std::string("hand") + s, ring(0.2f, 0.26f, 8),
               at(m.head_of(std::string("hand") + s) + Vector3(0, 0.05f, 0)), teal);
    }
    Timing t;
    // Fields that are not assigned keep the defaults of Timing. These are set before
    // add_contract_clips, which builds the clips from them, so a later change to t would not reach
    // the clips.
    t.jab = 0.3667f, t.hook = 0.5133f, t.bolt = 0.44f, t.bolt_travel = 0.28f, t.beam = 0.55f, t.beam_travel = 0.32f;
    add_contract_clips(m, p, t);
    SidecarFacts facts;
    facts.height = 3.5f;
    // The travel times are read back from t instead of being typed again, so the sidecar carries
    // the same 0.28 and 0.32 that went into the clips.
    facts.travel = {{"bolt", t.bolt_travel}, {"beam", t.beam_travel}};
    add_monster(set, "cairn", m, make_sidecar(m, facts));
}

// ---- champ: a red boxer with gold belt and crown-brim hat, shown as authored (about 2.6 m, +X) ----
void champ(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_X);
    Proportions p;
    p.hip_height = 0.95f, p.torso = 0.85f, p.head = 0.45f, p.shoulder = 0.42f, p.arm = 0.78f, p.hip_width = 0.2f;
    add_generic_rig(m, p);
    const Color red = rgb(0.78f, 0.12f, 0.12f), skin = rgb(0.95f, 0.75f, 0.6f), white = rgb(0.95f, 0.95f, 0.92f);
    const Color gold = rgb(1.0f, 0.78f, 0.25f);
    Body b{m, m.mesh("Body"), m.matte("champ_skin", 0.85f), p};
    // The gold has a mesh and a material apart from the body, with roughness 0.4 against 0.85 so
    // that it shines more. Since b.part draws with the Body's own mesh and material, gold shapes
    // go through m.add, which takes mesh, material and bone explicitly.
    const int gold_mesh = m.mesh("ChampGold");
    const int gold_mat = m.matte("gold_trim", 0.4f);
    const float h = p.hip_height;
    b.part("hips", tube(0.3f, 0.34f, 0.4f, 10), at(Vector3(0, h, 0)), red);
    // Belt and buckle hang on the spine bone while the shorts hang on the hips, so the belt turns
    // with the waist when the trunk bends.
    m.add(gold_mesh, gold_mat, tube(0.33f, 0.33f, 0.14f, 12), at(Vector3(0, h + 0.2f, 0)), gold, "spine");
    m.add(gold_mesh, gold_mat, box(Vector3(0.22f, 0.18f, 0.06f)), at(Vector3(0, h + 0.2f, -0.33f)), gold, "spine");
    b.part("chest", ellipsoid(Vector3(0.42f, 0.42f, 0.28f), 9), at(Vector3(0, h + 0.62f, 0)), skin);
    const Vector3 head = m.head_of("head");
    b.part("neck", tube(0.12f, 0.14f, 0.2f, 6), at(m.head_of("neck") + Vector3(0, 0.08f, 0)), skin);
    b.part("head", ellipsoid(Vector3(0.24f, 0.26f, 0.24f), 8), at(head + Vector3(0, 0.22f, 0)), skin);
    b.part("head", box(Vector3(0.3f, 0.08f, 0.05f)), at(head + Vector3(0, 0.28f, -0.22f)), rgb(0.1f, 0.1f, 0.12f));
    const Vector3 hat = m.head_of("hat");
    m.add(gold_mesh, gold_mat, tube(0.22f, 0.27f, 0.16f, 8), at(hat + Vector3(0, 0.0f, 0)), gold, "hat");
    // Five spikes stand on a circle of radius 0.22 round the hat bone. For k = 0 the spike is at x
    // 0, z 0.22, the back of the head; k = 1 gives about x 0.21, z 0.07. With an odd count
    // starting at the back, the front centre falls in the gap between k = 2 and k = 3.
    for (int k = 0; k < 5; ++k) {
        const float a = TAU * static_cast<float>(k) / 5;
        // A tube whose first radius is zero closes to a point at its top, which is how spikes,
        // quills, tusks and the beak are made from the same shape.
        m.add(gold_mesh, gold_mat, tube(0.0f, 0.06f, 0.14f, 4),
              at(hat + Vector3(0.22f * std::sin(a), 0.14f, 0.22f * std::cos(a))), gold, "hat");
    }
    LimbLook look{skin, skin, red, white, 0.09f, 0.12f, 0.2f, Vector3(0.18f, 0.12f, 0.3f), 6};
    add_limbs(b, look);
    for (const char* s : {"_L", "_R"}) {
        // A second, wider layer over the thighs from add_limbs makes the legs of the shorts. It
        // hangs on the thigh bones, not the hips, so the cloth follows each leg.
        b.part(std::string("thigh") + s, tube(0.16f, 0.15f, 0.34f, 8),
               at(m.head_of(std::string("thigh") + s) + Vector3(0, -0.15f, 0)), red);
    }
    Timing t;
    t.jab = 0.33f, t.hook = 0.62f, t.bolt = 0.42f, t.bolt_travel = 0.26f, t.beam = 0.54f, t.beam_travel = 0.3f;
    add_contract_clips(m, p, t);
    // No sidecar is handed over for this species, so its entry is made from the name and the model
    // alone.
    add_monster(set, "champ", m);
}

// ---- chef ghost: a sheet ghost on stubby legs in a tall toque, with a ladle; authored (+X), calibrated ----
void chefghost(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_X);
    Proportions p;
    p.hip_height = 0.55f, p.torso = 1.2f, p.head = 0.6f, p.shoulder = 0.45f, p.arm = 0.7f, p.hip_width = 0.18f;
    add_generic_rig(m, p);
    const Color sheet = rgb(0.92f, 0.94f, 0.97f), shade = rgb(0.7f, 0.76f, 0.86f), red = rgb(0.8f, 0.2f, 0.18f);
    const Color steel = rgb(0.6f, 0.62f, 0.66f);
    Body b{m, m.mesh("Body"), m.matte("chef_sheet", 0.85f), p};
    const float h = p.hip_height;
    b.part("spine", tube(0.46f, 0.62f, 0.9f, 10), at(Vector3(0, h + 0.35f, 0)), sheet);
    b.part("chest", ellipsoid(Vector3(0.5f, 0.5f, 0.46f), 10), at(Vector3(0, h + 0.95f, 0)), sheet);
    // The apron leans by 8 degrees because the sheet behind it is a cone: its radius grows from
    // 0.46 to 0.62 over a height of 0.9, a slope of about 10 degrees. It hangs on the chest bone
    // although it reaches down over the skirt.
    b.part("chest", box(Vector3(0.6f, 0.7f, 0.05f)), at(Vector3(0, h + 0.5f, -0.52f), Vector3(8, 0, 0)), shade);
    const Vector3 head = m.head_of("head");
    b.part("head", ellipsoid(Vector3(0.34f, 0.36f, 0.34f), 9), at(head + Vector3(0, 0.2f, 0)), sheet);
    for (float x : {-0.12f, 0.12f})
        b.part("head", ellipsoid(Vector3(0.07f, 0.1f, 0.04f), 6), at(head + Vector3(x, 0.26f, -0.3f)), rgb(0.1f, 0.1f, 0.15f));
    // Turned by 90 degrees about x, the short tube points front to back and shows its round end,
    // which reads as an open mouth.
    b.part("head", tube(0.1f, 0.14f, 0.05f, 8), at(head + Vector3(0, 0.08f, -0.3f), Vector3(90, 0, 0)), red);
    const Vector3 hat = m.head_of("hat");
    b.part("hat", tube(0.3f, 0.24f, 0.45f, 10), at(hat + Vector3(0, 0.1f, 0)), sheet);
    b.part("hat", ellipsoid(Vector3(0.38f, 0.18f, 0.38f), 10), at(hat + Vector3(0, 0.38f, 0)), sheet);
    LimbLook look{sheet, sheet, sheet, shade, 0.1f, 0.12f, 0.12f, Vector3(0.22f, 0.1f, 0.3f), 6};
    add_limbs(b, look);
    const Vector3 hand = m.head_of("hand_R");
    // Handle and bowl both hang on the right hand bone, so the ladle moves as one piece with
    // whatever the arm does in a clip.
    b.part("hand_R", tube(0.025f, 0.025f, 0.6f, 5), at(hand + Vector3(0, -0.1f, -0.25f), Vector3(70, 0, 0)), steel);
    b.part("hand_R", ellipsoid(Vector3(0.12f, 0.07f, 0.12f), 6), at(hand + Vector3(0, 0.0f, -0.55f)), steel);
    Timing t;
    t.jab = 0.375f, t.hook = 0.667f, t.bolt = 0.625f, t.bolt_travel = 0.3f, t.beam = 0.833f, t.beam_travel = 0.34f;
    // The chef ghost and the golem pass a fourth value here and also call add_stride. The other
    // species use the three-argument form and add no stride.
    add_contract_clips(m, p, t, 26);
    add_stride(m, p, 0.75f, 34);
    add_monster(set, "chefghost", m);
}

// ---- golem: a blocky stone giant with heavy fists; authored (+X), calibrated ----
void golem(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_X);
    Proportions p;
    p.hip_height = 0.9f, p.torso = 1.1f, p.head = 0.45f, p.shoulder = 0.62f, p.arm = 1.0f, p.hip_width = 0.3f;
    p.head_forward = 0.2f;
    add_generic_rig(m, p);
    const Color rock = rgb(0.46f, 0.43f, 0.38f), dark = rgb(0.3f, 0.28f, 0.25f), moss = rgb(0.35f, 0.5f, 0.25f);
    const Color glow = rgb(1.0f, 0.6f, 0.2f);
    Body b{m, m.mesh("Body"), m.matte("golem_rock", 0.95f), p};
    const float h = p.hip_height;
    b.part("hips", box(Vector3(0.75f, 0.35f, 0.5f)), at(Vector3(0, h + 0.05f, 0)), dark);
    b.part("chest", box(Vector3(1.15f, 0.8f, 0.75f)), at(Vector3(0, h + 0.7f, 0), Vector3(0, 0, 2)), rock);
    // The moss slab is sunk into the chest block. The block is centred at h + 0.7 with height 0.8,
    // so its top is near h + 1.1, and the slab spans about h + 1.03 to h + 1.21. The overlap hides
    // the seam, even with the block tilted by 2 degrees.
    b.part("chest", box(Vector3(1.0f, 0.18f, 0.65f)), at(Vector3(0, h + 1.12f, 0.05f)), moss);
    const Vector3 head = m.head_of("head");
    b.part("head", box(Vector3(0.45f, 0.4f, 0.45f)), at(head + Vector3(0, 0.15f, 0), Vector3(0, 8, 0)), rock);
    b.part("head", box(Vector3(0.32f, 0.07f, 0.05f)), at(head + Vector3(0, 0.2f, -0.23f)), glow);
    LimbLook look{rock, dark, rock, dark, 0.16f, 0.2f, 0.3f, Vector3(0.34f, 0.16f, 0.46f), 5};
    add_limbs(b, look);
    Timing t;
    t.jab = 0.667f, t.hook = 1.083f, t.bolt = 1.0f, t.bolt_travel = 0.5f, t.beam = 1.083f, t.beam_travel = 0.35f;
    add_contract_clips(m, p, t, 20);
    add_stride(m, p, 0.8f, 28);
    add_monster(set, "golem", m);
}

// ---- prince hare and the hatter: a cream hare in boxing gloves, crowned; the hatter in a tall hat ----
void hare_like(AssetSet& set, bool hatter) {
    // Two species share this body. The flag picks colours, material and mesh names, headgear,
    // gloves and the final name, while rig, proportions and timing are common. A change to the
    // shared numbers therefore alters both the prince hare and the hatter.
    ModelBuilder m(Facing::PLUS_X);
    Proportions p;
    p.hip_height = 1.0f, p.torso = 1.0f, p.head = 0.55f, p.shoulder = 0.36f, p.arm = 0.8f, p.hip_width = 0.2f;
    add_generic_rig(m, p);
    const Color fur = hatter ? rgb(0.55f, 0.5f, 0.72f) : rgb(0.95f, 0.9f, 0.8f);
    const Color coat = hatter ? rgb(0.2f, 0.45f, 0.35f) : rgb(0.55f, 0.16f, 0.3f);
    const Color pink = rgb(0.95f, 0.65f, 0.7f), gold = rgb(1.0f, 0.8f, 0.3f), glove_col = rgb(0.85f, 0.15f, 0.15f);
    engine::GltfMaterial fur_mat;
    fur_mat.name = hatter ? "hatter_cloth" : "hare_fur";
    // The material is filled in by hand because the flag also decides double_sided: the hatter's
    // cloth is drawn from both sides, the hare's fur from the front only.
    fur_mat.metallic = 0, fur_mat.roughness = 0.9f, fur_mat.double_sided = hatter;
    Body b{m, m.mesh("Body"), m.material(fur_mat), p};
    const float h = p.hip_height;
    b.part("hips", ellipsoid(Vector3(0.32f, 0.3f, 0.28f), 8), at(Vector3(0, h + 0.05f, 0)), coat);
    b.part("chest", ellipsoid(Vector3(0.36f, 0.48f, 0.3f), 9), at(Vector3(0, h + 0.55f, 0)), coat);
    b.part("chest", ellipsoid(Vector3(0.2f, 0.32f, 0.1f), 6), at(Vector3(0, h + 0.58f, -0.24f)), fur);
    const Vector3 head = m.head_of("head");
    b.part("head", ellipsoid(Vector3(0.27f, 0.26f, 0.28f), 9), at(head + Vector3(0, 0.2f, 0)), fur);
    b.part("head", ellipsoid(Vector3(0.1f, 0.08f, 0.08f), 6), at(head + Vector3(0, 0.12f, -0.27f)), pink);
    // The eyes have their own mesh and a material of roughness 0.2, so they catch a highlight that
    // the body at 0.9 would not show.
    const int eyes = m.mesh(hatter ? "HatterEyes" : "HareEyes");
    engine::GltfMaterial dark;
    dark.name = "dark_glint", dark.metallic = 0, dark.roughness = 0.2f;
    const int dark_mat = m.material(dark);
    for (float x : {-0.12f, 0.12f})
        m.add(eyes, dark_mat, ball(0.05f, 6), at(head + Vector3(x, 0.26f, -0.23f)), rgb(0.05f, 0.05f, 0.08f), "head");
    if (!hatter) {
        for (float x : {-0.12f, 0.12f}) {
            // The roll is x * 60, which gives 7.2 degrees with the sign of x, so one expression
            // makes a mirrored pair of ears. The backward offset of 0.08 leaves room for the
            // crown, which is centred on the hat bone.
            b.part("hat", ellipsoid(Vector3(0.08f, 0.42f, 0.05f), 6),
                   at(m.head_of("hat") + Vector3(x, 0.3f, 0.08f), Vector3(-10, 0, x * 60)), fur);
        }
        const int crown = m.mesh("HareCrown");
        const int gold_mat = m.matte("gold_crown", 0.35f);
        m.add(crown, gold_mat, tube(0.16f, 0.13f, 0.14f, 8), at(m.head_of("hat") + Vector3(0, 0.0f, 0)), gold, "hat");
    } else {
        b.part("hat", tube(0.42f, 0.42f, 0.04f, 12), at(m.head_of("hat") + Vector3(0, 0.0f, 0)), coat);
        b.part("hat", tube(0.25f, 0.22f, 0.6f, 10), at(m.head_of("hat") + Vector3(0, 0.3f, 0)), coat);
        // The band must be slightly wider than the hat where it sits. The hat's radius goes from
        // 0.22 at the foot to 0.25 at the top over 0.6, so at height 0.08 it is 0.224 and a band
        // of 0.23 stays just outside. At 0.22 the band would vanish into the cloth.
        b.part("hat", tube(0.23f, 0.23f, 0.08f, 10), at(m.head_of("hat") + Vector3(0, 0.08f, 0)), gold);
    }
    LimbLook look{coat, fur, glove_col, coat, 0.08f, 0.11f, 0.17f, Vector3(0.18f, 0.1f, 0.36f), 6};
    add_limbs(b, look);
    if (!hatter) {
        // The gloves have their own material: the fighter softens them.
        const int gloves = m.mesh("HareGloves");
        const int glove_mat = m.matte("glove_leather", 0.6f);
        for (const char* s : {"_L", "_R"}) {
            m.add(gloves, glove_mat, ball(0.19f, 7), at(m.head_of(std::string("hand") + s) + Vector3(0, -0.14f, 0)),
                  glove_col, std::string("hand") + s);
        }
    }
    Timing t;
    t.jab = 0.33f, t.hook = 0.54f, t.bolt = 0.42f, t.bolt_travel = 0.26f, t.beam = 0.54f, t.beam_travel = 0.3f;
    add_contract_clips(m, p, t);
    // The name has to differ between the two calls, since both add to the same set.
    add_monster(set, hatter ? "hatter" : "prince_hare", m);
}

// ---- mossback: a boar on its hind legs with a mossy hump and quills; fitted at yaw 0 ----
void mossback(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_X);
    Proportions p;
    p.hip_height = 0.9f, p.torso = 1.05f, p.head = 0.5f, p.shoulder = 0.5f, p.arm = 0.8f, p.hip_width = 0.26f;
    p.head_forward = 0.3f;
    add_generic_rig(m, p);
    const Color hide = rgb(0.45f, 0.3f, 0.2f), moss = rgb(0.35f, 0.55f, 0.22f), bone = rgb(0.93f, 0.9f, 0.8f);
    const Color snout = rgb(0.75f, 0.5f, 0.45f);
    Body b{m, m.mesh("Body"), m.matte("mossback_hide", 0.9f), p};
    const float h = p.hip_height;
    b.part("hips", ellipsoid(Vector3(0.45f, 0.35f, 0.42f), 8), at(Vector3(0, h + 0.05f, 0)), hide);
    b.part("chest", ellipsoid(Vector3(0.55f, 0.55f, 0.5f), 9), at(Vector3(0, h + 0.6f, 0.05f)), hide);
    b.part("chest", ellipsoid(Vector3(0.5f, 0.4f, 0.42f), 8), at(Vector3(0, h + 0.85f, 0.22f)), moss);
    // The quills stand at x = -0.3, -0.15, 0, 0.15 and 0.3. Their roll of -x * 40 runs from 12
    // degrees through 0 to -12, so the outer ones lean away from the middle and the row spreads
    // like a fan.
    for (int k = 0; k < 5; ++k) {
        const float x = -0.3f + 0.15f * static_cast<float>(k);
        b.part("chest", tube(0.0f, 0.05f, 0.35f, 4), at(Vector3(x, h + 1.15f, 0.3f), Vector3(-30, 0, -x * 40)), bone);
    }
    const Vector3 head = m.head_of("head");
    b.part("head", ellipsoid(Vector3(0.3f, 0.28f, 0.36f), 8), at(head + Vector3(0, 0.15f, -0.05f)), hide);
    // One mesh holds nose, tusks and eyes although each uses a different material, because the
    // material is chosen per shape in m.add and not per mesh.
    const int details = m.mesh("MossbackDetails");
    const int nose = m.matte("hoof_nose", 0.7f), tusk = m.matte("tusk_ivory", 0.5f);
    engine::GltfMaterial eye_mat;
    eye_mat.name = "dark_glint", eye_mat.metallic = 0, eye_mat.roughness = 0.15f;
    const int eye = m.material(eye_mat);
    m.add(details, nose, tube(0.15f, 0.17f, 0.2f, 8), at(head + Vector3(0, 0.1f, -0.42f), Vector3(90, 0, 0)), snout, "head");
    for (float x : {-0.14f, 0.14f}) {
        // The roll of x * 100 is 14 degrees with the sign of x. That sign is the opposite of the
        // quills', so the tusk tips lean in towards each other over the snout.
        m.add(details, tusk, tube(0.0f, 0.04f, 0.24f, 5), at(head + Vector3(x, 0.05f, -0.4f), Vector3(-20, 0, x * 100)),
              bone, "head");
        m.add(details, eye, ball(0.045f, 6), at(head + Vector3(x * 1.1f, 0.28f, -0.3f)), rgb(0.05f, 0.05f, 0.05f), "head");
    }
    LimbLook look{hide, hide, rgb(0.25f, 0.18f, 0.12f), rgb(0.25f, 0.18f, 0.12f), 0.12f, 0.15f, 0.15f,
                  Vector3(0.22f, 0.14f, 0.3f), 6};
    add_limbs(b, look);
    Timing t;
    t.jab = 0.33f, t.hook = 0.54f, t.bolt = 0.46f, t.bolt_travel = 0.34f, t.beam = 0.54f, t.beam_travel = 0.3f;
    add_contract_clips(m, p, t);
    SidecarFacts facts;
    // Yaw 0 is set together with Facing::PLUS_X, here and in the postlurk. The species that use
    // PLUS_Z with make_sidecar leave yaw at its default. Change facing and yaw together, or the
    // model will be turned away from the direction its sidecar describes.
    facts.height = 3.0f, facts.yaw = 0;
    facts.travel = {{"bolt", t.bolt_travel}, {"beam", t.beam_travel}};
    add_monster(set, "mossback", m, make_sidecar(m, facts));
}

// ---- postlurk: a red pillar postbox with a glowing slot, on short legs; fitted at yaw 0 ----
void postlurk(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_X);
    Proportions p;
    p.hip_height = 0.6f, p.torso = 1.5f, p.head = 0.5f, p.shoulder = 0.55f, p.arm = 0.8f, p.hip_width = 0.22f;
    p.head_forward = 0.15f;
    add_generic_rig(m, p);
    const Color red = rgb(0.8f, 0.08f, 0.1f), black = rgb(0.12f, 0.1f, 0.1f), gold = rgb(0.95f, 0.8f, 0.35f);
    Body b{m, m.mesh("Body"), m.matte("postlurk_matte", 0.75f), p};
    const float h = p.hip_height;
    b.part("hips", tube(0.5f, 0.5f, 0.25f, 12), at(Vector3(0, h, 0)), black);
    b.part("spine", tube(0.46f, 0.46f, 0.9f, 12), at(Vector3(0, h + 0.55f, 0)), red);
    b.part("chest", tube(0.48f, 0.46f, 0.5f, 12), at(Vector3(0, h + 1.2f, 0)), red);
    const Vector3 head = m.head_of("head");
    // The shift back by 0.15 matches p.head_forward, so cap and brim sit over the pillar, which is
    // centred on z 0, and not out in front of it. If head_forward changes, this offset and the
    // brim's must follow.
    b.part("head", ellipsoid(Vector3(0.52f, 0.32f, 0.52f), 12), at(head + Vector3(0, 0.05f, 0.15f)), red);
    b.part("head", tube(0.55f, 0.55f, 0.06f, 12), at(head + Vector3(0, -0.05f, 0.15f)), black);
    // The pillar wall has a radius between 0.46 and 0.48. A plate 0.04 deep centred at z -0.47
    // reaches from -0.45 to -0.49, so its back is buried and its front stays visible. The slot is
    // placed the same way.
    b.part("chest", box(Vector3(0.3f, 0.2f, 0.04f)), at(Vector3(0, h + 0.8f, -0.47f)), gold);
    const int slot = m.mesh("PostSlot");
    engine::GltfMaterial emit;
    emit.name = "postlurk_emit", emit.metallic = 0, emit.roughness = 0.6f;
    emit.emissive[0] = 1.0f, emit.emissive[1] = 0.75f, emit.emissive[2] = 0.35f;
    m.add(slot, m.material(emit), box(Vector3(0.5f, 0.08f, 0.05f)), at(Vector3(0, h + 1.3f, -0.47f)),
          rgb(1, 0.85f, 0.5f), "chest");
    for (float x : {-0.16f, 0.16f})
        m.add(slot, 0, ball(0.07f, 6), at(head + Vector3(x, 0.12f, -0.3f)), rgb(1, 0.95f, 0.7f), "head");
    LimbLook look{black, black, red, black, 0.09f, 0.13f, 0.14f, Vector3(0.24f, 0.12f, 0.34f), 6};
    add_limbs(b, look);
    Timing t;
    t.jab = 0.33f, t.hook = 0.62f, t.bolt = 0.42f, t.bolt_travel = 0.3f, t.beam = 0.54f, t.beam_travel = 0.28f;
    add_contract_clips(m, p, t);
    SidecarFacts facts;
    facts.height = 3.2f, facts.yaw = 0;
    facts.travel = {{"bolt", t.bolt_travel}, {"beam", t.beam_travel}};
    add_monster(set, "postlurk", m, make_sidecar(m, facts));
}

// ---- sasquatch: a shaggy ape with long arms and a banana; authored (+X) ----
void sasquatch(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_X);
    Proportions p;
    p.hip_height = 1.0f, p.torso = 1.2f, p.head = 0.5f, p.shoulder = 0.55f, p.arm = 1.15f, p.hip_width = 0.26f;
    p.head_forward = 0.22f;
    add_generic_rig(m, p);
    const Color fur = rgb(0.42f, 0.28f, 0.16f), face = rgb(0.7f, 0.55f, 0.42f), dark = rgb(0.25f, 0.16f, 0.1f);
    const Color banana = rgb(0.98f, 0.85f, 0.25f);
    Body b{m, m.mesh("Body"), m.matte("sasquatch_fur", 0.95f), p};
    const float h = p.hip_height;
    b.part("hips", ellipsoid(Vector3(0.42f, 0.35f, 0.36f), 8), at(Vector3(0, h + 0.05f, 0)), fur);
    b.part("chest", ellipsoid(Vector3(0.6f, 0.6f, 0.45f), 9), at(Vector3(0, h + 0.75f, 0.05f)), fur);
    b.part("chest", ellipsoid(Vector3(0.35f, 0.4f, 0.15f), 7), at(Vector3(0, h + 0.72f, -0.33f)), face);
    const Vector3 head = m.head_of("head");
    b.part("head", ellipsoid(Vector3(0.3f, 0.32f, 0.3f), 8), at(head + Vector3(0, 0.2f, 0.02f)), fur);
    b.part("head", ellipsoid(Vector3(0.2f, 0.18f, 0.1f), 7), at(head + Vector3(0, 0.18f, -0.25f)), face);
    for (float x : {-0.09f, 0.09f})
        b.part("head", ball(0.04f, 5), at(head + Vector3(x, 0.25f, -0.33f)), dark);
    LimbLook look{fur, fur, face, dark, 0.14f, 0.17f, 0.17f, Vector3(0.26f, 0.12f, 0.42f), 6};
    add_limbs(b, look);
    const Vector3 hand = m.head_of("hand_R");
    b.part("hand_R", tube(0.07f, 0.1f, 0.7f, 6), at(hand + Vector3(0.05f, -0.2f, -0.3f), Vector3(70, 0, 10)), banana);
    Timing t;
    // Only the jab and the bolt are set here; hook and beam keep the Timing defaults. The two
    // clips below are extras with their own times and do not read t.
    t.jab = 0.375f, t.bolt = 0.583f, t.bolt_travel = 0.4f;
    add_contract_clips(m, p, t);
    // The banana hammer: raised high, brought down at the impact.
    {
        const float len = 2.2f, hit = 1.333f;
        // The reference points at the clip held by the builder, so the keys chained onto c below
        // go straight into the model and nothing has to be copied back.
        Clip& c = m.clip("banana", len);
        Pose raise;
        // Angles are in degrees about x, y and z. A positive x turn swings a hanging arm forward
        // and up, but leans the upright trunk back. The raise therefore has the chest at 14, and
        // the smash bends it forward with -28.
        raise.rot("arm_R", Vector3(170, 0, 10)).rot("fore_R", Vector3(30, 0, 0)).rot("chest", Vector3(14, 0, 0));
        raise.rot("arm_L", Vector3(150, 0, -10));
        Pose smash;
        smash.rot("arm_R", Vector3(80, 0, 0)).rot("fore_R", Vector3(5, 0, 0)).rot("chest", Vector3(-28, 0, 0));
        smash.rot("arm_L", Vector3(70, 0, 0)).rot("spine", Vector3(-10, 0, 0));
        // The swing takes 0.433 seconds, from the raise at 0.9 to the hit at 1.333. The smash pose
        // is keyed again at 1.7, which holds the blow for 0.367 seconds before the arms return to
        // rest. Keep the keys in rising order when moving the hit.
        c.at(0, rest_pose()).at(0.9f, raise).impact(hit, smash).at(1.7f, smash).at(len, rest_pose());
    }
    // The ground pound: both fists down on the floor at the impact.
    {
        const float len = 1.4f, hit = 0.667f;
        Clip& c = m.clip("slam", len);
        Pose up;
        up.rot("arm_L", Vector3(160, 0, -20)).rot("arm_R", Vector3(160, 0, 20)).rot("chest", Vector3(10, 0, 0));
        Pose down;
        down.rot("arm_L", Vector3(60, 0, -10)).rot("arm_R", Vector3(60, 0, 10)).rot("spine", Vector3(-30, 0, 0));
        // The knees fold by turning the thighs 30 degrees forward and the shins 50 back, which
        // leaves the shins 20 degrees behind vertical. Folded legs are shorter, so the hips also
        // drop by 0.15; without that the feet would leave the floor.
        down.rot("thigh_L", Vector3(30, 0, 0)).rot("thigh_R", Vector3(30, 0, 0)).rot("shin_L", Vector3(-50, 0, 0));
        down.rot("shin_R", Vector3(-50, 0, 0)).move("hips", Vector3(0, -0.15f, 0));
        c.at(0, rest_pose()).at(0.4f, up).impact(hit, down).at(0.95f, down).at(len, rest_pose());
    }
    add_monster(set, "sasquatch", m);
}

// ---- spirit puppet: a felt hand puppet with a flame for a crest; fitted at yaw 90 ----
void spirit_puppet(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    Proportions p;
    p.hip_height = 0.85f, p.torso = 1.15f, p.head = 0.7f, p.shoulder = 0.42f, p.arm = 0.75f, p.hip_width = 0.2f;
    add_generic_rig(m, p);
    // The extra bone is a child of the hat and lets the flame move apart from the head. It needs
    // the generic rig to exist already, and its position is given in model space, not relative to
    // its parent.
    m.bone("flame_core", m.find_bone("hat"), m.head_of("hat") + Vector3(0, 0.25f, 0));
    const Color felt = rgb(0.42f, 0.2f, 0.55f), felt2 = rgb(0.9f, 0.55f, 0.2f), white = rgb(0.97f, 0.95f, 0.9f);
    const Color flame = rgb(1.0f, 0.55f, 0.15f);
    Body b{m, m.mesh("Body"), m.matte("puppet_felt", 0.95f), p};
    const float h = p.hip_height;
    b.part("hips", tube(0.34f, 0.4f, 0.4f, 10), at(Vector3(0, h, 0)), felt);
    b.part("chest", tube(0.36f, 0.34f, 0.8f, 10), at(Vector3(0, h + 0.6f, 0)), felt);
    b.part("chest", ring(0.3f, 0.38f, 10), at(Vector3(0, h + 0.95f, 0)), felt2);
    const Vector3 head = m.head_of("head");
    b.part("head", ellipsoid(Vector3(0.38f, 0.36f, 0.36f), 9), at(head + Vector3(0, 0.3f, 0)), felt);
    for (float x : {-0.15f, 0.15f}) {
        b.part("head", ellipsoid(Vector3(0.11f, 0.12f, 0.05f), 6), at(head + Vector3(x, 0.38f, -0.32f)), white);
        // Each pupil is centred 0.05 in front of its white, right at the white's front surface, so
        // half of it stands out. At the white's own depth it would be mostly hidden inside.
        b.part("head", ball(0.05f, 5), at(head + Vector3(x, 0.36f, -0.37f)), rgb(0.05f, 0.05f, 0.05f));
    }
    b.part("head", ellipsoid(Vector3(0.28f, 0.06f, 0.06f), 6), at(head + Vector3(0, 0.15f, -0.32f)), felt2);
    const int fire = m.mesh("PuppetFlame");
    engine::GltfMaterial flame_mat;
    flame_mat.name = "puppet_flame", flame_mat.metallic = 0, flame_mat.roughness = 0.6f;
    flame_mat.emissive[0] = 1.0f, flame_mat.emissive[1] = 0.5f, flame_mat.emissive[2] = 0.12f;
    // The glTF emissive colour is limited to the range 0 to 1 per channel, so brightness beyond
    // that has to come from this separate strength.
    flame_mat.emissive_strength = 2.0f;
    const int fmat = m.material(flame_mat);
    const Vector3 core = m.head_of("flame_core");
    // The cone reaches from 0.15 below the core to 0.35 above it. Its foot, of radius 0.2, sits
    // close to the middle of the ball below, which has the same radius, so the two join into one
    // teardrop.
    m.add(fire, fmat, tube(0.0f, 0.2f, 0.5f, 7), at(core + Vector3(0, 0.1f, 0)), flame, "flame_core");
    m.add(fire, fmat, ball(0.2f, 7), at(core + Vector3(0, -0.12f, 0)), rgb(1, 0.8f, 0.3f), "flame_core");
    LimbLook look{felt, felt2, felt2, felt, 0.1f, 0.12f, 0.15f, Vector3(0.22f, 0.12f, 0.34f), 6};
    add_limbs(b, look);
    Timing t;
    t.jab = 0.38f, t.hook = 0.56f, t.bolt = 0.48f, t.bolt_travel = 0.26f, t.beam = 0.62f, t.beam_travel = 0.2f;
    add_contract_clips(m, p, t);
    SidecarFacts facts;
    facts.height = 3.25f;
    add_monster(set, "spirit_puppet", m, make_sidecar(m, facts));
}

// ---- vesper: a round night bird in blue and lilac with a bell on twine and a moonstone orb ----
void vesper(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    Proportions p;
    p.hip_height = 0.8f, p.torso = 1.1f, p.head = 0.65f, p.shoulder = 0.5f, p.arm = 0.75f, p.hip_width = 0.22f;
    p.head_forward = 0.1f;
    add_generic_rig(m, p);
    // The orb has its own bone under the left hand, 0.35 above it and 0.25 in front. It follows
    // the hand in each clip and can still be keyed by itself.
    m.bone("Moonstone_Orb", m.find_bone("hand_L"), m.head_of("hand_L") + Vector3(0, 0.35f, -0.25f));
    const Color blue = rgb(0.22f, 0.3f, 0.7f), lilac = rgb(0.72f, 0.6f, 0.9f), gold = rgb(0.95f, 0.78f, 0.3f);
    const Color red = rgb(0.85f, 0.2f, 0.25f);
    Body b{m, m.mesh("vesper_game_body"), m.matte("vesper_feathers", 0.85f), p};
    const float h = p.hip_height;
    b.part("hips", ellipsoid(Vector3(0.45f, 0.4f, 0.42f), 9), at(Vector3(0, h + 0.1f, 0)), blue);
    b.part("chest", ellipsoid(Vector3(0.55f, 0.6f, 0.5f), 10), at(Vector3(0, h + 0.6f, 0)), blue);
    b.part("chest", ellipsoid(Vector3(0.38f, 0.45f, 0.2f), 8), at(Vector3(0, h + 0.55f, -0.36f)), lilac);
    const Vector3 head = m.head_of("head");
    b.part("head", ellipsoid(Vector3(0.38f, 0.36f, 0.38f), 10), at(head + Vector3(0, 0.25f, 0)), blue);
    b.part("head", tube(0.0f, 0.1f, 0.25f, 6), at(head + Vector3(0, 0.2f, -0.45f), Vector3(-90, 0, 0)), gold);
    b.part("hat", tube(0.0f, 0.08f, 0.3f, 5), at(m.head_of("hat") + Vector3(0, 0.0f, 0.05f), Vector3(20, 0, 0)), lilac);
    LimbLook look{blue, lilac, lilac, gold, 0.11f, 0.08f, 0.14f, Vector3(0.26f, 0.08f, 0.34f), 6};
    add_limbs(b, look);
    const int eye_mat = m.matte("vesper_eye", 0.3f);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.16f : 0.16f;
        // Each eye is a separate mesh with its own name, while both share one material. The
        // corneas below are the other way round: two balls in a single mesh.
        const int eye = m.mesh(side == 0 ? "vesper_eye_L" : "vesper_eye_R");
        m.add(eye, eye_mat, ball(0.1f, 7), at(head + Vector3(x, 0.32f, -0.3f)), rgb(0.97f, 0.97f, 0.95f), "head");
    }
    engine::GltfMaterial glassy;
    glassy.name = "vesper_cornea", glassy.metallic = 0, glassy.roughness = 0.1f;
    // The alpha of 0.5 takes effect only with the BLEND mode, since glTF ignores alpha on opaque
    // materials. The filament's glass relies on the same pair of settings.
    glassy.base_color[3] = 0.5f, glassy.alpha_mode = engine::GltfAlphaMode::BLEND;
    const int cornea = m.mesh("cornea");
    const int cornea_mat = m.material(glassy);
    // The cornea's centre lies 0.08 in front of the eyeball's, so with radii of 0.06 and 0.1 it
    // bulges out by about 0.04.
    for (float x : {-0.16f, 0.16f})
        m.add(cornea, cornea_mat, ball(0.06f, 6), at(head + Vector3(x, 0.33f, -0.38f)), rgb(0.1f, 0.1f, 0.3f), "head");
    const int caruncle = m.mesh("caruncle");
    // The wattle and the twine reuse the body material and differ only by the colour given with
    // the shape. A separate mesh does not call for a separate material.
    m.add(caruncle, b.material, ellipsoid(Vector3(0.07f, 0.14f, 0.06f), 6), at(head + Vector3(0, 0.05f, -0.42f)), red, "head");
    const Vector3 neck = m.head_of("neck");
    const int twine = m.mesh("twine");
    // Twine and bell are positioned from the neck bone but hang on the chest. They stay together
    // on the body when the head or neck turns.
    m.add(twine, b.material, ring(0.3f, 0.33f, 12), at(neck + Vector3(0, 0.0f, 0)), rgb(0.6f, 0.45f, 0.3f), "chest");
    const int bell = m.mesh("bell");
    const int bell_mat = m.matte("vesper_bell_gold", 0.4f);
    m.add(bell, bell_mat, tube(0.06f, 0.14f, 0.18f, 8), at(neck + Vector3(0, -0.12f, -0.36f)), gold, "chest");
    const int orb = m.mesh("MoonstoneOrb");
    engine::GltfMaterial orb_mat;
    orb_mat.name = "moonstone", orb_mat.metallic = 0, orb_mat.roughness = 0.3f;
    orb_mat.emissive[0] = 0.5f, orb_mat.emissive[1] = 0.6f, orb_mat.emissive[2] = 0.95f;
    m.add(orb, m.material(orb_mat), ball(0.18f, 8), at(m.head_of("Moonstone_Orb")), rgb(0.85f, 0.9f, 1.0f),
          "Moonstone_Orb");
    Timing t;
    add_contract_clips(m, p, t);
    // The ranch antics, each a short gesture that starts and ends at rest.
    struct Antic {
        const char* name;
        float length;
        Pose peak;
    };
    Pose wave, curious, yawn, spin, huff, giggle;
    wave.rot("arm_R", Vector3(150, 0, 30)).rot("fore_R", Vector3(40, 0, 0)).rot("head", Vector3(0, 0, -12));
    curious.rot("arm_L", Vector3(80, 0, 0)).rot("head", Vector3(18, 0, 20)).rot("chest", Vector3(-10, 0, 0));
    yawn.rot("head", Vector3(-30, 0, 0)).rot("arm_L", Vector3(160, 0, -30)).rot("arm_R", Vector3(160, 0, 30));
    // The spin is half a turn, not a full one. With the key pattern below the hips go from 0 to
    // 180, ease to 126, return to 180 and then come back to 0.
    spin.rot("hips", Vector3(0, 180, 0)).rot("arm_L", Vector3(0, 0, -80)).rot("arm_R", Vector3(0, 0, 80));
    huff.rot("chest", Vector3(-14, 0, 0)).rot("arm_L", Vector3(30, 0, -40)).rot("arm_R", Vector3(30, 0, 40));
    huff.rot("fore_L", Vector3(100, 0, 0)).rot("fore_R", Vector3(100, 0, 0));
    giggle.rot("chest", Vector3(10, 0, 8)).rot("head", Vector3(-12, 0, 10)).rot("arm_L", Vector3(60, 0, 0));
    giggle.rot("fore_L", Vector3(110, 0, 0));
    const Antic antics[] = {{"wave_wink", 2.0f, wave},     {"curious_orb", 2.4f, curious}, {"sleepy_yawn", 2.8f, yawn},
                            {"silly_spin", 1.6f, spin},    {"grumpy_huff", 1.8f, huff},    {"laugh_giggle", 2.0f, giggle}};
    for (const Antic& a : antics) {
        Clip& c = m.clip(a.name, a.length);
        // The peak is copied because the table is const and the pose must still be used at full
        // strength. The reference in the loop makes the scaling act on the copy's own entries.
        // Only rotations shrink, and to 0.7 of the peak, despite the name.
        Pose half = a.peak;
        for (auto& [bone, turn] : half.turn) turn *= 0.7f;
        // Keys are fractions of the clip length, so one pattern fits every antic. For the wave,
        // 2.0 long, they fall at 0, 0.6, 1.1, 1.5 and 2.0, and the right arm goes from rest to 150
        // degrees, 105, 150 and back to rest.
        c.at(0, rest_pose()).at(a.length * 0.3f, a.peak).at(a.length * 0.55f, half).at(a.length * 0.75f, a.peak);
        c.at(a.length, rest_pose());
    }
    SidecarFacts facts;
    facts.height = 3.45f;
    nlohmann::json sidecar = make_sidecar(m, facts);
    // These names repeat the ones in the antics table and must stay spelled the same, as nothing
    // here ties the two lists together. The braces produce a JSON array of strings.
    sidecar["flourish"] = {"wave_wink", "curious_orb", "sleepy_yawn", "silly_spin", "grumpy_huff", "laugh_giggle"};
    add_monster(set, "vesper", m, sidecar);
}

// ---- filament: an Edison bulb for a head on a lean body, amber wire glowing inside ----
void filament(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    Proportions p;
    // The head length of 1.0 makes room for the bulb: centred 0.48 above the head bone with a half
    // height of 0.5, it reaches from just below the bone to 0.98. This is the one species that
    // also sets the neck.
    p.hip_height = 1.0f, p.torso = 0.9f, p.neck = 0.1f, p.head = 1.0f, p.shoulder = 0.36f, p.arm = 0.8f;
    p.hip_width = 0.18f, p.head_forward = 0.1f;
    add_generic_rig(m, p);
    const Color brass = rgb(0.72f, 0.55f, 0.3f), dark = rgb(0.2f, 0.18f, 0.16f), amber = rgb(1.0f, 0.62f, 0.2f);
    Body b{m, m.mesh("Body"), m.matte("filament_body", 0.7f), p};
    const float h = p.hip_height;
    b.part("hips", tube(0.22f, 0.26f, 0.3f, 8), at(Vector3(0, h, 0)), dark);
    b.part("chest", tube(0.3f, 0.22f, 0.75f, 8), at(Vector3(0, h + 0.5f, 0)), dark);
    const Vector3 head = m.head_of("head");
    // The screw base at the neck, the bulb centred 0.48 above the head bone.
    b.part("head", tube(0.17f, 0.15f, 0.22f, 10), at(head + Vector3(0, 0.05f, 0)), brass);
    // The two rings reach 0.19, past the base's radius of 0.15 to 0.17, so they stand out as the
    // ridges of a screw thread.
    for (float y : {0.0f, 0.08f})
        b.part("head", ring(0.14f, 0.19f, 10), at(head + Vector3(0, y, 0)), brass);
    engine::GltfMaterial glass;
    glass.name = "EdisonGlass_mat", glass.metallic = 0, glass.roughness = 0.05f, glass.base_color[3] = 0.35f;
    // Blending lets the wire show through the bulb. Drawing both sides keeps the far wall of the
    // glass visible from the front, where single-sided glass would show only the near half.
    glass.alpha_mode = engine::GltfAlphaMode::BLEND, glass.double_sided = true;
    const int glass_mat = m.material(glass);
    const int bulb = m.mesh("EdisonGlass");
    m.add(bulb, glass_mat, ellipsoid(Vector3(0.42f, 0.5f, 0.42f), 12), at(head + Vector3(0, 0.48f, 0)),
          rgb(0.9f, 0.95f, 1.0f), "head");
    const int inner = m.mesh("InternalGlass");
    m.add(inner, glass_mat, tube(0.05f, 0.09f, 0.35f, 6), at(head + Vector3(0, 0.3f, 0)), rgb(0.9f, 0.95f, 1.0f), "head");
    engine::GltfMaterial wire;
    wire.name = "EdisonWire_glow", wire.metallic = 0, wire.roughness = 0.5f;
    wire.emissive[0] = 1.0f, wire.emissive[1] = 0.55f, wire.emissive[2] = 0.15f, wire.emissive_strength = 3.0f;
    const int wire_mesh = m.mesh("EdisonWire");
    const int wire_mat = m.material(wire);
    for (int k = 0; k < 4; ++k) {
        // The angle steps by 45 degrees over half a turn: 0, 45, 90 and 135. It is in radians for
        // the sine and cosine that place each wire 0.1 from the centre, and is converted to
        // degrees for the rotation, so each wire is also turned to match its place.
        const float a = engine::PI * static_cast<float>(k) / 4;
        m.add(wire_mesh, wire_mat, tube(0.015f, 0.015f, 0.3f, 4),
              at(head + Vector3(0.1f * std::cos(a), 0.55f, 0.1f * std::sin(a)), Vector3(0, a * engine::RAD_TO_DEG, 60)),
              amber, "head");
    }
    LimbLook look{dark, dark, brass, brass, 0.07f, 0.09f, 0.11f, Vector3(0.18f, 0.1f, 0.3f), 6};
    add_limbs(b, look);
    Timing t;
    t.jab = 0.96f, t.hook = 0.96f, t.bolt = 0.96f, t.beam = 3.15f;
    // The clip lengths are set along with the impact times because these impacts come late: 0.96
    // must fall inside 1.6, and 3.15 inside 5.0. Raise the length too when moving an impact
    // further back.
    t.jab_length = 1.6f, t.hook_length = 1.6f, t.bolt_length = 1.6f, t.beam_length = 5.0f;
    add_contract_clips(m, p, t);
    // The knock-out is named "death" in this model; "ko" is the same clip for the asset check.
    Clip death = *m.find_clip("ko");
    // The ko clip exists only after add_contract_clips, and the lookup above is dereferenced
    // without a test, so the order matters. The rename must come before the assignment below,
    // which overwrites the whole new clip, name included; otherwise the model would hold two clips
    // called ko.
    death.name = "death";
    m.clip("death", death.length) = death;
    add_monster(set, "filament", m, facing_sidecar(3.5f));
}

}  // namespace

void build_generic_species(AssetSet& set) {
    // The species functions are local to this source, so a new one takes effect only when it is
    // called here. They share nothing but the set, to which each call adds one entry.
    cairn(set);
    champ(set);
    chefghost(set);
    golem(set);
    // The flag chooses the variant: false builds the prince hare and true the hatter.
    hare_like(set, false);
    hare_like(set, true);
    mossback(set);
    postlurk(set);
    sasquatch(set);
    spirit_puppet(set);
    vesper(set);
    filament(set);
}

}  // namespace assetgen
