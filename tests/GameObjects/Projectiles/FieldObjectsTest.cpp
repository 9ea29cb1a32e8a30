// The objects the area carriages put on the field, on a quiet field with the test field carriage
// playing the carriage: the elemental field's loops and ticks, the earth column's active frames,
// the curse cloud's size and end, and that none of them harms a creature by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "GameObjects/Projectiles/Types/CurseMiasma.h"
#include "GameObjects/Projectiles/Types/EarthbreakerColumn.h"
#include "GameObjects/Projectiles/Types/ElementalistProjectile.h"
#include "Global/Global.h"
#include "ShotFieldTest.h"
#include "Support/TestFieldCarriage.h"

namespace {

using Element = ElementalistProjectile::ElementalType;

class FieldObjectsTest : public ShotFieldTest {
protected:
    // The game-over flag and the game speed live outside the fixture, so a value set by one test
    // would reach the next: with the speed left at 5, a column would report from its first frame.
    // TearDown also runs when an ASSERT has ended a test early, which a reset at the end of the
    // test body would not.
    void TearDown() override {
        GameScene::IsGameOver = false;
        Global::SetGameSpeed(1.0);
        ShotFieldTest::TearDown();
    }
    // A field from its layout in the match, fired at the point and reporting to the carriage.
    ElementalistProjectile* Field(TestFieldCarriage& carriage, Engine::Vector2 at, double seconds,
                                  Element element = Element::Fire) {
        auto* field = Make<ElementalistProjectile>();
        if (!field) return nullptr;
        carriage.Connect(*field);
        field->Fire(at, seconds, element);
        return field;
    }
    const Engine::Vector2 Here{700.0f, 700.0f};
};

TEST_F(FieldObjectsTest, AFieldLastsWholeLoopsAndTicksOncePerLoopThenGoes) {
    struct Case {
        double seconds;
        int loops;
    };
    for (const Case c : {Case{ElementalistProjectile::BaseDuration, 5}, Case{2.5, 8}}) {
        SCOPED_TRACE(c.seconds);
        TestFieldCarriage* carriage = TestFieldCarriage::Place(Here + Engine::Vector2{0.0f, 300.0f});
        ASSERT_NE(carriage, nullptr);
        ElementalistProjectile* field = Field(*carriage, Here, c.seconds, Element::Ice);
        ASSERT_NE(field, nullptr);
        Engine::WeakRef<ElementalistProjectile> alive(field);
        EXPECT_NEAR(field->Duration, c.loops * ElementalistProjectile::SecondsPerLoop, 1e-12);
        EXPECT_EQ(field->Sprite->GetAnimation(), "ice_begin");
        // The field frees itself, so the weak reference is asked first and the short circuit keeps
        // IsExpired from being read through a dangling pointer. The wait stops at expiry and not
        // at the freeing, because the tick count and the animation name are read while the object
        // still exists.
        const int frames = StepUntil([&] { return !alive.Get() || field->IsExpired; }, 600);
        ASSERT_LE(frames, 600);
        ASSERT_TRUE(alive.Get());
        EXPECT_EQ(carriage->Ticks.size(), static_cast<std::size_t>(c.loops)) << "the last in the frame it expires";
        EXPECT_EQ(field->Ticks, c.loops);
        EXPECT_EQ(field->Sprite->GetAnimation(), "ice_end");
        match->RunFor(1.0);
        EXPECT_FALSE(alive.Get()) << "freed when the end animation is over";
        EXPECT_EQ(carriage->Ticks.size(), static_cast<std::size_t>(c.loops));
        // Both cases use the same place, and each needs a carriage whose list of ticks starts
        // empty. The extra frame lets the queued free happen before the next carriage is placed.
        carriage->QueueFree();
        match->Step();
    }
}

TEST_F(FieldObjectsTest, AFieldReportsTheLivingCreaturesInsideWhichLoseNoHealthUnlessTheCarriageDealsIt) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here + Engine::Vector2{0.0f, 300.0f});
    ASSERT_NE(carriage, nullptr);
    Creature* inside = StandingOrc(Here + Engine::Vector2{20.0f, 0.0f});
    Creature* dying = StandingOrc(Here + Engine::Vector2{-20.0f, 0.0f});
    Creature* outside = StandingOrc(Here + Engine::Vector2{400.0f, 0.0f});
    ASSERT_TRUE(inside && dying && outside);
    match->Step();
    ElementalistProjectile* field = Field(*carriage, Here, 3.0);
    ASSERT_NE(field, nullptr);
    StepUntil([&] { return !carriage->Ticks.empty(); }, 120);
    ASSERT_EQ(carriage->Ticks.size(), 1u);
    EXPECT_EQ(carriage->Ticks[0], (std::vector<CreatureRef>{CreatureRef(inside), CreatureRef(dying)}));
    EXPECT_EQ(inside->Health, inside->MaxHealth) << "the field itself harms nobody";
    EXPECT_TRUE(Played(ElementalistProjectile::Sound));
    dying->InflictDamage(dying->MaxHealth * 2.0);
    // Set after the first tick, so just one report deals damage: the health missing at the end
    // must be 10, where two dealing reports would make 20. Killing the other orc first, with twice
    // its full health as damage, leaves one name for the second tick.
    carriage->DealOnReport = 10.0;
    StepUntil([&] { return carriage->Ticks.size() == 2u; }, 120);
    ASSERT_EQ(carriage->Ticks.size(), 2u);
    EXPECT_EQ(carriage->Ticks[1], std::vector<CreatureRef>{CreatureRef(inside)}) << "the dead are dropped before a tick";
    EXPECT_DOUBLE_EQ(inside->MaxHealth - inside->Health, 10.0);
    EXPECT_EQ(outside->Health, outside->MaxHealth);
}

TEST_F(FieldObjectsTest, AFrameSpanningTwoTickTimesGivesOneTickAndNoneIsMadeUp) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here + Engine::Vector2{0.0f, 300.0f});
    ElementalistProjectile* field = Field(*carriage, Here, 5.0);
    ASSERT_NE(field, nullptr);
    StepUntil([&] { return field->IsTicking; }, 120);
    ASSERT_TRUE(field->IsTicking);
    // The 0.8 s frame carries the field over its first two tick times but not the third. Its own
    // counter therefore goes to 2 and NextTick to three tick times, while the carriage gets a
    // single report; the ordinary frame after it must not deliver the skipped one late.
    match->Step(1, 0.8); // one long frame: past the first and the second tick time
    EXPECT_EQ(carriage->Ticks.size(), 1u);
    EXPECT_EQ(field->Ticks, 2);
    EXPECT_NEAR(field->NextTick, 3.0 * ElementalistProjectile::TickTime, 1e-12);
    match->Step();
    EXPECT_EQ(carriage->Ticks.size(), 1u);
}

// The field's own step, driven with frame times that end exactly on tick times.
class SteppedField : public ElementalistProjectile {
public:
    using ElementalistProjectile::Process;
};

TEST_F(FieldObjectsTest, ATickTimeFallingExactlyOnAFrameEndIsSpentAndNotTickedAgain) {
    SteppedField field; // no layout: it ticks at once
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    carriage->Connect(field);
    field.Fire(Here, 10.0, Element::Fire);
    field.IsTicking = true;
    const double tick = ElementalistProjectile::TickTime;
    // With a tick time T, the elapsed time goes T, T + 0.0001, 2T, and the reports go 1, 1, 2. The
    // match is not stepped in this test, so these calls are all the time the field gets.
    field.Process(tick);
    ASSERT_EQ(carriage->Ticks.size(), 1u);
    EXPECT_EQ(field.NextTick, 2.0 * tick);
    field.Process(1e-4);
    EXPECT_EQ(carriage->Ticks.size(), 1u) << "the tick at exactly the elapsed time was already spent";
    field.Process(tick - 1e-4);
    EXPECT_EQ(carriage->Ticks.size(), 2u);
}

// Creatures coming in and going out (again and again, some killed) between ticks: every tick
// reports the living ones inside in the order they came in, as a list kept by erasing would.
TEST_F(FieldObjectsTest, ATickReportsTheLivingCreaturesInsideInTheOrderTheyCameIn) {
    SteppedField field; // no layout: it ticks at once
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    ASSERT_NE(carriage, nullptr);
    std::vector<Creature*> crowd;
    for (int i = 0; i < 12; ++i) {
        crowd.push_back(StandingOrc(Here + Engine::Vector2{static_cast<float>(30 * i), 0.0f}));
        ASSERT_NE(crowd.back(), nullptr);
    }
    match->Step();
    carriage->Connect(field);
    field.Fire(Here, 1000.0, Element::Fire);
    field.IsTicking = true;
    Engine::RandomGenerator moves(606);
    std::vector<Creature*> inside; // erased on the way out
    std::size_t ticks = 0;
    for (int n = 0; n < 600; ++n) {
        Creature* creature = crowd[static_cast<std::size_t>(moves.RandiRange(0, 11))];
        switch (moves.RandiRange(0, 9)) {
        case 0:
        case 1:
        case 2:
        case 3:
            // The moves are random, so a creature can come in twice without leaving, and the list
            // then holds it twice. The field is expected to do the same: after A, B, A have come
            // in, letting A out leaves B, A, because the earliest entry goes. A dead creature
            // coming in is not listed.
            field._OnBodyEntered(creature);
            if (creature->IsAlive()) inside.push_back(creature);
            break;
        case 4:
        case 5:
        case 6:
        case 7:
            field._OnBodyExited(creature);
            if (const auto found = std::find(inside.begin(), inside.end(), creature); found != inside.end())
                inside.erase(found);
            break;
        case 8:
            if (creature->IsAlive() && moves.RandiRange(0, 5) == 0) creature->InflictDamage(1e6);
            break;
        case 9: {
            // Starting from zero, steps of 1.5 tick times end at 1.5, 3 and 4.5: they pass the
            // first, then the second and third together, then the fourth. Each call must still add
            // one report, which is why the expected count goes up by one and not by the tick times
            // passed.
            field.Process(1.5 * ElementalistProjectile::TickTime); // passes one tick time or two: one tick
            ASSERT_EQ(carriage->Ticks.size(), ++ticks);
            std::erase_if(inside, [](const Creature* c) { return !c->IsAlive(); });
            std::vector<Creature*> reported;
            for (const CreatureRef& ref : carriage->Ticks.back()) reported.push_back(ref.Get());
            ASSERT_EQ(reported, inside) << "step " << n;
            break;
        }
        }
    }
    EXPECT_GT(ticks, 40u);
}

TEST_F(FieldObjectsTest, AFullMapFieldReportsAnEmptyListOnEveryTick) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    // The orc stands 10 from the objective position, where the full-map field puts itself, so the
    // empty lists are not for want of a creature nearby.
    Creature* orc = StandingOrc(GameScene::GetObjectivePosition() + Engine::Vector2{10.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    auto* field = Make<ElementalistProjectile>();
    ASSERT_NE(field, nullptr);
    carriage->Connect(*field);
    field->FireHitFullMap(ElementalistProjectile::BaseDuration, Element::Fire);
    EXPECT_EQ(field->GetGlobalPosition(), GameScene::GetObjectivePosition());
    match->RunFor(2.5);
    ASSERT_EQ(carriage->Ticks.size(), 5u);
    for (const auto& tick : carriage->Ticks) EXPECT_TRUE(tick.empty());
}

TEST_F(FieldObjectsTest, AGameOverFreesATickingFieldAndACarriageThatLeftHearsNothing) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    ElementalistProjectile* field = Field(*carriage, Here, 5.0);
    Engine::WeakRef<ElementalistProjectile> alive(field);
    StepUntil([&] { return !carriage->Ticks.empty(); }, 120);
    ASSERT_EQ(carriage->Ticks.size(), 1u);
    carriage->QueueFree();
    // After this second the carriage is gone and its pointer may no longer be read, so the rest of
    // the test looks at the field's own count of ticks. That count reaching at least 3 shows that
    // the field does not need a listener.
    match->RunFor(1.0);
    ASSERT_TRUE(alive.Get()) << "the field runs on without its carriage";
    EXPECT_GE(field->Ticks, 3);
    GameScene::IsGameOver = true;
    match->Step(2);
    EXPECT_FALSE(alive.Get());
}

TEST_F(FieldObjectsTest, AColumnReportsOnlyOnItsStandingFramesBelowFastSpeedAndFromItsFirstFrameAtFive) {
    struct Case {
        double speed;
        bool fromFirstFrame;
    };
    for (const Case c : {Case{1.0, false}, Case{5.0, true}}) {
        SCOPED_TRACE(c.speed);
        Global::SetGameSpeed(c.speed);
        TestFieldCarriage* carriage = TestFieldCarriage::Place(Here + Engine::Vector2{0.0f, 300.0f});
        Creature* standing = StandingOrc(Here);
        ASSERT_TRUE(carriage && standing);
        match->Step();
        EarthbreakerColumn* column = EarthbreakerColumn::Create(Here);
        ASSERT_NE(column, nullptr);
        carriage->Connect(*column);
        Engine::WeakRef<EarthbreakerColumn> alive(column);
        std::vector<int> framesAtHit;
        for (int i = 0; i < 120 && alive.Get(); ++i) {
            const std::size_t before = carriage->Hits.size();
            // The frame is read before the step because the step may move the animation on or free
            // the column. A hit made in the same step that turns the frame is thus noted with the
            // frame before it, which is why the check below allows one less than FirstActiveFrame.
            const int frame = column->Sprite->GetFrame();
            match->Step();
            if (carriage->Hits.size() > before && alive.Get()) framesAtHit.push_back(frame);
        }
        EXPECT_FALSE(alive.Get()) << "freed when its animation ends";
        ASSERT_EQ(carriage->Hits.size(), 1u) << "the creature standing there is reported once, when the shape comes on";
        EXPECT_EQ(carriage->Hits[0].Get(), standing);
        ASSERT_EQ(framesAtHit.size(), 1u);
        if (c.fromFirstFrame) {
            EXPECT_EQ(framesAtHit[0], 0);
        } else {
            EXPECT_GE(framesAtHit[0], EarthbreakerColumn::FirstActiveFrame - 1);
        }
        EXPECT_EQ(standing->Health, standing->MaxHealth) << "the column harms nobody itself";
        // The second case uses the same spot: an orc left standing there could be hit as well and
        // make two hits out of one.
        standing->QueueFree();
        carriage->QueueFree();
        match->Step();
    }
}

TEST_F(FieldObjectsTest, AColumnsShapeIsOnExactlyForFramesFourToSeven) {
    EarthbreakerColumn* column = EarthbreakerColumn::Create(Here);
    ASSERT_NE(column, nullptr);
    match->Step();
    for (int frame = 0; frame < column->Sprite->GetFrameCount(); ++frame) {
        column->Sprite->SetFrame(frame);
        // The shape is expected to follow the sprite's current frame, so the handler is called
        // after the frame is set.
        column->_OnFrameChanged();
        EXPECT_EQ(column->HitShape->IsDisabled(), frame < 4 || frame > 7) << frame;
    }
}

TEST_F(FieldObjectsTest, ACloudIsScaledToItsRadiusAndGoesWithinItsLife) {
    CurseMiasma* cloud = CurseMiasma::Create(Here, 300.0, 0.5);
    ASSERT_NE(cloud, nullptr);
    Engine::WeakRef<CurseMiasma> alive(cloud);
    // A radius of 300 has to give a scale of 2, which is 150 for each unit of scale. The last
    // argument, 0.5, comes back as the opacity.
    EXPECT_EQ(cloud->GetScale(), (Engine::Vector2{2.0f, 2.0f}));
    EXPECT_FLOAT_EQ(cloud->GetModulate().a, 0.5f);
    match->Step();
    EXPECT_TRUE(cloud->IsVisible());
    // The one step before and these 0.95 s make about 0.97 s, just short of the cloud's life; the
    // further 0.1 s make about 1.07 s, just past it. The two checks hold the end between those
    // times.
    match->RunFor(0.95);
    EXPECT_TRUE(alive.Get());
    match->RunFor(0.1);
    EXPECT_FALSE(alive.Get()) << "its 1.0 s of life ends it";
}

} // namespace
