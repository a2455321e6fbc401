// The cast's portraits for the dialogue box: flat, friendly head-and-shoulders pictures on a clear
// background, one look per speaker (hair, hat, clothes and one telling detail), all on the same layout so
// the face sits in the upper middle, where the announcer's crop of the HUD takes it.
#include <cmath>
#include <functional>
#include <string>

#include "engine/render/transform3d.hpp"
#include "tools/assetgen/raster.hpp"
#include "tools/assetgen/recipes.hpp"

namespace assetgen {

namespace {

constexpr int WIDTH = 226, HEIGHT = 256;  // the dialogue box's portrait shape (0.885 wide per high)
constexpr float CX = WIDTH / 2.0f, HEAD_Y = 92;
const Vector2 HEAD_R(48, 56);

Color rgba(float r, float g, float b, float a = 1) {
    return Color{r, g, b, a};
}

Color shade(Color c, float k) {
    return Color{c.r * k, c.g * k, c.b * k, c.a};
}

struct Look {
    Color skin, hair, eyes, clothes, shirt;
    bool hair_behind = true;       // long or full hair drawn behind the head
    bool fringe = true;            // hair across the forehead
    std::function<void(Canvas&)> behind;  // drawn before the body (long hair, a hat's back)
    std::function<void(Canvas&)> front;   // drawn last (hats, beards, glasses)
};

Look make_look(Color skin, Color hair, Color eyes, Color clothes, Color shirt) {
    Look look;
    look.skin = skin, look.hair = hair, look.eyes = eyes, look.clothes = clothes, look.shirt = shirt;
    return look;
}

// An arc of a circle as a chain of thick lines.
void arc(Canvas& c, Vector2 centre, Vector2 radii, float from_degrees, float to_degrees, float width, Color color) {
    const int steps = 16;
    Vector2 last;
    for (int i = 0; i <= steps; ++i) {
        const float a = (from_degrees + (to_degrees - from_degrees) * static_cast<float>(i) / steps) * engine::DEG_TO_RAD;
        const Vector2 p = centre + Vector2(radii.x * std::cos(a), radii.y * std::sin(a));
        if (i > 0) c.line(last, p, width, color);
        last = p;
    }
}

std::vector<uint8_t> portrait(const Look& look) {
    Canvas c(WIDTH, HEIGHT, rgba(0, 0, 0, 0));
    if (look.hair_behind) c.ellipse(Vector2(CX, HEAD_Y + 6), Vector2(HEAD_R.x + 12, HEAD_R.y + 12), look.hair);
    if (look.behind) look.behind(c);
    // Shoulders, the shirt's opening and the neck.
    c.ellipse(Vector2(CX, 262), Vector2(104, 76), look.clothes);
    c.polygon({Vector2(CX - 26, 188), Vector2(CX + 26, 188), Vector2(CX, 236)}, look.shirt);
    c.rect(Vector2(CX - 17, HEAD_Y + 30), Vector2(CX + 17, 196), shade(look.skin, 0.9f));
    c.ellipse(Vector2(CX, 196), Vector2(17, 9), shade(look.skin, 0.9f));
    // Ears, head, cheeks.
    for (float side : {-1.0f, 1.0f}) c.ellipse(Vector2(CX + side * HEAD_R.x, HEAD_Y + 6), Vector2(9, 14), shade(look.skin, 0.95f));
    c.ellipse(Vector2(CX, HEAD_Y), HEAD_R, look.skin);
    for (float side : {-1.0f, 1.0f}) c.circle(Vector2(CX + side * 27, HEAD_Y + 22), 9, rgba(0.95f, 0.45f, 0.45f, 0.28f));
    // Eyes and brows.
    for (float side : {-1.0f, 1.0f}) {
        const Vector2 eye(CX + side * 19, HEAD_Y + 4);
        c.ellipse(eye, Vector2(9, 7), rgba(0.98f, 0.98f, 0.96f));
        c.circle(eye + Vector2(0, 0.5f), 5, look.eyes);
        c.circle(eye + Vector2(0, 0.5f), 2.5f, rgba(0.05f, 0.05f, 0.07f));
        c.circle(eye + Vector2(1.5f, -1.5f), 1.3f, rgba(1, 1, 1));
        c.line(eye + Vector2(-9, -13 + side), eye + Vector2(9, -13 - side), 3.5f, shade(look.hair, 0.8f));
    }
    // Nose and smile.
    c.polygon({Vector2(CX, HEAD_Y + 8), Vector2(CX - 5, HEAD_Y + 22), Vector2(CX + 5, HEAD_Y + 22)}, shade(look.skin, 0.85f));
    arc(c, Vector2(CX, HEAD_Y + 24), Vector2(14, 10), 20, 160, 3.5f, rgba(0.55f, 0.22f, 0.22f));
    if (look.fringe) {
        c.polygon({Vector2(CX - HEAD_R.x - 2, HEAD_Y - 4), Vector2(CX - HEAD_R.x + 6, HEAD_Y - 40), Vector2(CX - 10, HEAD_Y - 62),
                   Vector2(CX + 30, HEAD_Y - 58), Vector2(CX + HEAD_R.x + 2, HEAD_Y - 10), Vector2(CX + 20, HEAD_Y - 30),
                   Vector2(CX - 5, HEAD_Y - 22), Vector2(CX - 30, HEAD_Y - 26)},
                  look.hair);
    }
    if (look.front) look.front(c);
    return c.png();
}

std::vector<std::pair<std::string, Look>> cast() {
    std::vector<std::pair<std::string, Look>> out;
    const Color cream = rgba(0.96f, 0.93f, 0.84f), white = rgba(0.97f, 0.97f, 0.96f);

    // Sable: the ranch's keeper. A dark bob, a teal coat, a green scarf.
    Look sable = make_look(rgba(0.93f, 0.78f, 0.66f), rgba(0.17f, 0.12f, 0.15f), rgba(0.35f, 0.25f, 0.15f), rgba(0.15f, 0.45f, 0.46f), cream);
    sable.behind = [hair = sable.hair](Canvas& c) {
        c.rect(Vector2(CX - HEAD_R.x - 12, HEAD_Y), Vector2(CX + HEAD_R.x + 12, HEAD_Y + 58), hair);
    };
    sable.front = [](Canvas& c) {
        c.ellipse(Vector2(CX, 200), Vector2(44, 14), rgba(0.35f, 0.62f, 0.3f));
        c.polygon({Vector2(CX + 10, 200), Vector2(CX + 34, 200), Vector2(CX + 28, 246), Vector2(CX + 14, 244)}, rgba(0.3f, 0.55f, 0.26f));
    };
    out.emplace_back("sable", sable);

    // Tobin: the cook. A tall chef's hat, a ginger beard, a white jacket, a red neckerchief.
    Look tobin = make_look(rgba(0.95f, 0.76f, 0.62f), rgba(0.78f, 0.38f, 0.16f), rgba(0.3f, 0.45f, 0.6f), white, rgba(0.85f, 0.2f, 0.18f));
    tobin.hair_behind = false;
    tobin.fringe = false;
    tobin.front = [hair = tobin.hair](Canvas& c) {
        c.ellipse(Vector2(CX, HEAD_Y + 36), Vector2(40, 26), hair);
        c.ellipse(Vector2(CX, HEAD_Y + 30), Vector2(20, 10), rgba(0.95f, 0.76f, 0.62f));
        arc(c, Vector2(CX, HEAD_Y + 24), Vector2(14, 10), 20, 160, 3.5f, rgba(0.55f, 0.22f, 0.22f));
        c.rect(Vector2(CX - 44, HEAD_Y - 60), Vector2(CX + 44, HEAD_Y - 30), rgba(0.98f, 0.98f, 0.97f));
        for (float x : {-32.0f, 0.0f, 32.0f}) c.circle(Vector2(CX + x, HEAD_Y - 66), 24, rgba(0.98f, 0.98f, 0.97f));
        c.rect(Vector2(CX - 46, HEAD_Y - 36), Vector2(CX + 46, HEAD_Y - 28), rgba(0.88f, 0.88f, 0.86f));
        for (float y : {214.0f, 236.0f})
            for (float x : {-36.0f, 36.0f}) c.circle(Vector2(CX + x, y), 4, rgba(0.7f, 0.7f, 0.72f));
    };
    out.emplace_back("tobin", tobin);

    // Lisbet: runs the window. Golden hair in a bun, a red headscarf, a blue apron over a white blouse.
    Look lisbet = make_look(rgba(0.98f, 0.84f, 0.74f), rgba(0.93f, 0.76f, 0.36f), rgba(0.3f, 0.55f, 0.4f), white, white);
    lisbet.behind = [hair = lisbet.hair](Canvas& c) { c.circle(Vector2(CX + 30, HEAD_Y - 62), 24, hair); };
    lisbet.front = [](Canvas& c) {
        c.polygon({Vector2(CX - 52, HEAD_Y - 26), Vector2(CX + 52, HEAD_Y - 26), Vector2(CX + 46, HEAD_Y - 44), Vector2(CX - 46, HEAD_Y - 44)},
                  rgba(0.82f, 0.2f, 0.22f));
        c.polygon({Vector2(CX - 40, 205), Vector2(CX + 40, 205), Vector2(CX + 52, 256), Vector2(CX - 52, 256)}, rgba(0.28f, 0.45f, 0.75f));
        c.line(Vector2(CX - 40, 205), Vector2(CX - 30, 190), 5, rgba(0.28f, 0.45f, 0.75f));
        c.line(Vector2(CX + 40, 205), Vector2(CX + 30, 190), 5, rgba(0.28f, 0.45f, 0.75f));
    };
    out.emplace_back("lisbet", lisbet);

    // Quimble: the disc shack. A cap worn backwards, freckles, an orange hoodie with its strings.
    Look quim = make_look(rgba(0.82f, 0.62f, 0.46f), rgba(0.4f, 0.26f, 0.16f), rgba(0.25f, 0.45f, 0.25f), rgba(0.92f, 0.52f, 0.2f), rgba(0.85f, 0.45f, 0.15f));
    quim.fringe = false;
    quim.front = [](Canvas& c) {
        c.ellipse(Vector2(CX, HEAD_Y - 30), Vector2(HEAD_R.x + 4, 34), rgba(0.2f, 0.55f, 0.32f));
        c.rect(Vector2(CX - HEAD_R.x - 4, HEAD_Y - 32), Vector2(CX + HEAD_R.x + 4, HEAD_Y - 24), rgba(0.16f, 0.45f, 0.26f));
        c.ellipse(Vector2(CX - HEAD_R.x - 4, HEAD_Y - 24), Vector2(18, 7), rgba(0.16f, 0.45f, 0.26f));
        for (int k = 0; k < 6; ++k) {
            const float x = (k % 3) * 7.0f + 14, y = HEAD_Y + 16 + static_cast<float>(k / 3) * 5;
            c.circle(Vector2(CX - x, y), 1.6f, rgba(0.6f, 0.38f, 0.25f));
            c.circle(Vector2(CX + x, y), 1.6f, rgba(0.6f, 0.38f, 0.25f));
        }
        for (float x : {-14.0f, 14.0f}) c.line(Vector2(CX + x, 196), Vector2(CX + x, 232), 3, rgba(0.97f, 0.97f, 0.96f));
    };
    out.emplace_back("quim", quim);

    // Rollo: the ringside announcer. Slick grey hair, a big moustache, a purple jacket and bow tie, a headset.
    Look rollo = make_look(rgba(0.9f, 0.72f, 0.6f), rgba(0.62f, 0.62f, 0.66f), rgba(0.3f, 0.3f, 0.5f), rgba(0.42f, 0.2f, 0.52f), white);
    rollo.hair_behind = false;
    rollo.front = [](Canvas& c) {
        c.ellipse(Vector2(CX - 13, HEAD_Y + 22), Vector2(15, 7), rgba(0.35f, 0.35f, 0.38f));
        c.ellipse(Vector2(CX + 13, HEAD_Y + 22), Vector2(15, 7), rgba(0.35f, 0.35f, 0.38f));
        c.polygon({Vector2(CX - 20, 198), Vector2(CX, 206), Vector2(CX - 20, 214)}, rgba(0.85f, 0.15f, 0.15f));
        c.polygon({Vector2(CX + 20, 198), Vector2(CX, 206), Vector2(CX + 20, 214)}, rgba(0.85f, 0.15f, 0.15f));
        c.circle(Vector2(CX, 206), 4, rgba(0.7f, 0.1f, 0.1f));
        arc(c, Vector2(CX, HEAD_Y), Vector2(HEAD_R.x + 6, HEAD_R.y + 4), 180, 360, 5, rgba(0.15f, 0.15f, 0.17f));
        c.ellipse(Vector2(CX - HEAD_R.x - 4, HEAD_Y + 6), Vector2(9, 13), rgba(0.15f, 0.15f, 0.17f));
        c.line(Vector2(CX - HEAD_R.x - 2, HEAD_Y + 14), Vector2(CX - 22, HEAD_Y + 32), 3, rgba(0.15f, 0.15f, 0.17f));
        c.circle(Vector2(CX - 22, HEAD_Y + 32), 4, rgba(0.15f, 0.15f, 0.17f));
    };
    out.emplace_back("rollo", rollo);

    // Pim: the school's teacher. A silver bun, round spectacles, a mauve cardigan and a string of pearls.
    Look pim = make_look(rgba(0.96f, 0.82f, 0.72f), rgba(0.86f, 0.86f, 0.9f), rgba(0.35f, 0.4f, 0.55f), rgba(0.6f, 0.42f, 0.6f), cream);
    pim.behind = [hair = pim.hair](Canvas& c) { c.circle(Vector2(CX, HEAD_Y - 66), 22, hair); };
    pim.front = [](Canvas& c) {
        for (float side : {-1.0f, 1.0f}) arc(c, Vector2(CX + side * 19, HEAD_Y + 4), Vector2(13, 12), 0, 360, 3, rgba(0.3f, 0.22f, 0.15f));
        c.line(Vector2(CX - 6, HEAD_Y + 2), Vector2(CX + 6, HEAD_Y + 2), 3, rgba(0.3f, 0.22f, 0.15f));
        for (int k = 0; k < 9; ++k) {
            const float a = (200 + 140.0f * static_cast<float>(k) / 8) * engine::DEG_TO_RAD;
            c.circle(Vector2(CX + 26 * std::cos(a), 188 - 22 * std::sin(a)), 3.5f, rgba(0.97f, 0.95f, 0.9f));
        }
    };
    out.emplace_back("pim", pim);

    // Fergus: keeps the odds-and-ends shop. A flat tweed cap, a great brown beard, a waistcoat.
    Look fergus = make_look(rgba(0.88f, 0.66f, 0.52f), rgba(0.46f, 0.3f, 0.18f), rgba(0.3f, 0.4f, 0.3f), rgba(0.5f, 0.35f, 0.22f), rgba(0.9f, 0.88f, 0.8f));
    fergus.hair_behind = false;
    fergus.fringe = false;
    fergus.front = [hair = fergus.hair](Canvas& c) {
        c.polygon({Vector2(CX - 44, HEAD_Y + 14), Vector2(CX + 44, HEAD_Y + 14), Vector2(CX + 36, HEAD_Y + 60), Vector2(CX, HEAD_Y + 84),
                   Vector2(CX - 36, HEAD_Y + 60)},
                  hair);
        c.ellipse(Vector2(CX, HEAD_Y + 28), Vector2(12, 6), rgba(0.6f, 0.25f, 0.25f));
        c.ellipse(Vector2(CX - 12, HEAD_Y + 20), Vector2(16, 6), shade(hair, 0.8f));
        c.ellipse(Vector2(CX + 12, HEAD_Y + 20), Vector2(16, 6), shade(hair, 0.8f));
        c.ellipse(Vector2(CX, HEAD_Y - 34), Vector2(HEAD_R.x + 6, 26), rgba(0.48f, 0.44f, 0.34f));
        c.ellipse(Vector2(CX - 12, HEAD_Y - 24), Vector2(HEAD_R.x + 2, 10), rgba(0.4f, 0.36f, 0.28f));
        for (float x : {-30.0f, 30.0f})
            c.polygon({Vector2(CX + x * 0.4f, 190), Vector2(CX + x * 1.6f, 200), Vector2(CX + x * 1.5f, 256), Vector2(CX + x * 0.3f, 256)},
                      rgba(0.32f, 0.22f, 0.15f));
    };
    out.emplace_back("fergus", fergus);

    // The rancher (the player): a wide cowboy hat, a red plaid shirt and a bandana.
    Look rancher = make_look(rgba(0.92f, 0.74f, 0.6f), rgba(0.45f, 0.28f, 0.15f), rgba(0.35f, 0.5f, 0.65f), rgba(0.78f, 0.2f, 0.18f), rgba(0.78f, 0.2f, 0.18f));
    rancher.front = [](Canvas& c) {
        for (int k = 0; k < 5; ++k) {
            const float x = -80 + 40.0f * static_cast<float>(k);
            c.line(Vector2(CX + x, 196), Vector2(CX + x, 256), 5, rgba(0.35f, 0.1f, 0.1f, 0.7f));
        }
        c.line(Vector2(CX - 100, 222), Vector2(CX + 100, 222), 5, rgba(0.35f, 0.1f, 0.1f, 0.7f));
        c.polygon({Vector2(CX - 30, 190), Vector2(CX + 30, 190), Vector2(CX, 222)}, rgba(0.2f, 0.35f, 0.7f));
        c.ellipse(Vector2(CX, HEAD_Y - 38), Vector2(86, 16), rgba(0.7f, 0.5f, 0.3f));
        c.polygon({Vector2(CX - 40, HEAD_Y - 40), Vector2(CX - 34, HEAD_Y - 84), Vector2(CX, HEAD_Y - 76), Vector2(CX + 34, HEAD_Y - 84),
                   Vector2(CX + 40, HEAD_Y - 40)},
                  rgba(0.66f, 0.46f, 0.27f));
        c.rect(Vector2(CX - 40, HEAD_Y - 50), Vector2(CX + 40, HEAD_Y - 42), rgba(0.35f, 0.22f, 0.12f));
    };
    out.emplace_back("rancher", rancher);
    return out;
}

}  // namespace

void add_portraits(AssetSet& set) {
    for (const auto& [key, look] : cast()) set.add("portraits/" + key + ".png", portrait(look));
}

}  // namespace assetgen
