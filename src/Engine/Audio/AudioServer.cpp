// The OpenAL Soft device and the master bus; see AudioServer.h.
#include "Engine/Audio/AudioServer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "Engine/Core/EngineLog.h"

namespace Engine {

namespace {
// Loopback is an OpenAL Soft extension, so its entry point is looked up at run time; null means
// the library does not offer it.
LPALCLOOPBACKOPENDEVICESOFT LoopbackOpen() {
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}
} // namespace

AudioServer& AudioServer::Get() {
    static AudioServer server;
    return server;
}

float AudioServer::DbToLinear(float db) {
    // -20 dB gives 10^-1 = 0.1; -80 dB gives exactly 0 rather than 0.0001.
    if (!(db > SilentDb)) return 0.0f; // NaN counts as silent too
    return std::pow(10.0f, db / 20.0f);
}

float AudioServer::LinearToDb(float linear) {
    if (!(linear > 0.0f)) return SilentDb;
    // 0.5 gives about -6.02 dB; 0.00001 would be -100 dB and is raised to -80.
    return std::max(SilentDb, 20.0f * std::log10(linear));
}

void AudioServer::Init(AudioMode mode, int sampleRate, const char* deviceName) {
    // Resets to Silent with no handles first. The members are filled only after the context is
    // current, so every early return below leaves a consistent silent server.
    Shutdown();
    _SampleRate = sampleRate > 0 ? sampleRate : 44100;
    if (mode == AudioMode::Silent) return;

    ALCdevice* device = nullptr;
    std::vector<ALCint> attributes;
    if (mode == AudioMode::Device) {
        device = alcOpenDevice(deviceName);
        if (!device) {
            // Logged once per run, however often Init is retried.
            if (!_WarnedNoDevice)
                EngineLog::Warn("Audio", "No audio device found; the game runs without sound");
            _WarnedNoDevice = true;
            return;
        }
    } else {
        auto open = LoopbackOpen();
        auto* render = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
        device = open && render ? open(nullptr) : nullptr;
        if (!device) {
            EngineLog::Warn("Audio", "OpenAL Soft's loopback device is unavailable; running silent");
            return;
        }
        // Key and value pairs closed by a 0. Stereo float is the layout RenderLoopback sizes its
        // buffer for, and HRTF is off so that no headphone filtering alters the mixed samples.
        attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                      ALC_FREQUENCY, _SampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    }
    ALCcontext* context = alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    if (!context || !alcMakeContextCurrent(context)) {
        EngineLog::Warn("Audio", "Cannot start the audio device; the game runs without sound");
        // The context belongs to the device, so it goes first, here as in Shutdown.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    _Device = device;
    _Context = context;
    _Mode = mode;
    // Tells holders of buffer ids from an earlier device that those ids no longer count.
    ++_Generation;
    // Sounds are not placed in space: every source plays at the listener.
    alDistanceModel(AL_NONE);
    // A new context starts at full listener gain; this carries over a volume or mute set earlier,
    // even one set while silent.
    ApplyMasterGain();
}

void AudioServer::Shutdown() {
    if (_Context) {
        // A context must not be current when it is destroyed, and the device can be closed only
        // after its context is gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(_Context));
    }
    if (_Device) alcCloseDevice(static_cast<ALCdevice*>(_Device));
    _Context = nullptr;
    _Device = nullptr;
    _Mode = AudioMode::Silent;
    ++_Generation;
}

void AudioServer::SetBusVolumeDb(int bus, float db) {
    if (bus != 0) return;
    _MasterDb = db;
    ApplyMasterGain();
}

float AudioServer::GetBusVolumeDb(int bus) const { return bus == 0 ? _MasterDb : 0.0f; }

void AudioServer::SetBusMute(int bus, bool mute) {
    if (bus != 0) return;
    // Kept apart from the volume, so unmuting returns to the last decibel value, including one set
    // during the mute.
    _MasterMute = mute;
    ApplyMasterGain();
}

bool AudioServer::IsBusMute(int bus) const { return bus == 0 && _MasterMute; }

void AudioServer::ApplyMasterGain() {
    if (_Context) alListenerf(AL_GAIN, _MasterMute ? 0.0f : DbToLinear(_MasterDb));
}

std::vector<float> AudioServer::RenderLoopback(int frames) {
    std::vector<float> out;
    if (_Mode != AudioMode::Loopback || frames <= 0) return out;
    // Not null in this mode: Init enters Loopback only after finding the same function.
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Two floats per frame: 100 frames give 200 values.
    out.resize(static_cast<std::size_t>(frames) * 2);
    render(static_cast<ALCdevice*>(_Device), out.data(), frames);
    return out;
}

} // namespace Engine
