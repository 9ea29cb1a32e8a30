// The creature's scaled stats: maximum health, size and score from its scaling, armour limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameObjects/Creatures/Creature.h"
#include "Global/LogCapture.h"

TEST(Creature, SetMaxHealthFillsTheHealthAndRefusesANegativeValue) {
    LogCapture log;
    Creature c;
    c.DisplayName = "slime";
    c.Health = 0.5;
    c.SetMaxHealth(40.0);
    EXPECT_EQ(c.MaxHealth, 40.0);
    EXPECT_EQ(c.Health, 40.0);
    c.SetMaxHealth(-1.0);
    EXPECT_EQ(log.Count("[ERR][Creature]: Error: attempted to set max health to a value < 0! (Creature=slime)"), 1);
    EXPECT_EQ(c.MaxHealth, 9223372036854775807.0);
    EXPECT_EQ(c.Health, c.MaxHealth);
}

TEST(Creature, SizeAndScoreFromItsScaling) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        CreatureType type;
        CreatureSpawnType spawn;
        bool super;
        double scale, difficultyScaling, sizeOverride;
        std::int64_t level;
        float size;
        std::int64_t score;
    };
    const Case cases[] = {
        {CreatureType::Weak, CreatureSpawnType::Default, false, 2.0, 2.4, inf, 1, 1.0f, 2},
        {CreatureType::Weak, CreatureSpawnType::Alt, false, 7.0, 2.5, inf, 1, 2.0f, 13},
        {CreatureType::Strong, CreatureSpawnType::Default, false, 100.0, 3.0, inf, 1, 3.5f, 30},
        {CreatureType::Strong, CreatureSpawnType::Default, false, 17.0, 3.0, inf, 2, 2.0f, 30},
        {CreatureType::Boss, CreatureSpawnType::Default, false, 7.0, 4.0, inf, 1, 2.0f, 200},
        {CreatureType::Boss, CreatureSpawnType::Default, true, 7.0, 4.0, inf, 1, 3.0f, 4000},
        {CreatureType::Boss, CreatureSpawnType::Default, true, 100.0, 1.0, inf, 1, 4.5f, 1000},
        {CreatureType::Boss, CreatureSpawnType::Default, false, 100.0, 1.0, 0.5, 1, 0.5f, 50},
    };
    for (const Case& c : cases) {
        Creature creature;
        creature.Type = c.type;
        creature.SpawnType = c.spawn;
        creature.IsSuperBoss = c.super;
        creature.SetScale(c.scale, c.difficultyScaling, c.sizeOverride, c.level);
        EXPECT_FLOAT_EQ(creature.Scale.x, c.size) << c.scale;
        EXPECT_FLOAT_EQ(creature.Scale.y, c.size) << c.scale;
        EXPECT_EQ(creature.Score, c.score) << c.scale;
        EXPECT_EQ(creature.DifficultyScaling, c.difficultyScaling);
    }
}

TEST(Creature, ArmourStaysWithin0And099) {
    Creature c;
    for (auto [in, out] : {std::pair{0.5, 0.5}, {1.5, 0.99}, {-0.2, 0.0}, {std::nan(""), 0.0}}) {
        c.SetArmor(in);
        EXPECT_EQ(c.GetArmor(), out) << in;
    }
}
