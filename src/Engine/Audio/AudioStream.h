// A sound resource read from a WAV or Ogg Vorbis file (libsndfile). A sound effect is decoded
// to memory once and shared by every player; a streamed one (music) keeps only its path and
// facts, and each player reads it in chunks while it plays. Paths are "res://", "user://" or
// plain file-system paths (FilePaths::Resolve).
// Through the resource loader (RegisterFormats: "wav", "ogg"), sounds up to
// StreamAboveSeconds long are decoded and longer ones streamed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Resources/Resource.h"

namespace Engine {

class AudioStream : public Resource {
public:
    static constexpr double StreamAboveSeconds = 10.0;
    // Registers the loaders for "wav" and "ogg" with the resource loader (once).
    static void RegisterFormats();

    // Null (logged) when the file is missing, unreadable, or has more than two channels.
    static std::shared_ptr<AudioStream> Load(const std::string& path, bool streamed = false);
    // A decoded sound made from samples in memory (interleaved, 1 or 2 channels, -1..1).
    static std::shared_ptr<AudioStream> FromSamples(const std::vector<float>& samples, int channels, int sampleRate);
    ~AudioStream() override;

    // The file the sound was read from, resolved.
    const std::string& GetFilePath() const { return _Path; }
    bool IsStreamed() const { return _Streamed; }
    int GetChannels() const { return _Channels; }
    int GetSampleRate() const { return _SampleRate; }
    std::int64_t GetFrameCount() const { return _Frames; }
    // Seconds at pitch 1.
    double GetLength() const { return _SampleRate > 0 ? static_cast<double>(_Frames) / _SampleRate : 0.0; }
    // Interleaved 16-bit samples of a decoded sound; empty for a streamed one.
    const std::vector<std::int16_t>& GetPcm() const { return _Pcm; }

    // The OpenAL buffer holding the decoded sound on the current device (made on first use).
    unsigned GetAlBuffer();

private:
    AudioStream() = default;
    std::string _Path;
    bool _Streamed = false;
    int _Channels = 0;
    int _SampleRate = 0;
    std::int64_t _Frames = 0;
    std::vector<std::int16_t> _Pcm;
    unsigned _AlBuffer = 0;
    std::uint64_t _AlGeneration = 0;
};

} // namespace Engine
