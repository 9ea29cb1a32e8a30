// The game world's sound players (in_game_sfx of the match). One player per distinct sound,
// reused for the match's life, and rules that keep sounds from piling up when hundreds of
// shots land: at most c_MaxPlayedPerFrame starts per frame, at most that many sounding at once
// (a ring of the last players started), and random and periodic drops on long trains.
// Drops use the process-wide generator: they must not shift the run's draws.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Global/InGameSFXPlayer.h"

// The numbers are the periods of the periodic drop.
enum class SoundMode { DropNone = 0, DropSome = 4, DropMany = 3, DropOften = 2 };

class InGameSFXCollection : public Engine::Node {
public:
    static constexpr int c_MaxPlayedPerFrame = 3;

    InGameSFXCollection();

    // Starts the sound under the rules above; none when it was dropped, over the frame's
    // limit, or muted.
    InGameSFXPlayer* Play(const std::shared_ptr<Engine::AudioStream>& sfx, double pitch_scale = 1.0);
    // Stops the sound's player; none when the sound never played.
    InGameSFXPlayer* Stop(const std::shared_ptr<Engine::AudioStream>& sfx);

    // After a carriage joined or left the train: the drop rule and every player's volume.
    void OnTrainLengthChanged(int carriage_count);
    // The drop rule for a train length, and the chance of its random drop.
    static SoundMode SoundModeFor(int carriage_count);
    static double DropChanceFor(SoundMode mode);

    bool IsMuted() const { return _IsMuted; }
    SoundMode GetSoundMode() const { return _SoundMode; }

    std::map<std::shared_ptr<Engine::AudioStream>, InGameSFXPlayer*> Streams;

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    void OnConfigUpdated();

    bool _IsMuted = false;
    int _PlayedThisFrame = 0;
    std::array<InGameSFXPlayer*, c_MaxPlayedPerFrame> _LastPlayedQueue{};
    int _LastPlayedIdx = -1;
    int _TrainLength = -1;
    SoundMode _SoundMode = SoundMode::DropNone;
    double _DropChance = 0.0;
    int _DropIdx = -1;
    Engine::Connection _ConfigConnection;
    Engine::Connection _FrameConnection;
};
