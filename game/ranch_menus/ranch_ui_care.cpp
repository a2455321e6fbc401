// The ranch's other activities and its ceremonies: the rest and its three answers, the title card with the
// stage and promotion ceremonies, the farewell, and the feeding visit with its menu and dish preview.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "game/career/care.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/kit/ui_style.hpp"
#include "game/ranch_menus/dish_preview.hpp"
#include "game/ranch_menus/feeding_director.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "game/ranch_menus/ranch_world.hpp"
#include "game/ranch_menus/title_card.hpp"

namespace vostrel {

namespace {

// The menus' own feeding director, inside the node the visit makes and frees.
class KitchenScene : public FeedingDirectorPort {
public:
    // The director is added as a child of this node, so freeing the node frees the director too;
    // do_feed does that once the play is over. The dish name is taken by value because the
    // coroutine still needs it after its caller has moved on.
    engine::Task play(RanchWorld& ranch, std::string food) override {
        FeedingDirector* director = add_child(std::make_unique<FeedingDirector>());
        co_await engine::until(director->play(ranch, food));
    }
};

const engine::Vector3 SERVING_MARK{26.0f, 0.0f, 12.6f};
const engine::Vector3 NEAR_TRUCK{27.0f, 0.0f, 5.5f};
const engine::Vector3 SERVING_FACE{17.0f, 0.0f, -3.0f};
// Beyond this distance from SERVING_MARK, feed_run first places the body at NEAR_TRUCK. That point
// is about 7.2 units from the mark (1 in x, 7.1 in z), inside the limit, so the walk that follows
// stays short but is still seen.
constexpr float FAR_FROM_TRUCK = 12.0f;

// Only the ASCII letters A to Z change; other bytes pass through, so multi-byte UTF-8 text is left
// intact whatever the locale.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A belt colour may be written as a colour code or as a colour name, and the code is tried first.
// Text that is neither gives the same off-white that the stage card uses, so the ceremony always
// has a colour.
engine::Color belt_colour(const std::string& text) {
    if (std::optional<engine::Color> c = engine::color_from_code(text)) return *c;
    if (std::optional<engine::Color> c = engine::color_from_name(text)) return *c;
    return engine::Color{0.96f, 0.95f, 0.9f, 1};
}

// Each of the cooks' lines is two rows, one per cook.
std::string duo(const std::string& first, const std::string& second) { return first + "\n" + second; }

}  // namespace

// ---- rest ----

void RanchUi::on_rest() {
    if (training_) return;
    rest_run();
}

// The lock is taken before the first wait, so a second press finds training_ set and is refused.
// rest_begin opens the rest in the career, and rest_live closes it with rest_end unless the player
// leaves for the town.
engine::Task RanchUi::rest_run() {
    training_ = true;
    clear_menu();
    gs().rest_begin();
    co_await engine::until(rest_live(false));
}

// One stretch of nap and what follows from its answer. The resumed flag is handed to the world to
// tell a continued nap from a new one; a continued nap must not go through rest_begin again, which
// is why this part is separate from rest_run.
engine::Task RanchUi::rest_live(bool resumed) {
    // The answer is shared with the world's task, which can write it while this one is suspended.
    // It starts as "wake", so a nap that ends without an answer being written counts as waking up.
    auto answer = std::make_shared<std::string>("wake");
    nap_live_ = true;
    co_await engine::until(world().rest_live(*this, resumed, answer));
    nap_live_ = false;
    // Two answers lead to the town scene and differ only in town_enter, where "exchange" asks for
    // "market". Any other answer falls through and ends the rest.
    if (*answer == "exchange" || *answer == "town") {
        const std::string enter = *answer == "exchange" ? "market" : "";
        // The destination is tested before the lock is given up, so a refused trip leaves
        // training_ set and the nap can go on.
        if (services_.scenes != nullptr && services_.scenes->can_go(SCENE_TOWN)) {
            // The rest stays open in the career; the next arrival resumes it.
            training_ = false;
            gs().town_enter = enter;
            services_.scenes->go(SCENE_TOWN);
            co_return;
        }
        // The town cannot be reached: back into the nap rather than a ranch with no menu.
        co_await engine::until(rest_live(true));
        // The inner call has already handled its own answer, including rest_end and the menu.
        // Going on from here would end the same rest twice.
        co_return;
    }
    const engine::Dictionary nap = gs().rest_end();
    const std::string name = gs().monster_display_name();
    std::vector<std::string> lines;
    const bool rested = nap.get("rested", false).to_bool();
    const bool partial = nap.get("partial", false).to_bool();
    if (!rested && !partial) {
        lines.push_back(
            engine::strf("%s barely got to close its eyes. Give it at least 10 seconds to start unwinding.", name));
    } else {
        // The partial flag wins over rem, so a short nap is called a catnap even when both are
        // set.
        const std::string word = partial                                   ? "took a quick catnap"
                                 : nap.get("rem", false).to_bool() ? "slept deeply"
                                                                   : "slept soundly";
        // The cast drops the fraction, and the sentences are chosen from the whole numbers. A
        // fatigue drop of 12.7 reads as 12, and one of 0.6 becomes 0 and is not mentioned, so no
        // line says "down 0".
        const int64_t fatigue = static_cast<int64_t>(nap.get("fatigue", 0).to_real());
        const int64_t stress = static_cast<int64_t>(nap.get("stress", 0).to_real());
        if (fatigue > 0 && stress > 0)
            lines.push_back(engine::strf("%s %s. Fatigue down %d, stress down %d.", name, word, fatigue, stress));
        else if (fatigue > 0)
            lines.push_back(engine::strf("%s %s. Fatigue down %d.", name, word, fatigue));
        else if (stress > 0)
            lines.push_back(engine::strf("%s %s. Stress down %d.", name, word, stress));
        else
            lines.push_back(engine::strf("%s %s and woke up fresh.", name, word));
        const std::string dream = nap.get("dream", "").to_string();
        if (!dream.empty()) lines.push_back(dream);
    }
    // The guard is taken before training_ is released below, so entry_refused() stays true without
    // a gap while the menu is back up, the mail plays and after_week runs. It is given back when
    // the task ends, also when a scene change ends it early.
    SequenceGuard guard(*this);
    say(lines);
    co_await engine::until(dlg_->finished);
    if (RanchActor* a = actor()) a->refresh_peak_aura();
    training_ = false;
    show_main_menu();
    refresh();
    // The mail is awaited first, so its scene and the ones after_week may start do not compete for
    // the one dialogue box.
    if (gs().pending_mail) co_await engine::until(mail_scene());
    co_await engine::until(after_week(true));
}

// ---- ceremonies ----

engine::Task RanchUi::title_card(std::string title, engine::Color colour) {
    TitleCard* card = add_child(std::make_unique<TitleCard>(title, colour));
    co_await engine::until(card->done);
}

// The rank is matched on its exact text, as belt_label() gives it, capitals included. Any other
// label returns an empty list, which promotion_ceremony takes as no speech from Rollo.
std::vector<std::string> RanchUi::rollo_promo_line(const std::string& new_rank) {
    if (new_rank == "Yellow Belt")
        return {"AND THERE IT IS! Out of the White Belt bracket like a shot!",
                "I'm putting your name in my notes. Small letters. For now."};
    if (new_rank == "Green Belt")
        return {"GREEN BELT! The crowd's starting to learn the chant, rancher!",
                "Bigger letters in the notes. Underlined, even."};
    if (new_rank == "Blue Belt")
        return {"BLUE BELT, BABY! That's prime-time! That's MARQUEE!",
                "I practiced saying your monster's name slow. For the drama."};
    if (new_rank == "Red Belt")
        return {"RED BELT!! One step from the summit and the arena KNOWS IT!",
                "I have never sold this many foam claws. Never."};
    if (new_rank == "Black Belt")
        return {"...Black Belt. Ladies and gentlemonsters, BLACK. BELT.",
                "Twenty years on this mic, and my voice just cracked. Worth it.",
                "THE VOICE OF THE ARENA SALUTES THE HYPE OF THE AGES!"};
    return {};
}

// Three parts in a row, each awaited before the next: the title card, the default speaker's lines,
// then Rollo's. The label is copied first and serves the card, the speech and the choice of
// Rollo's lines.
engine::Task RanchUi::promotion_ceremony() {
    const std::string label_text = gs().belt_label();
    // Cleared and saved before anything shows, so that the ceremony never plays twice.
    gs().pending_promotion.clear();
    gs().save_game();
    co_await engine::until(title_card(upper(label_text), engine::lightened(belt_colour(gs().belt_color()), 0.35f)));
    say({engine::strf("%s won the cup!", gs().monster_display_name()),
         engine::strf("You earned your %s. The purses get bigger from here.", label_text)});
    co_await engine::until(dlg_->finished);
    const std::vector<std::string> rollo = rollo_promo_line(label_text);
    if (!rollo.empty()) {
        say(rollo, "rollo");
        co_await engine::until(dlg_->finished);
    }
}

engine::Task RanchUi::stage_ceremony() {
    // Copied before it is cleared, because the choice of lines below still needs it after the
    // card's wait. Clearing and saving come before the card so that a stage is announced once.
    const std::string stage = gs().pending_stage;
    gs().pending_stage.clear();
    gs().save_game();
    co_await engine::until(title_card(gs().stage_label(), engine::Color{0.96f, 0.95f, 0.9f, 1}));
    const std::string name = gs().monster_display_name();
    std::vector<std::string> lines;
    if (stage == "adolescent")
        lines = {engine::strf("%s's growth spurt has begun!", name), "Drills land harder now. This is the time to push."};
    else if (stage == "adult")
        lines = {engine::strf("%s has grown into an adult.", name), "The spurt is over -- gains hold steady from here."};
    else if (stage == "old")
        lines = {engine::strf("%s has entered old age.", name),
                 "There are years left together, but take it gently. You can move them to Back Pasture before "
                 "their life ends."};
    // A stage outside the three above gets its card but no speech. The wait belongs inside this
    // branch, since with no lines said there is no dialogue to finish.
    if (!lines.empty()) {
        say(lines);
        co_await engine::until(dlg_->finished);
    }
}

// The monster is needed until the last line is spoken: its name, age and wins are read into the
// text first, and clear_monster runs only after the dialogue ends. The reload then builds the
// ranch again from a career without it.
engine::Task RanchUi::farewell_scene() {
    // The lock is never given back: the reload discards it.
    training_ = true;
    clear_menu();
    gs().pending_farewell = false;
    world().training_view(true);
    if (RanchActor* a = actor()) a->drill("idle", 0.45);
    const std::string name = gs().monster_display_name();
    say({engine::strf("%s is very old now. It leans against you, breathing slowly.", name),
         engine::strf("%s of life. %d battles won. Every number it has, you built together.", gs().age_text(),
                      gs().battles_won),
         "You walk together to the far gate at sunset. It looks back once.",
         engine::strf("Farewell, %s. The ranch will remember.", name)});
    co_await engine::until(dlg_->finished);
    gs().clear_monster();
    if (services_.scenes != nullptr) services_.scenes->reload();
}

// ---- feeding ----

void RanchUi::maybe_feed() {
    if (gs().pending_feed && !training_) feed_scene();
}

// Only the lock is tested, not the sequence count, so a caller that holds a SequenceGuard can
// still open the visit.
void RanchUi::feed_scene() {
    if (training_) return;
    feed_run();
}

// The lock taken here is held across several tasks and button presses: the greeting, the food
// menu, the confirmation and any refused dish. It is released at the end of do_feed, so a new way
// out of the menu must release it too.
engine::Task RanchUi::feed_run() {
    training_ = true;
    clear_menu();
    bars_row_->show();
    world().feeding_view(true);
    if (RanchActor* a = actor()) {
        if (engine::Node3D* body = a->node()) {
            const engine::Vector3 d = body->position() - SERVING_MARK;
            // Height counts in the distance as well. A body at the origin is about 28.9 units from
            // the mark and is moved; one 10 units away walks from where it stands.
            if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > FAR_FROM_TRUCK) body->set_position(NEAR_TRUCK);
        }
        a->goto_mark(SERVING_MARK, SERVING_FACE);
    }
    std::vector<std::string> lines;
    if (!gs().story_flags.get("tobinlisbet_met", false).to_bool()) {
        // Written by the feed that ends the visit.
        gs().story_flags.set("tobinlisbet_met", true);
        lines = {duo("Tobin: Heyyy, I'm Tobin!", "Lisbet: And I'm Lisbet. He cooks, I run the window."),
                 duo("Tobin: We've fed every champion in the valley!",
                     "Lisbet: Several. What is the little one eating?")};
    } else if (GameState::local_day() % 2 == 0) {
        lines = {duo("Tobin: New day, new plate! You know the drill.",
                     engine::strf("Lisbet: What's %s eating today?", gs().monster_display_name()))};
    } else {
        lines = {duo("Lisbet: Kitchen's open.", engine::strf("Tobin: What'll it be for %s today?",
                                                             gs().monster_display_name()))};
    }
    say(lines, std::string(DialogueBox::DUO_KEY));
    co_await engine::until(dlg_->finished);
    show_feed_menu();
}

void RanchUi::show_feed_menu() {
    const StyleSheet& s = ui_style();
    clear_menu();
    bars_row_->show();
    add_label("Food", 18, s.BRASS_BRIGHT);
    const engine::Dictionary taste = gs().taste();
    const std::string likes = taste.get("likes", "").to_string();
    const std::string hates = taste.get("hates", "").to_string();
    for (const FoodInfo& f : FOODS) {
        const std::string id(f.id);
        const std::string name = f.menu_name.empty() ? id : std::string(f.menu_name);
        // If one dish were both liked and hated, the liked tag would win.
        const char* tag = id == likes ? "  (loves)" : id == hates ? "  (hates)" : "";
        // The handlers capture their own copy of the id, as the loop's string is gone by the time
        // a button is pressed. A purse that holds exactly the price still leaves the button
        // enabled.
        engine::Button* b = add_button(engine::strf("%s  %dG%s", name, f.cost, tag), [this, id] { on_feed(id); });
        // A free dish is never disabled, so the visit always has a way out, whatever the purse says.
        b->set_disabled(f.cost > 0 && gs().money < f.cost);
        b->mouse_entered.connect(this, [this, id] { feed_hover(id); });
    }
}

// Replaces the preview, so at most one is up however fast the pointer crosses the list.
void RanchUi::feed_hover(const std::string& food) {
    close_feed_plate();
    auto plate = std::make_unique<DishPreview>(gs(), world(), food);
    // Anchored to the left edge at half height, 24 units in and 130 above the middle. On a canvas
    // 720 high the top left corner lands at 24, 230.
    plate->set_anchors(0, 0.5f, 0, 0.5f);
    plate->set_offsets(24, -130, 24, -130);
    feed_plate_ = add_child(std::move(plate));
}

void RanchUi::close_feed_plate() {
    if (DishPreview* plate = feed_plate_.get()) {
        // At once: the next preview must not share a frame with this one.
        engine::NodePtr gone = remove_child(plate);
    }
    feed_plate_ = engine::Weak<DishPreview>();
}

// The preview is made again here because a dish can also be chosen with the keys, with no
// mouse_entered before it. Nothing is charged yet; that waits for do_feed.
void RanchUi::on_feed(const std::string& food) {
    const StyleSheet& s = ui_style();
    feed_hover(food);
    clear_menu();
    bars_row_->show();
    add_label(engine::strf("Serve %s today?", lower(GameState::food_display_name(food))), 18, s.BRASS_BRIGHT);
    // A dish that is not in FOODS keeps the price 0 on the button.
    int64_t cost = 0;
    for (const FoodInfo& f : FOODS)
        if (f.id == food) cost = f.cost;
    add_button(engine::strf("Serve it  (%dG)", cost), [this, food] { do_feed(food); });
    add_button("Choose again", [this] {
        close_feed_plate();
        world().hide_food_prop();
        show_feed_menu();
    });
}

// The dish name is taken by value because the column holding the button, and the handler with its
// copy, is cleared while this task still runs.
engine::Task RanchUi::do_feed(std::string food) {
    close_feed_plate();
    world().hide_food_prop();
    // The career change is made before the kitchen scene plays, so a scene change that ends this
    // task during the show does not undo the meal.
    const engine::Dictionary answer = gs().feed(food);
    clear_menu();
    bars_row_->show();
    const std::string who(DialogueBox::DUO_KEY);
    // A refusal shows the career's own line and returns to the list with the lock still held, so
    // the visit goes on.
    if (!answer.get("ok", false).to_bool()) {
        say({answer.get("line", "").to_string()}, who);
        co_await engine::until(dlg_->finished);
        show_feed_menu();
        co_return;
    }
    say({"Comin' right up!"}, who);
    co_await engine::until(dlg_->finished);
    // The show is optional: without a world root, or when the supplied factory returns null, the
    // visit goes straight to its end.
    if (world().root() != nullptr) {
        std::unique_ptr<FeedingDirectorPort> made = services_.parts.feeding_director
                                                        ? services_.parts.feeding_director()
                                                        : std::make_unique<KitchenScene>();
        if (made) {
            // Held weakly because the node belongs to the world and may be freed during the play.
            // The pointer is therefore fetched again before queue_free.
            engine::Weak<FeedingDirectorPort> director(world().root()->add_child(std::move(made)));
            co_await engine::until(director.get()->play(world(), food));
            if (FeedingDirectorPort* d = director.get()) d->queue_free();
        }
    }
    training_ = false;
    show_main_menu();
    refresh();
    world().feeding_view(false);
}

}  // namespace vostrel
