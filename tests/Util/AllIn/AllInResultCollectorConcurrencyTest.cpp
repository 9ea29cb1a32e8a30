// The all-in collector under random use while the main loop steps: selections, raises,
// lowers, Clears and freed collectors in every order, on a wide pool and on the smallest one.
// Every sequence must end idle, with only results of the current selection, and without a
// hang. Runs under ThreadSanitizer (the suite name carries "Concurrency").
#include <gtest/gtest.h>

#include <random>

#include "Engine/Jobs/WorkerPool.h"
#include "Util/AllIn/AllInCollectorFixture.h"

namespace {

class AllInResultCollectorConcurrencyTest : public AllInCollectorFixture, public ::testing::WithParamInterface<unsigned> {};

TEST_P(AllInResultCollectorConcurrencyTest, RandomUseEndsIdleWithOnlyTheSelectionsResults) {
    Engine::WorkerPool pool(GetParam());
    std::mt19937 random(4242 + GetParam());
    const std::vector<std::string> kinds{"cannon", "saw", "sniper"};
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    constexpr int Sequences = 500;
    for (int sequence = 0; sequence < Sequences; ++sequence) {
        auto c = std::make_unique<AllInResultCollector>("AllInResultCollector", &pool);
        const int steps = 4 + pick(8);
        for (int step = 0; step < steps; ++step) {
            switch (pick(7)) {
            case 0:
            case 1: c->SetCarriageKey(kinds[static_cast<std::size_t>(pick(3))]); break;
            case 2:
                if (!c->GetCarriageKey().empty()) c->SetTargetLevel(c->GetTargetLevel() + 1 + pick(2));
                break;
            case 3:
                if (!c->GetCarriageKey().empty()) c->SetTargetLevel(std::max(c->GetStartingLevel(), c->GetTargetLevel() - 1));
                break;
            case 4: c->Clear(); break;
            case 5:
                // The dialog closes and another opens.
                c = std::make_unique<AllInResultCollector>("AllInResultCollector", &pool);
                break;
            default: break;
            }
            for (int f = pick(3); f > 0; --f) {
                tree->Step(1.0 / 60.0);
                std::this_thread::sleep_for(std::chrono::microseconds(200 * pick(6)));
            }
        }
        ASSERT_TRUE(StepUntil([&] { return !c->IsCalculating(); })) << "sequence " << sequence << " did not end";
        // Nothing arrives after the end.
        for (int f = 0; f < 2; ++f) tree->Step(1.0 / 60.0);
        ASSERT_FALSE(c->IsCalculating()) << sequence;

        const std::string key = c->GetCarriageKey();
        const auto results = c->GetResults();
        if (key.empty()) {
            ASSERT_TRUE(results.empty()) << sequence;
        }
        for (const auto& [level, result] : results) {
            ASSERT_GT(level, c->GetStartingLevel()) << sequence;
            ASSERT_EQ(result->TargetLevel, level) << sequence;
            ASSERT_EQ(result->CarriageKey, key) << sequence;
            ASSERT_TRUE(result->IsFinished) << sequence;
        }
    }
    EXPECT_EQ(log.Count("[ERR]"), 0);
}

INSTANTIATE_TEST_SUITE_P(Pools, AllInResultCollectorConcurrencyTest, ::testing::Values(15u, 1u),
                         [](const auto& info) { return info.param == 1u ? std::string("SmallestPool") : std::string("FifteenThreads"); });

} // namespace
