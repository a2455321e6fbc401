/*
 * Feeds peer records to check_peer_info and check_peer_info_detailed and pins down three outcomes:
 * an honest record comes back unchanged, one of the wrong shape is refused, and a well-shaped one
 * with absurd values is accepted with those values pulled back into range. career_info builds the
 * honest record by passing stats through profile_from_stats, wire_profile and make_peer_info, and
 * the tests then spoil parts of it. The detailed check also names the fields it changed.
 */
#include "game/battle/peer_info.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game/career/battle_profile.hpp"
#include "game/career/genetics.hpp"
#include "game/career/school.hpp"
#include "game/career/training.hpp"

namespace vostrel {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

Dictionary all_stats(double value) {
    Dictionary stats;
    for (const std::string_view key : Genetics::STAT_KEYS) stats.set(std::string(key), value);
    return stats;
}

Array all_specials() {
    Array specials;
    for (const std::string_view id : SPECIAL_UNLOCK_ORDER) specials.emplace_back(id);
    return specials;
}

// What a real career sends: the profile of every stat at one end, every special, every school range.
Dictionary career_info(double stat, double fat, double form, int64_t fame) {
    Dictionary learned;
    for (int64_t range = 1; range <= 4; ++range) {
        Dictionary record = school_technique_record(range);
        if (!record.empty()) learned.set(range, std::move(record));
    }
    // One move has a count of zero, so the honest test also shows that a zero entry is kept and
    // not reported as a change.
    const Dictionary uses{{"Tail Slap", 61}, {"Spark Bolt", 0}};
    const Dictionary profile =
        profile_from_stats(all_stats(stat), fat, form, fame, all_specials(), learned, uses, "classic");
    return make_peer_info(22, "haunt", "Haunt", wire_profile(profile));
}

Dictionary profile_of(const Dictionary& info) {
    return info.get("profile").as_dictionary();
}

// Runs 2 x 2 x 3 x 2 = 24 careers. If a career formula comes to exceed the bound held for it, this
// is the test that fails.
TEST(PeerInfo, EveryProfileARealCareerCanReachPassesUnchanged) {
    // The ends of every formula: stats at 1 and 9999, no fatigue and the most, the lowest and highest form
    // and fame. A bound tighter than a real career would punish an honest player.
    for (const double stat : {1.0, 9999.0})
        for (const double fat : {0.0, 300.0})
            for (const double form : {-100.0, 0.0, 100.0})
                for (const int64_t fame : {int64_t{0}, int64_t{100}}) {
                    SCOPED_TRACE(testing::Message() << stat << " " << fat << " " << form << " " << fame);
                    const Dictionary info = career_info(stat, fat, form, fame);
                    const auto checked = check_peer_info_detailed(info);
                    ASSERT_TRUE(checked.has_value());
                    // The message is built only when the expectation fails, which means clamped
                    // has at least one entry, so front() is not called on an empty list.
                    EXPECT_TRUE(checked->clamped.empty()) << checked->clamped.front();
                    const Dictionary got = profile_of(checked->info);
                    const Dictionary sent = profile_of(info);
                    for (const std::string_view key : PROFILE_KEYS) {
                        SCOPED_TRACE(key);
                        EXPECT_EQ(got.get(std::string(key)), sent.get(std::string(key)));
                    }
                }
    // And the bounds are reached: the top of hp is exactly the top of the formula.
    EXPECT_EQ(profile_of(career_info(9999.0, 0, 0, 0)).get("hp").to_real(), profile_bounds("hp").high);
}

// Apart from the three values that are no record at all, each case spoils one field of a record
// that otherwise passes. Types are strict: version 22 passes as an integer, while the text "22"
// and the real 22.0 are refused.
TEST(PeerInfo, RecordsOfTheWrongShapeAreRefused) {
    const Dictionary good = career_info(80.0, 0, 0, 0);
    auto with = [&](const std::string& key, Variant value) {
        Dictionary info = good;
        info.set(key, std::move(value));
        return info;
    };
    auto with_profile = [&](const std::string& key, Variant value) {
        Dictionary profile = profile_of(good);
        profile.set(key, std::move(value));
        return with("profile", profile);
    };
    auto without_profile_key = [&](const std::string& key) {
        Dictionary profile = profile_of(good);
        profile.erase(key);
        return with("profile", profile);
    };
    Dictionary no_name = good;
    no_name.erase("name");
    const Variant cases[] = {
        Variant(Array{good}),
        Variant("hello"),
        Variant(),
        with("version", "22"),
        with("version", 22.0),
        with("species", 7),
        with("name", Array{}),
        no_name,
        with("profile", "strong"),
        with_profile("hp", "big"),
        with_profile("damage", Variant()),
        with_profile("learned", Array{}),
        with_profile("move_uses", "lots"),
        with_profile("specials", Dictionary{}),
        with_profile("finish", 3),
        without_profile_key("guts"),
    };
    for (const Variant& value : cases) {
        SCOPED_TRACE(value.to_string());
        EXPECT_FALSE(check_peer_info(value).has_value());
    }
    // The unspoilt record must still pass, or the refusals above would prove nothing about the
    // changed fields.
    EXPECT_TRUE(check_peer_info(good).has_value());
}

// The shape is right here, so the record is accepted, and a number out of range goes to the nearer
// end of its range: hp 1e12 becomes 2350.0 and guard -5.0 becomes 0.2.
TEST(PeerInfo, HostileNumbersAreHeldToWhatACareerCanReach) {
    Dictionary profile = profile_of(career_info(80.0, 0, 0, 0));
    profile.set("hp", 1e12);
    profile.set("damage", 1e9);
    profile.set("guard", -5.0);
    profile.set("hit", 1000);
    profile.set("evade", -1e6);
    profile.set("guts", 500.0);
    profile.set("crit_bonus", 99);
    profile.set("form", 250.0);
    // Within range but not whole, so it comes back as 10 and still counts as a change.
    profile.set("fame", 10.4);
    profile.set("learned", Dictionary{{"1", Dictionary{{"name", "Nuke"}, {"cost", 0}, {"damage", 9999}}},
                                      {"9", Dictionary{{"name", "Extra"}}}});
    // 41 entries go in and 32 are kept. The entry with the 100-letter key has a count of 3, so the
    // loop below, which wants 9999 for each kept entry, also shows that it was dropped and not
    // merely shortened.
    Dictionary uses;
    for (int i = 0; i < 40; ++i) uses.set("Move " + std::to_string(i), 1e9);
    uses.set(std::string(100, 'k'), 3);
    profile.set("move_uses", uses);
    // Sends the full list twice and then an unknown id; what comes back must be the full list
    // once, in unlock order.
    Array specials = all_specials();
    for (const std::string_view id : SPECIAL_UNLOCK_ORDER) specials.emplace_back(id);
    specials.emplace_back("god_mode");
    profile.set("specials", specials);
    profile.set("finish", "laser");
    std::string name;
    // 9000 bytes, with two control characters in every nine. Removing them leaves BadName
    // repeated, and the cut to 40 then ends inside the sixth copy: 5 x 7 + 5.
    for (int i = 0; i < 1000; ++i) name += "Bad\nName\x01";
    const auto checked = check_peer_info_detailed(make_peer_info(22, "haunt", name, profile));
    ASSERT_TRUE(checked.has_value());
    const Dictionary got = profile_of(checked->info);

    EXPECT_EQ(got.get("hp").to_real(), 2350.0);
    EXPECT_DOUBLE_EQ(got.get("damage").to_real(), 22.9);
    EXPECT_DOUBLE_EQ(got.get("guard").to_real(), 0.2);
    EXPECT_DOUBLE_EQ(got.get("hit").to_real(), 85.6);
    EXPECT_DOUBLE_EQ(got.get("evade").to_real(), -11.7);
    EXPECT_DOUBLE_EQ(got.get("guts").to_real(), 41.2);
    EXPECT_EQ(got.get("crit_bonus"), Variant(16));
    EXPECT_DOUBLE_EQ(got.get("form").to_real(), 100.0);
    EXPECT_EQ(got.get("fame"), Variant(10));
    // The technique is the school's own, whatever the wire said of it; an unknown range is gone.
    EXPECT_EQ(got.get("learned"), Variant(Dictionary{{"1", school_technique_record(1)}}));
    const Dictionary kept_uses = got.get("move_uses").as_dictionary();
    EXPECT_EQ(kept_uses.size(), 32u);
    for (const auto& [key, count] : kept_uses) {
        EXPECT_LE(key.as_string().size(), 64u);
        EXPECT_EQ(count, Variant(9999));
    }
    EXPECT_EQ(got.get("specials"), Variant(all_specials()));
    EXPECT_EQ(got.get("finish"), Variant("classic"));
    const std::string kept_name = checked->info.get("name").as_string();
    EXPECT_EQ(kept_name.size(), 40u);
    EXPECT_EQ(kept_name.find_first_of("\n\x01"), std::string::npos);
    EXPECT_EQ(kept_name.substr(0, 14), "BadNameBadName");
    // Every changed field is named for the log line.
    const std::vector<std::string> want = {"learned", "move_uses", "hp",   "damage", "guard",    "hit",  "evade",
                                           "guts",    "crit_bonus", "form", "fame",   "specials", "finish", "name"};
    // The order is compared too: learned and move_uses come before hp although hp was spoilt
    // first, so the list follows the check's own order.
    EXPECT_EQ(checked->clamped, want);
}

// Each letter takes two bytes in UTF-8, so 50 letters are 100 bytes. Keeping 40 characters gives
// 80 bytes, where a cut at 40 bytes would leave only 20 letters.
TEST(PeerInfo, ANameIsCutByCharactersNotBytes) {
    Dictionary info = career_info(80.0, 0, 0, 0);
    std::string name;
    for (int i = 0; i < 50; ++i) name += "\xc3\xa9";  // é
    info.set("name", name);
    const auto checked = check_peer_info(info);
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->get("name").as_string(), name.substr(0, 80));
}

}  // namespace
}  // namespace vostrel
