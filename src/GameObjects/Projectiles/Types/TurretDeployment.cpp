#include "GameObjects/Projectiles/Types/TurretDeployment.h"

#include <algorithm>

TurretDeployment::TurretDeployment(std::string name) : ProjectileBase(std::move(name)) {}
TurretDeployment::~TurretDeployment() = default;

double TurretDeployment::LifeFor(double multiplier) { return std::min(BaseDuration + DurationPerStarLevel * multiplier, MaxDuration); }

Engine::Vector2 TurretDeployment::GetEndPosition(Engine::Vector2, Engine::Vector2 target, Engine::Vector2, double) {
    return target - HalfSize();
}

double TurretDeployment::CurseRadius() const { return 0.0; }
void TurretDeployment::_OnTurretOffenseBodyEntered(Engine::CollisionObject2D*) {}
void TurretDeployment::_OnTurretOffenseBodyExited(Engine::CollisionObject2D*) {}
void TurretDeployment::LiftCurses() {}
void TurretDeployment::Remove() { ProjectileBase::Remove(); }
void TurretDeployment::DeployFrom(const Placer&, Creature*) {}
bool TurretDeployment::Fly(double) { return false; }
void TurretDeployment::ArmTurretOffense(double) {}
void TurretDeployment::TurnTopToward(Engine::Vector2) {}
void TurretDeployment::UpdateLifeBar() {}
void TurretDeployment::ExitTree() { ProjectileBase::ExitTree(); }
void TurretDeployment::Draw(Engine::Painter&) {}
