// Transition: the shell's scene changes (fade to near-black, load the target in the background, swap,
// let the new scene settle, fade back in, one timing line), the warm-up set held for the whole run, the
// start-up boot marks (to the hosting page on the web build, to the log on the desktop under
// VOSTREL_PROFILE), profiling marks since the last swap, and the diagnostics switches. One node under the
// tree's root that survives every scene change; reached as Transition::of(tree).
//
// Index: ---- start-up ---- ---- scene changes ---- ---- fades ---- ---- warm-up ---- ---- boot marks ----
//        ---- diagnostics ----
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/texture.hpp"
#include "game/kit/scene_registry.hpp"

namespace engine {
class CanvasLayer;
class ColorRect;
class Model;
class ResourceLoader;
class SceneTree;
}  // namespace engine

namespace vostrel {

class GameState;

constexpr int TRANSITION_LAYER = 120;
constexpr engine::Color TRANSITION_COLOR{0.02f, 0.02f, 0.03f, 1};

// What the ranch applies at boot: shadows off, scenery parts to hide ("truck", "house", "barn", ...).
struct DiagSwitches {
    bool on = false;
    bool noshadow = false;
    std::vector<std::string> hide;
    // "" when neither noshadow nor hide is set; else "diag:" then " noshadow" and " hide=a,b" as set.
    std::string text;
};

// The "&"-separated diagnostics text ("boot", "noshadow[=v]", "hide=a,b"). Any raw text makes `on` on the
// desktop but not on the web, where it is the page's query string; profiling makes it on everywhere.
DiagSwitches parse_diag(std::string_view raw, bool web, bool profile);

class Transition : public engine::Node {
public:
    // The ranch models warmed first on the desktop, in order.
    static const std::vector<std::string>& ranch_set();

    Transition();
    ~Transition() override;

    // The Transition under the tree's root, or nullptr.
    static Transition* of(const engine::SceneTree* tree);

    // ---- start-up ----
    // Inside the tree: the overlay, the default clear colour, the boot log, the first boot mark, and the
    // warm-up at the end of this frame. The loader and the career outlive this node.
    void start(engine::ResourceLoader& loader, const GameState* state);
    SceneRegistry& registry() { return registry_; }
    // The program's resource loader, handed over by start(); nullptr before.
    engine::ResourceLoader* loader() const { return loader_; }
    const SceneRegistry& registry() const { return registry_; }
    // The first scene, put in place with no fade; false (and the could-not-load warning) when the path
    // has no builder.
    bool open_first(const std::string& path);

    // ---- scene changes ----
    // Dropped silently while a change runs. Callers need not wait for the task.
    engine::Task go(std::string path, double out_secs = 0.35, double in_secs = 0.4, double hold = 0.05);
    // The running scene again with quicker fades and no hold, when this node put it in place; otherwise
    // the engine reloads it at once (not while a change runs).
    void reload();
    bool is_busy() const { return busy_; }
    // Milliseconds since start-up at the last swap; 0 before the first change.
    int64_t swap_ms() const { return swap_ms_; }
    // The path of the running scene when this node put it in place; "" otherwise.
    std::string current_path() const;

    // ---- fades: the overlay's alpha, linear, in real time, whatever a change is doing ----
    engine::Task black(double secs = 0.3);
    engine::Task clear(double secs = 0.5);
    float overlay_alpha() const;

    // ---- warm-up ----
    // Loads one more path into the held set (nothing when it is held or pending already).
    void hold(const std::string& path);
    bool is_held(const std::string& path) const { return held_.count(path) != 0; }
    const std::vector<std::string>& pending() const { return pending_; }
    // What the warm-up asks for, in order, of the paths that `exists` says are there: on the web the
    // barn of the level (clamped to 1..3), the food truck, the windmill and the species' model; on the
    // desktop the ranch set, the other ranch models (not the cedars), the cast's portraits and every
    // monster model.
    // The folders are listed from the working folder.
    static std::vector<std::string> warm_up_list(bool web, int64_t barn_level, const std::string& species,
                                                 const std::function<bool(const std::string&)>& exists);

    // ---- boot marks: dropped once boot_end was called ----
    void boot_mark(const std::string& label, const std::string& detail = "");
    void boot_note(const std::string& text);
    void boot_end() { boot_over_ = true; }
    bool is_boot_over() const { return boot_over_; }
    // Under VOSTREL_PROFILE (read at each call) and after the first swap: "[mark] label +ms".
    void mark(const std::string& label);
    // The page scripts and the desktop line of a mark; every text is written as a string literal.
    static std::string boot_mark_script(const std::string& label, int64_t ms, const std::string& detail);
    static std::string boot_note_script(const std::string& text);
    static std::string boot_mark_line(const std::string& label, int64_t ms, const std::string& detail);

    // ---- diagnostics ----
    // Parsed on the first call (the page's query string on the web, VOSTREL_DIAG on the desktop).
    const DiagSwitches& diag();

protected:
    void enter_tree() override;
    void process(double delta) override;

private:
    struct Held {
        std::shared_ptr<const engine::Model> model;
        std::shared_ptr<engine::Texture> texture;
    };

    // A factory that notes what it made, so that a swap can tell success from failure.
    engine::SceneFactory recording(engine::SceneFactory factory, std::string path);
    bool is_placed_scene_running() const;
    engine::TweenHandle fade(float target, double secs);
    std::vector<std::string> request_preloads(const SceneRegistry::Entry* entry);
    bool is_loading(const std::vector<std::string>& paths) const;
    void warm_up();
    void collect();
    void request_held(const std::string& path);

    SceneRegistry registry_;
    engine::ResourceLoader* loader_ = nullptr;
    const GameState* state_ = nullptr;
    engine::Weak<engine::ColorRect> overlay_;
    bool web_ = false;
    bool busy_ = false;
    int64_t swap_ms_ = 0;
    bool boot_over_ = false;
    bool boot_log_ = false;
    std::optional<DiagSwitches> diag_;
    std::map<std::string, Held> held_;
    std::vector<std::string> pending_;
    // The scene this node put in place last, its path, and what the running change's factory made.
    engine::ObjectId placed_scene_ = engine::NO_OBJECT;
    std::string placed_path_;
    engine::ObjectId made_scene_ = engine::NO_OBJECT;
};

}  // namespace vostrel
