/*
 * Gives the special creature kinds their common base: a factory from creature key to behaviour,
 * and helpers through which a behaviour reads and moves its creature, asks the scene for the
 * objective or the track, and creates further creatures. The helpers check for a missing creature
 * or scene where they need one and answer with a neutral value. Spawning and loading both lead to
 * ScheduleFirstFrame, which runs OnFirstFrame once through Defer. Defer finds the behaviour again
 * when the call comes due, since the creature may have gone or changed its behaviour by then.
 */
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"

#include <cmath>
#include <numbers>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Node.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/Creatures/CustomBehavior/ChannelerCustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/NecromancerCustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/LootFairyCustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/PaladinCustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/PriestCustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/SatyrCustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/SplitterCustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/WerebearCustomCreatureBehavior.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Log.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("CustomCreatureBehavior");
    return log;
}
} // namespace

// Makes a new object on each call, and null for a key without special behaviour. The match is
// exact, so a new kind needs its own line here or it gets none.
std::shared_ptr<const CustomCreatureBehavior> CustomCreatureBehavior::PrototypeFor(const std::string& key) {
    if (key == "werebear") return std::make_shared<WerebearCustomCreatureBehavior>();
    if (key == "channeler") return std::make_shared<ChannelerCustomCreatureBehavior>();
    if (key == "necromancer") return std::make_shared<NecromancerCustomCreatureBehavior>();
    if (key == "paladin") return std::make_shared<PaladinCustomCreatureBehavior>();
    if (key == "satyr") return std::make_shared<SatyrCustomCreatureBehavior>();
    if (key == "splitter") return std::make_shared<SplitterCustomCreatureBehavior>();
    if (key == "loot_fairy") return std::make_shared<LootFairyCustomCreatureBehavior>();
    if (key == "priest") return std::make_shared<PriestCustomCreatureBehavior>();
    return nullptr;
}

// Without a creature this says Idle, not Dead; IsDead is the test that treats a missing creature
// as dead.
CreatureState CustomCreatureBehavior::GetState() const { return _Creature ? _Creature->GetState() : CreatureState::Idle; }

void CustomCreatureBehavior::SetState(CreatureState state) {
    if (_Creature) _Creature->SetState(state);
}

std::string CustomCreatureBehavior::GetCurrentAnimationName() const {
    return _Creature && _Creature->AnimatedSprite ? _Creature->AnimatedSprite->GetAnimation() : std::string();
}

Global::Difficulty CustomCreatureBehavior::GameDifficulty() { return GameScene::GetDifficulty(); }

Engine::Vector2 CustomCreatureBehavior::GetPosition() const { return _Creature ? _Creature->GetPosition() : Engine::Vector2{}; }
void CustomCreatureBehavior::SetPosition(Engine::Vector2 position) {
    if (_Creature) _Creature->SetPosition(position);
}
Engine::Vector2 CustomCreatureBehavior::GetGlobalPosition() const {
    return _Creature ? _Creature->GetGlobalPosition() : Engine::Vector2{};
}
void CustomCreatureBehavior::SetGlobalPosition(Engine::Vector2 position) {
    if (_Creature) _Creature->SetGlobalPosition(position);
}

void CustomCreatureBehavior::PlayAnimation(const std::string& name) {
    if (_Creature && _Creature->AnimatedSprite) _Creature->AnimatedSprite->Play(name);
}

void CustomCreatureBehavior::FaceTowardObjective() {
    if (!_Creature || !_Creature->AnimatedSprite) return;
    // The art faces right, so it is mirrored only when the creature stands to the right of the
    // objective; at equal x it stays unmirrored.
    _Creature->AnimatedSprite->SetFlipH(_Creature->GetGlobalPosition().x > GetObjectivePosition().x);
}

// Takes a creature of the given key from the scene's pool. An unknown key is logged, while a
// missing scene or pool gives null silently, so callers have to check the result.
Creature* CustomCreatureBehavior::CreateCreature(const std::string& key) const {
    if (!CreatureDb::Find(key)) {
        Logger().Error("CreateCreature: '{}' is not in the creature table", key);
        return nullptr;
    }
    GameScene* scene = GameScene::Instance();
    if (!scene || !scene->creature_pool) return nullptr;
    return scene->creature_pool->Acquire(key);
}

Engine::Vector2 CustomCreatureBehavior::GetObjectivePosition() const { return GameScene::GetObjectivePosition(); }

InfinitePowerSource* CustomCreatureBehavior::GetObjective() const {
    GameScene* scene = GameScene::Instance();
    return scene ? scene->objective : nullptr;
}

bool CustomCreatureBehavior::IsDead() const {
    // Health at or below zero counts as dead even before the state has changed to Dead.
    return !_Creature || _Creature->GetState() == CreatureState::Dead || _Creature->Health <= 0.0;
}

// True only in a started match that is not over, for a living creature that is not disabled. It is
// not the opposite of IsDead: a living creature is also refused before the start or while
// disabled.
bool CustomCreatureBehavior::ShouldUpdate() const {
    const GameScene* scene = GameScene::Instance();
    if (GameScene::IsGameOver || !scene || !scene->started || !_Creature) return false;
    return !_Creature->IsDisabled && _Creature->GetState() != CreatureState::Dead && _Creature->Health > 0.0;
}

bool CustomCreatureBehavior::IsDisabled() const { return _Creature && _Creature->IsDisabled; }

bool CustomCreatureBehavior::IsFullyOnScreen() const {
    if (!_Creature) return false;
    const Engine::Rect2 screen = Game::PlayableScreenRect();
    const Engine::Vector2 scale = _Creature->GetScale();
    const Engine::Vector2 p = _Creature->GetGlobalPosition();
    // The position is taken as the box's top left corner, so the size is added only toward the
    // right and bottom. On a screen from 0 to 1000, a box 40 px wide fits with x from 0 to 960,
    // both edges included.
    const float w = DefaultBoxSize * scale.x, h = DefaultBoxSize * scale.y;
    return p.x >= screen.position.x && p.y >= screen.position.y && p.x + w <= screen.position.x + screen.size.x &&
           p.y + h <= screen.position.y + screen.size.y;
}

void CustomCreatureBehavior::HandleLoaded() {
    // A copy attached to a creature already in the world (a saved block's load) is in the
    // world from now on.
    if (_Creature && _Creature->IsInsideTree()) ScheduleFirstFrame();
}

void CustomCreatureBehavior::HandleSpawn() { ScheduleFirstFrame(); }

void CustomCreatureBehavior::ScheduleFirstFrame() {
    // Loading and spawning may both ask for the first frame; the flag lets only the first request
    // through, so OnFirstFrame is not queued twice.
    if (_FirstFrameScheduled) return;
    _FirstFrameScheduled = true;
    Defer([](CustomCreatureBehavior& self) { self.OnFirstFrame(); });
}

// Queues a call on this behaviour for later. The queue holds a weak reference to the creature and
// this behaviour's serial instead of a pointer to this object, which may be destroyed before the
// call runs.
void CustomCreatureBehavior::Defer(std::function<void(CustomCreatureBehavior&)> call) {
    if (!_Creature) return;
    Engine::CallDeferred([creature = Engine::WeakRef<Creature>(_Creature), serial = _Serial, call = std::move(call)] {
        Creature* c = creature.Get();
        // The call is dropped if the creature is gone, has left the tree, or now carries no
        // behaviour or one with another serial. Otherwise work queued by an old behaviour would
        // run on its successor.
        if (!c || !c->CustomBehavior || c->CustomBehavior->_Serial != serial || !c->IsInsideTree()) return;
        call(*c->CustomBehavior);
    });
}

std::pair<double, double> CustomCreatureBehavior::GetSuperBossScaling(double maxHealth, double damage) const {
    GameScene* scene = GameScene::Instance();
    EndlessModeRunner* director = scene ? scene->GetDirector() : nullptr;
    // The pair of zeros means that no scaling was worked out; it does not hand back the values
    // passed in.
    if (!director || !_Creature) return {0.0, 0.0};
    return director->ApplySuperBossScaling(*_Creature, maxHealth, damage);
}

Engine::Vector2 CustomCreatureBehavior::GetClosestTrackPointTo(Engine::Vector2 point) {
    return GameScene::GetClosestTrackPointTo(point);
}

std::vector<Engine::Vector2> CustomCreatureBehavior::GenerateScreenEdgeSpawnPositions(std::int64_t count) {
    return GenerateScreenEdgeSpawnPositions(count, Game::PlayableScreenRect());
}

// Sends rays from the rectangle's centre at equal angles, starting toward the right, and returns
// where each one meets the border. The angles are equal but the distances along the border are
// not, unless the shape happens to make them so. A count of zero or less gives an empty list.
std::vector<Engine::Vector2> CustomCreatureBehavior::GenerateScreenEdgeSpawnPositions(std::int64_t count, Engine::Rect2 rect) {
    std::vector<Engine::Vector2> points;
    if (count <= 0) return points;
    points.reserve(static_cast<std::size_t>(count));
    const double left = rect.position.x, top = rect.position.y;
    const double right = left + rect.size.x, bottom = top + rect.size.y;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        // Directions within a hair of an axis count as on it.
        double dx = std::cos(a), dy = std::sin(a);
        // The cosine of a quarter turn comes out near 6e-17, not 0. Setting it to zero puts the
        // point exactly at the middle of the edge and skips a division by almost nothing below.
        if (std::abs(dx) < 1e-12) dx = 0.0;
        if (std::abs(dy) < 1e-12) dy = 0.0;
        // The centre stands only if neither edge test below passes.
        double px = cx, py = cy;
        if (dy != 0.0) {
            const double edge = dy < 0.0 ? top : bottom;
            const double t = (edge - cy) / dy;
            const double x = cx + dx * t;
            // In a rectangle from (0, 0) to (200, 100), the ray at 45 degrees meets the bottom
            // line at x = 150, which lies on the edge, so the point is (150, 100).
            if (x >= left && x <= right) {
                px = x;
                py = edge;
            }
        }
        if (dx != 0.0) {
            const double edge = dx < 0.0 ? left : right;
            const double t = (edge - cx) / dx;
            const double y = cy + dy * t;
            // The same ray meets the right-hand line at y = 150, below the rectangle, so the
            // earlier point is kept. At a corner both tests can pass, and they then give the same
            // point.
            if (y >= top && y <= bottom) {
                px = edge;
                py = y;
            }
        }
        points.push_back({static_cast<float>(px), static_cast<float>(py)});
    }
    return points;
}
