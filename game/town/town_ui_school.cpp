// Pim's school: the syllabus of four posters (a big hover card whose preview is a live demo of the
// player's monster firing its own move of the poster's range), paging, enrolment with its block check and
// confirmation, and the school day (the report lines, a 4.8 s montage, the outcome lines).
//
// Index: ---- syllabus ---- ---- demo ---- ---- enrolment ---- ---- montage ----
#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/format.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "game/career/game_state.hpp"
#include "game/career/school.hpp"
#include "game/career/species.hpp"
#include "game/fighters/species_factory.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/ui_style.hpp"
#include "game/town/town.hpp"
#include "game/town/town_ui.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Title colour of the school's column, used by both the syllabus and the enrolment question.
constexpr Color HEADER{0.95f, 0.85f, 0.55f, 1};
// The demo's first shot comes soon after the card opens; later tries follow the slower DEMO_EVERY
// beat.
constexpr double DEMO_FIRST = 0.6;
constexpr double DEMO_EVERY = 2.8;

// The count follows the SCHOOL_MOVES table, so paging, the "Poster x / n" tag and the techniques
// tally adapt when a row is added or removed.
int poster_count() { return static_cast<int>(SCHOOL_MOVES.size()); }

}  // namespace

// ---- syllabus ----

void TownUi::show_school_menu() {
    // Turns off the cut-in that confirm_school turned on, since "Back" leads straight here.
    if (DialogueBox* box = dlg()) box->player_cutin(false);
    clear_menu();
    column_label("The Syllabus", 18, HEADER);
    const int n = poster_count();
    // poster_ counts from 1 and can be set from outside through set_poster(), so it is brought
    // into 1..n before it serves as an index. The table must hold at least one row for this clamp
    // to be valid.
    poster_ = std::clamp(poster_, 1, n);
    const SchoolTechnique& t = SCHOOL_MOVES[static_cast<size_t>(poster_ - 1)];
    // The career is asked about the technique's range, not the poster's number: r is the key for
    // learned_moves, school_block(), the demo and the enrolment. Keep the two apart if the table
    // is reordered.
    const int64_t r = t.range;
    const bool mastered = state().learned_moves.has(r);
    std::string need_line;
    // A technique without needs leaves need_line empty. Otherwise an empty answer from
    // school_block() is what turns the note into "he has it"; a reason of any kind gives "not
    // yet".
    if (!t.needs.empty())
        need_line = fmt::format("Needs {}  --  {}", t.needs, state().school_block(r).empty() ? "he has it" : "not yet");
    // The builder captures r by value because this function's locals may be gone when it runs. The
    // closing false keeps the preview from spinning, so the fighter stays side by side with its
    // target while it fires.
    open_card(std::string(t.name), fmt::format("{} G / 1 day", SCHOOL_TUITION), std::string(t.poster),
              {fmt::format("Range {}      Power {:.0f}      Hit {}%      Guts {:.0f}", r, t.damage, t.hit, t.cost),
               mastered ? std::string("MASTERED")
                        : fmt::format("Not yet learned  --  replaces your range-{} technique", r),
               need_line},
              {}, [this, r](engine::Node3D& preview) { build_demo(preview, r); }, true, Vector3(1.8f, 2.2f, 6.4f),
              Vector3(0.6f, 1.5f, 0.0f), false);
    auto row_node = std::make_unique<engine::HBoxContainer>("Paging");
    row_node->separation = 10;
    engine::HBoxContainer* row = menu_box()->add_child(std::move(row_node));
    std::unique_ptr<engine::Button> prev = ui_style().button("<", 20, Vector2(60, 44));
    prev->pressed.connect(this, [this, n] {
        // Steps back with wrap-around. With n = 4, poster 1 gives 1 + (1 + 4 - 2) % 4 = 4, and
        // poster 3 gives 1 + 5 % 4 = 2. Adding n keeps the left side of % from going negative.
        poster_ = 1 + (poster_ + n - 2) % n;
        // Building the syllabus clears the column this arrow sits in, so it waits until the press
        // has been handled.
        call_deferred([this] { show_school_menu(); });
    });
    row->add_child(std::move(prev));
    std::unique_ptr<engine::Label> tag = ui_style().label(fmt::format("Poster {} / {}", poster_, n), 18,
                                                          engine::HorizontalAlignment::CENTER,
                                                          Color{0.92f, 0.9f, 0.8f, 1});
    tag->custom_minimum_size.x = 150;
    tag->set_name("Tag");
    row->add_child(std::move(tag));
    std::unique_ptr<engine::Button> next = ui_style().button(">", 20, Vector2(60, 44));
    next->pressed.connect(this, [this, n] {
        // Steps forward with wrap-around: with n = 4, poster 3 gives 4 and poster 4 gives 1 + 0 =
        // 1.
        poster_ = 1 + poster_ % n;
        call_deferred([this] { show_school_menu(); });
    });
    row->add_child(std::move(next));
    engine::Button* enroll =
        column_button(fmt::format("Enroll  ({}G, 1 day)", SCHOOL_TUITION), [this, r] { confirm_school(r); });
    // Only lack of money or a mastered technique greys the button. Unmet needs leave it live, so
    // that pressing it lets Pim say the reason in confirm_school.
    enroll->set_disabled(state().money < SCHOOL_TUITION || mastered);
    column_label(fmt::format("Techniques: {} / {}", state().learned_moves.size(), n), 16,
                 Color{0.75f, 0.9f, 0.7f, 1});
    column_button("Leave", [this] { leave_shop(); });
}

// ---- demo ----

void TownUi::build_demo(engine::Node3D& preview, int64_t range) {
    if (!Species::is_valid(state().species)) return;
    std::unique_ptr<Fighter> made = SpeciesFactory::create(state().species);
    if (made == nullptr) return;
    made->set_position(Vector3(-1.4f, 0, 0));
    Fighter* fighter = preview.add_child(std::move(made));
    // A bare node with nothing to draw: it only gives the fighter something to face and the attack
    // something to aim at, 6.4 units away along x.
    auto marker_node = std::make_unique<engine::Node3D>("Target");
    marker_node->set_position(Vector3(5.0f, 0, 0));
    engine::Node3D* marker = preview.add_child(std::move(marker_node));
    fighter->look_at(marker->position());
    // The camera's height and distance grow with the monster, so small and tall species both fit.
    // For h = 2 it stands at (1.0, 1.24, 5.8) and looks at (0.4, 0.96, 0).
    const auto h = static_cast<float>(fighter->visual_height());
    if (engine::Viewport* view = engine::Viewport::of(&preview))
        if (engine::Camera3D* cam = view->camera())
            cam->set_transform(engine::Transform3D(engine::Basis(1.0f), Vector3(1.0f, 0.62f * h, 1.7f * h + 2.4f))
                                   .looking_at(Vector3(0.4f, 0.48f * h, 0)));
    // The timer callback holds weak references, so it can tell when the fighter has gone instead
    // of keeping a bare pointer.
    engine::Weak<Fighter> weak_fighter(fighter);
    engine::Weak<engine::Node3D> weak_marker(marker);
    const auto fire = [weak_fighter, weak_marker, range] {
        Fighter* f = weak_fighter.get();
        engine::Node3D* target = weak_marker.get();
        // A shot that falls due while the last one is still playing is dropped, not queued; the
        // next tick tries again.
        if (f == nullptr || f->is_busy()) return;
        const std::vector<MoveRecord>& moves = f->moves();
        const MoveRecord* pick = nullptr;
        // The first move with the poster's range wins. A record without a range reads as 0.
        for (const MoveRecord& m : moves)
            if (m.get("range", 0).to_int() == range) {
                pick = &m;
                break;
            }
        // When no move has that range, the range picks a move by position: range 4 with three
        // moves gives clamp(3, 0, 2) = 2, the last one. The empty check must come first, because
        // an upper bound of -1 would make the clamp invalid.
        if (pick == nullptr && !moves.empty())
            pick = &moves[static_cast<size_t>(std::clamp<int64_t>(range - 1, 0, static_cast<int64_t>(moves.size()) - 1))];
        if (pick != nullptr) f->play_attack(*pick, target);
    };
    // The timers live in the preview: they end when the card closes.
    preview.create_timer(DEMO_FIRST)->timeout.connect(&preview, fire);
    preview.create_repeating_timer(DEMO_EVERY)->timeout.connect(&preview, fire);
}

// ---- enrolment ----

void TownUi::confirm_school(int64_t range) {
    // Asks before the day is spent. A block found here is spoken and leads back to the syllabus,
    // so do_school is offered only when school_block() returns nothing.
    clear_menu();
    const std::string block = state().school_block(range);
    if (!block.empty()) {
        say_then({block, "Raise him different and come back."}, "pim", [this] { show_school_menu(); });
        return;
    }
    // The lookup may find no row; the question is then built with an empty name instead of reading
    // through null.
    const SchoolTechnique* t = school_technique(range);
    column_label(fmt::format("Study {}?", t != nullptr ? t->name : std::string_view()), 20, HEADER);
    column_button(fmt::format("Enroll  ({}G)", SCHOOL_TUITION), [this, range] { do_school(range); });
    column_button("Back", [this] { show_school_menu(); });
    if (DialogueBox* box = dlg()) box->player_cutin(true);
}

// Runs the school day as one chain: the career settles it, then Pim's report, the montage and the
// outcome are shown, each awaited before the next begins. Both the refusal and the normal path end
// by rebuilding the syllabus.
engine::Task TownUi::do_school(int64_t target) {
    clear_menu();
    close_plate();
    // The result is fixed here, before anything is shown. The montage and the lines only tell it,
    // so changing them cannot change what was learned.
    const ActionResult answer = state().school_week(target);
    // A missing "ok" counts as a refusal. Pim then says the career's own line, and the montage is
    // skipped.
    if (!answer.get("ok", false).to_bool()) {
        std::vector<std::string> refusal = {answer.get("line", "").to_string()};
        co_await engine::until(say_then(std::move(refusal), "pim", nullptr));
        show_school_menu();
        co_return;
    }
    // The career has already changed, so the frame is brought up to date before the report starts.
    refresh();
    std::vector<std::string> report = {engine::strf("%s reports for training...", state().monster_display_name()),
                                       "A full day of drills, dodges, and disrespectful amounts of cheese."};
    co_await engine::until(say_then(std::move(report), "pim", nullptr));
    co_await engine::until(school_montage());
    std::vector<std::string> lines;
    // "graduated" is tested before "learned", so an answer carrying both gets the graduation
    // lines. With neither flag set, the day counts as a failed try.
    if (answer.get("graduated", false).to_bool())
        lines = {"There is nothing left in my syllabus, amigo.", "We spent the day on theory instead. Smart rose."};
    else if (answer.get("learned", false).to_bool())
        lines = {"EXCELENTE! A natural!",
                 engine::strf("%s has mastered... %s!", state().monster_display_name(),
                              answer.get("move", "").to_string()),
                 engine::strf("It replaces the old range-%d move. Use it with pride.", answer.get("range", 0).to_int())};
    else
        lines = {"Mmm. The spirit was willing. The footwork was salsa.",
                 "No technique this time -- but the drills still counted.", "Repete, amigo. REPETE."};
    co_await engine::until(say_then(lines, "pim", nullptr));
    show_school_menu();
}

// ---- montage ----

engine::Task TownUi::school_montage() {
    // Without a frame there is nothing to cover, so the montage ends at once and do_school goes on
    // to the outcome lines.
    if (frame() == nullptr) co_return;
    auto backdrop = std::make_unique<engine::ColorRect>(Color{0.02f, 0.02f, 0.03f, 0.94f}, std::string("Montage"));
    backdrop->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // Takes every press: the day runs its course.
    backdrop->mouse_filter = engine::MouseFilter::STOP;
    engine::ColorRect* shown = frame()->add_child(std::move(backdrop));
    // The frame owns the backdrop; montage_ only watches it, so that montage() can tell whether
    // the scene is running.
    montage_ = engine::Weak<engine::Control>(shown);
    std::unique_ptr<engine::Label> line_node =
        ui_style().label("", 34, engine::HorizontalAlignment::CENTER, Color{0.95f, 0.88f, 0.6f, 1});
    line_node->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    engine::Label* line = shown->add_child(std::move(line_node));
    static const std::array<std::string_view, 3> BEATS = {"Morning  --  footwork", "Noon  --  cheese resistance",
                                                          "Evening  --  the final exam"};
    // Each beat fades in for 0.3 s, holds for 1.0 s and fades out for 0.3 s: 1.6 s, or 4.8 s for
    // the three. Adding a beat lengthens the day by the same 1.6 s.
    for (size_t i = 0; i < BEATS.size(); ++i) {
        line->set_text(std::string(BEATS[i]));
        engine::TweenHandle fade = line->create_tween();
        fade->to([line](float a) { line->modulate.a = a; }, 0.0f, 1.0f, 0.3);
        fade->interval(1.0);
        fade->to([line](float a) { line->modulate.a = a; }, 1.0f, 0.0f, 0.3);
        // Waiting for the fade keeps the next caption from replacing this one while it is still
        // visible.
        co_await engine::until(fade);
    }
    shown->queue_free();
    // queue_free() removes the backdrop later, so the reference is emptied by hand and montage()
    // reports null from here on.
    montage_ = {};
}

}  // namespace vostrel
