#include "GameObjects/Creatures/CreatureDb.h"

#include <algorithm>

#include "Engine/UI/TextUtf.h"
#include "Global/Log.h"
#include "Global/Rand.h"

namespace {
const Log& Logger() {
    static const Log log("CreatureDb");
    return log;
}

using T = CreatureType;
using S = CreatureSpawnType;
using B = CreatureBossType;

struct RowArgs {
    const char* key;
    T type;
    S spawn;
    B boss;
    std::int64_t level;
    double maxHealth, moveSpeed, attackSpeed, damage;
    std::int64_t attackFrame;
    double collisionScale, gemValueScale;
    bool sound = true;
    double armor = 0.0;
    std::int64_t shield = 0;
};

CreatureData Make(const RowArgs& a) {
    CreatureData d;
    d.Key = a.key;
    d.DisplayName = "CREATURE_NAME_" + Engine::TextUtf::ToUpper(d.Key);
    d.ResourcePath = "Resources/Sprites/Creatures/" + d.Key;
    d.SoundEffectPath = a.sound ? "Resources/SoundEffects/Creatures/" + d.Key + ".wav" : std::string();
    d.Type = a.type;
    d.SpawnType = a.spawn;
    d.BossType = a.boss;
    d.Level = a.level;
    d.MaxHealth = a.maxHealth;
    d.MoveSpeed = a.moveSpeed;
    d.AttackSpeed = a.attackSpeed;
    d.Damage = a.damage;
    d.AttackFrame = a.attackFrame;
    d.CollisionScale = a.collisionScale;
    d.GemValueScale = a.gemValueScale;
    d.Armor = a.armor;
    d.Shield = a.shield;
    return d;
}

const std::vector<CreatureData>& Table() {
    static const std::vector<CreatureData> rows = [] {
        const RowArgs args[] = {
            {"target_dummy", T::Weak, S::Default, B::None, -1, 5000000000000.0, 0.0, 0.01, 0.0, 0, 1.0, 1.0, false},
            {"orc", T::Weak, S::Default, B::None, 1, 10.0, 50.0, 1.0, 1.0, 3, 1.0, 1.0},
            {"elite_orc", T::Weak, S::Default, B::None, 2, 150.0, 45.0, 0.5, 10.0, 4, 1.0, 8.0},
            {"armored_orc", T::Weak, S::Alt, B::None, 1, 100.0, 40.0, 0.75, 12.0, 4, 1.0, 1.25},
            {"armored_axeman", T::Weak, S::Alt, B::None, 2, 650.0, 20.0, 0.33, 25.0, 4, 1.0, 16.0, true, 0.0, 3},
            {"orc_rider", T::Strong, S::Default, B::None, 1, 70.0, 70.0, 0.5, 10.0, 5, 1.5, 2.0},
            {"lancer", T::Strong, S::Default, B::None, 2, 325.0, 70.0, 0.75, 25.0, 0, 1.5, 20.0},
            {"werebear", T::Boss, S::Default, B::Rusher, 1, 633.0, 22.0, 0.5, 15.0, 5, 1.25, 5.0},
            {"werebear_clone", T::Weak, S::Default, B::None, -1, 500.0, 12.0, 0.5, 7.5, 5, 1.0, 1.0},
            {"priest", T::Boss, S::Default, B::None, 1, 1400.0, 20.0, 0.5, 15.0, 5, 1.25, 5.0},
            {"slime", T::Weak, S::Default, B::None, -1, 48.0, 60.0, 0.4, 8.0, 8, 1.0, 1.0},
            {"splitter", T::Boss, S::Default, B::Brute, 1, 515.0, 6.0, 0.33, 40.0, 8, 1.0, 5.0},
            {"satyr", T::Boss, S::Default, B::Normal, 1, 1200.0, 25.0, 0.1, 10.0, 3, 1.0, 5.0, false},
            {"satyrmonster1", T::Weak, S::Default, B::None, -1, 33.0, 60.0, 1.0, 4.0, 3, 1.0, 1.0},
            {"satyrmonster2", T::Weak, S::Default, B::None, -1, 80.0, 25.0, 1.0, 10.0, 3, 1.0, 1.0},
            {"satyrmonster3", T::Weak, S::Default, B::None, -1, 50.0, 45.0, 1.0, 8.0, 3, 1.0, 1.0},
            {"necromancer", T::Boss, S::Default, B::None, 1, 1550.0, 75.0, 0.5, 20.0, 4, 1.0, 5.0},
            {"skeleton", T::Weak, S::Default, B::None, -1, 30.0, 45.0, 1.0, 5.0, 3, 1.0, 1.0},
            {"paladin", T::Boss, S::Default, B::Brute, 1, 2300.0, 15.0, 1.0, 80.0, 1, 1.0, 5.0},
            {"channeler", T::Boss, S::Default, B::Normal, 1, 1600.0, 65.0, 1.0, 1.0, 4, 1.0, 5.0},
            {"loot_fairy", T::Weak, S::Default, B::None, -1, 2500000.0, 25.0, 1.0, 0.0, 0, 1.0, 1.0, false, 0.25},
        };
        std::vector<CreatureData> out;
        for (const RowArgs& a : args) out.push_back(Make(a));
        return out;
    }();
    return rows;
}

struct Queues {
    std::map<std::int64_t, std::vector<std::string>> boss;
    std::string lastBoss;
    bool initialised = false;
};

Queues& State() {
    static Queues q;
    return q;
}

void EnsureInitialised() {
    Queues& q = State();
    if (q.initialised) return;
    q.initialised = true;
    for (const CreatureData& row : Table())
        if (row.Level != CreatureDb::CreatureDoesNotSpawnNormally && row.Type == T::Boss) q.boss[row.Level];
    CreatureDb::NewGame();
}
} // namespace

const std::vector<CreatureData>& CreatureDb::Rows() { return Table(); }

const CreatureData* CreatureDb::Find(const std::string& key) {
    for (const CreatureData& row : Table())
        if (row.Key == key) return &row;
    return nullptr;
}

std::int64_t CreatureDb::MaxLevel(CreatureType type) {
    std::int64_t level = -1;
    for (const CreatureData& row : Table())
        if (row.Level != CreatureDoesNotSpawnNormally && row.Type == type) level = std::max(level, row.Level);
    return level;
}

void CreatureDb::NewGame() {
    EnsureInitialised();
    Queues& q = State();
    q.lastBoss.clear();
    for (auto& [level, list] : q.boss) {
        (void)list;
        FillBossQueue(level);
    }
    if (auto it = q.boss.find(1); it != q.boss.end())
        while (it->second.size() > 1 && it->second.back() == "splitter") Rand::ShufflePackedStringArray(it->second);
}

std::size_t CreatureDb::FillBossQueue(std::int64_t level) {
    EnsureInitialised();
    Queues& q = State();
    std::vector<std::string>& list = q.boss[level];
    for (const CreatureData& row : Table())
        if (row.Level == level && row.Type == T::Boss && std::ranges::find(list, row.Key) == list.end())
            list.push_back(row.Key);
    Rand::ShufflePackedStringArray(list);
    if (!q.lastBoss.empty())
        while (list.size() > 1 && list.back() == q.lastBoss) Rand::ShufflePackedStringArray(list);
    return list.size();
}

std::string CreatureDb::GetNextBossKey(std::int64_t level) {
    EnsureInitialised();
    Queues& q = State();
    while (level > 0 && !q.boss.contains(level)) --level;
    if (level <= 0) {
        Logger().Error("No boss queue for any level up to the one asked for");
        return {};
    }
    std::vector<std::string>& list = q.boss[level];
    std::string key;
    while (!list.empty() && key.empty()) {
        key = list.back();
        list.pop_back();
    }
    if (!key.empty()) q.lastBoss = key;
    if (list.empty()) FillBossQueue(level);
    return key;
}

std::string CreatureDb::RandomKeyByLevel(std::int64_t level, CreatureType type, CreatureSpawnType spawnType) {
    if (type == T::Boss) return GetNextBossKey(level);
    if (type == T::Any) {
        const std::int64_t top = std::max({MaxLevel(T::Weak), MaxLevel(T::Strong), MaxLevel(T::Boss)});
        level = std::min(level, top);
    } else {
        level = std::min(level, MaxLevel(type));
    }
    if (level <= 0) return {};
    std::vector<const std::string*> candidates;
    for (const CreatureData& row : Table())
        if (row.Level == level && (type == T::Any || row.Type == type) && row.SpawnType == spawnType)
            candidates.push_back(&row.Key);
    const auto pick = Rand::PickRandom(candidates);
    return pick ? **pick : std::string();
}

const std::map<std::int64_t, std::vector<std::string>>& CreatureDb::BossQueues() {
    EnsureInitialised();
    return State().boss;
}

const std::string& CreatureDb::LastBossSpawned() { return State().lastBoss; }
