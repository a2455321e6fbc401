/*
 * Covers the screen with a fading rectangle while one scene is swapped for another, and holds
 * resources loaded ahead of need. A change runs as a coroutine: it requests the target's preloads,
 * fades out, waits for the loads, hands the tree a wrapped builder, checks what that builder
 * recorded, then fades back in. The warm-up queue works apart from this, with paths going into a
 * pending list that each frame's process step collects from. The start step must run first, since
 * it supplies the loader and builds the overlay. Diagnostic switches and boot or timing marks go
 * to the log or, for boot marks on the web, to the page.
 */
#include "game/kit/transition.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/features.hpp"
#include "engine/platform/web_page.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/picture_rects.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"

namespace vostrel {

namespace {

// Compared with a strict greater-than, so a collect of exactly 20 ms is not logged.
constexpr int64_t SLOW_COLLECT_MS = 20;
const char* const PORTRAIT_KEYS[] = {"sable", "tobin", "lisbet", "quim", "rollo", "pim", "fergus", "rancher"};

int64_t now_ms() { return engine::clock().msec_since_start(); }

// A variable that is set but empty counts as not set.
bool is_set(std::string_view name) {
    const std::optional<std::string> value = engine::env().get(name);
    return value.has_value() && !value->empty();
}

std::string trimmed(std::string_view text) {
    const char* blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return "";
    const size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// The parts are views into the text, so it must outlive them. Empty parts are kept: "a,,b" gives
// three parts, and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

bool ends_with(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string file_name(const std::string& path) { return SceneRegistry::file_name(path); }

}  // namespace

// ---- diagnostics ----

DiagSwitches parse_diag(std::string_view raw, bool web, bool profile) {
    DiagSwitches out;
    // Off the web, any non-empty text turns diagnostics on, even with no known name in it. On the
    // web the text is the page's query string, which may hold unrelated parameters, so there only
    // a known name or the profile flag does.
    out.on = profile || (!raw.empty() && !web);
    if (!raw.empty()) {
        for (std::string_view piece : split(raw, '&')) {
            const std::string part = trimmed(piece);
            const size_t equals = part.find('=');
            // Without an equals sign the position is npos, and substr then yields the whole part
            // as the name.
            const std::string name = trimmed(std::string_view(part).substr(0, equals));
            const bool has_value = equals != std::string::npos;
            const std::string value = has_value ? trimmed(std::string_view(part).substr(equals + 1)) : "";
            if (name == "boot") {
                out.on = true;
            } else if (name == "noshadow") {
                // A bare "noshadow" or "noshadow=1" sets the switch and "noshadow=0" clears it, so
                // the last one given wins. Each form still turns diagnostics on.
                out.noshadow = !has_value || value != "0";
                out.on = true;
            } else if (name == "hide" && has_value) {
                out.on = true;
                // Repeated hide entries add up, and blank items are dropped: "hide=a,,b" adds a
                // and b.
                for (std::string_view item : split(value, ',')) {
                    std::string hide = trimmed(item);
                    if (!hide.empty()) out.hide.push_back(std::move(hide));
                }
            }
        }
    }
    // The summary text is built only when something is altered. For example, "noshadow&hide=a,b"
    // gives "diag: noshadow hide=a,b", while "boot" alone adds no text.
    if (out.noshadow || !out.hide.empty()) {
        out.text = "diag:";
        if (out.noshadow) out.text += " noshadow";
        if (!out.hide.empty()) {
            out.text += " hide=";
            for (size_t i = 0; i < out.hide.size(); ++i) out.text += (i > 0 ? "," : "") + out.hide[i];
        }
    }
    return out;
}

const DiagSwitches& Transition::diag() {
    // Parsed on the first call and kept, so a later change to the environment or the query string
    // has no effect.
    if (!diag_) {
        const std::string raw = web_ ? engine::page_query_string() : engine::env().get("VOSTREL_DIAG").value_or("");
        diag_ = parse_diag(raw, web_, is_set("VOSTREL_PROFILE"));
    }
    return *diag_;
}

// ---- start-up ----

const std::vector<std::string>& Transition::ranch_set() {
    static const std::vector<std::string> paths = {
        "assets/ranch/barn_1.glb",         "assets/ranch/barn_meshy.glb",     "assets/ranch/food_truck.glb",
        "assets/ranch/odds_store.glb",     "assets/ranch/school.glb",         "assets/ranch/disc_shack.glb",
        "assets/ranch/disc_basket.glb",    "assets/ranch/disc_basket_2.glb",  "assets/ranch/food_lollipop.glb",
        "assets/ranch/food_potato.glb",    "assets/ranch/food_spaghetti.glb", "assets/ranch/food_sushi.glb",
        "assets/ranch/food_tendies.glb",
    };
    return paths;
}

Transition::Transition() : engine::Node("Transition"), web_(engine::has_feature("web")) {
    // The shell finishes a scene change even while the game is paused.
    set_process_mode(engine::ProcessMode::ALWAYS);
}

Transition::~Transition() = default;

Transition* Transition::of(const engine::SceneTree* tree) {
    return tree != nullptr ? tree->service<Transition>() : nullptr;
}

// Registers this node as the tree's service, which is what the static lookup by tree relies on.
void Transition::enter_tree() { tree()->set_service<Transition>(this); }

// Both arguments are kept as plain pointers and not owned, so they must outlive their use here.
// The state may be null; the warm-up then falls back to barn level 1 and no species.
void Transition::start(engine::ResourceLoader& loader, const GameState* state) {
    loader_ = &loader;
    state_ = state;
    auto layer = std::make_unique<engine::CanvasLayer>("Overlay", TRANSITION_LAYER);
    auto rect = std::make_unique<engine::ColorRect>(
        engine::Color{TRANSITION_COLOR.r, TRANSITION_COLOR.g, TRANSITION_COLOR.b, 0.0f}, "Fade");
    rect->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    // The rectangle spans the whole screen even at alpha 0, so without this it could take mouse
    // input meant for the scene below.
    rect->mouse_filter = engine::MouseFilter::IGNORE;
    overlay_ = layer->add_child(std::move(rect));
    add_child(std::move(layer));

    if (engine::Viewport* view = engine::Viewport::main_of(tree())) {
        if (engine::Renderer* renderer = view->renderer()) renderer->settings().default_clear_color = TRANSITION_COLOR;
    }
    // Must be set before the mark on the next line, which off the web is printed only when this
    // flag is true.
    boot_log_ = is_set("VOSTREL_PROFILE");
    boot_mark("singletons");
    // After every singleton has started and the career is loaded.
    call_deferred([this] { warm_up(); });
}

// Places a scene with no fade and no busy check. True means that a builder was found and handed to
// the tree, not that the scene was built.
bool Transition::open_first(const std::string& path) {
    engine::SceneTree* scene_tree = tree();
    const SceneRegistry::Entry* entry = registry_.find(path);
    if (scene_tree == nullptr || entry == nullptr) {
        engine::log_warn("{}", engine::strf("[transition] could not load %s", path));
        return false;
    }
    scene_tree->change_scene(recording(entry->factory, path));
    return true;
}

// Wraps a builder so that the scene it makes is noted along with its path. The tree runs the
// builder later, so the wrapper holds this node weakly and still builds the scene if the node is
// gone. A builder that gives null leaves the records untouched, which is how a change detects
// failure.
engine::SceneFactory Transition::recording(engine::SceneFactory factory, std::string path) {
    engine::Weak<Transition> self(this);
    return [self, factory = std::move(factory), path = std::move(path)]() -> std::unique_ptr<engine::Node> {
        std::unique_ptr<engine::Node> scene = factory ? factory() : nullptr;
        if (Transition* transition = self.get(); transition != nullptr && scene != nullptr) {
            transition->made_scene_ = scene->object_id();
            transition->placed_scene_ = scene->object_id();
            transition->placed_path_ = path;
        }
        return scene;
    };
}

// Compares object ids, so a scene put in place by other code does not match and the current path
// reads as empty.
bool Transition::is_placed_scene_running() const {
    const engine::SceneTree* scene_tree = tree();
    const engine::Node* scene = scene_tree != nullptr ? scene_tree->current_scene() : nullptr;
    return scene != nullptr && scene->object_id() == placed_scene_;
}

std::string Transition::current_path() const { return is_placed_scene_running() ? placed_path_ : ""; }

// ---- scene changes ----

std::vector<std::string> Transition::request_preloads(const SceneRegistry::Entry* entry) {
    // Lists just the paths that exist and whose request was accepted, so the wait under the dark
    // screen covers nothing else.
    std::vector<std::string> requested;
    if (entry == nullptr || loader_ == nullptr) return requested;
    for (const std::string& path : entry->preload)
        if (loader_->exists(path) && loader_->request(path)) requested.push_back(path);
    return requested;
}

bool Transition::is_loading(const std::vector<std::string>& paths) const {
    // Only a load in progress counts. A failed load ends the wait like a finished one, so it
    // cannot keep the screen dark.
    if (loader_ == nullptr) return false;
    for (const std::string& path : paths)
        if (loader_->status(path) == engine::ResourceStatus::IN_PROGRESS) return true;
    return false;
}

engine::Task Transition::go(std::string path, double out_secs, double in_secs, double hold) {
    // A request made during a running change is dropped, not queued. The path is taken by value
    // because the coroutine reads it after its first suspension, when a caller's string may be
    // gone.
    if (busy_) co_return;
    busy_ = true;
    const int64_t t0 = now_ms();
    // The target's load overlaps the fade-out.
    const SceneRegistry::Entry* at_request = registry_.find(path);
    // The builder is copied out before the first suspension, so nothing here depends on the
    // registry entry staying in place during the fade.
    engine::SceneFactory factory = at_request != nullptr ? at_request->factory : nullptr;
    const std::vector<std::string> loading = request_preloads(at_request);

    co_await engine::until(fade(1.0f, out_secs));
    const int64_t t1 = now_ms();
    while (is_loading(loading)) co_await engine::next_frame();
    const int64_t t2 = now_ms();
    // The zero point for the later timing marks: the screen is dark and the loads have ended.
    swap_ms_ = t2;

    // A builder registered while the screen went dark counts too.
    if (!factory) {
        if (const SceneRegistry::Entry* now = registry_.find(path)) factory = now->factory;
    }
    // Cleared so that a recorded id can only come from a builder run after this point. The placed
    // scene's id and path are kept, so they still describe the running scene if the change fails.
    made_scene_ = engine::NO_OBJECT;
    const bool asked = factory != nullptr && tree() != nullptr;
    if (asked) tree()->change_scene(recording(std::move(factory), path));

    co_await engine::next_frame();  // the old scene is freed and the new one built and started
    const int64_t t2b = now_ms();
    // The builder must have run and returned a scene, and that scene must be the current one. On
    // failure the sequence still goes on to the fade-in, so the screen does not stay dark.
    const bool swapped = asked && made_scene_ != engine::NO_OBJECT && is_placed_scene_running();
    if (!swapped) engine::log_warn("{}", engine::strf("[transition] could not load %s", path));
    co_await engine::next_frame();
    const int64_t t3 = now_ms();
    if (is_set("VOSTREL_PROFILE"))
        engine::log_info("{}", engine::strf("[transition] frame1 (free old + build new) %d ms, frame2 %d ms",
                                            t2b - t2, t3 - t2b));
    // Game time: a lowered time scale holds the black screen longer, while the fades keep real time.
    if (hold > 0) co_await engine::wait(hold);
    co_await engine::until(fade(0.0f, in_secs));
    const int64_t end = now_ms();
    // The four stages share their end points and so add up to the total. The hold falls after t3
    // and is counted in the fade-in: at normal time scale, a hold of 1 s and a fade of 0.45 s show
    // as about 1450 ms.
    engine::log_info("{}", engine::strf("[transition] %s  fade-out %d ms  load %d ms  swap+build %d ms  fade-in %d ms"
                                        "  total %d ms",
                                        file_name(path), t1 - t0, t2 - t1, t3 - t2, end - t3, end - t0));
    // Released only after the fade-in, so requests made while the new scene is appearing are
    // dropped too.
    busy_ = false;
}

void Transition::reload() {
    // A scene placed from here is reloaded by its path with the full fade, and the busy check
    // there applies. Any other scene is reloaded by the tree at once, without a fade.
    if (is_placed_scene_running()) {
        go(placed_path_, 0.3, 0.45, 0.0);
        return;
    }
    // Reloading at once underneath a running change would swap the scene out from under it.
    if (busy_ || tree() == nullptr) return;
    if (!tree()->reload_current_scene())
        engine::log_warn("[transition] the running scene was not made by a scene builder; it cannot be reloaded");
}

// ---- fades ----

engine::TweenHandle Transition::fade(float target, double secs) {
    engine::TweenHandle tween = create_tween();
    engine::ColorRect* rect = overlay_.get();
    if (rect == nullptr) {
        // With no overlay, before the start step or once the rectangle is gone, the caller gets a
        // handle that is already killed.
        tween.kill();
        return tween;
    }
    // Both lambdas below hold the raw rectangle pointer, so the tween is tied to that node's life.
    tween.bind(rect);
    tween->set_ignore_time_scale();
    tween->to([rect] { return rect->color.a; }, [rect](float alpha) { rect->color.a = alpha; }, target, secs);
    return tween;
}

// Leaves the screen covered until something fades it back, and does not touch the busy flag.
engine::Task Transition::black(double secs) { co_await engine::until(fade(1.0f, secs)); }

engine::Task Transition::clear(double secs) { co_await engine::until(fade(0.0f, secs)); }

float Transition::overlay_alpha() const {
    const engine::ColorRect* rect = overlay_.get();
    return rect != nullptr ? rect->color.a : 0.0f;
}

// ---- warm-up ----

std::vector<std::string> Transition::warm_up_list(bool web, int64_t barn_level, const std::string& species,
                                                  const std::function<bool(const std::string&)>& exists) {
    std::vector<std::string> wanted;
    // Paths that do not exist are left out here, so the lists below may name files that a given
    // build lacks.
    auto want = [&](const std::string& path) {
        if (exists(path)) wanted.push_back(path);
    };
    if (web) {
        // Keeps the level within the barn models named here: 0 becomes 1 and picks the starter
        // barn, 2 picks barn_2.glb, and 7 becomes 3 and picks barn_3.glb.
        const int64_t level = std::clamp<int64_t>(barn_level, 1, 3);
        want(level == 1 ? std::string("assets/ranch/barn_starter.glb")
                        : engine::strf("assets/ranch/barn_%d.glb", level));
        want("assets/ranch/food_truck_tobinlisbets.glb");
        want("assets/ranch/windmill_stone.glb");
        if (!species.empty()) {
            const std::string model = Species::glb(species);
            if (!model.empty()) want(model);
        }
        return wanted;
    }
    for (const std::string& path : ranch_set()) want(path);
    // Seeded with what is already wanted, so the folder scan adds only new files and the fixed
    // ranch set stays first in the request order.
    std::set<std::string> listed(wanted.begin(), wanted.end());
    for (const std::string& name : engine::list_asset_dir("assets/ranch")) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that leaves out the cedar trees.
        if (!ends_with(name, ".glb") || name.rfind("tree_cedar_", 0) == 0) continue;
        const std::string path = "assets/ranch/" + name;
        if (listed.insert(path).second && exists(path)) wanted.push_back(path);
    }
    for (const char* key : PORTRAIT_KEYS) want(std::string("assets/portraits/") + key + ".png");
    for (const std::string& name : engine::list_asset_dir("assets/monsters"))
        if (ends_with(name, ".glb")) want("assets/monsters/" + name);
    return wanted;
}

void Transition::warm_up() {
    if (loader_ == nullptr || is_set("VOSTREL_NO_WARM")) return;
    const int64_t barn_level = state_ != nullptr ? state_->barn_level : 1;
    const std::string species = state_ != nullptr ? state_->species : "";
    engine::ResourceLoader& loader = *loader_;
    for (const std::string& path :
         warm_up_list(web_, barn_level, species, [&loader](const std::string& p) { return loader.exists(p); }))
        request_held(path);
}

void Transition::request_held(const std::string& path) {
    if (loader_ == nullptr) return;
    // A refused request is not queued, so the collect step never sees it.
    if (loader_->request(path)) pending_.push_back(path);
}

void Transition::hold(const std::string& path) {
    // A path already held or waiting is not requested twice. One whose load failed is in neither
    // list, so it can be asked for again.
    if (held_.count(path) != 0 || std::find(pending_.begin(), pending_.end(), path) != pending_.end()) return;
    request_held(path);
}

void Transition::process(double) {
    if (!pending_.empty()) collect();
}

// Moves finished loads from the pending list to the held map. Those in progress stay for the next
// frame, and those with any other status are dropped without a log line.
void Transition::collect() {
    if (loader_ == nullptr) return;
    const bool profile = is_set("VOSTREL_PROFILE");
    const int64_t pass_start = now_ms();
    std::vector<std::string> still;
    for (const std::string& path : pending_) {
        const engine::ResourceStatus status = loader_->status(path);
        if (status == engine::ResourceStatus::IN_PROGRESS) {
            still.push_back(path);
            continue;
        }
        if (status != engine::ResourceStatus::LOADED) continue;
        const int64_t fetch_start = now_ms();
        // The path is fetched both as a model and as a texture, and the entry is kept if either
        // gives something.
        Held held{loader_->fetch_model(path), loader_->fetch_texture(path)};
        if (held.model != nullptr || held.texture != nullptr) held_[path] = std::move(held);
        const int64_t took = now_ms() - fetch_start;
        if (profile && took > SLOW_COLLECT_MS)
            engine::log_info("{}", engine::strf("[warm] %s took %d ms to collect", file_name(path), took));
    }
    // Replaced only after the loop, which is still walking the old list by reference.
    pending_ = std::move(still);
    const int64_t pass = now_ms() - pass_start;
    if (profile && pass > SLOW_COLLECT_MS) engine::log_info("{}", engine::strf("[warm] collecting took %d ms", pass));
}

// ---- boot marks ----

std::string Transition::boot_mark_script(const std::string& label, int64_t ms, const std::string& detail) {
    // The leading test makes the script do nothing on a page without the boot object. Label and
    // detail pass through the literal helper, so quotes in them cannot break the script.
    return engine::strf("window.vostrelBoot&&window.vostrelBoot.mark(%s,{src:'game',engine_ms:%d,detail:%s})",
                        engine::js_string_literal(label), ms, engine::js_string_literal(detail));
}

std::string Transition::boot_note_script(const std::string& text) {
    return engine::strf("window.vostrelBoot&&window.vostrelBoot.note(%s)", engine::js_string_literal(text));
}

std::string Transition::boot_mark_line(const std::string& label, int64_t ms, const std::string& detail) {
    // Fixed widths line the columns up: "singletons" is padded from 10 to 14 characters, and 850
    // is printed with three spaces before it.
    return engine::strf("[boot] %-14s %6d ms  %s", label, ms, detail);
}

void Transition::boot_mark(const std::string& label, const std::string& detail) {
    // Once the boot is marked as over, further marks are ignored on both the page and the log.
    if (boot_over_) return;
    const int64_t ms = now_ms();
    if (web_) {
        engine::page_eval(boot_mark_script(label, ms, detail));
    } else if (boot_log_) {
        engine::log_info("{}", boot_mark_line(label, ms, detail));
    }
}

void Transition::boot_note(const std::string& text) {
    if (boot_over_) return;
    if (web_) {
        engine::page_eval(boot_note_script(text));
    } else if (boot_log_) {
        engine::log_info("{}", engine::strf("[boot] note: %s", text));
    }
}

void Transition::mark(const std::string& label) {
    // Without a swap time there is nothing to measure from, so marks before the first faded change
    // print nothing. With a swap at 5000 ms, a mark at 5320 ms prints +320 ms.
    if (!is_set("VOSTREL_PROFILE") || swap_ms_ <= 0) return;
    engine::log_info("{}", engine::strf("[mark] %-20s +%d ms", label, now_ms() - swap_ms_));
}

}  // namespace vostrel
