// The shot contract and the gun shots on a quiet field: the time-to-live rules, removal that
// cleans up at once (a pooled bullet leased again in the same frame serves its new gun only),
// the bullet's pierce and screen rule, the pellet's life, the tracer's timing and the Midas touch.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Canvas/Line2D.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/MachineGunProjectile.h"
#include "GameObjects/Projectiles/Types/MidasProjectile.h"
#include "GameObjects/Projectiles/Types/ShotgunProjectile.h"
#include "GameObjects/Projectiles/Types/SniperRifleProjectile.h"
#include "Engine/Resources/Layout.h"
#include "Global/GameVars.h"
#include "Global/Loader.h"
#include "Pools/Pools.h"
#include "Support/QuietFieldMatchTest.h"
#include "Support/TestFiringUnit.h"

namespace {

class GunProjectilesTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        (void)Pools::ProjectilePools(); // made on first use, with their layouts at the end of the frame
        // This step brings on the end of the frame in which the pools were asked for, so tests can
        // lease from them straight away.
        match->Step();
    }
    // An orc that stands where it is put.
    Creature* StandingOrc(Engine::Vector2 at) {
        Creature* orc = match->Spawn("orc", CreatureType::Weak, at, 1000.0);
        if (!orc) return nullptr;
        // The direction speed is recalculated after MoveSpeed is set to zero, so the order of
        // these two lines matters. A walking orc would spoil the distances the tests measure.
        orc->MoveSpeed = 0.0;
        orc->RecalculateDirectionSpeed();
        return orc;
    }
    // Takes a shot from its pool and puts it in the scene. Such a shot goes back to the pool when
    // it is removed, so its pointer stays usable afterwards, and tests read its parent and
    // position after removal.
    template <class T>
    T* Lease(const char* path) {
        NodePool* pool = Pools::ProjectilePool(path);
        if (!pool) return nullptr;
        T* shot = pool->AcquireAs<T>();
        if (shot) scene->AddChild(shot);
        return shot;
    }
    // Builds an unpooled shot that the scene owns. It is freed when it ends, so tests that outlast
    // it must watch it through a WeakRef and not touch the raw pointer.
    template <class T>
    T* Make() {
        const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(T::LayoutPath);
        if (!layout) return nullptr;
        return static_cast<T*>(scene->AddChild(layout->InstantiateAs<T>().release()));
    }
};

TEST_F(GunProjectilesTest, TimeToLiveOfZeroOrBelowMeansNoLimitAndEverySettingRefillsTheLife) {
    struct Case {
        double set, stored;
    };
    for (const Case c : {Case{0.0, ProjectileBase::InfiniteTimeToLive}, Case{-3.0, ProjectileBase::InfiniteTimeToLive},
                         Case{2.5, 2.5}}) {
        ProjectileBase shot;
        // The life starts nearly used up, so the check below shows that setting the limit also
        // refills what remains and doesn't only store the new limit.
        shot.RemainingTimeToLiveSeconds = 0.1;
        shot.SetTimeToLiveSeconds(c.set);
        EXPECT_DOUBLE_EQ(shot.GetTimeToLiveSeconds(), c.stored) << c.set;
        EXPECT_DOUBLE_EQ(shot.RemainingTimeToLiveSeconds, c.stored) << c.set;
    }
    EXPECT_DOUBLE_EQ(ProjectileBase::InfiniteTimeToLive, 999999999.0);
}

TEST_F(GunProjectilesTest, APooledShotEnteringWithNoLifeLeftGetsSevenSeconds) {
    auto* bullet = Pools::ProjectilePool(Pools::MachineGunProjectile)->AcquireAs<MachineGunProjectile>();
    ASSERT_NE(bullet, nullptr);
    // The life is emptied before the bullet enters the scene, since entering is the moment that
    // replaces an empty life with the default of seven seconds.
    bullet->RemainingTimeToLiveSeconds = 0.0;
    scene->AddChild(bullet);
    EXPECT_DOUBLE_EQ(bullet->RemainingTimeToLiveSeconds, 7.0);
    // Gives the bullet back, so the pool isn't left one short by this test.
    bullet->Remove();
}

TEST_F(GunProjectilesTest, TheLifeCountsGameTimeTimesGameSpeedThenExpiresOnceAndRemoves) {
    // At game speed 2 a life of 1.0 s lasts half a second of match time. After 0.45 s, 0.9 has
    // been used and the bullet lives; after another 0.1 s the total is 1.1 and it has expired.
    GameVars::GameSpeed = 2.0;
    auto* bullet = Lease<MachineGunProjectile>(Pools::MachineGunProjectile);
    ASSERT_NE(bullet, nullptr);
    TestFiringUnit gun;
    gun.Connect(*bullet);
    bullet->SetTimeToLiveSeconds(1.0);
    bullet->SetPhysicsProcess(false); // no flight: only the countdown
    match->RunFor(0.45);
    EXPECT_EQ(gun.Expirations, 0);
    EXPECT_EQ(bullet->GetParent(), scene);
    match->RunFor(0.1);
    EXPECT_EQ(gun.Expirations, 1);
    EXPECT_EQ(bullet->GetParent(), nullptr);
    EXPECT_TRUE(Pools::ProjectilePool(Pools::MachineGunProjectile)->IsFree(bullet));
    // The bullet is back in the pool with its physics switched off. Without this line the next
    // user to lease it would get a bullet that doesn't fly.
    bullet->SetPhysicsProcess(true);
}

// The mend: a removed bullet leaves its parent and its connections at once, so gun B may lease it
// in the same frame and keeps it, with only its own connections, past the end of that frame.
TEST_F(GunProjectilesTest, ABulletUsedByGunAAndThenByGunBReportsOnlyToBAlsoWhenLeasedInTheSameFrame) {
    NodePool* pool = Pools::ProjectilePool(Pools::MachineGunProjectile);
    const Engine::Vector2 start{300.0f, 150.0f};
    // The orc stands 200 px ahead of the muzzle, near enough for the second shot to reach it
    // within the half second run below.
    Creature* orc = StandingOrc(start + Engine::Vector2{200.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    TestFiringUnit gunA, gunB;

    auto* first = Lease<MachineGunProjectile>(Pools::MachineGunProjectile);
    ASSERT_NE(first, nullptr);
    gunA.Connect(*first);
    first->Fire(start, orc);
    first->Remove();
    EXPECT_EQ(first->GetParent(), nullptr) << "detached inside Remove";
    // Connection counts can't be negative, so a sum of zero means that each of the three signals
    // has lost its listeners.
    EXPECT_EQ(first->Hit.GetConnectionCount() + first->Impact.GetConnectionCount() + first->Expired.GetConnectionCount(), 0u);
    EXPECT_TRUE(pool->IsFree(first));

    auto* second = Lease<MachineGunProjectile>(Pools::MachineGunProjectile);
    // The rest of the test only means something if both guns had the very same object, so a
    // different bullet here stops it.
    ASSERT_EQ(second, first) << "the free list hands back the last one returned";
    gunB.Connect(*second);
    second->Fire(start, orc);
    // Any clean-up put off to the end of the frame for A's removal would run now and tear the
    // bullet away from B. Parent and connection are checked right after it for that reason.
    match->Step(); // the end of the frame in which A's shot was removed
    EXPECT_EQ(second->GetParent(), scene);
    EXPECT_TRUE(second->Hit.IsConnected(&gunB, &TestFiringUnit::OnHit));
    match->RunFor(0.5);
    EXPECT_TRUE(gunA.Hits.empty());
    ASSERT_EQ(gunB.Hits.size(), 1u);
    EXPECT_EQ(gunB.Hits[0].Get(), orc);
    EXPECT_TRUE(pool->IsFree(second));
}

TEST_F(GunProjectilesTest, ABulletOfPierceTwoReportsThreeLivingCreaturesPassesTheDeadAndGoesAtTheThird) {
    const Engine::Vector2 start{300.0f, 150.0f};
    std::vector<Creature*> line;
    // The orcs stand 60 px apart so that the bullet meets them one at a time and in the order of
    // the list.
    for (float dx : {100.0f, 160.0f, 220.0f, 280.0f, 340.0f}) line.push_back(StandingOrc(start + Engine::Vector2{dx, 0.0f}));
    for (Creature* c : line) ASSERT_NE(c, nullptr);
    match->Step();
    line[1]->Health = 0.0; // a body that has not left the field yet
    auto* bullet = Lease<MachineGunProjectile>(Pools::MachineGunProjectile);
    ASSERT_NE(bullet, nullptr);
    TestFiringUnit gun;
    gun.Connect(*bullet);
    // Pierce 2 lets the bullet pass through two living creatures and ends it at the third. It
    // reports the orcs at 100, 220 and 280, skips the dead one at 160 without spending pierce, and
    // never gets to 340. The aim point at 500 lies past the whole row, so the aim doesn't end the
    // flight early.
    bullet->Fire(start, nullptr, start + Engine::Vector2{500.0f, 0.0f}, 2);
    match->RunFor(1.0);
    ASSERT_EQ(gun.Hits.size(), 3u);
    EXPECT_EQ(gun.Hits[0].Get(), line[0]);
    EXPECT_EQ(gun.Hits[1].Get(), line[2]);
    EXPECT_EQ(gun.Hits[2].Get(), line[3]);
    EXPECT_EQ(bullet->GetParent(), nullptr);
    EXPECT_LT(bullet->GetGlobalPosition().x, line[4]->GetGlobalPosition().x - 20.0f) << "removed at the third";
}

TEST_F(GunProjectilesTest, AMissedBulletGoesOnTheFirstStepOutsideTheScreen) {
    auto* bullet = Lease<MachineGunProjectile>(Pools::MachineGunProjectile);
    ASSERT_NE(bullet, nullptr);
    const Engine::Vector2 start{100.0f, 80.0f};
    bullet->Fire(start, nullptr, start - Engine::Vector2{50.0f, 0.0f});
    // Holds the position from before the latest step, so after the loop it is the last place the
    // bullet was while still in play.
    float lastInside = start.x;
    int frames = 0;
    // The limit of 120 frames keeps a bullet that is never removed from hanging the test; the
    // assertion after the loop then fails.
    while (bullet->GetParent() && frames < 120) {
        lastInside = bullet->GetGlobalPosition().x;
        match->Step();
        ++frames;
    }
    ASSERT_EQ(bullet->GetParent(), nullptr);
    EXPECT_GE(lastInside, 0.0f);
    EXPECT_LT(bullet->GetGlobalPosition().x, 0.0f);
    // At 650 px a second a step covers about 10.8 px. If the bullet left at its first step past
    // zero, it can have been at most that far inside one step earlier; the half pixel is
    // tolerance.
    EXPECT_LT(lastInside, 650.0f / 60.0f + 0.5f) << "one step before leaving it was still inside";
}

// The screen rule reads where the bullet is on the screen: under a moved and scaled holder its
// own position is not that, and the bullet goes exactly when its global position leaves.
TEST_F(GunProjectilesTest, ABulletUnderAMovedHolderGoesWhenItsScreenPositionLeaves) {
    const Engine::Rect2 screen = Game::ScreenRect();
    struct Case {
        const char* name;
        Engine::Vector2 holderAt, holderScale;
    };
    // A shift of -300 makes the bullet's own x 300 more than its screen x, so on leaving the left
    // edge its own position is still well inside. A shift of +300 puts its own x off the screen
    // from the start. At half scale its own coordinates are twice the screen ones.
    const Case cases[] = {
        {"shifted left: its own position stays on the screen longer", {-300.0f, 0.0f}, {1.0f, 1.0f}},
        {"shifted right: its own position is still off the screen", {300.0f, 0.0f}, {1.0f, 1.0f}},
        {"halved", {0.0f, 0.0f}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        auto* holder = scene->AddNew<Engine::Node2D>("Holder");
        holder->SetPosition(c.holderAt);
        holder->SetScale(c.holderScale);
        match->Step();
        NodePool* pool = Pools::ProjectilePool(Pools::MachineGunProjectile);
        ASSERT_NE(pool, nullptr);
        auto* bullet = pool->AcquireAs<MachineGunProjectile>();
        ASSERT_NE(bullet, nullptr);
        holder->AddChild(bullet);
        const Engine::Vector2 start{screen.position.x + 100.0f, screen.position.y + 80.0f};
        bullet->Fire(start, nullptr, start - Engine::Vector2{50.0f, 0.0f});
        int frames = 0;
        bool insideBefore = true;
        while (bullet->GetParent() && frames < 240) {
            // Sampled before each step, so when the loop ends it tells whether the bullet was on
            // the screen just before the step that removed it. Together with the check on the last
            // position this pins the removal to one exact step.
            insideBefore = screen.HasPoint(bullet->GetGlobalPosition());
            match->Step();
            ++frames;
        }
        ASSERT_EQ(bullet->GetParent(), nullptr) << c.name;
        EXPECT_TRUE(insideBefore) << c.name;
        // Out of the holder now: where it went is its position in the holder's frame.
        const Engine::Vector2 last = holder->GetGlobalTransform().Xform(bullet->GetPosition());
        EXPECT_FALSE(screen.HasPoint(last)) << c.name << ": gone at its first step off the screen";
        // The holder goes only after its transform has been used above, and the step lets the
        // deletion happen before the next case adds its own holder.
        holder->QueueFree();
        match->Step();
    }
}

TEST_F(GunProjectilesTest, AMissedPelletGoesAfterThreeSecondsNotAtTheScreenEdge) {
    auto* pellet = Lease<ShotgunProjectile>(Pools::ShotgunProjectile);
    ASSERT_NE(pellet, nullptr);
    // Nothing has set a time to live here: three seconds is what a pellet has on entering the
    // scene.
    EXPECT_DOUBLE_EQ(pellet->RemainingTimeToLiveSeconds, 3.0);
    const Engine::Vector2 start{100.0f, 80.0f};
    pellet->Fire(start, nullptr, start - Engine::Vector2{50.0f, 0.0f});
    // The two runs bracket the life: at 2.9 s the pellet must still be there, at 3.1 s it must be
    // gone.
    match->RunFor(2.9);
    EXPECT_EQ(pellet->GetParent(), scene);
    // Far beyond the left edge and still in the scene, which shows that the screen rule for
    // bullets doesn't hold for pellets.
    EXPECT_LT(pellet->GetGlobalPosition().x, -2000.0f);
    match->RunFor(0.2);
    EXPECT_EQ(pellet->GetParent(), nullptr);
}

TEST_F(GunProjectilesTest, APelletReportsTheCreatureItStrikes) {
    const Engine::Vector2 start{300.0f, 150.0f};
    Creature* orc = StandingOrc(start + Engine::Vector2{150.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    auto* pellet = Lease<ShotgunProjectile>(Pools::ShotgunProjectile);
    ASSERT_NE(pellet, nullptr);
    TestFiringUnit gun;
    gun.Connect(*pellet);
    pellet->Fire(start, orc);
    match->RunFor(0.5);
    ASSERT_EQ(gun.Hits.size(), 1u);
    EXPECT_EQ(gun.Hits[0].Get(), orc);
    EXPECT_EQ(pellet->GetParent(), nullptr);
}

TEST_F(GunProjectilesTest, ATracerAtATargetAThousandAwayReportsAfterFourTenthsAndItsTailMovesPast225) {
    Creature* orc = StandingOrc({1200.0f, 150.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    // The start is measured back from where the orc really stands after the step, so the distance
    // is 1000 whatever small shift spawning may have caused.
    const Engine::Vector2 start = orc->GetGlobalPosition() - Engine::Vector2{1000.0f, 0.0f};
    auto* tracer = Make<SniperRifleProjectile>();
    ASSERT_NE(tracer, nullptr);
    TestFiringUnit gun;
    gun.Connect(*tracer);
    tracer->Fire(start, orc);
    int hitFrame = -1;
    // The tracer frees itself at the end of the frame it ends in.
    const Engine::WeakRef<SniperRifleProjectile> alive(tracer);
    // The WeakRef is tested before the pointer is followed, here and after the step, because the
    // tracer may be freed during any step.
    for (int frame = 1; frame <= 40 && alive.IsValid() && tracer->GetParent(); ++frame) {
        match->Step();
        if (!alive.IsValid()) {
            // The hit can come in the same step that frees the tracer. The gun's record outlives
            // the tracer, so the frame is noted before leaving the loop.
            if (hitFrame < 0 && !gun.Hits.empty()) hitFrame = frame;
            break;
        }
        // The tail stays at the muzzle until the head has gone the full length of the streak, and
        // only then follows it. Once the target is reached the tail is catching up, so that phase
        // is left out of the check.
        if (tracer->distance_traveled <= SniperRifleProjectile::c_MaxLength) {
            EXPECT_EQ(tracer->tail_distance, 0.0) << frame;
        } else if (!tracer->reached_target) {
            EXPECT_GT(tracer->tail_distance, 0.0) << frame;
        }
        if (hitFrame < 0 && !gun.Hits.empty()) hitFrame = frame;
    }
    // Covering 1000 px in 0.4 s means 2500 px a second, which is 24 frames at 60 a second; one
    // more is allowed for rounding.
    EXPECT_GE(hitFrame, 24);
    EXPECT_LE(hitFrame, 25) << "0.4 s at 60 frames a second";
    ASSERT_EQ(gun.Hits.size(), 1u);
    EXPECT_EQ(gun.Hits[0].Get(), orc);
    if (alive.IsValid()) {
        EXPECT_EQ(tracer->GetLine()->GetPointCount(), 2);
    }
}

TEST_F(GunProjectilesTest, ATracerWhoseTargetGoesRunsToItsLastPositionReportsNothingAndEnds) {
    Creature* orc = StandingOrc({1000.0f, 150.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    const Engine::Vector2 start = orc->GetGlobalPosition() - Engine::Vector2{800.0f, 0.0f};
    // Copied now because the orc is removed in mid-flight and must not be asked for its position
    // afterwards.
    const Engine::Vector2 stood = orc->GetGlobalPosition();
    auto* tracer = Make<SniperRifleProjectile>();
    ASSERT_NE(tracer, nullptr);
    Engine::WeakRef<SniperRifleProjectile> alive(tracer);
    TestFiringUnit gun;
    gun.Connect(*tracer);
    tracer->Fire(start, orc);
    match->Step(3);
    scene->EmergencyCreatureRemove(orc);
    // At 2500 px a second the 800 px take 0.32 s, or 19.2 frames, so the head arrives in the 20th:
    // 3 steps before the removal and 17 after. The check has to fall here, as a few frames later
    // the tail catches up and the tracer is freed.
    match->Step(17); // arrived at 20 frames, the tail still short of the head
    ASSERT_TRUE(alive.Get());
    EXPECT_TRUE(tracer->reached_target);
    EXPECT_NEAR(tracer->head_position.x, stood.x, 0.5f);
    EXPECT_TRUE(gun.Hits.empty());
    match->RunFor(1.0);
    EXPECT_FALSE(alive.Get()) << "freed once the tail caught up";
}

TEST_F(GunProjectilesTest, AMidasTouchReportsInTheFrameItIsFiredAndGoesWithItsAnimation) {
    Creature* orc = StandingOrc({500.0f, 150.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    auto* touch = Make<MidasProjectile>();
    ASSERT_NE(touch, nullptr);
    Engine::WeakRef<MidasProjectile> alive(touch);
    TestFiringUnit gun;
    // The listener must be connected before Fire, because the touch reports its hit inside that
    // call and a later connection would miss it.
    gun.Connect(*touch);
    touch->Fire(orc);
    ASSERT_EQ(gun.Hits.size(), 1u) << "before any frame passes";
    EXPECT_EQ(gun.Hits[0].Get(), orc);
    EXPECT_TRUE(touch->IsVisible());
    EXPECT_EQ(touch->GetGlobalPosition(), orc->GetGlobalPosition());
    match->RunFor(1.0);
    EXPECT_FALSE(alive.Get());
    // Counted again after the animation, so a second report made while it played would be caught.
    EXPECT_EQ(gun.Hits.size(), 1u);
}

} // namespace
