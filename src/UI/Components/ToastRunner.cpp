/*
 * Turns message texts and achievements into children of one registered column. The static show
 * calls find the runner through a weak global reference and return null without one. A toast gets
 * its text and time before it is added, because joining the tree is what starts its fade and
 * timer. Returned pointers are borrowed: the column owns the node, and a toast frees itself when
 * its time is up.
 */
#include "UI/Components/ToastRunner.h"

#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/PlatformAPI.h"
#include "UI/Components/AchievementCard.h"
#include "UI/Components/Toast.h"

namespace {
Engine::WeakRef<ToastRunner> g_Instance;
const Log& Logger() {
    static const Log log("ToastRunner");
    return log;
}
} // namespace

ToastRunner::ToastRunner() : Engine::VBoxContainer("ToastRunner") {
    // Toasts never block what lies under the column, and they keep running while paused.
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_Tooltip);
    SetProcessMode(Engine::ProcessMode::Always);
    // Across the top of the screen; each toast and card is centred in it.
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::TopWide, 8);
}

// Unregisters only itself: another runner may have been registered since, and that one has to
// stay.
ToastRunner::~ToastRunner() {
    if (g_Instance.Get() == this) g_Instance.Reset();
}

ToastRunner* ToastRunner::Instance() { return g_Instance.Get(); }
void ToastRunner::SetInstance(ToastRunner* runner) { g_Instance = Engine::WeakRef<ToastRunner>(runner); }

// A runner that has left the tree needs a new SetInstance call before it gets messages again.
void ToastRunner::ExitTree() {
    if (g_Instance.Get() == this) g_Instance.Reset();
}

Toast* ToastRunner::Show(const std::string& text, int timeToLiveMs) {
    ToastRunner* runner = Instance();
    if (!runner) return nullptr;
    return runner->CreateToast(text, timeToLiveMs);
}

Toast* ToastRunner::CreateToast(const std::string& text, int timeToLiveMs) {
    auto layout = Global::Resources().GetAs<Engine::Layout>(Toast::LayoutPath);
    std::unique_ptr<Toast> toast = layout ? layout->InstantiateAs<Toast>() : nullptr;
    if (!toast) {
        Logger().Error("Failed to build a toast from '{}'", Toast::LayoutPath);
        return nullptr;
    }
    toast->SetText(text);
    // The toast's timer counts scaled time: at double speed 5000 ms is stored as 10000, which
    // passes in 5 real seconds.
    const double scale = GetTree() ? GetTree()->GetTimeScale() : 1.0;
    toast->SetTimeToLiveMs(static_cast<int>(timeToLiveMs * scale));
    Toast* raw = toast.get();
    // Freed toasts leave the column by themselves; the container closes up on the next sort.
    AddChild(std::move(toast));
    Logger().Info("Toast: {}", text);
    return raw;
}

AchievementCard* ToastRunner::ShowAchievement(const std::shared_ptr<Achievement>& achievement) {
    ToastRunner* runner = Instance();
    if (!runner || !achievement) return nullptr;
    std::unique_ptr<AchievementCard> card = AchievementCard::FromAchievement(achievement, false);
    AchievementCard* raw = card.get();
    if (raw) runner->AddChild(std::move(card));
    return raw;
}

AchievementCard* ToastRunner::ShowAchievement(const Achievement* achievement) {
    if (!achievement) return nullptr;
    AchievementPtr shared;
    if (PlatformAPI* platform = PlatformAPI::Instance()) shared = platform->GetAchievement(achievement->Key);
    // Without a platform, or a record of the key there, a shared one is rebuilt from the JSON, so
    // the card does not depend on the caller's raw pointer.
    if (!shared) shared = Achievement::FromJSON(achievement->ToJSON(), achievement->Key);
    return ShowAchievement(shared);
}
