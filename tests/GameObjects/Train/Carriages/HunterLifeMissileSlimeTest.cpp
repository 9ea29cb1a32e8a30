// The bounty hunter, the mecha hunter, the life, missile and slime carriages in the carriage
// arena: their star scaling and own values, the hunters' gem value and relics, the life heal's
// draw order, the missile salvo, slime carriages spreading their targets and the pit opacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Projectiles/Types/MachineGunProjectile.h"
#include "GameObjects/Projectiles/Types/MissileProjectile.h"
#include "GameObjects/Projectiles/Types/SlimeProjectile.h"
#include "GameObjects/Train/Carriages/BountyHunter.h"
#include "GameObjects/Train/Carriages/Life.h"
#include "GameObjects/Train/Carriages/MechaHunter.h"
#include "GameObjects/Train/Carriages/Missile.h"
#include "GameObjects/Train/Carriages/Slime.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Objects/Debuff.h"
#include "Global/Rand.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {

using Kind = MatchHarness::ArenaEvent::Kind;
// Default spot for units and the point that At measures its offsets from, so a creature at offset
// {200, 0} stands 200 away from a unit placed without a position.
const Engine::Vector2 Origin{3000.0f, 3000.0f};
// Gun shots go on their first step off the screen: the hunters stand near the objective.
Engine::Vector2 OnScreen() { return GameScene::GetObjectivePosition() + Engine::Vector2{-300.0f, -150.0f}; }

// Tests place carriages by key, step the match or call a hit handler directly, and then read the
// unit's public state, the scene's projectiles and the recorded arena events.
class HunterLifeMissileSlimeTest : public QuietFieldMatchTest {
protected:
    // The configuration is global and outlives one test, so the settings changed here go back to
    // fixed values. The framework runs this after a failed assertion too, which keeps one failure
    // from spreading to later tests.
    void TearDown() override {
        Global::Config().SetValue("sticky_targeting", true, "Gameplay");
        Global::Config().SetValue("low_effects_mode", false, "Display");
        Global::Config().SetCarriageEffectOpacity("slime", 1.0);
        QuietFieldMatchTest::TearDown();
    }
    // Gives null both when no unit was placed and when the unit is of another class than T, so
    // callers assert on the result before they use it.
    template <class T>
    T* Place(const std::string& key, std::int64_t star, Engine::Vector2 at = Origin) {
        return dynamic_cast<T*>(match->PlaceWeapon(key, star, at));
    }
    // The default health of 1e9 keeps a creature alive through a whole test; pass a small value
    // when a hit has to kill. The offset counts from Origin, not from the unit under test.
    Creature* At(Engine::Vector2 offset, double health = 1e9, CreatureType type = CreatureType::Weak) {
        return match->PlaceCreature(Origin + offset, type, health);
    }
    // Collects projectiles still in play, looking only at the scene's direct children. A shot that
    // is removed or waiting for deletion is skipped, so the count has to be read while the shots
    // are in flight.
    template <class T>
    std::vector<T*> Shots() const {
        std::vector<T*> shots;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* shot = dynamic_cast<T*>(child); shot && !shot->IsRemoved() && !shot->IsQueuedForDeletion()) shots.push_back(shot);
        return shots;
    }
    // Steps first and checks afterwards, so at least one step passes even if the condition already
    // held. It gives false once the limit is used up, which is why calls are wrapped in
    // ASSERT_TRUE.
    template <class F>
    bool StepUntil(F done, int limit = 240) {
        for (int i = 0; i < limit; ++i) {
            match->Step();
            if (done()) return true;
        }
        return false;
    }
    // Counts from the whole event record, so a test with several phases notes the count before a
    // phase and compares against that instead of expecting zero.
    std::size_t HitsBy(const DefensiveCarriage* unit) const {
        std::size_t hits = 0;
        for (const auto& event : match->ArenaEventsOf(Kind::SingleTargetDamage))
            if (event.unit == unit) ++hits;
        return hits;
    }
    static double BonusGem() { return GameVars::BonusGemValue.to_double(); }
};

// ---------------------------------------------------------------------------------------
// Star scaling

TEST_F(HunterLifeMissileSlimeTest, StarScalingFollowsEachKindsOwnFactors) {
    // Worked out by hand from the catalogue rows (m = 1.67f at star 2, 2.2f at star 3; the life
    // kind counts n = star - 1 instead).
    struct Row {
        const char* key;
        std::int64_t star;
        double damage, rate, area, max_range, min_range;
    };
    // The two slime rows show the pattern: damage is 7 x (1 + 0.85 x 1.67) = 16.9365, while the
    // minimum range shrinks, 75 x (1 - 0.1 x 1.67) = 62.475. The stray last digits come from 1.67f
    // lying slightly below 1.67.
    const Row rows[] = {
        {"bounty_hunter", 3, 1150.0000238, 0.2660000014, 0.0, 854.0000033, 0.0},
        {"mecha_hunter", 2, 77.1874987, 5.0, 0.0, 816.8999970, 0.0},
        {"life", 3, 33.0, 1.035, 0.0, 549.0000021, 0.0},
        {"missile", 2, 51.3224991, 1.0563333233, 106.3124992, 816.8999970, 0.0},
        {"slime", 2, 16.9364997, 0.7504999936, 292.6949975, 641.8499976, 62.4750003},
        {"slime", 1, 7.0, 0.5, 195.0, 550.0, 75.0},
    };
    float y = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " star " + std::to_string(row.star));
        // y grows inside the argument, so the first unit stands 3000 from Origin and each later
        // one 3000 further. That spacing is larger than any range in the table.
        DefensiveCarriage* unit = match->PlaceWeapon(row.key, row.star, Origin + Engine::Vector2{0.0f, y += 3000.0f});
        ASSERT_NE(unit, nullptr);
        EXPECT_NEAR(unit->BaseDamage(), row.damage, 1e-6);
        EXPECT_NEAR(unit->BaseAttackSpeed(), row.rate, 1e-8);
        EXPECT_NEAR(unit->AreaOfEffect(), row.area, 1e-6);
        EXPECT_NEAR(unit->MaxRange(), row.max_range, 1e-6);
        EXPECT_NEAR(unit->MinRange(), row.min_range, 1e-6);
        EXPECT_TRUE(unit->IsEffectOpacityConfigurable());
    }
}

TEST_F(HunterLifeMissileSlimeTest, OwnValuesGrowWithTheStarLevel) {
    // One table serves four classes, so expected means something different for each kind; the
    // casts in the loop decide which member it is compared with.
    struct Row {
        const char* key;
        std::int64_t star;
        // The life rows fit 0.1 + 0.175 x (star - 1): star 2 gives 0.275 and star 7 gives 1.15. A
        // chance above 1 is kept as it is, not clamped.
        double expected;
    };
    // Gem value per hit, heal chance, missiles per salvo.
    const Row rows[] = {
        {"bounty_hunter", 1, 1.0},
        {"bounty_hunter", 3, 7.0},
        {"mecha_hunter", 1, 2.0},
        {"mecha_hunter", 2, 8.0},
        {"life", 1, 0.1},
        {"life", 2, 0.275},
        {"life", 7, 1.15},
        {"missile", 1, 2.0},
        {"missile", 2, 4.0},
        {"missile", 3, 5.0},
    };
    float y = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " star " + std::to_string(row.star));
        DefensiveCarriage* unit = match->PlaceWeapon(row.key, row.star, Origin + Engine::Vector2{0.0f, y += 3000.0f});
        ASSERT_NE(unit, nullptr);
        // Without this flag a unit of an unexpected class would match none of the casts and the
        // row would pass without checking anything.
        bool own_kind = false;
        if (auto* bounty = dynamic_cast<BountyHunter*>(unit)) {
            own_kind = true;
            EXPECT_DOUBLE_EQ(bounty->GemIncreaseAmount.to_double(), row.expected);
        }
        if (auto* mecha = dynamic_cast<MechaHunter*>(unit)) {
            own_kind = true;
            EXPECT_DOUBLE_EQ(mecha->GemIncreaseAmount.to_double(), row.expected);
        }
        if (auto* life = dynamic_cast<Life*>(unit)) {
            own_kind = true;
            EXPECT_NEAR(life->ChanceToRestoreLife, row.expected, 1e-12);
        }
        if (auto* missile = dynamic_cast<Missile*>(unit)) {
            own_kind = true;
            EXPECT_EQ(missile->NumberOfMissiles, static_cast<std::int64_t>(row.expected));
            const CustomDataFields fields = missile->GetCustomDataFields();
            // The size is asserted, not just expected, because the next lines index the first
            // field. The count is held as text, and std::get would throw if the variant held
            // another type.
            ASSERT_EQ(fields.size(), 1u);
            EXPECT_EQ(fields[0].first, "NUMBER_OF_MISSILES");
            EXPECT_EQ(std::get<std::string>(fields[0].second), std::to_string(missile->NumberOfMissiles));
        }
        EXPECT_TRUE(own_kind) << "the layout gave a plain unit";
    }
}

// ---------------------------------------------------------------------------------------
// Hunters

TEST_F(HunterLifeMissileSlimeTest, EveryBountyHunterHitRaisesTheGemValueAndDualWieldFiresFromBothHands) {
    // Placed on the screen because this test needs real bullets to fly and land; a star 3 hunter
    // adds 7 to the gem value per hit.
    auto* hunter = Place<BountyHunter>("bounty_hunter", 3, OnScreen());
    Creature* orc = match->PlaceCreature(OnScreen() + Engine::Vector2{200.0f, 0.0f}, CreatureType::Weak, 1e9);
    ASSERT_TRUE(hunter && orc);
    EXPECT_FALSE(hunter->DualWielding);
    const double before = BonusGem();
    // CanAttack turning false is the sign that an attack has just gone off, so the bullets are
    // counted on that very step, before they can land and drop out of Shots.
    ASSERT_TRUE(StepUntil([&] { return !hunter->CanAttack(); }));
    EXPECT_EQ(Shots<MachineGunProjectile>().size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return HitsBy(hunter) >= 1; }));
    EXPECT_DOUBLE_EQ(BonusGem() - before, 7.0);

    // Dual wield: the other picture and two shots an attack, +14 when both land.
    ASSERT_TRUE(scene->relic_manager->AddRelic("dual_wield"));
    // Checked without a step in between: the placed hunter has to react to the relic as it is
    // added, not on its next update.
    EXPECT_TRUE(hunter->DualWielding);
    auto* sprite = dynamic_cast<Engine::Sprite2D*>(hunter->FindChild("BountyHunterSprite2D", false));
    ASSERT_NE(sprite, nullptr);
    const auto dual = Global::Resources().GetAs<Engine::Texture>(BountyHunter::DualWieldTexturePath);
    ASSERT_NE(dual, nullptr);
    EXPECT_EQ(sprite->GetTexture(), dual);
    // At 0.266 attacks a second the cooldown lasts about 3.8 seconds, some 226 steps at 60 a
    // second. That is close to the default limit of 240, hence the larger one.
    ASSERT_TRUE(StepUntil([&] { return hunter->CanAttack(); }, 400));
    // Both baselines are taken again while the hunter is ready but has not fired, since the first
    // shot already added a hit and 7 gem value. Two more hits at 7 each make the 14 below.
    const std::size_t hits = HitsBy(hunter);
    const double mid = BonusGem();
    ASSERT_TRUE(StepUntil([&] { return !hunter->CanAttack(); }));
    EXPECT_EQ(Shots<MachineGunProjectile>().size(), 2u);
    ASSERT_TRUE(StepUntil([&] { return HitsBy(hunter) >= hits + 2; }));
    EXPECT_DOUBLE_EQ(BonusGem() - mid, 14.0);

    // Penetrating bullets: 1 + stacks; losing dual wield brings the single muzzle back.
    ASSERT_TRUE(scene->relic_manager->AddRelic("penetrating_bullets"));
    EXPECT_EQ(hunter->NumberOfEnemiesToPenetrate, 2);
    // A second stack, which the bar announces only through RelicsChanged, is read too.
    Relic* bullets = scene->relic_manager->GetRelicByKey("penetrating_bullets");
    ASSERT_NE(bullets, nullptr);
    // Writing Count directly bypasses AddRelic, so the hunter learns of the second stack only
    // through the signal emitted next.
    bullets->Count = 2;
    scene->relic_manager->RelicsChanged.Emit();
    EXPECT_EQ(hunter->NumberOfEnemiesToPenetrate, 3);
    scene->relic_manager->RemoveRelic("dual_wield");
    EXPECT_FALSE(hunter->DualWielding);
    EXPECT_EQ(sprite->GetTexture(), Global::Resources().GetAs<Engine::Texture>(BountyHunter::DefaultTexturePath));

    // A hit refreshes the cached total gem value at once and asks the side bar for a refresh.
    ASSERT_NE(scene->side_bar, nullptr);
    // The handler is called directly with no step around it, so the change in the cache can only
    // come from that call. The first check shows that the cache moved, the second that it agrees
    // with a fresh calculation.
    const LargeNumber cached = GameVars::GetCachedTotalGemValue();
    hunter->OnHitHandler(orc);
    EXPECT_FALSE(GameVars::GetCachedTotalGemValue() == cached);
    EXPECT_TRUE(GameVars::GetCachedTotalGemValue() == GameVars::TotalGemValue());
    EXPECT_TRUE(scene->side_bar->IsStatsDirty());
}

TEST_F(HunterLifeMissileSlimeTest, MechaHunterShotsPierceThreeAndEachHitBleedsTwiceAndAddsGemValue) {
    auto* hunter = Place<MechaHunter>("mecha_hunter", 1, OnScreen());
    Creature* orc = match->PlaceCreature(OnScreen() + Engine::Vector2{200.0f, 0.0f}, CreatureType::Weak, 1e9);
    ASSERT_TRUE(hunter && orc);
    // A bleed already on: each hit then adds exactly its stacks (a fresh bleed counts its first
    // stacks twice, the debuff's own rule).
    Debuff* bleed = orc->ApplyBleed(1);
    // The pointer is kept across the hits, so HasDebuff confirms further down that this same
    // debuff is still on the creature before its stacks are read again.
    ASSERT_NE(bleed, nullptr);
    const std::int64_t stacks = bleed->GetBleedStacks();
    const double before = BonusGem();
    ASSERT_TRUE(StepUntil([&] { return !hunter->CanAttack(); }));
    const auto bullets = Shots<MachineGunProjectile>();
    ASSERT_EQ(bullets.size(), 2u);
    for (const MachineGunProjectile* bullet : bullets) EXPECT_EQ(bullet->penetrates_number, 3);
    ASSERT_TRUE(StepUntil([&] { return HitsBy(hunter) >= 1; }));
    // The two bullets may land on the same step or on different ones, so the expectations scale
    // with the hits counted: one hit means +2 gem value and +2 stacks, two hits mean +4 of each.
    const std::size_t hits = HitsBy(hunter);
    EXPECT_DOUBLE_EQ(BonusGem() - before, 2.0 * static_cast<double>(hits));
    ASSERT_TRUE(orc->HasDebuff(bleed));
    EXPECT_EQ(bleed->GetBleedStacks(), stacks + 2 * static_cast<std::int64_t>(hits));
}

TEST_F(HunterLifeMissileSlimeTest, AHunterHitThatKillsBleedsNothing) {
    auto* hunter = Place<MechaHunter>("mecha_hunter", 1);
    // With 1 health the creature dies from a single hit. The handler is called directly, so no
    // bullet has to fly and the hunter can stand at Origin, off the screen.
    Creature* orc = At({200.0f, 0.0f}, 1.0);
    ASSERT_TRUE(hunter && orc);
    // The killing hit may remove the creature, so from there on it is reached only through this
    // reference, which can give null. Both outcomes are accepted: gone, or still present but dead.
    const CreatureRef ref(orc);
    const double before = BonusGem();
    hunter->OnHitHandler(orc);
    EXPECT_TRUE(!ref.Get() || !ref.Get()->IsAlive());
    if (Creature* still = ref.Get()) {
        EXPECT_TRUE(std::none_of(still->Debuffs.begin(), still->Debuffs.end(), [](const Debuff* d) { return d->Type == Debuff::Bleed; }));
    }
    EXPECT_DOUBLE_EQ(BonusGem() - before, 2.0); // the gem value grows all the same
}

// ---------------------------------------------------------------------------------------
// Life

TEST_F(HunterLifeMissileSlimeTest, LifeHealDrawComesBeforeTheCritDraw) {
    auto* life = Place<Life>("life", 2);
    Creature* orc = At({200.0f, 0.0f});
    ASSERT_TRUE(life && orc && scene->objective);
    // The shared crit chance is subtracted so that the sum is exactly 0.5 whatever that share is;
    // with a share of 0.1 the unit's own chance would become 0.4.
    life->CriticalStrikeChance = 0.5 - GameVars::TotalCritChance();
    // A generator position whose first draw passes the heal (<= 0.275) and whose second misses
    // the crit (> 0.5): the other order would crit and not heal.
    const std::uint64_t seed = Rand::GetSeed();
    std::uint64_t state = Rand::GetState();
    bool found = false;
    // About 0.275 x 0.5, or 14 in 100 positions, fit, so a thousand tries are ample. The loop
    // keeps the state from before the two draws, not the one after them.
    for (int i = 0; i < 1000 && !found; ++i) {
        Rand::Restore(seed, state);
        const bool heal = Rand::Chance(0.275);
        const bool crit = Rand::Chance(0.5);
        if (heal && !crit) found = true;
        else {
            // The trial used up draws, so the generator is rewound and moved on by one Float. The
            // next try then starts one draw later instead of skipping past a possible match.
            Rand::Restore(seed, state);
            Rand::Float();
            state = Rand::GetState();
        }
    }
    ASSERT_TRUE(found);
    // The successful trial consumed its draws as well, so the position is restored once more for
    // the handler to meet the same heal and crit results.
    Rand::Restore(seed, state);
    scene->objective->Health = 50.0;
    life->OnLifeHitHandler(orc);
    // One heal at star 2 gives 2, and the star 7 test below gets 7 per hit: in both, the amount
    // equals the star level.
    EXPECT_DOUBLE_EQ(scene->objective->Health, 52.0);
    EXPECT_FALSE(life->LastAttackWasCrit);
    // The heal does not replace the attack: the creature still loses health from the same hit.
    EXPECT_LT(orc->Health, orc->MaxHealth);
}

TEST_F(HunterLifeMissileSlimeTest, FromStarSevenEveryLifeHitHeals) {
    auto* life = Place<Life>("life", 7);
    ASSERT_NE(life, nullptr);
    Creature* orc = At({200.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    scene->objective->Health = 20.0;
    // The heal chance at star 7 is 1.15, so no seed is needed: five hits of 7 take the objective
    // from 20 to 55 on any draws.
    for (int i = 0; i < 5; ++i) life->OnLifeHitHandler(orc);
    EXPECT_DOUBLE_EQ(scene->objective->Health, 55.0);
    // And in the arena, its own shots heal as they land.
    const double healed = scene->objective->Health;
    // Six is one more than the five direct calls above, so at least one hit has to come from a
    // real shot, whether or not those calls were recorded as events.
    ASSERT_TRUE(StepUntil([&] { return HitsBy(life) >= 6; }, 600));
    EXPECT_GE(scene->objective->Health, healed + 7.0);
}

// ---------------------------------------------------------------------------------------
// Missile

TEST_F(HunterLifeMissileSlimeTest, AStarTwoSalvoLaunchesFourMissilesApartThenCoolsDown) {
    // Star 2 launches four missiles per salvo, so the eight launches gathered below are exactly
    // two salvos.
    auto* missile = Place<Missile>("missile", 2);
    Creature* first = At({300.0f, 0.0f});
    Creature* second = At({0.0f, 350.0f});
    ASSERT_TRUE(missile && first && second);
    struct Launch {
        int frame;
        Creature* target;
        int side; // which launch point, by the side of the unit it left from
    };
    std::vector<Launch> launches;
    // A missile is new when it was not in play the frame before (a freed one's address may
    // come back).
    std::vector<MissileProjectile*> before;
    for (int frame = 0; frame < 400 && launches.size() < 8; ++frame) {
        match->Step();
        const std::vector<MissileProjectile*> now = Shots<MissileProjectile>();
        for (const MissileProjectile* shot : now) {
            // Comparing with the previous frame only, rather than with all missiles seen so far,
            // keeps a new missile at a reused address from being taken for an old one.
            if (std::find(before.begin(), before.end(), shot) != before.end()) continue;
            // The launch points lie either side of the facing; the missile has moved at most one
            // step along it.
            const Engine::Vector2 offset = shot->GetGlobalPosition() - missile->GetGlobalPosition();
            const Engine::Vector2 facing = Engine::Vector2{1.0f, 0.0f}.Rotated(missile->GetGlobalRotation());
            // The cross product of facing and offset, whose sign tells the side. With facing {1,
            // 0} and offset {5, -8} it is 1 x -8 - 0 x 5 = -8, which is recorded as side 1.
            const float side = facing.x * offset.y - facing.y * offset.x;
            launches.push_back({frame, shot->Target.Get(), side < 0.0f ? 1 : 2});
        }
        before = now;
        // Halfway through the first salvo the first target dies: the rest go at the other.
        if (launches.size() == 2 && first->IsAlive()) first->Kill();
        // The cooldown is checked only on the frame of the fourth launch, because later on
        // CanAttack turns true again for the second salvo.
        if (launches.size() == 4 && launches.back().frame == frame) {
            EXPECT_FALSE(missile->CanAttack()) << "the cooldown starts with the last missile";
        } else if (!launches.empty() && launches.size() < 4) {
            EXPECT_TRUE(missile->CanAttack()) << "no cooldown during the salvo, frame " << frame;
        }
    }
    ASSERT_EQ(launches.size(), 8u);
    // Nine frames are 0.15 seconds at 60 steps a second; the tolerance of one covers a timer that
    // runs out between two steps.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_NEAR(launches[i].frame - launches[i - 1].frame, 9, 1) << i;
    EXPECT_EQ(launches[0].target, first);
    EXPECT_EQ(launches[1].target, first);
    EXPECT_EQ(launches[2].target, second);
    EXPECT_EQ(launches[3].target, second);
    // The second salvo waits for the cooldown (1 / 1.056 s), far longer than 0.15 s.
    EXPECT_GT(launches[4].frame - launches[3].frame, 50);
    // 3 minus the side swaps 1 and 2. The test does not fix which side comes first, only that the
    // sides alternate, also from the fourth launch to the fifth, which belong to different salvos.
    for (std::size_t i = 0; i < launches.size(); ++i) EXPECT_EQ(launches[i].side, i % 2 == 0 ? launches[0].side : 3 - launches[0].side) << i;
}

TEST_F(HunterLifeMissileSlimeTest, LaunchPointsAlternateAcrossOddSalvos) {
    auto* missile = Place<Missile>("missile", 3);
    Creature* orc = At({300.0f, 0.0f});
    ASSERT_TRUE(missile && orc);
    // The cooldown starts with the last missile, so this wait ends when the whole salvo is out.
    // The first missile has to be still in flight then, four gaps of 0.15 seconds after its
    // launch.
    ASSERT_TRUE(StepUntil([&] { return !missile->CanAttack(); }));
    EXPECT_EQ(Shots<MissileProjectile>().size(), 5u);
    // The index counts from 0: five launches use points 0, 1, 0, 1, 0, which leaves 1 as the next.
    // It carries over between salvos, while the launch count and the firing flag are reset.
    EXPECT_EQ(missile->NextLaunchPoint, 1); // five launches: the next salvo starts on the second point
    EXPECT_EQ(missile->MissilesLaunched, 0);
    EXPECT_FALSE(missile->IsFiring);
}

// ---------------------------------------------------------------------------------------
// Slime

TEST_F(HunterLifeMissileSlimeTest, ANewerSlimeLeavesOutWhatTheOlderPickedUntilNothingElseIsLeft) {
    // The order of placement matters: the unit placed first is the older one, and the newer one
    // gives way to it.
    auto* older = Place<Slime>("slime", 1);
    auto* newer = Place<Slime>("slime", 1, Origin + Engine::Vector2{10.0f, 0.0f});
    // Both creatures lie between the star 1 ranges of 75 and 550 for both units, so only the
    // exclusion can keep a slime from choosing either.
    Creature* a = At({200.0f, 0.0f});
    Creature* b = At({0.0f, 320.0f});
    ASSERT_TRUE(older && newer && a && b);
    match->Step();
    Creature* taken = older->CurrentTarget();
    // Which creature the older one prefers is left open; the test only requires the newer one to
    // take the other.
    ASSERT_TRUE(taken == a || taken == b);
    Creature* other = taken == a ? b : a;
    EXPECT_EQ(newer->CurrentTarget(), other);
    EXPECT_FALSE(newer->CanAttack());
    // The older one only ever leaves out its own shots' targets.
    ASSERT_EQ(older->ExcludedCreatures.size(), 1u);
    EXPECT_EQ(older->ExcludedCreatures[0].Get(), taken);

    // Next round: both creatures are left out for the newer one; it takes the one nearest to
    // it and fires.
    ASSERT_TRUE(StepUntil([&] { return newer->CanAttack(); }, 400));
    ASSERT_TRUE(StepUntil([&] { return !newer->CanAttack(); }, 30));
    // Measured after the shot from where the creatures are at that moment, and from the newer
    // unit's own position, which is 10 away from the older one's.
    const double da = newer->GetGlobalPosition().DistanceSquaredTo(a->MapPosition());
    const double db = newer->GetGlobalPosition().DistanceSquaredTo(b->MapPosition());
    EXPECT_EQ(newer->CurrentTarget(), da < db ? a : b);
    EXPECT_LE(newer->ExcludedCreatures.size(), 2u); // no repeats
}

TEST_F(HunterLifeMissileSlimeTest, StickyOffTheNewerSlimeIgnoresItsAlly) {
    // Set before the units are placed, and asserted because the rest of the test means nothing if
    // the setting was not taken.
    ASSERT_TRUE(Global::Config().SetValue("sticky_targeting", false, "Gameplay"));
    auto* older = Place<Slime>("slime", 1);
    auto* newer = Place<Slime>("slime", 1, Origin + Engine::Vector2{10.0f, 0.0f});
    Creature* a = At({200.0f, 0.0f});
    Creature* b = At({0.0f, 320.0f});
    ASSERT_TRUE(older && newer && a && b);
    EXPECT_FALSE(newer->StickyTargeting);
    match->Step();
    ASSERT_NE(older->CurrentTarget(), nullptr);
    EXPECT_EQ(newer->CurrentTarget(), older->CurrentTarget());
    // Stands in for an ally's announcement. The loop after it also passes on an empty list; what
    // it rules out is an entry that is not the newer slime's own target.
    newer->OnOtherSlimeAcquiredTarget(b);
    for (const CreatureRef& ref : newer->ExcludedCreatures) EXPECT_EQ(ref.Get(), newer->CurrentTarget()); // only its own shot
}

TEST_F(HunterLifeMissileSlimeTest, PitOpacityFallsWithLowEffectsAndTheStarLevelTimesEffectOpacity) {
    auto* one = Place<Slime>("slime", 1);
    auto* five = Place<Slime>("slime", 5, Origin + Engine::Vector2{0.0f, 3000.0f});
    auto* eleven = Place<Slime>("slime", 11, Origin + Engine::Vector2{0.0f, 6000.0f});
    ASSERT_TRUE(one && five && eleven);
    EXPECT_DOUBLE_EQ(one->PitTargetOpacity, 0.25);
    EXPECT_DOUBLE_EQ(five->PitTargetOpacity, 0.04);
    EXPECT_DOUBLE_EQ(eleven->PitTargetOpacity, 0.01);
    // Changed while the units are already in play, and read back without a step: 0.25 x 0.5 =
    // 0.125 for star 1 and 0.01 x 0.5 = 0.005 for star 11.
    Global::Config().SetCarriageEffectOpacity("slime", 0.5);
    EXPECT_DOUBLE_EQ(one->PitTargetOpacity, 0.125);
    EXPECT_DOUBLE_EQ(eleven->PitTargetOpacity, 0.005);
    ASSERT_TRUE(Global::Config().SetValue("low_effects_mode", true, "Display"));
    // The effect opacity of 0.5 still applies here, so stars 1 and 5 both start from 0.02 under
    // low effects, while star 11 keeps its own lower 0.01.
    EXPECT_DOUBLE_EQ(one->PitTargetOpacity, 0.01);
    EXPECT_DOUBLE_EQ(five->PitTargetOpacity, 0.01);
    EXPECT_DOUBLE_EQ(eleven->PitTargetOpacity, 0.005);

    // The ball carries both to its pit.
    Creature* orc = At({200.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    // Only the star 1 slime has this creature in range, as the others stand 3000 and 6000 away, so
    // a single ball is expected in the scene.
    ASSERT_TRUE(StepUntil([&] { return !one->CanAttack(); }));
    const auto balls = Shots<SlimeProjectile>();
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_DOUBLE_EQ(balls[0]->TargetAlpha, 0.01);
    EXPECT_DOUBLE_EQ(balls[0]->MaxAlpha, 0.5);
}

TEST_F(HunterLifeMissileSlimeTest, AnAttackWithoutAShotStartsNoCooldown) {
    auto* bounty = Place<BountyHunter>("bounty_hunter", 1);
    auto* life = Place<Life>("life", 1, Origin + Engine::Vector2{0.0f, 3000.0f});
    auto* missile = Place<Missile>("missile", 1, Origin + Engine::Vector2{0.0f, 6000.0f});
    auto* slime = Place<Slime>("slime", 1, Origin + Engine::Vector2{0.0f, 9000.0f});
    ASSERT_TRUE(bounty && life && missile && slime);
    // The list type is spelled out because the four pointers have different classes, from which
    // the loop could not deduce a common one.
    for (DefensiveCarriage* unit : std::initializer_list<DefensiveCarriage*>{bounty, life, missile, slime}) {
        // Changed before the creature arrives, so no unit can get an ordinary shot off first and
        // start its cooldown that way.
        unit->SetProjectileScene("");
        match->PlaceCreature(unit->GetGlobalPosition() + Engine::Vector2{200.0f, 0.0f}, CreatureType::Weak, 1e9);
    }
    match->Step(3);
    for (DefensiveCarriage* unit : std::initializer_list<DefensiveCarriage*>{bounty, life, missile, slime})
        EXPECT_TRUE(unit->CanAttack()) << unit->Key;
    // A launch that yields no missile is not counted towards the salvo either.
    EXPECT_EQ(missile->MissilesLaunched, 0);
}

} // namespace
