#include "GameObjects/Items/PowerUpSpawner.h"

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUps.h"
#include "Global/Rand.h"

PowerUpSpawner::PowerUpSpawner() : Engine::Node("power_up_spawner") { SetProcess(true); }

void PowerUpSpawner::Process(double delta) {
    if (_CooldownLeft > 0.0) _CooldownLeft -= delta;
}

std::unique_ptr<PowerUp> PowerUpSpawner::TrySpawnPowerUp(const Creature& creature) {
    if (!(Chance > 0.0) || IsOnCooldown()) return nullptr;
    double factor = WeakNormalChanceMultiplier;
    switch (creature.Type) {
        case CreatureType::Weak:
            factor = creature.SpawnType == CreatureSpawnType::Alt ? WeakAltChanceMultiplier : WeakNormalChanceMultiplier;
            break;
        case CreatureType::Strong: factor = StrongChanceMultiplier; break;
        case CreatureType::Boss: factor = BossChanceMultiplier; break;
        default: break;
    }
    if (Rand::FloatRange(0.0, 1.0) >= Chance * factor) return nullptr;
    _CooldownLeft = CooldownSeconds;
    return PowerUps::CreateRandomPowerUp(creature.MapPosition());
}
