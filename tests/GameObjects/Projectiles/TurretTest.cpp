// The gun turret and the flame turret on a quiet field, thrown by the test field carriage: their
// life, where they land, the flame's look and rhythm, the gun's rhythm, salvo and missiles, the
// turret-offense curse, and that they report to the carriage and harm nobody by themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "GameObjects/Projectiles/Types/FlameturretProjectile.h"
#include "GameObjects/Projectiles/Types/MissileProjectile.h"
#include "GameObjects/Projectiles/Types/TurretProjectile.h"
#include "Global/Relics/RelicManager.h"
#include "ShotFieldTest.h"
#include "Support/TestFieldCarriage.h"

namespace {

// Both turret kinds put the same named debuff on creatures, so the curse tests share this key.
constexpr const char* Curse = TurretDeployment::c_TurretOffenseDebuffName;

// Fixture for both turrets. Deploy throws one from the carriage and Landed also waits out its
// flight; the turret then reports to the carriage, whose Hits, MissileHits and Expirations pile up
// over a whole test. A test that loops over several turrets must therefore clear the lists it
// counts, and remove each turret before the next pass.
class TurretTest : public ShotFieldTest {
protected:
    // The base goes first, since the objective and the carriage belong to the match it sets up. A
    // failed assertion here keeps the test body from running, so tests use the carriage without a
    // null check.
    void SetUp() override {
        ShotFieldTest::SetUp();
        objective = GameScene::GetObjectivePosition();
        carriage = TestFieldCarriage::Place(objective + Engine::Vector2{250.0f, 0.0f});
        ASSERT_NE(carriage, nullptr);
    }
    // These are statics that outlive a test; left set, they would change the next one.
    void TearDown() override {
        GameScene::IsGameOver = false;
        GameVars::BonusPercentTrainAttackSpeed = 0.0;
        ShotFieldTest::TearDown();
    }
    template <class T>
    T* Deploy(std::int64_t star, Creature* target = nullptr) {
        // The star goes onto the carriage first because Deploy reads the turret's strength from
        // the carriage. It stays there afterwards, so a later GetDefaultMultiplier() answers for
        // the last star deployed.
        carriage->StarLevel = star;
        T* turret = Make<T>();
        if (!turret) return nullptr;
        // Connected before the throw, so that no report of the turret can be missed.
        carriage->Connect(*turret);
        turret->Deploy(*carriage, target);
        return turret;
    }
    // A turret that has landed, with nothing around it yet.
    template <class T>
    T* Landed(std::int64_t star) {
        // The flight takes 1.0 s, about 60 frames, and the limit is twice that. Those frames count
        // against the turret's life: a star-1 turret has about 9 of its 10 s left on return.
        T* turret = Deploy<T>(star);
        if (turret) StepUntil([&] { return !turret->Traveling; }, 120);
        return turret;
    }
    Creature* Orc(Engine::Vector2 at) { return match->PlaceCreature(at, CreatureType::Weak, 100000.0); }
    // Looks only at direct children of the scene, which is where missiles are expected to hang;
    // other nodes fail the cast and are passed over. A missile already removed but not yet freed
    // does not count.
    int MissilesInFlight() const {
        int n = 0;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* missile = dynamic_cast<MissileProjectile*>(child); missile && !missile->IsRemoved()) ++n;
        return n;
    }
    // Copies add to those already held. The clean-up walks the train from the back, so a removal
    // does not shift the carriages still to be visited, and it stops before index 0: with three
    // carriages it visits 2, then 1.
    void TakeRelic(const char* key, int copies) {
        for (int i = 0; i < copies; ++i) ASSERT_TRUE(scene->relic_manager->AddRelic(key));
        // Turret offense hands out an engineer of its own; these tests watch only the test carriage.
        if (Train* train = Global::Player())
            for (std::size_t i = train->Carriages.size(); i-- > 1;)
                if (train->Carriages[i]->Key == "turret") train->Remove(train->Carriages[i]);
    }

    Engine::Vector2 objective{};
    // Borrowed pointer, set in SetUp; a test that frees the carriage must not read it afterwards.
    TestFieldCarriage* carriage = nullptr;
};

TEST_F(TurretTest, LifeIsTenPlusFiveTimesTheMultiplierUpToThirtySecondsFlightIncluded) {
    // One entry per star from 1. Star 2 has a multiplier of about 1.67, so 10 + 5 x 1.67 = 18.35;
    // star 6 would pass 30 and is held there.
    const double expected[] = {10.0, 18.35, 21.0, 25.0, 28.5, 30.0};
    for (std::int64_t star = 1; star <= 6; ++star) {
        SCOPED_TRACE(star);
        auto* turret = Deploy<TurretProjectile>(star);
        ASSERT_NE(turret, nullptr);
        EXPECT_NEAR(turret->RemainingTimeToLiveSeconds, expected[star - 1], 0.01);
        EXPECT_NEAR(turret->LifeBarMax, expected[star - 1], 0.01);
        turret->Remove();
    }
    // The countdown runs from the throw: a star-1 turret is gone 10 s later, once, with Expired.
    auto* turret = Deploy<FlameturretProjectile>(1);
    ASSERT_NE(turret, nullptr);
    Engine::WeakRef<FlameturretProjectile> alive(turret);
    // A life counted from landing would last until about 11 s; the two checks at 9.9 s and 10.1 s
    // tell the difference.
    match->RunFor(9.9);
    ASSERT_TRUE(alive.Get());
    EXPECT_FALSE(turret->Traveling);
    // Still zero after the six turrets above: Remove() is not reported as an expiry.
    EXPECT_EQ(carriage->Expirations, 0);
    match->RunFor(0.2);
    EXPECT_FALSE(alive.Get());
    EXPECT_EQ(carriage->Expirations, 1);
}

TEST_F(TurretTest, ItLandsClearOfTheTrackAndTheObjectiveOrAtTheTargetLessHalfItsSize) {
    // Aimed at points on the track all around the objective, from a launch point beside each.
    int accepted = 0;
    // Each step turns by about 0.063 radians, so 200 steps go round the objective twice. Every
    // throw gets its own seed, so one failing throw can be repeated alone.
    for (int i = 0; i < 200; ++i) {
        Engine::RandomGenerator::Global().SetSeed(1000 + i);
        const double angle = i * 0.0314159 * 2.0;
        const Engine::Vector2 aim = GameScene::GetClosestTrackPointTo(
            objective + Engine::Vector2{static_cast<float>(std::cos(angle) * 600.0), static_cast<float>(std::sin(angle) * 600.0)});
        const Engine::Vector2 launch = aim + Engine::Vector2{0.0f, 40.0f};
        const Engine::Vector2 end = TurretDeployment::GetEndPosition(objective, aim, launch, 350.0);
        // This exact point is the fallback when no try fits. It need not keep the distances below,
        // so such throws are skipped and only the others counted.
        if (end == aim - TurretDeployment::HalfSize()) continue;
        ++accepted;
        // The aim already lies on the track, so this measures the landing spot from the aimed
        // track point.
        EXPECT_GE(end.DistanceTo(GameScene::GetClosestTrackPointTo(aim)), 32.0f);
        EXPECT_GE(end.DistanceTo(objective), 48.0f);
        EXPECT_LE(end.DistanceTo(launch), 350.0f + 1e-3f);
    }
    EXPECT_GT(accepted, 100) << "most throws find a spot in ten tries";
    // Out of reach of every try: the target less (14, 14).
    const Engine::Vector2 aim = objective + Engine::Vector2{400.0f, 0.0f};
    // With a reach of 10 and a launch point 5000 away, no spot near the aim can be reached, so
    // every try must fail whatever the random numbers are.
    EXPECT_EQ(TurretDeployment::GetEndPosition(objective, aim, aim + Engine::Vector2{5000.0f, 0.0f}, 10.0),
              aim - Engine::Vector2(14.0f, 14.0f));
    // A deployed turret flies there in 1.0 s.
    Creature* orc = Orc(objective + Engine::Vector2{300.0f, 40.0f});
    ASSERT_NE(orc, nullptr);
    Engine::RandomGenerator::Global().SetSeed(7);
    auto* turret = Deploy<TurretProjectile>(1, orc);
    ASSERT_NE(turret, nullptr);
    // Chosen in Deploy, so it is known before the flight starts. The turret must later stand on it
    // exactly, without a rounding margin.
    const Engine::Vector2 end = turret->EndPosition;
    const int frames = StepUntil([&] { return !turret->Traveling; }, 120);
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(turret->GetGlobalPosition(), end);
    EXPECT_EQ(turret->Shadow, nullptr) << "the shadow goes on landing";
    EXPECT_TRUE(Played(TurretDeployment::LandSound));
}

TEST_F(TurretTest, TheFlameGrowsWithTheStar) {
    struct Case {
        std::int64_t star;
        int particles;
        double lifetime;
        double muzzle;
    };
    // Lifetime grows by 0.3 s a star, while the particle count stops at 75 from star 3 on. The
    // smallest particle scale equals the muzzle scale.
    for (const Case& c : {Case{1, 25, 0.75, 1.0}, Case{2, 51, 1.05, 2.95}, Case{3, 75, 1.35, 3.925}, Case{4, 75, 1.65, 4.9}}) {
        SCOPED_TRACE(c.star);
        // The look is set in Deploy, so it can be checked without landing or a single step.
        auto* turret = Deploy<FlameturretProjectile>(c.star);
        ASSERT_NE(turret, nullptr);
        ASSERT_NE(turret->Flame, nullptr);
        EXPECT_EQ(turret->Flame->GetAmount(), c.particles);
        EXPECT_NEAR(turret->Flame->Params().lifetime, c.lifetime, 1e-6);
        EXPECT_NEAR(turret->Muzzle->GetScale().x, c.muzzle, 1e-6);
        EXPECT_NEAR(turret->Flame->Params().scaleMin, c.muzzle, 1e-6);
        turret->Remove();
    }
}

TEST_F(TurretTest, TheFlameHitsWhatIsInItEveryQuarterSecondAndMakesUpMissedTicksInOne) {
    auto* turret = Landed<FlameturretProjectile>(1);
    ASSERT_NE(turret, nullptr);
    const Engine::Vector2 at = turret->GetGlobalPosition();
    Creature* orc = Orc(at + Engine::Vector2{40.0f, 0.0f});
    Creature* bystander = Orc(at + Engine::Vector2{0.0f, 150.0f}); // nearer the turret than nothing, outside the flame
    ASSERT_NE(orc, nullptr);
    ASSERT_NE(bystander, nullptr);
    // Set by hand so that the flame points right, at the orc; the bystander straight below then
    // stays outside it.
    turret->CurrentTarget = orc;
    // Gives the area time to list the orc before the count starts.
    match->Step(2);
    ASSERT_EQ(turret->CreaturesInArea.size(), 1u);
    carriage->Hits.clear();
    // Starting from an empty list and a zero timer, 1.0 s holds four ticks of 0.25 s; the margin
    // of one allows for frame rounding.
    turret->DamageTickTimer = 0.0;
    match->RunFor(1.0);
    EXPECT_NEAR(static_cast<double>(carriage->Hits.size()), 4.0, 1.0);
    for (const CreatureRef& hit : carriage->Hits) EXPECT_EQ(hit.Get(), orc);
    EXPECT_TRUE(turret->IsFiring());
    EXPECT_TRUE(turret->Flame->IsEmitting());
    EXPECT_EQ(orc->Health, orc->MaxHealth) << "the turret harms nobody itself";
    EXPECT_TRUE(Played(FlameturretProjectile::FlameSound));

    // Three ticks' worth waiting: all three come in the next physics tick.
    carriage->Hits.clear();
    // One frame adds 1/60, giving about 0.757: three ticks of 0.25 are paid out and about 0.007
    // stays on the timer. A turret that dealt one tick per frame would report only one hit here.
    turret->DamageTickTimer = 0.74;
    match->Step();
    EXPECT_EQ(carriage->Hits.size(), 3u);
    EXPECT_LT(turret->DamageTickTimer, 0.25);
}

// Reach decides which creature may become the target, and without a target even a creature listed
// in the flame is not hit. At star 1 the reach is 400, so the creature stands at 500, then 200,
// then 700.
TEST_F(TurretTest, NoLiveCreatureInRangeMeansNoHitsAndNoFlame) {
    auto* turret = Landed<FlameturretProjectile>(1);
    ASSERT_NE(turret, nullptr);
    const Engine::Vector2 at = turret->GetGlobalPosition();
    // Listed in the flame, but farther than the turret's reach.
    Creature* far = Orc(at + Engine::Vector2{static_cast<float>(turret->MaxRange) + 100.0f, 0.0f});
    ASSERT_NE(far, nullptr);
    // Listed by hand, so that only the missing target can be what holds back the hits.
    turret->CreaturesInArea.emplace_back(far);
    match->RunFor(1.0);
    EXPECT_TRUE(carriage->Hits.empty());
    EXPECT_FALSE(turret->IsFiring());
    EXPECT_EQ(turret->CurrentTarget.Get(), nullptr);
    // Within reach it becomes the target and the listed creature burns.
    far->SetGlobalPosition(at + Engine::Vector2{200.0f, 0.0f});
    // Long enough to pick the target and for at least one tick of 0.25 s.
    match->RunFor(0.6);
    EXPECT_EQ(turret->CurrentTarget.Get(), far);
    EXPECT_FALSE(carriage->Hits.empty());
    EXPECT_TRUE(turret->IsFiring());
    // It keeps a live target that walks out of its reach.
    far->SetGlobalPosition(at + Engine::Vector2{static_cast<float>(turret->MaxRange) + 300.0f, 0.0f});
    // The reach is tested when a target is picked, not to keep one, so 700 does not lose it.
    match->Step(3);
    EXPECT_EQ(turret->CurrentTarget.Get(), far);
    // A game over stops the flame and the hits.
    GameScene::IsGameOver = true;
    // Cleared after the game over is set, so a hit found below can only come from after it.
    carriage->Hits.clear();
    match->RunFor(0.6);
    EXPECT_TRUE(carriage->Hits.empty());
    EXPECT_FALSE(turret->IsFiring());
}

// Times the gun by the frames in which the carriage hears a hit. The longest wait, 1.99 s at star
// 4, puts the third shot about 4 s after the start, well inside the 330 frames.
TEST_F(TurretTest, TheGunWaitsAttackSpeedSecondsBetweenShotsWithOneHitEach) {
    const double waits[] = {1.0, 1.5511, 1.73, 1.99};
    for (std::int64_t star = 1; star <= 4; ++star) {
        SCOPED_TRACE(star);
        carriage->Hits.clear();
        auto* turret = Landed<TurretProjectile>(star);
        ASSERT_NE(turret, nullptr);
        EXPECT_NEAR(turret->AttackSpeed, waits[star - 1], 0.01);
        Creature* orc = Orc(turret->GetGlobalPosition() + Engine::Vector2{120.0f, 0.0f});
        ASSERT_NE(orc, nullptr);
        std::vector<int> shots;
        for (int frame = 0; frame < 330 && shots.size() < 3; ++frame) {
            const std::size_t before = carriage->Hits.size();
            match->Step();
            ASSERT_LE(carriage->Hits.size(), before + 1) << "one hit per shot";
            if (carriage->Hits.size() > before) shots.push_back(frame);
        }
        ASSERT_EQ(shots.size(), 3u);
        // Shots fall on whole frames, so a gap can differ from AttackSpeed by about a frame:
        // 1.5511 s is 93.07 frames. The margin is one and a half.
        for (std::size_t i = 1; i < shots.size(); ++i)
            EXPECT_NEAR((shots[i] - shots[i - 1]) / 60.0, turret->AttackSpeed, 1.5 / 60.0);
        for (const CreatureRef& hit : carriage->Hits) EXPECT_EQ(hit.Get(), orc);
        EXPECT_EQ(orc->Health, orc->MaxHealth);
        turret->Remove();
        // Left standing, this orc could draw the fire of the next star's turret.
        orc->QueueFree();
        match->Step(30); // missiles still flying meet nothing
    }
}

// Follows a single shot per star through its salvo, frame by frame. Star 1 shows muzzle 0 alone,
// star 2 replaces it with the pair 1 and 2, and muzzles 3 and 4 appear at star 3 together with the
// missiles.
TEST_F(TurretTest, MuzzlesFlashesAndMissilesByStar) {
    struct Case {
        std::int64_t star;
        bool muzzles[5];
        int missiles_per_shot;
    };
    for (const Case& c : {Case{1, {true, false, false, false, false}, 0}, Case{2, {false, true, true, false, false}, 0},
                          Case{3, {false, true, true, true, true}, 1}, Case{4, {false, true, true, true, true}, 2}}) {
        SCOPED_TRACE(c.star);
        carriage->Hits.clear();
        carriage->MissileHits.clear();
        auto* turret = Landed<TurretProjectile>(c.star);
        ASSERT_NE(turret, nullptr);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(turret->Muzzles[i]->IsVisible(), c.muzzles[i]) << i;
        Creature* orc = Orc(turret->GetGlobalPosition() + Engine::Vector2{150.0f, 0.0f});
        ASSERT_NE(orc, nullptr);
        // A freshly landed turret fires almost at once, without first waiting its AttackSpeed,
        // hence the short limit.
        StepUntil([&] { return !carriage->Hits.empty(); }, 10);
        ASSERT_EQ(carriage->Hits.size(), 1u);
        EXPECT_TRUE(turret->Flashes[c.star == 1 ? 0 : 1]->IsPlaying());
        match->Step(4); // the salvo: second flash, then missiles 0.05 s apart
        if (c.star >= 2) {
            EXPECT_TRUE(turret->Flashes[2]->IsPlaying()) << "the twin's second flash";
        }
        // Eleven frames after the hit, about 0.18 s, all missiles of the salvo are out. At 12.5
        // units a frame the 150 units to the orc take about 12 frames, so none should have arrived
        // yet.
        match->Step(7);
        EXPECT_EQ(MissilesInFlight(), c.missiles_per_shot);
        EXPECT_EQ(carriage->Hits.size(), 1u) << "the second flash is only a picture";
        if (c.missiles_per_shot == 2) {
            // The index moves on with each missile and wraps at two: a pair brings it back to 0, a
            // single one leaves it at 1.
            EXPECT_EQ(turret->NextMissileMuzzle, 0) << "launchers 0 then 1";
        } else if (c.missiles_per_shot == 1) {
            EXPECT_EQ(turret->NextMissileMuzzle, 1);
        }
        // Waits for both the reports and the missiles' end, so none flies on into the next pass.
        // At stars 1 and 2 there is nothing to wait for and the first step satisfies it.
        StepUntil([&] { return static_cast<int>(carriage->MissileHits.size()) == c.missiles_per_shot && MissilesInFlight() == 0; }, 60);
        ASSERT_EQ(static_cast<int>(carriage->MissileHits.size()), c.missiles_per_shot);
        for (const CreatureRef& hit : carriage->MissileHits) EXPECT_EQ(hit.Get(), orc);
        EXPECT_EQ(orc->Health, orc->MaxHealth) << "missile hits are reported, not dealt";
        turret->Remove();
        orc->QueueFree();
        match->Step();
    }
}

TEST_F(TurretTest, FromStarThreeTheLauncherAlternatesShotByShot) {
    auto* turret = Landed<TurretProjectile>(3);
    ASSERT_NE(turret, nullptr);
    Creature* orc = Orc(turret->GetGlobalPosition() + Engine::Vector2{150.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    std::vector<int> launchers;
    for (int frame = 0; frame < 300 && launchers.size() < 3; ++frame) {
        // Read before the step, because launching moves the index on to the other launcher.
        const int before = turret->NextMissileMuzzle;
        const int missiles = MissilesInFlight();
        match->Step();
        // A rise in the count marks a launch. This works because star 3 fires one missile per shot
        // and it reaches the orc long before the next shot, 1.73 s later.
        if (MissilesInFlight() > missiles) launchers.push_back(before);
    }
    EXPECT_EQ(launchers, (std::vector<int>{0, 1, 0}));
}

// The strength is fixed at the throw: plain is deployed before the relics are taken and keeps its
// values, so it can serve as the base for boosted.
TEST_F(TurretTest, DamageAndReachFollowTheStarAndTheRelics) {
    auto* plain = Deploy<TurretProjectile>(2);
    ASSERT_NE(plain, nullptr);
    // Taken after the deploy that set star 2, so it is about 1.67; the gun's damage is then 6 x (1
    // + 0.9 x 1.67), about 15.
    const double m = carriage->GetDefaultMultiplier();
    EXPECT_NEAR(plain->Damage, 6.0 * (1.0 + 0.9 * m), 1e-9);
    EXPECT_NEAR(plain->MissileDamage, 15.0 * (1.0 + 1.8 * m), 1e-9);
    EXPECT_NEAR(plain->MaxRange, 350.0 * (1.0 + 0.2 * m), 1e-9);
    TakeRelic("turret_offense", 1);
    TakeRelic("combustion", 1);
    auto* boosted = Deploy<TurretProjectile>(2);
    ASSERT_NE(boosted, nullptr);
    // The two relics multiply instead of adding up: 1.15 x 1.25 = 1.4375, not 1.40.
    EXPECT_NEAR(boosted->Damage, plain->Damage * 1.15 * 1.25, 1e-9);
    EXPECT_NEAR(boosted->MissileDamage, plain->MissileDamage * 1.15 * 1.25, 1e-9);
    auto* flame = Deploy<FlameturretProjectile>(2);
    ASSERT_NE(flame, nullptr);
    EXPECT_NEAR(flame->Damage, 12.0 * (1.0 + 1.1 * m), 1e-9) << "the flame turret reads no relic";
    EXPECT_NEAR(flame->MaxRange, 400.0 * (1.0 + 0.05 * m), 1e-9);
}

TEST_F(TurretTest, TheGunCursesOnlyWithTurretOffenseAndByItsStacks) {
    struct Case {
        int copies;
        double radius;
        double increase;
    };
    for (const Case& c : {Case{0, 0.0, 0.0}, Case{1, 175.0, 0.15}, Case{2, 225.0, 0.25}}) {
        SCOPED_TRACE(c.copies);
        // Adds one copy in each pass rather than c.copies, since the relics of the pass before are
        // still held: the third pass makes two.
        if (c.copies > 0) TakeRelic("turret_offense", 1);
        auto* turret = Landed<TurretProjectile>(1);
        ASSERT_NE(turret, nullptr);
        // Without the relic even a creature standing on the turret is left alone.
        Creature* inside = Orc(turret->GetGlobalPosition() + Engine::Vector2{0.0f, c.copies == 0 ? 4.0f : 160.0f});
        ASSERT_NE(inside, nullptr);
        match->Step(2);
        if (c.copies == 0) {
            EXPECT_FALSE(inside->HasDebuff(Curse));
        } else {
            EXPECT_NEAR(turret->CurseRadius(), c.radius, 1e-4);
            EXPECT_TRUE(inside->HasDebuff(Curse));
            EXPECT_NEAR(inside->IncreasedDamageTakenPercent, c.increase, 1e-9);
            // The debuff carries the turret as its source, which ties the curse to the turret that
            // laid it.
            EXPECT_TRUE(inside->HasDebuffFromSource(Debuff::SourceRef(turret)));
        }
        turret->Remove();
        match->Step();
        EXPECT_FALSE(inside->HasDebuff(Curse)) << "lifted when the turret goes";
        inside->QueueFree();
        match->Step();
    }
}

// The flame turret curses without any relic. Both creatures stand at 200, inside its radius of
// 250, and only one walks out, so the other shows that the curse is lifted per creature.
TEST_F(TurretTest, TheCurseLeavesWithTheCreatureAtOnceAndWithTheTurretAtItsEnd) {
    auto* turret = Landed<FlameturretProjectile>(1);
    ASSERT_NE(turret, nullptr);
    EXPECT_NEAR(turret->CurseRadius(), 250.0, 1e-4);
    // About 9 s for a star-1 turret, as its flight has used up one of its ten.
    EXPECT_NEAR(turret->CurseTimeToExpireSecs, turret->RemainingTimeToLiveSeconds, 0.05) << "the life left at landing";
    const Engine::Vector2 at = turret->GetGlobalPosition();
    Creature* leaver = Orc(at + Engine::Vector2{0.0f, 200.0f});
    Creature* stayer = Orc(at + Engine::Vector2{0.0f, -200.0f});
    ASSERT_NE(leaver, nullptr);
    ASSERT_NE(stayer, nullptr);
    match->Step(2);
    ASSERT_TRUE(leaver->HasDebuff(Curse));
    ASSERT_TRUE(stayer->HasDebuff(Curse));
    EXPECT_NEAR(stayer->IncreasedDamageTakenPercent, 0.3, 1e-9);
    leaver->SetGlobalPosition(at + Engine::Vector2{0.0f, 600.0f});
    match->Step(2);
    EXPECT_FALSE(leaver->HasDebuff(Curse)) << "leaving the circle lifts it at once";
    EXPECT_DOUBLE_EQ(leaver->IncreasedDamageTakenPercent, 0.0);
    EXPECT_TRUE(stayer->HasDebuff(Curse));
    Engine::WeakRef<FlameturretProjectile> alive(turret);
    // More than the life left after landing, so the turret is certainly gone; from here on only
    // the weak reference may be asked.
    match->RunFor(10.0);
    ASSERT_FALSE(alive.Get());
    EXPECT_EQ(carriage->Expirations, 1);
    EXPECT_FALSE(stayer->HasDebuff(Curse)) << "the turret's end lifts it";
    EXPECT_DOUBLE_EQ(stayer->IncreasedDamageTakenPercent, 0.0);
}

TEST_F(TurretTest, OnlyTheCarriageDealsDamageAndAFreedCarriageHearsNothingMore) {
    TakeRelic("turret_offense", 1);
    auto* gun = Landed<TurretProjectile>(4);
    ASSERT_NE(gun, nullptr);
    Creature* orc = Orc(gun->GetGlobalPosition() + Engine::Vector2{120.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    // At star 4 the gun waits 1.99 s, so 2.5 s hold the first shot and a second one.
    match->RunFor(2.5);
    ASSERT_GE(carriage->Hits.size(), 2u);
    ASSERT_FALSE(carriage->MissileHits.empty());
    EXPECT_EQ(orc->Health, orc->MaxHealth) << "shots and missiles in its line of fire take nothing by themselves";
    // From here on the carriage itself takes health when it hears a hit; the turret behaves as
    // before.
    carriage->DealOnReport = 10.0;
    match->RunFor(2.5);
    EXPECT_LT(orc->Health, orc->MaxHealth) << "the carriage deals what it is told";

    // The carriage leaves: the turret runs on to its end and reports to nobody.
    Engine::WeakRef<TurretProjectile> alive(gun);
    // The orc stays in the line of fire, so unchanged health shows that the shots no longer lead
    // to damage.
    const double health = orc->Health;
    carriage->QueueFree();
    match->Step();
    match->RunFor(3.0);
    ASSERT_TRUE(alive.Get());
    EXPECT_EQ(orc->Health, health);
    // A star-4 turret lives 25 s and has used about 9, so 30 s more go well past its end.
    match->RunFor(30.0);
    EXPECT_FALSE(alive.Get());
    EXPECT_FALSE(orc->HasDebuff(Curse));
}

TEST_F(TurretTest, APauseStopsTheFlame) {
    auto* turret = Landed<FlameturretProjectile>(1);
    ASSERT_NE(turret, nullptr);
    Creature* orc = Orc(turret->GetGlobalPosition() + Engine::Vector2{40.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    match->RunFor(0.6);
    ASSERT_TRUE(turret->IsFiring());
    Game::PauseGame();
    // Checked without a step in between: the pause itself must stop the flame, not the turret's
    // next tick.
    EXPECT_FALSE(turret->IsFiring());
    EXPECT_FALSE(turret->Flame->IsEmitting());
    // The pause belongs to the game, not to this turret, so it is lifted before the test ends.
    Game::UnpauseGame();
}

} // namespace
