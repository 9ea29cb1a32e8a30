// A developer scene comparing an older chest price curve with the curve in force: a grid of
// 70 rows (the older price, then the current one, for fixed chest counts) and, on the console,
// timings of the bulk price against a chest-by-chest sum. It resets the run variables when it
// starts. Nothing in the game opens it; developer builds start it with --dev-scene.
#pragma once

#include <cstdint>

#include "Engine/Canvas/CanvasLayer.h"

class LargeNumber;
namespace Engine {
class GridContainer;
}

class ChestPriceCurveViewer : public Engine::CanvasLayer {
public:
    static constexpr const char* LayoutPath = "Util/Viewers/ChestPriceCurveViewer";
    // Above it the chest-by-chest sum is not timed.
    static constexpr std::int64_t DirectSumLimit = 10'000'000;

    ChestPriceCurveViewer();
    static void RegisterLayout();

    // Clear, then one row for each of the 70 counts.
    void Run();
    void AddComparison(std::int64_t chests_opened);
    // Every cell but the two headers, taken out of the grid at once.
    void Clear();
    void test_optimized_bulk(std::int64_t chests_to_open_count);
    void TestBulkFunction(std::int64_t chests_to_open = 1000);

    static LargeNumber CalculateChestPriceOld(std::int64_t chests_opened, double chest_price_mod = 1.0);
    // The older curve's exponent after that many more chests, from the run variables.
    static double CalculateChestExponentAfterOpeningChests(std::int64_t number_of_chests);

    Engine::GridContainer* ChestPriceContainer = nullptr;

protected:
    void Ready() override;

private:
    bool _HasRun = false;
};
