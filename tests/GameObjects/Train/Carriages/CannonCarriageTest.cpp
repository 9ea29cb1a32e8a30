// The cannon: its star scaling linear in the star level, the napalm relic (held from RelicAdded
// and RelicRemoved), the burning patch laid before the hit, its ticks at a share of a fresh
// attack without splash, and its quiet firing on long trains.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Audio/AudioStream.h"
#include "GameObjects/Projectiles/Types/CannonNapalm.h"
#include "GameObjects/Projectiles/Types/CannonProjectile.h"
#include "GameObjects/Train/Carriages/Cannon.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/InGameSFXCollection.h"
#include "Global/Loader.h"
#include "Global/Relics/RelicManager.h"
#include "ShootingArenaTest.h"

namespace {

// A cannon hit runs through a handler that lays a burning patch if the relic is held and then
// deals the damage, and the patch's ticks come back to the carriage as a list of creatures. The
// tests enter that path at different points: by stepping frames until a ball lands, or by calling
// the hit, tick or fire handler directly. Signals for damage and kills let them look at the state
// in the middle of a call, where the order of steps shows.
class CannonCarriageTest : public ShootingArenaTest {};

TEST_F(CannonCarriageTest, StarThreeScalesLinearlyNotByTheStarTable) {
    auto* unit = Place<Cannon>("cannon", 3);
    ASSERT_NE(unit, nullptr);
    // Every star past the first adds the same amount. For star 3: damage 14 + 2 * 25.2 = 64.4,
    // attack speed 0.75 + 2 * 0.2625 = 1.275, area 125 + 2 * 37.5 = 200.
    EXPECT_NEAR(unit->BaseDamage(), 64.4, 1e-9);
    EXPECT_NEAR(unit->BaseAttackSpeed(), 1.275, 1e-9);
    EXPECT_NEAR(unit->AreaOfEffect(), 200.0, 1e-9);
}

TEST_F(CannonCarriageTest, TheNapalmRelicIsHeldFromEnteringAndFollowsWholeGainsAndLosses) {
    ASSERT_TRUE(scene->relic_manager->AddRelic("cannon_napalm"));
    auto* early = Place<Cannon>("cannon", 1);
    ASSERT_NE(early, nullptr);
    // The relic was gained before this cannon existed, so it cannot have heard of the gain and
    // must look the relic up when it enters.
    EXPECT_NE(early->NapalmRelic(), nullptr);
    scene->relic_manager->RemoveRelic("cannon_napalm");
    EXPECT_EQ(early->NapalmRelic(), nullptr);
    ASSERT_TRUE(scene->relic_manager->AddRelic("cannon_napalm"));
    EXPECT_NE(early->NapalmRelic(), nullptr);
}

TEST_F(CannonCarriageTest, ANapalmOfTheRelicsSizeIsLaidAtTheCreatureBeforeTheHit) {
    ASSERT_TRUE(scene->relic_manager->AddRelic("cannon_napalm"));
    auto* unit = Place<Cannon>("cannon", 1);
    Creature* orc = At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_TRUE(unit && orc);
    // Minus one means no hit yet. The handler writes only while it is negative, so later hits
    // cannot overwrite what the first one saw.
    int patches_at_hit = -1;
    Engine::Vector2 struck_at{};
    // The patches are counted inside the damage signal: a patch laid after the hit would make the
    // count 0 here even though it exists by the time the test goes on.
    auto seen = unit->SingleTargetDamageInflicted.Connect([&](Creature* creature, double) {
        if (patches_at_hit < 0) {
            patches_at_hit = static_cast<int>(Shots<CannonNapalm>().size());
            struck_at = creature->MapPosition();
        }
    });
    ASSERT_TRUE(StepUntil([&] { return patches_at_hit >= 0; }, 120));
    // The handler refers to this test's local variables, so it is cut off once it has done its
    // work.
    seen.Disconnect();
    EXPECT_EQ(patches_at_hit, 1);
    const std::vector<CannonNapalm*> patches = Shots<CannonNapalm>();
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_NEAR(patches[0]->GetScale().x, 200.0f / 150.0f, 1e-5);
    EXPECT_NEAR(patches[0]->GetGlobalPosition().DistanceTo(struck_at), 0.0f, 1e-3);
}

TEST_F(CannonCarriageTest, ATickDealsItsShareOfAFreshAttackWithoutSplashAndTheSplashComesBack) {
    ASSERT_TRUE(scene->relic_manager->AddRelic("cannon_napalm"));
    auto* unit = Place<Cannon>("cannon", 1);
    ASSERT_NE(unit, nullptr);
    const double area = unit->AreaOfEffect();
    ASSERT_GT(area, 0.0);
    Creature* burning = At(Far);
    // Twenty from the burning creature, well inside the splash of 125, and left out of the tick's
    // list: any damage it takes can only be splash.
    Creature* beside = At(Far + Engine::Vector2{20.0f, 0.0f}); // within the splash, not in the patch
    Creature* dying = At(Far + Engine::Vector2{0.0f, 20.0f}, 0.5);
    ASSERT_TRUE(burning && beside && dying);
    // The splash area is recorded at the moment of the kill, because it is back to its usual size
    // once the tick returns.
    std::vector<double> area_at_kill;
    auto on_kill = unit->CreatureKilled.Connect([&](Creature*) { area_at_kill.push_back(unit->AreaOfEffect()); });

    unit->OnNapalmTick({CreatureRef(burning), CreatureRef(dying)});
    on_kill.Disconnect();

    // The tick's share is 0.35, about 4.9 at a damage of 14, which is more than enough to kill the
    // creature with 0.5 health.
    EXPECT_NEAR(Taken(burning), 0.35 * unit->Damage(), 1e-9);
    EXPECT_DOUBLE_EQ(Taken(beside), 0.0);
    ASSERT_EQ(area_at_kill.size(), 1u);
    EXPECT_DOUBLE_EQ(area_at_kill[0], 0.0);
    EXPECT_DOUBLE_EQ(unit->AreaOfEffect(), area);

    // An ordinary hit splashes again.
    unit->OnProjectileHitHandler(burning);
    EXPECT_GT(Taken(beside), 0.0);
}

TEST_F(CannonCarriageTest, WithoutTheRelicATickDoesNothingAndAHitLaysNoPatch) {
    auto* unit = Place<Cannon>("cannon", 1);
    Creature* orc = At(Far);
    ASSERT_TRUE(unit && orc);
    unit->OnNapalmTick({CreatureRef(orc)});
    EXPECT_DOUBLE_EQ(Taken(orc), 0.0);
    // The same handler that lays the patch when the relic is held; without it only the damage
    // remains.
    unit->OnCannonProjectileHit(orc);
    EXPECT_GT(Taken(orc), 0.0);
    EXPECT_TRUE(Shots<CannonNapalm>().empty());
}

TEST_F(CannonCarriageTest, ATrainOfTenPartsFiresWithoutTheAttackSound) {
    auto* unit = Place<Cannon>("cannon", 1);
    Creature* orc = At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_TRUE(unit && orc && scene->in_game_sfx);
    Train* train = scene->GetTrain();
    ASSERT_NE(train, nullptr);
    const auto sound = [](const char* path) { return Global::Resources().GetAs<Engine::AudioStream>(path); };
    // Sounds are looked up by stream, so a sound that has played once counts as played from then
    // on. The second half of the test needs a different stream for that reason.
    const auto played = [&](const std::shared_ptr<Engine::AudioStream>& stream) { return scene->in_game_sfx->Streams.count(stream) > 0; };

    unit->SFX = sound("Resources/SoundEffects/Carriages/CannonExplosion.wav");
    ASSERT_NE(unit->SFX, nullptr);
    ASSERT_LT(train->Count(), Cannon::QuietTrainParts);
    unit->Fire(orc, MatchHarness::FrameSeconds);
    EXPECT_TRUE(played(unit->SFX));

    const std::vector<std::string> keys = TrainDb::GetAllNonMergeOnlyCarriageKeys();
    // Stops exactly at the threshold. Should the keys run out first, the assertion below reports
    // it.
    for (std::size_t i = 0; train->Count() < Cannon::QuietTrainParts && i < keys.size(); ++i) train->Add(TrainDb::CreateCarriage(keys[i]));
    ASSERT_EQ(train->Count(), Cannon::QuietTrainParts);
    // A sound nothing else in this field plays; no frame passes, so no other carriage fires.
    unit->SFX = sound("Resources/SoundEffects/Carriages/BoomerangHit.wav");
    ASSERT_NE(unit->SFX, nullptr);
    ASSERT_FALSE(played(unit->SFX));
    const std::size_t balls = Shots<CannonProjectile>().size();
    // No frame has passed since the first shot, so Fire itself does not wait for the cooldown;
    // that check belongs to its caller.
    unit->Fire(orc, MatchHarness::FrameSeconds);
    EXPECT_EQ(Shots<CannonProjectile>().size(), balls + 1); // it fired all the same
    EXPECT_FALSE(played(unit->SFX));
}

TEST_F(CannonCarriageTest, ABallThatCannotBeHadStartsNoCooldown) {
    auto* unit = Place<Cannon>("cannon", 1);
    Creature* orc = At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_TRUE(unit && orc);
    unit->SetProjectileScene("");
    unit->Fire(orc, MatchHarness::FrameSeconds);
    // Had the failed shot started the cooldown, the cannon would lose a whole attack interval
    // without having fired.
    EXPECT_TRUE(unit->CanAttack());
}

} // namespace
