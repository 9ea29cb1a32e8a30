/*
 * Throws a mine to a chosen spot and lets it explode under creatures, up to number_of_explosions
 * times. Place picks the aim, computes the launch and fades the mine; PhysicsProcess flies it
 * until Land. After that the body signals lead to ExplodeOn, and the end of the explosion
 * animation either arms the mine again or frees it. The flags traveling and exploding guard this
 * cycle: while either is set, an entering creature is only remembered. A separate lifetime ends a
 * mine that isn't used up.
 */
#include "GameObjects/Projectiles/Types/Mine.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Core/Tween.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Rand.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
constexpr double Pi = 3.14159265358979323846;

std::unique_ptr<Engine::Node> BuildMine() {
    auto mine = std::make_unique<Mine>();
    mine->Shadow = ShotArt::AddSprite(*mine, "Shadow", ShotArt::Shadow);
    mine->Sprite = ShotArt::AddSprite(*mine, "Sprite", ShotArt::Grenade);
    auto frames = ShotArt::Sheet(ShotArt::SmallExplosion, 8, {{"explode", 0, 8, 16.0f}});
    mine->Explosion = ShotArt::AddAnimated(*mine, "Explosion", frames, "explode");
    mine->Explosion->AnimationFinished.Connect(mine.get(), &Mine::_OnExplosionFinished);
    mine->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Circle(10.0f));
    mine->BodyEntered.Connect(mine.get(), &Mine::_OnBodyEntered);
    mine->BodyExited.Connect(mine.get(), &Mine::_OnBodyExited);
    return mine;
}
CLATTERMOOR_REGISTER_LAYOUT(Mine::LayoutPath, BuildMine);

// Tests a square around the objective's centre, edges included, by comparing each axis with half
// its size.
bool InsideObjective(Engine::Vector2 point) {
    const Engine::Vector2 centre = GameScene::GetObjectivePosition();
    const float half = InfinitePowerSource::Size / 2.0f;
    return std::abs(point.x - centre.x) <= half && std::abs(point.y - centre.y) <= half;
}
} // namespace

Mine::Mine() : Engine::Area2D("Mine") {
    SetCollisionLayer(0);
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetMonitorable(false);
    SetZIndex(Global::Z_InfPowerSource + 1);
    SetProcessMode(Engine::ProcessMode::Pausable);
    SetPhysicsProcess(true);
}

// Draws points on the straight line between the two ends and takes the first that lies within the
// placer's range ring and outside the objective. Squared distances save a root for each try. When
// all tries fail, the last draw is returned unchecked, so callers can't count on the range.
Engine::Vector2 Mine::GetRandomPositionBetween(Engine::Vector2 from, Engine::Vector2 to, const Placer& placer) {
    const double minSq = placer.min_range * placer.min_range;
    const double maxSq = placer.max_range * placer.max_range;
    for (int i = 0; i < PositionTries; ++i) {
        const Engine::Vector2 point = from + (to - from) * static_cast<float>(Rand::Float());
        const double dSq = (point - placer.position).LengthSquared();
        if (dSq >= minSq && dSq <= maxSq && !InsideObjective(point)) return point;
    }
    return from + (to - from) * static_cast<float>(Rand::Float());
}

// The draw itself keeps the range, so only the objective needs testing. An even draw of distance
// makes points denser near the inner edge of the ring. After the last try a point inside the
// objective is accepted.
Engine::Vector2 Mine::GetRandomNearbyPosition(const Placer& placer) {
    auto draw = [&] {
        const double distance = Rand::FloatRange(placer.min_range, placer.max_range);
        const double angle = Rand::FloatRange(0.0, 2.0 * Pi);
        return placer.position + Engine::Vector2{static_cast<float>(std::cos(angle) * distance),
                                                 static_cast<float>(std::sin(angle) * distance)};
    };
    for (int i = 0; i < PositionTries; ++i) {
        const Engine::Vector2 point = draw();
        if (!InsideObjective(point)) return point;
    }
    return draw();
}

void Mine::Place(const Placer& placer, Engine::Vector2 from, Target target, bool randomise, bool low_effects) {
    SetGlobalPosition(from);
    Engine::Vector2 aim{};
    // A null creature counts as no target and falls through to the random spot, or to (0, 0)
    // without randomise. A given point is used exactly, whatever randomise says.
    if (Creature* const* creature = std::get_if<Creature*>(&target); creature && *creature) {
        aim = (*creature)->GetGlobalPosition();
        if (randomise) aim = GetRandomPositionBetween(GameScene::GetObjectivePosition(), aim, placer);
    } else if (const Engine::Vector2* point = std::get_if<Engine::Vector2>(&target)) {
        aim = *point;
    } else if (randomise) {
        aim = GetRandomNearbyPosition(placer);
    }
    LookAt(aim);
    const Engine::Vector2 offset = aim - from;
    total_distance = offset.Length();
    // A throw onto its own spot has no direction; pointing right avoids dividing by zero.
    direction = total_distance > 0.0 ? offset / static_cast<float>(total_distance) : Engine::Vector2{1.0f, 0.0f};
    // The range formula for 45 degrees, where the sine of the doubled angle is 1. Each part below
    // is then about 0.707 of the speed.
    const double speed = std::min(std::sqrt(total_distance * Gravity / std::sin(Pi / 2.0)), MaxLaunchSpeed);
    velocity = direction * static_cast<float>(speed * std::cos(Pi / 4.0));
    height_velocity = speed * std::sin(Pi / 4.0);
    height_offset = StartHeight;
    exploding = false;
    traveling = true;
    exploded_so_far = 0;
    GameScene::PlayGameSfx(DropSound, from, false);

    // Each minimum with the placer's opacity keeps the fade from making a mine more visible: at
    // opacity 0.02 the target stays 0.02 instead of rising to 0.1.
    const bool faint = placer.star >= 4;
    double start = placer.opacity;
    if (low_effects) {
        start = std::min(0.05, placer.opacity);
        FadeToAlpha = std::min(faint ? 0.01 : 0.05, placer.opacity);
        FadeSeconds = 0.33;
    } else {
        FadeToAlpha = std::min(faint ? 0.03 : 0.1, placer.opacity);
        FadeSeconds = 1.25;
    }
    Engine::Color modulate = GetModulate();
    modulate.a = static_cast<float>(start);
    SetModulate(modulate);
    // The tween is made only inside the tree; elsewhere the mine keeps its starting alpha.
    if (IsInsideTree()) {
        modulate.a = static_cast<float>(FadeToAlpha);
        CreateTween()->TweenProperty(this, "modulate", modulate, FadeSeconds).SetDelay(FadeDelaySeconds);
    }
}

void Mine::PhysicsProcess(double delta) {
    if (exploding) return;
    // Flight time counts against the lifetime, but time spent exploding doesn't, because of the
    // return above.
    ttl -= delta;
    if (ttl <= 0.0) {
        Expired.Emit();
        // Stops further steps until the deletion happens, so Expired isn't sent a second time.
        SetPhysicsProcess(false);
        QueueFree();
        return;
    }
    if (!traveling) return;
    height_velocity -= Gravity * delta;
    height_offset += height_velocity * delta;
    if (height_offset <= 0.0) {
        height_offset = 0.0;
        // The mine doesn't bounce: zero ground velocity is the sign for Land further down, in this
        // same step. A throw of zero length has it from the start and lands on its first step.
        velocity = {};
    }
    if (Shadow) {
        const float scale = static_cast<float>(1.0 + (height_offset / StartHeight) * 0.3);
        Shadow->SetScale({scale, scale});
        Shadow->SetGlobalPosition(GetGlobalPosition() + Engine::Vector2{0.0f, static_cast<float>(height_offset / 4.0)});
    }
    Rotate(static_cast<float>(velocity.Length() * delta * 0.1));
    if (velocity != Engine::Vector2{}) {
        SetGlobalPosition(GetGlobalPosition() + velocity * static_cast<float>(delta));
    } else {
        Land();
    }
}

void Mine::Land() {
    traveling = false;
    if (Shadow) Shadow->SetVisible(false);
    GameScene::PlayGameSfx(LandSound, GetGlobalPosition(), true);
    SetZIndex(Global::Z_OnFloor);
    // A creature that entered during the flight sends no new signal on landing, so the remembered
    // one is checked here.
    Creature* toucher = creature_in_body.Get();
    if (toucher && toucher->IsAlive()) ExplodeOn(toucher);
}

void Mine::ExplodeOn(Creature* creature) {
    ++exploded_so_far;
    // Settled before the signal, with this explosion already counted: of three allowed, the third
    // call is the last.
    const bool last = exploded_so_far >= number_of_explosions;
    Explode.Emit(creature);
    // A listener may have taken the mine out of the tree, and the tweens below need it there.
    if (!IsInsideTree()) return;
    if (last && Sprite) {
        Engine::Color gone = Sprite->GetModulate();
        gone.a = 0.0f;
        CreateTween()->TweenProperty(Sprite, "modulate", gone, 0.25);
    }
    exploding = true;
    SetRotation(0.0f);
    velocity = {};
    GameScene::PlayGameSfx(ExplosionSound, GetGlobalPosition(), true);
    if (!Explosion) {
        // Without a sprite no animation end would arrive, so the follow-up runs directly.
        _OnExplosionFinished();
        return;
    }
    Explosion->SetScale({2.0f, 2.0f});
    Explosion->SetZAsRelative(false);
    Explosion->SetZIndex(Global::Z_Units + 1);
    Explosion->SetVisible(true);
    // Undoes the fade of an earlier explosion, which left this alpha at or near zero.
    Explosion->SetSelfModulate(Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    Explosion->Play("explode");
    if (last) {
        // The placed mine is nearly transparent and its children inherit that, so the final blast
        // first makes the whole mine opaque, then fades everything. An earlier blast fades just
        // its own sprite, which leaves the mine as faint as before.
        Engine::Color shown = GetModulate();
        shown.a = 1.0f;
        SetModulate(shown);
        Engine::Color gone = shown;
        gone.a = 0.0f;
        CreateTween()->TweenProperty(this, "modulate", gone, 0.5);
    } else {
        CreateTween()->TweenProperty(Explosion, "self_modulate", Engine::Color(1.0f, 1.0f, 1.0f, 0.0f), 0.5);
    }
}

void Mine::_OnExplosionFinished() {
    if (Explosion) {
        Explosion->Stop();
        Explosion->SetVisible(false);
    }
    if (exploded_so_far < number_of_explosions) {
        exploding = false; // armed again: it waits for a creature to step on anew
        return;
    }
    QueueFree();
}

void Mine::_OnBodyEntered(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature) return;
    if (traveling || exploding) {
        // Holds one creature; a later arrival replaces it.
        creature_in_body = creature;
        return;
    }
    if (creature->IsAlive()) ExplodeOn(creature);
}

void Mine::_OnBodyExited(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    // Forgets the creature only when it is the remembered one, so another one leaving doesn't
    // disturb the check on landing.
    if (creature && creature_in_body.Get() == creature) creature_in_body = CreatureRef();
}
