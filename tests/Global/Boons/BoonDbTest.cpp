// The lasting boons: the registry's order and profile piece, prices and refunds, the clamped
// load of a damaged profile, unlocking recomputed from the other boons, the descriptions and
// the accessors the rest of the game reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Translation/TranslationServer.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Boons/Implementations/BiggerLoadBoon.h"
#include "Global/Boons/Implementations/BossDamageBoon.h"
#include "Global/Boons/Implementations/BossGemValueBoon.h"
#include "Global/Boons/Implementations/CarriageRefundBoon.h"
#include "Global/Boons/Implementations/CheaperAllinBoon.h"
#include "Global/Boons/Implementations/CritChanceBoon.h"
#include "Global/Boons/Implementations/EarlyBirdBoon.h"
#include "Global/Boons/Implementations/EarlyInBoon.h"
#include "Global/Boons/Implementations/ExtraLifeBoon.h"
#include "Global/Boons/Implementations/LongGameBoon.h"
#include "Global/Boons/Implementations/RelicSlotsBoon.h"
#include "Global/Boons/Implementations/SpotterBoon.h"
#include "Global/Boons/Implementations/TicketDumpBoon.h"
#include "Global/Boons/Implementations/TicketOddsBoon.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Util/LargeNumber.h"

namespace {

// The exact key sequence the saved profile piece must have. A boon that is added, renamed or moved
// in the registry has to be changed here as well, because the comparison covers order as well as
// content.
const std::vector<std::string> RegistryOrder = {
    "life_regen", "chest_reroll", "card_banish", "start_gem_value", "ticket_odds", "carriage_refund", "relic_reroll",
    "boss_gem_value", "boss_damage", "crit_chance", "cheaper_allin", "early_bird", "early_risers", "spotter",
    "bigger_load", "relic_slots", "early_in", "extra_life", "long_game", "ticket_dump"};

// Writes levels straight into the shared registry, so no tickets are spent and no unlock is asked
// for. A key in the list that matches no boon is ignored, so a misspelt one leaves its boon maxed
// out.
void MaxAllBut(std::initializer_list<std::string_view> keep) {
    for (Boon* boon : BoonDb::Boons())
        if (std::find(keep.begin(), keep.end(), boon->Key) == keep.end()) boon->Level = boon->MaxLevel;
}

// Reads the levels as it finds them, so it holds only if the registry stands at level 0 throughout
// when the test starts.
TEST(BoonDb, ANewProfileWritesTwentyZerosInRegistryOrderAndRefundsNothing) {
    ASSERT_EQ(BoonDb::Boons().size(), BoonDb::Count);
    // The ordered JSON type keeps insertion order. The plain type sorts its keys, which would hide
    // the registry order from the comparison below.
    const nlohmann::ordered_json json = BoonDb::ToJSON();
    std::vector<std::string> keys;
    for (const auto& [key, level] : json.items()) {
        keys.push_back(key);
        EXPECT_EQ(level, 0) << key;
    }
    EXPECT_EQ(keys, RegistryOrder);
    MetaData meta;
    ASSERT_FALSE(meta.HasChanges());
    EXPECT_EQ(meta.ResetBoons(true, false), 0);
    EXPECT_FALSE(meta.HasChanges()) << "nothing refunded leaves the profile unmarked";
    EXPECT_EQ(meta.GetTickets(), 0);
}

// ResetAll returns the refund and also zeroes the levels, so each later sum in this test counts
// only what was set since the previous reset.
TEST(BoonDb, SellingAFullyBoughtSetRefundsEveryTicketItCost) {
    MaxAllBut({});
    // The dump is taken out first because its total would swamp the sum of the other nineteen.
    BoonDb::Get<TicketDumpBoon>().Level = 0;
    EXPECT_EQ(BoonDb::ResetAll(), 421835) << "the nineteen table boons";
    for (const Boon* boon : BoonDb::Boons()) EXPECT_EQ(boon->Level, 0) << boon->Key;
    TicketDumpBoon& dump = BoonDb::Get<TicketDumpBoon>();
    dump.Level = 100;
    EXPECT_EQ(BoonDb::ResetAll(), 1688050000);
    // At level 1 the price of the current level and the total paid are the same number, so the
    // button's figure and the full reset can be compared directly.
    dump.Level = 1;
    EXPECT_EQ(dump.GetCurrentLevelCost(), 50000) << "what the button refunds for that level";
    EXPECT_EQ(BoonDb::ResetAll(), 50000);
    // Through the profile: the refund goes to the tickets and marks the profile changed.
    BoonDb::Get<ExtraLifeBoon>().Level = 1;
    MetaData meta;
    // The levels come from the shared registry although this profile object is new. The resets
    // above left the other boons at zero, so the 5000 is the first extra life alone.
    EXPECT_EQ(meta.ResetBoons(true, false), 5000);
    EXPECT_EQ(meta.GetTickets(), 5000);
    EXPECT_TRUE(meta.HasChanges());
}

TEST(BoonDb, TicketDumpPricesFollowTheirBands) {
    // The pairs are level and price, picked at the band edges. With even steps between them the
    // bands cost 50,000, then 5.5 million for levels 2 to 11, 202.5 million to 47, 810 million to
    // 87, 495 million to 98 and 175 million for the last two. That adds up to the 1,688,050,000
    // refunded for a full dump.
    const std::vector<std::pair<int, std::int64_t>> prices = {
        {1, 50000},      {2, 100000},     {11, 1000000},   {12, 1250000},   {47, 10000000},  {48, 10500000},
        {87, 30000000},  {88, 40000000},  {98, 50000000},  {99, 75000000},  {100, 100000000}};
    TicketDumpBoon& dump = BoonDb::Get<TicketDumpBoon>();
    for (const auto& [level, price] : prices) {
        // One price is reached from both sides: as the next cost from the level below, and as the
        // current cost once the level is held. For level 12 that means 1,250,000 at Level 11 and
        // again at Level 12.
        dump.Level = level - 1;
        EXPECT_EQ(dump.GetNextLevelCost(), price) << "level " << level;
        dump.Level = level;
        EXPECT_EQ(dump.GetCurrentLevelCost(), price) << "level " << level;
    }
}

TEST(BoonDb, ADamagedProfileLoadsTheRestClampsLevelsAndNamesWhatItDropped) {
    // Set before the load and left out of the JSON, to show that loading does not start by
    // clearing the registry.
    BoonDb::Get<ExtraLifeBoon>().Level = 1;
    LogCapture log;
    // Each entry is damaged in its own way except chest_reroll, which must still load. The dump's
    // 5000000000 does not fit a 32-bit integer and must still end at the maximum of 100, while -3
    // ends at 0.
    BoonDb::LoadFromJSON(nlohmann::ordered_json::parse(
        R"({"chest_reroll": 2, "no_such_boon": 4, "card_banish": 7, "ticket_dump": 5000000000, "spotter": -3, "relic_slots": "x"})"));
    EXPECT_EQ(log.Count("Failed to load Boon (does not exist in BoonDb): no_such_boon"), 1);
    EXPECT_EQ(BoonDb::GetBoon("chest_reroll")->Level, 2);
    EXPECT_EQ(BoonDb::GetBoon("card_banish")->Level, 5);
    EXPECT_EQ(log.Count("'card_banish' read with level 7"), 1);
    EXPECT_EQ(BoonDb::GetBoon("ticket_dump")->Level, 100);
    EXPECT_EQ(BoonDb::GetBoon("spotter")->Level, 0);
    EXPECT_EQ(BoonDb::GetBoon("relic_slots")->Level, 0) << "a level that is no number is skipped";
    EXPECT_EQ(BoonDb::GetBoon("extra_life")->Level, 1) << "a boon the piece does not name keeps its level";
    // The refund of the clamped set stays within what the levels could have cost.
    EXPECT_EQ(BoonDb::GetBoon("ticket_dump")->GetCurrentLevelTotalCost(), 1688050000);

    // The profile's load and save reach the registry without any set-up.
    ASSERT_TRUE(MetaData::Links().BoonsLoadFromJSON);
    // The nested braces make an object, not an array, because the inner pair starts with a string.
    MetaData::Links().BoonsLoadFromJSON(nlohmann::ordered_json{{"early_bird", 3}});
    EXPECT_EQ(BoonDb::GetBoon("early_bird")->Level, 3);
    // Had the key not been written, the lookup would give null, which does not equal 3.
    EXPECT_EQ(MetaData::Links().BoonsToJSON()["early_bird"], 3);
}

TEST(BoonDb, UnlockingIsAskedAgainEachTimeAndLevelsStay) {
    TicketDumpBoon& dump = BoonDb::Get<TicketDumpBoon>();
    LongGameBoon& longGame = BoonDb::Get<LongGameBoon>();
    EXPECT_FALSE(dump.IsUnlocked());
    EXPECT_FALSE(longGame.IsUnlocked());
    // Eighteen boons are now at their maximum and the two named ones still at 0. That is enough
    // for the long game, which does not wait for the dump, but the dump does wait for the long
    // game.
    MaxAllBut({"long_game", "ticket_dump"});
    EXPECT_TRUE(longGame.IsUnlocked());
    EXPECT_FALSE(dump.IsUnlocked());
    longGame.Level = longGame.MaxLevel;
    EXPECT_TRUE(dump.IsUnlocked());
    EXPECT_TRUE(BoonDb::IsAllBoonsMaxedOutExceptTicketDump());
    // The dump is still at level 0 here, so it is not among the nineteen.
    EXPECT_EQ(BoonDb::GetNumberOfMaxedOutBoons(), 19);
    dump.Level = 40;
    // One level less on a single boon locks both again, so the unlock is worked out from current
    // levels and not remembered. The levels already held, 40 and 2, are untouched.
    --BoonDb::GetBoon("spotter")->Level;
    EXPECT_FALSE(dump.IsUnlocked());
    EXPECT_FALSE(longGame.IsUnlocked());
    EXPECT_EQ(dump.Level, 40);
    EXPECT_EQ(longGame.Level, 2);
    // The all-in boons follow the profile's all-in unlock.
    EXPECT_FALSE(BoonDb::Get<CheaperAllinBoon>().IsUnlocked());
    EXPECT_TRUE(BoonDb::GetBoon("life_regen")->IsUnlocked());
}

TEST(BoonDb, DescriptionsShowTheirOwnValues) {
    Engine::TranslationServer& tr = Engine::TranslationServer::Get();
    (void)tr;
    EarlyInBoon& earlyIn = BoonDb::Get<EarlyInBoon>();
    // Indexed by level, 0 to 5. The last step drops by 10 where the others drop by 5, so a
    // straight formula would not give these values.
    const std::vector<std::string> minutes = {"60", "55", "50", "45", "40", "30"};
    for (int level = 0; level <= 5; ++level) {
        earlyIn.Level = level;
        // The colour tags are part of the search, so the number must be the highlighted value and
        // not digits elsewhere in the text.
        EXPECT_NE(earlyIn.GetFormattedDescription().find("[color=#f0fc03]" + minutes[level] + "[/color]"), std::string::npos)
            << level << ": " << earlyIn.GetFormattedDescription();
    }
    earlyIn.Level = 1;
    // With the preview on, the current and next values share one tag in another colour: level 1
    // gives 55 and level 2 gives 50.
    EXPECT_NE(earlyIn.GetFormattedDescription(true).find("[color=#0ffc03]55 >> 50[/color]"), std::string::npos);

    LongGameBoon& longGame = BoonDb::Get<LongGameBoon>();
    EXPECT_EQ(LongGameBoon::GetMaxSpeedIncrease(), 3.0);
    longGame.Level = 2;
    // The accessor is static and takes its level from the registry, so changing the boon's level
    // is enough to move it from 3.0 to 5.0.
    EXPECT_EQ(LongGameBoon::GetMaxSpeedIncrease(), 5.0);
    EXPECT_EQ(longGame.GetFormattedDescription(true), longGame.GetFormattedDescription(false)) << "no preview at the maximum";
    EXPECT_EQ(longGame.GetFormattedDescription(true).find(">>"), std::string::npos);

    Boon& odds = *BoonDb::GetBoon("ticket_odds");
    odds.Level = 1;
    EXPECT_NE(odds.GetFormattedDescription(true).find("20% >> 40%"), std::string::npos) << odds.GetFormattedDescription(true);
    Boon& banish = *BoonDb::GetBoon("card_banish");
    banish.Level = 5;
    EXPECT_NE(banish.GetFormattedDescription().find("[color=#f0fc03]5[/color]"), std::string::npos);

    CarriageRefundBoon& refund = BoonDb::Get<CarriageRefundBoon>();
    refund.Level = 2;
    // This boon previews two values at once, and they move in opposite directions from level 2 to
    // 3.
    const std::string text = refund.GetFormattedDescription(true);
    EXPECT_NE(text.find("6 >> 5"), std::string::npos) << text;
    EXPECT_NE(text.find("1 >> 2"), std::string::npos) << text;

    TicketDumpBoon& dump = BoonDb::Get<TicketDumpBoon>();
    dump.Level = 39;
    const std::string dumpText = dump.GetFormattedDescription(true);
    // Each level adds a tenth of a percent, and the decimal stays even when it is zero.
    EXPECT_NE(dumpText.find("3.9% >> 4.0%"), std::string::npos) << dumpText;
    EXPECT_NE(dumpText.find("39 >> 40"), std::string::npos) << dumpText;
    EXPECT_NE(dumpText.find(" 100"), std::string::npos) << dumpText;
    for (const Boon* boon : BoonDb::Boons()) {
        // A text equal to its own key is taken as a missing translation.
        EXPECT_NE(boon->DisplayName(), boon->NameKey()) << "an English name for " << boon->Key;
        EXPECT_NE(boon->Description(), boon->DescriptionKey()) << "an English text for " << boon->Key;
    }
}

TEST(BoonDb, AccessorsReadTheirLevels) {
    // Level 0: the neutral values.
    EXPECT_EQ(RelicSlotsBoon::GetTotalRelicSlots(), 3);
    EXPECT_EQ(RelicSlotsBoon::GetBonusRelicSlots(), 0);
    EXPECT_EQ(CarriageRefundBoon::GetCarriagesDestroyedUntilRefund(), 0);
    EXPECT_FALSE(EarlyBirdBoon::IsActive());
    EXPECT_EQ(TicketDumpBoon::GetBonusPercentDamage(), 0.0);

    // One row per tested level. The ticket chance is 0.002 times 1 plus 0.2 per level, so level 3
    // gives 0.0032. The gem value adds a tenth per level and drops the fraction: 999 times 1.1 is
    // 1098.9 and must read 1098, which rounding would miss.
    struct Case {
        int level;
        double ticketChance;
        const char* gemValue; // 999 through the boss-gem-value boon
        double crit, critDamage, percentDamage;
    };
    for (const Case& c : {Case{1, 0.0024, "1098", 0.01, 0.1, 0.001}, Case{3, 0.0032, "1298", 0.03, 0.3, 0.003},
                          Case{5, 0.004, "1498", 0.05, 0.5, 0.005}}) {
        for (const char* key : {"ticket_odds", "boss_gem_value", "crit_chance", "ticket_dump", "spotter", "relic_slots"})
            BoonDb::GetBoon(key)->Level = c.level;
        // Compared with a tolerance because these decimal fractions have no exact binary form.
        EXPECT_NEAR(TicketOddsBoon::ApplyBonusTicketDropPercent(0.002), c.ticketChance, 1e-12) << c.level;
        EXPECT_EQ(BossGemValueBoon::ModifyGemValue(LargeNumber::from_int(999)).to_string(), c.gemValue) << c.level;
        EXPECT_NEAR(CritChanceBoon::GetCritChance(), c.crit, 1e-12) << c.level;
        EXPECT_NEAR(CritChanceBoon::GetCritDamage(), c.critDamage, 1e-12) << c.level;
        EXPECT_NEAR(TicketDumpBoon::GetBonusPercentDamage(), c.percentDamage, 1e-12) << c.level;
        EXPECT_NEAR(SpotterBoon::ApplyBonusRange(100.0), 100.0 * (1.0 + 0.03 * c.level), 1e-9) << c.level;
    }
    EXPECT_EQ(RelicSlotsBoon::GetTotalRelicSlots(), 5) << "level 5 reads the last row";
    BoonDb::Get<EarlyBirdBoon>().Level = 1;
    EXPECT_TRUE(EarlyBirdBoon::IsActive());
    // At level 1 the boon is active and yet grants no first-chest rerolls, so being active does
    // not imply a reroll.
    EXPECT_EQ(EarlyBirdBoon::GetFirstChestRerolls(), 0);
    // Assigned directly, past the clamping that a load applies, so the accessor itself has to cope
    // with a negative level.
    BoonDb::Get<CarriageRefundBoon>().Level = -2;
    EXPECT_EQ(CarriageRefundBoon::GetRerollsAmount(), 0) << "below the table reads row 0";
    EXPECT_EQ(BoonDb::Get<BiggerLoadBoon>().IsPercentage(), true);
    EXPECT_EQ(BoonDb::Get<BiggerLoadBoon>().ValueType, BoonValueType::Float);
    EXPECT_EQ(BoonDb::Get<BossDamageBoon>().GetNextLevelCost(), 50);
}

} // namespace
