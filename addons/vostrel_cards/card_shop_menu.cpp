/*
 * Builds the shop's widget tree once and then redraws it from the career state and the binder
 * flag. Row clicks, the binder button and the first display go through select(), which sets the
 * selected card, swaps the held artwork, feeds the preview and refreshes the rows. A purchase
 * skips that path and only refreshes the texts, since the selection stays the same. The window
 * size is checked again on each frame through lay_out().
 */
#include "addons/vostrel_cards/card_shop_menu.hpp"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "addons/vostrel_cards/card_preview.hpp"
#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/panel_skin.hpp"
#include "game/kit/ui_style.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::HorizontalAlignment;
using engine::Vector2;

constexpr Color CARD_COLOR{0.55f, 0.32f, 0.42f, 1};

// The error_code overload makes a missing or unreadable file come back as false instead of an
// exception, so callers can fall back to a card without a picture.
bool file_there(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(engine::resolve_asset(path), ec);
}

// The function-local static builds one plain texture on first use, and the rows without a
// thumbnail file share it.
std::shared_ptr<const engine::Texture> plain_thumbnail() {
    static std::shared_ptr<const engine::Texture> plain = [] {
        engine::Image image(CardShopMenu::THUMB_W, CardShopMenu::THUMB_H, engine::ImageFormat::RGBA8);
        image.fill(CARD_COLOR);
        return std::shared_ptr<const engine::Texture>(engine::Texture::from_image(std::move(image), false));
    }();
    return plain;
}

// An alternate gets a suffix after its number: "door_pop_comic" gives "A01 / 006  ·  New edition",
// while "filament" gives just "001 / 019".
std::string edition_text(const std::string& id) {
    return MonsterCards::is_alternate(id) ? fmt::format("{}  \u00b7  New edition", MonsterCards::number(id))
                                          : MonsterCards::number(id);
}

}  // namespace

CardShopMenu::CardShopMenu(GameState& state, engine::ResourceLoader* loader)
    : Control("CardShopMenu"), state_(state), loader_(loader) {
    mouse_filter = engine::MouseFilter::STOP;
}

CardShopMenu::~CardShopMenu() = default;

void CardShopMenu::ready() {
    build();
    // Must follow build(): select() ends in refresh_rows(), which writes through the progress,
    // binder and buy widget pointers without null checks.
    select(std::string(MonsterCards::BROWSE_ORDER.front()));
}

// The preview is handed a null picture before the cache entry is released, so it is told to drop
// the artwork first. selected_ keeps its value.
void CardShopMenu::exit_tree() {
    // The shop is gone: nothing of its artwork stays in memory.
    if (preview_ != nullptr) preview_->show_card(selected_, nullptr, true);
    release_art();
}

void CardShopMenu::build() {
    const StyleSheet& style = ui_style();
    auto panel = std::make_unique<engine::PanelContainer>("Panel");
    panel->panel = style.panel(0.94f, style.BRASS, 2, 6, 14.0f);
    panel_ = add_child(std::move(panel));
    auto split = std::make_unique<engine::HBoxContainer>("Split");
    split->separation = 16;
    engine::HBoxContainer* row = panel_->add_child(std::move(split));

    auto left = std::make_unique<engine::VBoxContainer>("ListSide");
    left->separation = 6;
    engine::VBoxContainer* list_side = row->add_child(std::move(left));
    list_side_ = list_side;
    list_side->add_child(style.label("Card Shop", 26, HorizontalAlignment::LEFT, style.BRASS_BRIGHT));
    progress_ = list_side->add_child(style.label("", 16, HorizontalAlignment::LEFT, style.CREAM_DIM));
    auto scroll = std::make_unique<engine::ScrollContainer>("Cards");
    scroll->horizontal_scroll_mode = engine::ScrollMode::DISABLED;
    scroll->size_flags_vertical = engine::SIZE_EXPAND_FILL;
    engine::ScrollContainer* scroller = list_side->add_child(std::move(scroll));
    auto rows = std::make_unique<engine::VBoxContainer>("Rows");
    rows->separation = 4;
    rows->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    engine::VBoxContainer* column = scroller->add_child(std::move(rows));
    for (std::string_view card : MonsterCards::BROWSE_ORDER) {
        const std::string id(card);
        Row r;
        std::unique_ptr<engine::Button> button = style.button("", 16, Vector2(280, 72));
        button->set_name("Row_" + id);
        // id is captured by value because it is local to this loop pass; a reference would dangle
        // by the time the button is pressed.
        button->pressed.connect(this, [this, id] { select(id); });
        r.button = column->add_child(std::move(button));
        auto line = std::make_unique<engine::HBoxContainer>("Line");
        line->separation = 10;
        // The line, the thumbnail and the texts lie on top of the button, so they ignore the
        // pointer and leave the press to it.
        line->mouse_filter = engine::MouseFilter::IGNORE;
        // The inset of 4 on both sides leaves 72 - 8 = 64 of the button's height, exactly the
        // thumbnail's minimum height. Change these three numbers together.
        line->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT, 4.0f);
        engine::HBoxContainer* l = r.button->add_child(std::move(line));
        auto thumb = std::make_unique<engine::TextureRect>("Thumb");
        thumb->expand_mode = engine::ExpandMode::IGNORE_SIZE;
        thumb->stretch_mode = engine::StretchMode::KEEP_ASPECT_CENTERED;
        thumb->custom_minimum_size = Vector2(42, 64);
        thumb->mouse_filter = engine::MouseFilter::IGNORE;
        r.thumb = l->add_child(std::move(thumb));
        auto texts = std::make_unique<engine::VBoxContainer>("Texts");
        texts->mouse_filter = engine::MouseFilter::IGNORE;
        engine::VBoxContainer* t = l->add_child(std::move(texts));
        r.edition = t->add_child(style.label("", 13, HorizontalAlignment::LEFT, style.CREAM_DIM));
        r.title = t->add_child(style.label("", 18, HorizontalAlignment::LEFT));
        r.edition->mouse_filter = engine::MouseFilter::IGNORE;
        r.title->mouse_filter = engine::MouseFilter::IGNORE;
        // Row holds plain pointers and owns nothing: the widgets were handed to the tree by
        // add_child.
        rows_[id] = r;
    }
    auto buttons = std::make_unique<engine::HBoxContainer>("Buttons");
    buttons->separation = 8;
    engine::HBoxContainer* b = list_side->add_child(std::move(buttons));
    binder_button_ = b->add_child(style.button("Binder", 18, Vector2(130, 40)));
    binder_button_->pressed.connect(this, [this] { set_binder(!binder_); });
    close_ = b->add_child(style.button("Close", 18, Vector2(130, 40)));
    close_->pressed.connect(this, [this] { closed.emit(); });

    auto right = std::make_unique<engine::VBoxContainer>("CardSide");
    right->separation = 8;
    right->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    engine::VBoxContainer* card_side = row->add_child(std::move(right));
    auto preview = std::make_unique<CardPreview>();
    preview->custom_minimum_size = Vector2(110, 160);
    preview->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    preview->size_flags_vertical = engine::SIZE_EXPAND_FILL;
    preview_ = card_side->add_child(std::move(preview));
    std::unique_ptr<engine::Label> msg = style.label("", 16, HorizontalAlignment::CENTER);
    msg->autowrap = true;
    message_ = card_side->add_child(std::move(msg));
    buy_ = card_side->add_child(style.button("", 20, Vector2(200, 44)));
    buy_->pressed.connect(this, [this] { press_buy(); });
    lay_out();
    // When called from ready(), no card has been selected yet; the select() that follows refreshes
    // the rows again for the first card.
    refresh_rows();
}

// Loads a thumbnail once per id and keeps it in thumbs_ for the life of the menu. The plain
// fallback is cached too, so a file that appears later is not picked up by this menu. Thumbnails
// bypass the resource loader, so release_art() does not touch them.
std::shared_ptr<const engine::Texture> CardShopMenu::thumbnail(const std::string& id) {
    auto found = thumbs_.find(id);
    if (found != thumbs_.end()) return found->second;
    const std::string path = MonsterCards::thumbnail_path(id);
    std::shared_ptr<const engine::Texture> tex;
    if (file_there(path)) tex = engine::Texture::load_png(engine::resolve_asset(path), false);
    if (tex == nullptr) tex = plain_thumbnail();
    thumbs_[id] = tex;
    return tex;
}

// Outside binder mode this is false for any card, so the singles list shows cards the player does
// not own.
bool CardShopMenu::is_sleeve(const std::string& id) const { return binder_ && state_.card_count(id) <= 0; }

void CardShopMenu::refresh_rows() {
    for (auto& [id, r] : rows_) {
        const bool sleeve = is_sleeve(id);
        r.thumb->texture = thumbnail(id);
        // Alpha 0 instead of removing the thumbnail keeps its space in the row, so the texts
        // beside it do not move.
        r.thumb->modulate.a = sleeve ? 0.0f : 1.0f;
        r.edition->set_text(sleeve ? std::string() : edition_text(id));
        r.title->set_text(sleeve ? std::string("Not collected") : MonsterCards::title(id));
    }
    // Counts distinct ids, not copies: three of "golem" and one of "hare" read "2 / 25 collected".
    progress_->set_text(fmt::format("{} / {} collected", MonsterCards::collected(state_.card_stock),
                                    MonsterCards::ORDER.size()));
    binder_button_->set_text(binder_ ? "Singles" : "Binder");
    const bool sleeve = is_sleeve(selected_);
    buy_->set_text(sleeve ? std::string("Find in singles") : fmt::format("Buy  ({} G)", MonsterCards::PRICE));
}

// Clearing held_art_ makes a second call do nothing, so one held path is not released twice.
void CardShopMenu::release_art() {
    if (!held_art_.empty() && loader_ != nullptr) loader_->release(held_art_);
    held_art_.clear();
}

// An id outside the set leaves selection, artwork and preview untouched.
void CardShopMenu::select(const std::string& id) {
    if (!MonsterCards::is_card(id)) return;
    selected_ = id;
    const bool sleeve = is_sleeve(id);
    const std::string art = MonsterCards::art_path(id);
    std::shared_ptr<const engine::Texture> picture;
    // The old artwork goes before the new one loads, so two full pictures are not held at once.
    // Going from "hare" to "golem" releases hare's path first; selecting the held card again keeps
    // it, unless it has become a sleeve.
    if (held_art_ != art || sleeve) release_art();
    if (!sleeve && loader_ != nullptr && file_there(art)) {
        picture = loader_->load_texture(art);
        // Recorded only after a successful load, so release_art() never names a path that failed
        // to load. A null picture still reaches the preview, which then prints the card without
        // one.
        if (picture != nullptr) held_art_ = art;
    }
    if (preview_ != nullptr) preview_->show_card(id, picture, sleeve);
    refresh_rows();
}

void CardShopMenu::set_binder(bool on) {
    binder_ = on;
    // Selecting the same card again applies the new mode to it: entering the binder with an
    // unowned card drops its artwork, and leaving loads it back.
    select(selected_);
}

void CardShopMenu::press_buy() {
    if (is_sleeve(selected_)) {
        // First back to the singles list on the same card; the next press buys.
        set_binder(false);
        return;
    }
    // The career decides the sale. Its message is shown for a refusal as well, and an answer
    // without "ok" counts as a refusal.
    const ActionResult answer = state_.buy_monster_card(selected_);
    message_->set_text(answer.get("message", "").to_string());
    refresh_rows();
    // Emitted last, so listeners find the rows and the collection count already up to date.
    if (answer.get("ok", false).to_bool()) purchased.emit();
}

void CardShopMenu::lay_out() {
    if (!PanelSkin::cover_window(*this, *panel_, laid_out_for_)) return;
    // The list takes 45% of the width up to 360, a limit reached at 800: a width of 600 gives 270,
    // and 1000 gives 360.
    list_side_->custom_minimum_size.x = std::min(360.0f, 0.45f * laid_out_for_.x);
}

void CardShopMenu::process(double /*delta*/) { lay_out(); }

}  // namespace vostrel
