#include "UI/Game/InGameSideBarUI.h"

#include "Engine/Canvas/Painter.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"

namespace {
std::unique_ptr<Engine::Node> BuildSideBar() { return std::make_unique<InGameSideBarUI>(); }
CLATTERMOOR_REGISTER_LAYOUT(InGameSideBarUI::LayoutPath, BuildSideBar);
} // namespace

InGameSideBarUI::InGameSideBarUI() : Engine::Control("InGameSideBarUI") {
    const Engine::Rect2 screen = Game::ScreenRect();
    SetPosition({screen.size.x - Width, 0});
    SetSize({Width, screen.size.y});
    // The bar's panel; its buttons and figures come with the bar.
    SetDrawCallback([this](Engine::Painter& p) {
        p.DrawRect({{0, 0}, GetSize()}, Engine::Color(0.12f, 0.13f, 0.17f, 1.0f));
        p.DrawLine({1, 0}, {1, GetSize().y}, Engine::Color(0.35f, 0.37f, 0.45f, 1.0f), 2.0f);
    });
}
