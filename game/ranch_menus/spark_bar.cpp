/*
 * Turns a press into one judged answer and draws the bar in the state that answer left. Input goes
 * through answer(), which sets `locked` and `hit`; draw() reads both to pick the window's strength
 * and the mark's colour. The cursor is only read here, so whoever owns the bar has to move it.
 */
#include "game/ranch_menus/spark_bar.hpp"

#include <algorithm>

#include "engine/core/color.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/ui/canvas.hpp"

namespace vostrel {

bool SparkBar::answer() {
    if (locked) return false;
    locked = true;
    // With the default window a cursor at 0.62 hits and one at 0.63 misses.
    hit = sweet_a <= cursor && cursor <= sweet_b;
    return true;
}

void SparkBar::gui_input(engine::InputEvent& event) {
    const bool mouse = event.type == engine::InputEventType::MOUSE_BUTTON && event.pressed &&
                       event.button == engine::MouseButton::LEFT;
    const bool touch = event.type == engine::InputEventType::TOUCH && event.pressed;
    if (!mouse && !touch) return;
    // Where the press lands does not matter: only the cursor is judged.
    if (answer()) answered.emit();
    // Also handled when the bar was locked already, so a repeated press is not passed on.
    event.set_handled();
}

void SparkBar::draw(engine::Canvas& canvas) {
    const engine::Vector2 s = size();
    canvas.draw_rect(engine::Rect2(engine::Vector2(0.0f), s), engine::Color{0.06f, 0.08f, 0.12f, 0.92f});
    canvas.draw_rect(engine::Rect2(engine::Vector2(0.0f), s), engine::hex_color("d6b25e"), false, 2.0f);
    const float a = static_cast<float>(sweet_a) * s.x;
    const float b = static_cast<float>(sweet_b) * s.x;
    engine::Color gold = engine::hex_color("ffd06e");
    gold.a = hit ? 0.85f : 0.45f;
    const engine::Rect2 window(engine::Vector2(a, 3.0f), engine::Vector2(b - a, std::max(0.0f, s.y - 6.0f)));
    canvas.draw_rect(window, gold);
    canvas.draw_rect(window, engine::hex_color("ffe9a6"), false, 1.5f);
    engine::Color mark{1, 1, 1, 1};
    if (locked) mark = hit ? engine::hex_color("7ee08f") : engine::hex_color("e4b491");
    // Clamped for drawing only; answer() judges the raw cursor.
    const float x = static_cast<float>(std::clamp(cursor, 0.0, 1.0)) * s.x;
    canvas.draw_rect(engine::Rect2(engine::Vector2(x - 3.0f, 1.0f), engine::Vector2(6.0f, std::max(0.0f, s.y - 2.0f))),
                     mark);
}

}  // namespace vostrel
