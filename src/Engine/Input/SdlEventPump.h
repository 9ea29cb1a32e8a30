// Turns SDL's events into the engine's: input events go to Input::ParseInputEvent, controller
// hot-plug to Input's controller list, window notifications to the signals of OS. The run loop
// calls PollEvents once per frame (it starts Input's new frame first); tests call Translate
// with events they build themselves.
#pragma once

#include <SDL2/SDL_events.h>

namespace Engine {

class SdlEventPump {
public:
    // Starts SDL's event and game-controller layers and reads extra controller mappings from
    // "gamecontrollerdb.txt" in the data folder and the user folder when present. Safe to call
    // twice; false (logged) when SDL refuses, and the game then runs on keyboard and mouse.
    static bool Init();
    static void Shutdown();
    static void PollEvents();
    static void Translate(const SDL_Event& event);
};

} // namespace Engine
