// Seeded 2D gradient noise and its fractal sum, and tileable noise images. The lattice arithmetic is plain
// (no transcendental functions), so every platform paints the same values from the same seed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/image.hpp"

namespace engine {

// Where a caller states no octave count: at the frequencies textures are painted with, higher octaves
// only add aliasing.
constexpr int DEFAULT_NOISE_OCTAVES = 3;

// Gradient noise with a quintic fade on a lattice hashed through 256 entries shuffled by Rng(seed),
// summed over octaves (lacunarity 2, gain 0.5) and normalised by the amplitude sum.
class GradientNoise {
public:
    explicit GradientNoise(int64_t seed, double frequency = 1.0, int octaves = DEFAULT_NOISE_OCTAVES);

    // The fractal value at (x * frequency, y * frequency), in -1..1.
    double sample(double x, double y) const;
    // The same mapped to 0..1 (value * 0.5 + 0.5).
    double sample01(double x, double y) const { return sample(x, y) * 0.5 + 0.5; }

    double frequency() const { return frequency_; }
    int octaves() const { return octaves_; }

    // One octave at lattice coordinates (u, v), the lattice repeating every period_x by period_y cells;
    // octave picks a hash offset so that octaves do not repeat each other. In -1..1.
    double lattice(double u, double v, int period_x, int period_y, int octave) const;

private:
    friend class NoiseRows;
    friend Image make_tileable_noise_image(int size, int64_t seed, double frequency, int octaves);

    uint8_t perm_[512];
    double frequency_;
    int octaves_;
};

// One field's values over whole-pixel coordinates, row by row: exactly sample(scale_x * x, scale_y * y)
// for x in 0..width-1, computed several times faster because each column's lattice data is kept.
class NoiseRows {
public:
    NoiseRows(const GradientNoise& noise, int width, double scale_x = 1.0, double scale_y = 1.0);

    // The values of row y in -1..1, valid until the next call.
    const double* row(int y);

private:
    struct Column {
        int hash0, hash1;                // the column's two lattice hashes, octave shift included
        double fx, sx;                   // the offset in the cell and its fade
    };

    const GradientNoise& noise_;
    int width_;
    double scale_y_;
    std::vector<Column> columns_;        // octave-major: octave k's columns at k * width
    std::vector<double> values_;
};

// A size x size grey image (RGB8, three equal channels) of the fractal noise that tiles: at octave k the
// lattice repeats every max(1, round(size * frequency * 2^k)) cells across the image. Grey 0..255 spans
// the value range -1..1. A non-positive size gives the empty image.
Image make_tileable_noise_image(int size, int64_t seed, double frequency, int octaves);

}  // namespace engine
