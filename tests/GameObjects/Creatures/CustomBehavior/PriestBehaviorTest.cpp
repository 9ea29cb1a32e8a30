// The priest's scaling, its walk onto the screen, its channels of slimes and its save block.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CustomBehavior/PriestCustomCreatureBehavior.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Cheats.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/GameTimer.h"

namespace {

using D = Global::Difficulty;

// Fixture for the priest tests. Start must come first: it builds a fresh match, spawns one priest
// and returns its behaviour. The scene and priest members are plain pointers into that match, so
// both go stale as soon as match is reset, and so does the behaviour pointer that Start returned.
class PriestTest : public ::testing::Test {
protected:
    // At the point, or 300 left of the objective.
    PriestCustomCreatureBehavior* Start(std::optional<Engine::Vector2> at = {}, D difficulty = D::Normal) {
        // A global switch, not part of the match, so it outlives the match and TearDown has to put
        // it back.
        Cheats::Immunity = true;
        MatchHarness::Options options;
        options.difficulty = difficulty;
        match = std::make_unique<MatchHarness>(options);
        match->StartQuietField();
        match->SetFps(60.0);
        scene = match->Scene();
        if (!scene) return nullptr;
        // The default point reads scene->objective, so it can be worked out only here, after scene
        // is set and known not to be null.
        priest = match->Spawn("priest", CreatureType::Boss, at ? *at : OnScreen());
        // The result is null when the spawn fails or the creature carries another kind of
        // behaviour, so each test asserts on it before going further.
        return priest ? dynamic_cast<PriestCustomCreatureBehavior*>(priest->CustomBehavior.get()) : nullptr;
    }
    Engine::Vector2 OnScreen() const { return scene->objective->GetGlobalPosition() - Engine::Vector2{300, 0}; }
    int Slimes() const {
        int n = 0;
        // The pool hands out every leased creature, the priest included. The test on the key and
        // the tree leaves the slimes that have really entered the world.
        for (Creature* c : scene->creature_pool->GetLeasedObjects())
            if (c->Key == PriestCustomCreatureBehavior::SlimeKey && c->IsInsideTree()) ++n;
        return n;
    }
    void TearDown() override {
        // The match goes first, while immunity still holds. Clearing the flag afterwards keeps it
        // from leaking into the next test.
        match.reset();
        Cheats::Immunity = false;
    }
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    Creature* priest = nullptr;
};

TEST_F(PriestTest, ScalingSetsTheChannelTheSlimeRateAndTheSuperBossWaves) {
    // The rows pin the ends of the ranges as well as the middle: scaling 0.5 gives the same 10 s
    // channel and 1.1 s rate as 1.0, and 20 gives the same 0.3 s rate as 3.0. Wave points and the
    // health factor stay at 0 and 1.0 unless the priest is a super boss, and then depend on the
    // difficulty.
    struct Case {
        D difficulty;
        bool superBoss;
        double scaling;
        double channel, rate;
        std::size_t points;
        double factor;
    } cases[] = {
        {D::Normal, false, 1.0, 10.0, 1.1, 0, 1.0},   {D::Normal, false, 3.0, 16.0, 0.3, 0, 1.0},
        {D::Normal, false, 20.0, 60.0, 0.3, 0, 1.0},  {D::Normal, false, 0.5, 10.0, 1.1, 0, 1.0},
        {D::Normal, true, 1.0, 10.0, 1.1, 6, 3.0},    {D::Hard, true, 1.0, 10.0, 1.1, 10, 5.0},
        {D::Impossible, true, 1.0, 10.0, 1.1, 10, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.difficulty) << " " << c.superBoss << " " << c.scaling);
        PriestCustomCreatureBehavior* b = Start({}, c.difficulty);
        ASSERT_NE(b, nullptr);
        // Set before ApplyScaling, because the expected points and health factor differ with this
        // flag.
        priest->IsSuperBoss = c.superBoss;
        // A speed other than the expected 80, so the check below fails if ApplyScaling leaves the
        // speed alone.
        priest->MoveSpeed = 140.0;
        b->ApplyScaling(c.scaling);
        EXPECT_NEAR(b->ChannelLength(), c.channel, 1e-9);
        EXPECT_NEAR(b->SpawnRate, c.rate, 1e-9);
        EXPECT_EQ(b->SuperSpawnPoints().size(), c.points);
        EXPECT_EQ(b->_SlimeHealthFactor, c.factor);
        EXPECT_EQ(priest->MoveSpeed, 80.0) << "whatever the table and the director gave it";
        // Without this reset, the next Start would construct its match while the old one still
        // existed, since the assignment destroys the old object last.
        match.reset();
    }
}

TEST_F(PriestTest, ItWalksAtEightyUntilFullyOnScreenThenChannelsSlimesRestsAndChannelsAgain) {
    // Half its box past the right edge of the playable screen.
    const Engine::Rect2 screen = Game::PlayableScreenRect();
    PriestCustomCreatureBehavior* b =
        Start(Engine::Vector2{screen.position.x + screen.size.x - 10.0f, 450.0f});
    ASSERT_NE(b, nullptr);
    b->ApplyScaling(1.0);
    priest->RecalculateDirectionSpeed();
    match->Step();
    EXPECT_FALSE(b->Channeling);
    EXPECT_EQ(priest->MoveSpeed, 80.0);
    double walked = 0.0;
    // The bound of ten game seconds turns a priest that never channels into a failed assertion
    // instead of an endless loop.
    while (!b->Channeling && walked < 10.0) {
        match->Step();
        walked += MatchHarness::FrameSeconds;
    }
    ASSERT_TRUE(b->Channeling) << "it never got fully on screen";
    EXPECT_TRUE(b->IsFullyOnScreen());
    EXPECT_TRUE(b->OnScreenFlag);
    EXPECT_EQ(priest->MoveSpeed, 20.0);
    const Engine::Vector2 stood = priest->GetGlobalPosition();

    // A 10 s channel with a slime every 1.1 s: nine slimes, standing still.
    match->RunFor(9.95);
    EXPECT_TRUE(b->Channeling);
    // The ninth slime is due at 9 x 1.1 = 9.9 s, just before this check at 9.95 s. A tenth would
    // be due at 11 s, after the channel has ended.
    EXPECT_EQ(Slimes(), 9);
    EXPECT_NEAR(priest->GetGlobalPosition().DistanceTo(stood), 0.0f, 0.01f);
    // This brings the time since the channel began to about 10.15 s, just past its 10 s length.
    match->RunFor(0.2);
    EXPECT_FALSE(b->Channeling);
    EXPECT_FALSE(b->ChannelingReady);
    EXPECT_EQ(priest->GetState(), CreatureState::Moving);
    // Six seconds of rest at 20, then the next channel.
    match->RunFor(5.7);
    // About 0.15 + 5.7 = 5.85 s of the rest have passed, so it must still hold. The next half
    // second crosses the six.
    EXPECT_FALSE(b->Channeling);
    EXPECT_EQ(Slimes(), 9);
    match->RunFor(0.5);
    EXPECT_TRUE(b->Channeling);
    EXPECT_EQ(priest->MoveSpeed, 20.0) << "only the first channel slows it";
}

TEST_F(PriestTest, ASuperDuperWaveThatMeetsThePoolsCapStopsAtTheRefusal) {
    PriestCustomCreatureBehavior* b = Start({}, D::Hard);
    ASSERT_NE(b, nullptr);
    priest->IsSuperBoss = true;
    b->ApplyScaling(1.0);
    ASSERT_EQ(b->SuperSpawnPoints().size(), 10u);
    // Fill the pool to four below its cap.
    std::vector<Creature*> held;
    // The loop stops with four leases free, fewer than the ten spawn points, so the wave must meet
    // the cap partway through.
    while (scene->creature_pool->Leased() < CreaturePool::MaxPoolSize - 4) {
        Creature* c = scene->creature_pool->Acquire("orc");
        ASSERT_NE(c, nullptr);
        held.push_back(c);
    }
    // Set by hand to skip the walk onto the screen, so the next frame can start the channel.
    b->OnScreenFlag = true;
    match->Step();  // starts channeling
    ASSERT_TRUE(b->Channeling);
    // At scaling 1.0 the rate is 1.1 s, so 1.2 s holds one wave and the second, due at 2.2 s,
    // stays out of the count.
    match->RunFor(1.2);  // one wave
    EXPECT_EQ(Slimes(), 4) << "the slimes up to the refusal, no more";
    EXPECT_EQ(scene->creature_pool->Leased(), CreaturePool::MaxPoolSize);
    for (Creature* c : scene->creature_pool->GetLeasedObjects()) {
        if (c->Key != PriestCustomCreatureBehavior::SlimeKey) continue;
        EXPECT_LE(c->GetScale().x, 3.5f);
        EXPECT_GE(c->GetShield(), 1);
    }
}

TEST_F(PriestTest, BlockHoldsBothTimerRecordsAndReadsBackByteForByte) {
    PriestCustomCreatureBehavior* b = Start();
    ASSERT_NE(b, nullptr);
    b->ApplyScaling(3.0);
    b->OnScreenFlag = true;
    match->Step();
    ASSERT_TRUE(b->Channeling);
    // Two seconds into a 16 s channel the timer holds a value that is neither its start nor its
    // end, so a load that merely restarted it would show.
    match->RunFor(2.0);
    Engine::BinaryWriter w;
    b->SaveState(w);
    const std::vector<std::uint8_t> bytes = w.GetBuffer();
    ASSERT_EQ(bytes.size(), PriestCustomCreatureBehavior::SaveBlockBytes);
    Engine::BinaryWriter timer;
    b->GetChannelingTimer()->save_state(timer);
    EXPECT_TRUE(std::equal(timer.GetBuffer().begin(), timer.GetBuffer().end(), bytes.begin())) << "the channel timer's own record first";

    // The second priest gets no ApplyScaling, so its channel can come only from the block. It
    // shares the match with the first, so both timers advance by the same frames.
    Creature* other = match->Spawn("priest", CreatureType::Boss, OnScreen());
    auto* rb = dynamic_cast<PriestCustomCreatureBehavior*>(other->CustomBehavior.get());
    ASSERT_NE(rb, nullptr);
    Engine::BinaryReader r(bytes);
    ASSERT_EQ(rb->LoadState(r), Engine::ErrorCode::Ok);
    EXPECT_TRUE(r.IsEof());
    Engine::BinaryWriter again;
    rb->SaveState(again);
    EXPECT_EQ(again.GetBuffer(), bytes);
    EXPECT_TRUE(rb->Channeling);
    EXPECT_NEAR(rb->GetChannelingTimer()->get_time_left(), b->GetChannelingTimer()->get_time_left(), 1e-9);
    // The restored channel ends when the saved one would have.
    match->RunFor(b->GetChannelingTimer()->get_time_left() + 0.05);
    EXPECT_FALSE(rb->Channeling);

    // An empty block, one cut inside and one a single byte short: each must be refused, not read
    // as far as it goes.
    for (std::size_t cut : {std::size_t{0}, std::size_t{30}, bytes.size() - 1}) {
        std::vector<std::uint8_t> shortBlock(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        Engine::BinaryReader br(shortBlock);
        PriestCustomCreatureBehavior fresh;
        EXPECT_EQ(fresh.LoadState(br), Engine::ErrorCode::InvalidData) << cut;
    }
}

} // namespace
