// A gravity pull's frame on a creature, taken two ways over many seeded fields: the quiet step
// the creature's debuff pass takes when the frame changes only the pull, falling back to the full
// frame when it declines, against the full frame every time (the time handed to the debuff, its
// Step, the time handed back). The pull's time, slow, slowed flag and expiry must agree bit for
// bit at every frame, whatever the creature's place and state and the pull's settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>

#include "GameObjects/Creatures/Creature.h"
#include "Global/Objects/Debuff.h"
#include "Support/QuietFieldMatchTest.h"

class DebuffTestAccess {
public:
    using Entry = Debuff::TimeEntry;
    static void Attach(Debuff& d, Creature* c, Entry& t) {
        d.AttachTo(c);
        d.WriteTime(t);
        d._TimeOnCreature = true;
    }
    // The pass's full frame of a debuff whose time the creature keeps.
    static void FullFrame(Debuff& d, Entry& t, double delta) {
        d.ReadTime(t);
        d._TimeOnCreature = false;
        d.Step(delta);
        d.WriteTime(t);
        d._TimeOnCreature = true;
    }
    // What the pass does now: the quiet step, else the full frame.
    static bool PassFrame(Debuff& d, Entry& t, double delta) {
        if (Debuff::CountTimeOnly(t, delta) || d.StepPullQuietly(t, delta)) return true;
        FullFrame(d, t, delta);
        return false;
    }
    static bool Expired(const Debuff& d) { return d._Expired; }
    static void Detach(Debuff& d) { d.DetachFromCreature(); }
    static double PullEasing(double exponent) { return Debuff::PullEasing(exponent); }
    static bool CountTimeOnly(Entry& t, double delta) { return Debuff::CountTimeOnly(t, delta); }
    static bool CountTimeOnlyOneByOne(Entry& t, double delta) { return Debuff::CountTimeOnlyOneByOne(t, delta); }
};

namespace {

class DebuffPullFrameTest : public QuietFieldMatchTest {};

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST_F(DebuffPullFrameTest, TheQuietStepOfAPullIsItsFullFrameBitForBit) {
    using A = DebuffTestAccess;
    Creature* creature = match->PlaceCreature({0.0f, 0.0f}, CreatureType::Weak, 1e9);
    ASSERT_NE(creature, nullptr);
    std::mt19937_64 random(8128);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    int quiet = 0, full = 0, expired = 0;
    for (int field = 0; field < 300; ++field) {
        SCOPED_TRACE(field);
        const double life = between(0.2, 6.0);
        Debuff::Overrides overrides{{"TimeToExpireSecs", life},
                                    {"SpeedReductionPercent", between(0.0, 0.95)},
                                    {"Center", Engine::Vector2{float(between(-200, 200)), float(between(-200, 200))}},
                                    {"MaxRange", field % 17 == 0 ? 0.0 : between(20.0, 300.0)},
                                    {"EaseOutDecay", between(-8.0, 0.0)},
                                    {"FullTimeValue", field % 13 == 0 ? 0.0 : between(0.1, life)}};
        // Some pulls ease their slow toward an end value as well.
        if (field % 3 == 0) overrides.emplace_back("SpeedReductionPercentEnd", between(0.0, 0.9));
        std::unique_ptr<Debuff> general = Debuff::Create(Debuff::GravPull, overrides);
        std::unique_ptr<Debuff> pass = Debuff::Create(Debuff::GravPull, overrides);
        ASSERT_TRUE(general && pass);
        A::Entry tg, tp;
        A::Attach(*general, creature, tg);
        A::Attach(*pass, creature, tp);
        for (int frame = 0; frame < 400 && !A::Expired(*general); ++frame) {
            // The creature drifts, is put elsewhere now and then, and changes state.
            if (frame % 29 == 0) creature->SetGlobalPosition({float(between(-400, 400)), float(between(-400, 400))});
            else creature->SetGlobalPosition(creature->GetGlobalPosition() + Engine::Vector2{float(between(-6, 6)), float(between(-6, 6))});
            if (frame % 11 == 0) {
                const double r = unit(random);
                creature->SetState(r < 0.6 ? CreatureState::Moving : r < 0.8 ? CreatureState::Idle : CreatureState::Knockback);
            }
            const double delta = frame % 7 == 0 ? between(0.0, 0.1) : 1.0 / 60.0;
            A::FullFrame(*general, tg, delta);
            (A::PassFrame(*pass, tp, delta) ? quiet : full)++;
            ASSERT_EQ(A::Expired(*pass), A::Expired(*general)) << frame;
            ASSERT_EQ(Bits(tp.elapsed), Bits(tg.elapsed)) << frame;
            ASSERT_EQ(Bits(tp.expireAt), Bits(tg.expireAt)) << frame;
            ASSERT_EQ(Bits(tp.timer), Bits(tg.timer)) << frame;
            ASSERT_EQ(Bits(tp.tickAt), Bits(tg.tickAt)) << frame;
            ASSERT_EQ(Bits(pass->GetSpeedReductionPercent()), Bits(general->GetSpeedReductionPercent())) << frame;
            ASSERT_EQ(pass->IsSlowed(), general->IsSlowed()) << frame;
        }
        if (A::Expired(*general)) ++expired;
        A::Detach(*general);
        A::Detach(*pass);
    }
    // The fields reach every way out: quiet frames, full ones, and pulls that end.
    EXPECT_GT(quiet, 1000);
    EXPECT_GT(full, 100);
    EXPECT_GT(expired, 100);
}

// A frame that only counts a debuff's time counts both its clocks at once: over seeded entries
// (clocks and limits ordinary, equal, one frame apart, infinite, NaN) it must answer and leave
// the entry as the sums and tests one by one do, bit for bit.
TEST(DebuffCountTimeOnlyTest, BothClocksAtOnceAreTheClocksOneByOneBitForBit) {
    using A = DebuffTestAccess;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937_64 random(7919);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto pick = [&](double near, double delta) {
        switch (random() % 9) {
            case 0: return inf;
            case 1: return -inf;
            case 2: return nan;
            case 3: return near + delta; // reached this frame
            case 4: return std::nextafter(near + delta, inf);
            case 5: return std::nextafter(near + delta, -inf);
            case 6: return 0.0;
            default: return unit(random) * 12.0;
        }
    };
    int counted = 0, declined = 0;
    for (int n = 0; n < 200000; ++n) {
        const double delta = n % 5 == 0 ? unit(random) * 0.2 : n % 7 == 0 ? 0.0 : 1.0 / 60.0;
        A::Entry general;
        general.lastPass = random();
        general.elapsed = n % 11 == 0 ? pick(0.0, 0.0) : unit(random) * 10.0;
        general.timer = n % 13 == 0 ? pick(0.0, 0.0) : unit(random) * 1.0;
        general.expireAt = pick(general.elapsed, delta);
        general.tickAt = pick(general.timer, delta);
        A::Entry both = general;
        const bool expected = A::CountTimeOnlyOneByOne(general, delta);
        ASSERT_EQ(A::CountTimeOnly(both, delta), expected) << n;
        (expected ? counted : declined)++;
        ASSERT_EQ(both.lastPass, general.lastPass) << n;
        ASSERT_EQ(Bits(both.elapsed), Bits(general.elapsed)) << n;
        ASSERT_EQ(Bits(both.timer), Bits(general.timer)) << n;
        ASSERT_EQ(Bits(both.expireAt), Bits(general.expireAt)) << n;
        ASSERT_EQ(Bits(both.tickAt), Bits(general.tickAt)) << n;
    }
    EXPECT_GT(counted, 20000);
    EXPECT_GT(declined, 20000);
}

// The pull's easing skips the power where it cannot reach three quarters: over the whole range of
// exponents a pull meets, and densely where the power crosses three quarters, it must be
// max(3/4, 2^exponent) bit for bit.
TEST(DebuffPullEasingTest, TheEasingIsThreeQuartersOrThePowerBitForBit) {
    using A = DebuffTestAccess;
    const auto general = [](double x) { return std::max(0.75, std::exp2(x)); };
    std::mt19937_64 random(4099);
    std::uniform_real_distribution<double> wide(-12.0, 1.0), crossing(-0.4153, -0.4148);
    int below = 0, above = 0;
    for (int i = 0; i < 400000; ++i) {
        const double x = i % 2 == 0 ? wide(random) : crossing(random);
        const double eased = A::PullEasing(x);
        ASSERT_EQ(Bits(eased), Bits(general(x))) << x;
        (eased == 0.75 ? below : above)++;
    }
    EXPECT_GT(below, 1000);
    EXPECT_GT(above, 1000);
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const double x : {0.0, -0.0, -0.4151, std::nextafter(-0.4151, 0.0), std::nextafter(-0.4151, -1.0), std::log2(0.75),
                           -5.0, 1.0, -inf, inf, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(Bits(A::PullEasing(x)), Bits(general(x))) << x;
}

} // namespace
