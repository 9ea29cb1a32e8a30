#include "GameObjects/InfinitePowerSource.h"

#include <algorithm>

#include "GameObjects/Creatures/Creature.h"
#include "Global/Cheats.h"
#include "Global/Global.h"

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
