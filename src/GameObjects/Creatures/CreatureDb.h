// The creature table and the boss queues: every creature kind with its base stats, the kinds of
// each enemy level that the match spawns, and per level a shuffled queue of bosses, so that a
// cycle brings every boss of the level once, no boss comes twice in a row and the first boss of
// a run is never the splitter. Draws go through the run's generator (Rand).
//
// Boss-queue block of the run save (inside the match's block; little-endian):
//   u8  number of levels with a list
//   per level, in the order the levels were first added:
//     u8  the level
//     u8  the number of keys in its list
//     each key from the first to the last (the last is the next boss):
//         u32 byte length, then the UTF-8 bytes
// `LastBossSpawned` and the weak indexes are not saved. A block cut short, or a key longer than
// the bytes left, loads nothing and gives InvalidData; a key the table lacks is dropped with a
// warning.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/CreatureData.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine
class CreaturePool;

class CreatureDb {
public:
    static constexpr std::int64_t CreatureDoesNotSpawnNormally = -1;
    // How often a queue is shuffled again to move one key off its end before the nearest other
    // key below is swapped in (a list of copies of one key would never get there by shuffling).
    static constexpr int MaxReshuffles = 32;

    // The 21 rows in table order (walked in that order wherever the table is walked).
    static const std::vector<CreatureData>& Rows();
    // The row of a key, or none.
    static const CreatureData* Find(const std::string& key);
    // The highest level of a type's rows, Weak, Strong and Boss (rows of level -1 skipped; -1
    // for a type without rows).
    static std::int64_t MaxLevel(CreatureType type);
    // Level to the keys of the weak default, resp. weak alt, kinds of that level, in table order.
    static const std::map<std::int64_t, std::vector<std::string>>& WeakDefaultCreaturesByLevel();
    static const std::map<std::int64_t, std::vector<std::string>>& WeakAltCreaturesByLevel();

    // A new run: forgets the last boss and deals every level's queue afresh from its empty list,
    // whatever an earlier run left queued (the level-1 queue never starts with the splitter while
    // it holds another boss).
    static void NewGame();
    // The next boss of the level (lowered to the highest level with a queue): the queue's last
    // key, which it loses; an emptied queue is refilled at once. "" below level 1.
    static std::string GetNextBossKey(std::int64_t level);
    // Adds the level's missing boss keys to its queue and shuffles it (again while its last key is
    // the boss just spawned); returns the queue's length.
    static std::size_t FillBossQueue(std::int64_t level);
    // Boss: the next boss. Otherwise a uniform pick among the kinds of exactly that level (lowered
    // to the type's highest, or for Any to the highest of all), type (any for Any) and spawn type;
    // "" when none or the level is below 1.
    static std::string RandomKeyByLevel(std::int64_t level, CreatureType type = CreatureType::Any,
                                        CreatureSpawnType spawnType = CreatureSpawnType::Default);

    // Level to its queue, in the order the levels were first added; the last key is next.
    static const std::vector<std::pair<std::int64_t, std::vector<std::string>>>& BossQueues();
    // Replaces a level's queue outright (the developer tools choose the next bosses).
    static void SetBossQueue(std::int64_t level, std::vector<std::string> keys);
    static const std::string& LastBossSpawned();

    // A creature filled from the key's row: leased without a key from the pool when one is given
    // (none when the pool refuses), else a new instance of the creature layout, which the caller
    // then owns (adding it to the world hands it to its parent). None for a key the table lacks.
    static Creature* Create(const std::string& key, CreaturePool* pool = nullptr);
    // The developer tools' target dummy, placed at the position; the zero point stands for a
    // random point within 1000 of the objective on each axis.
    static Creature* CreateTargetDummy(CreaturePool* pool = nullptr, Engine::Vector2 position = {});

    // Loads every kind's sprite layout and blow sound into the resource cache (start-up).
    static void PreloadCreatureScenes();

    static void SaveState(Engine::BinaryWriter& file);
    static Engine::ErrorCode LoadState(Engine::BinaryReader& file);
};
