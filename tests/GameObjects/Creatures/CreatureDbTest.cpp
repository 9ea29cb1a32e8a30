// The creature table's picks: the kinds of a level, the boss queue's cycles and a new run.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameObjects/Creatures/CreatureDb.h"
#include "Global/Rand.h"

TEST(CreatureDb, KindsOfALevelByTypeAndSpawnType) {
    Rand::Init(5);
    struct Case {
        std::int64_t level;
        CreatureType type;
        CreatureSpawnType spawn;
        std::set<std::string> keys;
    };
    const Case cases[] = {
        {1, CreatureType::Weak, CreatureSpawnType::Default, {"orc"}},
        {1, CreatureType::Weak, CreatureSpawnType::Alt, {"armored_orc"}},
        {1, CreatureType::Strong, CreatureSpawnType::Default, {"orc_rider"}},
        {2, CreatureType::Weak, CreatureSpawnType::Default, {"elite_orc"}},
        {9, CreatureType::Strong, CreatureSpawnType::Default, {"lancer"}}, // lowered to the highest level
        {0, CreatureType::Weak, CreatureSpawnType::Default, {""}},
        {1, CreatureType::Special, CreatureSpawnType::Default, {""}},
    };
    for (const Case& k : cases) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(k.keys.contains(CreatureDb::RandomKeyByLevel(k.level, k.type, k.spawn))) << k.level;
        }
    }
    EXPECT_EQ(CreatureDb::MaxLevel(CreatureType::Weak), 2);
    EXPECT_EQ(CreatureDb::MaxLevel(CreatureType::Boss), 1);
    EXPECT_EQ(CreatureDb::Rows().size(), 21u);
    ASSERT_NE(CreatureDb::Find("loot_fairy"), nullptr);
    EXPECT_EQ(CreatureDb::Find("loot_fairy")->Armor, 0.25);
    EXPECT_EQ(CreatureDb::Find("orc")->DisplayName, "CREATURE_NAME_ORC");
}

TEST(CreatureDb, EachCycleBringsEveryBossOnceNeverTwiceInARowAndARunNeverOpensWithTheSplitter) {
    const std::set<std::string> bosses{"werebear", "priest", "splitter", "satyr", "necromancer", "paladin", "channeler"};
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Rand::Init(seed);
        CreatureDb::NewGame();
        EXPECT_TRUE(CreatureDb::LastBossSpawned().empty());
        std::string last;
        for (int cycle = 0; cycle < 3; ++cycle) {
            std::set<std::string> seen;
            for (int i = 0; i < 7; ++i) {
                const std::string key = CreatureDb::GetNextBossKey(cycle == 0 ? 1 : 5); // higher levels fall back to 1
                if (cycle == 0 && i == 0) {
                    EXPECT_NE(key, "splitter") << seed;
                }
                EXPECT_NE(key, last) << seed;
                EXPECT_TRUE(seen.insert(key).second) << seed;
                last = key;
            }
            EXPECT_EQ(seen, bosses);
        }
        EXPECT_EQ(CreatureDb::RandomKeyByLevel(1, CreatureType::Boss).empty(), false);
    }
    EXPECT_EQ(CreatureDb::GetNextBossKey(0), "");
}
