// The tabby ranch cat's picture tools. check_ranch_tabby_asset checks the model file itself (skeleton,
// draw calls, the eight clips, bounded poses) and, when a display exists, saves one picture of each clip;
// capture_ranch_tabby poses the cat in the ranch asleep on its bench and walking by the fire. Both write
// into the hand-off folder, relative to the working folder.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_ranch/ranch_cat.hpp"
#include "engine/app/application.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/format.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/ranch/ranch.hpp"
#include "tools/check_species.hpp"
#include "tools/model_view.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

// File names are appended directly, so the closing slash has to stay.
constexpr const char* HANDOFF = "handoff/tarvil/ranch_cat_tabby/";
// Each entry serves both as the clip's name in the model and as part of its picture's name, as in
// "tabby-idle.png".
constexpr const char* TABBY_CLIPS[] = {"idle", "walk", "look", "sniff", "settle", "sleep", "wake", "hop"};

// The values are matched to StudioSpec by position, so a change to the order of its fields must be
// repeated here.
const StudioSpec TABBY_STAGE = {engine::Color{0.22f, 0.24f, 0.24f, 1},
                                engine::Color{0.78f, 0.83f, 0.86f, 1},
                                0.6f,
                                engine::Vector3(-42, -35, 0),
                                1.4f,
                                true,
                                engine::Vector3(2.8f, 1.7f, 4.0f),
                                engine::Vector3(0, 0.54f, -0.16f),
                                1.95f,
                                true,
                                engine::Color{1, 0.88f, 0.74f, 1},
                                engine::Color{0.29f, 0.32f, 0.31f, 1}};

// A failed check is counted and the run goes on, so one run reports every problem it can reach;
// the verdict is the exit code at the end.
class CheckRanchTabbyAsset : public Tool {
public:
    // The guard table in scratch_save.cpp finds its row by this exact text. A rename made only
    // here would leave the tool with no save rule.
    std::string_view name() const override { return "check_ranch_tabby_asset"; }
    std::string_view job() const override { return "the tabby ranch cat model and its clips"; }
    // Goes with body(), a coroutine that can wait for frames; the tools that start at once
    // implement run() instead.
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool draws() const override { return true; }

    engine::Task body(ToolRun& frame) override {
        CheckCounter c("TABBY ASSET: ");
        if (engine::Window* window = frame.app().window()) window->set_size(1100, 850);
        engine::Node3D& stage = frame.stage();
        build_studio(stage, TABBY_STAGE);
        const std::shared_ptr<const engine::Model> model = frame.app().loader().load_model(RanchCat::MODEL);
        // A model that fails to load leaves cat, anim and skeleton null and the mesh list empty.
        // The checks below then fail without touching a null pointer: two for the model and one
        // for each of the eight clips.
        engine::Node3D* cat = model ? stage.add_child(model->instantiate()) : nullptr;
        engine::AnimationPlayer* anim = cat != nullptr ? first_animation_player(*cat) : nullptr;
        engine::Skeleton3D* skeleton = cat != nullptr ? RIG::skeleton(cat) : nullptr;
        c.check(skeleton != nullptr && skeleton->bone_count() == 25, "expected skeleton imported");
        const std::vector<engine::MeshInstance3D*> meshes = cat != nullptr ? RIG::meshes(cat)
                                                                           : std::vector<engine::MeshInstance3D*>();
        // The empty test must come first, as meshes[0] is read right after it. Only the first mesh
        // is examined, and its two surfaces stand for the two draws.
        c.check(!meshes.empty() && meshes[0]->mesh() && meshes[0]->mesh()->surface_count() == 2, "two material draws");

        const bool display = !engine::runs_without_display();
        for (const char* name : TABBY_CLIPS) {
            const std::string clip = name;
            const std::shared_ptr<engine::Animation> animation = anim != nullptr ? anim->animation(clip) : nullptr;
            // check() hands its result back, so a missing clip is counted once and skipped while
            // the others are still tested.
            if (!c.check(animation != nullptr, "has " + clip)) continue;
            anim->play(clip);
            const double length = animation->length();
            c.check(length > 0.9, "valid duration " + clip);
            // Samples both ends and the quarters between: a clip of 2 s is posed at 0, 0.5, 1, 1.5
            // and 2 s. With 25 bones that makes 125 pose checks for each clip.
            for (double fraction : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                anim->seek(length * fraction, true);
                if (skeleton == nullptr) continue;
                // Brings the bone transforms up to date with the seek just made; otherwise the
                // loop could read the pose of an earlier sample.
                skeleton->force_update_all_bone_transforms();
                for (int bone = 0; bone < skeleton->bone_count(); ++bone) {
                    const engine::Vector3 at = skeleton->bone_global_pose(bone).origin;
                    const bool finite = std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
                    // The length limit catches a pose that has flown apart yet is still made of
                    // finite numbers. It is strict: a bone at (2, 2, 1), exactly 3 from the
                    // origin, fails.
                    c.check(finite && glm::length(at) < 3.0f, "finite bounded pose " + clip);
                }
            }
            // The sampling loop leaves the clip at its end, so it is moved back to the middle for
            // the picture. The pause holds that pose over the frames the capture waits for.
            anim->seek(length * 0.5, true);
            anim->pause();
            if (display) {
                // The wait must end before the next clip is played, or the picture could show the
                // wrong pose.
                co_await engine::until(frame.save_picture(std::string(HANDOFF) + "tabby-" + clip + ".png", 2));
            } else {
                co_await engine::next_frame();
                co_await engine::next_frame();
            }
        }

        tool_print(engine::strf("TABBY ASSET CHECKS: %d checks, %d failures; clips=", c.checks(), c.failures()) +
                   (anim != nullptr ? join_clip_names(*anim) : std::string()));
        frame.free_stage();
        co_await engine::next_frame();
        frame.end(c.exit_code());
    }
};

// Hides every 2D overlay layer under the node.
void hide_overlays(engine::Node& root) {
    root.walk([](engine::Node& node) {
        if (auto* layer = dynamic_cast<engine::CanvasLayer*>(&node)) layer->set_visible(false);
    });
}

// This tool judges no picture: it ends with 1 only when the scene lacks what it needs to pose, and
// with 0 once both pictures have been requested and waited for.
class CaptureRanchTabby : public Tool {
public:
    std::string_view name() const override { return "capture_ranch_tabby"; }
    std::string_view job() const override { return "captures of the ranch cat in the ranch scene"; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }
    bool draws() const override { return true; }

    engine::Task body(ToolRun& frame) override {
        if (engine::Window* window = frame.app().window()) window->set_size(1280, 900);
        auto* ranch = dynamic_cast<Ranch*>(frame.open_scene("scenes/ranch"));
        co_await engine::next_frame();
        RanchCat* cat = ranch != nullptr ? ranch->get_node<RanchCat>("RanchCat") : nullptr;
        engine::Camera3D* camera = ranch != nullptr ? ranch->camera() : nullptr;
        // A scene that did not open is caught here too, since a null ranch makes both cat and
        // camera null. The test stands before anything is posed or hidden.
        if (cat == nullptr || cat->animation == nullptr || camera == nullptr) {
            tool_error("the ranch has no cat with its clips, or no camera");
            frame.end(1);
            co_return;
        }
        // Nothing of the ranch moves the cat or its clip while it is posed.
        ranch->set_process_mode(engine::ProcessMode::DISABLED);
        // The layers are not shown again afterwards, because this ranch is thrown away at the end.
        hide_overlays(*ranch);
        camera->fov = 42.0f;
        for (const char* name : {"sleep", "walk"}) {
            const std::string clip = name;
            // Only the place depends on the clip; the facing is the same for both pictures.
            cat->set_position(clip == "sleep" ? RanchCat::NAP : RanchCat::STEP);
            cat->set_facing(RanchCat::NAP_YAW);
            cat->animation->play(clip);
            // This is a time in seconds, not a fraction as in the asset check. That check wants
            // each clip longer than 0.9 s, so 0.4 falls inside both.
            cat->animation->seek(0.4, true);
            cat->animation->pause();
            // Computed after the cat is placed, so the camera keeps the same offset in both
            // pictures. A cat at (1, 0, 2) gives a target of (1, 0.34, 2) and a camera at (3.6,
            // 1.62, 4).
            const engine::Vector3 target = cat->position() + engine::Vector3(0, 0.34f, 0);
            camera->look_at_from_position(target + engine::Vector3(2.6f, 1.28f, 2.0f), target);
            co_await engine::until(frame.save_picture(std::string(HANDOFF) + "ranch-" + clip + ".png", 2));
        }
        tool_print("TABBY RANCH CAPTURES: sleeping on bench and walking by fire completed");
        // queue_free() only marks the scene for removal; the frame awaited next lets that happen
        // before the run ends.
        ranch->queue_free();
        co_await engine::next_frame();
        frame.end(0);
    }
};

}  // namespace

// The tool classes are local to this source, so other code can create them only through these two
// functions.
std::unique_ptr<Tool> make_check_ranch_tabby_asset() {
    return std::make_unique<CheckRanchTabbyAsset>();
}
std::unique_ptr<Tool> make_capture_ranch_tabby() {
    return std::make_unique<CaptureRanchTabby>();
}

}  // namespace vostrel
