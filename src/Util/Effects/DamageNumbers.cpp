#include "Util/Effects/DamageNumbers.h"

#include <cmath>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"

DamageNumbers::DamageNumbers() : Engine::Node2D("damage_numbers") {
    SetZIndex(Global::Z_DamageNumbers);
    _Shown.reserve(MaxRemembered);
}

int DamageNumbers::GetIntensity(double damage, double max_health) {
    if (!(damage > 0.0)) return 0;
    if (!(max_health > 0.0)) return MaxIntensity;
    const double steps = std::floor(damage / max_health * 4.0);
    return steps >= MaxIntensity ? MaxIntensity : static_cast<int>(steps);
}

void DamageNumbers::Record(Kind kind, Engine::Vector2 position, double amount) {
    ++_Counts[static_cast<int>(kind)];
    if (_Shown.size() >= MaxRemembered) _Shown.erase(_Shown.begin());
    _Shown.push_back({kind, position, amount});
}

void DamageNumbers::EnemyDamageTaken(const Creature& creature, DamageSource, double damage, bool, bool, Engine::Color) {
    Record(Kind::EnemyDamageTaken, creature.MapPosition(), damage);
}
void DamageNumbers::AllyDamageTaken(Engine::Vector2 position, double damage, bool, bool, Engine::Color) {
    Record(Kind::AllyDamageTaken, position, damage);
}
void DamageNumbers::Immune(Engine::Vector2 position) { Record(Kind::Immune, position, 0.0); }
void DamageNumbers::LevelUp(const TrainCarriage& carriage) { Record(Kind::LevelUp, carriage.GetGlobalPosition(), 0.0); }
void DamageNumbers::AddGold(const LargeNumber& amount, Engine::Vector2 position) {
    Record(Kind::AddGold, position, amount.to_double());
}
void DamageNumbers::PowerUpCollected(const std::string&) { Record(Kind::PowerUpCollected, {}, 0.0); }
void DamageNumbers::DeathPrevented() { Record(Kind::DeathPrevented, {}, 0.0); }
void DamageNumbers::RelicsMerged(const std::string&, const std::string&, const std::string&) {
    Record(Kind::RelicsMerged, {}, 0.0);
}
void DamageNumbers::GemValueUp(const LargeNumber& amount) { Record(Kind::GemValueUp, {}, amount.to_double()); }
