// The combat relics in the real match (the match harness on a quiet field, seeded, fixed
// frames; weapons on the train or standing in the carriage arena): their value tables, the
// overkill chain through the weapon's own hit path, the sniper blast, relic stacking, frenzy,
// gem support, promotion, laser sight, the invariant of the three weapon slots the relics write,
// and a long chain on a small stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Relics/AssassinRelic.h"
#include "Global/Relics/ExplosiveOverkill.h"
#include "Global/Relics/FrenzyRelic.h"
#include "Global/Relics/GemSupportRelic.h"
#include "Global/Relics/LaserSightRelic.h"
#include "Global/Relics/PromotionRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/RelicStackingRelic.h"
#include "Global/Relics/SniperBoomRelic.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

// Far from the track, so the train never touches the arena.
const Engine::Vector2 Origin{3000.0f, 3000.0f};

// Each row holds one stack count with its expected values, and each column grows by an equal step
// per stack: the overkill rate is 1.25 x n, its width is 50 + 75 x n, and the sniper percentage is
// 0.75 + 0.375 x (n - 1). The two area functions say radius, yet they return a full width. The
// blast tests below reach half of it, 62.5 at one overkill stack and 78.125 at two sniper stacks.
TEST(CombatRelicValues, CountScaledValuesFollowTheirTables) {
    struct Row {
        std::int64_t n;
        double rate, diameter, sniper_pct, sniper_diameter, per_relic;
        std::int64_t laser;
    };
    for (const Row& r : {Row{1, 1.25, 125.0, 0.75, 125.0, 0.015, 3}, Row{2, 2.5, 200.0, 1.125, 156.25, 0.025, 5},
                         Row{3, 3.75, 275.0, 1.5, 187.5, 0.035, 7}}) {
        SCOPED_TRACE(r.n);
        EXPECT_DOUBLE_EQ(ExplosiveOverkill::GetDamageRate(r.n), r.rate);
        EXPECT_DOUBLE_EQ(ExplosiveOverkill::GetAreaOfEffectRadius(r.n), r.diameter);
        EXPECT_DOUBLE_EQ(SniperBoomRelic::CalculateDamagePercent(r.n), r.sniper_pct);
        EXPECT_DOUBLE_EQ(SniperBoomRelic::CalculateAreaOfEffectRadius(r.n), r.sniper_diameter);
        // Values such as 0.015 have no exact binary form, so these are compared with a tolerance.
        // The multiples of 1/8 and 1/4 above are exact and can be compared as they are.
        EXPECT_NEAR(RelicStackingRelic::GetBonusDamagePerRelic(r.n), r.per_relic, 1e-12);
        EXPECT_NEAR(RelicStackingRelic::GetBonusAttackSpeedPerRelic(r.n), r.per_relic, 1e-12);
        EXPECT_EQ(LaserSightRelic::CalculateDamageIncrease(r.n), r.laser);
    }
    EXPECT_NEAR(FrenzyRelic::GetAttackSpeedAndDamageBonusPerStack(1), 0.03, 1e-12);
    EXPECT_EQ(PromotionRelic::GetKillsRequired(1), 1000);
    EXPECT_NEAR(AssassinRelic::BonusPerBossKill(1), 0.10, 1e-12);
    // The argument is the star level of the income carriage, at 5 % a star. The scripted run
    // further down spells out the same 0.05 x star rule in its own check.
    EXPECT_NEAR(GemSupportRelic::CalculateBonusDamageFromIncomeCarriage(3), 0.15, 1e-12);
}

// Fixture for the tests that need a running match. Arena weapons stand still beside hand-placed
// creatures and suit exact damage sums, while weapons added to the train suit relics that follow
// the train's make-up. The helpers report most failures softly and hand back null, so a test
// asserts on the pointers before it uses them.
class CombatRelics : public QuietFieldMatchTest {
protected:
    RelicManager& Bar() { return *scene->relic_manager; }
    Train& TheTrain() { return *Global::Player(); }
    // Returns null when the bar has no relic under the key or when it is of another class. The
    // optional carriage key names the weapon kind for relics that are bound to one, such as frenzy
    // and promotion.
    template <class T>
    T* Take(const char* key, const std::string& carriage = {}) {
        EXPECT_TRUE(Bar().AddRelic(key, carriage));
        return dynamic_cast<T*>(Bar().GetRelicByKey(key));
    }
    // A standing weapon of the kind in the arena, without critical hits.
    std::pair<TrainCarriage*, DefensiveCarriage*> Arena(const std::string& key = "sniper") {
        // The weapon stands 400 units from the creatures, which the tests place around Origin,
        // well outside the blast widths used here. A critical hit would change the exact damage
        // sums, so its chance is set to zero below.
        TrainCarriage* carriage = match->PlaceCarriage(key, 1, Origin + Engine::Vector2{0.0f, -400.0f});
        DefensiveCarriage* unit = carriage ? carriage->DefCarriage() : nullptr;
        if (unit) unit->CriticalStrikeChance = 0.0;
        return {carriage, unit};
    }
    Creature* At(Engine::Vector2 offset, double health = 1000.0) {
        return match->PlaceCreature(Origin + offset, CreatureType::Strong, health);
    }
    // Health may drop below zero, so for a dead creature this includes the overkill.
    static double Lost(const Creature* c) { return c->MaxHealth - c->Health; }
    // The carriages of the train from position 1 on.
    std::vector<TrainCarriage*> Cars() { return {TheTrain().Carriages.begin() + 1, TheTrain().Carriages.end()}; }
    // Adds a carriage, runs one frame and returns the last carriage of the train. If the newcomer
    // completes a merge, the train does not grow and the result is null, so calls that are meant
    // to merge ignore the return value.
    TrainCarriage* Add(const std::string& key, std::int64_t star) {
        const int before = TheTrain().Count();
        EXPECT_TRUE(Relic::AddCarriageToTrain(key, star));
        match->Step();
        return TheTrain().Count() > before ? TheTrain().Carriages.back() : nullptr;
    }
    // One kill by the weapon, of a fresh creature far from anything.
    void KillWith(DefensiveCarriage& weapon) {
        // The offset is static and keeps growing across calls and tests, so no two victims share a
        // spot: the first stands at x = -3040, the second at -3080.
        static float x = 0.0f;
        x += 40.0f;
        Creature* victim = match->PlaceCreature(Engine::Vector2{-3000.0f - x, -3000.0f}, CreatureType::Weak, 1.0);
        // A fatal assertion in a helper leaves only the helper. The calling test goes on and then
        // fails on its own counts.
        ASSERT_NE(victim, nullptr);
        // The damage equals the victim's single point of health, so the kill leaves no overkill.
        // Going through the weapon matters, because the relics count kills by the weapon that made
        // them.
        weapon.InflictDamage(victim, 1.0);
    }
};

TEST_F(CombatRelics, OverkillChainsThroughTheRingDepthFirstAndMetersTheSum) {
    auto* relic = Take<ExplosiveOverkill>("explosive_overkill");
    auto [carriage, sniper] = Arena();
    ASSERT_TRUE(relic && sniper);
    // The weapon was placed in the arena rather than added to the train, so the test ties it to
    // the relic by hand.
    relic->Hook(carriage);
    Creature* first = At({0, 0}, 60.0);
    Creature* weak = At({40, 0}, 30.0);    // in the first ring; dies with 20 overkill
    // The distance to the weak creature is the root of 40² + 50², about 64.03, just outside the
    // second blast. Moving it a little closer would give it 75 damage instead of 50.
    Creature* sturdy = At({0, 50}, 1000.0); // in the first ring only
    Creature* beyond = At({90, 0}, 1000.0); // only in the second ring (50 from the weak one)
    Creature* far = At({200, 0}, 1000.0);
    ASSERT_TRUE(first && weak && sturdy && beyond && far);
    sniper->InflictDamage(first, 100.0); // 40 beyond its health
    EXPECT_FALSE(weak->IsAlive());
    EXPECT_DOUBLE_EQ(weak->Overkill(), 20.0) << "50 = 40 x 1.25 within 62.5";
    EXPECT_DOUBLE_EQ(Lost(sturdy), 50.0);
    EXPECT_DOUBLE_EQ(Lost(beyond), 25.0) << "the weak one's own blast, 20 x 1.25";
    EXPECT_DOUBLE_EQ(Lost(far), 0.0);
    // The meter takes the full blast damage per creature, so the weak one counts 50 although it
    // had only 30 health. The weapon's own hit of 100 is not part of the sum.
    EXPECT_NEAR(relic->DPS.GetDamagePerSecond(), 50.0 + 50.0 + 25.0, 1e-9) << "one second of meter so far";
    EXPECT_TRUE(relic->Enabled);
}

// One bystander serves both halves: it must be untouched after a kill with nothing left over, and
// again after a kill with plenty left over while the relic is switched off.
TEST_F(CombatRelics, KillWithoutOverkillOrWhileDisabledSetsOffNothing) {
    auto* relic = Take<ExplosiveOverkill>("explosive_overkill");
    auto [carriage, sniper] = Arena();
    relic->Hook(carriage);
    Creature* exact = At({0, 0}, 100.0);
    Creature* near = At({20, 0}, 1000.0);
    sniper->InflictDamage(exact, 100.0);
    EXPECT_FALSE(exact->IsAlive());
    EXPECT_DOUBLE_EQ(Lost(near), 0.0) << "no overkill, no blast";
    relic->Enabled = false;
    // With the relic enabled this kill would leave 90 overkill and a blast of 112.5. The bystander
    // is only about 22 units away, so any damage on it would show that the switch was ignored.
    Creature* second = At({0, 10}, 10.0);
    sniper->InflictDamage(second, 100.0);
    EXPECT_DOUBLE_EQ(Lost(near), 0.0);
}

// Unlike the overkill blast, this one takes its strength from the weapon's last attack damage, and
// the creatures it kills set off no blast of their own.
TEST_F(CombatRelics, SniperBoomAtTwoStacksBlastsOnceWithoutChaining) {
    ASSERT_TRUE(Bar().AddRelic("sniper_boom"));
    ASSERT_TRUE(Bar().AddRelic("sniper_boom"));
    auto* relic = dynamic_cast<SniperBoomRelic*>(Bar().GetRelicByKey("sniper_boom"));
    ASSERT_NE(relic, nullptr);
    EXPECT_DOUBLE_EQ(relic->DamagePercent, 1.125);
    // Half of the 156.25 that the value table lists for two stacks, so the field is a true radius.
    EXPECT_DOUBLE_EQ(relic->AreaOfEffect, 78.125);
    auto [carriage, sniper] = Arena();
    relic->Hook(carriage);
    // Set apart from the hit of 100 below, so the result shows which number the relic uses: 80 x
    // 1.125 = 90, whereas the hit itself would give 112.5.
    sniper->LastDamage = 80.0;
    Creature* victim = At({0, 0}, 10.0);
    // At 78 units it lies just inside the radius of 78.125.
    Creature* inside = At({78, 0}, 1000.0);
    Creature* dies = At({0, 70}, 50.0); // dies of the blast; sets off nothing
    // It stands 140 from the victim, out of reach, but only 70 from the creature that dies of the
    // blast. A second blast from there would hit it.
    Creature* next_to_dies = At({0, 140}, 1000.0);
    sniper->InflictDamage(victim, 100.0);
    EXPECT_DOUBLE_EQ(Lost(inside), 90.0) << "112.5 % of the last attack damage";
    EXPECT_FALSE(dies->IsAlive());
    EXPECT_DOUBLE_EQ(Lost(next_to_dies), 0.0) << "no chain";
}

// The bonus is the number of different relics times a rate that grows with the stacks of relic
// stacking. The test changes each factor in turn and reads the slots of a weapon that was there
// before the relic and of one that came later.
TEST_F(CombatRelics, RelicStackingGivesEveryWeaponItsShareAndFollowsRelicsStacksAndNewWeapons) {
    for (const char* key : {"fortification", "thorns", "living_walls", "assassin", "laser_sight"}) ASSERT_TRUE(Bar().AddRelic(key));
    TrainCarriage* gun = Add("machine_gun", 1);
    ASSERT_NE(gun, nullptr);
    auto* relic = Take<RelicStackingRelic>("relic_stacking");
    ASSERT_NE(relic, nullptr);
    EXPECT_NEAR(gun->DefCarriage()->_bonus_pct_damage_from_relics, 0.09, 1e-12) << "6 relics x 1.5 %";
    EXPECT_NEAR(gun->DefCarriage()->_bonus_pct_atkspd_from_relics, 0.09, 1e-12);
    ASSERT_TRUE(Bar().AddRelic("slow_hit"));
    EXPECT_NEAR(gun->DefCarriage()->_bonus_pct_damage_from_relics, 0.105, 1e-12);
    TrainCarriage* cannon = Add("cannon", 1);
    ASSERT_NE(cannon, nullptr);
    EXPECT_NEAR(cannon->DefCarriage()->_bonus_pct_damage_from_relics, 0.105, 1e-12) << "a new weapon gets the same";
    // A second stack raises the rate from 1.5 % to 2.5 % but adds no new relic, so the count stays
    // at seven: 7 x 0.025 = 0.175. Counting stacks would give 0.2.
    ASSERT_TRUE(Bar().AddRelic("relic_stacking"));
    EXPECT_NEAR(gun->DefCarriage()->_bonus_pct_damage_from_relics, 0.025 * 7, 1e-12);
    EXPECT_NEAR(cannon->DefCarriage()->_bonus_pct_atkspd_from_relics, 0.025 * 7, 1e-12);
    EXPECT_NE(relic->GetTooltipText().find("17.5"), std::string::npos);
}

// Follows one frenzy relic through its whole life: building up to the cap, lapsing, moving to a
// stronger gun, and starting over on the gun that a merge leaves behind.
TEST_F(CombatRelics, FrenzyStacksDecaysMovesToAStrongerCarriageAndRestartsAfterAMerge) {
    TrainCarriage* star2 = Add("machine_gun", 2);
    ASSERT_NE(star2, nullptr);
    auto* frenzy = Take<FrenzyRelic>("frenzy", "machine_gun");
    ASSERT_NE(frenzy, nullptr);
    ASSERT_EQ(frenzy->FrenziedCarriage.Get(), star2);
    DefensiveCarriage* weapon = star2->DefCarriage();
    // Seven kills are two more than the cap, so the count has to stop at five. No frame runs
    // between them, so no time passes for the stacks.
    for (int i = 0; i < 7; ++i) KillWith(*weapon);
    EXPECT_EQ(frenzy->Stacks, 5);
    EXPECT_NEAR(weapon->_bonus_pct_damage_from_relics, 0.15, 1e-12) << "3 % a stack, 5 at most";
    // The stacks last five seconds from the latest kill and then go all at once. The two runs stop
    // at 4.9 and 5.1 seconds, on either side of that limit.
    match->RunFor(4.9);
    EXPECT_EQ(frenzy->Stacks, 5);
    match->RunFor(0.2);
    EXPECT_EQ(frenzy->Stacks, 0);
    EXPECT_NEAR(weapon->_bonus_pct_damage_from_relics, 0.0, 1e-12);

    // Two fresh stacks, so that the reset caused by the move to the star-3 gun can be seen.
    KillWith(*weapon);
    KillWith(*weapon);
    // Guns merge only with others of the same star level, so this one joins the train beside the
    // star-2 gun and both remain usable below.
    TrainCarriage* star3 = Add("machine_gun", 3);
    ASSERT_NE(star3, nullptr);
    EXPECT_EQ(frenzy->FrenziedCarriage.Get(), star3);
    EXPECT_EQ(frenzy->Stacks, 0);
    EXPECT_NEAR(weapon->_bonus_pct_damage_from_relics, 0.0, 1e-12) << "the star-2 gun lost its frenzy";
    KillWith(*weapon);
    EXPECT_EQ(frenzy->Stacks, 0) << "kills of the old carriage no longer count";
    KillWith(*star3->DefCarriage());
    EXPECT_EQ(frenzy->Stacks, 1);

    // Two more star-3 guns merge with the frenzied one.
    Relic::AddCarriageToTrain("machine_gun", 3);
    Relic::AddCarriageToTrain("machine_gun", 3);
    match->Step();
    // The merge leaves a new carriage, so it is asked from the relic again. The old star-3 pointer
    // is only compared as an address from here on and must not be followed.
    TrainCarriage* now = frenzy->FrenziedCarriage.Get();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, star3);
    EXPECT_EQ(now->Key, "machine_gun");
    EXPECT_EQ(frenzy->Stacks, 0);
    KillWith(*now->DefCarriage());
    EXPECT_EQ(frenzy->Stacks, 1);
}

// The train's first position is not one of the added carriages, so front, income and back stand at
// 1, 2 and 3. A weapon earns the bonus only from an income carriage directly behind it, at 5 % a
// star: 3 stars give 0.15.
TEST_F(CombatRelics, GemSupportGivesEachWeaponTheIncomeBonusOfTheCarriageBehindIt) {
    TrainCarriage* front = Add("machine_gun", 1);
    TrainCarriage* income = Add("income", 2);
    TrainCarriage* back = Add("cannon", 1);
    ASSERT_TRUE(front && income && back);
    ASSERT_NE(Take<GemSupportRelic>("gem_support"), nullptr);
    income = TheTrain().Carriages[2]; // raised by taking the relic: a new carriage in its place
    ASSERT_EQ(income->Key, "income");
    ASSERT_EQ(income->StarLevel, 3);
    EXPECT_NEAR(front->DefCarriage()->_gem_support_pct_increase, 0.15, 1e-12);
    EXPECT_DOUBLE_EQ(back->DefCarriage()->_gem_support_pct_increase, 0.0) << "the last carriage gains nothing";
    // The order becomes machine gun, cannon, income. The swap moves the same objects, so the
    // pointers stay good, unlike the star raise above.
    TheTrain().SwapCarriagesByIndex(2, 3);
    match->Step();
    ASSERT_EQ(TheTrain().Carriages[3], income);
    EXPECT_DOUBLE_EQ(front->DefCarriage()->_gem_support_pct_increase, 0.0);
    EXPECT_NEAR(back->DefCarriage()->_gem_support_pct_increase, 0.15, 1e-12) << "the income carriage's new front neighbour";
}

// The flat bonus is replaced at each new stack, not summed: two stacks give 5 and three give 7,
// while adding up the table's steps of 3, 5 and 7 would give 8 and then 15.
TEST_F(CombatRelics, LaserSightAddsFlatDamageToEveryWeapon) {
    TrainCarriage* gun = Add("machine_gun", 1);
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(Bar().AddRelic("laser_sight"));
    ASSERT_TRUE(Bar().AddRelic("laser_sight"));
    EXPECT_EQ(gun->DefCarriage()->_bonus_damage_from_relics, 5);
    ASSERT_TRUE(Bar().AddRelic("laser_sight"));
    EXPECT_EQ(gun->DefCarriage()->_bonus_damage_from_relics, 7);
}

// Crosses the limit of 1000 kills one at a time, then saves and loads the finished relic to show
// that it neither counts on nor raises the carriage again.
TEST_F(CombatRelics, PromotionRaisesTheCarriageAtAThousandKillsAndStaysDoneAfterALoad) {
    TrainCarriage* cannon = Add("cannon", 2);
    ASSERT_NE(cannon, nullptr);
    auto* promotion = Take<PromotionRelic>("promotion", "cannon");
    ASSERT_NE(promotion, nullptr);
    ASSERT_EQ(promotion->Listened().size(), 1u);
    // Most kills are fed straight into the counter to spare a thousand creatures. The last two go
    // through the weapon, which also shows that the relic is connected to it.
    for (int i = 0; i < 998; ++i) promotion->OnKill();
    KillWith(*cannon->DefCarriage());
    EXPECT_EQ(promotion->Kills, 999);
    EXPECT_TRUE(promotion->Enabled);
    // The thousandth kill switches the relic off at once, but the raise waits for a later frame.
    // The weapon is still inside its own InflictDamage call here, and the raise would exchange the
    // carriage under it.
    KillWith(*cannon->DefCarriage());
    EXPECT_FALSE(promotion->Enabled);
    EXPECT_EQ(Relic::GetStrongestCarriageOfType("cannon")->StarLevel, 2) << "not inside the kill";
    match->Step(2);
    // The carriage is looked up by kind again, because a raise can put a new object in its place.
    EXPECT_EQ(Relic::GetStrongestCarriageOfType("cannon")->StarLevel, 3);
    EXPECT_NE(promotion->GetTooltipText().find("Kills needed: 0"), std::string::npos);

    Engine::BinaryWriter out;
    ASSERT_EQ(Bar().SaveState(out), Engine::ErrorCode::Ok);
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(Bar().LoadState(in), Engine::ErrorCode::Ok);
    // Loading builds new relic objects, so the old pointer is stale and the relic must be fetched
    // again.
    promotion = dynamic_cast<PromotionRelic*>(Bar().GetRelicByKey("promotion"));
    ASSERT_NE(promotion, nullptr);
    EXPECT_FALSE(promotion->Enabled);
    EXPECT_EQ(promotion->Kills, 1000);
    match->Step(2);
    EXPECT_TRUE(promotion->Listened().empty()) << "done: no weapon is listened to";
    KillWith(*Relic::GetStrongestCarriageOfType("cannon")->DefCarriage());
    EXPECT_EQ(promotion->Kills, 1000);
}

// The train is not part of the relic block, so the cannon pointer stays good across the load while
// the relic pointer does not.
TEST_F(CombatRelics, PromotionMidCountComesBackAndReattaches) {
    TrainCarriage* cannon = Add("cannon", 1);
    auto* promotion = Take<PromotionRelic>("promotion", "cannon");
    ASSERT_TRUE(cannon && promotion);
    for (int i = 0; i < 3; ++i) KillWith(*cannon->DefCarriage());
    Engine::BinaryWriter out;
    ASSERT_EQ(Bar().SaveState(out), Engine::ErrorCode::Ok);
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(Bar().LoadState(in), Engine::ErrorCode::Ok);
    promotion = dynamic_cast<PromotionRelic*>(Bar().GetRelicByKey("promotion"));
    ASSERT_NE(promotion, nullptr);
    EXPECT_TRUE(promotion->Enabled);
    EXPECT_EQ(promotion->Kills, 3);
    match->Step();
    KillWith(*cannon->DefCarriage());
    EXPECT_EQ(promotion->Kills, 4) << "attached again by the frame's step";
}

// The message is tied to the state and not to the frame: thirty frames without a cannon give one
// line, finding a cannon arms the message again, and thirty more frames after its removal give the
// second.
TEST_F(CombatRelics, PromotionLogsAMissingKindOnceUntilACarriageOfItWasFound) {
    // Created before the relic is taken, so a message logged while taking it is counted as well.
    LogCapture log;
    ASSERT_NE(Take<PromotionRelic>("promotion", "cannon"), nullptr);
    match->Step(30);
    const std::string missing = "cannot find strongest of the selected carriage 'cannon'";
    EXPECT_EQ(log.Count(missing), 1);
    TrainCarriage* cannon = Add("cannon", 1);
    ASSERT_NE(cannon, nullptr);
    match->Step(2);
    ASSERT_TRUE(TheTrain().Remove(cannon));
    match->Step(30);
    EXPECT_EQ(log.Count(missing), 2) << "once more for the new absence";
}

// Boss kills are stored on the weapon, so a merge has to carry them over: 3 + 2 + 0 = 5, which
// makes 50 %.
TEST_F(CombatRelics, AssassinBonusFollowsTheBossKillsAndTheirSumAfterAMerge) {
    ASSERT_TRUE(Bar().AddRelic("assassin"));
    TrainCarriage* first = Add("machine_gun", 1);
    TrainCarriage* second = Add("machine_gun", 1);
    ASSERT_TRUE(first && second);
    first->DefCarriage()->_assassin_relic_boss_kills = 3;
    // The percentage is worked out from the count only when the inputs are refreshed. The second
    // gun gets no such call, since only the merged result is read.
    first->DefCarriage()->UpdateRelicInputs();
    EXPECT_NEAR(first->DefCarriage()->_assassin_relic_pct_increase, 0.30, 1e-12) << "10 % a boss kill";
    second->DefCarriage()->_assassin_relic_boss_kills = 2;
    // A third gun from a chest (no kills of its own) merges the two.
    ASSERT_TRUE(Relic::AddCarriageToTrain("machine_gun", 1));
    match->Step();
    TrainCarriage* merged = Relic::GetStrongestCarriageOfType("machine_gun");
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->StarLevel, 2);
    EXPECT_EQ(merged->DefCarriage()->_assassin_relic_boss_kills, 5);
    EXPECT_NEAR(merged->DefCarriage()->_assassin_relic_pct_increase, 0.50, 1e-12);
}

// After every step: each weapon's damage slot is relic stacking's share plus its own frenzy
// share, its attack-speed slot relic stacking's share, its gem-support slot the spread rule.
TEST_F(CombatRelics, TheThreeWeaponSlotsStayExactThroughAScriptedRun) {
    auto* stacking = Take<RelicStackingRelic>("relic_stacking");
    ASSERT_NE(stacking, nullptr);
    Add("machine_gun", 2);
    auto* frenzy = Take<FrenzyRelic>("frenzy", "machine_gun");
    ASSERT_NE(Take<GemSupportRelic>("gem_support"), nullptr);
    ASSERT_NE(frenzy, nullptr);
    int step = 0;
    // Compares each weapon's slots with what the relics say they should hold. Since several relics
    // write the same slot, this catches a share that was added twice, left on an old carriage or
    // wiped by another relic. The relics are fetched anew on each call, because the load near the
    // end replaces them.
    const auto check = [&] {
        SCOPED_TRACE(++step);
        stacking = dynamic_cast<RelicStackingRelic*>(Bar().GetRelicByKey("relic_stacking"));
        frenzy = dynamic_cast<FrenzyRelic*>(Bar().GetRelicByKey("frenzy"));
        ASSERT_TRUE(stacking && frenzy);
        const std::vector<TrainCarriage*> cars = Cars();
        for (std::size_t i = 0; i < cars.size(); ++i) {
            DefensiveCarriage* weapon = cars[i]->DefCarriage();
            if (!weapon) continue;
            SCOPED_TRACE(cars[i]->ToString());
            const double frenzy_share = cars[i] == frenzy->FrenziedCarriage.Get() ? frenzy->BonusOf(frenzy->LastStacks) : 0.0;
            EXPECT_NEAR(weapon->_bonus_pct_damage_from_relics, stacking->BonusDamage + frenzy_share, 1e-9);
            EXPECT_NEAR(weapon->_bonus_pct_atkspd_from_relics, stacking->BonusAttackSpeed, 1e-9);
            // The last carriage has nothing behind it and must hold zero.
            const TrainCarriage* behind = i + 1 < cars.size() ? cars[i + 1] : nullptr;
            const double gem = behind && behind->Key == "income" ? 0.05 * static_cast<double>(behind->StarLevel) : 0.0;
            EXPECT_NEAR(weapon->_gem_support_pct_increase, gem, 1e-9);
        }
    };
    check();
    Add("cannon", 1);
    check();
    // Three kills are worth 0.09. With three relics in the bar, relic stacking adds 0.045, so the
    // gun's damage slot should read 0.135. The carriage is asked from the relic each time, because
    // a merge or a move changes it.
    for (int i = 0; i < 3; ++i) KillWith(*frenzy->FrenziedCarriage.Get()->DefCarriage());
    check();
    Add("machine_gun", 2);
    Add("machine_gun", 2); // three star-2 guns merge
    check();
    KillWith(*frenzy->FrenziedCarriage.Get()->DefCarriage());
    check();
    ASSERT_TRUE(Bar().AddRelic("thorns"));
    check();
    TheTrain().SwapCarriagesByIndex(1, TheTrain().Count() - 1);
    match->Step();
    check();
    Add("income", 1);
    check();
    ASSERT_TRUE(TheTrain().Remove(TheTrain().Carriages[1]));
    match->Step();
    check();
    // The bar now holds four relics, so the common share goes from 4 x 0.015 = 0.06 to 4 x 0.025 =
    // 0.1. The old share has to be taken out before the new one goes in.
    ASSERT_TRUE(Bar().AddRelic("relic_stacking"));
    check();
    match->RunFor(5.5); // the frenzy lapses
    check();
    // A live stack goes into the save, so the load has to bring back a frenzy share as well as the
    // common one.
    KillWith(*frenzy->FrenziedCarriage.Get()->DefCarriage());
    Engine::BinaryWriter out;
    ASSERT_EQ(Bar().SaveState(out), Engine::ErrorCode::Ok);
    // The weapons of a continued run start with empty relic slots (they are not saved).
    for (TrainCarriage* car : Cars())
        if (DefensiveCarriage* weapon = car->DefCarriage())
            weapon->_bonus_pct_damage_from_relics = weapon->_bonus_pct_atkspd_from_relics = weapon->_gem_support_pct_increase = 0.0;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(Bar().LoadState(in), Engine::ErrorCode::Ok);
    // The relics write their shares into the emptied slots again by the end of this frame.
    match->Step();
    check();
}

// The creatures of one chain: rows of 200, 50 apart, running back and forth, 120 between rows
// with two creatures 40 apart joining a row's end to the next row's start. Each blast (radius
// 62.5) reaches only the next creature, which dies of it with more overkill than the one before.
std::vector<Engine::Vector2> SnakePoints(Engine::Vector2 corner, int count) {
    std::vector<Engine::Vector2> points;
    for (int row = 0; static_cast<int>(points.size()) < count; ++row) {
        const float y = corner.y + 120.0f * static_cast<float>(row);
        for (int i = 0; i < 200 && static_cast<int>(points.size()) < count; ++i) {
            // Odd rows run backwards, so each row starts at the side where the one before it
            // ended.
            const int column = row % 2 == 0 ? i : 199 - i;
            points.push_back({corner.x + 50.0f * static_cast<float>(column), y});
        }
        const float end_x = row % 2 == 0 ? corner.x + 50.0f * 199.0f : corner.x;
        // The rows are 120 apart, too far for a blast of 62.5. The two joiners split that into
        // three gaps of 40, while the creature before the row's end is about 64 from the first
        // joiner and stays out of reach.
        points.push_back({end_x, y + 40.0f});
        points.push_back({end_x, y + 80.0f});
    }
    // The joiners are added without checking the count. For 2000 points, nine full rows give 1818
    // and the tenth adds 182, then its two joiners make 2002, and the surplus is cut here.
    points.resize(static_cast<std::size_t>(count));
    return points;
}

// A chain of 2,000 explosions, each set off by the blast before it, finishes on a thread whose
// stack is 64 KiB: the chain's depth costs no stack.
TEST_F(CombatRelics, AChainOfTwoThousandExplosionsRunsOnASixtyFourKiBStack) {
    // Thousands of damage numbers would only add work to the chain. The setting is global, so it
    // is switched back on at the end.
    ASSERT_TRUE(Global::Config().SetValue("show_damage_numbers", false, "Gameplay"));
    auto* relic = Take<ExplosiveOverkill>("explosive_overkill");
    auto [carriage, sniper] = Arena();
    ASSERT_TRUE(relic && sniper);
    constexpr int N = 2000;
    const auto place = [&](Engine::Vector2 corner) {
        std::vector<Creature*> line;
        for (Engine::Vector2 at : SnakePoints(corner, N)) line.push_back(match->PlaceCreature(at, CreatureType::Strong, 1.0));
        // A start of 8 overkill makes the chain grow. Each step turns an overkill of x into 1.25 x
        // minus the 1 health of the next creature: 8, 9, 10.25, and so on. A start of 4 would stay
        // at 4, and anything less would die out along the way.
        line.front()->Health = -8.0;
        return line;
    };
    // The same chain on this thread first, so that every text the kills bring up (popups,
    // notices) has its glyphs cached: the font library's own frames are not what is measured.
    {
        const std::vector<Creature*> warm = place({-6000.0f, 2000.0f});
        ASSERT_TRUE(std::all_of(warm.begin(), warm.end(), [](Creature* c) { return c != nullptr; }));
        // Called directly with a creature that is already below zero health, so the chain starts
        // without a weapon hit.
        relic->OnCreatureKilled(warm.front(), sniper);
        ASSERT_FALSE(warm.back()->IsAlive());
    }
    // Placed on the main thread and far from the first line, so the small stack carries only the
    // chain itself.
    const std::vector<Creature*> line = place({-6000.0f, -6000.0f});
    ASSERT_TRUE(std::all_of(line.begin(), line.end(), [](Creature* c) { return c != nullptr; }));
    bool done = false;
    auto work = [&] {
        relic->OnCreatureKilled(line.front(), sniper);
        done = true;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // std::thread offers no way to choose a stack size, hence pthreads. For 2000 explosions this
    // leaves about 32 bytes each, too little for even one nested call per explosion, so a
    // recursive chain would overflow.
    pthread_attr_setstacksize(&attr, 64 * 1024);
    pthread_t thread;
    // pthread_create takes a plain function pointer. A lambda without captures converts to one,
    // and the capturing work object travels through the void pointer.
    auto trampoline = [](void* arg) -> void* {
        (*static_cast<decltype(work)*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, trampoline, &work), 0);
    // The join has to come before the checks: it keeps work and line alive while the thread uses
    // them and makes the thread's writes visible here.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(done);
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](Creature* c) { return c->IsAlive(); })) << "the whole chain went off";
    Global::Config().SetValue("show_damage_numbers", true, "Gameplay");
}

} // namespace
