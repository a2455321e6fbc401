/*
 * Moves a monster between typed fields, which hold the one in the active slot, and Dictionary
 * records, the form used for pasture rows, the visit backup and new monsters. Two visitor
 * templates pair field names with fields; lookup by name, snapshots and restores run through them.
 * Adoption, visits and returns load a record with restore_monster, which resets, overlays and then
 * repairs, and afterwards set the retired flag and save. While retired is true the slot shows a
 * pasture monster, and active_monster_backup may hold the one it displaced. Helpers that serve
 * other operations do not save, so their caller must.
 */
#include "game/career/game_state.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/clock.hpp"
#include "engine/core/crypto.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "game/career/calendar.hpp"
#include "game/career/genetics.hpp"
#include "game/career/ranch_save.hpp"
#include "game/career/save_values.hpp"
#include "game/career/species.hpp"

namespace vostrel {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

struct NatureRow {
    std::string_view species;
    double nature;
};

// The array size is fixed: adding a row means raising 25 too, while a removed row would leave an
// empty entry at the end. Negative natures are valid values.
constexpr std::array<NatureRow, 25> SPECIES_NATURE = {{
    {"vesper", 24.0},       {"spirit_puppet", 18.0}, {"traveller", 8.0},    {"lamp_spirit", 20.0},
    {"haunted_armor", 5.0}, {"ghost_armor", 12.0},   {"door", 15.0},        {"cairn", 10.0},
    {"haunt", 15.0},        {"kettlewisp", 25.0},    {"hare", 30.0},        {"sproingo", 35.0},
    {"champ", -20.0},       {"hatter", 10.0},        {"spectre", -5.0},     {"sasquatch", 0.0},
    {"chefghost", 20.0},    {"golem", 5.0},          {"purrbot", -10.0},    {"patchpaw", -15.0},
    {"mossback", -8.0},     {"postlurk", 5.0},       {"coppershade", 18.0}, {"filament", -10.0},
    {"bellwraith", 12.0},
}};

// Serves both as the upper bound of the edition number drawn for a rare monster and as the
// edition_max written in its record.
constexpr int64_t RARE_EDITION_SIZE = 50;
constexpr double RARE_FINISH_LUCK = 0.35;
constexpr double RARE_IMMORTAL_BOOST = 0.012;
// Belts count from 0, so rank 3 is the fourth belt.
constexpr int64_t COPPERSHADE_RANK = 3;  // Blue Belt

// ---- field access by name ----

// Calls f(key, field) for each monster field in MONSTER_FIELDS order.
template <class Fields, class F>
void visit_monster_fields(Fields& s, F&& f) {
    // These strings are the keys of stored records as well as the names field() and set_field()
    // accept. If one is renamed, restore_monster no longer finds the value in existing records. A
    // field missing from this list is also missing from snapshots.
    f("species", s.species);
    f("nickname", s.nickname);
    f("stats", s.stats);
    f("age_weeks", s.age_weeks);
    f("lifespan_weeks", s.lifespan_weeks);
    f("lifespan_base_days", s.lifespan_base_days);
    f("lifespan_bonus_days", s.lifespan_bonus_days);
    f("immortal_kind", s.immortal_kind);
    f("rank", s.rank);
    f("rank_wins", s.rank_wins);
    f("fear", s.fear);
    f("spoil", s.spoil);
    f("fatigue", s.fatigue);
    f("stress", s.stress);
    f("strain", s.strain);
    f("momentum", s.momentum);
    f("peak_left", s.peak_left);
    f("form", s.form);
    f("fame", s.fame);
    f("nature", s.nature);
    f("battles_won", s.battles_won);
    f("battles_lost", s.battles_lost);
    f("discgolf_wins", s.discgolf_wins);
    f("learned_moves", s.learned_moves);
    f("move_uses", s.move_uses);
    f("specials", s.specials);
    f("trophies", s.trophies);
    f("provenance", s.provenance);
    f("genetics_iv", s.genetics_iv);
    f("finish", s.finish);
    f("rhythm", s.rhythm);
    f("origin", s.origin);
    f("generation", s.generation);
    f("sub_lineage", s.sub_lineage);
    f("parents", s.parents);
    f("edition_number", s.edition_number);
    f("edition_max", s.edition_max);
    f("dna_hash", s.dna_hash);
    f("scold_count", s.scold_count);
    f("praise_count", s.praise_count);
    f("last_scold_week", s.last_scold_week);
    f("pending_feed", s.pending_feed);
    f("pending_stage", s.pending_stage);
    f("pending_promotion", s.pending_promotion);
    f("pending_farewell", s.pending_farewell);
    f("retired", s.retired);
    f("individual_id", s.individual_id);
    f("collection_kind", s.collection_kind);
    f("drink_perk", s.drink_perk);
    f("house_treat", s.house_treat);
}

// Calls f(key, field) for each saved ranch-wide field in RANCH_FIELDS order.
template <class Fields, class F>
void visit_ranch_fields(Fields& s, F&& f) {
    // Fields is deduced as const or non-const from the argument, so the same list serves readers
    // such as field() and writers such as set_field().
    f("money", s.money);
    f("year", s.year);
    f("month", s.month);
    f("week", s.week);
    f("barn_level", s.barn_level);
    f("house_level", s.house_level);
    f("item_stock", s.item_stock);
    f("card_stock", s.card_stock);
    f("drink_stock", s.drink_stock);
    f("discs_owned", s.discs_owned);
    f("story_flags", s.story_flags);
    f("exchange_purchased_ids", s.exchange_purchased_ids);
    f("exchange_bids", s.exchange_bids);
    f("player_listings", s.player_listings);
    f("exchange_activity", s.exchange_activity);
    f("retired_monsters", s.retired_monsters);
    f("active_monster_backup", s.active_monster_backup);
    f("removed_monsters", s.removed_monsters);
    f("pending_mail", s.pending_mail);
    f("train_hard", s.train_hard);
    f("clock_day", s.clock_day);
    f("resting_since", s.resting_since);
    f("board_won", s.board_won);
}

// Conversions of outside values into typed fields: never fail, a container of another type is empty.
void assign(std::string& out, const Variant& v) {
    // The target's type picks the overload, so one assign call in a visitor handles text, numbers,
    // flags and containers. A field of a new type needs its own overload. Null is turned into
    // empty text explicitly instead of going through to_string.
    if (v.is_string()) {
        out = v.as_string();
    } else {
        out = v.is_null() ? std::string() : v.to_string();
    }
}
void assign(int64_t& out, const Variant& v) {
    out = v.to_int();
}
void assign(double& out, const Variant& v) {
    out = v.to_real();
}
void assign(bool& out, const Variant& v) {
    out = v.to_bool();
}
void assign(Dictionary& out, const Variant& v) {
    out = v.is_dictionary() ? v.as_dictionary() : Dictionary();
}
void assign(Array& out, const Variant& v) {
    out = v.is_array() ? v.as_array() : Array();
}

// A record value that restore_monster would skip: a container key holding another type.
template <class T>
bool has_wrong_container(const Variant& v) {
    // For text, numbers and flags both tests drop out at compile time and the answer is false, so
    // those values are converted, not skipped. Containers are stricter here than in set_field,
    // which empties the field when the type is wrong.
    if constexpr (std::is_same_v<T, Dictionary>) return !v.is_dictionary();
    if constexpr (std::is_same_v<T, Array>) return !v.is_array();
    return false;
}

// The fields a record may lack (a fused child, an older save), back to a new monster's values: a record
// restored without them must not inherit the previous monster's, and clearing the slot empties them too.
void reset_optional_record_fields(MonsterFields& m) {
    // Supplies the defaults that are not simply zero or empty, such as finish "classic" and a base
    // life of 1825 days. A field added to the record later belongs in this list if older records
    // can lack it, because restore_monster leaves a field alone when its key is missing.
    const MonsterFields fresh;
    m.drink_perk = {};
    m.house_treat = {};
    m.nickname.clear();
    m.strain = fresh.strain;
    m.momentum = 0;
    m.peak_left = 0;
    m.form = fresh.form;
    m.fame = 0;
    m.battles_lost = 0;
    m.discgolf_wins = 0;
    m.genetics_iv = {};
    m.finish = fresh.finish;
    m.rhythm = fresh.rhythm;
    m.origin = fresh.origin;
    m.generation = 0;
    m.sub_lineage.clear();
    m.parents = {};
    m.edition_number = 0;
    m.edition_max = 0;
    m.specials = {};
    m.move_uses = {};
    m.trophies = {};
    m.provenance = {};
    m.dna_hash.clear();
    m.lifespan_base_days = fresh.lifespan_base_days;
    m.lifespan_bonus_days = 0;
    m.immortal_kind.clear();
}

// The fallback applies only to a missing key. A key that is present but null gives empty text, and
// a number gives its text form.
std::string text_of(const Dictionary& rec, const char* key, const std::string& fallback = "") {
    const Variant* v = rec.find(key);
    if (v == nullptr) return fallback;
    if (v->is_string()) return v->as_string();
    return v->is_null() ? std::string() : v->to_string();
}

// Missing, null and empty text all count as blank. A value of another type, such as the number 0,
// does not.
bool is_blank(const Dictionary& rec, const char* key) {
    const Variant* v = rec.find(key);
    return v == nullptr || (v->is_string() && v->as_string().empty()) || v->is_null();
}

bool contains(const auto& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Strips spaces, tabs, carriage returns and newlines at both ends. For "  Bo \n" first is 2 and
// last is 3, so two characters from index 2 remain: "Bo". Text made only of such characters gives
// an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Shared by new records, repaired records and record_provenance, so that history rows have the
// same three keys. The date is the local day of the call.
Dictionary provenance_row(const std::string& event_code, const std::string& note) {
    Dictionary row;
    row.set("date", date_key(engine::clock().local_date()));
    row.set("event", event_code);
    row.set("note", note);
    return row;
}

}  // namespace

// Also the initial value of MonsterFields::stats. A new monster does not start from these: its
// record takes Genetics::species_base_stats.
Dictionary default_stats() {
    return Dictionary{{"life", 80.0},  {"power", 60.0},   {"skill", 60.0},
                      {"speed", 60.0}, {"defense", 60.0}, {"smart", 60.0}};
}

// An answer of 0.0 does not prove that the species is unlisted, since sasquatch is listed with
// exactly that value.
double species_nature(std::string_view species) {
    for (const NatureRow& row : SPECIES_NATURE)
        if (row.species == species) return row.nature;
    return 0.0;
}

// ---- life ----

GameState::GameState() : save_path_(pick_save_path()) {}

// The timer's callback captures this, so the timer has to stop before the object is gone.
GameState::~GameState() {
    career_clock_.kill();
}

// Order matters here. The save is loaded first because sync_clock ages the monster from the saved
// clock_day, and the developer adoptions come last because they may fill only a slot that the save
// left empty. The started_ guard keeps a second call from reloading over the running career and
// connecting a second timer.
void GameState::start(engine::SceneTree& tree) {
    if (started_) return;
    started_ = true;
    load_game();
    sync_clock();
    // The calendar is checked again while the game runs, so a local day that ends during play is
    // noticed without a restart.
    career_clock_ = tree.create_repeating_timer(CAREER_CLOCK_SECONDS);
    career_clock_->timeout.connect(this, [this] { sync_clock(); });
    // Developer careers: a fixed species for a save of its own; the filament wins when both are set.
    if (engine::env().is("VOSTREL_FILAMENT_CAREER", "1") && species.empty()) adopt("filament");
    // A successful filament adoption has already filled species, which makes this test fail.
    if (engine::env().is("VOSTREL_BELLWRAITH_CAREER", "1") && species.empty()) adopt("bellwraith");
}

// Walks both field lists and builds a Variant only for the matching name. With no match, out keeps
// its initial null.
Variant GameState::field(std::string_view key) const {
    Variant out;
    auto read = [&](std::string_view name, const auto& value) {
        if (name == key) out = Variant(value);
    };
    visit_monster_fields(static_cast<const MonsterFields&>(*this), read);
    visit_ranch_fields(static_cast<const RanchFields&>(*this), read);
    return out;
}

// True means that the name is known, not that the value fitted. For example, setting "stats" to
// the number 5 empties the stats and still answers true.
bool GameState::set_field(std::string_view key, const Variant& value) {
    bool found = false;
    auto write = [&](std::string_view name, auto& target) {
        if (found || name != key) return;
        assign(target, value);
        found = true;
    };
    visit_monster_fields(static_cast<MonsterFields&>(*this), write);
    visit_ranch_fields(static_cast<RanchFields&>(*this), write);
    return found;
}

// Assigns whole base parts from fresh ones, so the member initializers in the structs are the one
// source of defaults and a new field is covered without a change here.
void GameState::reset_saved_fields() {
    static_cast<MonsterFields&>(*this) = MonsterFields{};
    static_cast<RanchFields&>(*this) = RanchFields{};
}

// Reads from freshly built structs, the same defaults reset_saved_fields uses, and touches no
// career, which is why it can be static.
Variant GameState::new_career_value(std::string_view key) {
    const MonsterFields monster;
    const RanchFields ranch;
    Variant out;
    auto read = [&](std::string_view name, const auto& value) {
        if (name == key) out = Variant(value);
    };
    visit_monster_fields(monster, read);
    visit_ranch_fields(ranch, read);
    return out;
}

// ---- record ----

Dictionary GameState::new_monster_record(const std::string& id, const std::string& origin_tag) {
    // Being rare changes four things: finish luck 0.35 instead of 0.0, an immortal boost of 0.012,
    // the kind "limited", and an edition number from 1 to 50 instead of 0. The kind matters later,
    // because is_collectible makes retire_monster refuse such a monster.
    const bool rare = contains(Species::RARE, id);
    const std::string uid = new_individual_id();
    const Dictionary ivs = Genetics::roll_ivs();
    // This draw and the edition draw below both take from engine::rng(), so changing their order
    // changes what a given generator state produces.
    const std::string finish_id = Genetics::roll_finish(engine::rng(), rare ? RARE_FINISH_LUCK : 0.0);
    const std::string rhythm_id = Genetics::roll_rhythm();
    const std::string kind = rare ? "limited" : "standard";
    const int64_t nat = roll_natural_lifespan(id);
    const std::string immortal = roll_immortal_kind(rare ? RARE_IMMORTAL_BOOST : 0.0);
    const int64_t edition = kind == "limited" ? engine::rng().randi_range(1, RARE_EDITION_SIZE) : 0;
    const std::string finish_label = Genetics::finish_info(finish_id).get("label").to_string();

    Dictionary rec;
    rec.set("species", id);
    rec.set("nickname", "");
    rec.set("stats", Genetics::species_base_stats(id));
    rec.set("age_weeks", 0);
    // The life span and its base start at the same drawn value, with the bonus counted separately
    // from 0.
    rec.set("lifespan_weeks", nat);
    rec.set("lifespan_base_days", nat);
    rec.set("lifespan_bonus_days", 0);
    rec.set("immortal_kind", immortal);
    rec.set("rank", 0);
    rec.set("rank_wins", 0);
    rec.set("fear", 20.0);
    rec.set("spoil", 20.0);
    rec.set("fatigue", 0.0);
    rec.set("stress", 10.0);
    rec.set("strain", 0.0);
    rec.set("momentum", 0);
    rec.set("peak_left", 0);
    rec.set("form", 0.0);
    rec.set("fame", 0);
    rec.set("nature", species_nature(id));
    rec.set("battles_won", 0);
    rec.set("battles_lost", 0);
    rec.set("discgolf_wins", 0);
    rec.set("learned_moves", Dictionary());
    rec.set("move_uses", Dictionary());
    rec.set("specials", Array());
    rec.set("trophies", Array());
    rec.set("provenance", Array{Variant(provenance_row(
                              "BORN", fmt::format("Registered at Tobin's Arena ({})", finish_label)))});
    rec.set("genetics_iv", ivs);
    rec.set("finish", finish_id);
    rec.set("rhythm", rhythm_id);
    rec.set("origin", origin_tag);
    rec.set("generation", 0);
    rec.set("sub_lineage", "");
    rec.set("parents", Array());
    rec.set("edition_number", edition);
    rec.set("edition_max", kind == "limited" ? RARE_EDITION_SIZE : 0);
    rec.set("dna_hash", "");
    rec.set("scold_count", 0);
    rec.set("praise_count", 0);
    rec.set("last_scold_week", -99);
    rec.set("pending_feed", false);
    rec.set("pending_stage", "");
    rec.set("pending_promotion", "");
    rec.set("pending_farewell", false);
    rec.set("retired", true);  // ready for the pasture; whoever makes it active clears it
    rec.set("individual_id", uid);
    rec.set("collection_kind", kind);
    rec.set("drink_perk", Dictionary());
    rec.set("house_treat", Dictionary());
    // The hash is computed from the whole record, so this stays last. A field set after it would
    // not be there when the hash is taken. The empty value set earlier only holds the key until
    // now.
    rec.set("dna_hash", Genetics::compute_dna_hash(rec));
    return rec;
}

// Fills gaps and wrong container types and keeps usable values, so it can run again on a record
// already repaired. A record without a species is left exactly as it is, without even an id.
void GameState::ensure_record_genetics(Dictionary& rec) {
    if (rec.empty() || is_blank(rec, "species")) return;
    const std::string species_id = text_of(rec, "species");
    // The id must exist before the steps below, because the IVs and the rhythm are derived from
    // it.
    if (is_blank(rec, "individual_id")) rec.set("individual_id", new_individual_id());
    const std::string uid = text_of(rec, "individual_id");

    // Missing IVs are derived from the id and the species instead of being drawn, so the same
    // monster gets the same IVs however often an unsaved repair is repeated.
    const Variant* ivs = rec.find("genetics_iv");
    if (ivs == nullptr || !ivs->is_dictionary() || ivs->as_dictionary().empty())
        rec.set("genetics_iv", Genetics::deterministic_ivs(uid + "|" + species_id));
    if (is_blank(rec, "finish")) rec.set("finish", "classic");
    if (is_blank(rec, "rhythm")) {
        // A generator of its own, seeded from the id, gives a repeatable rhythm and leaves the
        // game's shared random sequence untouched.
        engine::Rng seeded(engine::text_hash(uid + "|rhy"));
        rec.set("rhythm", Genetics::roll_rhythm(seeded));
    }
    if (is_blank(rec, "origin")) rec.set("origin", "adopted");
    if (!rec.has("generation")) rec.set("generation", 0);
    if (!rec.has("sub_lineage")) rec.set("sub_lineage", "");
    // The type test covers both a missing key and a value of another type, so later code can treat
    // these three as arrays.
    for (const char* key : {"parents", "specials", "trophies"})
        if (!rec.get(key).is_array()) rec.set(key, Array());
    if (!rec.get("move_uses").is_dictionary()) rec.set("move_uses", Dictionary());
    // A record without history gets one starting row. Its date is the day of the repair, not the
    // monster's birth.
    const Variant* history = rec.find("provenance");
    if (history == nullptr || !history->is_array() || history->as_array().empty())
        rec.set("provenance", Array{Variant(provenance_row("REGISTERED", "Recorded on the Ranch Ledger"))});

    // Looks only at whether the key exists. Unlike the is_blank tests above, it leaves a present
    // null or empty value as it is.
    auto fill = [&rec](const char* key, Variant value) {
        if (!rec.has(key)) rec.set(key, std::move(value));
    };
    fill("strain", 0.0);
    fill("momentum", 0);
    fill("peak_left", 0);
    fill("form", 0.0);
    // A record from before fame was kept gets a value worked out from its wins and belt, with
    // either one counting as 0 when absent.
    fill("fame", default_fame(rec.get("battles_won", 0).to_int(), rec.get("rank", 0).to_int()));
    fill("battles_lost", 0);
    fill("discgolf_wins", 0);
    fill("nickname", "");
    fill("edition_number", 0);
    fill("edition_max", 0);
    // Runs after the other gaps are filled, so the hash sees the completed record. A hash already
    // present is kept, not recomputed.
    if (is_blank(rec, "dna_hash")) rec.set("dna_hash", Genetics::compute_dna_hash(rec));
}

void GameState::ensure_genetics() {
    if (!species.empty()) {
        // The identity comes first, so that the IVs and the DNA hash derived below belong to this monster.
        if (individual_id.empty()) individual_id = new_individual_id();
        // The active monster is repaired through a record so that it follows the same rules as
        // pasture rows.
        Dictionary rec = monster_snapshot();
        ensure_record_genetics(rec);
        // Copying back these keys is enough: a snapshot holds all 50 fields, so the steps that
        // only fill missing keys cannot have changed the others. A repair step that alters another
        // field needs its key added here.
        for (const char* key :
             {"genetics_iv", "finish", "rhythm", "origin", "generation", "sub_lineage", "parents", "specials",
              "move_uses", "trophies", "provenance", "dna_hash", "fame", "nickname"})
            set_field(key, rec.get(key));
    }
    // Rows are repaired in place. One that is not a Dictionary is skipped and stays where it is.
    for (Variant& row : retired_monsters)
        if (row.is_dictionary()) ensure_record_genetics(row.as_dictionary());
    if (!active_monster_backup.empty()) ensure_record_genetics(active_monster_backup);
}

void GameState::record_provenance(const std::string& event_code, const std::string& note) {
    provenance.push_back(provenance_row(event_code, note));
    // Drops rows from the front, the oldest first. With 37 rows one goes; if a loaded history had
    // 40, the next append makes 41 and five go.
    if (static_cast<int64_t>(provenance.size()) > PROVENANCE_LIMIT)
        provenance.erase(provenance.begin(), provenance.end() - PROVENANCE_LIMIT);
}

// An id outside the catalogue changes nothing and does not save.
void GameState::adopt(const std::string& id) {
    if (!Species::is_valid(id)) return;
    restore_monster(new_monster_record(id, "adopted"));
    // New records carry retired as true and restore_monster copies that, so the flag can be
    // cleared only after the restore.
    retired = false;
    // Ageing counts from today. With an older clock_day the next sync would charge the new monster
    // for days before it arrived.
    clock_day = local_day();
    resting_since = 0;
    save_game();
}

// The empty species is what marks the slot as free for the other methods. Of the ranch-wide fields
// only resting_since is reset, since a nap belongs to the monster. Passing persist as false lets a
// caller put this and further changes into one save.
void GameState::clear_monster(bool persist) {
    const MonsterFields fresh;
    reset_optional_record_fields(*this);
    stats = default_stats();
    fatigue = fresh.fatigue;
    rank = 0;
    rank_wins = 0;
    pending_battle = {};
    pending_promotion.clear();
    fear = fresh.fear;
    spoil = fresh.spoil;
    battles_won = 0;
    species.clear();
    individual_id.clear();
    collection_kind = fresh.collection_kind;
    age_weeks = 0;
    lifespan_weeks = fresh.lifespan_weeks;
    retired = false;
    learned_moves = {};
    pending_stage.clear();
    pending_farewell = false;
    resting_since = 0;
    if (persist) save_game();
}

// In the pasture view or with an empty slot it returns before the save, so a caller that changed
// something else must save by itself.
void GameState::activity_done() {
    if (retired || species.empty()) return;
    if (!is_immortal()) {
        // An activity costs at most two days of life, and never the last one.
        if (fatigue >= 80.0) lifespan_weeks = std::max(age_weeks + 1, lifespan_weeks - 1);
        if (stress >= 80.0) lifespan_weeks = std::max(age_weeks + 1, lifespan_weeks - 1);
        if (age_weeks >= lifespan_weeks) pending_farewell = true;
    }
    save_game();
}

std::string GameState::new_individual_id() {
    std::string id = engine::random_hex(16);
    // 16 random bytes make 32 hex digits, so any other length means that the source failed.
    if (id.size() == 32) return id;
    // No secure source answered: an id that is still unique on this machine beats an empty one, which
    // would make the monster impossible to tell apart in the pasture.
    static uint64_t fallback_serial = 0;
    // The serial keeps two ids apart when they are made within the same millisecond. The digest is
    // cut to 32 digits to match the length of a normal id.
    const engine::Clock& now = engine::clock();
    return engine::sha256_hex(
               fmt::format("{}|{}|{}", now.unix_time(), now.msec_since_start(), ++fallback_serial))
        .substr(0, 32);
}

// Writes fields still at their defaults too, so a record made here lacks none of the keys that
// restore_monster looks for. The retired flag is copied as it stands.
Dictionary GameState::monster_snapshot() const {
    Dictionary rec;
    visit_monster_fields(static_cast<const MonsterFields&>(*this),
                         [&rec](std::string_view key, const auto& value) { rec.set(key, Variant(value)); });
    return rec;
}

void GameState::restore_monster(const Dictionary& record) {
    // Must come before the overlay: it gives optional fields their defaults, and the record then
    // overwrites those it has.
    reset_optional_record_fields(*this);
    visit_monster_fields(static_cast<MonsterFields&>(*this), [&record](std::string_view key, auto& target) {
        using T = std::decay_t<decltype(target)>;
        const Variant* value = record.find(key);
        // A missing key or a wrong container leaves the field as it stands, which for the optional
        // fields is the default just set.
        if (value == nullptr || has_wrong_container<T>(*value)) return;
        assign(target, *value);
    });
    // Fills what the record lacked, now that species and id are loaded. It also repairs the
    // pasture rows and the backup, not just this monster.
    ensure_genetics();
    // The fight, the cup and the nap belonged to whichever monster held the slot before and must
    // not pass to the next one.
    pending_battle = {};
    cup = {};
    resting_since = 0;
}

// The index holds only until retired_monsters is changed, so use it before adding or erasing rows.
int64_t GameState::pasture_row_of(const std::string& id) const {
    if (id.empty()) return -1;
    for (size_t i = 0; i < retired_monsters.size(); ++i) {
        const Variant& row = retired_monsters[i];
        if (row.is_dictionary() && text_of(row.as_dictionary(), "individual_id") == id)
            return static_cast<int64_t>(i);
    }
    return -1;
}

void GameState::store_pasture(const Dictionary& record) {
    // Works on a copy, so the caller's record keeps its own retired flag. Replacing a row keeps
    // its position in the pasture; a new one goes to the end.
    Dictionary copy = record;
    copy.set("retired", true);
    // An empty id matches nothing: two monsters without ids must not overwrite each other.
    const int64_t row = pasture_row_of(text_of(copy, "individual_id"));
    if (row >= 0) {
        retired_monsters[static_cast<size_t>(row)] = std::move(copy);
    } else {
        retired_monsters.push_back(std::move(copy));
    }
}

// A nickname of nothing but whitespace counts as none. The fixed name is reached when the slot is
// empty or the species is not in the catalogue.
std::string GameState::monster_display_name() const {
    const std::string name = trimmed(nickname);
    if (!name.empty()) return name;
    if (Species::is_valid(species)) return Species::display_name(species);
    return "The Haunt";
}

// Coppershade needs belt 3 on the monster in the slot or in a pasture row, or the stored flag.
// Postlurk needs one pasture row or its flag. Any other id answers false, even one listed as rare.
bool GameState::rare_unlocked(std::string_view id) const {
    if (id == "coppershade") {
        if (rank >= COPPERSHADE_RANK || story_flags.get("coppershade_unlocked").to_bool()) return true;
        for (const Variant& row : retired_monsters)
            if (row.as_dictionary().get("rank", 0).to_int() >= COPPERSHADE_RANK) return true;
        return false;
    }
    if (id == "postlurk") return !retired_monsters.empty() || story_flags.get("postlurk_unlocked").to_bool();
    return false;
}

void GameState::unlock_rank_species() {
    // Stores the feat as a flag, so it still counts once the monster that earned it has left the
    // ranch.
    if (rare_unlocked("coppershade")) story_flags.set("coppershade_unlocked", true);
    // The mark only rises: with a stored best of 4, a monster at belt 2 leaves it at 4.
    if (rank > story_flags.get("best_belt", 0).to_int()) story_flags.set("best_belt", rank);
}

// ---- back pasture ----

bool GameState::is_collectible() const {
    return collection_kind == "limited" || collection_kind == "unique";
}

void GameState::move_to_pasture() {
    // A monster whose farewell is due cannot be moved to the pasture.
    if (retired || species.empty() || pending_farewell) return;
    // bring_back_from_pasture finds the row by this id, so a monster filed without one could not
    // be fetched again.
    if (individual_id.empty()) individual_id = new_individual_id();
    // The slot is not emptied: its fields go on showing the monster, now as a view of its pasture
    // row.
    retired = true;
    store_pasture(monster_snapshot());
    save_game();
}

// Nothing is filed in the pasture, and clear_monster saves by default, so the loss is written at
// once.
void GameState::retire_monster() {
    if (retired || species.empty() || is_collectible()) return;
    clear_monster();
}

void GameState::bring_back_from_pasture() {
    if (!retired) return;
    const int64_t row = pasture_row_of(individual_id);
    if (row < 0) return;
    // Copied before the erase destroys the row. The row has to go, or the monster would be both in
    // the slot and in the pasture.
    const Dictionary copy = retired_monsters[static_cast<size_t>(row)].as_dictionary();
    retired_monsters.erase(retired_monsters.begin() + row);
    // During a visit the displaced monster waits in the backup. The visitor now takes the slot for
    // good, so the waiting one is filed in the pasture instead of being lost.
    if (!active_monster_backup.empty()) {
        store_pasture(active_monster_backup);
        active_monster_backup = {};
    }
    restore_monster(copy);
    // The pasture row carried retired as true, so this has to follow the restore.
    retired = false;
    clock_day = local_day();  // the days spent in the pasture do not count
    save_game();
}

void GameState::visit_companion(int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(retired_monsters.size())) return;
    const Variant row = retired_monsters[static_cast<size_t>(index)];
    if (!row.is_dictionary()) return;
    // Going from one companion straight to another leaves the backup alone, because retired is
    // already true. Otherwise the first visitor would overwrite the real active monster.
    if (!retired && !species.empty()) active_monster_backup = monster_snapshot();
    restore_monster(row.as_dictionary());
    retired = true;
    save_game();
}

void GameState::return_to_active() {
    if (active_monster_backup.empty()) return;
    // Taken out and emptied before the restore, so that the save below records no waiting monster.
    // An empty backup is the sign that there is none to return to.
    const Dictionary backup = std::move(active_monster_backup);
    active_monster_backup = {};
    restore_monster(backup);
    retired = false;
    save_game();
}

}  // namespace vostrel
