// GameState: the one career of the run. It holds the active monster (spread over fields named after the
// keys of a MonsterRecord), the ranch-wide belongings and calendar, the Back Pasture, and the hand-over
// fields through which one scene tells the next what to do. Every career operation that changes something
// ends by writing the whole save file; the operations that only serve others leave the save to their caller.
//
// Index of sections:
//   ---- fields ----           the 50 monster fields, the 23 saved ranch-wide fields, the hand-over fields
//   ---- life ----             construction, start() and the 30-second career clock
//   ---- record ----           the monster record: factory, repair, snapshot and restore, adopt and clear
//   ---- save file ----        save_game / load_game (ranch_save.cpp)
//   ---- calendar ----         sync_clock, stages, ages, life spans (calendar.cpp)
//   ---- back pasture ----     moves between the active slot and the pasture
//   ---- training ----         drills, loyalty, foolery, battle specials (training.cpp)
//   ---- care ----             feeding, naps, discipline, ranch events, mail, free time, words (care.cpp)
//   ---- school ----           a school week and what blocks a technique (school.cpp)
//   ---- shops ----            discs, supplies, drinks, the house treat, cards, upgrades (shops.cpp)
//   ---- daily board ----      the day's cards and disc rounds, the won marks (battles.cpp)
//   ---- battle profiles ----  the fighter numbers of the monster and its opponents (battles.cpp)
//   ---- battles and cups ---- belts, entering cards, cup rounds, bookings, unlocks (battles.cpp)
//   ---- market ----           buying, selling, trading, listings, bids, fusion (market.cpp)
//
// One process per save path: two processes on one save overwrite each other's changes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/config_file.hpp"
#include "engine/core/object.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/variant.hpp"
#include "game/career/action_result.hpp"
#include "game/career/care.hpp"
#include "game/career/training.hpp"

namespace engine {
class SceneTree;
class Timer;
}  // namespace engine

namespace vostrel {

constexpr double STAT_CAP = 9999.0;
constexpr double STAT_FLOOR = 1.0;
// Grade letters; the size less one is the top belt for promotions.
inline constexpr std::array<std::string_view, 6> RANKS = {"E", "D", "C", "B", "A", "S"};
constexpr int64_t PROVENANCE_LIMIT = 36;
constexpr double CAREER_CLOCK_SECONDS = 30.0;

// The keys of a MonsterRecord, in record order; also the names of GameState's monster fields.
// clang-format off
inline constexpr std::array<std::string_view, 50> MONSTER_FIELDS = {
    "species", "nickname", "stats", "age_weeks", "lifespan_weeks",
    "lifespan_base_days", "lifespan_bonus_days", "immortal_kind", "rank", "rank_wins",
    "fear", "spoil", "fatigue", "stress", "strain",
    "momentum", "peak_left", "form", "fame", "nature",
    "battles_won", "battles_lost", "discgolf_wins", "learned_moves", "move_uses",
    "specials", "trophies", "provenance", "genetics_iv", "finish",
    "rhythm", "origin", "generation", "sub_lineage", "parents",
    "edition_number", "edition_max", "dna_hash", "scold_count", "praise_count",
    "last_scold_week", "pending_feed", "pending_stage", "pending_promotion", "pending_farewell",
    "retired", "individual_id", "collection_kind", "drink_perk", "house_treat"};
// clang-format on

// The names of the saved ranch-wide fields, in declaration order.
// clang-format off
inline constexpr std::array<std::string_view, 23> RANCH_FIELDS = {
    "money", "year", "month", "week",
    "barn_level", "house_level", "item_stock", "card_stock",
    "drink_stock", "discs_owned", "story_flags", "exchange_purchased_ids",
    "exchange_bids", "player_listings", "exchange_activity", "retired_monsters",
    "active_monster_backup", "removed_monsters", "pending_mail", "train_hard",
    "clock_day", "resting_since", "board_won"};
// clang-format on

// The six stats at the values of a career without a monster.
engine::Dictionary default_stats();
// The starting nature of a new monster of that species; 0.0 for an id not listed.
double species_nature(std::string_view species);

// ---- fields ----

// The active monster. Ages and life spans count days despite the names.
struct MonsterFields {
    std::string species;  // "" when the ranch has no monster
    std::string nickname;
    engine::Dictionary stats = default_stats();
    int64_t age_weeks = 0;
    int64_t lifespan_weeks = 1825;  // the age at which the farewell falls due
    int64_t lifespan_base_days = 1825;
    int64_t lifespan_bonus_days = 0;
    std::string immortal_kind;
    int64_t rank = 0;  // belt 0 (White) to 5 (Black)
    int64_t rank_wins = 0;
    double fear = 20.0;
    double spoil = 20.0;
    double fatigue = 0.0;
    double stress = 10.0;
    double strain = 0.0;
    int64_t momentum = 0;
    int64_t peak_left = 0;
    double form = 0.0;
    int64_t fame = 0;
    double nature = 0.0;
    int64_t battles_won = 0;
    int64_t battles_lost = 0;
    int64_t discgolf_wins = 0;
    engine::Dictionary learned_moves;  // range 1..4 to a school technique
    engine::Dictionary move_uses;
    engine::Array specials;
    engine::Array trophies;
    engine::Array provenance;  // {date, event, note} rows, newest last
    engine::Dictionary genetics_iv;
    std::string finish = "classic";
    std::string rhythm = "steady";
    std::string origin = "adopted";
    int64_t generation = 0;
    std::string sub_lineage;
    engine::Array parents;
    int64_t edition_number = 0;
    int64_t edition_max = 0;
    std::string dna_hash;
    int64_t scold_count = 0;
    int64_t praise_count = 0;
    int64_t last_scold_week = -99;
    bool pending_feed = false;
    std::string pending_stage;
    std::string pending_promotion;
    bool pending_farewell = false;
    // The active fields show a Back Pasture monster (moved there or visited). Career actions that would
    // change only these fields refuse while it is set: the pasture row, not the fields, is the monster.
    bool retired = false;
    std::string individual_id;  // 32 lower-case hex digits
    std::string collection_kind = "standard";
    engine::Dictionary drink_perk;
    engine::Dictionary house_treat;
};

// Saved with the career, not part of the monster.
struct RanchFields {
    int64_t money = 500;
    int64_t year = 1;
    int64_t month = 4;
    int64_t week = 1;
    int64_t barn_level = 1;
    int64_t house_level = 1;
    engine::Dictionary item_stock;
    engine::Dictionary card_stock;
    engine::Dictionary drink_stock;
    engine::Array discs_owned = {engine::Variant("mid")};
    engine::Dictionary story_flags;
    engine::Dictionary exchange_purchased_ids;
    engine::Dictionary exchange_bids;
    engine::Array player_listings;
    engine::Array exchange_activity;
    engine::Array retired_monsters;            // the Back Pasture: MonsterRecords with "retired" true
    engine::Dictionary active_monster_backup;  // the active monster while a pasture monster visits
    engine::Array removed_monsters;            // {source, monster} rows of species taken out of the game
    bool pending_mail = false;
    bool train_hard = false;
    int64_t clock_day = -1;     // day number of the last ageing step, -1 when none
    int64_t resting_since = 0;  // unix time the running nap began, 0 when none
    engine::Dictionary board_won;
};

// Set by the leaving scene and read by the entered one; never saved.
struct HandOverFields {
    engine::Dictionary pending_battle;
    engine::Dictionary cup;
    bool from_ranch = false;
    engine::Dictionary pending_discgolf;
    std::string town_enter;
    bool ghost_return_exchange = false;
    bool ranch_open_exchange = false;
};

class GameState : public engine::Object, public MonsterFields, public RanchFields, public HandOverFields {
public:
    // ---- life ----

    // Picks the save path from the environment; loads nothing. The developer tools stop here.
    GameState();
    ~GameState() override;

    // Enters the running game, once: loads the save, syncs the calendar, starts the 30-second career clock on
    // the tree and adopts a developer career when one is switched on and the ranch has no monster.
    void start(engine::SceneTree& tree);
    bool is_started() const { return started_; }

    const std::string& save_path() const { return save_path_; }

    // A saved field by name (a deep copy); null for a name that is not one of the 73 saved fields.
    engine::Variant field(std::string_view key) const;
    // Sets a saved field, converting the value to the field's type as the loader does (a container of the
    // wrong type gives an empty one); false for an unknown name.
    bool set_field(std::string_view key, const engine::Variant& value);
    // Every saved field back to the value of a new career; hand-over fields are left alone.
    void reset_saved_fields();
    // The value a saved field has in a new career; null for a name that is not a saved field.
    static engine::Variant new_career_value(std::string_view key);

    // ---- record ----

    // A new monster of that species, placed nowhere and not saved; its "retired" is true.
    engine::Dictionary new_monster_record(const std::string& id, const std::string& origin_tag = "market");
    // Brings an old or foreign record up to the current shape in place; no save.
    void ensure_record_genetics(engine::Dictionary& rec);
    // Repairs the active monster, every pasture row and the backup; no save.
    void ensure_genetics();
    // Appends a history row to the active monster, keeping the newest 36; no save.
    void record_provenance(const std::string& event_code, const std::string& note);
    // Makes a new record of a catalogue species the active monster and saves. Overwrites whatever monster
    // was active: callers adopt into an empty slot, except the tools, which start fresh on purpose.
    void adopt(const std::string& id);
    // Empties the monster slot (the pasture keeps its rows); saves when persist.
    void clear_monster(bool persist = true);
    // The end of every activity: overwork shortens a mortal life, the farewell check, the save.
    // Inert in the pasture view and with no monster.
    void activity_done();
    // 32 lower-case hex digits of secure random bytes.
    virtual std::string new_individual_id();
    // The active fields as a MonsterRecord, deep-copied.
    engine::Dictionary monster_snapshot() const;
    // Loads a record into the active fields (clearing a pending fight, a running cup and a nap); no save.
    void restore_monster(const engine::Dictionary& record);
    // Files a copy of the record into the pasture with "retired" true, replacing the row of the same id;
    // a record without an id is appended. No save.
    void store_pasture(const engine::Dictionary& record);
    std::string monster_display_name() const;
    // Whether a rare species' feat is done.
    bool rare_unlocked(std::string_view id) const;
    // Keeps the belt flags of story_flags up to date; no save.
    void unlock_rank_species();

    // ---- save file ----

    // Writes every saved field to the save path at once (atomically); false, with a warning, when the file
    // could not be written or may not be replaced this run. The career stays in memory either way.
    bool save_game();
    // Reads the save: defaults for what it lacks, clamps and cleaning, safe values for damaged ones (the
    // file as it was kept beside it first), migrations of older versions with their backups. MISSING and
    // CORRUPT change nothing; a corrupt file is first moved aside. A file of a newer version is read as far
    // as it goes and never saved over.
    engine::ConfigStatus load_game();
    // Why save_game refuses this run; NONE when it writes.
    enum class SaveBlock { NONE, UNREADABLE, NEWER_VERSION, NO_REPAIR_BACKUP };
    SaveBlock save_block() const { return save_block_; }
    // The save path chosen from VOSTREL_SAVE and the developer career switches.
    static std::string pick_save_path();
    // Archives the monsters of species taken out of the game; true when it moved any.
    bool remove_unavailable_monsters();

    // ---- calendar ----

    // Year, month and week from the local date; ages the active monster by the whole local days since the
    // last step, raising the feeding, stage and farewell flags; saves when it changed the day count.
    void sync_clock();
    int64_t week_index() const;
    static int64_t now_unix();
    // The day number of the local date.
    static int64_t local_day();
    // "Wednesday, September 16".
    static std::string date_text();
    std::string stage() const;
    std::string stage_label() const;
    double stage_gain_mult() const;
    std::string age_text() const;
    static std::string age_text_for(int64_t days);
    // A natural life in days for a new monster (one draw).
    static int64_t roll_natural_lifespan(std::string_view species_id);
    // An immortal kind or "" (VOSTREL_IMMORTAL forces one without a draw).
    static std::string roll_immortal_kind(double rare_boost = 0.0);
    bool is_immortal() const;
    // {name, caveat} of the active monster's kind; {} for a mortal.
    engine::Dictionary immortal_info() const;
    // Adds life earned by care, capped at the natural life; answers the days added. The caller saves.
    int64_t earn_longevity_days(int64_t days);
    std::string longevity_summary() const;
    // Runs activity_done and nothing else; it moves no calendar.
    void advance_week();

    // ---- back pasture ----

    bool is_collectible() const;
    void move_to_pasture();
    // Parts with the active monster for good ("Trash"); refused for collectibles and in the pasture view.
    void retire_monster();
    void bring_back_from_pasture();
    void visit_companion(int64_t index);
    void return_to_active();

    // ---- training ----

    // One drill of a stat key: outcome, stat changes, condition, Peak Form, life days and specials, saved
    // once. Refused, changing nothing, in the pasture view, without a monster and for a name that is no stat.
    DrillResult train(const std::string& stat_name, bool hard = false, double spark_bonus = 1.0);
    // Adds delta to one of the six stats, clamped to 1..9999; any other name changes nothing. No save.
    StatChange apply_stat(std::string_view stat_name, double delta);
    static std::string stat_text(double value) { return vostrel::stat_text(value); }
    int64_t loyalty() const;
    // The chance that an order is ignored in battle; VOSTREL_FOOLERY forces it.
    double foolery_chance() const;
    // Awakens the first special not owned whose condition holds (at most one) and answers its id, or "".
    // battle_meta may hold comeback_win and ko_loss. No save.
    std::string check_special_unlocks(const engine::Dictionary& battle_meta = {});

    // ---- care ----

    // {likes, hates} of the active species.
    engine::Dictionary taste() const;
    static std::string food_display_name(std::string_view food_id);
    // {ok, line[, mood]}.
    ActionResult feed(const std::string& food_name);
    bool is_resting() const;
    int64_t rest_seconds() const;
    void rest_begin();
    NapPreview rest_preview() const;
    // Ends the nap and saves, whatever it gave.
    NapResult rest_end();
    // The instant rest: answers the full fatigue relief of the house level (0 when refused).
    int64_t rest();
    void praise(bool for_great);
    void scold(bool for_cheat);
    void neutral_response();
    // {id, line}, or {} when nothing happened.
    engine::Dictionary weekly_event();
    // A remark on the monster's condition at most every 600 s, or "".
    std::string condition_line();
    // {ok, line}.
    ActionResult open_mail();
    // {ok, line, extra}.
    ActionResult free_time();
    std::string mood_word() const;
    std::string nature_word() const;
    std::string bond_word() const;

    // ---- school ----

    // Why the technique of range r cannot be learned now; "" when it can.
    std::string school_block(int64_t range) const;
    // Refused: {ok false, line}. Held: {ok true, learned, move, range, graduated}.
    ActionResult school_week(int64_t target = 0);

    // ---- shops ----

    bool owns_disc(std::string_view id) const;
    ActionResult buy_disc(const std::string& id);
    static engine::Dictionary item_info(std::string_view id);
    int64_t item_count(std::string_view id) const;
    ActionResult buy_item(const std::string& id, int64_t quantity = 1);
    // Why the item cannot be given now; "" when it can.
    std::string item_block(std::string_view id) const;
    // Gives one to the monster in the active slot (a visitor's pasture row follows).
    ActionResult use_item(const std::string& id);
    std::string drink_block(std::string_view id, bool check_money = true) const;
    ActionResult buy_drink(const std::string& id);
    int64_t drink_count(std::string_view id) const;
    std::string drink_package_block(std::string_view id, int64_t quantity) const;
    ActionResult buy_drink_package(const std::string& id, int64_t quantity);
    std::string stored_drink_block(std::string_view id) const;
    ActionResult use_stored_drink(const std::string& id);
    // The DrinkPerk in force for the active monster this week, or {}.
    engine::Dictionary battle_perk() const;
    int64_t house_month() const;
    bool house_cheer_active() const;
    ActionResult claim_house_treat(const std::string& guest, int64_t visit_month, int64_t visit_week);
    int64_t card_count(std::string_view id) const;
    // {ok, message}.
    ActionResult buy_monster_card(const std::string& id);
    int64_t barn_upgrade_cost() const;
    int64_t house_upgrade_cost() const;
    bool upgrade_barn();
    bool upgrade_house();

    // ---- daily board ----

    // The board of that CalendarDate (today's for {}) for the monster's belt.
    engine::Array daily_battle_cards(const engine::Dictionary& date = {}) const;
    engine::Array daily_disc_events(const engine::Dictionary& date = {}) const;
    static std::string board_key(const engine::Dictionary& card);
    bool board_card_won(const engine::Dictionary& card) const;
    // Remembers a won card (the win bookings call it); the caller saves.
    void mark_board_won(const engine::Dictionary& card);
    // The week-based schedule for the monster's belt.
    engine::Array battle_cards_for(int64_t y, int64_t m, int64_t w) const;
    engine::Array battle_cards() const;
    engine::Array disc_events_for(int64_t y, int64_t m, int64_t w) const;
    bool tournament_week() const;

    // ---- battle profiles ----

    static engine::Dictionary profile_for_record(const engine::Dictionary& rec);
    // The active monster's profile for a fight: its numbers, then the drink perk, the house cheer and the
    // caveat of its immortal kind.
    engine::Dictionary battle_profile() const;
    static engine::Dictionary foe_profile(const engine::Dictionary& card);
    // The plain numbers of the active monster (no perk, cheer or caveat), for the status view.
    double battle_hp() const;
    double battle_damage_scale() const;
    double battle_guard_scale() const;
    double battle_hit_bonus() const;
    double battle_guts_rate() const;

    // ---- battles and cups ----

    // The label of a belt; the monster's own for a negative level.
    std::string belt_label(int64_t level = -1) const;
    std::string belt_color() const;
    std::string rank_label() const;
    // Sets the fight to come; a prize or official card opens a four-entrant cup. Ignored in the pasture view.
    void enter_battle(const engine::Dictionary& card);
    bool cup_active() const;
    // Points pending_battle at the player's opponent of the current cup round.
    void cup_point_battle();
    // Books one round in memory: the player's pair by the result, the other pair by one draw. No save.
    void cup_round_done(bool player_won);
    int64_t cup_wins(int64_t idx) const;
    int64_t cup_placement() const;
    // The reward line of a card: its disc with the gold it pays when owned, or the whetstone; "" for none.
    static std::string tournament_reward_text(const engine::Dictionary& card);
    // Closes the cup after its third round: the purse, reward, belt and trophy of a win, fatigue either way;
    // one save.
    void cup_finish();
    // Books a fight outside a cup (an online match has no card); battle_meta may hold ko_loss and
    // comeback_win. A ghost spar books nothing. Ignored in the pasture view.
    void battle_finished(bool won, const engine::Dictionary& battle_meta = {});
    // Counts one landed use toward the move's mastery; the fight's booking saves it.
    void record_move_use(const std::string& move_id);
    // Pays a disc golf round by strokes under par and saves, the monster or not.
    void discgolf_finished(int64_t strokes, int64_t par, const engine::Dictionary& card);
    // The best belt any of the ranch's monsters has reached.
    int64_t best_belt() const;
    // Whether the market (and the species picker) offers the species now.
    bool market_unlocked(std::string_view id) const;
    // Whether the market's free rare of the species was taken.
    bool rare_claimed(std::string_view id) const;

    // ---- market ----

    // MarketEntry {where, index, record} of each monster the market could take: the active one (not while
    // a visit or a farewell holds the slot), then the Back Pasture's.
    engine::Array market_offerables() const;
    // A monster bought now could go straight into the active slot.
    bool can_take_home_now() const;
    // The gold the market pays for a monster; 0 when it does not buy it.
    int64_t market_value(const engine::Dictionary& record) const;
    // The transactions answer {ok, message}; a refusal changes nothing. home asks for the new monster in
    // the active slot instead of the Back Pasture.
    ActionResult market_buy(const std::string& id, bool home);
    ActionResult market_sell(const engine::Dictionary& entry);
    ActionResult market_trade(const engine::Dictionary& entry, const std::string& id, bool home);
    ActionResult exchange_buy_listing(const engine::Dictionary& listing, bool home);
    ActionResult exchange_place_bid(const engine::Dictionary& listing, int64_t bid_amount);
    // Also answers the child record under "child".
    ActionResult exchange_fuse_with_stud(const engine::Dictionary& my_entry,
                                         const engine::Dictionary& stud_listing, bool home);
    ActionResult exchange_list_player_monster(const engine::Dictionary& entry, int64_t ask_price,
                                              const std::string& mode = "sale");
    ActionResult exchange_cancel_listing(const std::string& listing_id);
    // Puts a row first in the activity log, keeping the newest 30; the caller saves.
    void record_exchange_activity(const std::string& kind, const std::string& monster_name,
                                  const std::string& species_id, int64_t price, const std::string& actor);

protected:
    // The file system under the save, so that tests can count writes and make them fail.
    virtual bool write_config(const engine::ConfigFile& file, const std::string& path);
    virtual bool copy_file_bytes(const std::string& from, const std::string& to);
    // Renames without replacing anything.
    virtual bool move_file(const std::string& from, const std::string& to);

private:
    // Reads the fields; each damaged value read adds a line to repairs.
    void apply_loaded(const engine::ConfigFile& file, int64_t version, std::vector<std::string>& repairs);
    // Takes safe values for the damaged numbers and flags of a MonsterRecord in place.
    void repair_record(engine::Dictionary& record, const std::string& where, bool pasture_row,
                       std::vector<std::string>& repairs);
    // Keeps the file as it was beside it before any save replaces it, then warns of each repair; blocks
    // the saves of the run when the file cannot be kept.
    void keep_before_repair(const std::vector<std::string>& repairs);
    void migrate(const engine::ConfigFile& file, int64_t version);
    void set_aside_unreadable();
    void write_backup_once(const engine::ConfigFile& file, std::string_view suffix, bool warn_on_failure);
    // The first pasture row with this id; -1 for none and for an empty id.
    int64_t pasture_row_of(const std::string& id) const;
    // Sets the drink's perk for the monster in the active slot and saves.
    void serve_drink(std::string_view id);
    bool owns_house_treat() const;
    // The active slot shows a Back Pasture monster, or there is none: care would be lost or has no one.
    bool has_no_active_monster() const { return retired || species.empty(); }
    // Ends a booking with activity_done, or a plain save where that would not save.
    void finish_booking();
    // Whether a MarketEntry still names a monster that is where it says.
    bool market_entry_current(const engine::Dictionary& entry) const;
    // The monster an entry names, as it is now.
    engine::Dictionary market_entry_record(const engine::Dictionary& entry) const;
    void market_take(const engine::Dictionary& entry);
    // Files a new monster in the active slot or the Back Pasture and answers it as filed.
    engine::Dictionary market_place(engine::Dictionary record, bool home);

    std::string save_path_;
    SaveBlock save_block_ = SaveBlock::NONE;
    bool started_ = false;
    engine::TimerHandle career_clock_;
    // Unix time of the last condition remark; none yet this run.
    std::optional<int64_t> last_remark_unix_;
};

}  // namespace vostrel
