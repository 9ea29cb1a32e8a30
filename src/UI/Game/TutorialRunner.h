// Plays the one-time hint bubbles of a run, one at a time, queued while a dialog is open.
// One object for the process, made by the shell at start-up; it runs while paused. For now
// the shell's surface: the bubbles grow here.
#pragma once

#include <string>

#include "Engine/Core/Node.h"

class TutorialRunner : public Engine::Node {
public:
    TutorialRunner();
    static TutorialRunner* Instance();
    // A bubble for the key, or none (always none until bubbles exist).
    static Engine::Node* Show(const std::string& tutorial_key);
};
