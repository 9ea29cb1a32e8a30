/*
 * Checks the record of one run: how kills are sorted into counters, how experience is worked out,
 * and how the record passes through the binary save block and JSON. Experience also depends on the
 * player's level and the count of killed super bosses, which lie outside the record in
 * process-wide state, so the fixture zeroes both around each test and a test sets them before it
 * calculates. Blocks just written by SaveState are read back as version 8, and those of the
 * old-save writer as versions 4 to 7. Whole records are compared through ToJSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameStats.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Global/Relics/CogWheelRelic.h"
#include "Support/HeldRelics.h"
#include "Support/OldRunSaveWriter.h"

namespace {
class GameStatsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Global::Meta().Level = 0;
        GameVars::SuperBossesKilled = 0;
    }
};

// The bytes aren't a plain picture of s: SaveState takes the cog wheel flag from the relic held at
// that moment, so a test must set up its relics before calling this.
std::vector<std::uint8_t> Saved(const GameStats& s) {
    Engine::BinaryWriter w;
    s.SaveState(w);
    return w.GetBuffer();
}
} // namespace

// The creature's type alone doesn't decide. A weak creature with the Alt spawn has its own
// counter, a boss that drops no gem counts as a weak kill, and a Special isn't counted at all,
// which the null counter stands for.
TEST_F(GameStatsTest, KillsCountByKind) {
    struct Case {
        CreatureType type;
        CreatureSpawnType spawn;
        bool dropsGem;
        std::int64_t GameStats::*counter;
    };
    using T = CreatureType;
    using S = CreatureSpawnType;
    const std::vector<Case> cases = {
        {T::Weak, S::Default, true, &GameStats::WeakKills},   {T::Weak, S::Alt, true, &GameStats::AltKills},
        {T::Strong, S::Default, true, &GameStats::StrongKills}, {T::Boss, S::Default, true, &GameStats::BossKills},
        {T::Boss, S::Default, false, &GameStats::WeakKills},  {T::Special, S::Default, true, nullptr},
    };
    for (const Case& k : cases) {
        GameStats s;
        Creature c;
        c.Type = k.type;
        c.SpawnType = k.spawn;
        c.DropsGem = k.dropsGem;
        s.AddKill(c);
        // The total is checked as well, so a kill that also went into a second counter would show.
        EXPECT_EQ(s.TotalKills(), k.counter ? 1 : 0) << static_cast<int>(k.type);
        if (k.counter) {
            EXPECT_EQ(s.*k.counter, 1) << static_cast<int>(k.type);
        }
    }
}

TEST_F(GameStatsTest, ExperienceOfWorkedRuns) {
    struct Case {
        const char* what;
        double time;
        Global::Difficulty difficulty;
        std::int64_t weak, superBosses, level;
        double expected;
    };
    using D = Global::Difficulty;
    // The bases are added first and then multiplied by the factors: (1 + 10.8) * 2 * 1 * 1.5 =
    // 35.4. The beginner bonus comes last, so the same run gives 49.56 at level 3 and stays at
    // 35.4 from level 5.
    const std::vector<Case> cases = {
        {"empty run on Easy", 0, D::Easy, 0, 0, 0, 0.0},
        // K 1, time base 10.8, F 2, L 1, D 1.5: 35.4, doubled below 40 for a new player.
        {"600 s on Normal, new player", 600, D::Normal, 2000, 0, 0, 70.8},
        {"600 s on Normal, level 5", 600, D::Normal, 2000, 0, 5, 35.4},
        {"600 s on Normal, level 3", 600, D::Normal, 2000, 0, 3, 35.4 * 1.4},
        // Super-boss base 200 for one, 210 for three; F is at least 2.
        {"one super boss", 0, D::Easy, 0, 1, 5, 400.0},
        {"three super bosses", 0, D::Easy, 0, 3, 5, 420.0},
    };
    for (const Case& k : cases) {
        GameStats s;
        s.TimeElapsed = k.time;
        s.GameDifficulty = k.difficulty;
        s.WeakKills = k.weak;
        GameVars::SuperBossesKilled = k.superBosses;
        Global::Meta().Level = k.level;
        EXPECT_NEAR(s.CalculateEXP(), k.expected, 1e-9) << k.what;
    }
}

TEST_F(GameStatsTest, ExperienceFactorsAndBases) {
    Global::Meta().Level = 5;
    GameStats s;
    s.GoldCollected = LargeNumber::from_string("1" + std::string(40, '0')); // beyond 64 bits: counts as the limit
    // The smaller term wins. The linear one is about 9.2e10 and the logarithmic one about 437, so
    // the gold base is 437 and the result about 873 after the time factor of 2.
    const double goldBase = std::min(9223372036854775807.0 / 1e7 * 0.1, std::log(9223372036854775807.0) * 10.0);
    EXPECT_NEAR(s.CalculateEXP(), goldBase * 2.0, 1e-9);

    GameStats late;
    late.TimeElapsed = 20000.0; // 1.00035^T > 10: F = 10 + ln(1.00025^T), about 15
    late.Scaling = 2000.0;      // L = 20 > 10: 10 + ln(20)
    late.HasFarmingRun = true;
    // The time base is 360. With a level factor of about 13, a time factor of about 15 and the
    // final 2 for the farming run, the result is near 140,000.
    const double base = 0.018 * 20000.0;
    const double timeFactor = 10.0 + 20000.0 * std::log(1.00025);
    EXPECT_NEAR(late.CalculateEXP(), base * (10.0 + std::log(20.0)) * timeFactor * 2.0, 1e-6);

    // Runs past the time at which 1.00025^T overflows a real keep a finite time factor.
    for (const double seconds : {2.9e6, 5e6}) {
        GameStats longRun;
        longRun.TimeElapsed = seconds;
        // The power 1.00025^T leaves the range of a double at about 2.84 million seconds, just
        // below the first case. The expected value therefore uses T * ln(1.00025), which never
        // forms the power.
        const long double factor = 10.0L + static_cast<long double>(seconds) * std::log1p(0.00025L);
        const long double expected = 0.018L * static_cast<long double>(seconds) * factor;
        const double exp = longRun.CalculateEXP();
        EXPECT_TRUE(std::isfinite(exp)) << seconds;
        EXPECT_NEAR(exp, static_cast<double>(expected), static_cast<double>(expected) * 1e-12) << seconds;
    }

    GameStats negative;
    negative.TimeElapsed = -5.0;
    // Called for its side effect: a negative time is set to 0 in the record itself, not just for
    // the sum.
    negative.CalculateEXP();
    EXPECT_EQ(negative.TimeElapsed, 0.0);
}

TEST_F(GameStatsTest, NegativeExperienceIsLoggedAndMadePositive) {
    Global::Meta().Level = 5;
    LogCapture log;
    GameStats s;
    s.Scaling = -300.0; // L stays 1
    // Gold adds only 100 / 1e7 * 0.1 = 0.000001, so the sum stays negative with the upgrade base
    // of -50.
    s.GoldCollected = LargeNumber::from_int(100);
    s.CarriagesUpgraded = -1000; // upgrade base -50
    const double exp = s.CalculateEXP();
    EXPECT_GT(exp, 0.0);
    EXPECT_EQ(log.Count("The user calculated negative experience!"), 1);
}

TEST_F(GameStatsTest, BeginnerBonusByLevel) {
    struct Case {
        std::int64_t level;
        double in, out;
    };
    // The edges matter. At level 0, 39 is doubled, but 40 already gets 1.4 and gives 56. 140 still
    // gets 1.4, while 141 gets 1.2 and gives 169.2. Level 4 gets 1.2 even at 100, and neither 501
    // at level 2 nor anything at level 5 is raised.
    for (const Case& k : {Case{0, 39.0, 78.0}, Case{0, 40.0, 56.0}, Case{3, 140.0, 196.0}, Case{4, 100.0, 120.0},
                          Case{1, 141.0, 169.2}, Case{2, 501.0, 501.0}, Case{5, 10.0, 10.0}}) {
        Global::Meta().Level = k.level;
        EXPECT_NEAR(GameStats::ApplyBeginnerBonus(k.in), k.out, 1e-9) << k.level << " " << k.in;
    }
}

TEST_F(GameStatsTest, DifficultyFactors) {
    using D = Global::Difficulty;
    // The last pair is a number outside the named difficulties, which must fall back to a factor
    // of 1.0.
    for (const auto& [d, f] : std::vector<std::pair<D, double>>{
             {D::Easy, 1.0}, {D::Normal, 1.5}, {D::Hard, 4.0}, {D::Insane, 8.0}, {D::Impossible, 15.0}, {static_cast<D>(9), 1.0}})
        EXPECT_EQ(GameStats::GetGameDifficultyFactor(d), f);
}

TEST_F(GameStatsTest, BlockRoundTripsEveryFieldAtItsExtremes) {
    GameStats s;
    s.WeakKills = std::numeric_limits<std::int64_t>::max();
    s.AltKills = std::numeric_limits<std::int64_t>::min();
    s.StrongKills = -1;
    s.BossKills = 1234567;
    s.Scaling = std::numeric_limits<float>::max();
    s.GoldCollected = LargeNumber::from_string("-" + std::string(150, '8'));
    s.TimeElapsed = 0.5;
    s.GameDifficulty = Global::Difficulty::Impossible;
    // Doubles of this size lie hundreds apart, so a detour through a real would change the value
    // and be noticed.
    s.CarriagesUpgraded = std::numeric_limits<std::int64_t>::max() - 3;
    s.Score = LargeNumber::from_string(std::string(90, '4'));
    s.HighestStarLevel = 255;
    s.TicketsEarned = 77;
    s.SessionRecorded = true;
    s.HasFarmingRun = true;
    HeldRelics relics;
    // The relic must be held before Saved runs, since s.HasCogWheel itself stays false.
    ASSERT_TRUE(relics.Hold(CogWheelRelic::Key));
    const std::vector<std::uint8_t> bytes = Saved(s);

    GameStats back;
    Engine::BinaryReader r(bytes);
    ASSERT_EQ(back.LoadState(r, 8), ErrorCode::Ok);
    // Reaching the end shows that LoadState read exactly as many bytes as SaveState wrote.
    EXPECT_TRUE(r.IsEof());
    EXPECT_TRUE(back.HasCogWheel);
    // The expected JSON is that of s with the one flag changed that the block takes from the
    // relic.
    EXPECT_EQ(back.ToJSON(), [&] {
        auto j = s.ToJSON();
        j["HasCogWheel"] = true;
        return j;
    }());
}

TEST_F(GameStatsTest, CogWheelFlagIsWrittenFromTheRelicAndStarLevelsSaturate) {
    GameStats s;
    s.HasCogWheel = true;
    // The block holds at most 255 here. 300 has to stop at that limit, where simply cutting it to
    // a byte would give 44.
    s.HighestStarLevel = 300;
    ASSERT_FALSE(CogWheelRelic::IsOwned());
    GameStats back;
    Engine::BinaryReader r(Saved(s));
    ASSERT_EQ(back.LoadState(r, 8), ErrorCode::Ok);
    EXPECT_FALSE(back.HasCogWheel);
    EXPECT_EQ(back.HighestStarLevel, 255);
}

TEST_F(GameStatsTest, OlderBlocksHaveNoFarmingFlag) {
    StoredStats stored;
    stored.WeakKills = 12;
    stored.Score = "99";
    // Set for every version, so the false expected for versions 4 and 5 shows that their blocks
    // don't carry the flag.
    stored.HasFarmingRun = true;
    for (std::uint16_t version : {4, 5, 6, 7}) {
        OldRunSaveWriter fixture(version);
        fixture.Statistics(stored);
        GameStats s;
        // The statistics start two bytes into the writer's content, so those two are left out.
        Engine::BinaryReader r(std::vector<std::uint8_t>(fixture.Content().begin() + 2, fixture.Content().end()));
        ASSERT_EQ(s.LoadState(r, version), ErrorCode::Ok) << version;
        EXPECT_TRUE(r.IsEof()) << version;
        EXPECT_EQ(s.WeakKills, 12);
        EXPECT_EQ(s.Score, LargeNumber::from_int(99));
        EXPECT_EQ(s.HasFarmingRun, version >= 6) << version;
    }
}

TEST_F(GameStatsTest, DamagedBlockLeavesTheRecordAlone) {
    GameStats s;
    s.WeakKills = 5;
    const std::vector<std::uint8_t> bytes = Saved(s);
    GameStats target;
    target.StrongKills = 9;
    // Only the last byte is missing, so the earlier fields can still be read. WeakKills must stay
    // 0 and not become 5, which means LoadState may change the record only once the whole block
    // has been read.
    Engine::BinaryReader r(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1));
    EXPECT_EQ(target.LoadState(r, 8), ErrorCode::InvalidData);
    EXPECT_EQ(target.StrongKills, 9);
    EXPECT_EQ(target.WeakKills, 0);
}

TEST_F(GameStatsTest, JsonTakesDefaultsForMissingKeysAndNumbersForBigFields) {
    GameStats s;
    s.WeakKills = 3;
    s.GoldCollected = LargeNumber::from_string(std::string(30, '9'));
    s.GameDifficulty = Global::Difficulty::Hard;
    s.HasCogWheel = true;
    EXPECT_EQ(GameStats::FromJSON(s.ToJSON()).ToJSON(), s.ToJSON());

    // Score is a bare number here, which has to be accepted for a LargeNumber field. Missing keys
    // keep the values of a new record, so Scaling is 1.0 and not 0.
    const GameStats partial = GameStats::FromJSON(nlohmann::json{{"Score", 1500}, {"TimeElapsed", 12.5}});
    EXPECT_EQ(partial.Score, LargeNumber::from_int(1500));
    EXPECT_EQ(partial.TimeElapsed, 12.5);
    EXPECT_EQ(partial.Scaling, 1.0);
    EXPECT_TRUE(partial.GoldCollected.is_zero());
}
