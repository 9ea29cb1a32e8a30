#include "GameObjects/InfinitePowerSource.h"

#include <algorithm>

#include "Global/Global.h"

InfinitePowerSource::InfinitePowerSource() : Engine::Node2D("InfinitePowerSource") { SetZIndex(Global::Z_InfPowerSource); }

void InfinitePowerSource::InflictDamage(double damage, Creature* source) {
    if (_Dead || !(damage > 0.0)) return;
    if (source && std::find(_NearbyCreatures.begin(), _NearbyCreatures.end(), source) == _NearbyCreatures.end())
        _NearbyCreatures.push_back(source);
    Health = std::max(0.0, Health - damage);
    if (Health > 0.0) {
        Attacked.Emit(source);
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

void InfinitePowerSource::UnregisterOnDeathHandler(int id) {
    std::erase_if(_DeathHandlers, [id](const Handler& h) { return h.id == id; });
}
