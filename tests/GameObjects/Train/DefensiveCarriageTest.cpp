// The weapon unit outside a match: catalogue values and star scaling, the setters' guards, the
// damage of one attack with its critical roll, the attack cooldown, shots, kills and the unit
// block. The hits on creatures are in DefensiveCarriageArenaTest.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Engine/Core/Random.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Boons/Implementations/SpotterBoon.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"
#include "Global/Relics/AssassinRelic.h"
#include "Support/HeldRelics.h"
#include "Util/GameTimer.h"

namespace {

// An unknown key, or a row without an attack, gives a default-built AttackRecord instead of a
// failure, so a mistyped key only shows up later as odd figures.
AttackRecord AttackOf(const std::string& key) {
    const TrainDb::CarriageRow* row = TrainDb::FindCarriage(key);
    return row && row->Attack ? *row->Attack : AttackRecord{};
}

// GameVars, PowerUps, the boon's level and the generator are shared by the whole process and these
// tests change them. Reset runs before each test for known values and a fixed seed, and after it
// so that nothing set here reaches other tests.
class DefensiveCarriageTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        GameVars::NewGame();
        PowerUps::Reset();
        BoonDb::Get<SpotterBoon>().Level = 0;
        Rand::Init(7);
    }

    // A unit of the catalogue kind at the star level, as its shell makes it.
    static std::unique_ptr<DefensiveCarriage> Make(const std::string& key, std::int64_t star = 1) {
        auto unit = std::make_unique<DefensiveCarriage>(key);
        // ApplyStarLevelScaling works from the catalogue values handed over here, so it has to
        // come second.
        unit->SetAttackStats(key, AttackOf(key));
        unit->ApplyStarLevelScaling(star);
        return unit;
    }
};

TEST_F(DefensiveCarriageTest, TheStarMultiplierIsTheStoredSinglePrecisionTableThenTheStarLevel) {
    // Star 1 and below give 0. Star 2 expects 1.67 as widened from a 32-bit float and compares it
    // exactly, so a table kept in doubles would fail.
    const struct {
        std::int64_t star;
        double m;
    } cases[] = {{-3, 0.0}, {0, 0.0}, {1, 0.0}, {2, 1.6699999570846558}, {13, 13.0}, {14, 14.0}, {29, 29.0}, {30, 30.0}, {35, 35.0}};
    for (const auto& c : cases) EXPECT_EQ(DefensiveCarriage::GetDefaultMultiplier(c.star), c.m) << "star " << c.star;
}

TEST_F(DefensiveCarriageTest, ASniperAtStarTwoScalesDamageSpeedAndRangeFromItsCatalogueValues) {
    auto sniper = Make("sniper", 2);
    // Damage is 12 x 4.006 and speed 0.33 x 4.006, while range is 500 x 1.167. The tolerance
    // covers the single-precision multiplier, which is about 4e-8 short of 1.67.
    EXPECT_NEAR(sniper->Damage(), 48.072, 48.072 * 1e-6);
    EXPECT_NEAR(sniper->AttackSpeed(), 1.32198, 1.32198 * 1e-6);
    EXPECT_NEAR(sniper->MaxRange(), 583.5, 583.5 * 1e-6);
    EXPECT_EQ(sniper->MinRange(), 0.0);
    EXPECT_EQ(sniper->Targeting(), TargetingType::Strongest);
    EXPECT_DOUBLE_EQ(sniper->CriticalStrikeChance, 0.25);
    EXPECT_TRUE(sniper->IsSingleTarget);

    // Scaling starts again from the catalogue values, never from the scaled ones.
    sniper->ApplyStarLevelScaling(2);
    EXPECT_NEAR(sniper->Damage(), 48.072, 48.072 * 1e-6);
    // Star 1 has a multiplier of 0, and scaling to it leaves the damage at 48.072 instead of
    // taking it back to 12.
    sniper->ApplyStarLevelScaling(1);
    EXPECT_NEAR(sniper->Damage(), 48.072, 48.072 * 1e-6);
}

TEST_F(DefensiveCarriageTest, TheMinimumRangeShrinksWithTheStarLevelAndIsGoneFromStarEleven) {
    // The 3.0 below is 50 x (1 - 0.94), a tenth of the multiplier 9.4 being taken off. At star 40
    // the same sum would be negative, so the result has to be held at 0.
    ASSERT_EQ(AttackOf("mine_layer").MinRange, 50.0);
    // 9.4 is stored as a 32-bit real, so the figure is 3.0 to a relative 1e-6.
    EXPECT_NEAR(Make("mine_layer", 10)->MinRange(), 3.0, 3.0 * 1e-6);
    EXPECT_EQ(Make("mine_layer", 11)->MinRange(), 0.0);
    EXPECT_EQ(Make("mine_layer", 40)->MinRange(), 0.0);
    // The range test follows the new ring.
    auto unit = Make("mine_layer", 10);
    EXPECT_DOUBLE_EQ(unit->GetRange().minSq, unit->MinRange() * unit->MinRange());
}

TEST_F(DefensiveCarriageTest, TheSpotterBoonWidensTheCatalogueRangeBeforeScaling) {
    BoonDb::Get<SpotterBoon>().Level = 5;
    ASSERT_DOUBLE_EQ(SpotterBoon::GetBonusRange(), 0.15);
    // Level 5 makes 500 x 1.15 = 575. At star 2 the factor 1.167 applies to that 575 and gives
    // about 671; adding both bonuses first, 500 x 1.317, would give only 658.5.
    EXPECT_NEAR(Make("sniper")->MaxRange(), 575.0, 1e-9);
    EXPECT_NEAR(Make("sniper", 2)->MaxRange(), 575.0 * 1.167, 575.0 * 1.167 * 1e-6);
}

TEST_F(DefensiveCarriageTest, EffectiveDamageAddsTheFlatRelicBonusThenAPositiveSumOfTheSlots) {
    const struct {
        double relics, gem, assassin, ticket;
        double expected;
    } cases[] = {
        {0.1, 0.1, 0.2, 0.1, 22.5},  // (12 + 3) x 1.5
        {0.0, 0.0, 0.0, 0.0, 15.0},  // nothing to raise
        {-0.5, 0.0, 0.2, 0.0, 15.0}, // a sum below 0 changes nothing
        {-0.2, 0.0, 0.2, 0.0, 15.0}, // a sum of 0 changes nothing
    };
    // The four shares are summed, not multiplied in turn: 0.1 + 0.1 + 0.2 + 0.1 = 0.5. In the
    // third row -0.5 + 0.2 = -0.3 is dropped whole, and the positive 0.2 goes with it. BaseDamage
    // stays 12 because the bonuses are not stored back.
    for (const auto& c : cases) {
        DefensiveCarriage unit;
        unit.SetDamage(12.0);
        unit._bonus_damage_from_relics = 3;
        unit._bonus_pct_damage_from_relics = c.relics;
        unit._gem_support_pct_increase = c.gem;
        unit._assassin_relic_pct_increase = c.assassin;
        unit._bonus_damage_ticket_dump = c.ticket;
        EXPECT_DOUBLE_EQ(unit.Damage(), c.expected) << c.relics << " " << c.gem << " " << c.assassin << " " << c.ticket;
        EXPECT_DOUBLE_EQ(unit.BaseDamage(), 12.0);
    }
}

TEST_F(DefensiveCarriageTest, TheSettersHoldHugeAndNegativeValues) {
    DefensiveCarriage unit;
    // All three end at MaxStoredDamage, not at 0. Comparisons with a NaN are false, so a guard
    // written only as "below 0 or above the limit" would let it through.
    for (const double bad : {-1.0, 1e308, std::nan("")}) {
        unit.SetDamage(bad);
        EXPECT_EQ(unit.BaseDamage(), DefensiveCarriage::MaxStoredDamage) << bad;
    }
    unit.SetDamage(DefensiveCarriage::MaxStoredDamage);
    EXPECT_EQ(unit.BaseDamage(), DefensiveCarriage::MaxStoredDamage);
    unit.SetAreaOfEffect(-1.0);
    EXPECT_EQ(unit.AreaOfEffect(), std::numeric_limits<double>::max());
    // The limit applies twice. The setter cuts 12 to 5 before storing it, and AttackSpeed caps
    // again after the relic bonus: 3 x 1.5 = 4.5 passes, while 4 x 1.5 = 6 is cut to 5 and the
    // base keeps its 4.
    unit.SetAttackSpeed(12.0);
    EXPECT_EQ(unit.AttackSpeed(), DefensiveCarriage::MaxAttacksPerSecond);
    EXPECT_EQ(unit.BaseAttackSpeed(), DefensiveCarriage::MaxAttacksPerSecond);
    unit._bonus_pct_atkspd_from_relics = 0.5;
    unit.SetAttackSpeed(3.0);
    EXPECT_DOUBLE_EQ(unit.AttackSpeed(), 4.5);
    unit.SetAttackSpeed(4.0);
    EXPECT_EQ(unit.AttackSpeed(), DefensiveCarriage::MaxAttacksPerSecond);
    EXPECT_DOUBLE_EQ(unit.BaseAttackSpeed(), 4.0);
}

TEST_F(DefensiveCarriageTest, CatalogueRecordsCarryTheUnitsValuesAndDefaultTargeting) {
    const CarriageDetails sniper = CarriageDetails::FromKey("sniper");
    EXPECT_EQ(sniper.DefaultTargeting, TargetingType::Strongest);
    EXPECT_DOUBLE_EQ(sniper.Damage, 12.0);
    EXPECT_DOUBLE_EQ(sniper.MaxRange, 500.0);
    EXPECT_DOUBLE_EQ(sniper.CriticalStrikeChance, 0.25);
    EXPECT_DOUBLE_EQ(sniper.AttackSpeed, 0.33);
    EXPECT_EQ(sniper.SFX, "Resources/SoundEffects/Carriages/Sniper.wav");
    EXPECT_EQ(CarriageDetails::FromKey("cannon").DefaultTargeting, TargetingType::Smart);
    EXPECT_DOUBLE_EQ(CarriageDetails::FromKey("cannon").AreaOfEffect, 125.0);
    // A kind whose row says it has no sound.
    EXPECT_EQ(CarriageDetails::FromKey("disc").SFX, "");
    // Star levels reach the record (the sniper's own damage growth).
    EXPECT_NEAR(CarriageDetails::FromKey("sniper", 2).Damage, 57.09, 1e-4);
}

// ---- the damage of one attack ----

TEST_F(DefensiveCarriageTest, ACombinedChanceAboveOneAlwaysCritsAndTurnsTheExcessIntoCritDamage) {
    DefensiveCarriage unit;
    unit.SetDamage(10.0);
    unit.CriticalStrikeChance = 1.0;
    PowerUps::BonusCritChance = 0.3;
    const std::uint64_t before = Rand::GetState();
    // The chance is 1.0 + 0.3 = 1.3. Strictly above 1 it crits even when the caller allows no
    // rolls, and the surplus joins the 1.5 multiplier.
    for (const bool rolls : {false, true}) {
        EXPECT_DOUBLE_EQ(unit.CalculateAttackDamage(rolls), 18.0) << rolls; // 10 x (1.5 + 0.3)
        EXPECT_TRUE(unit.LastAttackWasCrit);
        EXPECT_DOUBLE_EQ(unit.LastDamage, 18.0);
        EXPECT_DOUBLE_EQ(unit.TryApplyCriticalStrikeDamage(4.0), 4.0 * 1.8);
    }
    EXPECT_EQ(Rand::GetState(), before) << "a sure crit draws nothing";
}

TEST_F(DefensiveCarriageTest, AChanceOfExactlyOneCritsOnlyWithRollsAndWithoutADraw) {
    DefensiveCarriage unit;
    unit.SetDamage(10.0);
    // Exactly 1 is not yet a sure crit: without rolls the attack deals its plain 10, and with them
    // 10 x 1.5 = 15, still without using the generator.
    unit.CriticalStrikeChance = 1.0;
    const std::uint64_t before = Rand::GetState();
    EXPECT_DOUBLE_EQ(unit.CalculateAttackDamage(true), 15.0);
    EXPECT_TRUE(unit.LastAttackWasCrit);
    // The -1 is a marker that a critical hit would overwrite. It survives the plain attack, so
    // LastDamage means something only together with LastAttackWasCrit.
    unit.LastDamage = -1.0;
    EXPECT_DOUBLE_EQ(unit.CalculateAttackDamage(false), 10.0);
    EXPECT_FALSE(unit.LastAttackWasCrit);
    EXPECT_EQ(unit.LastDamage, -1.0) << "a plain result leaves the last critical damage";
    EXPECT_EQ(Rand::GetState(), before);
}

TEST_F(DefensiveCarriageTest, AChanceBetweenZeroAndOneDrawsOnceFromTheRunsGenerator) {
    DefensiveCarriage unit;
    unit.SetDamage(10.0);
    unit.CriticalStrikeChance = 0.5;
    for (int i = 0; i < 20; ++i) {
        // The same draw, made on a copy of the generator's state.
        const std::uint64_t seed = Rand::GetSeed(), state = Rand::GetState();
        Engine::RandomGenerator copy;
        // The state goes in after the seed, so the copy starts at the exact point the run's
        // generator has reached. Drawing from the copy leaves that generator alone, and
        // CalculateAttackDamage then makes the same draw.
        copy.SetSeed(seed);
        copy.SetState(state);
        const bool expected = copy.Randf() <= 0.5;
        const double dealt = unit.CalculateAttackDamage(true);
        EXPECT_EQ(unit.LastAttackWasCrit, expected);
        EXPECT_DOUBLE_EQ(dealt, expected ? 15.0 : 10.0);
        EXPECT_EQ(Rand::GetState(), copy.GetState()) << "one draw per attack";
    }
    // No chance: no draw.
    unit.CriticalStrikeChance = 0.0;
    // A needless draw here would shift every later random result of a run played from the same
    // seed.
    const std::uint64_t before = Rand::GetState();
    unit.CalculateAttackDamage(true);
    EXPECT_EQ(Rand::GetState(), before);
}

TEST_F(DefensiveCarriageTest, TheBaseDamageUpgradeAndDoubleDamagePowerUpsRaiseEveryAttack) {
    DefensiveCarriage unit;
    unit.SetDamage(7.0);
    GameVars::BaseDamage = 5.0;
    PowerUps::CarriageDamageBonusPercent = 1.0; // one double-damage power-up
    // The flat upgrade goes in before the percentage: 12 x 2 = 24, not 7 x 2 + 5 = 19. The
    // optional argument replaces only the unit's own damage, so an amount of 1 still gets both and
    // becomes 12.
    EXPECT_DOUBLE_EQ(unit.CalculateAttackDamage(false), (7.0 + 5.0) * 2.0);
    EXPECT_DOUBLE_EQ(unit.CalculateAttackDamage(false, 1.0), (1.0 + 5.0) * 2.0);
    // A given amount for the critical roll alone takes neither.
    EXPECT_DOUBLE_EQ(unit.TryApplyCriticalStrikeDamage(3.0), 3.0);
}

// ---- the attack cooldown ----

TEST_F(DefensiveCarriageTest, TheCooldownIsThePeriodShortenedByTheBonusesAndNeverBelowAFifthOfASecond) {
    const struct {
        double speed, train, relics, wait;
    } cases[] = {
        {1.0, 0.25, 0.0, 0.75},
        {0.5, 0.7, 0.5, 0.2},  // bonuses summing 1.2
        {0.25, 0.0, 0.0, 4.0}, // the stored period, one over the speed
        {10.0, 0.0, 0.0, 0.2}, // five attacks a second at most
        {2.0, 0.2, 0.3, 0.25},
    };
    // The bonuses are summed and taken off the period, not added to the speed: the last row waits
    // 0.5 x (1 - 0.5) = 0.25, where dividing by 1.5 would give 0.33. In the second row 2 x (1 -
    // 1.2) is negative and is raised to 0.2.
    for (const auto& c : cases) {
        DefensiveCarriage unit;
        unit.SetAttackSpeed(c.speed);
        GameVars::BonusPercentTrainAttackSpeed = c.train;
        unit._bonus_pct_atkspd_from_relics = c.relics;
        ASSERT_TRUE(unit.CanAttack());
        unit.TriggerAttackTimer(false);
        EXPECT_FALSE(unit.CanAttack());
        EXPECT_NEAR(unit.AttackTimer()->get_time_left(), c.wait, 1e-12) << c.speed << " " << c.train << " " << c.relics;
        EXPECT_LE(unit.AttackSpeed(), DefensiveCarriage::MaxAttacksPerSecond);
    }
}

TEST_F(DefensiveCarriageTest, AnAttackSpeedOfZeroStartsNoCooldown) {
    DefensiveCarriage unit;
    // One over a speed of 0 is no finite wait, so the timer is left stopped and the unit still
    // reports that it can attack.
    unit.SetAttackSpeed(0.0);
    unit.TriggerAttackTimer(false);
    EXPECT_TRUE(unit.CanAttack());
    EXPECT_TRUE(unit.AttackTimer()->is_stopped());
}

// ---- shots ----

TEST_F(DefensiveCarriageTest, AMissingShotLayoutIsReportedOnceThenTheUnitHasNone) {
    LogCapture log;
    DefensiveCarriage unit;
    // The first call logs the path and empties ProjectileScene; the second then takes the branch
    // for a unit without a scene, which has its own message. Clearing the path keeps the not-found
    // report from repeating with each shot.
    unit.SetProjectileScene("GameObjects/Projectiles/Types/NoSuchShot");
    EXPECT_EQ(unit.CreateProjectile(), nullptr);
    EXPECT_EQ(unit.ProjectileScene(), "");
    EXPECT_EQ(unit.CreateProjectile(), nullptr);
    std::vector<std::string> ours;
    for (const std::string& line : log.Lines())
        if (line.find("CreateProjectile") != std::string::npos) ours.push_back(line);
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_NE(ours[0].find("CreateProjectile(): ProjectileScene 'GameObjects/Projectiles/Types/NoSuchShot' not found!"), std::string::npos);
    EXPECT_NE(ours[1].find("CreateProjectile() was called, but no ProjectileScene is set!"), std::string::npos);
}

// ---- kills and the unit block ----

TEST_F(DefensiveCarriageTest, OnlyGemDroppingBossesCountAsBossKills) {
    DefensiveCarriage unit;
    Creature weak, boss, gemless;
    boss.Type = CreatureType::Boss;
    gemless.Type = CreatureType::Boss;
    gemless.DropsGem = false;
    unit.AddKill(&weak);
    unit.AddKill(&gemless);
    EXPECT_EQ(unit.Kills(), 2);
    EXPECT_EQ(unit.BossKills(), 0);
    unit.AddKill(&boss);
    EXPECT_EQ(unit.Kills(), 3);
    EXPECT_EQ(unit.BossKills(), 1);
    EXPECT_EQ(unit._assassin_relic_boss_kills, 0) << "without the relic";
}

TEST_F(DefensiveCarriageTest, TheAssassinCountsBossKillsAndRaisesTheUnitsDamage) {
    HeldRelics relics;
    ASSERT_TRUE(relics.Hold(AssassinRelic::Key));
    DefensiveCarriage unit;
    unit.Key = "sniper";
    // The unit keeps its own flag for the relic, so UpdateRelicInputs runs after the relic is
    // taken and again after it is dropped.
    unit.UpdateRelicInputs();
    ASSERT_TRUE(unit._assassin_relic_enabled);
    Creature boss, gemless;
    boss.Type = gemless.Type = CreatureType::Boss;
    gemless.DropsGem = false;
    boss.Key = "werebear";
    unit.AddKill(&boss);
    unit.AddKill(&gemless);
    unit.AddKill(&boss);
    // Two of the three kills count, because the boss without a gem is left out here too. LastKill
    // names the unit that killed, not the creature.
    EXPECT_EQ(unit._assassin_relic_boss_kills, 2);
    EXPECT_DOUBLE_EQ(unit._assassin_relic_pct_increase, 0.2); // (0.05 + 0.05) x 2
    EXPECT_DOUBLE_EQ(unit.DamagePercentIncrease(), 0.2);
    EXPECT_EQ(AssassinRelic::Held()->LastKill, "sniper");

    relics.Drop(AssassinRelic::Key);
    unit.UpdateRelicInputs();
    EXPECT_FALSE(unit._assassin_relic_enabled);
    EXPECT_EQ(unit._assassin_relic_pct_increase, 0.0);
    unit.AddKill(&boss);
    EXPECT_EQ(unit._assassin_relic_boss_kills, 2) << "no longer counted for the relic";
}

TEST_F(DefensiveCarriageTest, TheUnitBlockRoundTripsWithoutRetargetingOrANewTimestamp) {
    DefensiveCarriage saved;
    saved.SetAttackSpeed(0.5);
    saved.SetTargeting(TargetingType::LargestClump);
    saved.TriggerAttackTimer(false);
    saved.SetKills(41);
    saved.SetBossKills(3);
    saved._assassin_relic_boss_kills = 3;
    Engine::BinaryWriter out;
    ASSERT_EQ(saved.SaveState(out), Engine::ErrorCode::Ok);
    // After the timer record come one byte of targeting, one byte for whether the unit can attack,
    // and three 8-byte counters: kills, boss kills and the assassin's boss kills. The attack
    // speed, the targeting timestamp and the assassin's share are not in the block.
    ASSERT_EQ(out.GetLength(), GameTimer::StateRecordSize + 2 + 3 * 8);

    // The block holds a count of 3 but no share, so with the relic held LoadState has to work the
    // share out itself: 3 x 0.1 = 0.3.
    HeldRelics relics;
    ASSERT_TRUE(relics.Hold(AssassinRelic::Key));
    DefensiveCarriage loaded;
    loaded._time_targeting_type_set = 1234;
    int changed = 0;
    loaded.TargetingChanged.Connect([&] { ++changed; });
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded.LoadState(in, 8), Engine::ErrorCode::Ok);
    EXPECT_EQ(loaded.Targeting(), TargetingType::LargestClump);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(loaded._time_targeting_type_set, 1234);
    EXPECT_FALSE(loaded.CanAttack());
    // This is one over the saved unit's speed of 0.5. The loaded unit was not given that speed, so
    // the wait comes from the timer record.
    EXPECT_NEAR(loaded.AttackTimer()->get_time_left(), 2.0, 1e-12);
    EXPECT_EQ(loaded.Kills(), 41);
    EXPECT_EQ(loaded.BossKills(), 3);
    EXPECT_EQ(loaded._assassin_relic_boss_kills, 3);
    EXPECT_DOUBLE_EQ(loaded.DamagePercentIncrease(), 0.3) << "the assassin's share restored";

    Engine::BinaryWriter again;
    loaded.SaveState(again);
    EXPECT_EQ(again.GetBuffer(), out.GetBuffer());
}

TEST_F(DefensiveCarriageTest, ADamagedUnitBlockIsRefusedOrRepaired) {
    DefensiveCarriage saved;
    saved.SetKills(5);
    Engine::BinaryWriter out;
    saved.SaveState(out);
    std::vector<std::uint8_t> bytes = out.GetBuffer();

    // Cut short: refused, nothing taken.
    DefensiveCarriage cut;
    // With one byte gone the block fails only at its last counter, after the others could be read.
    // Kills still at 0 shows that nothing is taken until the whole block has been read.
    Engine::BinaryReader short_in(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1));
    EXPECT_EQ(cut.LoadState(short_in, 8), Engine::ErrorCode::InvalidData);
    EXPECT_EQ(cut.Kills(), 0);

    // An unknown targeting reads as Smart; "cannot attack" without a running cooldown would never
    // end, so the unit can attack.
    bytes[GameTimer::StateRecordSize] = 200;
    bytes[GameTimer::StateRecordSize + 1] = 0;
    LogCapture log;
    DefensiveCarriage odd;
    // Farthest is set first so that the Smart found afterwards must come from the load and not
    // from the unit's starting value.
    odd.SetTargeting(TargetingType::Farthest);
    Engine::BinaryReader odd_in(bytes);
    EXPECT_EQ(odd.LoadState(odd_in, 8), Engine::ErrorCode::Ok);
    EXPECT_EQ(odd.Targeting(), TargetingType::Smart);
    EXPECT_TRUE(odd.CanAttack());
    EXPECT_EQ(odd.Kills(), 5);
    EXPECT_EQ(log.Count("unknown targeting 200"), 1);
}

TEST_F(DefensiveCarriageTest, TheMergeStateCarriesTargetingItsMomentAndTheAssassinCounters) {
    DefensiveCarriage unit;
    // The 99 is the moment the targeting was chosen and must come back unchanged. A merge compares
    // these moments, so a fresh stamp here would make an old choice look like the latest.
    WeaponMergeState state{TargetingType::Farthest, 99, 4, 0.4, true};
    int changed = 0;
    unit.TargetingChanged.Connect([&] { ++changed; });
    unit.SetWeaponMergeState(state);
    EXPECT_EQ(unit.GetWeaponMergeState(), state);
    EXPECT_EQ(changed, 0);
}

} // namespace
