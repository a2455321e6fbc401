/*
 * Derives each draw from one 64-bit state that randi() steps, so the number and order of randi()
 * calls decide what a saved state replays. rng() returns the source a ScopedRng installed, or else
 * a process Rng seeded on first need. The installed pointer is one static that each scope saves
 * and restores, so scopes must end in reverse order of creation.
 */
#include "engine/core/rng.hpp"

#include <chrono>

#include "engine/core/crypto.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

constexpr uint64_t PCG_MULTIPLIER = 6364136223846793005ULL;

RandomSource*& installed_source() {
    static RandomSource* source = nullptr;
    return source;
}

}  // namespace

size_t RandomSource::pick_index(size_t size) {
    if (size == 0) return 0;
    // Size 1 still takes a draw from an Rng, unlike size 0.
    return static_cast<size_t>(randi_range(0, static_cast<int64_t>(size - 1)));
}

Rng::Rng(uint64_t seed) { this->seed(seed); }

// The reference PCG32 seeding: step from zero, add the seed, step again.
void Rng::seed(uint64_t seed) {
    state_ = 0;
    // From zero this step leaves exactly INCREMENT in the state; its output is dropped.
    randi();
    state_ += seed;
    randi();
}

void Rng::randomize() {
    uint8_t bytes[8] = {};
    uint64_t value = 0;
    if (secure_random_bytes(bytes, sizeof bytes)) {
        for (uint8_t byte : bytes) value = (value << 8) | byte;
    } else {
        // Game randomness only: a time-and-address seed is an acceptable last resort, but say so.
        log_warn("[rng] no secure random bytes; seeding from the time");
        value = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                reinterpret_cast<uintptr_t>(this);
    }
    seed(value);
}

uint32_t Rng::randi() {
    const uint64_t old = state_;
    state_ = old * PCG_MULTIPLIER + INCREMENT;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the state's top five bits; the mask turns a left shift of 32 into 0 when
    // rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Rng::randf() { return static_cast<double>(randi()) * (1.0 / 4294967296.0); }

int64_t Rng::randi_range(int64_t from, int64_t to) {
    if (from > to) std::swap(from, to);
    // Unsigned, so the full int64 range gives UINT64_MAX without overflow; -3 to 2 gives 5.
    const uint64_t span = static_cast<uint64_t>(to) - static_cast<uint64_t>(from);
    uint64_t offset = 0;
    if (span < 0xFFFFFFFFULL) {
        const auto count = static_cast<uint32_t>(span + 1);
        uint64_t product = static_cast<uint64_t>(randi()) * count;
        auto low = static_cast<uint32_t>(product);
        // threshold is below count, so its division is needed only here. For count 6 it is 2^32
        // mod 6 = 4, and low words 0 to 3 are redrawn.
        if (low < count) {
            const uint32_t threshold = static_cast<uint32_t>(0u - count) % count;
            while (low < threshold) {
                product = static_cast<uint64_t>(randi()) * count;
                low = static_cast<uint32_t>(product);
            }
        }
        offset = product >> 32;
    } else if (span == 0xFFFFFFFFULL) {
        offset = randi();
    } else {
        auto draw64 = [this] {
            // A separate statement fixes which draw is the high word; the operands of | have no
            // set order.
            const uint64_t high = randi();
            return (high << 32) | randi();
        };
        // Here span + 1 would wrap to 0 and become a zero divisor below.
        if (span == UINT64_MAX) {
            offset = draw64();
        } else {
            const uint64_t count = span + 1;
            const uint64_t threshold = (0 - count) % count;
            uint64_t value = draw64();
            while (value < threshold) value = draw64();
            offset = value % count;
        }
    }
    return static_cast<int64_t>(static_cast<uint64_t>(from) + offset);
}

double Rng::randf_range(double from, double to) { return from + (to - from) * randf(); }

RandomSource& rng() {
    if (RandomSource* source = installed_source()) return *source;
    static Rng process_rng = [] {
        Rng seeded;
        seeded.randomize();
        return seeded;
    }();
    return process_rng;
}

ScopedRng::ScopedRng(RandomSource& source) : current_(&source), previous_(installed_source()) {
    installed_source() = current_;
}

// current_ reads owned_, so owned_ must stay declared before it.
ScopedRng::ScopedRng(uint64_t seed)
    : owned_(std::make_unique<Rng>(seed)), current_(owned_.get()), previous_(installed_source()) {
    installed_source() = current_;
}

// Moves the installed pointer away before owned_ deletes its Rng.
ScopedRng::~ScopedRng() { installed_source() = previous_; }

uint32_t text_hash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        // Through uint8_t, bytes above 127 hash alike whether char is signed or not.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace engine
