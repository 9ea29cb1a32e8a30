// The economy, run-control and starting relics in a relic world (a bar in a tree at 60 frames per
// second, no match): halfway_in's build-up, the own fields of halfway_in, moonlighting and
// patience through the relic block (mid values, damage, connections after a load), and
// quick_run's unlock.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Global/Relics/CogWheelRelic.h"
#include "Global/Relics/DealDevilRelic.h"
#include "Global/Relics/HalfwayInRelic.h"
#include "Global/Relics/MoonlightingRelic.h"
#include "Global/Relics/PatienceRelic.h"
#include "Global/Relics/PillageRelic.h"
#include "Global/Relics/QuickRunRelic.h"
#include "Global/Relics/RelicTestSupport.h"
#include "Global/Relics/SweetenedDealRelic.h"
#include "Global/SeenFile.h"
#include "Global/UnlockableNotification.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }

// Fixture with a fresh relic world for each test. The run variables are global and outlive a
// world, so they are reset on both sides of a test.
class RelicStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameVars::NewGame();
        world = std::make_unique<RelicWorld>();
    }
    // The world goes first, so anything its relics still write to the run variables while they are
    // destroyed is wiped by the reset after it.
    void TearDown() override {
        world.reset();
        GameVars::NewGame();
    }
    void RunFor(double seconds) {
        // Adding a half before the cast rounds to the nearest frame, so a product that lands just
        // under a whole number does not lose one. Fifteen minutes are 54,000 frames.
        for (int i = 0, n = static_cast<int>(seconds * 60.0 + 0.5); i < n; ++i) world->Frame();
    }
    template <class T>
    T* Held(const char* key) {
        return dynamic_cast<T*>(world->bar->GetRelicByKey(key));
    }
    Bytes Save() {
        Engine::BinaryWriter out;
        EXPECT_EQ(world->bar->SaveState(out), Engine::ErrorCode::Ok);
        return out.GetBuffer();
    }
    std::unique_ptr<RelicWorld> world;
};

// The discount grows evenly to 50 % over 1800 seconds of readiness, so 900 seconds give 0.25. A
// cooldown above zero stops the growth but keeps what was reached, and both zero and a negative
// value count as ready.
TEST_F(RelicStateTest, HalfwayInBuildsUpOnlyWhileTheAllInIsReady) {
    ASSERT_TRUE(world->bar->AddRelic(HalfwayInRelic::Key));
    HalfwayInRelic* halfway = Held<HalfwayInRelic>(HalfwayInRelic::Key);
    GameVars::AllInCooldownRemainingSeconds = 120.0;
    RunFor(60.0);
    EXPECT_EQ(halfway->CurrentPercent, 0.0) << "frozen on cooldown";
    GameVars::AllInCooldownRemainingSeconds = 0.0;
    RunFor(15.0 * 60.0);
    EXPECT_NEAR(halfway->CurrentPercent, 0.25, 1e-9);
    EXPECT_NEAR(HalfwayInRelic::GetCurrentDiscount(), 0.25, 1e-9);
    // Nothing in this world counts the cooldown down, so 30 stays 30 through the whole minute and
    // the value is held to the end.
    GameVars::AllInCooldownRemainingSeconds = 30.0;
    RunFor(60.0);
    EXPECT_NEAR(halfway->CurrentPercent, 0.25, 1e-9) << "held where it stood";
    GameVars::AllInCooldownRemainingSeconds = -1.0;
    // Together with the first 15 minutes this makes 31 minutes of readiness, one more than needed,
    // so both the percentage and the elapsed time have to stop at their caps.
    RunFor(16.0 * 60.0);
    EXPECT_DOUBLE_EQ(halfway->CurrentPercent, 0.5) << "and no further";
    EXPECT_DOUBLE_EQ(halfway->ElapsedTime, 1800.0);
}

// Fields are set to values in the middle of their range, saved, and loaded into a second world.
// Values that follow from the stack count or the saved fields are checked too, as the load has to
// work them out again.
TEST_F(RelicStateTest, OwnFieldsAtMidValuesComeBackAndCachedValuesAreWorkedOutAgain) {
    for (const char* key : {"halfway_in", "moonlighting", "moonlighting", "moonlighting", "patience", "deal_devil", "sweetened_deal", "cog_wheel"})
        ASSERT_TRUE(world->bar->AddRelic(key)) << key;
    Held<HalfwayInRelic>("halfway_in")->CurrentPercent = 0.25;
    Held<HalfwayInRelic>("halfway_in")->ElapsedTime = 900.0;
    // The reals are stored as four-byte floats. Values such as 0.25, 4.5 and 330 survive that
    // exactly, which is why the checks below can ask for equality.
    Held<MoonlightingRelic>("moonlighting")->IncomeTimer = 4.5;
    PatienceRelic* patience = Held<PatienceRelic>("patience");
    patience->IsBanking = true;
    patience->TimeWithoutSpendingTimer = 330.0;
    patience->BankingTimer = 300.0;
    patience->CurrentInterestRate = 0.01;
    // Thirty digits are more than a 64-bit integer or a double can hold exactly, so any detour
    // through either would show.
    patience->AmountBanked = LargeNumber::from_string("123456789012345678901234567890");
    patience->LastCashout = N(99);
    patience->StartChestPrice = N(5000);
    const Bytes bytes = Save();

    RelicWorld fresh;
    Engine::BinaryReader in(bytes);
    ASSERT_EQ(fresh.bar->LoadState(in), Engine::ErrorCode::Ok);
    EXPECT_EQ(in.GetPosition(), bytes.size()) << "every field read, nothing left";
    auto* halfway = dynamic_cast<HalfwayInRelic*>(fresh.bar->GetRelicByKey("halfway_in"));
    auto* moon = dynamic_cast<MoonlightingRelic*>(fresh.bar->GetRelicByKey("moonlighting"));
    auto* loaded = dynamic_cast<PatienceRelic*>(fresh.bar->GetRelicByKey("patience"));
    auto* devil = dynamic_cast<DealDevilRelic*>(fresh.bar->GetRelicByKey("deal_devil"));
    auto* deal = dynamic_cast<SweetenedDealRelic*>(fresh.bar->GetRelicByKey("sweetened_deal"));
    ASSERT_TRUE(halfway && moon && loaded && devil && deal);
    EXPECT_DOUBLE_EQ(halfway->CurrentPercent, 0.25);
    EXPECT_DOUBLE_EQ(halfway->ElapsedTime, 900.0);
    // The key was added three times, which makes one relic with a count of 3 and not three relics.
    EXPECT_EQ(moon->Count, 3);
    EXPECT_DOUBLE_EQ(moon->IncomeTimer, 4.5);
    EXPECT_TRUE(loaded->IsBanking);
    EXPECT_DOUBLE_EQ(loaded->TimeWithoutSpendingTimer, 330.0);
    EXPECT_DOUBLE_EQ(loaded->BankingTimer, 300.0);
    EXPECT_EQ(loaded->AmountBanked.to_string(), "123456789012345678901234567890");
    EXPECT_EQ(loaded->LastCashout, N(99));
    EXPECT_EQ(loaded->StartChestPrice, N(5000));
    EXPECT_EQ(loaded->ProjectedEarnings.size(), 2u);
    EXPECT_DOUBLE_EQ(devil->TicketRate, 2.0) << "a loaded relic gets no OnAcquired";
    EXPECT_DOUBLE_EQ(devil->EnemyHealth, 0.25);
    EXPECT_DOUBLE_EQ(deal->Chance, 0.15);
    EXPECT_TRUE(CogWheelRelic::IsOwned());
}

// Overwrites one stored real at a time with a NaN and expects the load to refuse the block, leave
// the bar empty and name the field in the log once. The offsets are worked out by hand, so a
// change to the saved layout or to the order in which the relics are taken has to be followed
// here.
TEST_F(RelicStateTest, ANaNInAnyOwnRealRefusesTheWholeBlock) {
    ASSERT_TRUE(world->bar->AddRelic("halfway_in"));
    ASSERT_TRUE(world->bar->AddRelic("moonlighting"));
    ASSERT_TRUE(world->bar->AddRelic("patience"));
    const Bytes good = Save();
    // Offsets of the own reals: count i64, then per relic key string, u16, empty string.
    const auto record = [](const std::string& key) { return 4 + key.size() + 2 + 4; };
    std::size_t at = 8;
    // The count takes 8 bytes and the record head 4 + 10 + 2 + 4 = 20, so the first real of
    // halfway_in starts at byte 28. Its two reals take 8 bytes, which puts the next relic at 36.
    const std::size_t halfway = at + record("halfway_in");
    at = halfway + 8;
    const std::size_t moon = at + record("moonlighting");
    at = moon + 4;
    // Patience has two bytes of its own before its reals, so they start at 62 + 18 + 2 = 82.
    const std::size_t patience = at + record("patience") + 2;
    const std::vector<std::pair<const char*, std::size_t>> reals = {
        {"CurrentPercent", halfway}, {"ElapsedTime", halfway + 4}, {"IncomeTimer", moon},
        {"TimeWithoutSpendingTimer", patience}, {"BankingTimer", patience + 4}, {"CurrentInterestRate", patience + 8}};
    LogCapture log;
    for (const auto& [field, offset] : reals) {
        Bytes bad = good;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Copied bytewise, because the offsets need not be multiples of four.
        std::memcpy(bad.data() + offset, &nan, 4);
        RelicWorld fresh;
        Engine::BinaryReader in(bad);
        EXPECT_EQ(fresh.bar->LoadState(in), Engine::ErrorCode::InvalidData) << field;
        EXPECT_TRUE(fresh.bar->Relics().empty()) << field << ": never half loaded";
        EXPECT_EQ(log.Count(field), 1) << field;
        // Emptied after each field, so the count of one belongs to that field alone.
        log.Clear();
    }
    // The control case: it shows that the refusals came from the NaN and not from the block
    // itself.
    RelicWorld fresh;
    Engine::BinaryReader in(good);
    EXPECT_EQ(fresh.bar->LoadState(in), Engine::ErrorCode::Ok) << "the untouched block loads";
}

// Guards against two kinds of doubling on a load: a share added to a global variable twice, and a
// signal connected twice.
TEST_F(RelicStateTest, ALoadedPillageAddsItsCritChanceOnceAndALoadedRelicConnectsOnce) {
    world->MakeTrain();
    GameVars::RelicCritChance = 0.0;
    ASSERT_TRUE(world->bar->AddRelic("pillage"));
    ASSERT_TRUE(world->bar->AddRelic("pillage"));
    EXPECT_NEAR(GameVars::RelicCritChance, 0.30, 1e-12);
    ASSERT_TRUE(world->bar->AddRelic("patience"));
    const Bytes bytes = Save();
    Upgrade* upgrade = Upgrades::All()[0];
    // Taken while the first patience is held, so its connection is included. A relic that failed
    // to disconnect when replaced would raise the number after the load.
    const std::size_t connections = upgrade->Upgraded.GetConnectionCount();

    // A continued run: the run variables come first with the relics' share at 0.
    GameVars::RelicCritChance = 0.0;
    Engine::BinaryReader in(bytes);
    ASSERT_EQ(world->bar->LoadState(in), Engine::ErrorCode::Ok);
    world->Frame();
    EXPECT_NEAR(GameVars::RelicCritChance, 0.30, 1e-12);
    EXPECT_EQ(upgrade->Upgraded.GetConnectionCount(), connections) << "the new patience replaced the old, one connection";
}

// Walks through the conditions one by one. Only farming_run is unlocked and locked here, while
// ticket_goblin is varied just by whether it was seen.
TEST(QuickRunUnlock, NeedsBothRelicsUnlockedAndSeenAndHappensOnce) {
    MetaData& meta = Global::Meta();
    SeenFile& seen = Global::Seen();
    struct Case {
        const char* what;
        bool unlock_farming;
        bool see_farming;
        bool see_goblin;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"nothing", false, false, false, false},
        {"unlocked, nothing seen", true, false, false, false},
        {"farming run locked", false, true, true, false},
        {"ticket goblin unseen", true, true, false, false},
        {"all there", true, true, true, true},
    };
    for (const Case& c : cases) {
        // Both stores are global and an unlock stays in them, so each case has to start from empty
        // ones.
        meta.Reset();
        seen.Reset(false);
        if (c.unlock_farming) meta.Unlock(UnlockableNotification::FromRelic("farming_run"), true);
        if (c.see_farming) seen.MarkRelicAsSeen("farming_run");
        if (c.see_goblin) seen.MarkRelicAsSeen("ticket_goblin");
        EXPECT_EQ(QuickRunRelic::Unlock(), c.expected) << c.what;
        EXPECT_EQ(meta.IsRelicUnlocked(QuickRunRelic::Key, true), c.expected) << c.what;
        if (c.expected) {
            // The result tells whether this call did the unlocking, so a second call returns false
            // although the relic is unlocked.
            EXPECT_FALSE(QuickRunRelic::Unlock()) << "already unlocked";
        }
    }
    // Leaves nothing unlocked or seen for the tests that run later in the same process.
    meta.Reset();
    seen.Reset(false);
}

} // namespace
