// GameState's save and load: the RanchSave file, its read rules, migrations and backups.
#include "game/career/ranch_save.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "addons/vostrel_bar/bar_drinks.hpp"
#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/variant_text.hpp"
#include "game/career/calendar.hpp"
#include "game/career/game_state.hpp"
#include "game/career/item_stock.hpp"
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

// The stored version; a file without one predates versioning.
int64_t stored_version(const engine::ConfigFile& file) {
    return file.has(SECTION, "lifecycle_version") ? file.get(SECTION, "lifecycle_version").to_int() : 1;
}

// A file this game wrote holds a "ranch" section with keys, and from version 5 on every key; anything
// less is a damaged file (a truncated write lands here), not an old career.
bool holds_career(const engine::ConfigFile& file) {
    if (!file.has_section(SECTION) || file.keys(SECTION).empty()) return false;
    if (stored_version(file) < LIFECYCLE_VERSION) return true;
    for (std::string_view key : SAVE_KEYS)
        if (!file.has(SECTION, std::string(key))) return false;
    return true;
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
    if (save_blocked_) {
        engine::log_warn("[save] not saving over {}, which could not be read or moved aside", save_path_);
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

// ---- load ----

engine::ConfigStatus GameState::load_game() {
    engine::ConfigFile file;
    const engine::ConfigStatus status = file.load(save_path_);
    if (status == engine::ConfigStatus::MISSING) {
        save_blocked_ = false;
        return status;
    }
    if (status == engine::ConfigStatus::CORRUPT || !holds_career(file)) {
        set_aside_unreadable();
        return engine::ConfigStatus::CORRUPT;
    }
    save_blocked_ = false;
    reset_saved_fields();
    apply_loaded(file);
    migrate(file, stored_version(file));
    return engine::ConfigStatus::OK;
}

void GameState::set_aside_unreadable() {
    std::string target = save_path_ + std::string(UNREADABLE_SUFFIX);
    for (int n = 2; engine::file_exists(target) && n <= MAX_UNREADABLE_COPIES; ++n)
        target = save_path_ + std::string(UNREADABLE_SUFFIX) + "-" + std::to_string(n);
    if (!engine::file_exists(target) && copy_file_bytes(save_path_, target)) {
        engine::remove_file(save_path_);
        engine::log_warn("[save] {} cannot be read; kept it as {} and starting a new career", save_path_,
                         target);
        return;
    }
    save_blocked_ = true;
    engine::log_error("[save] {} cannot be read or moved aside; nothing will be saved over it this run",
                      save_path_);
}

void GameState::write_backup_once(const engine::ConfigFile& file, std::string_view suffix,
                                  bool warn_on_failure) {
    const std::string path = save_path_ + std::string(suffix);
    if (engine::file_exists(path)) return;
    if (!write_config(file, path) && warn_on_failure) engine::log_warn("[save] {}", ROSTER_BACKUP_WARNING);
}

void GameState::apply_loaded(const engine::ConfigFile& file) {
    auto has = [&file](std::string_view key) { return file.has(SECTION, std::string(key)); };
    auto stored = [&file](std::string_view key) { return file.get(SECTION, std::string(key)); };
    // A key the file lacks keeps the new-career value, which is the missing value of every key not handled
    // below; a container of the wrong type counts as missing.
    auto read = [&](std::string_view key) {
        if (!has(key)) return;
        const Variant value = stored(key);
        const Variant current = field(key);
        if ((current.is_array() && !value.is_array()) || (current.is_dictionary() && !value.is_dictionary()))
            return;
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
    const Variant stored_stats = stored("stats");
    for (const auto& [key, value] : stored_stats.as_dictionary()) {
        Variant* stat = stats.find(key);
        if (stat == nullptr) continue;  // only the six stats; extra keys are ignored
        const double real = value.to_real();
        if (std::isfinite(real)) *stat = std::clamp(real, STAT_FLOOR, STAT_CAP);
    }
    for (const char* key : {"fatigue", "barn_level", "house_level", "battles_won", "pending_feed",
                            "pending_stage", "pending_mail", "story_flags", "learned_moves", "discs_owned",
                            "rank", "rank_wins", "pending_promotion", "fear", "spoil"})
        read(key);
    species = "haunt";  // the oldest saves had no species key and a haunt
    read("species");

    // The age; the oldest saves counted a game calendar that began in year 1, month 4, week 1.
    read("age_weeks");
    if (!has("age_weeks") || age_weeks < 0)
        age_weeks = std::max<int64_t>((year - 1) * WEEKS_PER_YEAR + (month - 4) * 4 + (week - 1), 0);

    // The life span; a file without a natural life predates it.
    read("lifespan_weeks");
    lifespan_base_days = 0;
    for (const char* key : {"lifespan_base_days", "lifespan_bonus_days", "immortal_kind"}) read(key);

    // The flags, discipline and clock; the belt flags follow the rank and the pasture just read.
    for (const char* key : {"pending_farewell", "train_hard", "stress"}) read(key);
    nature = species_nature(species);
    for (const char* key : {"nature", "scold_count", "praise_count", "last_scold_week", "clock_day",
                            "resting_since", "board_won", "retired", "retired_monsters"})
        read(key);
    retired_monsters.erase(std::remove_if(retired_monsters.begin(), retired_monsters.end(),
                                          [](const Variant& row) { return !row.is_dictionary(); }),
                           retired_monsters.end());
    unlock_rank_species();
    read("active_monster_backup");

    // Identity, genetics, the exchange books and the per-monster perks, in file order.
    for (const char* key :
         {"individual_id", "collection_kind", "nickname", "strain", "momentum", "peak_left", "form"})
        read(key);
    fame = 2 * battles_won + 8 * rank;
    for (const char* key : {"fame",          "battles_lost",    "discgolf_wins",
                            "genetics_iv",   "finish",          "rhythm",
                            "origin",        "generation",      "sub_lineage",
                            "parents",       "edition_number",  "edition_max",
                            "specials",      "move_uses",       "trophies",
                            "provenance",    "dna_hash",        "exchange_purchased_ids",
                            "exchange_bids", "player_listings", "exchange_activity",
                            "drink_perk",    "house_treat"})
        read(key);
    drink_stock = BarDrinks::clean_stock(stored("drink_stock"));
}

void GameState::migrate(const engine::ConfigFile& file, int64_t version) {
    // Before version 5: a natural life of the current rules.
    if (version < 5) {
        const int64_t nat = roll_natural_lifespan(species);
        lifespan_base_days = nat;
        lifespan_bonus_days = std::clamp<int64_t>(lifespan_bonus_days, 0, nat);
        lifespan_weeks = std::max(nat + lifespan_bonus_days, age_weeks + MIGRATION_OLD_AGE_ROOM);
        pending_farewell = false;
    }
    // Version 1: the long life of the first saves.
    if (version < 2) {
        const std::string backup = save_path_ + std::string(BACKUP_LONG_LIFE);
        if (!engine::file_exists(backup)) copy_file_bytes(save_path_, backup);
        lifespan_weeks = std::max(MIGRATION_LONG_LIFE_DAYS, age_weeks + MIGRATION_OLD_AGE_ROOM);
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
