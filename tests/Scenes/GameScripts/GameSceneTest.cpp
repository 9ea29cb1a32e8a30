// The match from the menu world to a started, continued or failed run, through the whole game
// in the match harness: the menu world's view, the start and its settings table, the first
// chest, continuing a saved run (and a damaged one), spawn points, the train's handlers, the
// world's lifetime, and a map that lacks a part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Engine/Audio/AudioServer.h"
#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Canvas/Camera2D.h"
#include "Engine/Canvas/Path2D.h"
#include "Engine/Canvas/PathFollow2D.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Boons/Implementations/EarlyInBoon.h"
#include "Global/Boons/Implementations/LongGameBoon.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Global/Sounds.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/UI/Button.h"
#include "UI/Dialog/SelectCarriageDialog.h"
#include "UI/Game/CarriageInfo.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/GameSave/GameSaveFileSerializer.h"
#include "Util/GameTimer.h"
#include "Util/NumberFormat.h"

namespace {

// A map whose layout forgot its track.
std::unique_ptr<Engine::Node> BuildMapWithoutTrack() {
    // Supplies a spawn line, the objective and its area, so the track is the part the scene must
    // report. The node's name is what the log message quotes.
    auto map = std::make_unique<Engine::Node2D>("NoTrack");
    map->AddNew<Engine::Path2D>("Spawner")->GetCurve()->AddPoint({0, 0});
    map->GetNode<Engine::Path2D>("Spawner")->GetCurve()->AddPoint({100, 0});
    map->AddNew<InfinitePowerSource>();
    map->AddNew<Engine::Area2D>("PowerSourceArea");
    return map;
}
// The path is the key that a test puts into its harness options to get this map instead of the
// usual one.
CLATTERMOOR_REGISTER_LAYOUT("Tests/Maps/NoTrack", BuildMapWithoutTrack);

// Boons hold process-wide levels: every test starts them at 0.
struct BoonLevels {
    // Resets on the way in, for levels an earlier test left, and on the way out, which also
    // happens when a failed ASSERT returns early. Declare it before the harness, so the match is
    // destroyed first and the levels are cleared last.
    BoonLevels() { Reset(); }
    ~BoonLevels() { Reset(); }
    static void Reset() {
        for (Boon* boon : BoonDb::Boons()) boon->Level = 0;
    }
};

// Narrows to float before converting, as the audio server's function works on floats. The expected
// value then has the same rounding as the player's.
double Db(double linear) { return Engine::AudioServer::LinearToDb(static_cast<float>(linear)); }

} // namespace

TEST(GameScene, TheMenuWorldShowsTheFieldFromFarWithoutADirector) {
    MatchHarness match;
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GameScene::Instance(), scene);
    EXPECT_FALSE(scene->started);
    EXPECT_FALSE(scene->waiting_for_first_buy);
    ASSERT_NE(scene->camera, nullptr);
    EXPECT_EQ(scene->camera->GetZoom(), (Engine::Vector2{0.3f, 0.3f}));
    // A missing director is what separates a world on show from a run. It is created with the
    // first chest and not with the scene.
    EXPECT_EQ(scene->GetDirector(), nullptr);
    ASSERT_NE(scene->GetTrain(), nullptr);
    EXPECT_EQ(Global::Player(), scene->GetTrain());
    const float progress = scene->GetTrain()->progress;
    match.Step(30);
    EXPECT_GT(scene->GetTrain()->progress, progress) << "the train drives on the menu";
    const double volume = Global::Config().GetInGameSFXVolume();
    ASSERT_NE(scene->train_chugging_sfx, nullptr);
    EXPECT_TRUE(scene->train_chugging_sfx->IsPlaying());
    // Dividing the linear volume by 4 lowers the level by about 12 dB, whatever the configured
    // volume. Dividing the decibels instead would give a different loudness.
    EXPECT_NEAR(scene->train_chugging_sfx->GetVolumeDb(), Db(volume / 4.0), 1e-4) << "a quarter of the linear volume";
    // The centre of this rectangle is 720, 450, the point where the run's view shows the
    // objective.
    EXPECT_EQ(Game::PlayableScreenRect(), (Engine::Rect2{0, 0, 1440, 900}));
}

// The menu world takes no input: its still transparent side bar must not catch clicks meant for
// the menu's own dialogs, which lie over the same place.
TEST(GameScene, TheMenuWorldsInterfaceCatchesNoPointerUntilTheRunStarts) {
    MatchHarness match;
    GameScene* scene = match.Scene();
    ASSERT_NE(scene->side_bar, nullptr);
    const Engine::Rect2 r = scene->side_bar->GetGlobalRect();
    const Engine::Vector2 centre = r.position + r.size * 0.5f;
    Engine::Gui& gui = Engine::Gui::Of(match.Tree());
    // The pointer finds the innermost control, perhaps a button inside the bar, so the search
    // climbs through the parents. If nothing is hit the loop does not run and the answer is false.
    const auto inSideBar = [&](Engine::Control* c) {
        for (; c; c = c->GetParentControl())
            if (c == scene->side_bar) return true;
        return false;
    };
    EXPECT_FALSE(inSideBar(gui.ControlAt(centre)));
    // The same point is asked again after the start. StartRun skips the animation, so the bar must
    // take the pointer without a further frame.
    match.StartRun();
    EXPECT_TRUE(inSideBar(gui.ControlAt(centre)));
}

// The relic bar is part of the interface: its icons stay at the top left of the play area
// whatever the camera does, and the pointer finds them there.
TEST(GameScene, TheRelicBarSitsOnTheInterfaceAtTheTopLeftOfThePlayArea) {
    MatchHarness match;
    match.StartRun();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene->relic_manager, nullptr);
    ASSERT_TRUE(scene->relic_manager->AddRelic("cog_wheel"));
    // A few frames let the interface place the new icon before its rectangle is read.
    match.Step(3);
    Relic* relic = scene->relic_manager->GetRelicByKey("cog_wheel");
    ASSERT_NE(relic, nullptr);
    bool onInterface = false;
    // Climbs by Node and not by Control, because the canvas layer it looks for is not a control
    // and GetParentControl could not reach it.
    for (Engine::Node* n = relic; n; n = n->GetParent())
        if (n == scene->ui_canvas_layer) onInterface = true;
    EXPECT_TRUE(onInterface);
    const Engine::Rect2 r = relic->GetGlobalRect();
    const Engine::Rect2 screen = Game::ScreenRect();
    EXPECT_GE(r.position.x, 0.0f);
    EXPECT_GE(r.position.y, 0.0f);
    // The icon's right edge must end where the side bar begins, otherwise the bar would cover it.
    EXPECT_LE(r.position.x + r.size.x, screen.size.x - InGameSideBarUI::Width);
    EXPECT_LE(r.position.y + r.size.y, screen.size.y / 2);
    Engine::Gui& gui = Engine::Gui::Of(match.Tree());
    // The hit may be a child of the relic, such as its picture, so the parents are searched here
    // too.
    Engine::Control* hit = gui.ControlAt(r.position + r.size * 0.5f);
    bool onRelic = false;
    for (Engine::Control* c = hit; c; c = c->GetParentControl())
        if (c == relic) onRelic = true;
    EXPECT_TRUE(onRelic);
}

TEST(GameScene, TheStartAnimationMovesTheViewInAndTheFirstChestStartsTheRun) {
    MatchHarness::Options options;
    options.difficulty = Global::Difficulty::Normal;
    MatchHarness match(options);
    GameScene* scene = match.Scene();
    int requested = 0, started = 0;
    // Both listeners are connected before StartGame, since StartRequested is expected to have
    // fired by the time that call returns.
    scene->StartRequested.Connect([&] { ++requested; });
    scene->GameStarted.Connect([&] { ++started; });

    Game::StartGame(true);
    EXPECT_EQ(requested, 1);
    EXPECT_TRUE(scene->waiting_for_first_buy);
    // Runs slightly past the end, so the animation's last step has landed and the exact
    // comparisons below hold.
    match.RunFor(GameScene::StartAnimationSeconds + 0.05);
    EXPECT_EQ(scene->camera->GetOffset(), GameScene::c_CameraOffset);
    EXPECT_EQ(scene->camera->GetZoom(), (Engine::Vector2{1, 1})) << "the base platform suggests zoom 1";
    EXPECT_NEAR(scene->train_chugging_sfx->GetVolumeDb(), scene->end_sfx_sound, 1e-4);
    EXPECT_EQ(scene->side_bar->GetModulate().a, 1.0f);
    // Waiting for the first chest: no director, no run, the clock stands.
    EXPECT_EQ(scene->GetDirector(), nullptr);
    EXPECT_FALSE(scene->started);
    EXPECT_EQ(started, 0);

    int spawns = 0;
    // Emits the side bar's signal directly in place of a press on the chest button. The amount
    // does not matter here, so a default number is passed.
    scene->side_bar->ChestPurchased.Emit(LargeNumber());
    ASSERT_NE(scene->GetDirector(), nullptr);
    // The director exists as soon as the signal returns, while its first event waits for the
    // frame's end. That gap lets a listener connected here still hear the first spawn.
    scene->GetDirector()->SpawnTimeout.Connect([&] { ++spawns; });
    EXPECT_EQ(spawns, 0) << "the first spawn event comes at the frame's end";
    match.Step();
    EXPECT_EQ(spawns, 1);
    EXPECT_TRUE(scene->started);
    EXPECT_FALSE(scene->waiting_for_first_buy);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(scene->stats.GameDifficulty, Global::Difficulty::Normal);
    // A second chest is no second start.
    scene->side_bar->ChestPurchased.Emit(LargeNumber());
    match.Step();
    EXPECT_EQ(started, 1);
    // The survival check repeats every game minute; the miner tutorial comes once at two.
    EXPECT_FALSE(scene->check_hour_timer->is_stopped());
    EXPECT_EQ(scene->check_hour_timer->wait_time, 60.0);
    EXPECT_FALSE(scene->check_hour_timer->one_shot);
    EXPECT_EQ(scene->miner_check_timer->wait_time, 120.0);
    EXPECT_TRUE(scene->miner_check_timer->one_shot);
}

TEST(GameScene, WithoutTheAnimationTheRunsViewComesAtOnce) {
    MatchHarness match;
    // The values are checked with no step after the start, so anything left to an animation or a
    // later frame would fail.
    match.StartRun();
    GameScene* scene = match.Scene();
    EXPECT_EQ(scene->camera->GetOffset(), GameScene::c_CameraOffset);
    EXPECT_EQ(scene->camera->GetZoom(), (Engine::Vector2{1, 1}));
    EXPECT_NEAR(scene->train_chugging_sfx->GetVolumeDb(), scene->end_sfx_sound, 1e-4);
    EXPECT_EQ(scene->timer_label->GetModulate().a, 1.0f);
    // World is screen in the run's view.
    EXPECT_EQ(scene->camera->WorldToScreen(scene->objective->GetGlobalPosition()), (Engine::Vector2{720, 450}));
}

TEST(GameScene, StartSettingsFollowTheBoonsAndTheDifficulty) {
    BoonLevels boons;
    struct Case {
        int longGame;
        double maxSpeed;
        const char* tooltip;
    };
    // The top speed is 3 plus the boon's level, and the tooltip key follows it. The level is set
    // before the world is built and started, because the start is what turns it into a setting.
    for (const Case& c : {Case{0, 3.0, "UI_UIBUTTONS_3XSPEED"}, Case{1, 4.0, "UI_UIBUTTONS_4XSPEED"}, Case{2, 5.0, "UI_UIBUTTONS_5XSPEED"}}) {
        BoonDb::Get<LongGameBoon>().Level = c.longGame;
        MatchHarness match;
        match.StartRun();
        EXPECT_EQ(match.Scene()->max_speed, c.maxSpeed);
        // The speed button's two tooltip entries must both change; updating one would leave the
        // old speed shown in the other.
        EXPECT_EQ(match.Scene()->UIButtonsTooltips[GameScene::TooltipSpeed3xIndex][0], c.tooltip);
        EXPECT_EQ(match.Scene()->UIButtonsTooltips[GameScene::TooltipSpeed3xIndex][1], c.tooltip);
    }
    BoonDb::Get<LongGameBoon>().Level = 0;
    // The expectation is written as a cut from the default: nothing at level 0, 1800 seconds at
    // level 5. It therefore holds for any default cooldown, and the log check below is the one
    // that needs 3600.
    for (const auto& [level, cooldown] : {std::pair{0, 3600.0}, std::pair{5, 1800.0}}) {
        BoonDb::Get<EarlyInBoon>().Level = level;
        MatchHarness match;
        match.StartRun();
        EXPECT_EQ(GameVars::AllInCooldownRemainingSeconds, GameVars::DefaultAllInStartingCooldownSeconds - (3600.0 - cooldown));
#ifndef CLATTERMOOR_DEVELOPER_BUILD
        if (level == 0) {
            EXPECT_EQ(match.Log().Count("All-In cooldown: 3600.00 seconds"), 1);
        }
#endif
    }
}

TEST(GameScene, InsaneBanishesTheGoldKindsAndHalvesTheSuperBossSpacing) {
    // Halving rounds up: 12 becomes 6, while 5 gives 2.5 and becomes 3.
    for (const auto& [spacing, halved] : {std::pair{12, 6}, std::pair{5, 3}}) {
        MatchHarness::Options options;
        options.difficulty = Global::Difficulty::Insane;
        options.game_vars = {{"SuperBossEveryBossSpawns", Engine::Variant(std::int64_t{spacing})}};
        MatchHarness match(options);
        // Read before the start, because the start is what adds the difficulty's 5. Read
        // afterwards, the comparison would demand another 5 on top.
        const LargeNumber gemBonus = GameVars::BonusGemValue;
        match.StartRun();
        EXPECT_EQ(TrainDb::BanishedCarriages, TrainDb::GetGoldGeneratingCarriageKeys());
        EXPECT_TRUE(GameVars::BonusGemValue.is_equal_to(gemBonus.add(LargeNumber::from_int(5))));
        EXPECT_EQ(GameVars::SuperBossEveryBossSpawns, halved);
        EXPECT_EQ(match.Scene()->stats.GameDifficulty, Global::Difficulty::Insane);
        EXPECT_EQ(GameVars::DifficultyLevel, Global::Difficulty::Insane);
    }
    // Another difficulty banishes nothing, and a new world forgets the banishes.
    MatchHarness match;
    // The banished list is static and still held the gold kinds when the last Insane match ended,
    // so an empty list here shows that building a world clears it.
    EXPECT_TRUE(TrainDb::BanishedCarriages.empty());
    match.StartRun();
    EXPECT_TRUE(TrainDb::BanishedCarriages.empty());
}

TEST(GameScene, TheRightHandRelicStartsWithAPickedStarFourCarriage) {
    // Nothing first: a kind once seen stays seen in the profile.
    for (const bool anything : {false, true}) {
        SCOPED_TRACE(anything ? "a kind to pick" : "nothing to pick");
        MatchHarness match;
        // The profile has seen one kind: the picker's only answer. A fresh profile has none.
        std::string key;
        // Takes the first row that is unlocked and not merge-only; once `key` is set, the later
        // rows are passed over.
        for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
            if (key.empty() && Global::Meta().IsUnlocked(UnlockableType::Carriage, row.Key) && !TrainDb::IsCarriageMergeOnly(row.Key))
                key = row.Key;
        ASSERT_FALSE(key.empty());
        if (anything) Global::Meta().SetHighestLevelOfCarriage(key, 1);
        GameScene* scene = match.Scene();
        // The relic is added in the menu world because the start is what uses it. The free roll it
        // brings stands at 1 before the start and is spent afterwards.
        ASSERT_TRUE(scene->relic_manager->AddRelic("right_hand"));
        ASSERT_TRUE(GameVars::FreeRolls.is_equal_to(LargeNumber::from_int(1)));
        match.StartRun();
        EXPECT_TRUE(GameVars::FreeRolls.is_equal_to(LargeNumber::zero()));
        // The picker stands over the match, without Cancel and without the level line.
        SelectCarriageDialog* picker = nullptr;
        // A closed dialog stays among the children until it is really deleted, so those queued for
        // deletion are left out.
        for (Engine::Node* child : Game::Instance()->MainCanvas->GetChildren())
            if (auto* open = dynamic_cast<SelectCarriageDialog*>(child); open && !open->IsQueuedForDeletion()) picker = open;
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(Game::IsDialogOpen);
        EXPECT_FALSE(picker->ShowLevelInfo);
        EXPECT_FALSE(picker->GetCanCancel());
        if (anything) {
            ASSERT_NE(picker->FindKindButton(key), nullptr);
            // Emitting Pressed takes the same path as a click on the kind's button, without
            // depending on where the dialog has placed it.
            picker->FindKindButton(key)->Pressed.Emit();
        } else {
            // Nothing on offer: Cancel is there all the same, and the run begins without a carriage.
            EXPECT_TRUE(picker->GetKindKeys().empty());
            EXPECT_TRUE(picker->CancelButton->IsVisible());
            picker->Cancel();
        }
        EXPECT_FALSE(Game::IsDialogOpen);
        EXPECT_FALSE(scene->side_bar->_FirstTimeFlag) << "the first chest press keeps 1x speed";
        match.Step();
        EXPECT_TRUE(scene->started) << "the run starts without a chest";
        Train* train = scene->GetTrain();
        EXPECT_EQ(train->CarriageCount(), anything ? 1 : 0);
        if (anything) {
            EXPECT_EQ(train->MaxStarLevel(), 4);
            EXPECT_EQ(dynamic_cast<TrainCarriage*>(train->GetChildren().back())->Key, key);
        }
    }
}

TEST(GameScene, ContinuingWithoutARunSaveStartsANewRun) {
    MatchHarness match;
    GameScene* scene = match.Scene();
    // The first argument leaves out the animation, the second asks to continue. A fresh harness
    // has no run save, so the call must fall back to an ordinary start that waits for its chest.
    Game::StartGame(false, true);
    match.Step();
    // The world on show is kept. Replacing it is for a continue that has a save to read.
    EXPECT_EQ(match.Scene(), scene);
    EXPECT_TRUE(scene->waiting_for_first_buy);
    EXPECT_FALSE(scene->started);
}

// A run saved with the blocks written so far continues in a fresh world: started, paused, on
// the saved clock, without a second start or a second helping of the start boons.
TEST(GameScene, AContinuedRunStartsPausedOnTheSavedClock) {
    BoonLevels boons;
    // A boon that adds to the gem value at the start makes a second start visible: the bonus would
    // be larger than the one saved.
    BoonDb::GetBoon("start_gem_value")->Level = 2;
    MatchHarness match;
    match.StartRun();
    match.BuyFirstChest();
    ASSERT_TRUE(match.Scene()->started);
    const LargeNumber gemBonus = GameVars::BonusGemValue;
    // 754 seconds is 12 minutes 34. The clock is set by hand just before the save and cleared
    // after the return to the menu, so finding 754 again can only be the save's doing.
    GameVars::ElapsedTimeSeconds = 754.0;
    const std::int64_t session = Global::SessionId;
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    Game::SwitchToMainMenu();
    match.Step(3);
    GameVars::ElapsedTimeSeconds = 0.0;

    // Lowers the threshold so that a start would leave its trace line. At a higher level the count
    // of 0 further down would prove nothing.
    Log::LogLevel = Log::Level::Trace;
    // Drops the lines of the first start, which would otherwise be counted against the continued
    // run.
    match.Log().Clear();
    // Continuing replaces the world, so a raw pointer to the menu's scene would dangle. The weak
    // reference can still be asked whether the scene is gone.
    const Engine::WeakRef<GameScene> menu(match.Scene());
    ASSERT_EQ(match.ContinueRun(), MatchHarness::ContinueResult::Run);
    GameScene* scene = match.Scene();
    EXPECT_FALSE(menu.IsValid()) << "a fresh world";
    EXPECT_TRUE(scene->started);
    EXPECT_FALSE(scene->waiting_for_first_buy);
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_NE(scene->GetDirector(), nullptr);
    EXPECT_EQ(GameVars::ElapsedTimeSeconds, 754.0);
    EXPECT_EQ(scene->timer_label->GetText(), NumberFormat::FormatTimestamp(754.0));
    EXPECT_TRUE(GameVars::BonusGemValue.is_equal_to(gemBonus)) << "no boon twice";
    EXPECT_EQ(match.Log().Count("_CheckReady()"), 0) << "a loaded run does not start again";
    EXPECT_EQ(Global::SessionId, session) << "the session comes from the save";
    EXPECT_EQ(scene->camera->GetOffset(), GameScene::c_CameraOffset);
}

// A block that reads as damaged: the backup continues in a fresh world; when that fails too,
// the menu comes; nothing is saved meanwhile, nor by the close that follows.
TEST(GameScene, AFailedContinueTriesTheBackupOnceThenTheMenu) {
    // One failure spoils the main save and leaves its backup readable; two spoil both, since each
    // attempt to read uses up one.
    for (const int failures : {1, 2}) {
        SCOPED_TRACE(failures == 1 ? "the backup loads" : "the backup is damaged too");
        MatchHarness match;
        // Stays 0 while the saves are made and is set just before the continue, so the preparation
        // meets no damage.
        int failuresLeft = 0;
        // Puts a one-byte block in place of the relics'. The reader takes its byte before it
        // decides to fail, so a successful read leaves the stream exactly at the end of what the
        // writer wrote.
        GameSaveFileSerializer::SetBlock(
            GameSaveFileSerializer::Block::Relics,
            [](Engine::BinaryWriter& w) {
                w.WriteU8(7);
                return Engine::ErrorCode::Ok;
            },
            [&failuresLeft](Engine::BinaryReader& r, std::uint16_t) {
                r.ReadU8();
                if (failuresLeft > 0) {
                    --failuresLeft;
                    return Engine::ErrorCode::InvalidData;
                }
                return Engine::ErrorCode::Ok;
            });
        match.StartRun();
        match.BuyFirstChest();
        ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
        ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok); // the second write keeps the first as backup
        ASSERT_TRUE(GameSaveFile::BackupExists());
        Game::SwitchToMainMenu();
        match.Step(3);

        int saves = 0;
        Engine::Object listener;
        // Connected after the two saves of the preparation, so the counter starts at 0 and hears
        // only what the continue and the close bring about.
        GameSaveFile::BeforeSave().Connect(&listener, [&] { ++saves; });
        failuresLeft = failures;
        const auto result = match.ContinueRun();
        if (failures == 1) {
            EXPECT_EQ(result, MatchHarness::ContinueResult::Run);
            EXPECT_TRUE(match.Scene()->started);
            EXPECT_EQ(match.Log().Count("continuing from its backup"), 1);
        } else {
            EXPECT_EQ(result, MatchHarness::ContinueResult::Menu);
            EXPECT_FALSE(match.Scene()->started);
            EXPECT_EQ(match.Log().Count("back to the main menu"), 1);
            // Closing the window is a moment at which a run could be saved. After a failed
            // continue that would overwrite the player's files, so the counter must still be 0.
            Game::Instance()->OnCloseRequest();
        }
        EXPECT_EQ(saves, 0);
    }
}

TEST(GameScene, SpawnPointsAreUniformAlongTheSpawnLineAtOneDrawEach) {
    MatchHarness match;
    GameScene* scene = match.Scene();
    const auto& curve = scene->spawner->GetCurve();
    const float length = curve->GetBakedLength();
    EXPECT_NEAR(length, 4020.0f, 1.0f);
    // Two generators start from one seed, and the mirror draws once for each point. Equal states
    // at the end mean that GenerateSpawnPoint drew exactly once per call; an extra or missing draw
    // would shift every later random result of a seeded run.
    Rand::Init(12345);
    Engine::RandomGenerator mirror(12345);
    int quarters[4] = {};
    constexpr int Count = 10000;
    for (int i = 0; i < Count; ++i) {
        const Engine::Vector2 point = scene->GenerateSpawnPoint();
        // Offsets are measured in the line's own space, so the global spawn point is converted
        // first.
        const float along = curve->GetClosestOffset(scene->spawner->ToLocal(point));
        // Sorts the point into a quarter of the line: on a length of 4020, an offset of 3015 gives
        // 3. A point at the very end gives 4, and the clamp puts it into the last quarter instead
        // of past the array.
        ++quarters[std::clamp(static_cast<int>(along / length * 4.0f), 0, 3)];
        mirror.Randf();
    }
    // With 10000 points the share of a quarter varies by about 0.004, so 0.02 is generous, while a
    // bias towards one part of the line would still show. The fixed seed makes the result
    // repeatable.
    for (const int q : quarters) EXPECT_NEAR(q / double(Count), 0.25, 0.02);
    EXPECT_EQ(Rand::GetState(), mirror.GetState()) << "one draw per spawn point";
}

TEST(GameScene, TheTrainsHandlersDriveTheInformationAndTheSwapPreview) {
    MatchHarness match;
    match.StartRun();
    match.BuyFirstChest();
    GameScene* scene = match.Scene();
    Train* train = scene->GetTrain();
    // Two different kinds, so they do not merge and the train really has two carriages to swap.
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("sniper")));
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("cannon")));
    // Part 0 is the engine; the two carriages stand behind it.
    ASSERT_EQ(train->Count(), 3);
    TrainCarriage* a = train->Carriages[1];
    TrainCarriage* b = train->Carriages[2];

    // Focus and selection are first emitted by hand, which tests the scene's handlers alone. The
    // clicks further down go through the train's own swap logic.
    train->CarriageFocused.Emit(a);
    EXPECT_EQ(scene->carriage_info->GetCarriage(), a);
    EXPECT_TRUE(scene->carriage_info->IsVisible());
    train->CarriageSelected.Emit(a);
    EXPECT_EQ(scene->GetHovering(), a);
    EXPECT_EQ(scene->mode_label->GetText(), "UI_PAUSE");
    EXPECT_FALSE(scene->swap_preview_container->IsVisible());
    // Swap mode: the preview shows the first carriage on the left, the focused one right.
    // Marking a carriage for a swap (while paused) is what the train reports as selected.
    Game::PauseGame();
    a->Click();
    ASSERT_TRUE(train->IsInSwapMode());
    EXPECT_EQ(scene->mode_label->GetText(), "UI_SWAP_MODE");
    EXPECT_TRUE(scene->swap_preview_container->IsVisible());
    EXPECT_EQ(scene->swap_preview_left->GetTexture(), a->TopTexture());
    EXPECT_EQ(scene->GetSwapLeftCarriage(), a);
    train->CarriageFocused.Emit(b);
    EXPECT_EQ(scene->swap_preview_right->GetTexture(), b->TopTexture());
    train->CarriageFocused.Emit(a);
    EXPECT_EQ(scene->swap_preview_right->GetTexture(), nullptr) << "the carriage the swap started from";
    // Clicking the second carriage swaps the two: the train reports (b, a), and the focus
    // goes to the carriage that moved into b's place.
    b->Click();
    EXPECT_FALSE(train->IsInSwapMode());
    EXPECT_EQ(scene->GetHovering(), nullptr);
    EXPECT_FALSE(scene->swap_preview_container->IsVisible());
    EXPECT_EQ(train->GetFocusedCarriage(), a);
    // The focus that follows the swap shows the moved carriage's information again.
    EXPECT_EQ(scene->carriage_info->GetCarriage(), a);
    // Emitted with no swap under way: the label simply goes back to the pause text. This is also
    // the single source of the cancel sound counted at the end.
    train->CarriageSwapCanceled.Emit();
    EXPECT_EQ(scene->mode_label->GetText(), "UI_PAUSE");
    train->CarriageUpgraded.Emit(b);
    EXPECT_EQ(scene->stats.CarriagesUpgraded, 1);
    // The carriage was created without a level and has one star, so the highest level recorded is
    // 1.
    EXPECT_EQ(scene->stats.HighestStarLevel, 1);
    const auto& sounds = match.Sounds();
    // A lower bound, because focus, selection and swap may each add this sound, while the cancel
    // sound has one cause and is counted exactly.
    EXPECT_GE(std::count(sounds.begin(), sounds.end(), std::string(Sounds::MenuChangeOption)), 3);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::string(Sounds::MenuCancelOption)), 1);
}

TEST(GameScene, ALongTrainShowsTheEnemyBonusTutorialOnce) {
    MatchHarness match;
    match.StartRun();
    match.BuyFirstChest();
    int shown = 0;
    auto& links = MetaData::Links();
    // The hook is shared by the whole process, so the old one is kept and put back at the end. The
    // replacement refers to a local counter and must not outlive this test.
    const auto kept = links.ShowTutorial;
    // Adds 1 for the one key looked for and 0 for every other tutorial, so unrelated tutorials do
    // not disturb the count.
    links.ShowTutorial = [&](const std::string& key) { shown += key == "TUTORIAL_ENEMY_BONUS"; };
    Train* train = match.Scene()->GetTrain();
    // Eight kinds that never merge with each other bring the train to nine parts.
    for (const char* key : {"cannon", "machine_gun", "shotgun", "bazooka", "boomerang", "grenade", "freezing", "mine_layer"})
        ASSERT_TRUE(train->Add(TrainDb::CreateCarriage(key)));
    // The engine counts as a part: 1 + 8 = 9.
    ASSERT_EQ(train->Count(), 9);
    EXPECT_EQ(shown, 0);
    // Ten parts do not show the tutorial yet. The next Add shows it, and the one after that stays
    // quiet because the scene has set its flag.
    train->Add(TrainDb::CreateCarriage("sniper"));
    EXPECT_EQ(train->Count(), 10);
    EXPECT_EQ(shown, 0);
    train->Add(TrainDb::CreateCarriage("sniper"));
    EXPECT_EQ(shown, 1);
    train->Add(TrainDb::CreateCarriage("sniper"));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(match.Scene()->show_carriage_length_tutorial_flag);
    links.ShowTutorial = kept;
}

TEST(GameScene, TheMapDropsItsStartDecorTenGameSecondsIntoTheRunEvenWhilePaused) {
    MatchHarness match;
    match.StartRun();
    match.BuyFirstChest();
    Engine::Node* map = match.Scene()->tile_map;
    ASSERT_NE(map, nullptr);
    match.RunFor(9.8);
    EXPECT_TRUE(map->HasNode("WelcomeSign"));
    Game::PauseGame();
    // 9.8 + 0.4 = 10.2 seconds, so the tenth second falls inside the pause. A timer that stopped
    // with the game would leave the sign standing.
    match.RunFor(0.4);
    EXPECT_FALSE(map->HasNode("WelcomeSign"));
    EXPECT_FALSE(map->HasNode("DeleteAfter"));
    // The cleanup must take the decoration and nothing the run needs; without its track the train
    // would have nothing to drive on.
    EXPECT_TRUE(map->HasNode("Track"));
    Game::UnpauseGame();
}

TEST(GameScene, TwoRunsOfOneSeedReachTheFirstChestWithOneRandomState) {
    std::uint64_t states[2] = {};
    for (std::uint64_t& state : states) {
        MatchHarness::Options options;
        options.seed = 4242;
        MatchHarness match(options);
        match.StartRun();
        // Frames pass between start and chest so that anything drawing from the seeded generator a
        // varying number of times would make the two states differ.
        match.Step(20);
        match.BuyFirstChest();
        // Read while the match still lives, before the end of the loop body tears the world down.
        state = Rand::GetState();
        EXPECT_EQ(Rand::GetSeed(), 4242u) << "the new run's reseed keeps the fixed seed";
    }
    EXPECT_EQ(states[0], states[1]);
}

TEST(GameScene, LeavingTheTreeFreesTheDirectorAndClearsTheInstance) {
    MatchHarness match;
    match.StartRun();
    match.BuyFirstChest();
    // Scene and director are both deleted by the switch, so they are watched through weak
    // references. Checking that the director's is valid first keeps the later result from being
    // true of a reference that was empty from the start.
    const Engine::WeakRef<GameScene> scene(match.Scene());
    Engine::WeakRef<Engine::Node> director(scene.Get()->GetDirector());
    ASSERT_TRUE(director.IsValid());
    Game::SwitchToMainMenu();
    // The old world is not gone at the moment of the call; a few frames let the queued deletions
    // happen and the new menu world appear.
    match.Step(3);
    EXPECT_FALSE(director.IsValid());
    ASSERT_NE(match.Scene(), nullptr);
    EXPECT_FALSE(scene.IsValid());
    EXPECT_EQ(GameScene::Instance(), match.Scene());
    EXPECT_FALSE(match.Scene()->started);
}

TEST(GameScene, NoSceneIsTheInstanceOnceTheWorldIsGone) {
    {
        MatchHarness match;
        match.StartRun();
        ASSERT_NE(match.Scene(), nullptr);
        EXPECT_EQ(GameScene::Instance(), match.Scene());
    }
    EXPECT_EQ(GameScene::Instance(), nullptr);
    // These static questions can be asked when no scene exists, so they must answer false without
    // going through the instance, even when the argument is true.
    EXPECT_FALSE(GameScene::IsPerformanceModeLight(true));
    EXPECT_FALSE(GameScene::DamageNumbersCanShow());
}

// Run under the sanitizer build, this shows that a world leaves nothing behind.
TEST(GameScene, ThreeWorldsInARow) {
    // One harness carries all three worlds, so anything static that a world leaves behind meets
    // the next one. Each pass has to buy its chest again, as the new world starts out unstarted.
    MatchHarness match;
    for (int i = 0; i < 3; ++i) {
        match.StartRun();
        match.BuyFirstChest();
        match.RunFor(1.0);
        EXPECT_TRUE(match.Scene()->started);
        Game::SwitchToMainMenu();
        match.Step(3);
    }
    EXPECT_FALSE(match.Scene()->started);
}

TEST(GameScene, AMapWithoutItsTrackIsNamedAndTheRunNeverStarts) {
    MatchHarness::Options options;
    options.map = "Tests/Maps/NoTrack";
    MatchHarness match(options);
    // The message comes while the world is being built, before any start is asked for, and names
    // the map, the child and its expected kind so that a layout can be corrected from the log.
    EXPECT_EQ(match.Log().Count("Map 'NoTrack' has no child 'Track' (a path)"), 1);
    // Start and purchase are still attempted: with an incomplete map both must pass without
    // effect, leaving no director and no started run.
    match.StartRun();
    match.BuyFirstChest();
    EXPECT_FALSE(match.Scene()->started);
    EXPECT_EQ(match.Scene()->GetDirector(), nullptr);
    // Nothing is checked after these frames; getting through them shows that the world can be
    // updated without a track.
    match.Step(10);
}

TEST(GameScene, AMapThatCannotBeMadeIsLogged) {
    MatchHarness::Options options;
    // No layout is registered under this path. Unlike the map without a track, there is no map
    // node at all, and the scene must still take a start and a purchase without beginning a run.
    options.map = "Tests/Maps/NoSuchMap";
    MatchHarness match(options);
    EXPECT_EQ(match.Log().Count("Failed to load map: Tests/Maps/NoSuchMap"), 1);
    match.StartRun();
    match.BuyFirstChest();
    EXPECT_FALSE(match.Scene()->started);
}
