// The painters behind Tex: each paints one procedural texture's image from its arguments alone, pixel by
// pixel (rows from the top, y outer and x inner), each channel written as trunc(clamp(c, 0, 1) * 255).
// Random streams are engine::Rng(seed_value), drawn in a fixed order; noise fields are engine's gradient
// noise mapped to 0..1 where the painter reads N. Arguments that would give no image or a zero cell (a
// count below 1, a cell smaller than a pixel, a size below 1) give nothing, with one "[tex]" warning.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/variant.hpp"
#include "engine/render/image.hpp"

namespace vostrel {

// The grey (RGB8) tileable noise, 4 octaves, shared by the noise albedo and the noise normal map: the last
// one built is kept and handed out again for the same arguments.
const engine::Image& tileable_noise_grey(double frequency, int64_t seed_value, int size);

std::optional<engine::Image> paint_noise_albedo(double frequency, int64_t seed_value, int size, double lo,
                                                double hi);
std::optional<engine::Image> paint_noise_normal(double frequency, int64_t seed_value, int size, double bump);
// The albedo's image read as a height map (its red channel); nothing for an empty image.
std::optional<engine::Image> paint_normal_from_albedo(const engine::Image& albedo, double bump);

std::optional<engine::Image> paint_masonry(int size, int courses, int per_course, engine::Color base,
                                           engine::Color mortar, int64_t seed_value);
std::optional<engine::Image> paint_grass(int size, int64_t seed_value);
std::optional<engine::Image> paint_dirt(int size, int64_t seed_value);
std::optional<engine::Image> paint_wood(int size, int planks, engine::Color base, int64_t seed_value);
std::optional<engine::Image> paint_shingles(int size, int rows, engine::Color base, int64_t seed_value);
std::optional<engine::Image> paint_checker(int size, int squares, engine::Color light, engine::Color dark,
                                           int64_t seed_value);
std::optional<engine::Image> paint_sand(int size, engine::Color base, int64_t seed_value);
std::optional<engine::Image> paint_arena_floor(int size, int stones, engine::Color base, engine::Color grout,
                                               int64_t seed_value);
// RGBA.
std::optional<engine::Image> paint_arena_wear(int size, int64_t seed_value);
std::optional<engine::Image> paint_banner(int w, int h, engine::Color cloth, engine::Color gold,
                                          int64_t seed_value);
// RGBA, transparent outside the figures.
std::optional<engine::Image> paint_crowd_strip(int w, int h, int rows, int per_row, int64_t seed_value);

}  // namespace vostrel
