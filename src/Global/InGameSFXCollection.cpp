// The game world's sound players; see InGameSFXCollection.h.
#include "Global/InGameSFXCollection.h"

#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"

InGameSFXCollection::InGameSFXCollection() : Engine::Node("InGameSFXCollection") {}

// Entering the tree hooks up both signals, and ExitTree undoes them because the handlers capture
// this.
void InGameSFXCollection::EnterTree() {
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &InGameSFXCollection::OnConfigUpdated);
    // The count restarts at the very end of a frame, so sounds started in the physics ticks
    // and in the frame step of one frame share its limit whatever the tree order.
    _FrameConnection = GetTree()->FrameEnded.Connect(this, [this] { _PlayedThisFrame = 0; });
    // ConfigUpdated reports only later changes, so the current volume has to be read once here.
    OnConfigUpdated();
}

void InGameSFXCollection::ExitTree() {
    _ConfigConnection.Disconnect();
    _FrameConnection.Disconnect();
}

// Written as a negated comparison so that a NaN volume counts as muted too.
void InGameSFXCollection::OnConfigUpdated() { _IsMuted = !(Global::Config().GetInGameSFXVolume() > 0.0); }

// The bounds are uneven: 25 carriages still give DropMany, 26 give DropOften.
SoundMode InGameSFXCollection::SoundModeFor(int carriage_count) {
    if (carriage_count > 25) return SoundMode::DropOften;
    if (carriage_count >= 20) return SoundMode::DropMany;
    if (carriage_count >= 10) return SoundMode::DropSome;
    return SoundMode::DropNone;
}

double InGameSFXCollection::DropChanceFor(SoundMode mode) {
    switch (mode) {
        case SoundMode::DropOften: return 0.75;
        case SoundMode::DropMany: return 0.5;
        case SoundMode::DropSome: return 0.25;
        case SoundMode::DropNone: break;
    }
    return 0.0;
}

void InGameSFXCollection::OnTrainLengthChanged(int carriage_count) {
    _TrainLength = carriage_count;
    _SoundMode = SoundModeFor(carriage_count);
    _DropChance = DropChanceFor(_SoundMode);
    // A new length starts a fresh drop period, and the stored length is handed later to players
    // not yet made.
    _DropIdx = 0;
    for (const auto& [stream, player] : Streams) player->OnTrainLengthChanged(carriage_count);
}

InGameSFXPlayer* InGameSFXCollection::Play(const std::shared_ptr<Engine::AudioStream>& sfx, double pitch_scale) {
    if (!sfx || _IsMuted) return nullptr;
    if (_SoundMode != SoundMode::DropNone) {
        // Both drops apply in turn. DropSome passes 0.75 of requests here, then refuses every
        // fourth survivor, so about 0.56 remain; DropOften leaves 0.25 * 0.5 = 0.125. A request
        // refused below by the frame limit has still advanced the counter.
        if (Engine::RandomGenerator::Global().Randf() <= _DropChance) return nullptr;
        if (++_DropIdx >= static_cast<int>(_SoundMode)) {
            _DropIdx = 0;
            return nullptr;
        }
    }
    if (_PlayedThisFrame >= c_MaxPlayedPerFrame) return nullptr;
    ++_PlayedThisFrame;

    // The index starts at -1, so the first start takes slot 0. Each start takes over the oldest
    // slot and silences what still plays there.
    _LastPlayedIdx = (_LastPlayedIdx + 1) % c_MaxPlayedPerFrame;
    InGameSFXPlayer*& slot = _LastPlayedQueue[static_cast<std::size_t>(_LastPlayedIdx)];
    if (slot && slot->IsPlaying()) slot->Stop();

    InGameSFXPlayer* player = nullptr;
    if (const auto it = Streams.find(sfx); it != Streams.end()) {
        player = it->second;
    } else {
        player = AddNew<InGameSFXPlayer>();
        player->SetStream(sfx);
        // A length of -1 means none was reported yet; the player then keeps its own count of 0.
        if (_TrainLength >= 0) player->OnTrainLengthChanged(_TrainLength);
        Streams.emplace(sfx, player);
    }
    player->Play(pitch_scale);
    slot = player;
    return player;
}

// The ring slot keeps its pointer after this, which is why Play asks IsPlaying before stopping a
// slot.
InGameSFXPlayer* InGameSFXCollection::Stop(const std::shared_ptr<Engine::AudioStream>& sfx) {
    const auto it = Streams.find(sfx);
    if (it == Streams.end()) return nullptr;
    it->second->Stop();
    return it->second;
}
