#include "UI/Game/TutorialRunner.h"

namespace {
Engine::WeakRef<TutorialRunner> g_Instance;
}

TutorialRunner::TutorialRunner() : Engine::Node("TutorialRunner") {
    SetProcessMode(Engine::ProcessMode::Always);
    g_Instance = Engine::WeakRef<TutorialRunner>(this);
}

TutorialRunner* TutorialRunner::Instance() { return g_Instance.Get(); }

Engine::Node* TutorialRunner::Show(const std::string& /*tutorial_key*/) { return nullptr; }
