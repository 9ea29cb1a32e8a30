// Default binding of the settings' outside targets to the engine.
#include "Global/SettingsEnvironment.h"

#include "Engine/Canvas/FramePacer.h"
#include "Engine/Canvas/Window.h"
#include "Engine/OS/OS.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/GameConfig.h"
#include "Global/Platform/PlatformAPI.h"
#include "Util/NumberFormat.h"

namespace {
// Created on first use and never null, since Install swaps in a default for a null argument; Get
// can therefore dereference it unchecked.
std::unique_ptr<SettingsEnvironment>& Current() {
    static std::unique_ptr<SettingsEnvironment> environment = std::make_unique<SettingsEnvironment>();
    return environment;
}
} // namespace

SettingsEnvironment& SettingsEnvironment::Get() { return *Current(); }

// Destroys the previous environment, so a reference from Get must not be kept across this call. A
// fresh default has no window or pacer until they are set again.
void SettingsEnvironment::Install(std::unique_ptr<SettingsEnvironment> environment) {
    Current() = environment ? std::move(environment) : std::make_unique<SettingsEnvironment>();
}

std::string SettingsEnvironment::GetOSName() const { return Engine::OS::Get().GetName(); }

std::string SettingsEnvironment::GetOSLocaleText() const { return Engine::OS::Get().GetLocale(); }

int SettingsEnvironment::GetWindowMode(int) const {
    return _Window ? static_cast<int>(_Window->GetMode()) : _Mode;
}

// A mode outside the enum's range is ignored before the cast and leaves _Mode as it was. A valid
// one is remembered even without a window, so GetWindowMode can still report it. The window id is
// not used.
void SettingsEnvironment::SetWindowMode(int, int mode) {
    if (mode < 0 || mode > static_cast<int>(Engine::WindowMode::Fullscreen)) return;
    _Mode = mode;
    if (_Window) _Window->SetMode(static_cast<Engine::WindowMode>(mode));
}

// Unlike the window mode, nothing is remembered here: without a window the call has no effect.
void SettingsEnvironment::SetVSyncMode(int, int mode) {
    if (_Window && mode >= 0 && mode <= static_cast<int>(Engine::VSyncMode::Mailbox))
        _Window->SetVSync(static_cast<Engine::VSyncMode>(mode));
}

void SettingsEnvironment::SetMaxFps(int fps) {
    if (_Pacer) _Pacer->SetMaxFps(fps);
}

std::string SettingsEnvironment::GetLocale() const { return Engine::TranslationServer::Get().GetLocale(); }

void SettingsEnvironment::SetLocale(const std::string& locale) { Engine::TranslationServer::Get().SetLocale(locale); }

std::string SettingsEnvironment::GetLocaleName(const std::string& locale) const {
    return Engine::TranslationServer::Get().GetLocaleName(locale);
}

// Keeps the codes and drops the display names, which GetLocaleName gives one at a time.
std::vector<std::string> SettingsEnvironment::GetLoadedLocales() const {
    std::vector<std::string> codes;
    for (const auto& [code, name] : Engine::TranslationServer::Get().GetLoadedLocales()) codes.push_back(code);
    return codes;
}

void SettingsEnvironment::SetNumberFormatLocale(const std::string& locale) { NumberFormat::SetLocale(locale); }

// The empty code is resolved once, before either setter runs, so both get the same locale. Both
// setters are virtual, so an installed replacement receives the calls too.
void SettingsEnvironment::SwitchInterfaceLanguage(const std::string& code) {
    std::string locale = code;
    if (locale.empty()) locale = PlatformAPI::Instance() ? PlatformAPI::Instance()->GetSystemLocale() : GameConfig::GetSystemLocale();
    SetLocale(locale);
    SetNumberFormatLocale(locale);
}
