// Reading sound files; see AudioStream.h.
#include "Engine/Audio/AudioStream.h"

#include <AL/al.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <sndfile.h>

#include "Engine/Audio/AudioServer.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Resources/ResourceLoader.h"

namespace Engine {

namespace {
// Length in seconds from the file's header, or a negative number when it cannot be read.
double ProbeLength(const std::string& file) {
    // Opens the file just for its header: 88200 frames at 44100 Hz give 2.0 seconds. No samples
    // are decoded.
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return -1.0;
    sf_close(f);
    return info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : -1.0;
}
} // namespace

void AudioStream::RegisterFormats() {
    // Makes repeated calls harmless: the formats are registered once per process.
    static bool registered = false;
    if (registered) return;
    registered = true;
    ResourceLoader::Get().RegisterFormat({"wav", "ogg"}, [](const std::string& file, ErrorCode& error) -> ResourcePtr {
        // The file is opened twice, first to measure it and then to load it. Sounds longer than
        // the threshold are streamed; the others are decoded whole.
        auto stream = Load(file, ProbeLength(file) > StreamAboveSeconds);
        if (!stream) error = ErrorCode::FileCantOpen;
        return stream;
    });
}

// Returns null after logging when the path is refused, the file cannot be opened or its format is
// unsupported. A streamed sound keeps only its path and header facts, since its samples are not
// read here.
std::shared_ptr<AudioStream> AudioStream::Load(const std::string& givenPath, bool streamed) {
    std::filesystem::path resolved;
    if (FilePaths::Resolve(givenPath, resolved) != ErrorCode::Ok) {
        EngineLog::Error("Audio", fmt::format("Refused sound path '{}'", givenPath));
        return nullptr;
    }
    const std::string path = resolved.string();
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        EngineLog::Error("Audio", fmt::format("Cannot open sound '{}': {}", path, sf_strerror(nullptr)));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        EngineLog::Error("Audio", fmt::format("Sound '{}' has {} channels; only mono and stereo are played", path, info.channels));
        sf_close(file);
        return nullptr;
    }
    std::shared_ptr<AudioStream> s(new AudioStream());
    // Two paths are kept: the resolved one for file access and messages, and the given one as the
    // resource's path.
    s->_Path = path;
    s->SetPath(givenPath);
    s->_Streamed = streamed;
    s->_Channels = info.channels;
    s->_SampleRate = info.samplerate;
    s->_Frames = info.frames;
    if (!streamed) {
        // Samples are interleaved, so 1000 stereo frames need 2000 values, while sf_readf_short
        // counts in frames.
        s->_Pcm.resize(static_cast<std::size_t>(info.frames) * info.channels);
        const sf_count_t read = sf_readf_short(file, s->_Pcm.data(), info.frames);
        if (read < info.frames) {
            // A damaged tail: keep what could be read rather than refuse the whole sound.
            EngineLog::Warn("Audio", fmt::format("Sound '{}' is shorter than its header says ({} of {} frames)", path, read, info.frames));
            // If 600 of 1000 stereo frames were read, the sound becomes 600 frames and 1200
            // values, without a tail of zeros.
            s->_Frames = std::max<sf_count_t>(read, 0);
            s->_Pcm.resize(static_cast<std::size_t>(s->_Frames) * info.channels);
        }
    }
    sf_close(file);
    return s;
}

std::shared_ptr<AudioStream> AudioStream::FromSamples(const std::vector<float>& samples, int channels, int sampleRate) {
    if (channels < 1 || channels > 2 || sampleRate <= 0) return nullptr;
    std::shared_ptr<AudioStream> s(new AudioStream());
    s->_Channels = channels;
    s->_SampleRate = sampleRate;
    // Whole frames only: five stereo samples make two frames, and the fifth is dropped.
    s->_Frames = static_cast<std::int64_t>(samples.size() / channels);
    s->_Pcm.resize(static_cast<std::size_t>(s->_Frames) * channels);
    // Clamping comes before scaling so that loud input cannot overflow 16 bits: 1.5 becomes 32767,
    // 0.5 becomes 16384 and -1 becomes -32767.
    for (std::size_t i = 0; i < s->_Pcm.size(); ++i)
        s->_Pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return s;
}

AudioStream::~AudioStream() {
    // A buffer dies with its device. After a change of generation the same id could name another
    // sound's buffer on the new device, so it is left alone.
    if (_AlBuffer && AudioServer::Get().GetAlGeneration() == _AlGeneration) alDeleteBuffers(1, &_AlBuffer);
}

// The buffer is made on first request and reused while the generation stays the same. 0 means
// there is none: the sound is streamed, no context is open, or the upload failed.
unsigned AudioStream::GetAlBuffer() {
    AudioServer& server = AudioServer::Get();
    if (_Streamed || !server.HasAlContext()) return 0;
    if (_AlBuffer && _AlGeneration == server.GetAlGeneration()) return _AlBuffer;
    // An id from an earlier device is forgotten, not deleted, for the same reason as in the
    // destructor.
    _AlBuffer = 0;
    alGenBuffers(1, &_AlBuffer);
    alBufferData(_AlBuffer, _Channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _Pcm.data(),
                 static_cast<ALsizei>(_Pcm.size() * sizeof(std::int16_t)), _SampleRate);
    if (alGetError() != AL_NO_ERROR) {
        EngineLog::Error("Audio", fmt::format("Cannot hand the sound '{}' to the audio device", _Path));
        alDeleteBuffers(1, &_AlBuffer);
        // Back to 0, so the next request tries the upload again.
        _AlBuffer = 0;
        return 0;
    }
    // Recorded only after a successful upload; the reuse check above and the destructor both rely
    // on it.
    _AlGeneration = server.GetAlGeneration();
    return _AlBuffer;
}

} // namespace Engine
