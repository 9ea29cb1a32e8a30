/*
 * Shows one-shot explosions in the running match and loads their layout on first use. Create
 * builds an explosion at once when the layout is held; otherwise it queues the request and starts
 * a single stream, and OnLayoutArrived builds whatever is waiting. The layout, queue and streaming
 * flag are static, shared by all explosions.
 */
#include "GameObjects/Items/MinorExplosion.h"

#include <utility>

#include "Engine/Canvas/SpriteFrames.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("MinorExplosion");
    return log;
}

constexpr int SheetFrames = 8;
constexpr float FramesPerSecond = 20.0f;

std::unique_ptr<Engine::Node> BuildMinorExplosion() {
    auto explosion = std::make_unique<MinorExplosion>();
    auto frames = std::make_shared<Engine::SpriteFrames>();
    frames->AddAnimation("explosion");
    // The animation must end, because its end is what frees the node; 8 frames at 20 a second last
    // 0.4 s.
    frames->SetAnimationLoop("explosion", false);
    frames->SetAnimationSpeed("explosion", FramesPerSecond);
    if (auto sheet = Global::Resources().GetAs<Engine::Texture>(MinorExplosion::SheetPath))
        frames->AddFramesFromSheet("explosion", sheet, SheetFrames, 1, SheetFrames);
    explosion->SetSpriteFrames(frames);
    explosion->AnimationFinished.Connect(explosion.get(), &MinorExplosion::_OnAnimationFinished);
    return explosion;
}
CLATTERMOOR_REGISTER_LAYOUT(MinorExplosion::LayoutPath, BuildMinorExplosion);
} // namespace

std::shared_ptr<Engine::Layout> MinorExplosion::_Layout;
std::vector<MinorExplosion::Request> MinorExplosion::_Pending;
bool MinorExplosion::_Streaming = false;

MinorExplosion::MinorExplosion() : Engine::AnimatedSprite2D("MinorExplosion") {
    // World coordinates whatever the parent.
    SetTopLevel(true);
    SetZIndex(Global::Z_Units + 2);
}

void MinorExplosion::Create(Engine::Vector2 position, double radius, double opacity) {
    const Request request{position, radius, opacity};
    if (_Layout) {
        Make(request);
        return;
    }
    // Queued before the stream starts, so that a layout arriving inside the call already finds
    // this request.
    _Pending.push_back(request);
    if (_Streaming) return;
    // Raised before the call: set afterwards, it would overwrite the reset made by an immediate
    // arrival and block later loads.
    _Streaming = true;
    // May arrive at once, inside this call.
    (void)Global::Resources().Stream(LayoutPath, &MinorExplosion::OnLayoutArrived);
}

void MinorExplosion::OnLayoutArrived(const Engine::ResourcePtr& resource, Engine::ErrorCode err) {
    _Streaming = false;
    // The queue is emptied on failure too, so those explosions are dropped; with no layout held
    // and the flag down, the next Create tries the load again.
    std::vector<Request> waiting = std::exchange(_Pending, {});
    _Layout = err == Engine::ErrorCode::Ok ? std::dynamic_pointer_cast<Engine::Layout>(resource) : nullptr;
    if (!_Layout) {
        Logger().Error("Failed to load the explosion layout {}; {} explosions not shown", LayoutPath, waiting.size());
        return;
    }
    for (const Request& request : waiting) Make(request);
}

void MinorExplosion::Make(const Request& request) {
    // A layout that arrives after its match ended has nowhere to go.
    GameScene* match = Global::GameState();
    if (!match) return;
    std::unique_ptr<MinorExplosion> explosion = _Layout->InstantiateAs<MinorExplosion>();
    if (!explosion) {
        Logger().Error("{} is not an explosion", LayoutPath);
        return;
    }
    // Kept because moving the unique_ptr into AddChild leaves it empty, and Explode is still to be
    // called.
    MinorExplosion* made = explosion.get();
    made->SetModulate(made->GetModulate().WithAlpha(static_cast<float>(request.opacity)));
    match->AddChild(std::move(explosion));
    made->Explode(request.position, request.radius);
}

void MinorExplosion::Explode(Engine::Vector2 position, double radius) {
    SetGlobalPosition(position);
    // A radius of 0 gives the sprite's own size, and one equal to BaseSize doubles it.
    const float scale = static_cast<float>(1.0 + radius / BaseSize);
    SetScale({scale, scale});
    Play("explosion");
}

void MinorExplosion::_OnAnimationFinished() { QueueFree(); }

std::size_t MinorExplosion::PendingCount() { return _Pending.size(); }

// Requests still waiting are dropped with the layout, and the next Create starts a new stream.
void MinorExplosion::ForgetLayout() {
    _Layout.reset();
    _Pending.clear();
    _Streaming = false;
}
