/*
 * Checks the process-wide services in Global: the game speed passed on to the scene tree, handles
 * to world objects that live elsewhere, the gold cap and the difficulty names. There is no fixture
 * here, so a test that changes a shared setting has to restore it itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/SceneTree.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/Effects/DamageReportManager.h"

// The speed is held between 0.01 and 15. NaN needs its own case, because it fails every comparison
// and would slip through a plain clamp; it becomes 1.0.
TEST(GlobalTest, SetGameSpeedClampsAndAlwaysSignals) {
    Engine::SceneTree tree;
    int signals = 0;
    auto c = Global::Signals().GameSpeedChanged.Connect([&] { ++signals; });
    struct Case {
        double speed, expected;
    };
    for (const Case& k : {Case{0.0, 0.01}, Case{20.0, 15.0}, Case{2.0, 2.0}, Case{2.0, 2.0}, Case{-3.0, 0.01},
                          Case{std::numeric_limits<double>::quiet_NaN(), 1.0}}) {
        Global::SetGameSpeed(k.speed);
        EXPECT_DOUBLE_EQ(tree.GetTimeScale(), k.expected) << k.speed;
    }
    // Six calls give six signals, including the second 2.0, which changes nothing.
    EXPECT_EQ(signals, 6);
    c.Disconnect();
}

TEST(GlobalTest, WorldObjectsReadAsNoneOnceFreed) {
    auto scene = std::make_unique<GameScene>();
    // Global does not own the scene; the unique_ptr still does and may free it at any time.
    Global::SetGameState(scene.get());
    EXPECT_EQ(Global::GameState(), scene.get());
    scene.reset();
    EXPECT_EQ(Global::GameState(), nullptr);
}

// The world's handles read an object's life token in place: one freed while something else still
// holds its token (the tree's lists do) reads as none as well, and so does one taken back.
TEST(GlobalTest, WorldObjectsReadAsNoneOnceFreedWhileTheirTokenIsStillHeld) {
    auto reports = std::make_unique<DamageReportManager>();
    Global::SetReports(reports.get());
    // With this extra reference the token outlives its object, so the handle has to check the
    // alive flag, not just whether the token still exists.
    const std::shared_ptr<Engine::ObjectLife> held = reports->GetLife();
    EXPECT_EQ(Global::Reports(), reports.get());
    reports.reset();
    EXPECT_FALSE(held->alive);
    EXPECT_EQ(Global::Reports(), nullptr);
    auto again = std::make_unique<DamageReportManager>();
    Global::SetReports(again.get());
    EXPECT_EQ(Global::Reports(), again.get());
    Global::SetReports(nullptr);
    EXPECT_EQ(Global::Reports(), nullptr);
}

TEST(GlobalTest, GoldCapFollowsTheExponent) {
    // An exponent of 99 means 100 nines, one digit more than the exponent.
    EXPECT_EQ(Global::GoldMaxValue().to_string(), std::string(100, '9'));
    Global::SetGoldMaxExponent(72);
    EXPECT_EQ(Global::GoldMaxValue().to_string(), std::string(73, '9'));
    // Puts back the cap that the first check relies on.
    Global::SetGoldMaxExponent(99);
}

TEST(GlobalTest, DifficultyNames) {
    Engine::TranslationServer::Get().LoadFolder((Engine::FilePaths::DataDir() / "translations").string());
    Engine::TranslationServer::Get().SetLocale("en_US");
    EXPECT_EQ(Global::DifficultyToString(Global::Difficulty::Easy), "Easy");
    EXPECT_EQ(Global::DifficultyToString(Global::Difficulty::Impossible), "Impossible");
    // Values outside the enum, on either side, give a placeholder text.
    EXPECT_EQ(Global::DifficultyToString(static_cast<Global::Difficulty>(7)), "???");
    EXPECT_EQ(Global::DifficultyToString(static_cast<Global::Difficulty>(-1)), "???");
}
