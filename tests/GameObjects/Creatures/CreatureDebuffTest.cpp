// Debuffs on creatures in a match: repeats resisted through the immunity counter, curses never,
// the boss's shorter debuffs, bleeds and burns ticking through the intake, freezing, the
// gravity pull's slow, removal by source, the queries, and death and reuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/LogCapture.h"
#include "Global/Objects/Debuff.h"
#include "Pools/CreaturePool.h"
#include "Support/QuietFieldMatchTest.h"
#include "Util/Effects/DamageNumbers.h"
#include "Util/Effects/DamageReport.h"
#include "Util/Effects/DamageReportManager.h"
#include "Util/ImmuneTimers.h"

namespace {

// Each test gets its creature from a helper here and drives time itself through the match, with
// Step for single frames and RunFor for seconds. Effects that must come at once are checked before
// the next step, so where a step is put in a test is part of what it proves.
class CreatureDebuffTest : public QuietFieldMatchTest {
protected:
    Engine::Vector2 Objective() const { return GameScene::GetObjectivePosition(); }
    // Returns null when the spawn fails, so callers assert on it first. Armour and shield are
    // zeroed so that a tick's amount is exactly what leaves the health, and one step is run before
    // the test gives its first debuff.
    Creature* ReadyOrc(double health = 1000.0, Engine::Vector2 offset = {-400.0f, 0.0f}) {
        Creature* orc = match->Spawn("orc", CreatureType::Weak, Objective() + offset, health);
        if (!orc) return nullptr;
        orc->SetArmor(0.0);
        orc->SetShield(0);
        match->Step();
        return orc;
    }
    Creature* ReadyBoss() {
        Creature* boss = match->Spawn("priest", CreatureType::Boss, Objective() - Engine::Vector2{500.0f, 0.0f}, 10000.0);
        if (!boss) return nullptr;
        boss->SetArmor(0.0);
        boss->SetShield(0);
        match->Step();
        return boss;
    }
    // Counts the texts now held, not those of one creature, so a test takes the number before and
    // compares the difference.
    int ImmuneTexts() const { return static_cast<int>(scene->damage_numbers->Count(DamageNumbers::Kind::Immune)); }
};

TEST_F(CreatureDebuffTest, RepeatsOfAKindLastAThirdThenTwoThirdsThenAreRefusedUntilTheCounterForgets) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    std::vector<double> times;
    // Records only debuffs that were taken, so a refused call shows as a list that did not grow.
    orc->DebuffApplied.Connect([&](Debuff* d) { times.push_back(d->TimeToExpireSecs); });
    // The first goes on in full, the first repeat at a third and the second at two thirds: 3.0,
    // then 3.0 x 1/3 = 1.0, then 3.0 x 2/3 = 2.0.
    for (int i = 0; i < 3; ++i) orc->ApplySlow(0.3, 3.0);
    EXPECT_EQ(times, (std::vector<double>{3.0, 1.0, 2.0}));
    const int before = ImmuneTexts();
    orc->ApplySlow(0.3, 3.0);
    orc->ApplySlow(0.3, 3.0);
    EXPECT_EQ(times.size(), 3u) << "the fourth and fifth are refused";
    EXPECT_EQ(ImmuneTexts(), before + 1) << "the immune text once";
    EXPECT_EQ(orc->Debuffs.size(), 3u);
    // Refused calls restart the wait: still refused 9 s later.
    match->RunFor(9.0);
    // The slows themselves ended long ago, so this refusal comes from the counter alone. The call
    // also restarts the wait, which is why another 10.5 s has to pass below and not just the one
    // second left of the first ten.
    orc->ApplySlow(0.3, 3.0);
    EXPECT_EQ(times.size(), 3u);
    match->RunFor(10.5);
    orc->ApplySlow(0.3, 3.0);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times.back(), 3.0) << "forgotten after 10 s: the full time again";
}

TEST_F(CreatureDebuffTest, CursesAreNeverRefusedAndTheirIncreasesCombine) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    // Six in a row is well past the three that a resisted kind allows, so any immunity applied to
    // curses would fail here.
    for (double v : {0.3, 0.2, 0.2, 0.1, 0.1, 0.1}) EXPECT_TRUE(orc->ApplyDebuff(Debuff::Cursed, {{"DamageIncreasePercent", v}}));
    // Each increase is divided by its place: 0.3/1 + 0.2/2 + 0.2/3 + 0.1/4 + 0.1/5 + 0.1/6, about
    // 0.528, where a plain sum would give 1.0.
    EXPECT_NEAR(orc->IncreasedDamageTakenPercent, 0.3 + 0.1 + 0.2 / 3 + 0.1 / 4 + 0.1 / 5 + 0.1 / 6, 1e-12);
    for (Debuff* d : orc->Debuffs) EXPECT_EQ(d->TimeToExpireSecs, 5.0);
}

TEST_F(CreatureDebuffTest, TheCombinedSlowFollowsEveryChange) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    orc->ApplySlow(0.33, 1.0);
    orc->ApplyDebuff(Debuff::Frozen, {{"SpeedReductionPercent", 0.5}, {"TimeToExpireSecs", 2.0}});
    // The two combine to just under their plain sum of 0.83, and well over the 0.665 that
    // multiplying the remaining speeds (0.67 x 0.5) would give.
    EXPECT_NEAR(orc->SpeedReductionPercent, 0.82835, 1e-9);
    EXPECT_TRUE(orc->IsDisabled);
    match->RunFor(1.1);
    EXPECT_NEAR(orc->SpeedReductionPercent, 0.5, 1e-9) << "the slow expired";
    // 2.1 s have now passed, beyond the 2.0 s of the freeze. The comparison with 0.0 is exact, so
    // a rounding remainder left by the expired debuffs would fail.
    match->RunFor(1.0);
    EXPECT_EQ(orc->SpeedReductionPercent, 0.0);
    EXPECT_FALSE(orc->IsDisabled);
    EXPECT_TRUE(orc->Debuffs.empty());
}

TEST_F(CreatureDebuffTest, ABossShakesDebuffsOffAQuarterSoonerAndResistsRepeatsToo) {
    Creature* boss = ReadyBoss();
    ASSERT_NE(boss, nullptr);
    Debuff* bleed = boss->ApplyBleed(1);
    // The boss keeps three quarters of a debuff's time, here 10 x 0.75, and for the first stun 2.0
    // x 0.75 = 1.5.
    EXPECT_DOUBLE_EQ(bleed->TimeToExpireSecs, 7.5);
    ASSERT_TRUE(boss->ApplyStun(2.0));
    EXPECT_DOUBLE_EQ(boss->Debuffs.back()->TimeToExpireSecs, 1.5);
    ASSERT_TRUE(boss->ApplyStun(2.0));
    EXPECT_DOUBLE_EQ(boss->Debuffs.back()->TimeToExpireSecs, 0.5) << "2.0 x 1/3 x 0.75";
    // A refresh restarts the bleed's shortened time.
    match->RunFor(5.0);
    // Giving the bleed again sets its elapsed time back to zero but leaves 7.5 as it is: the
    // boss's quarter is not taken off a second time (5.625), nor is the repeat cut to a third.
    boss->ApplyBleed(1);
    EXPECT_DOUBLE_EQ(bleed->TimeToExpireSecs, 7.5);
    EXPECT_DOUBLE_EQ(bleed->GetElapsed(), 0.0);
}

TEST_F(CreatureDebuffTest, ABossReportHoldsItsBurnTicksButNotItsBleedTicks) {
    Creature* boss = ReadyBoss();
    ASSERT_NE(boss, nullptr);
    boss->ApplyBleed(1);
    boss->ApplyBurn(4.0);
    match->RunFor(1.05);
    // A burn of 4.0 ticks for 2.0, twice within 1.05 s, which alone would leave exactly 9996. Only
    // the bleed's tick can bring the health strictly below that.
    EXPECT_LT(boss->Health, 10000.0 - 4.0) << "both ticked";
    const auto report = Global::Reports()->GetReportAndRemove(*boss);
    ASSERT_NE(report, nullptr);
    // The two burn ticks are summed in one entry, 2.0 + 2.0. The whole list is compared, so a
    // bleed entry under any name would fail.
    EXPECT_EQ(report->ReportInProgress, (std::vector<std::pair<std::string, double>>{{"<burn>", 4.0}}));
}

TEST_F(CreatureDebuffTest, ANewBleedStartsAtTwiceTheStacksAndTicksEverySecondThroughTheIntake) {
    Creature* orc = ReadyOrc(10000.0);
    ASSERT_NE(orc, nullptr);
    Debuff* bleed = orc->ApplyBleed(3);
    // Only the start doubles: 3 stacks give 6, the next 3 add just 3 for 9, and the 91 added below
    // make 100.
    EXPECT_EQ(bleed->GetBleedStacks(), 6);
    EXPECT_EQ(orc->ApplyBleed(3), bleed) << "one bleed per creature";
    EXPECT_EQ(bleed->GetBleedStacks(), 9);
    bleed->AddBleed(91, false);
    EXPECT_NEAR(bleed->GetBleedTickDamage(), 103.67, 0.01);
    std::vector<double> ticks, landed;
    bleed->BleedDamageInflicted.Connect([&](Creature* who, double amount, bool killed) {
        EXPECT_EQ(who, orc);
        EXPECT_FALSE(killed);
        ticks.push_back(amount);
    });
    // Listens on the creature's side of the same ticks. Equal lists mean that the intake passed
    // every amount on unchanged and that nothing else hurt the orc.
    orc->Damaged.Connect([&](double amount) { landed.push_back(amount); });
    // The extra 0.05 s puts the third tick safely inside the run and stays far from the fourth.
    match->RunFor(3.05);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(landed, ticks);
    // The tick damage is read after the run, which works because the stacks do not change while it
    // lasts.
    EXPECT_NEAR(orc->Health, 10000.0 - 3 * bleed->GetBleedTickDamage(), 1e-6);
    const auto numbers = scene->damage_numbers->Count(DamageNumbers::Kind::EnemyDamageTaken);
    EXPECT_GE(numbers, 3);
    // A bleed is never refused, however many.
    for (int i = 0; i < 5; ++i) orc->ApplyBleed(1);
    EXPECT_EQ(bleed->GetBleedStacks(), 105);
    // The last tick kills and says so.
    Creature* weak = ReadyOrc(1.0);
    // The orc has a single point of health, so the first tick must both report 1.0 and carry the
    // killed flag.
    Debuff* small = weak->ApplyBleed(1);
    bool killedByTick = false;
    small->BleedDamageInflicted.Connect([&](Creature*, double amount, bool killed) {
        EXPECT_EQ(amount, 1.0);
        killedByTick = killed;
    });
    match->RunFor(1.05);
    EXPECT_TRUE(killedByTick);
    EXPECT_EQ(weak->GetState(), CreatureState::Dead);
}

TEST_F(CreatureDebuffTest, ABurnTicksItsDamageEveryHalfSecondAndLaterBurnsAddTheirShare) {
    Creature* orc = ReadyOrc(10000.0);
    ASSERT_NE(orc, nullptr);
    Debuff* burn = orc->ApplyBurn(2.0);
    // The first burn of 2.0 ticks at 2.0. A later one adds a quarter of its damage to the same
    // debuff: 2.0 + 100/4 = 27.0.
    EXPECT_DOUBLE_EQ(burn->GetBurnTickDamage(), 2.0);
    std::vector<double> ticks;
    burn->BurnDamageInflicted.Connect([&](Creature*, double amount, bool) { ticks.push_back(amount); });
    match->RunFor(1.05);
    EXPECT_EQ(ticks, (std::vector<double>{2.0, 2.0}));
    EXPECT_EQ(orc->ApplyBurn(100.0), burn);
    EXPECT_DOUBLE_EQ(burn->GetBurnTickDamage(), 27.0);
    // Brings the total to 1.55 s, past the third tick due at about 1.5 s, which must already use
    // the raised damage.
    match->RunFor(0.5);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks.back(), 27.0);
}

TEST_F(CreatureDebuffTest, AFrozenCreatureHoldsItsFrameAndWalksAgainWhenTheIceIsGone) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    ASSERT_NE(orc->AnimatedSprite, nullptr);
    // Lets the walk get going first, so that the freeze has a running animation and a moving body
    // to stop.
    match->RunFor(0.3);
    ASSERT_TRUE(orc->ApplyDebuff(Debuff::Frozen, {{"TimeToExpireSecs", 1.0}}));
    EXPECT_TRUE(orc->IsDisabled);
    EXPECT_FALSE(orc->AnimatedSprite->IsPlaying());
    const int frame = orc->AnimatedSprite->GetFrame();
    const Engine::Vector2 at = orc->MapPosition();
    match->RunFor(0.5);
    EXPECT_EQ(orc->AnimatedSprite->GetFrame(), frame);
    EXPECT_EQ(orc->MapPosition(), at);
    EXPECT_NE(orc->Debuffs.front()->GetTexture(), nullptr) << "the ice picture";
    int removed = 0;
    orc->DebuffRemoved.Connect([&](Debuff*) { ++removed; });
    // 1.1 s after the freeze, which lasts 1.0 s. The counter checks that the removal is announced
    // exactly once.
    match->RunFor(0.6);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(orc->IsDisabled);
    EXPECT_TRUE(orc->AnimatedSprite->IsPlaying());
    EXPECT_EQ(orc->AnimatedSprite->GetAnimation(), "walk");
    // Movement needs a few frames to show, so the position is compared only after another short
    // run.
    match->RunFor(0.2);
    EXPECT_NE(orc->MapPosition(), at);
}

TEST_F(CreatureDebuffTest, TheGravitySlowFallsWithDistanceAndTimeAndEndsOutOfRange) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    orc->MoveSpeed = 0.0; // it stands where it is put
    orc->RecalculateDirectionSpeed();
    const Engine::Vector2 centre = orc->MapPosition();
    ASSERT_TRUE(orc->ApplyDebuff(Debuff::GravPull, {{"Center", centre}, {"MaxRange", 100.0}, {"TimeToExpireSecs", 4.0}}));
    EXPECT_TRUE(orc->IsUnderGravityPull());
    Debuff* pull = orc->Debuffs.front();
    struct Sample {
        double elapsed;
        float distance;
        double slow;
    };
    // slow = 0.8 x (1 - d^2 / r^2) x max(0.75, 2^(-5 t / T)).
    for (const Sample& s : {Sample{0.0, 0.0f, 0.8}, Sample{0.2, 50.0f, 0.8 * 0.75 * std::exp2(-0.25)},
                            Sample{2.0, 50.0f, 0.8 * 0.75 * 0.75}}) {
        pull->SetElapsed(s.elapsed);
        orc->SetGlobalPosition(centre + Engine::Vector2{s.distance, 0.0f});
        // Advancing by zero works the slow out again for the new time and place without moving the
        // clock, so both must be set before it.
        pull->Advance(0.0);
        EXPECT_NEAR(pull->GetSpeedReductionPercent(), s.slow, 1e-6) << s.elapsed;
    }
    // The walk reads the slow afresh at every step.
    match->Step();
    EXPECT_NEAR(orc->SpeedReductionPercent, pull->GetSpeedReductionPercent(), 1e-9);
    // One unit beyond the range. Only about 2 of the 4 s have been used, so it is the distance
    // that ends the pull and not its time.
    orc->SetGlobalPosition(centre + Engine::Vector2{101.0f, 0.0f});
    match->Step();
    EXPECT_FALSE(orc->HasDebuff(Debuff::GravPull)) << "left the range";
    EXPECT_FALSE(orc->IsUnderGravityPull());
}

// Being pushed suspends both rules of the pull: the target lies at twice the range, yet the pull
// neither ends nor weakens with distance.
TEST_F(CreatureDebuffTest, APushedCreatureKeepsItsPullAtTheMaximumHoweverFarItFlies) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    ASSERT_TRUE(orc->ApplyDebuff(Debuff::GravPull, {{"Center", orc->MapPosition()}, {"MaxRange", 50.0}}));
    orc->Displace(orc->MapPosition() + Engine::Vector2{0.0f, 100.0f}, 1500.0, false, false);
    for (int i = 0; i < 20; ++i) {
        match->Step();
        // Checked before the pull at every step, because the exception holds only while the
        // creature is being knocked back.
        ASSERT_EQ(orc->GetState(), CreatureState::Knockback);
        ASSERT_TRUE(orc->IsUnderGravityPull()) << "step " << i;
        EXPECT_DOUBLE_EQ(orc->Debuffs.front()->GetSpeedReductionPercent(), 0.8);
    }
}

TEST_F(CreatureDebuffTest, RemovalBySourceAndTheQueries) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    // These nodes never enter the tree. They serve only as source identities, matched by address.
    Engine::Node pit("SlimePit"), other("Turret");
    // Given first so that it is at the front of the list, and from the other source so that it
    // must outlive the removal.
    ASSERT_TRUE(orc->ApplyDebuff(Debuff::Cursed, {{"Name", std::string("TurretOffenseCurse")}}, &other));
    ASSERT_TRUE(orc->ApplyDebuff(Debuff::Stunned, {}, &pit));
    ASSERT_TRUE(orc->ApplyDebuff(Debuff::Slowed, {{"Name", std::string("SlimePit")}}, &pit));
    Debuff* curse = orc->Debuffs.front();
    EXPECT_TRUE(orc->HasDebuff(curse));
    EXPECT_TRUE(orc->HasDebuff(Debuff::Stunned));
    EXPECT_FALSE(orc->HasDebuff(Debuff::Frozen));
    EXPECT_TRUE(orc->HasDebuff("SlimePit"));
    EXPECT_FALSE(orc->HasDebuff("Nothing"));
    EXPECT_TRUE(orc->HasDebuffFromSource(&pit));
    EXPECT_TRUE(orc->IsDisabled);
    int removed = 0;
    orc->DebuffRemoved.Connect([&](Debuff*) { ++removed; });
    orc->RemoveDebuffsFromSource(&pit);
    EXPECT_EQ(removed, 2);
    EXPECT_FALSE(orc->HasDebuffFromSource(&pit));
    EXPECT_FALSE(orc->HasDebuff(Debuff::Stunned));
    // No step has run since the removal, so taking debuffs off must itself recompute the hold and
    // the slow.
    EXPECT_FALSE(orc->IsDisabled) << "its speed is back at once";
    EXPECT_EQ(orc->SpeedReductionPercent, 0.0);
    EXPECT_TRUE(orc->HasDebuffFromSource(&other));
    EXPECT_TRUE(orc->HasDebuff(curse));
    match->Step();
    EXPECT_EQ(orc->Debuffs.size(), 1u);
}

TEST_F(CreatureDebuffTest, RefusedKindsAndDeadCreaturesChangeNothing) {
    Creature* orc = ReadyOrc(10.0);
    ASSERT_NE(orc, nullptr);
    EXPECT_FALSE(orc->ApplyDebuff(Debuff::Poison));
    EXPECT_FALSE(orc->ApplyDebuff(77));
    EXPECT_TRUE(orc->Debuffs.empty());
    EXPECT_EQ(orc->ImmTimers->get_debuff_count(Debuff::Poison), 0);
    // The message ends in "7 (int)" after a space, so the refusal of kind 77 does not match it and
    // the count stays at one.
    EXPECT_EQ(match->Log().Count("Invalid variable type for 'Debuff.Create': 7 (int)"), 1);
    EXPECT_TRUE(orc->ApplyDebuff(Debuff::Slowed)) << "the refusals counted nothing against the creature";
    // Dead: nothing goes on.
    ASSERT_TRUE(orc->InflictDamage(100.0));
    EXPECT_FALSE(orc->ApplyStun(1.0));
    EXPECT_TRUE(orc->Debuffs.empty());
}

// ApplyStun against the general ApplyDebuff with the same override, on two orcs given the same
// seeded run of stuns and waits: taken or resisted alike, with the same times and counters.
TEST_F(CreatureDebuffTest, AStunTakesAndIsResistedExactlyAsTheGeneralDebuffWithItsTime) {
    // Fixed seeds replay the same sequence on each run, and the messages name seed and round so
    // that a failure can be found again.
    for (const unsigned seed : {1u, 7u, 42u, 2027u}) {
        // The pair stands 300 units apart with health far beyond need, so the only thing that
        // differs between them is the call that stuns them.
        Creature* quick = ReadyOrc(1e9, {-400.0f, -150.0f});
        Creature* general = ReadyOrc(1e9, {-400.0f, 150.0f});
        ASSERT_NE(quick, nullptr);
        ASSERT_NE(general, nullptr);
        std::vector<double> quickTimes, generalTimes;
        quick->DebuffApplied.Connect([&](Debuff* d) { quickTimes.push_back(d->TimeToExpireSecs); });
        general->DebuffApplied.Connect([&](Debuff* d) { generalTimes.push_back(d->TimeToExpireSecs); });
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> duration(0.05, 4.0);
        // Mostly short waits between zaps, now and then one long enough for the counter to forget.
        std::uniform_int_distribution<int> wait(0, 48);
        for (int round = 0; round < 60; ++round) {
            const double d = duration(random);
            ASSERT_EQ(quick->ApplyStun(d), general->ApplyDebuff(Debuff::Stunned, {{"TimeToExpireSecs", d}}))
                << "seed " << seed << " round " << round;
            // Compares the whole history and not just the last entry, so both must have taken the
            // same rounds with identical times.
            ASSERT_EQ(quickTimes, generalTimes) << "seed " << seed << " round " << round;
            ASSERT_EQ(quick->ImmTimers->get_debuff_count(Debuff::Stunned), general->ImmTimers->get_debuff_count(Debuff::Stunned));
            ASSERT_EQ(quick->Debuffs.size(), general->Debuffs.size());
            ASSERT_EQ(quick->IsDisabled, general->IsDisabled);
            const int w = wait(random);
            // Draws of 41 to 48, 8 of the 49 values, wait 12 s, longer than the 10 s the counter
            // remembers. A draw of 0 puts the next stun in the same frame.
            if (w > 40) match->RunFor(12.0);
            else if (w > 0) match->Step(w);
        }
        // Guards against an empty comparison: without forgetting, only three stuns would ever be
        // taken, so more than five means that the counter was cleared along the way.
        EXPECT_GT(quickTimes.size(), 5u) << "seed " << seed;
        quick->Kill();
        general->Kill();
        // Gives both bodies time to fade and return to the pool before the next seed spawns its
        // pair.
        match->RunFor(10.0);
    }
}

TEST_F(CreatureDebuffTest, DeathTakesEveryDebuffOffAndTheNextLeaseStartsClean) {
    Creature* orc = ReadyOrc(10.0);
    ASSERT_NE(orc, nullptr);
    orc->ApplyBleed(2);
    orc->ApplyDebuff(Debuff::Stunned);
    orc->ApplyDebuff(Debuff::Cursed);
    ASSERT_EQ(orc->Debuffs.size(), 3u);
    // A weak reference can still be asked after the debuff is freed, which a plain pointer could
    // not.
    const Engine::WeakRef<Debuff> first(orc->Debuffs.front());
    ASSERT_TRUE(orc->InflictDamage(100.0));
    // The list empties within the killing blow itself; that the debuff's memory is gone is checked
    // only after the next step.
    EXPECT_TRUE(orc->Debuffs.empty());
    EXPECT_FALSE(orc->ApplyDebuff(Debuff::Stunned)) << "a dead creature takes none";
    match->Step();
    EXPECT_FALSE(first.IsValid()) << "owned debuffs are freed";
    match->RunFor(10.0); // the body fades and goes back to the pool
    ASSERT_FALSE(scene->creature_pool->IsLeased(orc));
    Creature* again = ReadyOrc();
    // The same object must come back, otherwise the checks below would say nothing about what the
    // first life left behind.
    ASSERT_EQ(again, orc);
    EXPECT_TRUE(again->Debuffs.empty());
    EXPECT_FALSE(again->IsDisabled);
    EXPECT_EQ(again->IncreasedDamageTakenPercent, 0.0);
    EXPECT_TRUE(again->ApplyStun(2.0));
    // The first life took a stun, so a count carried over would have cut this one to a third,
    // about 0.67.
    EXPECT_EQ(again->Debuffs.back()->TimeToExpireSecs, 2.0) << "the counter was cleared";
}

TEST_F(CreatureDebuffTest, AnUnmanagedDebuffIsOnlyDetachedAndItsApplierMayFreeItAnyTime) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    auto mine = Debuff::Create(Debuff::Slowed, {{"TimeToExpireSecs", 0.5}});
    // Passed by reference, so the test keeps ownership while the creature becomes the parent. The
    // call that moves a unique_ptr in hands the debuff over instead.
    ASSERT_TRUE(orc->ApplyDebuff(*mine));
    EXPECT_EQ(mine->GetParent(), orc);
    match->RunFor(0.6);
    EXPECT_FALSE(orc->HasDebuff(mine.get()));
    EXPECT_EQ(mine->GetParent(), nullptr) << "detached, not freed";
    auto again = Debuff::Create(Debuff::Cursed);
    ASSERT_TRUE(orc->ApplyDebuff(*again));
    // The debuff's destruction has to take it out of the creature's list and recompute the damage
    // increase right away, as no frame runs before the checks.
    again.reset(); // freed by its applier while on the creature
    EXPECT_TRUE(orc->Debuffs.empty());
    EXPECT_EQ(orc->IncreasedDamageTakenPercent, 0.0);
    // A further frame must pass without the creature reaching for the freed debuff.
    match->Step();
}

// The kind queries answer from a mask kept beside the list: after every way the list changes,
// each kind's answer must be what a walk of the list says.
TEST_F(CreatureDebuffTest, TheKindQueryFollowsEveryWayTheListChanges) {
    Creature* orc = ReadyOrc(1.0e6);
    ASSERT_NE(orc, nullptr);
    const auto agrees = [](const Creature& c, const char* after) {
        // Reaches below the first kind and past the known ones, so queries for kinds that nothing
        // carries are compared as well.
        for (int kind = -1; kind <= 12; ++kind) {
            const bool listed =
                std::any_of(c.Debuffs.begin(), c.Debuffs.end(), [kind](const Debuff* d) { return d->Type == kind; });
            EXPECT_EQ(c.HasDebuff(kind), listed) << "kind " << kind << " after " << after;
        }
    };
    Engine::Node pit("SlimePit");
    agrees(*orc, "nothing");
    ASSERT_TRUE(orc->ApplyDebuff(Debuff::Stunned, {{"TimeToExpireSecs", 0.2}}));
    ASSERT_TRUE(orc->ApplyDebuff(Debuff::Slowed, {{"TimeToExpireSecs", 5.0}}, &pit));
    orc->ApplyBleed(1);
    orc->ApplyBurn(10.0);
    // A second slow without a source, so that two of one kind are on the list when the pit's
    // debuffs are removed.
    orc->ApplySlow(0.5, 5.0, false);
    EXPECT_TRUE(orc->HasDebuff(Debuff::Stunned));
    agrees(*orc, "applying");
    match->RunFor(0.3);
    EXPECT_FALSE(orc->HasDebuff(Debuff::Stunned)) << "the stun expired";
    agrees(*orc, "an expiry");
    orc->RemoveDebuffsFromSource(&pit);
    // One slow went and one is left, so a kind's bit may be cleared only when the last debuff of
    // that kind leaves.
    EXPECT_TRUE(orc->HasDebuff(Debuff::Slowed)) << "the other slow stays";
    agrees(*orc, "a removal by source");
    auto mine = Debuff::Create(Debuff::Frozen, {{"TimeToExpireSecs", 5.0}});
    ASSERT_TRUE(orc->ApplyDebuff(*mine));
    EXPECT_TRUE(orc->HasDebuff(Debuff::Frozen));
    mine.reset(); // freed by its applier while on the creature
    EXPECT_FALSE(orc->HasDebuff(Debuff::Frozen));
    agrees(*orc, "an unmanaged debuff freed");
    // Built directly because Create accepts only the kinds it knows; the type is set before the
    // creature takes ownership.
    auto odd = std::make_unique<Debuff>();
    odd->Type = 40; // outside the mask: looked up in the list
    ASSERT_TRUE(orc->ApplyDebuff(std::move(odd)));
    EXPECT_TRUE(orc->HasDebuff(40));
    agrees(*orc, "a kind outside the mask");
    // Death empties the whole list at once, so every bit still set must fall together with it.
    ASSERT_TRUE(orc->Kill());
    agrees(*orc, "death");
    EXPECT_FALSE(orc->HasDebuff(Debuff::Bleed));
}

} // namespace
