#include <gtest/gtest.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"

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
    EXPECT_EQ(signals, 6);
    c.Disconnect();
}

TEST(GlobalTest, WorldObjectsReadAsNoneOnceFreed) {
    auto scene = std::make_unique<GameScene>();
    Global::SetGameState(scene.get());
    EXPECT_EQ(Global::GameState(), scene.get());
    scene.reset();
    EXPECT_EQ(Global::GameState(), nullptr);
}

TEST(GlobalTest, GoldCapFollowsTheExponent) {
    EXPECT_EQ(Global::GoldMaxValue().to_string(), std::string(100, '9'));
    Global::SetGoldMaxExponent(72);
    EXPECT_EQ(Global::GoldMaxValue().to_string(), std::string(73, '9'));
    Global::SetGoldMaxExponent(99);
}

TEST(GlobalTest, DifficultyNames) {
    Engine::TranslationServer::Get().LoadFolder((Engine::FilePaths::DataDir() / "translations").string());
    Engine::TranslationServer::Get().SetLocale("en_US");
    EXPECT_EQ(Global::DifficultyToString(Global::Difficulty::Easy), "Easy");
    EXPECT_EQ(Global::DifficultyToString(Global::Difficulty::Impossible), "Impossible");
    EXPECT_EQ(Global::DifficultyToString(static_cast<Global::Difficulty>(7)), "???");
    EXPECT_EQ(Global::DifficultyToString(static_cast<Global::Difficulty>(-1)), "???");
}
