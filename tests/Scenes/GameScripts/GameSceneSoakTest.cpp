// The long run: sixty game minutes at speed 15 on one seed, test guns on the train, a chest
// bought whenever the gold allows and the objective immune. The run must get through (the
// sanitizer build reports anything it sees) and, after the first ten minutes and once the field
// has filled up, the process must not keep growing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Game/InGameSideBarUI.h"

#if defined(__SANITIZE_ADDRESS__)
#define CLATTERMOOR_SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLATTERMOOR_SOAK_UNDER_ASAN 1
#endif
#endif

namespace {

// The resident set of this process, in bytes (0 when it cannot be read).
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Growth allowed on a full field to the end: the allocator's own slack, well below what a leak
// of a few hundred bytes a frame (at least 5,000 frames are left) or of every kill would add.
constexpr double AllowedGrowthBytes = 2.0 * 1024 * 1024;

TEST(GameSceneSoak, SixtyGameMinutesAtSpeedFifteenRunThroughAndTheProcessStopsGrowingOnceTheFieldIsFull) {
    Cheats::Immunity = true;
    MatchHarness::Options options;
    options.seed = 11;
    MatchHarness match(options);
    NewRollDialog::MakeCarriage = [] { return MatchHarness::MakeTestGun(1); };
    match.StartRun();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->side_bar, nullptr);
    ASSERT_NE(match.AddTestGun(1), nullptr);
    scene->side_bar->_on_roll_button_pressed();
    match.Step();
    ASSERT_TRUE(scene->started);
    match.SetFps(60.0);
    match.SetSpeed(15.0);
    // An hour of log lines would only measure the log.
    Log::Enabled = false;

    std::vector<double> rss;        // at the end of each game minute
    std::vector<std::size_t> field; // creatures on the field then
    std::int64_t most_creatures = 0;
    while (GameVars::ElapsedTimeSeconds < 60 * 60.0) {
        match.Step();
        ASSERT_EQ(match.Scene(), scene) << "the run ended at " << GameVars::ElapsedTimeSeconds << " s";
        const LargeNumber price = GameVars::GoldRequiredToOpenChest;
        if (price.is_greater_than_zero() && GameVars::GoldCount.is_greater_or_equal(price))
            scene->side_bar->_on_roll_button_pressed();
        most_creatures = std::max<std::int64_t>(most_creatures, static_cast<std::int64_t>(scene->creatures.Size()));
        if (GameVars::ElapsedTimeSeconds >= 60.0 * static_cast<double>(rss.size() + 1)) {
            rss.push_back(ResidentBytes());
            field.push_back(scene->creatures.Size());
        }
    }
    Log::Enabled = true;
    NewRollDialog::MakeCarriage = nullptr;
    Cheats::Immunity = false;

    ASSERT_EQ(rss.size(), 60u);
    EXPECT_GT(GameVars::CreaturesKilled, 1000) << "the fight went on all hour";
    EXPECT_GT(most_creatures, 50) << "the field filled up";
    // The creatures' pool grows while the field fills (to its cap, some minutes into the hour);
    // from the later of minute 10 and the minute the field is full, nothing may grow any more.
    // "Full" is within 1 % of the largest field: the train's pushes hold the last few hundred
    // creatures back for minutes, and each brings its own memory while it fills the pool.
    const std::size_t full = *std::max_element(field.begin(), field.end()) * 99 / 100;
    std::size_t from = 9;
    while (from + 1 < field.size() && field[from] < full) ++from;
    ASSERT_LT(from, 50u) << "the field was still filling in the last ten minutes";
    for (std::size_t minute = 0; minute < rss.size(); minute += 5)
        std::printf("minute %2zu: %6.1f MB resident, %zu creatures\n", minute + 1, rss[minute] / (1024.0 * 1024.0), field[minute]);
    const double at_start = rss[from];
    const double highest = *std::max_element(rss.begin() + static_cast<std::ptrdiff_t>(from), rss.end());
    std::printf("growth from minute %zu: %.2f MB\n", from + 1, (highest - at_start) / (1024.0 * 1024.0));
#ifdef CLATTERMOOR_SOAK_UNDER_ASAN
    // The address sanitizer holds freed memory back in its quarantine, so its resident set
    // grows by design; there the run only has to get through without a report.
    std::printf("resident set not compared under the address sanitizer\n");
#else
    ASSERT_GT(at_start, 0.0);
    EXPECT_LE(highest - at_start, AllowedGrowthBytes) << "the process kept growing on a full field";
#endif
}

} // namespace
