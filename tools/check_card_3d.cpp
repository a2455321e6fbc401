// check_card_3d: the card shop's physical 3D card. It must come to rest and stop working (its per-frame
// update off, its three off-screen views rendering only on request), keep every corner inside its stage
// view at every allowed turn and tilt in a landscape, a portrait and a phone window, clamp the tilt of a
// mouse drag, always flip to the other side, let the second of two quick selections win, hide a missing
// binder sleeve at once, stand still while the shop is hidden, and be gone with its views within two
// frames of the shop closing; at most the shown card's full artwork stays in the loader's memory.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_cards/card_preview.hpp"
#include "addons/vostrel_cards/card_shop_menu.hpp"
#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/app/application.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/format.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/platform/window.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/picture_rects.hpp"
#include "game/career/game_state.hpp"
#include "tools/card_checks.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

using engine::Vector2;
using engine::Vector3;

struct WindowSize {
    int width;
    int height;
};

constexpr std::array<WindowSize, 3> WINDOW_SIZES = {{{1280, 720}, {780, 950}, {844, 390}}};
constexpr std::array<Vector2, 3> TOUCH_DRAGS = {Vector2(870, -120), Vector2(-1650, -120), Vector2(2280, -120)};
constexpr int SETTLE_FRAMES = 300;

bool same_rotation(Vector3 a, Vector3 b) {
    return glm::length(a - b) < 1e-4f;
}

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void set_window(engine::Application& app, WindowSize size) {
    if (engine::Window* window = app.window()) window->set_size(size.width, size.height);
}

class CheckCard3d : public Tool {
public:
    std::string_view name() const override { return "check_card_3d"; }
    std::string_view job() const override {
        return "the card shop's 3D card: rest, framing, drags, flips, sleeves, hiding and freeing";
    }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }
    // The preview is a rendered card: the check runs on the GL back end.
    bool draws() const override { return true; }

    engine::Task body(ToolRun& frame) override {
        GameState& state = frame.state();
        engine::ResourceLoader& loader = frame.app().loader();
        state.money = 500;
        state.card_stock = engine::Dictionary();
        set_window(frame.app(), WINDOW_SIZES[0]);

        // 1-2. The shop and its card.
        auto* shop = frame.app().tree().root()->add_child(std::make_unique<CardShopMenu>(state, &loader));
        co_await engine::next_frame();
        CardPreview* preview = shop->preview();
        if (!c_.check(preview != nullptr && preview->card() != nullptr && preview->camera() != nullptr,
                      "Shop is not displaying the physical 3D card.")) {
            finish(frame);
            co_return;
        }
        const std::string initial = "initial print";
        co_await engine::until(settle(frame, preview, initial));
        c_.check(preview->image() != nullptr && preview->image()->is_visible(), "New front stayed hidden after rendering.");
        idle_views(*preview, initial);

        // 3. The framing in every window shape.
        for (const WindowSize& size : WINDOW_SIZES) {
            set_window(frame.app(), size);
            co_await engine::next_frame();
            co_await engine::next_frame();
            co_await engine::until(end_of_drawing(frame));
            framing(*preview, engine::strf("(%d, %d)", size.width, size.height));
        }
        set_window(frame.app(), WINDOW_SIZES[0]);
        co_await engine::next_frame();

        // 4. A mouse drag: press, move with the button held, release.
        const Vector3 before = preview->target_rotation();
        const Vector2 at = preview->global_rect().center();
        const Vector2 drag(180, 100);
        engine::InputEvent press = engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, at);
        preview->gui_input(press);
        engine::InputEvent motion = engine::InputEvent::mouse_motion_event(
            at + drag, drag, engine::mouse_button_bit(engine::MouseButton::LEFT));
        preview->gui_input(motion);
        engine::InputEvent release = engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, at + drag);
        preview->gui_input(release);
        c_.check(!preview->dragging(), "Mouse release left the card dragging.");
        const Vector3 after = preview->target_rotation();
        c_.check(after.y - before.y > 1.0f && std::abs(after.x - CardPreview::TILT_LIMIT) < 1e-5f,
                 "Mouse drag did not rotate and clamp tilt.");

        // 5. A flip after that drag.
        const std::string dragged = "mouse drag";
        co_await engine::until(settle(frame, preview, dragged));
        bool front = front_faces(*preview);
        preview->flip_card();
        const std::string flipped = "flip after drag";
        co_await engine::until(settle(frame, preview, flipped));
        c_.check(front_faces(*preview) != front, "Flip after an arbitrary drag landed on the same side.");

        // 6. Touch drags of several turns, each followed by a flip.
        for (const Vector2& touch : TOUCH_DRAGS) {
            engine::InputEvent event = engine::InputEvent::touch_drag_event(0, at + touch, touch);
            preview->gui_input(event);
            const std::string turned = engine::strf("repeated turn %.1f", touch.x);
            co_await engine::until(settle(frame, preview, turned));
            c_.check(finite(preview->card()->rotation()) && finite(preview->target_rotation()),
                     "Repeated turn produced invalid rotation.");
            front = front_faces(*preview);
            preview->flip_card();
            const std::string flipped_again = "flip after repeated turn";
            co_await engine::until(settle(frame, preview, flipped_again));
            c_.check(front_faces(*preview) != front, "Flip after multiple turns did not reach the other side.");
        }
        idle_views(*preview, "settled turns");

        // 7. Two selections in a row: the second wins, its id and its artwork.
        shop->select("lamp_spirit_rain_woodblock");
        shop->select("filament_woodcut");
        const std::string rapid = "rapid selection";
        co_await engine::until(settle(frame, preview, rapid));
        c_.check(preview->card_id() == "filament_woodcut", "Rapid selection retained the wrong ID.");
        {
            // The loader's copy, dropped again before the memory is read.
            std::shared_ptr<const engine::Texture> art = loader.fetch_texture(MonsterCards::art_path("filament_woodcut"));
            c_.check(art != nullptr && preview->portrait() == art, "Rapid selection retained the wrong artwork.");
        }
        art_memory(loader, "filament_woodcut");

        // 8. A missing sleeve (nothing is owned) hides the old card in the same step.
        shop->set_binder(true);
        c_.check(preview->concealed() && preview->portrait() == nullptr, "Missing binder sleeve retained the front artwork.");
        c_.check(!preview->illustrated(), "Missing sleeve still identifies itself as an illustration.");
        c_.check(preview->image() != nullptr && !preview->image()->is_visible(),
                 "Missing sleeve briefly revealed the old rendered card.");
        const std::string sleeve = "missing sleeve";
        co_await engine::until(settle(frame, preview, sleeve));
        art_memory(loader, "");
        idle_views(*preview, sleeve);

        // 9. A hidden shop does not move the card; shown again, the card settles.
        preview->turn(Vector2(15, 0));
        shop->hide();
        co_await engine::next_frame();
        co_await engine::next_frame();
        const Vector3 held = preview->card()->rotation();
        co_await engine::next_frame();
        c_.check(same_rotation(preview->card()->rotation(), held), "Hidden shop continued rotating the preview.");
        shop->show();
        const std::string reshown = "reshown shop";
        co_await engine::until(settle(frame, preview, reshown));

        // 10. Closing frees the preview and its views within two frames, and every artwork.
        const engine::Weak<CardPreview> gone_preview(preview);
        const std::array<engine::Weak<engine::Viewport>, 3> gone_views = {
            engine::Weak<engine::Viewport>(preview->stage_view()), engine::Weak<engine::Viewport>(preview->print_view()),
            engine::Weak<engine::Viewport>(preview->back_view())};
        shop->queue_free();
        co_await engine::next_frame();
        co_await engine::next_frame();
        c_.check(gone_preview.get() == nullptr, "Closing the shop retained the preview.");
        bool views_gone = true;
        for (const engine::Weak<engine::Viewport>& view : gone_views) views_gone = views_gone && view.get() == nullptr;
        c_.check(views_gone, "Closing the shop retained one of its render viewports.");
        art_memory(loader, "");
        finish(frame);
    }

private:
    engine::Task end_of_drawing(ToolRun& frame) {
        engine::Viewport* view = engine::Viewport::main_of(&frame.app().tree());
        if (view != nullptr)
            co_await engine::until(view->frame_drawn);
        else
            co_await engine::next_frame();
    }

    // Waits until the card is at rest (at most SETTLE_FRAMES frames), then one frame and its drawing.
    engine::Task settle(ToolRun& frame, CardPreview* preview, std::string label) {
        engine::Weak<CardPreview> alive(preview);
        for (int i = 0; i < SETTLE_FRAMES && alive.get() != nullptr && alive.get()->is_updating(); ++i)
            co_await engine::next_frame();
        co_await engine::next_frame();
        co_await engine::until(end_of_drawing(frame));
        CardPreview* p = alive.get();
        c_.check(p != nullptr && !p->is_updating(), label + " did not settle and pause its processing.");
        c_.check(p != nullptr && p->card() != nullptr && same_rotation(p->card()->rotation(), p->target_rotation()),
                 label + " paused before reaching its target.");
    }

    void idle_views(const CardPreview& preview, const std::string& label) {
        const std::array<std::pair<const char*, engine::Viewport*>, 3> views = {
            {{"_print_viewport", preview.print_view()},
             {"_back_viewport", preview.back_view()},
             {"_viewport", preview.stage_view()}}};
        for (const auto& [member, view] : views) {
            c_.check(view != nullptr && view->update_mode != engine::ViewUpdate::ALWAYS,
                     label + " requested continuous rendering for " + member + " while idle.");
        }
    }

    // The side facing the camera: the front when the card's own +Z points toward it.
    static bool front_faces(const CardPreview& preview) {
        const engine::Transform3D card = preview.card()->global_transform();
        return glm::dot(card.basis[2], preview.camera()->global_position() - card.origin) > 0.0f;
    }

    void framing(CardPreview& preview, const std::string& label) {
        const CardFraming framed = frame_card(*preview.card(), *preview.camera());
        if (!c_.check(framed.has_geometry, label + " has no card geometry.")) return;
        c_.check(framed.invalid == 0, label + " generated invalid corner projections: " + std::to_string(framed.invalid));
        c_.check(framed.escaped == 0,
                 label + " cropped allowed yaw/pitch corner projections: " + std::to_string(framed.escaped));
        const engine::Viewport* stage = preview.stage_view();
        c_.check(stage != nullptr && stage->width() <= CardPreview::MAX_STAGE && stage->height() <= CardPreview::MAX_STAGE,
                 label + " exceeded the capped 3D render size.");
    }

    // The full artwork held in memory must be exactly `expected`'s ("" for none).
    void art_memory(const engine::ResourceLoader& loader, const std::string& expected) {
        const std::vector<std::string> held = held_card_art(loader);
        const bool ok = expected.empty() ? held.empty() : held.size() == 1 && held[0] == expected;
        c_.check(ok, "Unexpected retained full artwork: " + id_list(held));
    }

    void finish(ToolRun& frame) {
        tool_print(std::string("CARD_3D_CHECK ") + (c_.failures() == 0 ? "PASS" : "FAIL") +
                   " checks=" + std::to_string(c_.checks()) + " failures=" + std::to_string(c_.failures()));
        frame.end(c_.exit_code());
    }

    CheckCounter c_{"CARD_3D: "};
};

}  // namespace

std::unique_ptr<Tool> make_check_card_3d() {
    return std::make_unique<CheckCard3d>();
}

}  // namespace vostrel
