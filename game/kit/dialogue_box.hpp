// DialogueBox: the panel at the bottom of the screen that every spoken line of the ranch and the town goes
// through: the speaker's name and portrait on the left, the line typed out letter by letter, and a hint
// for how to go on. A caller opens a run with say() (one speaker) or chat() (a speaker per line) and waits
// for `finished`; a press (a left click on the box, or the accept action anywhere while it shows) first
// completes a line still being typed, then moves on. The box also shows the player's own portrait beside
// the command menus on request (player_cutin).
//
// Index:
//   ---- cast ----      the speaker table
//   ---- runs ----      say, chat, the press, the cut-in
//   ---- state ----     what tests and callers read
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/tween.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class CanvasLayer;
class Label;
class ResourceLoader;
class StyleBoxFlat;
class Texture;
class TextureRect;
}  // namespace engine

namespace vostrel {

// ---- cast ----

struct CastEntry {
    std::string_view key;
    std::string_view name;
    std::string_view (*cutout)();   // the portrait's cut-out program, or nullptr
    bool own_aspect;                // the cut-out takes the picture's own proportions
};

class DialogueBox : public engine::Control, public engine::RawInputHandler {
public:
    // Portrait files are the speaker key and ".png" in this folder; the player's is "rancher.png".
    static constexpr std::string_view PORTRAIT_FOLDER = "assets/portraits";
    // The tallest a portrait stands, in screen pixels.
    static constexpr float BUST_H = 166.0f;
    static const std::array<CastEntry, 7> CAST;
    static constexpr std::string_view DUO_KEY = "tobinlisbet";

    // Portraits load through `loader` when given (its cache answers at once for what the warm-up holds),
    // else straight from the PNG files.
    explicit DialogueBox(engine::ResourceLoader* loader = nullptr,
                         std::string portrait_folder = std::string(PORTRAIT_FOLDER));
    ~DialogueBox() override;

    // ---- runs ----
    // Shows the lines one at a time under one speaker ("" for the text alone). A run already showing is
    // replaced: it starts again at line 0 and emits `opened` again, and the replaced run never finishes.
    void say(const std::vector<std::string>& lines, const std::string& who = "sable");
    // The same with a speaker per line: pairs of speaker key and line.
    void chat(const std::vector<std::pair<std::string, std::string>>& script);
    // What a press does: reveal the line being typed, or move on to the next (hiding the box and emitting
    // `finished` after the last).
    void advance_input();
    // Shows the player's own portrait at the top right of the screen, or removes it; say and chat remove it.
    void player_cutin(bool show_it);

    engine::Signal<> opened;
    engine::Signal<> finished;

    // ---- state ----
    bool is_typing() const { return typing_; }
    int line_index() const { return index_; }
    const engine::Label& name_tag() const { return *name_; }
    const engine::Label& line_label() const { return *line_; }
    const engine::Label& hint() const { return *hint_; }
    const engine::Label& monogram() const { return *monogram_; }
    const engine::Control& name_plate() const { return *plate_; }
    const engine::Control& portrait_slot() const { return *slot_; }
    const engine::TextureRect& portrait() const { return *portrait_; }
    const engine::TextureRect& partner() const { return *partner_; }
    // The player's cut-in picture, shown while it is visible; nullptr before the first one.
    const engine::TextureRect* cutin() const { return cutin_.get(); }

    // ---- engine hooks ----
    void draw(engine::Canvas& canvas) override;
    void gui_input(engine::InputEvent& event) override;
    void raw_input(engine::InputEvent& event) override;
    void layout_children() override;

protected:
    void exit_tree() override;

private:
    void dress(const std::string& who);
    void place_portraits();
    void show_line(int index);
    void open_run();
    void stop_reveal();
    std::shared_ptr<const engine::Texture> portrait_for(const std::string& key);
    engine::Vector2 screen_size() const;
    float cutout_ratio() const;

    engine::ResourceLoader* loader_;
    std::string portrait_folder_;
    std::map<std::string, std::shared_ptr<const engine::Texture>, std::less<>> portraits_;  // null: no file
    std::shared_ptr<engine::StyleBoxFlat> panel_;

    // Children the box makes and never removes: they live as long as it does.
    engine::Control* slot_ = nullptr;
    engine::Control* plate_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* line_ = nullptr;
    engine::Label* hint_ = nullptr;
    engine::Label* monogram_ = nullptr;
    engine::TextureRect* portrait_ = nullptr;
    engine::TextureRect* partner_ = nullptr;
    // The cut-in stands on a layer of its own beside the box, so that it shows while the box is hidden;
    // the box frees it when it leaves the tree.
    engine::Weak<engine::CanvasLayer> cutin_layer_;
    engine::Weak<engine::TextureRect> cutin_;

    std::vector<std::string> lines_;
    std::vector<std::string> speakers_;   // empty for say()
    int index_ = 0;
    bool typing_ = false;
    bool duo_ = false;
    bool has_aspect_ = false;             // the cut-out carries the picture's own aspect
    float aspect_ = 1.0f;
    uint64_t line_serial_ = 0;            // raised at every new line, reveal and advance
    uint64_t run_serial_ = 0;             // raised at every say and chat
    engine::TweenHandle reveal_;
};

}  // namespace vostrel
