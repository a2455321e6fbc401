/*
 * Pins down how Variant picks a type, compares, converts and prints, and how Dictionary stores its
 * entries. Many tests are tables of input and expected result run through one loop, so a new case
 * is usually one more row. The type-exact equality checked for Variant carries over to Dictionary
 * keys, where 1, 1.0 and "1" are three separate entries. Insertion order matters too: it shows in
 * the keys and counts in comparisons.
 */
#include "engine/core/variant.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Variant;
using engine::VariantType;

// Tests implicit conversion, the kind that happens when a value is passed as an argument or listed
// in an Array. It fails at compile time, before any test runs.
static_assert(!std::is_convertible_v<char, Variant> && !std::is_convertible_v<const int*, Variant>,
              "a char or a stray pointer must not turn into a bool");

TEST(Variant, ConstructorsPickTheExpectedType) {
    std::string text = "s";
    char buffer[] = "b";
    struct Case { Variant value; VariantType want; };
    // The literal 0 is also a null pointer constant, so it checks that the integer constructor
    // wins over the pointer ones.
    const Case cases[] = {
        {Variant(), VariantType::NIL},
        {Variant(nullptr), VariantType::NIL},
        {true, VariantType::BOOL},
        {0, VariantType::INT},
        {int64_t{1} << 40, VariantType::INT},
        {size_t{7}, VariantType::INT},
        {2.5f, VariantType::REAL},
        {0.0, VariantType::REAL},
        {"literal", VariantType::STRING},   // must not decay to bool
        {buffer, VariantType::STRING},
        {text, VariantType::STRING},
        {Array{1, 2}, VariantType::ARRAY},
        {Dictionary{{1, "jab"}}, VariantType::DICTIONARY},
        {engine::Vector2(1, 2), VariantType::VECTOR2},
        {engine::Vector3(1, 2, 3), VariantType::VECTOR3},
        {Color{1, 0, 0, 1}, VariantType::COLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.to_string());
        EXPECT_EQ(c.value.type(), c.want);
    }
    // 2^40 does not fit in 32 bits, so a narrowing on the way in or out would show here.
    EXPECT_EQ(Variant(int64_t{1} << 40).to_int(), int64_t{1} << 40);
    EXPECT_TRUE(Variant(3).is_number() && Variant(3.0).is_number() && !Variant("3").is_number());
}

TEST(Variant, CopiesAreDeepAndEqualityIsDeepAndTypeExact) {
    Variant original = Dictionary{{"moves", Dictionary{{1, "jab"}, {2, "hook"}}}, {"stats", Array{1, 2.5}}};
    Variant copy = original;
    EXPECT_EQ(copy, original);
    // Edits the copy one level down, in both a dictionary and a list. Shared storage would give
    // the original three moves or a 9 in its stats.
    copy.as_dictionary()["moves"].as_dictionary().set(3, "bolt");
    copy.as_dictionary()["stats"].as_array()[0] = 9;
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.as_dictionary().get("moves").as_dictionary().size(), 2u);
    EXPECT_EQ(original.as_dictionary().get("stats").as_array()[0], Variant(1));

    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_NE(Variant(1), Variant("1"));
    EXPECT_NE(Variant(1), Variant(true));
    EXPECT_NE(Variant(), Variant(0));
    // Reals compare by value, not by bit pattern: the two zeros differ in the sign bit.
    EXPECT_EQ(Variant(0.0), Variant(-0.0));
    // The inner list is wrapped in Variant explicitly so that it becomes an element; bare nested
    // braces could be read as a copy of the inner Array.
    EXPECT_EQ(Variant(Array{Variant(Array{1})}), Variant(Array{Variant(Array{1})}));
    EXPECT_NE(Variant(Array{Variant(Array{1})}), Variant(Array{Variant(Array{1.0})}));
}

// Truncation goes towards zero, so -2.7 gives -2. Text may have spaces around it and may be a real
// or use an exponent, but it has to be a number as a whole: "12abc" gives 0, not 12. NaN gives 0
// and values out of range clamp to the int64_t limits, as casting them directly is undefined
// behaviour in C++.
TEST(Variant, ToIntTruncatesAndReadsText) {
    struct Case { Variant in; int64_t want; };
    const Case cases[] = {
        {2.7, 2}, {-2.7, -2}, {"2", 2}, {"2.7", 2}, {" -3 ", -3}, {"1e3", 1000}, {"garbage", 0}, {"", 0},
        {"12abc", 0}, {true, 1}, {Variant(), 0}, {std::nan(""), 0}, {1e300, INT64_MAX}, {-1e300, INT64_MIN},
        {Array{1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.to_string());
        EXPECT_EQ(c.in.to_int(), c.want);
    }
    EXPECT_EQ(Variant("2.5").to_real(), 2.5);
    EXPECT_EQ(Variant(3).to_real(), 3.0);
    EXPECT_EQ(Variant("x").to_real(), 0.0);
}

// Reals keep a ".0" so that 3.0 reads differently from the integer 3, while colour and vector
// components drop it. Strings get quotes only inside a container. Components are rounded to four
// decimals, so 0.12345 prints as 0.1235 and -0.00004 as 0, without a minus sign.
TEST(Variant, ToStringOfEachType) {
    struct Case { Variant in; std::string want; };
    const Case cases[] = {
        {2.5, "2.5"}, {3.0, "3.0"}, {0.1, "0.1"}, {-7, "-7"}, {true, "true"}, {Variant(), "null"},
        {"·×—★", "·×—★"},
        {Array{1, "a", 2.0}, "[1, \"a\", 2.0]"},
        {Dictionary{{1, "jab"}, {"name", "x"}}, "{1: \"jab\", \"name\": \"x\"}"},
        {Color{0.62f, 0.6f, 0.54f, 1}, "(0.62, 0.6, 0.54, 1)"},
        {Color{0.015f, 0.00004f, -0.00004f, 0.12345f}, "(0.015, 0, 0, 0.1235)"},
        {engine::Vector3(1.5f, -2, 0), "(1.5, -2, 0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.in.to_string(), c.want);
}

TEST(Variant, CheckedAccessOnWrongType) {
    // Const, so the calls below pick the read-only forms, which answer a wrong type with an empty
    // value.
    const Variant number = 5;
    EXPECT_TRUE(number.as_string().empty());
    EXPECT_TRUE(number.as_array().empty());
    EXPECT_TRUE(number.as_dictionary().empty());
    EXPECT_EQ(number, Variant(5));   // the const forms never change the value

    Dictionary record;
    record["moves"].as_array().push_back("jab");   // a new key starts null and becomes a list
    EXPECT_EQ(record.get("moves"), Variant(Array{"jab"}));
    Variant moved = Dictionary{{"a", 1}};
    Variant target = std::move(moved);
    EXPECT_EQ(target.as_dictionary().get("a"), Variant(1));
}

TEST(Dictionary, KeepsInsertionOrderAndTellsKeyTypesApart) {
    Dictionary d;
    d.set("name", "x");
    d.set(1, "int one");
    d.set(1.0, "real one");
    d.set("1", "text one");
    // The key keeps its first place and only the value changes, which is why the size is 4 after
    // five calls.
    d.set("name", "y");   // replaced in place
    EXPECT_EQ(d.size(), 4u);
    EXPECT_EQ(d.keys(), (Array{"name", 1, 1.0, "1"}));
    EXPECT_EQ(d.values(), (Array{"y", "int one", "real one", "text one"}));
    EXPECT_EQ(d.get(1), Variant("int one"));
    EXPECT_EQ(d.get(2, "none"), Variant("none"));
    EXPECT_TRUE(d.erase(1));
    EXPECT_FALSE(d.erase(1));
    EXPECT_EQ(d.keys(), (Array{"name", 1.0, "1"}));
    // Reading with brackets inserts a missing key with a null value, whereas get returns the
    // fallback and adds nothing.
    EXPECT_TRUE(d["new"].is_null());
    EXPECT_EQ(d.keys().back(), Variant("new"));

    Dictionary reordered{{1.0, "real one"}, {"name", "y"}, {"1", "text one"}, {"new", Variant()}};
    EXPECT_NE(d, reordered);   // order is part of a record
}

TEST(Dictionary, LargeDictionaryLooksUpAndErasesCorrectly) {
    Dictionary d;
    // Even numbers become integer keys and odd ones text, so 2 is stored as 2 and 3 as "3".
    auto key_of = [](int i) { return i % 2 == 0 ? Variant(i) : Variant(std::to_string(i)); };   // mixed types
    for (int i = 0; i < 500; ++i) d.set(key_of(i), i);
    // Removes 167 of the 500 keys, spread over the whole range, so lookups must still find the 333
    // entries that move up.
    for (int i = 0; i < 500; i += 3) ASSERT_TRUE(d.erase(key_of(i)));
    // Counts the survivors passed so far, which is the place each should have in keys() if erasing
    // keeps the order.
    int expected_position = 0;
    for (int i = 0; i < 500; ++i) {
        Variant key = key_of(i);
        if (i % 3 == 0) {
            EXPECT_FALSE(d.has(key)) << i;
            continue;
        }
        ASSERT_EQ(d.get(key), Variant(i)) << i;
        EXPECT_EQ(d.keys()[static_cast<size_t>(expected_position++)], key);
    }
    // 0 is even and was stored as an integer, so its text form was never a key.
    EXPECT_FALSE(d.has(Variant(std::string("0"))));
    EXPECT_EQ(d.size(), static_cast<size_t>(expected_position));
    Dictionary copy = d;
    EXPECT_EQ(copy, d);
    d.clear();
    EXPECT_TRUE(d.empty());
    EXPECT_FALSE(d.has(1));
}
