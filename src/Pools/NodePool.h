// A pool of instances of one layout, for the most frequent objects of a match (machine-gun
// bullets, shotgun pellets, the creatures' animated sprites): a free list and a lease list.
// Acquire hands out the object returned last (or makes one), Relinquish takes it back; at most
// 1000 objects are out at once. The pool is a plain object outside the world, shared by
// reference (std::shared_ptr), and owns everything it made.
//
// Ownership: every object the pool makes is marked pooled (Node::SetPooled), so freeing its
// parent or its own QueueFree only takes it out of the world; it dies only by the pool (Clear,
// a new layout, or the pool's end, which first takes out of the world any object still in one).
// An object handed out that still hangs under a parent (a world that was left but not yet freed)
// is taken from that parent first.
//
// What holding a pooled object means: an object may come back under the same address in another
// life, so nothing kept beyond the call that received it is a plain pointer. Creatures are kept
// as CreatureRef (void once the creature is back in its pool or leased anew); any other object
// kept across frames is an Engine::WeakRef, and "the same object" compares instance ids. Going
// back to its pool an object drops every connection to its own signals and stops its timers
// and tweens; its next lease resets it, and receivers that connect per lease test IsConnected
// first.
//
// Bookkeeping is O(1) and allocates nothing once the pool has grown: an object that derives
// from NodePoolMember knows its record in the pool; any other object is found by its instance
// id in an open-addressing index. The lease list is unordered (a return swaps the last lease
// into the gap); the free list is last in, first out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/Node.h"
#include "Engine/Core/Object.h"
#include "Engine/Resources/Layout.h"
#include "Util/IdIndexMap.h"

class NodePool;

// What an object of a node pool knows of it: the pool that made it and where the pool keeps its
// record. The pool calls SetPool once on every object it makes that derives from this.
class NodePoolMember {
public:
    virtual ~NodePoolMember() = default;
    // The pool that made the object (it hands itself back with Relinquish(this)).
    virtual void SetPool(NodePool* pool) { (void)pool; }
    NodePool* GetNodePool() const { return _NodePool.Get(); }

private:
    friend class NodePool;
    Engine::WeakRef<NodePool> _NodePool;
    const NodePool* _NodePoolRaw = nullptr; // identity only, never followed
    std::uint32_t _NodePoolRecord = 0;
};

class NodePool : public Engine::Object {
public:
    static constexpr std::size_t InitialPoolSize = 10;
    static constexpr std::size_t MaxPoolSize = 1000;

    // Without a layout: Acquire hands out only what the free list holds until one is set.
    explicit NodePool(std::size_t capacity = InitialPoolSize);
    // A layout path is set at the end of the frame through SetSceneResourcePath.
    NodePool(std::size_t capacity, std::string layoutPath);
    // A layout is set at once; any other resource is refused with a logged error.
    NodePool(std::size_t capacity, Engine::ResourcePtr resource);
    ~NodePool() override;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // The object returned last, or a new instance of the layout; none past the cap (logged) or
    // while the pool has neither a free object nor a layout.
    Engine::Node* Acquire();
    template <class T>
    T* AcquireAs() {
        return dynamic_cast<T*>(Acquire());
    }

    // Takes a leased object back onto the free list. False (logged, nothing changed) for none or
    // for an object that is not leased from this pool, a second return among them.
    template <class T>
    bool Relinquish(T* object) {
        if constexpr (std::is_base_of_v<NodePoolMember, T>)
            return RelinquishMember(object, object);
        else
            return RelinquishNode(object);
    }
    bool Relinquish(std::nullptr_t) { return RelinquishNode(nullptr); }

    // At most this many objects wait on the free list (0: no bound, the default). An object
    // returned to a full free list leaves the pool: it is no longer pooled and is freed at the
    // end of the frame, so the memory of a burst goes back once the burst is over.
    void SetIdleLimit(std::size_t limit);
    std::size_t GetIdleLimit() const { return _IdleLimit; }

    // Drops the free entries that were freed behind the pool's back (a warning each).
    void Verify();
    // Every leased object back onto the free list (those freed elsewhere are dropped).
    void ForceRelinquishAll();
    // ForceRelinquishAll, then frees every object and empties the free list.
    void Clear();
    // Clear, take the layout, and make that many objects onto the free list at once.
    void SetSceneResource(std::shared_ptr<Engine::Layout> layout, std::size_t capacity = 0);
    // Frees the free objects and forgets the layout, then loads the path through the resource
    // cache; the layout loaded is taken as by SetSceneResource without filling (a failure is
    // logged and leaves the pool without a layout).
    void SetSceneResourcePath(const std::string& path);

    // A pooled object about to be freed by its pool is taken out of its parent first. While the
    // parent is itself being freed (its children already handed out) that is no longer possible:
    // the object is unmarked and the parent frees it; then the pool must let go of it (false).
    static bool TakeOutForFreeing(Engine::Node* node);

    const std::shared_ptr<Engine::Layout>& GetSceneResource() const { return _SceneResource; }
    const std::string& GetSceneResourcePath() const { return _SceneResourcePath; }
    std::size_t GetInitialCapacity() const { return _InitialCapacity; }
    // Free objects.
    std::size_t Size() const { return _Free.size(); }
    // Leased objects.
    std::size_t Leased() const { return _Leased.size(); }
    bool IsLeased(const Engine::Node* node) const;
    bool IsFree(const Engine::Node* node) const;
    // The leased object at a place of the lease list (unordered), or none past its end or for an
    // object freed elsewhere.
    Engine::Node* LeasedAt(std::size_t index) const;
    // Bytes the pool's bookkeeping holds (records, lists, index), not counting the objects.
    std::size_t ReservedBytes() const;

private:
    struct Record {
        std::unique_ptr<Engine::Node> owned;
        std::weak_ptr<Engine::ObjectLife> life;
        std::uint64_t id = 0;
        NodePoolMember* member = nullptr;
        // Where it stands in the lease list while leased.
        std::uint32_t listIndex = 0;
        enum class Where : std::uint8_t { Nowhere, Free, Leased } where = Where::Nowhere;
    };

    static bool Alive(const Record& r);
    bool RelinquishNode(Engine::Node* node);
    bool RelinquishMember(Engine::Node* node, NodePoolMember* member);
    bool RelinquishRecord(std::uint32_t record);
    // The record of an object of this pool, or -1.
    std::int64_t FindRecord(const Engine::Node* node) const;
    // A new object of the layout with its record (not on either list), or -1.
    std::int64_t MakeObject();
    // Frees the record's object (taking it out of its parent first) and frees the record.
    void Destroy(std::uint32_t record);
    // Lets go of a live object for good: it is no longer pooled nor known to this pool, and is
    // queued for freeing (its record is freed).
    void LetGo(std::uint32_t record);
    void FreeAllFreeObjects();
    void TakeLayout(std::shared_ptr<Engine::Layout> layout);
    // Once at least half the records are spare (a burst let go), the live records move down into
    // the gaps, each object told its new place, and the room above them is given back.
    void CompactRecordsIfSparse();

    std::vector<Record> _Records;
    std::vector<std::uint32_t> _SpareRecords;
    std::vector<std::uint32_t> _Free;
    std::vector<std::uint32_t> _Leased;
    IdIndexMap _ByInstance;
    std::shared_ptr<Engine::Layout> _SceneResource;
    std::string _SceneResourcePath;
    std::size_t _InitialCapacity = InitialPoolSize;
    std::size_t _IdleLimit = 0;
};
