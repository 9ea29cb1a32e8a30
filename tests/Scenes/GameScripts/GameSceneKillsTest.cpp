// What a kill brings: the gem or its gold under load, the score with a long train's harshness,
// the collected gem's gold and score, corpses that fade faster on a crowded field and are
// released once, the damage-number budget, the survival achievements and the miners' pay.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Items/Gem.h"
#include "GameObjects/Items/MineManager.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUpSpawner.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/PlatformAPI.h"
#include "Pools/CreaturePool.h"
#include "Pools/GemPool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Game/InGameSideBarUI.h"
#include "UI/Game/PowerUpBar.h"
#include "Util/Effects/DamageNumbers.h"

namespace {

using Mode = GameScene::PerformanceMode;

LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }

// Counts payments by the side bar's signal because it fires at once, while GoldCount changes only
// with a later frame. That lets a test tell gold from a gem right after a kill.
class GameSceneKillsTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        // A fatal failure in the base SetUp returns only from that method. Without this check the
        // next line would use a scene that may not exist.
        if (HasFatalFailure()) return;
        ASSERT_NE(scene->side_bar, nullptr);
        gold_signals = scene->side_bar->GoldCollected.Connect([this](const LargeNumber&) { ++gold_payments; });
    }
    void TearDown() override {
        // The handler writes to this fixture, so it is cut off before the base class takes the
        // match down.
        gold_signals.Disconnect();
        QuietFieldMatchTest::TearDown();
    }
    Creature* Orc(Engine::Vector2 at = {900.0f, 300.0f}) { return match->Spawn("orc", CreatureType::Weak, at); }
    // The gems leased now and those waiting for the end of the frame.
    std::size_t GemsOut() const { return scene->gem_pool->LeasedCount(); }

    Engine::Connection gold_signals;
    int gold_payments = 0;
};

// Trace: three Light kills pay gold and the fourth leaves a gem. The fifth starts a new count,
// which the Off kill clears, so three more Light kills pay gold before the tenth leaves a gem.
// Heavy pays gold here.
TEST_F(GameSceneKillsTest, InLightModeThreeKillsInFourPayGoldAndAnOffKillStartsTheCountAgain) {
    // Mode per kill -> whether that kill leaves a gem.
    const std::vector<std::pair<Mode, bool>> kills = {
        {Mode::Light, false}, {Mode::Light, false}, {Mode::Light, false}, {Mode::Light, true},
        {Mode::Light, false}, {Mode::Off, true},    {Mode::Light, false}, {Mode::Light, false},
        {Mode::Light, false}, {Mode::Light, true},  {Mode::Heavy, false}, {Mode::Off, true},
    };
    for (std::size_t i = 0; i < kills.size(); ++i) {
        Creature* orc = Orc();
        ASSERT_NE(orc, nullptr);
        // No frame runs inside this loop, so nothing recalculates the mode between this line and
        // the kill, and the dropped gems stay unattached for the check that follows.
        scene->performance_mode = kills[i].first;
        const std::size_t gems = GemsOut();
        const int paid = gold_payments;
        orc->Kill();
        EXPECT_EQ(GemsOut() - gems, kills[i].second ? 1u : 0u) << "kill " << i + 1;
        EXPECT_EQ(gold_payments - paid, kills[i].second ? 0 : 1) << "kill " << i + 1;
    }
    // The dropped gems join the field at the end of the frame, with their value.
    int attached = 0;
    for (Engine::Node* child : scene->GetChildren())
        if (auto* gem = dynamic_cast<Gem*>(child)) attached += gem->Value == GameVars::GetCachedTotalGemValue();
    EXPECT_EQ(attached, 0);
    match->Step();
    for (Engine::Node* child : scene->GetChildren())
        if (auto* gem = dynamic_cast<Gem*>(child)) attached += gem->Value == GameVars::GetCachedTotalGemValue();
    // The gems come from kills 4, 6, 10 and 12. A gem with a different value would not be counted.
    EXPECT_EQ(attached, 4);
}

TEST_F(GameSceneKillsTest, AKillIsCountedScoredAndSignalledEvenWithoutAGem) {
    Creature* orc = Orc();
    ASSERT_NE(orc, nullptr);
    // Without a gem there is no gold in its place either: the payment under load replaces a gem
    // that would have dropped.
    orc->DropsGem = false;
    orc->Score = 7;
    const LargeNumber score = GameVars::GetScore();
    const std::int64_t kills = GameVars::CreaturesKilled;
    int heard = 0;
    auto c = scene->CreatureKilled.Connect([&](Creature* who) { heard += who == orc; });
    orc->Kill();
    // The handler holds references to locals of this test, so it must not outlive them.
    c.Disconnect();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(GameVars::CreaturesKilled, kills + 1);
    EXPECT_EQ(scene->stats.WeakKills, 1);
    EXPECT_EQ(GameVars::GetScore(), score.add_int(7));
    EXPECT_EQ(scene->stats.Score, GameVars::GetScore()) << "the statistics see the gain in the same frame";
    EXPECT_EQ(GemsOut(), 0u);
    EXPECT_EQ(gold_payments, 0);
    // The creature leaves the registry during the kill itself, although its body stays leased
    // until the corpse has faded.
    EXPECT_FALSE(scene->creatures.Contains(orc->Id));
}

// A tenth is rounded down but is never less than one in these rows: 25 gives 2, 5 gives 1 and 100
// gives 10.
TEST_F(GameSceneKillsTest, ACollectedGemPaysItsValueAndATenthOfItAsScore) {
    // Gem value -> score gained.
    for (const auto& [value, score] : std::vector<std::pair<int, int>>{{25, 2}, {5, 1}, {100, 10}}) {
        const LargeNumber gold = GameVars::GoldCount;
        const LargeNumber before = GameVars::GetScore();
        Gem* gem = scene->CreateGemOnMap(N(value), {400.0f, 300.0f});
        ASSERT_NE(gem, nullptr);
        // Unlike the gem of a kill, which waits for the end of the frame, this one is in the scene
        // as soon as it is created.
        EXPECT_EQ(gem->GetParent(), scene);
        gem->Collect();
        EXPECT_EQ(GameVars::GetScore(), before.add_int(score)) << value;
        EXPECT_EQ(scene->stats.Score, GameVars::GetScore());
        // The score is already booked at this point, while the gold needs a frame to arrive in
        // GoldCount.
        match->Step();
        EXPECT_EQ(GameVars::GoldCount, gold.add_int(value)) << value;
    }
}

TEST_F(GameSceneKillsTest, AnExhaustedGemPoolPaysTheValueAsGold) {
    std::vector<Gem*> held;
    while (scene->gem_pool->LeasedCount() < GemPool::MaxPoolSize) held.push_back(scene->gem_pool->Acquire());
    const int paid = gold_payments;
    EXPECT_EQ(scene->CreateGemOnMap(N(3), {400.0f, 300.0f}), nullptr);
    Creature* orc = Orc();
    ASSERT_NE(orc, nullptr);
    scene->performance_mode = Mode::Off;
    orc->Kill();
    // One payment comes from the direct call that returned null, the other from the kill. Off mode
    // would normally drop a gem, so only the full pool explains the second.
    EXPECT_EQ(gold_payments - paid, 2);
}

// Times after the two kills: the strong corpse is there at 0.4 seconds and gone at 0.6. The boss
// is nearly faded at 7.8 and gone at 8.2, so the crowd does not shorten its eight seconds.
TEST_F(GameSceneKillsTest, OnACrowdedFieldAStrongCorpseGoesInHalfASecondAndABossStillTakesEight) {
    for (int i = 0; i < 50; ++i) {
        Creature* orc = Orc({900.0f + float(i), 300.0f});
        ASSERT_NE(orc, nullptr);
        orc->Kill();
    }
    // No frame has run since the first kill, so all fifty corpses still lie there and the field
    // counts as crowded when the next two die.
    ASSERT_EQ(scene->dead_creatures.size(), 50u);
    Creature* strong = match->Spawn("orc", CreatureType::Strong, {950.0f, 320.0f});
    Creature* boss = match->Spawn("orc", CreatureType::Boss, {950.0f, 340.0f});
    ASSERT_TRUE(strong && boss);
    // A released body goes back to the pool and can be leased again, so a raw pointer cannot tell
    // whether the corpse still exists. The reference gives null once it is gone.
    const CreatureRef strong_ref(strong), boss_ref(boss);
    strong->Kill();
    boss->Kill();
    match->RunFor(0.4);
    EXPECT_TRUE(strong_ref.Get()) << "the strong corpse still lies there";
    match->RunFor(0.2);
    EXPECT_FALSE(strong_ref.Get());
    EXPECT_FALSE(scene->creature_pool->IsLeased(strong));
    match->RunFor(7.2);
    ASSERT_TRUE(boss_ref.Get());
    EXPECT_LT(boss->GetModulate().a, 0.2f) << "nearly faded";
    match->RunFor(0.4);
    EXPECT_FALSE(boss_ref.Get());
    EXPECT_TRUE(scene->dead_creatures.empty());
    EXPECT_EQ(scene->FadingCount(), 0u);
}

TEST_F(GameSceneKillsTest, ACorpseIsReleasedOnceWhateverFadesOrRemovalsComeBetween) {
    Creature* a = Orc();
    Creature* b = Orc({910.0f, 300.0f});
    ASSERT_TRUE(a && b);
    a->Kill();
    b->Kill();
    // Corpses still hold their lease, so both bodies are in this number and each release lowers it
    // by one.
    const std::size_t leased = scene->creature_pool->Leased();
    // A second fade replaces the first: one release, at the second fade's end.
    scene->FadeOutCreature(a, 0.1, 0.1);
    scene->FadeOutCreature(a, 0.5, 0.5);
    // There is one fade for each corpse: b still has the one from its kill, and the two new fades
    // of a count as one.
    EXPECT_EQ(scene->FadingCount(), 2u);
    // The first fade of a would be over by now. The body is still valid because only the second
    // counts, and that one ends after 0.5 + 0.5 = 1 second.
    match->RunFor(0.5);
    EXPECT_TRUE(CreatureRef(a).Get());
    match->RunFor(0.6);
    EXPECT_EQ(scene->creature_pool->Leased(), leased - 1);
    // An emergency removal during a fade: the fade's end releases nothing.
    scene->EmergencyCreatureRemove(b);
    EXPECT_EQ(scene->creature_pool->Leased(), leased - 2);
    EXPECT_TRUE(scene->dead_creatures.empty());
    // The object leased again is not the corpse any more.
    Creature* again = nullptr;
    // Spawns until the pool hands out the same object as a new creature. The bound ends the search
    // if that never happens, and the ASSERT below then reports it.
    for (int i = 0; i < 5000 && again != b; ++i) again = Orc({920.0f, 300.0f});
    ASSERT_EQ(again, b);
    scene->_ReleaseCreatureBody(b);
    // Nine seconds outlast even a boss corpse's eight, so a fade left over from the old life of b
    // would have ended by now and released the new creature.
    match->RunFor(9.0);
    EXPECT_TRUE(scene->creature_pool->IsLeased(b));
    EXPECT_TRUE(scene->creatures.Contains(b->Id)) << "the new creature is untouched";
}

// The budget of four is shared by all damage sources, so the test alternates between player and
// enemy and adds up both kinds of number.
TEST_F(GameSceneKillsTest, SixDamageNumbersInOneOffFrameShowFourAndNoneUnderLoad) {
    Creature* orc = Orc();
    ASSERT_NE(orc, nullptr);
    const CreatureRef ref(orc);
    DamageNumbers* numbers = scene->damage_numbers;
    ASSERT_NE(numbers, nullptr);
    const auto shown = [&] {
        return numbers->Count(DamageNumbers::Kind::EnemyDamageTaken) + numbers->Count(DamageNumbers::Kind::AllyDamageTaken);
    };
    match->Step();
    // The mode is set after each step, because a frame can change it.
    scene->performance_mode = Mode::Off;
    for (int i = 0; i < 6; ++i) GameScene::ShowDamageNumbers(ref, i % 2 ? GameScene::DamageSource::Enemy : GameScene::DamageSource::Player, 3.0);
    EXPECT_EQ(shown(), 4);
    match->Step();
    scene->performance_mode = Mode::Off;
    GameScene::ShowDamageNumbers(ref, GameScene::DamageSource::Ally, 1.0);
    // The four numbers of the frame before are still counted, so one new number makes five.
    EXPECT_EQ(shown(), 5) << "the budget starts again each frame";
    scene->performance_mode = Mode::Light;
    // Only one number of this frame's budget is used, so it is Light mode that holds this one
    // back.
    GameScene::ShowDamageNumbers(ref, GameScene::DamageSource::Ally, 1.0);
    EXPECT_EQ(shown(), 5);
    scene->performance_mode = Mode::Off;
    orc->Kill();
    // The run outlasts the corpse, after which the reference no longer leads to a creature.
    match->RunFor(9.0);
    GameScene::ShowDamageNumbers(ref, GameScene::DamageSource::Ally, 1.0);
    EXPECT_EQ(shown(), 5) << "a creature that is gone shows nothing";
}

TEST_F(GameSceneKillsTest, GoldPopupsStopInHeavyModeAndRemovingGoldIsImmediate) {
    GameVars::GoldCount = N(100);
    DamageNumbers* numbers = scene->damage_numbers;
    scene->performance_mode = Mode::Light;
    GameScene::AddGoldLargeNumber(N(5), true, {10.0f, 10.0f});
    EXPECT_EQ(numbers->Count(DamageNumbers::Kind::AddGold), 1);
    scene->performance_mode = Mode::Heavy;
    GameScene::AddGoldLargeNumber(N(5), true, {10.0f, 10.0f});
    EXPECT_EQ(numbers->Count(DamageNumbers::Kind::AddGold), 1);
    // Heavy mode drops the popup but not the payment: both calls have paid.
    EXPECT_EQ(gold_payments, 2);
    match->Step();
    EXPECT_EQ(scene->stats.GoldCollected, N(10));
    GameScene::RemoveGoldLargeNumber(N(30));
    // 100 + 5 + 5 - 30 = 80 with no frame after the removal. The step above was needed for the
    // added gold only.
    EXPECT_EQ(GameVars::GoldCount, N(80));
}

TEST_F(GameSceneKillsTest, APowerUpDropJoinsTheFieldAndItsCollectionGoesToTheBarWithItsScore) {
    ASSERT_NE(scene->power_up_spawner, nullptr);
    scene->power_up_spawner->Chance = 1.0;
    scene->power_up_spawner->_OnCooldownTimeout(); // past the run's opening ban
    Creature* orc = Orc();
    ASSERT_NE(orc, nullptr);
    orc->Kill();
    // The drop is listed during the kill but gets its parent at the end of the frame, as the next
    // checks show.
    ASSERT_EQ(scene->power_ups.size(), 1u);
    PowerUp* power_up = scene->power_ups.front();
    EXPECT_EQ(power_up->GetParent(), nullptr);
    match->Step();
    EXPECT_EQ(power_up->GetParent(), scene);
    // Read after the kill, so the creature's own score is not part of the 1000 below.
    const LargeNumber score = GameVars::GetScore();
    power_up->Activate();
    EXPECT_TRUE(scene->power_ups.empty());
    ASSERT_EQ(scene->power_up_bar->Active().size(), 1u);
    EXPECT_EQ(GameVars::GetScore(), score.add_int(1000));
    // Placed by others: a missing key makes none; the zero position is a random point.
    LogCapture log;
    EXPECT_EQ(scene->CreatePowerUpOnMap("no_such_power_up"), nullptr);
    EXPECT_EQ(log.Count("CreatePowerUp failed: invalid key 'no_such_power_up'"), 1);
    PowerUp* placed = GameScene::SpawnPowerUp("life_regen");
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(placed->GetPosition() == (Engine::Vector2{0.0f, 0.0f}));
}

TEST_F(GameSceneKillsTest, MinersPayAGemInOffModeAndGoldUnderLoadEveryFiveSeconds) {
    GameVars::OtherMiners = N(3);
    ASSERT_NE(scene->mine_manager, nullptr);
    // The manager's clock fires every 5 s while there are miners.
    int fired = 0;
    auto c = scene->mine_manager->MineTimeout.Connect([&] { ++fired; });
    match->RunFor(10.1);
    // The payments fall at 5 and 10 seconds. The extra 0.1 makes sure that the second one is
    // inside the run.
    EXPECT_EQ(fired, 2);
    GameVars::OtherMiners = N(0);
    // Both counters have to be zero, as either kind of miner would keep the clock firing.
    GameVars::Miners = N(0);
    match->RunFor(10.0);
    EXPECT_EQ(fired, 2) << "no miners, no pay";
    c.Disconnect();
    // The pay: a gem in Off mode, gold at once under load, each counted by the meter.
    GameVars::OtherMiners = N(3);
    const std::size_t gems = GemsOut();
    int paid = gold_payments;
    scene->performance_mode = Mode::Off;
    // Called directly, so the mode set one line above is the one in force. A run of five seconds
    // could change it.
    scene->_OnMinerTimeout();
    EXPECT_EQ(GemsOut(), gems + 1);
    EXPECT_EQ(gold_payments, paid);
    for (Mode mode : {Mode::Light, Mode::Heavy}) {
        scene->performance_mode = mode;
        paid = gold_payments;
        scene->_OnMinerTimeout();
        EXPECT_EQ(GemsOut(), gems + 1);
        EXPECT_EQ(gold_payments, paid + 1);
    }
    EXPECT_TRUE(scene->mine_manager->GoldPerMinute().is_greater_than_zero());
}

TEST(GameSceneKillScore, ALongTrainScoresWithTheHarshnessFrom30Carriages) {
    Cheats::Immunity = true;
    MatchHarness match;
    match.StartRun();
    match.BuyFirstChest();
    GameScene* scene = match.Scene();
    ASSERT_TRUE(scene && scene->GetDirector());
    Train* train = scene->GetTrain();
    const std::vector<std::string> keys = TrainDb::GetAllNonMergeOnlyCarriageKeys();
    // Seven kinds with five star levels give 35 different pairs, more than the 31 carriages the
    // test needs.
    ASSERT_GE(keys.size(), 7u);
    // Kinds and star levels that never make three of a kind.
    const auto grow_to = [&](int carriages) {
        // Counting on from the present length continues the pattern on the second call. The star
        // level rises after each full round of kinds, and the bound of 400 ends the loop if the
        // train stops growing.
        for (int i = train->CarriageCount(); train->CarriageCount() < carriages && i < 400; ++i) {
            auto carriage = TrainDb::CreateCarriage(keys[static_cast<std::size_t>(i) % keys.size()]);
            ASSERT_NE(carriage, nullptr);
            carriage->StarLevel = 1 + (i / static_cast<int>(keys.size())) % 5;
            train->Add(std::move(carriage));
        }
    };
    // Carriages -> score of a creature worth 10.
    for (const auto& [carriages, gain] : std::vector<std::pair<int, int>>{{29, 10}, {31, 14}}) {
        grow_to(carriages);
        ASSERT_EQ(train->CarriageCount(), carriages);
        Creature* orc = match.Spawn("orc", CreatureType::Weak, {900.0f, 300.0f});
        ASSERT_NE(orc, nullptr);
        // Set after the spawn, so the gain depends on the train's length and not on the orc's
        // usual score.
        orc->Score = 10;
        const LargeNumber before = GameVars::GetScore();
        orc->Kill();
        EXPECT_EQ(GameVars::GetScore(), before.add_int(gain)) << carriages;
    }
    Cheats::Immunity = false;
}

TEST(GameSceneSurvival, FromOneHourFiftyOnEasyEachSurvivalAchievementIsGrantedOnceByTwoHoursOne) {
    Cheats::Immunity = true;
    MatchHarness match;
    match.StartQuietField();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    PlatformAPI* platform = PlatformAPI::Instance();
    ASSERT_NE(platform, nullptr);
    std::map<std::string, int> granted;
    auto c = platform->Achieved.Connect([&](Achievement* a) { ++granted[a->Key]; });
    scene->stats.GameDifficulty = Global::Difficulty::Easy;
    // Starts at 110 minutes, and the 11 minutes below carry it to 121, past the second hour. The
    // one-hour mark is already behind, so its achievement has to be granted late, and still only
    // once over all the frames.
    GameVars::ElapsedTimeSeconds = 110 * 60;
    match.SetSpeed(3.0);
    match.SetFps(60.0);
    match.RunFor(11 * 60);
    c.Disconnect();
    // One second of slack allows for the rounding of the run to whole frames.
    EXPECT_GE(GameVars::ElapsedTimeSeconds, 121 * 60.0 - 1.0);
    EXPECT_EQ(granted["survived1hour"], 1);
    EXPECT_EQ(granted["survived2hour"], 1);
    EXPECT_EQ(granted["survived2hournormal"], 1);
    // Indexing the map creates a zero for a key that was never granted, so a missing achievement
    // reads as 0.
    EXPECT_EQ(granted["survived2hourhard"], 0);
    EXPECT_EQ(scene->hour_counter, 2);
    Cheats::Immunity = false;
}

} // namespace
