// CardShopMenu: the card shop, drawn over the whole window. A list of the 25 cards (the new editions
// first), each row a thumbnail, its edition and its title; the selected card as a physical 3D card
// (CardPreview); a buy button that books one card per press through the career and shows its answer
// unchanged; a binder mode that shows what the player owns, a card not owned being an empty sleeve; the
// collection count; a close button. Only the selected card's full artwork is held in the loader's cache,
// none for a sleeve and none once the shop has closed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Button;
class Label;
class PanelContainer;
class ResourceLoader;
class TextureRect;
class VBoxContainer;
}  // namespace engine

namespace vostrel {

class CardPreview;
class GameState;

class CardShopMenu : public engine::Control {
public:
    struct Row {
        engine::Button* button = nullptr;
        engine::TextureRect* thumb = nullptr;
        engine::Label* edition = nullptr;
        engine::Label* title = nullptr;
    };
    static constexpr int THUMB_W = 128;
    static constexpr int THUMB_H = 192;

    // Artwork loads through `loader` (nullptr: no artwork, every card printed without a picture).
    explicit CardShopMenu(GameState& state, engine::ResourceLoader* loader = nullptr);
    ~CardShopMenu() override;

    const std::map<std::string, Row>& rows() const { return rows_; }
    CardPreview* preview() const { return preview_; }
    const std::string& selected() const { return selected_; }
    bool is_binder() const { return binder_; }
    void select(const std::string& id);
    void set_binder(bool on);
    engine::Button* buy_button() const { return buy_; }
    engine::Button* binder_button() const { return binder_button_; }
    engine::Button* close_button() const { return close_; }
    engine::Label* progress() const { return progress_; }
    engine::Label* message() const { return message_; }
    engine::PanelContainer* panel() const { return panel_; }
    // Whether the card is shown as an empty sleeve (binder mode, not owned).
    bool is_sleeve(const std::string& id) const;

    engine::Signal<> closed;
    engine::Signal<> purchased;

protected:
    void ready() override;
    void exit_tree() override;
    void process(double delta) override;

private:
    void build();
    void refresh_rows();
    void press_buy();
    void release_art();
    void lay_out();
    std::shared_ptr<const engine::Texture> thumbnail(const std::string& id);

    GameState& state_;
    engine::ResourceLoader* loader_;
    std::map<std::string, Row> rows_;
    std::map<std::string, std::shared_ptr<const engine::Texture>> thumbs_;
    std::string selected_;
    std::string held_art_;  // the art path this menu holds in the cache, or ""
    bool binder_ = false;
    engine::Vector2 laid_out_for_{0.0f};
    engine::PanelContainer* panel_ = nullptr;
    CardPreview* preview_ = nullptr;
    engine::Button* buy_ = nullptr;
    engine::Button* binder_button_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Label* progress_ = nullptr;
    engine::Label* message_ = nullptr;
    engine::Control* list_side_ = nullptr;
};

}  // namespace vostrel
