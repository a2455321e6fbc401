// TownUi: the town's overlay (the scene's child "UI"). It draws the fixed frame (the title plate, the
// gold plate, the nap pill while the monster rests in the barn), owns the town's one dialogue box, shows
// the main list of places, opens the place the ranch asked for, and offers the hover card with its live
// 3D preview and the plain information plate. The places are members of the same overlay, each in its
// own file: the shops (town_ui_shops.cpp), the school (town_ui_school.cpp), the bar, the open mic and
// the disc calendar (town_ui_social.cpp). Screens replace each other through clear_menu(); a dialogue is
// said with the menu cleared and the next screen is built after its `finished`.
//
// The frame is laid out in the reference units of a 1280 x 720 window and scaled down to fit smaller
// windows (phones, portrait); the dialogue box and the add-on menus keep the window's own units.
//
// Index: ---- frame ---- ---- main list and entry ---- ---- cards and plates ---- ---- shops ----
//        ---- school ---- ---- bar, open mic and calendar ---- ---- BarHost ----
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addons/vostrel_bar/bar_host.hpp"
#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/variant.hpp"
#include "engine/ui/canvas_layer.hpp"

namespace engine {
class Button;
class Camera3D;
class ColorRect;
class Control;
class Label;
class PanelContainer;
class VBoxContainer;
class Viewport;
}  // namespace engine

namespace vostrel {

class BarMenu;
class DialogueBox;
class GameState;
class Town;
class TownSocial;

class TownUi : public engine::CanvasLayer, public BarHost {
public:
    static constexpr int LAYER = 10;
    static constexpr double ENTRY_DELAY = 0.6;
    static constexpr double SCHOOL_FOLLOW_UP = 3.0;
    static constexpr double HOVER_FOLLOW_UP = 2.4;
    static constexpr float REF_W = 1280.0f;
    static constexpr float REF_H = 720.0f;

    using Build = std::function<void(engine::Node3D&)>;
    using Bar = std::pair<std::string, double>;

    explicit TownUi(GameState& state);
    ~TownUi() override;

    // ---- frame ----
    GameState& state() const { return state_; }
    DialogueBox* dlg() const { return dlg_.get(); }
    engine::VBoxContainer* menu_box() const { return menu_box_.get(); }
    engine::Label* money_value() const { return money_value_.get(); }
    engine::PanelContainer* plate() const { return plate_.get(); }
    engine::Control* ware_float() const { return ware_float_.get(); }
    engine::Control* town_menu() const { return town_menu_.get(); }
    engine::Control* card_shop() const { return card_shop_.get(); }
    BarMenu* bar_drinks() const { return bar_drinks_.get(); }
    engine::PanelContainer* nap_pill() const { return nap_pill_.get(); }
    engine::Label* nap_label() const { return nap_label_.get(); }
    engine::Control* frame() const { return frame_.get(); }
    // The hover card's off-screen view, while a card is open.
    engine::Viewport* preview() const { return preview_.get(); }
    engine::Control* montage() const { return montage_.get(); }
    int qty() const { return qty_; }
    int poster() const { return poster_; }
    void set_poster(int value) { poster_ = value; }
    // The scale of the frame for the window: min(1, width / 1280, height / 720).
    static float frame_scale(float width, float height);

    void refresh() override;
    void clear_menu();
    void show_town_menu();
    void leave_shop();
    void go_home();
    std::unique_ptr<engine::Label> label(const std::string& text, int size, engine::Color color) const;
    std::unique_ptr<engine::Button> menu_button(const std::string& text) const;
    // A menu button added to menu_box that runs `action` when pressed.
    engine::Button* column_button(const std::string& text, std::function<void()> action);
    engine::Label* column_label(const std::string& text, int size, engine::Color color);

    // ---- main list and entry ----
    // The entry word, once: VOSTREL_TOWN, else town_enter (which is then cleared).
    std::string entry_word();
    void enter_shop(const std::string& which);
    void enter_school();

    // ---- cards and plates ----
    void open_card(const std::string& title, const std::string& price, const std::string& desc,
                   const std::vector<std::string>& lines, const std::vector<Bar>& bars, Build build, bool big = false,
                   engine::Vector3 cam_pos = engine::Vector3(0, 0.85f, 3.0f),
                   engine::Vector3 cam_look = engine::Vector3(0, 0.05f, 0), bool spin = true);
    void open_plate(const std::string& title, engine::Color tint, const std::string& desc, const std::string& foot);
    void close_plate();
    // The bars shown by the open card, as they were clamped.
    const std::vector<double>& shown_bars() const { return shown_bars_; }

    // ---- shops ----
    void show_store_menu();
    void item_hover(const std::string& id);
    void on_pick_item(const std::string& id);
    void show_item_confirm(const std::string& id);
    void do_buy_item(const std::string& id);
    void show_disc_shack_choices();
    void show_shop_menu();
    void disc_hover(const std::string& id);
    void on_pick_disc(const std::string& id);
    void do_buy_disc(const std::string& id);
    void enter_upgrades();
    void do_upgrade_barn();
    void do_upgrade_house();
    void enter_card_shop();
    void enter_market();

    // ---- school ----
    void show_school_menu();
    void build_demo(engine::Node3D& preview, int64_t range);
    void confirm_school(int64_t range);
    engine::Task do_school(int64_t target = 0);
    engine::Task school_montage();

    // ---- bar, open mic and calendar ----
    TownSocial* social() const;
    void enter_bar();
    void bar_menu();
    void take_stool() override;
    void leave_social() override;
    std::string stage_key() const;
    int64_t stage_status() const;
    void set_stage_status(int64_t value);
    void enter_stage();
    void stage_menu();
    void ask_fergus();
    void rehearse();
    void audition_answer(bool passed);
    void start_set();
    void tell_joke(int which);
    engine::Button* social_button(const std::string& caption, std::function<void()> action);
    void enter_disc_golf();
    void show_disc_calendar();
    void on_pick_round(const engine::Dictionary& event);

    // ---- BarHost ----
    GameState& career() override { return state_; }
    BarStage* stage() override;
    DialogueBox* dialogue() override { return dlg(); }
    void clear_column() override;
    engine::Button* add_button(const std::string& text) override;
    void add_header(const std::string& text, int size) override;
    void open_card(const std::string& title, const std::string& price, const std::string& desc,
                   const std::vector<std::string>& lines, BarHost::Build build) override;
    void close_card() override { close_plate(); }
    void build_drink(const std::string& id, engine::Node3D& parent, int quantity) override;

protected:
    void ready() override;
    void process(double delta) override;

private:
    Town* town() const;
    void build_frame();
    void build_nap_pill();
    void update_nap_label();
    void lay_out_frame();
    void open_entry(const std::string& word);
    // Says the lines as the speaker, then runs `next` unless the overlay is gone.
    engine::Task say_then(std::vector<std::string> lines, std::string who, std::function<void()> next);
    engine::Task after(double secs, std::function<void()> fn);
    engine::Task greet(std::string which);
    engine::Task upgrade_lines(std::vector<std::string> lines);
    engine::Task stage_set();
    engine::Task joke(int which);
    engine::Task start_round();
    void add_plate_node(std::unique_ptr<engine::PanelContainer> plate_node);

    GameState& state_;
    engine::Weak<engine::Control> frame_;
    engine::Weak<DialogueBox> dlg_;
    engine::Weak<engine::VBoxContainer> menu_box_;
    engine::Weak<engine::Label> money_value_;
    engine::Weak<engine::PanelContainer> plate_;
    engine::Weak<engine::Control> ware_float_;
    engine::Weak<engine::Control> town_menu_;
    engine::Weak<engine::Control> card_shop_;
    engine::Weak<BarMenu> bar_drinks_;
    engine::Weak<engine::PanelContainer> nap_pill_;
    engine::Weak<engine::Label> nap_label_;
    engine::Weak<engine::Viewport> preview_;
    engine::Weak<engine::Control> montage_;
    std::vector<engine::TweenHandle> card_tweens_;
    std::vector<double> shown_bars_;
    uint64_t say_serial_ = 0;
    int qty_ = 1;
    int poster_ = 1;
};

}  // namespace vostrel
