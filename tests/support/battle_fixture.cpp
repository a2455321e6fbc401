/*
 * Turns the battle's calls on its HUD, camera and venue into named text entries in one shared
 * CallLog, so that a test can check what happened, in what order and when. BattleWorld::start
 * passes the scene builder factories that create the recorders around that log and keep raw
 * pointers to the HUD and camera. The tree's game time stamps the entries, and step or step_until
 * moves it on. Options, framing and the referee flag must be set before start.
 */
#include "tests/support/battle_fixture.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"
#include "game/battle/battle_scene.hpp"
#include "game/career/cup.hpp"

namespace battle_test {

int CallLog::count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls)
        if (c.name == name) ++n;
    return n;
}

// The pointer reaches into calls, so a later add can leave it dangling when the vector grows. Copy
// what must outlive the next step; null means that no call had the name.
const Call* CallLog::first(const std::string& name) const {
    for (const Call& c : calls)
        if (c.name == name) return &c;
    return nullptr;
}

const Call* CallLog::last(const std::string& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// Calls logged without args give empty strings, so the size of the result equals count(name).
std::vector<std::string> CallLog::args_of(const std::string& name) const {
    std::vector<std::string> out;
    for (const Call& c : calls)
        if (c.name == name) out.push_back(c.args);
    return out;
}

void RecordingHud::setup(vostrel::BattleLink& battle, vostrel::Fighter* local, vostrel::Fighter* remote,
                         const vostrel::GameState* career) {
    (void)battle, (void)career;
    // A null fighter is written as a dash: a local fighter "Ada" with no remote gives "Ada,-".
    log_.add("setup", (local != nullptr ? local->name() : "-") + "," + (remote != nullptr ? remote->name() : "-"));
}

void RecordingHud::announcer_call(const std::string& text, double hold, bool force) {
    // Holds are written with two decimals, so a test compares against "Fight|3.20|free" for the
    // default hold of 3.2.
    log_.add("announcer_call", engine::strf("%s|%.2f|%s", text, hold, force ? "forced" : "free"));
}

void RecordingHud::announce(const std::string& text, engine::Color color, double hold) {
    (void)color;
    log_.add("announce", engine::strf("%s|%.2f", text, hold));
}

void RecordingHud::countdown_tick(int seconds) { log_.add("countdown_tick", std::to_string(seconds)); }

void RecordingHud::show_event_banner(const std::string& venue, const std::string& title, const std::string& subtitle,
                                     double hold) {
    log_.add("show_event_banner", engine::strf("%s|%s|%s|%.2f", venue, title, subtitle, hold));
}

void RecordingHud::show_vs(vostrel::Fighter* p, vostrel::Fighter* e, const std::string& title,
                           const std::string& subtitle) {
    log_.add("show_vs", engine::strf("%s|%s|%s|%s", p != nullptr ? p->monster_name() : "-",
                                     e != nullptr ? e->monster_name() : "-", title, subtitle));
}

// A coroutine that awaits nothing, so the comparison itself takes up no game time. Percentages
// keep four decimals: 0.5 is logged as "0.5000".
engine::Task RecordingHud::show_life_compare(std::string p_name, double p_pct, std::string e_name, double e_pct) {
    log_.add("show_life_compare", engine::strf("%s|%.4f|%s|%.4f", p_name, p_pct, e_name, e_pct));
    co_return;
}

engine::Task RecordingHud::show_result_plate(std::string title, std::vector<std::string> lines, double hold) {
    std::string joined = title;
    // The lines sit between title and hold: "WIN" with lines "A" and "B" held for 2 seconds
    // becomes "WIN|A|B|2.00".
    for (const std::string& line : lines) joined += "|" + line;
    log_.add("show_result_plate", joined + engine::strf("|%.2f", hold));
    co_return;
}

void RecordingHud::show_standings(const engine::Array& entrants, const engine::Dictionary& marks, int rounds_done) {
    // Only the sizes of the two containers are logged, not their contents; the base call below
    // still receives both in full.
    log_.add("show_standings", engine::strf("%d/%d|%d entrants|%d marks", rounds_done,
                                            static_cast<int64_t>(vostrel::CUP_ROUNDS.size()),
                                            static_cast<int64_t>(entrants.size()), static_cast<int64_t>(marks.size())));
    NullBattleHud::show_standings(entrants, marks, rounds_done);
}

void RecordingHud::show_cup_result(int wins, int losses, int place, const std::string& cup_name) {
    log_.add("show_cup_result", engine::strf("%d-%d|place %d|%s", wins, losses, place, cup_name));
    NullBattleHud::show_cup_result(wins, losses, place, cup_name);
}

void RecordingHud::add_damage_readout(vostrel::Fighter& target, int amount, int guts_lost, bool crit) {
    log_.add("show_damage_readout", engine::strf("%s|%d|%d|%s", target.name(), amount, guts_lost, crit ? "crit" : "plain"));
}

void RecordingCamera::setup(vostrel::BattleLink& battle, bool mirrored) {
    NullBattleCamera::setup(battle, mirrored);
    log_.add("camera_setup", mirrored ? "mirrored" : "plain");
}

void RecordingCamera::commit(vostrel::Fighter* attacker, const engine::Dictionary& move, double impact) {
    // The attacker is dereferenced without a check, so it must not be null here, unlike the
    // fighters in show_vs.
    log_.add("commit", engine::strf("%s|%s|%.2f", attacker->name(), move.get("name").to_string(), impact));
}

void RecordingCamera::commit_push(vostrel::Fighter* attacker) { log_.add("commit_push", attacker->name()); }

void RecordingCamera::win_shot(vostrel::Fighter* winner, bool podium_mode) {
    log_.add("win_shot", winner->name() + (podium_mode ? "|podium" : ""));
}

void RecordingCamera::set_borrowed(bool borrowed) {
    NullBattleCamera::set_borrowed(borrowed);
    log_.add("set_borrowed", borrowed ? "true" : "false");
}

void RecordingCamera::impact_kick(double strength) {
    // Kept at full precision beside the log, where a strength of 0.333 would read "0.33".
    kicks.push_back(strength);
    log_.add("impact_kick", engine::strf("%.2f", strength));
}

bool RecordingVenue::configure_battle(engine::Node& battle_scene) {
    (void)battle_scene;
    log_.add("configure_battle");
    return false;
}

std::optional<vostrel::CeremonyFraming> RecordingVenue::ceremony_framing() const {
    // Even asking for the framing leaves an entry, so a test can tell whether the battle looked
    // for one. The answer is empty unless with_framing was set.
    log_.add("ceremony_framing");
    return framing_;
}

std::optional<double> RecordingVenue::spawn_victory_podium(engine::Vector3 at, engine::Color belt_color) {
    (void)at;
    // Channels are clamped to 0..1 and rounded to a byte, so two hex digits are enough for each.
    // Red 1.0, green 0.5 (127.5, rounded to 128) and blue 0.0 give "ff8000".
    const auto byte = [](float c) { return static_cast<int64_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    log_.add("spawn_victory_podium",
             engine::strf("%02x%02x%02x", byte(belt_color.r), byte(belt_color.g), byte(belt_color.b)));
    return std::nullopt;
}

BattleWorld::BattleWorld() {
    tree.set_service(&models);
    view = tree.root()->add_child(std::make_unique<engine::Viewport>("Main"));
    view->set_main(true);
    view->set_renderer(renderer.get());
    // The clock reads the tree through this, so entries carry the game time of the step that
    // caused them, and the world must stay at one address.
    log.clock = [this] { return tree.game_time(); };
}

// The scene has to go before the members do. The log and the career are declared after the tree
// and so are destroyed first; a scene left in the tree would then outlive the log its recorders
// refer to.
BattleWorld::~BattleWorld() {
    if (battle != nullptr && battle->is_inside_tree()) {
        engine::NodePtr gone = battle->parent()->remove_child(battle);
        gone.reset();
    }
}

// Meant to be called once per world: battle, hud and camera hold only the latest scene's nodes,
// and the destructor removes only that battle.
vostrel::Battle* BattleWorld::start(const std::function<void(vostrel::Battle&)>& before) {
    vostrel::BattleViewFactories views;
    views.hud = [this]() -> std::unique_ptr<engine::Node> {
        auto made = std::make_unique<RecordingHud>(log);
        // Taken before ownership passes to the caller, so the pointer is good only as long as the
        // scene keeps the node.
        hud = made.get();
        return made;
    };
    views.camera = [this]() -> std::unique_ptr<engine::Node3D> {
        auto made = std::make_unique<RecordingCamera>(log);
        camera = made.get();
        return made;
    };
    views.stone_venue = [this]() -> std::unique_ptr<engine::Node3D> {
        std::optional<vostrel::CeremonyFraming> framing;
        if (with_framing)
            framing = vostrel::CeremonyFraming{engine::Vector3(-8.0f, 4.0f, 12.0f), engine::Vector3(8.0f, 4.0f, 12.0f),
                                               engine::Vector3(0.0f, 1.5f, 0.0f)};
        return std::make_unique<RecordingVenue>(log, framing);
    };
    // Copies the factory just assigned, so it must come after it; both venues are then recorded
    // alike.
    views.blackbox_venue = views.stone_venue;
    std::unique_ptr<vostrel::Battle> made =
        vostrel::build_battle_scene(vostrel::BattleServices{career, nullptr}, views, options, referee);
    // The battle is built by now but not yet in the tree, the last point at which a test can
    // change it before it enters.
    if (before) before(*made);
    battle = made.get();
    tree.root()->add_child(std::move(made));
    return battle;
}

void BattleWorld::step(double seconds) {
    // Rounds to the nearest whole step: 0.5 s is 64 steps, while 0.1 s is 12.8 and becomes 13.
    // Less than half a step runs nothing.
    const int steps = static_cast<int>(std::lround(seconds / STEP));
    for (int i = 0; i < steps; ++i) tree.step(STEP);
}

// The condition is tested before each step, so one that already holds costs no game time, and once
// more after the last step, so a change made by that step still counts.
bool BattleWorld::step_until(const std::function<bool()>& done, double max_seconds) {
    const int steps = static_cast<int>(std::lround(max_seconds / STEP));
    for (int i = 0; i < steps; ++i) {
        if (done()) return true;
        tree.step(STEP);
    }
    return done();
}

void BattleWorld::adopt(const std::string& species) { career.adopt(species); }

LogLines::LogLines() {
    // The sink captures this, so the object must stay in place while it lives. The log level is
    // dropped.
    engine::set_log_sink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
}

// Passes null instead of an earlier sink, so use one LogLines at a time.
LogLines::~LogLines() { engine::set_log_sink(nullptr); }

bool LogLines::has(const std::string& part) const { return count(part) > 0; }

// Counts lines, not occurrences: a line that holds the part twice adds one.
int LogLines::count(const std::string& part) const {
    int n = 0;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace battle_test
