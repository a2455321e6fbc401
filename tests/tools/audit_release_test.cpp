/*
 * Checks the release audit against made-up facts and stub file lookups, so no real pack is needed.
 * good_facts() and ALL_UNITS form a passing baseline; the tests take one thing away or spoil one
 * fact and compare the exit code, the error flag and the exact line of text.
 */
#include "tools/audit_release.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using vostrel::audit_release;
using vostrel::ReleaseFacts;
using vostrel::ReleaseUnit;

// Each entry pairs a unit's path with whether it is compiled in.
const std::vector<ReleaseUnit> ALL_UNITS = {{"addons/vostrel_ranch/windmill_home", true},
                                            {"addons/vostrel_ranch/today_board", true}};

// 21 numbered names plus "ghost_armor" make the 22 species wanted. "ghost_armor" must stay last,
// because a mismatch case removes it with pop_back().
ReleaseFacts good_facts() {
    ReleaseFacts facts;
    facts.protocol = 22;
    for (int i = 0; i < 21; ++i) facts.roster.push_back("species" + std::to_string(i));
    facts.roster.push_back("ghost_armor");
    // 0.0005 above 8/24, so the baseline also shows that the audit accepts a small deviation.
    // 9/24, about 0.042 too high, has to fail.
    facts.jab_contact = 8.0 / 24.0 + 0.0005;
    return facts;
}

bool every_file(const std::string&) {
    return true;
}

TEST(ReleaseAudit, PassesWithTheValuesItChecked) {
    const vostrel::AuditAnswer answer = audit_release(every_file, ALL_UNITS, good_facts());
    EXPECT_EQ(answer.code, 0);
    EXPECT_FALSE(answer.error);
    EXPECT_EQ(answer.line,
              "PACK AUDIT: protocol 22, 22 species, Ghost Armor timing and all latest ranch assets present");
}

// The first missing file ends the audit, even with every later file present; a unit not compiled in is
// missing too.
TEST(ReleaseAudit, TheFirstMissingFileOrUnitFails) {
    const auto all_but_tabby = [](const std::string& path) { return path != "assets/ranch/ranch_cat_tabby.glb"; };
    vostrel::AuditAnswer answer = audit_release(all_but_tabby, ALL_UNITS, good_facts());
    EXPECT_EQ(answer.code, 1);
    EXPECT_TRUE(answer.error);
    EXPECT_EQ(answer.line, "PACK MISSING: assets/ranch/ranch_cat_tabby.glb");

    // Records the paths asked for, so the single entry checked below proves that the audit stops
    // at the first miss instead of merely reporting it first.
    std::vector<std::string> asked;
    const auto none = [&asked](const std::string& path) {
        asked.push_back(path);
        return false;
    };
    EXPECT_EQ(audit_release(none, ALL_UNITS, good_facts()).line, "PACK MISSING: assets/monsters/ghost_armor.glb");
    EXPECT_EQ(asked.size(), 1u);

    // All files are present here, which leaves the unit's false flag as the one possible cause of
    // the failure.
    answer = audit_release(every_file, {{"addons/vostrel_ranch/windmill_home", true},
                                        {"addons/vostrel_ranch/today_board", false}}, good_facts());
    EXPECT_EQ(answer.line, "PACK MISSING: addons/vostrel_ranch/today_board");
}

// Each differing pin is named with its value and the one wanted, all in one line.
TEST(ReleaseAudit, MismatchesNameWhatDiffers) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*spoil)(ReleaseFacts&);
        const char* line;
    };
    // Replacing roster[0] keeps the count at 22, so only the name is reported; dropping the last
    // entry breaks two pins at once and shows how they are joined with a comma.
    const Case cases[] = {
        {"old protocol", [](ReleaseFacts& f) { f.protocol = 21; },
         "PACK ROSTER / PROTOCOL / TIMING MISMATCH: protocol 21 (want 22)"},
        {"vanguard at the right size", [](ReleaseFacts& f) { f.roster[0] = "vanguard"; },
         "PACK ROSTER / PROTOCOL / TIMING MISMATCH: vanguard in the roster"},
        {"no ghost armor", [](ReleaseFacts& f) { f.roster.pop_back(); },
         "PACK ROSTER / PROTOCOL / TIMING MISMATCH: 21 species (want 22), no ghost_armor in the roster"},
        {"no jab in the sidecar", [](ReleaseFacts& f) { f.jab_contact = 0; },
         "PACK ROSTER / PROTOCOL / TIMING MISMATCH: ghost armor jab 0.0000 (want 0.3333)"},
        {"jab a frame late", [](ReleaseFacts& f) { f.jab_contact = 9.0 / 24.0; },
         "PACK ROSTER / PROTOCOL / TIMING MISMATCH: ghost armor jab 0.3750 (want 0.3333)"},
    };
    for (const Case& c : cases) {
        // Fresh facts for each case, so one case's damage does not leak into the next line.
        ReleaseFacts facts = good_facts();
        c.spoil(facts);
        const vostrel::AuditAnswer answer = audit_release(every_file, ALL_UNITS, facts);
        EXPECT_EQ(answer.code, 1) << c.name;
        EXPECT_TRUE(answer.error) << c.name;
        EXPECT_EQ(answer.line, c.line) << c.name;
    }
}

}  // namespace
