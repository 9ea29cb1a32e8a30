// The freezing shot, the slime ball and the slime pit on a quiet field: where and when each
// bursts or lands, what the ball reads of its carriage, and how pits slow the creatures that
// walk through them.
#include <gtest/gtest.h>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "GameObjects/Projectiles/Types/FreezingProjectile.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "GameObjects/Projectiles/Types/SlimePit.h"
#include "GameObjects/Projectiles/Types/SlimeProjectile.h"
#include "Global/Objects/Debuff.h"
#include "ShotFieldTest.h"
#include "Support/TestFiringUnit.h"

namespace {

using FreezingTest = ShotFieldTest;

TEST_F(FreezingTest, AShotFiredAtACreature225AwayBurstsAfterHalfASecondWhereItStood) {
    const Engine::Vector2 start{300.0f, 300.0f};
    const Engine::Vector2 stood = start + Engine::Vector2{225.0f, 0.0f};
    Creature* orc = StandingOrc(stood);
    ASSERT_NE(orc, nullptr);
    match->Step();
    auto* shot = Make<FreezingProjectile>();
    ASSERT_NE(shot, nullptr);
    Engine::WeakRef<FreezingProjectile> alive(shot);
    TestFiringUnit freezing;
    freezing.Connect(*shot);
    shot->AdditionalExplosionScale = {0.5f, 0.5f};
    shot->Fire(start, orc);
    // The shot keeps the point where the orc stood when Fire was called, so moving the orc before
    // the next frame must change nothing. Covering 225 in 0.5 s is a speed of 450 a second, and
    // 0.5 s is 30 frames; the check allows one more.
    orc->SetGlobalPosition({300.0f, 800.0f}); // it walks off; the shot flies on to where it stood
    const int frames = StepUntil([&] { return !freezing.Impacts.empty(); }, 120);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31) << "0.5 s at 60 frames a second";
    ASSERT_EQ(freezing.Impacts.size(), 1u);
    EXPECT_NEAR(freezing.Impacts[0].x, stood.x, 0.01f);
    EXPECT_NEAR(freezing.Impacts[0].y, stood.y, 0.01f);
    EXPECT_TRUE(freezing.Hits.empty());
    ASSERT_NE(shot->explosion, nullptr);
    EXPECT_FLOAT_EQ(shot->explosion->GetScale().x, 3.5f);
    EXPECT_TRUE(Played(FreezingProjectile::FireSound));
    EXPECT_TRUE(Played(FreezingProjectile::ExplosionSound));
    // Eight frames at 16 a second make a burst of 0.5 s, so after 0.25 s the shot is about half
    // way through and still in the scene. One second more is well past the end, and the shot must
    // then be gone with no second impact.
    match->RunFor(0.25);
    ASSERT_TRUE(alive.Get());
    EXPECT_LT(shot->explosion->GetModulate().a, 0.75f) << "the burst fades while it plays";
    EXPECT_EQ(shot->GetGlobalPosition(), freezing.Impacts[0]) << "it stops at its burst";
    match->RunFor(1.0);
    EXPECT_FALSE(alive.Get());
    EXPECT_EQ(freezing.Impacts.size(), 1u);
}

TEST_F(FreezingTest, AShotBurstsEarlierOnTheFirstBodyItMeetsAndHasNoLifeCountdown) {
    const Engine::Vector2 start{300.0f, 300.0f};
    Creature* between = StandingOrc(start + Engine::Vector2{100.0f, 0.0f});
    Creature* target = StandingOrc(start + Engine::Vector2{400.0f, 0.0f});
    ASSERT_NE(between, nullptr);
    ASSERT_NE(target, nullptr);
    match->Step();
    auto* shot = Make<FreezingProjectile>();
    ASSERT_NE(shot, nullptr);
    TestFiringUnit freezing;
    freezing.Connect(*shot);
    // At 450 a second a life of 0.05 s would end after about 22 units, well before the body 100
    // away, so the impact shows that the countdown does not end this shot. The run of 0.5 s covers
    // about 225, short of the target at 400, so the impact must come from the orc between.
    shot->SetTimeToLiveSeconds(0.05);
    shot->Fire(start, target);
    match->RunFor(0.5);
    ASSERT_EQ(freezing.Impacts.size(), 1u);
    EXPECT_LT(freezing.Impacts[0].x, start.x + 100.0f);
    EXPECT_EQ(freezing.Expirations, 0) << "it ends through its burst only";
}

// Bursts share their ice frames instead of building them each: a burst while another still
// plays shows the same frames, and a sheet replaced in the cache reaches the next burst.
TEST_F(FreezingTest, BurstsShareTheirFramesAndTheNextBurstTakesANewSheet) {
    auto burst = [&](Engine::Vector2 at) -> FreezingProjectile* {
        auto* shot = Make<FreezingProjectile>();
        if (!shot) return nullptr;
        shot->Fire(at, nullptr, at + Engine::Vector2{50.0f, 0.0f});
        shot->CreateExplosion();
        return shot;
    };
    FreezingProjectile* first = burst({300.0f, 300.0f});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->explosion, nullptr);
    for (int i = 0; i < 6; ++i) match->Step(); // 0.1 s: its second frame of eight at 16 a second
    FreezingProjectile* second = burst({600.0f, 300.0f});
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->explosion, nullptr);
    // Holding the shared pointer keeps this set of frames for the later comparisons. No frame is
    // stepped from here on, so the earlier shots cannot play to their end and be freed while their
    // pointers are still read.
    const Engine::SpriteFramesPtr frames = first->explosion->GetSpriteFrames();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(second->explosion->GetSpriteFrames(), frames);
    EXPECT_EQ(second->explosion->GetFrameCount(), 8);
    EXPECT_EQ(second->explosion->GetFrame(), 0) << "each burst plays from its own first frame";
    EXPECT_GT(first->explosion->GetFrame(), 0);

    // another sheet in the cache: the next burst shows it, while the first two keep theirs
    Loader& cache = Global::Resources();
    const Engine::ResourcePtr before = cache.Get(ShotArt::IceBurst);
    const auto sheet = Engine::Texture::FromImage(Engine::Image(512, 64, Engine::Colors::White));
    cache.loaded[ShotArt::IceBurst] = sheet;
    FreezingProjectile* third = burst({900.0f, 300.0f});
    // The cache is global, so the old sheet goes back right after the third burst and before the
    // next ASSERT, which could leave the test and let the white sheet reach later ones.
    cache.loaded[ShotArt::IceBurst] = before;
    ASSERT_NE(third, nullptr);
    ASSERT_NE(third->explosion, nullptr);
    const Engine::SpriteFrames::Animation* played = third->explosion->GetSpriteFrames()->Get("default");
    ASSERT_NE(played, nullptr);
    ASSERT_EQ(played->frames.size(), 8u);
    EXPECT_EQ(played->frames[0].texture, sheet);
    // The second burst must still hold the very same set: a new sheet has to lead to a new set,
    // because changing the shared one in place would alter bursts already playing.
    EXPECT_EQ(second->explosion->GetSpriteFrames(), frames);
    // and the cache's own sheet again for the burst after
    FreezingProjectile* fourth = burst({1200.0f, 300.0f});
    ASSERT_NE(fourth, nullptr);
    ASSERT_NE(fourth->explosion, nullptr);
    const Engine::SpriteFrames::Animation* again = fourth->explosion->GetSpriteFrames()->Get("default");
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->frames.size(), 8u);
    EXPECT_EQ(again->frames[0].texture, std::dynamic_pointer_cast<Engine::Texture>(before));
    EXPECT_EQ(frames->Get("default")->frames[0].texture, std::dynamic_pointer_cast<Engine::Texture>(before));
}

using SlimeTest = ShotFieldTest;

TEST_F(SlimeTest, TheSlowGrowsWithTheCarriagesStarLevel) {
    struct Case {
        std::int64_t star;
        double slow;
    };
    TestFiringUnit slime;
    // Set against the 0.33 of star 1, the expected slows are about 1.835, 2.1 and 2.5 times as
    // large for stars 2 to 4. The ball is made anew in each turn and reads the carriage when it is
    // fired, so the star level must be set before Fire.
    for (const Case c : {Case{1, 0.33}, Case{2, 0.6055}, Case{3, 0.693}, Case{4, 0.825}}) {
        slime.StarLevel = c.star;
        slime.AreaOfEffect = SlimeProjectile::c_BaseAreaOfEffect;
        SlimeProjectile ball;
        ball.Fire(slime, {0.0f, 0.0f}, nullptr, {100.0f, 0.0f});
        EXPECT_NEAR(ball.SlowPercent, c.slow, 1e-4) << "star " << c.star;
        EXPECT_EQ(ball.BonusSlimePitScaling, Engine::Vector2{}) << "the kind's own area grows no pit";
    }
    slime.StarLevel = 6;
    // SlowPercentFor puts no ceiling of 1.0 on its result: at star 6 it gives more than a full
    // slow.
    EXPECT_GT(SlimeProjectile::SlowPercentFor(slime.GetDefaultMultiplier(6)), 1.0);
}

TEST_F(SlimeTest, ABallLandsAfterAbout1Point11SecondsAbout500OutAndLeavesAPitThere) {
    const Engine::Vector2 start{100.0f, 300.0f};
    auto* ball = Make<SlimeProjectile>();
    ASSERT_NE(ball, nullptr);
    Engine::WeakRef<SlimeProjectile> alive(ball);
    TestFiringUnit slime;
    slime.StarLevel = 2;
    slime.AreaOfEffect = 2.0 * SlimeProjectile::c_BaseAreaOfEffect;
    slime.Connect(*ball);
    // The aim lies just 50 away while the ball lands about 495 out: the aim gives the direction
    // and does not shorten the flight. The two opacities are set after firing but before the
    // landing, in time for the pit, which fades in to min(0.6, 0.4) = 0.4.
    ball->Fire(slime, start, nullptr, start + Engine::Vector2{50.0f, 0.0f});
    ball->TargetAlpha = 0.6;
    ball->MaxAlpha = 0.4;
    const int frames = StepUntil([&] { return !slime.Impacts.empty(); }, 240);
    // 1.1124 s are 66.7 frames and the tolerance is one and a half frames, so 66, 67 or 68 pass.
    EXPECT_NEAR(frames / 60.0, 1.1124, 1.5 / 60.0);
    ASSERT_EQ(slime.Impacts.size(), 1u);
    // About 500: the frame it lands in it does not move on.
    EXPECT_NEAR(slime.Impacts[0].x - start.x, 495.0f, 10.0f);
    EXPECT_NEAR(slime.Impacts[0].y, start.y, 1e-3f);
    SlimePit* pit = nullptr;
    for (Engine::Node* child : scene->GetChildren())
        if (auto* found = dynamic_cast<SlimePit*>(child)) pit = found;
    ASSERT_NE(pit, nullptr);
    EXPECT_EQ(pit->GetGlobalPosition(), slime.Impacts[0]);
    EXPECT_FLOAT_EQ(pit->GetScale().x, 2.0f) << "twice the kind's area";
    EXPECT_NEAR(pit->PermaSlowDebuff.SpeedReductionPercent, 0.6055, 1e-4);
    EXPECT_EQ(pit->GetZIndex(), Global::Z_OnFloor);
    EXPECT_TRUE(Played(SlimeProjectile::HitSound));
    match->RunFor(0.5);
    EXPECT_NEAR(pit->GetModulate().a, 0.4f, 1e-3f) << "faded in to the lower of the two opacities";
    match->RunFor(1.0);
    EXPECT_FALSE(alive.Get()) << "the ball goes once its splash has played";
}

using SlimePitTest = ShotFieldTest;

// Two overlapping pits: a creature walks into the first, on into the second (already slowed:
// nothing more), and out of the first, which releases it though it stands in the second.
TEST_F(SlimePitTest, ACreatureSlowedByOnePitIsNotSlowedByASecondAndIsReleasedOnLeavingTheFirst) {
    Creature* orc = StandingOrc({100.0f, 300.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    auto* first = Make<SlimePit>();
    auto* second = Make<SlimePit>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The centres are 150 apart. At x 400 the orc is 0 and 150 away from them, at 470 it is 70 and
    // 80, and at 620 it is 220 and 70. A change to the pit's size can break this layout, since the
    // steps below rely on which pits each point lies in.
    first->SetGlobalPosition({400.0f, 300.0f});
    second->SetGlobalPosition({550.0f, 300.0f});
    first->SetSlowPercent(0.5);
    // Counts by type and not by name, so a second slow would show even under another name.
    const auto slows = [&] {
        int n = 0;
        for (const Debuff* d : orc->Debuffs) n += d->Type == Debuff::Slowed;
        return n;
    };
    match->Step(2);
    EXPECT_EQ(slows(), 0);
    orc->SetGlobalPosition({400.0f, 300.0f}); // inside the first only
    match->Step(2);
    EXPECT_EQ(slows(), 1);
    EXPECT_TRUE(orc->HasDebuff(SlimePit::DebuffName));
    EXPECT_NEAR(orc->SpeedReductionPercent, 0.5, 1e-9);
    ASSERT_EQ(first->SlowedCreatures.size(), 1u);
    orc->SetGlobalPosition({470.0f, 300.0f}); // inside both
    match->Step(2);
    EXPECT_EQ(slows(), 1) << "not slowed again by the second pit";
    // The second pit does not list a creature that was already slowed, so it holds nothing to
    // release later. When the first lets go, the second does not take the creature over either,
    // which leaves no slow at 620.
    EXPECT_TRUE(second->SlowedCreatures.empty());
    orc->SetGlobalPosition({620.0f, 300.0f}); // out of the first, still in the second
    match->Step(2);
    EXPECT_EQ(slows(), 0);
    EXPECT_FALSE(orc->HasDebuff(SlimePit::DebuffName));
    EXPECT_TRUE(first->SlowedCreatures.empty());
}

TEST_F(SlimePitTest, APitThatDriesUpReleasesItsCreaturesAtOnceAndIsFreedAfterItsFade) {
    Creature* orc = StandingOrc({400.0f, 300.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    auto* pit = Make<SlimePit>();
    ASSERT_NE(pit, nullptr);
    Engine::WeakRef<SlimePit> alive(pit);
    EXPECT_DOUBLE_EQ(pit->TimeLeft, 5.0);
    pit->SetGlobalPosition({400.0f, 300.0f});
    match->Step(2);
    ASSERT_TRUE(orc->HasDebuff(SlimePit::DebuffName));
    // Long before the slow's own 5 s run out.
    pit->TimeLeft = 1.0;
    // 0.95 s stays short of the 1.0 s set, and 0.1 s more goes past it. The slow has to end there,
    // while the pit is still fading, and not when the pit is freed within the next 0.3 s.
    match->RunFor(0.95);
    EXPECT_TRUE(orc->HasDebuff(SlimePit::DebuffName));
    match->RunFor(0.1);
    ASSERT_TRUE(alive.Get()) << "fading out";
    EXPECT_FALSE(orc->HasDebuff(SlimePit::DebuffName));
    EXPECT_TRUE(pit->SlowedCreatures.empty());
    match->RunFor(0.3);
    EXPECT_FALSE(alive.Get());
}

} // namespace
