/*
 * Checks how RecordSession books a finished run: it works out EXP and tickets, raises totals and
 * records, grants levels passed and returns a GameRecords that says what was earned and which
 * records fell. RunWorth supplies a run of known value, a tenth of its argument in EXP on Easy.
 * Since levels start at 40 x level squared, the tests pick amounts that land on chosen levels. The
 * grants are then read back as tickets, pending cards, LeveledUp signals and delayed awards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Global/LogCapture.h"
#include "Global/ProfileTestSupport.h"

namespace {
using D = Global::Difficulty;
using Type = UnlockableType;

class MetaDataRecordTest : public ProfileTest {};

// Writes a card as key@level x amount, so one comparison covers content and order. Level -1 marks
// a bonus that belongs to no table row.
std::vector<std::string> Cards(const std::vector<UnlockableNotification>& list) {
    std::vector<std::string> cards;
    for (const auto& n : list) cards.push_back(n.Key + "@" + std::to_string(n.UnlockLevel) + "x" + std::to_string(n.Amount));
    return cards;
}
} // namespace

TEST_F(MetaDataRecordTest, FirstRunFromNothing) {
    MetaData meta;
    // The menu shows Hard, but the run (a stored one given up from the menu) was Normal.
    meta.LastSelectedGameSettings.SetSelectedDifficulty(D::Hard);
    std::vector<std::int64_t> levels;
    meta.LeveledUp.Connect([&](std::int64_t level) { levels.push_back(level); });

    GameStats run = RunWorth(1133); // 113.3 on Easy; Normal's factor 1.5 makes 169.95
    run.GameDifficulty = D::Normal;
    run.TimeElapsed = 0.0;
    run.WeakKills = 40;
    run.Score = LargeNumber::from_int(1234);
    run.GoldCollected = LargeNumber::from_int(0);
    run.HighestStarLevel = 2;
    run.TicketsEarned = 10;
    // Worked out on a copy, so nothing CalculateEXP may do to its object reaches the run recorded
    // below.
    const double exp = GameStats(run).CalculateEXP();
    ASSERT_NEAR(exp, 170.0, 0.5);

    const GameRecords r = meta.RecordSession(run);
    EXPECT_TRUE(run.SessionRecorded);
    EXPECT_EQ(r.DifficultyLevel, D::Normal);
    EXPECT_EQ(r.ExpEarned, 170);
    EXPECT_EQ(r.StartingExp, 0);
    EXPECT_EQ(r.LevelBefore, 0);
    // Level 2 starts at 160 EXP and level 3 at 360, so 170 reaches 2.
    EXPECT_EQ(r.LevelAfter, 2);
    EXPECT_EQ(r.TicketsEarned, 10);
    EXPECT_TRUE(r.IsHighestKillsRecordBroken());
    EXPECT_EQ(r.HighestKills, 40);
    EXPECT_TRUE(r.IsHighestScoreRecordBroken());
    EXPECT_TRUE(r.IsHighestCarriageLevelRecordBroken());
    EXPECT_FALSE(r.IsBestTimeRecordBroken()); // 0 s is no better than 0 s
    EXPECT_FALSE(r.IsHighestGoldCollectedRecordBroken());
    EXPECT_TRUE(r.IsHighestEXPEarnedRecordBroken());
    EXPECT_TRUE(r.IsHighestTicketsEarnedRecordBroken());

    EXPECT_EQ(meta.GetEXP(), 170);
    EXPECT_EQ(meta.GetTickets(), 10 + 50 + 25); // run, level-1 bonus, level-2 row
    EXPECT_EQ(meta.GetHighestEXPEarned(), 170);
    EXPECT_EQ(meta.GetHighestTicketsEarned(), 10);
    // One signal per level passed, in rising order, not just one for the final level.
    EXPECT_EQ(levels, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(meta.DelayShowAchievement().size(), 2u);
    EXPECT_EQ(Cards(meta.GetPendingUnlockableNotifications()),
              (std::vector<std::string>{"TICKETS@-1x50", "BOONS@1x1", "TICKETS@2x25"}));
    // Filed under the run's own difficulty.
    EXPECT_EQ(meta.Records().at(D::Normal).HighestKills, 40);
    EXPECT_EQ(meta.Records().at(D::Normal).HighestScore, LargeNumber::from_int(1234));
    EXPECT_EQ(meta.Records().at(D::Hard).HighestKills, 0);
    EXPECT_TRUE(meta.HasChanges());

    // The same statistics are booked once.
    const GameRecords again = meta.RecordSession(run);
    EXPECT_EQ(again.ExpEarned, 0);
    EXPECT_EQ(again.LevelAfter, 0);
    EXPECT_EQ(meta.GetEXP(), 170);
}

TEST_F(MetaDataRecordTest, ARunThatBeatsSomeRecords) {
    MetaData meta;
    GameStats first = RunWorth(10);
    first.TimeElapsed = 300.0;
    first.WeakKills = 100;
    first.GoldCollected = LargeNumber::from_int(5000);
    meta.RecordSession(first);

    GameStats second = RunWorth(10);
    second.TimeElapsed = 300.0; // equal: no new best
    second.WeakKills = 150;
    second.GoldCollected = LargeNumber::from_int(4000);
    const GameRecords r = meta.RecordSession(second);
    // A best time that wasn't beaten is reported as 0 in both fields, while the stored 300 stays
    // untouched.
    EXPECT_EQ(r.BestTime, 0.0);
    EXPECT_EQ(r.OldBestTime, 0.0);
    EXPECT_EQ(r.HighestKills, 150);
    EXPECT_EQ(r.OldHighestKills, 100);
    EXPECT_TRUE(r.IsHighestKillsRecordBroken());
    EXPECT_FALSE(r.IsHighestGoldCollectedRecordBroken());
    EXPECT_EQ(meta.Records().at(D::Easy).HighestGoldCollected, LargeNumber::from_int(5000));
    EXPECT_EQ(meta.Records().at(D::Easy).BestTime, 300.0);
}

TEST_F(MetaDataRecordTest, PastTheEndOfTheTable) {
    MetaData meta;
    // One EXP short of level 60, the last row of the table.
    meta.SetEXP(143999); // level 59
    meta.UnlockThingsForCurrentLevel();
    const std::int64_t tickets = meta.GetTickets();
    const std::size_t pending = meta.GetPendingUnlockableNotifications().size();
    GameStats run = RunWorth(48410); // 4,841 EXP: 148,840 is level 61
    const GameRecords r = meta.RecordSession(run);
    EXPECT_EQ(r.LevelAfter, 61);
    // Two levels are passed, but they add one bonus of 50 and the row of level 60; level 61 has no
    // row to grant.
    EXPECT_EQ(meta.GetTickets(), tickets + 50);
    const auto cards = Cards(meta.GetPendingUnlockableNotifications());
    ASSERT_EQ(cards.size(), pending + 2);
    EXPECT_EQ(cards[pending], "TICKETS@-1x50");
    EXPECT_EQ(cards[pending + 1], "spinning_beams@60x1");
}

TEST_F(MetaDataRecordTest, InsaneBestTimeIsItsOwn) {
    MetaData meta;
    meta.SetBestTimeImpossibleMode(900.0);
    GameStats run;
    run.GameDifficulty = D::Insane;
    run.TimeElapsed = 600.0;
    const GameRecords r = meta.RecordSession(run);
    // For an Insane run the report shows the separate best time of 900, which 600 doesn't beat.
    // The record set of Insane had no time yet and still takes the 600.
    EXPECT_EQ(r.BestTime, 900.0);
    EXPECT_EQ(r.OldBestTime, 900.0);
    EXPECT_FALSE(r.IsBestTimeRecordBroken());
    EXPECT_EQ(meta.Records().at(D::Insane).BestTime, 600.0);
}

TEST_F(MetaDataRecordTest, CogWheelBonus) {
    MetaData meta;
    GameStats run = RunWorth(1004); // 100.4 EXP
    run.TicketsEarned = 10;
    run.HasCogWheel = true;
    const GameRecords r = meta.RecordSession(run);
    // The result holds the amounts after the relic's bonus: 126 EXP instead of about 100, and 15
    // tickets instead of 10.
    EXPECT_EQ(r.ExpEarned, 126);
    EXPECT_EQ(r.TicketsEarned, 15);
    EXPECT_TRUE(r.IsCogWheelRelicApplied);
}

TEST_F(MetaDataRecordTest, HugeGainsAndOverflow) {
    MetaData meta;
    std::vector<std::int64_t> levels;
    meta.LeveledUp.Connect([&](std::int64_t level) { levels.push_back(level); });
    // 4e11 / 40 is 1e10, and its square root is 100,000.
    GameStats huge = RunWorth(4'000'000'000'000); // 4e11 EXP: level 100,000
    LogCapture log;
    const GameRecords r = meta.RecordSession(huge);
    EXPECT_EQ(r.LevelAfter, 100000);
    // A jump this large skips the signals and awards per level. The bonuses are combined into one
    // card of 100,000 x 50 tickets, while the table rows are still granted one by one.
    EXPECT_TRUE(levels.empty());
    EXPECT_TRUE(meta.DelayShowAchievement().empty());
    EXPECT_EQ(log.Count("Player gained 100,000 levels! Adding 5,000,000 tickets."), 1);
    const auto cards = Cards(meta.GetPendingUnlockableNotifications());
    ASSERT_EQ(cards.size(), 61u); // the combined bonus, then every row of the table
    EXPECT_EQ(cards.front(), "TICKETS@-1x5000000");

    // Sums that would leave the 64-bit range: the total becomes 2^62, tickets saturate.
    meta.SetEXP(std::numeric_limits<std::int64_t>::max() - 5);
    meta.SetTickets(std::numeric_limits<std::int64_t>::max() - 5);
    // 100 EXP and 100 tickets, each more than the 5 left below the 64-bit maximum.
    GameStats more = RunWorth(1000);
    more.TicketsEarned = 100;
    meta.RecordSession(more);
    EXPECT_EQ(meta.GetEXP(), MetaData::OverflowExpTotal);
    EXPECT_EQ(meta.GetTickets(), std::numeric_limits<std::int64_t>::max());

    // Damaged statistics credit nothing rather than a fortune.
    GameStats negative;
    negative.TicketsEarned = -3;
    EXPECT_EQ(meta.RecordSession(negative).TicketsEarned, 0);
}

TEST_F(MetaDataRecordTest, GoldTermIsARealDivision) {
    GameStats run;
    run.GoldCollected = LargeNumber::from_int(5'000'000);
    // In whole numbers 5,000,000 / 10,000,000 would be 0 and the gold would count for nothing.
    EXPECT_NEAR(run.CalculateEXP(), 0.05 * 2.0, 1e-12); // 5,000,000 / 10,000,000 x 0.1, time factor 2
}
