// The creature table: its rows and derived values, the picks of a level, the boss queue's cycles
// and its run-save block, and making creatures from rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"
#include "Pools/CreaturePool.h"

namespace {

// The level-1 bosses, used as the expected set for both the random picks and the boss cycles. A
// boss added to the table at that level also changes the 7 picks per cycle and the 9 keys counted
// below.
const std::set<std::string> kBosses{"werebear", "priest", "splitter", "satyr", "necromancer", "paladin", "channeler"};

TEST(CreatureDb, TheRowsAndWhatIsDerivedFromThem) {
    const auto& rows = CreatureDb::Rows();
    // The size is asserted, not just expected, because the next lines take the first, tenth and
    // last row.
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.front().Key, "target_dummy");
    EXPECT_EQ(rows[9].Key, "priest");
    EXPECT_EQ(rows.back().Key, "loot_fairy");
    // Finds a row and copies it. The pointer is not checked, so this is only for keys that are in
    // the table; the lookup of an unknown key is tested on its own further down.
    const auto row = [](const char* key) { return *CreatureDb::Find(key); };
    EXPECT_EQ(row("elite_orc").GemValueScale, 8.0) << "a row's own value";
    EXPECT_EQ(row("priest").GemValueScale, 5.0) << "a boss's default";
    EXPECT_EQ(row("armored_orc").GemValueScale, 1.25) << "a weak alt default";
    EXPECT_EQ(row("orc_rider").GemValueScale, 2.0);
    EXPECT_EQ(row("armored_axeman").Shield, 3);
    // This is the row's own value: a weak alternative creature would otherwise get 1.25, as
    // armored_orc does.
    EXPECT_EQ(row("armored_axeman").GemValueScale, 16.0);
    EXPECT_EQ(row("loot_fairy").Armor, 0.25);
    EXPECT_EQ(row("loot_fairy").MaxHealth, 2500000.0);
    EXPECT_EQ(row("target_dummy").MaxHealth, 5000000000000.0);
    EXPECT_EQ(row("werebear").BossType, CreatureBossType::Rusher);
    EXPECT_EQ(row("splitter").AttackFrame, 8);
    for (const char* silent : {"target_dummy", "satyr", "loot_fairy"}) EXPECT_TRUE(row(silent).SoundEffectPath.empty()) << silent;
    EXPECT_EQ(row("orc").SoundEffectPath, "Resources/SoundEffects/Creatures/orc.wav");
    EXPECT_EQ(row("orc").ResourcePath, "Resources/Sprites/Creatures/orc");
    EXPECT_EQ(row("orc").DisplayName, "CREATURE_NAME_ORC");
    for (const CreatureData& r : rows) {
        EXPECT_TRUE(r.DropsGem) << r.Key;
        EXPECT_FALSE(r.SpawnsRelicChest) << r.Key;
    }
    EXPECT_EQ(CreatureDb::Find("no_such_key"), nullptr);

    EXPECT_EQ(CreatureDb::MaxLevel(CreatureType::Weak), 2);
    EXPECT_EQ(CreatureDb::MaxLevel(CreatureType::Strong), 2);
    EXPECT_EQ(CreatureDb::MaxLevel(CreatureType::Boss), 1);
    // Special creatures have no level, which -1 stands for. Picking one by level accordingly gives
    // an empty key in the test of the kinds below.
    EXPECT_EQ(CreatureDb::MaxLevel(CreatureType::Special), -1);
    using Index = std::map<std::int64_t, std::vector<std::string>>;
    EXPECT_EQ(CreatureDb::WeakDefaultCreaturesByLevel(), (Index{{1, {"orc"}}, {2, {"elite_orc"}}}));
    EXPECT_EQ(CreatureDb::WeakAltCreaturesByLevel(), (Index{{1, {"armored_orc"}}, {2, {"armored_axeman"}}}));
}

// The name and the sprite path come from the key, so mole_king gives CREATURE_NAME_MOLE_KING and a
// path ending in mole_king. The sound path is given and stays as it is, while the gem scale of 2
// follows from the Strong type.
TEST(CreatureDb, ARowsOwnValuesReplaceTheDerivedOnes) {
    CreatureData::Row row;
    row.Key = "mole_king";
    row.Type = CreatureType::Strong;
    row.SoundEffectPath = "Resources/SoundEffects/Creatures/dig.wav";
    const CreatureData d = CreatureData::FromRow(row);
    EXPECT_EQ(d.DisplayName, "CREATURE_NAME_MOLE_KING");
    EXPECT_EQ(d.ResourcePath, "Resources/Sprites/Creatures/mole_king");
    EXPECT_EQ(d.SoundEffectPath, "Resources/SoundEffects/Creatures/dig.wav");
    EXPECT_EQ(d.GemValueScale, 2.0);
    EXPECT_EQ(d.MaxHealth, 1.0);
    LogCapture log;
    // A row without a key still gives back a value, with an empty key and one logged error, so a
    // caller has to look at the key.
    EXPECT_TRUE(CreatureData::FromRow({}).Key.empty());
    EXPECT_EQ(log.Count("[ERR][CreatureData]: A creature row without a key"), 1);
}

TEST(CreatureDb, KindsOfALevelByTypeAndSpawnType) {
    Rand::Init(5);
    struct Case {
        std::int64_t level;
        CreatureType type;
        CreatureSpawnType spawn;
        std::string key;
    };
    // Levels above the highest are lowered to it, so weak level 7 becomes 2 and strong level 9
    // becomes 2. Levels below 1 are not raised; they give an empty key, as does a type without
    // rows for the spawn kind asked for.
    const Case cases[] = {
        {7, CreatureType::Weak, CreatureSpawnType::Default, "elite_orc"}, // lowered to the highest level
        {1, CreatureType::Weak, CreatureSpawnType::Alt, "armored_orc"},
        {1, CreatureType::Weak, CreatureSpawnType::Default, "orc"},
        {1, CreatureType::Strong, CreatureSpawnType::Default, "orc_rider"},
        {9, CreatureType::Strong, CreatureSpawnType::Default, "lancer"},
        {0, CreatureType::Strong, CreatureSpawnType::Default, ""},
        {-3, CreatureType::Weak, CreatureSpawnType::Default, ""},
        {1, CreatureType::Special, CreatureSpawnType::Default, ""},
        {1, CreatureType::Strong, CreatureSpawnType::Alt, ""},
    };
    // Each of these cases has at most one matching key, so all ten draws must agree whatever the
    // random numbers are.
    for (const Case& k : cases)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(CreatureDb::RandomKeyByLevel(k.level, k.type, k.spawn), k.key) << k.level;

    // Any: every level-1 default row of every type, bosses too, uniformly, without taking a boss.
    CreatureDb::NewGame();
    // Kept for comparison at the end: random picks return boss keys too, but must not take them
    // out of the queue.
    const auto queues = CreatureDb::BossQueues();
    std::map<std::string, int> seen;
    constexpr int Draws = 9000;
    for (int i = 0; i < Draws; ++i) ++seen[CreatureDb::RandomKeyByLevel(1)];
    // Seven bosses and two ordinary creatures make nine keys. armored_orc is also level 1 but
    // belongs to the Alt spawn kind, so it is not among them.
    std::set<std::string> expected = kBosses;
    expected.insert({"orc", "orc_rider"});
    std::set<std::string> keys;
    for (const auto& [key, n] : seen) {
        keys.insert(key);
        // Each of the nine keys is expected 9000 / 9 = 1000 times. The standard deviation is about
        // 30, so a margin of 150 is some five times that, and the fixed seed makes the counts
        // repeat.
        EXPECT_NEAR(n, Draws / 9, 150) << key;
    }
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(CreatureDb::BossQueues(), queues) << "the boss queue is untouched";
}

// The order of the bosses is random, so the rules are checked over 200 seeds with three full
// cycles of seven picks each.
TEST(CreatureDb, EachCycleBringsEveryBossOnceNeverTwiceInARowAndARunNeverOpensWithTheSplitter) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Rand::Init(seed);
        CreatureDb::NewGame();
        EXPECT_TRUE(CreatureDb::LastBossSpawned().empty());
        // Declared outside the cycles so that the last boss of one cycle is also compared with the
        // first of the next.
        std::string last;
        for (int cycle = 0; cycle < 3; ++cycle) {
            std::set<std::string> cycleKeys;
            for (int i = 0; i < 7; ++i) {
                // Bosses go no higher than level 1, so asking for level 5 goes on with the same
                // queue and the cycle is not broken.
                const std::string key = CreatureDb::GetNextBossKey(cycle == 1 ? 5 : 1); // level 5 takes from level 1
                // Only the very first pick of a run is restricted; the splitter may open a later
                // cycle.
                if (cycle == 0 && i == 0) {
                    EXPECT_NE(key, "splitter") << seed;
                }
                EXPECT_NE(key, last) << seed;
                // insert reports false for a key that is already in the set, which here means a
                // boss came twice within a cycle.
                EXPECT_TRUE(cycleKeys.insert(key).second) << seed;
                EXPECT_EQ(CreatureDb::LastBossSpawned(), key);
                last = key;
            }
            EXPECT_EQ(cycleKeys, kBosses) << seed;
        }
    }
    EXPECT_FALSE(CreatureDb::RandomKeyByLevel(1, CreatureType::Boss).empty());
    LogCapture log;
    // There are no bosses at level 0, so the answer is an empty key and a logged error.
    EXPECT_EQ(CreatureDb::GetNextBossKey(0), "");
    EXPECT_EQ(log.Count("[ERR][CreatureDb]: "), 1);
}

TEST(CreatureDb, ListsOfOneKeyRepeatedEndTheirReshuffles) {
    Rand::Init(3);
    CreatureDb::NewGame();
    // One distinct key: the list stays as it is.
    CreatureDb::SetBossQueue(2, {"priest", "priest", "priest"});
    // Keys are taken from the end of the list. Two priests remain and the last boss was a priest
    // as well, so no shuffle can bring up another one, and filling has to return with the list of
    // 2 unchanged.
    EXPECT_EQ(CreatureDb::GetNextBossKey(2), "priest");
    EXPECT_EQ(CreatureDb::FillBossQueue(2), 2u);
    // Another key far below: after the shuffles give up, the nearest other key is swapped in.
    std::vector<std::string> crowd(999, "paladin");
    // The list holds 1001 keys with the only satyr at the front. After one paladin is taken from
    // the end 1000 are left, and a single shuffle puts the satyr last only once in a thousand
    // times.
    crowd.insert(crowd.begin(), "satyr");
    crowd.push_back("paladin");
    CreatureDb::SetBossQueue(3, crowd);
    EXPECT_EQ(CreatureDb::GetNextBossKey(3), "paladin");
    EXPECT_EQ(CreatureDb::FillBossQueue(3), 1000u);
    // The queues are ordered by level, so back() is level 3 here, and the last key of its list is
    // the one dealt next.
    EXPECT_EQ(CreatureDb::BossQueues().back().second.back(), "satyr");
    // A new run with a level-1 list of splitters gets the other bosses and opens with one of them.
    CreatureDb::SetBossQueue(1, {"splitter", "splitter"});
    CreatureDb::NewGame();
    EXPECT_NE(CreatureDb::BossQueues().front().second.back(), "splitter");
}

TEST(CreatureDb, ANewRunDealsTheSameBossesForTheSameSeedWhateverAnEarlierRunLeftQueued) {
    Rand::Init(7);
    CreatureDb::NewGame();
    const auto fresh = CreatureDb::BossQueues();
    // The generator's state is kept along with the queues: equal queues reached with a different
    // number of draws would still change everything random that follows in the run.
    const auto after = Rand::GetState();
    // An earlier run met two bosses; its queues hold the rest in its own order.
    (void)CreatureDb::GetNextBossKey(1);
    (void)CreatureDb::GetNextBossKey(1);
    Rand::Init(7);
    CreatureDb::NewGame();
    EXPECT_EQ(CreatureDb::BossQueues(), fresh);
    EXPECT_EQ(Rand::GetState(), after) << "and draws as many numbers";
}

// Builds the expected bytes of a block. The head is copied as it stands, and each key follows as a
// four-byte length, lowest byte first, and its characters. "priest" becomes 06 00 00 00 and six
// letters.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint8_t> head, std::initializer_list<const char*> keys) {
    std::vector<std::uint8_t> out(head);
    for (const char* key : keys) {
        const std::string k(key);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(k.size() >> (8 * i)));
        out.insert(out.end(), k.begin(), k.end());
    }
    return out;
}

TEST(CreatureDb, TheBossQueueBlockSavesAndLoadsBack) {
    // The table's queues outlive a single test. Loading this block first leaves one level only, so
    // lists queued by earlier tests cannot turn up in the saved bytes. The head reads as one
    // queue, level 1, no keys.
    Engine::BinaryReader only(Bytes({0x01, 0x01, 0x00}, {})); // nothing but an empty level-1 list
    ASSERT_EQ(CreatureDb::LoadState(only), Engine::ErrorCode::Ok);
    CreatureDb::SetBossQueue(1, {"priest", "satyr", "paladin"});
    Engine::BinaryWriter writer;
    CreatureDb::SaveState(writer);
    EXPECT_EQ(writer.GetBuffer(), Bytes({0x01, 0x01, 0x03}, {"priest", "satyr", "paladin"}));

    // Deals new queues in between, so the order checked below has to come from the loaded bytes.
    CreatureDb::NewGame();
    Engine::BinaryReader reader(writer.GetBuffer());
    ASSERT_EQ(CreatureDb::LoadState(reader), Engine::ErrorCode::Ok);
    // Loading must use up the block exactly, neither leaving bytes over nor reading past its end.
    EXPECT_TRUE(reader.IsEof());
    // The saved order is kept and the end of the list is dealt first: paladin, then satyr.
    EXPECT_EQ(CreatureDb::GetNextBossKey(1), "paladin");
    EXPECT_EQ(CreatureDb::GetNextBossKey(1), "satyr");
}

// Loading is all or nothing: each damaged block must report invalid data, log one error and leave
// the queues as they were, even when some keys could be read before the cut.
TEST(CreatureDb, ADamagedBossQueueBlockLoadsNothing) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The key claims a length of 0x40, which is 64, but only three bytes follow.
    std::vector<std::uint8_t> longKey = Bytes({0x01, 0x01, 0x01}, {});
    longKey.insert(longKey.end(), {0x40, 0x00, 0x00, 0x00, 'p', 'r', 'i'});
    const Case cases[] = {
        {"empty", {}},
        {"cut inside the key list", Bytes({0x01, 0x01, 0x03}, {"priest", "satyr"})},
        {"cut after the level", {0x02, 0x01, 0x00, 0x02}},
        {"a key longer than the bytes left", longKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rand::Init(11);
        CreatureDb::NewGame();
        const auto before = CreatureDb::BossQueues();
        LogCapture log;
        Engine::BinaryReader reader(c.bytes);
        EXPECT_EQ(CreatureDb::LoadState(reader), Engine::ErrorCode::InvalidData);
        EXPECT_TRUE(reader.HasFailed());
        EXPECT_EQ(log.Count("[ERR][CreatureDb]: LoadState: the boss queues are cut short"), 1);
        EXPECT_EQ(CreatureDb::BossQueues(), before);
    }
    // A key the table lacks is dropped, the rest loads.
    LogCapture log;
    // The unknown key sits in the middle on purpose: its bytes still have to be read past for
    // satyr to be found behind it.
    Engine::BinaryReader reader(Bytes({0x01, 0x01, 0x03}, {"priest", "dragon", "satyr"}));
    EXPECT_EQ(CreatureDb::LoadState(reader), Engine::ErrorCode::Ok);
    EXPECT_EQ(log.Count("[WRN][CreatureDb]: LoadState: dropped the unknown boss key 'dragon'"), 1);
    EXPECT_EQ(CreatureDb::BossQueues().front().second, (std::vector<std::string>{"priest", "satyr"}));
}

TEST(CreatureDb, CreaturesMadeFromRows) {
    LogCapture log;
    CreaturePool pool;
    // A creature made with a pool is leased from it, so the test does not delete it.
    Creature* leased = CreatureDb::Create("lancer", &pool);
    ASSERT_NE(leased, nullptr);
    EXPECT_TRUE(pool.IsLeased(leased));
    EXPECT_EQ(leased->Key, "lancer");
    EXPECT_EQ(leased->CollisionScale, 1.5);

    // Without a pool the creature belongs to the caller, so it goes straight into a unique_ptr.
    std::unique_ptr<Creature> own(CreatureDb::Create("skeleton"));
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->IsPooled());
    EXPECT_EQ(own->GetPool(), nullptr);
    EXPECT_EQ(own->MaxHealth, 30.0);

    EXPECT_EQ(CreatureDb::Create("dragon", &pool), nullptr);
    EXPECT_EQ(log.Count("[ERR][CreatureDb]: Create: no creature kind 'dragon' in the creature table"), 1);

    Rand::Init(8);
    // The position is random, so twenty dummies are made. The limit is checked for x and y
    // separately, which allows a square around the origin.
    for (int i = 0; i < 20; ++i) {
        Creature* dummy = CreatureDb::CreateTargetDummy(&pool);
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(dummy->Key, "target_dummy");
        EXPECT_LE(std::abs(dummy->GetPosition().x), 1000.0f) << "within 1000 of the objective (none: the origin)";
        EXPECT_LE(std::abs(dummy->GetPosition().y), 1000.0f);
    }
    Creature* placed = CreatureDb::CreateTargetDummy(&pool, {300.0f, 40.0f});
    EXPECT_EQ(placed->GetPosition(), Engine::Vector2(300.0f, 40.0f));

    // A pool that refuses: none, and nothing filled.
    while (pool.Leased() < CreaturePool::MaxPoolSize) pool.Acquire();
    EXPECT_EQ(CreatureDb::Create("orc", &pool), nullptr);
}

TEST(CreatureDb, PreloadingLoadsTheSpritesAndSoundsThatAreThere) {
    // Every kind's sprite stands in the layouts; a sound that is not there is left to its use.
    LogCapture log;
    CreatureDb::PreloadCreatureScenes();
    for (const CreatureData& row : CreatureDb::Rows()) EXPECT_TRUE(Global::Resources().IsCached(row.ResourcePath)) << row.Key;
    // Sounds missing from the resources must not be reported while preloading, so the log has to
    // stay free of failed loads.
    EXPECT_EQ(log.Count("Failed to get resource"), 0);
}

} // namespace
