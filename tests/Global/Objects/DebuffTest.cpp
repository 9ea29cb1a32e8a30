// Debuffs on their own: the kinds' defaults and overrides, the refused kinds, the combined
// values over a list, the bleed formula and the slow's interpolation over time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Global/LogCapture.h"
#include "Global/Objects/Debuff.h"

namespace {

// Builds one debuff for each value, all of one kind and each with a single override. The returned
// vector owns them, so it must outlive the raw pointers that View takes from it.
std::vector<std::unique_ptr<Debuff>> Make(int kind, const char* key, std::vector<double> values) {
    std::vector<std::unique_ptr<Debuff>> out;
    for (double v : values) out.push_back(Debuff::Create(kind, {{key, v}}));
    return out;
}

std::vector<Debuff*> View(const std::vector<std::unique_ptr<Debuff>>& owned) {
    std::vector<Debuff*> out;
    for (const auto& d : owned) out.push_back(d.get());
    return out;
}

TEST(Debuff, EachKindTakesItsDefaultsAndOverridesReplaceThem) {
    struct Case {
        int kind;
        double time;
        bool disabling, slowed;
        double slow, increase;
    };
    // The columns follow Case: kind, time, disabling, slowed, slow, increase. Poison has no row
    // because Create refuses that kind.
    const Case cases[] = {
        {Debuff::Frozen, 3.0, true, false, 0.0, 0.0},     {Debuff::Burning, 10.0, false, false, 0.0, 0.0},
        {Debuff::Slowed, 3.0, false, true, 0.33, 0.0},    {Debuff::Displace, 1.0, true, false, 0.0, 0.0},
        {Debuff::Knockback, 1.0, true, false, 0.0, 0.0},  {Debuff::Stunned, 2.0, true, false, 0.0, 0.0},
        {Debuff::GravPull, 5.0, false, true, 0.8, 0.0},   {Debuff::Cursed, 5.0, false, false, 0.0, 0.3},
        {Debuff::Bleed, 10.0, false, false, 0.0, 0.0},
    };
    for (const Case& k : cases) {
        const auto d = Debuff::Create(k.kind);
        ASSERT_NE(d, nullptr) << k.kind;
        EXPECT_EQ(d->Type, k.kind);
        EXPECT_DOUBLE_EQ(d->TimeToExpireSecs, k.time) << k.kind;
        EXPECT_DOUBLE_EQ(d->Duration, k.time) << k.kind;
        EXPECT_EQ(d->IsDisabled(), k.disabling) << k.kind;
        EXPECT_EQ(d->IsSlowed(), k.slowed) << k.kind;
        EXPECT_DOUBLE_EQ(d->GetSpeedReductionPercent(), k.slow) << k.kind;
        EXPECT_DOUBLE_EQ(d->GetIncreasedDamageTakenPercent(), k.increase) << k.kind;
    }
    const auto gravity = Debuff::Create(Debuff::GravPull);
    EXPECT_EQ(gravity->GetGravityCenter(), (Engine::Vector2{-999.0f, -999.0f}));
    EXPECT_DOUBLE_EQ(gravity->GetGravityMaxRange(), 125.0);
    const auto burn = Debuff::Create(Debuff::Burning);
    EXPECT_EQ(burn->GetBurningStacks(), 1);
    EXPECT_DOUBLE_EQ(burn->GetBurnTickDamage(), 1.0);

    // An override can turn off what the kind sets by default: a stun starts out disabling, and
    // here it does not. A key the debuff does not know leaves the others in force and does not
    // stop the creation.
    const auto stun = Debuff::Create(Debuff::Stunned, {{"TimeToExpireSecs", 0.5}, {"Disabled", false}, {"Name", std::string("Jolt")},
                                                       {"NoSuchKey", 3.0}});
    EXPECT_DOUBLE_EQ(stun->TimeToExpireSecs, 0.5);
    EXPECT_FALSE(stun->IsDisabled());
    EXPECT_EQ(stun->Name, "Jolt");
    const auto bleed = Debuff::Create(Debuff::Bleed, {{"Stacks", std::int64_t{4}}});
    EXPECT_EQ(bleed->GetBleedStacks(), 4);
}

// A refused kind yields null and one logged error that carries the kind's number, so callers have
// to test the result. The capture is set up first so that it sees the errors of the calls below
// it.
TEST(Debuff, PoisonAndUnknownKindsAreRefusedWithTheError) {
    LogCapture log;
    EXPECT_EQ(Debuff::Create(Debuff::Poison), nullptr);
    EXPECT_EQ(Debuff::Create(42), nullptr);
    EXPECT_EQ(Debuff::Create(-1), nullptr);
    EXPECT_EQ(log.Count("[ERR][Debuff]: Invalid variable type for 'Debuff.Create': 7 (int)"), 1);
    EXPECT_EQ(log.Count("[ERR][Debuff]: Invalid variable type for 'Debuff.Create': 42 (int)"), 1);
    // A debuff given as the kind comes back as it is.
    auto made = Debuff::Create(Debuff::Slowed);
    // The address is taken before the move, since afterwards the debuff belongs to the returned
    // pointer.
    Debuff* raw = made.get();
    const std::unique_ptr<Debuff> back = Debuff::Create(std::move(made));
    EXPECT_EQ(back.get(), raw);
}

// The expected totals fit 100 * (1 - product of (1 - slow / 100)), which falls just short of the
// plain sum. For 0.33 and 0.5 the sum 0.83 loses 0.01 * 0.33 * 0.5 = 0.00165 and gives 0.82835.
// Two slows of 0.5 would come to 0.9975, so the cap of 0.95 decides.
TEST(Debuff, TheCombinedSlowIsNearlyTheSumCappedAtNinetyFivePercent) {
    struct Case {
        std::vector<double> slows;
        double total;
    };
    for (const Case& k : {Case{{}, 0.0}, Case{{0.33}, 0.33}, Case{{0.33, 0.5}, 0.82835}, Case{{0.5, 0.5}, 0.95},
                          Case{{0.2, 0.3, 0.1}, 0.598901}}) {
        const auto owned = Make(Debuff::Slowed, "SpeedReductionPercent", k.slows);
        EXPECT_NEAR(Debuff::GetTotalSpeedReductionPercent(View(owned)), k.total, 1e-4) << k.slows.size();
    }
    // Other kinds count as no slow.
    auto owned = Make(Debuff::Slowed, "SpeedReductionPercent", {0.33});
    owned.push_back(Debuff::Create(Debuff::Stunned));
    EXPECT_NEAR(Debuff::GetTotalSpeedReductionPercent(View(owned)), 0.33, 1e-12);
}

TEST(Debuff, TheCombinedCurseCountsTheLargestInFullAndTheRestLessAndLess) {
    struct Case {
        std::vector<double> curses;
        double total;
    };
    for (const Case& k : {Case{{}, 0.0}, Case{{0.3}, 0.3}, Case{{0.2, 0.3, 0.2}, 0.3 + 0.1 + 0.2 / 3.0},
                          Case{{0.1, 0.0, -0.5, 0.4}, 0.4 + 0.05}}) {
        const auto owned = Make(Debuff::Cursed, "DamageIncreasePercent", k.curses);
        EXPECT_NEAR(Debuff::GetTotalIncreasedDamageTaken(View(owned)), k.total, 1e-12) << k.curses.size();
    }
    // More curses than the sort keeps on the stack.
    const auto many = Make(Debuff::Cursed, "DamageIncreasePercent", std::vector<double>(40, 0.1));
    double expected = 0.0;
    // Equal curses make the sort order irrelevant, so the total is 0.1 times the sum of 1/1 to
    // 1/40, about 0.428.
    for (int i = 0; i < 40; ++i) expected += 0.1 / (i + 1);
    EXPECT_NEAR(Debuff::GetTotalIncreasedDamageTaken(View(many)), expected, 1e-12);
}

// One stack takes about 0.012 percent of a million health. The same share of 100 health would be
// 0.012, yet the tick is 1.0, so small health pools meet a floor. At a million stacks the tick is
// within the test's tolerance of the four percent limit, 40000.
TEST(Debuff, TheBleedTickGrowsWithStacksButNeverReachesFourPercent) {
    struct Case {
        double maxHealth;
        std::int64_t stacks;
        double tick;
    };
    for (const Case& k : {Case{10000.0, 100, 103.67}, Case{100.0, 1, 1.0}, Case{1e6, 1, 119.82}, Case{1e6, 1000, 38008.52},
                          Case{1e6, 1000000, 40000.0}}) {
        EXPECT_NEAR(Debuff::BleedTickDamage(k.maxHealth, k.stacks), k.tick, 0.01) << k.stacks;
    }
}

// The slow runs in a straight line from 0.8 to 0.0 over two seconds. After 0.5 s a quarter of the
// way is gone, 0.8 - 0.2 = 0.6, and after 1.5 s it is 0.2. The steps are exact in binary, so the
// third one lands precisely on 2.0 and the debuff expires there.
TEST(Debuff, ASlowMovesFromItsStartToItsEndOverItsTimeAndThenExpires) {
    auto d = Debuff::Create(Debuff::Slowed, {{"TimeToExpireSecs", 2.0}, {"SpeedReductionPercentStart", 0.8},
                                             {"SpeedReductionPercentEnd", 0.0}});
    int expired = 0;
    d->Expired.Connect([&](Debuff*) { ++expired; });
    EXPECT_DOUBLE_EQ(d->GetSpeedReductionPercent(), 0.8);
    d->Advance(0.5);
    EXPECT_DOUBLE_EQ(d->GetSpeedReductionPercent(), 0.6);
    d->Advance(1.0);
    EXPECT_DOUBLE_EQ(d->GetSpeedReductionPercent(), 0.2);
    EXPECT_TRUE(d->IsSlowed());
    d->Advance(0.5);
    EXPECT_EQ(expired, 1);
    d->Advance(1.0);
    EXPECT_EQ(expired, 1) << "once";
}

} // namespace
