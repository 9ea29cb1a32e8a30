/*
 * Builds a constant creature table on first use and keeps beside it the state that changes: one
 * boss queue per level and the last boss handed out. Lookups and creature creation read the table,
 * while a boss draw pops the back of a queue and refills it from the table once it is empty.
 * Functions that read or change the queues first make sure they have been dealt, so a late first
 * deal cannot overwrite a loaded or chosen queue. NewGame deals them again, and SaveState and
 * LoadState write and restore them.
 */
#include "GameObjects/Creatures/CreatureDb.h"

#include <algorithm>
#include <unordered_map>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Rand.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("CreatureDb");
    return log;
}

using T = CreatureType;
using S = CreatureSpawnType;
using B = CreatureBossType;
using Row = CreatureData::Row;

// One line of the table, with the values every row gives; the others stay unset on the row.
struct Line {
    const char* key;
    T type;
    S spawn;
    B boss;
    std::int64_t level;
    double maxHealth, moveSpeed, attackSpeed, damage;
    std::int64_t attackFrame;
    double collisionScale;
    // 0: the type's default.
    double gemValueScale = 0.0;
    bool sound = true;
    double armor = 0.0;
    std::int64_t shield = 0;
};

// The gem factor, sound, armour and shield are set only where the line departs from its defaults;
// left unset, they keep what FromRow derives or the defaults of CreatureData.
Row ToRow(const Line& l) {
    Row row;
    row.Key = l.key;
    row.Type = l.type;
    row.SpawnType = l.spawn;
    row.BossType = l.boss;
    row.Level = l.level;
    row.MaxHealth = l.maxHealth;
    row.MoveSpeed = l.moveSpeed;
    row.AttackSpeed = l.attackSpeed;
    row.Damage = l.damage;
    row.AttackFrame = l.attackFrame;
    row.CollisionScale = l.collisionScale;
    if (l.gemValueScale > 0.0) row.GemValueScale = l.gemValueScale;
    // The path must be set to empty, not left unset: FromRow would otherwise keep the sound path
    // it derived from the key.
    if (!l.sound) row.SoundEffectPath = std::string();
    if (l.armor != 0.0) row.Armor = l.armor;
    if (l.shield != 0) row.Shield = l.shield;
    return row;
}

// The rows own the data; byKey holds positions in them and the level indexes hold copies of the
// keys. Nothing changes after the build, so references and row pointers handed out stay valid for
// as long as the table exists.
struct Table {
    std::vector<CreatureData> rows;
    std::unordered_map<std::string, std::size_t> byKey;
    std::map<T, std::int64_t> maxLevels;
    std::map<std::int64_t, std::vector<std::string>> weakDefault, weakAlt;
    // Level to its boss keys in table order, levels in the order first met.
    std::vector<std::pair<std::int64_t, std::vector<std::string>>> bossesByLevel;
};

const Table& TheTable() {
    static const Table table = [] {
        // Gem value factors not given are the type's default (weak 1.0, weak alt 1.25, strong 2.0,
        // boss 5.0).
        const Line lines[] = {
            {"target_dummy", T::Weak, S::Default, B::None, -1, 5000000000000.0, 0.0, 0.01, 0.0, 0, 1.0, 0.0, false},
            {"orc", T::Weak, S::Default, B::None, 1, 10.0, 50.0, 1.0, 1.0, 3, 1.0},
            {"elite_orc", T::Weak, S::Default, B::None, 2, 150.0, 45.0, 0.5, 10.0, 4, 1.0, 8.0},
            {"armored_orc", T::Weak, S::Alt, B::None, 1, 100.0, 40.0, 0.75, 12.0, 4, 1.0},
            {"armored_axeman", T::Weak, S::Alt, B::None, 2, 650.0, 20.0, 0.33, 25.0, 4, 1.0, 16.0, true, 0.0, 3},
            {"orc_rider", T::Strong, S::Default, B::None, 1, 70.0, 70.0, 0.5, 10.0, 5, 1.5},
            {"lancer", T::Strong, S::Default, B::None, 2, 325.0, 70.0, 0.75, 25.0, 0, 1.5, 20.0},
            {"werebear", T::Boss, S::Default, B::Rusher, 1, 633.0, 22.0, 0.5, 15.0, 5, 1.25},
            {"werebear_clone", T::Weak, S::Default, B::None, -1, 500.0, 12.0, 0.5, 7.5, 5, 1.0},
            {"priest", T::Boss, S::Default, B::None, 1, 1400.0, 20.0, 0.5, 15.0, 5, 1.25},
            {"slime", T::Weak, S::Default, B::None, -1, 48.0, 60.0, 0.4, 8.0, 8, 1.0},
            {"splitter", T::Boss, S::Default, B::Brute, 1, 515.0, 6.0, 0.33, 40.0, 8, 1.0},
            {"satyr", T::Boss, S::Default, B::Normal, 1, 1200.0, 25.0, 0.1, 10.0, 3, 1.0, 0.0, false},
            {"satyrmonster1", T::Weak, S::Default, B::None, -1, 33.0, 60.0, 1.0, 4.0, 3, 1.0},
            {"satyrmonster2", T::Weak, S::Default, B::None, -1, 80.0, 25.0, 1.0, 10.0, 3, 1.0},
            {"satyrmonster3", T::Weak, S::Default, B::None, -1, 50.0, 45.0, 1.0, 8.0, 3, 1.0},
            {"necromancer", T::Boss, S::Default, B::None, 1, 1550.0, 75.0, 0.5, 20.0, 4, 1.0},
            {"skeleton", T::Weak, S::Default, B::None, -1, 30.0, 45.0, 1.0, 5.0, 3, 1.0},
            {"paladin", T::Boss, S::Default, B::Brute, 1, 2300.0, 15.0, 1.0, 80.0, 1, 1.0},
            {"channeler", T::Boss, S::Default, B::Normal, 1, 1600.0, 65.0, 1.0, 1.0, 4, 1.0},
            {"loot_fairy", T::Weak, S::Default, B::None, -1, 2500000.0, 25.0, 1.0, 0.0, 0, 1.0, 0.0, false, 0.25},
        };
        Table t;
        // The three types start at -1, so a type without spawning rows reports -1. Any has no
        // entry, which is why RandomKeyByLevel takes the maximum of the three itself.
        for (T type : {T::Weak, T::Strong, T::Boss}) t.maxLevels[type] = -1;
        for (const Line& line : lines) {
            CreatureData row = CreatureData::FromRow(ToRow(line));
            row.CustomBehavior = CustomCreatureBehavior::PrototypeFor(row.Key);
            // The row is not appended yet, so the current size is the position it will get. For a
            // duplicate key emplace keeps the first position, and Find would go on returning the
            // earlier row.
            t.byKey.emplace(row.Key, t.rows.size());
            // Rows of level -1 stay reachable through Find and Create but enter no level index,
            // maximum or boss list.
            if (row.Level != CreatureDb::CreatureDoesNotSpawnNormally) {
                if (auto it = t.maxLevels.find(row.Type); it != t.maxLevels.end()) it->second = std::max(it->second, row.Level);
                if (row.Type == T::Weak) (row.SpawnType == S::Alt ? t.weakAlt : t.weakDefault)[row.Level].push_back(row.Key);
                if (row.Type == T::Boss) {
                    auto it = std::ranges::find_if(t.bossesByLevel, [&](const auto& e) { return e.first == row.Level; });
                    // The iterator is taken anew from insert, because growing the vector may
                    // invalidate the old one. With the present lines one entry results: level 1
                    // with seven bosses.
                    if (it == t.bossesByLevel.end()) it = t.bossesByLevel.insert(t.bossesByLevel.end(), {row.Level, {}});
                    it->second.push_back(row.Key);
                }
            }
            // Moved last, since the indexes above still read the row's key, type and level.
            t.rows.push_back(std::move(row));
        }
        return t;
    }();
    return table;
}

// A queue is drawn from its back, so the last key of a list is the next boss. The lists are a
// vector searched by level, which keeps the order the levels were added in and is also the order
// they are saved in.
struct Queues {
    std::vector<std::pair<std::int64_t, std::vector<std::string>>> lists;
    std::string lastBoss;
    bool initialised = false;
};

Queues& State() {
    static Queues q;
    return q;
}

// Null means the level has no queue at all; a queue that exists but is empty is still returned.
std::vector<std::string>* ListOf(std::int64_t level) {
    for (auto& [l, list] : State().lists)
        if (l == level) return &list;
    return nullptr;
}

std::vector<std::string>& ListOrNew(std::int64_t level) {
    if (std::vector<std::string>* list = ListOf(level)) return *list;
    // Adding a level may move the other lists in memory, so a pointer or reference taken earlier
    // from ListOf or ListOrNew must not be used after this.
    return State().lists.emplace_back(level, std::vector<std::string>{}).second;
}

// Shuffles again while the next boss (the last key) is `avoid`, at most MaxReshuffles times;
// then the nearest other key below the last is swapped in. A list of one distinct key stays.
void ReshuffleWhileLastIs(std::vector<std::string>& list, const std::string& avoid) {
    for (int i = 0; i < CreatureDb::MaxReshuffles && list.size() > 1 && list.back() == avoid; ++i)
        Rand::ShufflePackedStringArray(list);
    // Reached with the unwanted key still last only when the reshuffles ran out; a single-entry
    // list is left alone, as there is nothing to swap.
    if (list.size() <= 1 || list.back() != avoid) return;
    // The loop starts one below the last place. For [a, b, x] with x to avoid, i is 1 first, b is
    // swapped in and the list becomes [a, x, b].
    for (std::size_t i = list.size() - 1; i-- > 0;) {
        if (list[i] != avoid) {
            std::swap(list[i], list.back());
            return;
        }
    }
}

// The levels' queues, made once and empty; true when they were made just now.
bool MakeQueues() {
    Queues& q = State();
    if (q.initialised) return false;
    // Set before any dealing: NewGame calls FillBossQueue, which calls EnsureInitialised again,
    // and without the flag that would recurse without end.
    q.initialised = true;
    for (const auto& [level, keys] : TheTable().bossesByLevel) {
        (void)keys;
        ListOrNew(level);
    }
    return true;
}

void EnsureInitialised() {
    // The first caller triggers a full deal, which draws from Rand; later calls cost one flag
    // test.
    if (MakeQueues()) CreatureDb::NewGame();
}
} // namespace

const std::vector<CreatureData>& CreatureDb::Rows() { return TheTable().rows; }

const CreatureData* CreatureDb::Find(const std::string& key) {
    const Table& t = TheTable();
    const auto it = t.byKey.find(key);
    return it == t.byKey.end() ? nullptr : &t.rows[it->second];
}

std::int64_t CreatureDb::MaxLevel(CreatureType type) {
    const auto& levels = TheTable().maxLevels;
    const auto it = levels.find(type);
    return it == levels.end() ? -1 : it->second;
}

const std::map<std::int64_t, std::vector<std::string>>& CreatureDb::WeakDefaultCreaturesByLevel() {
    return TheTable().weakDefault;
}

const std::map<std::int64_t, std::vector<std::string>>& CreatureDb::WeakAltCreaturesByLevel() { return TheTable().weakAlt; }

void CreatureDb::NewGame() {
    // Dealt once, here: the first run of a process draws as many numbers as any later one.
    MakeQueues();
    Queues& q = State();
    // Cleared before the queues are filled, so that the boss of an earlier run does not cause
    // extra reshuffles in this one.
    q.lastBoss.clear();
    // Every run deals its queues afresh: what an earlier run left queued would change the deal
    // and make two runs of one seed meet different bosses.
    for (auto& [level, list] : q.lists) list.clear();
    for (std::size_t i = 0; i < q.lists.size(); ++i) FillBossQueue(q.lists[i].first);
    // Runs after the fill, because each fill shuffles and could bring the splitter back to the
    // end.
    if (std::vector<std::string>* first = ListOf(1)) ReshuffleWhileLastIs(*first, "splitter");
}

// Keys still queued are kept and not added twice. If level 1 holds only priest, the six other
// bosses join it, all seven are shuffled and 7 is returned.
std::size_t CreatureDb::FillBossQueue(std::int64_t level) {
    EnsureInitialised();
    std::vector<std::string>& list = ListOrNew(level);
    for (const CreatureData& row : TheTable().rows)
        if (row.Level == level && row.Type == T::Boss && std::ranges::find(list, row.Key) == list.end())
            list.push_back(row.Key);
    Rand::ShufflePackedStringArray(list);
    // On a refill after a draw this keeps the boss just handed out from coming again at once,
    // unless it is the only distinct key in the list.
    if (const std::string& last = State().lastBoss; !last.empty()) ReshuffleWhileLastIs(list, last);
    return list.size();
}

std::string CreatureDb::GetNextBossKey(std::int64_t level) {
    EnsureInitialised();
    while (level > 0 && !ListOf(level)) --level;
    if (level <= 0) {
        Logger().Error("No boss queue for any level up to the one asked for");
        return {};
    }
    std::vector<std::string>& list = *ListOf(level);
    std::string key;
    // Empty keys are discarded until a real one turns up or the list runs out.
    while (!list.empty() && key.empty()) {
        key = std::move(list.back());
        list.pop_back();
    }
    // Must be recorded before the refill below, since FillBossQueue reads it to keep this boss off
    // the end of the new queue.
    if (!key.empty()) State().lastBoss = key;
    if (list.empty()) FillBossQueue(level);
    return key;
}

// Any picks straight from the table, so it can return a boss without taking it from its queue or
// changing the last boss. As an example, level 5 with Weak and Default is lowered to 2, where
// elite_orc is the one candidate.
std::string CreatureDb::RandomKeyByLevel(std::int64_t level, CreatureType type, CreatureSpawnType spawnType) {
    if (type == T::Boss) return GetNextBossKey(level);
    if (type == T::Any) {
        const std::int64_t top = std::max({MaxLevel(T::Weak), MaxLevel(T::Strong), MaxLevel(T::Boss)});
        level = std::min(level, top);
    } else {
        level = std::min(level, MaxLevel(type));
    }
    // Also keeps out a request for level -1, which would otherwise match the rows that do not
    // spawn normally.
    if (level <= 0) return {};
    std::vector<const std::string*> candidates;
    for (const CreatureData& row : TheTable().rows)
        if (row.Level == level && (type == T::Any || row.Type == type) && row.SpawnType == spawnType)
            candidates.push_back(&row.Key);
    const auto pick = Rand::PickRandom(candidates);
    // The first dereference opens the pick, the second the pointer to the key in the table; with
    // no candidates there is no pick.
    return pick ? **pick : std::string();
}

const std::vector<std::pair<std::int64_t, std::vector<std::string>>>& CreatureDb::BossQueues() {
    EnsureInitialised();
    return State().lists;
}

void CreatureDb::SetBossQueue(std::int64_t level, std::vector<std::string> keys) {
    EnsureInitialised();
    ListOrNew(level) = std::move(keys);
}

const std::string& CreatureDb::LastBossSpawned() { return State().lastBoss; }

// The row is looked up before anything is leased or instantiated, so an unknown key takes no
// creature from the pool.
Creature* CreatureDb::Create(const std::string& key, CreaturePool* pool) {
    const CreatureData* row = Find(key);
    if (!row) {
        Logger().Error("Create: no creature kind '{}' in the creature table", key);
        return nullptr;
    }
    Creature* creature = nullptr;
    if (pool) {
        creature = pool->Acquire();
    } else if (auto layout = Global::Resources().GetAs<Engine::Layout>(Creature::LayoutPath)) {
        creature = layout->InstantiateAs<Creature>().release(); // the caller's from here on
    }
    if (!creature) return nullptr;
    creature->LoadData(*row);
    return creature;
}

Creature* CreatureDb::CreateTargetDummy(CreaturePool* pool, Engine::Vector2 position) {
    Creature* dummy = Create("target_dummy", pool);
    // Leaves before the random position is drawn, so a failed creation uses up no random numbers
    // here.
    if (!dummy) return nullptr;
    if (position.x == 0.0f && position.y == 0.0f) position = Rand::RandomOffset(GameScene::GetObjectivePosition(), 1000.0f);
    dummy->SetPosition(position);
    return dummy;
}

void CreatureDb::PreloadCreatureScenes() {
    // A warm-up of what the game ships: a kind whose sprite or sound is not there yet is left
    // to its first use (which says what is missing); kinds without a blow sound have none.
    std::vector<std::string> paths;
    std::size_t absent = 0;
    const auto add = [&](const std::string& path) {
        if (path.empty()) return;
        if (Engine::ResourceLoader::Get().Exists(path))
            paths.push_back(path);
        else
            ++absent;
    };
    for (const CreatureData& row : Rows()) {
        add(row.ResourcePath);
        add(row.SoundEffectPath);
    }
    // Counts paths, not kinds: one kind lacking both its sprite and its sound adds 2.
    if (absent > 0) Logger().Debug("PreloadCreatureScenes: {} creature sprites and sounds are not there to preload", absent);
    if (!paths.empty()) (void)Global::Resources().BackgroundLoad(paths);
}

void CreatureDb::SaveState(Engine::BinaryWriter& file) {
    EnsureInitialised();
    const auto& lists = State().lists;
    // The fields are 8 bits wide: what does not fit is left out (the next bosses kept).
    const std::size_t levels = std::min<std::size_t>(lists.size(), 255);
    if (levels < lists.size()) Logger().Error("SaveState: {} boss queues, only 255 saved", lists.size());
    file.WriteU8(static_cast<std::uint8_t>(levels));
    for (std::size_t i = 0; i < levels; ++i) {
        const auto& [level, keys] = lists[i];
        // The level is still written, reduced to its low 8 bits: 300 would be saved as 44.
        if (level < 0 || level > 255) Logger().Error("SaveState: boss queue level {} saved as {}", level, level & 0xFF);
        const std::size_t count = std::min<std::size_t>(keys.size(), 255);
        if (count < keys.size()) Logger().Error("SaveState: {} bosses queued at level {}, the next 255 saved", keys.size(), level);
        file.WriteU8(static_cast<std::uint8_t>(level & 0xFF));
        file.WriteU8(static_cast<std::uint8_t>(count));
        // Skips keys from the front when there are too many. Of 300 keys, those at 45 to 299 are
        // written, so the next boss stays last.
        for (std::size_t k = keys.size() - count; k < keys.size(); ++k) file.WriteString(keys[k]);
    }
}

Engine::ErrorCode CreatureDb::LoadState(Engine::BinaryReader& file) {
    // The deal has to happen before loading: were it left to the next queue access, NewGame would
    // clear the lists just loaded.
    EnsureInitialised();
    // Read into a local list first, so that a block cut short leaves the current queues as they
    // were.
    std::vector<std::pair<std::int64_t, std::vector<std::string>>> lists;
    const std::uint8_t levels = file.ReadU8();
    for (std::uint8_t i = 0; i < levels && !file.HasFailed(); ++i) {
        const std::int64_t level = file.ReadU8();
        const std::uint8_t count = file.ReadU8();
        std::vector<std::string> keys;
        // An 8-bit counter is enough: with a count of 255 the loop ends when k reaches 255, before
        // it could wrap.
        for (std::uint8_t k = 0; k < count && !file.HasFailed(); ++k) {
            std::string key = file.ReadString();
            if (file.HasFailed()) break;
            if (!Find(key)) {
                Logger().Warn("LoadState: dropped the unknown boss key '{}'", key);
                // The key's bytes have already been read, so skipping it leaves the reader at the
                // next key.
                continue;
            }
            keys.push_back(std::move(key));
        }
        // A level given twice keeps its last list.
        auto same = std::ranges::find_if(lists, [&](const auto& e) { return e.first == level; });
        if (same != lists.end())
            same->second = std::move(keys);
        else
            lists.emplace_back(level, std::move(keys));
    }
    if (file.HasFailed()) {
        Logger().Error("LoadState: the boss queues are cut short");
        file.MarkFailed(Engine::ErrorCode::InvalidData);
        return Engine::ErrorCode::InvalidData;
    }
    // Replaces the lists of all levels at once; the last boss handed out is left unchanged.
    State().lists = std::move(lists);
    return Engine::ErrorCode::Ok;
}
