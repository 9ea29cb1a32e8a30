// Scripted runs: seeded, at triple speed with test guns on the train and a chest bought through
// the side bar whenever the gold allows (each chest's card is a test gun), the objective immune.
// Fifteen minutes: creatures die, gems fly in, gold rises and the train merges; two runs of one
// seed agree on (time, gold, score, kills, carriages) at every 30 s of game time. The second run
// is a fresh process of this program: a second run inside one process starts from the profile
// the first left (tutorials seen, lifetime counts), as a player's next run would.
// A whole run in four stages: twelve minutes of waves and bosses, a save once the last boss has
// fallen, the continue into a fresh world holding the same run, three more minutes and then the
// guns and the immunity gone until the objective falls, the run recorded and the menu back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>
#include <tuple>
#include <vector>

#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/GameOverDialog.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Engine/Files/FilePaths.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {

struct Sample {
    double time;
    std::string gold, score;
    std::int64_t kills;
    int carriages;
    bool operator==(const Sample&) const = default;
};

struct Script {
    std::vector<Sample> samples;
    int chests = 0;
    std::int64_t highest_star = 1;
};

// A run with a test gun on the train and a test gun in every chest, started with the first
// chest as the player presses it (the run's free roll), then at 3x and 60 frames a second.
GameScene* StartTestGunRun(MatchHarness& match) {
    NewRollDialog::MakeCarriage = [] { return MatchHarness::MakeTestGun(1); };
    match.StartRun();
    GameScene* scene = match.Scene();
    if (!scene || !scene->side_bar) return nullptr;
    match.AddTestGun(1);
    scene->side_bar->_on_roll_button_pressed();
    match.Step();
    match.SetSpeed(3.0);
    match.SetFps(60.0);
    return scene;
}

Script RunScript(std::uint64_t seed) {
    Script script;
    Cheats::Immunity = true;
    MatchHarness::Options options;
    options.seed = seed;
    MatchHarness match(options);
    GameScene* scene = StartTestGunRun(match);
    if (!scene) return script;
    double next_sample = 30.0;
    while (GameVars::ElapsedTimeSeconds < 15 * 60.0) {
        match.Step();
        // A chest whenever the gold allows, through the side bar's chest button.
        const LargeNumber price = GameVars::GoldRequiredToOpenChest;
        if (price.is_greater_than_zero() && GameVars::GoldCount.is_greater_or_equal(price)) {
            const LargeNumber opened = GameVars::ChestsOpened;
            scene->side_bar->_on_roll_button_pressed();
            if (GameVars::ChestsOpened.is_greater_than(opened)) ++script.chests;
        }
        if (GameVars::ElapsedTimeSeconds >= next_sample) {
            next_sample += 30.0;
            const Train* train = scene->GetTrain();
            script.samples.push_back({GameVars::ElapsedTimeSeconds, GameVars::GoldCount.to_string(), GameVars::GetScore().to_string(),
                                      GameVars::CreaturesKilled, train ? train->CarriageCount() : 0});
            if (train)
                for (const TrainCarriage* c : train->Carriages) script.highest_star = std::max(script.highest_star, c->StarLevel);
        }
    }
    Cheats::Immunity = false;
    NewRollDialog::MakeCarriage = nullptr;
    return script;
}

std::string Line(const Sample& a) {
    char text[256];
    std::snprintf(text, sizeof text, "%.6f %s %s %lld %d", a.time, a.gold.c_str(), a.score.c_str(), static_cast<long long>(a.kills),
                  a.carriages);
    return text;
}

// The samples of the same script run by a second process of this test program (a fresh
// process: a run in this one would start from what the first left behind in the profile).
std::vector<std::string> LinesOfAnotherProcess(const std::string& probe, const std::string& prefix) {
    std::vector<std::string> lines;
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || self.empty()) return lines;
    const std::string command =
        "'" + self + "' --gtest_also_run_disabled_tests --gtest_filter=GameSceneScriptedRunProbe." + probe + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        if (line.rfind(prefix, 0) != 0) continue;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line.substr(prefix.size()));
    }
    pclose(pipe);
    return lines;
}

TEST(GameSceneScriptedRun, FifteenMinutesAtTripleSpeedAreTheSameForTheSameSeed) {
    const Script first = RunScript(7);
    ASSERT_EQ(first.samples.size(), 30u);
    EXPECT_GT(first.samples.back().kills, 100) << "creatures die";
    EXPECT_GT(first.chests, 2) << "gold rises to buy chests";
    EXPECT_GT(first.highest_star, 1) << "the train merges";
    EXPECT_TRUE(LargeNumber::from_string(first.samples.back().score).is_greater_than(LargeNumber::from_string(first.samples.front().score)));
    const std::vector<std::string> second = LinesOfAnotherProcess("DISABLED_Print", "SAMPLE ");
    ASSERT_EQ(second.size(), first.samples.size());
    for (std::size_t i = 0; i < second.size(); ++i) EXPECT_EQ(Line(first.samples[i]), second[i]) << "at sample " << i;
}

// A chest through the side bar's button whenever the gold allows; whether one was bought.
bool BuyChestIfAffordable(GameScene* scene) {
    const LargeNumber price = GameVars::GoldRequiredToOpenChest;
    if (!price.is_greater_than_zero() || !GameVars::GoldCount.is_greater_or_equal(price)) return false;
    const LargeNumber opened = GameVars::ChestsOpened;
    scene->side_bar->_on_roll_button_pressed();
    return GameVars::ChestsOpened.is_greater_than(opened);
}

struct WholeRun {
    int bosses_killed = 0, chests_on_map = 0, chests_bought = 0;
    std::string gem_value_at_start, gem_value_at_save;
    std::string saved, continued; // digests without ids
    bool continued_paused = false;
    double run_seconds = 0.0;
    bool objective_fell = false, save_erased = false, recorded = false, menu_returned = false;
};

WholeRun PlayWholeRun(std::uint64_t seed) {
    WholeRun run;
    // From a fresh profile, as on a first start: nothing of an earlier run's profile, seen-file
    // or achievements in memory or on disk.
    Global::Meta().Reset();
    for (const char* path : {"user://save", "user://ach.dat", "user://ach.dat.bak"}) {
        std::error_code ignored;
        std::filesystem::remove_all(Engine::FilePaths::Globalize(path), ignored);
    }
    Cheats::Immunity = true;
    MatchHarness::Options options;
    options.seed = seed;
    MatchHarness match(options);
    // 1. The first chest, then twelve minutes at 3x.
    GameScene* scene = StartTestGunRun(match);
    if (!scene) return run;
    run.gem_value_at_start = GameVars::GetCachedTotalGemValue().to_string();
    Engine::Connection bosses = scene->BossKilled.Connect([&run](Creature*) { ++run.bosses_killed; });
    Engine::Connection chests = scene->BossKilled.Connect([&run, scene](Creature*) {
        run.chests_on_map = std::max(run.chests_on_map, static_cast<int>(scene->relic_chests.size()));
    });
    while (GameVars::ElapsedTimeSeconds < 12 * 60.0) {
        match.Step();
        run.chests_bought += BuyChestIfAffordable(scene) ? 1 : 0;
    }
    // 2. Once no boss lives (at most two more minutes), a save and its digest.
    while (scene->HasBoss() && GameVars::ElapsedTimeSeconds < 14 * 60.0) match.Step();
    bosses.Disconnect();
    chests.Disconnect();
    if (GameSaveFile::SaveState() != Engine::ErrorCode::Ok) return run;
    run.saved = match.Digest(false);
    run.gem_value_at_save = GameVars::GetCachedTotalGemValue().to_string();
    // 3. The continue: a fresh world holding the same run, paused.
    if (match.ContinueRun() != MatchHarness::ContinueResult::Run) return run;
    scene = match.Scene();
    run.continued = match.Digest(false);
    run.continued_paused = Game::IsPaused();
    // 4. Three more minutes, then no guns and no immunity until the objective falls.
    Game::UnpauseGame();
    match.SetSpeed(3.0);
    const double resumed = GameVars::ElapsedTimeSeconds;
    while (GameVars::ElapsedTimeSeconds < resumed + 3 * 60.0) {
        match.Step();
        BuyChestIfAffordable(scene);
    }
    Cheats::Immunity = false;
    if (Train* train = scene->GetTrain())
        while (train->CarriageCount() > 0) train->Remove(train->Carriages.back());
    const Engine::WeakRef<GameScene> old(scene);
    for (int frame = 0; frame < 60 * 60 * 10 && !scene->in_game_over_animation; ++frame) match.Step();
    run.objective_fell = scene->in_game_over_animation;
    run.run_seconds = GameVars::ElapsedTimeSeconds;
    run.save_erased = !GameSaveFile::Exists();
    run.recorded = Global::Meta().GetBestTime() >= run.run_seconds && !Global::Meta().HasChanges();
    for (int frame = 0; frame < 600 && !GameOverDialog::Current(); ++frame) match.Step();
    if (GameOverDialog::Current()) match.FinishGameOver(GameOverDialog::GameOverOption::ReturnToMainMenu);
    for (int frame = 0; frame < 10 && old.IsValid(); ++frame) match.Step();
    match.Step(2);
    const GameScene* menu = match.Scene();
    run.menu_returned = !old.IsValid() && menu && !menu->started && !menu->waiting_for_first_buy;
    Cheats::Immunity = false;
    NewRollDialog::MakeCarriage = nullptr;
    return run;
}

TEST(GameSceneScriptedRun, AWholeRunInFourStagesSavesContinuesIntoAFreshWorldAndEndsAtTheObjective) {
    const WholeRun first = PlayWholeRun(7);
    // 1.
    EXPECT_GE(first.bosses_killed, 2) << "two bosses fell";
    EXPECT_GE(first.chests_on_map, 1) << "a boss left a relic chest";
    EXPECT_TRUE(LargeNumber::from_string(first.gem_value_at_save).is_greater_than(LargeNumber::from_string(first.gem_value_at_start)))
        << "the gem value rose";
    EXPECT_GT(first.chests_bought, 2) << "the gold bought chests";
    // 2. and 3.
    ASSERT_FALSE(first.saved.empty());
    EXPECT_EQ(first.continued, first.saved) << "the continued world holds the saved run";
    EXPECT_TRUE(first.continued_paused);
    // 4.
    EXPECT_TRUE(first.objective_fell);
    EXPECT_TRUE(first.save_erased);
    EXPECT_TRUE(first.recorded) << "the profile holds the run's records";
    EXPECT_TRUE(first.menu_returned);
}

// Two whole runs of one seed in one process give the same save, ids aside: the boss queues
// are dealt afresh for each run, with as many numbers drawn in the first run as in any other.
TEST(GameSceneScriptedRun, AWholeRunPlaysTheSameTwiceInOneProcess) {
    const WholeRun first = PlayWholeRun(7);
    const WholeRun second = PlayWholeRun(7);
    ASSERT_FALSE(first.saved.empty());
    EXPECT_EQ(second.saved, first.saved);
}

TEST(GameSceneScriptedRunProbe, DISABLED_Print) {
    for (const Sample& a : RunScript(7).samples) std::printf("SAMPLE %s\n", Line(a).c_str());
}

} // namespace
