// The resource paths of the two top-level layouts: the main menu and the game world, which the
// shell streams for every new world and preloads at start.
#pragma once

class Scenes {
public:
    static constexpr const char* Menu = "Scenes/MainMenu";
    static constexpr const char* GameMode = "Scenes/GameScene";
};
