// The creature pool: a lease fills and resets, leaving the world hands a creature back at the end
// of the frame (a reparent does not), a return drops the life's connections and handles, and the
// pool's end takes its creatures out of any world first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureData.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "Global/LogCapture.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/ImmuneTimers.h"

namespace {

class CreaturePoolTest : public ::testing::Test {
public:
    void SetUp() override {
        Engine::Deferred::Restart();
        tree = std::make_unique<Engine::SceneTree>();
        world = tree->GetRoot()->AddNew<Engine::Node2D>("world");
        pool = world->AddNew<CreaturePool>();
    }
    void Frame() { tree->Step(1.0 / 60.0); }
    std::unique_ptr<Engine::SceneTree> tree;
    Engine::Node2D* world = nullptr;
    CreaturePool* pool = nullptr;
};

TEST_F(CreaturePoolTest, ALeaseByKeyFillsABlankCreatureFromItsRow) {
    Creature* orc = pool->Acquire("orc");
    ASSERT_NE(orc, nullptr);
    EXPECT_TRUE(orc->IsPooled());
    EXPECT_EQ(orc->GetPool(), pool);
    ASSERT_NE(orc->ImmTimers, nullptr) << "made from the creature layout";
    EXPECT_EQ(orc->Key, "orc");
    EXPECT_EQ(orc->MaxHealth, 10.0);
    EXPECT_EQ(orc->Health, 10.0);
    EXPECT_EQ(orc->AttackFrame, 3);
    EXPECT_EQ(orc->SoundEffectPath, "Resources/SoundEffects/Creatures/orc.wav");
    ASSERT_NE(orc->BaseStats, nullptr);
    EXPECT_EQ(orc->BaseStats->Key, "orc");

    // A life's marks are gone at the next lease, whatever the kind.
    world->AddChild(orc);
    orc->Kill();
    orc->SetArmor(0.5);
    orc->SetShield(2);
    orc->BossSpawnIndex = 4;
    orc->Weight = 3.0;
    orc->Attacks = false;
    orc->IsPaladinBuffed = true;
    orc->ShieldSources = {"machine_gun"};
    orc->SetModulate(Engine::Color(1.0f, 0.0f, 0.0f, 0.5f));
    orc->ImmTimers->make_immune(4);
    EXPECT_TRUE(pool->Relinquish(orc));
    EXPECT_EQ(orc->GetParent(), nullptr) << "out of the world at once";
    Creature* fairy = pool->Acquire("loot_fairy");
    ASSERT_EQ(fairy, orc);
    EXPECT_EQ(fairy->Health, 2500000.0);
    EXPECT_EQ(fairy->GetArmor(), 0.25);
    EXPECT_EQ(fairy->GetShield(), 0);
    EXPECT_EQ(fairy->BossSpawnIndex, -1);
    EXPECT_EQ(fairy->Weight, 1.0);
    EXPECT_TRUE(fairy->Attacks);
    EXPECT_FALSE(fairy->IsPaladinBuffed);
    EXPECT_TRUE(fairy->ShieldSources.empty());
    EXPECT_EQ(fairy->GetModulate().a, 1.0f);
    EXPECT_EQ(fairy->ImmTimers->apply_debuff(4), 1) << "the immunity counter forgot";
    EXPECT_EQ(fairy->Id, -1) << "no id until it enters the world";
    EXPECT_TRUE(fairy->SoundEffectPath.empty());

    // Without a key the creature stays blank (a saved block fills it).
    Creature* blank = pool->Acquire();
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->Key.empty());
    EXPECT_EQ(blank->BaseStats, nullptr);
}

TEST_F(CreaturePoolTest, LeavingTheWorldHandsACreatureBackAtTheEndOfTheFrame) {
    Creature* c = pool->Acquire("orc");
    world->AddChild(c);
    const std::int64_t firstId = c->Id;
    EXPECT_EQ(c->ParentId, firstId);
    (void)world->RemoveChild(c);
    EXPECT_TRUE(pool->IsLeased(c)) << "until the end of the frame";
    Frame();
    EXPECT_FALSE(pool->IsLeased(c));
    EXPECT_EQ(pool->Size(), 1u);
    EXPECT_EQ(c->GetPosition(), Engine::Vector2(-999.0f, -999.0f));

    // QueueFree takes a pooled creature out of the world at the end of the frame; it is back
    // in its pool at the end of the next.
    Creature* queued = pool->Acquire("orc");
    world->AddChild(queued);
    queued->QueueFree();
    Frame();
    EXPECT_EQ(queued->GetParent(), nullptr);
    Frame();
    EXPECT_FALSE(pool->IsLeased(queued));

    // Taken out and put back in one frame (a reparent) it stays leased, under a new id.
    Creature* moved = pool->Acquire("orc");
    EXPECT_EQ(moved, c);
    auto* other = world->AddNew<Engine::Node2D>("other");
    world->AddChild(moved);
    moved->Reparent(other);
    Frame();
    EXPECT_TRUE(pool->IsLeased(moved));
    EXPECT_GT(moved->Id, firstId);

    // Back in its pool and leased anew before the end of the frame: the new lease stands.
    (void)other->RemoveChild(moved);
    EXPECT_TRUE(pool->Relinquish(moved));
    Creature* again = pool->Acquire("orc");
    EXPECT_EQ(again, moved);
    Frame();
    EXPECT_TRUE(pool->IsLeased(again)) << "a return noted in one life is not carried out in the next";
}

TEST_F(CreaturePoolTest, AHandleOrAHandlerOfOneLifeIsVoidInTheNext) {
    Creature* c = pool->Acquire("orc");
    world->AddChild(c);
    const CreatureRef ref(c);
    int heard = 0, exits = 0;
    c->Killed.Connect([&](Creature*) { ++heard; });
    c->TreeExited.Connect([&] { ++exits; });
    EXPECT_TRUE(ref.IsAlive());
    pool->Relinquish(c);
    EXPECT_EQ(exits, 1) << "those listening hear it leave";
    EXPECT_EQ(ref.Get(), nullptr) << "back in its pool";

    Creature* next = pool->Acquire("orc");
    ASSERT_EQ(next, c);
    world->AddChild(next);
    EXPECT_EQ(ref.Get(), nullptr) << "a new life, a new id";
    EXPECT_TRUE(CreatureRef(next).IsAlive());
    next->Kill();
    EXPECT_EQ(heard, 0);
    (void)world->RemoveChild(next);
    EXPECT_EQ(exits, 1);
}

TEST_F(CreaturePoolTest, ThePoolsEndTakesItsCreaturesOutOfTheWorldFirst) {
    std::vector<Engine::WeakRef<Creature>> made;
    for (int i = 0; i < 5; ++i) {
        Creature* c = pool->Acquire("orc");
        world->AddChild(c);
        made.emplace_back(c);
    }
    pool->Relinquish(made[2].Get());
    pool->ForceRelinquishAll();
    EXPECT_EQ(pool->Leased(), 0u);
    for (const auto& c : made) EXPECT_EQ(c->GetParent(), nullptr);
    for (int i = 0; i < 2; ++i) world->AddChild(pool->Acquire("orc"));
    // The whole world goes (the match is freed): the pool clears when it leaves the world.
    world->Free();
    for (const auto& c : made) EXPECT_FALSE(c.IsValid());
    Frame();
}

TEST_F(CreaturePoolTest, AWorldFreedOutsideTheTreeFreesThePoolAndItsCreaturesOnce) {
    // Deleted by its owner out of the tree: the pool goes first among the world's children, while
    // its creatures still hang under the world.
    auto owned = tree->GetRoot()->RemoveChild(world);
    std::vector<Engine::WeakRef<Creature>> made;
    for (int i = 0; i < 3; ++i) {
        Creature* c = pool->Acquire("priest", true);
        world->AddChild(c);
        made.emplace_back(c);
    }
    pool->Relinquish(made[1].Get());
    owned.reset();
    for (const auto& c : made) EXPECT_FALSE(c.IsValid());
}

} // namespace

namespace {

// In a running match: a killed creature fades, leaves the field and is back in the match's pool;
// the next spawn takes the same object as a new creature.
TEST(CreaturePoolMatch, AKilledCreatureComesBackAfterItsFadeAsANewCreature) {
    MatchHarness match;
    match.StartQuietField();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    CreaturePool& pool = *scene->creature_pool;
    Creature* orc = match.Spawn("orc", CreatureType::Weak, GameScene::GetObjectivePosition() + Engine::Vector2{400.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    const CreatureRef first(orc);
    const std::int64_t firstId = orc->Id;
    orc->Kill();
    EXPECT_TRUE(first.Get() != nullptr) << "the body lies on the field a while";
    match.RunFor(10.0);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_FALSE(pool.IsLeased(orc));
    Creature* next = match.Spawn("orc", CreatureType::Weak, GameScene::GetObjectivePosition() + Engine::Vector2{400.0f, 0.0f});
    ASSERT_EQ(next, orc) << "the one returned last";
    EXPECT_GT(next->Id, firstId);
    EXPECT_EQ(next->ParentId, next->Id);
    EXPECT_TRUE(next->IsAlive());
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_TRUE(scene->creatures.Contains(next->Id));
    EXPECT_FALSE(scene->creatures.Contains(firstId));
}

} // namespace
