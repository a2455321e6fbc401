// The study book's two printed pages, as SVG: ruled field notes with small sketches (a leaf, a paw print,
// a seed pod) and a page of observations (a star chart with its lines of sight and a few notes). The build
// rasterises them into PNGs beside them; the game reads only those. Pages are 710 x 1024, the open page's
// proportions, drawn on warm white paper in brown and blue ink; the writing is wavy strokes, not letters.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/format.hpp"
#include "engine/core/rng.hpp"
#include "tools/assetgen/recipes.hpp"

namespace assetgen {

namespace {

constexpr int W = 710;
constexpr int H = 1024;
constexpr const char* PAPER = "#f7f1e3";
constexpr const char* RULE = "#c9d6e3";
constexpr const char* INK = "#4a3526";
constexpr const char* BLUE_INK = "#2f4d7a";

std::string num(double v) { return engine::strf("%.1f", v); }

std::string open_page() {
    return engine::strf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n"
                        "<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n",
                        W, H, W, H, W, H, PAPER);
}

// A line of handwriting: a wavy stroke from x0 to x1 on baseline y, broken into words.
std::string writing(engine::Rng& rng, double x0, double x1, double y, const char* ink) {
    std::string out;
    double x = x0;
    while (x < x1 - 20) {
        const double word = std::min(x1 - x, rng.randf_range(34.0, 96.0));
        // Appended piece by piece: gcc 12 at -O3 warns (-Wrestrict) on "M" + std::string.
        std::string d = "M";
        d += num(x) + " " + num(y);
        for (double t = 6; t <= word; t += 6)
            d += " L" + num(x + t) + " " + num(y - 5.0 * std::fabs(std::sin((x + t) * 0.41)) - rng.randf_range(0.0, 2.5));
        out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + ink +
               "\" stroke-width=\"2.2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
        x += word + rng.randf_range(10.0, 18.0);
    }
    return out;
}

std::string field_notes() {
    engine::Rng rng(engine::text_hash("ranch/study_field_notes.svg"));
    std::string svg = open_page();
    svg += engine::strf("<line x1=\"70\" y1=\"0\" x2=\"70\" y2=\"%d\" stroke=\"#e3a7a0\" stroke-width=\"2\"/>\n", H);
    for (int y = 120; y < H - 40; y += 36)
        svg += engine::strf("<line x1=\"0\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\" stroke-width=\"1.4\"/>\n", y, W, y,
                            RULE);
    // A heading, underlined.
    svg += writing(rng, 96, 360, 104, INK);
    svg += engine::strf("<line x1=\"96\" y1=\"111\" x2=\"360\" y2=\"111\" stroke=\"%s\" stroke-width=\"2\"/>\n", INK);
    // Notes under it, leaving room on the right for the sketches.
    for (int row = 1; row < 24; ++row) {
        const double y = 120 + 36 * row - 8;
        const bool beside_sketch = (row >= 1 && row <= 7) || row >= 13;
        if (row == 9 || row == 20) continue;  // a paragraph's gap
        svg += writing(rng, 90, beside_sketch ? 400 : 650, y, INK);
    }
    // A leaf with its veins.
    svg += engine::strf("<g fill=\"none\" stroke=\"%s\" stroke-width=\"2.4\" stroke-linecap=\"round\">\n", INK);
    svg += "<path d=\"M450 370 C470 260 600 200 640 170 C620 250 560 350 450 370 Z\" fill=\"#d9e2b8\"/>\n";
    svg += "<path d=\"M450 370 L640 170 M500 320 L520 262 M540 282 L570 228 M505 318 L560 318 M545 278 L600 268\"/>\n";
    // A paw print.
    svg += "<ellipse cx=\"540\" cy=\"720\" rx=\"46\" ry=\"38\" fill=\"#e8d7bd\"/>\n";
    for (int i = 0; i < 4; ++i)
        svg += "<ellipse cx=\"" + num(480 + 40 * i) + "\" cy=\"" + num(660 - (i == 1 || i == 2 ? 22 : 0)) +
               "\" rx=\"15\" ry=\"19\" fill=\"#e8d7bd\"/>\n";
    // A seed pod, hatched.
    svg += "<path d=\"M470 860 Q540 800 610 860 Q540 920 470 860 Z\"/>\n";
    for (int i = 0; i < 6; ++i) svg += "<line x1=\"" + num(492 + 20 * i) + "\" y1=\"846\" x2=\"" + num(482 + 20 * i) + "\" y2=\"874\"/>\n";
    svg += "</g>\n</svg>\n";
    return svg;
}

std::string observations() {
    engine::Rng rng(engine::text_hash("ranch/study_observations.svg"));
    std::string svg = open_page();
    // The chart: a ringed circle of sky with its meridians.
    const double cx = W / 2.0, cy = 330, r = 250;
    svg += engine::strf("<g fill=\"none\" stroke=\"%s\" stroke-width=\"1.6\">\n", BLUE_INK);
    svg += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\" fill=\"#eef0ee\" stroke-width=\"3\"/>\n";
    for (double k : {0.33, 0.66}) svg += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r * k) + "\" stroke-dasharray=\"6 6\"/>\n";
    for (int i = 0; i < 12; ++i) {
        const double a = i * 3.14159265358979 / 6.0;
        svg += "<line x1=\"" + num(cx) + "\" y1=\"" + num(cy) + "\" x2=\"" + num(cx + r * std::cos(a)) + "\" y2=\"" +
               num(cy + r * std::sin(a)) + "\" stroke-opacity=\"0.45\"/>\n";
    }
    svg += "</g>\n";
    // Stars, and two figures joined by lines.
    std::string stars;
    double px[14], py[14];
    for (int i = 0; i < 14; ++i) {
        const double a = rng.randf_range(0.0, 6.2831853), d = r * std::sqrt(rng.randf_range(0.02, 0.85));
        px[i] = cx + d * std::cos(a);
        py[i] = cy + d * std::sin(a);
        stars += "<circle cx=\"" + num(px[i]) + "\" cy=\"" + num(py[i]) + "\" r=\"" + num(rng.randf_range(3.0, 7.0)) + "\"/>\n";
    }
    std::string figure = "M";
    figure += num(px[0]) + " " + num(py[0]);
    for (int i = 1; i < 5; ++i) figure += " L" + num(px[i]) + " " + num(py[i]);
    figure += " M" + num(px[7]) + " " + num(py[7]);
    for (int i = 8; i < 11; ++i) figure += " L" + num(px[i]) + " " + num(py[i]);
    svg += engine::strf("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"2 5\"/>\n",
                        figure, INK);
    svg += engine::strf("<g fill=\"%s\">\n%s</g>\n", BLUE_INK, stars);
    // The notes under the chart.
    svg += writing(rng, 60, 420, 640, INK);
    svg += engine::strf("<line x1=\"60\" y1=\"648\" x2=\"420\" y2=\"648\" stroke=\"%s\" stroke-width=\"2\"/>\n", INK);
    for (int row = 0; row < 9; ++row) svg += writing(rng, 60, row == 8 ? 380 : 650, 690 + 36 * row, row % 3 == 2 ? BLUE_INK : INK);
    svg += "</svg>\n";
    return svg;
}

}  // namespace

void add_study_pages(AssetSet& set) {
    set.add_text("ranch/study_field_notes.svg", field_notes());
    set.add_text("ranch/study_observations.svg", observations());
}

}  // namespace assetgen
