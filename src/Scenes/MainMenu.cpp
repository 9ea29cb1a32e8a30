#include "Scenes/MainMenu.h"

#include "Engine/Canvas/Label2D.h"

MainMenu::MainMenu() : Engine::Node2D("MainMenu") {
    // The game's name over the clouds; the menu's buttons come with the menu itself.
    auto* title = AddNew<Engine::Label2D>("Title");
    title->SetText("Clattermoor");
    title->SetFontSize(96);
    title->SetFontColor(Engine::Color(0.16f, 0.17f, 0.24f, 1.0f));
    title->SetOutline(6, Engine::Color(1, 1, 1, 0.8f));
    title->SetSize({1680, 140});
    title->SetPosition({0, 300});
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
}
