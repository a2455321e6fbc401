// The asset check: vets one monster model against what the game's fitting, clip and battle code rely on
// (size, floor, facing, one rig, budgets, the clip set, clips in place, end poses, contact times), writes a
// report of "[asset]" lines and then either ends the run with 0 or 1 (report mode, VOSTREL_ASSET_REPORT)
// or stays open as a viewer that plays every clip in turn over a metre grid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {
class AnimationPlayer;
class Label;
class ResourceLoader;
class Skeleton3D;
}  // namespace engine

namespace vostrel {

constexpr const char* SCENE_ASSET_CHECK = "scenes/asset_check";

struct ContractClip {
    const char* name;
    double min_seconds;
    double max_seconds;
    bool loops;
};

// ---- the contract ----
inline constexpr ContractClip CLIPS[] = {
    {"idle", 1.5, 4.5, true}, {"walk", 0.7, 1.5, true}, {"jab", 0.6, 0.95, false},
    {"hook", 0.85, 1.3, false}, {"bolt", 0.8, 1.35, false}, {"beam", 0.9, 1.45, false},
    {"hit", 0.3, 0.75, false}, {"ko", 1.0, 1.9, false}, {"win", 1.2, 2.8, false},
};
inline constexpr const char* ATTACKS[] = {"jab", "hook", "bolt", "beam"};
constexpr int TRI_BUDGET = 25000;
constexpr int SURFACE_BUDGET = 8;
constexpr int BONE_BUDGET = 48;
constexpr long long TEXTURE_BUDGET_BYTES = 8LL * 1024 * 1024;

// The report: lines in the order the checks wrote them, with the counts.
class AssetReport {
public:
    void ok(const std::string& text) { lines_.push_back("[asset] ok    " + text); }
    void warn(const std::string& text);
    void fail(const std::string& text);
    // Adds the summary line, once.
    void finish();

    const std::vector<std::string>& lines() const { return lines_; }
    int failures() const { return failures_; }
    int warnings() const { return warnings_; }

private:
    std::vector<std::string> lines_;
    int failures_ = 0;
    int warnings_ = 0;
    bool finished_ = false;
};

struct AssetCheckSettings {
    std::string asset = "assets/monsters/mossback.glb";
    bool report_mode = false;

    static AssetCheckSettings from_env();
};

class AssetCheck : public engine::Node3D, public engine::UnhandledInputHandler {
public:
    static constexpr double DEFAULT_HEIGHT = 3.5;
    static constexpr double DEFAULT_YAW = 0.0;

    AssetCheck(engine::ResourceLoader& loader, AssetCheckSettings settings);

    const AssetReport& report() const { return report_; }
    engine::Node3D* model() const { return model_.get(); }
    const std::vector<std::string>& clip_list() const { return clips_; }
    int clip_index() const { return clip_; }
    bool auto_cycle() const { return auto_cycle_; }
    bool marker_visible() const;
    const std::string& clip_line() const { return clip_line_; }

    void ready() override;
    void process(double delta) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    struct Checked;

    void build_stage();
    void run_checks();
    void finish();
    void build_overlay();
    void play_clip(int index);

    engine::ResourceLoader& loader_;
    AssetCheckSettings settings_;
    AssetReport report_;
    engine::Weak<engine::Node3D> model_;
    engine::Weak<engine::AnimationPlayer> player_;
    engine::Weak<engine::Node3D> marker_;
    engine::Weak<engine::Node3D> camera_;
    engine::Weak<engine::Label> clip_label_;
    double roster_height_ = DEFAULT_HEIGHT;
    std::vector<std::string> clips_;
    std::vector<double> contacts_;  // per clip of clips_, -1 without one
    int clip_ = 0;
    double clip_time_ = 0.0;
    bool flashed_ = false;
    double marker_left_ = 0.0;
    bool auto_cycle_ = true;
    std::string clip_line_;
};

std::unique_ptr<AssetCheck> make_asset_check(engine::ResourceLoader& loader);

}  // namespace vostrel
