/*
 * Builds the dialogue panel, types its lines out and steps through them on a press. say and chat
 * fill the line list and hand over to open_run, which shows the first line; advance_input then
 * either completes the typing or moves on, until the last line hides the box and emits finished.
 * dress picks the speaker's name, picture and cut-out, and place_portraits turns those into
 * positions and the width of the slot beside the text. Two serial numbers, one for lines and one
 * for runs, let late callbacks notice that they have been overtaken.
 */
#include "game/kit/dialogue_box.hpp"

#include <algorithm>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/files.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "engine/ui/style_box.hpp"
#include "game/kit/kit_fonts.hpp"
#include "game/kit/panel_skin.hpp"
#include "game/kit/portrait_cutouts.hpp"

namespace vostrel {

// The first entry doubles as the fallback of entry_for, so moving it changes the name that unknown
// keys get. A null cut-out leaves the picture without a material.
const std::array<CastEntry, 7> DialogueBox::CAST = {{
    {"sable", "Sable", &sable_portrait, false},
    {"tobin", "Tobin", &tobin_portrait, false},
    {"lisbet", "Lisbet", &lisbet_portrait, false},
    {"quim", "Quimble", &quimble_portrait, true},
    {"rollo", "Rollo", nullptr, false},
    {"pim", "Pim", nullptr, false},
    {"fergus", "Fergus", &fergus_portrait, true},
}};

namespace {

constexpr const char* HINT_REVEAL = "Space / Click to reveal";
constexpr const char* HINT_CONTINUE = "Space / Click to continue";
constexpr const char* DUO_NAME = "Tobin & Lisbet";
constexpr engine::Color NAME_COLOR{0.98f, 0.98f, 0.91f, 1};
constexpr engine::Color LINE_COLOR{0.98f, 0.98f, 0.94f, 1};
constexpr engine::Color HINT_COLOR{0.94f, 0.86f, 0.6f, 1};
constexpr engine::Color MONOGRAM_COLOR{0.95f, 0.91f, 0.73f, 1};
constexpr engine::Color SHADOW{0, 0, 0, 0.9f};
// The box: 16 % to 84 % of the screen's width, from 232 px to 106 px above its bottom.
constexpr float BOX_TOP = 232.0f;
constexpr float BOX_BOTTOM = 106.0f;
constexpr float MARGIN_LEFT = 16, MARGIN_RIGHT = 20, MARGIN_TOP = 10, MARGIN_BOTTOM = 10;
constexpr float SLOT_WIDTH = 104.0f;
constexpr float MAX_PORTRAIT_WIDTH = 156.0f;
constexpr float BUST_ASPECT = 0.885f;       // a cut-out without its own aspect
constexpr float DUO_STEP = 0.84f;           // the partner stands this many widths further right
constexpr float CUTIN_HEIGHT = 142.0f;
constexpr float CUTIN_RIGHT = 384.0f;       // 16 px left of the menus' command column
constexpr float CUTIN_TOP = 24.0f;
constexpr double MIN_REVEAL_SECONDS = 0.3;
constexpr double SECONDS_PER_CHARACTER = 0.024;

// An unknown or empty key gets the first entry, so the result can be used without a test.
const CastEntry& entry_for(std::string_view key) {
    for (const CastEntry& entry : DialogueBox::CAST)
        if (entry.key == key) return entry;
    return DialogueBox::CAST[0];
}

// Unlike entry_for, an unknown key gives nullptr here, so that a stranger's picture isn't drawn
// through the first entry's cut-out.
const CastEntry* cast_of(std::string_view key) {
    for (const CastEntry& entry : DialogueBox::CAST)
        if (entry.key == key) return &entry;
    return nullptr;
}

// Counts the bytes that don't continue a UTF-8 character (10xxxxxx), so a two-byte letter counts
// once. The typing is timed and stepped in characters, not bytes.
int code_points(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Takes the lead byte and the continuation bytes after it, so that a name starting with an
// accented letter isn't cut in the middle of a character.
std::string first_character(std::string_view text) {
    if (text.empty()) return std::string();
    size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return std::string(text.substr(0, length));
}

engine::Label* add_label(engine::Node& parent, const char* name, int size, engine::Color color) {
    auto* label = parent.add_child(std::make_unique<engine::Label>("", name));
    label->font = pixel_font();
    label->font_size = size;
    label->font_color = color;
    label->mouse_filter = engine::MouseFilter::IGNORE;
    return label;
}

engine::TextureRect* add_picture(engine::Node& parent, const char* name) {
    auto* picture = parent.add_child(std::make_unique<engine::TextureRect>(name));
    // The size comes from place_portraits, so the texture's own size must not hold the rectangle
    // open.
    picture->expand_mode = engine::ExpandMode::IGNORE_SIZE;
    picture->stretch_mode = engine::StretchMode::SCALE;
    picture->mouse_filter = engine::MouseFilter::IGNORE;
    picture->hide();
    return picture;
}

// A texture without height counts as square, which avoids a division by zero.
float aspect_of(const engine::Texture& texture) {
    return texture.height() > 0 ? static_cast<float>(texture.width()) / static_cast<float>(texture.height()) : 1.0f;
}

}  // namespace

DialogueBox::DialogueBox(engine::ResourceLoader* loader, std::string portrait_folder)
    : engine::Control("DialogueBox"), loader_(loader), portrait_folder_(std::move(portrait_folder)) {
    set_anchors(0.16f, 1.0f, 0.84f, 1.0f);
    // Both offsets are measured up from the bottom edge, which makes the box 232 - 106 = 126 px
    // high.
    set_offsets(0.0f, -BOX_TOP, 0.0f, -BOX_BOTTOM);
    // The box takes the clicks itself; its containers, labels and pictures are set to IGNORE so
    // that they don't catch a press meant for gui_input.
    mouse_filter = engine::MouseFilter::STOP;
    panel_ = PanelSkin::panel(0.87f, 0.0f, 10);
    panel_->set_content_margin(engine::Side::LEFT, MARGIN_LEFT);
    panel_->set_content_margin(engine::Side::RIGHT, MARGIN_RIGHT);
    panel_->set_content_margin(engine::Side::TOP, MARGIN_TOP);
    panel_->set_content_margin(engine::Side::BOTTOM, MARGIN_BOTTOM);

    // The row: the portrait slot, then the text column taking the rest.
    auto* row = add_child(std::make_unique<engine::HBoxContainer>("Row"));
    row->separation = 14;
    row->mouse_filter = engine::MouseFilter::IGNORE;
    row->set_anchors(0, 0, 1, 1);
    row->set_offsets(MARGIN_LEFT, MARGIN_TOP, -MARGIN_RIGHT, -MARGIN_BOTTOM);
    slot_ = row->add_child(std::make_unique<engine::Control>("PortraitSlot"));
    slot_->custom_minimum_size.x = SLOT_WIDTH;
    slot_->mouse_filter = engine::MouseFilter::IGNORE;
    monogram_ = add_label(*slot_, "Monogram", 46, MONOGRAM_COLOR);
    monogram_->set_anchors(0, 0, 1, 1);
    monogram_->horizontal_alignment = engine::HorizontalAlignment::CENTER;
    monogram_->vertical_alignment = engine::VerticalAlignment::CENTER;

    auto* column = row->add_child(std::make_unique<engine::VBoxContainer>("Column"));
    column->separation = 0;
    column->mouse_filter = engine::MouseFilter::IGNORE;
    column->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    plate_ = column->add_child(std::make_unique<engine::MarginContainer>("NamePlate"));
    plate_->mouse_filter = engine::MouseFilter::IGNORE;
    name_ = add_label(*plate_, "Name", 28, NAME_COLOR);
    name_->shadow_color = SHADOW;
    name_->shadow_offset = engine::Vector2(2, 2);
    line_ = add_label(*column, "Line", 28, LINE_COLOR);
    line_->shadow_color = SHADOW;
    line_->shadow_offset = engine::Vector2(2, 2);
    line_->autowrap = true;
    line_->size_flags_vertical = engine::SIZE_EXPAND_FILL;
    hint_ = add_label(*column, "Hint", 18, HINT_COLOR);
    hint_->horizontal_alignment = engine::HorizontalAlignment::RIGHT;

    // The pictures stand where the placement step puts them, outside the row's layout.
    portrait_ = add_picture(*this, "Portrait");
    partner_ = add_picture(*this, "Partner");

    hide();
}

DialogueBox::~DialogueBox() = default;

// ---- runs ----

void DialogueBox::say(const std::vector<std::string>& lines, const std::string& who) {
    player_cutin(false);
    // An empty speaker list tells show_line to keep the speaker dressed here; names left from an
    // earlier chat would otherwise replace it.
    speakers_.clear();
    dress(who);
    lines_ = lines;
    open_run();
}

void DialogueBox::chat(const std::vector<std::pair<std::string, std::string>>& script) {
    player_cutin(false);
    speakers_.clear();
    lines_.clear();
    for (const auto& [speaker, line] : script) {
        speakers_.push_back(speaker);
        lines_.push_back(line);
    }
    open_run();
}

void DialogueBox::open_run() {
    // Raised before anything is emitted, so a finish still pending from an earlier empty run no
    // longer matches.
    ++run_serial_;
    index_ = 0;
    if (lines_.empty()) {
        // Nothing to show: no run opens, but a caller waiting for the end resumes on the next frame.
        stop_reveal();
        // A reveal callback that still holds the old serial now returns without touching the hint.
        ++line_serial_;
        typing_ = false;
        hide();
        opened.emit();
        // The number is captured by value: if another say or chat comes before the deferred call,
        // the numbers differ and this run emits nothing.
        const uint64_t run = run_serial_;
        call_deferred([this, run] {
            if (run == run_serial_) finished.emit();
        });
        return;
    }
    show();
    place_portraits();
    opened.emit();
    show_line(0);
}

void DialogueBox::show_line(int index) {
    // In a chat the box is dressed anew for each line, before the text is set, so name, picture
    // and slot width already fit the line when its typing starts.
    if (!speakers_.empty() && index < static_cast<int>(speakers_.size())) dress(speakers_[static_cast<size_t>(index)]);
    const uint64_t serial = ++line_serial_;
    const std::string& text = lines_[static_cast<size_t>(index)];
    line_->set_text(text);
    line_->visible_characters = 0;
    typing_ = true;
    hint_->set_text(HINT_REVEAL);
    // The previous tween writes to the same label, so it must end before a new one starts.
    stop_reveal();
    const int length = code_points(text);
    // Short lines are held to the minimum: 10 characters would take 0.24 s and get 0.3 s, while
    // 100 characters take 2.4 s.
    const double seconds = std::max(MIN_REVEAL_SECONDS, SECONDS_PER_CHARACTER * length);
    reveal_ = create_tween();
    // The cast drops the fraction, so a character appears once the count has fully reached it.
    reveal_->to([this](double shown) { line_->visible_characters = static_cast<int>(shown); }, 0.0,
                static_cast<double>(length), seconds);
    // Runs when the typing reaches its end. The serial ties it to its own line, so it can't mark a
    // later line as finished.
    reveal_->callback([this, serial] {
        if (serial != line_serial_) return;
        typing_ = false;
        hint_->set_text(HINT_CONTINUE);
    });
}

void DialogueBox::stop_reveal() { reveal_.kill(); }

// Shared by the click and the accept action. A press during typing completes the line and leaves
// index_ alone, so an unfinished line takes two presses to pass.
void DialogueBox::advance_input() {
    if (!is_visible()) return;
    if (typing_) {
        stop_reveal();
        // -1 lifts the limit on visible characters, whatever the length of the line.
        line_->visible_characters = -1;
        ++line_serial_;
        typing_ = false;
        hint_->set_text(HINT_CONTINUE);
        return;
    }
    ++line_serial_;
    ++index_;
    if (index_ >= static_cast<int>(lines_.size())) {
        // Hidden before finished is emitted, so that a listener may open the next run from the
        // signal and its box stays shown.
        hide();
        finished.emit();
        return;
    }
    show_line(index_);
}

// Showing it twice changes nothing. Hiding drops the texture but keeps the layer and the
// rectangle, which the next showing uses again.
void DialogueBox::player_cutin(bool show_it) {
    engine::TextureRect* cutin = cutin_.get();
    if (!show_it) {
        if (cutin != nullptr) {
            cutin->hide();
            cutin->texture = nullptr;
        }
        return;
    }
    if (cutin != nullptr && cutin->is_visible()) return;
    std::shared_ptr<const engine::Texture> picture = portrait_for("rancher");
    // Without a picture nothing is created. The parent is needed because the new layer becomes a
    // sibling of the box.
    if (!picture || parent() == nullptr) return;
    if (cutin == nullptr) {
        // Drawn in the layer the box is in, whether or not the box shows a line.
        int layer = 0;
        // The nearest canvas layer above the box decides; with none on the way up, layer 0 is
        // used.
        for (const engine::Node* at = parent(); at != nullptr; at = at->parent()) {
            if (const auto* canvas_layer = dynamic_cast<const engine::CanvasLayer*>(at)) {
                layer = canvas_layer->layer;
                break;
            }
        }
        auto* own_layer = parent()->add_child(std::make_unique<engine::CanvasLayer>("DialogueCutin", layer));
        cutin = add_picture(*own_layer, "Cutin");
        cutin_layer_ = own_layer;
        cutin_ = cutin;
    }
    cutin->texture = picture;
    cutin->show();
    // place_portraits skips a cut-in without a texture, so its position and size are worked out
    // after the texture is set.
    place_portraits();
}

// The layer is the parent's child, so it would outlive the box if it weren't freed here. Clearing
// both handles lets player_cutin build a new layer if the box enters a tree again.
void DialogueBox::exit_tree() {
    if (engine::CanvasLayer* layer = cutin_layer_.get(); layer != nullptr && !layer->is_queued_for_deletion())
        layer->queue_free();
    cutin_layer_.reset();
    cutin_.reset();
    engine::Control::exit_tree();
}

// ---- dressing and placing ----

std::shared_ptr<const engine::Texture> DialogueBox::portrait_for(const std::string& key) {
    if (auto found = portraits_.find(key); found != portraits_.end()) return found->second;
    const std::string path = portrait_folder_ + "/" + key + ".png";
    std::shared_ptr<const engine::Texture> picture;
    // Tested first, so that a missing portrait logs nothing.
    if (loader_ != nullptr ? loader_->exists(path) : engine::asset_exists(path))
        picture = loader_ != nullptr ? loader_->load_texture(path)
                                     : engine::Texture::load_png(engine::resolve_asset(path), false);
    // A missing picture is stored as null too, so the file is looked for once per key; one that
    // appears later isn't noticed by this box.
    portraits_.emplace(key, picture);
    return picture;
}

// Sets everything that depends on the speaker and resets what the previous one left behind:
// material, aspect and partner. It ends with the placement, since the slot's width depends on the
// picture chosen.
void DialogueBox::dress(const std::string& who) {
    duo_ = who == DUO_KEY;
    // The pair is dressed as Tobin first; further down the name is replaced and Lisbet's picture
    // is added as the partner.
    const std::string key = duo_ ? std::string("tobin") : who;
    const CastEntry& entry = entry_for(key);
    const bool anyone = !key.empty();
    name_->set_text(anyone ? std::string(entry.name) : std::string());
    plate_->set_visible(anyone);
    slot_->set_visible(anyone);

    std::shared_ptr<const engine::Texture> picture = anyone ? portrait_for(key) : nullptr;
    portrait_->texture = picture;
    portrait_->set_visible(picture != nullptr);
    // With no speaker this is true as well, but the monogram is a child of the slot, which is
    // hidden then.
    monogram_->set_visible(picture == nullptr);

    portrait_->material = nullptr;
    has_aspect_ = false;
    const CastEntry* own = cast_of(key);
    if (own != nullptr && own->cutout != nullptr) {
        portrait_->material = cutout_material(own->cutout());
        // The cut-out and the rectangle must agree on the proportions, so the same value goes to
        // the shader and to cutout_ratio.
        if (own->own_aspect && picture != nullptr) {
            has_aspect_ = true;
            aspect_ = aspect_of(*picture);
            portrait_->material->set_uniform("portrait_aspect", aspect_);
        }
    }

    partner_->texture = nullptr;
    partner_->material = nullptr;
    if (duo_) {
        name_->set_text(DUO_NAME);
        partner_->texture = portrait_for("lisbet");
        partner_->material = cutout_material(lisbet_portrait());
    }
    // The partner is placed relative to the first portrait, so it stays hidden when either picture
    // is missing.
    partner_->set_visible(duo_ && partner_->texture != nullptr && portrait_->is_visible());

    monogram_->set_text(first_character(entry.name));
    place_portraits();
}

// Width over height. A cut-out uses the picture's proportions if its entry asks for them, else the
// fixed bust shape; a picture without a cut-out keeps its own.
float DialogueBox::cutout_ratio() const {
    if (portrait_->material != nullptr) return has_aspect_ ? aspect_ : BUST_ASPECT;
    return portrait_->texture != nullptr ? aspect_of(*portrait_->texture) : BUST_ASPECT;
}

engine::Vector2 DialogueBox::screen_size() const {
    const engine::Gui* interface = gui();
    // Outside a GUI a 1280 x 720 screen is assumed, so that dress can place pictures before the
    // box is in a tree.
    return interface != nullptr ? interface->viewport_size() : engine::Vector2(1280, 720);
}

// On a 1280 x 720 screen the height is min(166, 144) = 144 px and a bust is 144 x 0.885 = 127.4 px
// wide. A pair is also limited by the screen's width, here to 147.2 px, which changes nothing.
void DialogueBox::place_portraits() {
    const engine::Vector2 screen = screen_size();
    if (portrait_->is_visible() && portrait_->texture != nullptr) {
        float height = std::min(BUST_H, 0.2f * screen.y);
        if (duo_) height = std::min(height, 0.115f * screen.x);
        const float width = std::min(MAX_PORTRAIT_WIDTH, height * cutout_ratio());
        // The portrait ends 6 px above the box's bottom edge and may rise over its top: at 144 px
        // in a box 126 px high, y is -24.
        const engine::Vector2 at(12.0f, size().y - 6.0f - height);
        portrait_->set_position(at);
        portrait_->set_size(engine::Vector2(width, height));
        slot_->custom_minimum_size.x = width + 4.0f;
        if (duo_) {
            partner_->set_position(at + engine::Vector2(DUO_STEP * width, 0.0f));
            partner_->set_size(engine::Vector2(width, height));
            // Room for both pictures, which overlap by 16 % of a width: 1.84 x 127.4 + 4 gives
            // about 238.5 px.
            slot_->custom_minimum_size.x = (1.0f + DUO_STEP) * width + 4.0f;
        }
    } else {
        // Back to the fixed width, so that the monogram isn't left in a slot sized for the last
        // picture.
        slot_->custom_minimum_size.x = SLOT_WIDTH;
    }
    if (engine::TextureRect* cutin = cutin_.get(); cutin != nullptr && cutin->texture != nullptr) {
        // The height is fixed and the right edge stays 384 px from the screen's. A square picture
        // on a 1280 px screen is 142 px wide and starts at x = 754.
        const float width = CUTIN_HEIGHT * aspect_of(*cutin->texture);
        cutin->set_position(engine::Vector2(screen.x - CUTIN_RIGHT - width, CUTIN_TOP));
        cutin->set_size(engine::Vector2(width, CUTIN_HEIGHT));
    }
}

// ---- engine hooks ----

void DialogueBox::layout_children() {
    // The pictures follow the box and the screen: placed again at every layout, before the row.
    place_portraits();
    engine::Control::layout_children();
}

void DialogueBox::draw(engine::Canvas& canvas) {
    const engine::Rect2 whole(engine::Vector2(0.0f), size());
    panel_->draw(canvas, whole);
    PanelSkin::draw_frame(canvas, size());
}

void DialogueBox::gui_input(engine::InputEvent& event) {
    if (event.type != engine::InputEventType::MOUSE_BUTTON || !event.pressed ||
        event.button != engine::MouseButton::LEFT)
        return;
    // Marked as handled before advancing, because the listeners of finished run inside that call.
    event.set_handled();
    advance_input();
}

void DialogueBox::raw_input(engine::InputEvent& event) {
    // While the box or a node above it is hidden the action is left unhandled, so other handlers
    // can use it.
    if (!is_visible_in_tree() || !event.is_action_pressed("accept")) return;
    event.set_handled();
    advance_input();
}

}  // namespace vostrel
