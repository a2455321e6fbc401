// picture_share <png> <rrggbb | corner> [levels]: how much of a picture differs from a background colour,
// given or taken from the top-left pixel (a studio whose floor fills the frame behind the monster). Prints
// "share=<fraction> size=<width>x<height>" and exits 0, or says why it cannot read the picture and exits 1.
// A pixel counts when any channel is more than `levels` (3 by default) from the background's: enough for
// the rounding of a clear colour, or with a few more the soft shading of a lit floor, but not for the
// darkest shading of a body in front of it.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/image.hpp"

int main(int argc, char** argv) {
    const std::string colour = argc >= 3 ? argv[2] : "";
    if (argc < 3 || argc > 4 || (colour != "corner" && colour.size() != 6)) {
        std::fprintf(stderr, "usage: picture_share <png> <rrggbb | corner> [levels]\n");
        return 1;
    }
    const int levels = argc == 4 ? std::atoi(argv[3]) : 3;
    const std::optional<engine::Image> image = engine::Image::load_png(argv[1]);
    if (!image || image->is_empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int channels = image->channels();
    const auto& data = image->data();
    int background[3] = {data[0], data[1], data[2]};
    if (colour != "corner") {
        const unsigned long rgb = std::strtoul(colour.c_str(), nullptr, 16);
        background[0] = static_cast<int>((rgb >> 16) & 0xff);
        background[1] = static_cast<int>((rgb >> 8) & 0xff);
        background[2] = static_cast<int>(rgb & 0xff);
    }
    long differing = 0;
    const long pixels = static_cast<long>(image->width()) * image->height();
    for (long i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int>(data[static_cast<size_t>(i * channels + c)]) - background[c]) > levels) {
                ++differing;
                break;
            }
        }
    }
    std::printf("share=%.4f size=%dx%d\n", static_cast<double>(differing) / static_cast<double>(pixels),
                image->width(), image->height());
    return 0;
}
