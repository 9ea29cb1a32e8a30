/*
 * Runs a fire or ice field that goes through three stages: flaring up, burning and dying down.
 * Fire resets the state and starts the first animation, whose end turns ticking on; Process then
 * counts time, emits Tick with the creatures in range, and starts the last animation when the
 * duration is spent, whose end frees the field. The body signals keep the list of creatures
 * between ticks. In full-map use the collision side is switched off and the ticks carry an empty
 * list.
 */
#include "GameObjects/Projectiles/Types/ElementalistProjectile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
// 14 frames a second: five frames make one loop of the field.
constexpr float FieldFps = 14.0f;

std::unique_ptr<Engine::Node> BuildElementalistProjectile() {
    auto field = std::make_unique<ElementalistProjectile>();
    // One row of 26 cells: fire (4 flaring, 5 burning, 4 dying down), then ice the same way.
    auto frames = ShotArt::Sheet(ElementalistProjectile::Picture, 26,
                                 {{"fire_begin", 0, 4, FieldFps},
                                  {"fire", 4, 5, FieldFps, true},
                                  {"fire_end", 9, 4, FieldFps},
                                  {"ice_begin", 13, 4, FieldFps},
                                  {"ice", 17, 5, FieldFps, true},
                                  {"ice_end", 22, 4, FieldFps}});
    field->Sprite = ShotArt::AddAnimated(*field, "AnimatedSprite2D", frames, "fire_begin");
    field->Sprite->SetScale({2.0f, 2.0f}); // 64-pixel cells over a field 128 across
    // The looping middle animations do not end by themselves, so this signal marks the end of the
    // flare and of the dying down.
    field->Sprite->AnimationFinished.Connect(field.get(), &ElementalistProjectile::_OnAnimationFinished);
    field->Shape = field->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Circle(ElementalistProjectile::BaseRadius));
    field->BodyEntered.Connect(field.get(), &ElementalistProjectile::_OnBodyEntered);
    field->BodyExited.Connect(field.get(), &ElementalistProjectile::_OnBodyExited);
    return field;
}
CLATTERMOOR_REGISTER_LAYOUT(ElementalistProjectile::LayoutPath, BuildElementalistProjectile);
} // namespace

ElementalistProjectile::ElementalistProjectile() : Engine::Area2D("ElementalistProjectile") {
    SetCollisionLayer(0);
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetMonitorable(false);
    SetZIndex(Global::Z_Units + 2);
    SetScale(BaseScaling);
    SetProcessMode(Engine::ProcessMode::Pausable);
    SetProcess(true);
}

// An empty suffix gives the name of the burning loop. The names must match those in the builder's
// sheet, such as "ice_end".
std::string ElementalistProjectile::AnimationName(const char* suffix) const {
    return std::string(Element == ElementalType::Fire ? "fire" : "ice") + suffix;
}

void ElementalistProjectile::Fire(Engine::Vector2 centre, double duration_seconds, ElementalType element, double opacity) {
    SetGlobalPosition(centre);
    TimeElapsedSeconds = 0.0;
    Ticks = 0;
    // The first tick comes one full tick time after burning starts, not at once.
    NextTick = TickTime;
    // Rounded up to whole loops so that the burning animation is not cut off midway: a time worth
    // 2.5 loops becomes 3. Zero, negative, infinite or NaN durations give one loop.
    const double loops = std::isfinite(duration_seconds) && duration_seconds > 0.0 ? std::ceil(duration_seconds / SecondsPerLoop) : 1.0;
    Duration = loops * SecondsPerLoop;
    Element = element;
    // Ticking stays off until the flare has played, so the flare's time is not taken from the
    // duration.
    IsTicking = false;
    IsExpired = false;
    Engine::Color modulate = GetModulate();
    modulate.a = static_cast<float>(opacity);
    SetModulate(modulate);
    if (IsInsideTree()) {
        PlayBegin();
    } else {
        // A field outside the tree starts its animation later, which lets the caller add it right
        // after firing. The weak reference covers a field freed before the call runs.
        Engine::CallDeferred([self = Engine::WeakRef<ElementalistProjectile>(this)] {
            if (ElementalistProjectile* field = self.Get()) field->PlayBegin();
        });
    }
}

void ElementalistProjectile::FireHitFullMap(double duration_seconds, ElementalType element, double opacity) {
    // Set first because a field still outside the tree is not switched off here; EnterTree reads
    // the flag and does it on entry.
    _FullMap = true;
    if (IsInsideTree()) {
        SetMonitoring(false);
        if (Shape) Shape->SetDisabled(true);
    }
    // Creatures met earlier would otherwise still be reported. With monitoring off no new ones
    // arrive, so listeners get the timing of the ticks but no targets.
    CreaturesInRange.clear();
    Fire(GameScene::GetObjectivePosition(), duration_seconds, element, opacity);
}

void ElementalistProjectile::EnterTree() {
    Engine::Area2D::EnterTree();
    if (_FullMap) {
        SetMonitoring(false);
        if (Shape) Shape->SetDisabled(true);
    }
}

void ElementalistProjectile::PlayBegin() {
    if (!Sprite) {
        IsTicking = true; // nothing to wait for
        return;
    }
    Sprite->SetVisible(true);
    Sprite->Play(AnimationName("_begin"));
}

void ElementalistProjectile::Process(double delta) {
    if (!IsTicking || IsExpired) return;
    // Once the game is over a burning field goes at once, without its dying-down animation.
    if (GameScene::IsGameOver) {
        IsTicking = false;
        GameScene::StopGameSfx(Sound);
        QueueFree();
        return;
    }
    TimeElapsedSeconds += delta;
    if (TimeElapsedSeconds >= NextTick) {
        // A tick time that falls exactly on the elapsed time is spent too, or it would tick again
        // next frame. Times a long frame passed over are not made up.
        while (NextTick <= TimeElapsedSeconds) {
            // With a tick time of 0.5 s, a frame that takes the elapsed time from 0.4 to 1.6
            // raises the count to 3 and sets the next tick to 2.0, yet Tick is emitted once.
            // Multiplying by the count, instead of adding the tick time again and again, keeps
            // rounding errors from building up.
            ++Ticks;
            NextTick = TickTime * static_cast<double>(Ticks + 1);
        }
        std::erase_if(CreaturesInRange, [](const CreatureRef& ref) {
            const Creature* creature = ref.Get();
            return !creature || !creature->IsAlive();
        });
        // Listeners get a copy, because what they do to the creatures may cause bodies to enter or
        // leave and so change the list while they walk it.
        const std::vector<CreatureRef> reported = CreaturesInRange;
        Tick.Emit(reported);
        GameScene::PlayGameSfx(Sound, GetGlobalPosition(), true);
    }
    // Checked after the tick, so a tick that falls due in the same frame as the end is still
    // emitted.
    if (TimeElapsedSeconds >= Duration) {
        IsExpired = true;
        IsTicking = false;
        if (Sprite) {
            Sprite->Play(AnimationName("_end"));
        } else {
            GameScene::StopGameSfx(Sound);
            QueueFree();
        }
    }
}

void ElementalistProjectile::_OnAnimationFinished() {
    // Tested first: an expired field has just finished dying down and must be freed, not started
    // again.
    if (IsExpired) {
        GameScene::StopGameSfx(Sound);
        QueueFree();
        return;
    }
    if (!Sprite) return;
    const std::string& finished = Sprite->GetAnimation();
    if (finished.ends_with("_begin")) {
        IsTicking = true;
        Sprite->Play(AnimationName(""));
    }
}

void ElementalistProjectile::_OnBodyEntered(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    // Tested on entry and again at each tick, since a creature may die while it stands in the
    // field.
    if (!creature || !creature->IsAlive()) return;
    CreaturesInRange.emplace_back(creature);
}

void ElementalistProjectile::_OnBodyExited(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature) return;
    // Emptied where it stands rather than erased: a wide field holds much of the crowd, and an
    // erase would move every handle after it. The next tick drops empty handles with those of
    // the dead, so it reports the same creatures in the same order.
    const std::int64_t id = creature->Id;
    // A creature that leaves and returns before the next tick gets a new handle at the end of the
    // list. Its emptied one is dropped at that tick, so it is reported once.
    const auto found = std::find_if(CreaturesInRange.begin(), CreaturesInRange.end(),
                                    [id](const CreatureRef& ref) { return ref.Id() == id; });
    if (found != CreaturesInRange.end()) found->Reset();
}
