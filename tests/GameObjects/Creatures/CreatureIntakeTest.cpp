// The creature's damage intake (armour, shield pips by source, refused hits, the killing hit),
// the train's hits with their damage, push and resistance, displacements and pulls, and the
// push motion at the fixed physics rate, on a quiet field at 60 ticks a second.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Collision.h"
#include "Global/GameVars.h"
#include "Global/InGameSFXCollection.h"
#include "Global/Loader.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Objects/Debuff.h"
#include "Support/QuietFieldMatchTest.h"
#include "Util/Effects/DamageNumbers.h"
#include "Util/Effects/DamageReport.h"
#include "Util/Effects/DamageReportManager.h"
#include "Util/ImmuneTimers.h"
#include "Util/UnitGrid.h"

namespace {

// Fixture for single-creature checks. Tests take a prepared orc from ReadyOrc, hit or push it
// directly, and read the result from its own state and from landed, which is filled by the Damaged
// signal.
class CreatureIntakeTest : public QuietFieldMatchTest {
protected:
    Engine::Vector2 Objective() const { return GameScene::GetObjectivePosition(); }
    // A ready orc of that health, 300 units left of the objective, recording what lands.
    Creature* ReadyOrc(double health = 1000.0, Engine::Vector2 offset = {-300.0f, 0.0f}) {
        // A failed spawn is passed on as null, so callers assert on the result before using it.
        Creature* orc = match->Spawn("orc", CreatureType::Weak, Objective() + offset, health);
        if (!orc) return nullptr;
        // Armour and shield are zeroed so that a hit lands at face value: 10 in takes 10 off the
        // health. Tests that need either set it again afterwards.
        orc->SetArmor(0.0);
        orc->SetShield(0);
        // The step comes before the connection, so landed holds only what happens after the orc is
        // handed over.
        match->Step();
        orc->Damaged.Connect([this](double amount) { landed.push_back(amount); });
        return orc;
    }
    // Counts the immune texts present at the moment of the call, so tests compare it with a count
    // taken just before the hit.
    int ImmuneTexts() const { return static_cast<int>(scene->damage_numbers->Count(DamageNumbers::Kind::Immune)); }
    double Speed(const Creature* c) const { return c->Velocity.Length(); }

    // Damage amounts in the order they landed. Every orc from ReadyOrc appends to this one list,
    // so tests with several orcs or hits clear it before the hit they measure.
    std::vector<double> landed;
};

TEST_F(CreatureIntakeTest, ArmourLeavesAtLeastOneOnlyWithArmourAndNegativeDamageCountsOne) {
    struct Case {
        double armour, hit, lands;
    };
    // The armour share comes off first, then the result is raised to 1: 1.0 at armour 0.5 gives
    // 0.5 and lands 1, and 0.4 at armour 0.4 gives 0.24 and lands 1. Without armour a small
    // positive hit is left alone, so 0.4 lands as 0.4. The -5 is raised to 1 even with no armour.
    for (const Case& k : {Case{0.5, 1.0, 1.0}, Case{1.0, 1.0, 1.0}, Case{0.0, 0.4, 0.4}, Case{0.4, 0.4, 1.0},
                          Case{0.5, 10.0, 5.0}, Case{0.0, -5.0, 1.0}}) {
        Creature* orc = ReadyOrc();
        ASSERT_NE(orc, nullptr);
        orc->SetArmor(k.armour);
        landed.clear();
        // InflictDamage returns whether this hit killed, which none of these can do to an orc with
        // 1000 health.
        EXPECT_FALSE(orc->InflictDamage(k.hit, false, {}, "machine_gun"));
        ASSERT_EQ(landed.size(), 1u) << k.armour << " " << k.hit;
        EXPECT_DOUBLE_EQ(landed[0], k.lands) << k.armour << " " << k.hit;
        EXPECT_DOUBLE_EQ(orc->Health, 1000.0 - k.lands);
    }
    // One of the six cases is negative, so the message appears once; small hits that are raised to
    // 1 do not log it.
    EXPECT_EQ(match->Log().Count("[ERR][Creature]: Negative damage (-5.00) received from machine_gun"), 1);
}

// A landed hit flashes by its share of the health after armour (intense from three quarters),
// critical or not, or as the named flash when one is given; in the heaviest performance mode no
// flash plays at all.
TEST_F(CreatureIntakeTest, AHitFlashesByItsLandedShareOfTheHealthUnlessTheFieldIsHeavy) {
    using Mode = GameScene::PerformanceMode;
    struct Case {
        double armour, hit;
        bool critical;
        const char* type;
        Mode mode;
        const char* flash; // empty: none plays
    };
    // Each orc has 1000 health, so 100 is a tenth and 800 is four fifths, past the three-quarter
    // mark. The 1000 hit at armour 0.5 lands 500, which is half, and so plays the plain flash
    // although the raw hit equals the full health. The named flash plays at a hit of only 10, so
    // the share does not matter there.
    for (const Case& k : {Case{0.0, 100.0, false, "", Mode::Off, "damage_flash"},
                          Case{0.0, 800.0, false, "", Mode::Off, "intense_damage_flash"},
                          Case{0.0, 100.0, true, "", Mode::Light, "damage_flash_crit"},
                          Case{0.0, 800.0, true, "", Mode::Off, "intense_damage_flash_crit"},
                          Case{0.5, 1000.0, false, "", Mode::Off, "damage_flash"},
                          Case{0.0, 10.0, false, "intense_damage_flash", Mode::Off, "intense_damage_flash"},
                          Case{0.0, 800.0, true, "", Mode::Heavy, ""},
                          Case{0.0, 10.0, false, "damage_flash", Mode::Heavy, ""}}) {
        Creature* orc = ReadyOrc();
        ASSERT_NE(orc, nullptr);
        auto* player = dynamic_cast<Engine::AnimationPlayer*>(orc->FindChild("AnimationPlayer", false));
        ASSERT_NE(player, nullptr);
        // Clears what was playing, so an empty animation name after the hit means that the hit
        // itself started nothing.
        player->Stop(true);
        orc->SetArmor(k.armour);
        scene->performance_mode = k.mode;
        EXPECT_FALSE(orc->InflictDamage(k.hit, k.critical, k.type, "machine_gun"));
        EXPECT_EQ(player->GetCurrentAnimation(), k.flash) << k.armour << " " << k.hit << " " << k.critical << " " << k.type;
        // Put back inside the loop, because ReadyOrc steps the match for the next case and that
        // step should run in the normal mode.
        scene->performance_mode = Mode::Off;
    }
}

TEST_F(CreatureIntakeTest, ShieldPipsGoOncePerBaseSource) {
    // The three vectors run in parallel: hit i comes from sources[i], leaves pipsAfter[i] pips and
    // lands or not as lands[i] says.
    struct Case {
        const char* what;
        std::int64_t pips;
        std::vector<const char*> sources;
        std::vector<std::int64_t> pipsAfter;
        std::vector<bool> lands;
    };
    // The merge has to exist before the hits, since the second case relies on electric_coil
    // counting as a merged carriage.
    ASSERT_TRUE(TrainDb::MergeCarriages("electric_coil", {"disc", "chainlit"}));
    // A source takes a pip only the first time it hits that creature, and the hit that takes the
    // last pip also lands. In the first case a takes 3 to 2, b takes 2 to 1, the second a takes
    // nothing and is absorbed, c takes 1 to 0 and lands, and the last a lands on the bare
    // creature. The merged carriage takes both pips at once, so its first hit lands.
    const Case cases[] = {
        {"A, B, A, C, A", 3, {"a", "b", "a", "c", "a"}, {2, 1, 1, 0, 0}, {false, false, false, true, true}},
        {"a merge carriage made this run takes two", 2, {"electric_coil"}, {0}, {true}},
        {"both relic sources share one base key", 2, {"<relic:thorns>", "<relic:phoenix_feather>"}, {1, 1}, {false, false}},
        {"the empty source is a source", 2, {"", "", "a"}, {1, 1, 0}, {false, false, true}},
    };
    for (const Case& k : cases) {
        // A new orc for each case, because the sources that have already hit are remembered per
        // creature.
        Creature* orc = ReadyOrc();
        ASSERT_NE(orc, nullptr);
        orc->SetShield(k.pips);
        for (std::size_t i = 0; i < k.sources.size(); ++i) {
            landed.clear();
            EXPECT_FALSE(orc->InflictDamage(2.0, false, {}, k.sources[i]));
            EXPECT_EQ(orc->GetShield(), k.pipsAfter[i]) << k.what << " hit " << i;
            // Landing is read from the Damaged signal: an absorbed hit emits nothing and leaves
            // landed empty.
            EXPECT_EQ(!landed.empty(), k.lands[i]) << k.what << " hit " << i;
        }
    }
}

// Whether a pip goes is decided on the damage after armour. The first hit stays 0 and leaves no
// trace, and its source is not remembered either, which is why the same source can still take a
// pip in the second half.
TEST_F(CreatureIntakeTest, ANothingHitOnAShieldIsAbsorbedWithoutTakingAPip) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    orc->SetShield(2);
    EXPECT_FALSE(orc->InflictDamage(0.0, false, {}, "a"));
    EXPECT_EQ(orc->GetShield(), 2);
    EXPECT_TRUE(orc->ShieldSources.empty());
    EXPECT_TRUE(landed.empty());
    // With armour a hit of 0 is 1 and takes its pip.
    orc->SetArmor(0.2);
    EXPECT_FALSE(orc->InflictDamage(0.0, false, {}, "a"));
    EXPECT_EQ(orc->GetShield(), 1);
}

TEST_F(CreatureIntakeTest, ANonFiniteHitIsRefusedAndLeavesTheHealth) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    // NaN and both infinities are tried one after another on the same orc, so a single one getting
    // through would spoil the health for the checks that follow.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(orc->InflictDamage(bad, false, {}, "sniper"));
        EXPECT_EQ(orc->Health, 1000.0);
    }
    EXPECT_TRUE(landed.empty());
    EXPECT_EQ(match->Log().Count("[ERR][Creature]: InflictDamage: non-finite damage"), 3);
    EXPECT_TRUE(orc->IsAlive());
    // Exactly the full health: a creature brought to 0 is dead, it need not go below.
    EXPECT_TRUE(orc->InflictDamage(1000.0)) << "a later real hit still kills";
}

// The first hit takes the health from 10 to -40. The second is turned away before it changes
// anything, so the health stays at -40, and both Killed and Damaged have fired once.
TEST_F(CreatureIntakeTest, OnlyTheFirstOfTwoKillingHitsReportsTheKill) {
    Creature* orc = ReadyOrc(10.0);
    ASSERT_NE(orc, nullptr);
    int killed = 0;
    orc->Killed.Connect([&](Creature*) { ++killed; });
    EXPECT_TRUE(orc->InflictDamage(50.0));
    EXPECT_FALSE(orc->InflictDamage(50.0));
    EXPECT_EQ(orc->Health, -40.0);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(landed.size(), 1u);
}

TEST_F(CreatureIntakeTest, TheDamageIncreaseAddsTheCurseAndForBossesTheBossBonus) {
    Creature* orc = ReadyOrc();
    Creature* boss = match->Spawn("priest", CreatureType::Boss, Objective() - Engine::Vector2{500.0f, 0.0f}, 1000.0);
    ASSERT_NE(orc, nullptr);
    ASSERT_NE(boss, nullptr);
    // A fraction, not a percentage: 0.1 turns 100 into 110 for the boss, while the plain orc stays
    // at 100.
    GameVars::BonusBossDamagePercent = 0.1;
    EXPECT_DOUBLE_EQ(orc->ApplyDamageIncrease(100.0), 100.0);
    EXPECT_DOUBLE_EQ(boss->ApplyDamageIncrease(100.0), 110.0);
    ASSERT_TRUE(orc->ApplyDebuff(Debuff::Cursed));
    EXPECT_DOUBLE_EQ(orc->ApplyDamageIncrease(100.0), 130.0);
    GameVars::BonusBossDamagePercent = 0.0;
}

// Hits are summed per source: 10 and 5 make 15 for machine_gun, the 7 is left out by its last
// argument, and the 3 without a source goes under UnknownSource. The vectors are compared in
// order, so the order of the sources counts too.
TEST_F(CreatureIntakeTest, HitsOnABossGoToItsDamageReportUnlessTheCallerSaysNo) {
    Creature* boss = match->Spawn("priest", CreatureType::Boss, Objective() - Engine::Vector2{500.0f, 0.0f}, 1000.0);
    ASSERT_NE(boss, nullptr);
    boss->SetArmor(0.0);
    boss->SetShield(0);
    match->Step();
    ASSERT_NE(Global::Reports(), nullptr);
    boss->InflictDamage(10.0, false, {}, "machine_gun");
    boss->InflictDamage(5.0, false, {}, "machine_gun");
    boss->InflictDamage(7.0, false, {}, "sniper", false);
    boss->InflictDamage(3.0);
    Creature* orc = ReadyOrc();
    orc->InflictDamage(4.0, false, {}, "machine_gun");
    const auto report = Global::Reports()->GetReportAndRemove(*boss);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->ReportInProgress,
              (std::vector<std::pair<std::string, double>>{{"machine_gun", 15.0}, {std::string(DamageReport::UnknownSource), 3.0}}));
    EXPECT_EQ(Global::Reports()->GetReportAndRemove(*orc), nullptr) << "only bosses are reported";
}

// ---- train hits ----

class TrainHitTest : public CreatureIntakeTest {
protected:
    // The base set-up runs first, as the player's train is read from the match it prepares. The
    // train must start as one carriage, because the tests count carriage indices from there.
    void SetUp() override {
        CreatureIntakeTest::SetUp();
        train = Global::Player();
        ASSERT_NE(train, nullptr);
        ASSERT_EQ(train->Count(), 1) << "the engine alone";
    }
    // The bonuses are global and would carry over into the next test, so they are zeroed here,
    // whatever a test set them to.
    void TearDown() override {
        GameVars::BonusPercentTrainSpeed = 0.0;
        GameVars::BonusPercentTrainDamage = 0.0;
        GameVars::BonusPercentTrainKnockback = 0.0;
        PowerUps::TrainStrengthBonusPercent = 0.0;
        CreatureIntakeTest::TearDown();
    }
    // The front carriage. A method of this name does not get in the way of the Engine namespace: a
    // name before :: is looked up among namespaces and types only, so Engine::Vector2 still works
    // in these tests.
    TrainCarriage* Engine() const { return train->Carriages.front(); }
    // The speed is reached through the bonus, as a share over the default: twice the default needs
    // a bonus of 1.0, half of it -0.5. The bonus takes effect with the recalculation.
    void SetTrainSpeed(double speed) {
        GameVars::BonusPercentTrainSpeed = speed / Train::c_DefaultSpeed - 1.0;
        train->RecalculateSpeed();
    }
    Train* train = nullptr;
};

TEST_F(TrainHitTest, DamageAndPushFollowTheCarriageTheTrainsSpeedAndTheGameSpeed) {
    // Index 2 of a train of four.
    match->AddTestGun(1);
    match->AddTestGun(1);
    match->AddTestGun(2);
    ASSERT_EQ(train->Count(), 4);
    struct Case {
        const char* what;
        int index;
        double trainSpeed, gameSpeed, damage, push;
    };
    // The damage is 20 + 20 x ratio x carriage factor, the factor being 1.25 for the engine and
    // 0.75 at index 2 of 4. The ratio is 0.5 at speed 100 and 1.5 at 300, and is held at 0.5 for
    // speed 40. So the engine deals 20 + 20 x 0.5 x 1.25 = 32.5 and, on the fast train, 57.5. The
    // push starts from ten times the train's speed, but is 1000 at both 100 and 300; it takes the
    // same factor, and the first counted hit keeps two thirds.
    const Case cases[] = {
        {"engine, first counted hit", 0, 100.0, 1.0, 32.5, 1250.0 * 2.0 / 3.0},
        {"index 2 of 4", 2, 100.0, 1.0, 27.5, 750.0 * 2.0 / 3.0},
        {"slow train: the ratio stays 0.5", 0, 40.0, 1.0, 32.5, 400.0 * 1.25 * 2.0 / 3.0},
        {"index 2 of 4, slow train", 2, 40.0, 1.0, 27.5, 400.0 * 0.75 * 2.0 / 3.0},
        {"game speed 3: a third of the speed", 0, 100.0, 3.0, 32.5, 1000.0 / 3.0 * 1.25 * 2.0 / 3.0},
        {"fast train", 0, 300.0, 1.0, 20.0 + 20.0 * 1.5 * 1.25, 1000.0 * 1.25 * 2.0 / 3.0},
    };
    for (const Case& k : cases) {
        SetTrainSpeed(k.trainSpeed);
        match->SetSpeed(k.gameSpeed);
        // A new orc each time keeps every case at its first counted hit; a second hit on the same
        // one would keep only a third of the push.
        Creature* orc = ReadyOrc();
        ASSERT_NE(orc, nullptr);
        landed.clear();
        orc->_HandleTrainHit(train->Carriages[static_cast<std::size_t>(k.index)]);
        ASSERT_EQ(landed.size(), 1u) << k.what;
        EXPECT_NEAR(landed[0], k.damage, 1e-9) << k.what;
        EXPECT_NEAR(Speed(orc), k.push, 0.01) << k.what;
        // The orc stands 300 units left of the objective at the same height, so away from it is
        // straight along negative x.
        EXPECT_LT(orc->Velocity.x, 0.0f) << k.what << ": away from the objective";
        EXPECT_NEAR(orc->Velocity.y, 0.0f, 1e-3f) << k.what;
        EXPECT_EQ(orc->GetState(), CreatureState::Knockback) << k.what;
        EXPECT_DOUBLE_EQ(orc->GetPushGuardSeconds(), 0.25);
        // Removed while still flying, so that the next case's orc, placed at the same point, does
        // not share the field with it.
        scene->EmergencyCreatureRemove(orc);
        match->SetSpeed(1.0);
    }
    const auto hit = Global::Resources().GetAs<Engine::AudioStream>(Creature::TrainHitSoundPath);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(scene->in_game_sfx->Streams.count(hit), 1u);
}

TEST_F(TrainHitTest, TheBonusesRaiseOnlyTheBonusShareAndThePush) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    ASSERT_TRUE(orc->ApplyDebuff(Debuff::Cursed)); // +0.3 on the bonus share only
    GameVars::BonusPercentTrainDamage = 0.5;
    GameVars::BonusPercentTrainKnockback = 0.2;
    PowerUps::TrainStrengthBonusPercent = 1.0;
    orc->_HandleTrainHit(Engine());
    ASSERT_EQ(landed.size(), 1u);
    // 32.5 + 32.5 x 0.5 x 2 x 1.3: the curse never raises the base train damage.
    EXPECT_NEAR(landed[0], 32.5 + 32.5 * 0.5 * 2.0 * 1.3, 1e-9);
    // 1250, less a third, then x 1.2, then x 2.
    EXPECT_NEAR(Speed(orc), 1250.0 * 2.0 / 3.0 * 1.2 * 2.0, 0.05);
}

// The share of the push kept falls with each counted hit: two thirds, one third, then none. The
// large health keeps the orc alive through all of them.
TEST_F(TrainHitTest, RepeatedHitsAreGuardedThenResistedThenRefusedWithTheImmuneTextOnce) {
    Creature* orc = ReadyOrc(100000.0);
    ASSERT_NE(orc, nullptr);
    orc->_HandleTrainHit(Engine());
    EXPECT_NEAR(Speed(orc), 833.33, 0.01);
    // Within 0.25 s nothing happens, damage included.
    match->RunFor(0.2);
    landed.clear();
    orc->_HandleTrainHit(Engine());
    EXPECT_TRUE(landed.empty());
    // A guarded hit must not use up a stage of the resistance, or the next one would already be
    // refused.
    EXPECT_EQ(orc->ImmTimers->get_debuff_count(Debuff::Knockback), 1) << "not counted either";
    match->RunFor(0.1);
    EXPECT_DOUBLE_EQ(orc->GetPushGuardSeconds(), 0.0);
    orc->_HandleTrainHit(Engine());
    EXPECT_EQ(landed.size(), 1u);
    // The first push is still running here, and the hit replaces its velocity instead of adding to
    // it: the speed is exactly 416.67.
    EXPECT_NEAR(Speed(orc), 1250.0 / 3.0, 0.01) << "the second counted hit keeps a third";
    match->RunFor(0.3);
    const int before = ImmuneTexts();
    landed.clear();
    // The orc is still gliding from the second hit, so the velocity is saved to show that the
    // refused one neither stops nor turns it.
    const Engine::Vector2 velocity = orc->Velocity;
    orc->_HandleTrainHit(Engine());
    EXPECT_EQ(ImmuneTexts(), before + 1) << "the third shows the immune text instead of a push of zero";
    EXPECT_TRUE(landed.empty());
    EXPECT_EQ(orc->Velocity, velocity);
    orc->_HandleTrainHit(Engine());
    EXPECT_EQ(ImmuneTexts(), before + 1) << "once";
}

TEST_F(TrainHitTest, ACreatureUnderAGravityPullOrDeadIgnoresTheTrain) {
    Creature* pulled = ReadyOrc();
    ASSERT_NE(pulled, nullptr);
    ASSERT_TRUE(pulled->ApplyDebuff(Debuff::GravPull, {{"Center", pulled->MapPosition()}, {"TimeToExpireSecs", 0.5}}));
    pulled->_HandleTrainHit(Engine());
    EXPECT_TRUE(landed.empty());
    EXPECT_EQ(pulled->GetState(), CreatureState::Moving);
    // Runs past the 0.5 seconds of the pull, so the same call that was ignored before now lands
    // and pushes.
    match->RunFor(0.6);
    ASSERT_FALSE(pulled->IsUnderGravityPull()) << "expired";
    pulled->_HandleTrainHit(Engine());
    EXPECT_EQ(landed.size(), 1u) << "pushed again once the pull is gone";
    EXPECT_EQ(pulled->GetState(), CreatureState::Knockback);
}

TEST_F(TrainHitTest, AKillingTrainHitStillPushesAndTheFlyingBodyNeverReturnsToTheGrid) {
    Creature* orc = ReadyOrc(10.0);
    ASSERT_NE(orc, nullptr);
    // The grid is asked by id, so the id is kept from before the killing hit.
    const std::int64_t id = orc->Id;
    int killed = 0;
    orc->Killed.Connect([&](Creature*) { ++killed; });
    orc->_HandleTrainHit(Engine());
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(orc->GetState(), CreatureState::Knockback) << "it flies on";
    EXPECT_FALSE(orc->GetCollisionLayerValue(Collision::Creatures));
    EXPECT_FALSE(scene->unit_grid.HasUnit(id));
    // The push starts near 833 and loses 12% per step, so it needs about 35 steps to fall below
    // 10. All 30 steps are therefore taken in flight, where each move could put the body back into
    // the grid.
    for (int i = 0; i < 30; ++i) {
        match->Step();
        EXPECT_FALSE(scene->unit_grid.HasUnit(id)) << "step " << i;
        EXPECT_EQ(scene->unit_grid.GetNearestUnit(orc->MapPosition(), 0.0, 500.0), -1) << "step " << i;
    }
    match->RunFor(1.0);
    EXPECT_EQ(orc->GetState(), CreatureState::Dead) << "dies when the push ends";
}

// ---- displacements and the push motion ----

TEST_F(CreatureIntakeTest, DisplacementsAreResistedByTheEarlierOnesAndDividedByWeight) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    orc->Weight = 3.0;
    const Engine::Vector2 point = orc->MapPosition() + Engine::Vector2{0.0f, 100.0f};
    // Resistance and weight multiply: 600 / 3 = 200 at full strength, then two thirds of that,
    // 133.33, then one third, 66.67. Unlike a train hit, the first displacement is not reduced by
    // resistance.
    const double expected[] = {200.0, 600.0 * 2.0 / 3.0 / 3.0, 600.0 / 3.0 / 3.0};
    for (double speed : expected) {
        orc->Displace(point, 600.0);
        EXPECT_EQ(orc->GetState(), CreatureState::Knockback);
        EXPECT_NEAR(Speed(orc), speed, 0.01);
        EXPECT_GT(orc->Velocity.y, 0.0f) << "toward the point";
        // The ignored call is not counted either, or the next round would give 66.67 instead of
        // 133.33.
        orc->Displace(point, 600.0);
        EXPECT_NEAR(Speed(orc), speed, 0.01) << "ignored while pushed";
        // Ends the push by hand, since a displacement is ignored as long as the creature is in
        // Knockback.
        orc->SetState(CreatureState::Moving);
        orc->Velocity = {};
    }
    const int before = ImmuneTexts();
    orc->Displace(point, 600.0);
    EXPECT_EQ(orc->GetState(), CreatureState::Moving) << "the fourth is refused";
    EXPECT_EQ(ImmuneTexts(), before + 1);
    // The last argument turns resistance off, so the push works even after the refusal. The weight
    // still divides it: 600 / 3 = 200.
    orc->Displace(point, 600.0, false, false);
    EXPECT_NEAR(Speed(orc), 200.0, 0.01) << "not resistable: full strength, nothing counted";
}

// The loss of speed belongs to the physics step, not to time, so the number of steps stays the
// same and the length in seconds depends on the tick rate.
TEST_F(CreatureIntakeTest, APushDecaysPerFixedStepSoItIsShorterAtAHigherRate) {
    const auto pushSeconds = [&](int ticks) {
        match->Tree().SetPhysicsTicksPerSecond(ticks);
        Creature* orc = ReadyOrc();
        // With the pull argument false the point gives only the direction; the orc flies on past
        // it until its speed runs out.
        orc->Displace(orc->MapPosition() + Engine::Vector2{0.0f, 10.0f}, 600.0, false, false);
        int frames = 0;
        // The frame limit keeps the loop from hanging if the push never ends.
        while (orc->GetState() == CreatureState::Knockback && frames < 600) {
            match->Step();
            ++frames;
        }
        EXPECT_EQ(orc->GetState(), CreatureState::Moving) << "back on its way after the push";
        scene->EmergencyCreatureRemove(orc);
        return frames / 60.0;
    };
    // 600 x 0.88^n falls below 10 after 33 steps.
    const double at60 = pushSeconds(60);
    // The same 33 steps at twice the rate take 0.275 instead of 0.55 seconds. The tolerance of two
    // frames covers the counting in whole frames.
    const double at120 = pushSeconds(120);
    EXPECT_NEAR(at60, 33.0 / 60.0, 2.0 / 60.0);
    EXPECT_NEAR(at120, 33.0 / 120.0, 2.0 / 60.0);
    match->Tree().SetPhysicsTicksPerSecond(60);
}

TEST_F(CreatureIntakeTest, APushEndsAtTheMapsEdgeAndNeverOutlastsFourSeconds) {
    // Pushed off the valid map area: the push ends in the step that leaves it.
    Creature* edge = ReadyOrc(1000.0, Engine::Vector2{-300.0f, 0.0f});
    ASSERT_NE(edge, nullptr);
    edge->SetGlobalPosition({-2240.0f, Objective().y});
    // At 6000 units a second one step moves the creature about 100 units, well beyond the 10 left
    // to -2250, so a single step is enough to cross the edge.
    edge->Displace({-5000.0f, Objective().y}, 6000.0, false, false);
    match->Step();
    EXPECT_NE(edge->GetState(), CreatureState::Knockback);
    EXPECT_LT(edge->MapPosition().x, -2250.0f);
    // Two steps a second: a slow push still moves after eight steps but ends at 4.0 s.
    match->Tree().SetPhysicsTicksPerSecond(2);
    Creature* slow = ReadyOrc();
    ASSERT_NE(slow, nullptr);
    // By decay alone this push would fall below 10 only after 19 steps, or 9.5 seconds at this
    // rate, so the time limit is what ends it.
    slow->Displace(slow->MapPosition() + Engine::Vector2{0.0f, -10.0f}, 100.0, false, false);
    double seconds = 0.0;
    while (slow->GetState() == CreatureState::Knockback && seconds < 10.0) {
        match->Step();
        seconds += MatchHarness::FrameSeconds;
    }
    // The push can end only on a physics step, and those are 0.5 seconds apart, hence a tolerance
    // of just over one step.
    EXPECT_NEAR(seconds, 4.0, 0.51);
    EXPECT_GT(100.0 * std::pow(0.88, 8), 10.0) << "it would have gone on";
    match->Tree().SetPhysicsTicksPerSecond(60);
}

// The target is about 39 units away, while a push of 600 would glide for more than 70. Landing
// within a thousandth of a unit shows that a pull stops at its target instead of running out its
// speed.
TEST_F(CreatureIntakeTest, APullLandsOnItsTarget) {
    Creature* orc = ReadyOrc();
    ASSERT_NE(orc, nullptr);
    const Engine::Vector2 target = orc->MapPosition() + Engine::Vector2{30.0f, 25.0f};
    orc->Displace(target, 600.0, true, false);
    EXPECT_TRUE(orc->IsPulled());
    for (int i = 0; i < 60 && orc->GetState() == CreatureState::Knockback; ++i) match->Step();
    EXPECT_EQ(orc->GetState(), CreatureState::Moving);
    EXPECT_NEAR(orc->MapPosition().x, target.x, 1e-3f);
    EXPECT_NEAR(orc->MapPosition().y, target.y, 1e-3f);
    EXPECT_FALSE(orc->IsPulled());
}

TEST_F(CreatureIntakeTest, AReportedDeadCreatureStuckInAStillPushIsRemovedInsteadOfKilledAgain) {
    // Set before anything happens, so that the log keeps messages down to the debug level for the
    // count at the end.
    Log::LogLevel = Log::Level::Debug;
    Creature* orc = ReadyOrc(10.0);
    ASSERT_NE(orc, nullptr);
    orc->Displace(orc->MapPosition() + Engine::Vector2{0.0f, 100.0f}, 600.0, false, false);
    ASSERT_TRUE(orc->InflictDamage(100.0));
    // A creature killed in flight stays in Knockback until its push ends, which is the state the
    // rest of the test starts from.
    ASSERT_EQ(orc->GetState(), CreatureState::Knockback);
    // Stuck: marked ready again by a fault and no longer moving.
    orc->ReadyToFight = true;
    orc->Velocity = {};
    // The hit finds a creature whose death was already reported. It returns false and leaves the
    // health at 10 - 100 = -90, but ends the push; the node itself leaves the tree by the
    // following step.
    EXPECT_FALSE(orc->InflictDamage(5.0, false, {}, "sniper"));
    EXPECT_EQ(orc->GetState(), CreatureState::Dead) << "its push ended";
    EXPECT_EQ(orc->Health, -90.0);
    match->Step();
    EXPECT_FALSE(orc->IsInsideTree());
    EXPECT_EQ(match->Log().Count("Emergency removed 'orc' from parent (source=sniper)"), 1);
}

} // namespace
