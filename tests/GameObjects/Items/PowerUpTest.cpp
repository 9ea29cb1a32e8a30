// Power-ups: the kinds' effects and how copies stack, durations with the run's bonuses, the
// drop roll and its cooldown and opening ban, the random pick, the pick-up flight, air support,
// life regeneration, and an active power-up carried through a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUpAirSupportExplosion.h"
#include "GameObjects/Items/PowerUpDb.h"
#include "GameObjects/Items/PowerUpSpawner.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/GameSave/GameSaveFileSerializer.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Loader.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Global/Sounds.h"
#include "Global/UnlockableNotification.h"
#include "Global/Upgrades/Custom/PowerUpFrequencyUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Game/PowerUpBar.h"
#include "Util/Effects/DamageReport.h"
#include "Util/Effects/DamageReportManager.h"
#include "Util/GameTimer.h"

namespace {
// One frame at the 60 fps the matches are set to, so 300 steps make 5 s.
constexpr double Step = 1.0 / 60.0;

// EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
// After a failure the caller still receives the null pointer.
std::unique_ptr<PowerUp> Make(const std::string& key) {
    std::unique_ptr<PowerUp> power_up = PowerUps::CreatePowerUp(key);
    EXPECT_NE(power_up, nullptr) << key;
    return power_up;
}
// One to activate and expire: outside any tree an expired power-up frees itself at once.
PowerUp* MakeLoose(const std::string& key) { return Make(key).release(); }

// The kinds alone, without a match. Their bonus fields are statics that outlive a test, so they
// are cleared on both sides of each one.
class PowerUpKinds : public ::testing::Test {
protected:
    void SetUp() override {
        PowerUps::Reset();
        GameVars::PowerUpBonusDuration = 0.0;
        GameVars::PowerUpBonusPercentDuration = 0.0;
    }
    void TearDown() override {
        PowerUps::Reset();
        GameVars::PowerUpBonusPercentDuration = 0.0;
    }
};

// A started run on a quiet field (no director), the objective open to damage and healing.
class PowerUpMatch : public ::testing::Test {
protected:
    void SetUp() override {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        // A fixed frame rate turns frame counts into known times: 15 steps are a quarter of a
        // second.
        match->SetFps(60.0);
        scene = match->Scene();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use these
        // three pointers without checking them again.
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->power_up_spawner, nullptr);
        ASSERT_NE(scene->power_up_bar, nullptr);
    }
    Engine::Vector2 EnginePosition() const { return scene->GetTrain()->Head()->GetGlobalPosition(); }
    // The power-up of that kind collected: in the bar, active, as a flight's end leaves it.
    PowerUp* Collect(const std::string& key) {
        // Dropped far off the field, then activated directly: the pick-up and the flight are left
        // out. The result is null if the power-up could not be made.
        PowerUp* power_up = scene->CreatePowerUpOnMap(key, {-5000.0f, -5000.0f});
        if (power_up) power_up->Activate();
        return power_up;
    }
    int SoundCount(const std::string& path) const {
        int n = 0;
        // The comparison adds 1 for each entry with that path, so a sound played twice counts
        // twice.
        for (const std::string& s : match->Sounds()) n += s == path;
        return n;
    }

    // The harness owns the world and scene only points into it. Once ContinueRun has built another
    // scene, a test must ask Scene() again instead of using this pointer.
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
};
} // namespace

// ---------------------------------------------------------------------------------------
// The table and the bonus fields

TEST(PowerUpsMath, DiminishingReturnsForZeroToFiveCopies) {
    // Each copy adds half of what is still missing to 1: 0.5, then 0.5 + 0.25 = 0.75, and so on.
    // Five copies would give 0.96875, which the cap holds at 0.95.
    const double expected[] = {0.0, 0.5, 0.75, 0.875, 0.9375, 0.95};
    for (int stacks = 0; stacks <= 5; ++stacks)
        EXPECT_DOUBLE_EQ(PowerUps::CalculateDiminishingReturns(stacks, 0.5, 0.95), expected[stacks]) << stacks;
    // A negative count is treated like zero copies.
    EXPECT_EQ(PowerUps::CalculateDiminishingReturns(-1, 0.5, 0.95), 0.0);
    EXPECT_DOUBLE_EQ(PowerUps::CalculateDiminishingReturns(3, 0.5), 0.875) << "no cap by default";
}

TEST_F(PowerUpKinds, EachKindHasItsDurationAndChangesOnlyItsFieldsUntilItExpires) {
    struct Row {
        std::string key;
        double duration;
        // The fields it changes while active (all others stay 0).
        std::map<std::string, double> active;
    };
    // The order matters: the loop below compares row i with entry i of the table. The two empty
    // rows are kinds that change none of these fields while active.
    const std::vector<Row> rows = {
        {"double_damage", 60.0, {{"damage", 1.0}}},
        {"double_gem_value", 60.0, {{"gem", 1.0}}},
        {"creature_slow", 45.0, {{"slow", 0.5}}},
        {"life_regen", 45.0, {}},
        {"air_support", 45.0, {}},
        {"train_strength", 45.0, {{"strength", 1.0}}},
        {"crit_damage", 45.0, {{"crit_damage", 1.0}, {"crit_chance", 0.25}}},
    };
    // A function rather than one stored map, because the values are copied out of the statics and
    // have to be read afresh after each activation and expiry.
    const auto fields = [] {
        return std::map<std::string, double>{{"damage", PowerUps::CarriageDamageBonusPercent},
                                             {"gem", PowerUps::GemValueBonusPercent},
                                             {"slow", PowerUps::EnemyMovementSpeedPenaltyPercent},
                                             {"speed", PowerUps::TrainSpeedBonusPercent},
                                             {"strength", PowerUps::TrainStrengthBonusPercent},
                                             {"crit_damage", PowerUps::CarriageCritDamageBonusPercent},
                                             {"crit_chance", PowerUps::BonusCritChance}};
    };
    // Fatal, since the loop indexes Kinds() by the number of rows.
    ASSERT_EQ(PowerUpDb::Kinds().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(*PowerUpDb::Kinds()[i].Key, row.key) << "table order";
        PowerUp* power_up = MakeLoose(row.key);
        ASSERT_NE(power_up, nullptr);
        EXPECT_EQ(power_up->Duration, row.duration) << row.key;
        EXPECT_EQ(power_up->TexturePath, "Resources/Sprites/PowerUps/" + row.key + ".png");
        power_up->Activate(false);
        ASSERT_TRUE(power_up->IsActivated);
        // The whole set is compared, not just the row's own entries, so a kind that also touched
        // another field would be caught.
        for (const auto& [name, value] : fields()) {
            const auto it = row.active.find(name);
            EXPECT_DOUBLE_EQ(value, it == row.active.end() ? 0.0 : it->second) << row.key << ": " << name;
        }
        int expired = 0;
        // Connected before Deactivate, because the power-up frees itself there. After that call
        // only the local counter and the statics may be read, not the pointer.
        power_up->Expired.Connect([&](PowerUp*) { ++expired; });
        power_up->Deactivate();
        EXPECT_EQ(expired, 1) << row.key;
        for (const auto& [name, value] : fields()) EXPECT_DOUBLE_EQ(value, 0.0) << row.key << " expired: " << name;
    }
}

TEST_F(PowerUpKinds, CopiesStackAndExpireOneByOne) {
    PowerUp *slow1 = MakeLoose("creature_slow"), *slow2 = MakeLoose("creature_slow");
    PowerUp *crit1 = MakeLoose("crit_damage"), *crit2 = MakeLoose("crit_damage");
    PowerUp* gems = MakeLoose("double_gem_value");
    slow1->Activate(false);
    slow2->Activate(false);
    // Slows share the diminishing rule: 0.5 for one copy, 0.5 + 0.25 = 0.75 for two. When one ends
    // the value goes back to 0.5, not to 0.25, so it has to follow from the number of copies left.
    EXPECT_DOUBLE_EQ(PowerUps::EnemyMovementSpeedPenaltyPercent, 0.75);
    slow1->Deactivate();
    EXPECT_DOUBLE_EQ(PowerUps::EnemyMovementSpeedPenaltyPercent, 0.5);
    slow2->Deactivate();
    EXPECT_EQ(PowerUps::EnemyMovementSpeedPenaltyPercent, 0.0);
    EXPECT_EQ(PowerUps::ActiveCreatureSlowCount, 0);

    crit1->Activate(false);
    crit2->Activate(false);
    // Critical hits add up plainly instead: 2 x 1.0 for the damage and 2 x 0.25 for the chance.
    EXPECT_DOUBLE_EQ(PowerUps::CarriageCritDamageBonusPercent, 2.0);
    EXPECT_DOUBLE_EQ(PowerUps::BonusCritChance, 0.5);
    // The newer copy ends first here, while the older slow ended first above; the order of expiry
    // must not matter.
    crit2->Deactivate();
    EXPECT_DOUBLE_EQ(PowerUps::BonusCritChance, 0.25);
    crit1->Deactivate();
    EXPECT_EQ(PowerUps::BonusCritChance, 0.0);

    // The cached total gem value follows at once.
    GameVars::GemValue = LargeNumber::from_int(40);
    // With no flat bonus the calculation below puts exactly 40 into the cache, the starting point
    // for the two checks.
    GameVars::BonusGemValue = LargeNumber::from_int(0);
    (void)GameVars::CalculateTotalGemValue();
    // Nothing here recalculates the total, so activating must refresh the cache itself: 40 x (1 +
    // 1.0) = 80. Expiring has to do the same on the way back to 40.
    gems->Activate(false);
    EXPECT_EQ(GameVars::GetCachedTotalGemValue(), LargeNumber::from_int(80));
    gems->Deactivate();
    EXPECT_EQ(GameVars::GetCachedTotalGemValue(), LargeNumber::from_int(40));
}

TEST_F(PowerUpKinds, DurationBonusesAddSecondsThenTheirPercentage) {
    // The bonuses are worked into Duration when the power-up is made, so they must be set before
    // Make: 45 x 1.5 = 67.5 and 60 x 1.5 = 90.
    GameVars::PowerUpBonusPercentDuration = 0.5;
    EXPECT_DOUBLE_EQ(Make("creature_slow")->Duration, 67.5);
    EXPECT_DOUBLE_EQ(Make("double_damage")->Duration, 90.0);
    GameVars::PowerUpBonusDuration = 10.0;
    // The order of the two bonuses shows in the result: taking the percentage first would give 45
    // x 1.5 + 10 = 77.5.
    EXPECT_DOUBLE_EQ(Make("life_regen")->Duration, 82.5) << "(45 + 10) x 1.5";
    GameVars::PowerUpBonusDuration = 0.0;
    PowerUp plain;
    PowerUpRecord record;
    record.Key = "creature_slow";
    // The 50 percent bonus is still set at this point, so a Duration of 45 rather than 67.5 shows
    // that the flag was obeyed.
    record.ApplyBonuses = false;
    plain.LoadData(record);
    EXPECT_EQ(plain.Duration, 45.0) << "the kind's duration, without bonuses";
    EXPECT_TRUE(static_cast<bool>(plain.OnActivated)) << "hooks the record lacks come from the kind";
}

TEST_F(PowerUpKinds, AMissingKeyOrAnUnknownKindIsLoggedAndMakesNothing) {
    LogCapture log;
    EXPECT_EQ(PowerUps::CreatePowerUp("nope"), nullptr);
    EXPECT_EQ(log.Count("CreatePowerUp failed: invalid key 'nope'"), 1);
    PowerUp power_up;
    PowerUpRecord record;
    // The record carries a duration and a hook but no key. The refusal must come before either is
    // taken over, hence the checks for the default duration and an empty OnKill.
    record.Duration = 12.0;
    record.OnKill = [](PowerUp&, Creature&) {};
    power_up.LoadData(record);
    // The message lists just the fields that were set, and a hook is shown as a placeholder since
    // it has no printable value.
    EXPECT_EQ(log.Count("LoadData Error: 'Key' must be defined in power-up! Data: {\"Duration\": 12.0, \"OnKill\": <hook>}"), 1);
    EXPECT_EQ(power_up.Duration, PowerUp::DefaultDuration);
    EXPECT_FALSE(static_cast<bool>(power_up.OnKill));
}

TEST_F(PowerUpKinds, NamesAndDescriptionsAreTranslated) {
    auto power_up = Make("creature_slow");
    EXPECT_EQ(power_up->DisplayName(), "Creature Slow");
    EXPECT_FALSE(power_up->Description().empty());
    PowerUp unnamed("made_up");
    EXPECT_EQ(unnamed.Description(), "") << "no translation: no description";
}

// Counts picks by key, first with two kinds locked and then with all seven open, and compares each
// count with an even share.
TEST(PowerUpsPick, OverManySeededPicksTheKindsAreUniformOverTheUnlockedOnes) {
    MatchHarness match; // a fresh profile: the two level-locked kinds are locked
    const auto count = [](int picks) {
        std::map<std::string, int> seen;
        // A fixed seed and state make the sequence of picks the same on every run, so the
        // tolerance bands can't fail by chance now and then.
        Rand::Restore(77, 0);
        for (int i = 0; i < picks; ++i)
            if (auto power_up = PowerUps::CreateRandomPowerUp()) ++seen[power_up->Key];
        return seen;
    };
    ASSERT_FALSE(Global::Meta().IsUnlocked(UnlockableType::PowerUp, "double_damage"));
    ASSERT_FALSE(Global::Meta().IsUnlocked(UnlockableType::PowerUp, "double_gem_value"));
    const int picks = 100000;
    std::map<std::string, int> five = count(picks);
    // A key enters the map only when it is picked, so five entries mean that each open kind came
    // up at least once.
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five.count("double_damage") + five.count("double_gem_value"), 0u);
    // Each of the five near 20,000 (a 5-sigma band of a fair draw is about +-630).
    for (const auto& [key, n] : five) EXPECT_NEAR(n, picks / 5, 630) << key;

    ASSERT_TRUE(Global::Meta().Unlock(UnlockableNotification::FromPowerUp("double_damage", 7), true));
    ASSERT_TRUE(Global::Meta().Unlock(UnlockableNotification::FromPowerUp("double_gem_value", 5), true));
    std::map<std::string, int> seven = count(70000);
    ASSERT_EQ(seven.size(), 7u);
    // 70,000 picks over seven kinds give 10,000 each. One sigma is the root of 70,000 x 1/7 x 6/7,
    // about 93, so 480 lies just above five of them.
    for (const auto& [key, n] : seven) EXPECT_NEAR(n, 10000, 480) << key;
}

// ---------------------------------------------------------------------------------------
// The spawner

TEST_F(PowerUpMatch, OffCooldownEachKindOfKillRollsTheChanceTimesItsFactor) {
    PowerUpSpawner& spawner = *scene->power_up_spawner;
    EXPECT_DOUBLE_EQ(spawner.Chance, 0.001);
    // A large chance so the roll can be checked draw by draw: the next draw is read ahead.
    spawner.Chance = 0.2;
    struct Row {
        CreatureType type;
        CreatureSpawnType spawn;
        // What Chance is multiplied by for this kill: with 0.2, an Alt spawn drops at 0.3 and a
        // boss at 0.8.
        double factor;
    };
    const Row rows[] = {{CreatureType::Weak, CreatureSpawnType::Default, 1.0},
                        {CreatureType::Weak, CreatureSpawnType::Alt, 1.5},
                        {CreatureType::Strong, CreatureSpawnType::Default, 2.0},
                        {CreatureType::Boss, CreatureSpawnType::Default, 4.0},
                        {CreatureType::Special, CreatureSpawnType::Default, 4.0}};
    Creature victim;
    for (const Row& row : rows) {
        victim.Type = row.type;
        victim.SpawnType = row.spawn;
        int drops = 0;
        for (int i = 0; i < 200; ++i) {
            // Called by hand to end the cooldown left by the previous drop, or the opening ban on
            // the first pass; otherwise the kill would not be rolled at all.
            spawner._OnCooldownTimeout();
            // The generator is put back after the peek, so TrySpawnPowerUp draws the same number
            // again. This holds only while the roll is the first draw it makes; a draw added ahead
            // of it would break the comparison.
            const std::uint64_t seed = Rand::GetSeed(), state = Rand::GetState();
            const double draw = Rand::Float();
            Rand::Restore(seed, state);
            const bool dropped = spawner.TrySpawnPowerUp(victim) != nullptr;
            // The bound is inclusive: a draw equal to the chance still drops.
            ASSERT_EQ(dropped, draw <= 0.2 * row.factor) << "factor " << row.factor << ", draw " << draw;
            drops += dropped;
        }
        // Without at least one drop the comparison above would have been tested on misses alone.
        EXPECT_GT(drops, 0);
        EXPECT_TRUE(spawner.IsOnCooldown() || drops < 200);
    }
    // On cooldown nothing drops and nothing is drawn.
    spawner.Chance = 1.0;
    spawner._OnCooldownTimeout();
    ASSERT_NE(spawner.TrySpawnPowerUp(victim), nullptr);
    // The state is taken after the drop, which makes draws of its own. If it is the same after the
    // next kill, a kill during the cooldown does not shift the random sequence for the rest of the
    // run.
    const std::uint64_t state = Rand::GetState();
    EXPECT_EQ(spawner.TrySpawnPowerUp(victim), nullptr);
    EXPECT_EQ(Rand::GetState(), state);
}

TEST_F(PowerUpMatch, TheCooldownFollowsTheFrequencyUpgradeAndIsLogged) {
    PowerUpSpawner& spawner = *scene->power_up_spawner;
    EXPECT_EQ(PowerUpSpawner::CooldownSeconds, 90.0);
    LogCapture log;
    Log::LogLevel = Log::Level::Debug;
    for (int level = 0; level < 40; ++level) ASSERT_TRUE(Upgrades::PowerUpFrequency().IncreaseLevel());
    Upgrades::PowerUpFrequency().ApplyUpgrade();
    match->Step(); // Upgraded comes at the end of the frame
    EXPECT_EQ(PowerUpSpawner::CooldownSeconds, 30.0);
    // The upgrade works on two things at once: it shortens the cooldown from 90 s to 30 s and
    // raises the base chance of 0.001 by its percentage.
    EXPECT_DOUBLE_EQ(spawner.Chance, 0.001 * (1.0 + GameVars::PowerUpBonusSpawnFrequency));
    EXPECT_GT(GameVars::PowerUpBonusSpawnFrequency, 0.0);
    // The text is built from the current chance, rounded to four places like the log line. At
    // least one match is asked for, as the line may be logged more than once.
    EXPECT_GE(log.Count(fmt::format("Power up chance/cooldown: {:.4f} / 30.00", spawner.Chance)), 1);
    // A drop puts the spawner on a cooldown of 30 s of game time.
    spawner._OnCooldownTimeout();
    spawner.Chance = 1.0;
    Creature victim;
    ASSERT_NE(spawner.TrySpawnPowerUp(victim), nullptr);
    // 29.9 s and then 0.2 s more put the two checks on either side of 30 s, each 0.1 s or six
    // frames away, so rounding in the timer doesn't matter.
    match->RunFor(29.9);
    EXPECT_TRUE(spawner.IsOnCooldown());
    match->RunFor(0.2);
    EXPECT_FALSE(spawner.IsOnCooldown());
    // The upgrade's level is global and would otherwise carry over into later tests.
    Upgrades::PowerUpFrequency().Reset();
}

// Builds its own match instead of using the fixture, because it needs a normal run from the time
// before the first chest.
TEST(PowerUpSpawnerBan, NothingDropsUntilNinetySecondsAfterTheRunsClockStarts) {
    MatchHarness match;
    match.StartRun();
    match.SetFps(60.0);
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    PowerUpSpawner& spawner = *scene->power_up_spawner;
    // With a chance of 1 and a boss's factor the roll can't miss, so a null result has to come
    // from the ban.
    spawner.Chance = 1.0;
    Creature boss;
    boss.Type = CreatureType::Boss;
    // Longer than the 90 s of the ban: had its clock started with the scene, the boss would drop
    // something here.
    match.RunFor(120.0); // the menu's and a new run's world before the first chest: banned throughout
    EXPECT_EQ(spawner.TrySpawnPowerUp(boss), nullptr);
    match.BuyFirstChest(); // GameStarted
    scene->FreeDirector();
    // The first wave's creatures off the field, so the objective stands.
    const std::vector<Creature*> early(scene->creatures.begin(), scene->creatures.end());
    // Goes through a copy of the list, since removing a creature may change the scene's own list
    // during the loop.
    for (Creature* c : early) scene->EmergencyCreatureRemove(c);
    // 89.5 s is just short of the ban's 90 s, and the 0.6 s that follow bring it to 90.1 s.
    match.RunFor(89.5);
    EXPECT_EQ(spawner.TrySpawnPowerUp(boss), nullptr);
    match.RunFor(0.6);
    EXPECT_NE(spawner.TrySpawnPowerUp(boss), nullptr);
}

// ---------------------------------------------------------------------------------------
// On the field: pick-up, flight, activation

TEST_F(PowerUpMatch, APowerUpPickedUpFarFromTheTrainActivatesAfterFiveSecondsOfFlight) {
    // So far away that the flight can't reach the train in time; it has to be the time limit that
    // activates the power-up.
    const Engine::Vector2 far = EnginePosition() + Engine::Vector2{30000.0f, 30000.0f};
    PowerUp* power_up = scene->CreatePowerUpOnMap("creature_slow", far);
    ASSERT_NE(power_up, nullptr);
    EXPECT_TRUE(power_up->IsPulsing());
    EXPECT_EQ(SoundCount(Sounds::PowerUpDrop), 1);
    power_up->CheckPickUp();
    EXPECT_FALSE(power_up->IsPickedUp()) << "far from the engine and its stretch of track";
    power_up->PickUp();
    // Advanced by hand to hit the exact frame: 299 steps are about 4.98 s, and the 300th below
    // completes the 5 s.
    for (int i = 0; i < 299; ++i) power_up->Advance(Step);
    EXPECT_FALSE(power_up->IsActivated);
    EXPECT_NE(power_up->GetGlobalPosition(), far) << "it flies";
    EXPECT_EQ(power_up->GetTrail().size(), PowerUp::PositionHistoryLength + 1);
    power_up->Advance(Step);
    EXPECT_TRUE(power_up->IsActivated);
    EXPECT_NEAR(power_up->GetFlightTime(), 5.0, 1e-9);
    // Activation moves the same object from the scene's list to the bar's. It lives on there with
    // its sprite hidden, which is why the pointer is still good.
    EXPECT_TRUE(scene->power_ups.empty());
    ASSERT_EQ(scene->power_up_bar->Active().size(), 1u);
    EXPECT_EQ(scene->power_up_bar->Active()[0], power_up);
    EXPECT_FALSE(power_up->GetSprite()->IsVisible());
    EXPECT_EQ(SoundCount(Sounds::PowerUpSFX), 1);
    EXPECT_DOUBLE_EQ(PowerUps::EnemyMovementSpeedPenaltyPercent, 0.5);
}

TEST_F(PowerUpMatch, NearTheEngineItIsPickedUpRisesAndActivatesWithin48Pixels) {
    // 250 pixels from the engine, within the pick-up radius of 300.
    PowerUp* power_up = scene->CreatePowerUpOnMap("train_strength", EnginePosition() + Engine::Vector2{250.0f, 0.0f});
    ASSERT_NE(power_up, nullptr);
    power_up->CheckPickUp();
    ASSERT_TRUE(power_up->IsPickedUp()) << "inside the 300 pixel radius";
    // A quarter of a second is enough to rise to the full height, where the shadow is one and a
    // half times its size.
    match->Step(15);
    EXPECT_FLOAT_EQ(static_cast<float>(power_up->GetHeight()), PowerUp::MaxHeight);
    EXPECT_FLOAT_EQ(power_up->GetShadow()->GetScale().x, 1.5f);
    // Five seconds also cover the time limit, so being activated does not prove arrival; the
    // flight time below 4 s does.
    match->RunFor(5.0);
    EXPECT_TRUE(power_up->IsActivated);
    EXPECT_LT(power_up->GetFlightTime(), 4.0) << "it reached the train before the time limit";
}

TEST_F(PowerUpMatch, AnActivePowerUpCountsGameTimeInTheBarAndExpires) {
    PowerUp* first = Collect("creature_slow");
    ASSERT_NE(first, nullptr);
    // Shortened after the activation, which works because the end is judged by the current
    // Duration and not by a time fixed at the start.
    first->Duration = 2.0;
    match->RunFor(1.0);
    PowerUp* second = Collect("creature_slow");
    ASSERT_NE(second, nullptr);
    second->Duration = 2.0;
    EXPECT_DOUBLE_EQ(PowerUps::EnemyMovementSpeedPenaltyPercent, 0.75);
    match->SetSpeed(2.0);
    // The first copy is now 1.0 + 1.05 = 2.05 s old and gone, the second 1.05 s. Another 1.0 s
    // brings that one to 2.05 s as well. The doubled speed must not change these sums.
    match->RunFor(1.05); // game seconds
    EXPECT_DOUBLE_EQ(PowerUps::EnemyMovementSpeedPenaltyPercent, 0.5);
    EXPECT_EQ(scene->power_up_bar->Active().size(), 1u);
    match->RunFor(1.0);
    EXPECT_EQ(PowerUps::EnemyMovementSpeedPenaltyPercent, 0.0);
    EXPECT_TRUE(scene->power_up_bar->Active().empty());
}

// ---------------------------------------------------------------------------------------
// Kinds that act in the match

TEST_F(PowerUpMatch, LifeRegenerationHealsOnKillsOnlyWhileActive) {
    InfinitePowerSource& objective = *scene->objective;
    objective.Health = 50.0;
    // Left on the map far from the train, so it stays uncollected until it is activated by hand
    // below.
    PowerUp* lying = scene->CreatePowerUpOnMap("life_regen", {-5000.0f, -5000.0f});
    ASSERT_NE(lying, nullptr);
    Creature* orc = match->Spawn("orc", CreatureType::Weak, {-700.0f, -300.0f});
    ASSERT_NE(orc, nullptr);
    orc->Kill();
    EXPECT_DOUBLE_EQ(objective.Health, 50.0) << "uncollected it heals nothing";
    lying->Activate();
    struct Row {
        CreatureType type;
        double heal;
    };
    // Relative to a weak kill, a strong one heals 4 times and a boss 25 times as much.
    for (const Row& row : {Row{CreatureType::Weak, 0.15}, Row{CreatureType::Strong, 0.6}, Row{CreatureType::Boss, 3.75}}) {
        Creature* c = match->Spawn("orc", row.type, {-700.0f, -300.0f});
        ASSERT_NE(c, nullptr);
        // Read again for each row, so the difference holds the heal of that one kill.
        const double before = objective.Health;
        c->Kill();
        EXPECT_NEAR(objective.Health - before, row.heal, 1e-9);
    }
    lying->Deactivate();
    match->Step();
    const double before = objective.Health;
    Creature* late = match->Spawn("orc", CreatureType::Weak, {-700.0f, -300.0f});
    ASSERT_NE(late, nullptr);
    late->Kill();
    EXPECT_EQ(objective.Health, before) << "expired";
}

// The blast's picture is loaded with the match's world, not by the first blast on a full field.
TEST(PowerUpAirSupportArt, TheBlastsPictureIsReadyOnceTheMatchStarts) {
    // The resource cache outlives a single match, so an earlier test may have filled it. Both
    // files are dropped and their absence is checked, or the last line would prove nothing.
    Global::Resources().UnloadResource(std::vector<std::string>{PowerUpAirSupportExplosion::LayoutPath,
                                                                PowerUpAirSupportExplosion::SheetPath});
    ASSERT_FALSE(Global::Resources().IsCached(PowerUpAirSupportExplosion::SheetPath));
    MatchHarness match;
    match.StartQuietField();
    EXPECT_TRUE(Global::Resources().IsCached(PowerUpAirSupportExplosion::SheetPath));
}

TEST_F(PowerUpMatch, AirSupportWithoutAnOrdinaryCreatureAliveDealsNothing) {
    // The damage is worked out on collecting. With no creature alive there is nothing to take it
    // from, so it is 0.
    PowerUp* air = Collect("air_support");
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->Variables.at("Damage"), 0.0);
    Creature* target = match->Spawn("orc_rider", CreatureType::Strong, GameScene::GetObjectivePosition() + Engine::Vector2{150.0f, 0.0f}, 500.0);
    ASSERT_NE(target, nullptr);
    // Well past the first blast at 2 s. The strong creature stands near the objective all this
    // time, yet it neither loses health nor raises the stored damage.
    match->RunFor(6.0);
    EXPECT_EQ(target->Health, 500.0);
    EXPECT_EQ(air->Variables.at("Damage"), 0.0);
}

TEST_F(PowerUpMatch, AirSupportsFirstBlastFallsAfterTwoSecondsWithTheRaisedDamage) {
    // The ordinary creature that sets the damage, far from the clump; the boss near the objective.
    Creature* weak = match->Spawn("orc", CreatureType::Weak, GameScene::GetObjectivePosition() + Engine::Vector2{900.0f, 0.0f}, 40.0);
    // A million health keeps the boss alive through the blast, so the damage can be read as a
    // plain difference.
    Creature* boss = match->Spawn("werebear", CreatureType::Boss, GameScene::GetObjectivePosition() + Engine::Vector2{200.0f, 0.0f}, 1.0e6);
    ASSERT_TRUE(weak && boss);
    match->Step();
    PowerUps::CarriageDamageBonusPercent = 1.0; // as a double-damage power-up gives
    PowerUp* air = Collect("air_support");
    ASSERT_NE(air, nullptr);
    // The stored value leaves out the carriage bonus. That is added when the blast falls: 50 x (1
    // + 1.0) = 100, the amount used for the expected loss below.
    EXPECT_DOUBLE_EQ(air->Variables.at("Damage"), 50.0);
    // The boss's own increase is applied to the 100 by the creature itself, so the test doesn't
    // repeat that rule.
    const double expected = boss->ApplyDamageIncrease(100.0);
    const double before = boss->Health;
    // 1.95 s and then 0.1 s more enclose the 2 s mark, and only one blast falls in that span.
    match->RunFor(1.95);
    EXPECT_EQ(boss->Health, before) << "no blast in the first 2 s";
    match->RunFor(0.1);
    EXPECT_NEAR(before - boss->Health, expected, 1e-6);
    EXPECT_EQ(weak->Health, 40.0) << "out of the blast";
    ASSERT_NE(Global::Reports(), nullptr);
    std::shared_ptr<DamageReport> report = Global::Reports()->GetReportAndRemove(*boss);
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->ReportInProgress.size(), 1u);
    // The damage is booked under the power-up's key, as the only entry in the boss's report.
    EXPECT_EQ(report->ReportInProgress[0].first, "air_support");
    // Each blast goes when its animation ends; none falls once the power-up has expired.
    const auto blasts = [this] {
        int n = 0;
        // Blasts are direct children of the scene, and the cast gives null for the other nodes.
        for (Engine::Node* child : scene->GetChildren()) n += dynamic_cast<PowerUpAirSupportExplosion*>(child) != nullptr;
        return n;
    };
    EXPECT_GE(blasts(), 1);
    air->Deactivate();
    // Time enough for a running animation to end. A blast that fell after the expiry would still
    // be counted here.
    match->RunFor(1.5);
    EXPECT_EQ(blasts(), 0);
    // Set by hand above rather than by a power-up, so no expiry takes it back.
    PowerUps::CarriageDamageBonusPercent = 0.0;
}

// ---------------------------------------------------------------------------------------
// Saved runs

TEST_F(PowerUpMatch, AnActivePowerUpComesBackActiveWithItsEffectAppliedOnceAndQuietly) {
    PowerUp* active = Collect("double_damage");
    ASSERT_NE(active, nullptr);
    match->RunFor(10.0);
    EXPECT_DOUBLE_EQ(PowerUps::CarriageDamageBonusPercent, 1.0);
    Engine::BinaryWriter out;
    scene->power_up_bar->SaveState(out);
    // The same layout as for any single entry: 8 bytes of count, 4 ahead of the key, 13 letters
    // and the fixed part.
    ASSERT_EQ(out.GetLength(), 8 + 4 + std::string("double_damage").size() + PowerUp::SaveBlockBytes);

    PowerUps::Reset(); // as the continued run's set-up does
    // Taken just before the load, so that a sound played while the effect is applied again would
    // raise the count.
    const std::size_t sounds = match->Sounds().size();
    PowerUpBar bar;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(bar.LoadState(in), Engine::ErrorCode::Ok);
    ASSERT_EQ(bar.Active().size(), 1u);
    EXPECT_TRUE(bar.Active()[0]->IsActivated);
    // 0.02 s is a little more than one frame of 1/60 s, the most the elapsed time should be off.
    EXPECT_NEAR(bar.Active()[0]->Elapsed, 10.0, 0.02);
    EXPECT_DOUBLE_EQ(PowerUps::CarriageDamageBonusPercent, 1.0) << "applied once";
    EXPECT_EQ(match->Sounds().size(), sounds) << "no sound, no announcement";
}

TEST_F(PowerUpMatch, ASpawnerSavedWith20SecondsOfCooldownLeftDropsNothingFor20SecondsAfterTheLoad) {
    // Must be set before the drop, which starts the timer with this length.
    PowerUpSpawner::CooldownSeconds = 30.0;
    // Ends the opening ban; without this the spawner would refuse the drop that starts the
    // cooldown.
    scene->power_up_spawner->_OnCooldownTimeout();
    scene->power_up_spawner->Chance = 1.0;
    Creature victim;
    ASSERT_NE(scene->power_up_spawner->TrySpawnPowerUp(victim), nullptr);
    match->RunFor(10.0);
    ASSERT_NEAR(scene->power_up_spawner->GetCooldownTimer()->get_time_left(), 20.0, 0.02);
    ASSERT_EQ(GameSaveFile::SaveState(true), Engine::ErrorCode::Ok);

    // Goes through the whole save and a new scene, not just the spawner's block. From here on the
    // fixture's scene pointer is no longer used.
    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    GameScene* loaded = match->Scene();
    ASSERT_NE(loaded, scene);
    Game::UnpauseGame(); // a continued run opens paused
    PowerUpSpawner& spawner = *loaded->power_up_spawner;
    EXPECT_TRUE(spawner.IsOnCooldown());
    EXPECT_EQ(spawner.Chance, 1.0);
    EXPECT_EQ(PowerUpSpawner::CooldownSeconds, 30.0);
    // Read back instead of taken as 20, as the figure may be a few frames off. The two runs below
    // then end 0.1 s before and 0.1 s after it.
    const double left = spawner.GetCooldownTimer()->get_time_left();
    EXPECT_NEAR(left, 20.0, 0.1);
    match->RunFor(left - 0.1);
    EXPECT_EQ(spawner.TrySpawnPowerUp(victim), nullptr);
    match->RunFor(0.2);
    // The chance of 1 came back with the save, so this drop is certain once the cooldown is over.
    EXPECT_NE(spawner.TrySpawnPowerUp(victim), nullptr);
}

TEST_F(PowerUpMatch, ASavedPowerUpOfAKindTheTableLacksIsPassedOverAndTheRestLoads) {
    // The kind to be damaged is saved first, so the good one has to be read from behind it.
    ASSERT_NE(scene->CreatePowerUpOnMap("life_regen", {300.0f, 250.0f}), nullptr);
    ASSERT_NE(scene->CreatePowerUpOnMap("train_strength", {-300.0f, 250.0f}), nullptr);
    match->Step();
    Engine::BinaryWriter out;
    scene->SaveState(out);
    std::vector<std::uint8_t> block = out.GetBuffer();
    const std::string key = "life_regen";
    // The scene's block holds more than power-ups, so the key is searched for in the bytes instead
    // of being reached by a fixed offset.
    const auto at = std::search(block.begin(), block.end(), key.begin(), key.end());
    ASSERT_NE(at, block.end());
    *at = 'X'; // "Xife_regen"
    LogCapture log;
    Engine::BinaryReader in(block);
    // Loaded into the scene that made the block. The load adds to the power-ups already lying
    // there and doesn't clear them: 2 + 1 = 3.
    ASSERT_EQ(scene->LoadState(in, GameSaveFileSerializer::SaveFileVersion), Engine::ErrorCode::Ok);
    EXPECT_TRUE(in.IsEof());
    EXPECT_EQ(log.Count("CreatePowerUp failed: invalid key 'Xife_regen'"), 1);
    ASSERT_EQ(scene->power_ups.size(), 3u) << "the two already there and the one loaded";
    EXPECT_EQ(scene->power_ups.back()->Key, "train_strength");
    // The right position shows that the reader passed over the whole of the unknown entry and was
    // not left in the middle of it.
    EXPECT_EQ(scene->power_ups.back()->GetPosition(), Engine::Vector2(-300.0f, 250.0f));
}
