#include "GameObjects/Creatures/Creature.h"

#include <algorithm>
#include <cmath>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/CreatureData.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/ImmuneTimers.h"
#include "Util/UnitGrid.h"

namespace {
const Log& Logger() {
    static const Log log("Creature");
    return log;
}

std::int64_t BaseScore(const Creature& creature) {
    if (creature.IsSuperBoss) return 1000;
    switch (creature.Type) {
        case CreatureType::Weak: return creature.SpawnType == CreatureSpawnType::Alt ? 5 : 1;
        case CreatureType::Strong: return 10;
        case CreatureType::Boss: return 50;
        default: return 1;
    }
}
// The body and its immunity counter; the sprite, bars and pips join with their kinds.
std::unique_ptr<Engine::Node> BuildCreature() {
    auto creature = std::make_unique<Creature>();
    creature->ImmTimers = creature->AddNew<ImmuneTimers>();
    return creature;
}
CLATTERMOOR_REGISTER_LAYOUT(Creature::LayoutPath, BuildCreature);
} // namespace

const char* Creature::GetAnimationNameByState(CreatureState state) {
    switch (state) {
        case CreatureState::Moving: return "walk";
        case CreatureState::Attacking: return "attack";
        case CreatureState::Dead: return "die";
        case CreatureState::Knockback: return "knockback";
        case CreatureState::Spawn: return "spawn";
        case CreatureState::Channeling: return "channeling";
        default: return "idle";
    }
}

double Creature::GetGemValueScaling(CreatureType type, CreatureSpawnType spawnType) {
    switch (type) {
        case CreatureType::Weak: return spawnType == CreatureSpawnType::Alt ? 1.25 : 1.0;
        case CreatureType::Strong: return 2.0;
        case CreatureType::Boss: return 5.0;
        default: return 1.0;
    }
}

Creature::Creature() : Engine::KinematicBody2D("Creature") {
    SetCollisionLayer(Collision::Bit(Collision::Creatures));
    // Creatures walk through each other and through the train; the train reports the touch.
    SetCollisionMask(0);
    SetPhysicsProcess(false);
}

Creature::~Creature() = default;

void Creature::TransformChanged() {
    Engine::KinematicBody2D::TransformChanged();
    _MapPosition = IsTopLevel() ? GetPosition() : _ParentTransform.Xform(GetPosition());
}

void Creature::EnterTree() {
    const auto* parent = dynamic_cast<const Engine::CanvasItem*>(GetParent());
    _ParentTransform = parent ? parent->GetGlobalTransform() : Engine::Transform2D();
    _MapPosition = IsTopLevel() ? GetPosition() : _ParentTransform.Xform(GetPosition());
    Engine::KinematicBody2D::EnterTree();
    SetZIndex(Global::Z_Units);
    if (_KeepId) {
        _KeepId = false;
        if (Id >= 0) return;
    }
    Id = NextId++;
    ParentId = Id;
}

void Creature::ExitTree() {
    _Objective.Reset();
    ReadyToFight = false;
    IsSuperBoss = false;
    CreateBossTag = true;
    SetPosition({-999.0f, -999.0f});
    Engine::KinematicBody2D::ExitTree();
    if (_Pool) {
        // Back to the pool at the end of the frame, unless the creature is back in the world.
        if (_PoolLeased) _Pool->NoteLeftWorld(this);
    } else if (!Key.empty() && Key != "target_dummy") {
        Logger().Error("Creature not associated with a creature pool! Key = {}", Key);
    }
}

void Creature::LoadData(const CreatureData& data) {
    // 1. The row.
    BaseStats = &data;
    if (data.Key.empty()) Logger().Error("LoadData: a creature row without a key");
    Key = data.Key;
    DisplayName = data.DisplayName;
    ResourcePath = data.ResourcePath;
    MaxHealth = data.MaxHealth;
    MoveSpeed = data.MoveSpeed;
    AttackSpeed = data.AttackSpeed;
    AttackFrame = data.AttackFrame;
    SoundEffectPath = data.SoundEffectPath;
    Damage = data.Damage;
    CriticalStrikeChance = data.CriticalStrikeChance;
    CollisionScale = data.CollisionScale;
    Level = data.Level;
    Type = data.Type;
    SpawnType = data.SpawnType;
    BossType = data.BossType;
    GemValueScale = data.GemValueScale;
    DropsGem = data.DropsGem;
    SetArmor(data.Armor);
    SetShield(data.Shield);
    SpawnsRelicChest = data.SpawnsRelicChest;
    // 2. One life's values.
    Health = MaxHealth;
    IsDisabled = false;
    SpeedReductionPercent = 0.0;
    IncreasedDamageTakenPercent = 0.0;
    BossSpawnIndex = -1;
    _KilledEmitted = false;
    Weight = 1.0;
    Attacks = true;
    if (Type != CreatureType::Boss) {
        IsSuperBoss = false;
        BonusBossHealth = 0.0;
    }
    // 7. The immunity counter forgets the last life.
    if (ImmTimers) ImmTimers->clear();
    // 9.
    if (GameScene::IsGameOver) State = CreatureState::Idle;
    // 10.
    SetModulate(Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    IsPaladinBuffed = false;
    ShieldSources.clear();
}

void Creature::ResetForLease() {
    Id = -1;
    ParentId = -1;
    Key.clear();
    Type = CreatureType::Weak;
    SpawnType = CreatureSpawnType::Default;
    BossType = CreatureBossType::None;
    State = CreatureState::Idle;
    DropsGem = true;
    GemValueScale = 1.0;
    DisplayName.clear();
    BaseStats = nullptr;
    ResourcePath.clear();
    SoundEffectPath.clear();
    AttackFrame = 0;
    Level = 1;
    CriticalStrikeChance = 0.0;
    CollisionScale = 1.0;
    SpeedReductionPercent = 0.0;
    IncreasedDamageTakenPercent = 0.0;
    IsDisabled = false;
    Weight = 1.0;
    Attacks = true;
    CreateBossTag = true;
    IsPaladinBuffed = false;
    ShieldSources.clear();
    _Shield = 0;
    SetModulate(Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    MaxHealth = Health = 1.0;
    Damage = 1.0;
    MoveSpeed = 100.0;
    AttackSpeed = 1.0;
    IsSuperBoss = false;
    BonusBossHealth = 0.0;
    Score = 0;
    DifficultyScaling = 1.0;
    Scale = Engine::Vector2(1.0f, 1.0f);
    BossSpawnIndex = -1;
    SpawnsRelicChest = false;
    Cell = UnitGrid::NoCell;
    ReadyToFight = false;
    _Armor = 0.0;
    _KeepId = false;
    _KilledEmitted = false;
    _AttackCooldown = 0.0;
    _Direction = {};
    _Objective.Reset();
    _Grid = nullptr;
    SetPhysicsProcess(false);
    // Whoever listened to the last life's tree events is not told of this one.
    TreeEntered.DisconnectAll();
    ReadySignal.DisconnectAll();
    TreeExiting.DisconnectAll();
    TreeExited.DisconnectAll();
    Renamed.DisconnectAll();
}

void Creature::DropConnections() { Killed.DisconnectAll(); }

void Creature::MoveTowardObjective(InfinitePowerSource* objective, UnitGrid* grid) {
    _Objective = Engine::WeakRef<InfinitePowerSource>(objective);
    _Grid = grid;
    if (GameScene::IsGameOver) {
        State = CreatureState::Idle;
        return;
    }
    State = CreatureState::Moving;
    RecalculateDirectionSpeed();
    SetPhysicsProcess(true);
}

void Creature::RecalculateDirectionSpeed() {
    const InfinitePowerSource* objective = _Objective.Get();
    if (!objective) {
        _Direction = {};
        Velocity = {};
        return;
    }
    _Direction = (objective->GetGlobalPosition() - _MapPosition).Normalized();
    Velocity = _Direction * static_cast<float>(MoveSpeed);
}

void Creature::UpdateGridCell() {
    if (_Grid && Id >= 0) Cell = _Grid->UpdateUnitPosition(Cell, Id, _MapPosition);
}

void Creature::PhysicsProcess(double delta) {
    if (State == CreatureState::Dead || !IsAlive()) return;
    InfinitePowerSource* objective = _Objective.Get();
    if (!objective || GameScene::IsGameOver) {
        if (State == CreatureState::Moving || State == CreatureState::Attacking) State = CreatureState::Idle;
        return;
    }
    if (State == CreatureState::Moving) {
        const Engine::Vector2 to = objective->GetGlobalPosition() - _MapPosition;
        const float left = to.Length() - AttackReach;
        if (left <= 0.0f) {
            State = CreatureState::Attacking;
            _AttackCooldown = 0.0;
        } else {
            const float step = std::min(left, static_cast<float>(MoveSpeed * delta));
            if (step > 0.0f) MoveAndCollide(to * (step / to.Length()));
            UpdateGridCell();
        }
    }
    if (State == CreatureState::Attacking) {
        _AttackCooldown -= delta;
        if (_AttackCooldown <= 0.0) {
            _AttackCooldown += AttackSpeed > 0.0 ? 1.0 / AttackSpeed : 1.0;
            objective->InflictDamage(Damage, this);
        }
    }
}

void Creature::InflictDamage(double damage) {
    if (State == CreatureState::Dead || !(damage > 0.0)) return;
    Health -= damage * (1.0 - _Armor);
    if (Health <= 0.0) Kill();
}

void Creature::Kill() {
    if (_KilledEmitted) return;
    _KilledEmitted = true;
    if (Health > 0.0) Health = 0.0;
    State = CreatureState::Dead;
    Velocity = {};
    SetPhysicsProcess(false);
    GameScene* scene = Global::GameState();
    if (scene && GetParent() == scene) {
        Killed.Emit(this);
    } else if (scene) {
        scene->_OnCreatureKilled(this, false);
    }
}

void Creature::SetMaxHealth(double maxHealth) {
    if (maxHealth < 0.0 || std::isnan(maxHealth)) {
        Logger().Error("Error: attempted to set max health to a value < 0! (Creature={})", Key);
        maxHealth = static_cast<double>(Global::IntMaxValue);
    } else if (maxHealth == 0.0) {
        Logger().Error("Attempted to set MaxHealth to an invalid value: {:.2f}", maxHealth);
        maxHealth = 1.0;
    }
    MaxHealth = maxHealth;
    Health = maxHealth;
}

void Creature::SetScale(double scale, double difficultyScaling, double sizeOverride, std::int64_t currentLevel) {
    DifficultyScaling = difficultyScaling;
    double size = sizeOverride;
    if (!std::isfinite(size)) {
        const double grown = (IsSuperBoss ? scale * 1.5 : scale) - 10.0 * static_cast<double>(currentLevel - 1);
        size = std::clamp(grown / 3.5, 1.0, IsSuperBoss ? 4.5 : 3.5);
        if (std::isnan(size)) size = 1.0;
    }
    Scale = Engine::Vector2(static_cast<float>(size), static_cast<float>(size));
    _ApplyBehaviorScaling(difficultyScaling);
    const double score = std::round(static_cast<double>(BaseScore(*this)) * difficultyScaling);
    Score = score >= 9223372036854775807.0 ? Global::IntMaxValue : score > 0.0 ? static_cast<std::int64_t>(score) : 0;
}

void Creature::SaveState(Engine::BinaryWriter& file) const {
    file.WriteI64(Id);
    file.WriteI64(ParentId);
    file.WriteString(Key);
    file.WriteBool(IsSuperBoss);
    file.WriteBool(DropsGem);
    file.WriteBool(SpawnsRelicChest);
    file.WriteI64(BossSpawnIndex);
    const Engine::Vector2 at = MapPosition();
    file.WriteFloat(at.x);
    file.WriteFloat(at.y);
    file.WriteFloat(Scale.x);
    file.WriteDouble(MaxHealth);
    file.WriteDouble(Health);
    file.WriteFloat(static_cast<float>(_Armor));
    file.WriteU8(static_cast<std::uint8_t>(_Shield));
    file.WriteU8(static_cast<std::uint8_t>(State));
    file.WriteFloat(static_cast<float>(BonusBossHealth));
    // No kind has a behaviour block of its own yet.
}

Engine::ErrorCode Creature::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    (void)version; // gates the behaviour's block, which no kind has yet
    const std::int64_t id = file.ReadI64();
    const std::int64_t parentId = file.ReadI64();
    const std::string key = file.ReadString();
    const bool superBoss = file.ReadU8() != 0;
    const bool dropsGem = file.ReadU8() != 0;
    const bool spawnsChest = file.ReadU8() != 0;
    const std::int64_t bossIndex = file.ReadI64();
    const float x = file.ReadFloat(), y = file.ReadFloat(), size = file.ReadFloat();
    const double maxHealth = file.ReadDouble(), health = file.ReadDouble();
    const float armor = file.ReadFloat();
    const std::uint8_t shield = file.ReadU8(), state = file.ReadU8();
    const float bonusBossHealth = file.ReadFloat();
    if (file.HasFailed()) {
        Logger().Error("LoadState: the creature's block is cut short");
        return Engine::ErrorCode::InvalidData;
    }
    const CreatureData* row = CreatureDb::Find(key);
    if (!row) {
        Logger().Error("LoadState: creature '{}' is not in the creature table", key);
        return Engine::ErrorCode::InvalidData;
    }
    if (id < 0 || state > static_cast<std::uint8_t>(CreatureState::Channeling) || !std::isfinite(x) ||
        !std::isfinite(y) || std::isnan(maxHealth) || std::isnan(health)) {
        Logger().Error("LoadState: creature '{}' has a damaged block (id {}, state {})", key, id, state);
        return Engine::ErrorCode::InvalidData;
    }
    LoadData(*row);
    Id = id;
    ParentId = parentId;
    IsSuperBoss = superBoss;
    DropsGem = dropsGem;
    SpawnsRelicChest = spawnsChest;
    BossSpawnIndex = bossIndex;
    SetPosition({x, y});
    _MapPosition = {x, y};
    Scale = Engine::Vector2(size, size);
    MaxHealth = maxHealth;
    Health = health;
    SetArmor(armor);
    SetShield(shield);
    State = static_cast<CreatureState>(state);
    BonusBossHealth = bonusBossHealth;
    KeepIdOnNextEntry();
    const auto past = [](std::int64_t v) { return v < Global::IntMaxValue ? v + 1 : v; };
    NextId = std::max({NextId, past(id), past(parentId)});
    return Engine::ErrorCode::Ok;
}
