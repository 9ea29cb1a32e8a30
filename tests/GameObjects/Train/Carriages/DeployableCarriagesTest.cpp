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
#include "GameObjects/Train/Carriages/MineLayer.h"
#include "Global/Objects/Debuff.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

const Engine::Vector2 Origin{3000.0f, 3000.0f};

class DeployableCarriagesTest : public QuietFieldMatchTest {
protected:
    template <class T>
    T* Place(const std::string& key, std::int64_t star, Engine::Vector2 at = Origin) {
        return dynamic_cast<T*>(match->PlaceWeapon(key, star, at));
    }
    Creature* At(Engine::Vector2 offset, double health = 1e9) { return match->PlaceCreature(Origin + offset, CreatureType::Weak, health); }
    template <class T>
    std::vector<T*> Children() const {
        std::vector<T*> found;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* node = dynamic_cast<T*>(child); node && !node->IsQueuedForDeletion()) found.push_back(node);
        return found;
    }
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
        const double t = std::clamp(static_cast<double>((p - a).Dot(ab) / ab.LengthSquared()), 0.0, 1.0);
        return static_cast<double>((a + ab * static_cast<float>(t) - p).Length());
    }
};

TEST_F(DeployableCarriagesTest, AStarThreeMineLayerThrowsThreeMinesEachTowardAnotherCreature) {
    auto* layer = Place<MineLayer>("mine_layer", 3);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Targeting(), TargetingType::Smart);
    EXPECT_EQ(layer->MinesPerAttack, 3);
    std::vector<Creature*> creatures{At({300.0f, 0.0f}), At({0.0f, 350.0f}), At({-320.0f, 40.0f}), At({0.0f, -420.0f})};
    for (const Creature* creature : creatures) ASSERT_NE(creature, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !layer->CanAttack(); }));
    const auto mines = Children<Mine>();
    ASSERT_EQ(mines.size(), 3u);
    EXPECT_EQ(layer->LiveMines, 3);
    const Engine::Vector2 objective = GameScene::GetObjectivePosition();
    std::set<const Creature*> aimed;
    for (const Mine* mine : mines) {
        // The throw's aim point lies between the objective and one creature.
        const Engine::Vector2 aim = layer->GetGlobalPosition() + mine->direction * static_cast<float>(mine->total_distance);
        const Creature* on = nullptr;
        for (const Creature* creature : creatures)
            if (FromSegment(aim, objective, creature->MapPosition()) < 2.0) on = creature;
        ASSERT_NE(on, nullptr);
        aimed.insert(on);
    }
    EXPECT_EQ(aimed.size(), 3u) << "each mine at another creature";
}

TEST_F(DeployableCarriagesTest, AtTwoHundredLiveMinesAnAttackLaysNoneButItsTimerStillRuns) {
    auto* layer = Place<MineLayer>("mine_layer", 1);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(At({300.0f, 0.0f}), nullptr);
    layer->LiveMines = MineLayer::HardMineLimit;
    ASSERT_TRUE(StepUntil([&] { return !layer->CanAttack(); }));
    EXPECT_TRUE(Children<Mine>().empty());
    EXPECT_EQ(layer->LiveMines, MineLayer::HardMineLimit);
    layer->LiveMines = MineLayer::HardMineLimit - 1;
    ASSERT_TRUE(StepUntil([&] { return !Children<Mine>().empty(); }));
    EXPECT_EQ(Children<Mine>().size(), 1u);
    EXPECT_EQ(layer->LiveMines, MineLayer::HardMineLimit);
}

TEST_F(DeployableCarriagesTest, MineScaleFollowsTheAreaFromStarTwo) {
    auto* one = Place<MineLayer>("mine_layer", 1);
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
    layer->SetAttackSpeed(0.0001);
    const Engine::Vector2 spot{-1500.0f, 0.0f};
    Creature* tough = At(spot);
    Creature* frail = At(spot + Engine::Vector2{30.0f, 0.0f}, 1.0);
    Creature* beyond = At(spot + Engine::Vector2{200.0f, 0.0f});
    ASSERT_TRUE(tough && frail && beyond);

    layer->LiveMines = 1;
    std::vector<Creature*> struck = layer->OnMineExploded(tough);
    EXPECT_EQ(layer->LiveMines, 0);
    EXPECT_EQ(struck.size(), 2u);
    EXPECT_TRUE(tough->Debuffs.empty()) << "no slow without the relic";

    ASSERT_TRUE(scene->relic_manager->AddRelic("mine_master"));
    ASSERT_TRUE(scene->relic_manager->AddRelic("mine_master"));
    EXPECT_TRUE(layer->MineMasterHeld);
    Creature* second = At(spot + Engine::Vector2{-30.0f, 0.0f}, 1.0);
    ASSERT_NE(second, nullptr);
    struck = layer->OnMineExploded(tough);
    EXPECT_EQ(layer->LiveMines, 0) << "never below 0";
    EXPECT_EQ(struck.size(), 2u);
    EXPECT_FALSE(second->IsAlive());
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
    layer->SetAttackSpeed(1.0);
    ASSERT_TRUE(StepUntil([&] { return !Children<Mine>().empty(); }));
    EXPECT_EQ(Children<Mine>().front()->number_of_explosions, 2);
}

} // namespace
