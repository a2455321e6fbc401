// The overlay's frame, the entry, the main list, the hover card and the information plate.
//
// Index: ---- frame ---- ---- main list and entry ---- ---- greetings ---- ---- nap pill ----
//        ---- cards and plates ---- ---- BarHost ----
#include "game/town/town_ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/color.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/style_box.hpp"
#include "addons/vostrel_bar/bar_menu.hpp"
#include "addons/vostrel_items/item_frame.hpp"
#include "addons/vostrel_ranch/classic_menu.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/screen_shot.hpp"
#include "game/kit/transition.hpp"
#include "game/kit/ui_style.hpp"
#include "game/town/town.hpp"
#include "game/town/town_social.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::HorizontalAlignment;
using engine::Vector2;
using engine::Vector3;

// The right and top insets match the offsets of MenuBox in build_frame, so the main list and the
// column of a place start from the same corner.
constexpr float MENU_RIGHT_INSET = 18.0f;
constexpr float MENU_TOP_INSET = 20.0f;
constexpr float MENU_WIDTH = 334.0f;

// Accepts a text only when all of it is one finite number: "2.5" gives 2.5, while "2.5s", "inf"
// and an empty text give nothing, which lets the caller use its default.
std::optional<double> decimal(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // In order: no number was read, characters are left over, or the value is infinite or not a
    // number, as after an overflow.
    if (end == text->c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

// Only a reference is kept, so the state must outlive the overlay.
TownUi::TownUi(GameState& state) : CanvasLayer("UI", LAYER), state_(state) {}

TownUi::~TownUi() = default;

// Null under any other parent; the menus then still work, but the calls that change the 3D view
// are skipped.
Town* TownUi::town() const { return dynamic_cast<Town*>(parent()); }

float TownUi::frame_scale(float width, float height) {
    // The tighter side decides and the scale never exceeds 1. A window of half the reference width
    // gives 0.5 even at full height, and one of twice the reference size stays at 1.
    return std::min({1.0f, width / REF_W, height / REF_H});
}

// ---- frame ----

void TownUi::ready() {
    // Comes first, because the pill, the main list and the cards are all added to this frame.
    build_frame();
    if (state_.is_resting()) build_nap_pill();
    dlg_ = engine::Weak<DialogueBox>(add_child(std::make_unique<DialogueBox>(
        Transition::of(tree()) != nullptr ? Transition::of(tree())->loader() : nullptr)));
    // Shown before the entry word is looked at, so an empty or unknown word simply leaves the
    // player at the main list.
    show_town_menu();
    refresh();
    // Read once into a local, because entry_word clears the stored word.
    const std::string word = entry_word();
    // These words must match the branches of open_entry. A word missing here is never opened, and
    // the screenshot delay below does not allow for it.
    const bool opens = word == "pim" || word == "fergus" || word == "quim" || word == "bar" || word == "cards" ||
                       word == "market" || word == "upgrades";
    if (opens) after(ENTRY_DELAY, [this, word] { open_entry(word); });
    const std::string shot = engine::env().get("VOSTREL_SHOT").value_or("");
    if (!shot.empty()) {
        // An unset or unreadable time means 1.5 s, and a negative one counts as 0. With an entry
        // word, "2" means 2 s plus ENTRY_DELAY.
        const double secs = decimal(engine::env().get("VOSTREL_SHOT_TIME")).value_or(1.5);
        // The delay counts from the opening of the entry place.
        add_child(std::make_unique<ScreenShot>(shot, std::max(0.0, secs) + (opens ? ENTRY_DELAY : 0.0), "[town]"));
    }
}

void TownUi::build_frame() {
    const StyleSheet& style = ui_style();
    auto frame = std::make_unique<engine::Control>("Frame");
    // The frame covers the whole window, so it must let the mouse through wherever no plate or
    // button lies.
    frame->mouse_filter = engine::MouseFilter::IGNORE;
    frame_ = engine::Weak<engine::Control>(add_child(std::move(frame)));
    // Sized once now, so the children do not start on an empty frame; process() keeps it up to
    // date afterwards.
    lay_out_frame();

    auto title = std::make_unique<ItemFrame>("TitlePlate");
    title->panel = style.panel(0.92f, style.BRASS, 2, 3, 10.0f);
    title->set_position(Vector2(20, 20));
    engine::PanelContainer* title_plate = frame_.get()->add_child(std::move(title));
    title_plate->add_child(label("Town Square", 26, Color{0.95f, 0.94f, 0.9f, 1}));

    auto gold = std::make_unique<ItemFrame>("GoldPlate");
    gold->panel = style.panel(0.87f, std::nullopt, 2, 3, 8.0f);
    gold->set_anchors(0.5f, 1.0f, 0.5f, 1.0f);
    // Offsets from the middle of the bottom edge: 220 wide, 44 high and 20 above the edge.
    gold->set_offsets(-110, -64, 110, -20);
    engine::PanelContainer* gold_plate = frame_.get()->add_child(std::move(gold));
    // Starts empty; refresh() writes the amount.
    std::unique_ptr<engine::Label> money = style.label("", 24, HorizontalAlignment::CENTER, Color{0.95f, 0.93f, 0.84f, 1});
    money->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    money_value_ = engine::Weak<engine::Label>(gold_plate->add_child(std::move(money)));

    auto column = std::make_unique<engine::VBoxContainer>("MenuBox");
    column->set_anchors(1.0f, 0.0f, 1.0f, 0.0f);
    // Offsets from the top right corner: 368 - 18 = 350 wide, the width of menu_button. Top and
    // bottom are equal, so the height comes from the content.
    column->set_offsets(-368, 20, -18, 20);
    column->separation = 8;
    menu_box_ = engine::Weak<engine::VBoxContainer>(frame_.get()->add_child(std::move(column)));
}

void TownUi::lay_out_frame() {
    engine::Control* f = frame_.get();
    if (f == nullptr) return;
    const engine::Gui* interface = f->gui();
    // Without a Gui the reference size is used, which gives a scale of 1.
    const Vector2 window = interface != nullptr ? interface->viewport_size() : Vector2(REF_W, REF_H);
    const float s = frame_scale(window.x, window.y);
    // Divided by the scale so that size times scale fills the window again. At the reference width
    // and half the reference height, s is 0.5 and the frame becomes twice REF_W by REF_H, so
    // anchored plates still sit at the window's edges.
    const Vector2 size = window / s;
    // Runs every frame, so it writes only on a change. The exact comparison works because the same
    // window size yields the same numbers.
    if (f->size() != size || f->scale.x != s) {
        f->set_position(Vector2(0, 0));
        f->set_size(size);
        f->scale = Vector2(s, s);
    }
}

void TownUi::process(double /*delta*/) { lay_out_frame(); }

// The label does not follow the money by itself, so this must be called after the amount changes.
void TownUi::refresh() {
    if (engine::Label* money = money_value_.get()) money->set_text(fmt::format("{} G", state_.money));
}

std::unique_ptr<engine::Label> TownUi::label(const std::string& text, int size, Color color) const {
    return ui_style().label(text, size, HorizontalAlignment::LEFT, color);
}

std::unique_ptr<engine::Button> TownUi::menu_button(const std::string& text) const {
    std::unique_ptr<engine::Button> button = ui_style().button(text, 22, Vector2(350, 44));
    button->alignment = HorizontalAlignment::LEFT;
    return button;
}

// Returns null when the column is gone. An empty action leaves the button unconnected, for a
// caller that connects it later.
engine::Button* TownUi::column_button(const std::string& text, std::function<void()> action) {
    engine::VBoxContainer* column = menu_box_.get();
    if (column == nullptr) return nullptr;
    engine::Button* button = column->add_child(menu_button(text));
    if (action) button->pressed.connect(this, std::move(action));
    return button;
}

engine::Label* TownUi::column_label(const std::string& text, int size, Color color) {
    engine::VBoxContainer* column = menu_box_.get();
    return column != nullptr ? column->add_child(label(text, size, color)) : nullptr;
}

// Empties whichever menu is up: the card shop, the main list or the column. Each is hidden first
// because freeing is deferred, and the old menu would otherwise show beside the new one.
void TownUi::clear_menu() {
    if (engine::Control* menu = card_shop_.get()) {
        menu->hide();
        menu->queue_free();
    }
    card_shop_ = {};
    if (engine::Control* list = town_menu_.get()) {
        list->hide();
        list->queue_free();
    }
    town_menu_ = {};
    if (engine::VBoxContainer* column = menu_box_.get()) {
        // show_town_menu hides the column, so it is shown again here for the next place's entries.
        column->show();
        // Freed at the end of the frame: the press that cleared the column may come from one of them.
        for (engine::Node* child : column->children()) {
            if (auto* c = dynamic_cast<engine::Control*>(child)) c->hide();
            child->queue_free();
        }
    }
}

// ---- main list and entry ----

void TownUi::show_town_menu() {
    if (DialogueBox* box = dlg_.get()) box->player_cutin(false);
    clear_menu();
    close_plate();
    if (Town* root = town()) root->hide_prop();
    // Must follow clear_menu, which shows the column. The main list is a node of its own, so the
    // empty column stays out of sight.
    if (engine::VBoxContainer* column = menu_box_.get()) column->hide();
    const std::vector<std::pair<std::string, std::function<void()>>> actions = {
        {"Fergus's Odds & Ends", [this] { enter_shop("fergus"); }},
        {"Disc Shack", [this] { enter_shop("quim"); }},
        {"Card Shop", [this] { enter_card_shop(); }},
        {"The Vuziz Iradoduv", [this] { enter_market(); }},
        {"Ranch Upgrades", [this] { enter_upgrades(); }},
        {"Pim's School", [this] { enter_school(); }},
        {"Open-air Bar", [this] { enter_bar(); }},
        {"Fergus's Open Mic", [this] { enter_stage(); }},
        {"Return to Ranch", [this] { go_home(); }},
    };
    std::vector<MenuAction> entries;
    // Deferred: choosing an entry frees this list.
    for (const auto& [text, action] : actions) entries.push_back({text, [this, action = action] { call_deferred(action); }});
    auto list = std::make_unique<ClassicMenu>("TownMenu");
    list->right_inset = MENU_RIGHT_INSET;
    list->top_inset = MENU_TOP_INSET;
    list->setup(std::move(entries), engine::Font::default_font(), 22, MENU_WIDTH);
    // If the frame is gone, the list is simply dropped with its unique_ptr.
    ClassicMenu* shown = frame_.get() != nullptr ? frame_.get()->add_child(std::move(list)) : nullptr;
    if (shown == nullptr) return;
    // Remembered so that clear_menu can find and free the list, which is not in the column.
    town_menu_ = engine::Weak<engine::Control>(shown);
}

void TownUi::leave_shop() {
    close_plate();
    if (Town* root = town()) {
        root->hide_prop();
        // Ends the shop view that greet() began; show_town_menu does not do this itself.
        root->shop_view("", false);
    }
    show_town_menu();
}

void TownUi::go_home() {
    // Without a shell there is nothing to switch scenes, and the call does nothing.
    if (Transition* shell = Transition::of(tree())) shell->go(SCENE_RANCH);
}

std::string TownUi::entry_word() {
    const std::string from_env = engine::env().get("VOSTREL_TOWN").value_or("");
    // The environment variable wins and leaves the stored word untouched.
    if (!from_env.empty()) return from_env;
    std::string word = state_.town_enter;
    // Used up on reading, so the next visit to town does not open the same place again.
    state_.town_enter = "";
    return word;
}

// Opens the place through the same methods as the main list, so greetings and saved flags behave
// alike. An unknown word does nothing.
void TownUi::open_entry(const std::string& word) {
    const engine::Env& env = engine::env();
    if (word == "pim") {
        enter_school();
        // The follow-ups here are driven by environment variables and open a lesson or a hover
        // card without any input.
        if (env.is("VOSTREL_SCHOOL", "1")) after(SCHOOL_FOLLOW_UP, [this] { do_school(0); });
    } else if (word == "fergus" || word == "quim") {
        enter_shop(word);
        const std::string hover = env.get("VOSTREL_TOWN_HOVER").value_or("");
        if (!hover.empty())
            after(HOVER_FOLLOW_UP, [this, word, hover] {
                if (word == "fergus")
                    item_hover(hover);
                else
                    disc_hover(hover);
            });
    } else if (word == "bar") {
        enter_bar();
    } else if (word == "cards") {
        enter_card_shop();
    } else if (word == "market") {
        enter_market();
    } else if (word == "upgrades") {
        enter_upgrades();
    }
}

// The parameters are taken by value because they must live on in the coroutine after the caller
// has returned.
engine::Task TownUi::after(double secs, std::function<void()> fn) {
    co_await engine::wait(secs);
    fn();
}

engine::Task TownUi::say_then(std::vector<std::string> lines, std::string who, std::function<void()> next) {
    DialogueBox* box = dlg_.get();
    if (box == nullptr) co_return;
    // Numbers the runs, since two of them can wait on the same box. If run 1 is waiting when run 2
    // starts, the counter goes to 2; when the box finishes, run 1 sees 1 against 2 and stops, and
    // only run 2 goes on to its next step.
    const uint64_t serial = ++say_serial_;
    box->say(lines, who);
    // The box was destroyed during the wait, perhaps together with this overlay, so no member may
    // be read after this.
    if (co_await engine::until(box->finished) == engine::Ended::GONE) co_return;
    // A later run replaced this one: its own continuation follows it.
    if (serial != say_serial_) co_return;
    if (next) next();
}

// ---- greetings ----

void TownUi::enter_shop(const std::string& which) { greet(which); }

void TownUi::enter_school() { greet("pim"); }

// Clears the menu, turns the view to the place, speaks the first or the later lines, and then
// opens that place's own menu. The column stays empty while the lines run.
engine::Task TownUi::greet(std::string which) {
    clear_menu();
    if (Town* root = town()) root->shop_view(which, true);
    std::string flag, who = which;
    std::vector<std::string> first, later;
    // The menu to open once the lines are done; each branch sets its own.
    std::function<void()> next;
    if (which == "fergus") {
        flag = "fergus_met";
        first = {"Well now. A customer. Fergus's the name -- odds and ends, ends and odds.",
                 "Everything on this counter fell off a wagon somewhere. Legally.",
                 "Browse as long as your money holds out."};
        later = {"Back again? The shelves missed you.", "Take a look."};
        next = [this] { show_store_menu(); };
    } else if (which == "quim") {
        flag = "quim_met";
        first = {"Oh hey. Didn't hear you walk up. I'm Quimble -- this is my shack.",
                 "Got some new plastic in. Want to take a look, or want to throw some?"};
        later = {"Got some new plastic in. Want to take a look, or want to throw some?"};
        next = [this] { show_disc_shack_choices(); };
    } else {
        // Any word other than the two above leads to the school, so the speaker is set here and
        // not taken from the word.
        flag = "pim_met";
        who = "pim";
        first = {"WELCOME to the School of Hard Nachos! I am Pim.",
                 "Here we have one curriculum: aprende, lucha, aplasta, REPETE.",
                 "Leave your monster with me for the day.",
                 "If it survives my seminars, it comes home knowing something NEW."};
        later = {"Back for another semester?", "The syllabus never softens, amigo."};
        next = [this] { show_school_menu(); };
    }
    const bool first_visit = !state_.story_flags.has(flag);
    if (first_visit) {
        // Saved before the lines: leaving during the greeting still counts the visit.
        state_.story_flags.set(flag, true);
        state_.save_game();
    }
    // The menu is opened inside say_then, so a greeting that is replaced by a later one never
    // opens its menu.
    co_await engine::until(say_then(first_visit ? first : later, who, next));
}

// ---- nap pill ----

void TownUi::build_nap_pill() {
    const StyleSheet& style = ui_style();
    auto pill = std::make_unique<ItemFrame>("NapPill");
    pill->panel = style.panel(0.92f, engine::hex_color("86b4ff"), 2, 6, 12.0f);
    pill->set_anchors(0.5f, 0.0f, 0.5f, 0.0f);
    // Offsets from the middle of the top edge: 450 wide and 46 high.
    pill->set_offsets(-225, 18, 225, 64);
    engine::PanelContainer* shown = frame_.get()->add_child(std::move(pill));
    auto row = std::make_unique<engine::HBoxContainer>("Row");
    row->separation = 12;
    engine::HBoxContainer* r = shown->add_child(std::move(row));
    std::unique_ptr<engine::Label> text = label("", 17, engine::hex_color("cfe2ff"));
    // Takes up the spare width, which keeps the button at the right end of the pill.
    text->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    nap_label_ = engine::Weak<engine::Label>(r->add_child(std::move(text)));
    std::unique_ptr<engine::Button> back = style.button("Return to Barn", 16, Vector2(142, 30));
    back->pressed.connect(this, [this] { go_home(); });
    r->add_child(std::move(back));
    nap_pill_ = engine::Weak<engine::PanelContainer>(shown);
    // Filled at once, because the timer first fires after a full second.
    update_nap_label();
    // The timer is created on the pill, so it belongs to the pill's lifetime and not to the
    // overlay's.
    engine::TimerHandle tick = shown->create_repeating_timer(1.0);
    tick->timeout.connect(this, [this] { update_nap_label(); });
}

void TownUi::update_nap_label() {
    engine::Label* text = nap_label_.get();
    if (text == nullptr || !state_.is_resting()) return;
    const engine::Dictionary nap = state_.rest_preview();
    const int64_t secs = nap.get("seconds", 0).to_int();
    // Minutes are not split into hours: 125 s reads 2:05, and 3725 s reads 62:05.
    text->set_text(fmt::format("Napping in Barn  \u00b7  {}  ({})", fmt::format("{}:{:02d}", secs / 60, secs % 60),
                               nap.get("stage", "").to_string()));
}

// ---- cards and plates ----

void TownUi::close_plate() {
    // Stopped first, because the steps of these tweens hold raw pointers to models inside the
    // preview.
    for (engine::TweenHandle& t : card_tweens_) t.kill();
    card_tweens_.clear();
    // The small card's preview hangs on the frame and not on the card, so it has to be freed
    // separately. A big card's preview goes with the card.
    if (engine::Control* floating = ware_float_.get()) floating->queue_free();
    ware_float_ = {};
    if (engine::PanelContainer* shown = plate_.get()) {
        shown->hide();
        shown->queue_free();
    }
    plate_ = {};
    preview_ = {};
    shown_bars_.clear();
}

void TownUi::add_plate_node(std::unique_ptr<engine::PanelContainer> plate_node) {
    // Needs a live frame; both callers check for it first.
    plate_ = engine::Weak<engine::PanelContainer>(frame_.get()->add_child(std::move(plate_node)));
}

void TownUi::open_card(const std::string& title, const std::string& price, const std::string& desc,
                       const std::vector<std::string>& lines, const std::vector<Bar>& bars, Build build, bool big,
                       Vector3 cam_pos, Vector3 cam_look, bool spin) {
    // One card or plate at a time: opening a new one removes the old one with its preview, tweens
    // and bars.
    close_plate();
    if (frame_.get() == nullptr) return;
    const StyleSheet& style = ui_style();
    auto plate_node = std::make_unique<ItemFrame>("Card");
    plate_node->panel = style.panel(0.87f, style.BRASS, 1, 6, 12.0f);
    const Vector2 at = big ? Vector2(300, 400) : Vector2(300, 446);
    plate_node->set_position(at);
    // The card and its boxes let the mouse through, so they do not take the pointer from what they
    // cover.
    plate_node->mouse_filter = engine::MouseFilter::IGNORE;
    add_plate_node(std::move(plate_node));
    engine::PanelContainer* card = plate_.get();
    auto row_node = std::make_unique<engine::HBoxContainer>("Row");
    row_node->separation = 14;
    row_node->mouse_filter = engine::MouseFilter::IGNORE;
    engine::HBoxContainer* row = card->add_child(std::move(row_node));

    // The live preview: an off-screen view with its own world.
    auto holder = std::make_unique<engine::Control>("Preview");
    holder->mouse_filter = engine::MouseFilter::IGNORE;
    holder->custom_minimum_size = big ? Vector2(260, 200) : Vector2(220, 200);
    auto view = std::make_unique<engine::Viewport>("PreviewView");
    view->transparent_background = true;
    view->msaa = 2;
    // Rendered at twice the size it is shown at, 520 x 400 for 260 x 200, so the scaled-down
    // picture has smoother edges.
    view->set_size(big ? 520 : 440, 400);
    engine::Viewport* vp = holder->add_child(std::move(view));
    auto picture = std::make_unique<engine::TextureRect>("Picture");
    // Without this the texture's own size would set the minimum and push the preview past its
    // holder.
    picture->expand_mode = engine::ExpandMode::IGNORE_SIZE;
    picture->stretch_mode = engine::StretchMode::SCALE;
    picture->mouse_filter = engine::MouseFilter::IGNORE;
    picture->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    picture->texture = vp->texture();
    holder->add_child(std::move(picture));
    preview_ = engine::Weak<engine::Viewport>(vp);

    auto world = std::make_unique<engine::WorldEnvironment>("Env");
    world->environment->background_mode = engine::BackgroundMode::COLOR;
    // Zero alpha, together with the transparent view, lets the panel or the square show around the
    // model.
    world->environment->background_color = Color{0, 0, 0, 0};
    world->environment->ambient_light_source = engine::AmbientSource::COLOR;
    world->environment->ambient_light_color = Color{0.55f, 0.53f, 0.5f, 1};
    world->environment->ambient_light_energy = 0.9f;
    vp->add_child(std::move(world));
    auto key = std::make_unique<engine::DirectionalLight3D>("Key");
    key->set_rotation_degrees(Vector3(-40, 34, 0));
    key->light_color = Color{1.0f, 0.94f, 0.84f, 1};
    key->light_energy = 1.5f;
    vp->add_child(std::move(key));
    // A cooler light at about a third of the key's strength from another side, so the model's dark
    // side keeps its shape.
    auto fill = std::make_unique<engine::DirectionalLight3D>("Fill");
    fill->set_rotation_degrees(Vector3(-18, -125, 0));
    fill->light_color = Color{0.7f, 0.78f, 0.92f, 1};
    fill->light_energy = 0.55f;
    vp->add_child(std::move(fill));
    auto cam = std::make_unique<engine::Camera3D>("Camera");
    cam->fov = 36.0f;
    cam->set_transform(engine::Transform3D(engine::Basis(1.0f), cam_pos).looking_at(cam_look));
    engine::Camera3D* camera = vp->add_child(std::move(cam));
    vp->set_camera(camera);
    // The build callback puts its model under this node. To turn, the model must be a direct child
    // named "Ware" or "Disc".
    engine::Node3D* stage_root = vp->add_child(std::make_unique<engine::Node3D>("Stage"));

    // The big card holds its preview inside the row, left of the text; the small one lets it float
    // above the card.
    if (big) {
        auto recess = std::make_unique<engine::PanelContainer>("Recess");
        recess->panel = style.recess(0.96f, 3, 2.0f);
        recess->mouse_filter = engine::MouseFilter::IGNORE;
        engine::PanelContainer* frame_box = row->add_child(std::move(recess));
        frame_box->add_child(std::move(holder));
    } else {
        // Above the card: (300, 446) + (52, -200) = (352, 246), and with a height of 200 the lower
        // edge meets the card's top at 446.
        holder->set_position(at + Vector2(52, -200));
        // No container arranges the floating holder, so its size is set by hand.
        holder->set_size(Vector2(220, 200));
        ware_float_ = engine::Weak<engine::Control>(frame_.get()->add_child(std::move(holder)));
    }
    // Called once the preview hangs under the frame in both layouts, and before the search for the
    // model to turn.
    if (build) build(*stage_root);

    if (spin) {
        engine::Node3D* turning = stage_root->get_node<engine::Node3D>("Ware");
        if (turning == nullptr) turning = stage_root->get_node<engine::Node3D>("Disc");
        if (turning != nullptr) {
            turning->set_rotation_degrees(Vector3(-10, 0, 0));
            engine::TweenHandle turn = turning->create_tween();
            turn->set_loops(0);
            // One turn takes 8 s, and since 0 and a full circle look alike, the repeat shows no
            // jump. The tilt of -10 degrees is written again because set_rotation replaces all
            // three angles.
            turn->to([turning](float yaw) { turning->set_rotation(Vector3(-10 * engine::DEG_TO_RAD, yaw, 0)); }, 0.0f,
                     2 * engine::PI, 8.0);
            // Kept so that close_plate can stop it before the model is freed.
            card_tweens_.push_back(turn);
            if (!big) {
                // The resting position, read before the bobbing starts; the steps change only y
                // and keep x and z from here.
                const Vector3 base = turning->position();
                engine::TweenHandle bob = turning->create_tween();
                bob->set_loops(0);
                const auto set_y = [turning, base](float y) { turning->set_position(Vector3(base.x, y, base.z)); };
                bob->to(set_y, base.y, base.y + 0.07f, 1.7).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
                bob->to(set_y, base.y + 0.07f, base.y - 0.04f, 1.7).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
                card_tweens_.push_back(bob);
            }
        }
    }

    auto text_node = std::make_unique<engine::VBoxContainer>("Text");
    text_node->separation = 3;
    text_node->mouse_filter = engine::MouseFilter::IGNORE;
    text_node->custom_minimum_size = Vector2(big ? 320.0f : 300.0f, 0);
    engine::VBoxContainer* text = row->add_child(std::move(text_node));
    auto head_node = std::make_unique<engine::HBoxContainer>("Head");
    head_node->separation = 10;
    engine::HBoxContainer* head = text->add_child(std::move(head_node));
    std::unique_ptr<engine::Label> title_label = style.label(title, 22, HorizontalAlignment::LEFT, style.BRASS_BRIGHT);
    // The title takes the spare width and so pushes the price to the right edge.
    title_label->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    head->add_child(std::move(title_label));
    head->add_child(style.label(price, 18, HorizontalAlignment::RIGHT));
    std::unique_ptr<engine::Label> desc_label = style.label(desc, 16);
    desc_label->autowrap = true;
    // Wrapped text has no width of its own, so it needs this minimum to wrap at.
    desc_label->custom_minimum_size = Vector2(300, 0);
    text->add_child(std::move(desc_label));
    // An empty line becomes a space, so that it keeps its height and works as a gap.
    for (const std::string& line : lines)
        text->add_child(style.label(line.empty() ? std::string(" ") : line, 15, HorizontalAlignment::LEFT, style.CREAM_DIM));
    if (!bars.empty()) {
        auto grid_node = std::make_unique<engine::GridContainer>("Bars");
        // Caption and bar alternate in two columns, so each pair forms one row.
        grid_node->columns = 2;
        grid_node->h_separation = 8;
        grid_node->v_separation = 3;
        engine::GridContainer* grid = text->add_child(std::move(grid_node));
        for (const auto& [name, fraction] : bars) {
            grid->add_child(style.caption(name, 11));
            std::unique_ptr<engine::ProgressBar> bar = style.bar(style.GUTS, 9);
            bar->custom_minimum_size.x = 200;
            bar->min_value = 0;
            bar->max_value = 1;
            // At least 0.02, so that an empty bar still shows a sliver: 0 becomes 0.02 and 1.3
            // becomes 1.
            const double shown = std::clamp(fraction, 0.02, 1.0);
            bar->set_value(shown);
            // Records the clamped value that is drawn, not the fraction passed in; close_plate
            // empties the list.
            shown_bars_.push_back(shown);
            grid->add_child(std::move(bar));
        }
    }
}

void TownUi::open_plate(const std::string& title, Color tint, const std::string& desc, const std::string& foot) {
    // Shares plate_ with the cards, so a plate replaces a card and the other way round.
    close_plate();
    if (frame_.get() == nullptr) return;
    const StyleSheet& style = ui_style();
    auto plate_node = std::make_unique<ItemFrame>("Plate");
    plate_node->panel = style.panel(0.92f, style.BRASS, 2, 3, 10.0f);
    plate_node->set_position(Vector2(372, 496));
    add_plate_node(std::move(plate_node));
    auto column = std::make_unique<engine::VBoxContainer>("Column");
    column->separation = 4;
    column->custom_minimum_size = Vector2(300, 0);
    engine::VBoxContainer* col = plate_.get()->add_child(std::move(column));
    col->add_child(label(title, 24, tint));
    std::unique_ptr<engine::Label> d = label(desc, 17, Color{0.92f, 0.9f, 0.82f, 1});
    d->autowrap = true;
    // Gives the wrapping text a width, as in open_card.
    d->custom_minimum_size = Vector2(300, 0);
    col->add_child(std::move(d));
    col->add_child(label(foot, 16, Color{0.75f, 0.9f, 0.7f, 1}));
}

// ---- BarHost ----

BarStage* TownUi::stage() { return social(); }

void TownUi::clear_column() { clear_menu(); }

// No action is connected; the bar menu gets the button back and can connect it. Null when the
// column is gone.
engine::Button* TownUi::add_button(const std::string& text) { return column_button(text, nullptr); }

void TownUi::add_header(const std::string& text, int size) { column_label(text, size, Color{0.95f, 0.85f, 0.55f, 1}); }

void TownUi::open_card(const std::string& title, const std::string& price, const std::string& desc,
                       const std::vector<std::string>& lines, BarHost::Build build) {
    // Passes an empty bar list and leaves the rest to the defaults. The sixth argument selects the
    // long overload, so this does not call itself.
    open_card(title, price, desc, lines, {}, std::move(build));
}

}  // namespace vostrel
