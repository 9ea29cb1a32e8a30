/*
 * Show is the static entry point: it finds the runner through a weak reference, diverts two keys
 * to the more-info hint and passes the rest to CreateTutorialBubble, which starts the bubble or
 * queues it. Process keeps checking and starts the oldest queued bubble once nothing plays and no
 * dialog is open. Both paths end in StartPlaying, which moves ownership from the runner to the
 * notification layer.
 */
#include "UI/Game/TutorialRunner.h"

#include "Engine/OS/OS.h"
#include "Game.h"
#include "Global/Log.h"
#include "UI/Components/TutorialBubble.h"
#include "UI/Components/TutorialShowMoreInfo.h"

namespace {
Engine::WeakRef<TutorialRunner> g_Instance;

const Log& Logger() {
    static const Log log("TutorialRunner");
    return log;
}
} // namespace

TutorialRunner::TutorialRunner() : Engine::Node("TutorialRunner") {
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcess(true);
    g_Instance = Engine::WeakRef<TutorialRunner>(this);
}

TutorialRunner::~TutorialRunner() = default;

TutorialRunner* TutorialRunner::Instance() { return g_Instance.Get(); }

TutorialBubble* TutorialRunner::Show(const std::string& tutorial_key) {
    TutorialRunner* runner = Instance();
    if (!runner) {
        if (Engine::OS::Get().IsDeveloperBuild()) Logger().Error("Instance not started.");
        return nullptr;
    }
    if (tutorial_key == TutorialShowMoreInfo::TutorialKeyDesktop || tutorial_key == TutorialShowMoreInfo::TutorialKeyMobile) {
        TutorialShowMoreInfo::Show();
        return nullptr;
    }
    return runner->CreateTutorialBubble(tutorial_key);
}

TutorialBubble* TutorialRunner::CreateTutorialBubble(const std::string& key) {
    std::unique_ptr<TutorialBubble> bubble = TutorialBubble::Start(key);
    if (!bubble) return nullptr;
    if (!Game::IsDialogOpen && !_NowPlaying.Get()) return StartPlaying(std::move(bubble));
    TutorialBubble* raw = bubble.get();
    Queue.push_back(std::move(bubble));
    return raw;
}

TutorialBubble* TutorialRunner::StartPlaying(std::unique_ptr<TutorialBubble> bubble) {
    // On the layer above the interface: the main canvas's own pieces draw below the match's
    // interface layer, which would cover the hint.
    TutorialBubble* raw = bubble.get();
    // The layer takes a raw pointer, so ownership is released only after it has accepted the
    // bubble. Releasing earlier would leak the bubble when no layer is available.
    if (!Game::AddChildToNotificationLayer(raw)) {
        Logger().Error("No layer to show '{}' on", raw->GetKey());
        return nullptr; // `bubble` still owns it and frees it
    }
    bubble.release();
    _NowPlaying = Engine::WeakRef<TutorialBubble>(raw);
    raw->Finished.Connect(this, [this, raw] {
        // Compares addresses only, so a late Finished from an older bubble can't clear the slot of
        // its successor.
        if (_NowPlaying.Get() == raw) _NowPlaying = {};
    });
    raw->Show(raw->GetKey());
    return raw;
}

void TutorialRunner::Process(double) {
    // The slot is a weak reference, so a bubble destroyed without emitting Finished doesn't block
    // the queue.
    if (_NowPlaying.Get() || Queue.empty() || Game::IsDialogOpen) return;
    std::unique_ptr<TutorialBubble> next = std::move(Queue.front());
    Queue.pop_front();
    StartPlaying(std::move(next));
}
