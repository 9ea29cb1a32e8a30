/*
 * Builds an earth column whose animation drives everything else: frame changes switch the hit
 * shape on and off, and the end of the animation frees the node. Create makes a column either
 * straight into the match or loose for the caller to add later. The animation starts when the
 * column enters the tree, so a loose column waits unplayed until it is added. Contacts made while
 * the shape is on leave through the Hit signal.
 */
#include "GameObjects/Projectiles/Types/EarthbreakerColumn.h"

#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildEarthbreakerColumn() {
    auto column = std::make_unique<EarthbreakerColumn>();
    // 12 cells of 32 x 64: rising (0-3), standing (4-7), crumbling (8-11).
    auto frames = ShotArt::Sheet(EarthbreakerColumn::Picture, 12, {{"start", 0, 12, 20.0f}});
    // At 20 frames a second the 12 cells last 0.6 s, and frames 4 to 7 cover the time from 0.2 s
    // to 0.4 s.
    column->Sprite = ShotArt::AddAnimated(*column, "AnimatedSprite2D", frames, "start");
    column->Sprite->SetPosition({0.0f, -16.0f}); // the column stands on its point
    column->Sprite->FrameChanged.Connect(column.get(), &EarthbreakerColumn::_OnFrameChanged);
    column->Sprite->AnimationFinished.Connect(column.get(), &EarthbreakerColumn::_OnAnimationFinished);
    column->HitShape = column->AddNew<Engine::CollisionShape2D>(
        Engine::Shape2D::Rectangle({EarthbreakerColumn::SpriteSize, EarthbreakerColumn::SpriteSize}));
    // Off until EnterTree or a frame change turns it on, so a new column cannot hit during its
    // first rising frames at normal speed.
    column->HitShape->SetDisabled(true);
    column->BodyEntered.Connect(column.get(), &EarthbreakerColumn::_OnBodyEntered);
    return column;
}
CLATTERMOOR_REGISTER_LAYOUT(EarthbreakerColumn::LayoutPath, BuildEarthbreakerColumn);

// Kept for the whole process: a line makes 16 columns at once.
const std::shared_ptr<Engine::Layout>& ColumnLayout() {
    static const std::shared_ptr<Engine::Layout> layout =
        Global::Resources().GetAs<Engine::Layout>(EarthbreakerColumn::LayoutPath);
    return layout;
}
} // namespace

EarthbreakerColumn::EarthbreakerColumn() : Engine::Area2D("EarthbreakerColumn") {
    SetCollisionLayer(0);
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetMonitorable(false);
    SetZIndex(Global::Z_Units + 2);
    SetProcessMode(Engine::ProcessMode::Pausable);
}

EarthbreakerColumn* EarthbreakerColumn::Create(Engine::Vector2 position, float scale, bool add_to_scene, double alpha) {
    GameScene* scene = GameScene::Instance();
    // The match is needed just for adding. A caller that adds the column itself may create it
    // without one.
    if (add_to_scene && !scene) return nullptr;
    const std::shared_ptr<Engine::Layout>& layout = ColumnLayout();
    std::unique_ptr<EarthbreakerColumn> column = layout ? layout->InstantiateAs<EarthbreakerColumn>() : nullptr;
    if (!column) return nullptr;
    column->SetPosition(position);
    column->SetScale({scale, scale});
    Engine::Color modulate = column->GetModulate();
    modulate.a = static_cast<float>(alpha);
    column->SetModulate(modulate);
    EarthbreakerColumn* raw = column.get();
    if (add_to_scene) {
        scene->AddChild(std::move(column));
    } else {
        // Ownership passes to the caller through the returned pointer. The caller must add the
        // column to the tree or delete it, or it leaks.
        column.release(); // the carriage holds it and adds it later
    }
    return raw;
}

void EarthbreakerColumn::EnterTree() {
    Engine::Area2D::EnterTree();
    if (Sprite) {
        Sprite->SetVisible(true);
        Sprite->Play("start");
    }
    // A fast game may pass the standing frames between two physics steps: the column is
    // active from the moment it appears until its apex.
    _FastGame = Global::GetGameSpeed() >= FastGameSpeed;
    // The speed is read once, on entry, and kept for the column's whole life, so a later change of
    // game speed does not alter its active frames.
    if (HitShape && _FastGame) HitShape->SetDisabled(false);
}

void EarthbreakerColumn::_OnFrameChanged() {
    if (!Sprite || !HitShape) return;
    const int frame = Sprite->GetFrame();
    // At normal speed frame 3 is off, 4 to 7 are on and 8 is off again. In a fast game the first
    // test drops out, so frames 0 to 7 are on and 8 still ends it.
    HitShape->SetDisabled((!_FastGame && frame < FirstActiveFrame) || frame > ApexFrame);
}

void EarthbreakerColumn::_OnAnimationFinished() { QueueFree(); }

void EarthbreakerColumn::_OnBodyEntered(Engine::CollisionObject2D* body) {
    // A contact may be delivered after a frame change has switched the shape off, and such a late
    // one is dropped. ReadyToFight is not tested here, unlike for the disc, so a creature that is
    // not ready yet is reported too.
    if (!HitShape || HitShape->IsDisabled()) return;
    auto* creature = CreatureBody(body);
    if (!creature || !creature->IsAlive() || !creature->IsInsideTree()) return;
    Hit.Emit(creature);
}
