// The developer chest price viewer; see ChestPriceCurveViewer.h.
#include "DevTools/ChestPriceCurveViewer.h"

#include <chrono>

#include <fmt/format.h>

#include "Engine/Core/Console.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ScrollContainer.h"
#include "Global/GameVars.h"
#include "Global/Platform/PlatformAPI.h"
#include "Util/ChestPrice.h"
#include "Util/LargeNumber.h"
#include "Util/NumberFormat.h"
#include "Util/TrainMath.h"
#include "Util/ToText.h"

namespace {
// Fills a two-column grid with chest prices from an older formula and the current one, and checks
// the bulk price against a sum over single chests on the console. The registered builder creates
// the node tree, and Ready finds the grid in it by path, resets the run variables, runs the
// console checks and then fills the grid. The older price reads its exponent schedule from those
// run variables, so the reset must come before any row is added. This list holds the 20 larger
// counts that follow 1 to 50.
constexpr std::int64_t LargeCounts[] = {100,     500,     1000,     2000,     5000,     10000,     50000,
                                        60000,   75000,   90000,    100000,   125000,   250000,    500000,
                                        1000000, 5000000, 10000000, 50000000, 100000000, 250000000};

// The node names are a contract: Ready looks up Root/Scroll/ChestPriceContainer, and Clear
// recognises the two headers by name. Rename them here and there together.
std::unique_ptr<Engine::Node> BuildChestPriceCurveViewer() {
    auto viewer = std::make_unique<ChestPriceCurveViewer>();
    auto* root = viewer->AddNew<Engine::Control>("Root");
    root->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* scroll = root->AddNew<Engine::ScrollContainer>("Scroll");
    scroll->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect, 32.0f);
    auto* grid = scroll->AddNew<Engine::GridContainer>("ChestPriceContainer");
    // Two columns turn the flat list of cells into rows: the headers fill the first, and each
    // AddComparison call fills the next.
    grid->SetColumns(2);
    grid->AddThemeConstantOverride("h_separation", 48);
    grid->AddThemeConstantOverride("v_separation", 4);
    grid->SetHSizeFlags(Engine::SizeExpandFill);
    for (const auto& [name, text] : {std::pair{"OldChestPriceLabel", "Old chest price"}, std::pair{"NewChestPriceLabel", "New chest price"}}) {
        auto* header = grid->AddNew<Engine::Label>(name, text);
        header->SetFontSize(PlatformAPI::IsUsingPhone() ? 36 : 26);
        header->SetCustomMinimumSize({360, 0});
    }
    return viewer;
}

// Whole microseconds: duration_cast drops the fraction, so anything under one microsecond gives 0.
// Callers divide by 1000, so 1234 prints as 1.2340 ms and the fourth decimal is always 0.
double Microseconds(std::chrono::steady_clock::time_point from) {
    return double(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - from).count());
}
} // namespace

ChestPriceCurveViewer::ChestPriceCurveViewer() : Engine::CanvasLayer("ChestPriceCurveViewer") { SetLayer(100); }

void ChestPriceCurveViewer::RegisterLayout() { Engine::LayoutRegistry::Get().Register(LayoutPath, BuildChestPriceCurveViewer); }

void ChestPriceCurveViewer::Ready() {
    ChestPriceContainer = GetNode<Engine::GridContainer>("Root/Scroll/ChestPriceContainer");
    // The tests and the reset run once per viewer. Entering the tree again only looks the grid up
    // again and does not start another new game.
    if (_HasRun) return;
    _HasRun = true;
    GameVars::NewGame();
    Engine::Console::Print("Testing Optimized Bulk Function:");
    // Together these counts cost 66,100 single-chest prices in the direct sums, all computed
    // before the first row appears.
    for (std::int64_t count : {std::int64_t(100), std::int64_t(1000), std::int64_t(4995), std::int64_t(50005), std::int64_t(10000)})
        test_optimized_bulk(count);
    Run();
}

void ChestPriceCurveViewer::Run() {
    Clear();
    for (std::int64_t n = 1; n <= 50; ++n) AddComparison(n);
    for (std::int64_t n : LargeCounts) AddComparison(n);
}

// Adds one row, older price first to match the header order. Before Ready has found the grid this
// does nothing. The older price uses the default modifier of 1.0.
void ChestPriceCurveViewer::AddComparison(std::int64_t chests_opened) {
    if (!ChestPriceContainer) return;
    const LargeNumber old_price = CalculateChestPriceOld(chests_opened);
    const LargeNumber new_price = ChestPrice::CalculateChestPrice(LargeNumber::from_int(chests_opened));
    for (const LargeNumber* price : {&old_price, &new_price}) {
        auto* cell = ChestPriceContainer->AddNew<Engine::Label>(
            "", NumberFormat::FormatLargeNumber(NumberFormat::RoundToNearestLargeNumber(*price)));
        cell->SetFontSize(PlatformAPI::IsUsingPhone() ? 32 : 22);
        // The text is a formatted number, not a translation key.
        cell->SetAutoTranslate(false);
    }
}

// Collects the cells first and removes them in a second loop, so the child list is not changed
// while it is being walked.
void ChestPriceCurveViewer::Clear() {
    if (!ChestPriceContainer) return;
    std::vector<Engine::Node*> cells;
    for (Engine::Node* child : ChestPriceContainer->GetChildren())
        if (child->GetName() != "OldChestPriceLabel" && child->GetName() != "NewChestPriceLabel") cells.push_back(child);
    for (Engine::Node* cell : cells) ChestPriceContainer->RemoveChild(cell); // and freed with it
}

// Prices chests 1 to N in one bulk call starting from no opened chests, then adds up the same
// chests one at a time. The count is converted before the clock starts, so the first timing covers
// the bulk call alone.
void ChestPriceCurveViewer::test_optimized_bulk(std::int64_t chests_to_open_count) {
    Engine::Console::Print(fmt::format("\n--- Testing for {} chests ---", chests_to_open_count));
    const LargeNumber count = LargeNumber::from_int(chests_to_open_count);
    auto start = std::chrono::steady_clock::now();
    const LargeNumber bulk = ChestPrice::CalculateBulkChestPrice(LargeNumber(), count);
    double elapsed = Microseconds(start);
    Engine::Console::Print("Optimized Bulk Price: " + bulk.to_string() + fmt::format(" ({})", NumberFormat::FormatLargeNumber(bulk)));
    Engine::Console::Print(fmt::format("Optimized Time: {:.4f} ms", elapsed / 1000.0));
    if (chests_to_open_count > DirectSumLimit) {
        Engine::Console::Print("Direct sum loop skipped for N > 20000 due to performance.");
        return;
    }
    start = std::chrono::steady_clock::now();
    LargeNumber sum;
    LargeNumber n;
    for (std::int64_t i = 1; i <= chests_to_open_count; ++i) {
        // Incremented before pricing, so n equals i on each turn and the sum covers chest 1 up to
        // and including chest N.
        n.mutable_increment();
        sum.mutable_add(ChestPrice::CalculateChestPrice(n));
    }
    elapsed = Microseconds(start);
    Engine::Console::Print("Direct Sum Loop Price: " + sum.to_string() + fmt::format(" ({})", NumberFormat::FormatLargeNumber(sum)));
    Engine::Console::Print(fmt::format("Direct Sum Time: {:.4f} ms", elapsed / 1000.0));
    // A zero sum, as with a count of 0 where the loop never runs, takes the other branch, which
    // only asks whether the bulk price is zero as well.
    if (!sum.is_zero()) {
        const bool equal = bulk.is_equal_to(sum);
        Engine::Console::Print("Prices Equal: " + ToText(equal));
        // The difference is absolute, so it shows how far apart the prices are but not which is
        // higher.
        if (!equal) Engine::Console::Print("Difference: " + bulk.subtract(sum).abs().to_string());
    } else {
        Engine::Console::Print(fmt::format("Prices Equal (both zero): {}", ToText(bulk.is_zero())));
    }
}

// The same check without timings or an upper limit, reported on one line. The cost grows with the
// count, since every chest is priced singly.
void ChestPriceCurveViewer::TestBulkFunction(std::int64_t chests_to_open) {
    LargeNumber sum;
    LargeNumber n;
    for (std::int64_t i = 1; i <= chests_to_open; ++i) {
        n.mutable_increment();
        sum.mutable_add(ChestPrice::CalculateChestPrice(n));
    }
    const LargeNumber bulk = ChestPrice::CalculateBulkChestPrice(LargeNumber(), LargeNumber::from_int(chests_to_open));
    const bool equal = bulk.is_equal_to(sum);
    Engine::Console::Print(fmt::format("Chests to open: {}; Gold Spent: {}; Bulk Gold Spent: {}; Equal: {}",
                                       NumberFormat::FormatFloat(double(chests_to_open), 0), sum.to_string(), bulk.to_string(),
                                       ToText(equal)));
}

// The first three chests have fixed prices of 5, 20 and 40; the formula starts at the fourth. From
// there the result depends on the current run variables, so the same count can give another price
// later in a run.
LargeNumber ChestPriceCurveViewer::CalculateChestPriceOld(std::int64_t chests_opened, double chest_price_mod) {
    if (chests_opened == 1) return LargeNumber::from_int(5);
    if (chests_opened == 2) return LargeNumber::from_int(20);
    if (chests_opened == 3) return LargeNumber::from_int(40);
    const double exponent = CalculateChestExponentAfterOpeningChests(chests_opened);
    return TrainMath::calculate_gold_required_to_open_chest_fast(chests_opened, exponent, 1.0, 0, 5, 0.4, chest_price_mod);
}

double ChestPriceCurveViewer::CalculateChestExponentAfterOpeningChests(std::int64_t number_of_chests) {
    const double exponent = GameVars::ChestPriceExponent, max = GameVars::MaxChestPriceExponent;
    if (exponent >= max) return max;
    const std::int64_t opened = GameVars::ChestsOpened.to_int();
    const std::int64_t total = opened + number_of_chests;
    if (total <= 0) return max;
    // A schedule without a positive step has no rises (it would divide by zero).
    const std::int64_t every = GameVars::IncreaseChestPriceExponentEveryChests;
    if (every <= 0) return exponent;
    // Integer division counts the multiples of the interval passed on the way. With 95 opened, 10
    // more and an interval of 50, 105 / 50 - 95 / 50 = 2 - 1 gives one rise, although fewer than
    // 50 chests were added.
    const std::int64_t rises = total / every - opened / every;
    if (rises <= 0) return exponent;
    double step = GameVars::IncreaseChestPriceExponentAmount, sum = 0.0;
    // Each rise is 0.01 larger than the one before: a first step of 0.1 gives totals of 0.1, 0.21
    // and 0.33. Stopping at the maximum keeps counts in the hundreds of millions from looping
    // through every rise.
    for (std::int64_t i = 0; i < rises && exponent + sum < max; ++i) {
        sum += step;
        step += 0.01;
    }
    // The last step may overshoot the maximum, so the result is trimmed to it.
    return std::min(exponent + sum, max);
}
