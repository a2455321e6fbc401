// MarketMenu: the monster market and the exchange, drawn over the whole window; the town opens it, and
// the ranch as its exchange. Five pages, each press calling one career operation and showing its answer
// unchanged (a refusal changes nothing; a success has saved and emits `purchased`): the market's species
// at the career's belt, selling and trading, the exchange's listings (made once a day and kept for the run
// until the date changes) with buying, bidding and a ghost spar, the Fusion Shrine, and the player's own
// listings with the activity log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Button;
class Label;
class PanelContainer;
class VBoxContainer;
}  // namespace engine

namespace vostrel {

class GameState;

class MarketMenu : public engine::Control {
public:
    enum class Page { MARKET, SELL, EXCHANGE, FUSION, LISTINGS };
    static constexpr int LISTING_COUNT = 6;

    // `on_ranch`: opened by the ranch, which reloads to show a monster bought into its active slot.
    explicit MarketMenu(GameState& state, bool on_ranch = false);

    // The exchange's listings of the career's date (made on the first call of a day, kept for the run);
    // without those already bought.
    std::vector<engine::Dictionary> listings();
    // A ghost spar against a listing: the battle card, the hand-over fields, then the battle. Books and
    // saves nothing.
    void ghost_spar(const engine::Dictionary& listing);

    void show_page(Page page);
    Page page() const { return page_; }
    bool take_home() const { return take_home_; }
    void set_take_home(bool on);
    engine::Label* message() const { return message_; }
    engine::VBoxContainer* rows() const { return rows_; }
    // The row buttons of the page, by their text.
    engine::Button* find_button(const std::string& text) const;

    engine::Signal<> closed;
    engine::Signal<> purchased;

protected:
    void ready() override;
    void process(double delta) override;

private:
    void build();
    void clear_rows();
    engine::Button* row_button(const std::string& text, std::function<void()> action);
    void row_label(const std::string& text, int size = 16);
    // Shows the answer; a success emits `purchased` (and reloads the ranch for a new active monster).
    void answer(const engine::Dictionary& result, bool may_fill_active = false);
    void fill_market();
    void fill_sell();
    void fill_exchange();
    void fill_fusion();
    void fill_listings();
    void lay_out();

    GameState& state_;
    bool on_ranch_;
    Page page_ = Page::MARKET;
    bool take_home_ = false;
    int trade_entry_ = -1;  // the offerable chosen to trade, or -1
    int fuse_entry_ = 0;    // the player's monster chosen for the shrine
    engine::Vector2 laid_out_for_{0.0f};
    engine::PanelContainer* panel_ = nullptr;
    engine::VBoxContainer* rows_ = nullptr;
    engine::Label* message_ = nullptr;
    engine::Button* home_switch_ = nullptr;
};

}  // namespace vostrel
