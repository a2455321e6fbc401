// The town square: paving, the odds-and-ends shop, the disc shack, the school, the bar with its counter,
// stools and menu board, the open-mic stage, a fountain, trees, benches and lamps, laid out on the town's
// own coordinates (ground at y 0, the home camera at (9, 16, 46) looking at (3, 3, -2)). The card shop's
// plot at (29.5, 0, 1) stays free: its storefront is built by the card add-on.
#include <cmath>

#include "tools/assetgen/recipes.hpp"
#include "tools/assetgen/species_common.hpp"

namespace assetgen {

namespace {

constexpr float TAU = 2 * engine::PI;

struct Town {
    ModelBuilder m{Facing::FILE};

    // A building whose front (facing +Z) stands at `front` (the middle of its base line).
    void building(int mesh, int mat, Vector3 front, Vector3 size, Color wall, Color roof, Color trim) {
        const Vector3 c = front + Vector3(0, size.y * 0.5f, -size.z * 0.5f);
        m.add(mesh, mat, box(size), at(c), wall);
        // The roof's ridge runs along the front: the prism, which runs along Z, turned a quarter.
        m.add(mesh, mat, wedge(Vector3(size.z + 0.6f, size.y * 0.45f, size.x + 0.6f)),
              at(front + Vector3(0, size.y + size.y * 0.225f, -size.z * 0.5f), Vector3(0, 90, 0)), roof);
        m.add(mesh, mat, box(Vector3(1.2f, 2.2f, 0.1f)), at(front + Vector3(0, 1.1f, 0.03f)), trim);
        for (float x : {-size.x * 0.3f, size.x * 0.3f})
            m.add(mesh, mat, box(Vector3(1.0f, 0.9f, 0.08f)), at(front + Vector3(x, size.y * 0.55f, 0.03f)),
                  rgb(0.55f, 0.7f, 0.8f));
    }

    void tree(int mesh, int mat, Vector3 base, float height) {
        m.add(mesh, mat, tube(0.14f, 0.2f, height * 0.4f, 6), at(base + Vector3(0, height * 0.2f, 0)),
              rgb(0.4f, 0.28f, 0.18f));
        m.add(mesh, mat, tube(0.0f, height * 0.32f, height * 0.5f, 8), at(base + Vector3(0, height * 0.62f, 0)),
              rgb(0.25f, 0.5f, 0.28f));
        m.add(mesh, mat, tube(0.0f, height * 0.25f, height * 0.4f, 8), at(base + Vector3(0, height * 0.85f, 0)),
              rgb(0.3f, 0.56f, 0.3f));
    }

    void lamp_post(int mesh, int mat, Vector3 base) {
        m.add(mesh, mat, tube(0.06f, 0.09f, 3.2f, 6), at(base + Vector3(0, 1.6f, 0)), rgb(0.15f, 0.15f, 0.17f));
        m.add(mesh, mat, ball(0.22f, 6), at(base + Vector3(0, 3.35f, 0)), rgb(1.0f, 0.9f, 0.6f));
    }

    void bench(int mesh, int mat, Vector3 at_point, float yaw) {
        m.add(mesh, mat, box(Vector3(1.8f, 0.1f, 0.5f)), at(at_point + Vector3(0, 0.5f, 0), Vector3(0, yaw, 0)),
              rgb(0.55f, 0.38f, 0.22f));
        for (float x : {-0.7f, 0.7f}) {
            const Vector3 leg = engine::basis_from_euler(Vector3(0, yaw * engine::DEG_TO_RAD, 0)) * Vector3(x, 0, 0);
            m.add(mesh, mat, box(Vector3(0.1f, 0.5f, 0.45f)), at(at_point + leg + Vector3(0, 0.25f, 0), Vector3(0, yaw, 0)),
                  rgb(0.2f, 0.2f, 0.22f));
        }
    }
};

}  // namespace

void add_town(AssetSet& set) {
    Town t;
    ModelBuilder& m = t.m;
    const int stone = m.matte("town_stone", 0.92f), wood = m.matte("town_wood", 0.85f), plant = m.matte("town_greenery", 0.95f);

    // The square: paving around a fountain, lawns at the edges. The ground is at y 0.
    const int ground = m.mesh("TownGround");
    // Lawn to well past the fog's start, the paved square on it, a ring of lighter paving round the
    // fountain and a path up to the school.
    m.add(ground, plant, box(Vector3(140, 0.2f, 110)), at(Vector3(3, -0.1f, -10)), rgb(0.4f, 0.58f, 0.3f));
    m.add(ground, stone, box(Vector3(64, 0.04f, 34)), at(Vector3(3, 0.02f, 1)), rgb(0.66f, 0.62f, 0.55f));
    m.add(ground, stone, tube(9, 9, 0.04f, 24), at(Vector3(3, 0.04f, 1)), rgb(0.72f, 0.68f, 0.6f));
    m.add(ground, stone, box(Vector3(3, 0.04f, 14)), at(Vector3(3, 0.02f, 24)), rgb(0.62f, 0.58f, 0.5f));

    // Behind the square: a row of houses and low hills, so that the home view has a skyline.
    const int backdrop = m.mesh("TownBackdrop");
    for (int k = 0; k < 8; ++k) {
        const float x = -32 + 9.5f * static_cast<float>(k), h = 4.5f + 1.5f * static_cast<float>((k * 5) % 3);
        const Color wall = k % 3 == 0 ? rgb(0.86f, 0.78f, 0.62f) : k % 3 == 1 ? rgb(0.72f, 0.8f, 0.86f) : rgb(0.9f, 0.7f, 0.6f);
        const Color roof = k % 2 == 0 ? rgb(0.55f, 0.25f, 0.2f) : rgb(0.3f, 0.35f, 0.45f);
        t.building(backdrop, wood, Vector3(x, 0, -21.0f - 2.0f * static_cast<float>(k % 2)), Vector3(7, h, 5), wall, roof,
                   rgb(0.35f, 0.25f, 0.2f));
    }
    for (int k = 0; k < 5; ++k)
        m.add(backdrop, plant, ellipsoid(Vector3(22, 7 + 2 * static_cast<float>(k % 2), 10), 10),
              at(Vector3(-50 + 26 * static_cast<float>(k), -1.5f, -52)), rgb(0.32f, 0.5f, 0.3f));

    const int fountain = m.mesh("Fountain");
    m.add(fountain, stone, tube(2.2f, 2.4f, 0.6f, 16), at(Vector3(3, 0.3f, 1)), rgb(0.6f, 0.6f, 0.62f));
    m.add(fountain, stone, tube(1.9f, 1.9f, 0.08f, 16), at(Vector3(3, 0.58f, 1)), rgb(0.35f, 0.55f, 0.75f));
    m.add(fountain, stone, tube(0.25f, 0.35f, 1.6f, 8), at(Vector3(3, 1.2f, 1)), rgb(0.62f, 0.62f, 0.64f));
    m.add(fountain, stone, tube(0.8f, 0.3f, 0.3f, 12), at(Vector3(3, 2.05f, 1)), rgb(0.62f, 0.62f, 0.64f));

    // The odds-and-ends shop, with an awning over its counter.
    const int shop = m.mesh("FergusShop");
    t.building(shop, wood, Vector3(-10, 0, 3.2f), Vector3(6.5f, 4.2f, 5), rgb(0.78f, 0.6f, 0.42f), rgb(0.55f, 0.2f, 0.18f),
               rgb(0.35f, 0.22f, 0.12f));
    m.add(shop, wood, box(Vector3(4.5f, 1.1f, 0.8f)), at(Vector3(-10, 0.55f, 4.0f)), rgb(0.5f, 0.34f, 0.2f));
    for (int k = 0; k < 5; ++k) {
        m.add(shop, wood, box(Vector3(1.3f, 0.06f, 1.6f)),
              at(Vector3(-12.6f + 1.3f * static_cast<float>(k), 3.3f, 4.0f), Vector3(18, 0, 0)),
              k % 2 == 0 ? rgb(0.9f, 0.9f, 0.85f) : rgb(0.75f, 0.25f, 0.22f));
    }
    m.add(shop, wood, box(Vector3(3.2f, 0.8f, 0.1f)), at(Vector3(-10, 4.8f, 3.3f)), rgb(0.95f, 0.85f, 0.55f));

    // The disc shack: a small hut with a disc on its roof.
    const int shack = m.mesh("DiscShack");
    t.building(shack, wood, Vector3(10.5f, 0, 1.2f), Vector3(4, 3, 3.5f), rgb(0.45f, 0.62f, 0.7f), rgb(0.25f, 0.35f, 0.45f),
               rgb(0.9f, 0.8f, 0.4f));
    m.add(shack, wood, box(Vector3(2.5f, 1.0f, 0.7f)), at(Vector3(10.5f, 0.5f, 2.0f)), rgb(0.35f, 0.45f, 0.5f));
    m.add(shack, wood, tube(1.0f, 1.0f, 0.12f, 16), at(Vector3(10.5f, 5.0f, -0.5f), Vector3(70, 0, 0)), rgb(0.92f, 0.42f, 0.25f));

    // The school, tall with a bell tower.
    const int school = m.mesh("School");
    t.building(school, stone, Vector3(0, 0, -7.0f), Vector3(9, 5.5f, 6), rgb(0.85f, 0.8f, 0.7f), rgb(0.35f, 0.4f, 0.55f),
               rgb(0.4f, 0.28f, 0.2f));
    m.add(school, stone, box(Vector3(2, 3, 2)), at(Vector3(0, 9.0f, -10)), rgb(0.85f, 0.8f, 0.7f));
    m.add(school, stone, tube(0.0f, 1.6f, 1.8f, 4), at(Vector3(0, 11.4f, -10), Vector3(0, 45, 0)), rgb(0.35f, 0.4f, 0.55f));
    m.add(school, stone, tube(0.35f, 0.45f, 0.5f, 8), at(Vector3(0, 8.9f, -8.95f)), rgb(0.9f, 0.75f, 0.3f));
    for (int k = 0; k < 3; ++k)
        m.add(school, stone, box(Vector3(3.0f - 0.4f * static_cast<float>(k), 0.15f, 0.5f)),
              at(Vector3(0, 0.075f + 0.15f * static_cast<float>(k), -6.3f + 0.4f * static_cast<float>(2 - k))),
              rgb(0.7f, 0.68f, 0.62f));

    // The bar: a roofed counter open to the square. Counter top 2.306 high along z 2.4; stools with seats
    // 1.2 high at z 3.8; the dark menu board on the back wall behind z 0.29, where the town writes the menu
    // around 3.97 high. The roof stands high enough that the bar's view sees the whole board under it, and
    // the side walls stay shallow with the roof's front on posts: the bar's view looks past the right-hand
    // corner at the board, which a wall reaching the front would hide.
    const int bar = m.mesh("Bar");
    m.add(bar, wood, box(Vector3(8, 5.4f, 0.3f)), at(Vector3(19.5f, 2.7f, 0.0f)), rgb(0.5f, 0.3f, 0.2f));
    for (float x : {15.6f, 23.4f}) {
        m.add(bar, wood, box(Vector3(0.3f, 5.4f, 1.4f)), at(Vector3(x, 2.7f, 0.55f)), rgb(0.5f, 0.3f, 0.2f));
        m.add(bar, wood, box(Vector3(0.3f, 5.4f, 0.3f)), at(Vector3(x, 2.7f, 2.6f)), rgb(0.42f, 0.25f, 0.15f));
    }
    m.add(bar, wood, box(Vector3(8.6f, 0.25f, 5.6f)), at(Vector3(19.5f, 5.52f, 2.5f)), rgb(0.3f, 0.18f, 0.12f));
    m.add(bar, wood, box(Vector3(6.4f, 2.2f, 0.7f)), at(Vector3(19.5f, 1.1f, 2.4f)), rgb(0.42f, 0.25f, 0.15f));
    m.add(bar, wood, box(Vector3(6.8f, 0.106f, 1.0f)), at(Vector3(19.5f, 2.253f, 2.4f)), rgb(0.6f, 0.4f, 0.25f));
    m.add(bar, wood, box(Vector3(6.2f, 1.2f, 0.08f)), at(Vector3(19.5f, 3.85f, 0.2f)), rgb(0.1f, 0.12f, 0.1f));
    m.add(bar, wood, box(Vector3(6.4f, 0.1f, 0.1f)), at(Vector3(19.5f, 4.5f, 0.22f)), rgb(0.6f, 0.4f, 0.25f));
    for (int k = 0; k < 4; ++k) {
        const float x = 17.25f + 1.5f * static_cast<float>(k);
        m.add(bar, wood, tube(0.35f, 0.35f, 0.1f, 10), at(Vector3(x, 1.15f, 3.8f)), rgb(0.75f, 0.2f, 0.2f));
        m.add(bar, wood, tube(0.07f, 0.09f, 1.1f, 6), at(Vector3(x, 0.55f, 3.8f)), rgb(0.2f, 0.2f, 0.22f));
        m.add(bar, wood, tube(0.3f, 0.3f, 0.05f, 8), at(Vector3(x, 0.03f, 3.8f)), rgb(0.2f, 0.2f, 0.22f));
    }

    // The open-mic stage: its floor 0.65 high centred near (-20, 2.5), its edge toward the square at
    // x -15.7; the audience stands on +Z.
    const int stage = m.mesh("OpenMicStage");
    m.add(stage, wood, box(Vector3(8.6f, 0.65f, 6.0f)), at(Vector3(-20, 0.325f, 2.5f)), rgb(0.45f, 0.3f, 0.22f));
    m.add(stage, wood, box(Vector3(8.6f, 5.5f, 0.3f)), at(Vector3(-20, 2.75f, -0.6f)), rgb(0.55f, 0.12f, 0.16f));
    for (float x : {-24.15f, -15.85f})
        m.add(stage, wood, box(Vector3(0.3f, 5.5f, 0.3f)), at(Vector3(x, 2.75f, 5.3f)), rgb(0.3f, 0.2f, 0.15f));
    m.add(stage, wood, box(Vector3(8.6f, 0.5f, 0.3f)), at(Vector3(-20, 5.6f, 5.3f)), rgb(0.55f, 0.12f, 0.16f));
    for (float x : {-24.1f, -15.9f})
        m.add(stage, wood, box(Vector3(0.25f, 5.5f, 2.4f)), at(Vector3(x, 2.75f, 0.6f)), rgb(0.48f, 0.1f, 0.14f));
    m.add(stage, wood, tube(0.02f, 0.02f, 1.5f, 4), at(Vector3(-20, 1.4f, 3.5f)), rgb(0.15f, 0.15f, 0.17f));
    m.add(stage, wood, ball(0.08f, 6), at(Vector3(-20, 2.2f, 3.5f)), rgb(0.3f, 0.3f, 0.32f));

    // Trees, lamps and benches around the square.
    const int green = m.mesh("TownTrees");
    const float tree_x[] = {-26, -14, -4, 8, 16, 26, 33};
    for (size_t k = 0; k < 7; ++k) t.tree(green, plant, Vector3(tree_x[k], 0, -14 + 1.5f * static_cast<float>(k % 3)), 5 + static_cast<float>(k % 3));
    for (float x : {-26.0f, -6.0f, 14.0f, 34.0f}) t.tree(green, plant, Vector3(x, 0, 15), 4.5f);
    const int props = m.mesh("TownProps");
    for (int k = 0; k < 6; ++k) {
        const float a = TAU * (static_cast<float>(k) + 0.5f) / 6;
        t.lamp_post(props, stone, Vector3(3 + 8.5f * std::cos(a), 0, 1 + 8.5f * std::sin(a)));
    }
    t.bench(props, wood, Vector3(-2, 0, 6.5f), 20);
    t.bench(props, wood, Vector3(8, 0, 6.5f), -20);
    t.bench(props, wood, Vector3(3, 0, -5.5f), 0);
    set.add("town/town_square.glb", m.glb());
}

}  // namespace assetgen
