#include "GameObjects/Projectiles/Types/TurretProjectile.h"

TurretProjectile::TurretProjectile() : TurretDeployment("TurretProjectile") {}
TurretProjectile::~TurretProjectile() = default;
void TurretProjectile::Deploy(const Placer&, Creature*) {}
void TurretProjectile::Remove() { TurretDeployment::Remove(); }
void TurretProjectile::PhysicsProcess(double) {}
void TurretProjectile::SetValues(const Placer&) {}
void TurretProjectile::Arm() {}
void TurretProjectile::Shoot(Creature*) {}
void TurretProjectile::StepSalvo(double) {}
void TurretProjectile::FireMissile() {}
void TurretProjectile::PlayFlash(int) {}
void TurretProjectile::_OnMissileHit(Creature*) {}
