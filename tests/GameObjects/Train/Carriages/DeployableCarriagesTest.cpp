// The mine layer (and the turret carriages) in the carriage arena: how many mines an attack
// throws and where, the live-mine cap, the mine scale, and what a blast does with the
// mine-master relic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/Mine.h"
#include "GameObjects/Projectiles/Types/FlameturretProjectile.h"
#include "GameObjects/Projectiles/Types/TurretProjectile.h"
#include "GameObjects/Train/Carriages/Flameturret.h"
#include "GameObjects/Train/Carriages/MineLayer.h"
#include "GameObjects/Train/Carriages/Turret.h"
#include "Global/Objects/Debuff.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

using Kind = MatchHarness::ArenaEvent::Kind;
// Each test places real mine layer or turret carriages at or below Origin and sets creatures at
// offsets from it. From there a test either steps the match until a throw shows up among the
// scene's children, or calls the carriage's hit or blast handler directly and reads the damage,
// kills and debuffs straight away. Handler tests first cut the attack speed to 0.0001, because
// throws of the carriage's own would blur the counts they compare. Creatures get a billion health
// unless a test wants one to die.
const Engine::Vector2 Origin{3000.0f, 3000.0f};

class DeployableCarriagesTest : public QuietFieldMatchTest {
protected:
    // Gives null both when nothing was placed and when the weapon is not a T, so callers assert on
    // the pointer before using it.
    template <class T>
    T* Place(const std::string& key, std::int64_t star, Engine::Vector2 at = Origin) {
        return dynamic_cast<T*>(match->PlaceWeapon(key, star, at));
    }
    Creature* At(Engine::Vector2 offset, double health = 1e9) { return match->PlaceCreature(Origin + offset, CreatureType::Weak, health); }
    // Looks only at the scene's direct children. A node already queued for deletion may still be
    // listed there, so it is passed over and the counts cover live projectiles only.
    template <class T>
    std::vector<T*> Children() const {
        std::vector<T*> found;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* node = dynamic_cast<T*>(child); node && !node->IsQueuedForDeletion()) found.push_back(node);
        return found;
    }
    // Steps before it looks, so at least one frame passes even if the condition already holds. It
    // gives up with false after the limit, which turns an attack that never comes into a failed
    // assertion instead of an endless loop.
    template <class F>
    bool StepUntil(F done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            match->Step();
            if (done()) return true;
        }
        return false;
    }
    // How far the point lies from the segment a..b.
    static double FromSegment(Engine::Vector2 p, Engine::Vector2 a, Engine::Vector2 b) {
        const Engine::Vector2 ab = b - a;
        // The share of the way from a to b, held to 0..1 so that a point past an end is measured
        // to that end. With a (0, 0), b (10, 0) and p (14, 3) the raw share is 1.4, held to 1, and
        // the distance is 5. The two ends must differ, or this divides by zero.
        const double t = std::clamp(static_cast<double>((p - a).Dot(ab) / ab.LengthSquared()), 0.0, 1.0);
        return static_cast<double>((a + ab * static_cast<float>(t) - p).Length());
    }
};

TEST_F(DeployableCarriagesTest, AStarThreeMineLayerThrowsThreeMinesEachTowardAnotherCreature) {
    auto* layer = Place<MineLayer>("mine_layer", 3);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Targeting(), TargetingType::Smart);
    EXPECT_EQ(layer->MinesPerAttack, 3);
    // Four creatures for three mines, spread in four directions, so the lines from the objective
    // to them are easy to tell apart.
    std::vector<Creature*> creatures{At({300.0f, 0.0f}), At({0.0f, 350.0f}), At({-320.0f, 40.0f}), At({0.0f, -420.0f})};
    for (const Creature* creature : creatures) ASSERT_NE(creature, nullptr);
    // The attack timer starting is the sign that an attack was made; the mines of that attack are
    // then counted at once, before another can add to them.
    ASSERT_TRUE(StepUntil([&] { return !layer->CanAttack(); }));
    const auto mines = Children<Mine>();
    ASSERT_EQ(mines.size(), 3u);
    EXPECT_EQ(layer->LiveMines, 3);
    const Engine::Vector2 objective = GameScene::GetObjectivePosition();
    std::set<const Creature*> aimed;
    for (const Mine* mine : mines) {
        // The throw's aim point lies between the objective and one creature.
        const Engine::Vector2 aim = layer->GetGlobalPosition() + mine->direction * static_cast<float>(mine->total_distance);
        // Within 2 units of a line counts as on it, and the last match wins. All the lines meet at
        // the objective, so an aim point close to it would match several creatures.
        const Creature* on = nullptr;
        for (const Creature* creature : creatures)
            if (FromSegment(aim, objective, creature->MapPosition()) < 2.0) on = creature;
        ASSERT_NE(on, nullptr);
        // A set, so two mines aimed at one creature count once and the size falls to 2.
        aimed.insert(on);
    }
    EXPECT_EQ(aimed.size(), 3u) << "each mine at another creature";
}

TEST_F(DeployableCarriagesTest, AtTwoHundredLiveMinesAnAttackLaysNoneButItsTimerStillRuns) {
    auto* layer = Place<MineLayer>("mine_layer", 1);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(At({300.0f, 0.0f}), nullptr);
    // Sets the counter by hand instead of laying 200 mines; the cap is judged by this number and
    // not by the mines in the scene, of which there are none.
    layer->LiveMines = MineLayer::HardMineLimit;
    ASSERT_TRUE(StepUntil([&] { return !layer->CanAttack(); }));
    EXPECT_TRUE(Children<Mine>().empty());
    EXPECT_EQ(layer->LiveMines, MineLayer::HardMineLimit);
    // One place is free again. The wait below also covers the cooldown started by the empty
    // attack, and a star-one layer throws one mine, which brings the counter exactly back to the
    // limit.
    layer->LiveMines = MineLayer::HardMineLimit - 1;
    ASSERT_TRUE(StepUntil([&] { return !Children<Mine>().empty(); }));
    EXPECT_EQ(Children<Mine>().size(), 1u);
    EXPECT_EQ(layer->LiveMines, MineLayer::HardMineLimit);
}

TEST_F(DeployableCarriagesTest, MineScaleFollowsTheAreaFromStarTwo) {
    auto* one = Place<MineLayer>("mine_layer", 1);
    // Far from the first carriage, so that the two can be compared in one field. The figures are
    // read without stepping the match.
    auto* two = Place<MineLayer>("mine_layer", 2, Origin + Engine::Vector2{0.0f, 3000.0f});
    ASSERT_TRUE(one && two);
    EXPECT_FLOAT_EQ(one->MineScaling.x, 1.0f);
    EXPECT_NEAR(two->MineScaling.x, 2.4175, 1e-6);
    EXPECT_NEAR(two->MineScaling.y, 2.4175, 1e-6);
    EXPECT_EQ(one->MinesPerAttack, 1);
    EXPECT_EQ(two->MinesPerAttack, 2);
}

TEST_F(DeployableCarriagesTest, ABlastStrikesAroundItsCreatureAndWithMineMasterSlowsTheSurvivors) {
    auto* layer = Place<MineLayer>("mine_layer", 1);
    ASSERT_NE(layer, nullptr);
    // Keeps the layer's own throws out of the way while blasts are set off by hand. It goes back
    // to 1.0 further down, where a real throw is wanted.
    layer->SetAttackSpeed(0.0001);
    const Engine::Vector2 spot{-1500.0f, 0.0f};
    Creature* tough = At(spot);
    // With 1 health this one dies in the first blast, while its neighbour at the centre survives;
    // the third creature, 200 away, marks the outside of the blast.
    Creature* frail = At(spot + Engine::Vector2{30.0f, 0.0f}, 1.0);
    Creature* beyond = At(spot + Engine::Vector2{200.0f, 0.0f});
    ASSERT_TRUE(tough && frail && beyond);

    // No mine was really laid, so the counter is given the one that the blast handler will take
    // off.
    layer->LiveMines = 1;
    std::vector<Creature*> struck = layer->OnMineExploded(tough);
    EXPECT_EQ(layer->LiveMines, 0);
    // The creature at the centre and the one 30 away. A creature killed by the blast is still in
    // the returned list.
    EXPECT_EQ(struck.size(), 2u);
    EXPECT_TRUE(tough->Debuffs.empty()) << "no slow without the relic";

    // Added twice on purpose: the number of copies decides how often a mine laid later goes off.
    // The relic also has to reach a layer that already stands.
    ASSERT_TRUE(scene->relic_manager->AddRelic("mine_master"));
    ASSERT_TRUE(scene->relic_manager->AddRelic("mine_master"));
    EXPECT_TRUE(layer->MineMasterHeld);
    // Stands in for the creature killed by the first blast, so that this blast too has one
    // survivor and one victim.
    Creature* second = At(spot + Engine::Vector2{-30.0f, 0.0f}, 1.0);
    ASSERT_NE(second, nullptr);
    // The counter is already 0 here, so this call also tries the lower bound.
    struck = layer->OnMineExploded(tough);
    EXPECT_EQ(layer->LiveMines, 0) << "never below 0";
    EXPECT_EQ(struck.size(), 2u);
    EXPECT_FALSE(second->IsAlive());
    // The slow goes to survivors only; a creature the blast kills gets no debuff.
    EXPECT_TRUE(second->Debuffs.empty());
    const Debuff* slow = nullptr;
    for (const Debuff* debuff : tough->Debuffs)
        if (debuff->Type == Debuff::Slowed) slow = debuff;
    ASSERT_NE(slow, nullptr);
    EXPECT_NEAR(slow->GetSpeedReductionPercent(), 0.25, 1e-6);
    EXPECT_NEAR(slow->TimeToExpireSecs, 2.0, 1e-9);
    EXPECT_TRUE(beyond->Debuffs.empty());

    // Mines laid now blast twice (two copies of the relic: one extra blast).
    ASSERT_NE(At({300.0f, 0.0f}), nullptr);
    // Back to a normal rate, since the mine checked below must come from a real attack: the number
    // of explosions is read from a mine the carriage threw itself.
    layer->SetAttackSpeed(1.0);
    ASSERT_TRUE(StepUntil([&] { return !Children<Mine>().empty(); }));
    EXPECT_EQ(Children<Mine>().front()->number_of_explosions, 2);
}

// ---- turrets ----

TEST_F(DeployableCarriagesTest, TurretFiguresByStar) {
    auto* one = Place<Turret>("turret", 1);
    auto* two = Place<Turret>("turret", 2, Origin + Engine::Vector2{0.0f, 3000.0f});
    auto* flame = Place<Flameturret>("flameturret", 2, Origin + Engine::Vector2{0.0f, 6000.0f});
    ASSERT_TRUE(one && two && flame);
    EXPECT_DOUBLE_EQ(one->MissileAreaOfEffect, 75.0);
    EXPECT_NEAR(two->MissileAreaOfEffect, 100.05, 1e-5);
    EXPECT_NEAR(two->MaxRange(), 637.875, 1e-4);
    // Takes the multiplier from the game, so it checks only the base of 500 and the 8 percent per
    // unit of multiplier. The literal figures above would also notice a change in the multiplier
    // itself.
    EXPECT_NEAR(flame->MaxRange(), 500.0 * (1.0 + 0.08 * DefensiveCarriage::GetDefaultMultiplier(2)), 1e-6);
    EXPECT_EQ(one->ProjectileScene(), TurretProjectile::LayoutPath);
    EXPECT_EQ(flame->ProjectileScene(), FlameturretProjectile::LayoutPath);
}

TEST_F(DeployableCarriagesTest, ATurretIsThrownAtATargetInRangeAndNoneWithoutOne) {
    auto* turret = Place<Turret>("turret", 1);
    ASSERT_NE(turret, nullptr);
    // Five frames on an empty field, enough chances for a throw that must not happen.
    match->Step(5);
    EXPECT_TRUE(turret->CanAttack()) << "no target, no throw, no cooldown";
    EXPECT_TRUE(Children<TurretProjectile>().empty());
    ASSERT_NE(At({300.0f, 0.0f}), nullptr);
    ASSERT_TRUE(StepUntil([&] { return !turret->CanAttack(); }));
    const auto thrown = Children<TurretProjectile>();
    ASSERT_EQ(thrown.size(), 1u);
    // The thrown turret keeps a link back to its carriage.
    EXPECT_EQ(thrown[0]->Parent.Get(), turret);
    EXPECT_EQ(turret->CurrentTarget(), nullptr) << "the next attack picks again";
}

TEST_F(DeployableCarriagesTest, TurretHitsStartFromTheTurretsDamageAndMissilesCountKillsQuietlyWithoutTheBossBoon) {
    auto* carriage = Place<Turret>("turret", 3);
    ASSERT_NE(carriage, nullptr);
    carriage->SetAttackSpeed(0.0001);
    // Both bonuses are set so that their effect, or lack of it, shows in the totals: a shot of 10
    // at a boss must come to 11.5, with nothing of the 50 in it.
    carriage->_bonus_damage_from_relics = 50; // the carriage's own bonuses change no turret hit
    carriage->_bonus_damage_vs_bosses_pct = 0.15;
    auto* turret = dynamic_cast<TurretProjectile*>(carriage->CreateProjectile());
    ASSERT_NE(turret, nullptr);
    scene->AddChild(turret);
    // Different figures for shots and missiles, so the total tells which of the two a handler
    // used.
    turret->Damage = 10.0;
    turret->MissileDamage = 40.0;

    const Engine::Vector2 spot{-1500.0f, 0.0f};
    Creature* boss = match->PlaceCreature(Origin + spot, CreatureType::Boss, 1e9);
    ASSERT_NE(boss, nullptr);
    carriage->OnHitHandler(boss, turret);
    EXPECT_NEAR(carriage->LastTotalDamage, 10.0 * 1.15, 1e-9) << "shots take the boss boon";
    carriage->OnMissileImpactHandler(boss, turret);
    // The boss boon would have made this 46.
    EXPECT_NEAR(carriage->LastTotalDamage, 40.0, 1e-9) << "missiles do not";

    // A missile kill: counted, but no CreatureKilled; the splash takes each creature's own increase.
    Creature* frail = At(spot + Engine::Vector2{300.0f, 0.0f}, 1.0);
    Creature* cursed = At(spot + Engine::Vector2{340.0f, 0.0f});
    Creature* beyond = At(spot + Engine::Vector2{300.0f, 200.0f});
    ASSERT_TRUE(frail && cursed && beyond);
    // Raises what this creature takes by half, so the 40 of the missile becomes 60 for it alone.
    cursed->IncreasedDamageTakenPercent = 0.5;
    // The two hits on the boss came before; the checks for empty event lists must see only the
    // missile kill.
    match->ClearArenaEvents();
    const std::int64_t kills = carriage->Kills();
    const double before = cursed->Health;
    carriage->OnMissileImpactHandler(frail, turret);
    // The sum over all creatures struck. The frail one counts with the full 40 although it had 1
    // health, and the cursed one with 60, so the total is 100.
    EXPECT_NEAR(carriage->LastTotalDamage, 40.0 + 60.0, 1e-9);
    EXPECT_FALSE(frail->IsAlive());
    EXPECT_EQ(carriage->Kills(), kills + 1);
    EXPECT_TRUE(match->ArenaEventsOf(Kind::CreatureKilled).empty());
    EXPECT_TRUE(match->ArenaEventsOf(Kind::SingleTargetDamage).empty());
    EXPECT_NEAR(before - cursed->Health, 60.0, 1e-9);
    EXPECT_EQ(beyond->Health, beyond->MaxHealth);
}

TEST_F(DeployableCarriagesTest, AFlameTurretHitBurnsASurvivorWithFiveStacksAndAKillBurnsNothing) {
    auto* carriage = Place<Flameturret>("flameturret", 1);
    ASSERT_NE(carriage, nullptr);
    carriage->SetAttackSpeed(0.0001);
    auto* turret = dynamic_cast<FlameturretProjectile*>(carriage->CreateProjectile());
    ASSERT_NE(turret, nullptr);
    scene->AddChild(turret);
    // More than the 5 health of the frail creature, so one hit kills it, and far too little to
    // trouble the other.
    turret->Damage = 12.0;
    Creature* tough = At({-1500.0f, 0.0f});
    Creature* frail = At({-1500.0f, 200.0f}, 5.0);
    ASSERT_TRUE(tough && frail);
    carriage->OnHitHandler(tough, turret);
    const Debuff* burn = nullptr;
    for (const Debuff* debuff : tough->Debuffs)
        if (debuff->Type == Debuff::Burning) burn = debuff;
    ASSERT_NE(burn, nullptr);
    // Five stacks a hit, laid the way every burn is (a new burn holds its first stacks twice).
    Creature* control = At({-1500.0f, -200.0f});
    ASSERT_NE(control, nullptr);
    // Compares with a burn laid directly on an untouched creature rather than with a fixed number,
    // because the first stacks of a new burn do not come out as a plain five.
    EXPECT_EQ(burn->GetBurningStacks(), control->ApplyBurn(12.0, 5)->GetBurningStacks());
    const std::int64_t first = burn->GetBurningStacks();
    carriage->OnHitHandler(tough, turret);
    // On a creature already burning, the hit adds to the same debuff object, so the pointer found
    // earlier shows the new count, up by exactly five.
    EXPECT_EQ(burn->GetBurningStacks(), first + 5);
    carriage->OnHitHandler(frail, turret);
    EXPECT_FALSE(frail->IsAlive());
    EXPECT_TRUE(frail->Debuffs.empty());
}

} // namespace
