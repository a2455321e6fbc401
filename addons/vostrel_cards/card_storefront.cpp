/*
 * Assembles the whole shop front in the constructor from boxes and one text label; nothing changes
 * afterwards. The front wall face lies at z = 0 and the ground at y = 0, so parts on the facade
 * are layered by small z offsets that decide which one covers which.
 */
#include "addons/vostrel_cards/card_storefront.hpp"

#include <memory>

#include "engine/scene3d/label3d.hpp"
#include "engine/ui/label_rasterizer.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::Vector3;

}  // namespace

CardStorefront::CardStorefront() : Node3D("CardShop") {
    const auto wall = MB::mat(Color{0.55f, 0.32f, 0.42f, 1}, 0.85);
    const auto trim = MB::mat(Color{0.92f, 0.84f, 0.62f, 1}, 0.6);
    const auto dark = MB::mat(Color{0.16f, 0.12f, 0.14f, 1}, 0.7);
    const auto glass = MB::mat(Color{0.55f, 0.72f, 0.82f, 1}, 0.15);
    // Centred at y 2.6 and z -2.5, the box spans y 0 to 5.2 and z -5 to 0. The roof's underside,
    // 5.4 - 0.2, meets the wall top at 5.2.
    MB::add(this, "Walls", MB::box(Vector3(7.0f, 5.2f, 5.0f)), wall, Vector3(0, 2.6f, -2.5f));
    MB::add(this, "Roof", MB::box(Vector3(7.6f, 0.4f, 5.6f)), dark, Vector3(0, 5.4f, -2.5f));
    MB::add(this, "Cornice", MB::box(Vector3(7.4f, 0.25f, 0.3f)), trim, Vector3(0, 5.05f, 0.1f));
    MB::add(this, "Door", MB::box(Vector3(1.3f, 2.4f, 0.12f)), dark, Vector3(-2.2f, 1.2f, 0.05f));
    // The frame's face ends at z 0.06 and the door's at 0.11, so the larger frame shows only as a
    // rim. The window and its frame work the same way.
    MB::add(this, "DoorFrame", MB::box(Vector3(1.55f, 2.6f, 0.08f)), trim, Vector3(-2.2f, 1.3f, 0.02f));
    MB::add(this, "Window", MB::box(Vector3(3.6f, 2.0f, 0.1f)), glass, Vector3(1.1f, 1.9f, 0.06f));
    MB::add(this, "WindowFrame", MB::box(Vector3(3.9f, 2.3f, 0.06f)), trim, Vector3(1.1f, 1.9f, 0.02f));
    // Cards on the racks behind the glass, in the binder's colours.
    const Color card_colors[] = {{0.9f, 0.35f, 0.3f, 1}, {0.3f, 0.55f, 0.9f, 1}, {0.95f, 0.8f, 0.3f, 1},
                                 {0.4f, 0.75f, 0.45f, 1}, {0.7f, 0.45f, 0.85f, 1}};
    // The ten rack cards share this one mesh. Their z of 0.14 puts them just in front of the
    // pane's face at 0.11, so the pane does not cover them.
    const auto card = MB::box(Vector3(0.42f, 0.6f, 0.03f));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            MB::add(this, "RackCard", card, MB::mat(card_colors[(row * 2 + col) % 5], 0.5),
                    Vector3(-0.3f + 0.7f * static_cast<float>(col), 1.45f + 0.85f * static_cast<float>(row), 0.14f));
    MB::add(this, "Awning", MB::box(Vector3(7.2f, 0.12f, 1.6f)), MB::mat(Color{0.86f, 0.78f, 0.3f, 1}, 0.8),
            Vector3(0, 3.35f, 0.75f), Vector3(-14, 0, 0));
    MB::add(this, "SignBoard", MB::box(Vector3(5.2f, 0.9f, 0.14f)), dark, Vector3(0, 4.3f, 0.12f));
    auto sign = std::make_unique<engine::Label3D>("Sign");
    sign->rasterizer = std::make_shared<engine::FontLabelRasterizer>();
    sign->text = SIGN_TEXT;
    sign->font_size = 64;
    sign->pixel_size = 0.009f;
    sign->modulate = Color{0.98f, 0.88f, 0.5f, 1};
    // The board's face is at z 0.19, so the text floats 0.03 in front of it.
    sign->set_position(Vector3(0, 4.3f, 0.22f));
    add_child(std::move(sign));
}

}  // namespace vostrel
