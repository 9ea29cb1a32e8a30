// The gravity carriage's ball on a quiet field, with the test field carriage firing it: its
// flight and opening, its five-second life, the creatures it catches (pulled once, slowed once,
// never again by that ball), what it does with creatures that die, resist or are still waiting
// when it shrinks, and the rhythm of its two rings.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "GameObjects/Projectiles/Types/GravityBall.h"
#include "GameObjects/Projectiles/Types/GravityCircle.h"
#include "Global/Objects/Debuff.h"
#include "ShotFieldTest.h"
#include "Support/TestFieldCarriage.h"
#include "Util/ImmuneTimers.h"

namespace {

class GravityBallTest : public ShotFieldTest {
protected:
    void SetUp() override {
        ShotFieldTest::SetUp();
        carriage = TestFieldCarriage::Place(From + Engine::Vector2{0.0f, 200.0f});
        ASSERT_NE(carriage, nullptr);
        carriage->SetAreaOfEffect(125.0);
    }
    // A ball from its layout in the match, fired from `from` to the aim.
    GravityBall* Ball(Engine::Vector2 from, Engine::Vector2 aim, double time_to_live = GravityBall::LifeSeconds) {
        auto* ball = Make<GravityBall>();
        if (!ball) return nullptr;
        ball->Fire(*carriage, from, nullptr, aim, time_to_live);
        return ball;
    }
    // A ball that opens where it is fired, on the next frame.
    GravityBall* OpenBall(Engine::Vector2 at) {
        GravityBall* ball = Ball(at, at);
        if (ball) StepUntil([&] { return !ball->Traveling; }, 5);
        return ball;
    }
    static const Debuff* PullOn(const Creature& creature) {
        for (const Debuff* d : creature.Debuffs)
            if (d->Type == Debuff::GravPull) return d;
        return nullptr;
    }
    static int Pulls(const Creature& creature) { return creature.ImmTimers->get_debuff_count(Debuff::GravPull); }

    const Engine::Vector2 From{300.0f, 450.0f};
    TestFieldCarriage* carriage = nullptr;
};

TEST_F(GravityBallTest, ABallFiredThreeHundredFiftyAwayOpensAtHalfASecondAndShrinksFiveSecondsAfterItWasFired) {
    // The life is five seconds from the making whatever time to live the ball is given; the
    // time to live only sets how long the pull debuff lasts.
    for (const double ttl : {5.0, 8.0}) {
        SCOPED_TRACE(ttl);
        const Engine::Vector2 landing = From + Engine::Vector2{350.0f, 0.0f};
        Creature* waiting = StandingOrc(landing + Engine::Vector2{40.0f, 0.0f});
        ASSERT_NE(waiting, nullptr);
        match->Step();
        GravityBall* ball = Ball(From, landing, ttl);
        ASSERT_NE(ball, nullptr);
        Engine::WeakRef<GravityBall> alive(ball);
        EXPECT_EQ(ball->GetScale(), GravityBall::c_InitialScale);
        EXPECT_FALSE(ball->Circle->IsVisible());
        EXPECT_TRUE(ball->Shape->IsDisabled()) << "nothing is caught in flight";

        const int opened = StepUntil([&] { return !ball->Traveling; }, 60);
        EXPECT_NEAR(opened, 30, 1) << "350 at 700 a second";
        EXPECT_TRUE(ball->GetGlobalPosition().IsEqualApprox(landing, 0.01f)) << "it stops at its aim point, never past it";
        EXPECT_TRUE(Played(GravityBall::OpenSound));
        EXPECT_TRUE(ball->Circle->IsVisible());
        EXPECT_FALSE(ball->Shape->IsDisabled());
        EXPECT_FLOAT_EQ(ball->Shape->GetShape().GetRadius(), 125.0f);
        EXPECT_NEAR(ball->DebuffStats.TimeToExpireSecs, ttl + 0.5, 1e-9);
        EXPECT_DOUBLE_EQ(ball->DebuffStats.FullTimeValue, ttl);
        EXPECT_DOUBLE_EQ(ball->DebuffStats.MaxRange, 125.0);
        EXPECT_EQ(ball->DebuffStats.Center, ball->GetGlobalPosition());
        const Engine::Vector2 openedAt = ball->GetGlobalPosition();

        // The creature standing at the landing point is caught and, after its pull, debuffed.
        const int pulled = StepUntil([&] { return PullOn(*waiting) != nullptr; }, 120);
        const Debuff* pull = PullOn(*waiting);
        ASSERT_NE(pull, nullptr);
        EXPECT_NEAR(pull->TimeToExpireSecs, ttl + 0.5, 1e-9);
        EXPECT_EQ(pull->GetGravityCenter(), openedAt);
        EXPECT_DOUBLE_EQ(pull->GetGravityMaxRange(), 125.0);
        EXPECT_EQ(ball->GetGlobalPosition(), openedAt) << "an open ball stays where it opened";

        const int shrinking = opened + pulled + StepUntil([&] { return ball->Shrinking; }, 400);
        EXPECT_NEAR(shrinking, 300, 1) << "five seconds after the ball was fired";
        StepUntil([&] { return !alive.Get(); }, 60);
        EXPECT_FALSE(alive.Get()) << "freed once it has shrunk";
        EXPECT_EQ(waiting->Health, waiting->MaxHealth) << "the ball deals no damage";
        waiting->QueueFree();
        match->Step();
    }
}

TEST_F(GravityBallTest, ACreatureWalkingInIsPulledAndLaterSlowedOnceAndNeverAgainByThatBall) {
    const Engine::Vector2 centre = From + Engine::Vector2{400.0f, 0.0f};
    Creature* orc = StandingOrc(centre + Engine::Vector2{500.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    GravityBall* ball = OpenBall(centre);
    ASSERT_NE(ball, nullptr);
    ASSERT_FALSE(ball->Traveling);
    match->RunFor(0.3); // fully open
    EXPECT_TRUE(ball->Blacklist.empty());

    orc->SetGlobalPosition(centre + Engine::Vector2{100.0f, 0.0f}); // walks in
    match->Step();
    EXPECT_EQ(ball->Blacklist, std::vector<CreatureRef>{CreatureRef(orc)});
    EXPECT_TRUE(orc->IsPulled());
    EXPECT_EQ(orc->GetState(), CreatureState::Knockback);
    EXPECT_EQ(PullOn(*orc), nullptr) << "the debuff waits for the pull to end";

    StepUntil([&] { return PullOn(*orc) != nullptr; }, 240);
    ASSERT_NE(PullOn(*orc), nullptr);
    EXPECT_NE(orc->GetState(), CreatureState::Knockback);
    EXPECT_LT(orc->GetGlobalPosition().DistanceTo(centre), 90.0f) << "pulled toward the centre";
    EXPECT_EQ(Pulls(*orc), 1);
    EXPECT_TRUE(ball->WaitingForDebuff.empty());

    // Out and back in again: nothing more from this ball.
    orc->SetGlobalPosition(centre + Engine::Vector2{600.0f, 0.0f});
    match->Step(3);
    orc->SetGlobalPosition(centre + Engine::Vector2{90.0f, 0.0f});
    match->Step(30);
    EXPECT_FALSE(orc->IsPulled());
    EXPECT_EQ(Pulls(*orc), 1);
    EXPECT_EQ(ball->Blacklist.size(), 1u);
}

TEST_F(GravityBallTest, AResistedPullStillCatchesWhileDeathAndShrinkingCostTheWaitingTheirDebuff) {
    const Engine::Vector2 centre = From + Engine::Vector2{400.0f, 0.0f};
    Creature* immune = StandingOrc(centre + Engine::Vector2{500.0f, 0.0f});
    Creature* dying = StandingOrc(centre + Engine::Vector2{600.0f, 0.0f});
    Creature* late = StandingOrc(centre + Engine::Vector2{700.0f, 0.0f});
    ASSERT_TRUE(immune && dying && late);
    immune->ImmTimers->make_immune(Debuff::Displace);
    GravityBall* ball = OpenBall(centre);
    ASSERT_NE(ball, nullptr);
    match->RunFor(0.3);

    immune->SetGlobalPosition(centre + Engine::Vector2{100.0f, 0.0f});
    dying->SetGlobalPosition(centre + Engine::Vector2{-100.0f, 0.0f});
    match->Step();
    EXPECT_EQ(ball->Blacklist.size(), 2u);
    EXPECT_FALSE(immune->IsPulled()) << "it refused the pull";
    EXPECT_EQ(dying->GetState(), CreatureState::Knockback);
    dying->InflictDamage(dying->MaxHealth * 2.0);
    match->Step(2);
    EXPECT_NE(PullOn(*immune), nullptr) << "caught all the same, and debuffed at once";
    EXPECT_EQ(PullOn(*dying), nullptr) << "a creature that died while pulled gets nothing";
    EXPECT_TRUE(ball->WaitingForDebuff.empty());

    late->SetGlobalPosition(centre + Engine::Vector2{0.0f, 50.0f});
    match->Step();
    ASSERT_EQ(late->GetState(), CreatureState::Knockback);
    ball->StartShrink();
    EXPECT_TRUE(ball->WaitingForDebuff.empty());
    match->RunFor(1.0);
    EXPECT_EQ(PullOn(*late), nullptr) << "a shrinking ball drops the creatures still waiting";
}

TEST_F(GravityBallTest, TheRingsTakeMaxRadiusOverTheirSpeedPerCycleTheSecondHalfACycleBehind) {
    GravityCircle circle;
    circle.SetMaxRadius(175.0); // a cycle of 0.5 s at 350 a second
    const double step = 0.125;
    std::vector<double> first, second;
    double t = 0.0;
    double lastFirst = circle.Radius, lastSecond = circle.SecondRadius;
    for (int i = 0; i < 16; ++i) {
        circle.Advance(step);
        t += step;
        if (circle.Radius > lastFirst) first.push_back(t);
        if (circle.SecondRadius > lastSecond) second.push_back(t);
        lastFirst = circle.Radius;
        lastSecond = circle.SecondRadius;
    }
    EXPECT_EQ(first, (std::vector<double>{0.5, 1.0, 1.5, 2.0}));
    EXPECT_EQ(second, (std::vector<double>{0.75, 1.25, 1.75}));

    // Stopped: each ring vanishes when it next reaches the centre; started again, both show.
    circle.SetStopped(true);
    for (int i = 0; i < 4; ++i) circle.Advance(step);
    EXPECT_FALSE(circle.DrawFirst);
    EXPECT_FALSE(circle.DrawSecond);
    circle.SetStopped(false);
    EXPECT_TRUE(circle.DrawFirst && circle.DrawSecond);

    circle.SetMaxRadius(100.0);
    EXPECT_EQ(circle.Radius, 100.0);
    EXPECT_EQ(circle.SecondRadius, 100.0);
    EXPECT_FALSE(circle.SecondStarted);
}

TEST_F(GravityBallTest, AmongManyCaughtEachIsCaughtOnceAndTheListStaysTheAnswerWhenChangedFromOutside) {
    const Engine::Vector2 centre = From + Engine::Vector2{400.0f, 0.0f};
    GravityBall* ball = OpenBall(centre);
    ASSERT_NE(ball, nullptr);
    match->RunFor(0.3);
    std::vector<Creature*> crowd;
    for (int i = 0; i < 6; ++i) {
        crowd.push_back(StandingOrc(centre + Engine::Vector2{600.0f + 30.0f * static_cast<float>(i), 0.0f}));
        ASSERT_NE(crowd.back(), nullptr);
    }
    for (Creature* orc : crowd) ball->_OnBodyEntered(orc);
    for (Creature* orc : crowd) ball->_OnBodyEntered(orc); // each again: already caught
    ASSERT_EQ(ball->Blacklist.size(), crowd.size());
    for (std::size_t i = 0; i < crowd.size(); ++i) EXPECT_EQ(ball->Blacklist[i], CreatureRef(crowd[i]));

    // Emptied from outside, the list no longer holds them: a creature entering is caught anew.
    ball->Blacklist.clear();
    ball->WaitingForDebuff.clear();
    ball->_OnBodyEntered(crowd[2]);
    EXPECT_EQ(ball->Blacklist, std::vector<CreatureRef>{CreatureRef(crowd[2])});
    // Listed from outside, a creature counts as caught.
    ball->Blacklist.push_back(CreatureRef(crowd[4]));
    ball->_OnBodyEntered(crowd[4]);
    ball->_OnBodyEntered(crowd[2]);
    EXPECT_EQ(ball->Blacklist.size(), 2u);
    EXPECT_TRUE(ball->WaitingForDebuff.size() == 1u && ball->WaitingForDebuff[0] == CreatureRef(crowd[2]));
}

TEST_F(GravityBallTest, CreaturesWhosePullEndedAreDebuffedFromTheLastCaughtWhileThePulledKeepTheirOrder) {
    const Engine::Vector2 centre = From + Engine::Vector2{400.0f, 0.0f};
    // Far out, so that no pull ends on its own in the frame below.
    std::vector<Creature*> crowd;
    for (int i = 0; i < 8; ++i) {
        crowd.push_back(StandingOrc(centre + Engine::Vector2{900.0f + 40.0f * static_cast<float>(i), 0.0f}));
        ASSERT_NE(crowd.back(), nullptr);
    }
    GravityBall* ball = OpenBall(centre);
    ASSERT_NE(ball, nullptr);
    match->RunFor(0.3);
    for (Creature* orc : crowd) ball->_OnBodyEntered(orc);
    ASSERT_EQ(ball->WaitingForDebuff.size(), crowd.size());
    std::vector<std::int64_t> debuffed;
    for (Creature* orc : crowd) {
        ASSERT_EQ(orc->GetState(), CreatureState::Knockback);
        orc->DebuffApplied.Connect([&debuffed, id = orc->Id](Debuff*) { debuffed.push_back(id); });
    }
    // The first, two in the middle and the last are let go; one of the pulled dies. (Those let
    // go stand beyond the field's range: their debuff ends on its first frame.)
    for (const std::size_t i : {0u, 3u, 4u, 7u}) crowd[i]->SetState(CreatureState::Moving);
    crowd[5]->InflictDamage(crowd[5]->MaxHealth * 2.0);
    match->Step();

    EXPECT_EQ(debuffed, (std::vector<std::int64_t>{crowd[7]->Id, crowd[4]->Id, crowd[3]->Id, crowd[0]->Id}));
    EXPECT_EQ(ball->WaitingForDebuff,
              (std::vector<CreatureRef>{CreatureRef(crowd[1]), CreatureRef(crowd[2]), CreatureRef(crowd[6])}));
}

} // namespace
