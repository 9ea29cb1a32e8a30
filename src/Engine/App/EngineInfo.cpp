/*
 * Holds the engine layer's name and licence text as fixed strings, returned as fresh copies; the
 * line breaks inside the licence are part of what a caller displays.
 */
#include "Engine/App/EngineInfo.h"

namespace Engine {

std::string EngineInfo::Name() { return "Engine layer"; }

std::string EngineInfo::LicenseText() {
    return "Copyright (c) 2026 the authors of the engine layer. All rights reserved.\n"
           "\n"
           "The engine layer (scene tree, drawing, interface toolkit, input, audio,\n"
           "files and compression) is written for this game and ships with it under\n"
           "the game's own terms. It runs on the third-party libraries listed below,\n"
           "each under its own licence.";
}

} // namespace Engine
