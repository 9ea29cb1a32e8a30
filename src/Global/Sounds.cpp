/*
 * Turns a sound given as a stream or a path into a stream and hands it to one outlet. A path goes
 * through the bank, which the preload calls fill ahead of time and GetSoundEffect fills on demand;
 * a stream passed directly bypasses it. Both silencing flags are tested before any lookup, so a
 * silenced request loads nothing. The outlet is the installed sink or, when none is set, Game.
 */
#include "Global/Sounds.h"

#include "Engine/Audio/AudioStream.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"

namespace {
Sounds::Sink& CurrentSink() {
    static Sounds::Sink sink;
    return sink;
}
} // namespace

const std::vector<std::string>& Sounds::AllSounds() {
    static const std::vector<std::string> all = {
        SteamTrainWhistle, TrainHit,     CarriageUpgrade, BuyUpgrade,     MenuChangeOption,      MenuSelectOption,
        MenuCancelOption,  Fanfare,      GemValueUp,      TutorialAlert,  Alert,                 PowerUpSFX,
        PowerUpDrop,       BossSpawn,    ExpTick,         NewRecordSFX,   ScoreTick,             TimeJumpscare,
        LevelUp,           Unlock,       PickupTicket,    Banish,         BanishSelect,          DeathPrevented,
        RelicsMerged,      AllInOpen,    AllInReady,      AllInAvailable, PatienceRelicCashout,  MenuOpen,
        MenuClose,         StartGame,    EliteUpgradesUnlocked, CheatMenuOpened, BuyCarriage,
    };
    return all;
}

std::map<std::string, Sounds::Stream>& Sounds::Bank() {
    static std::map<std::string, Stream> bank;
    return bank;
}

void Sounds::PreloadSoundEffect(const std::string& path) {
    if (Bank().count(path)) return;
    // The callback keeps its own copy of path, so the key stays valid however late it runs. A
    // failed load or a resource of another type adds no entry.
    Global::Resources().Stream(path, [path](const Engine::ResourcePtr& r, ErrorCode err) {
        if (err == ErrorCode::Ok)
            if (auto stream = std::dynamic_pointer_cast<Engine::AudioStream>(r)) Bank()[path] = stream;
    });
}

void Sounds::PreloadSoundEffect(const std::vector<std::string>& paths) {
    for (const auto& p : paths) PreloadSoundEffect(p);
}

Sounds::Stream Sounds::GetSoundEffect(const std::string& resource_path) {
    const auto it = Bank().find(resource_path);
    // An entry can hold a null stream from a failed lookup; it counts as a miss, so the path is
    // looked up again.
    if (it != Bank().end() && it->second) return it->second;
    auto stream = std::dynamic_pointer_cast<Engine::AudioStream>(Global::Resources().Get(resource_path));
    Bank()[resource_path] = stream;
    return stream;
}

void Sounds::ClearBank() { Bank().clear(); }
std::size_t Sounds::BankSize() { return Bank().size(); }

void Sounds::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void Sounds::PlaySoundEffect(const Sound& sound, bool high_priority) {
    if (IsSoundSuppressed) return;
    // In-game sounds pass this flag, since only interface sounds are sent with high priority.
    if (high_priority && InterfaceSoundsMutedForLoad) return;
    Stream stream;
    std::string path;
    if (const auto* s = std::get_if<Stream>(&sound)) {
        stream = *s;
        if (stream) path = stream->GetPath();
    } else {
        path = std::get<std::string>(sound);
        if (!path.empty()) stream = GetSoundEffect(path);
    }
    if (CurrentSink()) {
        // The path goes along as well, so a recorder can name the sound even when the stream is
        // null.
        CurrentSink()(stream, high_priority, path);
        return;
    }
    Game::PlaySoundEffect(stream, high_priority);
}
