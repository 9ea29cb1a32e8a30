#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/AchievementCard.h"
#include "UI/Components/ToastRunner.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameSave/GameSaveFile.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string>* g_Lines = nullptr;
void Capture(Engine::LogLevel, std::string_view line, void*) {
    if (g_Lines) g_Lines->emplace_back(line);
}

class GameShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Lines = &lines;
        Engine::EngineLog::SetCaptureSink(&Capture, nullptr);
        auto recorder = std::make_unique<Engine::RecordingOSSink>();
        sink = recorder.get();
        Engine::OS::Get().SetSink(std::move(recorder));
        fs::remove_all(Engine::FilePaths::UserDir() / "save");
        Sounds::SetSink([this](const Sounds::Stream&, bool high, const std::string& path) {
            if (high) played.push_back(path);
        });
        tree = std::make_unique<Engine::SceneTree>();
    }
    void TearDown() override {
        tree.reset();
        // Leave the user folder as a fresh start finds it, for the tests that follow.
        std::error_code ec;
        for (const char* name : {"game.cfg", "input.cfg", "save", "ach.dat", "ach.dat.bak"})
            fs::remove_all(Engine::FilePaths::UserDir() / name, ec);
        Sounds::SetSink(nullptr);
        Engine::OS::Get().SetSink(nullptr);
        Engine::EngineLog::SetCaptureSink(nullptr, nullptr);
        g_Lines = nullptr;
    }

    Game* Boot(int frames = 3) {
        auto layout = Global::Resources().GetAs<Engine::Layout>(Game::MainLayoutPath);
        EXPECT_TRUE(layout);
        auto* game = static_cast<Game*>(tree->GetRoot()->AddChild(layout->Instantiate()));
        for (int i = 0; i < frames; ++i) tree->Step(1.0 / 60);
        return game;
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) tree->Step(1.0 / 60);
    }
    std::size_t IndexOf(const std::string& prefix) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return i;
        return lines.size();
    }

    std::vector<std::string> lines;
    std::vector<std::string> played;
    Engine::RecordingOSSink* sink = nullptr;
    std::unique_ptr<Engine::SceneTree> tree;
};

} // namespace

TEST_F(GameShellTest, StartUpRunsInItsOrder) {
    Game* game = Boot();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "[INF][Game]: Game starting...");
    const std::vector<std::string> order = {
        "[INF][Game]: Game starting...", "[INF][Game]: Create config file", "[INF][Game]: Platform determined: BasePlatformAPI",
        "[INF][Game]: Max gold value = 9.999999e99", "[INF][Game]: Gold max value exponent = 99", "[INF][Game]: Took "};
    std::size_t last = 0;
    for (const auto& prefix : order) {
        const std::size_t at = IndexOf(prefix);
        ASSERT_LT(at, lines.size()) << "missing: " << prefix;
        EXPECT_GE(at, last) << prefix;
        last = at;
    }
    EXPECT_TRUE(fs::exists(Engine::FilePaths::UserDir() / "game.cfg"));
    EXPECT_TRUE(fs::exists(Engine::FilePaths::UserDir() / "input.cfg"));
    EXPECT_EQ(Game::Instance(), game);
    EXPECT_TRUE(game->SaveOnExit);
}

TEST_F(GameShellTest, SecondRootIsRefusedWithAnAlertAndExitCodeOne) {
    Game* game = Boot();
    auto second = std::make_unique<Game>();
    ASSERT_EQ(sink->alerts.size(), 1u);
    EXPECT_EQ(sink->alerts[0].text, "Attempting to create 2 instances of Game!");
    EXPECT_EQ(sink->alerts[0].title, "Fatal Error");
    EXPECT_EQ(sink->quitCode, 1);
    EXPECT_EQ(Game::Instance(), game);
}

TEST_F(GameShellTest, EachWorldRaisesTheSessionByOne) {
    const std::int64_t before = Global::SessionId;
    Boot();
    EXPECT_EQ(Global::SessionId, before + 1); // the menu world of the layout
    Game::RestartGame(true);
    Steps(2);
    EXPECT_EQ(Global::SessionId, before + 2);
    EXPECT_TRUE(Game::IsRunning());
    Game::SwitchToMainMenu();
    Steps(2);
    EXPECT_EQ(Global::SessionId, before + 3);
    EXPECT_FALSE(Game::IsRunning());
}

TEST_F(GameShellTest, PauseSignalsOnlyOnChange) {
    Game* game = Boot();
    int toggles = 0;
    game->PauseToggled.Connect([&] { ++toggles; });
    Game::SetIsPaused(false);
    EXPECT_EQ(toggles, 0);
    Game::ToggleGamePause();
    EXPECT_TRUE(Game::IsPaused());
    Game::ToggleGamePause();
    EXPECT_FALSE(Game::IsPaused());
    EXPECT_EQ(toggles, 2);
}

TEST_F(GameShellTest, WindowEventsSaveByTheirTable) {
    Game* game = Boot();
    const fs::path save = Engine::FilePaths::UserDir() / "save" / "game.sav";
    // Menu world, not started: nothing to save on a close or a back request.
    game->OnBackRequest();
    EXPECT_FALSE(fs::exists(save));
    Game::StartGame();
    Steps(2);
    ASSERT_TRUE(Game::IsRunning());
    game->OnFocusLost(); // a desktop focus loss saves nothing
    EXPECT_FALSE(fs::exists(save));
    game->OnBackRequest();
    EXPECT_TRUE(fs::exists(save));
    fs::remove(save);
    // After the objective died the close saves the profile but not the run.
    GameScene::IsGameOver = true;
    game->OnCloseRequest();
    EXPECT_FALSE(fs::exists(save));
    EXPECT_EQ(sink->quitCode, 0);
    GameScene::IsGameOver = false;
}

TEST_F(GameShellTest, LowMemoryWarningsAreHandledOncePerNineSeconds) {
    Game* game = Boot();
    Game::StartGame();
    Steps(2);
    const fs::path save = Engine::FilePaths::UserDir() / "save" / "game.sav";
    game->OnLowMemory();
    EXPECT_TRUE(fs::exists(save));
    fs::remove(save);
    Steps(60 * 5);
    game->OnLowMemory();
    EXPECT_FALSE(fs::exists(save));
    Steps(60 * 5);
    game->OnLowMemory();
    EXPECT_TRUE(fs::exists(save));
}

TEST_F(GameShellTest, LoadGameWithoutARunSaveChangesNothing) {
    Boot();
    EXPECT_FALSE(GameSaveFile::Exists());
    EXPECT_FALSE(Game::LoadGame());
    EXPECT_FALSE(Sounds::InterfaceSoundsMutedForLoad);
}

TEST_F(GameShellTest, LoadGameContinuesTheRunInAFreshWorldWithSoundsBackAfterwards) {
    Boot();
    Game::StartGame();
    Steps(2);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    GameScene* before = Game::Instance()->GetGameSceneInstance();
    bool ready = false;
    ASSERT_TRUE(Game::LoadGame([&] { ready = true; }));
    EXPECT_TRUE(Sounds::InterfaceSoundsMutedForLoad);
    Steps(60 * 2); // fade out, new world, fade in
    EXPECT_TRUE(ready);
    EXPECT_FALSE(Sounds::InterfaceSoundsMutedForLoad);
    EXPECT_NE(Game::Instance()->GetGameSceneInstance(), before);
    EXPECT_TRUE(Game::IsRunning());
}

TEST_F(GameShellTest, SixthPressOnTheResetAreaRevealsTheButton) {
    Game* game = Boot();
    for (int i = 0; i < 5; ++i) game->PressResetArea();
    EXPECT_FALSE(game->ResetEverythingButton->IsVisible());
    EXPECT_TRUE(played.empty());
    game->PressResetArea();
    EXPECT_TRUE(game->ResetEverythingButton->IsVisible());
    EXPECT_EQ(played, std::vector<std::string>{Sounds::CheatMenuOpened});
    EXPECT_FALSE(game->IsResetAreaActive());
}

TEST_F(GameShellTest, StartingARunRemovesTheResetControl) {
    Game* game = Boot();
    Game::StartGame();
    for (int i = 0; i < 6; ++i) game->PressResetArea();
    EXPECT_FALSE(game->ResetEverythingButton->IsVisible());
}

TEST_F(GameShellTest, AnUnlockedAchievementShowsItsCardInTheToastColumn) {
    Game* game = Boot();
    ASSERT_NE(game->Platform, nullptr);
    ASSERT_NE(ToastRunner::Instance(), nullptr);
    auto countCards = [] {
        int cards = 0;
        for (Engine::Node* child : ToastRunner::Instance()->GetChildren()) cards += dynamic_cast<AchievementCard*>(child) != nullptr;
        return cards;
    };
    const int before = countCards();
    game->Platform->SetAchieved("1000enemies");
    Steps(1);
    EXPECT_EQ(countCards(), before + 1);
}

TEST(GameStatics, WithoutARootObject) {
    bool called = false;
    Game::FadeScreenOut([&] { called = true; });
    EXPECT_TRUE(called);
    called = false;
    Game::FadeScreenIn([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(Game::ScreenRect(), Engine::Rect2(0, 0, 1680, 900));
    Engine::Node node;
    EXPECT_EQ(Game::AddChildToNotificationLayer(&node), nullptr);
    EXPECT_FALSE(Game::IsPaused());
}
