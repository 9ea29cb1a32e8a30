// The loot fairy and its spawner on a real match: the gold formula and its payout, the
// spawner's rolls and cooldown, the armour after player kills, the unhindered flight out, a
// stunned fairy's clock, the three rewards, and both save blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CustomBehavior/LootFairyCustomCreatureBehavior.h"
#include "GameObjects/Creatures/LootFairySpawner.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Items/Gem.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicChest.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Global/SeenFile.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/Effects/DamageNumbers.h"

namespace {

using Fairy = LootFairyCustomCreatureBehavior;
using FS = Fairy::FairyBehaviorState;

// Every test works on one started match whose director exists but is paused. SpawnFairy leases a
// fairy through the scene's spawner, remembers its body in the fairy member and returns its
// behaviour; the tests then drive either the behaviour directly or the match frame by frame.
class LootFairyTest : public ::testing::Test {
protected:
    // A started run with its director (the fairy reads the enemy level), every creature of its
    // first frame removed.
    void SetUp() override {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartRun();
        match->BuyFirstChest();
        match->SetFps(60.0);
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->GetDirector(), nullptr);
        // Paused rather than left out: the gold formula still reads the enemy level from it, and
        // WorkedState sets that level by hand.
        scene->GetDirector()->Pause();
        const std::vector<Creature*> all(scene->creatures.begin(), scene->creatures.end());
        for (Creature* c : all) scene->EmergencyCreatureRemove(c);
        match->Step();
    }
    // The kill count is global and adds armour to later fairies, so a value left behind would
    // change the next test.
    void TearDown() override {
        match.reset();
        Cheats::Immunity = false;
        GameVars::ElapsedTimeSeconds = 0.0;
        GameVars::LootFairiesKilled = 0;
    }
    // Each call overwrites the fairy member, so a test that still needs an earlier body must keep
    // its own pointer. Gives null if the spawner could not lease one.
    Fairy* SpawnFairy() {
        fairy = scene->loot_fairy_spawner->SpawnLootFairy();
        if (!fairy) return nullptr;
        match->Step();
        return dynamic_cast<Fairy*>(fairy->CustomBehavior.get());
    }
    // The worked example: 600 s in, enemy level 5, chest price 5000, gold 20000, gem value 50.
    void WorkedState() {
        GameVars::ElapsedTimeSeconds = 600.0;
        scene->GetDirector()->CurrentLevel = 5;
        GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(5000);
        GameVars::GoldCount = LargeNumber::from_int(20000);
        GameVars::GemValue = LargeNumber::from_int(50);
        GameVars::BonusGemValue = LargeNumber();
        // The total is derived from the two gem values above and has to be recalculated after they
        // change.
        GameVars::CalculateTotalGemValue();
    }
    // Finds the gems among the scene's direct children, including those dropped earlier, so tests
    // compare with a count taken beforehand.
    std::vector<Gem*> Gems() const {
        std::vector<Gem*> out;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* g = dynamic_cast<Gem*>(child)) out.push_back(g);
        return out;
    }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    Creature* fairy = nullptr;
};

TEST_F(LootFairyTest, TheGoldFormulaFollowsItsTenStepsAndAPayoutIsEightEqualGems) {
    Fairy* b = SpawnFairy();
    ASSERT_NE(b, nullptr);
    WorkedState();
    // At full health the health factor is 1, so the cases show the rest of the formula alone.
    fairy->Health = fairy->MaxHealth;
    struct Case {
        std::int64_t damage;
        const char* gold;
    } cases[] = {{1000, "70840"}, {1, "1000"}, {0, "0"}, {-5, "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(b->CalculateTotalGoldValueFromDamage(LargeNumber::from_int(c.damage)).to_string(), c.gold) << c.damage;
    // Half health doubles nothing but the health factor, twice: 1.5 x 1.5.
    fairy->Health = fairy->MaxHealth / 2.0;
    // 70840 x 2.25 = 159390.
    EXPECT_EQ(b->CalculateTotalGoldValueFromDamage(LargeNumber::from_int(1000)).to_string(), "159390");
    fairy->Health = fairy->MaxHealth;

    const std::size_t gemsBefore = Gems().size();
    b->DamageBuffer = LargeNumber::from_int(1000);
    b->SpawnGems();
    std::vector<Gem*> gems = Gems();
    // The payout is split evenly: 70840 / 8 = 8855 for each gem.
    ASSERT_EQ(gems.size(), gemsBefore + 8);
    int of8855 = 0;
    for (Gem* g : gems) of8855 += g->Value.Get().to_string() == "8855";
    EXPECT_EQ(of8855, 8);
    EXPECT_EQ(b->TotalGoldGenerated.to_string(), "70840");
    // Emptied by the payout, so the same hits cannot be paid twice.
    EXPECT_TRUE(b->DamageBuffer.is_zero());

    GameVars::GoldCount = Global::GoldMaxValue();
    EXPECT_EQ(b->CalculateTotalGoldValueFromDamage(LargeNumber::from_int(1000)).to_string(), "0");
    b->DamageBuffer = LargeNumber::from_int(1000);
    b->SpawnGems();
    EXPECT_TRUE(b->DamageBuffer.is_zero()) << "hits at the gold cap are forgotten";
    EXPECT_EQ(Gems().size(), gems.size());
}

TEST_F(LootFairyTest, HitsFillTheBufferWhichPaysOutEveryQuarterSecond) {
    Fairy* b = SpawnFairy();
    ASSERT_NE(b, nullptr);
    const std::size_t gemsBefore = Gems().size();
    fairy->InflictDamage(4000.0);
    // The hit itself only fills the buffer; no frame has run yet to pay it out.
    EXPECT_TRUE(b->DamageBuffer.is_greater_than(LargeNumber::zero()));
    match->RunFor(0.3);
    EXPECT_TRUE(b->DamageBuffer.is_zero());
    EXPECT_EQ(Gems().size(), gemsBefore + 8);
}

TEST_F(LootFairyTest, TheSpawnerRollsFromFourSixtyTwoAndAHalfSecondsCountsUpAndWaitsNineHundredAfterASpawn) {
    LootFairySpawner& spawner = *scene->loot_fairy_spawner;
    // The run's start may already have moved these three fields, so the schedule is set back to
    // its beginning.
    spawner.ChanceToSpawn = LootFairySpawner::BaseChanceToSpawn;
    spawner.CheckTimer = 0.0;
    spawner.SpawnCooldownTimer = 0.0;
    // A fixed seed, with which the first two rolls, at 1 % and 1.1 %, both miss.
    Rand::Init(7, 0);
    const auto advanceTo = [&spawner](double until) {
        // Only the spawner and the clock advance, and no match frame runs. Half-second steps hit
        // the roll times exactly, and the small tolerance keeps rounding from adding a step.
        while (GameVars::ElapsedTimeSeconds < until - 1e-9) {
            spawner.Advance(0.5);
            GameVars::ElapsedTimeSeconds += 0.5;
        }
    };
    GameVars::ElapsedTimeSeconds = 0.0;
    advanceTo(420.0);
    EXPECT_EQ(spawner.CheckTimer, 0.0) << "banned for the first 420 s";
    // The check timer starts at 420 s and rolls every 42.5 s, so the first roll comes at 462.5 s
    // and the next ones at 505, 547.5 and 590 s. Each miss adds 0.001 to the chance.
    advanceTo(462.0);
    EXPECT_DOUBLE_EQ(spawner.ChanceToSpawn, 0.01);
    advanceTo(462.5);
    EXPECT_DOUBLE_EQ(spawner.ChanceToSpawn, 0.011) << "the first roll missed";
    advanceTo(505.0);
    EXPECT_DOUBLE_EQ(spawner.ChanceToSpawn, 0.012);

    // A refused lease: a warning, the chance back at 1 %, no cooldown.
    LogCapture log;
    // A chance of 1 makes the next roll certain to succeed.
    spawner.ChanceToSpawn = 1.0;
    CreaturePool* pool = scene->creature_pool;
    // Without a pool the spawner can lease nothing. The pool is put back before any assertion, so
    // a failure cannot leave the scene without it.
    scene->creature_pool = nullptr;
    advanceTo(547.5);
    scene->creature_pool = pool;
    EXPECT_EQ(log.Count("Couldn't spawn loot fairy - no creatures available!"), 1);
    EXPECT_DOUBLE_EQ(spawner.ChanceToSpawn, 0.01);
    EXPECT_EQ(spawner.SpawnCooldownTimer, 0.0);

    // Cleared first, so that the flag found set below must come from this spawn.
    Global::Seen().SetLootFairySeen(false);
    spawner.ChanceToSpawn = 1.0;
    advanceTo(590.0);
    EXPECT_TRUE(scene->IsSpecificCreatureOnMap("loot_fairy"));
    EXPECT_TRUE(Global::Seen().GetLootFairySeen());
    EXPECT_DOUBLE_EQ(spawner.SpawnCooldownTimer, 900.0);
    spawner.ChanceToSpawn = 1.0;
    // Ends half a second before the 900 s cooldown does.
    advanceTo(590.0 + 899.5);
    EXPECT_DOUBLE_EQ(spawner.ChanceToSpawn, 1.0) << "no roll during the cooldown";
    EXPECT_EQ(spawner.CheckTimer, 0.0);
}

TEST_F(LootFairyTest, EachPlayerKillOfTheRunAddsFiveHundredthsOfArmourToTheNextFairy) {
    GameVars::LootFairiesKilled = 0;
    Fairy* first = SpawnFairy();
    ASSERT_NE(first, nullptr);
    // The armour of a fairy with no kills behind it, used as the reference for the next one.
    const double base = fairy->GetArmor();
    EXPECT_LE(fairy->MoveSpeed, Fairy::MaxMovementSpeed);
    EXPECT_FALSE(fairy->Attacks);
    scene->EmergencyCreatureRemove(fairy);
    match->Step();
    GameVars::LootFairiesKilled = 4;
    ASSERT_NE(SpawnFairy(), nullptr);
    // 4 kills x 0.05 = 0.2. The fairy member now points to the second fairy.
    EXPECT_NEAR(fairy->GetArmor(), base + 0.2, 1e-9);
}

TEST_F(LootFairyTest, AnUnhinderedFairyLeavesAfterThreeMinutesWithoutRewardAndAStunnedOneDoesNotAge) {
    Fairy* b = SpawnFairy();
    ASSERT_NE(b, nullptr);
    match->RunFor(10.0);
    const double aged = b->LeavingTimer;
    EXPECT_NEAR(aged, 10.0, 0.1);
    ASSERT_TRUE(fairy->ApplyStun(3.0));
    match->RunFor(2.0);
    EXPECT_NEAR(b->LeavingTimer, aged, 1e-9) << "a stunned fairy neither moves nor ages";

    // The last second of the stun and two more of free flight, so the fairy is moving again.
    match->RunFor(3.0);
    // Three frames short of the limit; the six frames that follow carry it across without
    // simulating the full three minutes.
    b->LeavingTimer = Fairy::MaxTimeSeconds - 0.05;
    match->Step(6);
    EXPECT_EQ(b->FairyState, FS::Leaving);
    LogCapture log;
    // One value for each possible reward, compared as they were before and after the fairy has
    // left.
    const std::string chests = GameVars::ChestsOpened.to_string();
    const std::string bonus = GameVars::BonusGemValue.to_string();
    const std::size_t relicChests = scene->relic_chests.size();
    Creature* leaving = fairy;
    match->SetSpeed(10.0);
    // The frame limit only keeps a fairy that never leaves from hanging the test.
    for (int i = 0; i < 600 * 60 && leaving->IsAlive(); ++i) match->Step();
    EXPECT_FALSE(leaving->IsAlive());
    EXPECT_EQ(log.Count("Loot Fairy expired. Generated a total of"), 1);
    EXPECT_EQ(GameVars::LootFairiesKilled, 0);
    EXPECT_EQ(GameVars::ChestsOpened.to_string(), chests);
    EXPECT_EQ(GameVars::BonusGemValue.to_string(), bonus);
    EXPECT_EQ(scene->relic_chests.size(), relicChests);
}

TEST_F(LootFairyTest, ThePlayersKillDrawsOneOfThreeRewardsFromTheRunsGenerator) {
    // The draws a seed gives: the reward (0..3), then, for 0, the rarity's one in four.
    const auto firstSeed = [](auto wanted) {
        for (std::uint64_t seed = 1; seed < 5000; ++seed) {
            Rand::Init(seed, 0);
            // These draws must stay in the order in which OnKilled makes them, or the seeds found
            // would lead to other rewards. Of the four results, 2 and 3 both mean gem value, so
            // that reward is twice as likely as the half price.
            const std::int64_t reward = Rand::IntRange(0, 3);
            const bool rare = Rand::Chance1In4();
            if (wanted(reward, rare)) return seed;
        }
        // The search starts at 1, so 0 is free to mean that no seed was found; the loop below
        // checks for it.
        return std::uint64_t{0};
    };
    struct Case {
        const char* name;
        std::uint64_t seed;
    } cases[] = {{"chest rare", firstSeed([](std::int64_t r, bool rare) { return r == 0 && rare; })},
                 {"chest uncommon", firstSeed([](std::int64_t r, bool rare) { return r == 0 && !rare; })},
                 {"half price", firstSeed([](std::int64_t r, bool) { return r == 1; })},
                 {"gem value", firstSeed([](std::int64_t r, bool) { return r >= 2; })}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.seed, 0u);
        Fairy* b = SpawnFairy();
        ASSERT_NE(b, nullptr);
        GameVars::ChestsOpened = LargeNumber::from_int(40);
        GameVars::GemValue = LargeNumber::from_int(100);
        GameVars::BonusGemValue = LargeNumber::from_int(20);
        GameVars::CalculateTotalGemValue();
        const std::size_t chests = scene->relic_chests.size();
        const std::int64_t halved = scene->damage_numbers->Count(DamageNumbers::Kind::ChestPriceHalved);
        const std::int64_t killed = GameVars::LootFairiesKilled;
        // Seeded right before the kill, because anything drawn in between, such as by the spawn,
        // would shift the sequence.
        Rand::Init(c.seed, 0);
        // Called directly, so the body stays in the world and is removed by hand at the end of the
        // case.
        b->OnKilled();
        EXPECT_EQ(GameVars::LootFairiesKilled, killed + 1);
        const std::string name = c.name;
        if (name.starts_with("chest")) {
            ASSERT_EQ(scene->relic_chests.size(), chests + 1);
            EXPECT_EQ(scene->relic_chests.back()->Rarity, name == "chest rare" ? RelicRarity::Rare : RelicRarity::Uncommon);
        } else if (name == "half price") {
            EXPECT_EQ(GameVars::ChestsOpened.to_string(), "20");
            // Halving the opened chests from 40 to 20 lowers the price only once it is worked out
            // again from the new count.
            EXPECT_EQ(GameVars::GoldRequiredToOpenChest.to_string(), GameVars::CalculateGoldRequiredToOpenChest().to_string());
            EXPECT_EQ(scene->damage_numbers->Count(DamageNumbers::Kind::ChestPriceHalved), halved + 1);
        } else {
            EXPECT_EQ(GameVars::BonusGemValue.to_string(), "1220") << "20 + (100 + 20) x 10";
        }
        scene->EmergencyCreatureRemove(fairy);
        match->Step();
    }
}

TEST_F(LootFairyTest, BothBlocksRoundTripALoadedFairyFliesOnTowardItsTargetAndBadValuesAreRefused) {
    Fairy* b = SpawnFairy();
    ASSERT_NE(b, nullptr);
    match->RunFor(1.0);
    ASSERT_EQ(b->FairyState, FS::Moving);
    // Thirty digits, more than a 64-bit integer can hold, so the block must keep the number in
    // full.
    b->DamageBuffer = LargeNumber::from_string("123456789012345678901234567890");
    b->TotalGoldGenerated = LargeNumber::from_int(4242);
    Engine::BinaryWriter out;
    b->SaveState(out);

    Creature* other = match->Spawn("loot_fairy", CreatureType::Weak, scene->objective->GetGlobalPosition() + Engine::Vector2{300, 200});
    ASSERT_NE(other, nullptr);
    match->Step();
    auto* copy = dynamic_cast<Fairy*>(other->CustomBehavior.get());
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(copy->LoadState(in), Engine::ErrorCode::Ok);
    EXPECT_TRUE(in.IsEof());
    Engine::BinaryWriter again;
    copy->SaveState(again);
    // The leg restarts where the loaded fairy stands: all but the start point match.
    std::vector<std::uint8_t> a = out.GetBuffer(), c = again.GetBuffer();
    ASSERT_EQ(a.size(), c.size());
    // Bytes 2 to 9 hold the start point, the one part that is meant to differ, and are blanked in
    // both copies.
    std::fill(a.begin() + 2, a.begin() + 10, 0);
    std::fill(c.begin() + 2, c.begin() + 10, 0);
    EXPECT_EQ(a, c);
    EXPECT_EQ(copy->LegStart, other->GetGlobalPosition());
    EXPECT_EQ(copy->LegTarget, b->LegTarget);
    const float before = other->GetGlobalPosition().DistanceTo(b->LegTarget);
    match->RunFor(1.0);
    // Measured against the first fairy's target, which the loaded one has to fly toward.
    EXPECT_LT(other->GetGlobalPosition().DistanceTo(b->LegTarget), before);

    // Byte 0 holds the state and byte 1 the target corner. A state of 3 is out of range, and so
    // are corners 4 and 254.
    struct Bad {
        std::size_t at;
        std::uint8_t value;
    } bad[] = {{0, 3}, {1, 4}, {1, 254}};
    for (const Bad& x : bad) {
        std::vector<std::uint8_t> bytes = out.GetBuffer();
        bytes[x.at] = x.value;
        Fairy loose;
        Engine::BinaryReader r(bytes);
        EXPECT_EQ(loose.LoadState(r), Engine::ErrorCode::InvalidData) << x.at << " = " << int(x.value);
    }
    std::vector<std::uint8_t> corner = out.GetBuffer();
    // The one value outside the corners that is accepted: it is read as -1, for no target corner.
    corner[1] = 255;
    Fairy none;
    Engine::BinaryReader r255(corner);
    EXPECT_EQ(none.LoadState(r255), Engine::ErrorCode::Ok);
    EXPECT_EQ(none.TargetCornerIdx, -1);
    // A digit string that does not parse.
    std::vector<std::uint8_t> text = out.GetBuffer();
    // Replaces one character inside a saved number with a letter.
    text[26 + 4] = 'x';
    Fairy garbled;
    Engine::BinaryReader rt(text);
    EXPECT_EQ(garbled.LoadState(rt), Engine::ErrorCode::InvalidData);
}

TEST_F(LootFairyTest, ASlowWhileMovingRestartsTheLegFromWhereTheFairyIsWithALongerDuration) {
    Fairy* b = SpawnFairy();
    ASSERT_NE(b, nullptr);
    match->RunFor(0.5);
    ASSERT_EQ(b->FairyState, FS::Moving);
    const Engine::Vector2 target = b->LegTarget;
    // The time still to fly, taken before the slow because the slow restarts the leg's timer.
    const double left = b->LegDuration - b->LegTimer;
    fairy->ApplySlow(0.5, 5.0);
    // No frame has run since ApplySlow, so the leg is restarted within that call.
    EXPECT_EQ(b->LegStart, fairy->GetGlobalPosition());
    EXPECT_EQ(b->LegTarget, target);
    EXPECT_EQ(b->LegTimer, 0.0);
    // With 4 s left, half the speed would give a new leg of 8 s; 5 % of the remaining time is
    // allowed as error.
    EXPECT_NEAR(b->LegDuration, left * 2.0, left * 0.05) << "half the speed, twice the time";
}

} // namespace
