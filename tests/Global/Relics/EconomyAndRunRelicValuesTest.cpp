// The values the economy, run-control and starting relics give the rest of the game: each
// static getter with the relic held (at the counts that matter) and without a relic bar at
// all, and the count-scaled values of the kinds that compute their own.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <functional>
#include <typeinfo>
#include <limits>
#include <string>
#include <vector>

#include "Global/Global.h"
#include "Global/Relics/CogWheelRelic.h"
#include "Global/Relics/DealDevilRelic.h"
#include "Global/Relics/DoubleDiceRelic.h"
#include "Global/Relics/EagerPassengersRelic.h"
#include "Global/Relics/FarmingRunRelic.h"
#include "Global/Relics/HalfwayInRelic.h"
#include "Global/Relics/LuckyCharmRelic.h"
#include "Global/Relics/MiningEfficiencyRelic.h"
#include "Global/Relics/MoonlightingRelic.h"
#include "Global/Relics/OnTheHouseRelic.h"
#include "Global/Relics/OverkillerRelic.h"
#include "Global/Relics/PatienceRelic.h"
#include "Global/Relics/PiggyBankRelic.h"
#include "Global/Relics/PillageRelic.h"
#include "Global/Relics/ProspectorCallRelic.h"
#include "Global/Relics/QuickRunRelic.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Relics/RightHandRelic.h"
#include "Global/Relics/RiskManagementRelic.h"
#include "Global/Relics/SweetenedDealRelic.h"
#include "Global/Relics/TicketExchangeRelic.h"
#include "Global/Relics/TicketGoblinRelic.h"
#include "Global/Relics/TreasureTroveRelic.h"
#include "Support/HeldRelics.h"

namespace {

LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }

// A static read in three states: no relic bar, a bar without the relic, the relic held.
struct Getter {
    const char* key;
    // A function, not a stored number, so that the same row can be read afresh in each of the
    // three states. Flags and whole numbers are cast to double to fit one table.
    std::function<double()> read;
    // Expected both with no bar and with a bar that lacks the relic. For a getter that modifies
    // its argument this is the argument unchanged, otherwise 0.
    double neutral;
    // Expected with exactly one stack.
    double held;
};

TEST(EconomyAndRunRelicValues, EveryStaticIsNeutralWithoutTheRelicAndGivesItsValueWhenHeld) {
    // Percentages are added on top of the base: a gem value of 10 with 200% more is 10 + 20 = 30,
    // and 3 tickets with 50% more are 4.5, rounded to 5. The halfway_in row is 0 in both columns
    // because holding the relic gives no discount until time has passed.
    const std::vector<Getter> getters = {
        {"deal_devil", [] { return DealDevilRelic::ModifyGemValue(N(10)).to_double(); }, 10.0, 30.0},
        {"deal_devil", [] { return DealDevilRelic::ApplyIncreasedTicketRate(0.01); }, 0.01, 0.03},
        {"deal_devil", [] { return DealDevilRelic::GetEnemyHealth(); }, 0.0, 0.25},
        {"deal_devil", [] { return DealDevilRelic::BonusGemValueFactor(); }, 0.0, 2.0},
        {"eager_passengers", [] { return EagerPassengersRelic::ApplyIncreasedTicketRate(0.01); }, 0.01, 0.02},
        {"farming_run", [] { return double(FarmingRunRelic::IsOwned()); }, 0.0, 1.0},
        {"halfway_in", [] { return HalfwayInRelic::GetCurrentDiscount(); }, 0.0, 0.0},
        {"patience", [] { return double(PatienceRelic::IsOwned()); }, 0.0, 1.0},
        {"ticket_exchange", [] { return TicketExchangeRelic::GetCurrentLevelGemValueIncrease(); }, 0.0, 1.0},
        {"ticket_goblin", [] { return double(TicketGoblinRelic::IsOwned()); }, 0.0, 1.0},
        {"cog_wheel", [] { return CogWheelRelic::ApplyBonusExp(100.0); }, 100.0, 125.0},
        {"cog_wheel", [] { return double(CogWheelRelic::ApplyBonusTickets(3)); }, 3.0, 5.0},
        {"double_dice", [] { return double(DoubleDiceRelic::IsOwned()); }, 0.0, 1.0},
        {"on_the_house", [] { return double(OnTheHouseRelic::IsOwned()); }, 0.0, 1.0},
        {"sweetened_deal", [] { return SweetenedDealRelic::GetChanceToUpgrade(); }, 0.0, 0.15},
        {"risk_management", [] { return RiskManagementRelic::GetChestPriceReduction(); }, 0.0, 0.25},
        {"right_hand", [] { return RightHandRelic::GetBasePityChanceIncrease(); }, 0.0, 0.05},
        {"right_hand", [] { return double(RightHandRelic::IsOwned()); }, 0.0, 1.0},
        {"quick_run", [] { return double(QuickRunRelic::IsOwned()); }, 0.0, 1.0},
        {"lucky_charm", [] { return double(LuckyCharmRelic::IsOwned()); }, 0.0, 1.0},
        {"mining_efficiency", [] { return double(MiningEfficiencyRelic::IsOwned()); }, 0.0, 1.0},
    };
    // The first pass proves something only while no bar exists, so one left behind by another test
    // must stop this test.
    ASSERT_EQ(Global::Relics(), nullptr);
    for (const Getter& g : getters) EXPECT_DOUBLE_EQ(g.read(), g.neutral) << g.key << " without a relic bar";
    // From here on there is a relic bar, which is why it is created only after the first pass.
    HeldRelics relics;
    for (const Getter& g : getters) EXPECT_DOUBLE_EQ(g.read(), g.neutral) << g.key << " not held";
    for (const Getter& g : getters) {
        // Several rows share a key. Holding the relic again would add a stack where the kind
        // allows it, and the expected values are those of one stack. Relics from earlier rows stay
        // held, so a getter that reacted to another kind would show up here.
        if (!relics.bar.Has(g.key)) {
            ASSERT_TRUE(relics.Hold(g.key)) << g.key;
        }
        EXPECT_DOUBLE_EQ(g.read(), g.held) << g.key << " held";
    }
}

TEST(EconomyAndRunRelicValues, CogWheelRoundsTicketsHalfAwayFromZeroAndForceAppliesWithoutTheRelic) {
    // The halves tell the rounding modes apart: 3 becomes 4.5 and then 5, where rounding to even
    // would give 4, and -3 becomes -4.5 and then -5, where rounding half up would give -4.
    const std::vector<std::pair<std::int64_t, std::int64_t>> tickets = {{0, 0}, {1, 2}, {2, 3}, {3, 5}, {5, 8}, {-3, -5}};
    for (const auto& [base, bonus] : tickets) {
        // No relic bar is set up in this test, so the bonus can come only from the force argument.
        EXPECT_EQ(CogWheelRelic::ApplyBonusTickets(base, true), bonus) << base;
        EXPECT_EQ(CogWheelRelic::ApplyBonusTickets(base), base) << base << " without the relic";
    }
    EXPECT_DOUBLE_EQ(CogWheelRelic::ApplyBonusExp(100.0, true), 125.0);
    EXPECT_DOUBLE_EQ(CogWheelRelic::ApplyBonusExp(100.0), 100.0);
    // One and a half times the largest 64-bit value does not fit, so the result stays at the limit
    // and does not wrap round to a negative count.
    EXPECT_EQ(CogWheelRelic::ApplyBonusTickets(std::numeric_limits<std::int64_t>::max(), true), std::numeric_limits<std::int64_t>::max());
}

TEST(EconomyAndRunRelicValues, StackedKindsScaleWithTheirCount) {
    HeldRelics relics;
    // The carriage kind passed along is the one the piggy bank's bonus is read for below. Every
    // relic starts at one stack.
    for (const char* key : {"moonlighting", "overkiller", "pillage", "prospector_call", "treasure_trove", "piggy_bank", "ticket_exchange"})
        ASSERT_TRUE(relics.Hold(key, "income")) << key;
    auto* moon = dynamic_cast<MoonlightingRelic*>(relics.bar.GetRelicByKey("moonlighting"));
    auto* over = dynamic_cast<OverkillerRelic*>(relics.bar.GetRelicByKey("overkiller"));
    auto* prospector = dynamic_cast<ProspectorCallRelic*>(relics.bar.GetRelicByKey("prospector_call"));
    auto* piggy = dynamic_cast<PiggyBankRelic*>(relics.bar.GetRelicByKey("piggy_bank"));
    // A null here means that a relic is not held or was built as another class; the loop below
    // uses the pointers without checking again.
    ASSERT_TRUE(moon && over && prospector && piggy);
    struct Row {
        std::int64_t n;
        double moonlighting, gold_factor, prospector, piggy;
        double ticket_exchange;
    };
    // The rows have to rise by one, since each pass adds a single stack. Most values are a
    // multiple of the count, but prospector_call starts at 0.07 and gains 0.05 for each further
    // stack: 0.07, 0.12, 0.17.
    const std::vector<Row> rows = {{1, 0.00025, 2.0, 0.07, 0.075, 1.0}, {2, 0.0005, 4.0, 0.12, 0.15, 2.0}, {3, 0.00075, 6.0, 0.17, 0.225, 3.0}};
    for (const Row& row : rows) {
        if (row.n > 1) {
            // The pointers taken above are kept, so stacking has to raise the count and refresh
            // the values of the same relic object. Treasure_trove is not stacked here because its
            // roll count is worked out from the number passed in.
            for (const char* key : {"moonlighting", "overkiller", "prospector_call", "piggy_bank", "ticket_exchange"}) ASSERT_TRUE(relics.Hold(key));
        }
        EXPECT_DOUBLE_EQ(MoonlightingRelic::IncomeShare(moon->Count), row.moonlighting) << row.n;
        EXPECT_DOUBLE_EQ(over->GoldFactor, row.gold_factor) << row.n;
        // The sum of 0.07 and 0.05 may differ from 0.12 in the last binary digit, hence the tiny
        // tolerance.
        EXPECT_NEAR(prospector->PercentIncrease, row.prospector, 1e-15) << row.n;
        EXPECT_NEAR(piggy->Factor, row.piggy, 1e-15) << row.n;
        EXPECT_NEAR(PiggyBankRelic::GetMoneyBonusFactor("income"), row.piggy, 1e-15) << row.n;
        EXPECT_EQ(PiggyBankRelic::GetMoneyBonusFactor("gold_mine"), 0.0) << "another kind earns nothing more";
        EXPECT_DOUBLE_EQ(TicketExchangeRelic::GetCurrentLevelGemValueIncrease(), row.ticket_exchange) << row.n;
        EXPECT_EQ(TreasureTroveRelic::RollsPerBoss(row.n), 1 + row.n);
    }
    // The share depends only on the count passed in, so ten stacks need not be held: 10 times
    // 0.00025 is 0.0025.
    EXPECT_DOUBLE_EQ(MoonlightingRelic::IncomeShare(10), 0.0025) << "0.25 % at the cap";
}

TEST(EconomyAndRunRelicValues, PillageScalesItsChancesFactorsAndMultiplier) {
    struct Row {
        std::int64_t n;
        double crit, f, s;
        std::int64_t after_one_super_boss;
    };
    // For n stacks the gem value factor is twice n squared and the super boss factor is n + 1. One
    // super boss multiplies the first by the second: 2 x 2 = 4, 8 x 3 = 24, 18 x 4 = 72.
    const std::vector<Row> rows = {{1, 0.15, 2.0, 2.0, 4}, {2, 0.30, 8.0, 3.0, 24}, {3, 0.45, 18.0, 4.0, 72}};
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(PillageRelic::ChanceAt(r.n), 1.0) << r.n;
        EXPECT_NEAR(PillageRelic::CritChanceAt(r.n), r.crit, 1e-15) << r.n;
        EXPECT_DOUBLE_EQ(PillageRelic::GemValueFactorAt(r.n), r.f) << r.n;
        EXPECT_DOUBLE_EQ(PillageRelic::SuperBossFactorAt(r.n), r.s) << r.n;
        // With no super boss killed the multiplier is the bare gem value factor. That factor is
        // whole in these rows, so the cast loses nothing.
        EXPECT_EQ(PillageRelic::PayoutMultiplier(r.n, 0), static_cast<std::int64_t>(r.f)) << r.n;
        EXPECT_EQ(PillageRelic::PayoutMultiplier(r.n, 1), r.after_one_super_boss) << r.n;
    }
}

TEST(EconomyAndRunRelicValues, OverkillGoldRoundsUpAndPaysNothingForNoneOrNonsense) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(OverkillerRelic::GoldForOverkill(0.3, 2.0), N(1)) << "0.6 rounds up";
    EXPECT_EQ(OverkillerRelic::GoldForOverkill(2.5, 4.0), N(10));
    EXPECT_TRUE(OverkillerRelic::GoldForOverkill(0.0, 2.0).is_zero());
    // NaN and infinity have no whole amount to round to, so they count as no overkill at all.
    EXPECT_TRUE(OverkillerRelic::GoldForOverkill(std::nan(""), 2.0).is_zero());
    EXPECT_TRUE(OverkillerRelic::GoldForOverkill(inf, 2.0).is_zero());
    // Beyond 64 bits the whole amount is paid, not a clamped one.
    const LargeNumber huge = OverkillerRelic::GoldForOverkill(1e30, 2.0);
    // 2e30 is far above the largest signed 64-bit value of about 9.2e18, so a detour through a
    // 64-bit integer would show here.
    EXPECT_EQ(huge, LargeNumber::from_double(2e30));
    EXPECT_GT(huge, LargeNumber::int64_max());
}

TEST(EconomyAndRunRelicValues, TheLuckyCharmTablesListTheirOddsInRarityOrder) {
    using R = RelicRarity;
    // The odds of each table add up to 1: 0.5 + 0.3 + 0.2 here and 0.65 + 0.25 + 0.1 below. The
    // comparison is exact, so a changed chance or a changed order fails.
    const LuckyCharmRelic::Odds lucky{{{R::Common, 0.5}, {R::Uncommon, 0.3}, {R::Rare, 0.2}}};
    const LuckyCharmRelic::Odds first{{{R::Common, 0.65}, {R::Uncommon, 0.25}, {R::Rare, 0.1}}};
    EXPECT_EQ(LuckyCharmRelic::LuckyCharmOdds, lucky);
    EXPECT_EQ(LuckyCharmRelic::FirstChestOdds, first);
}

TEST(EconomyAndRunRelicValues, RunControlConstantsAndTheCatalogueBuildsEveryKindAsItsOwnClass) {
    EXPECT_EQ(RightHandRelic::StartingLevel, 4);
    EXPECT_EQ(RightHandRelic::LevelRequired, 4);
    EXPECT_DOUBLE_EQ(FarmingRunRelic::BonusEXP, 1.0);
    EXPECT_DOUBLE_EQ(FarmingRunRelic::BonusTicketDropRate, 0.15);
    MiningEfficiencyRelic mining;
    EXPECT_DOUBLE_EQ(mining.CalculateEfficiencyIncrease(), 3.0);
    // The size is asserted because the next lines index the list. The order counts too, since the
    // relics are added one after the other and adding stops at the first failure.
    ASSERT_EQ(QuickRunRelic::RelicsToAdd.size(), 2u);
    EXPECT_EQ(std::string(QuickRunRelic::RelicsToAdd[0]), "farming_run");
    EXPECT_EQ(std::string(QuickRunRelic::RelicsToAdd[1]), "ticket_goblin");
    PiggyBankRelic piggy;
    EXPECT_EQ(piggy.GetPromptForCarriageFilters().size(), 3u);

    const std::vector<std::string> kinds = {
        "deal_devil",    "eager_passengers", "farming_run",    "halfway_in",      "moonlighting", "overkiller",  "patience",
        "pillage",       "prospector_call",  "ticket_exchange", "ticket_goblin",  "treasure_trove", "triumphant_call",
        "broken_signal", "contract_work",    "diamond_wrench", "double_dice",     "mining_efficiency", "on_the_house",
        "piggy_bank",    "risk_management",  "sweetened_deal", "cog_wheel",       "lucky_charm",  "quick_run",   "right_hand"};
    for (const std::string& key : kinds) {
        const Relic* relic = RelicDb::GetTemplate(key);
        ASSERT_NE(relic, nullptr) << key;
        // Applied to the dereferenced pointer, typeid gives the class the object was really built
        // as, so a kind that falls back to the plain base class is caught.
        EXPECT_NE(typeid(*relic), typeid(Relic)) << key << " is built by its own class";
        // Guards against a class that is registered under one key but carries another.
        EXPECT_EQ(relic->Key, key);
    }
}

} // namespace
