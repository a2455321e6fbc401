/*
 * Covers JSON in both directions and the typed readers on top of it. Parsing must keep key order
 * and the difference between integers and reals, writing must give valid JSON even for values JSON
 * cannot express, and bad text must be refused without touching the caller's value. The readers
 * take a key and a fallback, so a wrong type in a data file yields the fallback.
 */
#include "engine/core/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::Array;
using engine::Dictionary;
using engine::Variant;

TEST(Json, ParseKeepsKeyOrderAndTellsIntsFromReals) {
    Variant out;
    ASSERT_TRUE(engine::parse_json(R"({"z": 1, "a": 2.0, "m": [true, null, "·×—★\u00e9", -3],
                                      "big": 18446744073709551615, "nested": {"k": {}}})",
                                   out));
    const Dictionary& root = out.as_dictionary();
    EXPECT_EQ(root.keys(), (Array{"z", "a", "m", "big", "nested"}));
    EXPECT_TRUE(root.get("z").is_int());
    EXPECT_TRUE(root.get("a").is_real());
    EXPECT_EQ(root.get("m"), Variant(Array{true, Variant(), "·×—★é", -3}));
    // This is 2^64 - 1, too large for int64_t, so it becomes a real instead of wrapping round.
    EXPECT_TRUE(root.get("big").is_real());
    EXPECT_EQ(root.get("nested"), Variant(Dictionary{{"k", Dictionary{}}}));
}

TEST(Json, WritesCompactAndPrettyText) {
    const Variant value = Dictionary{{"name", "x\"y"}, {2, 2.0}, {"list", Array{1, 2.5, Variant()}},
                                     {"pos", engine::Vector2(1, 0.5f)}, {"bad", HUGE_VAL}};
    // The integer key 2 turns into a string, as JSON has no other keys. 2.0 keeps its ".0", which
    // lets the parser see a real again, and infinity becomes null.
    EXPECT_EQ(engine::to_json(value),
              R"({"name":"x\"y","2":2.0,"list":[1,2.5,null],"pos":[1.0,0.5],"bad":null})");
    EXPECT_EQ(engine::to_json_pretty(Dictionary{{"a", Array{1}}}), "{\n  \"a\": [\n    1\n  ]\n}");
    // The byte 0xFF is never valid in UTF-8; it is replaced by U+FFFD, which takes three bytes.
    EXPECT_EQ(engine::to_json("broken \xff byte"), "\"broken \xEF\xBF\xBD byte\"");

    Variant back;
    const Variant record =
        Dictionary{{"id", 7}, {"speed", 0.0}, {"tags", Array{"a", Dictionary{{"b", false}}}}};
    ASSERT_TRUE(engine::parse_json(engine::to_json(record), back));
    EXPECT_EQ(back, record);
}

TEST(Json, BadJsonFailsWithoutThrowing) {
    std::string too_deep;
    // Each loop adds MAX_JSON_DEPTH + 2 brackets. The text is balanced, so its depth is the only
    // thing that can fail it.
    for (int i = 0; i <= engine::MAX_JSON_DEPTH + 1; ++i) too_deep += "[";
    for (int i = 0; i <= engine::MAX_JSON_DEPTH + 1; ++i) too_deep += "]";
    const std::string cases[] = {
        "", "{", "[1,]", "{'a': 1}", "{\"a\" 1}", "nul", "\"\xff\"", "1 2", "NaN", "[1e999999]",
        "\"\\ud800\"",
        too_deep, std::string(100000, '['),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 30));
        Variant out = "kept";
        EXPECT_FALSE(engine::parse_json(text, out));
        // On failure the output keeps its earlier value.
        EXPECT_EQ(out, Variant("kept"));
    }
}

TEST(Json, TypedReadersFallBackOnWrongTypes) {
    Variant sidecar;
    ASSERT_TRUE(engine::parse_json(R"({"height": 1, "yaw": "left", "walk_speed": 2.5, "flip": true,
                                      "clips": {"walk": "Walk"}, "list": [1]})",
                                   sidecar));
    EXPECT_EQ(engine::json_real(sidecar, "height", 9), 1.0);     // an int is a number too
    EXPECT_EQ(engine::json_real(sidecar, "yaw", 9), 9.0);
    // An integer read from a real drops the fraction.
    EXPECT_EQ(engine::json_int(sidecar, "walk_speed", 9), 2);
    EXPECT_EQ(engine::json_int(sidecar, "flip", 9), 9);          // a bool is not a number
    EXPECT_EQ(engine::json_int(sidecar, "absent", 9), 9);
    EXPECT_EQ(engine::json_bool(sidecar, "flip", false), true);
    EXPECT_EQ(engine::json_bool(sidecar, "height", false), false);
    EXPECT_EQ(engine::json_string(sidecar, "yaw", "d"), "left");
    EXPECT_EQ(engine::json_string(sidecar, "height", "d"), "d");
    EXPECT_EQ(engine::json_dictionary(sidecar, "clips").get("walk"), Variant("Walk"));
    EXPECT_TRUE(engine::json_dictionary(sidecar, "list").empty());
    EXPECT_EQ(engine::json_array(sidecar, "list"), (Array{1}));
    EXPECT_TRUE(engine::json_array(sidecar, "clips").empty());
    EXPECT_EQ(engine::json_int(Variant(Array{1}), "height", 4), 4);   // not an object at all
}
