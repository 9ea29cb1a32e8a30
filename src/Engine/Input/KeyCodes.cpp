// Key names and modifier bits for the key codes of KeyCodes.h.
#include "Engine/Input/KeyCodes.h"

#include <SDL2/SDL_keyboard.h>

namespace Engine::Key {

std::string Name(int keycode) {
    if (keycode == None) return {};
    // SDL may reuse the buffer behind this pointer on a later call, so the text is copied into a
    // string at once.
    const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(keycode));
    return name ? std::string(name) : std::string();
}

// Takes raw SDL codes too: SDLK_RSHIFT gives the same bit as SDLK_LSHIFT.
int ModifierBit(int keycode) {
    switch (keycode) {
        case SDLK_LSHIFT: case SDLK_RSHIFT: return KeyModifier::Shift;
        case SDLK_LCTRL: case SDLK_RCTRL: return KeyModifier::Ctrl;
        case SDLK_LALT: case SDLK_RALT: return KeyModifier::Alt;
        case SDLK_LGUI: case SDLK_RGUI: return KeyModifier::Meta;
        default: return 0;
    }
}

} // namespace Engine::Key
