// Shared by the window tests: opening the game's hidden test window, and comparing a captured
// frame with a stored reference picture (or writing the reference again on purpose when
// CLATTERMOOR_UPDATE_REFERENCES=1).
#pragma once

#include <string>
#include <vector>

#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"

class MatchHarness;

namespace ReferencePicture {

// A hidden test window (design size = size unless given), opened quietly. When a display is
// named, SDL video stays initialised until the process ends, so the leak checker can still name
// what the display libraries keep. The caller skips when it fails.
Engine::ErrorCode OpenHiddenWindow(Engine::Window& window, const std::string& title, Engine::Vector2i size,
                                   Engine::Vector2i designSize = {0, 0});
// The game's own window at half its design size, hidden.
Engine::ErrorCode OpenHiddenGameWindow(Engine::Window& window);

// The game's main layout instanced under the tree's root (the game's own start), and the colour
// the game clears its frames with. Null, with a test failure, when the layout does not build.
Engine::Node* AddGameShell(Engine::SceneTree& tree);
inline constexpr Engine::Color GameClearColor{0.09f, 0.1f, 0.13f, 1.0f};

// CLATTERMOOR_UPDATE_REFERENCES is "1": the run is meant to write the references again.
bool UpdateRequested();

// With UpdateRequested, writes `shot` to `reference` and skips; otherwise fails when more than
// 0.5 % of the pixels differ by more than 24 in a channel, leaving the frame as `actual_name`
// in the temporary folder to look at.
void ExpectMatches(const Engine::Image& shot, const std::string& reference, const std::string& actual_name);
// The same, compared only inside `rects` (design coordinates, placed as the letterboxed
// design area lies in the shot): each fails
// when more than 1 % of its pixels differ noticeably, so what lies around them (a screen that
// changes in its own issues) may change freely.
void ExpectMatchesInside(const Engine::Image& shot, const std::string& reference, const std::vector<Engine::Rect2>& rects,
                         const std::string& actual_name);

// Steps the match `frames` times, drawing its tree into the window for the last two, and returns
// the last frame drawn (read back before it is presented).
Engine::Image ShootMatch(MatchHarness& match, Engine::Window& window, int frames);

} // namespace ReferencePicture
