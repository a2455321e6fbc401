// RanchSave: the career's save file. One section "ranch" holding the 74 keys below in this order, at
// version 5; older versions are migrated on load, with backups beside the save that are written once.
// GameState::save_game and GameState::load_game (ranch_save.cpp) read and write it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vostrel {

constexpr int64_t LIFECYCLE_VERSION = 5;
constexpr std::string_view SAVE_SECTION = "ranch";

constexpr std::string_view RANCH_SAVE_FILE = "ranch.save";
constexpr std::string_view FILAMENT_SAVE_FILE = "filament.save";
constexpr std::string_view BELLWRAITH_SAVE_FILE = "bellwraith.save";

// Backups beside the save, named by the save path followed by the suffix.
constexpr std::string_view BACKUP_ROSTER_REMOVAL =
    ".before-roster-removal";                                             // the file held a removed species
constexpr std::string_view BACKUP_LONG_LIFE = ".before-long-life";        // a version-1 file, byte copy
constexpr std::string_view BACKUP_BACK_PASTURE = ".before-back-pasture";  // a version-1 or -2 file
// Where a save that cannot be read is kept, so that the new career's first save cannot replace it.
constexpr std::string_view UNREADABLE_SUFFIX = ".unreadable";
// The file as it was before damaged values in it were replaced by safe ones; written once, numbered "-2"
// and on when an earlier one holds other bytes.
constexpr std::string_view BACKUP_REPAIR = ".before-repair";
// A save larger than this is not a career but damage (a real one holds a few records of a kilobyte each).
constexpr uint64_t SAVE_SIZE_LIMIT = 4 * 1024 * 1024;

constexpr std::string_view ROSTER_BACKUP_WARNING =
    "Could not write the roster backup; removed individuals remain archived in the save.";

// Days an old monster is given on top of its age when an old save is migrated.
constexpr int64_t MIGRATION_OLD_AGE_ROOM = 270;
// The life span every monster of a version-1 save gets at least: 90 years of the old 48-week calendar.
constexpr int64_t MIGRATION_LONG_LIFE_DAYS = 90 * 48;

// clang-format off
inline constexpr std::array<std::string_view, 74> SAVE_KEYS = {
    "lifecycle_version", "lifespan_base_days", "lifespan_bonus_days", "immortal_kind", "individual_id",
    "collection_kind", "nickname", "strain", "momentum", "peak_left",
    "form", "fame", "battles_lost", "discgolf_wins", "genetics_iv",
    "finish", "rhythm", "origin", "generation", "sub_lineage",
    "parents", "edition_number", "edition_max", "specials", "move_uses",
    "trophies", "provenance", "dna_hash", "exchange_purchased_ids", "exchange_bids",
    "player_listings", "exchange_activity", "drink_perk", "house_treat", "drink_stock",
    "item_stock", "card_stock", "retired", "retired_monsters", "active_monster_backup",
    "removed_monsters", "money", "year", "month", "week",
    "stats", "fatigue", "barn_level", "house_level", "battles_won",
    "pending_feed", "pending_stage", "discs_owned", "rank", "rank_wins",
    "pending_promotion", "fear", "spoil", "species", "age_weeks",
    "lifespan_weeks", "pending_farewell", "train_hard", "story_flags", "learned_moves",
    "stress", "nature", "scold_count", "praise_count", "last_scold_week",
    "pending_mail", "clock_day", "resting_since", "board_won"};
// clang-format on

}  // namespace vostrel
