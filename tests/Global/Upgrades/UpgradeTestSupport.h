// Test helper for the upgrade registries: every test starts and ends with fresh run
// variables, every upgrade at level 0, no relic bonus, no queued calls, English number
// formats and an empty translation table that tests fill with stub texts.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Core/Deferred.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/GameVars.h"
#include "Global/Relics/RightHandRelic.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Util/GameSave/GameSaveFileSerializer.h"
#include "Util/NumberFormat.h"

class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        NumberFormat::ApplySettings("en_US", false, "");
        Engine::TranslationServer::Get().Clear();
    }
    void TearDown() override {
        Reset();
        Engine::TranslationServer::Get().Clear();
        GameSaveFileSerializer::ResetBlock(GameSaveFileSerializer::Block::BasicUpgrades);
        GameSaveFileSerializer::ResetBlock(GameSaveFileSerializer::Block::EliteUpgrades);
    }
    static void Reset() {
        Engine::Deferred::FlushDeferred();
        GameVars::NewGame();
        Upgrades::NewGame();
        EliteUpgrades::NewGame();
        Engine::Deferred::FlushDeferred();
    }
    // Raises the upgrade to the level as a purchase does (level, then apply), and lets the
    // frame end.
    static void RaiseTo(Upgrade& upgrade, int level) {
        while (upgrade.Level() < level) {
            ASSERT_TRUE(upgrade.IncreaseLevel());
            upgrade.ApplyUpgrade();
        }
        Engine::Deferred::FlushDeferred();
    }
    static void Stub(const std::string& key, const std::string& text) {
        Engine::TranslationServer::Get().AddText("en_US", key, text);
    }
};
