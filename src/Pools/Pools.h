// The shared pools: the projectile pools, which live from their first use to the end of the
// process (across matches), and the running match's label pool. The projectile pools are keyed
// by the shot layout paths that the carriages use as their shot layouts; other shots are not
// pooled. Both start empty, get their layout by path at the end of the first frame, and grow on
// demand.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Pools/NodePool.h"

class FlickeringLabelNodePool;

class Pools {
public:
    static constexpr const char* MachineGunProjectile = "GameObjects/Projectiles/Types/MachineGunProjectile";
    static constexpr const char* ShotgunProjectile = "GameObjects/Projectiles/Types/ShotgunProjectile";

    // Shot layout path to its pool (made on first use).
    static const std::map<std::string, std::shared_ptr<NodePool>>& ProjectilePools();
    // The pool of a shot layout, or none for a shot that is not pooled.
    static NodePool* ProjectilePool(const std::string& layoutPath);

    // The running match's label pool, or none; the match sets it during its set-up.
    static FlickeringLabelNodePool* FlickeringLabelPool();
    static void SetFlickeringLabelPool(FlickeringLabelNodePool* pool);

    // The match leaves the world: every shot still out goes back to its free list, and at the end
    // of the frame each pool drops free entries that were freed meanwhile. Shots in the discarded
    // world are pooled, so freeing it takes them out of it and they serve the next match.
    static void ForceRelinquishAll();

private:
    static std::map<std::string, std::shared_ptr<NodePool>>& Registry();
    static Engine::WeakRef<FlickeringLabelNodePool>& LabelPool();
};
