// The two suits of armour: the ghost armor (26 bones, teal soul-light) and the haunted armor (20 bones, a
// warhammer, ember light). Both are textured from two shared atlases, an albedo palette and a normal map,
// on at most eight surfaces, as their checks require.
#include <cmath>

#include "engine/render/image.hpp"
#include "tools/assetgen/species_common.hpp"

namespace assetgen {

namespace {

// palette_png, normal_png and cell() all use this grid, so a colour's index means the same square
// in both atlases: 4 cells of 8 pixels make a 32 x 32 image.
constexpr int CELLS = 4;      // the palette atlas is 4 x 4 cells
constexpr int CELL_PX = 8;

// The albedo atlas: one flat colour per cell, in cell order (row by row).
std::vector<uint8_t> palette_png(const std::vector<Color>& colors) {
    engine::Image image(CELLS * CELL_PX, CELLS * CELL_PX, engine::ImageFormat::RGB8);
    for (int cy = 0; cy < CELLS; ++cy) {
        for (int cx = 0; cx < CELLS; ++cx) {
            const size_t i = static_cast<size_t>(cy * CELLS + cx);
            // Cells past the end of the list are filled with mid grey. The looks below give five
            // colours, so cells 5 to 15 are grey.
            const Color c = i < colors.size() ? colors[i] : rgb(0.5f, 0.5f, 0.5f);
            for (int y = 0; y < CELL_PX; ++y) {
                for (int x = 0; x < CELL_PX; ++x) image.set_pixel(cx * CELL_PX + x, cy * CELL_PX + y, c);
            }
        }
    }
    return image.encode_png();
}

// The normal atlas: each cell a shallow dome, so plates catch light at their edges.
std::vector<uint8_t> normal_png() {
    engine::Image image(CELLS * CELL_PX, CELLS * CELL_PX, engine::ImageFormat::RGB8);
    for (int y = 0; y < CELLS * CELL_PX; ++y) {
        for (int x = 0; x < CELLS * CELL_PX; ++x) {
            // The remainder restarts the dome in each cell and the added half samples the middle
            // of a pixel, so u runs from -0.875 at the first pixel of a cell to 0.875 at the
            // eighth.
            const float u = (static_cast<float>(x % CELL_PX) + 0.5f) / CELL_PX * 2 - 1;
            const float v = (static_cast<float>(y % CELL_PX) + 0.5f) / CELL_PX * 2 - 1;
            const Vector3 n = glm::normalize(Vector3(0.35f * u, 0.35f * v, 1));
            // Packs each component from -1..1 into the 0..1 a colour can hold; a flat normal (0,
            // 0, 1) would become (0.5, 0.5, 1).
            image.set_pixel(x, y, Color{n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1});
        }
    }
    return image.encode_png();
}

// The UV at the middle of a palette cell, as far as possible from the neighbouring colours.
// Integer division gives the row, in the same row-by-row order palette_png fills: index 3 gives
// (0.875, 0.125), and index 4 starts the next row at (0.125, 0.375).
engine::Vector2 cell(int index) {
    return engine::Vector2((static_cast<float>(index % CELLS) + 0.5f) / CELLS,
                           (static_cast<float>(index / CELLS) + 0.5f) / CELLS);
}

struct ArmorLook {
    std::vector<Color> palette;  // 0 plate, 1 dark plate, 2 trim, 3 glow, 4 cloth
    // Emission of the glow material, kept apart from palette entry 3. Both suits repeat the same
    // three numbers in the two places, so change them together or the base and emitted colours
    // will differ.
    float glow[3];
    std::string plate_name, glow_name;
};

// Keeps a reference to the caller's builder, so it must not outlive it; the three ints are handles
// which that builder returned.
struct Armor {
    ModelBuilder& m;
    int mesh, plate, glow;
    // The colour cell also picks the material: 3 goes to the glowing one, every other index to the
    // plate.
    void part(const std::string& bone, const Surface& s, const Transform3D& place, int color_cell) {
        m.add_uv(mesh, color_cell == 3 ? glow : plate, s, place, cell(color_cell), bone);
    }
};

Armor armor_materials(ModelBuilder& m, const ArmorLook& look) {
    // The textures are registered first because the materials below store their handles.
    const int albedo = m.texture("armor_albedo_atlas", palette_png(look.palette));
    const int normal = m.texture("armor_normal_atlas", normal_png());
    engine::GltfMaterial plate;
    plate.name = look.plate_name, plate.metallic = 0, plate.roughness = 0.62f;
    plate.base_color_texture = albedo, plate.normal_texture = normal;
    // Starts as a copy of the plate, so it keeps both atlases and the roughness; only the name and
    // the emission change.
    engine::GltfMaterial glow = plate;
    glow.name = look.glow_name;
    std::copy(look.glow, look.glow + 3, glow.emissive);
    glow.emissive_strength = 1.5f;
    const int mesh = m.mesh("ArmorBody");
    // Braces evaluate their items from left to right, so the plate material is registered before
    // the glow, matching the field order of Armor.
    return Armor{m, mesh, m.material(plate), m.material(glow)};
}

// Plates on the torso, a helm with a glowing visor, and plated limbs, on the bone names given.
void armor_body(Armor& a, const Proportions& p, const std::string& upper, const std::string& fore,
                const std::string& hand, const std::string& sep) {
    ModelBuilder& m = a.m;
    const float h = p.hip_height;
    // Torso heights are fixed offsets above the hip; p.torso is not read here. With a hip height
    // of 1 the placements are 1.02, 1.32 and 1.72, so a suit with a longer torso would need new
    // offsets.
    a.part("hips", box(Vector3(0.62f, 0.3f, 0.42f)), at(Vector3(0, h + 0.02f, 0)), 1);
    a.part("spine", box(Vector3(0.58f, 0.32f, 0.4f)), at(Vector3(0, h + 0.32f, 0)), 4);
    a.part("chest", box(Vector3(0.9f, 0.6f, 0.55f)), at(Vector3(0, h + 0.72f, 0)), 0);
    // The front is -Z while building. The chest is 0.55 deep, about 0.275 to each side, so -0.32
    // and -0.3 bring the trim and the glowing ball out at its front.
    a.part("chest", wedge(Vector3(0.7f, 0.3f, 0.12f)), at(Vector3(0, h + 0.72f, -0.32f), Vector3(0, 0, 180)), 2);
    a.part("chest", ball(0.12f, 6), at(Vector3(0, h + 0.72f, -0.3f)), 3);
    const Vector3 head = m.head_of("head");
    a.part("head", tube(0.26f, 0.3f, 0.5f, 8), at(head + Vector3(0, 0.22f, 0)), 0);
    a.part("head", ellipsoid(Vector3(0.26f, 0.14f, 0.26f), 8), at(head + Vector3(0, 0.47f, 0)), 0);
    a.part("head", box(Vector3(0.36f, 0.06f, 0.06f)), at(head + Vector3(0, 0.26f, -0.29f)), 3);
    for (const std::string side : {"L", "R"}) {
        // Joins the arm names for either rig: "upper_arm" with "." gives upper_arm.L, while "arm"
        // with "_" gives arm_L.
        const std::string s = sep + side;
        const Vector3 sh = m.head_of(upper + s), el = m.head_of(fore + s), wr = m.head_of(hand + s);
        // Limb tubes are made with length 1 and take their span from between(), lower joint first,
        // so they follow the joints of whichever rig is loaded.
        a.part(upper + s, tube(0.12f, 0.14f, 1, 6), between(el, sh), 0);
        a.part(upper + s, ellipsoid(Vector3(0.24f, 0.16f, 0.24f), 6), at(sh + Vector3(0, 0.06f, 0)), 2);
        a.part(fore + s, tube(0.11f, 0.13f, 1, 6), between(wr, el), 0);
        a.part(hand + s, box(Vector3(0.16f, 0.2f, 0.18f)), at(wr + Vector3(0, -0.1f, 0)), 1);
    }
    for (const std::string side : {"L", "R"}) {
        // Both suits name their leg bones alike (thigh_L, shin_L, foot.L), so the separator is not
        // used in this loop.
        const std::string foot = "foot." + side;
        const Vector3 hip = m.head_of("thigh_" + side), knee = m.head_of("shin_" + side), ankle = m.head_of(foot);
        a.part("thigh_" + side, tube(0.15f, 0.13f, 1, 6), between(knee, hip), 0);
        a.part("shin_" + side, tube(0.13f, 0.11f, 1, 6), between(ankle, knee), 0);
        a.part("shin_" + side, ball(0.13f, 6), at(knee), 2);
        // The height ignores the ankle: 0.07 is half of the 0.14 thickness, which rests the sole
        // on the floor. The shift of -0.1 pushes the toes forward.
        a.part(foot, box(Vector3(0.22f, 0.14f, 0.38f)), at(Vector3(ankle.x, 0.07f, ankle.z - 0.1f)), 1);
    }
}

// The generic clips, written for the generic names and moved onto the armour's.
void armor_clips(ModelBuilder& m, const Proportions& p, const Timing& t, const std::string& upper,
                 const std::string& fore, const std::string& hand, const std::string& sep) {
    // The clips have to exist before their bones can be renamed. Only the arms are moved; the
    // torso, head and leg bones must already carry the generic names.
    add_contract_clips(m, p, t);
    for (const std::string side : {"L", "R"}) {
        m.rename_clip_bone("arm_" + side, upper + sep + side);
        m.rename_clip_bone("fore_" + side, fore + sep + side);
        m.rename_clip_bone("hand_" + side, hand + sep + side);
    }
}

void ghost_armor(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    Proportions p;
    p.hip_height = 1.0f, p.torso = 1.0f, p.head = 0.55f, p.shoulder = 0.55f, p.arm = 0.85f, p.hip_width = 0.22f;
    // The 26 bones, by the names the guard and melee bakes read.
    const float h = p.hip_height, sy = h + 0.92f * p.torso;
    // Positions are in model space, not relative to the parent. Parents are looked up by name, so
    // each must be added before its children; -1 marks the root.
    m.bone("hips", -1, Vector3(0, h, 0));
    m.bone("spine", m.find_bone("hips"), Vector3(0, h + 0.15f, 0));
    m.bone("chest", m.find_bone("spine"), Vector3(0, h + 0.55f, 0));
    m.bone("neck", m.find_bone("chest"), Vector3(0, h + p.torso, -0.05f));
    m.bone("head", m.find_bone("neck"), Vector3(0, h + p.torso + 0.12f, -0.12f));
    m.bone("crest", m.find_bone("head"), Vector3(0, h + p.torso + 0.7f, -0.1f));
    for (const std::string side : {"L", "R"}) {
        // Left is -X while building.
        const float x = side == "L" ? -p.shoulder : p.shoulder;
        // A child of the chest beside the upper arm, not under it, so an arm swing leaves the
        // pauldron in place and rattle can turn it alone.
        m.bone("pauldron." + side, m.find_bone("chest"), Vector3(x, sy + 0.08f, 0));
        m.bone("upper_arm." + side, m.find_bone("chest"), Vector3(x, sy, 0));
        m.bone("forearm." + side, m.find_bone("upper_arm." + side), Vector3(x, sy - 0.42f, 0));
        // With the shoulder at 1.92 the hand lies at 1.07. The drop of 0.85 is the same number as
        // p.arm, which goes to the clips, so keep the two equal.
        m.bone("hand." + side, m.find_bone("forearm." + side), Vector3(x, sy - 0.85f, 0));
        m.bone("finger1." + side, m.find_bone("hand." + side), Vector3(x, sy - 1.0f, -0.05f));
        m.bone("finger2." + side, m.find_bone("hand." + side), Vector3(x, sy - 1.0f, 0.05f));
    }
    for (const std::string side : {"L", "R"}) {
        const float x = side == "L" ? -p.hip_width : p.hip_width;
        m.bone("thigh_" + side, m.find_bone("hips"), Vector3(x, h, 0));
        // Knee, ankle and toe heights are absolute and suit a hip height of 1; they do not follow
        // h.
        m.bone("shin_" + side, m.find_bone("thigh_" + side), Vector3(x, 0.55f, 0));
        m.bone("foot." + side, m.find_bone("shin_" + side), Vector3(x, 0.1f, 0));
        m.bone("toe." + side, m.find_bone("foot." + side), Vector3(x, 0.05f, -0.25f));
    }
    ArmorLook look{{rgb(0.5f, 0.55f, 0.6f), rgb(0.28f, 0.3f, 0.34f), rgb(0.75f, 0.7f, 0.5f), rgb(0.1f, 0.9f, 0.65f),
                    rgb(0.2f, 0.25f, 0.35f)},
                   {0.1f, 0.9f, 0.65f},
                   "GhostArmor_Plate",
                   "GhostArmor_SoulGlow"};
    Armor a = armor_materials(m, look);
    armor_body(a, p, "upper_arm", "forearm", "hand", ".");
    // Cell 3 sends the crest to the glow material; a radius of 0 at one end brings the tube to a
    // point.
    a.part("crest", tube(0.0f, 0.06f, 0.4f, 4), at(m.head_of("crest") + Vector3(0, 0.05f, 0.05f), Vector3(20, 0, 0)), 3);
    for (const std::string side : {"L", "R"}) {
        const Vector3 pd = m.head_of("pauldron." + side);
        // armor_body already capped the shoulder at 1.98 on the upper arm. This wider plate sits
        // at 2.1 on its own bone, so the two can move apart.
        a.part("pauldron." + side, ellipsoid(Vector3(0.28f, 0.12f, 0.28f), 6), at(pd + Vector3(0, 0.1f, 0)), 2);
        for (const char* f : {"finger1.", "finger2."}) {
            a.part(f + side, box(Vector3(0.06f, 0.14f, 0.06f)), at(m.head_of(f + side) + Vector3(0, -0.06f, 0)), 1);
        }
        a.part("toe." + side, box(Vector3(0.2f, 0.08f, 0.14f)), at(m.head_of("toe." + side) + Vector3(0, 0, -0.05f)), 1);
    }
    Timing t;
    // Hit times are counted in 24ths of a second, so 8 is 0.333 s. They must be set before
    // armor_clips reads them.
    t.jab = 8.0f / 24, t.hook = 12.0f / 24, t.bolt = 11.0f / 24, t.bolt_travel = 0.28f;
    t.beam = 13.0f / 24, t.beam_travel = 0.32f;
    armor_clips(m, p, t, "upper_arm", "forearm", "hand", ".");
    // rattle: the empty suit shakes, the crest and pauldrons clattering.
    {
        const float len = 1.5f;
        Clip& c = m.clip("rattle", len);
        c.at(0, rest_pose());
        // Eight shakes 0.16 s apart, from 0.16 to 1.28 s, with the sign flipping each time. A
        // tenth would fall at 1.6 s, past the end of the clip.
        for (int k = 1; k < 9; ++k) {
            const float s = k % 2 == 0 ? 1.0f : -1.0f;
            Pose shake;
            shake.rot("chest", Vector3(0, 4 * s, 3 * s)).rot("head", Vector3(6 * s, -8 * s, 0));
            // Opposite signs mirror the two pauldrons, so they lift and drop together.
            shake.rot("pauldron.L", Vector3(0, 0, 10 * s)).rot("pauldron.R", Vector3(0, 0, -10 * s));
            shake.rot("crest", Vector3(12 * s, 0, 0));
            c.at(0.16f * static_cast<float>(k), shake);
        }
        c.at(len, rest_pose());
    }
    SidecarFacts facts;
    facts.height = 3.25f;
    // Taken from the same Timing the clips were built with, so the sidecar cannot disagree with
    // them.
    facts.travel = {{"bolt", t.bolt_travel}, {"beam", t.beam_travel}};
    // make_sidecar reads the walk and the impact keys out of m, so it has to come after the clips.
    add_monster(set, "ghost_armor", m, make_sidecar(m, facts));
}

void haunted_armor(AssetSet& set) {
    ModelBuilder m(Facing::PLUS_Z);
    Proportions p;
    p.hip_height = 1.0f, p.torso = 1.0f, p.head = 0.55f, p.shoulder = 0.55f, p.arm = 0.85f, p.hip_width = 0.22f;
    add_generic_rig(m, p);
    // The warhammer: its haft rises from the right hand, the head 2.06 up the hammer bone.
    const Vector3 hand = m.head_of("hand_R");
    m.bone("hammer", m.find_bone("hand_R"), hand + Vector3(0, -0.1f, -0.1f));
    // Placed from the hammer bone, which must therefore exist already.
    m.bone("hammer_head", m.find_bone("hammer"), m.head_of("hammer") + Vector3(0, 2.06f, 0));
    ArmorLook look{{rgb(0.42f, 0.4f, 0.38f), rgb(0.22f, 0.2f, 0.2f), rgb(0.6f, 0.45f, 0.25f), rgb(1.0f, 0.35f, 0.06f),
                    rgb(0.35f, 0.12f, 0.1f)},
                   {1.0f, 0.35f, 0.06f},
                   "HauntedArmor_Plate",
                   "HauntedArmor_EmberGlow"};
    Armor a = armor_materials(m, look);
    // These parts spell the generic rig's own names, such as arm_L.
    armor_body(a, p, "arm", "fore", "hand", "_");
    const Vector3 grip = m.head_of("hammer"), top = m.head_of("hammer_head");
    // The haft starts 0.3 below the grip and ends at the head, 2.36 long in all.
    a.part("hammer", tube(0.05f, 0.05f, 1, 6), between(grip + Vector3(0, -0.3f, 0), top), 1);
    a.part("hammer_head", box(Vector3(0.6f, 0.3f, 0.3f)), at(top), 0);
    a.part("hammer_head", ball(0.1f, 6), at(top + Vector3(0, 0, -0.16f)), 3);
    Timing t;
    t.jab = 10.0f / 24, t.hook = 12.0f / 24, t.bolt = 12.0f / 24, t.bolt_travel = 0.28f;
    t.beam = 16.0f / 24, t.beam_travel = 0.32f;
    // The names match the generic ones, so the renaming inside maps each arm bone to itself.
    armor_clips(m, p, t, "arm", "fore", "hand", "_");
    // stretch: the ranch antic, the suit straightening its back with the hammer raised.
    {
        const float len = 2.0f;
        Clip& c = m.clip("stretch", len);
        Pose up;
        up.rot("arm_R", Vector3(160, 0, 15)).rot("arm_L", Vector3(160, 0, -15)).rot("chest", Vector3(12, 0, 0));
        up.rot("head", Vector3(-15, 0, 0)).move("hips", Vector3(0, 0.04f, 0));
        // The same pose at 0.8 and 1.2 s holds the stretch for 0.4 s, and rest at both ends lets
        // it join other clips. The hammer needs no keys, as it hangs from the right hand and rises
        // with arm_R.
        c.at(0, rest_pose()).at(0.8f, up).at(1.2f, up).at(len, rest_pose());
    }
    SidecarFacts facts;
    facts.height = 3.5f;
    facts.travel = {{"bolt", t.bolt_travel}, {"beam", t.beam_travel}};
    add_monster(set, "haunted_armor", m, make_sidecar(m, facts));
}

}  // namespace

void build_armors(AssetSet& set) {
    // Each suit fills a builder of its own, atlases included, so their bone and material handles
    // are independent.
    ghost_armor(set);
    haunted_armor(set);
}

}  // namespace assetgen
