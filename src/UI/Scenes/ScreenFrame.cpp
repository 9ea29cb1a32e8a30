/*
 * Builds the nodes shared by full-screen screens: a dimmed backdrop, a centred panel and, for
 * screens with a title, a column headed by it. AddWithTitle builds on Add, and the screen puts its
 * own content into whichever container it gets back. The nodes belong to the screen passed in, and
 * screens find their content by paths that begin with these names.
 */
#include "UI/Scenes/ScreenFrame.h"

#include <memory>

#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/StyleBoxFlat.h"

Engine::PanelContainer* ScreenFrame::Add(Engine::Control& screen) {
    auto* background = screen.AddNew<Engine::ColorRect>("Background", Engine::Color(0, 0, 0, 0.55f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    background->SetMouseFilter(Engine::MouseFilter::Pass);
    // Added after the backdrop so that it is drawn over it.
    auto* center = screen.AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // The centring area covers the whole window but takes no mouse input itself, so presses beside
    // the panel fall through to the backdrop.
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* panel = center->AddNew<Engine::PanelContainer>("Panel");
    panel->SetMouseFilter(Engine::MouseFilter::Pass);
    auto style = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.1f, 0.11f, 0.14f, 0.98f));
    style->SetBorderWidthAll(2);
    style->SetBorderColor(Engine::Color(0.35f, 0.37f, 0.44f));
    style->SetCornerRadiusAll(8);
    style->SetContentMarginAll(24);
    panel->AddThemeStyleboxOverride("panel", style);
    return panel;
}

Engine::VBoxContainer* ScreenFrame::AddWithTitle(Engine::Control& screen, const char* title) {
    auto* column = Add(screen)->AddNew<Engine::VBoxContainer>("Column");
    column->SetMouseFilter(Engine::MouseFilter::Ignore);
    column->AddThemeConstantOverride("separation", 16);
    auto* heading = column->AddNew<Engine::Label>("Title", title);
    heading->SetFontSize(40);
    heading->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    return column;
}
