// The weapon unit in a running match (the carriage arena of the match harness): hits with
// splash, area hits, kills and their signals, targeting by each rule, sticky targeting,
// creature handles, aim prediction, the damage meter and BuffTracker.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/BuffTracker.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Boons/Implementations/BossDamageBoon.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Global/Relics/GemSupportRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Pools/CreaturePool.h"
#include "Support/QuietFieldMatchTest.h"
#include "Util/Effects/DamageNumbers.h"

namespace {

using Kind = MatchHarness::ArenaEvent::Kind;

// Far from the track, so the train never touches the arena.
const Engine::Vector2 Origin{3000.0f, 3000.0f};

// Units are placed at the arena's origin and creatures at offsets from it, so a creature's offset
// is also its distance from the unit. Damage is checked in two ways: through the health a creature
// lost and through the events the match recorded.
class DefensiveCarriageArenaTest : public QuietFieldMatchTest {
protected:
    // The boon level and the two settings live in global objects that outlast a test. They are put
    // back here so that a test which changed them, or failed halfway, does not alter the damage
    // totals or targeting of the next one.
    void TearDown() override {
        BoonDb::Get<BossDamageBoon>().Level = 0;
        Global::Config().SetValue("dps_meter_overkill", true, "Gameplay");
        Global::Config().SetValue("sticky_targeting", true, "Gameplay");
        QuietFieldMatchTest::TearDown();
    }

    // A plain unit of the kind at the arena's origin, with no critical chance of its own.
    DefensiveCarriage* Weapon(const std::string& key = "sniper", std::int64_t star = 1) {
        // The unit's own critical chance is cleared after placement so that expected amounts are
        // exact numbers. Tests about crits set the chance themselves afterwards. The pointer may
        // be null, so callers assert on it.
        DefensiveCarriage* unit = match->PlaceWeapon(key, star, Origin);
        if (unit) unit->CriticalStrikeChance = 0.0;
        return unit;
    }
    Creature* At(Engine::Vector2 offset, double health = 1000.0, CreatureType type = CreatureType::Weak) {
        return match->PlaceCreature(Origin + offset, type, health);
    }
    // This is the health really gone, after whatever the creature did to the hit, so tests compare
    // two losses with each other where the raw amount might differ.
    static double Lost(const Creature* creature) { return creature->MaxHealth - creature->Health; }
    // Ids come back in the order the events were recorded, and comparing against a vector
    // therefore checks order as well as membership.
    std::vector<std::int64_t> Ids(Kind kind) const {
        std::vector<std::int64_t> ids;
        for (const auto& event : match->ArenaEventsOf(kind)) ids.push_back(event.creature);
        return ids;
    }
};

// The splash radius is half the area: 125 / 2 = 62.5. The creature at 60 is inside it and the one
// at 65 is just outside, so using the full area or a smaller fraction would fail one of the two
// checks.
TEST_F(DefensiveCarriageArenaTest, ASplashStrikesEveryLivingCreatureWithinHalfTheAreaWithTheSameAmountAndCrit) {
    DefensiveCarriage* cannon = Weapon("cannon");
    ASSERT_NE(cannon, nullptr);
    ASSERT_DOUBLE_EQ(cannon->AreaOfEffect(), 125.0);
    Creature* struck = At({0, 0});
    Creature* near = At({60, 0});
    Creature* far = At({0, 65});
    ASSERT_TRUE(struck && near && far);

    cannon->CriticalStrikeChance = 2.0; // a sure crit
    // The roll happens in this call and is remembered in LastAttackWasCrit. InflictDamage then
    // reads that flag rather than rolling again, which is why the splash victim shares the crit.
    const double damage = cannon->CalculateAttackDamage();
    ASSERT_TRUE(cannon->LastAttackWasCrit);
    EXPECT_FALSE(cannon->InflictDamage(struck, damage));

    EXPECT_GT(Lost(struck), 0.0);
    EXPECT_DOUBLE_EQ(Lost(near), Lost(struck));
    EXPECT_EQ(Lost(far), 0.0);
    // The single-target event names the directly struck creature alone, while the critical event
    // below is raised for the splash victim too.
    EXPECT_EQ(Ids(Kind::SingleTargetDamage), std::vector<std::int64_t>{struck->Id});
    EXPECT_EQ(Ids(Kind::CriticalStrike), (std::vector<std::int64_t>{struck->Id, near->Id}));
    for (const auto& event : match->ArenaEventsOf(Kind::CriticalStrike)) EXPECT_DOUBLE_EQ(event.amount, damage);
    // Both hits count toward the total of one attack: the direct one and one splash victim, hence
    // twice the amount.
    EXPECT_DOUBLE_EQ(cannon->LastTotalDamage, 2.0 * damage);
}

// The boss stands 30 from the struck creature, inside the cannon's splash. It raises the kill
// event and both kill counters, but BossKilled is tied to the directly struck creature, so
// listeners of that signal hear nothing.
TEST_F(DefensiveCarriageArenaTest, ASplashKilledBossIsAKillButNotABossKillSignal) {
    DefensiveCarriage* cannon = Weapon("cannon");
    Creature* struck = At({0, 0}, 5.0);
    Creature* boss = At({30, 0}, 5.0, CreatureType::Boss);
    ASSERT_TRUE(cannon && struck && boss);
    EXPECT_TRUE(cannon->InflictDamage(struck, 50.0));
    EXPECT_FALSE(boss->IsAlive());
    EXPECT_EQ(Ids(Kind::CreatureKilled), (std::vector<std::int64_t>{struck->Id, boss->Id}));
    EXPECT_TRUE(match->ArenaEventsOf(Kind::BossKilled).empty());
    EXPECT_EQ(cannon->Kills(), 2);
    EXPECT_EQ(cannon->BossKills(), 1);
}

// The signal and the counter follow different rules: BossKilled is emitted for a direct boss kill
// whatever it drops, while BossKills skips a boss whose DropsGem is false. The kill also clears
// the unit's current target.
TEST_F(DefensiveCarriageArenaTest, ADirectlyKilledBossEmitsBossKilledAndAGemlessOneCountsNoBossKill) {
    DefensiveCarriage* sniper = Weapon();
    Creature* boss = At({100, 0}, 5.0, CreatureType::Boss);
    ASSERT_TRUE(sniper && boss);
    boss->DropsGem = false;
    sniper->SetCurrentTarget(boss);
    EXPECT_TRUE(sniper->InflictDamage(boss, 50.0));
    EXPECT_EQ(Ids(Kind::BossKilled), std::vector<std::int64_t>{boss->Id});
    EXPECT_EQ(sniper->Kills(), 1);
    EXPECT_EQ(sniper->BossKills(), 0);
    EXPECT_EQ(sniper->CurrentTarget(), nullptr);
    // A second hit on the dead boss kills nothing more.
    EXPECT_FALSE(sniper->InflictDamage(boss, 50.0));
    // The count must stay at 1, because a dead creature can still be handed to InflictDamage, for
    // instance by a shot already under way.
    EXPECT_EQ(sniper->Kills(), 1);
}

// Unlike a splash, which copies the crit of the hit that caused it, an area hit rolls once for
// every creature it strikes.
TEST_F(DefensiveCarriageArenaTest, FixedAreaDamageRollsItsCritForEachCreatureAlone) {
    DefensiveCarriage* sniper = Weapon();
    sniper->CriticalStrikeChance = 0.5;
    std::vector<Creature*> crowd;
    // A 4 by 4 grid with steps of 10 puts the farthest creature at (30, 30), about 42 from the
    // centre and well inside the radius of 100, so all 16 are struck.
    for (int i = 0; i < 16; ++i) crowd.push_back(At({float(10 * (i % 4)), float(10 * (i / 4))}));
    const std::vector<Creature*> struck = sniper->InflictAreaOfEffectDamage(Origin, 10.0, 100.0);
    ASSERT_EQ(struck.size(), crowd.size());

    // The map is keyed by creature so that the event amounts can be matched with the health lost:
    // a crit turns 10 into 15, and a creature without an event must have lost exactly 10.
    std::map<std::int64_t, double> crits;
    for (const auto& event : match->ArenaEventsOf(Kind::CriticalStrike)) crits[event.creature] = event.amount;
    int critical = 0;
    for (const Creature* c : crowd) {
        const bool crit = crits.count(c->Id) != 0;
        critical += crit;
        EXPECT_DOUBLE_EQ(Lost(c), crit ? 15.0 : 10.0);
        if (crit) {
            EXPECT_DOUBLE_EQ(crits[c->Id], 15.0);
        }
    }
    // A single shared roll would give either 0 or 16 crits. With separate rolls at 0.5 that
    // happens by chance in about one run of 32768 (2 / 2^16).
    EXPECT_GT(critical, 0);
    EXPECT_LT(critical, int(crowd.size()));

    // Without rolls, the given amount for all.
    match->ClearArenaEvents();
    // A leftover crit flag from an earlier attack is planted on purpose: with rolling switched
    // off, the area hit must not pick it up and report crits.
    sniper->LastAttackWasCrit = true;
    sniper->InflictAreaOfEffectDamage(Origin, 10.0, 100.0, false);
    EXPECT_TRUE(match->ArenaEventsOf(Kind::CriticalStrike).empty());
}

// The radius is the third argument. A zero radius strikes nothing, not even a creature standing
// exactly on the centre, and leaves a log line that starts with the unit's key.
TEST_F(DefensiveCarriageArenaTest, AreaDamageWithoutARadiusStrikesNothingAndSaysSo) {
    DefensiveCarriage* sniper = Weapon();
    Creature* c = At({0, 0});
    ASSERT_TRUE(sniper && c);
    match->Log().Clear();
    EXPECT_TRUE(sniper->InflictAreaOfEffectDamage(Origin, std::nullopt, 0.0).empty());
    EXPECT_EQ(match->Log().Count("sniper: Cannot inflict AoE damage: AoE = 0.00!"), 1);
    EXPECT_EQ(Lost(c), 0.0);

    // Without a radius the whole area of effect is the radius (not half, as for a splash).
    sniper->SetAreaOfEffect(100.0);
    // At 95 the creature is inside a radius of 100 but outside a halved one of 50, so a strike
    // count of 2 shows that the area was not halved.
    Creature* edge = At({95, 0});
    EXPECT_EQ(sniper->InflictAreaOfEffectDamage(Origin, 1.0, std::nullopt, false).size(), 2u);
    EXPECT_DOUBLE_EQ(Lost(edge), 1.0);
}

// A negative area stands for an unlimited one. Halving it for a splash must still cover the whole
// field, and the distance test must not overflow or leave out a far creature.
TEST_F(DefensiveCarriageArenaTest, AHugeAreaStrikesEveryCreatureOnTheField) {
    DefensiveCarriage* sniper = Weapon();
    sniper->SetAreaOfEffect(-1.0); // the largest real
    Creature* here = At({0, 0});
    Creature* away = match->PlaceCreature({-50000.0f, 80000.0f});
    ASSERT_TRUE(sniper && here && away);
    EXPECT_EQ(sniper->InflictAreaOfEffectDamage(Origin, 1.0, std::nullopt, false).size(), 2u);
    EXPECT_FALSE(sniper->InflictDamage(here, 1.0));
    // The far creature lost 1 to the area hit and 1 to the splash of the direct hit, although it
    // stands tens of thousands of units away.
    EXPECT_DOUBLE_EQ(Lost(away), 2.0) << "splashed too";
}

TEST_F(DefensiveCarriageArenaTest, TheBossBoonRaisesDirectHitsOnlyOfSingleTargetUnits) {
    // The level is set before the cannon is placed, so that the unit has the bonus when it is
    // first looked at. TearDown puts the level back to 0.
    BoonDb::Get<BossDamageBoon>().Level = 5; // 0.15
    DefensiveCarriage* cannon = Weapon("cannon"); // single target, with a splash
    Creature* boss = At({0, 0}, 1000.0, CreatureType::Boss);
    Creature* splashed = At({20, 0}, 1000.0, CreatureType::Boss);
    ASSERT_TRUE(cannon && boss && splashed);
    ASSERT_DOUBLE_EQ(cannon->_bonus_damage_vs_bosses_pct, 0.15);
    cannon->InflictDamage(boss, 100.0, false);
    ASSERT_EQ(match->ArenaEventsOf(Kind::SingleTargetDamage).size(), 1u);
    EXPECT_DOUBLE_EQ(match->ArenaEventsOf(Kind::SingleTargetDamage)[0].amount, 115.0);
    // The direct hit is 100 * 1.15 = 115, while the splash is worked out from the unboosted 100.
    // Comparing the losses as a ratio keeps the check valid if bosses reduce damage, as both are
    // bosses of the same kind.
    EXPECT_DOUBLE_EQ(Lost(splashed), Lost(boss) * 100.0 / 115.0);
    const double before = Lost(boss);
    // The radius of 5 reaches the boss at the centre but not the one at 20. The latter's loss is
    // still the plain 100 splash from before, and so serves as the yardstick for an unboosted 100
    // on the boss.
    cannon->InflictAreaOfEffectDamage(Origin, 100.0, 5.0, false);
    EXPECT_DOUBLE_EQ(Lost(boss) - before, Lost(splashed)) << "no boon on area damage";

    // An area unit gets no boon at all.
    DefensiveCarriage* grenade = Weapon("grenade");
    EXPECT_EQ(grenade->_bonus_damage_vs_bosses_pct, 0.0);
}

// Overkill is the part of a hit beyond the health that was left. The same hit of 100 on 10 health
// counts in full with the setting on, and less the creature's Overkill() with it off. The placed
// unit must notice the change without being rebuilt.
TEST_F(DefensiveCarriageArenaTest, OverkillLeavesTheDamageTotalsWhenTheSettingIsOff) {
    DefensiveCarriage* sniper = Weapon();
    Creature* a = At({0, 0}, 10.0);
    Creature* b = At({50, 0}, 10.0);
    ASSERT_TRUE(sniper && a && b);
    sniper->InflictDamage(a, 100.0);
    EXPECT_DOUBLE_EQ(sniper->LastTotalDamage, 100.0);
    ASSERT_TRUE(Global::Config().SetValue("dps_meter_overkill", false, "Gameplay"));
    sniper->InflictDamage(b, 100.0);
    EXPECT_DOUBLE_EQ(sniper->LastTotalDamage, 100.0 - b->Overkill());
    EXPECT_LT(sniper->LastTotalDamage, 100.0);
}

// The struck creature's number comes first, then the splash's, within the frame's budget and
// only in Off mode; a killed creature's body still shows its number, a creature a kill listener
// took off the field before its number shows none.
TEST_F(DefensiveCarriageArenaTest, AHitShowsItsNumbersWhileTheFieldAndTheFramesBudgetAllowThem) {
    using Mode = GameScene::PerformanceMode;
    struct Case {
        const char* name;
        Mode mode;
        int used; // numbers the frame has shown before the hit
        bool asked;
        bool lethal;
        bool removed_on_kill;
        std::int64_t shown;
    };
    // The rows with 3 and 4 numbers already used pin the budget at 4 a frame: after 3 there is
    // room for the struck creature alone, after 4 for none. That also shows the struck creature is
    // served before the splash.
    const Case cases[] = {
        {"the struck creature's and the splash's", Mode::Off, 0, true, false, false, 2},
        {"the unit asks for none", Mode::Off, 0, false, false, false, 0},
        {"a light field", Mode::Light, 0, true, false, false, 0},
        {"a heavy field", Mode::Heavy, 0, true, false, false, 0},
        {"one left in the frame: the struck creature's", Mode::Off, 3, true, false, false, 1},
        {"the frame's used up", Mode::Off, 4, true, false, false, 0},
        {"a killed creature's body", Mode::Off, 0, true, true, false, 2},
        {"taken off the field on its kill: the splash's only", Mode::Off, 0, true, true, true, 1},
    };
    DefensiveCarriage* cannon = Weapon("cannon");
    // The bystander soaks up the numbers that fill the budget. At 3000 away it is out of reach of
    // every splash in the table.
    Creature* bystander = At({0, -3000});
    ASSERT_TRUE(cannon && bystander && scene->damage_numbers);
    bool remove_on_kill = false;
    // The listener is connected once and reads the flag by reference, so each row switches the
    // removal on or off without adding another connection.
    cannon->CreatureKilled.Connect([&](Creature* killed) {
        if (remove_on_kill) scene->EmergencyCreatureRemove(killed);
    });
    const auto requests = [&] { return scene->damage_numbers->Count(DamageNumbers::Kind::EnemyDamageTaken); };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are 400 apart, far beyond the splash radius of 62.5, so creatures left over from
        // earlier rows are not struck and add no numbers.
        x += 400.0f;
        Creature* struck = At({x, 0}, c.lethal ? 5.0 : 1000.0);
        Creature* near = At({x + 30.0f, 0});
        ASSERT_TRUE(struck && near);
        match->Step(); // a new frame's budget
        // The mode is set to Off while the budget is being used up, since the other modes would
        // show no numbers and might not spend it. The row's own mode follows just before the hit.
        scene->performance_mode = Mode::Off;
        for (int i = 0; i < c.used; ++i) GameScene::ShowDamageNumbers(bystander, GameScene::DamageSource::Player, 1.0);
        scene->performance_mode = c.mode;
        remove_on_kill = c.removed_on_kill;
        // The count is taken after the filler numbers, so that the difference below holds the
        // hit's own numbers and nothing else.
        const std::int64_t before = requests();
        EXPECT_EQ(cannon->InflictDamage(struck, 50.0, c.asked), c.lethal);
        EXPECT_EQ(requests() - before, c.shown);
        EXPECT_GT(Lost(near), 0.0) << "the splash strikes whatever the numbers";
    }
}

// The nine creatures of the targeting fixture, placed along the line from the unit toward the
// objective (u) and across it (v); MinRange 50, MaxRange 500, area 60.
class TargetingFixture : public DefensiveCarriageArenaTest {
protected:
    // Ranges and area are set before any creature is placed, and no targeting rule is chosen here,
    // so each test starts from its own choice of rule.
    void SetUp() override {
        DefensiveCarriageArenaTest::SetUp();
        unit = Weapon();
        ASSERT_NE(unit, nullptr);
        unit->SetMinRange(50.0);
        unit->SetMaxRange(500.0);
        unit->SetAreaOfEffect(60.0);
        const Engine::Vector2 to = GameScene::GetObjectivePosition() - Origin;
        const float length = std::sqrt(to.x * to.x + to.y * to.y);
        // u has length 1 and v is u turned by a quarter, so offsets along and across are true
        // distances. The layout keeps its meaning wherever the objective lies.
        u = {to.x / length, to.y / length};
        v = {-u.y, u.x};
        const auto put = [&](const char* name, float along, float across, double health, CreatureType type = CreatureType::Weak) {
            Creature* c = At(u * along + v * across, health, type);
            ASSERT_NE(c, nullptr);
            named[name] = c;
        };
        // The distances decide the picks: nearest 80, healthiest about 283, weakest about 316,
        // clump about 335, strong about 361, objective 400, farthest 480. The two creatures
        // outside the ring hold the extreme health values, 10000 and 1, so a rule that ignores the
        // range picks the wrong one.
        put("nearest", 0, 80, 100);
        put("inside", 0, -30, 10000);      // inside the minimum range
        put("objective", 400, 0, 100);     // in the ring, nearest the objective
        put("outside", 600, 0, 1);         // beyond the maximum range
        put("farthest", -480, 0, 100);
        put("healthiest", -200, 200, 5000);
        put("weakest", -100, -300, 5);
        put("strong", -200, -300, 300, CreatureType::Strong);
        // It lies 50 from both weakest and strong, which are 100 from each other. Centred here the
        // area of 60 covers three creatures, centred on either neighbour only two.
        put("clump", -150, -300, 100);     // within 60 of both neighbours above
    }
    // A creature that is not part of the layout reads as "?" and a null pointer as "none", so a
    // failed check prints something readable.
    std::string NameOf(const Creature* c) const {
        for (const auto& [name, creature] : named)
            if (creature == c) return name;
        return c ? "?" : "none";
    }

    DefensiveCarriage* unit = nullptr;
    Engine::Vector2 u, v;
    std::map<std::string, Creature*> named;
};

// The last three rules pick the same creature even when it is excluded. For the others the
// runner-up follows from the layout: after nearest at 80 comes healthiest at 283, and after
// farthest at 480 comes objective at 400.
TEST_F(TargetingFixture, EachRulePicksItsCreatureAndOnlySomeHonourTheExclusions) {
    const struct {
        TargetingType type;
        const char* pick;
        const char* excluding_it; // the pick with the first pick excluded
    } cases[] = {
        {TargetingType::Smart, "objective", "nearest"},
        {TargetingType::Nearest, "nearest", "healthiest"},
        {TargetingType::Farthest, "farthest", "objective"},
        {TargetingType::ClosestToObjective, "objective", "nearest"},
        {TargetingType::Strongest, "strong", "objective"},
        {TargetingType::HighestHealth, "healthiest", "healthiest"},
        {TargetingType::LowestHealth, "weakest", "weakest"},
        {TargetingType::LargestClump, "clump", "clump"},
    };
    for (const auto& c : cases) {
        match->ClearArenaEvents();
        unit->SetTargeting(c.type);
        // Choosing a rule picks a target at once, without a call to AcquireTarget.
        EXPECT_EQ(NameOf(unit->CurrentTarget()), c.pick) << int(c.type);
        EXPECT_EQ(match->ArenaEventsOf(Kind::TargetingChanged).size(), 1u);
        EXPECT_EQ(NameOf(unit->AcquireTarget()), c.pick) << int(c.type);
        std::vector<CreatureRef> exclude{named[c.pick]};
        EXPECT_EQ(NameOf(unit->AcquireTarget(exclude)), c.excluding_it) << int(c.type);
        // AcquireTarget does more than return a creature: it also stores it as the unit's current
        // target.
        EXPECT_EQ(NameOf(unit->CurrentTarget()), c.excluding_it);
    }
}

TEST_F(TargetingFixture, StickyTargetingRepicksEveryTimeAndOffKeepsTheTargetUntilItLeavesTheRange) {
    // How a kind looks for its target.
    const auto look = [this] {
        // GetCurrentTarget is the call that depends on the setting. With it on, the still valid
        // earlier target does not come back from here, so the lookup goes on to AcquireTarget.
        // With it off, the earlier target is returned and kept.
        Creature* target = unit->GetCurrentTarget();
        if (target && !unit->IsInRangeOfCurrentTarget()) {
            unit->SetCurrentTarget(nullptr);
            target = nullptr;
        }
        return target ? target : unit->AcquireTarget();
    };
    unit->SetTargeting(TargetingType::Nearest);
    ASSERT_TRUE(unit->StickyTargeting) << "on by default";
    EXPECT_EQ(NameOf(look()), "nearest");
    Creature* closer = At(v * 60.0f, 100);
    EXPECT_EQ(look(), closer) << "on: a better target is taken at once";

    ASSERT_TRUE(Global::Config().SetValue("sticky_targeting", false, "Gameplay"));
    ASSERT_FALSE(unit->StickyTargeting);
    EXPECT_EQ(look(), closer);
    Creature* closest = At(v * 55.0f, 100);
    ASSERT_NE(closest, nullptr);
    EXPECT_EQ(look(), closer) << "off: kept while in range";
    // The two candidates stand at 60 and 55, both beyond the minimum of 50. A maximum of 58 pushes
    // the held one out of range and leaves the other inside.
    unit->SetMaxRange(58.0);
    EXPECT_EQ(look(), closest) << "dropped once out of range";
}

// Creatures are pooled, so a pointer may later belong to another creature. The unit and the
// exclusion lists therefore go by the id, and a handle whose id no longer matches counts as gone.
TEST_F(TargetingFixture, AGoneTargetReadsAsNoneAndLeavesEveryExclusionList) {
    Creature* target = named["nearest"];
    unit->SetCurrentTarget(target);
    std::vector<CreatureRef> exclude;
    DefensiveCarriage::AddExclusion(exclude, named["objective"]);
    DefensiveCarriage::AddExclusion(exclude, target);
    DefensiveCarriage::AddExclusion(exclude, named["objective"]);
    ASSERT_EQ(exclude.size(), 2u) << "no repeats";
    EXPECT_EQ(exclude[0].Id(), named["objective"]->Id) << "the first entry stays";

    const std::int64_t old_id = target->Id;
    scene->EmergencyCreatureRemove(target); // off the field and back into its pool
    EXPECT_EQ(unit->CurrentTarget(), nullptr);
    // Leased again under a new id: still none, and never excluded.
    Creature* again = At(u * 100.0f, 100);
    ASSERT_NE(again, nullptr);
    // This is what makes the test bite: the address is the same as before, so a plain pointer
    // comparison would take the new creature for the old target.
    ASSERT_EQ(again, target) << "the pool hands back the creature returned last";
    EXPECT_NE(again->Id, old_id);
    EXPECT_EQ(unit->CurrentTarget(), nullptr);
    DefensiveCarriage::DropStaleExclusions(exclude);
    // The entry for the removed creature goes and the one for "objective" stays. The reused object
    // does not bring the old entry back to life.
    EXPECT_EQ(exclude.size(), 1u);
    unit->SetTargeting(TargetingType::Nearest);
    // At 100 it is the nearest eligible creature, as the one at 30 is inside the minimum range.
    // The old exclusion does not stand in its way.
    EXPECT_EQ(unit->CurrentTarget(), again);

    // A killed target reads as none at once.
    unit->InflictDamage(named["healthiest"], 1e6);
    unit->SetCurrentTarget(named["weakest"]);
    named["weakest"]->Kill();
    EXPECT_EQ(unit->CurrentTarget(), nullptr);
}

// A listener may call back into InflictDamage while the outer hit is still being handled. The unit
// must not lose or repeat kills when its splash and counters are used in the middle of a hit.
TEST_F(DefensiveCarriageArenaTest, AKillListenerMayStrikeAgainThroughTheSameUnit) {
    DefensiveCarriage* cannon = Weapon("cannon");
    Creature* first = At({0, 0}, 5.0);
    Creature* second = At({40, 0}, 5.0);
    Creature* third = At({0, 40}, 5.0);
    ASSERT_TRUE(cannon && first && second && third);
    bool struck = false;
    cannon->CreatureKilled.Connect([&](Creature*) {
        // The nested kills raise the same signal, so without this guard the listener would call
        // itself again for each of them.
        if (struck) return;
        struck = true;
        cannon->InflictDamage(second, 100.0);
        cannon->InflictDamage(third, 100.0);
    });
    EXPECT_TRUE(cannon->InflictDamage(first, 100.0));
    EXPECT_EQ(Ids(Kind::CreatureKilled), (std::vector<std::int64_t>{first->Id, second->Id, third->Id}));
    // Second and third are about 57 apart, within each other's splash and within that of the
    // first. They can be reached more than once, yet each counts as one kill.
    EXPECT_EQ(cannon->Kills(), 3);
    // The first creature's damage event comes last because its kill is announced before it, and
    // the nested hits run to their end inside that announcement.
    EXPECT_EQ(Ids(Kind::SingleTargetDamage), (std::vector<std::int64_t>{second->Id, third->Id, first->Id}));
}

// A walking creature is aimed at where its own prediction puts it, a pushed one along its
// velocity, and an idle one where it stands.
TEST_F(DefensiveCarriageArenaTest, AimFollowsTheWalkOrThePushOrStaysPut) {
    DefensiveCarriage* sniper = Weapon();
    Creature* walking = match->PlaceCreature(Origin, CreatureType::Weak, 100.0, "orc", CreatureState::Moving);
    Creature* pushed = At({100, 0});
    Creature* idle = At({0, 100});
    ASSERT_TRUE(sniper && walking && pushed && idle);
    const Engine::Vector2 ahead = sniper->PredictPosition(walking, 0.5);
    EXPECT_EQ(ahead, walking->PredictPosition(0.5));
    EXPECT_NE(ahead, walking->MapPosition());
    pushed->SetState(CreatureState::Knockback);
    pushed->Velocity = {100.0f, -50.0f};
    const Engine::Vector2 back = sniper->PredictPosition(pushed, 3.0);
    // The push is not carried on for the full 3 seconds, which would give 300 and -150. Both axes
    // move by 0.88 of the velocity: 100 becomes 88 and -50 becomes -44.
    EXPECT_NEAR(back.x, pushed->MapPosition().x + 88.0f, 1e-3);
    EXPECT_NEAR(back.y, pushed->MapPosition().y - 44.0f, 1e-3);
    EXPECT_EQ(sniper->PredictPosition(idle, 2.0), idle->MapPosition());
}

// The reading is cached. Damage makes it stale at once, otherwise it is kept until a second has
// passed, so steady frames do not recompute it.
TEST_F(DefensiveCarriageArenaTest, TheDamageReadingIsRefreshedAfterDamageAndOnceASecond) {
    DefensiveCarriage* sniper = Weapon();
    Creature* c = At({0, 0}, 1e9);
    ASSERT_TRUE(sniper && c);
    EXPECT_EQ(sniper->DamagePerSecond(), 0.0);
    match->Step(90);
    sniper->InflictDamage(c, 300.0, false);
    const double first = sniper->DamagePerSecond();
    EXPECT_GT(first, 0.0);
    sniper->InflictDamage(c, 300.0, false);
    const double second = sniper->DamagePerSecond();
    EXPECT_GT(second, first) << "stale after damage";
    // The meter's own rate falls as its window grows; the reading waits for its second.
    match->Step(30);
    EXPECT_EQ(sniper->DamagePerSecond(), second);
    const std::string live = sniper->DamagePerSecondFormatted();
    match->Step(31);
    // 30 and 31 frames make 61, just over a second at 60 frames a second. The reading is now taken
    // anew, and it is lower because the same damage is spread over a longer window.
    EXPECT_LT(sniper->DamagePerSecond(), second);
    EXPECT_NE(live, sniper->DamagePerSecondFormatted());
}

// Nothing is called on the unit here: it must follow the changed settings and relics by itself
// while it stands on the field.
TEST_F(DefensiveCarriageArenaTest, TheUnitReReadsItsSettingsAndTheLaserSightWhenTheyChange) {
    DefensiveCarriage* sniper = Weapon();
    ASSERT_NE(sniper, nullptr);
    EXPECT_TRUE(sniper->StickyTargeting);
    EXPECT_TRUE(sniper->_dps_tracker_include_overkill);
    EXPECT_EQ(sniper->EffectOpacity, 1.0);
    Global::Config().SetCarriageEffectOpacity("sniper", 0.4);
    EXPECT_DOUBLE_EQ(sniper->EffectOpacity, 0.4);
    Global::Config().SetCarriageEffectOpacity("sniper", 1.0);
    EXPECT_DOUBLE_EQ(sniper->EffectOpacity, 1.0);

    RelicManager* relics = Global::Relics();
    ASSERT_NE(relics, nullptr);
    ASSERT_DOUBLE_EQ(sniper->Damage(), 12.0);
    ASSERT_TRUE(relics->AddRelic("laser_sight"));
    EXPECT_EQ(sniper->_bonus_damage_from_relics, 3);
    ASSERT_TRUE(relics->AddRelic("laser_sight"));
    // Two stacks give 1 + 2 * 2 = 5, where one gave 1 + 2 * 1 = 3. The single removal below takes
    // away the whole bonus, not one stack of it.
    EXPECT_DOUBLE_EQ(sniper->Damage(), 12.0 + 5.0) << "1 + 2 per stack";
    relics->RemoveRelic("laser_sight");
    EXPECT_DOUBLE_EQ(sniper->Damage(), 12.0);
}

// ---- BuffTracker ----

TEST_F(DefensiveCarriageArenaTest, ABuffTrackerFollowsItsCarriagesPlaceAndTheIncomeAheadOfIt) {
    Train* train = scene->GetTrain();
    ASSERT_NE(train, nullptr);
    while (train->Carriages.size() > 1) train->Remove(train->Carriages.back());
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("income", 2)));
    auto made = TrainDb::CreateCarriage("sniper");
    // The raw pointer is taken before the carriage is moved into the train, as `made` is empty
    // afterwards and the test still needs the carriage to remove it.
    TrainCarriage* sniper = made.get();
    DefensiveCarriage* unit = sniper->DefCarriage();
    ASSERT_NE(unit, nullptr);
    auto* tracker = static_cast<BuffTracker*>(unit->AddChild(std::make_unique<BuffTracker>()));
    EXPECT_EQ(tracker->CarriageIndex, -1) << "not on the train";
    ASSERT_TRUE(train->Add(std::move(made)));
    EXPECT_EQ(tracker->Key, "sniper");
    EXPECT_TRUE(tracker->IsDefensive);
    // Index 0 is the engine and 1 the income carriage, so the new carriage lands at 2. The tracker
    // is told of its place on joining the train.
    EXPECT_EQ(tracker->CarriageIndex, 2);
    ASSERT_NE(tracker->GetPreviousCarriage(), nullptr);
    EXPECT_EQ(tracker->GetPreviousCarriage()->Key, "income");

    RelicManager* relics = Global::Relics();
    ASSERT_NE(relics, nullptr);
    int recalculated = 0;
    tracker->BonusesRecalculated.Connect([&] { ++recalculated; });
    ASSERT_TRUE(relics->AddRelic(GemSupportRelic::Key));
    // At least one is asked for, since taking this relic also changes the income carriage's star,
    // which may cause a recalculation of its own.
    EXPECT_GE(recalculated, 1);
    // Taking the relic raised the income carriage to star 3.
    EXPECT_DOUBLE_EQ(tracker->BonusPercentDamage, 0.15);
    EXPECT_EQ(tracker->BonusDamage, 0);

    train->SwapCarriagesByIndex(1, 2);
    EXPECT_EQ(tracker->CarriageIndex, 1);
    // At index 1 the carriage ahead is the engine, which is reported as no carriage at all. The
    // income carriage now stands behind and gives no bonus, so callers must allow for null here.
    EXPECT_EQ(tracker->GetPreviousCarriage(), nullptr) << "never the engine";
    tracker->RecalculateBonuses();
    EXPECT_EQ(tracker->BonusPercentDamage, 0.0);

    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("cannon")));
    // The train is now engine, sniper, income, cannon. Removing a carriage behind the tracked one
    // must leave its index alone.
    train->Remove(train->Carriages[2]); // the income behind it
    EXPECT_EQ(tracker->CarriageIndex, 1);
    train->Remove(sniper);
    EXPECT_EQ(tracker->CarriageIndex, -1);
}

TEST_F(DefensiveCarriageArenaTest, AHitComesFromTheUnitsKeyAsItIsNowForTheShieldAndTheObjectiveEventsReachOnlyKindsThatReact) {
    DefensiveCarriage* unit = Weapon("sniper");
    Creature* shielded = At({0, 0});
    ASSERT_TRUE(unit && shielded);
    shielded->SetShield(4);
    EXPECT_FALSE(unit->InflictDamage(shielded, 10.0));
    EXPECT_FALSE(unit->InflictDamage(shielded, 10.0));
    // Two hits from the same source cost one pip: 4 becomes 3, and the source is remembered in
    // ShieldSources. The changed key below is not on that list, so it takes the next pip.
    EXPECT_EQ(shielded->GetShield(), 3) << "one pip per source";
    ASSERT_EQ(shielded->ShieldSources.size(), 1u);
    EXPECT_EQ(shielded->ShieldSources[0].Text(), "sniper");
    unit->Key = "cannon"; // the same unit under another key is another source
    EXPECT_FALSE(unit->InflictDamage(shielded, 10.0));
    EXPECT_EQ(shielded->GetShield(), 2);
    ASSERT_EQ(shielded->ShieldSources.size(), 2u);
    EXPECT_EQ(shielded->ShieldSources[1].Text(), "cannon");

    // No kind of the roster reacts to the objective's events, so none is subscribed to them.
    GameScene* scene = GameScene::Instance();
    ASSERT_NE(scene, nullptr);
    // Zero connections show that units of ordinary kinds are left out when they enter the match,
    // not merely that their handlers do nothing.
    EXPECT_EQ(scene->CreatureAttackedObjective.GetConnectionCount(), 0u);
    EXPECT_EQ(scene->CreatureEnteredObjectiveArea.GetConnectionCount(), 0u);
    // A kind that says it reacts is subscribed on entering the match.
    struct Reacting : DefensiveCarriage {
        Reacting() : DefensiveCarriage("Reacting") {}
        bool ReactsToObjectiveEvents() const override { return true; }
        void OnCreatureAttackedObjective(Creature* creature) override { attackers.push_back(creature); }
        void OnCreatureEnteredObjectiveArea(Creature* creature) override { arrivals.push_back(creature); }
        std::vector<Creature*> attackers, arrivals;
    };
    auto* reacting = static_cast<Reacting*>(scene->AddChild(new Reacting()));
    scene->CreatureAttackedObjective.Emit(shielded);
    scene->CreatureEnteredObjectiveArea.Emit(shielded);
    EXPECT_EQ(reacting->attackers, std::vector<Creature*>{shielded});
    EXPECT_EQ(reacting->arrivals, std::vector<Creature*>{shielded});
}

} // namespace
