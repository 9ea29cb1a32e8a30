// The curse, the earthbreaker, the elementalist and the pulsing carriage in the carriage arena:
// their star figures, who they curse, strike, freeze or pull and how hard, what they leave alone,
// and what a carriage leaving the train takes with it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/ColorRect.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Projectiles/Types/CurseMiasma.h"
#include "GameObjects/Projectiles/Types/EarthbreakerColumn.h"
#include "GameObjects/Projectiles/Types/ElementalistProjectile.h"
#include "GameObjects/Train/Carriages/Curse.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Objects/Debuff.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Upgrades/Custom/BaseDamageUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

using Element = ElementalistProjectile::ElementalType;
const Engine::Vector2 Origin{3000.0f, 3000.0f};
constexpr double Loop = ElementalistProjectile::SecondsPerLoop;

class AreaCarriagesTest : public QuietFieldMatchTest {
protected:
    void TearDown() override {
        Global::Config().SetValue("sticky_targeting", true, "Gameplay");
        Upgrades::BaseDamage().Value = 0.0;
        GameVars::BaseDamage = 0.0;
        PowerUps::CarriageDamageBonusPercent = 0.0;
        QuietFieldMatchTest::TearDown();
    }
    template <class T>
    T* Place(const std::string& key, std::int64_t star, Engine::Vector2 at = Origin) {
        return dynamic_cast<T*>(match->PlaceWeapon(key, star, at));
    }
    Creature* At(Engine::Vector2 offset, double health = 1e9, CreatureType type = CreatureType::Weak) {
        return match->PlaceCreature(Origin + offset, type, health);
    }
    template <class T>
    std::vector<T*> Children() const {
        std::vector<T*> found;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* node = dynamic_cast<T*>(child); node && !node->IsQueuedForDeletion()) found.push_back(node);
        return found;
    }
    template <class F>
    bool StepUntil(F done, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            match->Step();
            if (done()) return true;
        }
        return false;
    }
    static std::vector<const Debuff*> DebuffsOf(const Creature& creature, int kind) {
        std::vector<const Debuff*> found;
        for (const Debuff* debuff : creature.Debuffs)
            if (debuff->Type == kind) found.push_back(debuff);
        return found;
    }
};

// ---- curse ----

TEST_F(AreaCarriagesTest, CurseIncreaseByStarJumpsAtTwentyTwoAndTheStarOneRowShowsTwentyPercent) {
    struct Row {
        std::int64_t star;
        double increase;
    };
    for (const Row row : {Row{-1, 0.0}, Row{0, 0.0}, Row{1, 0.2}, Row{2, 0.35}, Row{21, 50.0}, Row{22, 160.0}, Row{23, 165.0}})
        EXPECT_NEAR(Curse::GetDamageIncrease(row.star), row.increase, 1e-6) << row.star;
    EXPECT_EQ(Curse::GetDamageIncrease(1), static_cast<double>(0.2f)) << "kept as a 32-bit real";

    auto* one = Place<Curse>("curse", 1);
    auto* two = Place<Curse>("curse", 2, Origin + Engine::Vector2{0.0f, 3000.0f});
    ASSERT_TRUE(one && two);
    EXPECT_DOUBLE_EQ(one->CurseSeconds(), 7.0);
    EXPECT_NEAR(one->CurseDamageIncrease(), 0.2, 1e-6);
    EXPECT_NEAR(two->CurseSeconds(), 12.845, 1e-5);
    EXPECT_NEAR(two->IncreasedDamageTaken, 0.35, 1e-6);
    EXPECT_EQ(two->MaxAnimationLoops, 5);
    EXPECT_NEAR(two->AreaOfEffect(), 150.0 * (1.0 + 0.8 * DefensiveCarriage::GetDefaultMultiplier(2)), 1e-6);
    const CustomDataFields rows = one->GetCustomDataFields();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, "UI_DAMAGE_INCREASE_LABEL");
    EXPECT_EQ(std::get<std::string>(rows[0].second), "20%");
}

TEST_F(AreaCarriagesTest, ACurseCarriageNeitherCursesNorRefreshesItsOwnCurseButASecondCarriageCursesToo) {
    auto* first = Place<Curse>("curse", 1);
    Creature* orc = At({200.0f, 0.0f});
    Creature* outside = At({200.0f, 400.0f}); // beyond the cloud's radius of 150 around the orc
    ASSERT_TRUE(first && orc && outside);
    ASSERT_TRUE(StepUntil([&] { return first->IsCursedByThis(orc); }));
    EXPECT_FALSE(first->IsCursedByThis(outside));
    EXPECT_NEAR(orc->IncreasedDamageTakenPercent, 0.2, 1e-6);
    const auto curses = DebuffsOf(*orc, Debuff::Cursed);
    ASSERT_EQ(curses.size(), 1u);
    EXPECT_DOUBLE_EQ(curses[0]->TimeToExpireSecs, 7.0);
    EXPECT_EQ(Children<CurseMiasma>().size(), 1u);

    // Two more attacks (one every 2 s): the same curse, running on.
    match->RunFor(4.5);
    const auto later = DebuffsOf(*orc, Debuff::Cursed);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0], curses[0]);
    EXPECT_GT(later[0]->Elapsed, 4.0) << "not refreshed";

    auto* second = Place<Curse>("curse", 1, Origin + Engine::Vector2{0.0f, 100.0f});
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(StepUntil([&] { return second->IsCursedByThis(orc); }));
    EXPECT_EQ(DebuffsOf(*orc, Debuff::Cursed).size(), 2u);
    EXPECT_TRUE(first->IsCursedByThis(orc));
}

TEST_F(AreaCarriagesTest, FromStarTwentyEveryCreatureIsCursedEachAttackWithACloudAtTheObjectiveOnOneDrawInFour) {
    auto* curse = Place<Curse>("curse", 20);
    ASSERT_NE(curse, nullptr);
    ASSERT_TRUE(curse->HitEveryone);
    std::vector<Creature*> far;
    for (int i = 0; i < 6; ++i) far.push_back(At({5000.0f + 900.0f * i, -4000.0f}));
    match->Step();
    for (const Creature* creature : far) EXPECT_TRUE(curse->IsCursedByThis(creature));

    // The attacks themselves, replayed against the run's generator.
    const Engine::Vector2 objective = GameScene::GetObjectivePosition();
    int expected = 0, clouds = 0;
    for (int attack = 0; attack < 40; ++attack) {
        const std::uint64_t seed = Rand::GetSeed(), state = Rand::GetState();
        const bool draw = Rand::Chance1In4();
        Rand::Restore(seed, state);
        const std::size_t before = Children<CurseMiasma>().size();
        curse->FireNoTarget();
        const auto now = Children<CurseMiasma>();
        expected += draw;
        if (now.size() > before) {
            ++clouds;
            EXPECT_EQ(now.back()->GetGlobalPosition(), objective);
        }
        EXPECT_EQ(now.size() > before, draw) << attack;
    }
    EXPECT_EQ(clouds, expected);
    EXPECT_GT(clouds, 0);
    EXPECT_LT(clouds, 40);
}


} // namespace
