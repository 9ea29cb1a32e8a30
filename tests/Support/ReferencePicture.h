// Shared by the window tests: opening the game's hidden test window, and comparing a captured
// frame with a stored reference picture (or writing the reference again on purpose when
// CLATTERMOOR_UPDATE_REFERENCES=1).
#pragma once

#include <string>

#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"

namespace ReferencePicture {

// The game's own window at half its design size, hidden; the caller skips when it fails.
Engine::ErrorCode OpenHiddenGameWindow(Engine::Window& window);

// CLATTERMOOR_UPDATE_REFERENCES is "1": the run is meant to write the references again.
bool UpdateRequested();

// With UpdateRequested, writes `shot` to `reference` and skips; otherwise fails when more than
// 0.5 % of the pixels differ by more than 24 in a channel, leaving the frame as `actual_name`
// in the temporary folder to look at.
void ExpectMatches(const Engine::Image& shot, const std::string& reference, const std::string& actual_name);

} // namespace ReferencePicture
