// The main menu as the shell builds it, with the real match behind it: run saves written field
// by field (OldRunSaveWriter), the menu's buttons, the dialogs it opens, and the match's start
// requests counted.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Files/FileSystem.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Scenes/MainMenu.h"
#include "Support/OldRunSaveWriter.h"
#include "Support/ScreenHarness.h"
#include "UI/Dialog/ModeSelectDialog.h"
#include "Util/GameSave/GameSaveFile.h"

class MainMenuHarness : public ScreenHarness {
public:
    void TearDown() override {
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
    }
    // Boots the shell; counts the match's start requests from then on.
    MainMenu* BootMenu() {
        EXPECT_NE(Boot(), nullptr);
        MainMenu* menu = Game::Instance() ? Game::Instance()->MainMenuScene : nullptr;
        EXPECT_NE(menu, nullptr);
        WatchWorld();
        sounds.clear();
        return menu;
    }
    void WatchWorld() {
        if (GameScene* world = Game::Instance()->GetGameSceneInstance())
            world->StartRequested.Connect(world, [this] { ++startRequests; });
    }
    // A run save whose statistics hold `seconds` of play and `tickets`.
    static void WriteRunSave(float seconds, std::int64_t tickets) {
        StoredStats stats;
        stats.TimeElapsed = seconds;
        stats.TicketsEarned = tickets;
        StoredVars vars;
        ASSERT_EQ(OldRunSaveWriter(8).Statistics(stats).Variables(vars).Save(), Engine::ErrorCode::Ok);
        ASSERT_TRUE(GameSaveFile::Exists());
    }
    // A run save of at least 0.9 and under 1 EXP and no ticket: not worth recording.
    static void WriteWorthlessRunSave() {
        for (float t = 1.0f; t < 600.0f; t += 0.5f) {
            WriteRunSave(t, 0);
            const std::optional<GameStats> stats = GameSaveFile::GetSaveGameStats();
            ASSERT_TRUE(stats.has_value());
            GameStats s = *stats;
            if (s.CalculateEXP() >= 0.9) {
                ASSERT_LT(s.CalculateEXP(), 1.0);
                return;
            }
        }
        FAIL() << "no play time gives 0.9 EXP";
    }
    // A run save that opens but whose statistics block is cut short.
    static void WriteDamagedRunSave() {
        ASSERT_EQ(OldRunSaveWriter(8).Block([](Engine::BinaryWriter& w, std::uint16_t) { w.WriteU8(1); }).Save(), Engine::ErrorCode::Ok);
        ASSERT_TRUE(GameSaveFile::Exists());
        ASSERT_FALSE(GameSaveFile::GetSaveGameStats().has_value());
    }
    template <class T>
    static T* Find() {
        Engine::Node* canvas = Game::Instance()->MainCanvas;
        for (Engine::Node* n : canvas->GetChildren())
            if (auto* t = dynamic_cast<T*>(n); t && !t->IsQueuedForDeletion()) return t;
        return nullptr;
    }
    int startRequests = 0;
};
