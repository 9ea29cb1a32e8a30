#include "GameObjects/Creatures/CreatureData.h"

void CreatureData::ApplyTo(Creature& creature) const {
    creature.Key = Key;
    creature.DisplayName = DisplayName;
    creature.Type = Type;
    creature.SpawnType = SpawnType;
    creature.BossType = BossType;
    creature.MaxHealth = MaxHealth;
    creature.Health = MaxHealth;
    creature.MoveSpeed = MoveSpeed;
    creature.AttackSpeed = AttackSpeed;
    creature.Damage = Damage;
    creature.GemValueScale = GemValueScale;
    creature.DropsGem = DropsGem;
    creature.SetArmor(Armor);
    creature.SpawnsRelicChest = SpawnsRelicChest;
}
