// Boss damage reports: totals per source under the boss's id (pieces of a split boss in the
// same report, their health counted once each), rows with shares sorted highest first, the
// log of a report, and the manager that hands a report out once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Util/Effects/DamageReport.h"
#include "Util/Effects/DamageReportManager.h"

namespace {

// Every test gets its own tree with one manager under the root. The bosses are locals of the
// tests, so they are destroyed before the tree and the manager; a report must therefore carry what
// it needs about a boss.
class DamageReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Deferred::Restart();
        tree = std::make_unique<Engine::SceneTree>();
        // Adding the manager to the root is also what registers it: Global::Reports() returns this
        // same pointer from here on.
        manager = tree->GetRoot()->AddNew<DamageReportManager>();
    }
    // A boss (or a piece split from `parent`) that is not in the world: the manager reads only
    // its identity and health.
    std::unique_ptr<Creature> Boss(std::int64_t id, double max_health, std::int64_t parent = -1) {
        auto boss = std::make_unique<Creature>();
        boss->Id = id;
        // A negative parent makes a whole boss, which is its own parent. Boss(10, 1000.0) gets
        // ParentId 10 and Boss(11, 300.0, 10) gets ParentId 10 too, and that shared number puts
        // both into one report.
        boss->ParentId = parent < 0 ? id : parent;
        boss->Key = "splitter";
        boss->MaxHealth = max_health;
        boss->Type = CreatureType::Boss;
        return boss;
    }

    std::unique_ptr<Engine::SceneTree> tree;
    // Not owned: the tree holds the manager, and the pointer dangles once the node is destroyed.
    DamageReportManager* manager = nullptr;
};

// The machine gun adds up to 400 + 200 = 600 and the unnamed source to 200, so the total is 800
// and the shares are 600/800 = 0.75 and 200/800 = 0.25. The overkill figure is total minus health,
// 800 - 1000 = -200, so it is negative when the damage stays below the health.
TEST_F(DamageReportTest, RowsGiveEachSourceItsShareAndTheLogSumsUpTheOverkill) {
    LogCapture log;
    Log::LogLevel = Log::Level::Info;
    auto boss = Boss(7, 1000.0);
    boss->Key = "paladin";
    manager->ReportDamage(*boss, 400.0, "machine_gun");
    // An empty source name is filed under DamageReport::UnknownSource, which the log prints as
    // <unknown>.
    manager->ReportDamage(*boss, 200.0, "");
    manager->ReportDamage(*boss, 200.0, "machine_gun");
    EXPECT_EQ(Global::Reports(), manager) << "registered on entering the world";

    std::shared_ptr<DamageReport> report = manager->GetReportAndRemove(*boss);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(manager->GetReportAndRemove(*boss), nullptr) << "handed out once";
    EXPECT_EQ(report->Id, 7);
    EXPECT_EQ(report->Key, "paladin");
    const auto& rows = report->CreateReport();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Source, "machine_gun");
    EXPECT_DOUBLE_EQ(rows[0].Amount, 600.0);
    // The share is stored as a fraction from 0 to 1; ToString turns it into a percentage.
    EXPECT_DOUBLE_EQ(rows[0].Percentage, 0.75);
    EXPECT_EQ(rows[1].Source, DamageReport::UnknownSource);
    EXPECT_DOUBLE_EQ(rows[1].Percentage, 0.25);
    EXPECT_EQ(rows[0].ToString(), "machine_gun - 600.00 (75.00%)");
    // CreateReport returns a reference to the report's own list, so the rows are valid only while
    // the report is held.
    EXPECT_EQ(&report->Report, &rows);
    EXPECT_EQ(log.Count("[INF][DamageReport]: --- DAMAGE REPORT (vs. paladin - 1000.00 health) ---"), 1);
    EXPECT_EQ(log.Count("[INF][DamageReport]: machine_gun - 600.00 (75.00%)"), 1);
    EXPECT_EQ(log.Count("[INF][DamageReport]: <unknown> - 200.00 (25.00%)"), 1);
    EXPECT_EQ(log.Count("[INF][DamageReport]: Total: 800.00 (-200.00 overkill)"), 1);
}

// The log level decides only what is printed. The rows must still be built, because callers use
// them apart from the log.
TEST_F(DamageReportTest, AboveInfoTheReportIsBuiltWithoutALogLine) {
    LogCapture log;
    Log::LogLevel = Log::Level::Warning;
    auto boss = Boss(3, 10.0);
    manager->ReportDamage(*boss, 5.0, "sniper");
    const std::shared_ptr<DamageReport> report = manager->GetReportAndRemove(*boss);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->CreateReport().size(), 1u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DamageReportTest, EqualSharesKeepTheOrderInWhichSourcesFirstReported) {
    auto boss = Boss(1, 100.0);
    // Source "c" reports twice and gets 20 of 50, a share of 0.4. The others tie at 0.2 and must
    // stay in the order b, a, d, so the sort may not shuffle equal rows.
    for (const char* source : {"b", "a", "c", "d", "c"}) manager->ReportDamage(*boss, 10.0, source);
    const std::shared_ptr<DamageReport> report = manager->GetReportAndRemove(*boss);
    ASSERT_NE(report, nullptr);
    const auto& rows = report->CreateReport();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Source, "c");
    EXPECT_EQ(rows[1].Source, "b");
    EXPECT_EQ(rows[2].Source, "a");
    EXPECT_EQ(rows[3].Source, "d");
}

// With a total of zero, dividing would give 0/0, which is NaN for doubles, and NaN would also
// break the ordering of the rows. Sources that reported only zero damage still keep their rows.
TEST_F(DamageReportTest, AReportThatSumsToZeroHasSharesOfZeroNotNan) {
    LogCapture log;
    Log::LogLevel = Log::Level::Info;
    auto boss = Boss(2, 500.0);
    manager->ReportDamage(*boss, 0.0, "disc");
    manager->ReportDamage(*boss, 0.0, DamageReport::BurnSource);
    const std::shared_ptr<DamageReport> report = manager->GetReportAndRemove(*boss);
    ASSERT_NE(report, nullptr);
    const auto& rows = report->CreateReport();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.Percentage, 0.0);
        EXPECT_EQ(row.ToString().find("nan"), std::string::npos) << row.ToString();
    }
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("nan"), std::string::npos) << line;
}

TEST_F(DamageReportTest, ASplitBossAndItsPiecesShareOneReportCountingEachPieceOnce) {
    auto boss = Boss(10, 1000.0);
    auto left = Boss(11, 300.0, 10);
    auto right = Boss(12, 250.0, 10);
    manager->ReportDamage(*boss, 900.0, "cannon");
    manager->ReportDamage(*left, 100.0, "cannon");
    manager->ReportDamage(*left, 200.0, "air_support");
    // The damage sums to 900 + 100 + 200 + 250 = 1450. The left piece reports twice, but its 300
    // health goes in once, so the health is 1000 + 300 + 250 = 1550.
    manager->ReportDamage(*right, 250.0, DamageReport::BleedSource);
    EXPECT_EQ(manager->Reports().size(), 1u);
    // Whichever piece dies last hands the report in.
    std::shared_ptr<DamageReport> report = manager->GetReportAndRemove(*right);
    ASSERT_NE(report, nullptr);
    EXPECT_DOUBLE_EQ(report->MaxHealth, 1000.0 + 300.0 + 250.0);
    // Only the pieces are listed here, in the order they first reported; the boss's own id 10 is
    // not among them.
    EXPECT_EQ(report->Ids, (std::vector<std::int64_t>{11, 12}));
    EXPECT_DOUBLE_EQ(report->Total(), 1450.0);
    // The boss and its pieces lead to the same entry, so taking it through the right piece leaves
    // nothing for the boss.
    EXPECT_EQ(manager->GetReportAndRemove(*boss), nullptr);
}

TEST_F(DamageReportTest, AReportOpenedByAPieceCountsThatPieceOnce) {
    auto piece = Boss(21, 300.0, 20);
    manager->ReportDamage(*piece, 10.0, "sniper");
    manager->ReportDamage(*piece, 10.0, "sniper");
    // Runs the queued calls, so that the later reading of the opener's health is covered too: it
    // must replace or keep the 300, not add to it and give 600.
    Engine::Deferred::FlushDeferred();
    EXPECT_DOUBLE_EQ(manager->GetReportAndRemove(*piece)->MaxHealth, 300.0);
}

TEST_F(DamageReportTest, TheOpenersMaximumHealthIsReadAgainAtTheEndOfTheFrame) {
    auto boss = Boss(30, 1000.0);
    // The tree owns its children while the local unique_ptr still holds the same boss. The last
    // line of the test therefore takes the boss out and releases the tree's claim; otherwise it
    // would be deleted twice.
    tree->GetRoot()->AddChild(boss.get());
    boss->Id = 30; // entering the world handed out a new id
    boss->ParentId = 30;
    manager->ReportDamage(*boss, 10.0, "sniper");
    boss->MaxHealth = 4000.0; // scaled after the first hit of its first frame
    // One step ends the frame, and the health is read again: the report opened with 1000 and must
    // now hold 4000.
    tree->Step(1.0 / 60.0);
    std::shared_ptr<DamageReport> report = manager->GetReportAndRemove(*boss);
    ASSERT_NE(report, nullptr);
    EXPECT_DOUBLE_EQ(report->MaxHealth, 4000.0);
    (void)tree->GetRoot()->RemoveChild(boss.get()).release();
}

TEST_F(DamageReportTest, TheManagerLeavesTheRegistryWithTheWorld) {
    ASSERT_EQ(Global::Reports(), manager);
    // RemoveChild hands the node over instead of destroying it, so the pointer in manager stays
    // valid and the same object can register again when it is added back.
    std::unique_ptr<Engine::Node> gone = tree->GetRoot()->RemoveChild(manager);
    EXPECT_EQ(Global::Reports(), nullptr);
    tree->GetRoot()->AddChild(std::move(gone));
    EXPECT_EQ(Global::Reports(), manager);
}

} // namespace
