// The developer chest price viewer: the older curve's exponent schedule and price, the rows
// it lays out and its console report; and the legacy closed-form price in extended precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DevTools/ChestPriceCurveViewer.h"
#include "DevTools/DevTools.h"
#include "Engine/Core/Console.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Global/GameVars.h"
#include "Util/LargeNumber.h"
#include "Util/TrainMath.h"

namespace {
// Checks the developer chest price viewer through its exponent schedule, its captured console
// report and the labels in its grid, and checks the closed-form price on its own. The schedule
// reads the shared GameVars, so tests set those values first and the fixture resets them
// afterwards. A ConsoleCapture receives lines only while it lives, so it is declared before the
// calls whose output a test reads.
struct ConsoleCapture {
    std::vector<std::string> lines;
    ConsoleCapture() {
        // The sink is a plain callback, so the object travels as the self pointer and must stay at
        // one address while installed.
        Engine::Console::SetCaptureSink([](std::string_view line, void* self) {
            static_cast<ConsoleCapture*>(self)->lines.emplace_back(line);
        }, this);
    }
    // Removes the sink instead of restoring an earlier one, so captures must not overlap.
    ~ConsoleCapture() { Engine::Console::SetCaptureSink(nullptr, nullptr); }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// Label texts in child order, which the tests index by position; children of other types are
// skipped.
std::vector<std::string> Cells(const ChestPriceCurveViewer& viewer) {
    std::vector<std::string> texts;
    for (Engine::Node* child : viewer.ChestPriceContainer->GetChildren())
        if (auto* label = dynamic_cast<Engine::Label*>(child)) texts.push_back(label->GetText());
    return texts;
}

class ChestPriceCurveViewerTest : public ::testing::Test {
protected:
    // GameVars outlive a test; without this reset a changed exponent or step would reach the next
    // one.
    void TearDown() override { GameVars::NewGame(); }
};
} // namespace

TEST_F(ChestPriceCurveViewerTest, TheOlderExponentRisesEvery27ChestsByGrowingSteps) {
    GameVars::NewGame();
    // Rise number k adds k hundredths: 81 chests make three rises, 2.24 + 0.01 + 0.02 + 0.03 =
    // 2.30. At 297 the eleventh rise would reach 2.90, but the exponent stops at 2.85.
    const std::pair<std::int64_t, double> cases[] = {{1, 2.24},   {26, 2.24},  {27, 2.25},  {54, 2.27},   {81, 2.30},
                                                     {270, 2.79}, {296, 2.79}, {297, 2.85}, {10000, 2.85}, {250000000, 2.85}};
    for (const auto& [chests, exponent] : cases)
        EXPECT_NEAR(ChestPriceCurveViewer::CalculateChestExponentAfterOpeningChests(chests), exponent, 1e-9) << chests;

    // Rises count from the chests already opened.
    GameVars::ChestsOpened = LargeNumber::from_int(20);
    // 20 + 6 = 26 is still short of the first rise; one chest more makes 27.
    EXPECT_NEAR(ChestPriceCurveViewer::CalculateChestExponentAfterOpeningChests(6), 2.24, 1e-9);
    EXPECT_NEAR(ChestPriceCurveViewer::CalculateChestExponentAfterOpeningChests(7), 2.25, 1e-9);
    // A total of -5 + 5 = 0 yields the top exponent, not the starting one.
    GameVars::ChestsOpened = LargeNumber::from_int(-5);
    EXPECT_DOUBLE_EQ(ChestPriceCurveViewer::CalculateChestExponentAfterOpeningChests(5), 2.85);
}

TEST_F(ChestPriceCurveViewerTest, AScheduleWithoutAPositiveStepHasNoRises) {
    for (std::int64_t every : {0, -3}) {
        GameVars::NewGame();
        GameVars::IncreaseChestPriceExponentEveryChests = every;
        // With the usual step of 27, 1000 chests would already be at 2.85.
        EXPECT_DOUBLE_EQ(ChestPriceCurveViewer::CalculateChestExponentAfterOpeningChests(1000), 2.24) << every;
    }
}

TEST_F(ChestPriceCurveViewerTest, TheLegacyPriceIsFlooredInExtendedPrecision) {
    struct Case {
        std::int64_t n;
        double e, a, b, c, d, f;
        const char* price;
    };
    // The floor is taken once, after the last multiplication: 2 x 22.6 = 45.2 gives 45, where
    // flooring 22.6 first would give 44. Near 10^18 doubles lie 128 apart, so the fourth price
    // would end in 400000 instead of 400005. In the last row (1 - 2)^0.5 makes the whole price 0,
    // not the 5 left by the other terms.
    const Case cases[] = {
        {4, 2.0, 1.0, 0, 5, 0.4, 1.0, "22"},                           // 5 + 1.6 + 16
        {4, 2.0, 1.0, 0, 5, 0.4, 2.0, "45"},                           // 2 x 22.6
        {10, 2.5, 1.0, 0, 5, 0.4, 1.0, "325"},                         // 5 + 4 + 316.23
        {1000000, 3.0, 1.0, 0, 5, 0.4, 1.0, "1000000000000400005"},    // beyond a double's 53 bits
        {3, 2.0, 1.0, 2, 0, 0, 1.0, "25"},                             // (n + b)^e
        {1, 0.5, 1.0, -2, 5, 0.4, 1.0, "0"},                           // no real power
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrainMath::calculate_gold_required_to_open_chest_fast(c.n, c.e, c.a, c.b, c.c, c.d, c.f).to_string(), c.price)
            << c.n << " ^ " << c.e;
}

TEST_F(ChestPriceCurveViewerTest, TheSceneReportsTheBulkPricesAndLaysOut70Rows) {
    DevTools::Install();
    auto layout = Engine::LayoutRegistry::Get().Make(ChestPriceCurveViewer::LayoutPath);
    ASSERT_TRUE(layout);
    GameVars::ChestPriceExponent = 9.0; // the scene starts from a fresh run
    ConsoleCapture console;
    Engine::SceneTree tree;
    tree.GetRoot()->AddChild(layout->Instantiate());
    tree.Step(1.0 / 60);
    auto* viewer = dynamic_cast<ChestPriceCurveViewer*>(tree.GetRoot()->GetChild(0));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->ChestPriceContainer, nullptr);
    // The 9.0 set above is gone, so the scene did its own reset.
    EXPECT_DOUBLE_EQ(GameVars::ChestPriceExponent, 2.24);

    ASSERT_FALSE(console.lines.empty());
    EXPECT_EQ(console.lines.front(), "Testing Optimized Bulk Function:");
    for (const char* heading : {"\n--- Testing for 100 chests ---", "\n--- Testing for 1000 chests ---",
                                "\n--- Testing for 4995 chests ---", "\n--- Testing for 50005 chests ---",
                                "\n--- Testing for 10000 chests ---"})
        EXPECT_TRUE(console.Has(heading)) << heading;
    // The runs of 100 and 1000 chests are priced chest by chest either way.
    const auto equal_at = [&](std::size_t heading) {
        // Counts headings from 1 and accepts a result only inside the wanted section, so a section
        // without one cannot borrow the next section's line. The empty string then fails the
        // comparison.
        std::size_t seen = 0;
        for (const std::string& line : console.lines) {
            if (line.rfind("\n--- Testing", 0) == 0) ++seen;
            if (seen == heading && line.rfind("Prices Equal", 0) == 0) return line;
        }
        return std::string();
    };
    EXPECT_EQ(equal_at(1), "Prices Equal: true");
    EXPECT_EQ(equal_at(2), "Prices Equal: true");

    std::vector<std::string> cells = Cells(*viewer);
    // Two headings, then 70 rows of two cells, so the old prices sit at the even indexes from 2
    // on.
    ASSERT_EQ(cells.size(), 2u + 140u);
    EXPECT_EQ(cells[0], "Old chest price");
    EXPECT_EQ(cells[1], "New chest price");
    EXPECT_EQ(cells[2], "5");
    EXPECT_EQ(cells[4], "20");
    EXPECT_EQ(cells[6], "40");

    // Run must replace the rows; appending would leave 282 cells.
    viewer->Run();
    EXPECT_EQ(Cells(*viewer), cells) << "a second run leaves the same 70 rows";
    viewer->Clear();
    EXPECT_EQ(Cells(*viewer).size(), 2u);
}

TEST_F(ChestPriceCurveViewerTest, TheBulkTimingOfNoChestsAndOfTooManyChests) {
    // Built without a layout or tree, so the timing functions have to work without the scene's
    // nodes.
    ChestPriceCurveViewer viewer;
    ConsoleCapture console;
    viewer.test_optimized_bulk(0);
    EXPECT_TRUE(console.Has("Optimized Bulk Price: 0 (0)"));
    EXPECT_TRUE(console.Has("Direct Sum Loop Price: 0 (0)"));
    EXPECT_TRUE(console.Has("Prices Equal (both zero): true"));

    console.lines.clear();
    // One past the limit is the smallest count that skips the direct sum.
    viewer.test_optimized_bulk(ChestPriceCurveViewer::DirectSumLimit + 1);
    EXPECT_TRUE(console.Has("Direct sum loop skipped for N > 20000 due to performance."));
    // The match is case-sensitive: the notice "Direct sum loop skipped" does not count as a
    // "Direct Sum" result.
    EXPECT_EQ(std::count_if(console.lines.begin(), console.lines.end(),
                            [](const std::string& line) { return line.rfind("Direct Sum", 0) == 0; }),
              0);

    console.lines.clear();
    viewer.TestBulkFunction(100);
    ASSERT_EQ(console.lines.size(), 1u);
    // rfind from position 0 tests for a prefix, which leaves the amount itself open.
    EXPECT_EQ(console.lines[0].rfind("Chests to open: 100; Gold Spent: ", 0), 0u) << console.lines[0];
    EXPECT_NE(console.lines[0].find("; Equal: true"), std::string::npos) << console.lines[0];
}
