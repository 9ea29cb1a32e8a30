/*
 * Makes the two projectile pools on first use and keeps them in one static map, so the lookups and
 * the match change all work on the same pools. The label pool is not owned here: a static weak
 * handle points at the one last set and reads as none once that is gone.
 */
#include "Pools/Pools.h"

#include "Engine/Core/Deferred.h"
#include "Pools/FlickeringLabelNodePool.h"

std::map<std::string, std::shared_ptr<NodePool>>& Pools::Registry() {
    static std::map<std::string, std::shared_ptr<NodePool>> pools = [] {
        std::map<std::string, std::shared_ptr<NodePool>> made;
        made.emplace(MachineGunProjectile, std::make_shared<NodePool>(20, std::string(MachineGunProjectile)));
        made.emplace(ShotgunProjectile, std::make_shared<NodePool>(10, std::string(ShotgunProjectile)));
        return made;
    }();
    return pools;
}

const std::map<std::string, std::shared_ptr<NodePool>>& Pools::ProjectilePools() { return Registry(); }

NodePool* Pools::ProjectilePool(const std::string& layoutPath) {
    const auto& pools = Registry();
    const auto it = pools.find(layoutPath);
    return it == pools.end() ? nullptr : it->second.get();
}

Engine::WeakRef<FlickeringLabelNodePool>& Pools::LabelPool() {
    static Engine::WeakRef<FlickeringLabelNodePool> pool;
    return pool;
}

FlickeringLabelNodePool* Pools::FlickeringLabelPool() { return LabelPool().Get(); }

void Pools::SetFlickeringLabelPool(FlickeringLabelNodePool* pool) { LabelPool() = Engine::WeakRef<FlickeringLabelNodePool>(pool); }

void Pools::ForceRelinquishAll() {
    for (const auto& [path, pool] : Registry()) {
        pool->ForceRelinquishAll();
        // The check waits for the end of the frame and holds the pool weakly, so a call still
        // queued does not keep a pool alive.
        Engine::CallDeferred([weak = std::weak_ptr<NodePool>(pool)] {
            if (auto alive = weak.lock()) alive->Verify();
        });
    }
}
