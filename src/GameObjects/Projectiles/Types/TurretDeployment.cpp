/*
 * Runs the shared life of a thrown turret: flight, landing, curses and life bar. DeployFrom fixes
 * the life, the range and the landing point, Fly moves the turret there tick by tick, and landing
 * calls the kind's Arm, which can switch the curse circle on through ArmTurretOffense. From then
 * on the body events keep CursedCreatures in step with who stands inside. Remove, ExitTree and the
 * destructor all empty that list through LiftCurses.
 */
#include "GameObjects/Projectiles/Types/TurretDeployment.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/Painter.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Tween.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "Global/Global.h"
#include "Global/Objects/Debuff.h"
#include "Scenes/GameScripts/GameScene.h"

TurretDeployment::TurretDeployment(std::string name) : ProjectileBase(std::move(name)) {
    SetCollisionLayer(0);
    SetCollisionMask(0);
    SetZIndex(Global::Z_Units);
    SetPhysicsProcess(true);
}

TurretDeployment::~TurretDeployment() {
    // Freed without its life running out (a world discarded): no creature keeps its curse.
    LiftCurses();
}

double TurretDeployment::LifeFor(double multiplier) {
    // A multiplier of 2 gives 20 s; 4 reaches the limit of 30 s, and 6 would give 40 but stays at
    // 30.
    return std::min(BaseDuration + DurationPerStarLevel * multiplier, MaxDuration);
}

Engine::Vector2 TurretDeployment::GetEndPosition(Engine::Vector2 objective, Engine::Vector2 target, Engine::Vector2 launch,
                                                 double max_range) {
    const Engine::Vector2 track = GameScene::GetClosestTrackPointTo(target);
    const Engine::Vector2 line = target - objective;
    const float length = line.Length();
    // A target exactly on the objective has no direction, so a fixed one avoids a division by
    // zero.
    const Engine::Vector2 along = length > 0.0f ? line / length : Engine::Vector2{1.0f, 0.0f};
    const Engine::Vector2 across{-along.y, along.x};
    const double max_sq = max_range * max_range;
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    for (int i = 0; i < EndPositionTries; ++i) {
        Engine::Vector2 point = objective + along * static_cast<float>(random.RandfRange(0.0, length)) - HalfSize();
        point += across * static_cast<float>(random.RandfRange(-LandingSpread, LandingSpread));
        // The limits are stored squared to match: a point 30 from the track gives 900, under 32 x
        // 32 = 1024, and is rejected.
        if (point.DistanceSquaredTo(track) < MinDistanceFromTrack) continue;
        if (point.DistanceSquaredTo(launch) > max_sq) continue;
        if (point.DistanceSquaredTo(objective) < MinDistanceFromObjective) continue;
        return point;
    }
    // Used as it is, without the three tests, once every try has been rejected.
    return target - HalfSize();
}

void TurretDeployment::DeployFrom(const Placer& placer, Creature* target) {
    CurrentTarget = target;
    SetGlobalPosition(placer.position);
    StarLevel = placer.star;
    const double life = LifeFor(placer.multiplier);
    SetTimeToLiveSeconds(life);
    LifeBarMax = life;
    LifeBarValue = life;
    // Has to come before the two uses of MaxRange below. If a kind left it at 0, every point away
    // from the carriage would be out of reach and the fallback would be taken.
    SetValues(placer);
    MaxRangeSq = MaxRange * MaxRange;
    StartPosition = placer.position;
    // Without a target the turret is thrown as if at the carriage's own position.
    const Engine::Vector2 aim = target ? target->GetGlobalPosition() : placer.position;
    EndPosition = GetEndPosition(GameScene::GetObjectivePosition(), aim, placer.position, MaxRange);
    TravelTime = TravelTimeSeconds;
    TimeTravelled = 0.0;
    Traveling = true;
    _Armed = false;
    ShadowHeight = StartShadowHeight;
    ShadowScale = StartShadowScale;
    // Outside the tree no tween is made, and the shadow keeps its starting height and scale during
    // the flight.
    if (IsInsideTree()) {
        auto tween = CreateTween();
        tween->SetParallel(true);
        tween->TweenMethod([this](const Engine::Variant& v) { ShadowHeight = Engine::VariantToDouble(v); },
                           StartShadowHeight, 0.0, TravelTimeSeconds);
        tween->TweenMethod([this](const Engine::Variant& v) { ShadowScale = static_cast<float>(Engine::VariantToDouble(v)); },
                           static_cast<double>(StartShadowScale), 1.0, TravelTimeSeconds);
    }
    AfterFire();
}

bool TurretDeployment::Fly(double delta) {
    if (!Traveling) return false;
    // Capped at the travel time, so a long tick cannot carry the turret past its landing point.
    TimeTravelled = std::min(TimeTravelled + delta, TravelTime);
    // A travel time of zero counts as a finished flight and lands on the first tick.
    const float share = TravelTime > 0.0 ? static_cast<float>(TimeTravelled / TravelTime) : 1.0f;
    SetGlobalPosition(StartPosition + (EndPosition - StartPosition) * share);
    if (Bottom) Bottom->Rotate(static_cast<float>(RotationSpeedWhileTraveling * delta));
    if (Shadow) {
        // The tween only changes the two numbers; this is where they reach the sprite.
        Shadow->SetPosition({0.0f, static_cast<float>(ShadowHeight)});
        Shadow->SetScale({ShadowScale, ShadowScale});
        if (Bottom) Shadow->SetRotation(Bottom->GetRotation());
    }
    if (TimeTravelled < TravelTime) return true;
    Traveling = false;
    SetGlobalPosition(EndPosition);
    if (Shadow) {
        Shadow->QueueFree();
        // Cleared along with the free, so later null checks do not reach a freed sprite.
        Shadow = nullptr;
    }
    GameScene::PlayGameSfx(LandSound, EndPosition, true);
    // Set before Arm, so the kind's own code already sees IsArmed as true.
    _Armed = true;
    Arm();
    return false;
}

double TurretDeployment::CurseRadius() const {
    if (!TurretOffenseShape) return 0.0;
    return TurretOffenseShape->GetShape().GetRadius();
}

void TurretDeployment::ArmTurretOffense(double radius) {
    _CursesOn = true;
    // Taken once, on arming: a turret with 20 s of life and 1 s of flight lays curses of about 19
    // s, on late arrivals too. Those outlasting the turret are ended by LiftCurses.
    CurseTimeToExpireSecs = RemainingTimeToLiveSeconds;
    if (!TurretOffenseArea || !TurretOffenseShape) return;
    // The circle gets its radius before monitoring starts, so no creature is picked up with the
    // old shape.
    TurretOffenseShape->SetShape(Engine::Shape2D::Circle(static_cast<float>(radius)));
    TurretOffenseShape->SetDisabled(false);
    TurretOffenseArea->SetProcessMode(Engine::ProcessMode::Pausable);
    TurretOffenseArea->SetMonitoring(true);
}

void TurretDeployment::_OnTurretOffenseBodyEntered(Engine::CollisionObject2D* body) {
    if (!_CursesOn) return;
    auto* creature = CreatureBody(body);
    if (!creature || !creature->IsAlive()) return;
    // Ids are never reused, so only an entry of the same id can be this creature: the others
    // are not resolved.
    const bool listed = std::any_of(CursedCreatures.begin(), CursedCreatures.end(), [creature](const CreatureRef& ref) {
        return ref.Id() == creature->Id && ref.Get() == creature;
    });
    if (listed) return;
    // Listed before the curse is applied, so a repeated entry event cannot lay a second one.
    CursedCreatures.emplace_back(creature);
    // The source marks the curse as this turret's, which lets the removal calls name it without
    // touching another turret's.
    creature->ApplyDebuff(Debuff::Cursed,
                          {{"Name", std::string(c_TurretOffenseDebuffName)},
                           {"TimeToExpireSecs", CurseTimeToExpireSecs},
                           {"DamageIncreasePercent", CurseDamageIncreasePercent},
                           {"Texture", std::string()}},
                          Debuff::SourceRef(this));
}

void TurretDeployment::_OnTurretOffenseBodyExited(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    // Unlike on entry, being alive is not asked for: a creature that died inside must still come
    // off the list.
    if (!creature) return;
    const auto it = std::find_if(CursedCreatures.begin(), CursedCreatures.end(), [creature](const CreatureRef& ref) {
        return ref.Id() == creature->Id && ref.Get() == creature;
    });
    if (it == CursedCreatures.end()) return;
    CursedCreatures.erase(it);
    creature->RemoveDebuffsFromSource(Debuff::SourceRef(this));
}

void TurretDeployment::LiftCurses() {
    std::vector<CreatureRef> cursed;
    // The list is emptied before any curse is lifted, so events raised meanwhile cannot disturb
    // the loop, and a second call finds nothing to do. This is why Remove, ExitTree and the
    // destructor can each call it.
    cursed.swap(CursedCreatures);
    for (const CreatureRef& ref : cursed)
        if (Creature* creature = ref.Get()) creature->RemoveDebuffsFromSource(Debuff::SourceRef(this));
}

void TurretDeployment::Remove() {
    LiftCurses();
    // Keeps creatures that enter between the removal and the actual freeing from being cursed.
    _CursesOn = false;
    ProjectileBase::Remove();
}

void TurretDeployment::ExitTree() {
    // Covers a turret taken out of the tree without Remove.
    LiftCurses();
    _CursesOn = false;
    ProjectileBase::ExitTree();
}

void TurretDeployment::TurnTopToward(Engine::Vector2 point) {
    if (Top) Top->LookAt(point);
}

void TurretDeployment::UpdateLifeBar() {
    LifeBarValue = std::max(RemainingTimeToLiveSeconds, 0.0);
    // Draw reads LifeBarValue, so the new value shows only after a redraw is requested.
    QueueRedraw();
}

void TurretDeployment::Draw(Engine::Painter& painter) {
    // No bar before deployment, which also keeps the division below from a zero maximum.
    if (LifeBarMax <= 0.0) return;
    // With 5 s left of 20 the bar is a quarter full.
    const float ratio = static_cast<float>(std::clamp(LifeBarValue / LifeBarMax, 0.0, 1.0));
    painter.DrawProgressBar(Engine::Rect2(-HalfSizeSide, HalfSizeSide + 2.0f, SizeSide, 4.0f), ratio,
                            Engine::Color(0.1f, 0.1f, 0.1f, 0.7f), Engine::Color(0.35f, 0.85f, 0.4f, 0.9f));
}
