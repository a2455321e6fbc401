// audit_release_20260923: a gate for a release package. The pins are the game's as it ships: the online
// protocol, the size and membership of the opponent roster, and the ghost armor's jab timing from its
// sidecar. The success line is built from the values it checked, so it cannot claim stale ones.
#include "tools/audit_release.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "addons/vostrel_ranch/barn_evening.hpp"
#include "addons/vostrel_ranch/home_atmosphere.hpp"
#include "addons/vostrel_ranch/windmill_home.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/core/format.hpp"
#include "game/battle/net.hpp"
#include "game/career/species.hpp"
#include "game/kit/rig_meta.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"
#if __has_include("addons/vostrel_ranch/today_board.hpp")
#include "addons/vostrel_ranch/today_board.hpp"
// Defined in both branches because release_units uses it as a value; leaving it undefined would
// break the build there.
#define VOSTREL_HAS_TODAY_BOARD 1
#else
#define VOSTREL_HAS_TODAY_BOARD 0
#endif

namespace vostrel {

// Decides whether a release package is complete and matches its pinned values, and reports the
// outcome as one line and an exit code. The tool class at the end gathers the facts from the
// game's own constants and the armor's sidecar, then passes them with a file lookup and the unit
// list to audit_release. That function does no printing or loading itself, so it can be run with
// made-up facts. Missing files are reported before missing units, and both before any differing
// value.
const std::vector<std::string>& release_files() {
    static const std::vector<std::string> files = {
        "assets/monsters/ghost_armor.glb", "assets/monsters/lamp_spirit.glb", "assets/monsters/haunted_armor.glb",
        "assets/monsters/door_boot.glb", "assets/ranch/ranch_cat_tabby.glb"};
    return files;
}

// The first three flags are true whenever this compiles, since sizeof needs the complete class.
// Only today_board can be false at run time, because its header is optional.
const std::vector<ReleaseUnit>& release_units() {
    // Naming each unit's class here is what makes a package without it fail to build.
    static const std::vector<ReleaseUnit> units = {
        {"addons/vostrel_ranch/windmill_home", sizeof(WindmillHome) > 0},
        {"addons/vostrel_ranch/barn_evening", sizeof(BarnEvening) > 0},
        {"addons/vostrel_ranch/home_atmosphere", sizeof(HomeAtmosphere) > 0},
        {"addons/vostrel_ranch/today_board", VOSTREL_HAS_TODAY_BOARD != 0},
    };
    return units;
}

AuditAnswer audit_release(const std::function<bool(const std::string&)>& file_exists,
                          const std::vector<ReleaseUnit>& units, const ReleaseFacts& facts, const ReleasePins& pins) {
    // Stops at the first missing file, so the answer names one path even if several are absent.
    for (const std::string& file : release_files())
        if (!file_exists(file)) return {1, true, "PACK MISSING: " + file};
    for (const ReleaseUnit& unit : units)
        if (!unit.present) return {1, true, "PACK MISSING: " + unit.path};
    // Unlike the missing checks, the value checks all run, and their differences are collected
    // into one line.
    std::string differs;
    // The first difference is introduced by a colon and later ones by commas. With protocol 7
    // against a pin of 8 and vanguard listed, the line ends in "MISMATCH: protocol 7 (want 8),
    // vanguard in the roster".
    const auto note = [&differs](const std::string& what) { differs += (differs.empty() ? ": " : ", ") + what; };
    if (facts.protocol != pins.protocol) note(engine::strf("protocol %d (want %d)", facts.protocol, pins.protocol));
    // Counts entries, so a duplicate id counts twice. The two membership checks below catch a swap
    // that leaves the size unchanged.
    if (facts.roster.size() != pins.roster_size)
        note(engine::strf("%d species (want %d)", static_cast<int>(facts.roster.size()), static_cast<int>(pins.roster_size)));
    const auto listed = [&facts](const char* id) {
        return std::find(facts.roster.begin(), facts.roster.end(), id) != facts.roster.end();
    };
    if (!listed("ghost_armor")) note("no ghost_armor in the roster");
    if (listed("vanguard")) note("vanguard in the roster");
    // Written as a negated <= so that a NaN timing, for which every comparison is false, is noted
    // as a difference instead of passing.
    if (!(std::fabs(facts.jab_contact - pins.jab_contact) <= 0.001))
        note(engine::strf("ghost armor jab %.4f (want %.4f)", facts.jab_contact, pins.jab_contact));
    if (!differs.empty()) return {1, true, "PACK ROSTER / PROTOCOL / TIMING MISMATCH" + differs};
    // Reached only when nothing differed, so the protocol and species count printed here equal the
    // pins.
    return {0, false,
            engine::strf("PACK AUDIT: protocol %d, %d species, Ghost Armor timing and all latest ranch assets present",
                         facts.protocol, static_cast<int>(facts.roster.size()))};
}

namespace {

class AuditRelease : public Tool {
public:
    std::string_view name() const override { return "audit_release_20260923"; }
    std::string_view job() const override { return "required release assets and pinned values"; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }

    // Leaves out the pins, so the declaration's defaults apply. The error flag chooses the output
    // call, while the answer's code becomes the tool's result.
    int run(ToolContext&) override {
        ReleaseFacts facts;
        facts.protocol = Net::PROTOCOL_VERSION;
        for (std::string_view id : Species::ORDER) facts.roster.emplace_back(id);
        // Reads the timing from the metadata loaded for the model path, the same model that
        // release_files requires.
        facts.jab_contact = META::contact(META::load_for("assets/monsters/ghost_armor.glb"), "jab", 0.0);
        const AuditAnswer answer =
            audit_release([](const std::string& path) { return engine::asset_exists(path); }, release_units(), facts);
        if (answer.error) tool_error(answer.line);
        else tool_print(answer.line);
        return answer.code;
    }
};

}  // namespace

// The class sits in an unnamed namespace, so other source files can create the tool only through
// this function.
std::unique_ptr<Tool> make_audit_release() {
    return std::make_unique<AuditRelease>();
}

}  // namespace vostrel
