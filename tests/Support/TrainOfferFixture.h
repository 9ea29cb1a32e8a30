// Test fixture: a fresh run with a random train in its own scene tree, the run's generator and
// the process's generator seeded, and the catalogue's per-run lists and caches emptied before
// and after each test, for tests of chest offers and of what a chest adds to the train.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Rand.h"

class TrainOfferFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Deferred::Restart();
        tree = std::make_unique<Engine::SceneTree>();
        GameVars::NewGame();
        TrainDb::NewGame();
        TrainDb::_IsUnlockedCache.clear();
        Rand::Init(12345);
        Engine::RandomGenerator::Global().SetSeed(777);
        train = static_cast<Train*>(tree->GetRoot()->AddChild(TrainDb::RandomTrain()));
    }
    void TearDown() override {
        Global::SetPlayer(nullptr);
        Global::SetRelics(nullptr);
        tree.reset();
        GameVars::NewGame();
        TrainDb::NewGame();
        TrainDb::_IsUnlockedCache.clear();
        TrainDb::ClearAllInCache();
    }
    // A carriage of the kind at the end of the train, with no merge and no shop-level raise.
    void Put(const std::string& key, std::int64_t star = 1) { ASSERT_TRUE(train->Insert(-1, TrainDb::CreateCarriage(key, star), false, false)); }

    std::unique_ptr<Engine::SceneTree> tree;
    Train* train = nullptr;
};
