// The machine gun, the shotgun and the sniper in the carriage arena: their star scaling, the
// spray and the fan of their shots, pass-throughs and bleeding from relics, snipers sharing
// out targets, and an attack that cannot get a shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/MachineGunProjectile.h"
#include "GameObjects/Projectiles/Types/ShotgunProjectile.h"
#include "GameObjects/Train/Carriages/MachineGun.h"
#include "GameObjects/Train/Carriages/Shotgun.h"
#include "GameObjects/Train/Carriages/Sniper.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"
#include "Util/Effects/DamageReportManager.h"

namespace {

using Kind = MatchHarness::ArenaEvent::Kind;
// The tests place carriages here, and the fixture's At() measures creature offsets from this
// point.
const Engine::Vector2 Origin{3000.0f, 3000.0f};
// Radians in one degree. Multiply to turn degrees into radians, divide to go back.
constexpr double Deg = std::numbers::pi / 180.0;

// Brings its own small set of helpers for placing guns and creatures, collecting live shots and
// running frames until something happens. The random generator is seeded anew for each test, so
// spray draws repeat from run to run. Expected angles are written in degrees and converted where
// they meet the guns' fields, which hold radians.
class GunCarriagesTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        // Seeded after the base set-up, so random draws made there don't shift the sequence the
        // test sees.
        Engine::RandomGenerator::Global().SetSeed(61);
    }
    void TearDown() override {
        // The configuration is global and outlives the match. One test turns this setting off, so
        // it is put back on here even when that test stops at a failed assert.
        Global::Config().SetValue("sticky_targeting", true, "Gameplay");
        QuietFieldMatchTest::TearDown();
    }
    template <class T>
    T* Place(const std::string& key, std::int64_t star, Engine::Vector2 at = Origin) {
        // The cast gives null both when nothing was placed and when the key yields another class,
        // so a single null check in the test covers both.
        return dynamic_cast<T*>(match->PlaceWeapon(key, star, at));
    }
    // Takes an offset from Origin, not a map position. Creatures next to a gun placed elsewhere
    // need PlaceCreature with full coordinates.
    Creature* At(Engine::Vector2 offset, double health = 100000.0, CreatureType type = CreatureType::Weak) {
        return match->PlaceCreature(Origin + offset, type, health);
    }
    template <class T>
    std::vector<T*> Shots() const {
        // The list is built anew on each call and holds plain pointers, so it should be used
        // before the next frame, in which shots may hit and go. Shots already marked as removed
        // are left out though they may still be children of the scene.
        std::vector<T*> shots;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* shot = dynamic_cast<T*>(child); shot && !shot->IsRemoved()) shots.push_back(shot);
        return shots;
    }
    // Frames until the condition holds, at most `limit`.
    template <class F>
    bool StepUntil(F done, int limit = 120) {
        // Steps before it tests, so at least one frame runs even if the condition already holds.
        // Running out of frames returns false, which callers turn into a failed assert.
        for (int i = 0; i < limit; ++i) {
            match->Step();
            if (done()) return true;
        }
        return false;
    }
    // Signed angle in radians that turns a onto b, from the cross and dot products, so neither
    // vector needs unit length. From (1, 0) to (0, 1) the cross is 1 and the dot 0, which gives
    // +90 degrees; swapping the two gives -90.
    static double AngleBetween(Engine::Vector2 a, Engine::Vector2 b) {
        return std::atan2(static_cast<double>(a.x * b.y - a.y * b.x), static_cast<double>(a.x * b.x + a.y * b.y));
    }
};

TEST_F(GunCarriagesTest, StarScalingSetsPelletsFanSprayAndSniperCrit) {
    struct Row {
        std::int64_t star;
        std::int64_t pellets;
        double fan_deg;
        double spray_deg;
    };
    // Pellets are 2 * star + 1. From star 2 the fan is 10 + 5 * star degrees up to 45, and the
    // spray 22.5 * star up to 90. Star 1 is an exception for both, with 10 and 0 where the
    // formulas would give 15 and 22.5.
    for (const Row row : {Row{1, 3, 10.0, 0.0}, Row{2, 5, 20.0, 45.0}, Row{3, 7, 25.0, 67.5}, Row{4, 9, 30.0, 90.0},
                          Row{5, 11, 35.0, 90.0}, Row{7, 15, 45.0, 90.0}, Row{9, 19, 45.0, 90.0}}) {
        SCOPED_TRACE(row.star);
        auto* shotgun = Place<Shotgun>("shotgun", row.star, Origin + Engine::Vector2{0.0f, 2000.0f * row.star});
        auto* gun = Place<MachineGun>("machine_gun", row.star, Origin + Engine::Vector2{1000.0f, 2000.0f * row.star});
        ASSERT_TRUE(shotgun && gun);
        EXPECT_EQ(shotgun->_Bullets, row.pellets);
        EXPECT_NEAR(shotgun->_DoubleSpray, row.fan_deg * Deg, 1e-9);
        EXPECT_NEAR(gun->_DoubleSpray, row.spray_deg * Deg, 1e-9);
    }
    auto* two = Place<Sniper>("sniper", 2, Origin + Engine::Vector2{-4000.0f, 0.0f});
    auto* five = Place<Sniper>("sniper", 5, Origin + Engine::Vector2{-8000.0f, 0.0f});
    auto* one = Place<Sniper>("sniper", 1, Origin + Engine::Vector2{-12000.0f, 0.0f});
    ASSERT_TRUE(two && five && one);
    EXPECT_NEAR(two->CriticalStrikeChance, 0.55, 1e-12);
    // Star 2 is 0.3 above star 1. The same step would bring star 5 to 0.25 + 4 * 0.3 = 1.45, but a
    // chance stops at 1.
    EXPECT_NEAR(five->CriticalStrikeChance, 1.0, 1e-12);
    EXPECT_NEAR(one->CriticalStrikeChance, 0.25, 1e-12);
    EXPECT_NEAR(two->BaseDamage(), 57.09, 0.01);
    EXPECT_DOUBLE_EQ(one->BaseDamage(), 12.0);
}

TEST_F(GunCarriagesTest, AStarFiveShotgunFiresElevenPelletsEvenlyOverThirtyFiveDegrees) {
    auto* shotgun = Place<Shotgun>("shotgun", 5);
    Creature* orc = At({300.0f, 0.0f});
    ASSERT_TRUE(shotgun && orc);
    ASSERT_TRUE(StepUntil([&] { return !Shots<ShotgunProjectile>().empty(); }));
    // Collected in the frame the first pellet shows up, since the whole fan has to leave in a
    // single attack.
    const auto pellets = Shots<ShotgunProjectile>();
    ASSERT_EQ(pellets.size(), 11u);
    // The fan is measured around the line from the gun to the creature, so the angles don't depend
    // on which way the gun faces.
    const Engine::Vector2 centre = orc->MapPosition() - shotgun->GetGlobalPosition();
    std::vector<double> angles;
    for (const ShotgunProjectile* pellet : pellets) angles.push_back(AngleBetween(centre, pellet->target_pos - shotgun->GetGlobalPosition()) / Deg);
    std::sort(angles.begin(), angles.end());
    // Eleven pellets leave ten gaps, 35 / 10 = 3.5 degrees each, so the sorted angles run from
    // -17.5 through 0 at i = 5 to +17.5.
    for (std::size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], -17.5 + 3.5 * static_cast<double>(i), 0.05) << i;
    EXPECT_FALSE(shotgun->CanAttack());
}

TEST_F(GunCarriagesTest, MachineGunSprayStaysWithinItsHalfRangeAndIsNoneAtStarOne) {
    // One gun with its own creature, its allowed angle to either side, and what has been observed
    // of its bullets so far.
    struct Gun {
        std::int64_t star;
        double limit;
        MachineGun* unit = nullptr;
        Creature* orc = nullptr;
        double widest = 0.0;
        int seen = 0;
    };
    std::vector<Gun> guns{{1, 0.0}, {3, 67.5}};
    for (Gun& gun : guns) {
        gun.unit = Place<MachineGun>("machine_gun", gun.star, Origin + Engine::Vector2{0.0f, 3000.0f * gun.star});
        ASSERT_NE(gun.unit, nullptr);
        // Health of 1e9 keeps the creature alive for all 300 frames, so the gun never has to look
        // for another target.
        gun.orc = match->PlaceCreature(gun.unit->GetGlobalPosition() + Engine::Vector2{400.0f, 0.0f}, CreatureType::Weak, 1e9);
        ASSERT_NE(gun.orc, nullptr);
    }
    for (int frame = 0; frame < 300; ++frame) {
        match->Step();
        for (const MachineGunProjectile* bullet : Shots<MachineGunProjectile>()) {
            // A bullet that has passed through something may no longer carry its first aim, so
            // only those that have hit nothing yet are measured.
            if (bullet->penetrated != 0) continue;
            for (Gun& gun : guns) {
                // The bullet's target tells which gun fired it, as each gun has a creature of its
                // own and they stand 6000 units apart.
                if (bullet->target.Get() != gun.orc) continue;
                const Engine::Vector2 spray = bullet->target_pos - gun.orc->MapPosition();
                SCOPED_TRACE(gun.star);
                // The spray is the muzzle offset turned by the drawn angle (none at star 1).
                EXPECT_NEAR(spray.Length(), gun.unit->MuzzlePoint.Length(), 1e-2);
                // The muzzle offset is stored in the gun's own frame and must be turned by its
                // rotation before it can be compared with a map direction. The sign is dropped
                // because the draw may go either way.
                const double a = std::abs(AngleBetween(gun.unit->MuzzlePoint.Rotated(gun.unit->GetGlobalRotation()), spray)) / Deg;
                EXPECT_LE(a, gun.limit + 1e-2);
                gun.widest = std::max(gun.widest, a);
                // Counts sightings, not bullets: one bullet is seen again in each frame it stays
                // in flight.
                ++gun.seen;
            }
        }
    }
    // Without this check a gun that never fired would pass, because the expectations above would
    // not have run.
    for (const Gun& gun : guns) EXPECT_GT(gun.seen, 10) << gun.star;
    // Here _DoubleSpray bounds the angle on each side, unlike the shotgun's, which spans the whole
    // fan. Half of 67.5 would be 33.75, so a draw beyond 45 also rules that reading out.
    EXPECT_GT(guns[1].widest, 45.0); // the draws really reach past the star-2 range
}

TEST_F(GunCarriagesTest, PassThroughsFollowTheHeldRelics) {
    auto* gun = Place<MachineGun>("machine_gun", 1);
    auto* shotgun = Place<Shotgun>("shotgun", 1, Origin + Engine::Vector2{0.0f, 3000.0f});
    ASSERT_TRUE(gun && shotgun);
    EXPECT_EQ(gun->_Penetrates, 0);
    EXPECT_EQ(shotgun->_Penetrates, 0);
    EXPECT_FALSE(gun->_ApplyBleed);

    ASSERT_TRUE(scene->relic_manager->AddRelic("mecha_hunter"));
    // No frame runs between adding the relic and reading the field, so the guns must refresh
    // during the relic change itself.
    EXPECT_EQ(shotgun->_Penetrates, 3);
    EXPECT_EQ(gun->_Penetrates, 0); // the machine gun reads only penetrating bullets

    ASSERT_TRUE(scene->relic_manager->AddRelic("penetrating_bullets"));
    EXPECT_EQ(gun->_Penetrates, 2);
    EXPECT_EQ(shotgun->_Penetrates, 2); // penetrating bullets go first

    ASSERT_TRUE(scene->relic_manager->AddRelic("serrated_rounds"));
    EXPECT_TRUE(gun->_ApplyBleed);

    // A bullet fired now carries the pass-throughs.
    Creature* orc = At({300.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !Shots<MachineGunProjectile>().empty(); }));
    // The count is handed to the bullet at launch, so this also shows that the refreshed field is
    // the one used when firing.
    EXPECT_EQ(Shots<MachineGunProjectile>().front()->penetrates_number, 2);
}

TEST_F(GunCarriagesTest, AStackCountChangeReportedOnlyByRelicsChangedIsReadByTheGuns) {
    auto* gun = Place<MachineGun>("machine_gun", 1);
    auto* shotgun = Place<Shotgun>("shotgun", 1, Origin + Engine::Vector2{0.0f, 3000.0f});
    ASSERT_TRUE(gun && shotgun);
    ASSERT_TRUE(scene->relic_manager->AddRelic("penetrating_bullets"));
    ASSERT_EQ(gun->_Penetrates, 2);
    // A second stack of a held relic: the bar says only RelicsChanged (no RelicAdded).
    Relic* held = scene->relic_manager->GetRelicByKey("penetrating_bullets");
    ASSERT_NE(held, nullptr);
    // Written straight to the relic, so that no add or remove is involved and the signal emitted
    // next is the guns' cue to look again.
    held->Count = 2;
    scene->relic_manager->RelicsChanged.Emit();
    // Pass-throughs are one more than the stack count: one stack gives 2, two give 3. Without the
    // relic the value is 0, not 1.
    EXPECT_EQ(gun->_Penetrates, 3);
    EXPECT_EQ(shotgun->_Penetrates, 3);
    held->Count = 1;
    scene->relic_manager->RelicsChanged.Emit();
    EXPECT_EQ(gun->_Penetrates, 2);
    EXPECT_EQ(shotgun->_Penetrates, 2);
    // Losing it is read as well.
    scene->relic_manager->RemoveRelic("penetrating_bullets");
    EXPECT_EQ(gun->_Penetrates, 0);
    EXPECT_EQ(shotgun->_Penetrates, 0);
}

TEST_F(GunCarriagesTest, ABleedKillCountsForTheMachineGunAndBossTicksAreReportedUnderItsKey) {
    ASSERT_TRUE(scene->relic_manager->AddRelic("serrated_rounds"));
    // The relic hands out a machine gun of its own, which would shoot the boss too.
    Train* train = Global::Player();
    ASSERT_NE(train, nullptr);
    // Walks from the back so that a removal does not shift carriages still to be checked, and
    // spares index 0. With four carriages the body sees 3, 2 and 1; with one or none it does not
    // run.
    for (std::size_t i = train->Carriages.size(); i-- > 1;)
        if (train->Carriages[i]->Key == "machine_gun") train->Remove(train->Carriages[i]);
    // Near the objective: a bullet leaving the screen goes at once.
    const Engine::Vector2 here = GameScene::GetObjectivePosition() + Engine::Vector2{-300.0f, -150.0f};
    auto* gun = Place<MachineGun>("machine_gun", 1, here);
    ASSERT_NE(gun, nullptr);
    Creature* boss = match->PlaceCreature(here + Engine::Vector2{150.0f, 0.0f}, CreatureType::Boss, 1e6);
    ASSERT_NE(boss, nullptr);
    // Waits for the first hit, which also lays on the bleed.
    ASSERT_TRUE(StepUntil([&] { return boss->Health < boss->MaxHealth; }));
    // One bullet is enough: stop the gun and let the bleed tick.
    gun->SetAttackSpeed(0.0);
    gun->SetProjectileScene("");
    // Taken after the hit, so any further loss while the gun is idle comes from the bleed.
    const double before = boss->Health;
    match->RunFor(2.5);
    ASSERT_LT(boss->Health, before) << "the bleed never ticked";
    DamageReportManager* reports = Global::Reports();
    ASSERT_NE(reports, nullptr);
    // Looked up with find, so a boss without a report fails the assert below instead of being read
    // through a missing entry.
    const auto found = reports->Reports().find(boss->Id);
    ASSERT_NE(found, reports->Reports().end());
    double under_key = 0.0;
    for (const auto& [source, amount] : found->second->ReportInProgress)
        if (source == "machine_gun") under_key += amount;
    // The hit alone would account for Damage() once. The excess can only be bleed ticks booked
    // under the gun's key, and the factor 1.0001 keeps rounding from passing as a tick.
    EXPECT_GT(under_key, gun->Damage() * 1.0001); // more than the one bullet's hit

    // A bleed tick that kills counts as the gun's kill.
    const std::int64_t kills = gun->Kills();
    match->ClearArenaEvents();
    // So little health is left that the next bleed tick is deadly, whatever its size.
    boss->Health = 1e-9;
    match->RunFor(1.5);
    EXPECT_EQ(gun->Kills(), kills + 1);
    EXPECT_EQ(match->ArenaEventsOf(Kind::CreatureKilled).size(), 1u);
}

TEST_F(GunCarriagesTest, ALaterSniperAvoidsTheEarlierOnesTargetUnlessNothingElseIsInRange) {
    auto* first = Place<Sniper>("sniper", 1);
    auto* later = Place<Sniper>("sniper", 1, Origin + Engine::Vector2{10.0f, 0.0f});
    ASSERT_TRUE(first && later);
    Creature* strong = At({200.0f, 0.0f}, 5e6);
    Creature* weak = At({0.0f, 200.0f}, 4e6);
    ASSERT_TRUE(strong && weak);
    // One frame covers the whole exchange: the first sniper picks the strongest creature, the
    // later one learns of it and settles for the other.
    match->Step();
    EXPECT_EQ(first->CurrentTarget(), strong);
    EXPECT_EQ(later->CurrentTarget(), weak);
    EXPECT_TRUE(first->_Exclusions.empty()); // the earlier one does not listen to the later

    // With nothing else in range the later one fires at the taken creature all the same.
    weak->Health = 0.0;
    // Four seconds leave time for the dead creature to go and for the later sniper to choose again
    // and fall back on the excluded one.
    match->RunFor(4.0);
    EXPECT_EQ(later->CurrentTarget(), strong);
}

TEST_F(GunCarriagesTest, BossesAreNeverExcludedAndStickyOffRecordsNothing) {
    auto* first = Place<Sniper>("sniper", 1);
    auto* later = Place<Sniper>("sniper", 1, Origin + Engine::Vector2{10.0f, 0.0f});
    ASSERT_TRUE(first && later);
    Creature* boss = At({200.0f, 0.0f}, 5e6, CreatureType::Boss);
    // A second creature in range makes this a real choice; with the boss alone the later sniper
    // would end up on it in any case.
    At({0.0f, 200.0f}, 4e6);
    match->Step();
    EXPECT_EQ(later->CurrentTarget(), boss);
    EXPECT_TRUE(later->_Exclusions.empty());

    ASSERT_TRUE(Global::Config().SetValue("sticky_targeting", false, "Gameplay"));
    // The changed setting has to reach a carriage that is already placed, without a frame in
    // between.
    EXPECT_FALSE(later->StickyTargeting);
    // The handler is called directly with an ordinary creature, which is not exempt as a boss is,
    // so the empty list comes from sticky targeting being off.
    later->OnOtherSniperAcquiredTarget(At({0.0f, 250.0f}, 1000.0));
    EXPECT_TRUE(later->_Exclusions.empty());
}

TEST_F(GunCarriagesTest, AnAttackWithoutAShotStartsNoCooldown) {
    auto* shotgun = Place<Shotgun>("shotgun", 3);
    auto* sniper = Place<Sniper>("sniper", 1, Origin + Engine::Vector2{0.0f, 3000.0f});
    ASSERT_TRUE(shotgun && sniper);
    Creature* orc = At({200.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    shotgun->SetProjectileScene("");
    sniper->SetProjectileScene("");
    // Fire is called by hand and no frame follows, so CanAttack() shows just what this attack did.
    // A cooldown without a shot would make the gun wait for nothing.
    shotgun->Fire(orc, MatchHarness::FrameSeconds);
    sniper->Fire(orc);
    EXPECT_TRUE(shotgun->CanAttack());
    EXPECT_TRUE(sniper->CanAttack());
}

} // namespace
