// The music player: library, playlist, themes, banned list and volume; see Jukebox.h.
#include "Global/Jukebox.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "Engine/Audio/AudioServer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/TextFile.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Loader.h"

namespace {

// Keeps one process-wide music library and lets player nodes draw tracks from it. LoadMusicFiles
// fills the library from the custom folder at once, or from the built-in list through streamed
// callbacks, and reads the banned list last because titles are matched against loaded tracks.
// PickNext chooses a track for Play and OnStreamFinished; before the library is loaded it yields
// nothing and sets a flag that Process acts on. StartStream hands the chosen stream to the
// engine's player and records the state and loop flag. Volume runs apart from this, as the
// configured level divided by the dim factor and turned into decibels.
struct Library {
    std::vector<Jukebox::Track> music;
    std::vector<std::string> banned;
    // Null until its resource arrives; PickNext skips the rare draw while it is.
    Jukebox::StreamPtr rare;
    bool loaded = false;
    // Built-in tracks still awaited; the callback that brings it to zero marks the library loaded.
    // It stays 0 when custom music is used.
    int filesToLoad = 0;
    // Raised by every rebuild, so results of an earlier one that arrive late are dropped.
    int generation = 0;
    // Keeps a second player from starting another load while the first is still pending or done.
    bool requested = false;
};

Library& Lib() {
    static Library library;
    return library;
}

const Log& Logger() {
    static const Log log("Jukebox");
    return log;
}

// Playlists and the rare draw come from the process-wide generator (see Jukebox.h).
Engine::RandomGenerator& Rng() { return Engine::RandomGenerator::Global(); }

// Works down from the end, swapping each place with a random one at or before it. For three
// entries the draws have the bounds 0 to 2, then 0 to 1.
void Shuffle(std::vector<int>& list) {
    for (std::size_t i = list.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(Rng().RandiRange(0, static_cast<std::int64_t>(i) - 1));
        std::swap(list[i - 1], list[j]);
    }
}

// The two ends are settled without a draw; otherwise a draw of exactly 0 would pass the <= test at
// p = 0.
bool Chance(double p) {
    if (p >= 1.0) return true;
    if (p <= 0.0) return false;
    return Rng().Randf() <= p;
}

std::string Strip(const std::string& text) {
    // The cast matters for bytes above 127, as in UTF-8 titles: std::isspace is undefined for
    // negative values other than EOF.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Must run after the tracks are in the library, since a title that matches none of them is
// dropped. The old list is cleared first, so a missing or unreadable file leaves nothing banned.
void ReadBannedList() {
    Library& lib = Lib();
    lib.banned.clear();
    const std::string where = Engine::FilePaths::Globalize(Jukebox::BannedMusicFile);
    if (!Engine::FileSystem::Exists(Jukebox::BannedMusicFile)) {
        Logger().Info("Banned music list not found at {}", where);
        return;
    }
    std::string text;
    if (const ErrorCode err = Engine::TextFile::Read(Jukebox::BannedMusicFile, text); err != ErrorCode::Ok) {
        Logger().Error("Cannot read the banned music list {}: {}", where, Log::ErrorCodeToString(err));
        return;
    }
    std::size_t start = 0;
    // Setting start one past the line end finishes the loop even without a closing newline. For
    // "a\nb" (size 3) the first end is 1 and start becomes 2; then end is 3 and start becomes 4.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Stripping also removes the carriage return that a file with Windows line ends leaves on
        // each title.
        const std::string title = Strip(text.substr(start, end - start));
        start = end + 1;
        if (title.empty()) continue;
        // Titles are only compared with the library's, never used as file names.
        const bool known = std::any_of(lib.music.begin(), lib.music.end(),
                                       [&](const Jukebox::Track& t) { return Jukebox::Title(t.first) == title; });
        if (known) lib.banned.push_back(title);
    }
    if (lib.banned.empty()) {
        Logger().Info("Banned music file was found, but no songs were banned from playing.");
        return;
    }
    std::string joined;
    for (const auto& title : lib.banned) joined += (joined.empty() ? "" : ", ") + title;
    Logger().Info("Banned the following songs from playing: {}", joined);
}

// The file's real place when it lies inside the custom folder itself; a name or a link that
// leads anywhere else gives false.
bool ResolveInsideMusicDir(const std::string& name, std::filesystem::path& out) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) return false;
    std::filesystem::path dir;
    if (Engine::FilePaths::Resolve(Jukebox::CustomMusicDir, dir) != ErrorCode::Ok) return false;
    std::error_code ec;
    // Both paths are made canonical so that links are resolved before the comparison; a plain text
    // comparison would accept a link pointing elsewhere.
    const std::filesystem::path realDir = std::filesystem::canonical(dir, ec);
    if (ec) return false;
    const std::filesystem::path realFile = std::filesystem::canonical(realDir / name, ec);
    // The parent must equal the folder exactly, so a link to a file in one of its subfolders is
    // refused too.
    if (ec || realFile.parent_path() != realDir || !std::filesystem::is_regular_file(realFile, ec)) return false;
    out = realFile;
    return true;
}

// Custom tracks that loaded; none when the folder is missing or holds nothing playable.
int LoadCustomMusic() {
    Library& lib = Lib();
    if (!Engine::FileSystem::IsDirectory(Jukebox::CustomMusicDir)) return 0;
    std::vector<Engine::DirEntry> entries;
    if (Engine::FileSystem::List(Jukebox::CustomMusicDir, entries) != ErrorCode::Ok) return 0;
    std::erase_if(entries, [](const Engine::DirEntry& e) { return e.isDirectory; });
    Logger().Info("Loading {} custom music files from {}...", static_cast<int>(entries.size()),
                  Engine::FilePaths::Globalize(Jukebox::CustomMusicDir));
    int count = 0;
    for (const auto& entry : entries) {
        const auto dot = entry.name.find_last_of('.');
        // A name without a dot gets an empty extension and is refused below, while "Song.OGG"
        // gives "ogg" and is accepted.
        const std::string ext = dot == std::string::npos ? "" : Lower(entry.name.substr(dot + 1));
        if (ext != "ogg" && ext != "wav") {
            Logger().Error("Cannot process file in custom music directory (unsupported type; only ogg/wav supported): {}",
                           entry.name);
            continue;
        }
        std::filesystem::path file;
        if (!ResolveInsideMusicDir(entry.name, file)) {
            Logger().Error("Refused custom music file that leads outside the music folder: {}", entry.name);
            continue;
        }
        if (auto stream = Engine::AudioStream::Load(file.string(), true)) {
            // Custom tracks are keyed by bare file name, built-in ones by their resource path.
            // Title reduces both to the same form.
            lib.music.emplace_back(entry.name, std::move(stream));
            // Only streams that really loaded count, so a folder full of unplayable files returns
            // 0 and LoadMusicFiles turns to the built-in list.
            ++count;
        }
    }
    return count;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The library

const std::vector<Jukebox::Track>& Jukebox::Music() { return Lib().music; }

Jukebox::StreamPtr Jukebox::FindMusic(const std::string& key) {
    for (const auto& [k, stream] : Lib().music)
        if (k == key) return stream;
    return nullptr;
}

bool Jukebox::IsLoaded() { return Lib().loaded; }
std::vector<std::string>& Jukebox::BannedSongs() { return Lib().banned; }
Jukebox::StreamPtr Jukebox::RareSongFile() { return Lib().rare; }

// Compares titles, so folder and extension play no part: a ban on "Song" covers both
// "music/Song.ogg" and "Song.wav".
bool Jukebox::IsBanned(const std::string& song_path) {
    const std::string title = Title(song_path);
    const auto& banned = Lib().banned;
    return std::find(banned.begin(), banned.end(), title) != banned.end();
}

// Cuts the folder and the last extension only. "music/a.b.ogg" gives "a.b", and a second call on
// that result would give "a", so pass keys rather than titles.
std::string Jukebox::Title(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void Jukebox::LoadMusicFiles() {
    Library& lib = Lib();
    lib.requested = true;
    // Each callback below captures this number and compares it with the library's on arrival, so a
    // late result cannot add tracks to a newer library or disturb its countdown.
    const int generation = ++lib.generation;
    lib.music.clear();
    lib.loaded = false;
    lib.filesToLoad = 0;
    lib.rare = nullptr;
    // Requested before the custom folder is looked at, so the rare song is available alongside
    // custom music as well.
    Global::Resources().Stream(RareSong, [generation](const Engine::ResourcePtr& resource) {
        if (generation == Lib().generation) Lib().rare = std::dynamic_pointer_cast<Engine::AudioStream>(resource);
    });

    // One playable custom track is enough to replace the whole built-in list; the two are not
    // mixed.
    if (LoadCustomMusic() > 0) {
        lib.loaded = true;
        ReadBannedList();
        return;
    }
    Logger().Info("No custom music detected in {}", Engine::FilePaths::Globalize(CustomMusicDir));
    // Set in full before the first request, because a callback may run inside Stream; counting up
    // in the loop could reach zero early and mark the library loaded too soon.
    lib.filesToLoad = static_cast<int>(std::size(MusicFiles));
    for (const char* path : MusicFiles) {
        const std::string key = path;
        Global::Resources().Stream(key, [generation, key](const Engine::ResourcePtr& resource) {
            Library& l = Lib();
            if (generation != l.generation) return;
            if (auto stream = std::dynamic_pointer_cast<Engine::AudioStream>(resource)) l.music.emplace_back(key, stream);
            // A resource that failed still counts down, though it adds no track. Otherwise one bad
            // file would keep the library unloaded for good.
            if (--l.filesToLoad == 0) {
                l.loaded = true;
                Logger().Info("Loaded {} songs.", static_cast<int>(l.music.size()));
                ReadBannedList();
            }
        });
    }
}

// ---------------------------------------------------------------------------------------
// The player

Jukebox::Jukebox() : Engine::Node("MusicPlayer") {
    // The music goes on in the pause menu and under paused dialogs.
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcess(true);
    MusicStream = AddNew<Engine::AudioStreamPlayer>("MusicStream");
    MusicStream->Finished.Connect(this, &Jukebox::OnStreamFinished);
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &Jukebox::OnConfigUpdated);
    // Called once by hand to apply the configured volume before any change is signalled; it needs
    // MusicStream to exist already.
    OnConfigUpdated();
    if (!Lib().requested) {
        // Set here and not just in LoadMusicFiles, as the deferred call runs later and another
        // player built in between would queue a second load.
        Lib().requested = true;
        Engine::CallDeferred([] { LoadMusicFiles(); });
    }
}

Jukebox::~Jukebox() {
    _ConfigConnection.Disconnect();
    if (_FadeInTween) _FadeInTween->Kill();
}

void Jukebox::Process(double) {
    // Happens once for each player, on the first step after the library is loaded.
    if (!_SetUpPlayIndexOrder && IsLoaded()) {
        _SetUpPlayIndexOrder = true;
        const int n = static_cast<int>(Music().size());
        _PlayIndexOrder.clear();
        for (int i = 0; i < n; ++i) _PlayIndexOrder.push_back(i);
        // The first track of the library comes first, the others in a random order.
        if (n > 1) {
            Shuffle(_PlayIndexOrder);
            // PickNext takes from the back, so index 0 is moved there. A shuffle of 2, 0, 3, 1
            // becomes 2, 1, 3, 0 and plays 0 first, then 3.
            std::swap(*std::find(_PlayIndexOrder.begin(), _PlayIndexOrder.end(), 0), _PlayIndexOrder.back());
        }
    }
    if (_TryAgainLater) {
        // Cleared before Play, because PickNext raises it again if the library is still not ready.
        _TryAgainLater = false;
        Play();
    }
}

// Chooses the next track and records its key in _CurrentlyPlaying, but leaves starting the stream
// and emitting SongChanged to the caller. Null means not loaded yet (a retry is noted), an empty
// library or every track banned.
Jukebox::StreamPtr Jukebox::PickNext() {
    if (!IsLoaded()) {
        _TryAgainLater = true;
        return nullptr;
    }
    const auto& music = Music();
    if (music.empty()) {
        _TryAgainLater = false;
        return nullptr;
    }
    // Each pick during the cooldown lowers it by one and makes no draw. With a cooldown of 3, the
    // next three picks are ordinary and the fourth may draw the rare song again.
    if (_RareSongCooldown <= 0) {
        if (RareSongFile() && !IsBanned(RareSong) && Chance(RareSongChance)) {
            _RareSongCooldown = RareSongCooldown;
            _CurrentlyPlaying = RareSong;
            return RareSongFile();
        }
    } else {
        --_RareSongCooldown;
    }
    std::vector<int> available;
    for (int i = 0; i < static_cast<int>(music.size()); ++i)
        if (!IsBanned(music[static_cast<std::size_t>(i)].first)) available.push_back(i);
    if (available.empty()) {
        // With every track banned, a forced Play must not leave the previous track running, so the
        // stream is stopped here.
        MusicStream->Stop();
        _State = JukeboxState::Stopped;
        return nullptr;
    }
    // A library rebuilt under this player leaves indices past its end behind.
    std::erase_if(_PlayIndexOrder, [&](int idx) { return idx < 0 || idx >= static_cast<int>(music.size()); });
    if (_PlayIndexOrder.empty()) {
        _PlayIndexOrder = available;
        Shuffle(_PlayIndexOrder);
        // Keeps the last track of one round from opening the next. The size test prevents an
        // endless loop when a single track is left, which then simply repeats.
        if (_LastIdx != -1)
            while (_PlayIndexOrder.size() > 1 && _PlayIndexOrder.back() == _LastIdx) Shuffle(_PlayIndexOrder);
    }
    const int idx = _PlayIndexOrder.back();
    _PlayIndexOrder.pop_back();
    _LastIdx = idx;
    // The key, not the title: CurrentlyPlayingSongTitle takes the title of it, and a title
    // holding a dot would lose its tail if taken twice.
    _CurrentlyPlaying = music[static_cast<std::size_t>(idx)].first;
    return music[static_cast<std::size_t>(idx)].second;
}

// Looping is done by OnStreamFinished from the flag kept here. Callers set _CurrentlyPlaying and
// emit SongChanged themselves.
void Jukebox::StartStream(const StreamPtr& stream, bool loop, double from) {
    MusicStream->SetStream(stream);
    MusicStream->Play(from);
    _State = JukeboxState::Playing;
    _Loop = loop;
}

void Jukebox::Play(const std::string& song_path, bool force_next, bool loop) {
    if (!force_next) {
        // Without force_next a running track is kept and song_path is ignored; a paused one is
        // resumed instead of being replaced.
        if (MusicStream->IsPlaying()) return;
        if (MusicStream->GetStreamPaused()) {
            MusicStream->SetStreamPaused(false);
            // The stream plays again, so the player is playing: its end then moves on.
            _State = JukeboxState::Playing;
            return;
        }
    }
    _CurrentlyPlaying.clear();
    if (!song_path.empty()) {
        // A load that fails inside the request is answered below with a playlist pick; one
        // that fails later falls back to the playlist from the callback.
        auto inside = std::make_shared<bool>(true);
        // The load may finish after this player is destroyed, so the callback holds a weak
        // reference and gives up when it is empty.
        Engine::WeakRef<Jukebox> self(this);
        const ErrorCode err = Global::Resources().Stream(
            song_path, [self, inside, song_path, loop](const Engine::ResourcePtr& resource) {
                Jukebox* jukebox = self.Get();
                if (!jukebox) return;
                if (auto stream = std::dynamic_pointer_cast<Engine::AudioStream>(resource)) {
                    jukebox->StartStream(stream, loop);
                    // Set before the signal, so listeners that ask for the current song already
                    // see the new one.
                    jukebox->_CurrentlyPlaying = song_path;
                    jukebox->SongChanged.Emit(Title(song_path));
                } else if (!*inside) {
                    jukebox->Play();
                }
            });
        *inside = false;
        // An accepted request is answered by the callback, now or later; picking from the playlist
        // as well would start a second track.
        if (err == ErrorCode::Ok) return;
    }
    if (StreamPtr pick = PickNext()) {
        StartStream(pick, loop);
        SongChanged.Emit(Title(_CurrentlyPlaying));
        return;
    }
    Logger().Warn("Not able to play right now (no music available).");
}

void Jukebox::PlayTitleTheme() { Play(TitleTheme, true, true); }
void Jukebox::PlayGameOverTheme() { Play(GameOverTheme, true, true); }

void Jukebox::TakeOver(const StreamPtr& stream, double position) {
    if (!stream) {
        Logger().Warn("Nothing to take over: no stream given");
        return;
    }
    // The file path serves only as a fallback. When the same stream object is in the library its
    // key is used, so the current song is named as if the playlist had picked it.
    std::string key = stream->GetFilePath();
    for (const auto& [k, s] : Music())
        if (s == stream) key = k;
    // Not looped, so the playlist carries on once the stream taken over ends.
    StartStream(stream, false, position);
    _CurrentlyPlaying = key;
    SongChanged.Emit(Title(key));
}

void Jukebox::OnStreamFinished() {
    // An end reported after Stop or Pause must not start another track.
    if (_State != JukeboxState::Playing) return;
    if (_Loop) {
        // A looped track starts again without SongChanged, as the song is the same.
        MusicStream->Play(0.0);
        return;
    }
    if (StreamPtr pick = PickNext()) {
        StartStream(pick, false);
        SongChanged.Emit(Title(_CurrentlyPlaying));
        return;
    }
    // When the cause was a library still loading, PickNext has noted a retry and Process starts
    // playback later.
    _State = JukeboxState::Stopped;
}

void Jukebox::Pause() {
    MusicStream->SetStreamPaused(true);
    _State = JukeboxState::Paused;
}

void Jukebox::Resume() {
    if (_State != JukeboxState::Paused) return;
    MusicStream->SetStreamPaused(false);
    _State = JukeboxState::Playing;
    // Covers a pause made while nothing was playing, or a stream that is no longer there to
    // resume: a new track is requested.
    if (!MusicStream->IsPlaying()) Play();
}

void Jukebox::Stop() {
    MusicStream->Stop();
    _State = JukeboxState::Stopped;
    _CurrentlyPlaying.clear();
}

void Jukebox::SetState(JukeboxState state) {
    if (state == _State) return;
    switch (state) {
        // Play sets the state itself, and only once something plays, so a request without
        // available music leaves the old state.
        case JukeboxState::Playing: Play(); break;
        case JukeboxState::Paused: Pause(); break;
        // Unlike Stop, this keeps _CurrentlyPlaying, so the last song can still be named.
        case JukeboxState::Stopped:
            MusicStream->Stop();
            _State = JukeboxState::Stopped;
            break;
    }
}

// Takes newly banned tracks out of the order already drawn up. It adds none back; PickNext refills
// the order once it is empty.
void Jukebox::InitializePlayOrder() {
    const auto& music = Music();
    std::erase_if(_PlayIndexOrder, [&](int idx) {
        // The range tests must come first, since the last one indexes the library.
        return idx < 0 || idx >= static_cast<int>(music.size()) || IsBanned(music[static_cast<std::size_t>(idx)].first);
    });
}

// ---------------------------------------------------------------------------------------
// Volume

double Jukebox::VolumeDb(double dim_factor) const {
    // A volume of 0.8 with a dim factor of 2 gives 0.4, which is about -8 dB.
    const double linear = Global::Config().GetMusicVolume() / dim_factor;
    // Written as a negated test so that NaN is caught too; it also keeps zero away from the
    // logarithm.
    if (!(linear > 0.0)) return Engine::AudioServer::SilentDb; // muted (or a nonsense setting)
    const double db = 20.0 * std::log10(linear);
    if (std::isnan(db)) return 0.0;
    return std::max(db, static_cast<double>(Engine::AudioServer::SilentDb));
}

void Jukebox::OnConfigUpdated() { MusicStream->SetVolumeDb(static_cast<float>(VolumeDb(_MusicDimFactor))); }

void Jukebox::DimMusic(double factor) {
    // NaN fails this comparison as well. An invalid factor still dims the music, using the
    // default.
    if (!(factor > 0.0)) {
        Logger().Warn("Ignoring invalid 'factor' of {:.2f} in DimMusic", factor);
        factor = DefaultDimFactor;
    }
    _MusicDimFactor = factor;
    _MusicDimmed = true;
    MusicStream->SetVolumeDb(static_cast<float>(VolumeDb(_MusicDimFactor)));
}

// Ends the dimming and fades from the present volume to the undimmed one. The change is immediate
// when there is nothing to fade to or no way to fade.
void Jukebox::ResetMusicVolume(double fade_in_time) {
    _MusicDimFactor = 1.0;
    _MusicDimmed = false;
    const double target = VolumeDb(1.0);
    const double current = MusicStream->GetVolumeDb();
    if (std::fabs(current - target) < 1e-4) return;
    // Muted music is silenced at once, since a fade would stay audible on its way down.
    if (!(Global::Config().GetMusicVolume() > 0.0)) {
        MusicStream->SetVolumeDb(Engine::AudioServer::SilentDb);
        return;
    }
    // Also taken when this node is outside the tree, where no tween can be driven. The level set
    // here is capped at 0 dB.
    if (target >= 0.0 || !(fade_in_time > 0.0) || !GetTree()) {
        MusicStream->SetVolumeDb(static_cast<float>(target >= 0.0 ? 0.0 : target));
        return;
    }
    // One fade at a time: a second one would fight the first over the volume.
    if (_FadeInTween) _FadeInTween->Kill();
    // The tween's callbacks reach the stream weakly, so they do nothing if it is gone before the
    // fade ends.
    Engine::WeakRef<Engine::AudioStreamPlayer> stream(MusicStream);
    _FadeInTween = CreateTween();
    _FadeInTween->TweenValue(
        [stream] { return Engine::Variant(stream.Get() ? static_cast<double>(stream.Get()->GetVolumeDb()) : 0.0); },
        [stream](const Engine::Variant& v) {
            if (auto* s = stream.Get()) s->SetVolumeDb(static_cast<float>(Engine::VariantToDouble(v)));
        },
        Engine::Variant(target), fade_in_time, MusicStream);
    Engine::WeakRef<Jukebox> self(this);
    _FadeInTween->Finished.Connect(this, [self] {
        // Drops the finished tween, so that a later reset or the destructor has nothing left to
        // kill.
        if (Jukebox* j = self.Get()) j->_FadeInTween.reset();
    });
}
