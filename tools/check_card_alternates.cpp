// check_card_alternates: the card catalogue's 19 base cards and 6 alternate editions (ids, order, printed
// numbers, names, artwork), the cleaning of a stored binder, loading saves written before the binder or
// before the alternates existed, purchases of base and alternate cards side by side with the copy cap, and the
// card shop menu's rows, binder sleeves and artwork memory: at most the shown card's full artwork may stay
// in the loader's cache, none for an empty sleeve and none once the shop is gone. Every save fixture is
// written over the scratch save and loaded through the career, so the check needs no other file.
#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addons/vostrel_cards/card_preview.hpp"
#include "addons/vostrel_cards/card_shop_menu.hpp"
#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/app/application.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/format.hpp"
#include "engine/core/variant.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "game/career/game_state.hpp"
#include "tools/card_checks.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

// These three tables are the expected answers, written out here and not taken from Cards, so a
// change in the catalogue shows up as a failed check. They feed the catalogue, stock, purchase and
// shop checks in turn. Position matters in this one: index 0, "filament", must print as number 001
// and index 18, "ghost_armor", as 019, and the same index sets how many copies the original-only
// save fixture holds.
constexpr std::array<std::string_view, 19> BASE_LIST = {
    "filament", "bellwraith", "haunt",    "kettlewisp", "hare",  "sproingo",      "champ",
    "hatter",   "spectre",    "sasquatch", "chefghost", "golem", "purrbot",       "patchpaw",
    "cairn",    "door",       "haunted_armor", "lamp_spirit", "ghost_armor"};
// The position gives the printed number A01 to A06 and pairs each edition with the entry at the
// same index in ALTERNATE_BASES, so the two lists must be reordered together. The first entry is
// also the card the shop is expected to open on.
constexpr std::array<std::string_view, 6> ALTERNATE_LIST = {
    "door_pop_comic",   "lamp_spirit_rain_woodblock", "ghost_armor_stained_glass",
    "kettlewisp_porcelain", "filament_woodcut",       "sproingo_surreal"};
// The base card of each alternate, in the same order.
constexpr std::array<std::string_view, 6> ALTERNATE_BASES = {"door",       "lamp_spirit", "ghost_armor",
                                                             "kettlewisp", "filament",    "sproingo"};

// The lengths are template parameters, so lists of different sizes still compile and simply
// compare unequal.
template <size_t A, size_t B>
bool same_ids(const std::array<std::string_view, A>& a, const std::array<std::string_view, B>& b) {
    // The size test must stay first: this form of std::equal gets no end for the second range and
    // would read past `b` if `a` were longer.
    return A == B && std::equal(a.begin(), a.end(), b.begin());
}

// Through the error_code overload a path that cannot be examined gives false instead of an
// exception, so a missing artwork becomes a failed check and the run goes on.
bool file_exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

engine::Dictionary stock(std::initializer_list<engine::Dictionary::Entry> entries) {
    return engine::Dictionary(entries);
}

// Reads only the verdict of a purchase. The callers compare money and counts themselves, so a
// refusal that still charged or added a copy is caught too.
bool ok(const engine::Dictionary& answer) {
    return answer.get("ok").to_bool();
}

// The older save the loads start from; `card_stock` only when given.
bool write_fixture(const std::string& path, const engine::Variant* card_stock) {
    // Built from an empty file object, so nothing of the save that was at `path` before is carried
    // into the fixture.
    engine::ConfigFile file;
    file.set("ranch", "lifecycle_version", 3);
    file.set("ranch", "species", "filament");
    file.set("ranch", "individual_id", "alternate-card-regression");
    // The gold sums in check_saves_and_purchases start from this amount: six purchases at 75 leave
    // 1550, two more leave 1400.
    file.set("ranch", "money", 2000);
    file.set("ranch", "item_stock", stock({{"mint", 2}}));
    file.set("ranch", "year", 3);
    file.set("ranch", "month", 8);
    file.set("ranch", "week", 2);
    file.set("ranch", "stats", stock({{"life", 123.0}, {"power", 80.0}, {"skill", 73.0}, {"speed", 66.0},
                                       {"defense", 59.0}, {"smart", 91.0}}));
    // With a null `card_stock` the key is absent from the file, which is a different case from an
    // empty dictionary: it stands for a save made before there was a binder.
    if (card_stock != nullptr) file.set("ranch", "card_stock", *card_stock);
    return file.save(path);
}

void check_catalogue(CheckCounter& c) {
    c.check(same_ids(Cards::BASE_ORDER, BASE_LIST), "Original catalog order changed.");
    c.check(same_ids(Cards::ALTERNATE_ORDER, ALTERNATE_LIST), "Six approved alternate IDs/order are incorrect.");
    std::vector<std::string_view> order(BASE_LIST.begin(), BASE_LIST.end());
    order.insert(order.end(), ALTERNATE_LIST.begin(), ALTERNATE_LIST.end());
    // The size is compared before the contents, so std::equal finds 25 entries on both sides.
    c.check(Cards::ORDER.size() == 25 && std::equal(order.begin(), order.end(), Cards::ORDER.begin()),
            "Collection must contain 19 originals plus six distinct alternates.");
    std::vector<std::string_view> browse(ALTERNATE_LIST.begin(), ALTERNATE_LIST.end());
    // The same 25 ids as ORDER with the two blocks swapped: browsing starts at "door_pop_comic",
    // while the printed numbers still follow the separate base and alternate orders.
    browse.insert(browse.end(), BASE_LIST.begin(), BASE_LIST.end());
    c.check(std::equal(browse.begin(), browse.end(), Cards::BROWSE_ORDER.begin()),
            "Shop should present the new editions first without changing printed numbers.");
    // The gold and copy counts expected further down are worked out by hand from 75 and 99, so
    // this check failing explains many later failures.
    c.check(Cards::PRICE == 75 && Cards::COPY_LIMIT == 99, "Alternate integration changed price or copy limit.");

    for (size_t i = 0; i < BASE_LIST.size(); ++i) {
        const std::string id(BASE_LIST[i]);
        c.check(Cards::number(id) == engine::strf("%03d / 019", static_cast<int>(i + 1)),
                "Original printed number changed: " + id);
        c.check(!Cards::is_alternate(id) && Cards::base_id(id) == id, "Original card was treated as an alternate: " + id);
        c.check(Cards::alternate_style(id).empty(), "Original card received alternate rendering metadata: " + id);
    }
    for (size_t i = 0; i < ALTERNATE_LIST.size(); ++i) {
        const std::string id(ALTERNATE_LIST[i]);
        const std::string base(ALTERNATE_BASES[i]);
        c.check(Cards::is_alternate(id) && Cards::base_id(id) == base, "Alternate lost its monster identity: " + id);
        c.check(Cards::number(id) == engine::strf("A%02d / 006", static_cast<int>(i + 1)),
                "Alternate printed number is incorrect: " + id);
        c.check(Cards::title(id) == Cards::title(base), "Alternate changed its monster's name: " + id);
        c.check(!Cards::alternate_style(id).empty() && !Cards::note(id).empty() && !Cards::set_label(id).empty(),
                "Alternate is missing display metadata: " + id);
        c.check(Cards::portrait_path(id) == Cards::portrait_path(base),
                "Alternate fallback should resolve the existing monster portrait: " + id);
        // An alternate shares its base card's portrait as the fallback, but its artwork and
        // thumbnail must each have a path of their own. The path alone proves nothing, so it is
        // resolved and the file looked up on disk.
        c.check(Cards::art_path(id) != Cards::art_path(base) && file_exists(engine::resolve_asset(Cards::art_path(id))),
                "Missing independent alternate artwork: " + id);
        c.check(Cards::thumbnail_path(id) != Cards::thumbnail_path(base) &&
                    file_exists(engine::resolve_asset(Cards::thumbnail_path(id))),
                "Missing independent alternate thumbnail: " + id);
    }
    // The id starts with the real base id "door", so a lookup that only matched the beginning of
    // an id would wrongly accept it.
    c.check(!Cards::is_alternate("door_unapproved") && Cards::alternate_style("door_unapproved").empty(),
            "Unknown editions were accepted as alternate art.");
}

void check_stock_cleaning(CheckCounter& c) {
    // One entry per case: 120 copies are cut to 99, while 0 and -5 are dropped. The text "3", the
    // boolean and 1.5 are dropped and not converted, even though their ids are real. Two ids are
    // unknown. Three entries survive.
    const engine::Variant mixed(stock({{"door", 4},
                                       {"door_pop_comic", 2},
                                       {"lamp_spirit_rain_woodblock", 120},
                                       {"ghost_armor_stained_glass", 0},
                                       {"kettlewisp_porcelain", -5},
                                       {"filament_woodcut", "3"},
                                       {"sproingo_surreal", true},
                                       {"unknown", 8},
                                       {"door_unapproved", 2},
                                       {"haunt", 1.5}}));
    const engine::Variant before = mixed;
    c.check(Cards::clean_stock(mixed) ==
                stock({{"door", 4}, {"door_pop_comic", 2}, {"lamp_spirit_rain_woodblock", 99}}),
            "Mixed stock did not clamp counts/reject unknown or malformed entries.");
    c.check(mixed == before, "Stock cleaning mutated its input.");
    // A container of the wrong type, here an array or a null value, must give an empty binder.
    c.check(Cards::clean_stock(engine::Variant(engine::Array{engine::Variant(1)})).empty() &&
                Cards::clean_stock(engine::Variant()).empty(),
            "Malformed stock container was accepted.");
    for (std::string_view alternate : ALTERNATE_LIST) {
        // Four of the six alternates are dropped from the mixed stock above because of their
        // counts, so that case does not show that their ids are accepted. Here each one stands
        // alone with a single copy and must come back unchanged.
        const engine::Dictionary one = stock({{std::string(alternate), 1}});
        c.check(Cards::clean_stock(engine::Variant(one)) == one, "Stock cleaning rejected an approved edition.");
    }
    // Counts different cards and not copies: 8 and 3 copies make 2 entries.
    c.check(Cards::collected(engine::Variant(stock({{"door", 8}, {"door_pop_comic", 3}}))) == 2,
            "Original and alternate should count as separate collection entries.");
}

// Packs year, month and week into one list, so a single comparison shows whether time has moved.
std::vector<engine::Variant> calendar(const GameState& state) {
    return {engine::Variant(state.year), engine::Variant(state.month), engine::Variant(state.week)};
}

// Works through one career state, and most steps start from the gold and binder that the step
// before left, so they cannot be reordered without redoing the sums. It writes fixtures over the
// state's own save path and therefore must run on a scratch save.
void check_saves_and_purchases(CheckCounter& c, GameState& state) {
    const std::string path = state.save_path();

    c.check(write_fixture(path, nullptr), "Could not create isolated legacy fixture.");
    // Puts cards in memory that the fixture does not mention. An empty binder afterwards then
    // proves that the load cleared them, and not that there was nothing to clear.
    state.card_stock = stock({{"door", 7}, {"door_pop_comic", 9}});
    state.load_game();
    c.check(state.card_stock.empty(), "Pre-collection save inherited original/alternate ownership.");
    c.check(state.money == 2000 && state.item_count("mint") == 2, "Legacy collection load changed gold or supplies.");

    engine::Dictionary base_stock;
    // The copies run 1, 2, 3, 1 and so on, so neighbouring cards differ and a mix-up between them
    // shows. "door" at index 15 gets 15 % 3 + 1 = 1 copy.
    for (size_t i = 0; i < BASE_LIST.size(); ++i)
        base_stock.set(std::string(BASE_LIST[i]), static_cast<int64_t>(i % 3 + 1));
    const engine::Variant base_value(base_stock);
    c.check(write_fixture(path, &base_value), "Could not create original-only collection fixture.");
    // Again a leftover that is not in the file: the load must replace the binder, not merge the
    // saved cards into it.
    state.card_stock = stock({{"door_pop_comic", 12}});
    state.load_game();
    c.check(state.card_stock == base_stock, "Loading original-only save changed base ownership or granted alternates.");

    // Taken after the load and before the first purchase. Both are compared again after the
    // purchases and once more after the reload.
    const engine::Dictionary stats = state.stats;
    const std::vector<engine::Variant> date = calendar(state);
    for (std::string_view alternate : ALTERNATE_LIST) {
        const std::string id(alternate);
        c.check(state.card_count(id) == 0, "Legacy save unexpectedly owns alternate: " + id);
        c.check(ok(state.buy_monster_card(id)), "Could not purchase alternate: " + id);
        c.check(state.card_count(id) == 1, "Alternate purchase did not create its own count: " + id);
    }
    for (std::string_view base : BASE_LIST) {
        const std::string id(base);
        c.check(state.card_count(id) == base_stock.get(id).to_int(), "Alternate purchase changed original count: " + id);
    }
    // 2000 - 6 * 75 = 1550, and 19 base cards plus 6 alternates make 25 separate entries.
    c.check(state.money == 1550 && Cards::collected(engine::Variant(state.card_stock)) == 25,
            "Six purchases charged incorrectly or collapsed unique editions.");
    c.check(ok(state.buy_monster_card("door_pop_comic")) && state.card_count("door_pop_comic") == 2,
            "Duplicate alternate purchase failed.");
    // Read from the fixture's stock, not from the state, so the expected count does not depend on
    // what the purchases did. It goes from 1 to 2 when the base card is bought below.
    const int64_t door = base_stock.get("door").to_int();
    c.check(state.card_count("door") == door, "Duplicate alternate changed base ownership.");
    c.check(ok(state.buy_monster_card("door")) && state.card_count("door") == door + 1,
            "Original purchase failed after buying its alternate.");
    // Two more cards at 75 each: 1550 - 150 = 1400.
    c.check(state.card_count("door_pop_comic") == 2 && state.money == 1400,
            "Original purchase changed alternate ownership or charged incorrectly.");
    c.check(state.stats == stats && calendar(state) == date, "Collecting editions changed stats or advanced time.");

    // No save is requested between the purchases and this load, so buying must have written the
    // file by itself. Gold and binder are emptied first, so the right values can only come from
    // that file.
    const engine::Dictionary kept = state.card_stock;
    state.card_stock = engine::Dictionary();
    state.money = 0;
    state.load_game();
    c.check(state.card_stock == kept && state.money == 1400, "Mixed original/alternate stock failed automatic save/reload.");
    c.check(state.item_count("mint") == 2 && state.stats == stats && calendar(state) == date,
            "Edition save/reload lost unrelated ranch state.");

    const engine::Dictionary before_unknown = state.card_stock;
    // 1400 gold would pay for the card, so the refusal has to come from the unknown id.
    c.check(!ok(state.buy_monster_card("door_unapproved")) && state.money == 1400 && state.card_stock == before_unknown,
            "Unknown edition changed money or ownership.");
    // One below the price. Each alternate is at 1 or 2 copies here, well under the cap, so lack of
    // gold is the only reason left to refuse.
    state.money = 74;
    for (std::string_view alternate : ALTERNATE_LIST) {
        const std::string id(alternate);
        const engine::Dictionary held = state.card_stock;
        c.check(!ok(state.buy_monster_card(id)) && state.money == 74 && state.card_stock == held,
                "Insufficient-funds edition purchase changed state: " + id);
    }
    state.money = 500;
    // Sets one card of the pair at the cap and its partner below it, then the other way round
    // further down. The full one must be refused without a charge and the partner must still sell:
    // 500 - 75 = 425, then 425 - 75 = 350.
    state.card_stock = stock({{"door", 1}, {"door_pop_comic", 99}});
    c.check(!ok(state.buy_monster_card("door_pop_comic")) && state.money == 500 &&
                state.card_count("door_pop_comic") == 99,
            "Alternate copy cap charged gold or overflowed.");
    c.check(ok(state.buy_monster_card("door")) && state.money == 425 && state.card_count("door") == 2,
            "Full alternate stack blocked the original purchase.");
    state.card_stock = stock({{"door", 99}, {"door_pop_comic", 1}});
    c.check(ok(state.buy_monster_card("door_pop_comic")) && state.money == 350 &&
                state.card_count("door_pop_comic") == 2 && state.card_count("door") == 99,
            "Full original stack blocked or altered the alternate purchase.");

    // Sends bad counts through the save file instead of straight to clean_stock, which shows that
    // loading applies the same cleaning: 300 becomes 99, and the unknown id and the text "8"
    // disappear.
    const engine::Variant malformed(stock({{"door", 3},
                                           {"door_pop_comic", 5},
                                           {"filament_woodcut", 300},
                                           {"door_unapproved", 2},
                                           {"sproingo_surreal", "8"}}));
    c.check(write_fixture(path, &malformed), "Could not create mixed malformed stock fixture.");
    state.load_game();
    const engine::Dictionary cleaned = stock({{"door", 3}, {"door_pop_comic", 5}, {"filament_woodcut", 99}});
    c.check(state.card_stock == cleaned, "Loading saved edition counts bypassed stock cleaning.");
    // Added directly to the binder in memory, past the cleaning done on load, so that saving has
    // something to remove.
    state.card_stock.set("unknown", 1);
    state.save_game();
    // The file is read with a separate ConfigFile because load_game cleans the stock and would
    // hide an unknown id that had been written.
    engine::ConfigFile written;
    const bool read = written.load(path) == engine::ConfigStatus::OK;
    const engine::Variant saved = written.get("ranch", "card_stock");
    // The type is tested before the value is read as a dictionary, so a missing or wrong entry
    // ends as a failed check.
    c.check(read && saved.type() == engine::VariantType::DICTIONARY && saved.as_dictionary() == cleaned,
            "Saving retained unknown edition IDs.");
}

// A texture read from the file of the asset path `path`: the loader names its textures by the asset path,
// a direct load by the file it opened.
bool texture_of(const std::shared_ptr<const engine::Texture>& texture, const std::string& path) {
    // A null texture or an empty path counts as a mismatch, so a texture without a name cannot
    // match a card without artwork.
    return texture != nullptr && !path.empty() &&
           (texture->resource_name == path || texture->resource_name == engine::resolve_asset(path));
}

// The first three groups of checks run straight through without waiting for a frame. The shop
// check is a task of its own because the menu needs frames between steps, and it sets its own gold
// and binder, so it does not depend on what the purchase checks left behind.
class CheckCardAlternates : public Tool {
public:
    std::string_view name() const override { return "check_card_alternates"; }
    std::string_view job() const override {
        return "the card catalogue's alternate editions, binder cleaning, purchases and the shop's artwork memory";
    }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }

    engine::Task body(ToolRun& frame) override {
        check_catalogue(c_);
        check_stock_cleaning(c_);
        check_saves_and_purchases(c_, frame.state());
        // An early end of check_shop comes back here as well, so the summary line is still printed
        // and the tool still ends, with the failure already counted.
        co_await engine::until(check_shop(frame));
        tool_print(std::string("CARD_ALTERNATES_CHECK ") + (c_.failures() == 0 ? "PASS" : "FAIL") +
                   " checks=" + std::to_string(c_.checks()) + " failures=" + std::to_string(c_.failures()));
        frame.end(c_.exit_code());
    }

private:
    // The shop menu on its own under the root, with an empty binder: its rows, what the preview shows of
    // each alternate and its base card, the binder's empty sleeves, buying through the button, and which
    // full artwork the loader holds at each step.
    engine::Task check_shop(ToolRun& frame) {
        GameState& state = frame.state();
        engine::ResourceLoader& loader = frame.app().loader();
        state.money = 500;
        state.card_stock = engine::Dictionary();
        auto* made = frame.app().tree().root()->add_child(std::make_unique<CardShopMenu>(state, &loader));
        // The scene tree owns the menu, and frames pass during each wait, so the raw pointer from
        // add_child is not relied on afterwards.
        const engine::Weak<CardShopMenu> alive(made);
        co_await engine::next_frame();
        CardShopMenu* shop = nullptr;
        // Nothing but this check frees the menu; should it go early, the steps left cannot run, and that
        // must not pass for a success.
        const auto lost = [&] {
            // Fetches the pointer anew, so `shop` is either null or alive for the steps up to the
            // next wait. Call it after each wait and before `shop` is used again.
            shop = alive.get();
            if (shop == nullptr) c_.check(false, "Card shop menu was freed before its checks ended.");
            return shop == nullptr;
        };
        if (lost()) co_return;

        c_.check(shop->rows().size() == 25, "Shop did not create all 25 edition rows.");
        c_.check(shop->selected() == "door_pop_comic", "Shop did not initially select the first new edition.");
        art_memory(loader, shop->selected());

        // Remembers which rows exist. The binder loop skips the others, since it looks its row up
        // with at() and does not test for a missing one.
        std::array<bool, ALTERNATE_LIST.size()> has_row{};
        for (size_t i = 0; i < ALTERNATE_LIST.size(); ++i) {
            const std::string id(ALTERNATE_LIST[i]);
            const std::string base(ALTERNATE_BASES[i]);
            const auto found = shop->rows().find(id);
            has_row[i] = found != shop->rows().end();
            if (!c_.check(has_row[i], "Missing alternate shop row: " + id)) continue;
            const CardShopMenu::Row& row = found->second;
            // A row without a thumbnail picture gives a null texture, which the next check reports
            // instead of reading through a null pointer.
            const std::shared_ptr<const engine::Texture> thumb =
                row.thumb != nullptr ? row.thumb->texture : std::shared_ptr<const engine::Texture>();
            c_.check(thumb != nullptr && thumb->width() == CardShopMenu::THUMB_W &&
                         thumb->height() == CardShopMenu::THUMB_H,
                     "Alternate row must use a small thumbnail: " + id);
            c_.check(texture_of(thumb, Cards::thumbnail_path(id)), "Alternate row loaded the wrong edition thumbnail: " + id);
            c_.check(row.edition != nullptr && !row.edition->text().empty(), "Alternate row omitted its edition label: " + id);

            shop->select(id);
            co_await engine::next_frame();
            if (lost()) co_return;
            CardPreview* preview = shop->preview();
            c_.check(preview != nullptr && preview->card_id() == id && !preview->concealed() && preview->illustrated(),
                     "Selected alternate did not use its illustration: " + id);
            c_.check(preview != nullptr && texture_of(preview->portrait(), Cards::art_path(id)),
                     "Selected alternate used the wrong full artwork: " + id);
            // By now the artwork of the base card shown in the previous round must be gone as
            // well, since exactly one full artwork may be held.
            art_memory(loader, id);

            // Goes from the edition to its own base card, for example "door_pop_comic" to "door".
            // The two share a title and a portrait path, so only the artwork path and the loader's
            // memory tell whether the picture really changed.
            shop->select(base);
            co_await engine::next_frame();
            if (lost()) co_return;
            preview = shop->preview();
            c_.check(preview != nullptr && texture_of(preview->portrait(), Cards::art_path(base)),
                     "Switching back to original retained alternate artwork: " + id);
            art_memory(loader, base);
        }

        // Nothing is owned: every alternate is an empty sleeve that gives nothing of the card away.
        shop->set_binder(true);
        for (size_t i = 0; i < ALTERNATE_LIST.size(); ++i) {
            if (!has_row[i]) continue;
            const std::string id(ALTERNATE_LIST[i]);
            shop->select(id);
            co_await engine::next_frame();
            if (lost()) co_return;
            const CardPreview* preview = shop->preview();
            c_.check(preview != nullptr && preview->concealed() && preview->portrait() == nullptr &&
                         !preview->illustrated(),
                     "Missing alternate sleeve exposed full art: " + id);
            const CardShopMenu::Row& row = shop->rows().at(id);
            // The two alphas are multiplied, so either one at zero hides the picture. A row
            // without a picture counts as not hidden and fails.
            const bool hidden = row.thumb != nullptr && row.thumb->modulate.a * row.thumb->self_modulate.a == 0.0f;
            c_.check(hidden && row.edition != nullptr && row.edition->text().empty(),
                     "Missing alternate row exposed thumbnail/edition: " + id);
            const std::string title = row.title != nullptr ? row.title->text() : std::string();
            // An alternate carries the same title as its base card, so finding that title here
            // would give away the monster, not just the edition.
            c_.check(title.find("Not collected") != std::string::npos && title.find(Cards::title(id)) == std::string::npos,
                     "Missing alternate row exposed the monster identity: " + id);
            art_memory(loader, "");
        }
        // The total is 25 and not 19: alternates count as sleeves to fill even while none is
        // owned.
        c_.check(shop->progress() != nullptr && shop->progress()->text() == "0 / 25 collected",
                 "Empty binder progress does not count alternate sleeves.");

        // A sleeve's button first goes back to the singles list on the same card; only the next press buys.
        shop->select("door_pop_comic");
        // The binder is still open and the card is not owned, so this press must only leave the
        // binder. The second press buys once, 500 - 75 = 425, and the count of "door" staying at 0
        // shows that the edition was bought and not its base card.
        shop->buy_button()->press();
        c_.check(!shop->is_binder() && shop->selected() == "door_pop_comic", "Find in singles lost the selected edition.");
        shop->buy_button()->press();
        c_.check(state.money == 425 && state.card_count("door_pop_comic") == 1 && state.card_count("door") == 0,
                 "Shop button bought the wrong edition or charged more than once.");

        shop->set_binder(true);
        co_await engine::next_frame();
        if (lost()) co_return;
        // The same card that was an empty sleeve before now has one copy, so it must be shown and
        // its full artwork loaded again.
        c_.check(shop->preview() != nullptr && !shop->preview()->concealed() && shop->progress() != nullptr &&
                     shop->progress()->text() == "1 / 25 collected",
                 "Owned alternate did not reveal its binder entry.");
        art_memory(loader, "door_pop_comic");

        // The opposite case to the owned alternate: its base card is still missing, so the sleeve
        // must be empty and the alternate's artwork must leave memory.
        shop->select("door");
        co_await engine::next_frame();
        if (lost()) co_return;
        c_.check(shop->preview() != nullptr && shop->preview()->concealed() && shop->preview()->portrait() == nullptr,
                 "Owning an alternate revealed the missing original.");
        art_memory(loader, "");

        // Freeing is queued and not immediate, hence the two frames before the last look at
        // memory. `shop` must not be used after this, and lost() is not called because the menu is
        // now expected to be gone.
        shop->queue_free();
        co_await engine::next_frame();
        co_await engine::next_frame();
        art_memory(loader, "");
    }

    // The full artwork in the loader's cache must be exactly `expected`'s, or none for "".
    void art_memory(const engine::ResourceLoader& loader, const std::string& expected) {
        // Compares the whole list of held ids and not just whether `expected` is among them, so a
        // leftover from an earlier selection fails even when the right artwork is loaded too.
        const std::vector<std::string> held = held_card_art(loader);
        if (expected.empty()) {
            c_.check(held.empty(), "Concealed/closed shop retained full artwork: " + id_list(held));
        } else {
            c_.check(held.size() == 1 && held[0] == expected,
                     engine::strf("Expected only selected artwork %s, found %s", expected, id_list(held)));
        }
    }

    // The catalogue, stock and save checks receive this same counter by reference, so the summary
    // line and the exit code cover all four groups.
    CheckCounter c_{"CARD_ALTERNATES: "};
};

}  // namespace

// The class sits in an unnamed namespace, so other files can create the tool only through this
// function.
std::unique_ptr<Tool> make_check_card_alternates() {
    return std::make_unique<CheckCardAlternates>();
}

}  // namespace vostrel
