// The boomerang carriage: its own star values (size, speed, explosion radius, the opacity cap
// from star 6), the boomerang it throws, each strike's plain damage, and the third strike's
// explosion for twice the damage within its radius with a fresh critical roll per creature.
#include <gtest/gtest.h>

#include <cmath>

#include "GameObjects/Projectiles/Types/BoomerangProjectile.h"
#include "GameObjects/Train/Carriages/Boomerang.h"
#include "ShootingArenaTest.h"

namespace {

// The star values are read straight off placed carriages, the explosion is set off by calling its
// handler at a chosen point, and only the last test lets a boomerang fly. That split keeps the
// explosion's damage apart from the strikes that normally lead up to it. Damage is judged against
// the carriage's own Damage(), so the checks hold whatever its base figure is.
class BoomerangCarriageTest : public ShootingArenaTest {};

TEST_F(BoomerangCarriageTest, StarValuesOfTheThrow) {
    struct Row {
        std::int64_t star;
        double explosion;
        double speed;
        double scale;
        double cap;
    };
    // Size and explosion radius share the factor 1 + 0.25m, speed uses 1 + 0.33m. For star 2, m is
    // 1.67: 57 * 1.4175 = 80.797 and 450 * 1.5511 = 697.995.
    for (const Row row : {Row{1, 57.0, 450.0, 1.0, 1.0}, Row{2, 80.7974994, 697.9949936, 1.4174999893, 1.0},
                          Row{5, 57.0 * 1.925, 450.0 * 2.221, 1.925, 1.0}, Row{6, 57.0 * 2.125, 450.0 * 2.485, 2.125, 0.772}}) {
        SCOPED_TRACE(row.star);
        auto* unit = Place<Boomerang>("boomerang", row.star, Origin + Engine::Vector2{0.0f, 3000.0f * static_cast<float>(row.star)});
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->StarLevel, row.star);
        EXPECT_NEAR(unit->ExplosionAoE, row.explosion, 1e-4);
        EXPECT_NEAR(unit->BoomerangSpeed, row.speed, 1e-4);
        EXPECT_NEAR(unit->BoomerangScale.x, row.scale, 1e-5);
        EXPECT_NEAR(unit->OpacityCap, row.cap, 1e-9);
    }
}

TEST_F(BoomerangCarriageTest, TheThirdStrikeExplodesForTwiceTheDamageWithinItsRadiusEachWithItsOwnRoll) {
    auto* unit = Place<Boomerang>("boomerang", 1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.5;
    std::vector<Creature*> inside;
    for (int i = 0; i < 10; ++i) {
        // A tenth of a full turn per creature sets ten of them on a circle of radius 50, inside
        // the star-1 radius of 57; the one at 59 is just outside.
        const double a = 0.6283185307 * i;
        inside.push_back(At(Far + Engine::Vector2{static_cast<float>(50.0 * std::cos(a)), static_cast<float>(50.0 * std::sin(a))}));
    }
    Creature* outside = At(Far + Engine::Vector2{59.0f, 0.0f});
    ASSERT_NE(outside, nullptr);
    unit->OnExplosion(Far);
    const double plain = 2.0 * unit->Damage();
    int crits = 0;
    for (const Creature* c : inside) {
        ASSERT_NE(c, nullptr);
        const double taken = Taken(c);
        // A critical hit deals half as much again, so each creature must show either 2 or 3 times
        // Damage() and nothing between.
        const bool critical = std::abs(taken - plain * 1.5) < 1e-6;
        EXPECT_TRUE(critical || std::abs(taken - plain) < 1e-6) << taken;
        crits += critical ? 1 : 0;
    }
    // One roll shared by the explosion would give 0 or 10 criticals. Ten separate rolls at 0.5
    // come out all alike only twice in 1024.
    EXPECT_GT(crits, 0);
    EXPECT_LT(crits, 10);
    EXPECT_DOUBLE_EQ(Taken(outside), 0.0);
}

TEST_F(BoomerangCarriageTest, TheThrowCarriesTheCarriagesSpeedScaleAndCappedOpacityAndStrikesPlainly) {
    auto* unit = Place<Boomerang>("boomerang", 6);
    ASSERT_NE(unit, nullptr);
    unit->EffectOpacity = 0.9;
    Creature* orc = At(Origin + Engine::Vector2{250.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !Shots<BoomerangProjectile>().empty(); }, 10));
    const BoomerangProjectile* boomerang = Shots<BoomerangProjectile>().front();
    // The player's 0.9 is above the star-6 cap, so the lower figure, 0.772, wins.
    EXPECT_NEAR(boomerang->GetModulate().a, 0.772, 1e-6);
    EXPECT_NEAR(boomerang->Speed, unit->BoomerangSpeed, 1e-9);
    EXPECT_NEAR(boomerang->GetScale().x, unit->BoomerangScale.x, 1e-6);
    EXPECT_FALSE(unit->CanAttack());
    ASSERT_TRUE(StepUntil([&] { return Taken(orc) > 0.0; }, 120));
    EXPECT_NEAR(Taken(orc), unit->Damage(), 1e-6); // no splash, no crit at the catalogue's chance
}

} // namespace
