// The match harness itself: the menu world stands after construction, a run starts, time and
// speed advance as asked, and everything it changed is back once it is gone.
#include <gtest/gtest.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/OS/OS.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicManager.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Cheats.h"
#include "Support/TestHitscanGun.h"

TEST(MatchHarness, BuildsTheMenuWorldStartsARunAndPutsEverythingBack) {
    {
        MatchHarness::Options options;
        options.seed = 99;
        MatchHarness match(options);
        ASSERT_NE(Game::Instance(), nullptr);
        ASSERT_NE(match.Scene(), nullptr);
        EXPECT_EQ(Global::GameState(), match.Scene());
        EXPECT_FALSE(match.Scene()->started);
        EXPECT_EQ(Rand::GetFixedSeed(), 99u);

        match.SetSpeed(2.0);
        const auto frames = match.Tree().GetFrameCount();
        match.RunFor(1.0);
        EXPECT_EQ(match.Tree().GetFrameCount() - frames, 30u) << "one game second at 2x is 30 frames";
        match.SetFps(12.0);
        EXPECT_EQ(match.Tree().GetFramesPerSecond(), 12.0);
        EXPECT_EQ(match.ContinueRun(), MatchHarness::ContinueResult::Nothing) << "no run save";
    }
    EXPECT_EQ(Game::Instance(), nullptr);
    EXPECT_EQ(Global::GameState(), nullptr);
    EXPECT_EQ(Global::Player(), nullptr);
    EXPECT_EQ(Rand::GetFixedSeed(), 0u);
}

TEST(MatchHarness, AQuietFieldHasNoDirectorOnceTheRunIsReady) {
    MatchHarness::Options options;
    options.director = false;
    MatchHarness match(options);
    match.StartRun();
    match.BuyFirstChest();
    ASSERT_TRUE(match.Scene()->started);
    match.Step();
    EXPECT_EQ(match.Scene()->GetDirector(), nullptr);
}

// Each harness saves the run as a game would, the relics included, however many harnesses
// came and went before it in the process.
TEST(MatchHarness, EveryHarnessOfTheProcessSavesAndContinuesTheRelics) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        MatchHarness match;
        match.StartRun();
        match.BuyFirstChest();
        ASSERT_TRUE(match.Scene()->relic_manager->AddRelic("thorns"));
        ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
        Game::SwitchToMainMenu();
        match.Step(3);
        ASSERT_EQ(match.ContinueRun(), MatchHarness::ContinueResult::Run);
        EXPECT_NE(match.Scene()->relic_manager->GetRelicByKey("thorns"), nullptr);
    }
}

// The test gun hits the creature nearest the objective within its reach every half second, for
// ten damage a star, and leaves creatures beyond 400 units alone.
TEST(MatchHarnessTestGun, HitsEveryHalfSecondForTenAStarWithinItsReach) {
    Cheats::Immunity = true;
    MatchHarness match;
    match.StartQuietField();
    TrainCarriage* carriage = match.AddTestGun(2);
    ASSERT_NE(carriage, nullptr);
    auto* gun = dynamic_cast<TestHitscanGun*>(carriage->TopNode());
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->StarLevel, 2);
    match.Step();
    const Engine::Vector2 at = gun->GetGlobalPosition();
    Creature* near = match.Spawn("orc", CreatureType::Weak, at + Engine::Vector2{60.0f, 0.0f}, 50.0);
    Creature* far = match.Spawn("orc", CreatureType::Weak, at + Engine::Vector2{900.0f, 0.0f}, 50.0);
    ASSERT_TRUE(near && far);
    const CreatureRef near_ref(near);
    far->MoveSpeed = 0.0;
    far->RecalculateDirectionSpeed();
    near->MoveSpeed = 0.0;
    near->RecalculateDirectionSpeed();
    match.RunFor(1.05);
    EXPECT_DOUBLE_EQ(near->Health, 10.0) << "two hits of 20";
    match.RunFor(0.5);
    EXPECT_FALSE(near_ref.IsAlive());
    EXPECT_DOUBLE_EQ(far->Health, 50.0);
    EXPECT_EQ(gun->Kills(), 1);
    Cheats::Immunity = false;
}

// The digest has one line per living creature, none for a dead one, and two runs of one seed in
// one process give the same digest once the ids are left out, though their creatures' ids differ.
TEST(MatchHarness, TheDigestFollowsTheFieldAndTwoRunsOfOneSeedAgreeIdsExcepted) {
    const auto countLines = [](const std::string& text, const std::string& start) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = text.find('\n' + start, at)) != std::string::npos; ++at) ++n;
        return n;
    };
    std::string first, firstWithIds;
    for (int run = 0; run < 2; ++run) {
        MatchHarness match;
        match.StartQuietField();
        Creature* a = match.Spawn("orc", CreatureType::Weak, {400.0f, 200.0f});
        Creature* b = match.Spawn("elite_orc", CreatureType::Strong, {-300.0f, 100.0f});
        ASSERT_TRUE(a && b);
        match.Step();
        const std::string digest = match.Digest(false);
        const std::string withIds = match.Digest();
        EXPECT_EQ(countLines(digest, "creature "), 2u);
        EXPECT_NE(digest.find("\ntrain "), std::string::npos);
        EXPECT_NE(withIds.find("creature " + std::to_string(b->Id) + " "), std::string::npos);
        if (run == 0) {
            first = digest;
            firstWithIds = withIds;
            a->Kill();
            match.Step();
            EXPECT_EQ(countLines(match.Digest(false), "creature "), 1u) << "a dead creature is not in it";
        } else {
            EXPECT_EQ(digest, first);
            EXPECT_NE(withIds, firstWithIds) << "the second run's creatures took new ids";
        }
    }
}
