#include "Pools/CreaturePool.h"

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("CreaturePool");
    return log;
}
} // namespace

CreaturePool::CreaturePool() : Engine::Node("creature_pool") {}

CreaturePool::~CreaturePool() { RelinquishAll(); }

Creature* CreaturePool::Acquire(const std::string& key, bool force) {
    if (!force && _Leased + 1 > MaxPoolSize) {
        Logger().Warn("Cannot lease -- exceeding max pool size of {}", MaxPoolSize);
        return nullptr;
    }
    const CreatureData* row = nullptr;
    if (!key.empty()) {
        row = CreatureDb::Find(key);
        if (!row) {
            Logger().Error("Cannot lease -- no creature kind '{}' in the creature table", key);
            return nullptr;
        }
    }
    if (_Idle.empty()) Prewarm(1);
    Creature* creature = _Idle.back();
    _Idle.pop_back();
    _LeasedFlags[creature->_PoolIndex] = true;
    ++_Leased;
    creature->ResetForLease();
    if (row) row->ApplyTo(*creature);
    return creature;
}

void CreaturePool::Release(Creature* creature) {
    if (!creature || creature->_Pool != this || !_LeasedFlags[creature->_PoolIndex]) return;
    if (Engine::Node* parent = creature->GetParent()) (void)parent->RemoveChild(creature);
    _LeasedFlags[creature->_PoolIndex] = false;
    --_Leased;
    _Idle.push_back(creature);
}

void CreaturePool::RelinquishAll() {
    for (const auto& owned : _All)
        if (_LeasedFlags[owned->_PoolIndex]) Release(owned.get());
}

void CreaturePool::Prewarm(std::size_t count) {
    _All.reserve(_All.size() + count);
    _Idle.reserve(_All.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        auto creature = std::make_unique<Creature>();
        creature->SetPooled(true);
        creature->_Pool = this;
        creature->_PoolIndex = _All.size();
        _Idle.push_back(creature.get());
        _All.push_back(std::move(creature));
        _LeasedFlags.push_back(false);
    }
}

bool CreaturePool::IsLeased(const Creature* creature) const {
    return creature && creature->_Pool == this && _LeasedFlags[creature->_PoolIndex];
}
