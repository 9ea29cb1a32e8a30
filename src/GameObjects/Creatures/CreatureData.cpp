/*
 * Turns one table row into a finished creature kind: the name key and paths are derived from the
 * key, values set in the row replace them, and the gem value factor is settled last.
 */
#include "GameObjects/Creatures/CreatureData.h"

#include <cctype>

#include "Engine/UI/TextUtf.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("CreatureData");
    return log;
}

// An unset optional leaves the field as it is; a set one replaces it even when it holds an empty
// string or 0.
template <class T>
void Take(T& field, const std::optional<T>& value) {
    if (value) field = *value;
}
} // namespace

CreatureData CreatureData::FromRow(const Row& row) {
    CreatureData d;
    d.Key = row.Key;
    if (d.Key.empty()) {
        Logger().Error("A creature row without a key");
    } else {
        d.DisplayName = "CREATURE_NAME_" + Engine::TextUtf::ToUpper(d.Key);
        std::string lower = d.Key;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        d.ResourcePath = "Resources/Sprites/Creatures/" + lower;
        // The sound path keeps the key's own case, unlike the sprite path above.
        d.SoundEffectPath = "Resources/SoundEffects/Creatures/" + d.Key + ".wav";
    }
    Take(d.DisplayName, row.DisplayName);
    Take(d.ResourcePath, row.ResourcePath);
    Take(d.SoundEffectPath, row.SoundEffectPath);
    Take(d.MaxHealth, row.MaxHealth);
    Take(d.MoveSpeed, row.MoveSpeed);
    Take(d.AttackSpeed, row.AttackSpeed);
    Take(d.AttackFrame, row.AttackFrame);
    Take(d.Damage, row.Damage);
    Take(d.CriticalStrikeChance, row.CriticalStrikeChance);
    Take(d.CollisionScale, row.CollisionScale);
    Take(d.Level, row.Level);
    Take(d.Type, row.Type);
    Take(d.SpawnType, row.SpawnType);
    Take(d.BossType, row.BossType);
    Take(d.DropsGem, row.DropsGem);
    Take(d.Armor, row.Armor);
    Take(d.Shield, row.Shield);
    Take(d.SpawnsRelicChest, row.SpawnsRelicChest);
    // Must follow the copies of Type and SpawnType, since the default factor is looked up from
    // them.
    d.GemValueScale = row.GemValueScale ? *row.GemValueScale : Creature::GetGemValueScaling(d.Type, d.SpawnType);
    return d;
}
