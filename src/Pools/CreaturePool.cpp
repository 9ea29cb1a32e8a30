#include "Pools/CreaturePool.h"

#include "Engine/Core/Deferred.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Pools/NodePool.h"

namespace {
const Log& Logger() {
    static const Log log("CreaturePool");
    return log;
}
// Departures the frame's list keeps room for between frames.
constexpr std::size_t KeptDepartures = 256;
} // namespace

CreaturePool::CreaturePool() : Engine::Node("creature_pool") {}

CreaturePool::~CreaturePool() { Clear(); }

void CreaturePool::EnterTree() {
    // The art of every kind the match can meet is drawn as the match starts.
    Creature::PrepareSpriteArt();
    if (CreatureScene) return;
    const ErrorCode requested = Global::Resources().Stream(
        Creature::LayoutPath, [self = Engine::WeakRef<CreaturePool>(this)](const Engine::ResourcePtr& resource, ErrorCode err) {
            CreaturePool* pool = self.Get();
            if (!pool) return;
            auto layout = std::dynamic_pointer_cast<Engine::Layout>(resource);
            if (err != ErrorCode::Ok || !layout) {
                Logger().Error("Failed to load Creature scene: {}",
                               Log::ErrorCodeToString(err != ErrorCode::Ok ? err : ErrorCode::InvalidData));
                return;
            }
            pool->CreatureScene = std::move(layout);
        });
    if (requested != ErrorCode::Ok) Logger().Error("Failed to stream Creature scene: {}", Log::ErrorCodeToString(requested));
}

void CreaturePool::ExitTree() { Clear(); }

bool CreaturePool::LoadCreatureScene() {
    if (CreatureScene) return true;
    CreatureScene = Global::Resources().GetAs<Engine::Layout>(Creature::LayoutPath);
    if (!CreatureScene) Logger().Error("Failed to load Creature scene: {}", Log::ErrorCodeToString(ErrorCode::FileNotFound));
    return CreatureScene != nullptr;
}

Creature* CreaturePool::Acquire(const std::string& key, bool force) {
    if (!force && _LeasedObjects.size() + 1 > MaxPoolSize) {
        Logger().Error("Cannot lease -- exceeding max pool size of {}", MaxPoolSize);
        return nullptr;
    }
    const CreatureData* row = nullptr;
    if (!key.empty()) {
        row = CreatureDb::Find(key);
        if (!row) {
            Logger().Error("Error: tried to Acquire() creature with invalid key: {}", key);
            return nullptr;
        }
    }
    Creature* creature = nullptr;
    if (!_Pool.empty()) {
        creature = _Pool.back();
        _Pool.pop_back();
    } else {
        // The layout arrives when the pool enters the world; a pool used before that (or whose
        // load has not come yet) takes it now.
        if (!LoadCreatureScene()) return nullptr;
        std::unique_ptr<Creature> made = CreatureScene->InstantiateAs<Creature>();
        if (!made) {
            Logger().Error("Failed to load Creature scene: {}", Log::ErrorCodeToString(ErrorCode::InvalidData));
            return nullptr;
        }
        made->SetPooled(true);
        made->SetPool(this);
        creature = made.get();
        _Owned.push_back(std::move(made));
        Logger().Debug("Pool size expanded to {}", _Owned.size());
    }
    // Still under the parent it left the world with (a world that was left): out of it first.
    if (Engine::Node* parent = creature->GetParent()) (void)parent->RemoveChild(creature);
    creature->_PoolLeased = true;
    ++creature->_LeaseSerial;
    creature->_PoolIndex = _LeasedObjects.size();
    _LeasedObjects.push_back(creature);
    creature->ResetForLease();
    if (row) creature->LoadData(*row);
    return creature;
}

bool CreaturePool::Relinquish(Creature* creature) {
    if (!creature) {
        Logger().Error("Relinquish(): received null creature!");
        return false;
    }
    if (!IsLeased(creature)) {
        Logger().Error("This creature was never leased!");
        return false;
    }
    const std::size_t slot = creature->_PoolIndex;
    Creature* last = _LeasedObjects.back();
    _LeasedObjects[slot] = last;
    last->_PoolIndex = slot;
    _LeasedObjects.pop_back();
    creature->_PoolLeased = false;
    // Out of the world before the connections go, so those who listen hear it leave (a parent
    // being freed lets go of its pooled children by itself).
    if (Engine::Node* parent = creature->GetParent(); parent && parent->GetChildCount() > 0) (void)parent->RemoveChild(creature);
    creature->DropConnections();
    // A body in the pool carries no behaviour: the copy belongs to the life that ended (one
    // taken back before it ever entered the world still held its copy until its next lease).
    creature->CustomBehavior.reset();
    _Pool.push_back(creature);
    return true;
}

void CreaturePool::ForceRelinquishAll() {
    while (!_LeasedObjects.empty()) (void)Relinquish(_LeasedObjects.back());
}

void CreaturePool::Clear() {
    ForceRelinquishAll();
    _Pool.clear();
    _Departed.clear();
    for (std::unique_ptr<Creature>& creature : _Owned)
        if (!NodePool::TakeOutForFreeing(creature.get())) (void)creature.release(); // its parent frees it
    _Owned.clear();
}

bool CreaturePool::IsLeased(const Creature* creature) const {
    return creature && creature->_Pool == this && creature->_PoolLeased && creature->_PoolIndex < _LeasedObjects.size() &&
           _LeasedObjects[creature->_PoolIndex] == creature;
}

void CreaturePool::NoteLeftWorld(Creature* creature) {
    // One deferred call a frame takes back every creature that stayed out.
    if (_Departed.empty()) {
        Engine::CallDeferred([self = Engine::WeakRef<CreaturePool>(this)] {
            if (CreaturePool* pool = self.Get()) pool->ReturnThoseStillOut();
        });
    }
    _Departed.push_back({Engine::WeakRef<Creature>(creature), creature->_LeaseSerial});
}

void CreaturePool::ReturnThoseStillOut() {
    // Returns may take creatures out of the world and note more: work on what is noted now.
    std::vector<Departed> departed;
    departed.swap(_Departed);
    for (const Departed& d : departed) {
        Creature* creature = d.creature.Get();
        if (creature && creature->_LeaseSerial == d.serial && IsLeased(creature) && !creature->IsInsideTree())
            (void)Relinquish(creature);
    }
    // The list's room is kept for the next frame, unless a mass kill left it far more than a
    // frame's departures take.
    if (_Departed.empty() && departed.capacity() <= KeptDepartures) {
        departed.clear();
        _Departed.swap(departed);
    }
}
