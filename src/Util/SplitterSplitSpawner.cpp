/*
 * Flies a leased creature to its end point and hands it to the scene there.
 * MoveTowardsAndThenSpawn and Start both lease first, fill the flight's fields and call AddToMatch
 * last, because entering the tree starts the tween from those fields. The tween's end calls
 * Release, while the physics step draws the arc and runs the safety timer. _Released tells who
 * answers for the creature: while it is false, the destructor gives it back. A caller uses a
 * spawner from Make for one flight and must not touch it after a null result, since it has deleted
 * itself.
 */
#include "Util/SplitterSplitSpawner.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Tween.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CustomBehavior/SplitterCustomCreatureBehavior.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("SplitterSplitSpawner");
    return log;
}

constexpr const char* ShadowTexturePath = "Resources/Sprites/Objects/GemShadow.png";

// A throw may make a thousand spawners in one frame: the layout and the shadow are looked up in
// the resource cache once (the cache keeps them; a weak handle follows a cache that let go).
template <class T> std::shared_ptr<T> Cached(std::weak_ptr<T>& slot, const char* path) {
    // The lock gives the caller its own share, so the resource cannot vanish between the test and
    // its use. A failed lookup leaves the slot empty, and the next call tries again.
    std::shared_ptr<T> held = slot.lock();
    if (!held) {
        held = Global::Resources().GetAs<T>(path);
        slot = held;
    }
    return held;
}
std::weak_ptr<Engine::Texture> shadowTexture;
std::weak_ptr<Engine::Layout> spawnerLayout;

std::unique_ptr<Engine::Node> BuildSplitterSplitSpawner() {
    auto spawner = std::make_unique<SplitterSplitSpawner>();
    spawner->BuildParts();
    return spawner;
}
CLATTERMOOR_REGISTER_LAYOUT(SplitterSplitSpawner::LayoutPath, BuildSplitterSplitSpawner);
} // namespace

SplitterSplitSpawner::~SplitterSplitSpawner() {
    // Freed with its world before it ever entered one, or never added: the creature goes back.
    if (!_Released) GiveBack();
    // Only a spawner that reached the scene was counted; one deleted after a refused lease must
    // not lower the count.
    if (_Counted) --_Live;
}

void SplitterSplitSpawner::BuildParts() {
    auto shadow = std::make_unique<Engine::Sprite2D>("Shadow");
    shadow->SetTexture(Cached(shadowTexture, ShadowTexturePath));
    shadow->SetVisible(false);
    _Shadow = shadow.get();
    AddChild(std::move(shadow));
    auto sprite = std::make_unique<Engine::Sprite2D>("Sprite");
    _Sprite = sprite.get();
    AddChild(std::move(sprite));
}

SplitterSplitSpawner* SplitterSplitSpawner::Make() {
    auto layout = Cached(spawnerLayout, LayoutPath);
    std::unique_ptr<Engine::Node> node = layout ? layout->Instantiate() : nullptr;
    // The type is checked while the unique_ptr still owns the node, so a node of another type is
    // freed on the error path. After release() the caller owns the spawner until one of the flight
    // methods takes it over.
    auto* spawner = dynamic_cast<SplitterSplitSpawner*>(node.get());
    if (!spawner) {
        Logger().Error("The spawner layout '{}' could not be made", LayoutPath);
        return nullptr;
    }
    node.release();
    return spawner;
}

// Reserves nothing: a later Lease can still be refused, so callers must handle a null creature as
// well.
bool SplitterSplitSpawner::CanLease() {
    const GameScene* scene = GameScene::Instance();
    return scene && scene->creature_pool && scene->creature_pool->Leased() < CreaturePool::MaxPoolSize;
}

// The creature is held weakly, so one destroyed during the flight reads as null in Release and
// GiveBack.
bool SplitterSplitSpawner::Lease(const std::string& key) {
    GameScene* scene = GameScene::Instance();
    Creature* creature = scene && scene->creature_pool ? scene->creature_pool->Acquire(key) : nullptr;
    _Creature = Engine::WeakRef<Creature>(creature);
    return creature != nullptr;
}

void SplitterSplitSpawner::AddToMatch() {
    GameScene* scene = GameScene::Instance();
    if (!scene) {
        // Nowhere to fly: nothing holds this spawner, so it goes now with its creature.
        delete this;
        return;
    }
    ++_Live;
    _Counted = true;
    // The scene owns the spawner from here on.
    scene->AddChild(std::unique_ptr<Engine::Node>(this));
}

Creature* SplitterSplitSpawner::MoveTowardsAndThenSpawn(const std::string& key, Engine::Vector2 start, Engine::Vector2 end,
                                                        Engine::TexturePtr texture, double flightTime, double bonusHealth,
                                                        double bonusMoveSpeed, double scaleOverride) {
    if (!Lease(key)) {
        _Released = true; // nothing to give back
        delete this;
        return nullptr;
    }
    Creature* creature = _Creature.Get();
    SetPosition(start);
    _Start = start;
    _End = end;
    _SpawnTime = flightTime;
    _Texture = std::move(texture);
    _DrawShadow = true;
    _ArcTimer = flightTime;
    _BonusHealth = bonusHealth;
    _BonusMoveSpeed = bonusMoveSpeed;
    _ScaleOverride = scaleOverride;
    // A flight of 0.5 s gives max(2.5, 3.5) = 3.5 s, one of 4 s gives 6 s.
    _SafetyTimer = std::max(flightTime + SafetyMarginSeconds, MinSafetySeconds);
    // AddToMatch may delete this spawner, so nothing after it may touch a member; the creature is
    // returned from a local.
    AddToMatch();
    return creature;
}

Creature* SplitterSplitSpawner::Start(Engine::Vector2 center, double angle, const std::string& key, std::int64_t nextLevel,
                                      std::int64_t groupId, std::int64_t parentId, bool dropsGem, bool createBossTag) {
    Engine::Vector2 away = center - GameScene::GetObjectivePosition();
    // A centre exactly on the objective has no direction to normalize, so it counts as lying to
    // the right of it.
    away = away.LengthSquared() > 0.0f ? away.Normalized() : Engine::Vector2{1.0f, 0.0f};
    const Engine::Vector2 direction = away.Rotated(static_cast<float>(angle));
    // Drawn before the lease, so a refused piece also uses up a number of the random source.
    const double distance = Engine::RandomGenerator::Global().RandfRange(MinDistanceFromCenter, MaxDistanceFromCenter);
    _End = center + direction * static_cast<float>(distance);
    if (!Lease(key)) {
        _Released = true;
        delete this;
        return nullptr;
    }
    Creature* creature = _Creature.Get();
    creature->CreateBossTag = createBossTag;
    creature->DropsGem = dropsGem;
    creature->SetPosition(_End);
    if (auto* splitter = dynamic_cast<SplitterCustomCreatureBehavior*>(creature->CustomBehavior.get())) {
        splitter->SpawnLevel = nextLevel;
        splitter->GroupId = groupId;
        splitter->ParentId = parentId;
    }
    SpawnLevel = nextLevel;
    GroupId = groupId;
    ParentId = parentId;
    DropsGem = dropsGem;
    _Start = center;
    _SpawnTime = TimeToSpawn;
    _SafetyTimer = std::max(TimeToSpawn + SafetyMarginSeconds, MinSafetySeconds);
    SetPosition(center);
    AddToMatch();
    return creature;
}

void SplitterSplitSpawner::EnterTree() {
    Engine::Node2D::EnterTree();
    // Entering the tree again must not start a second tween.
    if (_Flying || _Released) return;
    _Flying = true;
    SetPhysicsProcess(true);
    if (_Sprite && _Texture) _Sprite->SetTexture(_Texture);
    if (_Shadow && _DrawShadow) {
        _Shadow->SetVisible(true);
        _Shadow->SetModulate({1.0f, 1.0f, 1.0f, 1.0f});
    }
    std::shared_ptr<Engine::Tween> tween = CreateTween();
    tween->TweenProperty(this, "position", _End, _SpawnTime);
    // The weak reference covers a spawner freed before its tween ends.
    tween->TweenCallback([self = Engine::WeakRef<SplitterSplitSpawner>(this)] {
        if (SplitterSplitSpawner* spawner = self.Get()) spawner->Release();
    });
}

void SplitterSplitSpawner::PhysicsProcess(double delta) {
    _SafetyTimer -= delta;
    if (_SafetyTimer <= 0.0) {
        if (!_Released) Logger().Warn("A spawner's flight outlasted its safety timer; its creature goes back unused");
        // The free is deferred, so stepping stops first. The destructor then returns a creature
        // that was not released.
        SetPhysicsProcess(false);
        QueueFree();
        return;
    }
    // Slides never set _DrawShadow, so only thrown flights go past this line, and only until the
    // shadow is hidden at landing.
    if (!_DrawShadow || !_Shadow || !_Shadow->IsVisible()) return;
    if (_ArcTimer > 0.0) {
        _ArcTimer = std::max(0.0, _ArcTimer - delta);
        // The node itself moves in a straight line; only the sprite is lifted, by a parabola that
        // is 0 at both ends. A quarter of the way p = 0.25, so h = 150 x 4 x 0.25 x 0.75 = 112.5
        // and the shadow's scale and alpha are 1 - 0.75 x 0.5 = 0.625. Halfway h is 150 and s is
        // 0.5.
        const double p = _SpawnTime > 0.0 ? std::clamp((_SpawnTime - _ArcTimer) / _SpawnTime, 0.0, 1.0) : 1.0;
        const double h = MaxArcHeight * 4.0 * p * (1.0 - p);
        if (_Sprite) _Sprite->SetPosition({0.0f, static_cast<float>(-h)});
        const float s = static_cast<float>(1.0 - (h / MaxArcHeight) * 0.5);
        _Shadow->SetScale({s, s});
        _Shadow->SetModulate({1.0f, 1.0f, 1.0f, s});
    }
    if (_ArcTimer <= 0.0) _Shadow->SetVisible(false);
}

// Marks the spawner released before anything else, so the destructor no longer gives the creature
// back. The fade that frees the spawner starts before the early returns, so it runs even when
// there is no creature to land. Spawned comes last, when the bonuses, scale and parent id are
// already set, and is not emitted on an early return.
void SplitterSplitSpawner::Release() {
    if (_Released) return;
    _Released = true;
    // 1.
    std::shared_ptr<Engine::Tween> fade = CreateTween();
    fade->TweenProperty(this, "modulate", Engine::Color{1.0f, 1.0f, 1.0f, 0.0f}, FadeSeconds);
    fade->TweenCallback([self = Engine::WeakRef<SplitterSplitSpawner>(this)] {
        if (SplitterSplitSpawner* spawner = self.Get()) spawner->QueueFree();
    });
    Creature* creature = _Creature.Get();
    GameScene* scene = GameScene::Instance();
    // The creature may have been destroyed or returned to the pool during the flight; then it is
    // no longer this spawner's to place.
    if (!creature || !scene || !scene->creature_pool || !scene->creature_pool->IsLeased(creature)) return;
    // 2.
    if (!GameScene::SpawnCreature(creature, _End, 0.0, CreatureState::Spawn)) {
        // The destructor skips a released spawner, so a refused creature has to be returned here.
        GiveBack();
        return;
    }
    // 3.
    if (_BonusHealth > 0.0) creature->SetMaxHealth(creature->MaxHealth + _BonusHealth);
    if (_BonusMoveSpeed > 0.0) {
        creature->MoveSpeed += _BonusMoveSpeed;
        creature->RecalculateDirectionSpeed();
    }
    if (_ScaleOverride > 0.0) creature->SetScale({static_cast<float>(_ScaleOverride), static_cast<float>(_ScaleOverride)});
    // 4.
    if (ParentId >= 0) creature->ParentId = ParentId;
    // 5.
    Spawned.Emit(creature);
}

// Clears the reference first, so a second call does nothing. A creature that is no longer leased,
// or already stands in the tree, is left alone.
void SplitterSplitSpawner::GiveBack() {
    Creature* creature = _Creature.Get();
    _Creature = {};
    if (!creature) return;
    CreaturePool* pool = creature->GetPool();
    if (!pool || !pool->IsLeased(creature) || creature->IsInsideTree()) return;
    // A splitter piece gives its family count back now, not when the pool next lends its body.
    if (auto* splitter = dynamic_cast<SplitterCustomCreatureBehavior*>(creature->CustomBehavior.get())) splitter->LeaveFamily();
    pool->Relinquish(creature);
}
