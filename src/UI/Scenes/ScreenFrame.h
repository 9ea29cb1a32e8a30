// The frame every full-screen list and collection screen sits in: a dimmed backdrop over the
// whole window and, centred on it, one bordered panel that holds the screen's content.
#pragma once

namespace Engine {
class Control;
class PanelContainer;
class VBoxContainer;
} // namespace Engine

class ScreenFrame {
public:
    // Adds "Background" and "Center/Panel" under `screen` and returns the panel.
    static Engine::PanelContainer* Add(Engine::Control& screen);
    // The same frame holding a "Column" that starts with the screen's "Title" (a translation
    // key); returns the column for the rest of the screen.
    static Engine::VBoxContainer* AddWithTitle(Engine::Control& screen, const char* title);
};
