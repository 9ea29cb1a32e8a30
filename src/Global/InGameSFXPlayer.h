// A sound player of the game world: plays at the in-game effect volume, lowered on long trains
// and at double and triple speed, with a pitch per play. The in-game collection makes one per
// sound; carriage layouts also place one with their own sound and start and stop it directly.
// The train reports its length through OnTrainLengthChanged (carriages behind the engine).
#pragma once

#include "Engine/Core/Signal.h"
#include "Global/SFXPlayer.h"

class InGameSFXPlayer : public SFXPlayer {
public:
    static constexpr int MaxCarriagesBeforeLimiting = 10;
    static constexpr int MaxCarriagesBeforeLimitingMore = 20;
    static constexpr double LimitVolumeFactor = 0.75;
    static constexpr double LimitMoreVolumeFactor = 0.6;
    static constexpr double VolumeAt2xSpeed = 0.7;
    static constexpr double VolumeAt3xSpeed = 0.5;

    explicit InGameSFXPlayer(std::string name = "InGameSFXPlayer");

    // Unless muted: sets the pitch and plays from the start.
    void Play(double pitch_scale = 1.0);

    // After a carriage joined or left the train.
    void OnTrainLengthChanged(int carriage_count);
    // The share of the in-game effect volume a player gets at this train length and speed.
    static double VolumeFactor(int carriage_count, double game_speed);

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    void UpdateVolume();

    double _GameSpeed = 1.0;
    int _CarriageCount = 0;
    Engine::Connection _ConfigConnection;
    Engine::Connection _SpeedConnection;
};
