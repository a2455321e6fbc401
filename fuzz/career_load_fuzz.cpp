// The whole career load: the bytes as the save file in a scratch folder, then load_game, sync_clock (which
// saves) and one more save, on a fixed date. Besides not crashing, the loaded career must be sane and the
// player's file safe:
//   - money, belt, age and life span are within their ranges;
//   - sync_clock charges no ageing for time the file cannot tell (only from a readable clock day);
//   - a file with a damaged value is kept as it was (".before-repair") before anything replaces it, and an
//     unreadable one is kept whole (".unreadable").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/core/clock.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/rng.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/career/calendar.hpp"
#include "game/career/game_state.hpp"
#include "game/career/ranch_save.hpp"
#include "game/career/save_values.hpp"

namespace {

std::string save_path() { return fuzz::scratch_folder() + "/" + std::string(vostrel::RANCH_SAVE_FILE); }

std::string file_text(const std::string& path) {
    std::string text;
    engine::read_file(path, text);
    return text;
}

// The clock day the file tells, when it tells one: the stored value read by its rule.
std::optional<int64_t> readable_clock_day(const engine::ConfigFile& file) {
    const std::string section(vostrel::SAVE_SECTION);
    if (!file.has(section, "clock_day")) return std::nullopt;
    const vostrel::CheckedValue checked =
        vostrel::check_saved_value(*vostrel::saved_rule("clock_day"), file.get(section, "clock_day"));
    if (checked.verdict != vostrel::Verdict::FINE) return std::nullopt;
    return checked.value.to_int();
}

// Whether any saved number or flag at the top of the file breaks its rule, which makes the load repair it.
bool holds_damage(const engine::ConfigFile& file) {
    const std::string section(vostrel::SAVE_SECTION);
    for (const std::string& key : file.keys(section)) {
        const vostrel::SavedRule* rule = vostrel::saved_rule(key);
        if (rule != nullptr && vostrel::check_saved_value(*rule, file.get(section, key)).verdict !=
                                   vostrel::Verdict::FINE)
            return true;
    }
    return false;
}

void require_sane(const vostrel::GameState& state) {
    const std::string shown = fmt::format("species \"{}\" money {} belt {} age {} life span {}", state.species,
                                          state.money, state.rank, state.age_weeks, state.lifespan_weeks);
    fuzz::note(shown);
    fuzz::require(state.money >= 0 && state.money <= vostrel::MONEY_CAP, "money out of range");
    fuzz::require(state.rank >= 0 && state.rank <= 5, "belt out of range");
    fuzz::require(state.age_weeks >= 0 && state.age_weeks <= vostrel::LIFE_DAYS_CAP + vostrel::PLAUSIBLE_SPAN_DAYS,
                  "age out of range");
    fuzz::require(state.lifespan_weeks > 0 && state.lifespan_weeks <= vostrel::LIFE_DAYS_CAP,
                  "life span out of range");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silence_log();
    static engine::FakeEnv env;
    env.set("VOSTREL_SAVE", save_path());
    static engine::ScopedEnv scoped_env(env);
    static engine::FakeClock clock(2020, 9, 16, 10, 0, 0);
    static engine::ScopedClock scoped_clock(clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A real save is a few kilobytes; far larger inputs only slow the search down.
    if (size > 64 * 1024) return 0;
    fuzz::clear_scratch();
    const std::string path = save_path();
    const std::string original(fuzz::bytes_text(data, size));
    fuzz::write_scratch_file(path, original);
    engine::ScopedRng seeded(uint64_t{20200916});

    engine::ConfigFile file;
    const bool parses = file.parse(original);
    vostrel::GameState state;
    const engine::ConfigStatus status = state.load_game();
    if (status != engine::ConfigStatus::OK) {
        fuzz::require(status == engine::ConfigStatus::CORRUPT, "a save that is there loads as missing");
        fuzz::require(file_text(path + std::string(vostrel::UNREADABLE_SUFFIX)) == original,
                      "an unreadable save was not kept whole");
        return 0;
    }
    fuzz::require(parses, "a save that does not parse loaded");
    require_sane(state);

    const bool farewell_before = state.pending_farewell;
    const int64_t age_before = state.age_weeks;
    const bool ages = !state.retired && !state.species.empty();
    state.sync_clock();
    require_sane(state);
    const int64_t charged = state.age_weeks - age_before;
    const std::optional<int64_t> told = readable_clock_day(file);
    const int64_t today = vostrel::day_number(engine::clock().local_date());
    if (charged != 0) {
        fuzz::require(ages && told && *told >= 0 && charged == today - *told,
                      "ageing was charged for time the file cannot tell");
    }
    if (state.pending_farewell && !farewell_before)
        fuzz::require(charged > 0, "a farewell fell due without ageing");
    state.save_game();

    const bool replaced = file_text(path) != original;
    if (replaced && holds_damage(file)) {
        fuzz::require(file_text(path + std::string(vostrel::BACKUP_REPAIR)) == original,
                      "a damaged save was replaced before it was kept as it was");
    }
    if (state.save_block() == vostrel::GameState::SaveBlock::NEWER_VERSION)
        fuzz::require(!replaced, "a save of a newer version was written over");
    return 0;
}
