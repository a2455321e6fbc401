// bake_card_portraits: photographs each listed species' fighter on a stage of its own (an off-screen view
// with a transparent background, an ambient colour, a warm key and a cool fill light, an orthographic
// camera) and saves the picture under cards/portraits/ of the asset folder it writes to: $VOSTREL_ASSETS
// when set, else the build's generated folder, never the source tree. It changes nothing of the career.
#include "tools/bake_card_portraits.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/core/color.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/career/species.hpp"
#include "game/fighters/species_factory.hpp"
#include "game/kit/meshy_rig.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

// Items are copied exactly as written: spaces are not trimmed and repeated ids stay repeated, so a
// repeated valid id is photographed twice and its second picture goes to the same path.
std::vector<std::string> card_portrait_ids(std::string_view list) {
    std::vector<std::string> ids;
    if (list.empty()) {
        for (std::string_view id : MonsterCards::BASE_ORDER) ids.emplace_back(id);
        return ids;
    }
    size_t start = 0;
    // The bound is <= so that an end position equal to the length gets one last, empty pass and
    // the loop still ends. For "door,,cairn" (11 characters) start goes 0, 5, 6, 12: "door" is
    // taken, the empty item at 5 is dropped, "cairn" is taken, and 12 is past the end.
    while (start <= list.size()) {
        // Without a further comma find returns npos; clamping it to the length makes the last item
        // end there and keeps comma + 1 from wrapping round to 0, which would restart the loop.
        const size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) ids.emplace_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}

PortraitFraming frame_card_portrait(const engine::AABB& bounds) {
    const engine::Vector3 centre = bounds.center();
    PortraitFraming framing;
    // The direction is normalized, so the distance is 40 for a small and a large fighter alike.
    // With an orthographic camera the distance does not change the scale, but a box whose half
    // diagonal came near 40 would reach the camera's near plane.
    framing.camera.origin = centre + 40.0f * glm::normalize(engine::Vector3(7, 3, 9));
    framing.camera = framing.camera.looking_at(centre);
    // The inverse takes world points into the camera's own space, where x and y are the offsets
    // across and up the picture and depth can be ignored.
    const engine::Transform3D to_camera = framing.camera.affine_inverse();
    float radius = 0.0f;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the low or the high side on x, y and z: i = 5 (binary 101)
        // adds size.x and size.z but leaves y at the bottom.
        const engine::Vector3 corner = bounds.position + engine::Vector3(i & 1 ? bounds.size.x : 0.0f,
                                                                         i & 2 ? bounds.size.y : 0.0f,
                                                                         i & 4 ? bounds.size.z : 0.0f);
        const engine::Vector3 seen = to_camera.xform(corner);
        // The camera looks at the centre of the box, so its corners lie evenly about the middle of
        // the picture and the largest absolute offset is half of the span to be shown.
        radius = std::max({radius, std::abs(seen.x), std::abs(seen.y)});
    }
    // With a radius of 2 the size is 4.5, and the box spans 4 of it: about 569 of 640 pixels,
    // which leaves some 35 on either side. The bounds need some extent, since a single point would
    // give a size of 0.
    framing.size = 2.25f * radius;
    return framing;
}

namespace {

void add_visible_meshes(engine::Node& node, engine::AABBAccumulator& bounds) {
    // Only 3D nodes can be hidden here. A plain node has no visibility of its own and is passed
    // through, so that meshes below it still count.
    if (auto* spatial = dynamic_cast<engine::Node3D*>(&node); spatial != nullptr && !spatial->is_visible()) return;
    if (auto* mesh = dynamic_cast<engine::MeshInstance3D*>(&node); mesh != nullptr && mesh->mesh()) {
        // Each box is moved by its node's global transform before it is added, because meshes
        // under different parents share no other common space.
        const engine::AABB placed = mesh->mesh()->aabb().transformed(mesh->global_transform());
        // A box shrunk almost to a point shows nothing, yet would still stretch the union as far
        // as its position and make the real figure smaller in the picture.
        if (glm::length(placed.size) > 0.001f) bounds.add(placed);
    }
    for (engine::Node* child : node.children()) add_visible_meshes(*child, bounds);
}

}  // namespace

std::optional<engine::AABB> visible_mesh_bounds(engine::Node& root) {
    engine::AABBAccumulator bounds;
    add_visible_meshes(root, bounds);
    // An empty result is returned as nullopt and not as a zero box, so the caller can tell
    // "nothing to photograph" from a box and stop before it frames anything.
    if (!bounds.has_any()) return std::nullopt;
    return bounds.box();
}

std::string aabb_text(const engine::AABB& box) {
    return "[P: " + engine::Variant(box.position).to_string() + ", S: " + engine::Variant(box.size).to_string() + "]";
}

namespace {

// Framed by their models' own mesh boxes rather than by their visible mesh nodes.
bool framed_by_model_box(std::string_view id) {
    // These two still go through visible_mesh_bounds first; that result stays in use only when the
    // fighter has no model.
    return id == "purrbot" || id == "patchpaw";
}

// The portraits folder: under $VOSTREL_ASSETS when set, else under the build's generated assets.
std::string portraits_folder() {
    // An unset variable and one set to the empty string both end up as "", so both fall back to
    // the generated folder.
    const std::string mine = engine::env().get("VOSTREL_ASSETS").value_or("");
    const std::string root = mine.empty() ? engine::asset_folders().generated : mine;
    return (std::filesystem::path(root) / "cards" / "portraits").string();
}

// The photo stage: an off-screen view with its own world, lit and filmed the same way for every species.
engine::Viewport& build_photo_stage(engine::Node& parent, engine::Camera3D*& camera) {
    // The nodes are built bottom up and handed over by moving them: the world, lights and camera
    // belong to the view, and the view to the parent. The reference returned and the camera
    // pointer handed back own nothing and hold only until the stage is freed.
    auto view = std::make_unique<engine::Viewport>("PortraitView");
    view->set_size(CARD_PORTRAIT_SIDE, CARD_PORTRAIT_SIDE);
    view->transparent_background = true;
    view->update_mode = engine::ViewUpdate::ALWAYS;
    auto world = std::make_unique<engine::WorldEnvironment>("Environment");
    world->environment->background_mode = engine::BackgroundMode::COLOR;
    world->environment->background_color = engine::Color{0, 0, 0, 0};
    // Ambient light is given its own colour because the background is fully transparent black and
    // has no light of its own to offer.
    world->environment->ambient_light_source = engine::AmbientSource::COLOR;
    world->environment->ambient_light_color = engine::hex_color("bcced9");
    world->environment->ambient_light_energy = 0.65f;
    view->add_child(std::move(world));
    auto key = std::make_unique<engine::DirectionalLight3D>("Key");
    key->set_rotation_degrees(engine::Vector3(-35, -35, 0));
    key->light_color = engine::hex_color("ffdfb0");
    key->light_energy = 1.65f;
    view->add_child(std::move(key));
    auto fill = std::make_unique<engine::DirectionalLight3D>("Fill");
    // The yaw of 140 degrees is 175 away from the key's -35, so the fill comes from almost the
    // opposite side and lifts the shadows the key leaves.
    fill->set_rotation_degrees(engine::Vector3(-20, 140, 0));
    fill->light_color = engine::hex_color("a1c5dc");
    fill->light_energy = 0.8f;
    view->add_child(std::move(fill));
    auto eye = std::make_unique<engine::Camera3D>("Camera");
    eye->projection = engine::Projection::ORTHOGONAL;
    eye->near = 0.01f;
    eye->far = 250.0f;
    camera = view->add_child(std::move(eye));
    view->set_camera(camera);
    return *parent.add_child(std::move(view));
}

// Runs the species one after another through a single stage: add the fighter, let it settle,
// freeze it, measure it, aim the camera, wait for the drawn frame, save, remove. Each step relies
// on the one before it.
class BakeCardPortraits : public Tool {
public:
    std::string_view name() const override { return "bake_card_portraits"; }
    std::string_view job() const override { return "bakes the monsters' card and battle portraits"; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool draws() const override { return true; }
    std::string arguments_help() const override {
        return "  VOSTREL_CARD_PORTRAIT: comma-separated species ids to bake (empty items dropped); empty: the 19\n"
               "    base cards. Each is written to cards/portraits/<id>.png under $VOSTREL_ASSETS when set, else\n"
               "    under the build's generated assets, and reported as \"CARD_PORTRAIT <id> result=<code>\n"
               "    bounds=<box>\" (0 saved, 1 not). Exit 1 when a fighter shows no geometry or a file could not\n"
               "    be written.\n";
    }

    engine::Task body(ToolRun& frame) override {
        const auto started = std::chrono::steady_clock::now();
        const double loop_started = frame.tree()->real_time();
        engine::Camera3D* camera = nullptr;
        engine::Viewport& view = build_photo_stage(frame.stage(), camera);
        const std::string folder = portraits_folder();
        const std::vector<std::string> ids = card_portrait_ids(engine::env().get("VOSTREL_CARD_PORTRAIT").value_or(""));
        int baked = 0;
        bool save_failed = false;
        for (const std::string& id : ids) {
            // An id that is not valid is passed over without a report line and without failing the
            // run.
            if (!Species::is_valid(id)) continue;
            Fighter* fighter = view.add_child(SpeciesFactory::create(id));
            // The fighter loads and fits its model meanwhile; then nothing of it moves, clips included.
            co_await engine::wait(0.15);
            // Freezing comes before measuring, so that the pose that is framed is the same pose
            // that is drawn some frames later.
            fighter->set_process_mode(engine::ProcessMode::DISABLED);
            std::optional<engine::AABB> bounds = visible_mesh_bounds(*fighter);
            if (framed_by_model_box(id) && fighter->model() != nullptr)
                bounds = RIG::mesh_aabb(*fighter->model()).transformed(fighter->model()->global_transform());
            // Missing geometry ends the whole run at once: later ids are not baked, while the
            // pictures already saved stay. A failed save, by contrast, is only remembered until
            // the end.
            if (!bounds) {
                tool_error("No card portrait geometry: " + id);
                fighter->queue_free();
                frame.free_stage();
                frame.end(1);
                co_return;
            }
            const PortraitFraming framing = frame_card_portrait(*bounds);
            camera->set_global_transform(framing.camera);
            camera->size = framing.size;

            co_await engine::next_frame();
            // The camera was moved just now, so the capture has to wait until a frame has been
            // drawn with it; otherwise the picture could show the previous framing. With no main
            // viewport the single frame above is the only wait.
            if (engine::Viewport* main = engine::Viewport::main_of(frame.tree())) co_await engine::until(main->frame_drawn);
            const std::string path = (std::filesystem::path(folder) / (id + ".png")).string();
            // The error code form keeps create_directories from throwing. Its value is not read:
            // whether the run succeeded is judged by the capture and the save.
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            engine::Image picture;
            const bool saved = view.capture(picture) && picture.save_png(path);
            if (saved) ++baked;
            // Once true this stays true, so a later successful save cannot hide an earlier
            // failure.
            save_failed = save_failed || !saved;
            tool_print("CARD_PORTRAIT " + id + " result=" + (saved ? "0" : "1") + " bounds=" + aabb_text(*bounds));

            fighter->queue_free();
            // The removal is queued and not immediate; the extra frame lets the old fighter leave
            // before the next one stands in the same place.
            co_await engine::next_frame();
        }
        if (!engine::env().get("VOSTREL_PROFILE").value_or("").empty()) {
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            tool_print(engine::strf("bake_card_portraits: %d portraits in %.2f s wall, %.2f s main loop", baked, wall,
                                    frame.tree()->real_time() - loop_started));
        }
        frame.free_stage();
        // A portrait that could not be written fails the run, after every other id was baked.
        frame.end(save_failed ? 1 : 0);
    }
};

}  // namespace

std::unique_ptr<Tool> make_bake_card_portraits() {
    return std::make_unique<BakeCardPortraits>();
}

}  // namespace vostrel
