/*
 * Computes seeded gradient noise along three paths: one point at a time, row by row with the
 * per-column work kept, and a whole square image that tiles. All three read the table shuffled by
 * the GradientNoise constructor, hash the column index before the row index, and finish each cell
 * in blend_cell. That shared order makes row() agree with sample(), so a change to the hashing has
 * to be made in every path.
 */
#include "engine/render/noise.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/rng.hpp"

namespace engine {

namespace {

// Eight unit directions; lengths are equal so that no axis looks stronger than the diagonals.
constexpr double DIAGONAL = 0.70710678118654752440;
constexpr double GRADIENT_X[8] = {1, -1, 0, 0, DIAGONAL, -DIAGONAL, DIAGONAL, -DIAGONAL};
constexpr double GRADIENT_Y[8] = {0, 0, 1, -1, DIAGONAL, DIAGONAL, -DIAGONAL, -DIAGONAL};
// With unit gradients a 2D lattice reaches at most sqrt(1/2); this brings the range to -1..1.
constexpr double RANGE_SCALE = 1.41421356237309504880;
// Added to the column index before its first hash, once per octave, so octave 2 starts 118 entries
// further on than octave 0. Without it the octaves would use the same gradients at equal lattice
// indices.
constexpr int OCTAVE_OFFSET = 59;

// Slope and curvature are both zero at 0 and 1, so neighbouring cells meet without a visible
// crease; fade(0.5) is 0.125 * 4 = 0.5.
double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// The gradient dot products of one cell, blended: the lattice arithmetic every path shares, so that all
// of them give the same values.
inline double blend_cell(int h00, int h10, int h01, int h11, double fx, double fy, double sx, double sy) {
    const double n00 = GRADIENT_X[h00] * fx + GRADIENT_Y[h00] * fy;
    const double n10 = GRADIENT_X[h10] * (fx - 1.0) + GRADIENT_Y[h10] * fy;
    const double n01 = GRADIENT_X[h01] * fx + GRADIENT_Y[h01] * (fy - 1.0);
    const double n11 = GRADIENT_X[h11] * (fx - 1.0) + GRADIENT_Y[h11] * (fy - 1.0);
    const double top = n00 + (n10 - n00) * sx;
    const double bottom = n01 + (n11 - n01) * sx;
    return (top + (bottom - top) * sy) * RANGE_SCALE;
}

// The cast truncates towards zero, so a negative fraction needs one less: -0.25 casts to 0 and
// becomes -1, while -2.0 stays -2.
int floor_to_int(double value) {
    const int whole = static_cast<int>(value);
    return value < whole ? whole - 1 : whole;
}

// The remainder keeps the sign of the index, so -1 with period 256 gives -1 and is lifted to 255.
// The period must be positive.
int wrap(int index, int period) {
    const int r = index % period;
    return r < 0 ? r + period : r;
}

}  // namespace

// An octave count below 1 becomes 1, which keeps the amplitude sum that sample() divides by above
// zero.
GradientNoise::GradientNoise(int64_t seed, double frequency, int octaves)
    : frequency_(frequency), octaves_(std::max(1, octaves)) {
    std::vector<uint8_t> table(256);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    Rng rng(static_cast<uint64_t>(seed));
    rng.shuffle(table);
    for (int i = 0; i < 512; ++i) perm_[i] = table[i & 255];
}

// Both corners are wrapped separately: with period 4, u = 3.5 lies between columns 3 and 0, which
// closes the seam. The offsets come from the unwrapped floor and so stay within the cell.
double GradientNoise::lattice(double u, double v, int period_x, int period_y, int octave) const {
    const int x0 = floor_to_int(u), y0 = floor_to_int(v);
    const double fx = u - x0, fy = v - y0;
    const int i0 = wrap(x0, period_x), i1 = wrap(x0 + 1, period_x);
    const int j0 = wrap(y0, period_y), j1 = wrap(y0 + 1, period_y);
    const int shift = octave * OCTAVE_OFFSET;
    const int row0 = perm_[(i0 + shift) & 255], row1 = perm_[(i1 + shift) & 255];
    const int h00 = perm_[(row0 + j0) & 255] & 7, h10 = perm_[(row1 + j0) & 255] & 7;
    const int h01 = perm_[(row0 + j1) & 255] & 7, h11 = perm_[(row1 + j1) & 255] & 7;
    return blend_cell(h00, h10, h01, h11, fx, fy, fade(fx), fade(fy));
}

// With 3 octaves the weights are 1, 0.5 and 0.25, and the sum is divided by 1.75; the clamp then
// only trims rounding.
double GradientNoise::sample(double x, double y) const {
    double u = x * frequency_, v = y * frequency_;
    double amplitude = 1.0, sum = 0.0, total = 0.0;
    for (int k = 0; k < octaves_; ++k) {
        sum += lattice(u, v, 256, 256, k) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        u *= 2.0;
        v *= 2.0;
    }
    return std::clamp(sum / total, -1.0, 1.0);
}

// Does the half of the work that depends on x alone. The noise is held by reference and read again
// in row(), so it must outlive this object.
NoiseRows::NoiseRows(const GradientNoise& noise, int width, double scale_x, double scale_y)
    : noise_(noise), width_(std::max(0, width)), scale_y_(scale_y) {
    const int octaves = noise.octaves();
    columns_.resize(static_cast<size_t>(octaves) * width_);
    values_.resize(width_);
    for (int x = 0; x < width_; ++x) {
        // As sample(): the coordinate times the frequency, then doubled per octave (exact).
        double u = (scale_x * x) * noise.frequency_;
        for (int k = 0; k < octaves; ++k) {
            const int x0 = floor_to_int(u);
            const int shift = k * OCTAVE_OFFSET;
            Column& c = columns_[static_cast<size_t>(k) * width_ + x];
            c.hash0 = noise.perm_[(wrap(x0, 256) + shift) & 255];
            c.hash1 = noise.perm_[(wrap(x0 + 1, 256) + shift) & 255];
            c.fx = u - x0;
            c.sx = fade(c.fx);
            u *= 2.0;
        }
    }
}

// Each call starts from zeroed sums, so rows may be asked for in any order. Only the second hash,
// which adds the row index, and the blend are left to do per pixel.
const double* NoiseRows::row(int y) {
    const int octaves = noise_.octaves();
    double v = (scale_y_ * y) * noise_.frequency_;
    std::fill(values_.begin(), values_.end(), 0.0);
    double amplitude = 1.0, total = 0.0;
    for (int k = 0; k < octaves; ++k) {
        const int y0 = floor_to_int(v);
        const int j0 = wrap(y0, 256), j1 = wrap(y0 + 1, 256);
        const double fy = v - y0, sy = fade(fy);
        const Column* c = columns_.data() + static_cast<size_t>(k) * width_;
        const uint8_t* perm = noise_.perm_;
        for (int x = 0; x < width_; ++x, ++c) {
            const int h00 = perm[(c->hash0 + j0) & 255] & 7, h10 = perm[(c->hash1 + j0) & 255] & 7;
            const int h01 = perm[(c->hash0 + j1) & 255] & 7, h11 = perm[(c->hash1 + j1) & 255] & 7;
            values_[x] += blend_cell(h00, h10, h01, h11, c->fx, fy, c->sx, sy) * amplitude;
        }
        total += amplitude;
        amplitude *= 0.5;
        v *= 2.0;
    }
    for (double& value : values_) value = std::clamp(value / total, -1.0, 1.0);
    return values_.data();
}

Image make_tileable_noise_image(int size, int64_t seed, double frequency, int octaves) {
    Image image(size, size, ImageFormat::RGB8);
    if (image.is_empty()) return image;
    const GradientNoise noise(seed, frequency, octaves);
    const int count = noise.octaves();
    // Per octave and coordinate (the image is square: columns and rows alike), the wrapped lattice cell.
    struct Cell {
        int i0, i1;
        double f, s;
    };
    std::vector<Cell> cells(static_cast<size_t>(count) * size);
    double amplitude_total = 0.0, amplitude = 1.0;
    for (int k = 0; k < count; ++k) {
        const double wanted = size * frequency * static_cast<double>(1 << std::min(k, 30));
        // Whole cells must fit across the image for its edges to match: size 64 at frequency 0.05
        // wants 3.2, 6.4 and 12.8 cells and gets 3, 6 and 13. The minimum of 1 keeps wrap() from
        // dividing by zero.
        const int period = std::max(1, static_cast<int>(std::floor(wanted + 0.5)));
        const double step = static_cast<double>(period) / size;
        for (int i = 0; i < size; ++i) {
            const double u = i * step;
            const int x0 = floor_to_int(u);
            Cell& c = cells[static_cast<size_t>(k) * size + i];
            c.i0 = wrap(x0, period);
            c.i1 = wrap(x0 + 1, period);
            c.f = u - x0;
            c.s = fade(c.f);
        }
        amplitude_total += amplitude;
        amplitude *= 0.5;
    }
    std::vector<double> sums(size);
    uint8_t* out = image.data().data();
    for (int y = 0; y < size; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0);
        amplitude = 1.0;
        for (int k = 0; k < count; ++k) {
            // The image is square, so the entry made for column y also serves as row y.
            const Cell& row = cells[static_cast<size_t>(k) * size + y];
            const int shift = k * OCTAVE_OFFSET;
            const Cell* column = cells.data() + static_cast<size_t>(k) * size;
            for (int x = 0; x < size; ++x) {
                const Cell& c = column[x];
                const int h0 = noise.perm_[(c.i0 + shift) & 255], h1 = noise.perm_[(c.i1 + shift) & 255];
                const int h00 = noise.perm_[(h0 + row.i0) & 255] & 7, h10 = noise.perm_[(h1 + row.i0) & 255] & 7;
                const int h01 = noise.perm_[(h0 + row.i1) & 255] & 7, h11 = noise.perm_[(h1 + row.i1) & 255] & 7;
                sums[x] += blend_cell(h00, h10, h01, h11, c.f, row.f, c.s, row.s) * amplitude;
            }
            amplitude *= 0.5;
        }
        for (int x = 0; x < size; ++x) {
            const double value = std::clamp(sums[x] / amplitude_total * 0.5 + 0.5, 0.0, 1.0);
            // The cast drops the fraction, so a noise value of 0 gives 127.5 and is stored as 127.
            const auto grey = static_cast<uint8_t>(value * 255.0);
            out[0] = out[1] = out[2] = grey;
            out += 3;
        }
    }
    return image;
}

}  // namespace engine
