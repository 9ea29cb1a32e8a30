// The main menu over the not-started world. For now the surface the shell calls; the menu's
// buttons and dialogs grow here.
#pragma once

#include "Engine/Canvas/Node2D.h"

class MainMenu : public Engine::Node2D {
public:
    MainMenu();
    // Gives the first button focus (continue when a run save exists); none in touch mode.
    void FocusFirstButton(bool /*has_saved_game*/, bool /*is_phone*/) {}
    // Opens the collection screens on the boons.
    void OpenBoons() {}
};
