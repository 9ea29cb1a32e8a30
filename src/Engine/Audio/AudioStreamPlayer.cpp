// Playing a stream on a device or on the silent clock; see AudioStreamPlayer.h.
#include "Engine/Audio/AudioStreamPlayer.h"

#include <AL/al.h>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <sndfile.h>
#include <vector>

#include "Engine/Audio/AudioServer.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"

namespace Engine {

namespace {
constexpr double kEndSlack = 1e-9; // fixed frame steps add up to the length only within rounding
}

// The frame step is needed on a device too: Process refills the stream buffers there and notices
// when the sound has ended.
AudioStreamPlayer::AudioStreamPlayer(std::string name) : Node(std::move(name)) { SetProcess(true); }

AudioStreamPlayer::~AudioStreamPlayer() { ReleaseSource(); }

void AudioStreamPlayer::SetStream(std::shared_ptr<AudioStream> stream) {
    Stop();
    _Stream = std::move(stream);
}

// A source number means something only on the device generation it was made on, so both are
// compared. When this is false the callers fall back to the silent clock, and _Position is the
// playing position.
bool AudioStreamPlayer::UsesDevice() const {
    const AudioServer& server = AudioServer::Get();
    return server.HasAlContext() && _Source != 0 && _SourceGeneration == server.GetAlGeneration();
}

void AudioStreamPlayer::Play(double fromPosition) {
    if (!_Stream) {
        EngineLog::Warn("Audio", fmt::format("Player '{}' has no sound to play", GetName()));
        return;
    }
    // Stop zeroes _Position and clears both flags, so it has to run before they are set below.
    Stop();
    const double length = _Stream->GetLength();
    // A start outside the sound is clamped: 12 s into an 8 s sound becomes 8.
    _Position = std::clamp(fromPosition, 0.0, length);
    _Playing = true;
    _Paused = false;
    _Held = IsInsideTree() && !CanProcess();
    StartSource(_Position);
}

// Can be called at any time and emits no Finished. The source and its stream buffers are kept for
// the next Play; only ReleaseSource gives them back.
void AudioStreamPlayer::Stop() {
    if (UsesDevice()) {
        // OpenAL refuses to change the buffer of a playing source, so it is stopped first. Setting
        // buffer 0 also empties a stream's queue, which leaves its buffers free to be filled
        // again.
        alSourceStop(_Source);
        alSourcei(_Source, AL_BUFFER, 0);
    }
    if (_File) {
        sf_close(static_cast<SNDFILE*>(_File));
        _File = nullptr;
    }
    _Playing = false;
    _Paused = false;
    _Position = 0.0;
}

void AudioStreamPlayer::Seek(double position) {
    if (!_Playing || !_Stream) return;
    // Play clears the pause, so it is remembered here and put back afterwards.
    const bool paused = _Paused;
    Play(position);
    SetStreamPaused(paused);
}

double AudioStreamPlayer::GetPlaybackPosition() const {
    if (!_Playing || !_Stream) return 0.0;
    if (!UsesDevice()) return _Position;
    if (_Stream->IsStreamed()) {
        // The device counts from the start of the buffers still queued, and _StreamBase holds the
        // frames before them. With a base of 22050 and an offset of 4410 at 44100 Hz the position
        // is 0.6 s.
        ALint offset = 0;
        alGetSourcei(_Source, AL_SAMPLE_OFFSET, &offset);
        return static_cast<double>(_StreamBase + offset) / _Stream->GetSampleRate();
    }
    ALfloat seconds = 0;
    alGetSourcef(_Source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioStreamPlayer::SetStreamPaused(bool paused) {
    if (!_Playing || paused == _Paused) return;
    if (paused) _Position = GetPlaybackPosition();
    _Paused = paused;
    ApplyHold();
}

void AudioStreamPlayer::SetVolumeDb(float db) {
    _VolumeDb = std::isnan(db) ? 0.0f : db;
    ApplyGainAndPitch();
}

void AudioStreamPlayer::SetPitchScale(float pitch) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) {
        EngineLog::Error("Audio", fmt::format("Refused pitch {} for '{}': it must be above 0", pitch, GetName()));
        return;
    }
    if (_Playing) _Position = GetPlaybackPosition();
    _Pitch = pitch;
    ApplyGainAndPitch();
}

void AudioStreamPlayer::SetBus(const std::string& bus) {
    if (AudioServer::Get().GetBusIndex(bus) < 0)
        EngineLog::Warn("Audio", fmt::format("No bus named '{}'; '{}' plays on Master", bus, GetName()));
    else
        _Bus = bus;
}

void AudioStreamPlayer::EnterTree() {
    _PauseConnection = GetTree()->PauseChanged.Connect(this, [this](bool) {
        _Held = _Playing && !CanProcess();
        if (_Held) _Position = GetPlaybackPosition();
        ApplyHold();
    });
    _Held = _Playing && !CanProcess();
    ApplyHold();
}

void AudioStreamPlayer::ExitTree() {
    _PauseConnection.Disconnect();
    Stop();
}

void AudioStreamPlayer::ApplyGainAndPitch() {
    if (!UsesDevice()) return;
    alSourcef(_Source, AL_GAIN, AudioServer::DbToLinear(_VolumeDb));
    alSourcef(_Source, AL_PITCH, _Pitch);
}

// The user's pause and the tree's hold are separate, and the sound goes on only when neither is
// set. The state is asked first because alSourcePlay on a source that is already playing would
// start it from the beginning.
void AudioStreamPlayer::ApplyHold() {
    if (!UsesDevice() || !_Playing) return;
    ALint state = 0;
    alGetSourcei(_Source, AL_SOURCE_STATE, &state);
    if (_Paused || _Held) {
        if (state == AL_PLAYING) alSourcePause(_Source);
    } else if (state == AL_PAUSED || state == AL_INITIAL) {
        alSourcePlay(_Source);
    }
}

void AudioStreamPlayer::ReleaseSource() {
    // Detaches the buffers from the source; OpenAL does not delete a buffer that is still in use.
    Stop();
    const AudioServer& server = AudioServer::Get();
    if (_Source && _SourceGeneration == server.GetAlGeneration()) {
        alDeleteSources(1, &_Source);
        alDeleteBuffers(StreamBuffers, _Buffers.data());
    }
    _Source = 0;
    _Buffers.fill(0);
}

void AudioStreamPlayer::StartSource(double from) {
    AudioServer& server = AudioServer::Get();
    if (!server.HasAlContext()) return; // silent: the clock moves the position
    if (_Source && _SourceGeneration != server.GetAlGeneration()) {
        _Source = 0; // its device is gone
        _Buffers.fill(0);
    }
    if (!_Source) {
        alGenSources(1, &_Source);
        // With _Source at 0, UsesDevice stays false while _Playing stays true, so the silent clock
        // carries the sound and Finished still comes.
        if (alGetError() != AL_NO_ERROR) {
            _Source = 0;
            return;
        }
        // Keeps the source at the listener, so a mono sound is not panned or weakened by distance.
        alSourcei(_Source, AL_SOURCE_RELATIVE, AL_TRUE);
        _SourceGeneration = server.GetAlGeneration();
    }
    // ApplyGainAndPitch does nothing while there is no source, so a volume or pitch chosen before
    // the first Play reaches the device here.
    ApplyGainAndPitch();
    if (_Stream->IsStreamed()) {
        SF_INFO info{};
        _File = sf_open(_Stream->GetFilePath().c_str(), SFM_READ, &info);
        if (!_File) {
            EngineLog::Error("Audio", fmt::format("Cannot stream '{}': {}", _Stream->GetFilePath(), sf_strerror(nullptr)));
            // The sound ends here without Finished; a caller can tell from IsPlaying after Play.
            _Playing = false;
            return;
        }
        // Counting begins at the start frame, not at 0: from 2.5 s at 44100 Hz the base is 110250.
        _StreamBase = static_cast<std::int64_t>(from * _Stream->GetSampleRate());
        sf_seek(static_cast<SNDFILE*>(_File), _StreamBase, SEEK_SET);
        _StreamEof = false;
        // The buffers are made on the first streamed Play and reused by later ones.
        if (!_Buffers[0]) alGenBuffers(StreamBuffers, _Buffers.data());
        for (unsigned b : _Buffers)
            if (FillStreamBuffer(b)) alSourceQueueBuffers(_Source, 1, &b);
    } else {
        const unsigned buffer = _Stream->GetAlBuffer();
        if (!buffer) return;
        alSourcei(_Source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(_Source, AL_SEC_OFFSET, static_cast<float>(from));
    }
    if (!_Held) alSourcePlay(_Source);
}

bool AudioStreamPlayer::FillStreamBuffer(unsigned buffer) {
    if (_StreamEof || !_File) return false;
    const int channels = _Stream->GetChannels();
    const int rate = _Stream->GetSampleRate();
    // A quarter of a second per buffer: 11025 frames at 44100 Hz, so four full buffers hold one
    // second at pitch 1.
    const sf_count_t chunk = std::max(1, rate / 4);
    std::vector<short> pcm(static_cast<std::size_t>(chunk) * channels);
    const sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(_File), pcm.data(), chunk);
    // A short read marks the end of the file, but the frames it did bring are still queued.
    if (got < chunk) _StreamEof = true;
    if (got <= 0) return false;
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(got * channels * sizeof(short)), rate);
    // Remembered for each buffer, since the last one may be shorter and UpdateStream adds exactly
    // what was played.
    for (int i = 0; i < StreamBuffers; ++i)
        if (_Buffers[i] == buffer) _BufferFrames[i] = got;
    return true;
}

void AudioStreamPlayer::UpdateStream() {
    ALint processed = 0;
    alGetSourcei(_Source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(_Source, 1, &b);
        // The device's offset shrinks by this buffer once it is unqueued, so its frames move into
        // _StreamBase and the position does not jump back. This has to happen before the refill
        // overwrites the frame count.
        for (int i = 0; i < StreamBuffers; ++i)
            if (_Buffers[i] == b) _StreamBase += _BufferFrames[i];
        if (FillStreamBuffer(b)) alSourceQueueBuffers(_Source, 1, &b);
    }
    ALint state = 0, queued = 0;
    alGetSourcei(_Source, AL_SOURCE_STATE, &state);
    alGetSourcei(_Source, AL_BUFFERS_QUEUED, &queued);
    // A source also stops when its queue runs out before the refill, so the end needs both an
    // empty queue and a file read to its end.
    if (state == AL_STOPPED) {
        if (queued == 0 && _StreamEof) FinishPlayback();
        else alSourcePlay(_Source); // ran dry between two frames: go on
    }
}

void AudioStreamPlayer::Process(double) {
    if (!_Playing || _Paused || _Held || !_Stream) return;
    if (UsesDevice()) {
        if (_Stream->IsStreamed()) {
            UpdateStream();
        } else {
            ALint state = 0;
            alGetSourcei(_Source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) FinishPlayback();
        }
        return;
    }
    // Sound and game time are both real time: the game's speed does not hurry the music.
    const double real = GetTree() ? GetTree()->GetRealDelta() : 0.0;
    _Position += real * _Pitch;
    // Ten steps of 0.1 add up to slightly less than 1.0; the slack ends a one-second sound on the
    // tenth step instead of one frame later.
    if (_Position + kEndSlack >= _Stream->GetLength()) FinishPlayback();
}

void AudioStreamPlayer::FinishPlayback() {
    // Stopping comes before the signal, so a receiver that calls Play from Finished is not stopped
    // again.
    Stop();
    Finished.Emit();
}

} // namespace Engine
