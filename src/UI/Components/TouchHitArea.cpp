/*
 * Adds a hidden child that reaches beyond the button by the same distance on all four sides: with
 * 10, a 40 by 40 button gets a 60 by 60 area.
 */
#include "UI/Components/TouchHitArea.h"

#include "Engine/UI/Button.h"
#include "Engine/UI/Control.h"

Engine::Control* TouchHitArea::AddTo(Engine::Button& button, float grow) {
    auto* area = button.AddNew<Engine::Control>("HitArea");
    area->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    area->SetOffset(Engine::SideLeft, -grow);
    area->SetOffset(Engine::SideTop, -grow);
    area->SetOffset(Engine::SideRight, grow);
    area->SetOffset(Engine::SideBottom, grow);
    area->SetMouseFilter(Engine::MouseFilter::Stop);
    area->Hide();
    return area;
}
