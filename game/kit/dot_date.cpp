/*
 * Draws a short date as a dot-matrix readout on a rounded plate. set_date turns month, day and
 * year into a text and marks the control changed when that text differs; build then walks the text
 * and lays a grid of small circles for each character that has a pattern. The text is the one
 * thing they share, so the same date set again costs no rebuild.
 */
#include "game/kit/dot_date.hpp"

#include "engine/core/color.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/font.hpp"

namespace vostrel {

namespace {

constexpr float PLATE_WIDTH = 234.0f;
constexpr float PLATE_HEIGHT = 40.0f;
constexpr engine::Color PLATE{0.045f, 0.033f, 0.028f, 0.58f};
constexpr float START_X = 10.4f;
// From one character's left edge to the next. Five columns span 4 x 2.88 = 11.52 px between dot
// centres, so 6.88 px remain before the next character's first dots.
constexpr float ADVANCE = 18.4f;
constexpr float BLANK = 12.0f;
constexpr float CELL_X = 2.88f;
constexpr float CELL_Y = 3.44f;
// Centre of the first row; the seventh lies at 9.6 + 6 x 3.44 = 30.24, inside the 40 px plate.
constexpr float TOP = 9.6f;
constexpr engine::Color GLOW{1.0f, 0.5f, 0.06f, 0.1f};
constexpr engine::Color LIT = engine::hex_color("edb546");
constexpr engine::Color UNLIT{0.32f, 0.2f, 0.07f, 0.16f};

// The pattern holds seven rows of five cells, top to bottom, parted by slashes; 1 is a lit dot and
// 0 an unlit one.
struct Glyph {
    char c;
    const char* rows;
};

// The ordinals, "WK", the months' capitals and the digits.
constexpr Glyph GLYPHS[] = {
    {'0', "01110/10001/10001/10001/10001/10001/01110"}, {'1', "00100/01100/00100/00100/00100/00100/01110"},
    {'2', "01110/10001/00001/00010/00100/01000/11111"}, {'3', "11110/00001/00001/01110/00001/00001/11110"},
    {'4', "00010/00110/01010/10010/11111/00010/00010"}, {'5', "11111/10000/11110/00001/00001/10001/01110"},
    {'6', "00110/01000/10000/11110/10001/10001/01110"}, {'7', "11111/00001/00010/00100/01000/01000/01000"},
    {'8', "01110/10001/10001/01110/10001/10001/01110"}, {'9', "01110/10001/10001/01111/00001/00010/01100"},
    {'A', "01110/10001/10001/11111/10001/10001/10001"}, {'B', "11110/10001/10001/11110/10001/10001/11110"},
    {'C', "01110/10001/10000/10000/10000/10001/01110"}, {'D', "11110/10001/10001/10001/10001/10001/11110"},
    {'E', "11111/10000/10000/11110/10000/10000/11111"}, {'F', "11111/10000/10000/11110/10000/10000/10000"},
    {'G', "01110/10001/10000/10111/10001/10001/01111"}, {'J', "00111/00010/00010/00010/00010/10010/01100"},
    {'K', "10001/10010/10100/11000/10100/10010/10001"}, {'L', "10000/10000/10000/10000/10000/10000/11111"},
    {'M', "10001/11011/10101/10101/10001/10001/10001"}, {'N', "10001/10001/11001/10101/10011/10001/10001"},
    {'O', "01110/10001/10001/10001/10001/10001/01110"}, {'P', "11110/10001/10001/11110/10000/10000/10000"},
    {'R', "11110/10001/10001/11110/10100/10010/10001"}, {'S', "01111/10000/10000/01110/00001/00001/11110"},
    {'T', "11111/00100/00100/00100/00100/00100/00100"}, {'U', "10001/10001/10001/10001/10001/10001/01110"},
    {'V', "10001/10001/10001/10001/10001/01010/00100"}, {'W', "10001/10001/10001/10101/10101/10101/01010"},
    {'Y', "10001/10001/01010/00100/00100/00100/00100"}, {'d', "00001/00001/01101/10011/10001/10011/01101"},
    {'h', "10000/10000/10110/11001/10001/10001/10001"}, {'n', "00000/00000/10110/11001/10001/10001/10001"},
    {'r', "00000/00000/10110/11001/10000/10000/10000"}, {'s', "00000/00000/01110/10000/01110/00001/11110"},
    {'t', "01000/01000/11100/01000/01000/01001/00110"},
};

// Indexed by week - 1, so set_date must keep the week between 1 and 4.
const char* const ORDINALS[] = {"1st", "2nd", "3rd", "4th"};

}  // namespace

DotDate::DotDate(std::string name) : BatchedControl(std::move(name)) {
    custom_minimum_size = engine::Vector2(PLATE_WIDTH, PLATE_HEIGHT);
    mouse_filter = engine::MouseFilter::IGNORE;
}

const char* DotDate::glyph(char c) {
    for (const Glyph& g : GLYPHS)
        if (g.c == c) return g.rows;
    return nullptr;
}

// For example "may", 9, 2024 gives week 1 + 8 / 7 = 2 and the text "2ndWK MAY 24".
void DotDate::set_date(const std::string& month, int day, int year) {
    int week = 1 + (day - 1) / 7;
    // Days 29 to 31 come out as week 5 and are shown as the fourth; days below 1 end at the first.
    // The limits also keep the index into ORDINALS valid.
    week = week < 1 ? 1 : (week > 4 ? 4 : week);
    // The remainder of a negative year is negative in C++, so 100 is added and the remainder taken
    // again: -1 gives 99.
    const int short_year = ((year % 100) + 100) % 100;
    std::string readout = engine::strf("%sWK %s %02d", ORDINALS[week - 1], engine::to_upper_text(month), short_year);
    if (readout == readout_) return;
    readout_ = std::move(readout);
    mark_changed();
}

// The plate is added first so that the dots lie over it. Its width is fixed and the text isn't
// measured: in "2ndWK MAY 24" the last character starts at x = 200 and its last dots are centred
// at 211.52, within 234.
void DotDate::build(Batch2D& batch) {
    const float radii[4] = {4, 4, 4, 4};
    batch.add_poly(engine::rounded_rect_ring(engine::Rect2(0, 0, PLATE_WIDTH, PLATE_HEIGHT), radii, 4), PLATE);
    float x = START_X;
    for (unsigned char c : readout_) {
        if ((c & 0xC0) == 0x80) continue;   // the rest of a character of several bytes
        if (c == ' ') {
            x += BLANK;
            continue;
        }
        // A character without a pattern draws nothing but still moves x on, so it leaves a gap and
        // the rest keep their places.
        if (const char* rows = glyph(static_cast<char>(c))) {
            int r = 0, k = 0;
            for (const char* cell = rows; *cell != '\0'; ++cell) {
                if (*cell == '/') {
                    ++r;
                    k = 0;
                    continue;
                }
                const engine::Vector2 at(x + CELL_X * static_cast<float>(k), TOP + CELL_Y * static_cast<float>(r));
                if (*cell == '1') {
                    // The wide, faint circle goes in before the small bright one, which then sits
                    // on top of its own glow.
                    batch.add_circle(at, 2.4f, GLOW);
                    batch.add_circle(at, 1.04f, LIT);
                } else {
                    // Unlit cells are drawn as well, faintly, so the whole grid of a character
                    // shows behind its lit dots.
                    batch.add_circle(at, 0.8f, UNLIT);
                }
                ++k;
            }
        }
        x += ADVANCE;
    }
}

}  // namespace vostrel
