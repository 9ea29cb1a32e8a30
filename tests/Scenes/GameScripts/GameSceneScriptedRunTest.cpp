// A scripted run: seeded, fifteen game minutes at triple speed with test guns on the train and
// a chest bought through the side bar whenever the gold allows (each chest's card is a test
// gun), the objective immune.
// Creatures die, gems fly in, gold rises and the train merges; two runs of one seed agree on
// (time, gold, score, kills, carriages) at every 30 s of game time. The second run is a fresh
// process of this program: a second run inside one process starts from the profile the first
// left (tutorials seen, lifetime counts), as a player's next run would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>
#include <tuple>
#include <vector>

#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Game/InGameSideBarUI.h"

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

Script RunScript(std::uint64_t seed) {
    Script script;
    Cheats::Immunity = true;
    MatchHarness::Options options;
    options.seed = seed;
    MatchHarness match(options);
    // Each chest's card is a test gun.
    NewRollDialog::MakeCarriage = [] { return MatchHarness::MakeTestGun(1); };
    match.StartRun();
    GameScene* scene = match.Scene();
    if (!scene || !scene->side_bar) return script;
    match.AddTestGun(1);
    // The first chest, with the run's free roll, as the player presses it.
    scene->side_bar->_on_roll_button_pressed();
    match.Step();
    match.SetSpeed(3.0);
    match.SetFps(60.0);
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
std::vector<std::string> SamplesOfAnotherProcess() {
    std::vector<std::string> lines;
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || self.empty()) return lines;
    const std::string command =
        "'" + self + "' --gtest_also_run_disabled_tests --gtest_filter=GameSceneScriptedRunProbe.DISABLED_Print 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        if (line.rfind("SAMPLE ", 0) != 0) continue;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line.substr(7));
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
    const std::vector<std::string> second = SamplesOfAnotherProcess();
    ASSERT_EQ(second.size(), first.samples.size());
    for (std::size_t i = 0; i < second.size(); ++i) EXPECT_EQ(Line(first.samples[i]), second[i]) << "at sample " << i;
}

TEST(GameSceneScriptedRunProbe, DISABLED_Print) {
    for (const Sample& a : RunScript(7).samples) std::printf("SAMPLE %s\n", Line(a).c_str());
}

} // namespace
