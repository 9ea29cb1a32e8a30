// A node that plays one AudioStream on the "Master" bus: play from a position, stop, pause,
// seek, position, volume in decibels, pitch per play, and Finished when the sound reaches its
// end (emitted from the node's frame step, so always on the main thread).
// The node follows its process mode: when the tree pauses and the node may not run, the
// sound holds where it is and goes on when the node may run again (interface players set
// ProcessMode::Always and keep playing in the pause menu). Leaving the tree stops the sound.
// Positions follow the device, or the real frame clock times the pitch on a silent device.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

namespace Engine {

class AudioStreamPlayer : public Node {
public:
    explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer");
    ~AudioStreamPlayer() override;

    void SetStream(std::shared_ptr<AudioStream> stream);
    const std::shared_ptr<AudioStream>& GetStream() const { return _Stream; }

    void Play(double fromPosition = 0.0);
    void Stop();
    // Moves the playing sound to a position (seconds); does nothing while stopped.
    void Seek(double position);
    double GetPlaybackPosition() const;
    // Playing and not paused.
    bool IsPlaying() const { return _Playing && !_Paused; }
    void SetStreamPaused(bool paused);
    bool GetStreamPaused() const { return _Paused; }

    void SetVolumeDb(float db);
    float GetVolumeDb() const { return _VolumeDb; }
    // Speed and pitch together (2 plays twice as fast, an octave up). Must be above 0.
    void SetPitchScale(float pitch);
    float GetPitchScale() const { return _Pitch; }
    // Only "Master" exists; other names fall back to it with a warning.
    void SetBus(const std::string& bus);
    const std::string& GetBus() const { return _Bus; }

    Signal<> Finished;

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    static constexpr int StreamBuffers = 4;

    bool UsesDevice() const;
    void StartSource(double from);
    void ReleaseSource();
    void ApplyHold();
    void ApplyGainAndPitch();
    void FinishPlayback();
    bool FillStreamBuffer(unsigned buffer);
    void UpdateStream();

    std::shared_ptr<AudioStream> _Stream;
    std::string _Bus = "Master";
    float _VolumeDb = 0.0f;
    float _Pitch = 1.0f;
    bool _Playing = false;
    bool _Paused = false;
    bool _Held = false; // the tree's pause holds this player
    double _Position = 0.0;

    unsigned _Source = 0;
    std::uint64_t _SourceGeneration = 0;
    void* _File = nullptr; // SNDFILE* of a streamed sound
    std::array<unsigned, StreamBuffers> _Buffers{};
    std::array<std::int64_t, StreamBuffers> _BufferFrames{};
    std::int64_t _StreamBase = 0; // frames already played out of finished buffers
    bool _StreamEof = false;
    Connection _PauseConnection;
};

} // namespace Engine
