#include "UI/Components/ToastRunner.h"

#include "Global/Log.h"

namespace {
Engine::WeakRef<ToastRunner> g_Instance;
}

ToastRunner* ToastRunner::Instance() { return g_Instance.Get(); }
void ToastRunner::SetInstance(ToastRunner* runner) { g_Instance = Engine::WeakRef<ToastRunner>(runner); }

Engine::Node* ToastRunner::Show(const std::string& text, int /*timeToLiveMs*/) {
    if (!Instance()) return nullptr;
    static const Log log("ToastRunner");
    log.Info("Toast: {}", text);
    return nullptr;
}
