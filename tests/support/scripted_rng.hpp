// A RandomSource for tests that answers each draw with the next listed value, as is (no range mapping: the
// listed value is the answer), and fails the running test on a draw the script did not expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/rng.hpp"

namespace engine {

// One listed answer: an integer stays exact, a real stays a real; each converts when drawn as the other kind.
struct ScriptedValue {
    ScriptedValue(int value) : is_int(true), int_value(value), real_value(value) {}
    ScriptedValue(unsigned value) : is_int(true), int_value(value), real_value(value) {}
    ScriptedValue(long value) : is_int(true), int_value(value), real_value(static_cast<double>(value)) {}
    ScriptedValue(long long value) : is_int(true), int_value(value), real_value(static_cast<double>(value)) {}
    ScriptedValue(unsigned long value)
        : is_int(true), int_value(static_cast<int64_t>(value)), real_value(static_cast<double>(value)) {}
    ScriptedValue(unsigned long long value)
        : is_int(true), int_value(static_cast<int64_t>(value)), real_value(static_cast<double>(value)) {}
    ScriptedValue(float value) : is_int(false), int_value(static_cast<int64_t>(value)), real_value(value) {}
    ScriptedValue(double value) : is_int(false), int_value(static_cast<int64_t>(value)), real_value(value) {}

    bool is_int;
    int64_t int_value;
    double real_value;
};

class ScriptedRng : public RandomSource {
public:
    ScriptedRng(std::initializer_list<ScriptedValue> values) : values_(values) {}
    explicit ScriptedRng(std::vector<ScriptedValue> values) : values_(std::move(values)) {}

    uint32_t randi() override {
        const ScriptedValue* value = next("randi()");
        return value == nullptr ? 0u : static_cast<uint32_t>(value->int_value);
    }

    double randf() override {
        const ScriptedValue* value = next("randf()");
        return value == nullptr ? 0.0 : value->real_value;
    }

    int64_t randi_range(int64_t from, int64_t to) override {
        const ScriptedValue* value =
            next("randi_range(" + std::to_string(from) + ", " + std::to_string(to) + ")");
        return value == nullptr ? (from < to ? from : to) : value->int_value;
    }

    double randf_range(double from, double to) override {
        const ScriptedValue* value =
            next("randf_range(" + std::to_string(from) + ", " + std::to_string(to) + ")");
        return value == nullptr ? from : value->real_value;
    }

    size_t remaining() const { return values_.size() - used_; }
    size_t draws() const { return draws_; }

    // Fails the running test when listed values were never drawn.
    void expect_exhausted() const {
        EXPECT_EQ(remaining(), 0u) << "ScriptedRng: " << remaining() << " of " << values_.size()
                                   << " listed values were never drawn";
    }

private:
    const ScriptedValue* next(const std::string& call) {
        ++draws_;
        if (used_ >= values_.size()) {
            ADD_FAILURE() << "ScriptedRng: unexpected draw " << call << " (draw " << draws_ << "; only "
                          << values_.size() << " values listed)";
            return nullptr;
        }
        return &values_[used_++];
    }

    std::vector<ScriptedValue> values_;
    size_t used_ = 0;
    size_t draws_ = 0;
};

}  // namespace engine
