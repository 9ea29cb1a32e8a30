// What a boss's death brings: the gem-value rise, the relic chest with the first chest's odds,
// the farming run's cash-out, the save once no boss is left, and a super boss's achievements
// and difficulty unlocks; the chest opened on the map pauses the game until its choice ends.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicChest.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Boons/Implementations/EarlyBirdBoon.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/GameOverDialog.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/NumberFormat.h"

namespace {

LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }

// Each test gets a fresh match on a quiet field and counts BossKilled through one connection. The
// tests set up a boss with Boss(), kill it directly and read the results from the scene and the
// global game variables.
class GameSceneBossRewardsTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs. The handler captures the
    // fixture, which is why the connection is kept as a member and cut there.
    void SetUp() override {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
        killed = scene->BossKilled.Connect([this](Creature*) { ++boss_killed; });
    }
    // The connection is cut while the match still exists. Immunity and the boon's level are global
    // rather than part of the match, so they are put back by hand.
    void TearDown() override {
        killed.Disconnect();
        match.reset();
        Cheats::Immunity = false;
        BoonDb::Get<EarlyBirdBoon>().Level = 0;
    }
    // A gem-dropping boss of that spawn index; chest leaves one when asked.
    Creature* Boss(std::int64_t index = 2, bool chest = false, bool super = false, const std::string& key = "orc") {
        // The creature is always spawned as an orc and only then given its key, so "werebear"
        // changes just what is read from Key afterwards. A failed spawn returns null, and callers
        // check for it before Kill.
        Creature* boss = match->Spawn("orc", CreatureType::Boss, {900.0f, 300.0f});
        if (!boss) return nullptr;
        boss->Key = key;
        boss->BossSpawnIndex = index;
        boss->SpawnsRelicChest = chest;
        boss->IsSuperBoss = super;
        boss->DropsGem = true;
        return boss;
    }
    // Base and bonus are added before comparing, so the tests do not depend on which of the two a
    // reward went into.
    static std::string Total() { return GameVars::GemValue.add(GameVars::BonusGemValue).to_string(); }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    Engine::Connection killed;
    int boss_killed = 0;
};

TEST_F(GameSceneBossRewardsTest, TenBossesRaiseTheGemValueFromOneToFiftyOneAndATenfoldMultiplyOfSixGivesSixtySix) {
    GameVars::GemValue = N(1);
    GameVars::BonusGemValue = N(0);
    for (int i = 0; i < 10; ++i) {
        Creature* boss = Boss();
        ASSERT_NE(boss, nullptr);
        boss->Kill();
        // The flat rise of 5 applies as long as the value is small: i = 0 expects 6, and i = 9
        // expects 1 + 5 * 10 = 51.
        EXPECT_EQ(Total(), std::to_string(1 + 5 * (i + 1)));
    }
    EXPECT_EQ(boss_killed, 10);
    EXPECT_EQ(GameVars::GetCachedTotalGemValue().to_string(), "51") << "the cached total follows";
    EXPECT_TRUE(scene->relic_chests.empty());

    GameVars::GemValue = N(1);
    GameVars::BonusGemValue = N(5);
    // The total before the call is 1 + 5 = 6, and the expected 66 is 6 plus ten times 6. The
    // argument therefore measures the rise added on top, not the factor between old and new total.
    scene->MultiplyGemValue(10.0);
    EXPECT_EQ(Total(), "66");
    EXPECT_EQ(GameVars::GetCachedTotalGemValue().to_string(), "66");
}

TEST_F(GameSceneBossRewardsTest, FromFiftyTheRiseIsATidyTenthOfTheValueAndTheDealDevilTriplesIt) {
    // Gem value -> rise before the relic and boon factors.
    const std::vector<std::pair<std::int64_t, LargeNumber>> cases = {
        {1, N(5)},
        {49, N(5)},
        {50, N(5)},
        {51, N(5)},
        {123, NumberFormat::SmartRoundLargeNumber(N(12))},
        {1000, NumberFormat::SmartRoundLargeNumber(N(100))},
        {987654, NumberFormat::SmartRoundLargeNumber(N(98765))},
    };
    // The flat 5 and the tenth meet at 50, where both give 5. Above that the tenth loses its
    // fraction before rounding: 51 still gives 5, and 123 gives 12, which then goes through the
    // smart rounding.
    for (const auto& [value, rise] : cases)
        EXPECT_EQ(GameScene::BossGemValueIncrease(N(value)).to_string(), rise.to_string()) << "at " << value;

    ASSERT_NE(scene->relic_manager, nullptr);
    ASSERT_TRUE(scene->relic_manager->AddRelic("deal_devil"));
    GameVars::GemValue = N(1);
    GameVars::BonusGemValue = N(0);
    // The relic makes the factor 1 + 2 = 3, so the rise is 5 * 3 = 15 and the total goes from 1 to
    // 16.
    Creature* boss = Boss();
    ASSERT_NE(boss, nullptr);
    boss->Kill();
    EXPECT_EQ(Total(), "16") << "5 times 1 plus the relic's 2";
}

TEST_F(GameSceneBossRewardsTest, OnlyTheFirstBossChestDrawsItsRarityAndASuperBossChestIsRare) {
    // The boon is raised before any boss dies, so the default of -1 rerolls checked in the loop
    // shows that it leaves boss chests alone, while the chest spawned without a boss gets its
    // reroll.
    BoonDb::Get<EarlyBirdBoon>().Level = 2;
    struct Case {
        std::int64_t index;
        bool super;
        bool draws;
    };
    // The last case has index 1 as well as the super flag: being a super boss wins over being
    // first, so the chest is Rare without a draw.
    for (const Case c : std::vector<Case>{{1, false, true}, {2, false, false}, {5, false, false}, {1, true, false}}) {
        Creature* boss = Boss(c.index, true, c.super, "werebear");
        ASSERT_NE(boss, nullptr);
        // Taken after the boss has been spawned, so random numbers used by the spawn do not count.
        // A changed state after Kill means that the death itself drew.
        const std::uint64_t state = Rand::GetState();
        const std::size_t chests = scene->relic_chests.size();
        boss->Kill();
        ASSERT_EQ(scene->relic_chests.size(), chests + 1) << "index " << c.index;
        const RelicChest* chest = scene->relic_chests.back().Get();
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(Rand::GetState() != state, c.draws) << "index " << c.index;
        if (c.super)
            EXPECT_EQ(chest->Rarity, RelicRarity::Rare);
        else if (c.draws)
            EXPECT_NE(chest->Rarity, RelicRarity::Any);
        else
            EXPECT_EQ(chest->Rarity, RelicRarity::Any);
        EXPECT_EQ(chest->Rerolls, -1) << "a boss's chest keeps the default rerolls";
    }
    // Without a boss: the early bird's first-chest rerolls, and no odds drawn.
    RelicChest* early = scene->_SpawnRelicChest();
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->Rerolls, 1) << "the boon's value at level 2";
    EXPECT_EQ(early->Rarity, RelicRarity::Any);
    // Once the game is over no chest comes.
    GameScene::IsGameOver = true;
    EXPECT_EQ(scene->_SpawnRelicChest(), nullptr);
    // The flag is static and TearDown does not touch it, so it would otherwise stay set after this
    // test.
    GameScene::IsGameOver = false;
}

TEST_F(GameSceneBossRewardsTest, TheLuckyCharmSetsTheOddsOfOneFirstChestPerMatch) {
    ASSERT_NE(scene->relic_manager, nullptr);
    ASSERT_TRUE(scene->relic_manager->AddRelic("lucky_charm"));
    EXPECT_FALSE(scene->_lucky_charm_used);
    Creature* first = Boss(1, true);
    ASSERT_NE(first, nullptr);
    first->Kill();
    EXPECT_TRUE(scene->_lucky_charm_used);
    // The lucky odds: a draw of r in 0..1 is Common up to 0.5, Uncommon up to 0.8, then Rare.
    int rare = 0;
    for (int i = 0; i < 200; ++i) {
        // Clearing the flag makes the next index 1 boss count as the first chest again. Without
        // this only the kill before the loop would use the relic's odds.
        scene->_lucky_charm_used = false;
        Creature* boss = Boss(1, true);
        ASSERT_NE(boss, nullptr);
        boss->Kill();
        // Chests are never opened here and pile up in the list, so the newest one is at the back.
        if (scene->relic_chests.back().Get()->Rarity == RelicRarity::Rare) ++rare;
    }
    // Rare takes the range from 0.8 to 1, so 200 draws give about 40. The bounds of 20 and 60 lie
    // some three and a half standard deviations away, which leaves room for chance.
    EXPECT_GT(rare, 20) << "about one in five";
    EXPECT_LT(rare, 60);
}

TEST_F(GameSceneBossRewardsTest, OfTwoLivingBossesOnlyTheLastOneSavesTheRun) {
    Creature* a = Boss();
    Creature* b = Boss();
    ASSERT_TRUE(a && b);
    // An older save would make the later check pass without the second kill, so its absence is a
    // precondition.
    ASSERT_FALSE(GameSaveFile::Exists());
    a->Kill();
    match->Step();
    EXPECT_FALSE(GameSaveFile::Exists()) << "a boss still lives";
    EXPECT_EQ(scene->num_boss, 1);
    b->Kill();
    match->Step();
    EXPECT_TRUE(GameSaveFile::Exists());
    EXPECT_EQ(scene->num_boss, 0);
}

TEST_F(GameSceneBossRewardsTest, ASuperBossGrantsItsDifficultysAchievementAndUnlocksTheNextDifficulty) {
    PlatformAPI* platform = PlatformAPI::Instance();
    ASSERT_NE(platform, nullptr);
    struct Case {
        Global::Difficulty difficulty;
        std::vector<std::string> achievements;
        const char* feature;
    };
    // The achievement and the unlock are separate: Insane still grants one but opens no further
    // difficulty, and Easy and Impossible bring neither.
    const std::vector<Case> cases = {
        {Global::Difficulty::Easy, {}, nullptr},
        {Global::Difficulty::Normal, {"superbosshardwerebear"}, MetaData::Feature_Insane},
        {Global::Difficulty::Hard, {"superbossinsane"}, MetaData::Feature_Impossible},
        {Global::Difficulty::Insane, {"superbossimpossible"}, nullptr},
        {Global::Difficulty::Impossible, {}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> granted;
        // The handler writes to a vector local to this pass of the loop, so it is disconnected
        // after the kill, before the vector goes away.
        auto conn = platform->Achieved.Connect([&](Achievement* a) { granted.push_back(a->Key); });
        // Unlocks and kill counts carry over from one case to the next, so each case compares with
        // values read just before its own kill. Exactly one new item is allowed when a feature is
        // named, and none otherwise.
        const std::size_t unlocked = Global::Meta().UnlockedItems().size();
        scene->stats.GameDifficulty = c.difficulty;
        const std::int64_t supers = GameVars::SuperBossesKilled;
        const std::int64_t bosses = Global::Meta().GetTotalBossesKilled();
        Creature* boss = Boss(3, false, true, "werebear");
        ASSERT_NE(boss, nullptr);
        boss->Kill();
        conn.Disconnect();
        EXPECT_EQ(granted, c.achievements) << static_cast<int>(c.difficulty);
        EXPECT_EQ(GameVars::SuperBossesKilled, supers + 1);
        EXPECT_EQ(Global::Meta().GetTotalBossesKilled(), bosses + 1);
        if (c.feature) {
            EXPECT_TRUE(Global::Meta().IsFeatureUnlocked(c.feature, true)) << c.feature;
            EXPECT_EQ(Global::Meta().UnlockedItems().size(), unlocked + 1);
        } else {
            EXPECT_EQ(Global::Meta().UnlockedItems().size(), unlocked);
        }
    }
}

TEST_F(GameSceneBossRewardsTest, ASuperBossOfAFarmingRunCashesOutWithoutAnyReward) {
    ASSERT_NE(scene->relic_manager, nullptr);
    ASSERT_TRUE(scene->relic_manager->AddRelic("farming_run"));
    GameVars::GemValue = N(1);
    GameVars::BonusGemValue = N(0);
    // The boss is asked to leave a chest and is a super boss, so the empty chest list below shows
    // that the farming run suppresses the reward.
    Creature* boss = Boss(2, true, true, "werebear");
    ASSERT_NE(boss, nullptr);
    boss->Kill();
    EXPECT_EQ(GameVars::SuperBossesKilled, 1);
    EXPECT_EQ(Total(), "1") << "no gem rise";
    EXPECT_TRUE(scene->relic_chests.empty()) << "no chest";
    EXPECT_EQ(boss_killed, 0) << "no BossKilled";
    EXPECT_EQ(scene->dead_creatures.size(), 1u);
    EXPECT_EQ(scene->FadingCount(), 1u) << "one corpse, fading once";
    EXPECT_FALSE(GameScene::IsGameOver) << "the cash-out waits for the end of the frame";
    // The following steps replace the world that owns this signal, so the connection is cut while
    // the scene is still there.
    killed.Disconnect();
    match->Step();
    EXPECT_TRUE(GameScene::IsGameOver);
    EXPECT_FALSE(GameSaveFile::Exists());
    EXPECT_GE(Global::Meta().GetHighestKills(), 1) << "the run is recorded";
    // The super boss earned EXP: the result screen, which goes back to the menu after Continue.
    GameOverDialog* results = GameOverDialog::Current();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->AfterContinueGoToMainMenu);
    // The raw scene pointer dangles once the world is replaced. The weak reference can still be
    // asked whether the old scene is alive, and the new one is fetched from the match.
    const Engine::WeakRef<GameScene> old(scene);
    EXPECT_TRUE(match->FinishGameOver());
    match->Step(3);
    GameScene* menu = match->Scene();
    EXPECT_FALSE(old.IsValid()) << "the cash-out replaced the world";
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->started);
    // Nothing is checked after these frames; the new menu only has to run through them.
    match->Step(70);
}

TEST_F(GameSceneBossRewardsTest, AChestPressedOnTheMapPausesUntilItsChoiceClosesThenSaves) {
    // The second chest is pressed first, so the check on the remaining entry shows that the
    // pressed chest is removed rather than simply the front one.
    RelicChest* kept = scene->_SpawnRelicChest();
    RelicChest* chest = scene->_SpawnRelicChest();
    ASSERT_TRUE(kept && chest);
    ASSERT_EQ(scene->relic_chests.size(), 2u);
    ASSERT_FALSE(Game::IsPaused());
    chest->Press();
    EXPECT_TRUE(Game::IsPaused());
    ASSERT_EQ(scene->relic_chests.size(), 1u);
    EXPECT_EQ(scene->relic_chests.front().Get(), kept);
    chest->Press();
    EXPECT_EQ(scene->relic_chests.size(), 1u) << "a second press does nothing more";
    // The signal is emitted by hand in place of a player's choice. The pause ends at once, while
    // the save is looked for only after a further step.
    chest->Closed.Emit(chest);
    EXPECT_FALSE(Game::IsPaused());
    match->Step();
    EXPECT_TRUE(GameSaveFile::Exists());

    // Paused before: the game stays paused after the choice.
    Game::PauseGame();
    // The press has to remember that the game was already paused, since closing the choice may
    // only undo a pause that the chest itself began.
    kept->Press();
    kept->Closed.Emit(kept);
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_TRUE(scene->relic_chests.empty());
}

} // namespace
