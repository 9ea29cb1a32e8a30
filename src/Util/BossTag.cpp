/*
 * Makes a blinking label that tracks one creature across the screen and removes itself when there
 * is nothing left to mark. Attach instantiates the registered layout, binds the creature and hands
 * the node to the main canvas, in that order. From then on each processed frame turns the
 * creature's world position into a screen point and clamps the label to the playable area. The
 * creature's death, the fallen objective and a creature reference that has become empty all end in
 * the same queued release.
 */
#include "Util/BossTag.h"

#include <algorithm>
#include <memory>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameTimer.h"

namespace {
const Log& Logger() {
    static const Log log("BossTag");
    return log;
}
int attached = 0;

std::unique_ptr<Engine::Node> BuildBossTag() {
    auto tag = std::make_unique<BossTag>();
    tag->BuildParts();
    return tag;
}
CLATTERMOOR_REGISTER_LAYOUT(BossTag::BossTagSceneResourcePath, BuildBossTag);
} // namespace

void BossTag::BuildParts() {
    auto label = std::make_unique<Engine::Label>("BossText");
    label->SetText(TextKey);
    label->SetSize(label->GetMinimumSize());
    // The raw pointers kept here and for the timer are only views; the node tree owns both
    // children.
    _BossText = label.get();
    AddChild(std::move(label));
    auto timer = std::make_unique<GameTimer>("FlickerTimer");
    timer->wait_time = FlickerSeconds;
    timer->autostart = true;
    timer->timeout.Connect(this, &BossTag::_OnFlickerTimerTimeout);
    _FlickerTimer = timer.get();
    AddChild(std::move(timer));
}

BossTag* BossTag::Attach(Creature* boss) {
    if (!boss) return nullptr;
    ++attached;
    Game* game = Game::Instance();
    if (!game || !game->MainCanvas) return nullptr;
    auto layout = Global::Resources().GetAs<Engine::Layout>(BossTagSceneResourcePath);
    std::unique_ptr<Engine::Node> node = layout ? layout->Instantiate() : nullptr;
    auto* tag = dynamic_cast<BossTag*>(node.get());
    if (!tag) {
        Logger().Error("The boss marker '{}' could not be made", BossTagSceneResourcePath);
        return nullptr;
    }
    // Ownership is let go only after the cast has succeeded, so a layout of the wrong type is
    // still freed by `node` on the error path.
    node.release();
    // Bound before AddChild, because EnterTree places the label beside the creature and would
    // otherwise find none.
    tag->SetCreature(boss);
    game->MainCanvas->AddChild(std::unique_ptr<Engine::Node>(tag));
    return tag;
}

int BossTag::AttachedCount() { return attached; }

void BossTag::RemoveAllBossTags() {
    Game* game = Game::Instance();
    if (!game || !game->MainCanvas) return;
    for (Engine::Node* child : game->MainCanvas->GetChildren())
        if (auto* tag = dynamic_cast<BossTag*>(child)) tag->QueueFree();
}

void BossTag::SetCreature(Creature* creature) {
    // Cut first, so that the death of a creature bound earlier cannot free a marker that now
    // follows another.
    _KilledConnection.Disconnect();
    _Creature = CreatureRef(creature);
    if (creature)
        _KilledConnection = creature->Killed.Connect(this, [this](Creature*) { FreeSoon(); }, Engine::ConnectOneShot);
}

// The node lives on until the queued deletion takes effect, so both signals are cut to keep the
// other one from calling in again meanwhile.
void BossTag::FreeSoon() {
    _KilledConnection.Disconnect();
    _ObjectiveConnection.Disconnect();
    QueueFree();
}

Engine::Vector2 BossTag::BoxTopLeft(const Creature& creature) const {
    const Engine::Vector2 scale = creature.GetScale();
    // The offset grows with the creature: at scale 2 the box starts 32 units left of and above its
    // screen position, not 16.
    return Game::WorldToScreen(creature.GetGlobalPosition()) + Offset * scale;
}

void BossTag::PlaceLabel(Engine::Vector2 point) {
    if (!_BossText) return;
    const Engine::Rect2 screen = Game::PlayableScreenRect();
    const Engine::Vector2 size = _BossText->GetSize();
    const float right = screen.position.x + screen.size.x, bottom = screen.position.y + screen.size.y;
    // std::clamp needs its lower bound to be no greater than its upper. For a label wider than the
    // screen the inner max makes both equal, which pins it to the left edge; the next line does
    // the same for the top.
    point.x = std::clamp(point.x, screen.position.x, std::max(screen.position.x, right - size.x));
    point.y = std::clamp(point.y, screen.position.y, std::max(screen.position.y, bottom - size.y));
    _BossText->SetPosition(point);
}

void BossTag::EnterTree() {
    Engine::Node2D::EnterTree();
    SetProcess(true);
    if (_BossText) _BossText->SetSize(_BossText->GetMinimumSize());
    if (Creature* creature = _Creature.Get()) {
        const Engine::Vector2 scale = creature->GetScale();
        PlaceLabel(BoxTopLeft(*creature) + Engine::Vector2{32.0f, 32.0f} * scale);
    }
    // The connection check keeps a marker that enters the tree again from connecting twice.
    if (GameScene* scene = GameScene::Instance(); scene && !_ObjectiveConnection.IsConnected())
        _ObjectiveConnection = scene->ObjectiveKilled.Connect(this, [this] { FreeSoon(); }, Engine::ConnectOneShot);
}

void BossTag::Process(double delta) {
    (void)delta;
    Creature* creature = _Creature.Get();
    if (!creature) {
        // The boss went without a kill being reported (taken off the field): nothing to follow.
        if (!IsQueuedForDeletion()) FreeSoon();
        return;
    }
    const Engine::Vector2 a = BoxTopLeft(*creature);
    const Engine::Vector2 size = _BossText ? _BossText->GetSize() : Engine::Vector2{};
    // With the box at x = 500 and a label 80 wide, the label starts at 500 - 80 - 4 = 416. A label
    // 40 high sits 18 below the box's top.
    PlaceLabel({a.x - size.x + LabelOffset.x, a.y + 0.45f * size.y});
}

void BossTag::_OnFlickerTimerTimeout() { SetVisible(!IsVisible()); }
