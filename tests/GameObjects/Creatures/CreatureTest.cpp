// The creature's scaled stats: maximum health, size and score from its scaling, armour limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "Global/LogCapture.h"
#include "Engine/Translation/TranslationServer.h"

// Calls the setters, lookups and static tables of Creature on objects outside any scene tree and
// compares the results with values worked out by hand. Out-of-range input is not simply ignored:
// the setters put a substitute or the nearest limit in its place, and SetMaxHealth logs it as
// well. The tests that load rows need those keys in the creature table, and the one on names also
// changes the translation server, which other tests share.
TEST(Creature, SetMaxHealthFillsTheHealthAndRefusesANegativeValue) {
    LogCapture log;
    Creature c;
    c.Key = "slime";
    c.Health = 0.5;
    c.SetMaxHealth(40.0);
    EXPECT_EQ(c.MaxHealth, 40.0);
    EXPECT_EQ(c.Health, 40.0);
    c.SetMaxHealth(-1.0);
    EXPECT_EQ(log.Count("[ERR][Creature]: Error: attempted to set max health to a value < 0! (Creature=slime)"), 1);
    // A negative maximum is replaced by the largest signed 64-bit number, which as a double rounds
    // to 2 to the power of 63, and the health is filled to match.
    EXPECT_EQ(c.MaxHealth, 9223372036854775807.0);
    EXPECT_EQ(c.Health, c.MaxHealth);
    // Zero takes a path of its own, with another message and a maximum of 1.
    c.SetMaxHealth(0.0);
    EXPECT_EQ(log.Count("[ERR][Creature]: Attempted to set MaxHealth to an invalid value: 0.00"), 1);
    EXPECT_EQ(c.MaxHealth, 1.0);
    EXPECT_EQ(c.Health, 1.0);
}

TEST(Creature, SizeAndScoreFromItsScaling) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        CreatureType type;
        CreatureSpawnType spawn;
        bool super;
        // An infinite sizeOverride means there is none. A finite one is used as it is, even below
        // the 1.0 that the computed sizes here do not go under: 0.5 stays 0.5 for a boss at scale
        // 100.
        double scale, difficultyScaling, sizeOverride;
        std::int64_t level;
        // Growth flattens out: scale 7 gives 2.0 and scale 100 only 3.5 at level 1. A super boss
        // stands 1.0 above that, so 3.0 and 4.5.
        float size;
        // The worth of the kind times the difficulty scaling, rounded: 1 for weak, 5 for weak with
        // the Alt spawn type, 10 for strong, 50 for a boss and 1000 for a super boss. So Alt at
        // 2.5 is 12.5 and becomes 13, while plain weak at 2.4 becomes 2.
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
        // Scale 7 at level 1 is 2.0, at level 2 clamped to 1.0, for a super boss 3.0; an
        // override of 2.5 stands at any level.
        {CreatureType::Weak, CreatureSpawnType::Default, false, 7.0, 1.0, inf, 2, 1.0f, 1},
        {CreatureType::Weak, CreatureSpawnType::Default, false, 7.0, 1.0, 2.5, 3, 2.5f, 1},
        {CreatureType::Boss, CreatureSpawnType::Default, true, 7.0, 1.0, inf, 1, 3.0f, 1000},
        // 6.5 points round away from zero; strong kinds are worth 10.
        {CreatureType::Weak, CreatureSpawnType::Alt, false, 1.0, 1.3, inf, 1, 1.0f, 7},
        {CreatureType::Strong, CreatureSpawnType::Default, false, 1.0, 1.0, inf, 1, 1.0f, 10},
    };
    for (const Case& c : cases) {
        Creature creature;
        creature.Type = c.type;
        creature.SpawnType = c.spawn;
        creature.IsSuperBoss = c.super;
        // Type, spawn type and the super flag must be set before this call, which works out size
        // and score from them.
        creature.SetScale(c.scale, c.difficultyScaling, c.sizeOverride, c.level);
        EXPECT_FLOAT_EQ(creature.GetScale().x, c.size) << c.scale;
        EXPECT_FLOAT_EQ(creature.GetScale().y, c.size) << c.scale;
        EXPECT_EQ(creature.Score, c.score) << c.scale;
        EXPECT_EQ(creature.DifficultyScaling, c.difficultyScaling);
    }
}

TEST(Creature, ArmourStaysWithin0And099AndTheShieldWithin0And5) {
    Creature c;
    // NaN fails every comparison, so a plain limit check could let it through; it has to end as 0.
    for (auto [in, out] : {std::pair{0.5, 0.5}, {1.5, 0.99}, {-0.2, 0.0}, {std::nan(""), 0.0}}) {
        c.SetArmor(in);
        EXPECT_EQ(c.GetArmor(), out) << in;
    }
    for (auto [in, out] : {std::pair<std::int64_t, std::int64_t>{3, 3}, {7, 5}, {-1, 0}, {5, 5}}) {
        c.SetShield(in);
        EXPECT_EQ(c.GetShield(), out) << in;
    }
}

TEST(Creature, TheClassTables) {
    using S = CreatureState;
    // The last entry is a number outside the named states and must fall back to the idle
    // animation.
    for (auto [state, name] : {std::pair{S::Moving, "walk"}, {S::Attacking, "attack"}, {S::Dead, "die"}, {S::Knockback, "knockback"},
                               {S::Spawn, "spawn"}, {S::Channeling, "channeling"}, {S::Idle, "idle"}, {static_cast<S>(42), "idle"}})
        EXPECT_STREQ(Creature::GetAnimationNameByState(state), name);
    using T = CreatureType;
    using P = CreatureSpawnType;
    EXPECT_EQ(Creature::GetGemValueScaling(T::Weak), 1.0);
    // Only the weak kind is checked with the Alt spawn type; the calls without a second argument
    // use its default.
    EXPECT_EQ(Creature::GetGemValueScaling(T::Weak, P::Alt), 1.25);
    EXPECT_EQ(Creature::GetGemValueScaling(T::Strong), 2.0);
    EXPECT_EQ(Creature::GetGemValueScaling(T::Boss), 5.0);
    EXPECT_EQ(Creature::GetGemValueScaling(T::Special), 1.0);
}

TEST(Creature, ARowLoadKeepsABossesSuperScalingOnlyForABoss) {
    for (const char* key : {"priest", "orc"}) {
        Creature c;
        // Both fields are set before the row is loaded, because it is the load that decides
        // whether they survive: priest is a boss row and keeps them, orc is not and has them
        // cleared.
        c.IsSuperBoss = true;
        c.BonusBossHealth = 50.0;
        c.LoadData(*CreatureDb::Find(key));
        const bool boss = std::string(key) == "priest";
        EXPECT_EQ(c.IsSuperBoss, boss) << key;
        EXPECT_EQ(c.BonusBossHealth, boss ? 50.0 : 0.0) << key;
        EXPECT_EQ(c.Level, 1);
    }
}

TEST(Creature, ANameWithoutATranslationIsTheKeysWordsAndTheDescriptionIsEmpty) {
    Creature c;
    c.LoadData(*CreatureDb::Find("elite_orc"));
    // Without a translation the key is split at its underscores and each word gets a capital.
    EXPECT_EQ(c.DisplayName(), "Elite Orc");
    EXPECT_EQ(c.Description(), "");
    auto& server = Engine::TranslationServer::Get();
    // The text key is the creature's key in capitals behind a fixed prefix. The name is looked up
    // on each call, so the creature loaded above answers differently once the text is there.
    server.AddText("en_US", "CREATURE_NAME_ELITE_ORC", "Orc Captain");
    server.AddText("en_US", "CREATURE_DESC_ELITE_ORC", "Hits harder.");
    EXPECT_EQ(c.DisplayName(), "Orc Captain");
    EXPECT_EQ(c.Description(), "Hits harder.");
    // The server outlives this test, so the two texts are overwritten to keep them from turning up
    // in later ones.
    server.AddText("en_US", "CREATURE_NAME_ELITE_ORC", "");
    server.AddText("en_US", "CREATURE_DESC_ELITE_ORC", "");
}

TEST(Creature, TheBaseKeyOfADamageSourceIsItsTextBeforeTheFirstColon) {
    // The cut is made at the first colon and nothing else is trimmed, so the relic sources keep
    // their opening bracket and a:b:c gives a. A source without a colon comes back whole.
    for (auto [source, base] : {std::pair{"machine_gun", "machine_gun"}, {"<relic:thorns>", "<relic"},
                                {"<relic:phoenix_feather>", "<relic"}, {"", ""}, {"a:b:c", "a"}})
        EXPECT_EQ(Creature::GetSourceBaseCreatureKey(source), base) << source;
}
