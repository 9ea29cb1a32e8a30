// The creature table and the boss queues: every creature kind with its base stats, the kinds of
// each enemy level that the match spawns, and per level a shuffled queue of bosses, so that a
// cycle brings every boss of the level once, no boss comes twice in a row and the first boss of
// a run is never the splitter. Draws go through the run's generator.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameObjects/Creatures/CreatureData.h"

class CreatureDb {
public:
    static constexpr std::int64_t CreatureDoesNotSpawnNormally = -1;

    // The table in its order (walked in that order wherever it is walked).
    static const std::vector<CreatureData>& Rows();
    // The row of a key, or none.
    static const CreatureData* Find(const std::string& key);
    // The highest level of a type's rows (Weak, Strong, Boss; -1 for a type without rows).
    static std::int64_t MaxLevel(CreatureType type);

    // A new run: forgets the last boss and refills every level's queue (the level-1 queue never
    // starts with the splitter while it holds another boss).
    static void NewGame();
    // The next boss of the level (lowered to the highest level with a queue): the queue's last
    // key, which it loses; an emptied queue is refilled at once. "" below level 1.
    static std::string GetNextBossKey(std::int64_t level);
    // Adds the level's missing boss keys to its queue and shuffles it (again while its last key is
    // the boss just spawned); returns the queue's length.
    static std::size_t FillBossQueue(std::int64_t level);
    // Boss: the next boss. Otherwise a uniform pick among the kinds of exactly that level (lowered
    // to the type's highest), type (any for Any) and spawn type; "" when none or the level < 1.
    static std::string RandomKeyByLevel(std::int64_t level, CreatureType type = CreatureType::Any,
                                        CreatureSpawnType spawnType = CreatureSpawnType::Default);

    static const std::map<std::int64_t, std::vector<std::string>>& BossQueues();
    static const std::string& LastBossSpawned();

    // Loads every creature's sprite layout and sound into the resource cache (the creatures draw
    // no sprites yet).
    static void PreloadCreatureScenes() {}
};
