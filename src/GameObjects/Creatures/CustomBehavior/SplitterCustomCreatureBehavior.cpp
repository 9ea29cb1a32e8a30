/*
 * Scales a creature by its depth in a split family and, on its death, either lets the loot drop or
 * sends out pieces of the next level. HandleSpawn notes the level and the first frame applies it
 * through SetSpawnLevel, where a root also founds its family. BeforeKilled takes the dying piece
 * off the family's count before SendPiecesOff adds the new ones. The counts sit in one static map
 * tied to a session and a world, so ClaimGroups runs ahead of founding, killing and loading, or
 * counts of another run would mix in.
 */
#include "GameObjects/Creatures/CustomBehavior/SplitterCustomCreatureBehavior.h"

#include <cmath>
#include <numbers>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureData.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/SplitterSplitSpawner.h"

namespace {
const Log& Logger() {
    static const Log log("Splitter");
    return log;
}
} // namespace

SplitterCustomCreatureBehavior::LevelStats SplitterCustomCreatureBehavior::StatsForLevel(const CreatureData& row,
                                                                                        std::int64_t level) {
    // w runs from 0 at level 0 to 1 at level 5 and blends every stat linearly. Level 2 gives w =
    // 0.4: scale 4 - 3.25 * 0.4 = 2.7, health and damage 0.68 of the row's, speed 2.6 times the
    // row's, weight 2.14.
    const double w = static_cast<double>(level) / static_cast<double>(MaxSpawnLevel);
    return {InitialScaling + (FinalScaling - InitialScaling) * w, 1.0 + (0.2 - 1.0) * w,
            row.Damage * (1.0 + (0.2 - 1.0) * w), row.MoveSpeed * (1.0 + 4.0 * w),
            InitialWeight + (FinalWeight - InitialWeight) * w};
}

// ---- families ----

std::unordered_map<std::int64_t, std::int64_t>& SplitterCustomCreatureBehavior::GroupMap() {
    // Allocated once and never deleted, so a behaviour destroyed during static destruction can
    // still call LeaveFamily on it.
    static auto* groups = new std::unordered_map<std::int64_t, std::int64_t>();
    return *groups;
}

std::int64_t SplitterCustomCreatureBehavior::GroupCount(std::int64_t groupId) {
    // Uses find, not operator[], so that asking about an unknown family does not create an entry
    // for it.
    const auto& groups = GroupMap();
    const auto it = groups.find(groupId);
    return it == groups.end() ? 0 : it->second;
}

void SplitterCustomCreatureBehavior::JoinFamily() {
    if (GroupId < 0) return;
    // A flag from an older epoch does not count as joined: that map was emptied, so the piece has
    // to be counted again.
    if (_InFamily && _FamilyEpoch == _GroupsEpoch) return; // counted already
    ++GroupMap()[GroupId];
    _InFamily = true;
    _FamilyEpoch = _GroupsEpoch;
}

void SplitterCustomCreatureBehavior::LeaveFamily() {
    if (!_InFamily) return;
    // Cleared before the epoch test, so a second call, such as the destructor's, cannot take the
    // count twice.
    _InFamily = false;
    if (_FamilyEpoch != _GroupsEpoch) return; // counted among families no longer in play
    auto& groups = GroupMap();
    const auto it = groups.find(GroupId);
    if (it == groups.end()) return;
    if (--it->second <= 0) {
        Logger().Debug("Splitter group {} ended without loot: its last piece left the field alive", GroupId);
        groups.erase(it);
    }
}

void SplitterCustomCreatureBehavior::ClaimGroups() {
    const GameScene* scene = GameScene::Instance();
    const std::uint64_t world = scene ? scene->GetInstanceId() : 0;
    if (_GroupsSessionId == Global::SessionId && _GroupsWorld == world) return;
    // The pieces of another run, or of a world that has ended, live no more.
    std::unordered_map<std::int64_t, std::int64_t>().swap(GroupMap());
    // The new epoch makes every _InFamily flag set earlier stale without visiting the pieces.
    // NextGroupId is left as it is, so new families do not reuse the ids given out before.
    ++_GroupsEpoch;
    _GroupsSessionId = Global::SessionId;
    _GroupsWorld = world;
}

void SplitterCustomCreatureBehavior::ResetGroups() {
    std::unordered_map<std::int64_t, std::int64_t>().swap(GroupMap());
    ++_GroupsEpoch;
    _GroupsSessionId = -1;
    _GroupsWorld = 0;
    NextGroupId = -1;
}

// ---- life ----

void SplitterCustomCreatureBehavior::HandleSpawn() {
    ClaimGroups();
    // Whoever creates a piece sets SpawnLevel before the spawn; the value is kept here and applied
    // on the first frame. A restored piece skips that step, since its loaded size and health would
    // be overwritten.
    _EnteredLevel = SpawnLevel;
    CustomCreatureBehavior::HandleSpawn();
}

void SplitterCustomCreatureBehavior::OnFirstFrame() {
    if (!IsRestored()) SetSpawnLevel(_EnteredLevel);
}

void SplitterCustomCreatureBehavior::SetSpawnLevel(std::int64_t level) {
    Creature* creature = Parent();
    if (!creature || !creature->BaseStats) return;
    if (level < 0 || level > MaxSpawnLevel) {
        Logger().Error("Invalid spawn level: {}", level);
        return;
    }
    const CreatureData& row = *creature->BaseStats;
    const LevelStats stats = StatsForLevel(row, level);
    // 1.
    SpawnLevel = level;
    _ScaleSize = stats.scale;
    // 2.
    IsSuperBoss = creature->IsSuperBoss;
    // The creature's chest flag moves into the behaviour and is switched off on the creature, so a
    // piece does not drop the chest by itself. BeforeKilled puts it back on the last piece.
    DropsRelicChest = creature->SpawnsRelicChest;
    creature->SpawnsRelicChest = false;
    // 3.
    const double k = row.MaxHealth > 0.0 ? creature->MaxHealth / row.MaxHealth : 1.0;
    double health = row.MaxHealth * stats.healthFraction * k;
    double damage = stats.damage;
    // 4.
    if (IsSuperBoss) {
        if (level == 0) {
            // A super boss root takes its health and damage from GetSuperBossScaling, where a
            // result of zero or less keeps the level's own value. Deeper pieces use fixed factors
            // instead.
            const auto [h, d] = GetSuperBossScaling(health, damage);
            if (h > 0.0) health = h;
            if (d > 0.0) damage = d;
        } else {
            health *= 2.0;
            damage *= 1.5;
        }
    }
    // 5.
    creature->SetMaxHealth(health);
    creature->Engine::Node2D::SetScale({static_cast<float>(_ScaleSize), static_cast<float>(_ScaleSize)});
    creature->Weight = stats.weight;
    creature->Damage = damage;
    creature->MoveSpeed = stats.moveSpeed;
    // Comes after MoveSpeed is set, since the speed derived from it would otherwise still be the
    // old one.
    creature->RecalculateDirectionSpeed();
    creature->DropsGem = false;
    // 6. Only the root starts a family.
    if (GroupId < 0) {
        ClaimGroups();
        GroupId = ++NextGroupId;
        // The entry starts at 0 and JoinFamily raises it to 1 for the root itself. GroupId has to
        // be set first, because JoinFamily ignores a negative one.
        GroupMap()[GroupId] = 0;
        JoinFamily();
        ParentId = creature->ParentId >= 0 ? creature->ParentId : creature->Id;
    }
}

void SplitterCustomCreatureBehavior::BeforeKilled() {
    Creature* creature = Parent();
    if (!creature) return;
    // 1.
    if (GroupId < 0) {
        Logger().Error("_OnKilled: Splitter GroupId = {}!", GroupId);
        return;
    }
    ClaimGroups();
    // Its count goes with its death (below), whichever filling of the map it was counted in.
    _InFamily = false;
    auto& groups = GroupMap();
    // 2.
    auto it = groups.find(GroupId);
    if (it == groups.end()) {
        // The family is unknown to the map now in play, so this piece is taken as its one living
        // member; the subtraction below then gives 0.
        it = groups.emplace(GroupId, 1).first;
        ParentId = creature->ParentId;
        if (NextGroupId <= GroupId) NextGroupId = GroupId + 1;
    }
    // 3.
    const std::int64_t remaining = it->second - 1;
    // Zero remaining is not enough for loot, as a root at level 0 also leaves 0 until its pieces
    // join. If 2 pieces live and one of level 1 dies, 1 is stored and its two pieces raise it to
    // 3.
    if (remaining <= 0 && SpawnLevel >= MaxSpawnLevel) {
        groups.erase(it);
        creature->DropsGem = true;
        creature->SpawnsRelicChest = DropsRelicChest;
    } else {
        it->second = remaining;
        creature->DropsGem = false;
        creature->SpawnsRelicChest = false;
    }
    // 4.
    if (SpawnLevel < MaxSpawnLevel) SendPiecesOff();
    // Every piece refused by a full pool and none left: the family ends without loot.
    if (const auto left = groups.find(GroupId); left != groups.end() && left->second <= 0) {
        Logger().Info("Splitter group {} ended without loot: no piece of it is left", GroupId);
        groups.erase(left);
    }
}

void SplitterCustomCreatureBehavior::SendPiecesOff() {
    Creature* creature = Parent();
    // The parent is not checked here; BeforeKilled has already done so.
    const Engine::Vector2 center = creature->GetGlobalPosition();
    for (int i = 0; i < SplitIntoParts; ++i) {
        if (!SplitterSplitSpawner::CanLease()) return;
        SplitterSplitSpawner* spawner = SplitterSplitSpawner::Make();
        if (!spawner) continue;
        // The two pieces fly off at -45 and +45 degrees: i = 0 gives -pi/4 and i = 1 gives +pi/4.
        const double angle = std::numbers::pi / 4.0 * (2.0 * i - 1.0);
        Creature* piece = spawner->Start(center, angle, CreatureKey, SpawnLevel + 1, GroupId, ParentId, false, false);
        // A refused lease drops the piece: it is not counted.
        if (!piece) continue;
        // SetSpawnLevel copies both flags from the creature into the piece's behaviour, so they
        // have to be on the creature before that runs.
        piece->IsSuperBoss = IsSuperBoss;
        piece->SpawnsRelicChest = DropsRelicChest;
        // A piece without a splitter's behaviour (a damaged table row) never splits or counts.
        if (auto* child = dynamic_cast<SplitterCustomCreatureBehavior*>(piece->CustomBehavior.get())) child->JoinFamily();
    }
}

// ---- run save ----

void SplitterCustomCreatureBehavior::SaveState(Engine::BinaryWriter& file) const {
    // LoadState reads these fields in the same order and widths, so the two must change together.
    file.WriteU8(static_cast<std::uint8_t>(SpawnLevel));
    file.WriteBool(IsSuperBoss);
    file.WriteBool(DropsRelicChest);
    file.WriteI64(GroupId);
    file.WriteI64(ParentId);
    file.WriteFloat(static_cast<float>(_ScaleSize));
}

Engine::ErrorCode SplitterCustomCreatureBehavior::LoadState(Engine::BinaryReader& file) {
    const std::uint8_t level = file.ReadU8();
    const bool superBoss = file.ReadBool();
    const bool relic = file.ReadBool();
    const std::int64_t group = file.ReadI64();
    const std::int64_t parent = file.ReadI64();
    const float scale = file.ReadFloat();
    // All fields are read into locals first, so a refused block leaves the piece as it was. The
    // level is unsigned, which makes the upper bound enough.
    if (file.HasFailed() || level > MaxSpawnLevel || !std::isfinite(scale)) {
        Logger().Error("LoadState: the splitter's block is cut short or holds an invalid value (level {})", level);
        return Engine::ErrorCode::InvalidData;
    }
    SpawnLevel = level;
    IsSuperBoss = superBoss;
    DropsRelicChest = relic;
    GroupId = group;
    ParentId = parent;
    _ScaleSize = scale;
    MarkRestored();
    // The stats that no block holds come back from the level table.
    if (Creature* creature = Parent(); creature && creature->BaseStats) {
        const LevelStats stats = StatsForLevel(*creature->BaseStats, SpawnLevel);
        double damage = stats.damage;
        if (IsSuperBoss) damage *= 1.5;
        creature->Damage = damage;
        creature->MoveSpeed = stats.moveSpeed;
        creature->Weight = stats.weight;
    }
    // The family map is not saved: the piece enters itself again.
    if (GroupId >= 0) {
        // Claiming comes before joining; the other way round, a later claim would empty the map
        // and lose this piece's count. Raising NextGroupId to a loaded id of 7 makes the next root
        // take 8.
        ClaimGroups();
        JoinFamily();
        if (NextGroupId <= GroupId) NextGroupId = GroupId;
    }
    return Engine::ErrorCode::Ok;
}
