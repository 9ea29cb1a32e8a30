/*
 * Boots the real main layout inside a scene tree with recording sinks in place of the operating
 * system, the sound output and the log, then checks what the shell does from start-up through
 * runs, saves, resets and toasts. A fixture test calls Boot, drives the game through its static
 * functions, window events or clicks pushed into the tree, and steps frames by hand so that
 * deferred work takes effect. Results are read from captured log lines, played sound paths, the
 * recorded quit code and alerts, and files under the user folder. Much of the game's state is
 * static and outlives a test, so the order of set-up and clean-up matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Compression/CompressedFile.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/Label.h"
#include "Global/GameConfig.h"
#include "Global/Levels.h"
#include "Scenes/MainMenu.h"
#include "Global/MetaData.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Scenes.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/AchievementCard.h"
#include "UI/Components/DamageReportViewerButton.h"
#include "UI/Components/ToastRunner.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/GameSave/GameSaveFile.h"

namespace fs = std::filesystem;

namespace {

// The capture callback is a plain function without access to the fixture, so the running test
// publishes its line buffer here. While it is null, captured lines are dropped.
std::vector<std::string>* g_Lines = nullptr;
void Capture(Engine::LogLevel, std::string_view line, void*) {
    if (g_Lines) g_Lines->emplace_back(line);
}

// Gives each test its own tree and recorders and a user folder without the files of the test
// before. SetUp runs once per test, so a test that boots several times in a loop has to replace
// the tree and clean the save folder itself.
class GameShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Lines = &lines;
        Engine::EngineLog::SetCaptureSink(&Capture, nullptr);
        auto recorder = std::make_unique<Engine::RecordingOSSink>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards and
        // the tests still need to read the recorded alerts and quit code.
        sink = recorder.get();
        Engine::OS::Get().SetSink(std::move(recorder));
        fs::remove_all(Engine::FilePaths::UserDir() / "save");
        // Only paths flagged high are kept, so tests that compare the played list see nothing of
        // the other sounds.
        Sounds::SetSink([this](const Sounds::Stream&, bool high, const std::string& path) {
            if (high) played.push_back(path);
        });
        // What the game's start registers, so the shell loads what the game loads; and the
        // cache as a fresh process finds it.
        Engine::PlatformServices::RegisterResourceFormats();
        Global::Resources().Clear();
        tree = std::make_unique<Engine::SceneTree>();
    }
    void TearDown() override {
        // The tree goes first, while the sinks and the line buffer are still in place, so anything
        // nodes log or play during destruction still has somewhere to go.
        tree.reset();
        // Leave the user folder as a fresh start finds it, for the tests that follow.
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown, and a name
        // that was never created counts as nothing removed.
        for (const char* name : {"game.cfg", "input.cfg", "save", "ach.dat", "ach.dat.bak"})
            fs::remove_all(Engine::FilePaths::UserDir() / name, ec);
        Sounds::SetSink(nullptr);
        Engine::OS::Get().SetSink(nullptr);
        Engine::EngineLog::SetCaptureSink(nullptr, nullptr);
        g_Lines = nullptr;
    }

    // Puts the main layout under the root and steps a few frames so that start-up work can run.
    // The tree owns the returned Game, so the pointer is dead once the tree is reset or replaced.
    // The layout check is an EXPECT because a fatal ASSERT cannot be used in a function that
    // returns a value.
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
    // A press and a release of the left mouse button at a point, through the tree.
    void Click(Engine::Vector2 at) {
        Engine::InputEventMouseButton down(Engine::MouseButton::Left, true, at);
        tree->PushInput(down);
        Engine::InputEventMouseButton up(Engine::MouseButton::Left, false, at);
        tree->PushInput(up);
        Steps(1);
    }
    // Aims at the centre of the control's global rectangle: position (10, 20) with size (100, 40)
    // gives a click at (60, 40). A failed ASSERT leaves only this helper, and the calling test
    // carries on.
    void Click(const Engine::Control* control) {
        ASSERT_NE(control, nullptr);
        const Engine::Rect2 r = control->GetGlobalRect();
        Click(r.position + r.size * 0.5f);
    }
    // A run starts with its first chest, bought in the world's side bar.
    void BuyFirstChest() {
        Game* game = Game::Instance();
        GameScene* world = game ? game->GetGameSceneInstance() : nullptr;
        ASSERT_TRUE(world && world->side_bar);
        // The purchase signal is emitted directly instead of clicking through the side bar, and
        // the following step lets the world react. The ASSERT above ends only this helper, which
        // is one reason callers check Game::IsRunning() afterwards.
        world->side_bar->ChestPurchased.Emit(LargeNumber());
        Steps(1);
    }
    // Counts the lines that contain the text anywhere, whereas IndexOf accepts it only at the
    // start of a line.
    int CountLines(const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    // Returns the first line beginning with the prefix, or lines.size() when there is none, so
    // callers must compare against the size before using the index.
    std::size_t IndexOf(const std::string& prefix) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return i;
        return lines.size();
    }

    std::vector<std::string> lines;
    std::vector<std::string> played;
    // Not owned: the object belongs to the OS singleton and is valid until TearDown replaces the
    // sink.
    Engine::RecordingOSSink* sink = nullptr;
    std::unique_ptr<Engine::SceneTree> tree;
};

} // namespace

TEST_F(GameShellTest, StartUpRunsInItsOrder) {
    Game* game = Boot();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "[INF][Game]: Game starting...");
    // These are prefixes, which lets the last entry match although the rest of that line is not
    // fixed.
    const std::vector<std::string> order = {
        "[INF][Game]: Game starting...", "[INF][Game]: Create config file", "[INF][Game]: Platform determined: BasePlatformAPI",
        "[INF][Game]: Max gold value = 9.999999e99", "[INF][Game]: Gold max value exponent = 99", "[INF][Game]: Took "};
    // Each prefix must be found at or after the position of the one before it. Positions 0, 1, 4
    // pass, while 0, 4, 1 fails on the third.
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
    // A first start in a fresh folder is no error, and everything it preloads loads.
    for (const auto& line : lines) {
        // rfind with start 0 can match only at the beginning, so a result of 0 means the line is
        // an error line.
        EXPECT_NE(line.rfind("[ERR]", 0), 0u) << line;
        EXPECT_EQ(line.find("Failed to get resource"), std::string::npos) << line;
    }
}

TEST_F(GameShellTest, PreloadingLoadsTheMapTheWorldAndEveryAchievementPicture) {
    std::vector<std::string> loaded;
    Engine::Object listener; // the cache outlives the test
    // Connected before Boot, since the loads of interest happen during it. Failed loads arrive
    // with a null resource and are left out.
    Global::Resources().Loaded.Connect(&listener, [&](const Engine::ResourcePtr& r, ErrorCode, const std::string& path) {
        if (r) loaded.push_back(path);
    });
    Boot();
    auto has = [&](const std::string& path) { return std::find(loaded.begin(), loaded.end(), path) != loaded.end(); };
    EXPECT_EQ(Levels::First(), "Resources/Maps/Plains");
    EXPECT_TRUE(has(Levels::First()));
    EXPECT_TRUE(has(Scenes::GameMode));
    EXPECT_TRUE(has(DamageReportViewerButton::LayoutPath));
    for (const std::string& sound : Sounds::AllSounds()) EXPECT_TRUE(has(sound)) << sound;
    const auto icons = AchievementDb::GetAllAchievementIconResourcePaths();
    EXPECT_EQ(icons.size(), 84u);
    // The pictures are checked by asking the cache for them, so a path that is listed but cannot
    // be loaded shows up as null.
    for (const std::string& icon : icons) EXPECT_NE(Global::Resources().Get(icon), nullptr) << icon;

    // A picture that is not there is named once; the cached failure stays silent.
    const std::string missing = "Resources/Sprites/Achievements/nosuchkey.png";
    EXPECT_EQ(Global::Resources().Get(missing), nullptr);
    EXPECT_EQ(Global::Resources().Get(missing), nullptr);
    EXPECT_EQ(CountLines("[WRN][Loader]: Failed to get resource: " + missing), 1);
}

TEST_F(GameShellTest, EveryNewWorldIsStreamedFromTheGameModeLayout) {
    Boot();
    std::vector<std::string> streamed;
    Engine::Object listener; // the cache outlives the test
    // Connected only after Boot, so the start-up preloading does not count among the streamed
    // paths.
    Global::Resources().Loaded.Connect(&listener, [&](const Engine::ResourcePtr&, ErrorCode, const std::string& path) { streamed.push_back(path); });
    Game::RestartGame(true);
    Steps(2);
    // The world's own layout, once; what the new world then asks for itself (the train's
    // pictures) may follow it.
    ASSERT_FALSE(streamed.empty());
    EXPECT_EQ(streamed.front(), Scenes::GameMode);
    EXPECT_EQ(std::count(streamed.begin(), streamed.end(), std::string(Scenes::GameMode)), 1);
    BuyFirstChest();
    EXPECT_TRUE(Game::IsRunning());
}

TEST_F(GameShellTest, SecondRootIsRefusedWithAnAlertAndExitCodeOne) {
    Game* game = Boot();
    // The second Game is never added to a tree; constructing it is enough to raise the alert and
    // request the quit, and the first instance stays registered.
    auto second = std::make_unique<Game>();
    ASSERT_EQ(sink->alerts.size(), 1u);
    EXPECT_EQ(sink->alerts[0].text, "Attempting to create 2 instances of Game!");
    EXPECT_EQ(sink->alerts[0].title, "Fatal Error");
    EXPECT_EQ(sink->quitCode, 1);
    EXPECT_EQ(Game::Instance(), game);
}

TEST_F(GameShellTest, EachWorldRaisesTheSessionByOne) {
    // The session counter is static and keeps rising across tests, so the checks are relative:
    // starting from 7, the three worlds bring it to 8, 9 and 10.
    const std::int64_t before = Global::SessionId;
    Boot();
    EXPECT_EQ(Global::SessionId, before + 1); // the menu world of the layout
    Game::RestartGame(true);
    Steps(2);
    EXPECT_EQ(Global::SessionId, before + 2);
    BuyFirstChest();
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
    // The game is not paused here, so this sets the value it already has and must emit nothing.
    // The two toggles that follow are real changes and account for the count of 2.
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
    game->OnBackRequest(); // waiting for the first chest is no run yet
    EXPECT_FALSE(fs::exists(save));
    BuyFirstChest();
    ASSERT_TRUE(Game::IsRunning());
    game->OnFocusLost(); // a desktop focus loss saves nothing
    EXPECT_FALSE(fs::exists(save));
    game->OnBackRequest();
    EXPECT_TRUE(fs::exists(save));
    // The file is removed so that a later existence check can only be answered by a new write.
    fs::remove(save);
    // After the objective died the close saves the profile but not the run.
    GameScene::IsGameOver = true;
    game->OnCloseRequest();
    EXPECT_FALSE(fs::exists(save));
    EXPECT_EQ(sink->quitCode, 0);
    // The flag is static and would leak into the tests that follow.
    GameScene::IsGameOver = false;
}

TEST_F(GameShellTest, LowMemoryWarningsAreHandledOncePerNineSeconds) {
    Game* game = Boot();
    Game::StartGame();
    Steps(2);
    BuyFirstChest();
    const fs::path save = Engine::FilePaths::UserDir() / "save" / "game.sav";
    // Warnings arrive at 0, 5 and 10 seconds, as 300 steps of 1/60 make 5 seconds. The second
    // falls inside the nine seconds and writes nothing; the third is past them. It also shows that
    // an ignored warning does not restart the wait, since the third comes only 5 seconds after the
    // second.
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

// Continuing from the menu: a good save becomes a fresh, started and paused world; a save that
// cannot be read (and has no backup) brings the menu back, and neither the failed world nor the
// close that follows writes the save.
TEST_F(GameShellTest, ContinuingASavedRunFromTheMenu) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged save" : "good save");
        Game* game = Boot();
        Game::StartGame();
        Steps(2);
        BuyFirstChest();
        ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
        const fs::path save = Engine::FilePaths::UserDir() / "save" / "game.sav";
        Game::SwitchToMainMenu();
        Steps(2);
        // Without a backup to fall back on, the damaged round has to end in a failed load.
        GameSaveFile::DeleteBackup();
        // Damage inside a sound container: version 0 and nothing after it.
        if (damaged) {
            ASSERT_EQ(Engine::FileSystem::WriteBytes("user://save/game.sav", Engine::CompressedFile::Encode(std::vector<std::uint8_t>{0, 0})),
                      ErrorCode::Ok);
        }
        ASSERT_TRUE(GameSaveFile::Exists());
        const auto readBytes = [&] {
            std::ifstream in(save, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        const std::string before = readBytes();
        // A weak reference shows whether the old world was really destroyed, which comparing raw
        // pointers could not, as a new world may get the same address.
        const Engine::WeakRef<GameScene> menuWorld(game->GetGameSceneInstance());

        // True is expected for the damaged save as well: the call only reports that loading has
        // begun, and the failure comes to light during the 90 frames stepped next.
        EXPECT_TRUE(Game::LoadGame());
        Steps(90);
        const GameScene* world = game->GetGameSceneInstance();
        ASSERT_NE(world, nullptr);
        EXPECT_FALSE(menuWorld.IsValid()) << "a continued run gets a fresh world";
        EXPECT_EQ(Game::IsRunning(), !damaged);
        EXPECT_EQ(Game::IsPaused(), !damaged) << "a continued run starts paused";
        EXPECT_EQ(game->MainMenuScene->IsVisible(), damaged);
        EXPECT_FALSE(Sounds::InterfaceSoundsMutedForLoad);
        if (damaged) {
            EXPECT_EQ(CountLines("[ERR][Game]: Failed to load the saved run"), 1);
            game->OnCloseRequest();
            EXPECT_EQ(readBytes(), before);
        }

        // The next round boots a fresh shell.
        Game::UnpauseGame();
        // Replacing the tree destroys the old Game, which must be gone before the next Boot
        // because a second instance is refused. The lines are cleared so that the count of load
        // errors covers one round only.
        tree = std::make_unique<Engine::SceneTree>();
        lines.clear();
        fs::remove_all(Engine::FilePaths::UserDir() / "save");
    }
}

// Presses through the tree on the hidden area in the top-left corner; the sixth reveals the
// button, whose prompt resets the whole profile only on Yes.
TEST_F(GameShellTest, SixRealPressesRevealTheResetButtonWhosePromptResetsOnlyOnYes) {
    struct Case {
        const char* name;
        int presses;
        bool answerYes;
        bool revealed;
        bool reset;
    };
    // Five presses against six pins the threshold, and No against Yes separates opening the prompt
    // from confirming it.
    const Case cases[] = {
        {"five presses", 5, false, false, false},
        {"six presses, No", 6, false, true, false},
        {"six presses, Yes", 6, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game* game = Boot();
        Global::Meta().SetEXP(5000);
        // Drops whatever sounded during start-up, so that the comparison below covers only the
        // presses.
        played.clear();
        for (int i = 0; i < c.presses; ++i) Click(Engine::Vector2{20, 20});
        EXPECT_EQ(game->ResetEverythingButton->IsVisible(), c.revealed);
        EXPECT_EQ(played, c.revealed ? std::vector<std::string>{Sounds::CheatMenuOpened} : std::vector<std::string>{});
        // The area switches itself off once the button is revealed.
        EXPECT_EQ(game->IsResetAreaActive(), !c.revealed);
        if (c.revealed) {
            Click(dynamic_cast<Engine::Control*>(game->ResetEverythingButton));
            YesNoPrompt* prompt = nullptr;
            for (Engine::Node* child : game->MainCanvas->GetChildren())
                if (auto* p = dynamic_cast<YesNoPrompt*>(child)) prompt = p;
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->GetNode<Engine::Label>("Center/Panel/Column/Text", true)->GetText(),
                      "Really reset EVERYTHING? I mean EVERYTHING.");
            Click(prompt->GetNode<Engine::Control>(c.answerYes ? "Center/Panel/Column/Buttons/Yes" : "Center/Panel/Column/Buttons/No", true));
            Steps(1);
        }
        EXPECT_EQ(Global::Meta().GetEXP(), c.reset ? 0 : 5000);
        EXPECT_EQ(fs::exists(Engine::FilePaths::UserDir() / "save" / "meta.sav"), c.reset); // Reset saves at once
        tree = std::make_unique<Engine::SceneTree>();
        fs::remove_all(Engine::FilePaths::UserDir() / "save");
        // The profile is global and survives the tree, so the 5000 set above must not reach the
        // next round or test.
        Global::Meta().SetEXP(0);
    }
}

TEST_F(GameShellTest, StartingARunRemovesTheResetControl) {
    Game* game = Boot();
    Game::StartGame();
    // The presses are sent straight to the handler, so the button stays hidden because the run has
    // started and not because a click missed the area.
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
    // Counted first because the column may already hold cards, so only the increase by one is
    // checked.
    const int before = countCards();
    game->Platform->SetAchieved("1000enemies");
    Steps(1);
    EXPECT_EQ(countCards(), before + 1);
}

// A toast in a match stands over the match's own interface (its clock sits where the toasts
// come in at the top of the field).
TEST_F(GameShellTest, AToastInAMatchIsDrawnOverTheMatchClock) {
    Game* game = Boot();
    Game::StartGame(false);
    Steps(5);
    GameScene* world = game->GetGameSceneInstance();
    ASSERT_TRUE(world && world->timer_label);
    ASSERT_TRUE(world->timer_label->IsVisibleInTree());
    game->Platform->SetAchieved("1000enemies");
    Steps(1);
    const Engine::CanvasItem* card = nullptr;
    for (Engine::Node* child : ToastRunner::Instance()->GetChildren())
        if (auto* c = dynamic_cast<AchievementCard*>(child)) card = c;
    ASSERT_NE(card, nullptr);

    Engine::RenderDevice device;
    // This renderer draws to a bare device of the game's screen size, so no window is needed to
    // learn the draw order.
    Engine::CanvasRenderer renderer(device, Game::ScreenRect().size);
    renderer.Draw(tree->GetRoot());
    const std::vector<const Engine::CanvasItem*>& order = renderer.LastDrawOrder();
    const auto clock = std::find(order.begin(), order.end(), world->timer_label);
    const auto toast = std::find(order.begin(), order.end(), card);
    // Both items must be found before their positions are compared: a missing toast would yield
    // end(), which lies behind the clock and would pass the last check.
    ASSERT_NE(clock, order.end());
    ASSERT_NE(toast, order.end());
    // Later entries are painted over earlier ones, so a clock at 40 and a toast at 52 puts the
    // toast on top.
    EXPECT_GT(toast - order.begin(), clock - order.begin());
}

// Runs without the fixture, so no Game exists. The fades must still call back, and do so before
// returning, or callers that continue in the callback would hang. Adding to the notification layer
// returns null and leaves the node with its caller, here on the stack.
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
