// The satyr on a quiet field (its scaling applied by hand, as the director would): the scaling
// table, the bank and the rate limiter, the breakpoints, the first stun, super minions, the
// flights and landings, the kinds in turn, the rage, and its save block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CustomBehavior/SatyrCustomCreatureBehavior.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Pools/CreaturePool.h"
#include "Global/Cheats.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/GameTimer.h"
#include "Util/SplitterSplitSpawner.h"

namespace {

using Satyr = SatyrCustomCreatureBehavior;
using D = Global::Difficulty;

// Fixture for the satyr tests. Start builds the match and Spawn adds a scaled satyr to it. The
// satyr member follows the latest spawn, and Hit always strikes that one, so a test that spawns a
// second satyr through Spawn can no longer hit the first.
class SatyrTest : public ::testing::Test {
protected:
    void Start(D difficulty = D::Normal) {
        Cheats::Immunity = true;
        MatchHarness::Options options;
        options.difficulty = difficulty;
        match = std::make_unique<MatchHarness>(options);
        match->StartQuietField();
        match->SetFps(60.0);
        scene = match->Scene();
        // A fatal assertion is allowed only in a function returning void, and it leaves just this
        // function, not the test that called it.
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        match.reset();
        Cheats::Immunity = false;
    }
    // A satyr scaled as the director would at s, past its first frame.
    Satyr* Spawn(double s, bool superBoss = false) {
        satyr = match->Spawn("satyr", CreatureType::Boss, scene->objective->GetGlobalPosition() - Engine::Vector2{600, 0});
        if (!satyr) return nullptr;
        // The flag has to be in place before ApplyScaling, as a super boss is scaled differently
        // from a plain one.
        satyr->IsSuperBoss = superBoss;
        // With no armour, the fractions given to Hit can be compared directly with the bank's
        // shares.
        satyr->SetArmor(0.0);
        auto* b = dynamic_cast<Satyr*>(satyr->CustomBehavior.get());
        if (b) b->ApplyScaling(s);
        match->Step();
        return b;
    }
    // Lists only the spawners that still hold their minion, so those that have already let go are
    // not counted twice with the minions on the field.
    std::vector<SplitterSplitSpawner*> Spawners() const {
        std::vector<SplitterSplitSpawner*> out;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* s = dynamic_cast<SplitterSplitSpawner*>(child); s && !s->HasReleased()) out.push_back(s);
        return out;
    }
    // The fraction is of full health, not of what is left, so equal hits take equal amounts and
    // 2.0 is far more than enough to kill.
    void Hit(double fraction) { satyr->InflictDamage(satyr->MaxHealth * fraction); }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    Creature* satyr = nullptr;
};

TEST_F(SatyrTest, ScalingSetsTheBankTheRateTheDeferralCapTheLimitAndTheEnrageTime) {
    Start();
    // Each row gives the scaling, the share of health that pays for one throw, the minions per
    // share, the cap on deferred minions, the limiter in seconds and the time to the rage. The
    // rows at 0.5 and -10 differ only in the rage time, which falls from 255 s to 120 s.
    struct Case {
        double s, threshold;
        std::int64_t rate, cap;
        double limit, enrage;
    } cases[] = {{0.5, 0.0225, 1, 3, 0.33, 255.0}, {1.5, 0.0225, 1, 3, 0.33, 270.0}, {3.0, 0.005, 2, 10, 1.65, 270.0},
                 {5.0, 0.0025, 4, 18, 1.65, 270.0}, {-10.0, 0.0225, 1, 3, 0.33, 120.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        Satyr* b = Spawn(c.s);
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(b->MaxPercentageBank, c.threshold, 1e-12);
        EXPECT_EQ(b->_BankSpawnRate, c.rate);
        EXPECT_EQ(b->_MaxSimultaneousSpawnCount, c.cap);
        EXPECT_NEAR(b->RateLimitTimer, c.limit, 1e-12);
        ASSERT_NE(b->EnrageTimer(), nullptr);
        // Spawn has already run one frame, about 0.017 s at 60 frames a second, so the timer reads
        // slightly less than its full length.
        EXPECT_NEAR(b->EnrageTimer()->get_time_left(), c.enrage, 0.05);
        EXPECT_FALSE(satyr->Attacks);
        // Takes this row's satyr off the field before the next one is spawned in the same match.
        scene->EmergencyCreatureRemove(satyr);
        match->Step();
    }
}

TEST_F(SatyrTest, AtScalingFiveATenPercentHitThrowsOneHundredSixtyAndASecondWithinTheLimitDefersEighteen) {
    Start();
    Satyr* b = Spawn(5.0);
    ASSERT_NE(b, nullptr);
    Hit(0.10);
    // The hit of 0.10 holds 0.10 / 0.0025 = 40 shares, and each pays for 4 minions: 160. Each
    // minion gets its own spawner.
    EXPECT_EQ(b->ThrownCount(), 160);
    EXPECT_EQ(Spawners().size(), 160u);
    // No frame has passed since the first hit, so the 1.65 s limiter is still running. This hit
    // would also be worth 160, but only the cap of 18 is kept for later.
    Hit(0.10);
    EXPECT_EQ(b->ThrownCount(), 160);
    EXPECT_TRUE(b->_FireAtNextOpportunity);
    EXPECT_EQ(b->_FireCountAtNextOpportunity, 18);
    // Just past the 1.65 s limiter, which gives 160 + 18 = 178.
    match->RunFor(1.7);
    EXPECT_EQ(b->ThrownCount(), 178) << "the deferred minions come when the limiter clears";
    EXPECT_FALSE(b->_FireAtNextOpportunity);
}

TEST_F(SatyrTest, AThrowPastThePoolsCapDropsTheMinionsThePoolRefuses) {
    Start();
    Satyr* b = Spawn(5.0);
    ASSERT_NE(b, nullptr);
    std::vector<Creature*> held;
    // Ten places are left for a throw that asks for 160, so the count of thrown minions must
    // follow the leases granted and not the number asked for.
    while (scene->creature_pool->Leased() < CreaturePool::MaxPoolSize - 10)
        if (Creature* c = scene->creature_pool->Acquire()) held.push_back(c);
    Hit(0.10);
    EXPECT_EQ(b->ThrownCount(), 10);
    EXPECT_EQ(Spawners().size(), 10u) << "a refused lease leaves no spawner behind";
    EXPECT_EQ(scene->creature_pool->Leased(), CreaturePool::MaxPoolSize);
    // These creatures were leased straight from the pool and never put in the scene, so the test
    // gives them back itself.
    for (Creature* c : held) scene->creature_pool->Relinquish(c);
}

TEST_F(SatyrTest, AtScalingOnePointFiveTheBankThrowsOnePerShareDefersThreeAndDeathThrowsFiveButTenFromScalingTwo) {
    Start();
    Satyr* b = Spawn(1.5);
    ASSERT_NE(b, nullptr);
    Hit(0.0112);
    EXPECT_EQ(b->ThrownCount(), 0) << "half a share waits in the bank";
    // Together the two hits make 0.0226, just over the share of 0.0225. The bank then goes to
    // exactly zero: the 0.0001 left over is dropped, not carried on.
    Hit(0.0114);
    EXPECT_EQ(b->ThrownCount(), 1);
    EXPECT_EQ(b->_PercentageBank, 0.0);
    // Each hit is worth more than a share, but no frame runs between them, so the limiter blocks
    // all six and the deferred count stops at three.
    for (int i = 0; i < 6; ++i) Hit(0.03);
    EXPECT_EQ(b->_FireCountAtNextOpportunity, 3) << "at most three deferred";
    // Longer than the 0.33 s limiter, so the three deferred minions join the first one: 4.
    match->RunFor(0.5);
    EXPECT_EQ(b->ThrownCount(), 4);
    const std::int64_t before = b->ThrownCount();
    satyr->Health = 1.0;
    ASSERT_TRUE(satyr->Kill());
    EXPECT_EQ(b->ThrownCount(), before + 5);

    scene->EmergencyCreatureRemove(satyr);
    match->Step();
    Satyr* three = Spawn(3.0);
    ASSERT_NE(three, nullptr);
    Hit(0.01); // the limiter now runs: death still throws
    // Read after the hit, so the minions that the hit itself threw are not counted among the ten
    // for the death.
    const std::int64_t ready = three->ThrownCount();
    ASSERT_TRUE(satyr->Kill());
    EXPECT_EQ(three->ThrownCount(), ready + 10);
}

TEST_F(SatyrTest, AtScalingThreeSixtyToTwentyInOneHitAddsOneThenTwoAndOnlyTheFirstStunAddsTwo) {
    Start();
    Satyr* b = Spawn(3.0);
    ASSERT_NE(b, nullptr);
    // Written directly, not dealt as damage, so this drop puts nothing in the bank. The hit then
    // goes from 60 to 20 percent and passes two breakpoints at once.
    satyr->Health = satyr->MaxHealth * 0.6;
    Hit(0.4);
    // The hit alone leaves the rate at 2. The breakpoints are taken by later frames, one in each:
    // 2 + 1 = 3, then 3 + 2 = 5, and then nothing more.
    EXPECT_EQ(b->_BankSpawnRate, 2);
    match->Step();
    EXPECT_EQ(b->_BankSpawnRate, 3);
    match->Step();
    EXPECT_EQ(b->_BankSpawnRate, 5);
    match->Step();
    EXPECT_EQ(b->_BankSpawnRate, 5);

    satyr->ApplyStun(0.5);
    match->Step();
    EXPECT_EQ(b->_BankSpawnRate, 7);
    // Outlasts the half-second stun, so the next one is a new stun and not a longer first one.
    match->RunFor(1.0);
    satyr->ApplyStun(0.5);
    match->RunFor(0.2);
    EXPECT_EQ(b->_BankSpawnRate, 7) << "once for its life";
}

TEST_F(SatyrTest, ASuperDuperSatyrThrowsOneSuperMinionForThirtyFivePercentAndOneMoreDyingWithOverkill) {
    // Hard difficulty together with the super boss flag makes the satyr a super duper boss, which
    // the assertion below confirms before anything is counted.
    Start(D::Hard);
    Satyr* b = Spawn(3.0, true);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->_SuperDuperBoss);
    const auto bigOnes = [b] { return b->SuperMinionsThrown(); };
    Hit(0.35);
    match->Step();
    EXPECT_EQ(bigOnes(), 1);
    EXPECT_NEAR(b->_LastHealthThreshold, 0.6, 1e-9);
    // A second frame with no new damage must not pay for the same lost health again.
    match->Step();
    EXPECT_EQ(bigOnes(), 1);
    // Twice its full health in one blow spans many steps of 35 percent, yet the death adds just
    // one super minion.
    Hit(2.0);
    match->Step();
    EXPECT_EQ(bigOnes(), 2);
}

TEST_F(SatyrTest, FlightsLastTheSquareOfDistanceOverSevenFiftyAndLandingsKeepTheirDistance) {
    // The time is (distance / 750) squared: 1500 / 750 = 2 gives 4 s, and 375 / 750 = 0.5 gives
    // 0.25 s.
    EXPECT_DOUBLE_EQ(Satyr::FlightTime({0, 0}, {1500, 0}), 4.0);
    EXPECT_DOUBLE_EQ(Satyr::FlightTime({100, 100}, {100, 475}), 0.25);
    Start();
    Satyr* b = Spawn(1.0);
    ASSERT_NE(b, nullptr);
    const Engine::Vector2 objective = scene->objective->GetGlobalPosition();
    // The radius passed in sets how close a landing may come: 500 from the objective for one, 55
    // for the other. Many points are asked for, since a single one that keeps its distance would
    // prove little.
    for (int i = 0; i < 200; ++i) {
        EXPECT_GE(b->LandingPoint(Satyr::ForbiddenRadius).DistanceTo(objective), 500.0f);
        EXPECT_GE(b->LandingPoint(Satyr::ObjRadius).DistanceTo(objective), 55.0f);
    }
}

TEST_F(SatyrTest, KindsComeInTurnAndEnragedEightMinionsComeEveryOnePointTwoFiveSecondsEachRaisingTheBonus) {
    Start();
    Satyr* b = Spawn(1.0);
    ASSERT_NE(b, nullptr);
    std::vector<std::string> keys;
    for (int i = 0; i < 4; ++i) {
        // New spawners follow the ones already there, and no frame runs between the two listings,
        // so everything from this index on came from this hit.
        const std::size_t before = Spawners().size();
        Hit(0.03);
        const std::vector<SplitterSplitSpawner*> now = Spawners();
        for (std::size_t k = before; k < now.size(); ++k) keys.push_back(now[k]->SpawnCreature()->Key);
        // Long enough for the limiter to clear, so that the next hit throws at once.
        match->RunFor(0.4);
    }
    ASSERT_GE(keys.size(), 4u);
    EXPECT_EQ(keys[0], "satyrmonster1");
    EXPECT_EQ(keys[1], "satyrmonster2");
    EXPECT_EQ(keys[2], "satyrmonster3");
    EXPECT_EQ(keys[3], "satyrmonster1");
    // Lets the first four minions land before the rage, as the sum at the end relies on them
    // having added nothing to the bonus.
    match->RunFor(8.0);

    b->Enrage();
    EXPECT_EQ(satyr->GetState(), CreatureState::Channeling);
    const std::int64_t before = b->ThrownCount();
    // Just past one interval of 1.25 s. The second run brings the total to 2.51 s, just past two
    // intervals, so exactly two waves of eight are due.
    match->RunFor(1.26);
    EXPECT_EQ(b->ThrownCount(), before + 8);
    Hit(0.1);
    EXPECT_EQ(b->ThrownCount(), before + 8) << "no bank while enraged";
    match->RunFor(1.25);
    EXPECT_EQ(b->ThrownCount(), before + 16);
    const Engine::Vector2 at = satyr->GetGlobalPosition();
    match->RunFor(3.0);
    EXPECT_EQ(satyr->GetGlobalPosition(), at) << "the enraged satyr stands";
    // Every minion that landed raised the bonus by 0.0025, and took the bonus of its landing.
    int landed = 0;
    for (Creature* c : scene->creatures)
        if (c->Key.rfind("satyrmonster", 0) == 0 && c->IsInsideTree()) ++landed;
    EXPECT_GT(landed, 0);
    // The four that landed before the rage are taken off. With 12 landed, the bonus would be 1.1 +
    // 0.0025 x 8 = 1.12.
    EXPECT_NEAR(b->EndlessSpawnBonus(), 1.1 + 0.0025 * (landed - 4), 1e-9);
}

TEST_F(SatyrTest, TheBlockIsTheTimerRecordAndNinetyBytesAndBadCornersOrCutBlocksAreRefused) {
    Start();
    Satyr* b = Spawn(3.0);
    ASSERT_NE(b, nullptr);
    // At scaling 3.0 this hit starts a 1.65 s limiter, which is still running when the block is
    // written half a second later.
    Hit(0.2);
    match->RunFor(0.5);
    Engine::BinaryWriter out;
    b->SaveState(out);
    ASSERT_EQ(out.GetLength(), Satyr::SaveBlockBytes);
    ASSERT_EQ(out.GetLength(), GameTimer::StateRecordSize + 90);

    Creature* other = match->Spawn("satyr", CreatureType::Boss, scene->objective->GetGlobalPosition() + Engine::Vector2{600, 0});
    ASSERT_NE(other, nullptr);
    auto* copy = dynamic_cast<Satyr*>(other->CustomBehavior.get());
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(copy->LoadState(in), Engine::ErrorCode::Ok);
    EXPECT_TRUE(in.IsEof());
    Engine::BinaryWriter again;
    copy->SaveState(again);
    EXPECT_EQ(again.GetBuffer(), out.GetBuffer());
    EXPECT_EQ(copy->EndlessSpawnBonus(), 1.1);

    // The corner index lies nine bytes after the timer record. If the block's layout changes, this
    // offset has to change with it.
    const std::size_t cornerAt = GameTimer::StateRecordSize + 9;
    // The four corners are numbered 0 to 3, so 4 is the first value out of range and 200 is far
    // beyond it.
    for (std::uint8_t corner : {std::uint8_t{4}, std::uint8_t{200}}) {
        std::vector<std::uint8_t> bytes = out.GetBuffer();
        bytes[cornerAt] = corner;
        Satyr bad;
        Engine::BinaryReader r(bytes);
        EXPECT_EQ(bad.LoadState(r), Engine::ErrorCode::InvalidData) << int(corner);
    }
    Satyr cut;
    Engine::BinaryReader r(std::vector<std::uint8_t>(out.GetBuffer().begin(), out.GetBuffer().end() - 1));
    EXPECT_EQ(cut.LoadState(r), Engine::ErrorCode::InvalidData);
}

TEST_F(SatyrTest, ItWalksToItsClosestCornerWaitsFourSecondsThenGoesToANeighbouringCorner) {
    Start();
    const Engine::Rect2 screen = Game::PlayableScreenRect();
    const Engine::Vector2 topLeft = screen.position + Engine::Vector2{150.0f, 150.0f};
    // Spawned directly because the helper would place it 600 left of the objective. The offset of
    // 40 and 30 puts it 50 from the corner, a short walk that ends well within three seconds.
    satyr = match->Spawn("satyr", CreatureType::Boss, topLeft + Engine::Vector2{40.0f, 30.0f});
    ASSERT_NE(satyr, nullptr);
    auto* b = dynamic_cast<Satyr*>(satyr->CustomBehavior.get());
    b->ApplyScaling(1.0);
    match->Step();
    EXPECT_EQ(b->_TargetCornerIdx, 0);
    EXPECT_TRUE(b->_MovingIntoPosition);
    match->RunFor(3.0);
    EXPECT_FALSE(b->_MovingIntoPosition) << "arrived";
    EXPECT_LE(satyr->GetGlobalPosition().DistanceTo(topLeft), 15.0f);
    EXPECT_EQ(b->_TargetCornerIdx, 0) << "pausing at the corner";
    // The pause began at some moment in the last three seconds, so 4.1 s more is sure to pass its
    // end.
    match->RunFor(4.1);
    // Corners 1 and 2 are the neighbours of corner 0. Corner 3, across the diagonal, is not an
    // allowed choice.
    EXPECT_TRUE(b->_TargetCornerIdx == 1 || b->_TargetCornerIdx == 2) << b->_TargetCornerIdx;
    EXPECT_TRUE(b->_MovingIntoPosition);
    EXPECT_EQ(satyr->GetState(), CreatureState::Moving);
}

} // namespace
