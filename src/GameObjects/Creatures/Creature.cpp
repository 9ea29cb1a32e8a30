#include "GameObjects/Creatures/Creature.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Animation.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/Painter.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Physics/Shape2D.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "GameObjects/Creatures/CreatureData.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Collision.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Rand.h"
#include "Global/Sounds.h"
#include "Pools/CreaturePool.h"
#include "Pools/NodePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/CreatureTooltip.h"
#include "Util/BossTag.h"
#include "Util/Effects/DamageFlash.h"
#include "Util/Effects/DamageNumbers.h"
#include "Util/Effects/DamageReportManager.h"
#include "Util/GameTimer.h"
#include "Util/ImmuneTimers.h"
#include "GameObjects/Creatures/DebuffClock.h"
#include "Util/UnitGrid.h"

namespace {
// A hit's flash plays only on a creature with its animations, and not while the field is heavy.
bool DamageFlashCanPlay(const Engine::AnimationPlayer* player) { return player && !GameScene::IsPerformanceModeLight(true); }

const Log& Logger() {
    static const Log log("Creature");
    return log;
}

constexpr float HealthBarWidth = 48.0f, HealthBarHeight = 6.0f;
const Engine::Color SuperBarFill = Engine::Color::FromRgb(0x87CEEB); // sky blue

// The outlines of bosses (red) and of creatures a paladin buffed (green). Every creature of a
// kind shows the same outline, so they share one material: a paladin on a full field buffs
// thousands of creatures, and a material of each one's own held some 400 bytes per creature for
// as long as it lived. Nothing changes a creature's material in place.
const Engine::MaterialPtr& SharedOutline(bool boss) {
    static const auto make = [](Engine::Color color) {
        auto outline = Engine::Material::Create(Creature::OutlineShaderPath);
        outline->SetShaderParameter("line_color", color);
        outline->SetShaderParameter("line_thickness", 1.0f);
        return outline;
    };
    static const Engine::MaterialPtr bossOutline = make(Engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    static const Engine::MaterialPtr buffOutline = make(Engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    return boss ? bossOutline : buffOutline;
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

// The class-wide sprite pools, one per sprite layout path.
std::map<std::string, std::shared_ptr<NodePool>, std::less<>>& SpritePools() {
    static std::map<std::string, std::shared_ptr<NodePool>, std::less<>> pools;
    return pools;
}

// The body with its timer, flash animations, shape, health bar, immunity counter and pips.
std::unique_ptr<Engine::Node> BuildCreature() {
    auto creature = std::make_unique<Creature>();
    creature->BuildParts();
    return creature;
}
CLATTERMOOR_REGISTER_LAYOUT(Creature::LayoutPath, BuildCreature);

bool Finite(double v) { return std::isfinite(v); }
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

std::size_t Creature::SpritePoolSize(CreatureType type, CreatureSpawnType spawnType) {
    if (type == CreatureType::Weak) return spawnType == CreatureSpawnType::Alt ? 10 : 100;
    if (type == CreatureType::Strong) return 20;
    return 1;
}

NodePool* Creature::GetSpritePool(const std::string& path) {
    auto& pools = SpritePools();
    auto it = pools.find(path);
    return it == pools.end() ? nullptr : it->second.get();
}

void Creature::ClearSpritePools() { SpritePools().clear(); }

void Creature::PrepareSpriteArt() {
    static std::set<std::string, std::less<>> drawn;
    for (const CreatureData& row : CreatureDb::Rows()) {
        const std::string& path = row.ResourcePath;
        if (path.empty() || drawn.count(path) > 0) continue;
        // A kind whose sprite is not there is left to its first use, which says what is missing.
        if (!Engine::ResourceLoader::Get().Exists(path)) continue;
        drawn.insert(path);
        if (auto layout = Global::Resources().GetAs<Engine::Layout>(path)) (void)layout->Instantiate();
    }
}

std::string_view Creature::GetSourceBaseCreatureKey(std::string_view source) {
    const std::size_t colon = source.find(':');
    return colon == std::string_view::npos ? source : source.substr(0, colon);
}

Creature::Creature() : Engine::KinematicBody2D("Creature") {
    SetCollisionLayer(Collision::Bit(Collision::Creatures));
    // Only the objective stops a walk: creatures pass through each other (crowds would jam at
    // quadratic cost) and through the train, whose areas report the touch.
    SetCollisionMask(Collision::Bit(Collision::Objective));
    SetPhysicsProcess(false);
}

Creature::~Creature() {
    // The debuffs are children and go with the node: none may reach back into this creature.
    if (_DebuffPassAlive) *_DebuffPassAlive = false;
    while (!Debuffs.empty()) {
        Debuff* d = Debuffs.back();
        TakeDebuffOff(Debuffs.size() - 1);
        d->DetachFromCreature();
    }
}

void Creature::BuildParts() {
    _AttackCooldownTimer = AddNew<GameTimer>("AttackCooldownTimer");
    _AttackCooldownTimer->one_shot = true;
    _AttackCooldownTimer->timeout.Connect(this, &Creature::ResetAttackCooldown);

    _AnimationPlayer = AddNew<Engine::AnimationPlayer>("AnimationPlayer");
    DamageFlash::AddAnimations(*_AnimationPlayer);

    _Shape = AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Rectangle(c_DefaultCollisionSize.size));
    _Shape->SetName("CollisionShape2D");

    _HealthBar = AddNew<Engine::ProgressBar>("HealthBar");
    _HealthBar->AddThemeStyleboxOverride("background", std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.1f, 0.1f, 0.1f, 0.8f)));
    _HealthBar->AddThemeStyleboxOverride("fill", std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.85f, 0.15f, 0.15f, 1.0f)));
    _HealthBar->SetShowPercentage(false);
    _HealthBar->SetFollowsLocale(false);
    _HealthBar->SetPosition({-HealthBarWidth / 2.0f, -34.0f});
    _HealthBar->SetSize({HealthBarWidth, HealthBarHeight});
    _HealthBar->SetZIndex(Global::Z_HealthBar - Global::Z_Units);
    SetHealthBarShown(false);

    ImmTimers = AddNew<ImmuneTimers>("ImmuneTimers");

    auto* shieldNode = AddNew<Engine::Node2D>("ShieldNode");
    _ShieldContainer = shieldNode->AddNew<Engine::Control>("ShieldContainer");
    _ShieldContainer->SetFollowsLocale(false);
    _ShieldContainer->SetPosition({-5.0f * MaxShield, -44.0f});
    _ShieldContainer->SetSize({10.0f * MaxShield, 8.0f});
    // One pip per shield point, drawn by the row itself: a shield that changes on every hit then
    // costs one redraw instead of a visibility change on each pip.
    _ShieldContainer->SetDrawCallback([this](Engine::Painter& p) {
        for (std::int64_t i = 0; i < _Shield; ++i)
            p.DrawRect({10.0f * static_cast<float>(i), 0, 8, 8}, Engine::Color(0.55f, 0.8f, 1.0f, 1.0f));
    });
    _ShieldContainer->SetVisible(false);
}

void Creature::TransformChanged() {
    Engine::KinematicBody2D::TransformChanged();
    _MapPosition = IsTopLevel() ? GetPosition() : _ParentTransform.Xform(GetPosition());
}

InfinitePowerSource* Creature::GetObjective() const { return _Objective.Get(); }

void Creature::SetShield(std::int64_t shield) {
    const std::int64_t before = _Shield;
    _Shield = shield < 0 ? 0 : shield > MaxShield ? MaxShield : shield;
    if (!_ShieldContainer) return;
    _ShieldContainer->SetVisible(_Shield > 0);
    if (_Shield != before) _ShieldContainer->QueueRedraw();
}

void Creature::SetState(CreatureState state) {
    _State = state;
    PlayAnimation();
    if (state == CreatureState::Dead) {
        ClearDebuffs();
        // The body stops touching anything at the end of the frame.
        Engine::CallDeferred([self = Engine::WeakRef<Creature>(this), serial = _LeaseSerial] {
            Creature* c = self.Get();
            if (c && c->_LeaseSerial == serial && c->_State == CreatureState::Dead) c->SetBodyActive(false);
        });
    }
}

void Creature::SetBodyActive(bool active) {
    if (_Shape) _Shape->SetDisabled(!active);
    SetCollisionLayerValue(Collision::Creatures, active);
}

void Creature::PlayAnimation() {
    if (!AnimatedSprite) return;
    const char* name = GetAnimationNameByState(_State);
    // Playing the running animation again changes nothing; a new or finished one starts over.
    if (AnimatedSprite->GetAnimation() == name && AnimatedSprite->IsPlaying()) return;
    StartSpriteAnimation(name);
}

void Creature::StartSpriteAnimation(const char* name) {
    AnimatedSprite->Play(name);
    if (AnimatedSprite->GetFrame() != 0) {
        AnimatedSprite->SetFrame(0); // tells the frame change itself
        return;
    }
    // Starting at the first frame is a change to it (a kind whose blow lands on frame 0).
    _OnSpriteFrameChanged();
}

void Creature::EnterTree() {
    const auto* parent = dynamic_cast<const Engine::CanvasItem*>(GetParent());
    _ParentTransform = parent ? parent->GetGlobalTransform() : Engine::Transform2D();
    _MapPosition = IsTopLevel() ? GetPosition() : _ParentTransform.Xform(GetPosition());
    Engine::KinematicBody2D::EnterTree();
    // 1, 2.
    SetZIndex(Global::Z_Units);
    bool keep = false;
    if (_KeepId) {
        _KeepId = false;
        keep = Id >= 0;
    }
    if (!keep) {
        Id = NextId++;
        ParentId = Id;
    }
    // 3, 4. At the end of the frame.
    Engine::CallDeferred([self = Engine::WeakRef<Creature>(this), serial = _LeaseSerial] {
        Creature* c = self.Get();
        if (!c || c->_LeaseSerial != serial || !c->IsInsideTree()) return;
        if (c->_Shape) c->_Shape->SetScale({static_cast<float>(c->CollisionScale), static_cast<float>(c->CollisionScale)});
        if (c->IsBoss()) {
            c->ShowHealthBar();
            if (c->CreateBossTag) CreatureTooltip::Attach(c);
            if (c->IsSuperBoss) c->BuildSuperBossBars();
        }
    });
    // 5, 6.
    if (CustomBehavior) CustomBehavior->HandleSpawn();
    if (IsBoss() && CreateBossTag && !keep) BossTag::Attach(this);
}

void Creature::ExitTree() {
    _Objective.Reset();
    ReadyToFight = false;
    ReleaseSprite();
    SetHealthBarShown(false);
    CustomBehavior.reset();
    if (SuperHealthBar) {
        SuperHealthBar->QueueFree();
        SuperHealthBar = nullptr;
    }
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

void Creature::LeaseSprite() {
    ReleaseSprite();
    if (ResourcePath.empty()) {
        Logger().Error("Tried to LoadAnimatedSprite() without setting _ResourcePath!");
        return;
    }
    auto& pools = SpritePools();
    auto it = pools.find(ResourcePath);
    if (it == pools.end()) {
        auto layout = Global::Resources().GetAs<Engine::Layout>(ResourcePath);
        if (!layout) return; // the loader said what is missing
        auto pool = std::make_shared<NodePool>(SpritePoolSize(Type, SpawnType));
        pool->SetSceneResource(layout, SpritePoolSize(Type, SpawnType));
        // What a wave or a mass kill hands back above the first fill is freed again.
        pool->SetIdleLimit(SpritePoolSize(Type, SpawnType));
        it = pools.emplace(ResourcePath, std::move(pool)).first;
    }
    Engine::AnimatedSprite2D* sprite = it->second->AcquireAs<Engine::AnimatedSprite2D>();
    _SpriteUnpooled = false;
    if (!sprite) {
        // The pool lends no more: this creature gets a sprite of its own, freed when it leaves.
        const auto& layout = it->second->GetSceneResource();
        std::unique_ptr<Engine::AnimatedSprite2D> own = layout ? layout->InstantiateAs<Engine::AnimatedSprite2D>() : nullptr;
        if (!own) return;
        sprite = own.get();
        AddChild(std::move(own));
        _SpriteUnpooled = true;
    } else {
        AddChild(sprite);
    }
    AnimatedSprite = sprite;
    sprite->FrameChanged.Connect(this, &Creature::_OnSpriteFrameChanged);
    sprite->AnimationFinished.Connect(this, &Creature::_OnSpriteAnimationFinished);
    sprite->SetSelfModulate(Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    PlayAnimation();
    if (IsBoss()) sprite->SetMaterial(SharedOutline(true));
    AnimatedSpriteReady.Emit();
}

void Creature::ReleaseSprite() {
    Engine::AnimatedSprite2D* sprite = AnimatedSprite;
    if (!sprite) return;
    AnimatedSprite = nullptr;
    sprite->SetMaterial(nullptr);
    // Only the creature listens to its sprite's frames; dropping every connection (rather than
    // marking the creature's dead) hands the slots back at once, so a pooled sprite lent again
    // and again reuses them instead of gathering new ones.
    sprite->FrameChanged.DisconnectAll();
    sprite->AnimationFinished.DisconnectAll();
    sprite->SetFlipH(false);
    NodePool* pool = _SpriteUnpooled ? nullptr : GetSpritePool(ResourcePath);
    std::unique_ptr<Engine::Node> detached = sprite->GetParent() ? sprite->GetParent()->RemoveChild(sprite) : nullptr;
    if (pool && pool->IsLeased(sprite)) {
        (void)detached.release(); // the pool owns it
        pool->Relinquish(sprite);
    } else if (detached) {
        detached.release()->QueueFree();
    }
    _SpriteUnpooled = false;
}

void Creature::LoadData(const CreatureData& data) {
    // 1. The row.
    BaseStats = &data;
    if (data.Key.empty()) Logger().Error("LoadData: a creature row without a key");
    Key = data.Key;
    NameKey = data.DisplayName;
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
    _Gravity = false;
    _PushGuard = 0.0;
    _PushClock = 0.0;
    _Pull = false;
    _PullStrength = DefaultPullStrength;
    SpeedReductionPercent = 0.0;
    IncreasedDamageTakenPercent = 0.0;
    BossSpawnIndex = -1;
    _KilledEmitted = false;
    Weight = 1.0;
    Attacks = true;
    _AttackReady = true;
    if (Type != CreatureType::Boss) {
        IsSuperBoss = false;
        BonusBossHealth = 0.0;
    }
    // 3. A fresh copy of the row's behaviour.
    CustomBehavior = data.CustomBehavior ? data.CustomBehavior->Clone() : nullptr;
    if (CustomBehavior) CustomBehavior->Attach(this);
    // 4.
    if (!SoundEffectPath.empty()) Sounds::PreloadSoundEffect(SoundEffectPath);
    // 5.
    LeaseSprite();
    // 6. The body takes part again (at once: a leased creature is out of the world until placed).
    SetBodyActive(true);
    // 7. The immunity counter forgets the last life.
    if (ImmTimers) ImmTimers->clear();
    // 8.
    if (CustomBehavior) CustomBehavior->HandleLoaded();
    // 9.
    if (GameScene::IsGameOver) SetState(CreatureState::Idle);
    // 10.
    ClearDebuffs();
    SpeedReductionPercent = 0.0;
    IncreasedDamageTakenPercent = 0.0;
    IsDisabled = false;
    _Gravity = false;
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
    _State = CreatureState::Idle;
    DropsGem = true;
    GemValueScale = 1.0;
    NameKey.clear();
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
    ClearDebuffs();
    _Gravity = false;
    _PushGuard = 0.0;
    _PushClock = 0.0;
    _Pull = false;
    _PullStrength = DefaultPullStrength;
    Weight = 1.0;
    Attacks = true;
    CreateBossTag = true;
    IsPaladinBuffed = false;
    ShieldSources.clear();
    SetShield(0);
    SetModulate(Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    MaxHealth = Health = 1.0;
    Damage = 1.0;
    MoveSpeed = 100.0;
    AttackSpeed = 1.0;
    IsSuperBoss = false;
    BonusBossHealth = 0.0;
    Score = 1;
    DifficultyScaling = 1.0;
    Engine::Node2D::SetScale({1.0f, 1.0f});
    BossSpawnIndex = -1;
    SpawnsRelicChest = false;
    Cell = UnitGrid::NoCell;
    ReadyToFight = false;
    _Armor = 0.0;
    _KeepId = false;
    _KilledEmitted = false;
    _AttackReady = true;
    _Direction = {};
    _WalkVector = {};
    _FacingTarget = {};
    Velocity = {};
    _Objective.Reset();
    _Grid = nullptr;
    CustomBehavior.reset();
    ReleaseSprite();
    if (_AttackCooldownTimer) _AttackCooldownTimer->stop();
    SetHealthBarShown(false);
    SetPhysicsProcess(false);
    // Whoever listened to the last life's tree events is not told of this one.
    TreeEntered.DisconnectAll();
    ReadySignal.DisconnectAll();
    TreeExiting.DisconnectAll();
    TreeExited.DisconnectAll();
    Renamed.DisconnectAll();
}

void Creature::DropConnections() {
    DebuffApplied.DisconnectAll();
    DebuffRemoved.DisconnectAll();
    Killed.DisconnectAll();
    Damaged.DisconnectAll();
    MoveSpeedChanged.DisconnectAll();
    AnimatedSpriteReady.DisconnectAll();
    Collided.DisconnectAll();
}

void Creature::MoveTowardObjective(InfinitePowerSource* objective, UnitGrid* grid) {
    _Objective = Engine::WeakRef<InfinitePowerSource>(objective);
    _Grid = grid;
    if (objective) _FacingTarget = objective->GetGlobalPosition();
    SetState(CreatureState::Moving);
    RecalculateDirectionSpeed();
    SetPhysicsProcess(true);
    if (GameScene::IsGameOver) SetState(CreatureState::Idle);
}

void Creature::RecalculateDirectionSpeed(Engine::Vector2 target) {
    const bool noTarget = std::abs(target.x) < 1e-5f && std::abs(target.y) < 1e-5f;
    if (noTarget) {
        const InfinitePowerSource* objective = _Objective.Get();
        if (!objective) {
            _Direction = {};
            _WalkVector = {};
            return;
        }
        target = objective->GetGlobalPosition();
        _FacingTarget = target;
    } else if (AnimatedSprite) {
        _FacingTarget = target;
        AnimatedSprite->SetFlipH(_MapPosition.x > target.x);
    }
    _Direction = (target - _MapPosition).Normalized();
    _WalkVector = _Direction * static_cast<float>(MoveSpeed);
}

double Creature::SpeedFactor() const {
    // A gravity pull's slow changes every frame: it is read afresh.
    return SpeedFactorOf(_Gravity ? Debuff::GetTotalSpeedReductionPercent(Debuffs) : SpeedReductionPercent);
}

double Creature::SpeedFactorOf(double slow) {
    double factor = 1.0;
    if (slow > 0.0) factor -= slow;
    if (PowerUps::EnemyMovementSpeedPenaltyPercent > 0.0) factor -= factor * PowerUps::EnemyMovementSpeedPenaltyPercent;
    return factor;
}

double Creature::GetMoveSpeedReducedByDebuffs() const { return MoveSpeed * SpeedFactor(); }

Engine::Vector2 Creature::PredictPosition(double delta) const {
    const double scale = delta * GameVars::GameSpeed * SpeedFactor();
    return GetGlobalPosition() + _WalkVector * static_cast<float>(scale);
}

void Creature::ResetAttackCooldown() {
    _AttackReady = true;
    if (_State != CreatureState::Attacking && _AttackCooldownTimer) _AttackCooldownTimer->stop();
}

void Creature::UpdateGridCell() {
    // Once its death is reported the match has taken it out of the grid: a body still flying
    // from a push must not come back into the target searches.
    if (_Grid && Id >= 0 && !_KilledEmitted) Cell = _Grid->UpdateUnitPosition(Cell, Id, _MapPosition);
}

void Creature::PhysicsProcess(double delta) {
    // 1.
    if (_PushGuard > 0.0) _PushGuard = std::max(0.0, _PushGuard - delta);
    // 2. A creature without health that nobody saw die is repaired.
    if (Health <= 0.0 && _State != CreatureState::Dead && _State != CreatureState::Knockback) {
        Logger().Error("Creature '{}' has {:.2f}/{:.2f} health, but is not marked as dead! state={}, reported={}", Key, Health,
                       MaxHealth, GetAnimationNameByState(_State), _KilledEmitted);
        if (!_KilledEmitted) {
            _KilledEmitted = true;
            if (CustomBehavior) CustomBehavior->BeforeKilled();
            Killed.Emit(this);
        }
        SetState(CreatureState::Dead);
        ScheduleEmergencyRemoval({});
        return;
    }
    // 3.
    if (CustomBehavior && CustomBehavior->Update(delta)) return;
    switch (_State) {
        case CreatureState::Moving: {
            // 4.
            if (IsDisabled) return;
            // A gravity pull's slow changes every frame: it is read afresh, once.
            if (_Gravity) SpeedReductionPercent = Debuff::GetTotalSpeedReductionPercent(Debuffs);
            const Engine::Vector2 step = _WalkVector * static_cast<float>(delta * SpeedFactorOf(SpeedReductionPercent));
            Engine::KinematicCollision2D collision;
            const bool hit = MoveAndCollide(step, &collision);
            UpdateGridCell();
            if (AnimatedSprite) AnimatedSprite->SetFlipH(_MapPosition.x > _FacingTarget.x);
            if (hit) HandleWalkCollision(collision);
            break;
        }
        case CreatureState::Knockback: PushStep(delta); break;
        case CreatureState::Attacking: {
            // 6.
            if (!_AttackReady || IsDisabled) return;
            if (CustomBehavior && CustomBehavior->Attack(delta)) return;
            if (!_Objective.Get()) {
                SetState(CreatureState::Idle);
                return;
            }
            _AttackReady = false;
            // Restarts a finished attack animation from its first frame.
            if (AnimatedSprite && (!AnimatedSprite->IsPlaying() || AnimatedSprite->GetAnimation() != "attack"))
                StartSpriteAnimation("attack");
            if (_AttackCooldownTimer && _AttackCooldownTimer->is_stopped())
                _AttackCooldownTimer->start(AttackSpeed > 0.0 ? 1.0 / AttackSpeed : 1.0);
            break;
        }
        default: break;
    }
}

void Creature::ScheduleEmergencyRemoval(DamageSourceKey source) {
    Engine::CallDeferred([self = Engine::WeakRef<Creature>(this), serial = _LeaseSerial, source] {
        Creature* c = self.Get();
        if (c && c->_LeaseSerial == serial) c->_EmergencyRemoveCreature(source);
    });
}

void Creature::_EmergencyRemoveCreature(DamageSourceKey source) {
    if (!IsInsideTree()) return;
    Logger().Debug("Emergency removed '{}' from parent (source={})", Key, source.Text());
    if (GameScene* scene = GameScene::Instance()) scene->EmergencyCreatureRemove(this);
}

void Creature::HandleWalkCollision(const Engine::KinematicCollision2D& collision) {
    // F. The objective's body is one of its children.
    Engine::Node* body = dynamic_cast<Engine::Node*>(collision.colliderOwner);
    InfinitePowerSource* objective = _Objective.Get();
    if (body && objective && (body == objective || body->GetParent() == objective) && Attacks) {
        SetState(CreatureState::Attacking);
    } else if (auto* carriage = dynamic_cast<TrainCarriage*>(body)) {
        _HandleTrainHit(carriage);
    }
    Collided.Emit(collision);
}

void Creature::_OnSpriteFrameChanged() {
    if (!AnimatedSprite) return;
    if (_State == CreatureState::Attacking) {
        if (AnimatedSprite->GetFrame() == AttackFrame && AnimatedSprite->GetAnimation() == "attack") Strike();
    } else if (_State == CreatureState::Dead && !AnimatedSprite->IsPlaying()) {
        SetProcess(false);
        SetPhysicsProcess(false);
    }
}

void Creature::_OnSpriteAnimationFinished() {
    if (_State == CreatureState::Spawn) SetState(CreatureState::Moving);
    else if (_State == CreatureState::Dead) SetPhysicsProcess(false);
}

void Creature::Strike() {
    // G.1
    InfinitePowerSource* objective = _Objective.Get();
    if (!objective) return;
    const CreatureRef victim(this);
    if (objective->IsImmune || Rand::Chance(GameVars::GetCorePercentChanceForEnemiesToMiss())) {
        GameScene::PlayGameSfx(MissSoundPath, {}, true);
        GameScene::ShowObjectiveDamageNumber(0.0, false);
        return;
    }
    const bool critical = Rand::Chance(CriticalStrikeChance);
    const double damage = critical ? Damage * GameVars::CriticalHitBonusFactor : Damage;
    objective->InflictDamage(damage, this);
    double shown = std::max(0.0, damage - static_cast<double>(objective->Armor));
    if (objective->WasLastHitNullified()) {
        shown = 0.0;
        GameScene::PlayGameSfx(MissSoundPath, {}, true);
    } else if (!SoundEffectPath.empty()) {
        GameScene::PlayGameSfx(Sounds::GetSoundEffect(SoundEffectPath), {}, true);
    }
    GameScene::ShowObjectiveDamageNumber(shown, critical);
}

std::string Creature::DisplayName() const {
    std::string text = NameKey.empty() ? std::string() : Engine::Tr(NameKey);
    if (!text.empty() && !text.starts_with("CREATURE_")) return text;
    std::string out;
    bool start = true;
    for (char ch : Key) {
        if (ch == '_') {
            if (!out.empty() && out.back() != ' ') out += ' ';
            start = true;
            continue;
        }
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        start = false;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string Creature::Description() const {
    std::string key = "CREATURE_DESC_";
    for (char ch : Key) key += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string text = Engine::Tr(key);
    if (text.empty() || text.starts_with("CREATURE_")) return {};
    return text;
}

void Creature::SetMaxHealth(double maxHealth) {
    if (maxHealth < 0.0 || std::isnan(maxHealth)) {
        Logger().Error("Error: attempted to set max health to a value < 0! (Creature={})", Key);
        maxHealth = static_cast<double>(Global::IntMaxValue);
    }
    if (maxHealth == 0.0) {
        Logger().Error("Attempted to set MaxHealth to an invalid value: {:.2f}", maxHealth);
        maxHealth = 1.0;
    }
    MaxHealth = maxHealth;
    Health = maxHealth;
    if (IsBoss() && _HealthBar) {
        _HealthBar->SetMax(maxHealth);
        _HealthBar->SetValue(maxHealth);
        SetHealthBarShown(true);
        if (IsSuperBoss) {
            Engine::CallDeferred([self = Engine::WeakRef<Creature>(this), serial = _LeaseSerial] {
                Creature* c = self.Get();
                if (c && c->_LeaseSerial == serial && c->IsSuperBoss) c->BuildSuperBossBars();
            });
        }
    }
}

void Creature::SetScale(double scale, double difficultyScaling, double sizeOverride, std::int64_t currentLevel) {
    DifficultyScaling = difficultyScaling;
    double size = sizeOverride;
    if (!std::isfinite(size)) {
        const double grown = (IsSuperBoss ? scale * 1.5 : scale) - 10.0 * static_cast<double>(currentLevel - 1);
        size = std::clamp(grown / 3.5, 1.0, IsSuperBoss ? 4.5 : 3.5);
        if (std::isnan(size)) size = 1.0;
    }
    Engine::Node2D::SetScale({static_cast<float>(size), static_cast<float>(size)});
    if (CustomBehavior) CustomBehavior->ApplyScaling(difficultyScaling);
    const double score = std::round(static_cast<double>(BaseScore(*this)) * difficultyScaling);
    Score = score >= 9223372036854775807.0 ? Global::IntMaxValue : score > 0.0 ? static_cast<std::int64_t>(score) : 0;
}

void Creature::ShowHealthBar() {
    if (!_HealthBar) return;
    _HealthBar->SetMax(MaxHealth);
    _HealthBar->SetValue(Health);
    SetHealthBarShown(true);
}

void Creature::BuildSuperBossBars() {
    if (!_HealthBar) return;
    if (SuperHealthBar) {
        SuperHealthBar->QueueFree();
        SuperHealthBar = nullptr;
    }
    auto upper = std::make_unique<Engine::ProgressBar>("SuperHealthBar");
    upper->AddThemeStyleboxOverride("background", std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f)));
    upper->AddThemeStyleboxOverride("fill", std::make_shared<Engine::StyleBoxFlat>(SuperBarFill));
    upper->SetShowPercentage(false);
    upper->SetFollowsLocale(false);
    upper->SetPosition(_HealthBar->GetPosition());
    upper->SetSize(_HealthBar->GetSize());
    upper->SetZIndex(_HealthBar->GetZIndex() + 1);
    const double half = MaxHealth / 2.0;
    for (Engine::ProgressBar* bar : {_HealthBar, upper.get()}) {
        bar->SetMax(half);
        bar->SetValue(half);
    }
    upper->SetVisible(_HealthBar->IsVisible());
    SuperHealthBar = upper.get();
    AddChild(std::move(upper));
}

void Creature::SetHealthBarShown(bool shown) {
    _HealthBarShown = shown && _HealthBar;
    if (_HealthBar) _HealthBar->SetVisible(shown);
}

void Creature::RefreshHealthBars() {
    // Every hit comes here; most creatures never show a bar, and their hits read no bar.
    if (!_HealthBarShown) return;
    if (IsSuperBoss && SuperHealthBar) {
        const double half = MaxHealth / 2.0;
        if (Health > half) {
            SuperHealthBar->SetValue(Health - half);
            _HealthBar->SetValue(half);
        } else {
            SuperHealthBar->SetValue(0.0);
            _HealthBar->SetValue(Health);
        }
    } else {
        _HealthBar->SetValue(Health);
    }
}

void Creature::ApplyPaladinBuff(double healthBonus, double moveSpeedBonus, std::int64_t shieldBonus) {
    if (IsPaladinBuffed || !IsAlive()) return;
    if (!IsBoss() && AnimatedSprite) AnimatedSprite->SetMaterial(SharedOutline(false));
    MoveSpeed *= moveSpeedBonus;
    MoveSpeedChanged.Emit();
    SetMaxHealth(MaxHealth * healthBonus);
    SetShield(_Shield + shieldBonus);
    IsPaladinBuffed = true;
}

void Creature::PlayDamageFlash(double intensity, bool critical, const std::string& flashType) {
    if (!DamageFlashCanPlay(_AnimationPlayer)) return;
    DamageFlash::Play(*_AnimationPlayer, intensity, critical, flashType);
}

double Creature::ApplyDamageIncrease(double baseDamage) const {
    double damage = baseDamage;
    if (std::abs(IncreasedDamageTakenPercent) > 1e-9) damage += baseDamage * IncreasedDamageTakenPercent;
    if (IsBoss()) damage += baseDamage * GameVars::BonusBossDamagePercent;
    return damage;
}

bool Creature::RepairReportedDeath(DamageSourceKey source) {
    if (!_KilledEmitted) return false;
    if (_State == CreatureState::Knockback) {
        // A pushed body that no longer moves would never reach the end of its push.
        if (std::abs(Velocity.x) < c_MinKnockbackSpeed && std::abs(Velocity.y) < c_MinKnockbackSpeed) {
            EndPush();
            ScheduleEmergencyRemoval(source);
            return true;
        }
        return false;
    }
    if (_State != CreatureState::Dead) {
        SetState(CreatureState::Dead);
        ScheduleEmergencyRemoval(source);
        return true;
    }
    return false;
}

bool Creature::InflictDamage(double amount, bool critical, const std::string& flashType, DamageSourceKey source, bool report) {
    // 1, 2.
    if (!ReadyToFight) return false;
    if (!IsInsideTree()) {
        Logger().Warn("InflictDamage: {} tried to attack {}, but {} has no parent!", source.Text(), Key, Key);
        return false;
    }
    // A NaN or infinite hit would leave a health that is neither alive nor dead.
    if (!std::isfinite(amount)) {
        Logger().Error("InflictDamage: non-finite damage ({}) received from {}", amount, source.Text());
        return false;
    }
    // 3.
    if (amount < 0.0) {
        Logger().Error("Negative damage ({:.2f}) received from {}", amount, source.Text());
        amount = 1.0;
    }
    // 4.
    if (_Armor > 0.0) amount = std::max(1.0, amount - amount * _Armor);
    // 5. One pip per base source; a merge carriage made in this run takes two.
    if (_Shield > 0) {
        if (amount <= 0.0) return false;
        const DamageSourceKey base = source.Base();
        if (std::find(ShieldSources.begin(), ShieldSources.end(), base) != ShieldSources.end()) return false;
        SetShield(_Shield - (TrainDb::IsPlayableMergeCarriage(base.Text()) ? 2 : 1));
        if (_Shield > 0) {
            ShieldSources.push_back(base);
            return false;
        }
        ShieldSources.clear();
    }
    // 6. Reported dead but still fighting: taken off the field, not killed again.
    if (RepairReportedDeath(source)) return false;
    // 7-10.
    Health -= amount;
    RefreshHealthBars();
    // The flash's test first: in a heavy crowd no flash plays and its strength is not worked out
    // per hit.
    if (DamageFlashCanPlay(_AnimationPlayer))
        DamageFlash::Play(*_AnimationPlayer, DamageNumbers::GetIntensity(amount, MaxHealth), critical, flashType);
    Damaged.Emit(amount);
    // 11.
    if (report && IsBoss()) ReportBossDamage(amount, source);
    // 12.
    if (Health <= 0.0 && !_KilledEmitted) {
        ReportDeath();
        return true;
    }
    return false;
}

void Creature::ReportBossDamage(double amount, DamageSourceKey source) {
    if (DamageReportManager* reports = Global::Reports()) reports->ReportDamage(*this, amount, source.Text());
}

void Creature::ReportDeath() {
    ReadyToFight = false;
    _KilledEmitted = true;
    GameScene* scene = Global::GameState();
    const bool pushed = _State == CreatureState::Knockback;
    if (!pushed) {
        SetState(CreatureState::Dead);
    } else {
        SetCollisionLayerValue(Collision::Creatures, false);
    }
    if (_HealthBarShown) SetHealthBarShown(false);
    if (SuperHealthBar) SuperHealthBar->SetVisible(false);
    if (CustomBehavior) CustomBehavior->BeforeKilled();
    if (scene && GetParent() == scene) {
        Killed.Emit(this);
    } else if (scene) {
        scene->_OnCreatureKilled(this, false);
    }
}

bool Creature::Kill() {
    if (_KilledEmitted) {
        RepairReportedDeath(DamageSourceKey::Kill());
        return false;
    }
    if (Health > 0.0) Health = 0.0;
    ReportDeath();
    return true;
}

// ---------------------------------------------------------------------------------------
// Pushes and pulls

void Creature::ShowImmuneOnce(int kind) {
    if (!ImmTimers || ImmTimers->get_showed(kind)) return;
    ImmTimers->set_showed(kind, true);
    GameScene::ShowImmune(_MapPosition);
}

void Creature::_HandleTrainHit(TrainCarriage* carriage) {
    // 1.
    if (_State == CreatureState::Dead || Health <= 0.0 || _PushGuard > 0.0 || _Gravity || !carriage) return;
    // 2. This hit counts: the first counted hit already loses a third of its push.
    double penalty = 0.0;
    if (ImmTimers) {
        const int count = ImmTimers->apply_debuff(Debuff::Knockback);
        if (count == 0) return;
        if (count >= ImmTimers->number_of_debuffs_until_immune) {
            ShowImmuneOnce(Debuff::Knockback);
            return;
        }
        penalty = static_cast<double>(count) / static_cast<double>(ImmuneAfter);
    }
    // 3. The hit is as hard as the train runs in game time, whatever the speed the player picked.
    const Train* train = Global::Player();
    const double gameSpeed = Global::GetGameSpeed();
    const double speed = (train ? train->Speed() : Train::c_DefaultSpeed) / (gameSpeed > 0.0 ? gameSpeed : 1.0);
    const int index = carriage->Index;
    const int n = train ? train->Count() : 1;
    // 4.
    const double impact = index == 0 ? c_HeadCollisionMultiplier : 1.0 - (static_cast<double>(index) / std::max(n, 1)) * 0.5;
    // 5.
    const double r = speed / c_BaseSpeed;
    const double ratio = std::max(r * c_BaseDamageRatio, c_BaseDamageRatio);
    double damage = c_BaseDamage + c_BaseDamage * ratio * impact;
    // 6. The curse and the boss bonus raise only the bonus share.
    damage += ApplyDamageIncrease(damage * GameVars::BonusPercentTrainDamage * (1.0 + PowerUps::TrainStrengthBonusPercent));
    // 7. The push follows even when a shield took the hit or it killed.
    (void)InflictDamage(damage, false, {}, DamageSourceKey::Train());
    // 8.
    double distance = std::clamp(r * c_MaxKnockbackDistance, 0.0, c_MaxKnockbackDistance) * impact;
    distance -= distance * penalty;
    distance += distance * GameVars::BonusPercentTrainKnockback;
    distance += distance * PowerUps::TrainStrengthBonusPercent;
    // 9. Always away from the objective.
    const Engine::Vector2 away = (_MapPosition - GameScene::GetObjectivePosition()).Normalized();
    Velocity = away * static_cast<float>(distance);
    _Pull = false;
    // 10.
    GameScene::ShowDamageNumbers(CreatureRef(this), GameScene::DamageSource::Player, damage);
    GameScene::PlayGameSfx(TrainHitSoundPath, {}, true);
    // 11. A hit that killed still pushes: the body flies on out of the fight and dies when the
    // push ends, as a creature killed while already pushed does.
    SetState(CreatureState::Knockback);
    if (_KilledEmitted) SetCollisionLayerValue(Collision::Creatures, false);
    _PushClock = 0.0;
    _PushGuard = PushGuardSeconds;
}

void Creature::Displace(Engine::Vector2 point, double strength, bool pull, bool resistable) {
    // 1.
    if (_State == CreatureState::Dead || Health <= 0.0 || _State == CreatureState::Knockback) return;
    // 2. Only the earlier displacements count: the first is at full strength.
    double penalty = 0.0;
    if (resistable && ImmTimers) {
        const int earlier = ImmTimers->get_debuff_count(Debuff::Displace);
        if (ImmTimers->apply_debuff(Debuff::Displace) == 0) return;
        if (earlier >= ImmTimers->number_of_debuffs_until_immune) {
            ShowImmuneOnce(Debuff::Displace);
            return;
        }
        penalty = static_cast<double>(earlier) / static_cast<double>(ImmuneAfter);
    }
    // 3, 4.
    const double effective = (strength - strength * penalty) / (Weight != 0.0 ? Weight : 1.0);
    Velocity = (point - _MapPosition).Normalized() * static_cast<float>(effective);
    // 5.
    _Pull = pull;
    if (pull) {
        _PullTarget = point;
        _PullStrength = effective;
    }
    // 6.
    SetState(CreatureState::Knockback);
    _PushClock = 0.0;
}

void Creature::PushStep(double delta) {
    if (_Pull) {
        // 1.
        const Engine::Vector2 to = _PullTarget - _MapPosition;
        const double d = to.Length();
        if (std::abs(Velocity.x) < 1e-5f && std::abs(Velocity.y) < 1e-5f)
            Velocity = to.Normalized() * static_cast<float>(_PullStrength);
        double speed = static_cast<double>(Velocity.Length()) * c_KnockbackDeceleration;
        if (speed < 1.0 && d > delta) speed = 1.0;
        if (d <= speed * 2.0 * delta) {
            SetGlobalPosition(_PullTarget);
            UpdateGridCell();
            EndPush();
            return;
        }
        Velocity = to.Normalized() * static_cast<float>(speed);
        MoveAndSlide(static_cast<float>(delta));
        if (std::abs(Velocity.x) < c_MinKnockbackSpeed && std::abs(Velocity.y) < c_MinKnockbackSpeed) {
            UpdateGridCell();
            EndPush();
            return;
        }
    } else {
        // 2.
        MoveAndSlide(static_cast<float>(delta));
        Velocity *= static_cast<float>(c_KnockbackDeceleration);
        if (std::abs(Velocity.x) < c_MinKnockbackSpeed && std::abs(Velocity.y) < c_MinKnockbackSpeed) {
            UpdateGridCell();
            EndPush();
            return;
        }
    }
    // 3.
    _PushClock += delta;
    if (_PushClock >= MaxPushSeconds) {
        UpdateGridCell();
        EndPush();
        return;
    }
    // 4.
    if (!c_ValidMapBoundary.HasPoint(_MapPosition)) {
        UpdateGridCell();
        EndPush();
        return;
    }
    // 5.
    UpdateGridCell();
}

void Creature::EndPush() {
    Velocity = {};
    _Pull = false;
    RecalculateDirectionSpeed();
    if (Health > 0.0) SetState(_Objective.Get() && !GameScene::IsGameOver ? CreatureState::Moving : CreatureState::Idle);
    else SetState(CreatureState::Dead);
}

// ---------------------------------------------------------------------------------------
// Debuffs

void Creature::RefreshDebuffValues() {
    _HeldDebuffKinds = 0;
    for (const Debuff* d : Debuffs) _HeldDebuffKinds |= DebuffKindBit(d->Type);
    IsDisabled = Debuff::IsAnyDisabling(Debuffs);
    _Gravity = Debuff::IsAnyGravity(Debuffs);
    SpeedReductionPercent = Debuff::GetTotalSpeedReductionPercent(Debuffs);
    IncreasedDamageTakenPercent = Debuff::GetTotalIncreasedDamageTaken(Debuffs);
}

void Creature::Freeze() {
    if (_AnimationPlayer) {
        _AnimationPlayer->Play("RESET");
        _AnimationPlayer->Stop();
    }
    if (AnimatedSprite) AnimatedSprite->Stop();
}

void Creature::AttachDebuff(Debuff* debuff, std::unique_ptr<Debuff> owned) {
    // 5.
    if (!debuff->Expired.IsConnected(this, &Creature::_OnDebuffExpired)) debuff->Expired.Connect(this, &Creature::_OnDebuffExpired);
    debuff->AttachTo(this);
    PlaceDebuffClock();
    if (owned) AddChild(std::move(owned));
    else AddChild(debuff);
    // 6. Bigger creatures wear bigger effects; a boss shakes them off sooner.
    const Engine::Vector2 scale = GetScale() * 0.8f;
    debuff->SetScale({std::clamp(scale.x, 1.0f, 2.0f), std::clamp(scale.y, 1.0f, 2.0f)});
    if (IsBoss()) debuff->TimeToExpireSecs *= 1.0 - Debuff::BossDurationPenalty;
    debuff->Duration = debuff->TimeToExpireSecs;
    // From here on the creature keeps its time. It is advanced from the first pass begun after
    // now (a creature out of the world runs no pass before it is back, and then its debuffs
    // with it).
    Debuff::TimeEntry time;
    const Engine::SceneTree* tree = GetTree();
    time.lastPass = tree ? tree->GetProcessPassCount() : 0;
    debuff->HandTimeTo(time);
    Debuffs.push_back(debuff);
    _DebuffTimes.push_back(time);
    _HeldDebuffKinds |= DebuffKindBit(debuff->Type);
}

bool Creature::AdmitDebuff(int kind, int& earlier) {
    earlier = 0;
    // 1.
    if (!IsAlive()) return false;
    // 4. Repeats of a kind are resisted; curses never.
    if (kind == Debuff::Cursed || !ImmTimers) return true;
    earlier = ImmTimers->get_debuff_count(kind);
    if (ImmTimers->apply_debuff(kind) == 0) return false;
    if (earlier >= ImmuneAfter) {
        ShowImmuneOnce(kind);
        return false;
    }
    return true;
}

void Creature::PutOnAdmittedDebuff(Debuff* d, std::unique_ptr<Debuff> owned, int earlier) {
    if (earlier > 0) d->TimeToExpireSecs *= static_cast<double>(earlier) / 3.0;
    AttachDebuff(d, std::move(owned));
    // 7, 8.
    RefreshDebuffValues();
    if (IsDisabled) Freeze();
    // 9.
    DebuffApplied.Emit(d);
}

bool Creature::ApplyDebuff(std::unique_ptr<Debuff> debuff) {
    if (!debuff || debuff->GetParent()) return false;
    Debuff* d = debuff.get();
    d->Managed = true;
    int earlier = 0;
    if (!AdmitDebuff(d->Type, earlier)) return false;
    PutOnAdmittedDebuff(d, std::move(debuff), earlier);
    return true;
}

bool Creature::ApplyDebuff(int kind, const Debuff::Overrides& overrides, Debuff::SourceRef source) {
    // A kind Create refuses is told as Create tells it. Otherwise the creature is asked first and
    // the debuff made only when it is taken: on a crowded field most calls are repeats resisted.
    if (!Debuff::IsKnownKind(kind)) return Debuff::Create(kind) != nullptr;
    int earlier = 0;
    if (!AdmitDebuff(kind, earlier)) return false;
    std::unique_ptr<Debuff> debuff = Debuff::Create(kind, overrides, source);
    Debuff* d = debuff.get();
    d->Managed = true;
    PutOnAdmittedDebuff(d, std::move(debuff), earlier);
    return true;
}

bool Creature::ApplyDebuff(Debuff& unmanaged) {
    // 1.
    if (!IsAlive() || unmanaged.GetParent()) return false;
    unmanaged.Managed = false;
    if (unmanaged.Type != Debuff::Cursed && ImmTimers) {
        const int earlier = ImmTimers->get_debuff_count(unmanaged.Type);
        if (ImmTimers->apply_debuff(unmanaged.Type) == 0) return false;
        if (earlier >= ImmuneAfter) {
            ShowImmuneOnce(unmanaged.Type);
            return false;
        }
        if (earlier > 0) unmanaged.TimeToExpireSecs *= static_cast<double>(earlier) / 3.0;
    }
    AttachDebuff(&unmanaged, nullptr);
    RefreshDebuffValues();
    if (IsDisabled) Freeze();
    DebuffApplied.Emit(&unmanaged);
    return true;
}

void Creature::ApplySlow(double amount, double duration, bool resistable) {
    const Debuff::Overrides overrides{{"TimeToExpireSecs", std::max(duration, 0.01)},
                                      {"SpeedReductionPercent", std::clamp(amount, 0.0, 0.99)}};
    if (resistable) {
        ApplyDebuff(Debuff::Slowed, overrides);
        return;
    }
    // The slow-hit relic's slow: no count, no alive check, only the slow recomputed.
    std::unique_ptr<Debuff> debuff = Debuff::Create(Debuff::Slowed, overrides);
    Debuff* d = debuff.get();
    AttachDebuff(d, std::move(debuff));
    SpeedReductionPercent = Debuff::GetTotalSpeedReductionPercent(Debuffs);
    DebuffApplied.Emit(d);
}

bool Creature::ApplyStun(double duration) {
    // ApplyDebuff(Stunned, {{"TimeToExpireSecs", duration}}) with its override made only for a
    // stun taken: a coil zaps a crowd that mostly resists its repeated stuns.
    static_assert(Debuff::IsKnownKind(Debuff::Stunned));
    int earlier = 0;
    if (!AdmitDebuff(Debuff::Stunned, earlier)) return false;
    std::unique_ptr<Debuff> debuff = Debuff::Create(Debuff::Stunned, {{"TimeToExpireSecs", duration}});
    Debuff* d = debuff.get();
    d->Managed = true;
    PutOnAdmittedDebuff(d, std::move(debuff), earlier);
    return true;
}

Debuff* Creature::ApplyBleed(std::int64_t stacks, bool refresh) {
    Debuff* bleed = nullptr;
    if (_HeldDebuffKinds & DebuffKindBit(Debuff::Bleed))
        for (Debuff* d : Debuffs)
            if (d->Type == Debuff::Bleed) {
                bleed = d;
                break;
            }
    if (!bleed) {
        std::unique_ptr<Debuff> made = Debuff::Create(Debuff::Bleed, {{"Stacks", stacks}});
        bleed = made.get();
        AttachDebuff(bleed, std::move(made));
    }
    // A new bleed holds the call's stacks and gets them once more here.
    bleed->AddBleed(stacks, refresh);
    DebuffApplied.Emit(bleed);
    return bleed;
}

Debuff* Creature::ApplyBurn(double damage, std::int64_t stacks, bool refresh) {
    const double share = std::max(Debuff::BurnDamagePortion * damage, 1.0);
    Debuff* burn = nullptr;
    if (_HeldDebuffKinds & DebuffKindBit(Debuff::Burning))
        for (Debuff* d : Debuffs)
            if (d->Type == Debuff::Burning) {
                burn = d;
                break;
            }
    if (!burn) {
        std::unique_ptr<Debuff> made = Debuff::Create(Debuff::Burning, {{"Stacks", stacks}});
        burn = made.get();
        AttachDebuff(burn, std::move(made));
    }
    burn->AddBurn(share, stacks, refresh);
    DebuffApplied.Emit(burn);
    return burn;
}

void Creature::PlaceDebuffClock() {
    if (!_DebuffClock) {
        _DebuffClock = AddNew<DebuffClock>(*this);
        return;
    }
    _DebuffClock->Wake();
    if (!Debuffs.empty()) return;
    // The first debuff of a life: the clock stands where it goes, after the children the
    // creature has now (a sprite leased for this life comes after the clock made in an earlier
    // one); the debuffs of an earlier life that wait to be freed do not count.
    const std::vector<Engine::Node*>& children = GetChildren();
    const auto at = std::find(children.begin(), children.end(), _DebuffClock);
    if (std::any_of(at + 1, children.end(), [](Engine::Node* n) { return !dynamic_cast<Debuff*>(n); }))
        MoveChild(_DebuffClock, static_cast<int>(children.size()) - 1);
}

void Creature::AdvanceDebuffs(double delta) {
    // Only debuffs that came before this pass began: the tree would have merged a debuff's own
    // node into its process list only before the next pass.
    const std::uint64_t pass = GetTree()->GetProcessPassCount();
    // Most creatures' frame: every debuff only counts its time, all arithmetic on the entries,
    // with nothing called that could change the list.
    const std::size_t i = Debuff::CountTimesOnly(_DebuffTimes.data(), Debuffs.size(), 0, pass, delta);
    if (i < Debuffs.size()) AdvanceDebuffsFrom(i, pass, delta);
    else if (Debuffs.empty() && _DebuffClock) _DebuffClock->Rest();
}

void Creature::AdvanceDebuffsFrom(std::size_t i, std::uint64_t pass, double delta) {
    const Engine::SceneTree* const tree = GetTree();
    // What lets the creature run now, taken before the first debuff with more to do than count
    // its time: a tick that changes any of it asks again.
    bool watching = false;
    bool paused = false;
    Engine::ProcessMode mode = Engine::ProcessMode::Inherit;
    bool alive = true;
    bool* outer = nullptr;
    // Entry i has more to do than count its time; after it, the run of those that only count
    // theirs is counted, and so on to the end of the list.
    do {
        // A pull's frame that changes only the pull is still all arithmetic; only one with more
        // than that runs its frame in full.
        Debuff::TimeEntry& time = _DebuffTimes[i];
        time.lastPass = pass;
        if (Debuffs[i]->StepPullQuietly(time, delta)) {
            ++i;
        } else {
            if (!watching) {
                watching = true;
                paused = tree->IsPaused();
                mode = GetEffectiveProcessMode();
                outer = _DebuffPassAlive;
                _DebuffPassAlive = &alive;
            }
            Debuff* d = Debuffs[i];
            d->TakeTimeBack(time);
            d->Step(delta);
            // Freed under the tick: nothing of it is left to touch.
            if (!alive) return;
            // Still on: the creature keeps its time again (looked for by address only, since a
            // debuff freed under the tick has left the list).
            const auto at = std::find(Debuffs.begin(), Debuffs.end(), d);
            if (at != Debuffs.end() && !d->_TimeOnCreature)
                d->HandTimeTo(_DebuffTimes[static_cast<std::size_t>(at - Debuffs.begin())]);
            // Out of the world (sent back to its pool), paused or switched off by the tick: the
            // rest of its debuffs wait, as their own nodes would have.
            if (GetTree() != tree || tree->IsPaused() != paused || GetEffectiveProcessMode() != mode) {
                if (!CanProcess()) break;
                paused = tree->IsPaused();
                mode = GetEffectiveProcessMode();
            }
            // The list changed under the tick (an expiry, a removal, a death): from the start
            // again, past every debuff already advanced in this pass.
            if (i < Debuffs.size() && Debuffs[i] == d) ++i;
            else i = 0;
        }
        i = Debuff::CountTimesOnly(_DebuffTimes.data(), Debuffs.size(), i, pass, delta);
    } while (i < Debuffs.size());
    if (watching) _DebuffPassAlive = outer;
    if (Debuffs.empty() && _DebuffClock) _DebuffClock->Rest();
}

void Creature::TakeDebuffOff(std::size_t index) {
    Debuffs[index]->TakeTimeBack(_DebuffTimes[index]);
    Debuffs.erase(Debuffs.begin() + static_cast<std::ptrdiff_t>(index));
    _DebuffTimes.erase(_DebuffTimes.begin() + static_cast<std::ptrdiff_t>(index));
}

Debuff::TimeEntry* Creature::FindDebuffTime(const Debuff* debuff) {
    const auto it = std::find(Debuffs.begin(), Debuffs.end(), debuff);
    return it == Debuffs.end() ? nullptr : &_DebuffTimes[static_cast<std::size_t>(it - Debuffs.begin())];
}

const Debuff::TimeEntry* Creature::FindDebuffTime(const Debuff* debuff) const {
    return const_cast<Creature*>(this)->FindDebuffTime(debuff);
}

void Creature::_OnDebuffExpired(Debuff* debuff) {
    const auto it = std::find(Debuffs.begin(), Debuffs.end(), debuff);
    if (it == Debuffs.end()) return;
    TakeDebuffOff(static_cast<std::size_t>(it - Debuffs.begin()));
    debuff->DetachFromCreature();
    RefreshDebuffValues();
    if (_AnimationPlayer) _AnimationPlayer->Play("RESET");
    // A creature the debuff held starts its state's animation again (one that kept moving
    // goes on as it was).
    if (IsDisabled) Freeze();
    else PlayAnimation();
    DebuffRemoved.Emit(debuff);
}

void Creature::RemoveDebuffsFromSource(const Debuff::SourceRef& source, bool free) {
    bool removed = false;
    for (std::size_t i = Debuffs.size(); i-- > 0;) {
        Debuff* d = Debuffs[i];
        if (d->Source.Id() != source.Id()) continue;
        TakeDebuffOff(i);
        d->DetachFromCreature();
        d->Expired.DisconnectReceiver(this);
        removed = true;
        // The creature owns a managed debuff, so nobody else could free it: it goes whatever
        // the flag says. An unmanaged one is only detached; its applier frees it.
        (void)free;
        if (d->Managed) {
            d->SetProcess(false);
            d->QueueFree();
        } else {
            (void)RemoveChild(d).release();
        }
        DebuffRemoved.Emit(d);
    }
    if (removed) RefreshDebuffValues();
}

bool Creature::HasDebuffFromSource(const Debuff::SourceRef& source) const {
    return std::any_of(Debuffs.begin(), Debuffs.end(), [&](const Debuff* d) { return d->Source.Id() == source.Id(); });
}

bool Creature::HasDebuff(const Debuff* debuff) const {
    return debuff && std::find(Debuffs.begin(), Debuffs.end(), debuff) != Debuffs.end();
}

bool Creature::HasDebuff(int kind) const {
    // Asked for every creature a zap or a stun reaches: the held kinds answer without the list.
    if (const std::uint32_t bit = DebuffKindBit(kind)) return (_HeldDebuffKinds & bit) != 0;
    return std::any_of(Debuffs.begin(), Debuffs.end(), [&](const Debuff* d) { return d->Type == kind; });
}

bool Creature::HasDebuff(std::string_view name) const {
    return std::any_of(Debuffs.begin(), Debuffs.end(), [&](const Debuff* d) { return d->Name == name; });
}

void Creature::ClearDebuffs() {
    if (Debuffs.empty()) return;
    // Taken out first: nothing below may find a half-emptied list.
    for (std::size_t i = 0; i < Debuffs.size(); ++i) Debuffs[i]->TakeTimeBack(_DebuffTimes[i]);
    _DebuffTimes.clear();
    std::vector<Debuff*> gone;
    gone.swap(Debuffs);
    _HeldDebuffKinds = 0;
    for (Debuff* d : gone) {
        d->DetachFromCreature();
        d->Expired.DisconnectReceiver(this);
        if (d->Managed) {
            d->SetProcess(false);
            d->QueueFree();
        } else if (d->GetParent() == this) {
            (void)RemoveChild(d).release();
        }
    }
    gone.clear();
    // The list keeps its storage for the next life.
    gone.swap(Debuffs);
}

void Creature::ForgetDebuff(Debuff* debuff) {
    const auto it = std::find(Debuffs.begin(), Debuffs.end(), debuff);
    if (it == Debuffs.end()) return;
    _DebuffTimes.erase(_DebuffTimes.begin() + (it - Debuffs.begin()));
    Debuffs.erase(it);
    RefreshDebuffValues();
}

// ---------------------------------------------------------------------------------------
// Run save

void Creature::SaveState(Engine::BinaryWriter& file) const {
    file.WriteI64(Id);
    file.WriteI64(ParentId);
    file.WriteString(Key);
    file.WriteBool(IsSuperBoss);
    file.WriteBool(DropsGem);
    file.WriteBool(SpawnsRelicChest);
    file.WriteI64(BossSpawnIndex);
    const Engine::Vector2 position = GetGlobalPosition();
    file.WriteFloat(position.x);
    file.WriteFloat(position.y);
    file.WriteFloat(GetScale().x);
    file.WriteDouble(MaxHealth);
    file.WriteDouble(Health);
    file.WriteFloat(static_cast<float>(_Armor));
    file.WriteU8(static_cast<std::uint8_t>(_Shield));
    file.WriteU8(static_cast<std::uint8_t>(_State));
    file.WriteFloat(static_cast<float>(BonusBossHealth));
    if (CustomBehavior) CustomBehavior->SaveState(file);
}

Engine::ErrorCode Creature::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    const std::int64_t id = file.ReadI64();
    const std::int64_t parentId = file.ReadI64();
    const std::string key = file.ReadString();
    if (file.HasFailed()) return Engine::ErrorCode::InvalidData;
    const CreatureData* row = CreatureDb::Find(key);
    if (!row) {
        Logger().Error("LoadState: the saved creature '{}' is not in the creature table", key);
        return Engine::ErrorCode::InvalidData;
    }
    const bool superBoss = file.ReadBool();
    const bool dropsGem = file.ReadBool();
    const bool relicChest = file.ReadBool();
    const std::int64_t bossIndex = file.ReadI64();
    const float x = file.ReadFloat(), y = file.ReadFloat(), scale = file.ReadFloat();
    const double maxHealth = file.ReadDouble(), health = file.ReadDouble();
    const float armor = file.ReadFloat();
    const std::uint8_t shield = file.ReadU8();
    const std::uint8_t state = file.ReadU8();
    const float bonusBossHealth = file.ReadFloat();
    if (file.HasFailed()) return Engine::ErrorCode::InvalidData;
    if (id < 0 || !Finite(x) || !Finite(y) || !Finite(scale) || !Finite(maxHealth) || !Finite(health) || !Finite(armor) ||
        !Finite(bonusBossHealth) || state > static_cast<std::uint8_t>(CreatureState::Channeling)) {
        Logger().Error("LoadState: the saved creature '{}' holds an invalid value", key);
        return Engine::ErrorCode::InvalidData;
    }
    Id = id;
    ParentId = parentId;
    LoadData(*row);
    IsSuperBoss = superBoss;
    DropsGem = dropsGem;
    SpawnsRelicChest = relicChest;
    BossSpawnIndex = bossIndex;
    SetGlobalPosition({x, y});
    Engine::Node2D::SetScale({scale, scale});
    SetMaxHealth(maxHealth);
    Health = health;
    SetArmor(armor);
    SetShield(shield);
    // A creature saved without health died before the save: the match hands it its kill after
    // the load, so it is not repaired as an unreported death in between.
    CreatureState restored = static_cast<CreatureState>(state);
    if (health <= 0.0 && restored != CreatureState::Knockback) restored = CreatureState::Dead;
    SetState(restored);
    BonusBossHealth = bonusBossHealth;
    if (version >= 4 && CustomBehavior) {
        const Engine::ErrorCode err = CustomBehavior->LoadState(file);
        if (err != Engine::ErrorCode::Ok) return err;
    }
    // The ids stay unique across the load: the next creature gets a higher one.
    const auto past = [](std::int64_t v) { return v < Global::IntMaxValue ? v + 1 : v; };
    NextId = std::max({NextId, past(id), past(parentId)});
    if (!IsInsideTree()) KeepIdOnNextEntry();
    if (_Grid && Id >= 0) Cell = _Grid->AddUnit(Id, _MapPosition);
    if (IsBoss() && DropsGem) BossTag::Attach(this);
    if (AnimatedSprite) AnimatedSprite->SetFlipH(_MapPosition.x > GameScene::GetObjectivePosition().x);
    return Engine::ErrorCode::Ok;
}
