// The map-bounds marker; see DebugObj.h.
#include "DevTools/DebugObj.h"

#include "Engine/Canvas/Painter.h"
#include "GameObjects/Creatures/Creature.h"

// Outlines the rectangle Creature::c_ValidMapBoundary without filling it; Draw reads the bounds
// each time, so none are stored here.
DebugObj::DebugObj() : Engine::Node2D("DebugObj") {}

void DebugObj::Draw(Engine::Painter& painter) {
    painter.DrawRect(Creature::c_ValidMapBoundary, OutlineColor, false, OutlineWidth);
}
