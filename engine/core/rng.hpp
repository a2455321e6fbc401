// Randomness for the game rules: a fixed generator whose numbers never change between platforms or versions
// (stored values depend on them), the process-wide source the rules draw from, and a fixed text hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Anything the rules can draw numbers from: the seeded Rng, or a scripted source in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Full 32 bits.
    virtual uint32_t randi() = 0;
    // In [0, 1).
    virtual double randf() = 0;
    // In [from, to], both ends included; from > to is read as [to, from].
    virtual int64_t randi_range(int64_t from, int64_t to) = 0;
    // from + (to - from) * a draw in [0, 1).
    virtual double randf_range(double from, double to) = 0;

    // Fisher-Yates from the last index down: for i = size-1 .. 1, swap items[i] with items[randi_range(0, i)].
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) {
            const auto j = static_cast<size_t>(randi_range(0, static_cast<int64_t>(i - 1)));
            if (j != i - 1) std::swap(items[i - 1], items[j]);
        }
    }

    // A uniform index in [0, size): one randi_range(0, size - 1). An empty size answers 0 without drawing.
    size_t pick_index(size_t size);
};

// PCG32 (XSH-RR output, 64-bit LCG state) on one fixed stream, so a single uint64 is the whole stream
// position: state() and set_state() save and resume it exactly.
class Rng : public RandomSource {
public:
    // The increment of the one stream every Rng runs on (an odd constant; never change it).
    static constexpr uint64_t INCREMENT = 1442695040888963407ULL;

    explicit Rng(uint64_t seed = 0);

    // Restart the stream from seed (the same seed always gives the same numbers).
    void seed(uint64_t seed);
    // Seed from the operating system's secure random bytes.
    void randomize();

    uint64_t state() const { return state_; }
    void set_state(uint64_t state) { state_ = state; }

    uint32_t randi() override;
    // randi() / 2^32: one draw, 32-bit fraction.
    double randf() override;
    // Unbiased: Lemire's multiply with rejection on one draw when the span fits in 32 bits; otherwise a 64-bit
    // value from two draws (high word first) reduced by modulo with rejection.
    int64_t randi_range(int64_t from, int64_t to) override;
    double randf_range(double from, double to) override;

private:
    uint64_t state_ = 0;
};

// The process-wide source for the game rules. Unless a ScopedRng replaces it, it is an Rng seeded from secure
// random bytes on first use, so tests that care about values must install their own.
RandomSource& rng();

// Replaces the process-wide source for its lifetime and restores the previous one after.
class ScopedRng {
public:
    explicit ScopedRng(RandomSource& source);
    // Installs an Rng of its own seeded with seed.
    explicit ScopedRng(uint64_t seed);
    ~ScopedRng();
    ScopedRng(const ScopedRng&) = delete;
    ScopedRng& operator=(const ScopedRng&) = delete;

    RandomSource& source() { return *current_; }

private:
    std::unique_ptr<RandomSource> owned_;
    RandomSource* current_ = nullptr;
    RandomSource* previous_ = nullptr;
};

// FNV-1a (32-bit) of the text's bytes: fixed forever, unlike std::hash.
uint32_t text_hash(std::string_view text);

}  // namespace engine
