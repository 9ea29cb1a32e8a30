#include "Pools/GemPool.h"

#include "GameObjects/Items/Gem.h"

#include <vector>
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("GemPool");
    return log;
}
} // namespace

GemPool::GemPool() : Engine::Node("gem_pool") {}

GemPool::~GemPool() { Clear(); }

void GemPool::TakeLayout(std::shared_ptr<Engine::Layout> layout) {
    GemScene = std::move(layout);
    // Only a pool that has no layout yet takes one (setting it anew would free the gems out).
    if (!_Nodes.GetSceneResource()) _Nodes.SetSceneResource(GemScene);
}

void GemPool::EnterTree() {
    if (GemScene) return;
    const ErrorCode requested = Global::Resources().Stream(
        GemScenePath, [self = Engine::WeakRef<GemPool>(this)](const Engine::ResourcePtr& resource, ErrorCode err) {
            GemPool* pool = self.Get();
            if (!pool) return;
            auto layout = std::dynamic_pointer_cast<Engine::Layout>(resource);
            if (err != ErrorCode::Ok || !layout) {
                Logger().Error("Failed to load Gem scene: {}", Log::ErrorCodeToString(err != ErrorCode::Ok ? err : ErrorCode::InvalidData));
                return;
            }
            pool->TakeLayout(std::move(layout));
        });
    if (requested != ErrorCode::Ok) Logger().Error("Failed to stream Gem scene: {}", Log::ErrorCodeToString(requested));
}

void GemPool::ExitTree() { Clear(); }

bool GemPool::LoadGemScene() {
    if (GemScene) return true;
    auto layout = Global::Resources().GetAs<Engine::Layout>(GemScenePath);
    if (!layout) {
        Logger().Error("Failed to load Gem scene: {}", Log::ErrorCodeToString(ErrorCode::FileNotFound));
        return false;
    }
    TakeLayout(std::move(layout));
    return true;
}

Gem* GemPool::Acquire() {
    if (_Nodes.Leased() + 1 > MaxPoolSize) return nullptr;
    // The layout arrives when the pool enters the world; a pool used before that takes it now.
    if (_Nodes.Size() == 0 && !LoadGemScene()) return nullptr;
    Engine::Node* node = _Nodes.Acquire();
    Gem* gem = dynamic_cast<Gem*>(node);
    if (!gem) {
        if (node) _Nodes.Relinquish(node);
        Logger().Error("Gem acquired from gem pool is null!");
        return nullptr;
    }
    gem->_Pool = this;
    gem->OnAcquire();
    return gem;
}

bool GemPool::Relinquish(Gem* gem) {
    if (!gem) {
        Logger().Error("Relinquish(): received null gem!");
        return false;
    }
    if (!IsLeased(gem)) {
        Logger().Error("This gem was never leased!");
        return false;
    }
    // Out of the world before the connections go (a parent being freed lets go by itself).
    if (Engine::Node* parent = gem->GetParent(); parent && parent->GetChildCount() > 0) (void)parent->RemoveChild(gem);
    gem->Collected.DisconnectAll();
    return _Nodes.Relinquish(static_cast<Engine::Node*>(gem));
}

void GemPool::ForceRelinquishAll() {
    // From the last leased to the first, through Relinquish, so each gem leaves the world and its
    // connections; whatever is no gem (or was freed elsewhere) the node pool takes back itself.
    while (_Nodes.Leased() > 0) {
        auto* gem = dynamic_cast<Gem*>(_Nodes.LeasedAt(_Nodes.Leased() - 1));
        if (!gem || !Relinquish(gem)) {
            _Nodes.ForceRelinquishAll();
            break;
        }
    }
}

void GemPool::Clear() {
    ForceRelinquishAll();
    _Nodes.Clear();
}

void GemPool::Prewarm(std::size_t count) {
    std::vector<Gem*> made;
    while (made.size() < count && _Nodes.Size() + _Nodes.Leased() < MaxPoolSize) {
        Gem* gem = Acquire();
        if (!gem) break;
        made.push_back(gem);
    }
    for (Gem* gem : made) Relinquish(gem);
}

bool GemPool::IsLeased(const Gem* gem) const { return gem && gem->_Pool == this && _Nodes.IsLeased(gem); }
