/*
 * Lends nodes made from one layout and takes them back, keeping a record for each object in
 * _Records. The free, leased and spare lists hold record indices, not pointers, and a record's
 * `where` must agree with the list it stands on. The pool owns its nodes, yet one may be freed
 * elsewhere, so its life is checked first and a dead node's pointer is released, not deleted
 * again. Only CompactRecordsIfSparse renumbers records, so it runs after the last use of an index
 * or a record reference.
 */
#include "Pools/NodePool.h"

#include <typeinfo>

#include "Engine/Core/Deferred.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("NodePool");
    return log;
}
} // namespace

bool NodePool::Alive(const Record& r) {
    // Main thread only: a life that has not expired belongs to an object that still stands.
    return !r.life.expired();
}

NodePool::NodePool(std::size_t capacity) : _InitialCapacity(capacity) {}

NodePool::NodePool(std::size_t capacity, std::string layoutPath) : _InitialCapacity(capacity) {
    // Set at the end of the frame, so a pool made at start-up does not load in the middle of it.
    Engine::CallDeferred([self = Engine::WeakRef<NodePool>(this), path = std::move(layoutPath)] {
        if (NodePool* pool = self.Get()) pool->SetSceneResourcePath(path);
    });
}

// A null resource is accepted quietly; the pool then has no layout, and Acquire gives null until
// one is set.
NodePool::NodePool(std::size_t capacity, Engine::ResourcePtr resource) : _InitialCapacity(capacity) {
    if (auto layout = std::dynamic_pointer_cast<Engine::Layout>(resource)) {
        TakeLayout(std::move(layout));
    } else if (resource) {
        Logger().Error("Unsupported constructor parameter type: {} ({})", resource->GetPath(), typeid(*resource).name());
    }
}

NodePool::~NodePool() { Clear(); }

Engine::Node* NodePool::Acquire() {
    // Only leased objects count towards the cap; free ones do not.
    if (_Leased.size() + 1 > MaxPoolSize) {
        Logger().Error("Cannot lease -- exceeding max pool size of {}", MaxPoolSize);
        return nullptr;
    }
    // The last free object that can serve: one freed behind the pool's back is dropped, one
    // queued for freeing (it will only be taken out of the world) waits for the next frame.
    std::int64_t index = -1;
    // Walking backwards makes erasing harmless: only entries already passed shift down. With free
    // records 4, 7, 9 and 9 queued for freeing, 7 is handed out and 4, 9 remain.
    for (std::size_t i = _Free.size(); i-- > 0;) {
        const std::uint32_t record = _Free[i];
        Record& r = _Records[record];
        const bool gone = !Alive(r);
        if (!gone && r.owned->IsQueuedForDeletion()) continue;
        if (i + 1 == _Free.size())
            _Free.pop_back();
        else
            _Free.erase(_Free.begin() + static_cast<std::ptrdiff_t>(i));
        if (gone) {
            (void)r.owned.release();
            Destroy(record);
            continue;
        }
        index = record;
        break;
    }
    if (index < 0) {
        // Without a layout this is silent, as a streamed one may still be on its way.
        if (!_SceneResource) return nullptr;
        const std::size_t total = _Free.size() + _Leased.size() + 1;
        index = MakeObject();
        if (index < 0) return nullptr;
        Logger().Trace("{} pool size expanded to {}", _SceneResourcePath, total);
    }
    // Fetched again because MakeObject may grow _Records, which would leave an earlier reference
    // dangling.
    Record& r = _Records[static_cast<std::size_t>(index)];
    Engine::Node* node = r.owned.get();
    // Still under the parent it was relinquished in (a world that was left): out of it first.
    if (Engine::Node* parent = node->GetParent()) (void)parent->RemoveChild(node);
    r.where = Record::Where::Leased;
    r.listIndex = static_cast<std::uint32_t>(_Leased.size());
    _Leased.push_back(static_cast<std::uint32_t>(index));
    return node;
}

std::int64_t NodePool::MakeObject() {
    std::unique_ptr<Engine::Node> made = _SceneResource ? _SceneResource->Instantiate() : nullptr;
    if (!made) {
        Logger().Error("{}: the layout made no object", _SceneResourcePath);
        return -1;
    }
    std::uint32_t index;
    // A spare record is reused before the vector grows, so _Records is never longer than the most
    // records in use at once since it was last compacted.
    if (!_SpareRecords.empty()) {
        index = _SpareRecords.back();
        _SpareRecords.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_Records.size());
        _Records.emplace_back();
    }
    Record& r = _Records[index];
    Engine::Node* node = made.get();
    node->SetPooled(true);
    r.owned = std::move(made);
    r.life = node->GetLife();
    // Kept in the record because a node that has died can no longer be asked for its id, which
    // Destroy needs to erase the index entry.
    r.id = node->GetInstanceId();
    r.member = dynamic_cast<NodePoolMember*>(node);
    r.where = Record::Where::Nowhere;
    if (r.member) {
        // The raw pointer and the record number are what a later return is checked against. Both
        // are filled in before SetPool tells the member about its pool.
        r.member->_NodePool = Engine::WeakRef<NodePool>(this);
        r.member->_NodePoolRaw = this;
        r.member->_NodePoolRecord = index;
        r.member->SetPool(this);
    } else {
        _ByInstance.Insert(static_cast<std::int64_t>(node->GetInstanceId()), index);
    }
    return index;
}

std::int64_t NodePool::FindRecord(const Engine::Node* node) const {
    if (!node) return -1;
    // Plain nodes are indexed by instance id; members carry their record.
    if (const std::uint64_t* found = _ByInstance.Find(static_cast<std::int64_t>(node->GetInstanceId())))
        return static_cast<std::int64_t>(*found);
    if (const auto* member = dynamic_cast<const NodePoolMember*>(node)) {
        const std::uint32_t i = member->_NodePoolRecord;
        // The number alone proves nothing, since a record can be reused; it counts only if that
        // record still names this very member.
        if (member->_NodePoolRaw == this && i < _Records.size() && _Records[i].member == member) return i;
    }
    return -1;
}

bool NodePool::RelinquishNode(Engine::Node* node) {
    if (!node) {
        Logger().Error("Relinquish(): received null node!");
        return false;
    }
    const std::int64_t record = FindRecord(node);
    if (record < 0) {
        Logger().Error("This node was never leased!");
        return false;
    }
    const bool taken = RelinquishRecord(static_cast<std::uint32_t>(record));
    // This may renumber the records, so `record` must not be used after it.
    CompactRecordsIfSparse();
    return taken;
}

// Does the work of RelinquishNode without a search, as the caller already has the member part.
// `member` is read unchecked and must not be null.
bool NodePool::RelinquishMember(Engine::Node* node, NodePoolMember* member) {
    if (!node) {
        Logger().Error("Relinquish(): received null node!");
        return false;
    }
    const std::uint32_t i = member->_NodePoolRecord;
    if (member->_NodePoolRaw != this || i >= _Records.size() || _Records[i].member != member) {
        Logger().Error("This node was never leased!");
        return false;
    }
    const bool taken = RelinquishRecord(i);
    CompactRecordsIfSparse();
    return taken;
}

bool NodePool::RelinquishRecord(std::uint32_t record) {
    Record& r = _Records[record];
    // A second return ends here, because the first one left the record free or wiped.
    if (r.where != Record::Where::Leased) {
        Logger().Error("This node was never leased!");
        return false;
    }
    // The last lease takes the vacated slot. Returning record 5 from 5, 2, 8 leaves 8, 2, and
    // record 8 gets listIndex 0.
    const std::uint32_t slot = r.listIndex;
    const std::uint32_t last = _Leased.back();
    _Leased[slot] = last;
    _Records[last].listIndex = slot;
    _Leased.pop_back();
    // An object that died while leased still counts as returned; only its record is recycled.
    if (!Alive(r)) {
        (void)r.owned.release();
        Destroy(record);
        return true;
    }
    // A limit of 0 means no limit. With a limit of 3 and 3 objects free, the returned one is let
    // go instead of stored.
    if (_IdleLimit > 0 && _Free.size() >= _IdleLimit) {
        LetGo(record);
        return true;
    }
    // The node keeps any parent it still has; Acquire takes it out before the next lease.
    r.where = Record::Where::Free;
    _Free.push_back(record);
    return true;
}

// Gives up a living object whose record is already off both lists. Pooling is switched off first
// so that QueueFree really frees it, and the member's link is cut so that a later return is
// refused.
void NodePool::LetGo(std::uint32_t record) {
    Record& r = _Records[record];
    Engine::Node* node = r.owned.release();
    node->SetPooled(false);
    if (r.member) {
        r.member->_NodePool = Engine::WeakRef<NodePool>();
        r.member->_NodePoolRaw = nullptr;
    } else if (r.id != 0) {
        (void)_ByInstance.Erase(static_cast<std::int64_t>(r.id));
    }
    r = Record{};
    _SpareRecords.push_back(record);
    // Deferred: the object may be returned from inside one of its own calls.
    node->QueueFree();
}

void NodePool::SetIdleLimit(std::size_t limit) {
    _IdleLimit = limit;
    if (_IdleLimit == 0) return;
    // The front holds the entries Acquire would reach last. A limit of 2 turns 1, 2, 3, 4 into 3,
    // 4.
    while (_Free.size() > _IdleLimit) {
        const std::uint32_t record = _Free.front();
        _Free.erase(_Free.begin());
        if (Alive(_Records[record])) {
            LetGo(record);
        } else {
            (void)_Records[record].owned.release();
            Destroy(record);
        }
    }
    CompactRecordsIfSparse();
}

// Checks the free list only; a leased object that died is dealt with when it is returned or by
// ForceRelinquishAll.
void NodePool::Verify() {
    for (std::size_t i = _Free.size(); i-- > 0;) {
        Record& r = _Records[_Free[i]];
        if (Alive(r)) continue;
        Logger().Warn("Verify: Invalid entry in NodePool '{}' - removed.", _SceneResourcePath);
        (void)r.owned.release();
        const std::uint32_t dead = _Free[i];
        _Free.erase(_Free.begin() + static_cast<std::ptrdiff_t>(i));
        Destroy(dead);
    }
    CompactRecordsIfSparse();
}

void NodePool::ForceRelinquishAll() {
    // Each pass takes one entry off the end of _Leased, in either branch, so the loop ends.
    // Removing the last entry leaves no other listIndex to mend.
    while (!_Leased.empty()) {
        const std::uint32_t record = _Leased.back();
        Record& r = _Records[record];
        if (!Alive(r)) {
            _Leased.pop_back();
            (void)r.owned.release();
            Destroy(record);
            continue;
        }
        (void)RelinquishRecord(record);
    }
    CompactRecordsIfSparse();
}

// Tells the caller whether freeing the node is still its job. A parent that reports no children
// while the node still points to it is being freed itself: the node is unmarked as pooled and left
// to it, and the caller must release its own pointer or the node would be deleted twice.
bool NodePool::TakeOutForFreeing(Engine::Node* node) {
    Engine::Node* parent = node->GetParent();
    if (!parent) return true;
    if (parent->GetChildCount() == 0) {
        node->SetPooled(false);
        return false;
    }
    (void)parent->RemoveChild(node);
    return true;
}

// The record must already be off the free and leased lists, and a dead object's pointer already
// released, since the reset below would delete it again.
void NodePool::Destroy(std::uint32_t record) {
    Record& r = _Records[record];
    if (r.owned && Alive(r)) {
        if (!TakeOutForFreeing(r.owned.get())) (void)r.owned.release(); // its parent frees it
    }
    if (!r.member && r.id != 0) (void)_ByInstance.Erase(static_cast<std::int64_t>(r.id));
    r.owned.reset();
    // Compaction recognises a spare record by this wiped state.
    r = Record{};
    _SpareRecords.push_back(record);
}

void NodePool::FreeAllFreeObjects() {
    const std::vector<std::uint32_t> free = std::move(_Free);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    _Free.clear();
    for (std::uint32_t record : free) {
        if (!Alive(_Records[record])) (void)_Records[record].owned.release();
        Destroy(record);
    }
}

void NodePool::Clear() {
    // Leased objects become free ones first, so the next step destroys them too. Under an idle
    // limit, those above it were queued by LetGo and die later than the rest. The layout stays, so
    // Acquire can make new objects.
    ForceRelinquishAll();
    FreeAllFreeObjects();
    CompactRecordsIfSparse();
}

void NodePool::CompactRecordsIfSparse() {
    // Runs only with at least 64 spare records that make up at least half of all: of 200 records,
    // 99 spare change nothing, 100 cut the table to 100.
    if (_SpareRecords.size() < 64 || _SpareRecords.size() * 2 < _Records.size()) return;
    // A spare record stands on neither list; every live one is free or leased.
    const auto spare = [](const Record& r) { return r.where == Record::Where::Nowhere && !r.owned; };
    const std::size_t kept = _Records.size() - _SpareRecords.size();
    // Records at or above `kept` move into the spare ones below it; moved[old - kept] is the new place.
    std::vector<std::uint32_t> moved(_Records.size() - kept, 0);
    std::size_t low = 0;
    // There are as many live records from `kept` up as spare ones below it, so the search for
    // `low` always finds a place. In miniature, six records with 1, 2 and 4 spare give kept = 3:
    // record 3 moves to 1 and 5 to 2.
    for (std::size_t high = kept; high < _Records.size(); ++high) {
        Record& from = _Records[high];
        if (spare(from)) continue;
        while (!spare(_Records[low])) ++low;
        const auto to = static_cast<std::uint32_t>(low);
        _Records[low] = std::move(from);
        from = Record{};
        Record& r = _Records[low];
        moved[high - kept] = to;
        if (r.member) {
            // An object freed behind the pool's back is not followed; its record goes when found.
            if (Alive(r)) r.member->_NodePoolRecord = to;
        } else if (std::uint64_t* index = _ByInstance.Find(static_cast<std::int64_t>(r.id))) {
            *index = to;
        }
        if (r.where == Record::Where::Leased) _Leased[r.listIndex] = to;
    }
    // listIndex is kept up to date for leased records only, so free entries are renumbered by
    // walking the whole list.
    for (std::uint32_t& record : _Free)
        if (record >= kept) record = moved[record - kept];
    _Records.resize(kept);
    _Records.shrink_to_fit();
    std::vector<std::uint32_t>().swap(_SpareRecords);
    // The slack avoids shrinking and regrowing over small changes: a list of 10 entries gives
    // memory back only above a capacity of 84.
    if (_Free.capacity() > 2 * _Free.size() + 64) _Free.shrink_to_fit();
    if (_Leased.capacity() > 2 * _Leased.size() + 64) _Leased.shrink_to_fit();
}

// Counts the bookkeeping alone, not the nodes, and takes two 64-bit words for each slot of the
// instance index.
std::size_t NodePool::ReservedBytes() const {
    return _Records.capacity() * sizeof(Record) +
           (_SpareRecords.capacity() + _Free.capacity() + _Leased.capacity()) * sizeof(std::uint32_t) +
           _ByInstance.Capacity() * 2 * sizeof(std::uint64_t);
}

void NodePool::TakeLayout(std::shared_ptr<Engine::Layout> layout) {
    FreeAllFreeObjects();
    _SceneResource = std::move(layout);
    // A layout without a path leaves the former one in place for the log messages.
    if (_SceneResource && !_SceneResource->GetPath().empty()) _SceneResourcePath = _SceneResource->GetPath();
}

void NodePool::SetSceneResource(std::shared_ptr<Engine::Layout> layout, std::size_t capacity) {
    // Takes back and frees leased objects as well, whereas TakeLayout alone touches only the free
    // ones.
    Clear();
    TakeLayout(std::move(layout));
    if (!_SceneResource) return;
    _Free.reserve(capacity);
    for (std::size_t i = 0; i < capacity; ++i) {
        const std::int64_t record = MakeObject();
        // A failed make ends the filling early; the pool keeps what it has.
        if (record < 0) break;
        _Records[static_cast<std::size_t>(record)].where = Record::Where::Free;
        _Free.push_back(static_cast<std::uint32_t>(record));
    }
}

void NodePool::SetSceneResourcePath(const std::string& path) {
    // The old layout goes at once, so until the new one arrives an Acquire with nothing free gives
    // null.
    TakeLayout(nullptr);
    _SceneResourcePath = path;
    if (path.empty()) return;
    const ErrorCode requested = Global::Resources().Stream(
        path, [self = Engine::WeakRef<NodePool>(this), path](const Engine::ResourcePtr& resource, ErrorCode err) {
            NodePool* pool = self.Get();
            // Drops a late answer for a path that has since been replaced.
            if (!pool || pool->_SceneResourcePath != path) return;
            auto layout = std::dynamic_pointer_cast<Engine::Layout>(resource);
            if (err != ErrorCode::Ok || !layout) {
                Logger().Error("Failed to load scene: {}",
                               Log::ErrorCodeToString(err != ErrorCode::Ok ? err : ErrorCode::InvalidData));
                return;
            }
            pool->TakeLayout(std::move(layout));
            // TakeLayout may have put the layout's own path here; the requested one is restored,
            // as it is what callbacks compare with.
            pool->_SceneResourcePath = path;
        });
    (void)requested; // a refused request reports through the callback
}

bool NodePool::IsLeased(const Engine::Node* node) const {
    const std::int64_t record = FindRecord(node);
    return record >= 0 && _Records[static_cast<std::size_t>(record)].where == Record::Where::Leased;
}

bool NodePool::IsFree(const Engine::Node* node) const {
    const std::int64_t record = FindRecord(node);
    return record >= 0 && _Records[static_cast<std::size_t>(record)].where == Record::Where::Free;
}

// Null means either an index past the end or a leased object that died but still holds its slot,
// so a caller must not take null for the end of the list.
Engine::Node* NodePool::LeasedAt(std::size_t index) const {
    if (index >= _Leased.size()) return nullptr;
    const Record& r = _Records[_Leased[index]];
    return Alive(r) ? r.owned.get() : nullptr;
}
