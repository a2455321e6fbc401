// GameState's monster market and exchange: values, purchases, sales and trades with the market, listings
// and bids of the exchange, stud fusion, the player's own listings and the activity log.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "addons/vostrel_market/market_catalog.hpp"
#include "engine/core/format.hpp"
#include "game/career/game_state.hpp"
#include "game/career/genetics.hpp"
#include "game/career/species.hpp"
#include "tests/game/career/career_fixture.hpp"
#include "tests/support/scripted_rng.hpp"

using career_test::CareerTest;
using career_test::TestGameState;
using engine::Array;
using engine::Dictionary;
using engine::ScopedRng;
using engine::ScriptedRng;
using engine::Variant;
using vostrel::Market;

namespace {

// A White Belt ranch on 16 September 2026 with an active golem and 5000 G; no save counted yet.
class MarketTest : public CareerTest {
protected:
    // The date is pinned because sale notes and activity rows checked further down must read
    // 2026-09-16. The money is set after adoption so that every test counts from a known 5000 G.
    void SetUp() override {
        CareerTest::SetUp();
        clock_.set_date(2026, 9, 16);
        owned_ = adopted("golem");
        gs = owned_.get();
        gs->sync_clock();
        gs->money = 5000;
        // Zeroed last, so that saves made while the ranch was being set up do not count against
        // the test.
        gs->saves = 0;
    }

    // Every saved field, so that a refusal can be shown to change none of them.
    Dictionary saved_fields() const {
        // Monster and ranch fields go into one dictionary, so a single comparison covers both the
        // live monster and the ranch around it.
        Dictionary all;
        for (std::string_view key : vostrel::MONSTER_FIELDS) all.set(key, gs->field(key));
        for (std::string_view key : vostrel::RANCH_FIELDS) all.set(key, gs->field(key));
        return all;
    }

    // Checks a refusal in three ways: the answer must hold exactly these two keys, the saved
    // fields must equal the given snapshot, and the save counter must be zero. The counter is
    // compared with 0 and not with an earlier reading, so a test that has already saved must reset
    // gs->saves before it comes here.
    void expect_refused(const vostrel::ActionResult& result, const std::string& message,
                        const Dictionary& before) {
        EXPECT_EQ(result, (Dictionary{{"ok", false}, {"message", message}}));
        EXPECT_EQ(saved_fields(), before) << "a refusal changed the career";
        EXPECT_EQ(gs->saves, 0) << "a refusal saved";
    }

    // A raised record of a species with that belt and those wins, filed in the pasture.
    Dictionary pasture_monster(const std::string& species, int64_t rank, int64_t wins) {
        // The record comes from the game's own generator, which draws random numbers, so call this
        // before putting a scripted generator in scope. Belt and wins are set before filing
        // because the pasture row is what the market later values.
        Dictionary rec = gs->new_monster_record(species);
        rec.set("rank", rank);
        rec.set("battles_won", wins);
        gs->store_pasture(rec);
        return gs->retired_monsters.back().as_dictionary();
    }

    // Finds the entry as the market itself would offer it. The active monster has index -1 and
    // pasture monsters have their row number. The returned entry is a picture of that moment,
    // which tests keep and replay after the ranch has changed.
    Dictionary entry_of(const std::string& where, int64_t index) const {
        for (const Variant& entry : gs->market_offerables()) {
            const Dictionary& e = entry.as_dictionary();
            if (e.get("where") == Variant(where) && e.get("index") == Variant(index)) return e;
        }
        // A non-fatal failure, since gtest's fatal ones need a void function. The test goes on
        // with an empty entry, so later failures in the same test may only follow from this one.
        ADD_FAILURE() << "no " << where << " entry " << index;
        return {};
    }

    // Builds a listing the exchange accepts, for refusal tests to spoil one key at a time. It has
    // no current_bid or buyout, so when it is used as an auction the bidding starts from the
    // price. Making the record draws random numbers.
    Dictionary listing(const std::string& id, const std::string& species, int64_t price) {
        Dictionary rec = gs->new_monster_record(species);
        rec.set("nickname", "Lot " + id);
        return Dictionary{{"listing_id", id}, {"price", price}, {"record", rec}, {"seller", "@Moonwick"}};
    }

    // Kinds in log order, newest first, so a later event stands to the left of an earlier one in
    // the expected lists.
    std::vector<std::string> activity_kinds() const {
        std::vector<std::string> kinds;
        for (const Variant& row : gs->exchange_activity)
            kinds.push_back(row.as_dictionary().get("kind").to_string());
        return kinds;
    }

    // Collects the identities of the active monster and the pasture. A set drops repeats, so its
    // size falls short of the number of monsters as soon as two of them share an id.
    std::set<std::string> owned_ids() const {
        std::set<std::string> ids;
        // An empty species means there is no active monster, as after a sale, and then its id must
        // not be counted.
        if (!gs->species.empty()) ids.insert(gs->individual_id);
        for (const Variant& row : gs->retired_monsters)
            ids.insert(row.as_dictionary().get("individual_id").to_string());
        return ids;
    }

    // Owns the state for the length of one test; gs is a plain pointer to the same object and must
    // not be deleted or outlive it.
    std::unique_ptr<TestGameState> owned_;
    TestGameState* gs = nullptr;
};

bool ok(const vostrel::ActionResult& result) {
    return result.get("ok").to_bool();
}

std::string message(const vostrel::ActionResult& result) {
    return result.get("message").to_string();
}

}  // namespace

// ---- the market ----

TEST_F(MarketTest, MarketValue) {
    // Pins the catalogue price that the hare rows below are worked out from; if it changes, the
    // test stops here and not in a row of puzzling values.
    ASSERT_EQ(Market::price("hare"), 1000);
    struct Case {
        const char* what;
        Dictionary record;
        int64_t value;
    };
    // The value is half the catalogue price, plus 250 for each belt, plus 20 for each win up to
    // 50. The hare with 70 wins gives 500 + 500 + 50 * 20 = 2000, the same as with 50 wins. A
    // species without a catalogue price starts from 300 instead of half a price. No wins, a
    // limited or unique kind, or a rare species makes the value 0 whatever the belt.
    const Case cases[] = {
        {"belt 2, 70 wins", Dictionary{{"species", "hare"}, {"rank", 2}, {"battles_won", 70}}, 2000},
        {"wins count to 50", Dictionary{{"species", "hare"}, {"rank", 2}, {"battles_won", 50}}, 2000},
        {"one win", Dictionary{{"species", "haunt"}, {"rank", 0}, {"battles_won", 1}}, 320},
        {"no win", Dictionary{{"species", "hare"}, {"rank", 5}, {"battles_won", 0}}, 0},
        {"limited",
         Dictionary{{"species", "hare"}, {"rank", 2}, {"battles_won", 9}, {"collection_kind", "limited"}}, 0},
        {"unique",
         Dictionary{{"species", "hare"}, {"rank", 2}, {"battles_won", 9}, {"collection_kind", "unique"}}, 0},
        {"rare", Dictionary{{"species", "coppershade"}, {"rank", 3}, {"battles_won", 9}}, 0},
        {"no catalogue price", Dictionary{{"species", "vanguard"}, {"rank", 1}, {"battles_won", 2}},
         300 + 250 + 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gs->market_value(c.record), c.value);
    }
}

TEST_F(MarketTest, BuyingHomeMovesTheOldMonsterToThePasture) {
    const std::string old_id = gs->individual_id;
    // The golem has been resting for a minute and the ageing day is stale, so the checks below can
    // tell that the purchase resets both instead of handing them on to the new monster.
    gs->resting_since = engine::clock().unix_seconds() - 60;
    gs->clock_day = 0;
    const vostrel::ActionResult result = gs->market_buy("hare", true);
    EXPECT_EQ(result, (Dictionary{{"ok", true}, {"message", "Prince Hare is home on your ranch."}}));
    EXPECT_EQ(gs->species, "hare");
    EXPECT_FALSE(gs->retired);
    EXPECT_EQ(gs->origin, "market");
    EXPECT_EQ(gs->resting_since, 0) << "the rest ends without its effect";
    EXPECT_EQ(gs->clock_day, TestGameState::local_day()) << "ageing starts today";
    ASSERT_EQ(gs->retired_monsters.size(), 1u);
    // The old monster must keep its identity on the way to the pasture: it is the same golem, not
    // a fresh record of its species.
    EXPECT_EQ(gs->retired_monsters[0].as_dictionary().get("individual_id"), Variant(old_id));
    EXPECT_EQ(gs->retired_monsters[0].as_dictionary().get("species"), Variant("golem"));
    EXPECT_EQ(gs->money, 5000 - 1000);
    EXPECT_EQ(gs->saves, 1);
}

TEST_F(MarketTest, BuyingHomeDuringAVisitWaitsInThePasture) {
    pasture_monster("cairn", 1, 3);
    // During the visit the live monster is a retired one. Asking to take the purchase home must
    // then neither replace the visitor nor change its retired state.
    gs->visit_companion(0);
    gs->saves = 0;
    const std::string visitor = gs->individual_id;
    EXPECT_EQ(message(gs->market_buy("haunt", true)), "The Haunt is waiting in your Back Pasture.");
    EXPECT_EQ(gs->individual_id, visitor);
    EXPECT_TRUE(gs->retired);
    ASSERT_EQ(gs->retired_monsters.size(), 2u);
    EXPECT_EQ(gs->retired_monsters[1].as_dictionary().get("species"), Variant("haunt"));
    EXPECT_EQ(gs->retired_monsters[1].as_dictionary().get("retired"), Variant(true));

    EXPECT_EQ(message(gs->market_buy("haunt", false)), "The Haunt is waiting in your Back Pasture.");
    EXPECT_EQ(gs->retired_monsters.size(), 3u);
    // Two haunts at 600 G each; the place where a monster ends up does not change its price.
    EXPECT_EQ(gs->money, 5000 - 1200);
}

TEST_F(MarketTest, TransactionsDrawOnlyForTheRecordsTheyMake) {
    // A new record: six IVs, the finish, the rhythm, the life span offset and the immortal roll (a miss).
    const std::vector<engine::ScriptedValue> new_record = {10, 10, 10, 10, 10, 10, 0.5, 0, 0, 0.99};
    {
        // The script holds exactly the draws of one new record. A step that drew less would leave
        // values over and fail expect_exhausted, so adding a random step to record creation means
        // extending new_record.
        ScriptedRng rng(new_record);
        ScopedRng scoped(rng);
        ASSERT_TRUE(ok(gs->market_buy("haunt", false)));
        rng.expect_exhausted();
    }
    // The golem needs at least one win or the market refuses it in trade. The entry is taken after
    // this line so that it shows the wins.
    gs->battles_won = 3;
    {
        ScriptedRng rng(new_record);
        ScopedRng scoped(rng);
        ASSERT_TRUE(ok(gs->market_trade(entry_of("active", -1), "haunt", false)));
        rng.expect_exhausted();
    }
    // Both listings must be built before the empty script comes into scope, because making their
    // records draws numbers of its own.
    const Dictionary lot = listing("EX-9", "hare", 400);
    const Dictionary auction = listing("EX-10", "hare", 400);
    // An empty script gives the calls below nothing to draw from: they move or sell records that
    // already exist and make no new one.
    ScriptedRng none({});
    ScopedRng scoped(none);
    ASSERT_TRUE(ok(gs->exchange_buy_listing(lot, true)));
    ASSERT_TRUE(ok(gs->exchange_place_bid(auction, 600)));
    ASSERT_TRUE(ok(gs->exchange_place_bid(auction, 1300)));
    // The hare bought above is now the active monster and came without wins, so it needs some
    // before the market will pay for it.
    gs->battles_won = 2;
    ASSERT_TRUE(ok(gs->market_sell(entry_of("active", -1))));
}

TEST_F(MarketTest, BuyingRefusals) {
    // One snapshot serves the three refusals that follow, since none of them may change anything.
    const Dictionary before = saved_fields();
    expect_refused(gs->market_buy("champ", true), "That one isn't on the shelves yet.", before);
    expect_refused(gs->market_buy("vanguard", true), "That one isn't on the shelves yet.", before);
    // The pasture is empty here, so the postlurk is still closed. RareIsFreeOnce shows the same
    // call succeeding once a monster is there.
    expect_refused(gs->market_buy("postlurk", true), "That one isn't on the shelves yet.", before);
    // One short of the hare's price of 1000 G, which tests the limit itself and the amount named
    // in the message.
    gs->money = 999;
    expect_refused(gs->market_buy("hare", true), "You need 1 more G.", saved_fields());
}

TEST_F(MarketTest, RareIsFreeOnce) {
    pasture_monster("cairn", 0, 0);  // any pasture monster opens the postlurk
    gs->saves = 0;
    EXPECT_EQ(message(gs->market_buy("postlurk", false)), "Postlurk is waiting in your Back Pasture.");
    EXPECT_EQ(gs->money, 5000);
    // The claim is recorded apart from the pasture row. It is what turns the second attempt away,
    // with a different message from the one for a rare that is still closed.
    EXPECT_TRUE(gs->rare_claimed("postlurk"));
    EXPECT_EQ(gs->retired_monsters.back().as_dictionary().get("collection_kind"), Variant("limited"));
    gs->saves = 0;
    expect_refused(gs->market_buy("postlurk", true), "You've already taken in your Postlurk.",
                   saved_fields());
}

TEST_F(MarketTest, SellingPaysOnceForTheMonsterThatIsThere) {
    gs->battles_won = 4;
    gs->rank = 1;
    // Taken once and used for three sales, the way a screen might hold on to an old choice. Only
    // the first may pay.
    const Dictionary active = entry_of("active", -1);
    // Half the catalogue price, 250 for one belt and 4 * 20 = 80 for the wins.
    const int64_t value = Market::price("golem") / 2 + 250 + 80;
    EXPECT_EQ(gs->market_sell(active),
              (Dictionary{{"ok", true}, {"message", engine::strf("Sold for %d G.", value)}}));
    EXPECT_EQ(gs->money, 5000 + value);
    EXPECT_TRUE(gs->species.empty());
    EXPECT_EQ(gs->saves, 1);

    gs->saves = 0;
    expect_refused(gs->market_sell(active), "That monster isn't on your ranch anymore.", saved_fields());

    // The slot holds another monster now: the old entry must not sell it.
    gs->adopt("haunt");
    // With wins the haunt could be sold in its own right, so the refusal below must come from the
    // identity in the entry and not from the rule about wins.
    gs->battles_won = 2;
    gs->saves = 0;
    expect_refused(gs->market_sell(active), "That monster isn't on your ranch anymore.", saved_fields());
    EXPECT_EQ(gs->species, "haunt");
}

TEST_F(MarketTest, SellingFromThePastureTwicePaysOnce) {
    // Worth 500 + 500 + 1000 = 2000 G, with the wins counted up to 50.
    pasture_monster("hare", 2, 70);
    // One win makes the cairn saleable too. Once the hare is gone the cairn moves up to row 0, the
    // row the old entry names, so going by the row number alone would sell the wrong monster.
    pasture_monster("cairn", 0, 1);
    gs->saves = 0;
    const Dictionary entry = entry_of("pasture", 0);
    EXPECT_EQ(message(gs->market_sell(entry)), "Sold for 2000 G.");
    EXPECT_EQ(gs->money, 7000);
    ASSERT_EQ(gs->retired_monsters.size(), 1u);
    EXPECT_EQ(gs->retired_monsters[0].as_dictionary().get("species"), Variant("cairn"));
    gs->saves = 0;
    expect_refused(gs->market_sell(entry), "That monster isn't on your ranch anymore.", saved_fields());
}

TEST_F(MarketTest, SellingValuesTheLiveRecord) {
    gs->battles_won = 1;
    // The entry serves to find the monster and its record is not believed. With the forged belt
    // and wins the golem would bring 500 + 1250 + 1000 = 2750 G, but the payment rests on its real
    // single win and comes to 520 G.
    Dictionary forged = entry_of("active", -1);
    forged["record"].as_dictionary().set("battles_won", 50);
    forged["record"].as_dictionary().set("rank", 5);
    EXPECT_EQ(message(gs->market_sell(forged)),
              engine::strf("Sold for %d G.", Market::price("golem") / 2 + 20));
}

TEST_F(MarketTest, SellingRefusals) {
    Dictionary before = saved_fields();
    // The golem is there and is the right one but has no win, so its value is 0, and a value of 0
    // is what the market turns down.
    expect_refused(gs->market_sell(entry_of("active", -1)),
                   "The market only buys raised monsters with at least one win. Rares and limited monsters "
                   "aren't for sale.",
                   before);
    gs->battles_won = 3;
    const Dictionary active = entry_of("active", -1);
    gs->move_to_pasture();  // the slot now shows the pasture row
    gs->saves = 0;
    expect_refused(gs->market_sell(active), "That monster isn't on your ranch anymore.", saved_fields());
    // An entry that names no place or record gets the same answer as one that has gone stale.
    expect_refused(gs->market_sell(Dictionary{}), "That monster isn't on your ranch anymore.",
                   saved_fields());
}

TEST_F(MarketTest, Offerables) {
    // Without a win this hare is worth nothing, yet it must be listed: the offerables show what is
    // on the ranch, and the sale or trade decides on the value.
    pasture_monster("hare", 0, 0);
    Array entries = gs->market_offerables();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].as_dictionary().get("where"), Variant("active"));
    EXPECT_EQ(entries[0].as_dictionary().get("index"), Variant(-1));
    EXPECT_EQ(entries[0].as_dictionary().get("record"), Variant(gs->monster_snapshot()));
    EXPECT_EQ(entries[1].as_dictionary().get("where"), Variant("pasture"));
    EXPECT_EQ(entries[1].as_dictionary().get("index"), Variant(0));
    EXPECT_TRUE(gs->can_take_home_now());

    // A pending farewell and a visit each cut the list to one entry and bar taking a monster home.
    // The flag is cleared in between so that the visit is tested by itself.
    gs->pending_farewell = true;
    EXPECT_EQ(gs->market_offerables().size(), 1u);
    EXPECT_FALSE(gs->can_take_home_now());
    gs->pending_farewell = false;
    gs->visit_companion(0);
    EXPECT_EQ(gs->market_offerables().size(), 1u);
    EXPECT_FALSE(gs->can_take_home_now());
}

TEST_F(MarketTest, TradingIn) {
    // The field money_change is the credit for the traded monster less the price of the wanted
    // one: above zero is paid back to the player, below zero is paid by the player.
    struct Case {
        const char* what;
        int64_t rank, wins;
        std::string want;
        int64_t money_change;
        std::string answer;
    };
    // The haunt's credit is 300 + 500 + 1000 = 1800 in the first row, 300 + 15 * 20 = 600 in the
    // second and 300 + 20 = 320 in the third. Only a surplus is named in the answer; an even trade
    // and one with money added read alike.
    const Case cases[] = {
        {"credit above the price", 2, 70, "haunt", 1800 - 600, "Traded for The Haunt (1200 G back)."},
        {"credit equal to the price", 0, 15, "haunt", 0, "Traded for The Haunt."},
        {"credit below the price", 0, 1, "hare", 320 - 1000, "Traded for Prince Hare."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied so that the haunt filed next is row 0. The money is not reset but carried from
        // case to case, which is why each case compares with its own starting amount.
        gs->retired_monsters.clear();
        pasture_monster("haunt", c.rank, c.wins);
        const std::string active = gs->individual_id;
        const int64_t money = gs->money;
        EXPECT_EQ(message(gs->market_trade(entry_of("pasture", 0), c.want, false)), c.answer);
        EXPECT_EQ(gs->money, money + c.money_change);
        // One row before and one after: the haunt left and the wanted monster took its place,
        // while the active monster was not touched.
        ASSERT_EQ(gs->retired_monsters.size(), 1u);
        EXPECT_EQ(gs->retired_monsters[0].as_dictionary().get("species"), Variant(c.want));
        EXPECT_EQ(gs->individual_id, active);
    }
}

TEST_F(MarketTest, TradingInTheActiveMonsterTakesTheNewOneHome) {
    gs->battles_won = 10;
    const std::string old_id = gs->individual_id;
    // Taking home was not asked for, but trading in the active monster leaves its slot empty, so
    // the new one moves in there.
    EXPECT_TRUE(ok(gs->market_trade(entry_of("active", -1), "sproingo", false)));
    EXPECT_EQ(gs->species, "sproingo");
    EXPECT_NE(gs->individual_id, old_id);
    EXPECT_FALSE(gs->retired);
    EXPECT_TRUE(gs->retired_monsters.empty()) << "the traded monster is gone, not pastured";
    EXPECT_EQ(gs->saves, 1);
}

TEST_F(MarketTest, TradingRefusals) {
    gs->battles_won = 1;
    const Dictionary active = entry_of("active", -1);
    Dictionary before = saved_fields();
    // The golem has a win and there is plenty of money, so it is the wanted species that decides.
    // An unknown name gets the same answer as a rare.
    expect_refused(gs->market_trade(active, "postlurk", true), "Rares can't be traded for.", before);
    expect_refused(gs->market_trade(active, "nothing", true), "Rares can't be traded for.", before);
    expect_refused(gs->market_trade(active, "vesper", true), "Rares can't be traded for.", before);
    gs->money = 100;
    before = saved_fields();
    // The golem with one win brings 500 + 20 = 520 G of credit. With the 100 G in the purse that
    // makes 620, which leaves 380 missing from the hare's 1000.
    expect_refused(gs->market_trade(active, "hare", true), "You need 380 more G to cover the difference.",
                   before);
    gs->battles_won = 0;
    before = saved_fields();
    expect_refused(gs->market_trade(entry_of("active", -1), "haunt", true),
                   "The market only takes raised monsters with at least one win in trade.", before);
    // The entry from the start of the test works again, because it is matched by the monster's
    // identity and the golem has not left its slot. After this trade a haunt stands there and the
    // same entry is stale.
    gs->battles_won = 1;
    gs->money = 5000;
    ASSERT_TRUE(ok(gs->market_trade(active, "haunt", true)));
    gs->saves = 0;
    expect_refused(gs->market_trade(active, "haunt", true), "That monster isn't on your ranch anymore.",
                   saved_fields());
}

// ---- exchange listings ----

TEST_F(MarketTest, BuyingAListing) {
    Dictionary lot = listing("EX-7", "cairn", 800);
    Dictionary& rec = lot["record"].as_dictionary();
    // Listings may come with incomplete records. Genetics and hash are taken out here to show that
    // the purchase fills them in before the monster becomes the player's.
    rec.erase("dna_hash");
    rec.erase("genetics_iv");
    const vostrel::ActionResult result = gs->exchange_buy_listing(lot, true);
    EXPECT_EQ(result, (Dictionary{{"ok", true}, {"message", "Lot EX-7 moved onto your ranch!"}}));
    EXPECT_EQ(gs->money, 4200);
    EXPECT_EQ(gs->species, "cairn");
    EXPECT_FALSE(gs->genetics_iv.empty()) << "the record is repaired";
    EXPECT_FALSE(gs->dna_hash.empty());
    // Provenance grows at the end, so the newest entry is the last one; the activity log below is
    // the other way round and has its newest row first.
    const Dictionary& sale = gs->provenance.back().as_dictionary();
    EXPECT_EQ(sale, (Dictionary{{"date", "2026-09-16"},
                                {"event", "SALE"},
                                {"note", "Acquired from @Moonwick for 800 G on The Vuziz Iradoduv"}}));
    // The listing id is kept after the purchase, and it is what closes the listing: 4200 G would
    // easily pay for the second attempt below.
    EXPECT_EQ(gs->exchange_purchased_ids.get("EX-7"), Variant(true));
    ASSERT_EQ(gs->exchange_activity.size(), 1u);
    EXPECT_EQ(gs->exchange_activity[0].as_dictionary(), (Dictionary{{"date", "2026-09-16"},
                                                                    {"kind", "SALE"},
                                                                    {"name", "Lot EX-7"},
                                                                    {"species", "cairn"},
                                                                    {"price", 800},
                                                                    {"actor", "You <- @Moonwick"}}));
    EXPECT_EQ(gs->saves, 1);

    gs->saves = 0;
    expect_refused(gs->exchange_buy_listing(lot, true), "This listing is no longer available.",
                   saved_fields());
}

TEST_F(MarketTest, ListingRefusals) {
    const Dictionary before = saved_fields();
    // Each case below takes this good listing and spoils one thing, so every message can be tied
    // to one check.
    Dictionary lot = listing("EX-1", "hare", 800);
    Dictionary no_id = lot;
    no_id.erase("listing_id");
    expect_refused(gs->exchange_buy_listing(no_id, true), "This listing is no longer available.", before);
    Dictionary no_price = lot;
    no_price.erase("price");
    expect_refused(gs->exchange_buy_listing(no_price, true), "Invalid listing price.", before);
    Dictionary dear = lot;
    dear.set("price", 5400);
    expect_refused(gs->exchange_buy_listing(dear, true), "Need 400 more G.", before);
    Dictionary empty = lot;
    empty.set("record", Dictionary{});
    expect_refused(gs->exchange_buy_listing(empty, true), "Malformed monster record.", before);
    Dictionary alien = lot;
    // A complete record is still refused when its species is one the exchange does not accept. The
    // market can put a value on a vanguard, so the two do not follow the same rule.
    alien["record"].as_dictionary().set("species", "vanguard");
    expect_refused(gs->exchange_buy_listing(alien, true), "Malformed monster record.", before);
}

TEST_F(MarketTest, PlacedMonstersNeverShareAnIdentity) {
    // Two listings of one monster, then a copy of the player's own active monster.
    Dictionary first = listing("EX-1", "hare", 300);
    Dictionary second = first;
    second.set("listing_id", "EX-2");
    Dictionary own = first;
    own.set("listing_id", "PL-00000000");
    // The third lot carries the id of the golem that is still active, so the check for a taken
    // identity has to look at the live monster as well as at the pasture.
    own.set("record", gs->monster_snapshot());

    ASSERT_TRUE(ok(gs->exchange_buy_listing(first, false)));
    ASSERT_TRUE(ok(gs->exchange_buy_listing(second, false)));
    ASSERT_TRUE(ok(gs->exchange_buy_listing(own, false)));
    ASSERT_EQ(gs->retired_monsters.size(), 3u) << "no purchase replaced another";
    // Three pasture monsters and the active golem make four different ids.
    EXPECT_EQ(owned_ids().size(), 4u);

    const Dictionary& kept = gs->retired_monsters[0].as_dictionary();
    const Dictionary& renamed = gs->retired_monsters[1].as_dictionary();
    // The first copy finds its id free and keeps it; only a later copy whose id is already taken
    // is given a new one.
    EXPECT_EQ(kept.get("individual_id"), first["record"].as_dictionary().get("individual_id"));
    EXPECT_NE(renamed.get("individual_id"), kept.get("individual_id"));
    EXPECT_NE(renamed.get("dna_hash"), kept.get("dna_hash"));
    // The hash must be worked out again after the id is changed, so that it matches the record as
    // it is now stored.
    EXPECT_EQ(renamed.get("dna_hash"), Variant(vostrel::Genetics::compute_dna_hash(renamed)));
    EXPECT_NE(gs->retired_monsters[2].as_dictionary().get("individual_id"), Variant(gs->individual_id));
}

TEST_F(MarketTest, BidsStandUntilOneReachesTheReserve) {
    const Dictionary lot =
        Dictionary{{"listing_id", "AU-1"}, {"current_bid", 1000}, {"record", gs->new_monster_record("hare")}};
    // A bid must be at least 150 G above the current one: 1000 + 150 = 1150, so 1149 is one short.
    expect_refused(gs->exchange_place_bid(lot, 1149), "Minimum bid is 1150 G.", saved_fields());

    // Without a buyout the reserve is the current bid plus 900: 1000 + 900 = 1900. The 1200 lies
    // between the minimum and the reserve, so the bid stands and wins nothing yet.
    EXPECT_EQ(
        gs->exchange_place_bid(lot, 1200),
        (Dictionary{{"ok", true}, {"message", "High bid of 1200 G placed! Bid 1900 G to win immediately."}}));
    EXPECT_EQ(gs->money, 5000) << "a standing bid takes no money";
    // The player's bid is kept under the listing id and from now on takes the place of the
    // listing's own current_bid, although the listing passed in still says 1000.
    EXPECT_EQ(gs->exchange_bids, (Dictionary{{"AU-1", 1200}}));
    EXPECT_EQ(activity_kinds(), (std::vector<std::string>{"BID"}));
    EXPECT_EQ(gs->exchange_activity[0].as_dictionary().get("actor"), Variant("Your high bid"));
    EXPECT_EQ(gs->saves, 1);

    gs->saves = 0;
    expect_refused(gs->exchange_place_bid(lot, 1349), "Minimum bid is 1350 G.", saved_fields());
    // The standing 1200 sets the next minimum at 1350 and the reserve at 2100.
    EXPECT_EQ(message(gs->exchange_place_bid(lot, 1350)),
              "High bid of 1350 G placed! Bid 2100 G to win immediately.");

    // The standing 1350 puts the reserve at 1350 + 900 = 2250, so this bid meets it exactly:
    // reaching the reserve is enough to win.
    const vostrel::ActionResult won = gs->exchange_place_bid(lot, 2250);
    EXPECT_EQ(won, (Dictionary{{"ok", true}, {"message", "Prince Hare arrived in your Back Pasture!"}}));
    // Just the winning bid is paid; the 1200 and 1350 before it cost nothing.
    EXPECT_EQ(gs->money, 5000 - 2250);
    EXPECT_EQ(gs->species, "golem") << "a won auction is never taken home";
    EXPECT_EQ(gs->retired_monsters.size(), 1u);
    // The winning bid is logged as a sale and not as a third bid.
    EXPECT_EQ(activity_kinds(), (std::vector<std::string>{"SALE", "BID", "BID"}));
    EXPECT_EQ(gs->exchange_activity[0].as_dictionary().get("price"), Variant(2250));
    // The listing names no seller, so the log falls back to @Exchange.
    EXPECT_EQ(gs->exchange_activity[0].as_dictionary().get("actor"), Variant("You <- @Exchange"));

    gs->saves = 0;
    // The 9000 is also more than the purse holds, so the answer shows that a closed auction is
    // noticed before the money is counted.
    expect_refused(gs->exchange_place_bid(lot, 9000), "Auction has closed.", saved_fields());
}

TEST_F(MarketTest, BidRefusals) {
    const Dictionary lot = Dictionary{{"listing_id", "AU-2"},
                                      {"price", 4000},
                                      {"buyout", 4800},
                                      {"record", gs->new_monster_record("hare")}};
    expect_refused(gs->exchange_place_bid(lot, 5100), "Need 100 more G in your purse.", saved_fields());
    expect_refused(gs->exchange_place_bid(Dictionary{{"price", 100}}, 900), "Auction has closed.",
                   saved_fields());
    // With no current_bid the price is the base, which makes the minimum 4000 + 150 = 4150. The
    // buyout of 4800 is used as the reserve in place of 4000 + 900 = 4900.
    EXPECT_EQ(message(gs->exchange_place_bid(lot, 4150)),
              "High bid of 4150 G placed! Bid 4800 G to win immediately.");

    // Reaching the reserve on a listing whose record is unusable: the purchase is refused, and so is the bid.
    gs->saves = 0;
    const Dictionary broken =
        Dictionary{{"listing_id", "AU-3"}, {"current_bid", 600}, {"record", Dictionary{}}};
    // The reserve is 600 + 900 = 1500, so this bid would win and goes on to the purchase. When
    // that fails the bid must not be kept either, or the player would hold a high bid on something
    // that cannot be bought.
    expect_refused(gs->exchange_place_bid(broken, 1500), "Malformed monster record.", saved_fields());
    EXPECT_FALSE(gs->exchange_bids.has("AU-3"));

    // With neither price nor current bid the base is 500 G, hence a minimum of 650 and a reserve
    // of 1400.
    const Dictionary bare = Dictionary{{"listing_id", "AU-4"}, {"record", gs->new_monster_record("hare")}};
    EXPECT_EQ(message(gs->exchange_place_bid(bare, 650)),
              "High bid of 650 G placed! Bid 1400 G to win immediately.");
}

TEST_F(MarketTest, ShrineFusionPlacesAGenerationOneChild) {
    const Dictionary stud =
        Dictionary{{"listing_id", "ST-1"}, {"stud_fee", 600}, {"record", gs->new_monster_record("vesper")}};
    const Dictionary mine = entry_of("active", -1);
    const std::string parent = gs->individual_id;
    const vostrel::ActionResult result = gs->exchange_fuse_with_stud(mine, stud, false);
    ASSERT_TRUE(ok(result));
    const Dictionary& child = result.find("child")->as_dictionary();
    EXPECT_EQ(child.get("generation"), Variant(1));
    // The child is drawn at random, so the expected message is put together from the species and
    // finish it really has instead of from fixed names.
    const std::string label =
        vostrel::Genetics::finish_info(child.get("finish").to_string()).get("label").to_string();
    EXPECT_EQ(message(result),
              engine::strf("Gen-1 %s (%s) born and is waiting in your Back Pasture!",
                           vostrel::Species::display_name(child.get("species").to_string()), label));
    EXPECT_EQ(gs->money, 4400);
    EXPECT_EQ(gs->individual_id, parent) << "the parent stays";
    ASSERT_EQ(gs->retired_monsters.size(), 1u);
    EXPECT_EQ(gs->retired_monsters[0].as_dictionary().get("individual_id"), child.get("individual_id"));
    EXPECT_EQ(activity_kinds(), (std::vector<std::string>{"FUSION"}));
    EXPECT_EQ(gs->exchange_activity[0].as_dictionary().get("actor"), Variant("Gen-1 Shrine Birth"));
    EXPECT_EQ(gs->exchange_activity[0].as_dictionary().get("price"), Variant(600));
    EXPECT_EQ(gs->saves, 1);

    // The same stud listing can be used again, and the entry for the golem still holds because the
    // first fusion left it in place. This time the child goes home, so the pasture ends up with
    // the first child and the golem.
    EXPECT_EQ(message(gs->exchange_fuse_with_stud(mine, stud, true)).find("arrived on your ranch!") !=
                  std::string::npos,
              true);
    EXPECT_EQ(gs->retired_monsters.size(), 2u) << "the active parent moved over for the child";
    EXPECT_EQ(gs->money, 4400 - 600);
}

TEST_F(MarketTest, FusionRefusals) {
    const Dictionary stud = Dictionary{{"listing_id", "ST-1"}, {"record", gs->new_monster_record("vesper")}};
    // A stud without a stud_fee costs 450 G, so 449 is one short.
    gs->money = 449;
    expect_refused(gs->exchange_fuse_with_stud(entry_of("active", -1), stud, false),
                   "Need 1 more G for the Fusion Shrine fee.", saved_fields());
    gs->money = 5000;
    expect_refused(gs->exchange_fuse_with_stud(Dictionary{}, stud, false),
                   "Pick a parent monster from your ranch or pasture first.", saved_fields());
    // A stud without a record gets the same message as a missing parent. The purse is full again,
    // so the fee cannot be the reason.
    expect_refused(gs->exchange_fuse_with_stud(entry_of("active", -1), Dictionary{{"stud_fee", 10}}, false),
                   "Pick a parent monster from your ranch or pasture first.", saved_fields());
}

// ---- the player's own listings ----

TEST_F(MarketTest, ListingOwnMonsters) {
    // Fixed ids make the listing ids predictable: PL- and the first eight digits of the monster's
    // id in capitals.
    gs->individual_id = "abcdef0123456789abcdef0123456789";
    gs->nickname = "Biscuit";
    pasture_monster("hare", 0, 0);
    gs->retired_monsters[0].as_dictionary().set("individual_id", "1234abcd1234abcd1234abcd1234abcd");
    // One number for each successful listing, used as its count of watchers. The script starts
    // after the hare is made, because making a record draws as well.
    ScriptedRng rng({7, 12});
    ScopedRng scoped(rng);
    const Dictionary active = entry_of("active", -1);
    EXPECT_EQ(gs->exchange_list_player_monster(active, 1000),
              (Dictionary{{"ok", true}, {"message", "Listed Biscuit on The Vuziz Iradoduv for 1000 G."}}));
    ASSERT_EQ(gs->player_listings.size(), 1u);
    const Dictionary& listed = gs->player_listings[0].as_dictionary();
    EXPECT_EQ(listed.get("listing_id"), Variant("PL-ABCDEF01"));
    EXPECT_EQ(listed.get("mode"), Variant("sale"));
    EXPECT_EQ(listed.get("seller"), Variant("@YourRanch"));
    EXPECT_EQ(listed.get("price"), Variant(1000));
    // A sale also carries a stud fee, a sixth of the price but at least 250: 1000 / 6 is 166, so
    // the minimum applies.
    EXPECT_EQ(listed.get("stud_fee"), Variant(250));
    EXPECT_EQ(listed.get("watchers"), Variant(7));
    EXPECT_EQ(listed.get("record").as_dictionary().get("individual_id"), Variant(gs->individual_id));
    EXPECT_EQ(gs->species, "golem") << "the monster stays where it is";

    gs->saves = 0;
    // The monster is already listed, and a different mode and price do not get round that. The
    // refusal draws no number either: the 12 is still there for the hare.
    expect_refused(gs->exchange_list_player_monster(active, 3000, "stud"),
                   "That monster is already listed on the Exchange.", saved_fields());

    EXPECT_TRUE(ok(gs->exchange_list_player_monster(entry_of("pasture", 0), 6000, "stud")));
    EXPECT_EQ(gs->player_listings[1].as_dictionary().get("listing_id"), Variant("PL-1234ABCD"));
    // In stud mode the asking price is the fee itself; as a sale the same 6000 would give a fee of
    // 1000.
    EXPECT_EQ(gs->player_listings[1].as_dictionary().get("stud_fee"), Variant(6000));
    EXPECT_EQ(gs->player_listings[1].as_dictionary().get("watchers"), Variant(12));
    EXPECT_EQ(activity_kinds(), (std::vector<std::string>{"STUD", "LISTED"}));
    rng.expect_exhausted();
}

TEST_F(MarketTest, ListingPricesAndStudFees) {
    struct Case {
        int64_t ask;
        bool ok;
        int64_t stud_fee;
    };
    // Both ends of the allowed range are tried with their neighbours just outside. The fee is a
    // sixth rounded down, at least 250: 200 gives 33 and so 250, 6000 gives 1000, and 999999 gives
    // 166666.
    const Case cases[] = {{199, false, 0},    {200, true, 250},       {1000, true, 250},
                          {6000, true, 1000}, {999999, true, 166666}, {1000000, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ask);
        // The same golem is listed in every round, and a listing left over from the last one would
        // be refused as a duplicate before the price mattered.
        gs->player_listings.clear();
        const Dictionary before = saved_fields();
        gs->saves = 0;
        const vostrel::ActionResult result = gs->exchange_list_player_monster(entry_of("active", -1), c.ask);
        if (!c.ok) {
            expect_refused(result, "Set a price between 200 G and 999,999 G.", before);
            continue;
        }
        ASSERT_TRUE(ok(result));
        EXPECT_EQ(gs->player_listings[0].as_dictionary().get("stud_fee"), Variant(c.stud_fee));
        // The generator is not scripted here, so just the range of the draw, 2 to 14, can be
        // checked.
        const int64_t watchers = gs->player_listings[0].as_dictionary().get("watchers").to_int();
        EXPECT_GE(watchers, 2);
        EXPECT_LE(watchers, 14);
    }
    expect_refused(gs->exchange_list_player_monster(Dictionary{}, 500), "Select a monster first.",
                   saved_fields());
}

TEST_F(MarketTest, CancellingListings) {
    pasture_monster("hare", 0, 0);
    gs->retired_monsters[0].as_dictionary().set("individual_id", "1234abcd1234abcd1234abcd1234abcd");
    ASSERT_TRUE(ok(gs->exchange_list_player_monster(entry_of("active", -1), 500)));
    ASSERT_TRUE(ok(gs->exchange_list_player_monster(entry_of("pasture", 0), 700)));
    // New listings are added at the end, so row 0 is the golem's.
    const std::string id = gs->player_listings[0].as_dictionary().get("listing_id").to_string();
    gs->saves = 0;
    expect_refused(gs->exchange_cancel_listing("PL-NOTHERE"), "Listing not found.", saved_fields());
    // The golem has no nickname, so the message uses the name of its species; the records further
    // down show that a nickname is preferred when there is one.
    EXPECT_EQ(gs->exchange_cancel_listing(id),
              (Dictionary{{"ok", true}, {"message", "Removed Golem from The Vuziz Iradoduv."}}));
    ASSERT_EQ(gs->player_listings.size(), 1u);
    EXPECT_EQ(gs->player_listings[0].as_dictionary().get("record").as_dictionary().get("species"),
              Variant("hare"));
    EXPECT_EQ(activity_kinds(), (std::vector<std::string>{"LISTED", "LISTED"})) << "cancelling logs nothing";
    EXPECT_EQ(gs->saves, 1);

    // Two listings under one id (two monsters whose ids begin alike): the later one goes first.
    gs->player_listings.push_back(
        Dictionary{{"listing_id", "PL-DUP"}, {"record", Dictionary{{"nickname", "First"}}}});
    gs->player_listings.push_back(
        Dictionary{{"listing_id", "PL-DUP"}, {"record", Dictionary{{"nickname", "Second"}}}});
    // The search runs from the end of the list and removes one match at a time, so the first
    // listing is still there for the next call.
    EXPECT_EQ(message(gs->exchange_cancel_listing("PL-DUP")), "Removed Second from The Vuziz Iradoduv.");
    EXPECT_EQ(message(gs->exchange_cancel_listing("PL-DUP")), "Removed First from The Vuziz Iradoduv.");
}

TEST_F(MarketTest, ActivityLogKeepsTheNewestThirty) {
    // The price doubles as a serial number, which lets the checks see which row was dropped. Rows
    // 31 down to 2 remain and the oldest, 1, is gone.
    for (int i = 1; i <= 31; ++i) gs->record_exchange_activity("BID", "Lot", "hare", i, "Your high bid");
    ASSERT_EQ(gs->exchange_activity.size(), 30u);
    EXPECT_EQ(gs->exchange_activity.front().as_dictionary().get("price"), Variant(31));
    EXPECT_EQ(gs->exchange_activity.back().as_dictionary().get("price"), Variant(2));
    // Logging does not save by itself; the action that writes the row does, which keeps it at one
    // save for each purchase or bid.
    EXPECT_EQ(gs->saves, 0);
}
