// Start-up and shut-down of the platform services; see PlatformServices.h.
#include "Engine/OS/PlatformServices.h"

#include "Engine/App/Application.h"
#include "Engine/Audio/AudioServer.h"
#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/CanvasFormats.h"
#include "Engine/Input/SdlEventPump.h"
#include "Engine/OS/OS.h"

namespace Engine {

// Brings the platform services up in a fixed order; the crash handler goes in first, so a fatal
// signal raised while the later steps run is already reported.
void PlatformServices::Start(Application& app) {
    OS::Get().InstallCrashHandler();
    SdlEventPump::Init();
    app.PollEvents = [] { SdlEventPump::PollEvents(); };
    RegisterResourceFormats();
    AudioServer::Get().Init(app.IsHeadless() ? AudioMode::Silent : AudioMode::Device);
}

void PlatformServices::RegisterResourceFormats() {
    CanvasFormats::Register();
    AudioStream::RegisterFormats();
}

// Takes down in reverse of Start: audio first, then the event pump.
void PlatformServices::Stop() {
    AudioServer::Get().Shutdown();
    SdlEventPump::Shutdown();
}

} // namespace Engine
