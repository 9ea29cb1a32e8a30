// The audio output: an OpenAL Soft device with one output bus, "Master" (volume in decibels,
// -80 dB and below silent, and mute). Three ways to run:
// - Device: the system's sound output. When there is none, Init logs one warning and falls
//   back to Silent, so a machine without sound runs the game normally.
// - Silent: nothing is played; players keep their state and their positions advance with the
//   frame clock (pitch included), so tests and headless runs see the same timing.
// - Loopback: OpenAL Soft mixes into memory on request (RenderLoopback), for tests of volume
//   and pitch; positions advance with the rendered samples.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class AudioMode { Silent, Device, Loopback };

class AudioServer {
public:
    static AudioServer& Get();
    static constexpr float SilentDb = -80.0f;

    // Closes any open device first. Device opens the named output (null: the system's
    // default); Loopback renders stereo float samples at sampleRate.
    void Init(AudioMode mode, int sampleRate = 44100, const char* deviceName = nullptr);
    void Shutdown();
    AudioMode GetMode() const { return _Mode; }
    bool HasAlContext() const { return _Context != nullptr; }
    // Changes whenever a device is opened, so resources know their device objects are stale.
    std::uint64_t GetAlGeneration() const { return _Generation; }

    // Only "Master" exists; -1 for any other name.
    int GetBusIndex(std::string_view name) const { return name == "Master" ? 0 : -1; }
    void SetBusVolumeDb(int bus, float db);
    float GetBusVolumeDb(int bus) const;
    void SetBusMute(int bus, bool mute);
    bool IsBusMute(int bus) const;

    // Loopback only: mixes `frames` frames and returns them interleaved (left, right).
    std::vector<float> RenderLoopback(int frames);
    int GetLoopbackSampleRate() const { return _SampleRate; }

    // 10^(db/20), and 0 at SilentDb and below.
    static float DbToLinear(float db);
    // 20 log10(linear); SilentDb for 0 and below.
    static float LinearToDb(float linear);

private:
    void ApplyMasterGain();

    AudioMode _Mode = AudioMode::Silent;
    void* _Device = nullptr;  // ALCdevice*
    void* _Context = nullptr; // ALCcontext*
    std::uint64_t _Generation = 0;
    int _SampleRate = 44100;
    float _MasterDb = 0.0f;
    bool _MasterMute = false;
    bool _WarnedNoDevice = false;
};

} // namespace Engine
