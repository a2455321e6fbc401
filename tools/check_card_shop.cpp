// check_card_shop: the ranch's card binder through the career (cleaning a stored binder, an older save
// without one, refused and accepted purchases, the save round trip, retirement and adoption keeping the
// binder, the copy cap), every card's portrait, and the card shop as the town opens it: buying through its
// button, the town's gold label, binder mode with its empty sleeves, leaving and a quick reopen-and-leave
// that must bring the town camera home. With VOSTREL_CARD_CAPTURE=1 it saves pictures of the shop in a
// desktop, a portrait and a phone window into handoff/tarvil/card_shop/, each with three layout checks.
//
// The save and purchase steps run within one frame, so the career's clock cannot move the date between
// their readings.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_cards/card_preview.hpp"
#include "addons/vostrel_cards/card_shop_menu.hpp"
#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/app/application.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/variant.hpp"
#include "engine/platform/window.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/career/game_state.hpp"
#include "game/town/town.hpp"
#include "game/town/town_ui.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

// Ends in a slash because `capture` appends the file name straight onto it.
constexpr const char* HANDOFF = "handoff/tarvil/card_shop/";
// Time given to the town's opening move before the shop is looked up. Shortening it risks asking
// for `card_shop()` before the shop exists, which ends the run early.
constexpr double SHOP_OPEN_SECONDS = 1.4;
// Waited wherever the town camera must have stopped before it is compared or photographed.
constexpr double CAMERA_SECONDS = 1.2;

// A width of 0 stands for "leave the window as it is" in `capture`, so a real size needs a
// positive width.
struct WindowSize {
    int width;
    int height;
};

constexpr WindowSize DESKTOP{1280, 720};
constexpr WindowSize PORTRAIT{780, 950};
constexpr WindowSize PHONE{844, 390};

// Lets a binder be written as a braced list of id and count, both as test input and as the
// expected result.
engine::Dictionary stock(std::initializer_list<engine::Dictionary::Entry> entries) {
    return engine::Dictionary(entries);
}

// Reads the purchase answer's `ok` entry, so refusals and successes are told apart by the answer
// as well as by the money and counts checked beside it.
bool ok(const engine::Dictionary& answer) {
    return answer.get("ok").to_bool();
}

// Puts the date into one comparable value, so a single `==` notices a change in year, month or
// week.
std::vector<engine::Variant> calendar(const GameState& state) {
    return {engine::Variant(state.year), engine::Variant(state.month), engine::Variant(state.week)};
}

// The `error_code` form reports trouble through its argument instead of throwing, so an unreadable
// path simply counts as missing. An empty path is refused before the disk is asked.
bool file_exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// `outer` holds `inner` whole (half a pixel of rounding allowed).
bool encloses(const engine::Rect2& outer, const engine::Rect2& inner) {
    // With an outer right edge at 1280, an inner edge at 1280.4 passes and one at 1280.6 does not.
    constexpr float SLACK = 0.5f;
    return inner.position.x >= outer.position.x - SLACK && inner.position.y >= outer.position.y - SLACK &&
           inner.end().x <= outer.end().x + SLACK && inner.end().y <= outer.end().y + SLACK;
}

// `body` runs the career checks first, then resets the money and the binder to fixed figures and
// drives the shop through the town's own nodes. The checks share the counter `c_`, which `finish`
// turns into the printed result and the exit code. Steps build on each other: the shop's expected
// gold and counts follow from the figures set just before the town opens, so a purchase added in
// between shifts the later numbers.
class CheckCardShop : public Tool {
public:
    std::string_view name() const override { return "check_card_shop"; }
    std::string_view job() const override {
        return "the card binder through the career and the card shop as the town opens it";
    }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }
    std::string_view capture_variable() const override { return "VOSTREL_CARD_CAPTURE"; }
    bool draws() const override { return capturing(); }
    std::string arguments_help() const override {
        return "VOSTREL_CARD_CAPTURE  \"1\" saves pictures of the shop, each with three layout checks, into "
               "handoff/tarvil/card_shop/ under the working folder";
    }

    engine::Task body(ToolRun& frame) override {
        GameState& state = frame.state();
        check_binder(state);
        // Walks the full card order, so a card added there without a portrait file fails here by
        // its id.
        for (std::string_view id : MonsterCards::ORDER) {
            c_.check(file_exists(engine::resolve_asset(MonsterCards::portrait_path(id))),
                     "Missing card portrait: " + std::string(id));
        }

        // The shop as the town opens it.
        state.money = 500;
        // Replaces what the career checks left behind, including their 99 copies of the door. Two
        // species are owned and `cairn` is not, which the binder steps below depend on.
        state.card_stock = stock({{"door", 2}, {"ghost_armor", 1}});
        state.save_game();
        auto* town = dynamic_cast<Town*>(frame.open_scene("scenes/town"));
        co_await engine::next_frame();
        // A failed cast or a missing node turns into null and travels on through `ui` to `shop`,
        // so the one check on `shop` covers the town, its interface and the menu.
        TownUi* ui = town != nullptr ? town->get_node<TownUi>("UI") : nullptr;
        if (ui != nullptr) ui->enter_card_shop();
        co_await engine::wait(SHOP_OPEN_SECONDS);
        CardShopMenu* shop = ui != nullptr ? dynamic_cast<CardShopMenu*>(ui->card_shop()) : nullptr;
        if (!c_.check(shop != nullptr, "Town failed to open the card shop.")) {
            // The run must still be ended on this path, or the failure would have no result line
            // and no exit code. Past this point `town` and `ui` are known to be non-null, since
            // `shop` was reached through them.
            finish(frame);
            co_return;
        }
        // Held weakly for `capture`, which looks the shop up afresh at every picture instead of
        // keeping a menu pointer that leaving would outdate.
        ui_ = engine::Weak<TownUi>(ui);

        c_.check(shop->selected() == "door_pop_comic", "Shop did not open on the first alternate edition.");
        // Taken before any selection, so the picture shows the state the shop opens in.
        co_await engine::until(capture(frame, "shop-alternate-default-desktop.png"));
        shop->select("ghost_armor");
        // Pressing the button tests its wiring too, which a direct call to `buy_monster_card`
        // would skip.
        shop->buy_button()->press();
        // One card costs 75: 500 - 75 = 425, and the single copy from the starting stock becomes
        // 2. A press handled twice would give 3 copies and 350.
        c_.check(state.card_count("ghost_armor") == 2 && state.money == 425,
                 "Shop button did not purchase exactly one card.");
        c_.check(ui->money_value() != nullptr && ui->money_value()->text() == "425 G", "Town gold label did not update.");
        co_await engine::until(capture(frame, "shop-desktop.png"));

        // The total counts species, not copies. After the purchase there are two doors and two
        // ghost armors, four cards in all, yet the text must begin with 2.
        shop->binder_button()->press();
        c_.check(shop->is_binder() && shop->progress()->text() == engine::strf("2 / %d collected",
                                                                               static_cast<int>(MonsterCards::ORDER.size())),
                 "Binder progress incorrect.");
        // `cairn` is not in the stock, so its sleeve is empty and the preview has to stay
        // concealed.
        shop->select("cairn");
        c_.check(shop->preview() != nullptr && shop->preview()->concealed(), "Empty sleeve revealed a collected card.");
        // On an empty sleeve the same button leads back to the singles and keeps the card
        // selected, so the press must change the mode here.
        shop->buy_button()->press();
        c_.check(!shop->is_binder() && shop->selected() == "cairn", "Find in singles lost the selection.");

        shop->set_binder(true);
        shop->select("door");
        co_await engine::until(capture(frame, "binder-desktop.png"));
        co_await engine::until(capture(frame, "binder-portrait.png", PORTRAIT));
        // The window keeps this size afterwards, so the following pictures name their own.
        co_await engine::until(capture(frame, "shop-phone.png", PHONE));
        shop->set_binder(false);
        shop->select("filament_woodcut");
        co_await engine::until(capture(frame, "shop-alternate-filament-portrait.png", PORTRAIT));
        co_await engine::until(capture(frame, "shop-alternate-filament-phone.png", PHONE));
        // Back to the desktop size before the town pictures, which pass no size and would
        // otherwise come out in phone shape.
        if (capturing()) set_window(frame, DESKTOP);

        // Leaving, and a reopen left at once.
        shop->closed.emit();
        // Gives the town a frame to answer the signal. `shop` is not used from here on, because
        // leaving may have destroyed the menu it points to.
        co_await engine::next_frame();
        c_.check(ui->card_shop() == nullptr && ui->town_menu() != nullptr, "Leaving did not restore town menu.");
        // Both calls fall in the same frame, so the camera's way in is cut off at its very start.
        // The comparison after the wait shows whether the way home won.
        ui->enter_card_shop();
        ui->leave_shop();
        co_await engine::wait(CAMERA_SECONDS);
        c_.check(town->camera() != nullptr && engine::is_equal_approx(town->camera()->transform(), town->cam_home()),
                 "Rapid reopen/close left camera at shop.");

        // The shop is closed by now, so these two pictures skip the layout checks inside
        // `capture`.
        if (capturing()) {
            co_await engine::until(capture(frame, "town-after.png"));
            // Hidden so that the storefront picture shows the scene without the town's interface
            // over it.
            ui->hide();
            town->shop_view("cards", true);
            co_await engine::wait(CAMERA_SECONDS);
            co_await engine::until(capture(frame, "storefront.png"));
        }
        finish(frame);
    }

private:
    // An unset variable reads as an empty string, and any value other than exactly "1" leaves
    // captures off.
    static bool capturing() { return engine::env().get("VOSTREL_CARD_CAPTURE").value_or("") == "1"; }

    static void set_window(ToolRun& frame, WindowSize size) {
        if (engine::Window* window = frame.app().window()) window->set_size(size.width, size.height);
    }

    // The binder through the career alone, on a save of its own written over the scratch save.
    void check_binder(GameState& state) {
        // One entry for each kind of bad data: a count over the cap is lowered to 99, while an
        // unknown id, a negative number, text, a fraction and a boolean are dropped. The text "9"
        // is not converted to a number.
        c_.check(MonsterCards::clean_stock(engine::Variant(stock({{"door", 3},
                                                                  {"ghost_armor", 200},
                                                                  {"unknown", 1},
                                                                  {"cairn", -4},
                                                                  {"haunt", "9"},
                                                                  {"golem", 2.5},
                                                                  {"hatter", true}}))) ==
                     stock({{"door", 3}, {"ghost_armor", 99}}),
                 "Malformed saved stock was not normalized.");
        c_.check(MonsterCards::clean_stock(engine::Variant(engine::Array{engine::Variant("door")})).empty(),
                 "Non-dictionary stock should be empty.");

        // An older save: gold and supplies, no binder.
        engine::ConfigFile older;
        // Written straight to the save path without a card entry, since saving through the career
        // could add one.
        older.set("ranch", "money", 500);
        older.set("ranch", "item_stock", stock({{"mint", 2}}));
        older.save(state.save_path());
        // Four doors are placed in memory first, so that loading has to empty the binder. Starting
        // from an empty one, a load that ignored the missing entry would pass unnoticed.
        state.card_stock = stock({{"door", 4}});
        state.load_game();
        c_.check(state.card_stock.empty(), "Older save did not start with an empty binder.");
        c_.check(state.item_count("mint") == 2, "Loading collection migration changed supplies.");

        // Read after the load and before the first purchase, as the reference for the check that
        // buying costs no time and leaves the stats alone.
        const std::vector<engine::Variant> date = calendar(state);
        const engine::Dictionary stats = state.stats;
        c_.check(!ok(state.buy_monster_card("unknown")) && state.money == 500, "Unknown card charged money.");
        // One short of the price of 75, the closest amount that must be refused.
        state.money = 74;
        c_.check(!ok(state.buy_monster_card("door")) && state.card_stock.empty() && state.money == 74,
                 "Insufficient-funds purchase changed state.");
        state.money = 500;
        c_.check(ok(state.buy_monster_card("door")), "First purchase failed.");
        c_.check(ok(state.buy_monster_card("door")), "Duplicate purchase failed.");
        c_.check(ok(state.buy_monster_card("ghost_armor")), "Second species purchase failed.");
        // Three purchases at 75 take 225 from 500 and leave 275. Two of them are the same card, so
        // the collected total is 2 and not 3.
        c_.check(state.money == 275 && state.card_count("door") == 2 &&
                     MonsterCards::collected(engine::Variant(state.card_stock)) == 2,
                 "Price, count, or unique collection total is incorrect.");
        c_.check(calendar(state) == date && state.stats == stats, "Collecting advanced time or changed monster stats.");

        // Memory is wiped and nothing is saved here, so the values can come back only if the
        // purchases wrote the save themselves.
        state.card_stock = engine::Dictionary();
        state.money = 0;
        state.load_game();
        c_.check(state.card_count("door") == 2 && state.money == 275, "Cards or gold failed save/reload.");
        c_.check(state.item_count("mint") == 2, "Purchase lost supplies.");
        state.clear_monster();
        c_.check(state.card_count("door") == 2, "Retirement cleared the ranch's binder.");
        state.adopt("filament");
        c_.check(state.card_count("ghost_armor") == 1, "Adoption cleared the ranch's binder.");

        // Filled to the cap, so the next copy must be refused. The money is read again just
        // before, so the check does not depend on what retirement or adoption did to it.
        state.card_stock.set("door", 99);
        const int64_t money = state.money;
        c_.check(!ok(state.buy_monster_card("door")) && state.money == money && state.card_count("door") == 99,
                 "Copy limit charged money or overflowed.");
    }

    // A picture of the window (in `size` when given) into the hand-off folder, only with captures; with the
    // shop open, its layout checks.
    engine::Task capture(ToolRun& frame, const char* file, WindowSize size = {0, 0}) {
        // Without captures the task ends at once, so `body` can await it unconditionally. The
        // layout checks are skipped as well, which makes the number of checks depend on the mode.
        if (!capturing()) co_return;
        if (size.width > 0) set_window(frame, size);
        // Named before the await: a temporary inside a co_await is destroyed twice by gcc 12.
        const std::string path = std::string(HANDOFF) + file;
        co_await engine::until(frame.save_picture(path, 2));
        TownUi* ui = ui_.get();
        auto* shop = ui != nullptr ? dynamic_cast<CardShopMenu*>(ui->card_shop()) : nullptr;
        // The picture is already saved at this point; only the checks need an open shop.
        if (shop == nullptr) co_return;
        const engine::Viewport* view = engine::Viewport::main_of(&frame.app().tree());
        // Without a viewport the visible area is 0 by 0, so a shop of normal size fails the check
        // below and no null pointer is read.
        const engine::Rect2 visible(0, 0, view != nullptr ? static_cast<float>(view->width()) : 0.0f,
                                    view != nullptr ? static_cast<float>(view->height()) : 0.0f);
        const engine::Rect2 whole = shop->global_rect();
        c_.check(encloses(visible, whole), std::string("Shop overflowed viewport in ") + file);
        c_.check(shop->buy_button() != nullptr && encloses(whole, shop->buy_button()->global_rect()),
                 std::string("Purchase button overflowed panel in ") + file);
        // A missing preview counts as size 0 and so fails the 100 by 150 minimum.
        const engine::Vector2 card = shop->preview() != nullptr ? shop->preview()->size() : engine::Vector2(0.0f);
        c_.check(card.x >= 100.0f && card.y >= 150.0f, std::string("Card preview became too small in ") + file);
    }

    // Both ways out of `body` pass through here, so an early stop also prints the result line
    // before the exit code is handed over.
    void finish(ToolRun& frame) {
        tool_print(std::string("CARD_SHOP_CHECK ") + (c_.failures() == 0 ? "PASS" : "FAIL") +
                   " failures=" + std::to_string(c_.failures()));
        frame.end(c_.exit_code());
    }

    // A member and not a local, so that `check_binder`, `capture` and `finish` work on the same
    // count.
    CheckCounter c_{"CARD_SHOP: ", false};
    engine::Weak<TownUi> ui_;
};

}  // namespace

std::unique_ptr<Tool> make_check_card_shop() {
    return std::make_unique<CheckCardShop>();
}

}  // namespace vostrel
