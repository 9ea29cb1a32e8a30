/*
 * Registers the builder for the engine layout and fills the plate later, when the streamed picture
 * arrives.
 */
#include "GameObjects/Train/TrainEngine.h"

#include "Engine/Canvas/Texture.h"
#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Loader.h"

TrainEngine::TrainEngine() {
    Index = 0;
}

void TrainEngine::LoadData(const TrainDb::EngineRecord& record) {
    if (!record.Texture || record.Texture->empty()) return;
    // Counted before the request, so the count already stands if the callback runs inside Stream.
    ++_ItemsToLoad;
    Global::Resources().Stream(*record.Texture, [self = Engine::WeakRef<TrainEngine>(this)](const Engine::ResourcePtr& resource) {
        // The engine may be destroyed before the picture arrives.
        if (!self.IsValid()) return;
        if (auto texture = std::dynamic_pointer_cast<Engine::Texture>(resource)) self.Get()->SetBottomTexture(texture);
        // Runs even when the cast fails, so a null or non-texture resource still ends the load
        // counted above.
        self.Get()->_OnFinishedLoad();
    });
}

void TrainEngine::_on_body_entered(Engine::CollisionObject2D* body) {
    if (body) Hit.Emit(body);
}

namespace {
std::unique_ptr<Engine::Node> BuildTrainEngine() {
    auto engine = std::make_unique<TrainEngine>();
    engine->BuildParts();
    return engine;
}
} // namespace

CLATTERMOOR_REGISTER_LAYOUT(TrainDb::TrainEngineResourcePath, BuildTrainEngine);
