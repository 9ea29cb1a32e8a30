#include "GameObjects/Projectiles/Types/FlameturretProjectile.h"

FlameturretProjectile::FlameturretProjectile() : TurretDeployment("FlameturretProjectile") {}
FlameturretProjectile::~FlameturretProjectile() = default;
void FlameturretProjectile::Deploy(const Placer&, Creature*) {}
void FlameturretProjectile::SetIsFiring(bool firing) { _IsFiring = firing; }
void FlameturretProjectile::_OnFlamethrowerAreaBodyEntered(Engine::CollisionObject2D*) {}
void FlameturretProjectile::_OnFlamethrowerAreaBodyExited(Engine::CollisionObject2D*) {}
void FlameturretProjectile::_OnPauseToggled() {}
void FlameturretProjectile::EnterTree() { TurretDeployment::EnterTree(); }
void FlameturretProjectile::ExitTree() { TurretDeployment::ExitTree(); }
void FlameturretProjectile::PhysicsProcess(double) {}
void FlameturretProjectile::SetValues(const Placer&) {}
void FlameturretProjectile::Arm() {}
