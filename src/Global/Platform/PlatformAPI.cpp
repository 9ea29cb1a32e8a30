#include "Global/Platform/PlatformAPI.h"

#include "Engine/OS/OS.h"
#include "Global/GameConfig.h"
#include "Global/Log.h"

namespace {
std::unique_ptr<PlatformAPI>& Installed() {
    static std::unique_ptr<PlatformAPI> instance;
    return instance;
}
} // namespace

PlatformAPI::PlatformAPI() : Engine::Node("PlatformAPI") {
    SetPooled(true); // the installed instance lives for the whole process
}
PlatformAPI::~PlatformAPI() = default;

PlatformAPI* PlatformAPI::Instance() { return Installed().get(); }

std::unique_ptr<PlatformAPI> PlatformAPI::GetPlatformAPIImplementation() { return std::make_unique<PlatformAPI>(); }

PlatformAPI* PlatformAPI::SetPlatformAPI(std::unique_ptr<PlatformAPI> implementation) {
    if (!implementation) return nullptr;
    if (Installed()) {
        Engine::OS::Get().Alert("Conflicting Platform APIs!");
        Engine::OS::Get().Quit(1);
        return nullptr;
    }
    Installed() = std::move(implementation);
    return Installed().get();
}

bool PlatformAPI::GetShouldIgnoreInputs() { return Instance() && Instance()->ShouldIgnoreInputs(); }
bool PlatformAPI::IsUsingController() {
    return Instance() && Instance()->GetCurrentInputDeviceType() == InputDeviceType::Controller;
}
bool PlatformAPI::IsUsingPhone() { return Instance() ? Instance()->IsSmartPhone() : Engine::DeveloperBuild; }
bool PlatformAPI::IsEmbeddedWeb() { return Instance() && Instance()->IsWeb(); }
bool PlatformAPI::IsUsingPC() { return !Instance() || (!Instance()->IsWeb() && !Instance()->IsHandheld()); }
int PlatformAPI::GetCurrentControllerDevice() { return Instance() ? Instance()->_ControllerDevice : -1; }
std::string PlatformAPI::GetPlatformName() { return Instance() ? Instance()->GetName() : "BasePlatformAPI"; }

bool PlatformAPI::Initialize() {
    SetProcessMode(Engine::ProcessMode::Always);
    _Initialized = true;
    return true;
}

ErrorCode PlatformAPI::LoadFromFile() { return ErrorCode::FileNotFound; }

bool PlatformAPI::IsHandheld() const {
    const std::string os = Engine::OS::Get().GetName();
    return os == "Android" || os == "iOS";
}
bool PlatformAPI::IsSmartPhone() const { return IsHandheld(); }
bool PlatformAPI::IsWeb() const { return Engine::OS::Get().GetName() == "Web"; }

std::string PlatformAPI::GetLastError() {
    std::string e;
    e.swap(_LastError);
    return e;
}

void PlatformAPI::Shutdown() { Save(); }

std::string PlatformAPI::GetSystemLocale() const { return GameConfig::GetSystemLocale(); }
