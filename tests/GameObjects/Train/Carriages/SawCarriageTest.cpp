// The saw carriage: its star values, the blades' opacity caps, the bleed its cuts lay with the
// sharpened-blades relic, and the relic's own blades bleeding only the creatures that live.
#include <gtest/gtest.h>

#include "GameObjects/Projectiles/Types/SawProjectile.h"
#include "GameObjects/Train/Carriages/Saw.h"
#include "Global/Relics/RustyBladesRelic.h"
#include "Global/Relics/RelicManager.h"
#include "ShootingArenaTest.h"

namespace {

class SawCarriageTest : public ShootingArenaTest {};

// The scale is 1 plus half the multiplier, so 1.835 at star 2 means a multiplier of 1.67. Up to
// star 5 the opacity is the player's setting, even in low effect mode. Star 6 drops to 0.015 in
// low mode and otherwise to 0.3 - 0.28 x 0.24 = 0.2328; by star 30 the fade reaches 0.3 - 0.28 =
// 0.02.
TEST_F(SawCarriageTest, StarValuesAndBladeOpacity) {
    struct Row {
        std::int64_t star;
        bool low;
        double scale;
        double opacity; // at EffectOpacity 0.8
    };
    for (const Row row : {Row{1, false, 1.0, 0.8}, Row{2, false, 1.835, 0.8}, Row{5, true, 2.85, 0.8},
                          Row{6, true, 1.0 + 0.5 * DefensiveCarriage::GetDefaultMultiplier(6), 0.015},
                          Row{6, false, 1.0 + 0.5 * DefensiveCarriage::GetDefaultMultiplier(6), 0.3 - 0.28 * 0.24},
                          Row{30, false, 16.0, 0.02}}) {
        SCOPED_TRACE(testing::Message() << row.star << (row.low ? " low" : ""));
        auto* unit = Place<Saw>("saw", row.star, Origin + Engine::Vector2{0.0f, 3000.0f * static_cast<float>(row.star)});
        ASSERT_NE(unit, nullptr);
        // Both settings are written after placement, and the opacity getter works from their
        // current values on each call.
        unit->LowEffectMode = row.low;
        unit->EffectOpacity = 0.8;
        EXPECT_NEAR(unit->ProjectileScale.x, row.scale, 1e-3);
        EXPECT_NEAR(unit->ProjectileScale.y, row.scale, 1e-3);
        EXPECT_NEAR(unit->GetSawProjectileOpacity(), row.opacity, 1e-6);
        // Lower than the smallest opacity in the table, 0.015, so the setting must win in each
        // row.
        unit->EffectOpacity = 0.01; // the setting still caps every level
        EXPECT_NEAR(unit->GetSawProjectileOpacity(), 0.01, 1e-9);
    }
}

TEST_F(SawCarriageTest, ThrownBladeCarriesScaleOpacityAndCutsForTheCarriagesDamage) {
    auto* unit = Place<Saw>("saw", 6);
    ASSERT_NE(unit, nullptr);
    Creature* orc = At(Origin + Engine::Vector2{200.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !Shots<SawProjectile>().empty(); }, 10));
    // Its scale and alpha are read before stepping on, while the blade is known to be in flight.
    const SawProjectile* blade = Shots<SawProjectile>().front();
    EXPECT_NEAR(blade->GetScale().x, unit->ProjectileScale.x, 1e-6);
    EXPECT_NEAR(blade->GetModulate().a, unit->GetSawProjectileOpacity(), 1e-6);
    EXPECT_FALSE(unit->CanAttack());
    // Stops at the first step that shows damage, so the amount compared is a single cut.
    ASSERT_TRUE(StepUntil([&] { return Taken(orc) > 0.0; }, 120));
    EXPECT_NEAR(Taken(orc), unit->Damage(), 1e-6);
    EXPECT_EQ(DebuffOf(orc, Debuff::Bleed), nullptr); // no relic, no bleed
}

TEST_F(SawCarriageTest, SharpenedBladesHeldTwiceBleedSixStacksPerCut) {
    auto* unit = Place<Saw>("saw", 1);
    ASSERT_NE(unit, nullptr);
    // The carriage already stands when the relic arrives, so the stack count must reach placed
    // units too: 3 for each copy held.
    ASSERT_TRUE(scene->relic_manager->AddRelic("sharpened_blades"));
    EXPECT_EQ(unit->_NumberOfBleedsToApply, 3);
    ASSERT_TRUE(scene->relic_manager->AddRelic("sharpened_blades"));
    EXPECT_EQ(unit->_NumberOfBleedsToApply, 6);
    Creature* orc = At(Far);
    ASSERT_NE(orc, nullptr);
    // Calling the hit directly keeps flight and aim out of the count.
    unit->HandleSawHit(orc);
    const Debuff* bleed = DebuffOf(orc, Debuff::Bleed);
    ASSERT_NE(bleed, nullptr);
    const std::int64_t first = bleed->GetBleedStacks(); // a new bleed takes its first stacks twice
    unit->HandleSawHit(orc);
    // Only the growth from the second cut is compared, because the first one counts double.
    EXPECT_EQ(bleed->GetBleedStacks() - first, 6);
    // One removal takes away both copies, so the count falls from 6 to 0 and not to 3.
    scene->relic_manager->RemoveRelic("sharpened_blades");
    EXPECT_EQ(unit->_NumberOfBleedsToApply, 0);
}

TEST_F(SawCarriageTest, TheRelicsOwnBladesBleedOnlySurvivors) {
    auto* unit = Place<Saw>("saw", 1);
    ASSERT_NE(unit, nullptr);
    // This relic is a local object and is not held by the manager, so the stacks come from the
    // Count passed in: 3 x 2 = 6 a cut.
    RustyBladesRelic relic;
    relic.Count = 2;
    Creature* tough = At(Far);
    Creature* frail = At(Far + Engine::Vector2{0.0f, 100.0f}, unit->Damage() * 0.5);
    ASSERT_TRUE(tough && frail);
    // Taken before the lethal hit, since the raw pointer may dangle afterwards; the check at the
    // end goes through this reference.
    const CreatureRef frail_ref(frail);
    unit->HandleRustyBladesSawHit(tough, relic);
    unit->HandleRustyBladesSawHit(frail, relic);
    const Debuff* bleed = DebuffOf(tough, Debuff::Bleed);
    ASSERT_NE(bleed, nullptr);
    const std::int64_t first = bleed->GetBleedStacks();
    unit->HandleRustyBladesSawHit(tough, relic);
    EXPECT_EQ(bleed->GetBleedStacks() - first, 6);
    EXPECT_GT(Taken(tough), 0.0);
    // The relic's blade credits its kill to the carriage.
    EXPECT_EQ(unit->Kills(), 1);
    if (Creature* left = frail_ref.Get()) {
        EXPECT_EQ(DebuffOf(left, Debuff::Bleed), nullptr);
    }
}

} // namespace
