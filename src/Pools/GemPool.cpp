#include "Pools/GemPool.h"

#include "GameObjects/Items/Gem.h"

GemPool::GemPool() : Engine::Node("gem_pool") {}

GemPool::~GemPool() { RelinquishAll(); }

Gem* GemPool::Acquire() {
    if (_Leased >= MaxPoolSize) return nullptr;
    if (_Idle.empty()) Prewarm(1);
    Gem* gem = _Idle.back();
    _Idle.pop_back();
    _LeasedFlags[gem->_PoolIndex] = true;
    ++_Leased;
    gem->OnAcquire();
    return gem;
}

void GemPool::Release(Gem* gem) {
    if (!gem || gem->_Pool != this || !_LeasedFlags[gem->_PoolIndex]) return;
    if (Engine::Node* parent = gem->GetParent()) (void)parent->RemoveChild(gem);
    _LeasedFlags[gem->_PoolIndex] = false;
    --_Leased;
    _Idle.push_back(gem);
}

void GemPool::RelinquishAll() {
    for (const auto& owned : _All)
        if (_LeasedFlags[owned->_PoolIndex]) Release(owned.get());
}

void GemPool::Prewarm(std::size_t count) {
    // Never more gem objects than the cap allows out at once.
    if (_All.size() + count > MaxPoolSize) count = MaxPoolSize > _All.size() ? MaxPoolSize - _All.size() : 0;
    _All.reserve(_All.size() + count);
    _Idle.reserve(_All.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        auto gem = std::make_unique<Gem>();
        gem->SetPooled(true);
        gem->_Pool = this;
        gem->_PoolIndex = _All.size();
        _Idle.push_back(gem.get());
        _All.push_back(std::move(gem));
        _LeasedFlags.push_back(false);
    }
}

bool GemPool::IsLeased(const Gem* gem) const {
    return gem && gem->_Pool == this && _LeasedFlags[gem->_PoolIndex];
}
