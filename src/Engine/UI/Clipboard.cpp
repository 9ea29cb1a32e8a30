/*
 * Stores and returns clipboard text, choosing between SDL and a process-wide string on each call.
 */
#include "Engine/UI/Clipboard.h"

#include <SDL2/SDL.h>

namespace Engine {

namespace {
std::string& Local() {
    static std::string text;
    return text;
}
bool UseSdl() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
} // namespace

void Clipboard::SetText(const std::string& text) {
    Local() = text;
    if (UseSdl()) SDL_SetClipboardText(text.c_str());
}

std::string Clipboard::GetText() {
    if (!UseSdl()) return Local();
    char* text = SDL_GetClipboardText();
    // Copied first, because SDL's buffer must be released with SDL_free.
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

} // namespace Engine
