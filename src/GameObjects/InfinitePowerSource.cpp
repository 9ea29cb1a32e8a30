#include "GameObjects/InfinitePowerSource.h"

#include <algorithm>
#include <cmath>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Cheats.h"
#include "Global/Global.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("InfinitePowerSource");
    return log;
}
} // namespace

InfinitePowerSource::InfinitePowerSource() : Engine::Node2D("InfinitePowerSource") {
    SetZIndex(Global::Z_InfPowerSource);
    SetProcess(true);
}

void InfinitePowerSource::Process(double delta) {
    (void)delta;
    std::erase_if(_NearbyCreatures, [](const CreatureRef& ref) { return !ref.IsAlive(); });
}

void InfinitePowerSource::InflictDamage(double damage, Creature* source) {
    if (_Dead || !(damage > 0.0)) return;
    if (source) {
        const CreatureRef ref(source);
        if (std::find(_NearbyCreatures.begin(), _NearbyCreatures.end(), ref) == _NearbyCreatures.end())
            _NearbyCreatures.push_back(ref);
    }
    Health = std::max(0.0, Health - damage);
    if (Health > 0.0) {
        Attacked.Emit(source);
        return;
    }
    if (Cheats::Immunity) {
        Health = MaxHealth;
        DeathPrevented.Emit();
        return;
    }
    // The handlers run in priority order; a copy, since a handler may unregister itself.
    std::vector<Handler> handlers = _DeathHandlers;
    std::stable_sort(handlers.begin(), handlers.end(), [](const Handler& a, const Handler& b) { return a.priority > b.priority; });
    for (const Handler& h : handlers) {
        if (h.call && h.call()) {
            if (Health <= 0.0) Health = MaxHealth;
            DeathPrevented.Emit();
            return;
        }
    }
    _Dead = true;
    Killed.Emit();
}

int InfinitePowerSource::RegisterOnDeathHandler(DeathHandler handler, int priority) {
    const int id = _NextHandlerId++;
    _DeathHandlers.push_back({id, priority, std::move(handler)});
    return id;
}

void InfinitePowerSource::UnregisterOnDeathHandler(int token) {
    std::erase_if(_DeathHandlers, [token](const Handler& h) { return h.id == token; });
}

void InfinitePowerSource::SaveState(Engine::BinaryWriter& file) const {
    file.WriteFloat(static_cast<float>(MaxHealth));
    file.WriteFloat(static_cast<float>(Health));
    file.WriteBool(IsImmune);
    file.WriteI64(Armor);
    file.WriteFloat(static_cast<float>(Shield));
    file.WriteFloat(static_cast<float>(ImmunityTimeLeft));
    file.WriteFloat(static_cast<float>(LivingWallsTimeLeft));
    file.WriteU16(static_cast<std::uint16_t>(std::clamp<std::int64_t>(ExtraLives, 0, 65535)));
}

Engine::ErrorCode InfinitePowerSource::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    const float maxHealth = file.ReadFloat(), health = file.ReadFloat();
    const bool immune = file.ReadU8() != 0;
    const std::int64_t armor = file.ReadI64();
    const float shield = file.ReadFloat(), immunityLeft = file.ReadFloat(), wallsLeft = file.ReadFloat();
    const bool hasLives = version >= ExtraLivesVersion;
    const std::uint16_t lives = hasLives ? file.ReadU16() : 0;
    if (file.HasFailed()) {
        Logger().Error("LoadState: the objective's block is cut short");
        return Engine::ErrorCode::InvalidData;
    }
    if (std::isnan(maxHealth) || std::isnan(health)) {
        Logger().Error("LoadState: the objective's health is no number");
        return Engine::ErrorCode::InvalidData;
    }
    MaxHealth = maxHealth;
    Health = health;
    IsImmune = immune;
    Armor = armor;
    Shield = shield;
    ImmunityTimeLeft = immunityLeft;
    LivingWallsTimeLeft = wallsLeft;
    if (hasLives) ExtraLives = lives;
    return Engine::ErrorCode::Ok;
}
