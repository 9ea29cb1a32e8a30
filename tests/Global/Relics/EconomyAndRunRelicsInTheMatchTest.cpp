// The economy, run-control and starting relics in the real match (the match harness on a quiet
// field with a seeded run and fixed 1/60 s frames): what they pay, when, and through what; their
// reactions to bosses, kills, critical hits, purchases and all-ins; and a save continued in a
// fresh world.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Translation/TranslationServer.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"
#include "Global/Relics/BrokenSignalRelic.h"
#include "Global/Relics/ContractWorkRelic.h"
#include "Global/Relics/DiamondWrenchRelic.h"
#include "Global/Relics/HalfwayInRelic.h"
#include "Global/Relics/MoonlightingRelic.h"
#include "Global/Relics/OverkillerRelic.h"
#include "Global/Relics/PatienceRelic.h"
#include "Global/Relics/PillageRelic.h"
#include "Global/Relics/QuickRunRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Sounds.h"
#include "Global/Upgrades/EliteUpgrade.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Components/QuickNotification.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/Effects/DamageNumbers.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/NumberFormat.h"

namespace {

LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }

// Walks the tree depth first and adds to the list without clearing it. The node must not be null.
void Collect(Engine::Node* node, std::vector<QuickNotification*>& out) {
    if (auto* n = dynamic_cast<QuickNotification*>(node)) out.push_back(n);
    for (Engine::Node* child : node->GetChildren()) Collect(child, out);
}

// Each test gets its own match, so bars, carriages and signal connections start fresh. Global
// values in GameVars, Cheats and Upgrades are shared, so a test sets the ones it relies on.
class RelicsInTheMatch : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the match is built, so no frame runs without it. The flag is static and
        // outlives the match, which is why TearDown clears it again.
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->relic_manager, nullptr);
        // A long cooldown keeps the all-in, and with it the growth of halfway_in, out of the tests
        // that are about something else.
        GameVars::AllInCooldownRemainingSeconds = 3600.0;
    }
    void TearDown() override {
        match.reset();
        Cheats::Immunity = false;
    }
    // Asks the match for its present scene and not the cached pointer, so it stays right after a
    // run has been continued in a new scene.
    RelicManager& Bar() { return *match->Scene()->relic_manager; }
    template <class T>
    T* Held(const char* key) {
        // Gives null both when the relic is not held and when it is of another class.
        return dynamic_cast<T*>(Bar().GetRelicByKey(key));
    }
    std::vector<QuickNotification*> Notifications() {
        std::vector<QuickNotification*> found;
        // Searches from the root, so a notification is found wherever in the tree it was attached.
        Collect(match->Tree().GetRoot(), found);
        return found;
    }
    int Count(const std::string& sound) const {
        int n = 0;
        for (const std::string& s : match->Sounds()) n += s == sound;
        return n;
    }
    // Returns null when the spawn fails. The boss is only prepared here; the test decides whether
    // it is really killed or just reported as killed.
    Creature* Boss(bool super = false) {
        Creature* boss = match->Spawn("orc", CreatureType::Boss, {900.0f, 300.0f});
        if (!boss) return nullptr;
        boss->IsSuperBoss = super;
        boss->DropsGem = true;
        boss->BossSpawnIndex = 2;
        // Without a chest of its own, the boss's death brings no relic offer into the test.
        boss->SpawnsRelicChest = false;
        return boss;
    }
    // A creature far from every gun, for kill reports.
    Creature* Victim(double health) {
        Creature* c = match->Spawn("orc", CreatureType::Weak, {-4000.0f, -4000.0f});
        // The health is written directly and may be below zero. That is how a test sets the
        // overkill: -0.3 stands for 0.3 more damage than was needed.
        if (c) c->Health = health;
        return c;
    }
    DefensiveCarriage* Gun() {
        TrainCarriage* carriage = match->AddTestGun(1);
        // Null when no carriage was added or when it is not a defensive one, so callers assert the
        // result.
        return carriage ? carriage->DefCarriage() : nullptr;
    }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
};

// ---- patience ----

TEST_F(RelicsInTheMatch, PatienceCashesOutOnAChestBoughtWithGoldButNotOnAFreeRoll) {
    ASSERT_TRUE(Bar().AddRelic(PatienceRelic::Key));
    PatienceRelic* patience = Held<PatienceRelic>(PatienceRelic::Key);
    ASSERT_NE(patience, nullptr);
    GameVars::GoldRequiredToOpenChest = N(100'000);
    // Banking starts after 30 seconds without spending, so 40 seconds leave about ten seconds of
    // banking.
    match->RunFor(40.0);
    ASSERT_TRUE(patience->IsBanking);
    const double waited = patience->TimeWithoutSpendingTimer;

    // The signal is emitted by hand and no frame runs before the checks, so the timer can be
    // compared for exact equality.
    scene->side_bar->ChestPurchased.Emit(N(0));
    EXPECT_TRUE(patience->IsBanking) << "a free roll is no spending";
    EXPECT_EQ(patience->TimeWithoutSpendingTimer, waited);

    LogCapture log;
    // Bank, time and gold are noted before the purchase, because the cash-out ends the banking.
    // With no frame in between, the gold must grow by exactly the noted amount.
    const LargeNumber banked = patience->AmountBanked;
    const double banked_for = patience->BankingTimer;
    const LargeNumber gold = GameVars::GoldCount;
    ASSERT_TRUE(banked.is_greater_than_zero());
    scene->side_bar->ChestPurchased.Emit(N(25));
    EXPECT_FALSE(patience->IsBanking);
    EXPECT_EQ(GameVars::GoldCount, gold.add(banked)) << "in the gold count at once, not at the side bar's next frame";
    EXPECT_EQ(log.Count("[INF][Relic]: Greed cashout: [" + NumberFormat::FormatTimestamp(banked_for) + "] " +
                        NumberFormat::FormatLargeNumber(banked)),
              1);
    EXPECT_EQ(Count(Sounds::PatienceRelicCashout), 1);
    const std::string text = Engine::Tr("PATIENCE_CASHOUT") + ": " + NumberFormat::FormatLargeNumber(banked);
    int shown = 0;
    // Both the text and the corner have to match; other notifications in the tree are ignored.
    for (QuickNotification* n : Notifications()) shown += n->GetText() == text && n->Corner == ScreenCorner::TopLeft;
    EXPECT_EQ(shown, 1);

    // With gold, even when nothing was banked, the wait starts again.
    match->RunFor(5.0);
    // Five seconds are too short for banking to begin, so this purchase has nothing to pay out. It
    // must still restart the wait, and it must not log a second cash-out.
    scene->side_bar->ChestPurchased.Emit(N(25));
    EXPECT_LT(patience->TimeWithoutSpendingTimer, 0.001);
    EXPECT_EQ(log.Count("Greed cashout"), 1);
}

TEST_F(RelicsInTheMatch, AContinuedRunKeepsThePatienceBankAndCashesOutOnce) {
    ASSERT_TRUE(Bar().AddRelic(PatienceRelic::Key));
    GameVars::GoldRequiredToOpenChest = N(1000);
    // Past the 30-second wait, so the save is made while a bank is already building up.
    match->RunFor(45.0);
    const LargeNumber banked = Held<PatienceRelic>(PatienceRelic::Key)->AmountBanked;
    ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
    Game::SwitchToMainMenu();
    match->Step(3);
    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    // Continuing builds a new scene, so the old scene and relic pointers are stale and both are
    // fetched again.
    scene = match->Scene();
    PatienceRelic* patience = Held<PatienceRelic>(PatienceRelic::Key);
    ASSERT_NE(patience, nullptr);
    EXPECT_TRUE(patience->IsBanking);
    EXPECT_GE(patience->AmountBanked, banked);

    LogCapture log;
    const LargeNumber gold = GameVars::GoldCount;
    const LargeNumber now = patience->AmountBanked;
    scene->side_bar->ChestPurchased.Emit(N(25));
    EXPECT_EQ(log.Count("Greed cashout"), 1) << "one connection after the load";
    EXPECT_EQ(GameVars::GoldCount, gold.add(now));
    // A continued run waits paused for the player; the bank, a game-time timer, waits too.
    ASSERT_TRUE(match->Tree().IsPaused());
    // 35 seconds would be enough to start banking in a running game. That nothing starts shows
    // that the wait stands still during the pause.
    match->RunFor(35.0);
    EXPECT_FALSE(patience->IsBanking);
    Game::UnpauseGame();
    Upgrade* bought = Upgrades::All()[1];
    match->RunFor(35.0);
    ASSERT_TRUE(patience->IsBanking);
    // Buying an upgrade counts as spending too. The log then holds two cash-outs, one from the
    // chest above and one from this purchase.
    ASSERT_TRUE(bought->IncreaseLevel());
    match->Step(1);
    EXPECT_EQ(log.Count("Greed cashout"), 2) << "one cash-out per upgrade";
}

// ---- halfway_in ----

TEST_F(RelicsInTheMatch, HalfwayInAnnouncesFiftyPercentOnceAndResetsAtTheEndOfTheAllInFrame) {
    ASSERT_TRUE(Bar().AddRelic(HalfwayInRelic::Key));
    HalfwayInRelic* halfway = Held<HalfwayInRelic>(HalfwayInRelic::Key);
    ASSERT_NE(halfway, nullptr);
    // Half a second short of 30 minutes, so that the two seconds run below carry it over the mark
    // without simulating half an hour.
    halfway->ElapsedTime = 1799.5;
    match->RunFor(0.25);
    EXPECT_TRUE(Notifications().empty()) << "on cooldown nothing grows";
    EXPECT_DOUBLE_EQ(halfway->CurrentPercent, 0.0);

    GameVars::AllInCooldownRemainingSeconds = 0.0;
    Cheats::AllInAlwaysAvailable = true;
    match->RunFor(2.0);
    // The cheat is a static flag, so it is switched off before the checks and cannot leak into
    // other tests.
    Cheats::AllInAlwaysAvailable = false;
    EXPECT_DOUBLE_EQ(halfway->CurrentPercent, 0.5);
    // The discount has to reach the chest price calculation and not just stand in the relic.
    EXPECT_DOUBLE_EQ(GameVars::CalculateChestPriceMod(true), 0.5);
    const std::string ready = Engine::TrFormat("HALFWAY_IN_READY", {{"percent", NumberFormat::FormatPercent(0.5)}});
    int shown = 0;
    for (QuickNotification* n : Notifications()) shown += n->GetText() == ready;
    // The relic stays at its maximum for well over a second of frames, yet the message may appear
    // only when the maximum is reached.
    EXPECT_EQ(shown, 1);

    scene->AllInStarted.Emit();
    EXPECT_DOUBLE_EQ(halfway->CurrentPercent, 0.5) << "until the end of the frame";
    // The reset is queued, so whatever else reads the discount in the all-in's frame still gets
    // it. Flushing the queue directly runs the reset without a frame passing, so the elapsed time
    // is exactly 0 afterwards.
    Engine::Deferred::FlushDeferred();
    EXPECT_DOUBLE_EQ(halfway->CurrentPercent, 0.0);
    EXPECT_DOUBLE_EQ(halfway->ElapsedTime, 0.0);
}

// ---- moonlighting ----

TEST_F(RelicsInTheMatch, MoonlightingPaysOneGoldOnNothingAndAQuarterPercentAtTenStacks) {
    ASSERT_TRUE(Bar().AddRelic(MoonlightingRelic::Key));
    GameVars::GoldCount = N(0);
    // 9.9 seconds are just short of the 10-second period, and the next 0.2 seconds cross it. The
    // share of 0 gold is 0, so the one gold paid is the minimum.
    match->RunFor(9.9);
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
    match->RunFor(0.2);
    EXPECT_EQ(GameVars::GoldCount, N(1));
    match->RunFor(10.0);
    EXPECT_EQ(GameVars::GoldCount, N(2)) << "every 10 s";

    // One stack is held already, so nine more make ten.
    for (int i = 1; i < 10; ++i) ASSERT_TRUE(Bar().AddRelic(MoonlightingRelic::Key));
    MoonlightingRelic* moon = Held<MoonlightingRelic>(MoonlightingRelic::Key);
    // A hundredth of a second before the payment; one frame of 1/60 s, about 0.017 s, is enough to
    // pass it.
    moon->IncomeTimer = 9.99;
    GameVars::GoldCount = N(1'000'000);
    const std::size_t before = scene->damage_numbers->History().size();
    match->Step(2);
    // Ten stacks give 0.25 percent, and 0.0025 x 1,000,000 is 2,500.
    EXPECT_EQ(GameVars::GoldCount, N(1'002'500));
    ASSERT_GT(scene->damage_numbers->History().size(), before);
    const DamageNumbers::Shown& popup = scene->damage_numbers->History().back();
    EXPECT_EQ(popup.kind, DamageNumbers::Kind::AddGold);
    // The y axis points down, so subtracting 45 puts the popup above the objective.
    const Engine::Vector2 expected = Relic::GetObjectivePosition() - Engine::Vector2{0.0f, 45.0f};
    EXPECT_FLOAT_EQ(popup.position.x, expected.x);
    EXPECT_FLOAT_EQ(popup.position.y, expected.y);
    EXPECT_LT(moon->IncomeTimer, 0.1) << "the period starts again; the excess is dropped";
}

// ---- overkiller ----

TEST_F(RelicsInTheMatch, OverkillerPaysRoundedUpOverkillOncePerFrameFromEveryGunOnTheTrain) {
    // One gun joins the train before the relic and one after it. The relic has to listen to
    // carriages already there when it is added and to those coupled on later.
    DefensiveCarriage* early = Gun();
    ASSERT_NE(early, nullptr);
    ASSERT_TRUE(Bar().AddRelic(OverkillerRelic::Key));
    OverkillerRelic* over = Held<OverkillerRelic>(OverkillerRelic::Key);
    DefensiveCarriage* later = Gun();
    ASSERT_NE(later, nullptr);
    match->Step(2);
    GameVars::GoldCount = N(0);

    Creature* grazed = Victim(-0.3);
    Creature* exact = Victim(0.0);
    ASSERT_TRUE(grazed && exact);
    early->CreatureKilled.Emit(exact);
    EXPECT_TRUE(over->GPMBuffer.is_zero()) << "no overkill pays nothing";
    // 0.3 overkill times the factor 2 of one stack is 0.6, and any part of a gold piece is rounded
    // up.
    early->CreatureKilled.Emit(grazed);
    EXPECT_EQ(over->GPMBuffer, N(1)) << "0.6 rounds up to 1";
    match->Step(2);
    EXPECT_EQ(GameVars::GoldCount, N(1));

    Creature* big = Victim(-2.0);
    // Both guns report in turn, 25 times each. Every report is worth 2 x 2 = 4 gold, so 50 reports
    // gather 200; if one gun were not connected, only 100 would arrive.
    for (int i = 0; i < 50; ++i) (i % 2 ? early : later)->CreatureKilled.Emit(big);
    EXPECT_EQ(over->GPMBuffer, N(200)) << "gathered, not yet paid";
    match->Step(1);
    EXPECT_TRUE(over->GPMBuffer.is_zero()) << "one payment for the frame";
    match->Step(1);
    // The buffer is emptied in the first frame and the gold count is read one frame later: the 1
    // from before plus 200.
    EXPECT_EQ(GameVars::GoldCount, N(201));
}

// ---- pillage ----

TEST_F(RelicsInTheMatch, PillageAtTwoStacksAddsItsCritChanceOnceAndPaysTheGemValueTimesItsMultiplier) {
    DefensiveCarriage* gun = Gun();
    ASSERT_NE(gun, nullptr);
    // Starting from zero makes the relic's share readable. The second stack must lift the total
    // from 0.15 to 0.30; adding the full 0.30 on top of the first 0.15 would give 0.45.
    GameVars::RelicCritChance = 0.0;
    GameVars::SuperBossesKilled = 0;
    ASSERT_TRUE(Bar().AddRelic(PillageRelic::Key));
    ASSERT_TRUE(Bar().AddRelic(PillageRelic::Key));
    PillageRelic* pillage = Held<PillageRelic>(PillageRelic::Key);
    EXPECT_NEAR(GameVars::RelicCritChance, 0.30, 1e-12);
    // Twice the square of the count: 2 x 2 x 2 = 8 at two stacks.
    EXPECT_EQ(pillage->GemValue, 8);

    // A super boss killed by one of its hits.
    Creature* boss = Boss(true);
    ASSERT_NE(boss, nullptr);
    // The boss is only reported, not killed, so the count is raised by hand, and before the
    // signal, because the new multiplier depends on it: 8 x 3 = 24.
    GameVars::SuperBossesKilled = 1;
    gun->BossKilled.Emit(boss);
    EXPECT_EQ(pillage->GemValue, 24);

    GameVars::GemValue = N(3);
    GameVars::BonusGemValue = N(0);
    // The payout uses the cached total, so the total has to be worked out again after its parts
    // have been changed.
    GameVars::CalculateTotalGemValue();
    match->Step(2);
    GameVars::GoldCount = N(0);
    // The generator's state is kept to show that a certain chance uses up no random number; a
    // needless draw would shift every later result of a seeded run.
    const std::uint64_t state = Rand::GetState();
    Creature* victim = Victim(100.0);
    // The signal alone must not pay. The relic also looks at the gun's flag, so the same signal is
    // sent once with the flag off and once with it on.
    gun->LastAttackWasCrit = false;
    gun->CriticalStrikeDelivered.Emit(victim, 10.0);
    EXPECT_TRUE(pillage->GPMBuffer.is_zero()) << "the last attack was no critical hit";
    gun->LastAttackWasCrit = true;
    gun->CriticalStrikeDelivered.Emit(victim, 10.0);
    EXPECT_EQ(pillage->GPMBuffer, GameVars::GetCachedTotalGemValue().multiply_int(24));
    EXPECT_EQ(Rand::GetState(), state) << "a chance of 1 draws nothing";
    match->Step(2);
    EXPECT_EQ(GameVars::GoldCount, GameVars::GetCachedTotalGemValue().multiply_int(24));
}

// ---- boss rewards ----

TEST_F(RelicsInTheMatch, MinersAndFreeRollsGrowAfterBosses) {
    // Both kinds of miner are set to zero, so that 7 percent of the total is nothing and no
    // minimum of one may be added.
    GameVars::Miners = N(0);
    GameVars::OtherMiners = N(0);
    ASSERT_TRUE(Bar().AddRelic("prospector_call"));
    Boss()->Kill();
    EXPECT_TRUE(GameVars::TotalMiners().is_zero()) << "no miners, nothing to grow";
    GameVars::Miners = N(10);
    GameVars::OtherMiners = N(5);
    Boss()->Kill();
    // The percentage is taken from both kinds together, but the gain goes to the other miners
    // alone: 5 + 1 = 6.
    EXPECT_EQ(GameVars::OtherMiners, N(6)) << "7 % of 15 is 1.05, truncated";
    // Taken away so that its growth does not mix with that of triumphant_call, which is tested
    // next.
    ASSERT_NE(Bar().RemoveRelic("prospector_call"), nullptr);
    match->Step(1);

    GameVars::OtherMiners = N(5);
    ASSERT_TRUE(Bar().AddRelic("triumphant_call"));
    Boss()->Kill();
    // The total of 10 + 5 is doubled to 30. The 15 new ones all join the other miners, 5 + 15 =
    // 20, and the first group stays at 10.
    EXPECT_EQ(GameVars::TotalMiners(), N(30));
    EXPECT_EQ(GameVars::OtherMiners, N(20));
    EXPECT_EQ(GameVars::Miners, N(10));

    GameVars::FreeRolls = N(0);
    ASSERT_TRUE(Bar().AddRelic("treasure_trove"));
    // Each stack gives two rolls at once when it is added, hence 2 and then 4. The boss then gives
    // 1 + 2 = 3 more, which makes 7.
    EXPECT_EQ(GameVars::FreeRolls, N(2));
    ASSERT_TRUE(Bar().AddRelic("treasure_trove"));
    EXPECT_EQ(GameVars::FreeRolls, N(4));
    Boss()->Kill();
    EXPECT_EQ(GameVars::FreeRolls, N(7)) << "1 + n at two stacks";
}

TEST_F(RelicsInTheMatch, BrokenSignalAddsTwoBanishesOnce) {
    GameVars::Banishes = 1;
    ASSERT_TRUE(Bar().AddRelic(BrokenSignalRelic::Key));
    EXPECT_EQ(GameVars::Banishes, 3);
    // The refused second copy must not run the pickup effect again; the count is checked once more
    // after a boss kill and two frames.
    EXPECT_FALSE(Bar().AddRelic(BrokenSignalRelic::Key)) << "unique";
    Boss()->Kill();
    match->Step(2);
    EXPECT_EQ(GameVars::Banishes, 3);
}

TEST_F(RelicsInTheMatch, ContractWorkRaisesABasicUpgradeForFreeAndAnEliteOneOnceAllAreMaxed) {
    LogCapture log;
    int levels_before = 0;
    // Which upgrade gets raised is the relic's choice, so the test compares the sum of all levels
    // and then asks the relic which one it was.
    for (Upgrade* u : Upgrades::All()) levels_before += u->Level();
    GameVars::GoldCount = N(123);
    ASSERT_TRUE(Bar().AddRelic(ContractWorkRelic::Key));
    ContractWorkRelic* contract = Held<ContractWorkRelic>(ContractWorkRelic::Key);
    int levels_after = 0;
    for (Upgrade* u : Upgrades::All()) levels_after += u->Level();
    EXPECT_EQ(levels_after, levels_before + 1);
    ASSERT_NE(contract->LastUpgraded, nullptr);
    // A level of 1 also shows that the chosen upgrade stood at 0 before.
    EXPECT_EQ(contract->LastUpgraded->Level(), 1);
    EXPECT_EQ(GameVars::GoldCount, N(123)) << "no gold is paid";
    EXPECT_EQ(log.Count("[INF][Relic]: Contract Work: Upgraded '" + contract->LastUpgraded->DisplayName() + "'"), 1);
    EXPECT_NE(contract->GetTooltipText().find(contract->LastUpgraded->DisplayName()), std::string::npos);

    // With every basic upgrade at its maximum, the next boss leaves the relic only the elite ones.
    // The assertion ends the test if a raise is refused, as the loop would otherwise never finish.
    for (Upgrade* u : Upgrades::All())
        while (!u->IsMaxLevel()) ASSERT_TRUE(u->IncreaseLevel());
    match->Step(1);
    // Kept to show that raising an elite upgrade leaves the remembered basic one as it is.
    Upgrade* last = contract->LastUpgraded;
    int elite_before = 0;
    for (EliteUpgrade* e : EliteUpgrades::All()) elite_before += e->Level();
    Boss()->Kill();
    int elite_after = 0;
    for (EliteUpgrade* e : EliteUpgrades::All()) elite_after += e->Level();
    EXPECT_EQ(elite_after, elite_before + 1);
    EXPECT_TRUE(contract->UseEliteUpgradesFlag);
    EXPECT_EQ(contract->LastUpgraded, last) << "an elite upgrade is not remembered";
    EXPECT_EQ(log.Count("ContractWorkRelic: Increased upgrade '"), 1);
    EXPECT_EQ(GameVars::GoldCount, N(123));
}

TEST_F(RelicsInTheMatch, DiamondWrenchRaisesTheOnlyCarriageAtOnceThenOneEverySecondBossNeverTheEngine) {
    LogCapture log;
    Train* train = Global::Player();
    ASSERT_NE(train, nullptr);
    while (train->Carriages.size() > 1) train->Remove(train->Carriages.back());
    match->Step(1);
    // Only the engine is left, so there is nothing to upgrade. The relic logs an error and is
    // still added.
    ASSERT_TRUE(Bar().AddRelic(DiamondWrenchRelic::Key));
    EXPECT_EQ(log.Count("[ERR][DiamondWrenchRelic]: Player somehow killed a boss but has no train carriages!"), 1);
    // Removed so that the next copy starts with a fresh boss count and gets its immediate upgrade
    // with a gun on the train.
    ASSERT_NE(Bar().RemoveRelic(DiamondWrenchRelic::Key), nullptr);
    match->Step(1);

    ASSERT_NE(match->AddTestGun(1), nullptr);
    // The engine is always at index 0. Its key and star level are noted for comparison after every
    // boss.
    const std::string engine = train->Carriages[0]->Key;
    const std::int64_t engine_star = train->Carriages[0]->StarLevel;
    ASSERT_TRUE(Bar().AddRelic(DiamondWrenchRelic::Key));
    DiamondWrenchRelic* wrench = Held<DiamondWrenchRelic>(DiamondWrenchRelic::Key);
    ASSERT_EQ(train->Carriages.size(), 2u);
    // The gun was added at star 1 and is the only carriage besides the engine, so the choice is
    // certain.
    EXPECT_EQ(train->Carriages[1]->StarLevel, 2) << "at once";
    EXPECT_EQ(wrench->LastCarriageUpgraded, train->Carriages[1]->Key);
    EXPECT_EQ(log.Count("[INF][DiamondWrenchRelic]: Upgraded '"), 1);

    // Two more carriages; an upgrade may merge equal ones, so the upgrades are counted by their
    // log lines.
    ASSERT_NE(match->AddTestGun(1), nullptr);
    ASSERT_NE(match->AddTestGun(1), nullptr);
    match->Step(1);
    for (int boss = 1; boss <= 6; ++boss) {
        Boss()->Kill();
        // The counter goes back to 0 at every second boss, so it reads 1, 0, 1, 0, 1, 0.
        EXPECT_EQ(wrench->BossesKilled(), boss % 2);
        match->Step(1);
        // Whole-number division adds an upgrade at every second boss. With the immediate one, the
        // expected totals after bosses one to six are 1, 2, 2, 3, 3, 4.
        EXPECT_EQ(log.Count("[INF][DiamondWrenchRelic]: Upgraded '"), 1 + boss / 2) << "after boss " << boss;
        EXPECT_EQ(train->Carriages[0]->Key, engine);
        EXPECT_EQ(train->Carriages[0]->StarLevel, engine_star) << "never the engine";
    }
    EXPECT_EQ(log.Count("Failed to upgrade carriage"), 0);
}

TEST_F(RelicsInTheMatch, QuickRunAddsFarmingRunThenTicketGoblinAndStopsAtTheFirstFailure) {
    // A static call that works on the running match's bar; quick_run itself does not have to be
    // held.
    ASSERT_TRUE(QuickRunRelic::AddRelics());
    ASSERT_GE(Bar().Relics().size(), 2u);
    const auto& relics = Bar().Relics();
    // Counted from the end of the bar, so relics that were there before do not matter, while the
    // order of the two new ones does.
    EXPECT_EQ(relics[relics.size() - 2]->Key, "farming_run");
    EXPECT_EQ(relics.back()->Key, "ticket_goblin");
    // Only the second relic is removed. It could be added again, so its absence after the next
    // call shows that the refused farming_run ended the sequence.
    ASSERT_NE(Bar().RemoveRelic("ticket_goblin"), nullptr);
    LogCapture log;
    EXPECT_FALSE(QuickRunRelic::AddRelics()) << "farming_run is unique and held";
    EXPECT_FALSE(Bar().Has("ticket_goblin")) << "nothing after the failure";
}

} // namespace
