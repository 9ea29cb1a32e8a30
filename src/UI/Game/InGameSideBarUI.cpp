#include "UI/Game/InGameSideBarUI.h"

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
}
