// The game's shared sound effects by name, a bank of resolved sound streams, a switch that
// silences every sound effect for a moment, and the three calls through which everything plays
// a sound effect. It holds no players: the shell routes interface sounds to the interface
// players and world sounds to the match. Tests replace the route with a recorder (SetSink).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {
class AudioStream;
}

class Sounds {
public:
    using Stream = std::shared_ptr<Engine::AudioStream>;
    // A sound given by stream or by path.
    using Sound = std::variant<Stream, std::string>;

    static constexpr const char* SteamTrainWhistle = "Resources/SoundEffects/SteamTrainWhistle.wav";
    static constexpr const char* TrainHit = "Resources/SoundEffects/TrainHit.wav";
    static constexpr const char* CarriageUpgrade = "Resources/SoundEffects/Upgrade.wav";
    static constexpr const char* BuyUpgrade = "Resources/SoundEffects/BuyUpgrade.wav";
    static constexpr const char* MenuChangeOption = "Resources/SoundEffects/MenuChangeOption.wav";
    static constexpr const char* MenuSelectOption = "Resources/SoundEffects/MenuOptionSelect.wav";
    static constexpr const char* MenuCancelOption = "Resources/SoundEffects/Cancel.wav";
    static constexpr const char* Fanfare = "Resources/SoundEffects/Fanfare.wav";
    static constexpr const char* GemValueUp = "Resources/SoundEffects/GemValueUp.wav";
    static constexpr const char* TutorialAlert = "Resources/SoundEffects/Tutorial.wav";
    static constexpr const char* Alert = "Resources/SoundEffects/Alert.wav";
    static constexpr const char* PowerUpSFX = "Resources/SoundEffects/PowerUp.wav";
    static constexpr const char* PowerUpDrop = "Resources/SoundEffects/PowerUpDrop.wav";
    static constexpr const char* BossSpawn = "Resources/SoundEffects/BossSpawn.wav";
    static constexpr const char* ExpTick = "Resources/SoundEffects/ExpTick.wav";
    static constexpr const char* NewRecordSFX = "Resources/SoundEffects/NewRecord.wav";
    static constexpr const char* ScoreTick = "Resources/SoundEffects/ScoreTick.wav";
    static constexpr const char* TimeJumpscare = "Resources/SoundEffects/TimeJumpscare.wav";
    static constexpr const char* LevelUp = "Resources/SoundEffects/LevelUp.wav";
    static constexpr const char* Unlock = "Resources/SoundEffects/Unlock.wav";
    static constexpr const char* PickupTicket = "Resources/SoundEffects/PickupTicket.wav";
    static constexpr const char* Banish = "Resources/SoundEffects/Banish.wav";
    static constexpr const char* BanishSelect = "Resources/SoundEffects/BanishSelect.wav";
    static constexpr const char* BigError = "Resources/SoundEffects/BigError.wav";
    static constexpr const char* DeathPrevented = "Resources/SoundEffects/DeathPrevented.wav";
    static constexpr const char* RelicsMerged = "Resources/SoundEffects/Relics/RelicsMerged.wav";
    static constexpr const char* AllInOpen = "Resources/SoundEffects/AllInOpen.wav";
    static constexpr const char* AllInReady = "Resources/SoundEffects/AllInReady.wav";
    static constexpr const char* AllInAvailable = "Resources/SoundEffects/AllInAvailable.wav";
    static constexpr const char* PatienceRelicCashout = "Resources/SoundEffects/Relics/PatienceCashout.wav";
    static constexpr const char* MenuOpen = "Resources/SoundEffects/MenuOpen.wav";
    static constexpr const char* MenuClose = "Resources/SoundEffects/MenuClose.wav";
    static constexpr const char* StartGame = "Resources/SoundEffects/StartGame.wav";
    static constexpr const char* EliteUpgradesUnlocked = "Resources/SoundEffects/EliteUpgradesUnlocked.wav";
    static constexpr const char* CheatMenuOpened = "Resources/SoundEffects/CheatMenu.wav";
    static constexpr const char* BuyCarriage = "Resources/SoundEffects/BuyCarriage.wav";

    // Every constant above but BigError, which loads on its first use.
    static const std::vector<std::string>& AllSounds();

    static inline bool IsSoundSuppressed = false;
    static void SetSoundSuppressed(bool is_suppressed) { IsSoundSuppressed = is_suppressed; }
    // Silences interface sounds while a saved run is being continued, without touching the
    // settings (so a crash in between cannot leave them muted on disk).
    static inline bool InterfaceSoundsMutedForLoad = false;

    static void PreloadSoundEffect(const std::string& path);
    static void PreloadSoundEffect(const std::vector<std::string>& paths);
    static Stream GetSoundEffect(const std::string& resource_path);
    static void ClearBank();
    static std::size_t BankSize();

    static void PlaySoundEffect(const Sound& sound, bool high_priority = false);
    static void PlayUISoundEffect(const Sound& sound) { PlaySoundEffect(sound, true); }
    static void PlayInGameSoundEffect(const Sound& sound) { PlaySoundEffect(sound, false); }

    // Where resolved sounds go: the shell's PlaySoundEffect unless a test records them.
    using Sink = std::function<void(const Stream&, bool high_priority, const std::string& path)>;
    static void SetSink(Sink sink);

private:
    static std::map<std::string, Stream>& Bank();
};
