// The match's pool of gems (a child of the game scene): every gem on the field is leased from it
// and comes back when it is collected or the match goes, so a long run makes each gem object
// once. A node pool of the gem layout underneath: last returned, first out, O(1) returns, no
// allocation once grown. At most 500 gems are out at once; past that a lease gives none, without
// a word (the caller pays the value as gold instead). Every lease readies the gem (OnAcquire).
//
// Ownership as for every pool: gems are pooled, so freeing the match only takes them out of it;
// they die by Clear, which the pool runs when it leaves the world, or the pool's end.
#pragma once

#include <cstddef>
#include <memory>

#include "Engine/Core/Node.h"
#include "Engine/Resources/Layout.h"
#include "Pools/NodePool.h"

class Gem;

class GemPool : public Engine::Node {
public:
    static constexpr std::size_t MaxPoolSize = 500;
    static constexpr const char* GemScenePath = "GameObjects/Items/Gem";

    GemPool();
    ~GemPool() override;

    // A gem out of the world, readied for a new lease; none when 500 are out (silently) or when
    // no gem can be made (logged).
    Gem* Acquire();
    // Takes a leased gem back: out of the world now, every connection to its signals dropped.
    // False (logged, nothing changed) for none or a gem not leased from here.
    bool Relinquish(Gem* gem);
    // Every leased gem back.
    void ForceRelinquishAll();
    // ForceRelinquishAll, then frees every gem of the pool.
    void Clear();
    // Makes gems onto the free list up front (never more than the cap).
    void Prewarm(std::size_t count);

    // The names the match has called them by.
    void Release(Gem* gem) { (void)Relinquish(gem); }
    void RelinquishAll() { ForceRelinquishAll(); }

    // Free and leased gems.
    std::size_t Size() const { return _Nodes.Size(); }
    std::size_t Leased() const { return _Nodes.Leased(); }
    std::size_t IdleCount() const { return Size(); }
    std::size_t LeasedCount() const { return Leased(); }
    bool IsLeased(const Gem* gem) const;

    // The gem layout, once loaded.
    std::shared_ptr<Engine::Layout> GemScene;

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    bool LoadGemScene();
    void TakeLayout(std::shared_ptr<Engine::Layout> layout);

    NodePool _Nodes{0};
};
