// GameState's save and load: the RanchSave file, its read rules, migrations and backups.
#include "game/career/ranch_save.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addons/vostrel_bar/bar_drinks.hpp"
#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/variant_text.hpp"
#include "game/career/calendar.hpp"
#include "game/career/game_state.hpp"
#include "game/career/genetics.hpp"
#include "game/career/item_stock.hpp"
#include "game/career/save_values.hpp"
#include "game/career/species.hpp"

namespace vostrel {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

const std::string SECTION(SAVE_SECTION);
constexpr int MAX_UNREADABLE_COPIES = 100;

bool is_removed_species(std::string_view id) {
    return std::find(Species::REMOVED.begin(), Species::REMOVED.end(), id) != Species::REMOVED.end();
}

// Text as the fields take it: null (a missing key) is empty.
std::string text_or_empty(const Variant& value) {
    if (value.is_string()) return value.as_string();
    return value.is_null() ? std::string() : value.to_string();
}

std::string species_of(const Variant& record) {
    return text_or_empty(record.as_dictionary().get("species"));
}

// Both stats records hold the same stat values, whatever their key order.
bool same_stats(const Variant& a, const Variant& b) {
    if (!a.is_dictionary() || !b.is_dictionary()) return false;
    const Dictionary& x = a.as_dictionary();
    const Dictionary& y = b.as_dictionary();
    if (x.size() != y.size()) return false;
    for (const auto& [key, value] : x) {
        const Variant* other = y.find(key);
        if (other == nullptr || !other->is_number() || !value.is_number() ||
            other->to_real() != value.to_real())
            return false;
    }
    return true;
}

// The stored version: 1 for a file without one, which predates versioning. A damaged version counts as the
// current one when the file holds every key of it, else as the oldest; problem then says what it held.
int64_t stored_version(const engine::ConfigFile& file, std::string* problem = nullptr) {
    if (!file.has(SECTION, "lifecycle_version")) return 1;
    const Variant stored = file.get(SECTION, "lifecycle_version");
    static const SavedRule VERSION_RULE{"lifecycle_version", SavedKind::WHOLE, 1, 1e18};
    const CheckedValue checked = check_saved_value(VERSION_RULE, stored);
    if (checked.verdict == Verdict::FINE) return checked.value.to_int();
    int64_t version = 1;
    if (checked.verdict == Verdict::DAMAGED) {
        bool complete = file.has_section(SECTION);
        for (std::string_view key : SAVE_KEYS) complete = complete && file.has(SECTION, std::string(key));
        if (complete) version = LIFECYCLE_VERSION;
    }
    if (problem != nullptr)
        *problem =
            fmt::format("lifecycle_version held {}; read as version {}", value_excerpt(stored), version);
    return version;
}

// A file this game wrote holds a "ranch" section with keys, and at version 5 every key; anything less is
// a damaged file (a truncated write lands here), not an old career. A newer version may have other keys.
bool holds_career(const engine::ConfigFile& file) {
    if (!file.has_section(SECTION) || file.keys(SECTION).empty()) return false;
    if (stored_version(file) != LIFECYCLE_VERSION) return true;
    for (std::string_view key : SAVE_KEYS)
        if (!file.has(SECTION, std::string(key))) return false;
    return true;
}

std::string repair_line(std::string_view where, const Variant& stored, std::string_view used) {
    return fmt::format("{} held {}, which cannot be right; {}", where, value_excerpt(stored), used);
}

std::string using_value(const Variant& value) {
    return "using " + engine::to_text(value);
}

// The life span that takes the place of a damaged or migrated one: the given one, with room above the age,
// and never beyond the cap, which the next load would take for damage.
int64_t safe_lifespan(int64_t centre, int64_t age) {
    return std::min(LIFE_DAYS_CAP, std::max(centre, age + MIGRATION_OLD_AGE_ROOM));
}

// A day number near today, or -1 for none.
bool plausible_day(int64_t day, int64_t today) {
    return day == -1 || (day >= today - PLAUSIBLE_SPAN_DAYS && day <= today + PLAUSIBLE_SPAN_DAYS);
}

// A unix time near now, or 0 for none.
bool plausible_time(int64_t when, int64_t now) {
    constexpr int64_t DAY_SECONDS = 24 * 60 * 60;
    return when == 0 || (when >= now - PLAUSIBLE_SPAN_DAYS * DAY_SECONDS && when <= now + DAY_SECONDS);
}

// Clamps each of the six stats in a stats record in place; a stat that is not a number takes fallback's
// value of it (and is dropped when fallback lacks it). Other keys stay as they are.
void check_stats(Dictionary& stats_record, const Dictionary& fallback, const std::string& where,
                 std::vector<std::string>& repairs) {
    static const SavedRule STAT_RULE{"stat", SavedKind::REAL, STAT_FLOOR, STAT_CAP};
    const Dictionary six = default_stats();
    Dictionary out;
    for (const auto& [key, value] : stats_record) {
        if (!six.has(key)) {
            out.set(key, value);
            continue;
        }
        const CheckedValue checked = check_saved_value(STAT_RULE, value);
        const std::string name = fmt::format("{}.{}", where, key.to_string());
        if (checked.verdict == Verdict::FINE) {
            out.set(key, value.is_number() ? value : checked.value);  // a number stays as it was stored
        } else if (checked.verdict == Verdict::CLAMPED) {
            repairs.push_back(repair_line(name, value, using_value(checked.value)));
            out.set(key, checked.value);
        } else if (const Variant* kept = fallback.find(key)) {
            repairs.push_back(repair_line(name, value, using_value(*kept)));
            out.set(key, *kept);
        } else {
            repairs.push_back(repair_line(name, value, "left out"));
        }
    }
    stats_record = std::move(out);
}

// Clamps each IV to 0..31; one of another kind takes the IV that the record's identity gives.
void check_ivs(Dictionary& ivs, const std::string& identity, const std::string& where,
               std::vector<std::string>& repairs) {
    static const SavedRule IV_RULE{"iv", SavedKind::WHOLE, 0, static_cast<double>(IV_MAX)};
    const Dictionary derived = Genetics::deterministic_ivs(identity);
    Dictionary out;
    for (const auto& [key, value] : ivs) {
        const CheckedValue checked = check_saved_value(IV_RULE, value);
        const std::string name = fmt::format("{}.{}", where, key.to_string());
        if (checked.verdict == Verdict::FINE) {
            out.set(key, value);
        } else if (checked.verdict == Verdict::CLAMPED) {
            repairs.push_back(repair_line(name, value, using_value(checked.value)));
            out.set(key, checked.value);
        } else {
            const Variant fallback = derived.get(key, Variant(int64_t{15}));
            repairs.push_back(repair_line(name, value, using_value(fallback)));
            out.set(key, fallback);
        }
    }
    ivs = std::move(out);
}

}  // namespace

// ---- path ----

std::string GameState::pick_save_path() {
    const std::optional<std::string> chosen = engine::env().get("VOSTREL_SAVE");
    if (chosen && !chosen->empty()) return *chosen;
    std::string_view name = RANCH_SAVE_FILE;
    if (engine::env().is("VOSTREL_FILAMENT_CAREER", "1")) {
        name = FILAMENT_SAVE_FILE;
    } else if (engine::env().is("VOSTREL_BELLWRAITH_CAREER", "1")) {
        name = BELLWRAITH_SAVE_FILE;
    }
    return engine::user_data_dir() + "/" + std::string(name);
}

// ---- save ----

bool GameState::save_game() {
    engine::ConfigFile file;
    for (std::string_view key : SAVE_KEYS) {
        Variant value;
        if (key == "lifecycle_version") {
            value = LIFECYCLE_VERSION;
        } else if (key == "drink_stock") {
            value = BarDrinks::clean_stock(drink_stock);
        } else if (key == "item_stock") {
            value = clean_item_stock(item_stock);
        } else if (key == "card_stock") {
            value = MonsterCards::clean_stock(card_stock);
        } else {
            value = field(key);
        }
        file.set(SECTION, std::string(key), std::move(value));
    }
    switch (save_block_) {
        case SaveBlock::NONE:
            break;
        case SaveBlock::UNREADABLE:
            engine::log_warn("[save] not saving over {}, which could not be read or moved aside", save_path_);
            return false;
        case SaveBlock::NEWER_VERSION:
            engine::log_warn(
                "[save] not saving over {}, which a newer version of the game wrote; this run's "
                "changes stay in memory only",
                save_path_);
            return false;
        case SaveBlock::NO_REPAIR_BACKUP:
            engine::log_warn("[save] not saving over {}: its damaged values could not be kept in a backup",
                             save_path_);
            return false;
    }
    if (!write_config(file, save_path_)) {
        engine::log_warn("[save] could not write {}; the career stays in memory until the next save",
                         save_path_);
        return false;
    }
    return true;
}

bool GameState::write_config(const engine::ConfigFile& file, const std::string& path) {
    return file.save(path);
}

bool GameState::copy_file_bytes(const std::string& from, const std::string& to) {
    return engine::copy_file(from, to);
}

bool GameState::move_file(const std::string& from, const std::string& to) {
    return engine::rename_file(from, to);
}

// ---- load ----

engine::ConfigStatus GameState::load_game() {
    // An earlier run killed while saving left its temporary files; the save itself is whole.
    const int stale = engine::remove_stale_temporaries(save_path_);
    if (stale > 0)
        engine::log_info("[save] removed {} unfinished temporary file(s) beside {}", stale, save_path_);
    engine::ConfigFile file;
    const engine::ConfigStatus status = file.load(save_path_, SAVE_SIZE_LIMIT);
    if (status == engine::ConfigStatus::MISSING) {
        save_block_ = SaveBlock::NONE;
        return status;
    }
    if (status == engine::ConfigStatus::CORRUPT || !holds_career(file)) {
        set_aside_unreadable();
        return engine::ConfigStatus::CORRUPT;
    }
    save_block_ = SaveBlock::NONE;
    std::vector<std::string> repairs;
    std::string version_problem;
    const int64_t version = stored_version(file, &version_problem);
    if (!version_problem.empty()) repairs.push_back(version_problem);
    reset_saved_fields();
    apply_loaded(file, version, repairs);
    if (version > LIFECYCLE_VERSION) {
        // What this version knows of the file is read; the rest would be lost by a save, so none is made.
        save_block_ = SaveBlock::NEWER_VERSION;
        engine::log_warn(
            "[save] {} was written by a newer version of the game (version {}); playing it "
            "without saving over it",
            save_path_, version);
    } else if (!repairs.empty()) {
        keep_before_repair(repairs);
    }
    migrate(file, version);
    return engine::ConfigStatus::OK;
}

void GameState::set_aside_unreadable() {
    std::string target = save_path_ + std::string(UNREADABLE_SUFFIX);
    for (int n = 2; engine::file_exists(target) && n <= MAX_UNREADABLE_COPIES; ++n)
        target = save_path_ + std::string(UNREADABLE_SUFFIX) + "-" + std::to_string(n);
    // All or nothing: a rename, or where the folder does not allow one a whole copy (replace_file writes
    // it beside and renames it), never a partial file under the name.
    bool kept = false;
    if (!engine::file_exists(target)) {
        kept = move_file(save_path_, target);
        if (!kept) {
            kept = copy_file_bytes(save_path_, target);
            if (kept) {
                engine::remove_file(
                    save_path_);  // if it stays, the first save replaces it: the copy is whole
            } else {
                engine::remove_file(engine::temporary_path(target));
                engine::remove_file(target);
            }
        }
    }
    if (kept) {
        engine::log_warn("[save] {} cannot be read; kept it as {} and starting a new career", save_path_,
                         target);
        return;
    }
    save_block_ = SaveBlock::UNREADABLE;
    engine::log_error("[save] {} cannot be read or moved aside; nothing will be saved over it this run",
                      save_path_);
}

void GameState::keep_before_repair(const std::vector<std::string>& repairs) {
    std::string original;
    const bool read = engine::read_file(save_path_, original);
    // The first free name, or an earlier backup of these very bytes (a run that repaired without saving).
    std::string backup;
    for (int n = 1; read && n <= MAX_UNREADABLE_COPIES && backup.empty(); ++n) {
        const std::string candidate =
            save_path_ + std::string(BACKUP_REPAIR) + (n == 1 ? std::string() : "-" + std::to_string(n));
        std::string existing;
        if (!engine::file_exists(candidate)) {
            if (copy_file_bytes(save_path_, candidate)) backup = candidate;
            break;
        }
        if (engine::read_file(candidate, existing) && existing == original) backup = candidate;
    }
    if (backup.empty()) {
        save_block_ = SaveBlock::NO_REPAIR_BACKUP;
        for (const std::string& line : repairs) engine::log_warn("[save] {}", line);
        engine::log_error(
            "[save] {} holds damaged values and could not be kept as it was; nothing will be "
            "saved over it this run",
            save_path_);
        return;
    }
    for (const std::string& line : repairs)
        engine::log_warn("[save] {} (the file as it was is kept in {})", line, backup);
}

void GameState::write_backup_once(const engine::ConfigFile& file, std::string_view suffix,
                                  bool warn_on_failure) {
    const std::string path = save_path_ + std::string(suffix);
    if (engine::file_exists(path)) return;
    if (!write_config(file, path) && warn_on_failure) engine::log_warn("[save] {}", ROSTER_BACKUP_WARNING);
}

void GameState::apply_loaded(const engine::ConfigFile& file, int64_t version,
                             std::vector<std::string>& repairs) {
    auto has = [&file](std::string_view key) { return file.has(SECTION, std::string(key)); };
    auto stored = [&file](std::string_view key) { return file.get(SECTION, std::string(key)); };
    const int64_t today = local_day();
    // The value that takes the place of a damaged one: never one that ends a life or moves the calendar by
    // itself. The fields read so far give the species, the age and the record's counts.
    auto safe_value = [&](std::string_view key) -> Variant {
        if (key == "clock_day") return today;  // no ageing for time the file cannot tell
        if (key == "age_weeks") return int64_t{0};
        if (key == "lifespan_weeks")
            return safe_lifespan(lifespan_centre(species), age_weeks);
        if (key == "lifespan_base_days") return lifespan_centre(species);
        if (key == "fame") return default_fame(battles_won, rank);
        if (key == "nature") return species_nature(species);
        return new_career_value(key);
    };
    bool damaged_retired = false;
    bool damaged_age = false;
    // A key the file lacks keeps the new-career value, which is the missing value of every key not handled
    // below. A number or flag outside its rule is clamped or takes its safe value; a container of the wrong
    // type takes its default.
    auto read = [&](std::string_view key) {
        if (!has(key)) return;
        const Variant value = stored(key);
        if (const SavedRule* rule = saved_rule(key)) {
            CheckedValue checked = check_saved_value(*rule, value);
            if (checked.verdict == Verdict::FINE && key == "clock_day" &&
                !plausible_day(checked.value.to_int(), today))
                checked = {Verdict::DAMAGED, Variant()};
            if (checked.verdict == Verdict::FINE && key == "resting_since" &&
                !plausible_time(checked.value.to_int(), now_unix()))
                checked = {Verdict::DAMAGED, Variant()};
            if (checked.verdict == Verdict::DAMAGED) {
                if (key == "retired") damaged_retired = true;
                if (key == "age_weeks") {
                    damaged_age = true;
                    if (version < LIFECYCLE_VERSION) return;  // counted from the old calendar below
                }
                checked.value = safe_value(key);
            }
            if (checked.verdict != Verdict::FINE)
                repairs.push_back(repair_line(key, value, using_value(checked.value)));
            set_field(key, checked.value);
            return;
        }
        const Variant current = field(key);
        if ((current.is_array() && !value.is_array()) ||
            (current.is_dictionary() && !value.is_dictionary())) {
            repairs.push_back(repair_line(key, value, using_value(current)));
            return;
        }
        set_field(key, value);
    };

    // The archive, then the roster check on the file as it stands, before anything is changed.
    read("removed_monsters");
    bool holds_removed = is_removed_species(text_or_empty(stored("species")));
    const Variant stored_pasture = stored("retired_monsters");
    for (const Variant& row : stored_pasture.as_array())
        if (row.is_dictionary() && is_removed_species(species_of(row))) holds_removed = true;
    const Variant stored_backup = stored("active_monster_backup");
    if (stored_backup.is_dictionary() && is_removed_species(species_of(stored_backup))) holds_removed = true;
    if (holds_removed) write_backup_once(file, BACKUP_ROSTER_REMOVAL, true);

    // The stocks, cleaned.
    item_stock = clean_item_stock(stored("item_stock"));
    card_stock = MonsterCards::clean_stock(stored("card_stock"));

    // Gold, the calendar and the stats (each clamped), the care values and the species. The order matters:
    // the defaults of the fame, the nature and the age below come from values read here.
    for (const char* key : {"money", "year", "month", "week"}) read(key);
    if (has("stats")) {
        const Variant stored_stats = stored("stats");
        if (stored_stats.is_dictionary()) {
            // Each of the six stats the file holds, in the field's own order; other keys are ignored.
            Dictionary checked = stored_stats.as_dictionary();
            check_stats(checked, stats, "stats", repairs);
            for (const auto& [key, value] : checked)
                if (Variant* stat = stats.find(key)) *stat = value.to_real();
        } else {
            repairs.push_back(repair_line("stats", stored_stats, using_value(Variant(stats))));
        }
    }
    for (const char* key : {"fatigue", "barn_level", "house_level", "battles_won", "pending_feed",
                            "pending_stage", "pending_mail", "story_flags", "learned_moves", "discs_owned",
                            "rank", "rank_wins", "pending_promotion", "fear", "spoil"})
        read(key);
    species = "haunt";  // the oldest saves had no species key and a haunt
    read("species");

    // The age; the oldest saves counted a game calendar that began in year 1, month 4, week 1. In a file of
    // the current version a damaged age tells nothing, and the old calendar would make the monster ancient.
    read("age_weeks");
    if (!has("age_weeks") || (damaged_age && version < LIFECYCLE_VERSION)) {
        age_weeks =
            std::clamp<int64_t>((year - 1) * WEEKS_PER_YEAR + (month - 4) * 4 + (week - 1), 0, LIFE_DAYS_CAP);
        if (damaged_age)
            repairs.push_back(repair_line("age_weeks", stored("age_weeks"),
                                          fmt::format("using {} from the old calendar", age_weeks)));
    }

    // The life span; a file without a natural life predates it.
    read("lifespan_weeks");
    lifespan_base_days = 0;
    for (const char* key : {"lifespan_base_days", "lifespan_bonus_days", "immortal_kind"}) read(key);
    if (!immortal_kind.empty() && !is_immortal()) {
        // Probably an immortal whose kind was damaged: as a mortal it must not be old past its life span.
        repairs.push_back(repair_line("immortal_kind", stored("immortal_kind"), "using \"\" (mortal)"));
        immortal_kind.clear();
        lifespan_weeks = safe_lifespan(lifespan_weeks, age_weeks);
    }

    // The flags, discipline and clock; the belt flags follow the rank and the pasture just read.
    for (const char* key : {"pending_farewell", "train_hard", "stress"}) read(key);
    nature = species_nature(species);
    for (const char* key : {"nature", "scold_count", "praise_count", "last_scold_week", "clock_day",
                            "resting_since", "board_won", "retired", "retired_monsters"})
        read(key);
    for (size_t i = retired_monsters.size(); i-- > 0;) {
        if (retired_monsters[i].is_dictionary()) continue;
        repairs.push_back(repair_line(fmt::format("retired_monsters[{}]", i), retired_monsters[i],
                                      "not a monster record; left out"));
        retired_monsters.erase(retired_monsters.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = 0; i < retired_monsters.size(); ++i)
        repair_record(retired_monsters[i].as_dictionary(), fmt::format("retired_monsters[{}]", i), true,
                      repairs);
    unlock_rank_species();
    read("active_monster_backup");
    if (!active_monster_backup.empty())
        repair_record(active_monster_backup, "active_monster_backup", false, repairs);

    // Identity, genetics, the exchange books and the per-monster perks, in file order.
    for (const char* key :
         {"individual_id", "collection_kind", "nickname", "strain", "momentum", "peak_left", "form"})
        read(key);
    fame = default_fame(battles_won, rank);
    for (const char* key : {"fame",          "battles_lost",    "discgolf_wins",
                            "genetics_iv",   "finish",          "rhythm",
                            "origin",        "generation",      "sub_lineage",
                            "parents",       "edition_number",  "edition_max",
                            "specials",      "move_uses",       "trophies",
                            "provenance",    "dna_hash",        "exchange_purchased_ids",
                            "exchange_bids", "player_listings", "exchange_activity",
                            "drink_perk",    "house_treat"})
        read(key);
    check_ivs(genetics_iv, individual_id + "|" + species, "genetics_iv", repairs);
    for (size_t i = 0; i < player_listings.size(); ++i) {
        if (!player_listings[i].is_dictionary()) continue;
        Variant* record = player_listings[i].as_dictionary().find("record");
        if (record != nullptr && record->is_dictionary())
            repair_record(record->as_dictionary(), fmt::format("player_listings[{}].record", i), true,
                          repairs);
    }
    drink_stock = BarDrinks::clean_stock(stored("drink_stock"));
    // A damaged view flag: the monster is in the pasture view when its id names a pasture row, which keeps
    // a pasture monster from being doubled into the active slot.
    if (damaged_retired) retired = pasture_row_of(individual_id) >= 0;
}

void GameState::repair_record(Dictionary& record, const std::string& where, bool pasture_row,
                              std::vector<std::string>& repairs) {
    const std::string record_species = text_or_empty(record.get("species"));
    auto whole_of = [&record](const char* key) { return record.get(key).to_int(); };
    // The counts and the age first: the safe values of the others follow from them.
    std::vector<std::string_view> order = {"battles_won", "rank", "age_weeks"};
    for (std::string_view key : MONSTER_FIELDS)
        if (key != "battles_won" && key != "rank" && key != "age_weeks") order.push_back(key);
    for (std::string_view key : order) {
        Variant* value = record.find(Variant(key));
        if (value == nullptr) continue;  // a record may lack keys; restoring it fills them
        const std::string name = fmt::format("{}.{}", where, key);
        if (key == "stats") {
            if (value->is_dictionary()) {
                check_stats(value->as_dictionary(), default_stats(), name, repairs);
                continue;
            }
            repairs.push_back(repair_line(name, *value, using_value(Variant(default_stats()))));
            *value = default_stats();
            continue;
        }
        if (key == "genetics_iv" && value->is_dictionary()) {
            check_ivs(value->as_dictionary(),
                      text_or_empty(record.get("individual_id")) + "|" + record_species, name, repairs);
            continue;
        }
        const SavedRule* rule = saved_rule(key);
        if (rule == nullptr) continue;
        const CheckedValue checked = check_saved_value(*rule, *value);
        if (checked.verdict == Verdict::FINE) continue;  // kept as stored; restoring converts it
        Variant used = checked.value;
        if (checked.verdict == Verdict::DAMAGED) {
            if (key == "age_weeks") {
                used = int64_t{0};
            } else if (key == "lifespan_weeks") {
                used = safe_lifespan(lifespan_centre(record_species), whole_of("age_weeks"));
            } else if (key == "lifespan_base_days") {
                used = lifespan_centre(record_species);
            } else if (key == "fame") {
                used = default_fame(whole_of("battles_won"), whole_of("rank"));
            } else if (key == "nature") {
                used = species_nature(record_species);
            } else if (key == "retired") {
                used = pasture_row;
            } else {
                used = new_career_value(key);
            }
        }
        repairs.push_back(repair_line(name, *value, using_value(used)));
        *value = used;
    }
}

void GameState::migrate(const engine::ConfigFile& file, int64_t version) {
    // Before version 5: a natural life of the current rules.
    if (version < 5) {
        const int64_t nat = roll_natural_lifespan(species);
        lifespan_base_days = nat;
        lifespan_bonus_days = std::clamp<int64_t>(lifespan_bonus_days, 0, nat);
        lifespan_weeks = safe_lifespan(nat + lifespan_bonus_days, age_weeks);
        pending_farewell = false;
    }
    // Version 1: the long life of the first saves.
    if (version < 2) {
        const std::string backup = save_path_ + std::string(BACKUP_LONG_LIFE);
        if (!engine::file_exists(backup)) copy_file_bytes(save_path_, backup);
        lifespan_weeks = safe_lifespan(MIGRATION_LONG_LIFE_DAYS, age_weeks);
        pending_farewell = false;
        pending_stage.clear();
        save_game();
    }
    // Before version 3: identities for the Back Pasture, the shown monster matched to its row.
    if (version < 3) {
        write_backup_once(file, BACKUP_BACK_PASTURE, false);
        for (Variant& entry : retired_monsters) {
            Dictionary& row = entry.as_dictionary();
            if (text_or_empty(row.get("individual_id")).empty())
                row.set("individual_id", new_individual_id());
            row.set("collection_kind", row.get("collection_kind", "standard"));
            if (retired && individual_id.empty() && row.get("species") == Variant(species) &&
                row.get("age_weeks").is_number() && row.get("age_weeks").to_int() == age_weeks &&
                same_stats(row.get("stats"), Variant(stats)))
                individual_id = text_or_empty(row.get("individual_id"));
        }
        if (!active_monster_backup.empty()) {
            if (!active_monster_backup.has("individual_id"))
                active_monster_backup.set("individual_id", new_individual_id());
            active_monster_backup.set("collection_kind",
                                      active_monster_backup.get("collection_kind", "standard"));
        }
        if (individual_id.empty() && !species.empty()) individual_id = new_individual_id();
        if (retired && !species.empty()) store_pasture(monster_snapshot());
        save_game();
    }
    // Every record brought up to the current shape.
    ensure_genetics();
    if (version < 4) save_game();
    // Monsters of species taken out of the game go to the archive.
    if (remove_unavailable_monsters()) save_game();
    // The developer's age switch; the next save keeps it.
    const std::optional<std::string> forced_age = engine::env().get("VOSTREL_AGE");
    if (forced_age && !forced_age->empty()) {
        int64_t days = 0;
        if (!engine::parse_int_text(*forced_age, days)) {
            engine::log_warn("[save] VOSTREL_AGE={} is not a whole number of days; ignored", *forced_age);
            return;
        }
        age_weeks = days;
        if (age_weeks >= lifespan_weeks) pending_farewell = true;
        engine::log_warn("[save] VOSTREL_AGE sets the age to {} days; the next save keeps it", days);
    }
}

bool GameState::remove_unavailable_monsters() {
    bool moved = false;
    for (size_t i = retired_monsters.size(); i-- > 0;) {
        if (!is_removed_species(species_of(retired_monsters[i]))) continue;
        removed_monsters.push_back(Dictionary{{"source", "pasture"}, {"monster", retired_monsters[i]}});
        retired_monsters.erase(retired_monsters.begin() + static_cast<std::ptrdiff_t>(i));
        moved = true;
    }
    if (!active_monster_backup.empty() && is_removed_species(species_of(active_monster_backup))) {
        removed_monsters.push_back(
            Dictionary{{"source", "active_backup"}, {"monster", active_monster_backup}});
        active_monster_backup = {};
        moved = true;
    }
    if (is_removed_species(species)) {
        removed_monsters.push_back(Dictionary{{"source", "active"}, {"monster", monster_snapshot()}});
        if (Species::is_valid(species_of(active_monster_backup))) {
            const Dictionary backup = active_monster_backup;
            restore_monster(backup);
            active_monster_backup = {};
        } else {
            clear_monster(false);
            pending_feed = false;
            cup = {};
        }
        moved = true;
    }
    return moved;
}

}  // namespace vostrel
