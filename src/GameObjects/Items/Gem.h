// A gem on the field: dropped by a kill (or placed by a miner, a relic or the developer tools),
// it flies straight at the head of the player's train at 600 units a second of game time and,
// on reaching it, reports its value once (`Collected`) and goes back to its pool. A gem with no
// train to fly to waits where it lies. Leased from the match's GemPool; `OnAcquire` readies it
// for a new lease.
#pragma once

#include "Engine/Canvas/Node2D.h"
#include "Global/Global.h"
#include "Engine/Core/Signal.h"
#include "Util/LargeNumber.h"

class GemPool;

class Gem : public Engine::Node2D {
public:
    static constexpr double FlySpeed = 600.0;
    // Closer than this to the train's head counts as reached.
    static constexpr double CollectReach = 8.0;

    Gem();

    // The gold the gem pays when it reaches the train (set once it is on the field).
    LargeNumber Value;

    // Back to a fresh gem for a new lease: no value, not collected.
    void OnAcquire();
    // Reports the value and goes back to the pool; once per lease (a second call does nothing).
    void Collect();
    bool IsCollected() const { return _Collected; }
    GemPool* GetPool() const { return _Pool; }

    // Emitted once per lease with the gem's value when it reaches the train.
    Engine::Signal<const LargeNumber&> Collected;

protected:
    void Process(double delta) override;

private:
    friend class GemPool;
    GemPool* _Pool = nullptr;
    std::size_t _PoolIndex = 0;
    bool _Collected = false;
};
